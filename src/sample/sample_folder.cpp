/*
 * Puts a set of files in place as one folder. WriteSampleFolder first decides whether the target
 * may be replaced, then whether it already matches, and only then builds the staging folder and
 * moves it into place. The checks only read, so a refused or unchanged target is left as it was.
 */
#include "sample/sample_folder.h"

#include <string>
#include <system_error>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/strings.h"
#include "sample/classic/classic_slots.h"
#include "sample/generator.h"

namespace vuldo {
namespace fs = std::filesystem;
namespace {

constexpr std::uint64_t MarkerMaxBytes = 4096;

bool HoldsMarker(const fs::path& folder) {
  const fs::path marker = folder / SampleMarkerFileName;
  if (!IsFile(marker) || fs::is_symlink(marker)) return false;
  const std::string text = ReadFileText(marker, MarkerMaxBytes);
  // Without a line feed, find gives npos and substr keeps the whole text, so a marker of one
  // unended line still counts.
  return text.substr(0, text.find('\n')) == SampleMarkerFirstLine;
}

void RequireReplaceable(const fs::path& folder) {
  std::error_code error;
  // Does not follow links, so a link to a folder has the type of a link and is refused.
  const fs::file_status status = fs::symlink_status(folder, error);
  const bool is_folder = !error && status.type() == fs::file_type::directory;
  RequireOperation(is_folder, "SAMPLE_FOLDER_FOREIGN:{}", folder.string());
  RequireOperation(ListFolder(folder).empty() || HoldsMarker(folder), "SAMPLE_FOLDER_FOREIGN:{}",
                   folder.string());
}

// The classic save slots are written into their subfolder by a later step from the finished world, so
// they are not part of the world's own files: an unchanged world keeps them.
bool InClassicSlotFolder(const fs::path& relative) {
  return !relative.empty() && relative.begin()->generic_string() == SampleClassicSlotFolder;
}

// Each file on disk must match one in the set, and the final count catches those missing on disk:
// two matching files against a set of three give false.
bool HoldsSameFiles(const fs::path& folder, const SampleFileSet& files) {
  std::size_t matched = 0;
  for (const fs::path& path : ListFilesBelow(folder)) {
    const fs::path relative = path.lexically_relative(folder);
    if (InClassicSlotFolder(relative)) continue;
    ++matched;
    const std::string name = relative.generic_string();
    const SampleFile* file = files.Find(name);
    // The name is compared again so that an entry found under another spelling counts as a change.
    if (file == nullptr || file->Name != name || fs::is_symlink(path)) return false;
    if (FileSize(path) != file->Bytes.size()) return false;
    if (ReadFileBytes(path, file->Bytes.size()) != file->Bytes) return false;
  }
  return matched == files.Files().size();
}

void WriteInto(const fs::path& staging, const SampleFileSet& files) {
  CreateFolders(staging);
  for (const SampleFile& file : files.Files()) {
    const fs::path path = staging / file.Name;
    if (Contains(file.Name, "/")) CreateFolders(path.parent_path());
    WriteFile(path, file.Bytes);
  }
}

}  // namespace

SampleFolderOutcome WriteSampleFolder(const fs::path& target, const SampleFileSet& files) {
  const fs::path folder = FullPath(target);
  std::error_code error;
  // A dangling link counts as existing here, so it is refused below and not taken for a free path.
  const bool exists = fs::exists(fs::symlink_status(folder, error));
  if (exists) {
    RequireReplaceable(folder);
    if (HoldsSameFiles(folder, files)) return SampleFolderOutcome::Unchanged;
  } else {
    CreateFolders(folder.parent_path());
  }

  // A staging folder left by a killed run is ours to clear: its name is the target's own.
  const fs::path staging = folder.parent_path() / ("." + folder.filename().string() + ".staging");
  // Cleared before writing, or stale files would end up in the new folder.
  RemoveTree(staging);
  WriteInto(staging, files);
  if (exists) {
    ExchangePaths(staging, folder);
    // After the exchange the staging name holds the old folder, which goes here together with its
    // classic save slots.
    RemoveTree(staging);
  } else {
    // Nothing stood at the target when it was checked; this form of rename keeps a folder that has
    // appeared since from being replaced.
    RenameNoReplace(staging, folder);
  }
  return SampleFolderOutcome::Written;
}

}  // namespace vuldo
