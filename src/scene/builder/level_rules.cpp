/*
 * Decides, without building anything, what a level's surfaces and fixtures look like: how high and
 * deep they are, which walls close the steps between cells, and which special treatment a texture
 * or asset name calls for. The functions keep no state and work from their arguments and fixed
 * tables. Most heights start from ResolveFloorPresentationTop, whose results the caller gathers
 * into a grid; the span functions then compare a cell with its four neighbours in that grid.
 * Source units become scene heights by multiplying with vertical_unit. Descriptors that lack
 * needed values fail through RequireOperation.
 */
#include "scene/builder/level_rules.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/surface_rules.h"
#include "maps/model/package_index.h"

namespace vuldo::MapLevelRules {
namespace {

// What follows the last folder separator of the part before any "#".
std::string_view FileNameOf(std::string_view id) {
  // For "a/b/TREE01.IMG#3" this gives "TREE01.IMG". The "#" part goes first, so a slash behind it
  // cannot be taken for a folder. The result is a view into the argument and lives no longer than
  // its text.
  id = id.substr(0, id.find('#'));
  const std::size_t slash = id.find_last_of("/\\");
  return slash == std::string_view::npos ? id : id.substr(slash + 1);
}

// Compared exactly, including case, with the part of the asset id before any "#".
constexpr std::array<std::string_view, 12> kShopSignAssets = {
    "TEQ.IMG",  "TEQD.IMG",  "T_TEQ.IMG",  "TMU.IMG",  "TMUD.IMG",  "T_TMU.IMG",
    "TTAV.IMG", "TTAVD.IMG", "T_TTAV.IMG", "TTEP.IMG", "TTEPD.IMG", "T_TTEP.IMG"};

// Each entry ends in "#", so the whole file name has to match and not just its beginning.
constexpr std::array<std::string_view, 6> kPalaceFacadePrefixes = {
    "TBK01PAL.IMG#", "TBK02PAL.IMG#", "BK01PALD.IMG#", "BK02PALD.IMG#", "BK01PAL.IMG#", "BK02PAL.IMG#"};

// Gives -1, 0 or 1.
std::int32_t Sign(std::int32_t value) { return (value > 0) - (value < 0); }

// Steps no higher than this count as level, so rounding in the float heights does not produce
// paper-thin walls.
constexpr float kHeightEpsilon = 0.000001f;

}  // namespace

bool UsesSourceWildernessWater(std::string_view map_family) { return map_family == WildernessMapFamily; }

bool IsSettlementMapFamily(std::string_view map_family) {
  return map_family == "SETTLEMENT_CITY" || map_family == "SETTLEMENT_TOWN" ||
         map_family == "SETTLEMENT_VILLAGE";
}

// Liquids are shown a little above their floor elevation, except lava, which stays at it. A blank
// liquid family counts as no liquid.
std::int32_t ResolveFloorPresentationTopVuldoUnits(std::int32_t floor_elevation, std::string_view kind,
                                                   const std::optional<std::string>& liquid_family_id) {
  const bool liquid = liquid_family_id.has_value() && !IsBlank(*liquid_family_id);
  return liquid && kind != "LavaChasm" ? floor_elevation + WaterSurfaceRaiseVuldoUnits : floor_elevation;
}

float ResolveFloorPresentationTop(const VuldoNormalizedSurfaceDescriptor& floor, float vertical_unit,
                                  std::string_view map_family) {
  // Wilderness maps show water at its plain elevation, without the raise used elsewhere.
  if (UsesSourceWildernessWater(map_family))
    return static_cast<float>(floor.FloorElevationVuldoUnits) * vertical_unit;
  return static_cast<float>(ResolveFloorPresentationTopVuldoUnits(floor.FloorElevationVuldoUnits, floor.Kind,
                                                                  floor.LiquidFamilyId)) *
         vertical_unit;
}

// Looks at the four side neighbours, not the diagonal ones. Cells without an entry are skipped,
// and the result is never above the fallback, so a cell with higher or no neighbours gets the
// fallback back.
float MinimumCardinalElevation(const MapSceneElevations& elevations, std::int32_t x, std::int32_t y,
                               float fallback) {
  float lowest = fallback;
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    if (const float* found = elevations.Find(x + dx, y + dy)) lowest = std::min(lowest, *found);
  }
  return lowest;
}

