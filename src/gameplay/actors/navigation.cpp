/*
 * Turns one level of a map package into a grid of cells, edges, doors, heights and liquids, and
 * answers from it where actors may stand, step and walk. The grid holds what the package says;
 * open doors and the persistent terrain changes are asked for at query time, so they need no
 * rebuild. Binding comes first, and the queries then build the grid if the bound one does not fit
 * the package and level. Edges point into the package, which must therefore outlive the grid.
 */
#include "gameplay/actors/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/text/strings.h"
#include "maps/state/terrain_projection.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

// The edge between two cells of the registry, by their indexes, in either order.
std::uint64_t EdgeKey(std::int32_t first, std::int32_t second) {
  const auto [low, high] = std::minmax(first, second);
  // Both orders give one key: cells 7 and 3, like 3 and 7, give 3 in the high half and 7 in the
  // low. The casts through 32 unsigned bits keep a sign from spilling into the other half.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32 | static_cast<std::uint32_t>(high);
}

bool Blank(const std::optional<SharedText>& text) { return !text || IsBlank(*text); }

using Slot = NavigationGrid::Slot;

// The cast is sound because the grid itself comes in non-const. The result is null outside the
// grid's rectangle.
Slot* MutableSlotAt(NavigationGrid& grid, std::int32_t x, std::int32_t y) {
  return const_cast<Slot*>(std::as_const(grid).SlotAt(x, y));
}

// The grid spans the level's cells; each slot takes the first registry cell at its place.
void SizeToLevelCells(NavigationGrid& grid, const std::vector<VuldoNormalizedCell>& cells,
                      std::string_view level_id) {
  // The extremes start inverted, so a level without cells leaves min above max and the grid keeps
  // its default size.
  std::int32_t min_x = std::numeric_limits<std::int32_t>::max();
  std::int32_t min_y = min_x;
  std::int32_t max_x = std::numeric_limits<std::int32_t>::min();
  std::int32_t max_y = max_x;
  for (const VuldoNormalizedCell& cell : cells) {
    if (cell.LevelId != level_id) continue;
    min_x = std::min(min_x, cell.X);
    min_y = std::min(min_y, cell.Y);
    max_x = std::max(max_x, cell.X);
    max_y = std::max(max_y, cell.Y);
  }
  if (min_x <= max_x) {
    grid.MinX = min_x;
    grid.MinY = min_y;
    // Both end columns count: cells from X 3 to X 7 give a width of 5.
    grid.Width = max_x - min_x + 1;
    grid.Height = max_y - min_y + 1;
    grid.Slots.assign(static_cast<std::size_t>(grid.Width) * static_cast<std::size_t>(grid.Height), Slot{});
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].LevelId != level_id) continue;
    // No null check is needed, since the rectangle was just measured from these same cells.
    Slot* slot = MutableSlotAt(grid, cells[i].X, cells[i].Y);
    if (slot->Cell < 0) slot->Cell = static_cast<std::int32_t>(i);
  }
}

// A door id's index into the grid's `DoorIds`, added on first sight; -1 for a blank id.
class DoorIndexes {
 public:
  explicit DoorIndexes(NavigationGrid& grid) : grid_(grid) {}

  std::int32_t operator()(std::string_view door_id) {
    if (IsBlank(door_id)) return -1;
    // The index offered is the list's size before the push, so a new id's index is the place it is
    // then pushed to. An id seen before keeps its old index.
    const auto [found, added] =
        indexes_.try_emplace(door_id, static_cast<std::int32_t>(grid_.DoorIds.size()));
    if (added) grid_.DoorIds.push_back(door_id);
    return found->second;
  }

 private:
  NavigationGrid& grid_;
  // The keys are views, so the texts passed in must outlive this object.
  std::unordered_map<std::string_view, std::int32_t> indexes_;
};

