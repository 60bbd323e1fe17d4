/*
 * Keeps a text file together with a ".bak" copy, so that an interrupted write or a damaged primary
 * can still leave a readable version. A write puts the new content into a fresh file beside the
 * target, saves the old primary as the backup and only then renames the fresh file over the
 * primary. A read offers the primary to the caller's validator, then the backup, and writes an
 * accepted backup back over the primary. Scope guards remove fresh files, and a later write clears
 * those that a killed one left.
 */
#include "content/runtime/file_recovery.h"

#include <chrono>
#include <filesystem>

#include "base/containers/scope_guard.h"
#include "base/files/files.h"
#include "base/ids/guid.h"
#include "base/text/strings.h"

namespace vuldo::VuldoNativeFileRecoveryV01 {
namespace {

namespace fs = std::filesystem;

// 64 MiB, or 67,108,864 bytes; the limit for reading a candidate and for copying the primary
// aside.
constexpr std::uint64_t kMaxFileBytes = std::uint64_t{64} << 20;
// A fresh file older than this belongs to no write that still runs: one that the game was killed in.
constexpr std::chrono::seconds kAbandonedAfter{60};

// For "save.json" and ".tmp-" the name is "save.json.tmp-" and a random hex id. It lies in the
// target's own folder, as a rename can replace a file in one step only within one file system.
std::string FreshName(const std::string& base, std::string_view marker) {
  static RandomIdSource ids;
  return base + std::string(marker) + ids.NewId().ToHex();
}

// Looks at the entry itself, so a dangling link counts as present. So does a path whose status
// cannot be read, which keeps an unreadable file from passing as a missing one.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Must not throw, since the scope guards run it while an exception unwinds too. After a successful
// rename the name is gone and this does nothing.
void RemoveIfPresent(const std::string& path) noexcept {
  std::error_code error;
  fs::remove(path, error);
}

bool IsFileError(ErrorKind kind) {
  return IsInputOutputError(kind) || kind == ErrorKind::AccessDenied || kind == ErrorKind::NotSupported;
}

// The error kinds that a damaged or unreadable file causes; anything else is a fault of the program.
bool IsRejection(ErrorKind kind) {
  return IsFileError(kind) || kind == ErrorKind::Format || kind == ErrorKind::InvalidData ||
         kind == ErrorKind::InvalidOperation || IsArgumentError(kind);
}

struct Candidate {
  bool Accepted = false;
  std::string Text;
  std::string Failure;
  bool Incompatible = false;
};

Candidate ReadCandidate(const std::string& path, const Validator& validator) {
  Candidate candidate;
  // A missing file is not accepted and has no failure text; TryReadValidated tells it from a
  // rejected one by its own existence tests.
  if (!Exists(path)) return candidate;
  try {
    std::string text = ReadFileText(path, kMaxFileBytes);
    if (validator(text)) {
      candidate.Accepted = true;
      candidate.Text = std::move(text);
    } else {
      candidate.Failure = "VALIDATION_REJECTED";
    }
  } catch (const Error& error) {
    // The validator runs inside this try as well, so an error it throws is judged by the same
    // rule: a rejection kind moves on, anything else reaches the caller.
    if (!IsRejection(error.Kind())) throw;
    candidate.Failure = error.Message();
    candidate.Incompatible = error.IncompatibleData();
  }
  return candidate;
}

// Removes the fresh files of writes of `target` that never finished, so that kills do not pile them up.
void RemoveAbandoned(const fs::path& folder, const std::string& target) {
  RemoveAbandonedFiles(folder, fs::path(target).filename().string() + ".tmp-", kAbandonedAfter);
}

// Puts `content` at `target` through a flushed fresh file, replacing what is there.
void ReplaceDurably(const std::string& target, std::string_view content, std::string_view marker) {
  const std::string fresh = FreshName(target, marker);
  const ScopeGuard remove_fresh([&] { RemoveIfPresent(fresh); });
  CreateFileExclusive(fresh, content);
  RenameReplacing(fresh, target);
}

// The primary's current bytes under a new name: a second link, or a copy where links are not supported.
void KeepAside(const std::string& primary, const std::string& aside) {
  try {
    // The link shares the primary's bytes. That works because the primary is replaced by a rename
    // and never written in place, so the old bytes stay under the new name.
    LinkFile(primary, aside);
  } catch (const Error& error) {
    if (error.Kind() != ErrorKind::NotSupported) throw;
    CreateFileExclusive(aside, ReadFileBytes(primary, kMaxFileBytes));
  }
}

}  // namespace

// Returns the caller's own string by reference, so the result lives no longer than the argument.
const std::string& RequirePath(const std::string& path) {
  RequireArgument(!IsBlank(path), "path", "NATIVE_FILE_PATH_REQUIRED");
  return path;
}

std::string BackupPath(const std::string& primary_path) { return RequirePath(primary_path) + ".bak"; }

void WriteAtomic(const std::string& primary_path, std::string_view content) {
  WriteAtomic(primary_path, content, {});
}

void WriteAtomic(const std::string& primary_path, std::string_view content,
                 const std::function<void()>& before_replace) {
  RequirePath(primary_path);
  const fs::path folder = FullPath(primary_path).parent_path();
  RequireOperation(!folder.empty(), "NATIVE_FILE_DIRECTORY_REQUIRED");
  CreateFolders(folder);
  const std::string backup = BackupPath(primary_path);
  RemoveAbandoned(folder, primary_path);
  // A separate pass, because "save.json.bak.tmp-" does not begin with "save.json.tmp-".
  RemoveAbandoned(folder, backup);
  const std::string temp = FreshName(primary_path, ".tmp-");
  const ScopeGuard remove_temp([&] { RemoveIfPresent(temp); });

  // The new content is written in full before the backup or primary is touched, so an error here
  // or in before_replace leaves both as they were.
  CreateFileExclusive(temp, content);
  if (before_replace) before_replace();
  if (Exists(primary_path)) {
    const std::string aside = FreshName(backup, ".tmp-");
    const ScopeGuard remove_aside([&] { RemoveIfPresent(aside); });
    KeepAside(primary_path, aside);
    // The backup is replaced first, and the primary keeps its name until the next rename replaces
    // it. A stop between the two leaves the old content under both names.
    RenameReplacing(aside, backup);
    RenameReplacing(temp, primary_path);
  } else {
    RenameReplacing(temp, primary_path);
    // A first write also creates the backup, from the new content. A backup found without a
    // primary is kept as it is.
    if (!Exists(backup)) ReplaceDurably(backup, content, ".tmp-");
  }
  SyncFolder(folder);
}

void Delete(const std::string& primary_path) {
  RequirePath(primary_path);
  const std::string backup = BackupPath(primary_path);
  std::error_code error;
  fs::remove(primary_path, error);
  fs::remove(backup, error);
  // The removals ignore their errors and this test decides, so files that were already absent
  // count as deleted. Both must go, or the next read would restore the primary from the backup.
  Require(!Exists(primary_path) && !Exists(backup), ErrorKind::InputOutput, "NATIVE_FILE_DELETE_INCOMPLETE");
}

VuldoNativeFileReadV01 TryReadValidated(const std::string& primary_path, const Validator& validator) {
  RequirePath(primary_path);
  if (!validator) Throw(ErrorKind::ArgumentNull, "validator", "validator");
  const std::string backup = BackupPath(primary_path);
  const bool primary_exists = Exists(primary_path);
  const bool backup_exists = Exists(backup);

  Candidate primary = ReadCandidate(primary_path, validator);
  if (primary.Accepted) return {true, std::move(primary.Text), std::string(PrimaryLoaded), ""};
  // Data marked incompatible ends the read before the backup is tried, so an older backup cannot
  // overwrite it.
  if (primary.Incompatible) return {false, "", std::string(Unrecoverable), primary.Failure};

  Candidate saved = ReadCandidate(backup, validator);
  if (!saved.Accepted) {
    // The primary's failure is reported first. With no primary and a rejected backup the result is
    // Unrecoverable with the backup's reason; with neither file it is Missing and the reason is
    // empty.
    const bool any = primary_exists || backup_exists;
    return {false, "", std::string(any ? Unrecoverable : Missing),
            primary_exists ? primary.Failure : (backup_exists ? saved.Failure : "")};
  }
  try {
    ReplaceDurably(primary_path, saved.Text, ".recovery-");
  } catch (const Error& error) {
    if (!IsFileError(error.Kind())) throw;
    // The text is good even though the primary could not be rewritten, so the read still succeeds
    // and only the status tells the difference.
    return {true, std::move(saved.Text), std::string(BackupLoadedRestoreFailed), ""};
  }
  return {true, std::move(saved.Text), std::string(BackupRecovered), ""};
}

// For validators: thrown from one, the mark makes TryReadValidated stop at the primary, where
// plain invalid data would let it go on to the backup.
Error IncompatibleData(std::string message) {
  Error error(ErrorKind::InvalidData, std::move(message));
  error.MarkIncompatibleData();
  return error;
}

}  // namespace vuldo::VuldoNativeFileRecoveryV01
