// The placement rules of a map scene that need no engine: where a floor's top lies, how deep a step goes,
// which surfaces are hedges, shop signs, palace facades or tree trunks, and how large a classic flat is
// drawn.
//
// Heights in "VuldoUnits" are classic units (128 to a cell); the others are engine units (one a cell).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "maps/model/package.h"

namespace vuldo {

// Values of one level by cell, in a grid over the cells from one corner to the other; a cell outside holds
// none. A level's cells fill most of their rectangle, so a grid holds them in one block, where an ordered map
// took a node for each.
template <class Value>
class MapSceneCellGrid {
 public:
  using Cell = std::pair<std::int32_t, std::int32_t>;

  MapSceneCellGrid() = default;
  // Room for the cells from `low` to `high`, both included; none on an axis where `high` lies below `low`.
  MapSceneCellGrid(Cell low, Cell high) : low_(low) {
    if (high.first < low.first || high.second < low.second) return;
    width_ = static_cast<std::size_t>(std::int64_t{high.first} - low.first) + 1;
    values_.resize(width_ * (static_cast<std::size_t>(std::int64_t{high.second} - low.second) + 1));
  }
  // Exactly the cells given, with room for all of them; a cell given twice keeps its first value.
  MapSceneCellGrid(std::initializer_list<std::pair<const Cell, Value>> values)
      : MapSceneCellGrid(Corners(values)) {
    for (const auto& [cell, value] : values) (void)Emplace(cell.first, cell.second, value);
  }

  // False when the cell holds a value already or lies outside the grid.
  bool Emplace(std::int32_t x, std::int32_t y, Value value) {
    const std::size_t at = Slot(x, y);
    if (at == Outside || values_[at].has_value()) return false;
    values_[at] = std::move(value);
    return true;
  }
  // Gives the cell this value, whether or not it held one; false when it lies outside the grid.
  bool Set(std::int32_t x, std::int32_t y, Value value) {
    const std::size_t at = Slot(x, y);
    if (at == Outside) return false;
    values_[at] = std::move(value);
    return true;
  }
  const Value* Find(std::int32_t x, std::int32_t y) const {
    const std::size_t at = Slot(x, y);
    return at != Outside && values_[at].has_value() ? &*values_[at] : nullptr;
  }
  bool Contains(std::int32_t x, std::int32_t y) const { return Find(x, y) != nullptr; }
  // No room for any cell.
  void clear() { *this = MapSceneCellGrid(); }

 private:
  static std::pair<Cell, Cell> Corners(std::initializer_list<std::pair<const Cell, Value>> values) {
    if (values.size() == 0) return {{0, 0}, {-1, -1}};
    Cell low = values.begin()->first, high = low;
    for (const auto& [cell, value] : values) {
      low = {std::min(low.first, cell.first), std::min(low.second, cell.second)};
      high = {std::max(high.first, cell.first), std::max(high.second, cell.second)};
    }
    return {low, high};
  }
  explicit MapSceneCellGrid(std::pair<Cell, Cell> corners)
      : MapSceneCellGrid(corners.first, corners.second) {}

  static constexpr std::size_t Outside = static_cast<std::size_t>(-1);
  std::size_t Slot(std::int32_t x, std::int32_t y) const {
    if (width_ == 0 || x < low_.first || y < low_.second) return Outside;
    const auto column = static_cast<std::size_t>(std::int64_t{x} - low_.first);
    const auto row = static_cast<std::size_t>(std::int64_t{y} - low_.second);
    if (column >= width_ || row >= values_.size() / width_) return Outside;
    return row * width_ + column;
  }

  Cell low_{0, 0};
  std::size_t width_ = 0;
  std::vector<std::optional<Value>> values_;
};

// Presented floor tops of one level by cell.
using MapSceneElevations = MapSceneCellGrid<float>;
// Floors of one level by cell.
using MapSceneFloorsByCell = MapSceneCellGrid<const VuldoNormalizedSurfaceDescriptor*>;

// A wall that closes a chasm to one higher neighbour: a plane on that side of the chasm's cell, from the
// chasm's top up to the neighbour's.
struct MapSceneChasmWall {
  std::string_view Facing;
  const VuldoNormalizedSurfaceDescriptor* Neighbour = nullptr;
  float Height = 0.0f;
  float CentreY = 0.0f;
  // Toward the chasm's middle, one unit long.
  std::array<float, 3> Inward{};
};

// A paper-thin wall between a floor and a higher neighbouring wet chasm, its outer face on the cell edge.
struct MapSceneWaterEdgeWall {
  std::int32_t Dx = 0;
  std::int32_t Dy = 0;
  std::array<float, 3> Position{};
  std::array<float, 3> Scale{};
};

// The vertical extent of a box, in engine units.
struct MapSceneSpan {
  float Bottom = 0.0f;
  float Top = 0.0f;

  float Height() const { return Top - Bottom; }
  float Centre() const { return Bottom + (Top - Bottom) / 2.0f; }
  bool operator==(const MapSceneSpan&) const = default;
};

// How a fixture's flat stands: its size, the height of its centre above the floor, and its collision.
struct MapSceneFixturePlacement {
  float Width = 0.0f;
  float Height = 0.0f;
  float CentreHeight = 0.0f;
  bool Collides = false;
  bool TreeTrunk = false;
  // A trunk's capsule radius in map space.
  float TrunkRadius = 0.0f;
};

// A signed step of -1, 0 or 1 on each horizontal axis.
struct MapScenePairOffset {
  std::int32_t X = 0;
  std::int32_t Z = 0;