void AddEdges(NavigationGrid& grid, const VuldoNormalizedMapPackage& package, std::string_view level_id,
              DoorIndexes& door) {
  // A cell id names one cell of a level in a map that builds, so an edge is known by the indexes of its two
  // cells; an edge to a cell that the level lacks joins nothing that a step can ask for.
  const std::vector<VuldoNormalizedCell>& cells = package.CellRegistry();
  std::unordered_map<std::string_view, std::int32_t> level_cells;
  level_cells.reserve(grid.Slots.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i].LevelId == level_id) level_cells.try_emplace(cells[i].CellId, static_cast<std::int32_t>(i));
  // Gives -1 for a cell id that the level lacks.
  const auto cell_index = [&](std::string_view cell_id) {
    const auto found = level_cells.find(cell_id);
    return found == level_cells.end() ? -1 : found->second;
  };
  // The first edge of each key is kept. Its door takes its index in the order of the package's edges.
  std::vector<NavigationGrid::KeyedEdge>& kept = grid.Edges;
  for (const VuldoNormalizedTopologyEdge& edge : package.TopologyGraph.Edges) {
    if (edge.LevelId != level_id) continue;
    const std::int32_t from = cell_index(edge.FromCellId);
    const std::int32_t to = cell_index(edge.ToCellId);
    if (from < 0 || to < 0) continue;
    kept.push_back({EdgeKey(from, to), NavigationGrid::Edge{&edge}});
  }
  const auto by_key = [](const auto& a, const auto& b) { return a.Key < b.Key; };
  // The sort must be stable: edges with equal keys stay in package order, so the erase below keeps
  // the first of them. FindEdge relies on the same key order for its binary search.
  std::stable_sort(kept.begin(), kept.end(), by_key);
  kept.erase(
      std::unique(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.Key == b.Key; }),
      kept.end());
  kept.shrink_to_fit();
  // These pointers lead into the kept edges, which must not grow or be reordered from here on.
  std::vector<NavigationGrid::KeyedEdge*> in_package_order(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) in_package_order[i] = &kept[i];
  // The sources lie in the package's one edge list, so comparing their addresses restores its
  // order.
  std::sort(in_package_order.begin(), in_package_order.end(),
            [](const auto* a, const auto* b) { return a->Value.Source < b->Value.Source; });
  for (NavigationGrid::KeyedEdge* each : in_package_order) {
    const VuldoNormalizedTopologyEdge& edge = *each->Value.Source;
    // Doors of edges dropped as duplicates get no index here, and an edge without a door id gets
    // -1.
    each->Value.Door = door(edge.DoorId ? edge.DoorId->View() : std::string_view());
  }
}

// Floors and platforms outside the level's cell rectangle have no cell to stand on and are left out.
void AddFloorsAndRaisedWalls(NavigationGrid& grid, const VuldoNormalizedMapPackage& package,
                             std::string_view level_id) {
  for (const VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors) {
    if (floor.LevelId != level_id) continue;
    Slot* slot = MutableSlotAt(grid, floor.X, floor.Y);
    if (slot == nullptr) continue;
    // The first floor on a cell sets the height, with 128 units to 1.0: an elevation of 64 becomes
    // 0.5.
    if (!slot->HasElevation) {
      slot->Elevation = static_cast<float>(floor.FloorElevationVuldoUnits) / 128.0f;
      slot->HasElevation = true;
    }
    // Judged apart from the height, so a second floor on the same cell can still mark it as
    // liquid.
    if (slot->Liquid < 0 && Navigation::IsSourceLiquidActorBarrier(&floor)) {
      slot->Liquid = static_cast<std::int32_t>(grid.LiquidIds.size());
      grid.LiquidIds.emplace_back(floor.SurfaceId);
    }
  }
  for (const VuldoNormalizedSurfaceDescriptor& wall : package.WallDescriptors) {
    if (wall.LevelId != level_id || wall.Kind != "Raised") continue;
    if (!wall.OriginalVerticalOffsetVuldoUnits || !wall.OriginalVerticalSizeVuldoUnits) continue;
    Slot* slot = MutableSlotAt(grid, wall.X, wall.Y);
    // The first usable raised wall on a cell wins.
    if (slot == nullptr || slot->Raised) continue;
    // The top of the raised wall replaces the floor's height, which is why floors are handled
    // first. An offset of 64 and a size of 128 give 1.5.
    slot->Elevation =
        static_cast<float>(*wall.OriginalVerticalOffsetVuldoUnits + *wall.OriginalVerticalSizeVuldoUnits) /
        128.0f;
    slot->HasElevation = true;
    slot->Raised = true;
  }
}

// A slot takes the first door placed on it.
void AddCellDoors(NavigationGrid& grid, const VuldoNormalizedMapPackage& package, std::string_view level_id,
                  DoorIndexes& door) {
  // Kept apart from the slot's door index because a first door with a blank id leaves that at -1
  // and still claims the cell.
  std::vector<bool> door_seen(grid.Slots.size(), false);
  for (const VuldoNormalizedDoor& each : package.DoorDescriptors) {
    if (each.LevelId != level_id) continue;
    Slot* slot = MutableSlotAt(grid, each.X, each.Y);
    if (slot == nullptr) continue;
    const auto index = static_cast<std::size_t>(slot - grid.Slots.data());
    if (door_seen[index]) continue;
    door_seen[index] = true;
    slot->Door = door(each.DoorId);
  }
}

}  // namespace