// Judged by the file name alone and without regard to case, so a folder called "hedge" does not
// count. The foliage set counts just when the caller asks for it.
bool IsHedgeSurfaceBinding(const VuldoNormalizedSurfaceBinding* binding, bool outdoor_dungeon_foliage) {
  if (binding == nullptr) return false;
  const std::string name = ToUpper(FileNameOf(binding->TextureIdentity));
  if (Contains(name, "HEDGE")) return true;
  return outdoor_dungeon_foliage && name == "ERIE.SET";
}

// No folder is stripped and case matters here, unlike in the hedge test above.
bool IsMountedShopSignAsset(std::string_view asset_id) {
  const std::string_view name = asset_id.substr(0, asset_id.find('#'));
  return std::find(kShopSignAssets.begin(), kShopSignAssets.end(), name) != kShopSignAssets.end();
}

// Takes the lower of the two heights. A sign that starts at 0 is brought down by the inset, while
// one already below that stays where it is.
float MountShopSignBottom(float source_bottom, float vertical_unit) {
  return std::min(source_bottom, -static_cast<float>(ShopSignWallTopInsetVuldoUnits) * vertical_unit);
}

bool IsPalaceFacadeBinding(const VuldoNormalizedSurfaceBinding* binding) {
  if (binding == nullptr) return false;
  return std::any_of(
      kPalaceFacadePrefixes.begin(), kPalaceFacadePrefixes.end(),
      [&](std::string_view prefix) { return StartsWithIgnoreCase(binding->TextureIdentity, prefix); });
}

// Finds the other half of a two-cell facade and returns the direction away from it. A facade at X
// = 10 with its partner at X = 11 gets {-1, 0}, and the partner, resolved in turn, gets {1, 0}.
MapScenePairOffset ResolvePalaceFacadePairOffset(
    const VuldoNormalizedMapPackage& package, const VuldoNormalizedSurfaceDescriptor& facade,
    const std::unordered_map<std::string_view, const VuldoNormalizedSurfaceBinding*>& bindings) {
  // The partner stands on one of the four neighbouring cells, so the package's wall grid finds it.
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  const VuldoNormalizedSurfaceDescriptor* partner = nullptr;
  int partners = 0;
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
    const VuldoNormalizedSurfaceDescriptor* wall = index.WallAt(facade.LevelId, facade.X + dx, facade.Y + dy);
    // Both halves look the same way, so a neighbour with another facing belongs to something else.
    if (wall == nullptr || wall->SurfaceId == facade.SurfaceId || wall->SourceFacing != facade.SourceFacing)
      continue;
    const auto binding = bindings.find(wall->SurfaceBindingId);
    if (binding == bindings.end() || !IsPalaceFacadeBinding(binding->second)) continue;
    partner = wall;
    ++partners;
  }
  // None or several partners leave the direction undecided. After this check partner is not null.
  RequireOperation(partners == 1, "PALACE_FACADE_PAIR_UNRESOLVED:{}:{}", facade.SurfaceId, partners);
  return {Sign(facade.X - partner->X), Sign(facade.Y - partner->Y)};
}

// A floor above a neighbour reaches down past that neighbour's top, so its own side closes the
// step: top 0 beside -1 with thickness 0.1 gives -1.1 to 0. Without a lower neighbour a thin box
// is enough.
MapSceneSpan ResolveFloorSpan(const VuldoNormalizedSurfaceDescriptor& floor, float top,
                              const MapSceneElevations& tops, bool solid_cell, float floor_thickness,
                              float vertical_unit) {
  const float lowest = MinimumCardinalElevation(tops, floor.X, floor.Y, top);
  // A chasm in a solid cell keeps its own bottom even when a neighbour lies lower.
  if (top > lowest && !(solid_cell && VuldoNormalizedMapImporterV02::IsChasmKind(floor.Kind)))
    return {lowest - floor_thickness, top};
  // Two units below the floor unless the liquid names its own bottom. Elevation 0 at 1/128 gives
  // -0.015625.
  const std::int32_t bottom =
      floor.LiquidBottomElevationVuldoUnits.value_or(floor.FloorElevationVuldoUnits - 2);
  return {static_cast<float>(bottom) * vertical_unit, top};
}

