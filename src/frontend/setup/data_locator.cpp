/*
 * Decides which folder or ZIP supplies the data and turns a ZIP into a folder. ChooseDataSource
 * tries its sources in order and puts remembered and detected folders through the install check,
 * while a command-line path passes untested. ResolveDataFolder hands back a folder unchanged, but
 * unpacks a ZIP into a cache and searches the result with the same folder walk and check that
 * detection uses. A marker file written last tells a finished unpacking from an interrupted one.
 */
#include "frontend/setup/data_locator.h"

#include <algorithm>
#include <cstdlib>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/pack/zip_reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "source/archive/install_locator.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;

constexpr int kStoreSearchDepth = 3;
// Its presence at the top of an unpacked folder is what counts; the path written into it is not
// read back here.
constexpr std::string_view kUnpackedMarker = ".unpacked";

// Appends each child followed by its own descendants before the next sibling: a, a/x, b. With
// depth 3, root/a/b/c is listed but nothing below it, and the root itself is left to the caller.
void AddFoldersBelow(const fs::path& folder, int depth, std::vector<std::string>& out) {
  if (depth == 0) return;
  std::vector<fs::path> children;
  std::error_code error;
  // The error-code forms end the walk quietly on a missing or unreadable folder, so one bad store
  // root does not stop detection.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind_error;
    // Links are not followed, so one that points back up cannot lead the walk round again. The
    // separate error code lets an unreadable entry be skipped without ending the loop.
    if (it->is_directory(kind_error) && !it->is_symlink(kind_error)) children.push_back(it->path());
  }
  // Directory iteration has no set order; sorting makes the first copy found the same on every
  // run.
  std::sort(children.begin(), children.end());
  for (const fs::path& child : children) {
    out.push_back(child.string());
    AddFoldersBelow(child, depth - 1, out);
  }
}

bool IsSafeEntryName(std::string_view name) {
  // A colon or backslash is refused on every system, since Windows reads them as a drive or a
  // separator. Below, only a whole ".." part counts, so "a/../b" is refused and "a..b" passes.
  if (name.empty() || name.front() == '/' || Contains(name, "\\") || Contains(name, ":")) return false;
  for (const std::string_view part : Split(name, '/'))
    if (part == "..") return false;
  return true;
}

// Whether the folder holds a copy, its files named in any letter case: a copy made on a system that does
// not tell case apart, or unpacked from a ZIP written there, may spell "global.qda".
bool HoldsCopy(const std::string& folder) {
  if (!IsFolder(folder)) return false;
  const std::vector<FolderEntry> entries = ListFolder(folder);
  const auto spelling = [&](std::string_view name) {
    for (const FolderEntry& entry : entries)
      if (!entry.IsFolder && EqualsIgnoreCase(entry.Name, name)) return entry.Name;
    // With no match the asked name goes through unchanged, leaving the install check to find the
    // file missing.
    return std::string(name);
  };
  std::vector<std::string> executables;
  for (const std::string& name : VuldoInstallLocator::DefaultExecutableNames())
    executables.push_back(spelling(name));
  return VuldoInstallLocator::Validate(folder, spelling("START.MIF"), spelling("GLOBAL.QDA"), &executables)
      .IsUsable;
}

std::optional<std::string> FirstCopy(const std::vector<std::string>& folders) {
  // The result is made absolute, so it still holds if the working directory changes later.
  for (const std::string& folder : folders)
    if (HoldsCopy(folder)) return fs::absolute(folder).string();
  return std::nullopt;
}

// The first folder at or below `root` (three levels down) that holds a copy.
std::optional<fs::path> FindCopyBelow(const fs::path& root) {
  // The root is tested first, so an archive with the files at its top needs no folder inside.
  std::vector<std::string> folders{root.string()};
  AddFoldersBelow(root, kStoreSearchDepth, folders);
  const std::optional<std::string> found = FirstCopy(folders);
  if (!found) return std::nullopt;
  return fs::path(*found);
}

