/*
 * Builds one opaque, repeating floor material for a terrain word on a given level. The word is
 * checked first, then OnlyOne picks the level and its map-info record from the package, and the
 * info's name and recorded hash go with the word to the decoder. The decoded picture becomes a
 * texture, and one entry carries it back with the material made from it.
 */
#include "scene/presentation/terrain_floor.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"
#include "content/runtime/direct_source_runtime.h"
#include "scene/presentation/source_texture_cache.h"
#include "visuals/fixed_visuals.h"

namespace vuldo {
namespace {

constexpr std::string_view InfoRole = "SUPPORTING_TABLE";

// No match and two matches both give null: of ids A, B, A, asking for A stops at the third item
// with null, while asking for B gives the second. The pointer leads into `items`, so it holds only
// while that vector is unchanged.
template <typename T, typename Predicate>
const T* OnlyOne(const std::vector<T>& items, Predicate predicate) {
  const T* found = nullptr;
  for (const T& item : items) {
    if (!predicate(item)) continue;
    if (found != nullptr) return nullptr;
    found = &item;
  }
  return found;
}

}  // namespace

VuldoPresentationMaterialEntryV01 CreateTerrainFloorMaterial(const VuldoClassicMaterialFactoryV01& materials,
                                                             const VuldoNormalizedMapPackage& package,
                                                             std::string_view level_id, std::uint16_t word,
                                                             const VuldoMapPresentationProfileV01& profile) {
  // The level and its INF are found here, above the visual provider, which knows no map packages; a chasm
  // word is still refused before them.
  VuldoOriginalVisualsV01::RequireNormalFloorWord(word);
  const VuldoNormalizedLevel* level =
      OnlyOne(package.Levels, [&](const VuldoNormalizedLevel& l) { return l.LevelId == level_id; });
  RequireOperation(level != nullptr, "TERRAIN_FLOOR_LEVEL_UNRESOLVED:{}", level_id);
  const std::string info_name = level->SourceInfoName.value_or("");
  const VuldoNormalizedSourceRecord* info = nullptr;
  // A level whose info name is absent or ends otherwise leaves `info` null and fails in the check
  // below, without a search of the records.
  if (EndsWithIgnoreCase(info_name, ".INF"))
    info = OnlyOne(package.SourceRecords, [&](const VuldoNormalizedSourceRecord& record) {
      // Matched from the end, so a record's id may carry more text in front of the info name.
      return record.Role == InfoRole && EndsWithIgnoreCase(record.SourceId, info_name);
    });
  RequireOperation(info != nullptr, "TERRAIN_FLOOR_INFO_UNRESOLVED:{}", level_id);

  const VuldoSourceFloorVisualV01 visual = VuldoOriginalVisualsV01::RequireActiveOriginalFloorVisual(
      info_name, info->Sha256, level->LevelIndex, word);
  // Checked after the decoding, so a picture of a session that is no longer current never becomes
  // a texture.
  RequireOperation(
      visual.SourceSessionIdentity == VuldoDirectSourceRuntimeV01::Current().SourceSessionIdentity(),
      "TERRAIN_FLOOR_SOURCE_SESSION_CHANGED");

  auto texture = std::make_shared<engine::Texture>(visual.Width, visual.Height,
                                                   FlipRows(visual.Rgba32, visual.Width, visual.Height));
  texture->SetName("SOURCE_TERRAIN_" + visual.TextureIdentity);
  texture->SetSampling(VuldoSourcePresentationTextureCacheV01::SamplingForSurface(visual.TextureIdentity));
  texture->SetWrap(engine::TextureWrap::Repeat);

  VuldoPresentationMaterialEntryV01 entry;
  entry.TextureIdentity = visual.TextureIdentity;
  entry.SourceSha256 = visual.SourceSha256;
  entry.TransparencyMode = std::string(OpaqueTransparencyMode);
  entry.Texture = texture;
  entry.Material = materials.CreateClassicMaterial(VuldoClassicShaderNamesV01::Opaque, texture, profile,
                                                   "MAT_SOURCE_TERRAIN_FLOOR", false);
  return entry;
}

}  // namespace vuldo
