// Files: whole reads against a limit, writes, sorted listings, full paths, exclusive creation and renames.
//
// Every failure is a file error naming the path (`base/files/file_error.h`): a missing file is
// file-not-found, a missing folder directory-not-found, a refused one access-denied, the rest input-output.
// Paths are used as given; nothing here resolves symbolic links or reads the environment.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

// Reads the whole file. A file longer than `max_bytes` is refused with invalid-data "FILE_TOO_LARGE:<path>",
// before it is read when its size says so, and also when it grows past the limit while it is read.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path, std::uint64_t max_bytes);
std::string ReadFileText(const std::filesystem::path& path, std::uint64_t max_bytes);

// Creates the file or empties an existing one, then writes all the bytes. A failure can leave it partly
// written: where a reader must never see that, write with `CreateFileExclusive` and then rename.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void WriteFile(const std::filesystem::path& path, std::string_view text);

// Creates a file that must not exist yet, writes all the bytes and flushes them to the disk. An existing file
// or link is left alone: input-output "FILE_EXISTS:<path>". When writing fails, the new file is removed.
void CreateFileExclusive(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
void CreateFileExclusive(const std::filesystem::path& path, std::string_view text);

// Appends the text at the end of the file, creating the file when missing (its folder must exist). With
// `sync_to_disk` the bytes are flushed to the disk before the file is closed.
void AppendFile(const std::filesystem::path& path, std::string_view text, bool sync_to_disk = false);

// Moves a file or folder in one step. An existing target is never replaced: input-output "FILE_EXISTS:<to>".
void RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Moves a file in one step, replacing the target if there is one: a reader sees the old file or the new one.
void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Swaps two existing files or folders in one step: a reader sees each path hold the old entry or the new one,
// never neither. Where the file system cannot swap, input-output "FILE_EXCHANGE_FAILED:<path>".
void ExchangePaths(const std::filesystem::path& first, const std::filesystem::path& second);

// Gives the file a second name in the same file system. An existing target is never replaced: input-output
// "FILE_EXISTS:<to>"; a file system without hard links gives not-supported "FILE_LINK_UNSUPPORTED:<to>".
void LinkFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Flushes a folder's entries to the disk, so that a rename or a new name in it survives a power loss.
void SyncFolder(const std::filesystem::path& folder);

// Removes a file or an empty folder; false when there was none.
bool RemoveFile(const std::filesystem::path& path);
// Removes the files of the folder whose names begin with `prefix` and that were last written more than
// `age` ago: the fresh files of writes that never finished, as a killed program leaves them. A write under
// way is younger than that. Nothing is reported: what cannot be removed stays for the next time.
void RemoveAbandonedFiles(const std::filesystem::path& folder, std::string_view prefix,
                          std::chrono::seconds age) noexcept;
// Creates the folder and any missing parents; an existing folder is fine.
void CreateFolders(const std::filesystem::path& path);

// Removes a file, or a folder with everything below it, following no link; the count of entries removed, 0
// when there was none.
std::uint64_t RemoveTree(const std::filesystem::path& path);

bool IsFile(const std::filesystem::path& path);
bool IsFolder(const std::filesystem::path& path);
std::uint64_t FileSize(const std::filesystem::path& path);

struct FolderEntry {
  std::string Name;
  bool IsFolder = false;

  bool operator==(const FolderEntry&) const = default;
};

// The entries of one folder, sorted by the bytes of their names. A link counts as what it points to.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);
// Every file below the folder, in all its subfolders, sorted by the bytes of its path: the folder's path
// joined with the file's relative one.
std::vector<std::filesystem::path> ListFilesBelow(const std::filesystem::path& folder);

// The absolute form of a path, worked out by name alone: a relative path is taken from the current folder;
// "." and ".." are folded away; repeated separators and a trailing one are dropped. Links are not followed,
// and the path need not exist. An empty path is an argument error "PATH_EMPTY".
std::filesystem::path FullPath(const std::filesystem::path& path);
// `FullPath` of a path given as text, as text.
std::string FullPathText(std::string_view path);
// The folder of the running program, or the current folder when the system does not tell.
std::filesystem::path ProgramFolder();

}  // namespace vuldo
