// The error of a failed file-system call, with our own kind and the path in the message.
//
// The message is "<CODE>:<path>: <reason>", for example "FILE_OPEN_FAILED:/data/START.MIF: No such file or
// directory". The kind follows the system's error number:
//   missing file                            file-not-found
//   missing folder, or a file in its place  directory-not-found
//   name or path too long                   path-too-long
//   no permission, read-only system         access-denied
//   anything else                           input-output
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vuldo {

ErrorKind FileErrorKind(int error_number, const std::filesystem::path& path);
// The system's words for `error_number`, which end the message: "No such file or directory".
std::string FileErrorReason(int error_number);

[[noreturn, gnu::cold]] void ThrowFileError(int error_number, std::string_view code,
                                            const std::filesystem::path& path);
// The same for a call on a folder, which when missing is directory-not-found.
[[noreturn, gnu::cold]] void ThrowFolderError(int error_number, std::string_view code,
                                              const std::filesystem::path& folder);

}  // namespace vuldo
