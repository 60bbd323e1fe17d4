// The presentation texture store: where a presentation file comes from, and the textures made of its PNGs.
//
// With the on-demand store inactive, no file can be read: JSON comes from nothing shipped, and PNGs fail as
// the content roots say. With the store active and a source session on the player's copy, every file is
// requested on demand and read from its artifact path; without a session it is read below the store's
// hydrated assets folder. Portable asset paths carry "Assets/" before the key ("Assets/Vuldo/...png").
//
// A texture's name and sampling rule follow its asset key, never the store's file name, so that both roads
// give the same texture. Textures are kept for the life of the store, one per resolved file and wrap mode,
// and so are their cut-outs and, per source session, the boat textures. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/text/case.h"
#include "engine/render/texture.h"

namespace vuldo {

class VuldoSourcePresentationTextureCacheV01;

namespace VuldoMapReadV01 {

// The registry files that may be requested when missing.
extern const std::string_view OnDemandRegistryNames[7];

// Reads a file, first requesting it when it is missing, the direct source is active and it lies below an
// "/Assets/" folder: always for a PNG, for JSON only below the Profiles or Registries folders or by one of
// the registry names. File-not-found "DIRECT_MAP_ASSET_OUTSIDE_ROOT" for a missing file outside any such
// folder; the read's own error for one still missing.
std::vector<std::uint8_t> Bytes(const std::string& path);
std::string Text(const std::string& path);
void Need(const std::string& path, bool png);

}  // namespace VuldoMapReadV01

class VuldoPresentationTextureStoreV01 {
 public:
  explicit VuldoPresentationTextureStoreV01(VuldoSourcePresentationTextureCacheV01& source_textures);

  // The file of a portable path: requested on demand with a session, else below the hydrated folder.
  // Invalid data "HYDRATED_PORTABLE_ASSET_PATH_INVALID:<path>" unless it starts with "Assets/" and holds no
  // "/../" and does not end in "/.." (backslashes read as slashes).
  static std::string ResolvePortableAssetPath(std::string_view asset_path);
  // The key below "Assets/" of a portable path, checked as above.
  static std::string PortableAssetKey(std::string_view asset_path);

  // The text of a JSON file by its key, or none: without the store nothing is shipped, and a missing file is
  // no failure.
  static std::optional<std::string> LoadJsonTextAsset(std::string_view relative_asset_path);
  // The same, required: file-not-found "HYDRATED_JSON_MISSING:<key>" naming the resolved path, and invalid
  // operation "HYDRATED_RUNTIME_STORE_NOT_ACTIVE" without the store.
  static std::string LoadRequiredHydratedTextAsset(std::string_view relative_asset_path);

  // The texture of a portable PNG path. Invalid data "HYDRATED_PNG_MISSING:<path>" and
  // "HYDRATED_PNG_DECODE_FAILED:<path>"; a failure caches nothing.
  std::shared_ptr<engine::Texture> LoadPngAsset(std::string_view asset_path, engine::TextureWrap wrap);

  // The copy of `source` in which every pure black pixel is transparent, named `name` when first made:
  // from the source texture cache for its textures, else from the PNG that `LoadPngAsset` read. Invalid data
  // "CUTOUT_SOURCE_PATH_MISSING:<texture name>" for a texture of neither, "CUTOUT_PNG_DECODE_FAILED:<path>".
  std::shared_ptr<engine::Texture> CreateIndexZeroCutoutTexture(
      const std::shared_ptr<engine::Texture>& source, std::string_view name);

  // A boat picture of the player's copy (BOATQURT.IMG, BOATSIDE.IMG, BOATPROL.IMG), kept per source session
  // and by member ignoring case. Invalid data "ORIGINAL_BOAT_TEXTURE_SESSION_CHANGED" when the picture comes
  // from another session than the one asked under.
  std::shared_ptr<engine::Texture> RequireOriginalBoatTexture(std::string_view source_member);
  // "BOATQURT.IMG#frame:0" and "BOATSIDE.IMG#frame:0", exactly.
  static bool IsSourceBoatTextureIdentity(std::string_view identity);

  VuldoSourcePresentationTextureCacheV01& SourceTextures() { return source_textures_; }

 private:
  struct Source {
    std::string ResolvedPath;
    std::string AssetKey;
  };

  VuldoSourcePresentationTextureCacheV01& source_textures_;
  std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> texture_cache_;
  // Texture serial to the file it was decoded from.
  std::unordered_map<std::uint64_t, Source> texture_source_paths_;
  std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> index_zero_cutout_cache_;
  std::unordered_map<std::string, std::shared_ptr<engine::Texture>, IgnoreCaseHash, IgnoreCaseEqual>
      boat_texture_cache_;
  std::string boat_texture_source_session_;
};

}  // namespace vuldo
