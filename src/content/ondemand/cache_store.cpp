/*
 * Guards the on-demand cache on disk: it checks paths, makes folders, claims the cache for one
 * source session, stages files and takes lock files. A cache is prepared first, which checks path
 * lengths and then the session marker; staged files go into the session's own folder and are
 * checked after writing. Folder work runs under the context's DirectoryLocks within the process.
 * Against other processes it relies on retries, exclusive creation, a rename that does not
 * replace, and flock.
 */
#include "content/ondemand/cache_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include "base/error.h"
#include "base/files/file_error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/ids/guid.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/ondemand/cache_locks.h"
#include "content/ondemand/routing_index.h"

namespace vuldo {

// Closing the descriptor gives up the flock. The lock file stays on disk, so later holders lock
// the same file. A negative descriptor means that nothing is held.
VuldoCacheKeyLock::~VuldoCacheKeyLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

namespace VuldoDirectContentRequestV01 {
namespace {

// lstat of the entry; false when there is none.
bool Look(const std::string& path, struct stat& entry) {
  // lstat does not follow a link in the last place, so callers see the link itself, even one that
  // points nowhere.
  if (::lstat(path.c_str(), &entry) == 0) return true;
  // ENOTDIR means that a parent is not a folder, so the entry cannot exist either. Other failures,
  // such as denied access, throw and are not mistaken for absence.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  ThrowFileError(errno, "FILE_STAT_FAILED", path);
}

bool IsFolderNotFound(const Error& error) { return error.Kind() == ErrorKind::DirectoryNotFound; }

}  // namespace

std::string RandomHex() {
  static RandomIdSource ids;
  return ids.NewId().ToHex();
}

// The added slash keeps "/cache2/x" out of "/cache". For the root "/" none is added, because "//"
// would match no normal path. The owner itself counts as within.
bool IsWithin(std::string_view candidate, std::string_view owner_root) {
  const std::string owner = FullPathText(owner_root);
  const std::string full = FullPathText(candidate);
  return full == owner || std::string_view(full).starts_with(owner == "/" ? owner : owner + "/");
}

bool PathEntryExists(std::string_view path) {
  struct stat entry {};
  return Look(std::string(path), entry);
}

// A missing folder raises a folder error and a wrong kind of entry a data error, so callers can
// tell the two apart. The link test comes first because a link would fail the folder test too,
// with a less exact message.
void RequireDirectoryEntry(std::string_view path, std::string_view error) {
  const std::string full(path);
  struct stat entry {};
  if (!Look(full, entry)) ThrowFolderError(ENOENT, "FOLDER_MISSING", full);
  RequireData(!S_ISLNK(entry.st_mode), "{}:REPARSE_POINT:{}", error, full);
  RequireData(S_ISDIR(entry.st_mode), "{}:NOT_DIRECTORY:{}", error, full);
}

// Checks the owner and each existing folder down to the target: for "/c" and "/c/s/ab" that is
// "/c", "/c/s" and "/c/s/ab". The owner must exist, but missing parts below it are passed over, so
// the check works both before and after folders are made.
void RequireOwnedDirectoryChain(std::string_view owner_root, std::string_view target,
                                std::string_view error) {
  RequireData(IsWithin(target, owner_root), "{}:PATH_ESCAPE", error);
  const std::string owner = FullPathText(owner_root);
  RequireDirectoryEntry(owner, error);
  const std::string full = FullPathText(target);
  if (full == owner) return;
  std::string current = owner;
  // Skips the slash after the owner, except for "/", whose own slash has already been counted.
  for (const std::string_view part :
       Split(std::string_view(full).substr(owner.size() + (owner == "/" ? 0 : 1)), '/')) {
    RequireData(!part.empty() && part != "." && part != "..", "{}:PATH_ESCAPE", error);
    current += (current == "/" ? "" : "/") + std::string(part);
    if (PathEntryExists(current)) RequireDirectoryEntry(current, error);
  }
}

// Looks at the final entry alone, where a link fails because lstat does not report it as a folder.
// All failures share one error text.
std::string RequireOwnedDirectory(std::string_view owner_root, std::string_view candidate,
                                  std::string_view error) {
  const std::string full = FullPathText(candidate);
  struct stat entry {};
  RequireData(IsWithin(full, owner_root) && Look(full, entry) && S_ISDIR(entry.st_mode), "{}", error);
  return full;
}

void RequireOwnedRegularFile(std::string_view owner_root, std::string_view path, std::string_view error) {
  const std::string full = FullPathText(path);
  RequireData(IsWithin(full, owner_root) && PathEntryExists(full), "{}:PATH_INVALID", error);
  const auto slash = full.rfind('/');
  RequireData(slash != std::string::npos && slash > 0, "{}:PARENT_MISSING", error);
  RequireOwnedDirectoryChain(FullPathText(owner_root), full.substr(0, slash), error);
  // Zeroed so that a file which vanished since the first look leaves a mode of 0, which fails the
  // regular-file test.
  struct stat entry {};
  Look(full, entry);
  RequireData(S_ISREG(entry.st_mode), "{}:NOT_REGULAR:{}", error, full);
}

// Counts the bytes of the path, not its letters. A path of exactly the limit passes, and the
// message gives both the size and the limit.
void RequireSafePath(std::string_view path, std::string_view error) {
  Require(path.size() <= LegacySafePathCharacterLimit, ErrorKind::PathTooLong, "{}:{}:{}", error, path.size(),
          LegacySafePathCharacterLimit);
}

std::string RequireSafeOwnedPath(std::string_view root, std::string_view relative_path,
                                 std::string_view error) {
  std::string path = VuldoRuntimeContentRootV01::ResolveOwnedPath(root, relative_path);
  RequireSafePath(path, error);
  return path;
}

// Returns the full path of a folder that exists and whose chain down from the owner holds no
// links. The lock keeps threads of this context from making the same folder at once; the retries
// cover folders removed by others meanwhile.
std::string RequireOwnedWriteDirectory(VuldoContentContext& context, std::string_view owner_root,
                                       std::string_view relative_path, std::string_view error) {
  const std::string owner = FullPathText(owner_root);
  const std::string target = VuldoRuntimeContentRootV01::ResolveOwnedPath(owner, relative_path);
  RequireSafePath(target, std::string(error) + ":PATH_TOO_LONG");
  RequireData(IsWithin(target, owner), "{}:PATH_ESCAPE", error);
  const auto lock = context.Locks().DirectoryLocks.Lock(target);
  for (int attempt = 1;; ++attempt) {
    try {
      // The owner is made first because the chain check requires it. The chain is checked before
      // the target is made, so that no folder is created through a link, and again afterwards,
      // because entries may have changed in between.
      CreateFolders(owner);
      RequireOwnedDirectoryChain(owner, target, error);
      CreateFolders(target);
      RequireOwnedDirectoryChain(owner, target, error);
      return target;
    } catch (const Error& failure) {
      // Only a missing folder is worth another try. Counting from 1 gives
      // OwnedDirectoryCreateAttempts tries in all, and the last failure is passed on.
      if (!IsFolderNotFound(failure) || attempt >= OwnedDirectoryCreateAttempts) throw;
      std::this_thread::yield();
    }
  }
}

// Tries sample paths before work starts, so a root that is too long fails at once and not midway
// through a request. The staging sample is the longest of those built on a hash: 7 + 64 + 9 + 2 =
// 82 characters below the root. A change to the cache's layout has to be made here as well.
void RequireCachePathPreflight(std::string_view cache_root) {
  const std::string root = FullPathText(cache_root);
  const std::string sample(64, 'f');
  const std::pair<std::string_view, std::string> samples[] = {
      {"SESSION", std::string(CacheSessionMarkerName)},
      {"LOCK", "l/" + sample + ".l"},
      {"RECEIPT", "r/a/" + sample + ".j"},
      {"GROUP", "g/ff/" + sample + ".m"},
      {"STAGING", "s/ffff/" + sample + "-ffffffff.a"},
      {"ASSET", "a/ff/" + sample + ".a"}};
  for (const auto& [label, relative] : samples) {
    RequireSafePath(VuldoRuntimeContentRootV01::ResolveOwnedPath(root, relative),
                    "DIRECT_CONTENT_CACHE_PATH_TOO_LONG:" + std::string(label));
  }
}

// The marker is compared byte for byte, so changing this text makes existing caches look as if
// they belonged to another session.
std::vector<std::uint8_t> CacheSessionMarkerBytes(std::string_view source_identity) {
  const std::string text =
      std::string(CacheSessionMarkerSchema) + "\n" +
      RequireLowerHex64(source_identity, "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID") + "\n";
  return {text.begin(), text.end()};
}

// The preflight sample stands for this folder as "ffff"; its length has to follow the shard's.
std::string SourceSessionShard(std::string_view source_identity) {
  return RequireLowerHex64(source_identity, "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID")
      .substr(0, SourceSessionShardCharacters);
}

// Ties a cache folder to one source identity. A missing marker is created or refused as
// allow_create says, and then the marker on disk is checked in either case, including one just
// written.
void RequireCacheSessionOwner(VuldoContentContext& context, std::string_view cache_root,
                              std::string_view source_identity, bool allow_create) {
  const std::string marker = RequireSafeOwnedPath(cache_root, CacheSessionMarkerName,
                                                  "DIRECT_CONTENT_CACHE_SESSION_MARKER_PATH_TOO_LONG");
  // RequireOwnedWriteDirectory takes a second lock from the same set below. Its name is the
  // staging folder, not the marker, so the mutex held here is not locked twice.
  const auto lock = context.Locks().DirectoryLocks.Lock(marker);
  if (!PathEntryExists(marker)) {
    RequireData(allow_create, "DIRECT_CONTENT_CACHE_SESSION_MARKER_MISSING");
    CreateFolders(std::string(cache_root));
    RequireDirectoryEntry(FullPathText(cache_root), "DIRECT_CONTENT_CACHE_ROOT_INVALID");
    const std::string staging =
        RequireOwnedWriteDirectory(context, cache_root, "s/" + SourceSessionShard(source_identity),
                                   "DIRECT_CONTENT_STAGING_ROOT_INVALID");
    const std::string temp = RequireSafeOwnedPath(staging, "session-" + RandomHex().substr(0, 8) + ".m",
                                                  "DIRECT_CONTENT_CACHE_SESSION_TEMP_PATH_TOO_LONG");
    // The marker is written in full under a temporary name and then renamed, so that others do not
    // find a half-written one.
    CreateFileExclusive(temp, CacheSessionMarkerBytes(source_identity));
    try {
      // A plain rename would overwrite the marker of a process that got here first and take the
      // cache from it.
      RenameNoReplace(temp, marker);
    } catch (const Error& error) {
      // Another process claimed the folder first; its marker is checked below like any other.
      if (!error.IsInputOutput() || !PathEntryExists(marker)) throw;
    }
  }
  RequireOwnedRegularFile(cache_root, marker, "DIRECT_CONTENT_CACHE_SESSION_MARKER_UNSAFE");
  RequireData(ReadFileBytes(marker, 4096) == CacheSessionMarkerBytes(source_identity),
              "DIRECT_CONTENT_CACHE_SESSION_COLLISION");
}

// Creates what is missing, the folder and the marker, and still fails when another session owns
// the cache.
void EnsurePreparedCache(VuldoContentContext& context, std::string_view cache_root,
                         std::string_view source_identity) {
  CreateFolders(std::string(cache_root));
  RequireCachePathPreflight(cache_root);
  RequireCacheSessionOwner(
      context, FullPathText(cache_root),
      RequireLowerHex64(source_identity, "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID"), true);
}

// The counterpart that claims nothing: a cache without a marker is an error here.
void RequirePreparedCache(VuldoContentContext& context, std::string_view cache_root,
                          std::string_view source_identity) {
  RequireCachePathPreflight(cache_root);
  RequireCacheSessionOwner(
      context, FullPathText(cache_root),
      RequireLowerHex64(source_identity, "DIRECT_CONTENT_SOURCE_SESSION_IDENTITY_INVALID"), false);
}

std::string RequireSourceSessionStagingDirectory(VuldoContentContext& context, std::string_view cache_root,
                                                 std::string_view source_identity) {
  return RequireOwnedWriteDirectory(context, cache_root, "s/" + SourceSessionShard(source_identity),
                                    "DIRECT_CONTENT_STAGING_ROOT_INVALID");
}

// Writes the payload under a fresh random name and returns the path once size and hash have been
// read back. If the staging folder disappears on the way, the whole step is repeated with a new
// name.
std::string WriteSourceSessionStagedFile(VuldoContentContext& context, std::string_view cache_root,
                                         std::string_view source_identity, std::string_view key_hash,
                                         std::string_view suffix, std::span<const std::uint8_t> payload) {
  const std::string hash = RequireLowerHex64(key_hash, "DIRECT_CONTENT_STAGING_KEY_HASH_INVALID");
  RequireData(suffix == ".artifact" || suffix == ".json", "DIRECT_CONTENT_STAGING_SUFFIX_INVALID");
  const std::string ending = suffix == ".artifact" ? ".a" : ".j";
  for (int attempt = 0;; ++attempt) {
    // Declared outside the try block because the handler needs it: an empty root means that the
    // folder was not even obtained.
    std::string root;
    try {
      root = RequireSourceSessionStagingDirectory(context, cache_root, source_identity);
      // 64 hash digits, '-', 8 random digits and a two-character ending make a name of 75
      // characters. If the name is taken, the exclusive creation fails and overwrites nothing.
      std::string path =
          VuldoRuntimeContentRootV01::ResolveOwnedPath(root, hash + "-" + RandomHex().substr(0, 8) + ending);
      RequireSafePath(path, "DIRECT_CONTENT_STAGING_PATH_TOO_LONG");
      CreateFileExclusive(path, payload);
      RequireStagedFile(context, cache_root, source_identity, path, static_cast<std::int64_t>(payload.size()),
                        Sha256HexLower(payload));
      return path;
    } catch (const Error& error) {
      // An input or output error counts as a vanished folder only if the folder is indeed gone.
      // Others, such as a full disk, are passed on at once.
      const bool vanished =
          IsFolderNotFound(error) || (error.IsInputOutput() && !root.empty() && !IsFolder(root));
      if (!vanished || attempt >= OwnedDirectoryCreateAttempts - 1) throw;
      std::this_thread::yield();
    }
  }
}

void RequireStagedFile(VuldoContentContext& context, std::string_view cache_root,
                       std::string_view source_identity, std::string_view path, std::int64_t expected_bytes,
                       std::string_view expected_sha256) {
  const std::string staging = RequireSourceSessionStagingDirectory(context, cache_root, source_identity);
  const std::string full = FullPathText(path);
  // The file must lie directly in this session's staging folder; a subfolder or another session's
  // folder is refused.
  RequireData(std::filesystem::path(full).parent_path().string() == staging,
              "DIRECT_CONTENT_STAGING_FILE_PATH_INVALID");
  RequireOwnedRegularFile(cache_root, full, "DIRECT_CONTENT_STAGING_FILE_UNSAFE");
  const std::string expected = RequireLowerHex64(expected_sha256, "DIRECT_CONTENT_STAGING_FILE_HASH_INVALID");
  RequireData(
      static_cast<std::int64_t>(FileSize(full)) == expected_bytes && Sha256FileHexLower(full) == expected,
      "DIRECT_CONTENT_STAGING_FILE_IDENTITY_MISMATCH");
}

// Takes the lock between processes by polling. At least one attempt is made, even with a wait of
// 0, and the returned object holds the lock until it is destroyed.
VuldoCacheKeyLock AcquireExclusiveLock(VuldoContentContext& context, std::string_view cache_root,
                                       std::string_view lock_path, std::string_view key,
                                       int wait_milliseconds) {
  RequireSafePath(lock_path, "DIRECT_CONTENT_KEY_LOCK_PATH_TOO_LONG:" + std::string(key));
  const auto start = std::chrono::steady_clock::now();
  const std::string path(lock_path);
  for (int folder_attempts = 0;;) {
    // O_NOFOLLOW refuses a link in place of the lock file. O_CLOEXEC keeps a program started
    // meanwhile from inheriting the descriptor and holding the lock on.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0) {
      const int error_number = errno;
      Require(error_number != ENAMETOOLONG, ErrorKind::PathTooLong,
              "DIRECT_CONTENT_KEY_LOCK_PATH_TOO_LONG:{}", key);
      // With O_CREAT, ENOENT points to a missing folder, not a missing file. The folder is made up
      // to 7 times; the eighth such failure gives up.
      if (error_number == ENOENT) {
        Require(folder_attempts < 7, ErrorKind::InputOutput,
                "DIRECT_CONTENT_KEY_LOCK_DIRECTORY_UNAVAILABLE:{}", key);
        RequireOwnedWriteDirectory(context, cache_root, "l", "DIRECT_CONTENT_LOCK_ROOT_INVALID");
        ++folder_attempts;
        std::this_thread::yield();
        continue;
      }
      ThrowFileError(error_number, "DIRECT_CONTENT_KEY_LOCK_OPEN_FAILED", path);
    }
    // LOCK_NB returns at once when another holder has the lock; a blocking call could not keep to
    // the time limit.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return VuldoCacheKeyLock(descriptor);
    // Saved before close, which may change errno.
    const int error_number = errno;
    ::close(descriptor);
    if (error_number != EWOULDBLOCK) ThrowFileError(error_number, "DIRECT_CONTENT_KEY_LOCK_FAILED", path);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The time runs from the start of the call, folder retries included. Since it is tested
    // between polls, the wait can exceed the limit by about one poll interval.
    Require(waited.count() < wait_milliseconds, ErrorKind::InputOutput, "DIRECT_CONTENT_KEY_LOCK_TIMEOUT:{}",
            key);
    std::this_thread::sleep_for(std::chrono::milliseconds(KeyLockPollMilliseconds));
  }
}

bool IsGroupReceiptKind(std::string_view kind) { return kind == "GROUP" || kind == "GROUP_AUTHORITY"; }

}  // namespace VuldoDirectContentRequestV01
}  // namespace vuldo