  bool operator==(const MapScenePairOffset&) const = default;
};

namespace MapLevelRules {

inline constexpr std::int32_t WaterSurfaceRaiseVuldoUnits = 20;
inline constexpr std::int32_t SettlementHedgeTopInsetVuldoUnits = 20;
inline constexpr float SourceForegroundDepthBias = 0.00390625f;
inline constexpr float ShopSignWallOverlap = 0.0625f;
inline constexpr std::int32_t ShopSignWallTopInsetVuldoUnits = 2;
inline constexpr float PalaceFacadePresentationScale = 3.0f;
inline constexpr std::string_view SettlementPerimeterBarrierRootName =
    "VULDO_SETTLEMENT_PERIMETER_BARRIERS_V01";
inline constexpr float SettlementPerimeterBarrierThickness = 0.125f;
inline constexpr float SettlementPerimeterBarrierHeight = 8.0f;
inline constexpr std::string_view WildernessMapFamily = "WILDERNESS_COMPOSITION_BASE";

// The wilderness shows its water at the floor's own elevation.
bool UsesSourceWildernessWater(std::string_view map_family);
bool IsSettlementMapFamily(std::string_view map_family);

// The presented top in classic units: 20 above the elevation for a liquid floor other than lava.
std::int32_t ResolveFloorPresentationTopVuldoUnits(std::int32_t floor_elevation, std::string_view kind,
                                                   const std::optional<std::string>& liquid_family_id);
// In engine units; in the wilderness family the elevation as it stands.
float ResolveFloorPresentationTop(const VuldoNormalizedSurfaceDescriptor& floor, float vertical_unit,
                                  std::string_view map_family);
// The smallest of `fallback` and the elevations of the four orthogonal neighbours that have one.
float MinimumCardinalElevation(const MapSceneElevations& elevations, std::int32_t x, std::int32_t y,
                               float fallback);

// Hedges by their texture's file name; with outdoor-dungeon foliage also "ERIE.SET".
bool IsHedgeSurfaceBinding(const VuldoNormalizedSurfaceBinding* binding, bool outdoor_dungeon_foliage);
bool IsMountedShopSignAsset(std::string_view asset_id);
// A shop sign hangs at -2 classic units or lower, so that it ends 2 units below the ceiling.
float MountShopSignBottom(float source_bottom, float vertical_unit);
bool IsPalaceFacadeBinding(const VuldoNormalizedSurfaceBinding* binding);
// One step away from the facade's single partner: a wall of another id on the same level and facing, one
// cell away, bound to a palace facade. Invalid operation "PALACE_FACADE_PAIR_UNRESOLVED:<id>:<partners>"
// unless there is exactly one.
MapScenePairOffset ResolvePalaceFacadePairOffset(
    const VuldoNormalizedMapPackage& package, const VuldoNormalizedSurfaceDescriptor& facade,
    const std::unordered_map<std::string_view, const VuldoNormalizedSurfaceBinding*>& bindings);

// A floor's box up to its presented `top`: down to the lowest neighbour's top less the floor thickness where
// it stands above that neighbour (a chasm on a solid cell aside), else a slab down to its liquid bottom or to
// 2 classic units below its elevation.
MapSceneSpan ResolveFloorSpan(const VuldoNormalizedSurfaceDescriptor& floor, float top,
                              const MapSceneElevations& tops, bool solid_cell, float floor_thickness,
                              float vertical_unit);
// A full-height wall from its source-owned bottom, or from the lowest neighbouring floor below 0, up to the
// ceiling. Invalid operation "Vertical surface '<id>' has no positive source-owned span.".
MapSceneSpan ResolveWallSpan(const VuldoNormalizedSurfaceDescriptor& wall, const MapSceneElevations& tops,
                             float ceiling_height, float vertical_unit);
// A raised platform at least a floor thick. Invalid operation "Raised platform '<id>' is missing normalized
// original vertical metrics.".
MapSceneSpan ResolveRaisedSpan(const VuldoNormalizedSurfaceDescriptor& raised, float floor_thickness,
                               float vertical_unit);
// A table's collider stretched from the floor to the higher of the ceiling and its top: its local height and
// centre, in units of the box's own height.
std::pair<float, float> ResolveTableColliderStretch(const MapSceneSpan& table, float ceiling_height);

// The walls of a chasm floor, in the order west, east, north, south: none toward a missing floor, another
// chasm, or ground that is not higher.
std::vector<MapSceneChasmWall> ResolveChasmWalls(const VuldoNormalizedSurfaceDescriptor& chasm,
                                                 const MapSceneFloorsByCell& floor_by_cell,
                                                 float vertical_unit, std::string_view map_family);
std::vector<MapSceneWaterEdgeWall> ResolveWaterEdgeWalls(const VuldoNormalizedSurfaceDescriptor& floor,
                                                         const MapSceneFloorsByCell& floor_by_cell,
                                                         float vertical_unit, std::string_view map_family);

// `vertical_unit` is engine units per classic unit, `cell_units` engine units per cell.
MapSceneFixturePlacement ResolveFixturePlacement(const VuldoNormalizedAnchor& anchor,
                                                 std::int32_t width_pixels, std::int32_t height_pixels,
                                                 std::int32_t entry_y_offset, bool entry_collides,
                                                 float vertical_unit, float cell_units);

// Flat size factors: 3 with bit 0x04, else 1.5 with bit 0x40, else 1.
float ResolveSourceFlatDimensionModifier(const std::optional<std::int32_t>& flat_properties);
// "TREE" or "PALM" and digits, ".IMG", ignoring case: TREE12.IMG#flat:3, palm2.img.
bool IsTreeTrunkFixture(std::string_view source_record_id);

}  // namespace MapLevelRules
}  // namespace vuldo