fs::path Unpack(const fs::path& zip_path, const fs::path& user_folder, const VuldoZipLimitsV01& limits) {
  // The name follows the content, so a moved or renamed archive finds its earlier unpacking and a
  // changed one gets a new folder.
  const fs::path target = user_folder / "data" / ("zip-" + Sha256FileHexLower(zip_path).substr(0, 16));
  if (IsFile(target / kUnpackedMarker)) return target;

  ZipReader zip(zip_path);
  RequireData(zip.Entries().size() <= limits.MaxEntries, "DATA_ZIP_TOO_LARGE");
  // Names and declared sizes are checked for the whole archive before anything is written.
  std::uint64_t total = 0;
  for (const ZipEntry& entry : zip.Entries()) {
    RequireData(IsSafeEntryName(entry.Name), "DATA_ZIP_ENTRY_NAME_UNSAFE:{}", entry.Name);
    total += entry.DeclaredSize;
  }
  RequireData(total <= limits.MaxTotalBytes, "DATA_ZIP_TOO_LARGE");

  // A half-unpacked folder from an earlier start is thrown away and done again.
  const fs::path partial = target.string() + ".partial";
  RemoveTree(partial);
  std::uint64_t written = 0;
  for (std::size_t i = 0; i < zip.Entries().size(); ++i) {
    const ZipEntry& entry = zip.Entries()[i];
    const fs::path out = partial / fs::path(entry.Name).relative_path();
    if (entry.IsFolder()) {
      CreateFolders(out);
      continue;
    }
    const auto bytes = zip.Read(i, static_cast<std::size_t>(limits.MaxEntryBytes));
    // Declared sizes can be wrong, so the real bytes are counted as well, before each write.
    written += bytes.size();
    RequireData(written <= limits.MaxTotalBytes, "DATA_ZIP_TOO_LARGE");
    CreateFolders(out.parent_path());
    WriteFile(out, bytes);
  }
  // A target still here has no marker, as from a stop between the rename and the marker; it must
  // go before the rename, which does not replace.
  RemoveTree(target);
  CreateFolders(target.parent_path());
  RenameNoReplace(partial, target);
  WriteFile(target / kUnpackedMarker, zip_path.string());
  return target;
}

}  // namespace

std::optional<std::string> ReadProcessEnvironment(std::string_view name) {
  // The view may lack a terminating zero, hence the string. A variable set to nothing gives an
  // empty text, not none, so callers test for blank.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> DetectionCandidates(const VuldoEnvironmentReaderV01& environment) {
  std::vector<std::string> candidates;
  for (const std::string_view name : {"QYRN_VULDO_PATH", "VULDO_PATH"})
    if (auto value = environment(name); value && !IsBlank(*value)) candidates.push_back(*value);
  // Only folders below a store root become candidates, not the root itself.
  for (const std::string_view name : {"STEAM_PATH", "STEAM_INSTALL_PATH"})
    if (auto value = environment(name); value && !IsBlank(*value))
      AddFoldersBelow(*value, kStoreSearchDepth, candidates);
  return candidates;
}

VuldoDataChoiceV01 ChooseDataSource(std::string_view command_line, std::string_view remembered,
                                    const VuldoEnvironmentReaderV01& environment) {
  if (!IsBlank(command_line)) return {VuldoDataOriginV01::CommandLine, std::string(command_line)};
  if (!IsBlank(remembered)) {
    const std::string path(remembered);
    if (HoldsCopy(path)) return {VuldoDataOriginV01::Remembered, path};
  }
  if (const auto found = FirstCopy(DetectionCandidates(environment)))
    return {VuldoDataOriginV01::Detected, *found};
  return {};
}

bool LooksLikeZip(const std::filesystem::path& path) {
  // The file test keeps a folder named "x.zip" from being opened as an archive.
  return IsFile(path) && EqualsIgnoreCase(path.extension().string(), ".zip");
}

std::filesystem::path ResolveDataFolder(const std::filesystem::path& path,
                                        const std::filesystem::path& user_folder,
                                        const VuldoZipLimitsV01& limits) {
  if (!LooksLikeZip(path)) return path;
  const fs::path unpacked = Unpack(path, user_folder, limits);
  const auto copy = FindCopyBelow(unpacked);
  // The unpacked folder and its marker stay, so another try with the same archive fails here
  // without unpacking again.
  RequireData(copy.has_value(), "DATA_ZIP_HAS_NO_COPY");
  return *copy;
}

}  // namespace vuldo
