/*
 * Turns asset names into files, and files into bytes or decoded pictures, for the classic
 * interface. Most loaders ask whether the cache and the direct source are active and then take the
 * on-demand route, the hydrated folder or the route for no cache. Pictures loaded from files pass
 * through DecodeFile, whose map is the object's shared state and is guarded by a mutex. The PNG,
 * text and palette accessors near the end go straight to the content providers and return
 * undecoded data.
 */
#include "classic_ui/hydrated_assets.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <fmt/core.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/runtime/content_roots.h"
#include "content/runtime/direct_source_runtime.h"
#include "visuals/exact_groups.h"
#include "visuals/fixed_visuals.h"

namespace vuldo {
namespace {

namespace direct = VuldoDirectContentRequestV01;
namespace exact = VuldoExactVisualContentProviderV01;
namespace fixed = VuldoOriginalVisualsV01;

// Both states are asked for on each call and not stored, so one object follows a change of content
// context or source.
bool CacheActive() { return VuldoContentContext::Current().Roots().HydratedStoreActive(); }
bool DirectActive() { return VuldoDirectSourceRuntimeV01::Active(); }

std::string AssetKey(std::string_view leaf) {
  return fmt::format("{}/{}", VuldoHydratedGameStartAssetsV01::FolderKey, leaf);
}

std::string FileName(std::string_view key) {
  const std::size_t slash = key.find_last_of('/');
  return std::string(slash == std::string_view::npos ? key : key.substr(slash + 1));
}

std::vector<std::uint8_t> ReadArtifact(const VuldoDirectContentRequestResultV01& result) {
  return ReadFileBytes(result.ArtifactPath, VuldoHydratedGameStartAssetsV01::MaximumResourceBytes);
}

}  // namespace

void VuldoHydratedGameStartAssetsV01::RequireLeaf(std::string_view leaf_name) {
  // The name is appended to FolderKey, so it must be a single file name directly below that
  // folder. The colon test also catches drive-relative names such as "C:x", which is_absolute does
  // not report as absolute on Windows.
  const bool valid = !IsBlank(leaf_name) && leaf_name != "." && leaf_name != ".." &&
                     leaf_name.find_first_of("/\\") == std::string_view::npos &&
                     !std::filesystem::path(leaf_name).is_absolute() &&
                     leaf_name.find(':') == std::string_view::npos;
  RequireData(valid, "HYDRATED_ASSET_LEAF_INVALID:{}", leaf_name);
}

bool VuldoHydratedGameStartAssetsV01::LazyDirectContent() const { return CacheActive() && DirectActive(); }

std::string VuldoHydratedGameStartAssetsV01::SourceSessionIdentity() const {
  return VuldoDirectSourceRuntimeV01::SourceSessionIdentity();
}

std::optional<std::string> VuldoHydratedGameStartAssetsV01::ResolveAsset(const std::string& asset_key) const {
  if (!CacheActive()) return std::nullopt;
  if (DirectActive()) {
    try {
      return direct::RequireAsset(asset_key).ArtifactPath;
    } catch (const Error& error) {
      // Only a missing file becomes "nothing". Other errors go on to the caller, so a failed build
      // or a damaged source is not mistaken for an absent asset.
      if (error.Kind() == ErrorKind::FileNotFound) return std::nullopt;
      throw;
    }
  }
  const std::string path = VuldoContentContext::Current().Roots().ResolveHydratedAsset(asset_key);
  if (!IsFile(path)) return std::nullopt;
  return path;
}

VuldoClassicPicture VuldoHydratedGameStartAssetsV01::DecodeFile(const std::string& path) {
  {
    // The lock covers only the map lookup, not the reading and decoding below, so a slow picture
    // does not hold up other threads.
    const std::lock_guard lock(sync_);
    if (const auto found = decoded_.find(path); found != decoded_.end()) return found->second;
  }
  const std::vector<std::uint8_t> png = ReadFileBytes(path, MaximumResourceBytes);
  const std::string stem = std::filesystem::path(path).stem().string();
  VuldoClassicPicture picture;
  // The replacement error names the path. Read errors from the line above the decoding keep their
  // own kind, and since a failure throws before the map is filled, the next call tries again.
  try {
    picture = VuldoClassicPictures::DecodePng(stem, png);
  } catch (const Error&) {
    Throw(ErrorKind::InvalidData, fmt::format("HYDRATED_PNG_DECODE_FAILED:{}", path));
  }
  const std::lock_guard lock(sync_);
  // Two threads may decode the same path at once. emplace keeps the first entry and returns it to
  // both, so the later result is dropped. Entries are not removed here, so a file replaced under
  // the same path keeps its old picture.
  return decoded_.emplace(path, std::move(picture)).first->second;
}

std::vector<VuldoClassicPicture> VuldoHydratedGameStartAssetsV01::LoadAllClassicUiTextures() {
  std::vector<VuldoClassicPicture> pictures;
  if (CacheActive() && DirectActive()) {
    std::vector<std::string> paths;
    for (const std::string& key :
         direct::RequireExactGroupAssetKeys(VuldoContentContext::Current(), "GAME_START/AUTHORITY"))
      if (StartsWithIgnoreCase(key, std::string(FolderKey) + "/") && EndsWithIgnoreCase(key, ".png"))
        paths.push_back(direct::RequireAsset(key).ArtifactPath);
    // Sorting makes the result independent of the order in which the group lists its keys. The
    // order is by artifact path, not by asset key.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) pictures.push_back(DecodeFile(path));
  } else if (CacheActive()) {
    // An empty source name turns the family filter off, so this returns every PNG listed in the
    // folder.
    pictures = HydratedFolderPictures("");
  }
  RequireData(!pictures.empty(), "HYDRATED_CLASSIC_UI_TEXTURES_EMPTY:{}", FolderKey);
  return pictures;
}

std::vector<VuldoClassicPicture> VuldoHydratedGameStartAssetsV01::HydratedFolderPictures(
    std::string_view source_name) {
  const std::filesystem::path folder =
      VuldoContentContext::Current().Roots().ResolveHydratedAsset(std::string(FolderKey));
  // A missing folder is an error here, unlike a missing single file, which ResolveAsset reports as
  // nothing. A folder without matching pictures gives an empty list, and each caller decides what
  // that means.
  Require(IsFolder(folder), ErrorKind::DirectoryNotFound, "HYDRATED_CLASSIC_UI_ROOT_MISSING:{}", FolderKey);
  std::vector<VuldoClassicPicture> pictures;
  for (const FolderEntry& entry : ListFolder(folder)) {
    const std::string name = entry.Name;
    if (!EndsWithIgnoreCase(name, ".png")) continue;
    // The last four characters are ".png" in some casing, as checked above, so the source name is
    // worked out from the bare stem.
    if (!source_name.empty() &&
        !EqualsIgnoreCase(VuldoClassicPictures::SourceName(name.substr(0, name.size() - 4)), source_name))
      continue;
    pictures.push_back(DecodeFile((folder / name).string()));
  }
  return pictures;
}

std::optional<std::vector<std::uint8_t>> VuldoHydratedGameStartAssetsV01::LoadClassicUiBytes(
    std::string_view leaf_name) {
  RequireLeaf(leaf_name);
  std::string name(leaf_name);
  // The suffix is added after any existing extension: "PAL.COL" becomes "PAL.COL.bytes", while
  // "PAL.COL.BYTES" stays as it is.
  if (!EndsWithIgnoreCase(name, ".bytes")) name += ".bytes";
  const std::optional<std::string> path = ResolveAsset(AssetKey(name));
  if (!path) return std::nullopt;
  return ReadFileBytes(*path, MaximumResourceBytes);
}

VuldoClassicPicture VuldoHydratedGameStartAssetsV01::LoadClassicUiTexture(std::string_view leaf_name) {
  RequireLeaf(leaf_name);
  std::string name(leaf_name);
  if (!EndsWithIgnoreCase(name, ".png")) name += ".png";
  const std::optional<std::string> path = ResolveAsset(AssetKey(name));
  // A null picture means the asset is absent or no cache is active; a file that exists but cannot
  // be decoded throws instead.
  if (!path) return nullptr;
  return DecodeFile(*path);
}

std::vector<VuldoClassicPicture> VuldoHydratedGameStartAssetsV01::LoadClassicUiTextureFrames(
    std::string_view source_name) {
  std::vector<VuldoClassicPicture> frames;
  if (CacheActive() && DirectActive()) {
    const std::vector<std::string> keys = exact::RequireUiSourceFrames(source_name);
    std::set<std::string> distinct;
    // The whole route is checked before any frame is requested, so a bad key fails without
    // building or decoding part of the family. Upper-casing makes keys that differ only in case
    // count as duplicates.
    for (const std::string& key : keys) {
      const std::string file = FileName(key);
      const bool own = StartsWithIgnoreCase(key, std::string(FolderKey) + "/") &&
                       EndsWithIgnoreCase(key, ".png") &&
                       EqualsIgnoreCase(VuldoClassicPictures::SourceName(file), source_name) &&
                       distinct.insert(ToUpper(key)).second;
      RequireData(own, "DIRECT_CLASSIC_UI_ROUTE_KEYS_INVALID:{}", source_name);
    }
    // The loop above accepts an empty route, so that case needs its own check.
    RequireData(!keys.empty(), "DIRECT_CLASSIC_UI_ROUTE_KEYS_INVALID:{}", source_name);
    // Frames keep the order of the route's keys. Sorting them here, as LoadAllClassicUiTextures
    // does with its paths, could change which picture an index means.
    for (const std::string& key : keys) {
      const std::string path = direct::RequireAsset(key).ArtifactPath;
      Require(IsFile(path), ErrorKind::FileNotFound, "HYDRATED_CLASSIC_UI_ROUTE_ASSET_MISSING:{}",
              source_name);
      frames.push_back(DecodeFile(path));
    }
  } else if (CacheActive()) {
    frames = HydratedFolderPictures(source_name);
  }
  // Also reached with no cache active, so an unavailable family throws, where LoadClassicUiTexture
  // would return null.
  Require(!frames.empty(), ErrorKind::FileNotFound, "HYDRATED_CLASSIC_UI_SOURCE_MISSING:{}", source_name);
  return frames;
}

VuldoClassicPicture VuldoHydratedGameStartAssetsV01::LoadClassicUiTextureFrame(std::string_view source_name,
                                                                               std::int32_t frame_index) {
  RequireInRange(frame_index >= 0, "frameIndex");
  if (CacheActive() && DirectActive()) {
    // Requests just the one frame, so the rest of the family is neither built nor decoded. The
    // route below loads the whole family and then picks from it, though pictures already decoded
    // come from the map.
    const auto window = exact::RequireUiSourceFrameWindow(source_name, frame_index, 0);
    RequireData(window.size() == 1, "DIRECT_UI_SINGLE_FRAME_REQUIRED:{}:{}", source_name, frame_index);
    return DecodeFile(window.front().ArtifactPath);
  }
  const std::vector<VuldoClassicPicture> frames = LoadClassicUiTextureFrames(source_name);
  // Negative indexes were refused at the start, so the cast to size_t cannot turn one into a huge
  // value.
  RequireInRange(static_cast<std::size_t>(frame_index) < frames.size(), "frameIndex");
  return frames[static_cast<std::size_t>(frame_index)];
}

std::int32_t VuldoHydratedGameStartAssetsV01::FrameCount(std::string_view source_name) {
  if (CacheActive() && DirectActive()) {
    // Counts keys without resolving or decoding a frame here. The folder route below decodes its
    // matches to count them, which leaves them ready in the map for later loads.
    return static_cast<std::int32_t>(direct::RequireExactGroupAuthorityAssetKeys(
                                         VuldoContentContext::Current(), exact::UiSourceGroupId(source_name))
                                         .size());
  }
  if (!CacheActive()) return 0;
  return static_cast<std::int32_t>(HydratedFolderPictures(source_name).size());
}

std::vector<std::uint8_t> VuldoHydratedGameStartAssetsV01::FramePng(std::string_view source_name,
                                                                    std::int32_t frame_index) {
  // Does not ask for the cache or direct state first, so without them the outcome is whatever the
  // provider reports. The bytes stay encoded and do not enter the decoded map.
  const auto window = exact::RequireUiSourceFrameWindow(source_name, frame_index, 0);
  RequireData(window.size() == 1, "MENU_CONTENT_SINGLE_FRAME_REQUIRED");
  return ReadArtifact(window.front());
}

std::vector<std::uint8_t> VuldoHydratedGameStartAssetsV01::SpellbookPng() {
  return fixed::RequireActiveOriginalSpellbookPng();
}
std::vector<std::uint8_t> VuldoHydratedGameStartAssetsV01::SpellmakerPng() {
  return fixed::RequireActiveOriginalSpellmakerPng();
}
std::vector<std::uint8_t> VuldoHydratedGameStartAssetsV01::GarmentPng(std::string_view garment) {
  return fixed::RequireActivePaperDollGarmentPng(garment);
}
std::vector<std::uint8_t> VuldoHydratedGameStartAssetsV01::WorldMapIconPng(std::string_view member) {
  return fixed::RequireActiveOriginalWorldMapIconPng(member);
}
std::string VuldoHydratedGameStartAssetsV01::SpellDescriptionText() {
  return fixed::RequireActiveOriginalSpellDescriptionText();
}
std::vector<std::uint8_t> VuldoHydratedGameStartAssetsV01::AutomapPaletteRgb() {
  return fixed::RequireActiveOriginalAutomapPaletteRgb();
}

std::vector<VuldoClassicPicture> VuldoHydratedGameStartAssetsV01::GroupPictures(std::string_view group_id) {
  std::vector<VuldoClassicPicture> pictures;
  for (const std::string& key : direct::RequireExactGroupAssetKeys(VuldoContentContext::Current(), group_id))
    if (EndsWithIgnoreCase(key, ".png"))
      pictures.push_back(DecodeFile(direct::RequireAsset(key).ArtifactPath));
  return pictures;
}

}  // namespace vuldo