// Puts the lesser id first, so a pair gives the same key in either order. The views returned still
// refer to the caller's text.
std::pair<std::string_view, std::string_view> Navigation::CanonicalTopologyEdgeKey(std::string_view first,
                                                                                   std::string_view second) {
  if (second < first) return {second, first};
  return {first, second};
}

bool Navigation::IsSourceLiquidActorBarrier(const VuldoNormalizedSurfaceDescriptor* floor) {
  if (floor == nullptr) return false;
  // One sign is enough: the kind of floor, or a region or family id that is not blank.
  return floor->Kind == "WetChasm" || floor->Kind == "LavaChasm" || !Blank(floor->LiquidRegionId) ||
         !Blank(floor->LiquidFamilyId);
}

// Treats both bodies as circles and returns the first overlapping occupant in the order of the
// span, not the nearest.
std::optional<std::string> Navigation::FindOccupant(std::string_view requester_id, float requester_radius,
                                                    VuldoPoint2 candidate,
                                                    std::span<const NavigationOccupant> occupants) {
  for (const NavigationOccupant& other : occupants) {
    // The requester does not block itself, and occupants that are not present block nobody.
    if (!other.Present || other.StableInstanceId == requester_id) continue;
    // Radii are scaled by 128 to the units of the points and rounded up: 0.4 and 0.4 give 102.4,
    // so 103.
    const auto r = static_cast<std::int64_t>(std::ceil(
        (static_cast<double>(requester_radius) + static_cast<double>(other.CollisionRadius)) * 128.0));
    const std::int64_t dx = static_cast<std::int64_t>(candidate.X) - other.Position.X;
    const std::int64_t dy = static_cast<std::int64_t>(candidate.Y) - other.Position.Y;
    // Comparing squares avoids a root. Bodies exactly at the summed radius do not collide.
    if (dx * dx + dy * dy < r * r) return other.StableInstanceId;
  }
  return std::nullopt;
}

std::shared_ptr<const NavigationGrid> NavigationGrid::Build(const VuldoNormalizedMapPackage& package,
                                                            std::string_view level_id) {
  auto grid = std::make_shared<NavigationGrid>();
  // The serial and the level id are what Bind and EnsureActorNavigationCache compare to tell
  // whether a grid still fits.
  grid->PackageSerial = package.Serial();
  grid->LevelId = std::string(level_id);
  // The slots must exist before the steps below, which look cells up in them.
  SizeToLevelCells(*grid, package.CellRegistry(), level_id);
  // Edges take their doors' indexes before the cells' doors do.
  DoorIndexes doors(*grid);
  AddEdges(*grid, package, level_id, doors);
  AddFloorsAndRaisedWalls(*grid, package, level_id);
  AddCellDoors(*grid, package, level_id, doors);
  return grid;
}

const NavigationGrid::Slot* NavigationGrid::SlotAt(std::int32_t x, std::int32_t y) const {
  // Widened before subtracting, so that a far-off coordinate cannot overflow and wrap into the
  // grid.
  const std::int64_t dx = static_cast<std::int64_t>(x) - MinX;
  const std::int64_t dy = static_cast<std::int64_t>(y) - MinY;
  if (dx < 0 || dy < 0 || dx >= Width || dy >= Height) return nullptr;
  // Slots run row by row: with MinX 3, MinY 2 and a width of 5, cell (4, 3) is slot 1 * 5 + 1 = 6.
  return &Slots[static_cast<std::size_t>(dy * Width + dx)];
}

const NavigationGrid::Edge* NavigationGrid::FindEdge(std::int32_t from_cell, std::int32_t to_cell) const {
  const std::uint64_t key = EdgeKey(from_cell, to_cell);
  const auto found =
      std::lower_bound(Edges.begin(), Edges.end(), key,
                       [](const KeyedEdge& edge, std::uint64_t wanted) { return edge.Key < wanted; });
  return found == Edges.end() || found->Key != key ? nullptr : &found->Value;
}

// Replaces all bound state and drops the old grid. A prebuilt grid is taken over when its package
// serial and level match; otherwise the first query that needs one builds it. The package and the
// persistent state are held as plain pointers, so both must outlive the binding.
void Navigation::Bind(const VuldoNormalizedMapPackage* package, std::string active_level_id,
                      const VuldoPersistentMapStateV01* persistent, NavigationDoors doors,
                      std::shared_ptr<const NavigationGrid> built) {
  package_ = package;
  active_level_id_ = std::move(active_level_id);
  persistent_ = persistent;
  // Must be set before Adopt, which matches the grid's doors against these.
  doors_ = std::move(doors);
  grid_.reset();
  scene_doors_.clear();
  if (built != nullptr && package != nullptr && built->PackageSerial == package->Serial() &&
      built->LevelId == active_level_id_)
    Adopt(std::move(built));
}

