/*
 * Turns an error number into a thrown `Error`: `FileErrorKind` picks the kind, `FileErrorReason`
 * supplies the system's words, and `Raise` joins both with the code and path. The number travels
 * as an argument rather than through `errno`, because sorting out ENOENT makes another system call
 * that may overwrite `errno`.
 */
#include "base/files/file_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace vuldo {
namespace {

// A bare name such as "START.MIF" has an empty parent, which `stat` would refuse, so "." stands in
// for it.
bool ParentIsFolder(const std::filesystem::path& path) {
  auto parent = path.parent_path();
  if (parent.empty()) parent = ".";
  struct stat status {};
  return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

[[noreturn]] void Raise(ErrorKind kind, int error_number, std::string_view code,
                        const std::filesystem::path& path) {
  throw Error(kind, fmt::format("{}:{}: {}", code, path.native(), FileErrorReason(error_number)));
}

}  // namespace

std::string FileErrorReason(int error_number) {
  char reason[256];
  // The GNU form returns the text, which may or may not lie in the buffer.
  return ::strerror_r(error_number, reason, sizeof reason);
}

ErrorKind FileErrorKind(int error_number, const std::filesystem::path& path) {
  switch (error_number) {
    case ENOENT:
      // ENOENT alone doesn't tell which part is missing, so the parent is looked up at this
      // moment: "/data/a" is file-not-found while "/data" is a folder, otherwise
      // directory-not-found.
      return ParentIsFolder(path) ? ErrorKind::FileNotFound : ErrorKind::DirectoryNotFound;
    case ENOTDIR:
      return ErrorKind::DirectoryNotFound;
    case ENAMETOOLONG:
      return ErrorKind::PathTooLong;
    case EACCES:
    case EPERM:
    case EROFS:
      return ErrorKind::AccessDenied;
    default:
      return ErrorKind::InputOutput;
  }
}

void ThrowFileError(int error_number, std::string_view code, const std::filesystem::path& path) {
  Raise(FileErrorKind(error_number, path), error_number, code, path);
}

void ThrowFolderError(int error_number, std::string_view code, const std::filesystem::path& folder) {
  // For a folder, ENOENT already means the folder itself is missing, so the parent is not
  // consulted.
  Raise(error_number == ENOENT ? ErrorKind::DirectoryNotFound : FileErrorKind(error_number, folder),
        error_number, code, folder);
}

}  // namespace vuldo
