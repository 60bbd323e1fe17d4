/*
 * Finds mod packages in a folder and loads them in a repeatable order, and reads and writes the
 * user's mod selection as JSON. Reading falls back to a default selection, while saving replaces
 * the file through a temporary one.
 */
#include "mods/host/catalog.h"

#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "mods/package_reader.h"

namespace vuldo::VuldoModCatalogV01 {
namespace {

namespace fs = std::filesystem;

// A selection is a few ids; anything larger is no selection file.
constexpr std::uint64_t kMaxConfigBytes = 1 << 20;

}  // namespace

std::vector<VuldoLoadedModPackageV01> Discover(std::string_view mods_folder) {
  std::vector<VuldoLoadedModPackageV01> packages;
  if (IsBlank(mods_folder) || !IsFolder(fs::path(mods_folder))) return packages;
  const fs::path folder(mods_folder);
  std::vector<std::string> paths;
  for (const FolderEntry& entry : ListFolder(folder)) {
    const fs::path path = folder / entry.Name;
    // A folder counts as a package only if it directly holds mod.json; a file is judged by its
    // extension alone, in any case.
    const bool package = entry.IsFolder
                             ? IsFile(path / "mod.json")
                             : EndsWithIgnoreCase(entry.Name, VuldoModApiAuthorityV01::PackageExtension);
    if (package) paths.push_back(path.string());
  }
  // Sorting by path, ignoring case, makes the load order independent of the order of the folder
  // listing.
  std::stable_sort(paths.begin(), paths.end(),
                   [](const std::string& a, const std::string& b) { return CompareIgnoreCase(a, b) < 0; });
  for (const std::string& path : paths) packages.push_back(VuldoVulpakPackageReaderV01::LoadFromPath(path));
  return packages;
}

VuldoModsUserConfigV01 LoadOrCreateUserConfig(std::string_view path) {
  // A missing file yields the default selection, and nothing is written to disk here.
  if (IsBlank(path) || !IsFile(fs::path(path))) return {};
  try {
    const std::string text = ReadFileText(fs::path(path), kMaxConfigBytes);
    return json::Read<std::optional<VuldoModsUserConfigV01>>(text,
                                                             {.IgnoreCase = true,
                                                              .RepeatedNames = json::Duplicates::LastWins,
                                                              .Names = json::KeyCase::Camel})
        .value_or(VuldoModsUserConfigV01{});
  } catch (const Error&) {
    // An oversized, unreadable or malformed file that raises Error also yields the defaults.
    return {};
  }
}

void SaveUserConfig(std::string_view path, const VuldoModsUserConfigV01& config) {
  if (IsBlank(path)) return;
  const fs::path target(path);
  if (target.has_parent_path()) CreateFolders(target.parent_path());
  // The text goes to a sibling file first, such as "mods.json.tmp" for "mods.json", so the old
  // selection stays in place until the new one is written.
  fs::path temporary = target;
  temporary += ".tmp";
  WriteFile(temporary, json::Write(config, json::SaveWithMark));
  RenameReplacing(temporary, target);
}

}  // namespace vuldo::VuldoModCatalogV01
