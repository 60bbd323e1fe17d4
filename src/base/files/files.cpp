/*
 * Wraps the system's file calls so that failures become thrown file errors, except where a result
 * or a documented silence takes their place. Reads go through `ReadBounded` and `InputFile`,
 * writes through `OutputDescriptor`, whose `Close` must be called to learn of a late write
 * failure. Renames, links and exchanges act on names only; `SyncFolder` is the separate step that
 * makes new names durable. The error number is taken right after the failing call, before another
 * call can change it.
 */
#include "base/files/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "base/error.h"
#include "base/files/file_error.h"
#include "base/files/input_file.h"
#include "base/io/byte_text.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;

// Closes on every path out. A failed close after writing is reported: the data may not be on the disk.
class OutputDescriptor {
 public:
  // `flags` decides what happens to an existing file: O_TRUNC empties it, O_APPEND keeps it, and
  // O_EXCL refuses it, which is where EEXIST comes from. The process's umask narrows the 0666
  // permissions.
  OutputDescriptor(const fs::path& path, int flags) : path_(path) {
    descriptor_ = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor_ < 0) ThrowFileError(errno, errno == EEXIST ? "FILE_EXISTS" : "FILE_OPEN_FAILED", path);
  }
  // Reached with an open descriptor only when `Close` was not called, as when an exception passes;
  // the result is dropped because a destructor must not throw.
  ~OutputDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OutputDescriptor(const OutputDescriptor&) = delete;
  OutputDescriptor& operator=(const OutputDescriptor&) = delete;

  // `write` may take fewer bytes than offered, so the span shrinks by what was taken: of 10 bytes
  // with 4 written, the next call offers the last 6. An interrupted call wrote nothing and is
  // repeated; an empty span makes no call.
  void WriteAll(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t count = ::write(descriptor_, bytes.data(), bytes.size());
      if (count < 0) {
        if (errno == EINTR) continue;
        ThrowFileError(errno, "FILE_WRITE_FAILED", path_);
      }
      bytes = bytes.subspan(static_cast<std::size_t>(count));
    }
  }

  void Sync() {
    if (::fsync(descriptor_) != 0) ThrowFileError(errno, "FILE_SYNC_FAILED", path_);
  }

  void Close() {
    // The member becomes -1 before the result is examined, so the destructor can't close the same
    // number again, which might by then belong to another file. EINTR is let pass for the same
    // reason: Linux has released the descriptor already, and a retry would be wrong.
    const int result = ::close(std::exchange(descriptor_, -1));
    if (result != 0 && errno != EINTR) ThrowFileError(errno, "FILE_WRITE_FAILED", path_);
  }

 private:
  // Refers to the caller's path, which must outlive this object.
  const fs::path& path_;
  int descriptor_ = -1;
};

// The whole file in `Bytes` (a byte vector or a text), read straight into it.
template <class Bytes>
Bytes ReadBounded(const fs::path& path, std::uint64_t max_bytes) {
  InputFile file(path);
  // Asked of the open descriptor, so the size belongs to the very file being read, even if the
  // path is renamed meanwhile.
  const std::uint64_t declared = file.Identity().Size;
  RequireData(declared <= max_bytes, "FILE_TOO_LARGE:{}", path.native());

  // The size is a hint: the file may shrink or grow while it is read, and files of /proc report none.
  Bytes bytes(static_cast<std::size_t>(declared), 0);
  std::size_t held = file.Read(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
  // `Read` comes back short only at the end of the file, so a shortfall means the file shrank and
  // nothing is left to fetch. A full buffer proves nothing, so the loop probes until it gets 0. A
  // /proc file that reports size 0 starts here with an empty buffer and is read wholly through the
  // probe.
  if (held == bytes.size()) {
    std::uint8_t probe[65536];
    for (std::size_t count; (count = file.Read(probe)) > 0;) {
      // Checked before the bytes are added: with a limit of 12, a file declared as 10 bytes that
      // yields 5 more is refused at 15.
      RequireData(held + count <= max_bytes, "FILE_TOO_LARGE:{}", path.native());
      bytes.insert(bytes.end(), probe, probe + count);
      held += count;
    }
  }
  // Cuts off the zero bytes left at the end when the file turned out shorter than declared.
  bytes.resize(held);
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const fs::path& path, std::uint64_t max_bytes) {
  return ReadBounded<std::vector<std::uint8_t>>(path, max_bytes);
}

std::string ReadFileText(const fs::path& path, std::uint64_t max_bytes) {
  return ReadBounded<std::string>(path, max_bytes);
}

void WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  OutputDescriptor file(path, O_CREAT | O_TRUNC);
  file.WriteAll(bytes);
  file.Close();
}

void WriteFile(const fs::path& path, std::string_view text) { WriteFile(path, AsBytes(text)); }

void CreateFileExclusive(const fs::path& path, std::span<const std::uint8_t> bytes) {
  // Opened outside the `try`: if the file exists already, the constructor throws and the `unlink`
  // below can't touch somebody else's file.
  OutputDescriptor file(path, O_CREAT | O_EXCL);
  try {
    file.WriteAll(bytes);
    file.Sync();
    file.Close();
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

void CreateFileExclusive(const fs::path& path, std::string_view text) {
  CreateFileExclusive(path, AsBytes(text));
}

void AppendFile(const fs::path& path, std::string_view text, bool sync_to_disk) {
  // With O_APPEND the system moves to the current end at each write, so text that another writer
  // added in between is not overwritten.
  OutputDescriptor file(path, O_CREAT | O_APPEND);
  file.WriteAll(AsBytes(text));
  if (sync_to_disk) file.Sync();
  file.Close();
}

void RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  int error_number = errno;
  // Some file systems cannot rename without replacing; a hard link refuses an existing target just the same.
  if (error_number == EINVAL || error_number == ENOSYS) {
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return;
    }
    // The link's own error replaces the rename's, so an existing target found by the fallback is
    // also reported as "FILE_EXISTS".
    error_number = errno;
  }
  if (error_number == EEXIST) ThrowFileError(error_number, "FILE_EXISTS", to);
  ThrowFileError(error_number, "FILE_RENAME_FAILED", error_number == ENOENT ? from : to);
}