// Takes the grid and translates its door indexes into those of the scene's doors. With grid doors
// B, A and scene doors A, C the table becomes -1, 0. Of scene doors that share an id, the first
// counts.
void Navigation::Adopt(std::shared_ptr<const NavigationGrid> grid) {
  grid_ = std::move(grid);
  std::unordered_map<std::string_view, std::int32_t> scene;
  for (std::size_t i = 0; i < doors_.DoorIds.size(); ++i)
    scene.try_emplace(doors_.DoorIds[i], static_cast<std::int32_t>(i));
  scene_doors_.clear();
  for (const std::string_view door_id : grid_->DoorIds) {
    const auto found = scene.find(door_id);
    scene_doors_.push_back(found == scene.end() ? -1 : found->second);
  }
}

// Cheap when the grid already fits, so the queries call it each time before they look up a slot.
void Navigation::EnsureActorNavigationCache(const VuldoNormalizedMapPackage& package) {
  if (grid_ != nullptr && grid_->PackageSerial == package.Serial() && grid_->LevelId == active_level_id_)
    return;
  Adopt(NavigationGrid::Build(package, active_level_id_));
}

const Navigation::Slot* Navigation::SlotAt(std::int32_t x, std::int32_t y) const {
  return grid_ != nullptr ? grid_->SlotAt(x, y) : nullptr;
}

// Counts as closed when there is no door, when the scene has no door of that id, or when no
// callback was bound. The state is asked anew on each call and not stored.
bool Navigation::DoorOpen(std::int32_t door) const {
  if (door < 0) return false;
  const std::int32_t index = scene_doors_[static_cast<std::size_t>(door)];
  return index >= 0 && doors_.IsOpen && doors_.IsOpen(index);
}

bool Navigation::EncounterCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                           std::int32_t y) {
  EnsureActorNavigationCache(package);
  const Slot* slot = SlotAt(x, y);
  // A slot inside the rectangle may still be a gap without a cell.
  if (slot == nullptr || slot->Cell < 0) return false;
  const VuldoNormalizedCell& cell = package.CellRegistry()[static_cast<std::size_t>(slot->Cell)];
  bool traversable = false;
  // Solid outranks both walkable flags, and the door is asked about just when the cell depends on
  // it.
  if (cell.Solid)
    traversable = false;
  else if (cell.WalkableWithoutDoors)
    traversable = true;
  else if (cell.WalkableWhenDoorOpen)
    traversable = DoorOpen(slot->Door);
  if (persistent_ == nullptr) return traversable;
  // The terrain changes take the package's answer and have the last word on it.
  return VuldoTerrainMagicRuntimeV01::ResolveTraversability(*persistent_, active_level_id_, x, y,
                                                            traversable);
}

// Stricter than the encounter test: liquid cells are refused too, unless the terrain state says
// outright that a floor is there. An unset override does not count as a floor.
bool Navigation::CitizenCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                         std::int32_t y) {
  if (!EncounterCellAcceptsActor(package, x, y)) return false;
  if (persistent_ != nullptr &&
      VuldoTerrainMagicRuntimeV01::FloorPresenceOverride(*persistent_, active_level_id_, x, y) == true)
    return true;
  // The slot cannot be null here, because the first test has already found a cell in it.
  return SlotAt(x, y)->Liquid < 0;
}

// Floods outward from the centre cell in straight steps, bounded by the square of the given
// radius. Traversal is the same in both directions, so a cell reached from the centre also has a
// walk back to it.
template <typename Accepts>
CellReach Navigation::ReachFrom(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y,
                                std::int32_t radius, Accepts accepts) {
  CellReach reach(x, y, radius);
  std::vector<std::pair<std::int32_t, std::int32_t>> open{{x, y}};
  // The centre is marked without asking whether it accepts an actor. Marking cells as they are
  // queued keeps each from being queued twice.
  reach.seen_[reach.Index(x, y)] = true;
  constexpr std::int32_t kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  while (!open.empty()) {
    const auto [from_x, from_y] = open.back();
    open.pop_back();
    for (const auto& step : kSteps) {
      const std::int32_t to_x = from_x + step[0];
      const std::int32_t to_y = from_y + step[1];
      if (!reach.Inside(to_x, to_y) || reach.seen_[reach.Index(to_x, to_y)]) continue;
      // Both tests are needed: one judges the cell to enter, the other the border crossed, such as
      // a closed door between two open cells.
      if (!accepts(to_x, to_y) || !CitizenCanTraverse(package, from_x, from_y, to_x, to_y)) continue;
      reach.seen_[reach.Index(to_x, to_y)] = true;
      open.emplace_back(to_x, to_y);
    }
  }
  return reach;
}

