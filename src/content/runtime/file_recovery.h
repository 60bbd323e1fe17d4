// Crash-safe text files with a backup: the native save slots and the two settings files.
//
// Every file P has a backup P.bak beside it. A write goes to a fresh file that is flushed to the disk before
// it takes P's place, and the previous P becomes the backup; the primary is never absent on the way. A read
// checks P with the caller's validator and falls back to the backup, repairing P from it. A validator that
// throws `IncompatibleData` marks P as of another version: then the backup is not tried either, so that an
// older save never silently replaces a newer one. Callers write a given file from one thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace vuldo {

struct VuldoNativeFileReadV01 {
  bool Loaded = false;
  std::string Content;
  // One of the dispositions of `VuldoNativeFileRecoveryV01`.
  std::string Disposition;
  // Why the file that decided the outcome was refused; empty when one was accepted or none existed.
  std::string ValidationFailure;

  bool operator==(const VuldoNativeFileReadV01&) const = default;
};

namespace VuldoNativeFileRecoveryV01 {

inline constexpr std::string_view PrimaryLoaded = "PRIMARY_LOADED";
inline constexpr std::string_view BackupRecovered = "BACKUP_RECOVERED";
inline constexpr std::string_view BackupLoadedRestoreFailed = "BACKUP_LOADED_PRIMARY_RESTORE_FAILED";
inline constexpr std::string_view Missing = "MISSING";
inline constexpr std::string_view Unrecoverable = "UNRECOVERABLE";

// Accepts by returning true; rejects by returning false or by throwing.
using Validator = std::function<bool(std::string_view text)>;

// Argument "NATIVE_FILE_PATH_REQUIRED" ("path") for a blank path.
const std::string& RequirePath(const std::string& path);
std::string BackupPath(const std::string& primary_path);

// Replaces the primary with `content`, the previous primary becoming the backup; the first write of a path
// makes both. Invalid operation "NATIVE_FILE_DIRECTORY_REQUIRED" for a path without a folder; file errors
// pass on after the temporary file is removed. Fresh files of earlier writes of the path that never finished
// (the game was killed in them) are removed once they are a minute old.
void WriteAtomic(const std::string& primary_path, std::string_view content);
// The same, where the fresh file, once it is on the disk, takes the primary's place only after
// `before_replace` returns: an error from it ends the write as a failed one, with the files as they were. The
// caller checks the content meanwhile, and waits for that check there.
void WriteAtomic(const std::string& primary_path, std::string_view content,
                 const std::function<void()>& before_replace);
// Removes primary and backup; input-output "NATIVE_FILE_DELETE_INCOMPLETE" when one survives.
void Delete(const std::string& primary_path);
// See the dispositions. Errors other than file, JSON, invalid-data, invalid-operation and argument errors
// pass on.
VuldoNativeFileReadV01 TryReadValidated(const std::string& primary_path, const Validator& validator);

// The error a validator throws for a file that is readable but incompatible.
Error IncompatibleData(std::string message);

}  // namespace VuldoNativeFileRecoveryV01
}  // namespace vuldo