void RenameReplacing(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return;
  const int error_number = errno;
  ThrowFileError(error_number, "FILE_RENAME_FAILED", error_number == ENOENT ? from : to);
}

void LinkFile(const fs::path& from, const fs::path& to) {
  if (::link(from.c_str(), to.c_str()) == 0) return;
  const int error_number = errno;
  if (error_number == EEXIST) ThrowFileError(error_number, "FILE_EXISTS", to);
  // These three mean that a link can't be made here, whatever the names; they get their own kind
  // so that a caller can choose another way, such as a copy.
  if (error_number == EPERM || error_number == EOPNOTSUPP || error_number == EXDEV) {
    Throw(ErrorKind::NotSupported, "FILE_LINK_UNSUPPORTED:" + to.string());
  }
  ThrowFileError(error_number, "FILE_LINK_FAILED", error_number == ENOENT ? from : to);
}

void SyncFolder(const fs::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) ThrowFolderError(errno, "FOLDER_OPEN_FAILED", folder);
  const int result = ::fsync(descriptor);
  // Saved before `close`, which may change `errno`.
  const int error_number = errno;
  ::close(descriptor);
  // EINVAL is how a file system says that it can't sync a folder; that counts as done.
  if (result != 0 && error_number != EINVAL) ThrowFolderError(error_number, "FOLDER_SYNC_FAILED", folder);
}

void ExchangePaths(const fs::path& first, const fs::path& second) {
  if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0) return;
  const int error_number = errno;
  ThrowFileError(error_number, "FILE_EXCHANGE_FAILED", error_number == ENOENT ? first : second);
}

std::uint64_t RemoveTree(const fs::path& path) {
  std::error_code error;
  // `remove_all` reports a missing path as 0 entries and no error; its count means something only
  // once `error` has been checked.
  const std::uintmax_t removed = fs::remove_all(path, error);
  if (error) ThrowFolderError(error.value(), "FOLDER_REMOVE_FAILED", path);
  return removed;
}

bool RemoveFile(const fs::path& path) {
  if (::remove(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowFileError(errno, "FILE_REMOVE_FAILED", path);
}

// A missing or unreadable folder sets `error` at once and the loop doesn't run. An entry that
// can't be examined is skipped. The age test is strict: with an age of 60 seconds, a file written
// exactly 60 seconds ago stays.
void RemoveAbandonedFiles(const fs::path& folder, std::string_view prefix,
                          std::chrono::seconds age) noexcept {
  const auto now = fs::file_time_type::clock::now();
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    if (!entry->path().filename().string().starts_with(prefix)) continue;
    std::error_code ignored;
    const auto written = fs::last_write_time(entry->path(), ignored);
    if (!ignored && entry->is_regular_file(ignored) && now - written > age)
      fs::remove(entry->path(), ignored);
  }
}

void CreateFolders(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) ThrowFolderError(error.value(), "FOLDER_CREATE_FAILED", path);
}

// Follows links; a failed `stat`, be it for a missing file or lack of permission, gives false.
bool IsFile(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool IsFolder(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::uint64_t FileSize(const fs::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) ThrowFileError(errno, "FILE_STATUS_FAILED", path);
  // A folder has a `st_size` too, but not one that measures content, so it is refused as
  // input-output.
  if (S_ISDIR(status.st_mode)) ThrowFileError(EISDIR, "FILE_STATUS_FAILED", path);
  return static_cast<std::uint64_t>(status.st_size);
}

std::vector<FolderEntry> ListFolder(const fs::path& folder) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // Kept apart from `error`, so that a dangling link is listed as no folder instead of ending
    // the listing.
    std::error_code kind_error;
    entries.push_back({it->path().filename().native(), it->is_directory(kind_error)});
  }
  if (error) ThrowFolderError(error.value(), "FOLDER_LIST_FAILED", folder);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
  return entries;
}

std::vector<fs::path> ListFilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // By default the iterator doesn't descend into linked folders, so a link cycle can't trap it; a
  // link to a regular file is still listed.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    if (it->is_regular_file(kind_error)) files.push_back(it->path());
  }
  if (error) ThrowFolderError(error.value(), "FOLDER_LIST_FAILED", folder);
  // Compares the raw text because `fs::path` itself compares name by name: here "a.b" comes before
  // "a/b", as "." is the smaller byte, while `fs::path` would put "a/b" first.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return files;
}

fs::path FullPath(const fs::path& path) {
  RequireArgument(!path.empty(), "path", "PATH_EMPTY");
  std::error_code error;
  fs::path full = fs::absolute(path, error);
  if (error) ThrowFileError(error.value(), "PATH_RESOLVE_FAILED", path);
  full = full.lexically_normal();
  // Normalising leaves a trailing separator: "/a/b/.." becomes "/a/", which has no file name, and
  // its parent path is "/a". The root has no file name either and must stay as it is.
  if (!full.has_filename() && full != full.root_path()) full = full.parent_path();
  return full;
}

std::string FullPathText(std::string_view path) { return FullPath(fs::path(std::string(path))).string(); }

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? FullPath(std::filesystem::current_path()) : program.parent_path();
}

}  // namespace vuldo