CellReach Navigation::CitizenReachFrom(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                       std::int32_t y, std::int32_t radius) {
  return ReachFrom(package, x, y, radius, [&](std::int32_t cell_x, std::int32_t cell_y) {
    return CitizenCellAcceptsActor(package, cell_x, cell_y);
  });
}

// Differs from the citizens' reach in the cell test alone, so liquid cells can be part of it.
CellReach Navigation::EncounterReachFrom(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                         std::int32_t y, std::int32_t radius) {
  return ReachFrom(package, x, y, radius, [&](std::int32_t cell_x, std::int32_t cell_y) {
    return EncounterCellAcceptsActor(package, cell_x, cell_y);
  });
}

float Navigation::EncounterSurfaceElevation(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                            std::int32_t y) {
  EnsureActorNavigationCache(package);
  const Slot* slot = SlotAt(x, y);
  // A cell off the grid counts as height 0.
  const float elevation = slot == nullptr ? 0.0f : slot->Elevation;
  if (elevation >= 0) return elevation;
  // A floor added by the terrain state lifts a sunken cell to 0: -0.5 becomes 0, while 0.5 was
  // already returned above.
  if (persistent_ != nullptr &&
      VuldoTerrainMagicRuntimeV01::FloorPresenceOverride(*persistent_, active_level_id_, x, y) == true)
    return 0;
  return elevation;
}

bool Navigation::CitizenCanTraverse(const VuldoNormalizedMapPackage& package, std::int32_t from_x,
                                    std::int32_t from_y, std::int32_t to_x, std::int32_t to_y) {
  // Staying in place passes before any lookup, even on a cell that is off the grid.
  if (from_x == to_x && from_y == to_y) return true;
  EnsureActorNavigationCache(package);
  const Slot* from = SlotAt(from_x, from_y);
  const Slot* to = SlotAt(to_x, to_y);
  if (from == nullptr || to == nullptr || from->Cell < 0 || to->Cell < 0) return false;
  // Where the package has an edge, that edge decides alone, and a closed door is not overruled by
  // the terrain changes below. The cells themselves are not tested on this path, so callers check
  // them separately.
  if (const NavigationGrid::Edge* edge = grid_->FindEdge(from->Cell, to->Cell)) {
    const SharedText& state = edge->Source->TraversalState;
    if (state == "OPEN") return true;
    return state == "CLOSED_OR_OPEN" && DoorOpen(edge->Door);
  }
  // Without an edge, a step can exist just through a bridge cell in the persistent state.
  if (persistent_ == nullptr) return false;
  // The distances must sum to 1, which rules out diagonals: from (2, 2) to (3, 3) the sum is 2.
  if (std::abs(static_cast<std::int64_t>(from_x) - to_x) +
          std::abs(static_cast<std::int64_t>(from_y) - to_y) !=
      1)
    return false;
  if (!EncounterCellAcceptsActor(package, from_x, from_y) || !EncounterCellAcceptsActor(package, to_x, to_y))
    return false;
  // One bridge cell at either end is enough, so an actor can step both onto a bridge and off it.
  return VuldoTerrainMagicRuntimeV01::IsTopologyBridgeCell(*persistent_, active_level_id_, from_x, from_y) ||
         VuldoTerrainMagicRuntimeV01::IsTopologyBridgeCell(*persistent_, active_level_id_, to_x, to_y);
}

// Returns the id of the liquid surface under the point, or nothing when the cell is dry, off the
// grid, or no package or level is bound.
std::optional<std::string> Navigation::IsActorDestinationLiquid(VuldoPoint2 candidate) {
  if (package_ == nullptr || IsBlank(active_level_id_)) return std::nullopt;
  EnsureActorNavigationCache(*package_);
  const Slot* slot = SlotAt(VuldoCoordinateBridgeV01::VuldoUnitsToCell(candidate.X),
                            VuldoCoordinateBridgeV01::VuldoUnitsToCell(candidate.Y));
  if (slot == nullptr || slot->Liquid < 0) return std::nullopt;
  return grid_->LiquidIds[static_cast<std::size_t>(slot->Liquid)];
}

}  // namespace vuldo