MapSceneSpan ResolveWallSpan(const VuldoNormalizedSurfaceDescriptor& wall, const MapSceneElevations& tops,
                             float ceiling_height, float vertical_unit) {
  // A bottom given by the descriptor wins over the neighbours. It has to lie below the ceiling, or
  // the wall would have no height.
  if (wall.VerticalSurfaceBottomVuldoUnits.has_value()) {
    const float bottom = static_cast<float>(*wall.VerticalSurfaceBottomVuldoUnits) * vertical_unit;
    RequireOperation(ceiling_height - bottom > 0.0f,
                     "Vertical surface '{}' has no positive source-owned span.", wall.SurfaceId);
    return {bottom, ceiling_height};
  }
  // Beside a chasm the wall reaches down to the chasm's top.
  return {std::min(0.0f, MinimumCardinalElevation(tops, wall.X, wall.Y, 0.0f)), ceiling_height};
}

// The size is at least the floor thickness, so a very flat piece still has a body: 8 units at
// 1/128 are 0.0625 and become 0.1.
MapSceneSpan ResolveRaisedSpan(const VuldoNormalizedSurfaceDescriptor& raised, float floor_thickness,
                               float vertical_unit) {
  RequireOperation(raised.OriginalVerticalOffsetVuldoUnits.has_value() &&
                       raised.OriginalVerticalSizeVuldoUnits.has_value(),
                   "Raised platform '{}' is missing normalized original vertical metrics.", raised.SurfaceId);
  const float offset = static_cast<float>(*raised.OriginalVerticalOffsetVuldoUnits) * vertical_unit;
  const float size =
      std::max(static_cast<float>(*raised.OriginalVerticalSizeVuldoUnits) * vertical_unit, floor_thickness);
  return {offset, offset + size};
}

std::pair<float, float> ResolveTableColliderStretch(const MapSceneSpan& table, float ceiling_height) {
  const float size = table.Height();
  const float top = std::max(ceiling_height, table.Top);
  return {top / size, (top / 2.0f - table.Bottom - size / 2.0f) / size};
}

// Lists the walls that close a chasm cell towards higher ground. A chasm top at -1 beside a floor
// at 0 gives a wall of height 1 centred at -0.5. Facing names the side of the cell, and Inward
// points from there back into the chasm.
std::vector<MapSceneChasmWall> ResolveChasmWalls(const VuldoNormalizedSurfaceDescriptor& chasm,
                                                 const MapSceneFloorsByCell& floor_by_cell,
                                                 float vertical_unit, std::string_view map_family) {
  const struct {
    std::int32_t Dx, Dy;
    std::string_view Facing;
    std::array<float, 3> Inward;
  } sides[] = {{-1, 0, "NegativeX", {1, 0, 0}},
               {1, 0, "PositiveX", {-1, 0, 0}},
               {0, -1, "NegativeZ", {0, 0, 1}},
               {0, 1, "PositiveZ", {0, 0, -1}}};
  const float top = ResolveFloorPresentationTop(chasm, vertical_unit, map_family);
  std::vector<MapSceneChasmWall> walls;
  for (const auto& side : sides) {
    const auto* const* found = floor_by_cell.Find(chasm.X + side.Dx, chasm.Y + side.Dy);
    // Two chasm cells side by side form one opening, so no wall stands between them, nor at the
    // rim where no floor follows.
    if (found == nullptr || VuldoNormalizedMapImporterV02::IsChasmKind((*found)->Kind)) continue;
    const float height = ResolveFloorPresentationTop(**found, vertical_unit, map_family) - top;
    if (height <= kHeightEpsilon) continue;
    walls.push_back({side.Facing, *found, height, top + height / 2.0f, side.Inward});
  }
  return walls;
}

