// The material catalog: every classic texture that the maps draw, with the engine texture and material that
// draw it.
//
// The release generates the catalog beside the copy, as UTF-8 text of one row a line (LF) and eight fields
// separated by tabs, and the presentation manifest compiler reads it back. Every failure is invalid data with
// a "VULDO_PRESENTATION_MANIFEST_" code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

struct VuldoPresentationMaterialRowV01 {
  // The derived texture: below `AtlasPrefix` or `PresentationPrefix`, ending ".png", its file name carrying
  // the frame number after "_FRAME_".
  std::string AssetKey;
  // The member name, "#frame:" and the frame number.
  std::string TextureIdentity;
  // The classic IMG, SET or DFA file: `TextureIdentity` before its first "#".
  std::string SourceMember;
  std::string SourceSha256;
  std::string DerivedPngSha256;
  // "OPAQUE" or "INDEX_0_BINARY_CUTOUT".
  std::string TransparencyMode;
  // The engine's texture and material ids, 32 lower-case hex digits each.
  std::string TextureGuid;
  std::string MaterialGuid;

  bool operator==(const VuldoPresentationMaterialRowV01&) const = default;
};

namespace VuldoPresentationMaterialCatalogV01 {

// Where the release writes the catalog, under the install root.
inline constexpr std::string_view RelativePath = "Runtime/hydrator-runtime/catalogs/materials.tsv";
inline constexpr std::string_view AtlasPrefix = "Vuldo/ClassicOriginal/Atlas/Textures/";
inline constexpr std::string_view PresentationPrefix = "Vuldo/ClassicOriginal/Presentation/Textures/Cutout/";
inline constexpr std::string_view Opaque = "OPAQUE";
inline constexpr std::string_view Cutout = "INDEX_0_BINARY_CUTOUT";

// The frame number of an asset key: after "_FRAME_" (any case) in its file name, up to the next "__" or else
// the next ".". "VULDO_PRESENTATION_MANIFEST_TEXTURE_FRAME_MISSING:" or "..._TEXTURE_FRAME_INVALID:" + key.
std::int32_t FrameNumber(std::string_view asset_key);

// Refuses a row that breaks the form of its fields
// ("VULDO_PRESENTATION_MANIFEST_COMPILER_CATALOG_VALUE_INVALID:"
// + its asset key, or one of the two frame codes).
void CheckRow(const VuldoPresentationMaterialRowV01& row);

// The rows of a catalog text in their order; each line needs eight non-blank fields
// ("..._COMPILER_CATALOG_ROW_INVALID"), and each row passes `CheckRow`. Empty lines are skipped.
std::vector<VuldoPresentationMaterialRowV01> Parse(std::string_view text);

// The catalog text of `rows`: one line each, LF after every line.
std::string Write(const std::vector<VuldoPresentationMaterialRowV01>& rows);

}  // namespace VuldoPresentationMaterialCatalogV01
}  // namespace vuldo
