/*
 * Fills row-sorted cell lists from a map package, lays terrain magic over them, and answers from
 * both what lies under a position and where feet can climb out. `Configure` rebuilds the lists and
 * drops the overlays, while `Restore` takes lists that were built before and leaves them marked as
 * unchecked. The private const lookups try the hashed overlays first and then binary-search the
 * lists, so a method that calls them must run `EnsureChecked` beforehand, directly or through
 * `Locate`. Positional queries go from `Locate` to a lookup on the cell and then, for most, to a
 * height test against the raised top. Both kinds of exit end in `TryGetChasmExitCore`, which
 * differs for them only in whether a raised block may be landed on.
 */
#include "scene/presentation/wet_traversal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/scene/node.h"
#include "maps/import/surface_rules.h"
#include "scene/presentation/prism_coordinate_bridge.h"

namespace vuldo {
namespace {

using Cell = VuldoTraversalCellV01;
using engine::Vec3;

constexpr std::string_view kAuthority = "Wet, lava and chasm cells of the normalized map package";
constexpr std::string_view kLavaChasm = "LavaChasm";
constexpr std::string_view kWetChasm = "WetChasm";

// Packs X into the low half and Y into the high half. The casts through 32 unsigned bits keep a
// negative X from spreading its sign over Y: (-1, 2) gives 0x2FFFFFFFF, distinct from the key of
// every other cell.
std::uint64_t Key(std::int32_t x, std::int32_t y) {
  return std::uint64_t(std::uint32_t(x)) | std::uint64_t(std::uint32_t(y)) << 32;
}
std::uint64_t Key(Cell cell) { return Key(cell.X, cell.Y); }

// The one order that every list and every search here must share. Two cells tie only when both
// coordinates are equal, so the binary searches find exact cells.
bool ByRow(Cell a, Cell b) { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; }

// The distinct cells, by Y, then X.
std::vector<Cell> Sorted(std::vector<Cell> cells) {
  std::sort(cells.begin(), cells.end(), ByRow);
  // `unique` drops only neighbouring equals, so it depends on the sort before it.
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  return cells;
}

bool Contains(const std::vector<Cell>& cells, Cell cell) {
  return std::binary_search(cells.begin(), cells.end(), cell, ByRow);
}

// The value of the last entry of `cell` in `cells`, sorted by row, beside which `values` lie.
std::optional<float> LastValue(const std::vector<Cell>& cells, const std::vector<float>& values, Cell cell) {
  // `upper_bound` lands just past the last entry of the cell, so the one before it is the latest
  // of any duplicates. With (1,0), (2,0), (2,0), (3,0) beside 5, 6, 7, 8, a search for (2,0) stops
  // at index 3 and returns 7. At the start of the list there is no entry before it, hence the
  // first test.
  const auto after = std::upper_bound(cells.begin(), cells.end(), cell, ByRow);
  if (after == cells.begin() || !(*(after - 1) == cell)) return std::nullopt;
  return values[static_cast<std::size_t>(after - 1 - cells.begin())];
}

// Puts the cells in row order, keeping the order of entries of one cell, and their values beside them.
void SortByRow(std::vector<Cell>& cells, std::vector<float>& values) {
  // Lists from `Configure` are in order already and leave here without allocating.
  if (std::is_sorted(cells.begin(), cells.end(), ByRow)) return;
  std::vector<std::pair<Cell, float>> entries;
  entries.reserve(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) entries.emplace_back(cells[i], values[i]);
  // The sort has to be stable: `LastValue` takes the last entry of a cell, so swapping two entries
  // of one cell would change its height.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return ByRow(a.first, b.first); });
  for (std::size_t i = 0; i < entries.size(); ++i) std::tie(cells[i], values[i]) = entries[i];
}

void SortByRow(std::vector<Cell>& cells) {
  // Duplicates go only when the list is out of order. A sorted list that repeats a cell is left
  // alone, which the binary search tolerates.
  if (!std::is_sorted(cells.begin(), cells.end(), ByRow)) cells = Sorted(std::move(cells));
}

bool Liquid(const VuldoNormalizedSurfaceDescriptor& floor) {
  return floor.LiquidFamilyId.has_value() && !IsBlank(*floor.LiquidFamilyId);
}

}  // namespace

bool UsesSourceWildernessWater(std::string_view map_family) {
  return map_family == "WILDERNESS_COMPOSITION_BASE";
}

VuldoWetChasmTraversalRuntime::VuldoWetChasmTraversalRuntime() { state_.Authority = std::string(kAuthority); }

void VuldoWetChasmTraversalRuntime::OnCreated() { EnsureChecked(); }

std::unique_ptr<engine::Component> VuldoWetChasmTraversalRuntime::Copy() const {
  // Carries over the lists and the wilderness flag but not the overlays, so a copy starts without
  // magic floors, projected chasms or removed walls. `Restore` marks it unchecked, and its lists
  // are verified again before use.
  auto copy = std::make_unique<VuldoWetChasmTraversalRuntime>();
  copy->Restore(state_);
  copy->uses_source_wilderness_water_ = uses_source_wilderness_water_;
  return copy;
}

void VuldoWetChasmTraversalRuntime::Restore(VuldoWetChasmTraversalStateV01 state) {
  state_ = std::move(state);
  unchecked_ = true;
}

void VuldoWetChasmTraversalRuntime::Configure(const VuldoNormalizedMapPackage& package,
                                              const VuldoMapPresentationProfileV01& profile,
                                              std::string_view active_level_id,
                                              bool allow_terrain_mutation_without_source_chasms) {
  state_.Profile = profile;
  profile.ValidateRequired();
  // The overlays are keyed by cell alone, with no level, so those laid over the previous lists
  // would otherwise apply to the new ones.
  ResetCreatedFloorSupport();
  const bool filtered = !IsBlank(active_level_id);
  const auto in_level = [&](const std::string& level_id) { return !filtered || level_id == active_level_id; };
  // Set before the lists are touched, so that a failure further down leaves them to be checked
  // again at the next query.
  unchecked_ = true;

  std::vector<Cell> chasms, wet, lava;
  std::set<std::int32_t> vertical_targets;
  for (const VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors) {
    if (!in_level(floor.LevelId)) continue;
    const Cell cell{floor.X, floor.Y};
    // The three tests are independent, and one floor can enter several lists. A lava chasm with a
    // liquid family is in all three if the importer counts its kind as a chasm.
    if (VuldoNormalizedMapImporterV02::IsChasmKind(floor.Kind)) chasms.push_back(cell);
    if (floor.Kind == kLavaChasm) lava.push_back(cell);
    if (Liquid(floor)) {
      wet.push_back(cell);
      // The liquid's own surface height counts where given, else the floor's. The set holds
      // distinct integer heights, so any number of floors at -25 make one target, while -25 and
      // -30 make two and fail below.
      vertical_targets.insert(
          floor.LiquidSurfaceElevationVuldoUnits.value_or(floor.FloorElevationVuldoUnits));
    }
  }
  state_.ChasmCells = Sorted(std::move(chasms));
  state_.WetCells = Sorted(std::move(wet));
  state_.LavaCells = Sorted(std::move(lava));
  RequireOperation(vertical_targets.size() <= 1, "WET_CHASM_MAP_HAS_MULTIPLE_SOURCE_VERTICAL_TARGETS");

  const float vertical_unit = profile.PrismUnitsPerOriginalVerticalUnit;
  uses_source_wilderness_water_ = UsesSourceWildernessWater(package.Identity.MapFamily);
  // Without liquid floors the profile's height stands in. Otherwise the single target is scaled:
  // at 0.0078125 engine units per vertical unit, -25 becomes -0.1953125.
  state_.WetSurfaceElevationY =
      vertical_targets.empty() ? profile.WetSurfaceY : vertical_unit * float(*vertical_targets.begin());

  std::vector<Cell> traversable, submerged;
  for (const VuldoNormalizedCell& cell : package.TileGrid) {
    if (!in_level(cell.LevelId)) continue;
    // A cell counts as traversable even if it needs an open door or water to be passed.
    if (cell.WalkableWhenDoorOpen || cell.WalkableWhenWet) traversable.push_back({cell.X, cell.Y});
    // Wet passage alone opens these cells. Each is in the traversable list too, so a climb may
    // still end on one, but neither exit query lets a climb begin there.
    if (cell.WalkableWhenWet && !cell.WalkableWithoutDoors &&
        cell.VerticalTraversalClass == SubmergedPassageClass)
      submerged.push_back({cell.X, cell.Y});
  }
  state_.TraversableCells = Sorted(std::move(traversable));
  state_.SubmergedPassageCells = Sorted(std::move(submerged));

  std::vector<std::pair<Cell, float>> floors;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> raised_tops;
  for (const VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors)
    if (in_level(floor.LevelId))
      floors.emplace_back(Cell{floor.X, floor.Y}, vertical_unit * float(floor.FloorElevationVuldoUnits));
  // Stable, so that repeated descriptors of a cell keep the package's order and the last of them
  // supplies the height.
  std::stable_sort(floors.begin(), floors.end(),
                   [](const auto& a, const auto& b) { return ByRow(a.first, b.first); });
  state_.FloorElevationCells.clear();
  state_.FloorElevationValues.clear();
  for (const auto& [cell, height] : floors) {
    state_.FloorElevationCells.push_back(cell);
    state_.FloorElevationValues.push_back(height);
  }
  // Only raised walls with both an offset and a size have a known top, the sum of the two. Where
  // several share a cell the highest wins: offset 0 with size 64 and offset 64 with size 32 give
  // 64 and 96, and 96 is kept.
  for (const VuldoNormalizedSurfaceDescriptor& wall : package.WallDescriptors) {
    if (!in_level(wall.LevelId) || wall.Kind != "Raised") continue;
    if (!wall.OriginalVerticalOffsetVuldoUnits || !wall.OriginalVerticalSizeVuldoUnits) continue;
    const std::int32_t top = *wall.OriginalVerticalOffsetVuldoUnits + *wall.OriginalVerticalSizeVuldoUnits;
    // Keyed by (Y, X), so that the map runs in row order.
    const auto [slot, added] = raised_tops.try_emplace({wall.Y, wall.X}, top);
    if (!added) slot->second = std::max(slot->second, top);
  }
  state_.RaisedSurfaceCells.clear();
  state_.RaisedSurfaceValues.clear();
  for (const auto& [cell, top] : raised_tops) {
    // The key is (Y, X), so its halves are swapped back here.
    state_.RaisedSurfaceCells.push_back({cell.second, cell.first});
    state_.RaisedSurfaceValues.push_back(vertical_unit * float(top));
  }

  // The lists just built are sorted, so this only confirms their sizes and clears the flag.
  EnsureChecked();
  // Raised blocks alone are enough. Liquid floors are not, unless their kind is also a chasm kind.
  RequireOperation(!state_.ChasmCells.empty() || !state_.RaisedSurfaceCells.empty() ||
                       allow_terrain_mutation_without_source_chasms,
                   "Traversal support was attached without normalized chasm or raised descriptors.");
}

// The kept state is only ever copied within one run, never written to disk, so no older form needs its
// lists filled in before they are searched.
void VuldoWetChasmTraversalRuntime::EnsureChecked() {
  if (!unchecked_) return;
  // Must precede the sorting, which reads a height for each cell by index and would run past the
  // end of a shorter value list.
  RequireOperation(state_.FloorElevationCells.size() == state_.FloorElevationValues.size() &&
                       state_.RaisedSurfaceCells.size() == state_.RaisedSurfaceValues.size(),
                   "WET_TRAVERSAL_ELEVATION_SERIALIZATION_MISMATCH");
  for (std::vector<Cell>* cells : {&state_.ChasmCells, &state_.WetCells, &state_.LavaCells,
                                   &state_.TraversableCells, &state_.SubmergedPassageCells})
    SortByRow(*cells);
  SortByRow(state_.FloorElevationCells, state_.FloorElevationValues);
  SortByRow(state_.RaisedSurfaceCells, state_.RaisedSurfaceValues);
  // Cleared last, so a mismatched state fails at each query instead of passing after the first.
  unchecked_ = false;
}

void VuldoWetChasmTraversalRuntime::ResetCreatedFloorSupport() {
  created_floor_elevations_.clear();
  projected_chasms_.clear();
  removed_wall_cells_.clear();
}

// Moves the cell from one overlay to the other, so a floor laid here over a projected chasm does
// not leave that chasm behind to reappear when the floor goes.
void VuldoWetChasmTraversalRuntime::ProjectTypedFloor(std::int32_t x, std::int32_t y, std::string_view kind,
                                                      float elevation) {
  RequireOperation(std::isfinite(elevation), "TERRAIN_FLOOR_ELEVATION_INVALID");
  const std::uint64_t cell = Key(x, y);
  if (VuldoNormalizedMapImporterV02::IsChasmKind(kind)) {
    created_floor_elevations_.erase(cell);
    projected_chasms_[cell] = {std::string(kind), elevation};
  } else {
    projected_chasms_.erase(cell);
    created_floor_elevations_[cell] = elevation;
  }
}

// Clears both overlays, whichever held the cell, and the package's own floor or chasm shows again.
// A removed wall is tracked apart and stays removed.
void VuldoWetChasmTraversalRuntime::RemoveTypedFloorProjection(std::int32_t x, std::int32_t y) {
  created_floor_elevations_.erase(Key(x, y));
  projected_chasms_.erase(Key(x, y));
}

// Only the exit search reads this set: a removed wall opens its cell for landing and stops its
// raised top from being the landing height. `RaisedTop` still reports the block to the other
// queries.
void VuldoWetChasmTraversalRuntime::ProjectRemovedWall(std::int32_t x, std::int32_t y, bool removed) {
  if (removed)
    removed_wall_cells_.insert(Key(x, y));
  else
    removed_wall_cells_.erase(Key(x, y));
}

// Unlike `ProjectTypedFloor`, this leaves a projected chasm in place beneath the floor, so passing
// no height uncovers it. The floors share one map, so that also removes a floor laid by
// `ProjectTypedFloor`.
void VuldoWetChasmTraversalRuntime::ProjectCreatedFloorSupport(std::int32_t x, std::int32_t y,
                                                               std::optional<float> floor_top) {
  EnsureChecked();
  RequireOperation(!floor_top || std::isfinite(*floor_top), "CREATED_FLOOR_ELEVATION_INVALID");
  if (floor_top)
    created_floor_elevations_[Key(x, y)] = *floor_top;
  else
    created_floor_elevations_.erase(Key(x, y));
}

bool VuldoWetChasmTraversalRuntime::HasChasm(Cell cell) const {
  if (created_floor_elevations_.contains(Key(cell))) return false;
  if (projected_chasms_.contains(Key(cell))) return true;
  return Contains(state_.ChasmCells, cell);
}

bool VuldoWetChasmTraversalRuntime::IsLiquidCell(Cell cell) const {
  if (created_floor_elevations_.contains(Key(cell))) return false;
  // A projected chasm decides by its own kind and does not fall through to the lists: one that is
  // neither wet nor lava makes a cell dry even where the package has water.
  if (const auto projected = projected_chasms_.find(Key(cell)); projected != projected_chasms_.end())
    return projected->second.first == kWetChasm || projected->second.first == kLavaChasm;
  return Contains(state_.WetCells, cell) || Contains(state_.LavaCells, cell);
}

bool VuldoWetChasmTraversalRuntime::IsLava(Cell cell) const {
  if (created_floor_elevations_.contains(Key(cell))) return false;
  if (const auto projected = projected_chasms_.find(Key(cell)); projected != projected_chasms_.end())
    return projected->second.first == kLavaChasm;
  return Contains(state_.LavaCells, cell);
}

// Same precedence as the chasm and liquid lookups, so kind and height come from the same layer.
// Empty when no layer has a floor for the cell.
std::optional<float> VuldoWetChasmTraversalRuntime::TryGetFloorElevation(Cell cell) const {
  if (const auto created = created_floor_elevations_.find(Key(cell));
      created != created_floor_elevations_.end())
    return created->second;
  if (const auto projected = projected_chasms_.find(Key(cell)); projected != projected_chasms_.end())
    return projected->second.second;
  return LastValue(state_.FloorElevationCells, state_.FloorElevationValues, cell);
}

std::optional<float> VuldoWetChasmTraversalRuntime::RaisedTop(Cell cell) const {
  return LastValue(state_.RaisedSurfaceCells, state_.RaisedSurfaceValues, cell);
}

// Tells whether feet are low enough to be in the cell's chasm or liquid and not on the block
// above. With a top at 1.0, feet at 0.95 are below and at 0.97 are not. A cell without a raised
// top passes at any height.
bool VuldoWetChasmTraversalRuntime::BelowRaisedTop(Cell cell, float local_y) const {
  const std::optional<float> top = RaisedTop(cell);
  return !top || local_y < *top - RaisedWetSupportTolerance;
}

VuldoTraversalCellV01 VuldoWetChasmTraversalRuntime::EstimateCell(Vec3 map_local_position) {
  return VuldoCoordinateBridgeV01::PrismMapLocalToCell(map_local_position.x, map_local_position.z);
}

// The usual entry of the positional queries: it checks the state first, so what follows may use
// the const lookups at once. The height returned is in the root's space, like the stored
// elevations.
std::pair<Vec3, VuldoTraversalCellV01> VuldoWetChasmTraversalRuntime::Locate(Vec3 world_position) {
  EnsureChecked();
  const Vec3 local = GetNode().InverseTransformPoint(world_position);
  return {local, EstimateCell(local)};
}

// Asks about the cell alone. `IsWetAt` also rules out feet on a raised block over it.
bool VuldoWetChasmTraversalRuntime::IsWetCell(std::int32_t x, std::int32_t y) {
  EnsureChecked();
  return IsLiquidCell({x, y});
}

bool VuldoWetChasmTraversalRuntime::IsChasmCell(std::int32_t x, std::int32_t y) {
  EnsureChecked();
  return HasChasm({x, y});
}

bool VuldoWetChasmTraversalRuntime::IsChasmAt(Vec3 world_position) {
  const auto [local, cell] = Locate(world_position);
  return HasChasm(cell) && BelowRaisedTop(cell, local.y);
}

bool VuldoWetChasmTraversalRuntime::IsWetAt(Vec3 world_position) {
  const auto [local, cell] = Locate(world_position);
  return IsLiquidCell(cell) && BelowRaisedTop(cell, local.y);
}

bool VuldoWetChasmTraversalRuntime::IsLavaAt(Vec3 world_position) {
  const auto [local, cell] = Locate(world_position);
  return IsLava(cell) && BelowRaisedTop(cell, local.y);
}

bool VuldoWetChasmTraversalRuntime::IsDryChasmAt(Vec3 world_position) {
  return IsChasmAt(world_position) && !IsWetAt(world_position);
}

bool VuldoWetChasmTraversalRuntime::IsOnRaisedPlatformAt(Vec3 world_position) {
  const auto [local, cell] = Locate(world_position);
  const std::optional<float> top = RaisedTop(cell);
  // The band reaches to both sides of the top and is wider than the one in `BelowRaisedTop`. With
  // a top at 1.0, feet at 0.9 are on the platform and also still below its top.
  return top && std::fabs(local.y - *top) <= RaisedGroundTolerance;
}

std::optional<float> VuldoWetChasmTraversalRuntime::TryGetRaisedSurfaceWorldYAt(Vec3 world_position) {
  const auto [local, cell] = Locate(world_position);
  const std::optional<float> top = RaisedTop(cell);
  if (!top) return std::nullopt;
  // The whole point is transformed, because under a tilted root the world height depends on X and
  // Z too.
  return GetNode().TransformPoint({local.x, *top, local.z}).y;
}

std::optional<VuldoTraversalExitV01> VuldoWetChasmTraversalRuntime::TryGetDryExit(Vec3 feet_position,
                                                                                  Vec3 desired_direction) {
  const auto [feet, cell] = Locate(feet_position);
  if (!IsLiquidCell(cell) || Contains(state_.SubmergedPassageCells, cell)) return std::nullopt;
  return TryGetChasmExitCore(feet, cell, desired_direction, true);
}

std::optional<VuldoTraversalExitV01> VuldoWetChasmTraversalRuntime::TryGetChasmExit(Vec3 feet_position,
                                                                                    Vec3 desired_direction) {
  const auto [feet, cell] = Locate(feet_position);
  if (!HasChasm(cell) || Contains(state_.SubmergedPassageCells, cell) || !BelowRaisedTop(cell, feet.y))
    return std::nullopt;
  return TryGetChasmExitCore(feet, cell, desired_direction, false);
}

std::optional<VuldoTraversalExitV01> VuldoWetChasmTraversalRuntime::TryGetChasmExitCore(
    Vec3 feet, Cell cell, Vec3 desired_direction, bool raised_landing) {
  namespace bridge = VuldoPrismCoordinateBridgeV01;
  const engine::Node* root = &GetNode();
  const Vec3 d = bridge::PrismWorldDirectionToMapLocal(root, desired_direction);
  const float planar = d.x * d.x + d.z * d.z;
  // The limit is on the squared length, so a direction with a horizontal part shorter than 0.01
  // gives no exit. It also keeps the division below away from zero.
  if (planar < 0.0001f) return std::nullopt;
  const float length = std::sqrt(planar);
  const float dx = d.x / length;
  const float dz = d.z / length;

  Cell step{};
  float gap = 0.0f;
  // Snaps the direction to its stronger axis, X on a tie, and measures from the feet to the cell's
  // edge on that side; cells are centred on whole coordinates. From cell (3, 5) with feet at Z
  // 4.7, the direction (0.6, -0.8) steps to (3, 4) with a gap of 4.7 - 4.5 = 0.2.
  if (std::fabs(dx) >= std::fabs(dz)) {
    step = {dx >= 0.0f ? 1 : -1, 0};
    gap = step.X > 0 ? (float(cell.X) + 0.5f) - feet.x : feet.x - (float(cell.X) - 0.5f);
  } else {
    step = {0, dz >= 0.0f ? 1 : -1};
    gap = step.Y > 0 ? (float(cell.Y) + 0.5f) - feet.z : feet.z - (float(cell.Y) - 0.5f);
  }
  const Cell next{cell.X + step.X, cell.Y + step.Y};
  if (HasChasm(next)) return std::nullopt;

  const bool created = created_floor_elevations_.contains(Key(next));
  const bool removed_wall = removed_wall_cells_.contains(Key(next));
  const std::optional<float> raised_top = RaisedTop(next);
  // A raised block is a landing only for a climb out of liquid, and only while magic has neither
  // laid a floor in its cell nor removed its wall.
  const bool lands_raised = raised_landing && !created && !removed_wall && raised_top.has_value();
  if (!lands_raised && !Contains(state_.TraversableCells, next) && !created && !removed_wall)
    return std::nullopt;
  // Feet may be up to 0.02 past the edge, which absorbs rounding at the border. Beyond the
  // profile's gather distance they are still too far away to climb.
  if (gap < -0.02f || gap > RequiredProfile().ClimbGatherDistance) return std::nullopt;

  VuldoTraversalExitV01 exit;
  const Vec3 world_step = bridge::PrismMapLocalDirectionToWorld(root, {float(step.X), 0.0f, float(step.Y)});
  const float step_length = glm::length(world_step);
  // Normalized again because the root's scale can change the length. A step that collapses to
  // almost nothing gives a zero direction instead of a division by zero.
  exit.Direction = step_length > 1e-5f ? world_step / step_length : Vec3(0.0f);

  const std::optional<float> next_floor = TryGetFloorElevation(next);
  const std::optional<float> own_floor = TryGetFloorElevation(cell);
  // Both heights must be known, since without them there is no telling whether the step leads up.
  if (!next_floor || !own_floor) return std::nullopt;
  float target = *next_floor;
  // The higher surface wins. From a floor at -0.5 towards a floor at 0 with a raised top at 0.25,
  // a swimmer gets 0.25.
  if (lands_raised && *raised_top > target) target = *raised_top;
  // An exit has to lead upwards, so a neighbour level with the cell's own floor, or lower, is
  // none.
  if (target <= *own_floor + 0.000001f) return std::nullopt;
  exit.TargetFeetHeight = GetNode().TransformPoint({feet.x, target, feet.z}).y;
  return exit;
}

std::size_t VuldoWetChasmTraversalRuntime::SubmergedPassageCellCount() {
  EnsureChecked();
  return state_.SubmergedPassageCells.size();
}

const VuldoMapPresentationProfileV01& VuldoWetChasmTraversalRuntime::RequiredProfile() const {
  RequireOperation(state_.Profile.has_value(),
                   "Wet-chasm traversal requires the Vuldo presentation profile.");
  return *state_.Profile;
}

}  // namespace vuldo