// The counterpart for a floor lying lower than the water next to it: a thin wall covers the
// exposed side of the water. With the floor at 0 and the water at 0.25 it is 0.25 high and centred
// at 0.125.
std::vector<MapSceneWaterEdgeWall> ResolveWaterEdgeWalls(const VuldoNormalizedSurfaceDescriptor& floor,
                                                         const MapSceneFloorsByCell& floor_by_cell,
                                                         float vertical_unit, std::string_view map_family) {
  // 1/4096 thick with its outer face on the edge of the cell.
  constexpr float kEdge = 0.4998779296875f;
  // kEdge is 0.5 less half of this, 0.5 - 1/8192, so the two values must change together.
  constexpr float kThin = 1.0f / 4096.0f;
  const float top = ResolveFloorPresentationTop(floor, vertical_unit, map_family);
  std::vector<MapSceneWaterEdgeWall> walls;
  for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
    const auto* const* found = floor_by_cell.Find(floor.X + dx, floor.Y + dy);
    if (found == nullptr || (*found)->Kind != "WetChasm") continue;
    const float neighbour_top = ResolveFloorPresentationTop(**found, vertical_unit, map_family);
    if (neighbour_top <= top + kHeightEpsilon) continue;
    const float height = neighbour_top - top;
    walls.push_back(
        {dx,
         dy,
         {static_cast<float>(floor.X) + static_cast<float>(dx) * kEdge, (top + neighbour_top) / 2.0f,
          static_cast<float>(floor.Y) + static_cast<float>(dy) * kEdge},
         dx != 0 ? std::array<float, 3>{kThin, height, 1.0f} : std::array<float, 3>{1.0f, height, kThin}});
  }
  return walls;
}

// Sizes and places a sprite from its pixels, one pixel counting as one source unit. At 1/128 a
// height of 64 pixels is 0.5; with an offset of 16 units the centre lies at 0.25 - 0.125 = 0.125.
MapSceneFixturePlacement ResolveFixturePlacement(const VuldoNormalizedAnchor& anchor,
                                                 std::int32_t width_pixels, std::int32_t height_pixels,
                                                 std::int32_t entry_y_offset, bool entry_collides,
                                                 float vertical_unit, float cell_units) {
  const float u = vertical_unit;
  const float m = ResolveSourceFlatDimensionModifier(anchor.SourceFlatProperties);
  MapSceneFixturePlacement placement;
  placement.Width = static_cast<float>(width_pixels) * u * m;
  placement.Height = static_cast<float>(height_pixels) * u * m;
  // A positive offset lowers the sprite.
  placement.CentreHeight = placement.Height / 2.0f -
                           u * static_cast<float>(anchor.SourceYOffsetVuldoUnits.value_or(entry_y_offset));
  // Flat properties, when present, decide alone, and a cleared bit overrules an entry that
  // collides.
  placement.Collides =
      anchor.SourceFlatProperties.has_value() ? (*anchor.SourceFlatProperties & 0x01) != 0 : entry_collides;
  placement.TreeTrunk = IsTreeTrunkFixture(anchor.SourceRecordId);
  // The smallest of three limits. With 1/128 units and a cell of 1.0, a width of 0.5 gives 0.075,
  // while a width of 2 is held at 10 / 128 = 0.078125.
  placement.TrunkRadius = std::min(0.15f * placement.Width, std::min(0.12f * cell_units, 10.0f * u));
  return placement;
}

// The order counts: with both bits set the factor is 3, not 1.5.
float ResolveSourceFlatDimensionModifier(const std::optional<std::int32_t>& flat_properties) {
  if (!flat_properties.has_value()) return 1.0f;
  if ((*flat_properties & 0x04) != 0) return 3.0f;
  if ((*flat_properties & 0x40) != 0) return 1.5f;
  return 1.0f;
}

// Accepts "TREE01.IMG" or "palm2.img", but not "TREE01A.IMG".
bool IsTreeTrunkFixture(std::string_view source_record_id) {
  std::string_view name = FileNameOf(source_record_id);
  if (!EndsWithIgnoreCase(name, ".IMG")) return false;
  name.remove_suffix(4);
  // A bare "TREE.IMG" has to be refused here, because all_of returns true for an empty range of
  // digits.
  if (name.size() <= 4 || !(StartsWithIgnoreCase(name, "TREE") || StartsWithIgnoreCase(name, "PALM")))
    return false;
  return std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace vuldo::MapLevelRules
