#include "gameplay/actors/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/text/strings.h"
#include "maps/state/terrain_projection.h"

namespace vuldo {
namespace {

// The edge between two cells of the registry, by their indexes, in either order.
std::uint64_t EdgeKey(std::int32_t first, std::int32_t second) {
  const auto [low, high] = std::minmax(first, second);
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(low)) << 32 | static_cast<std::uint32_t>(high);
}

bool Blank(const std::optional<std::string>& text) { return !text || IsBlank(*text); }

}  // namespace

std::pair<std::string_view, std::string_view> Navigation::CanonicalTopologyEdgeKey(std::string_view first,
                                                                                   std::string_view second) {
  if (second < first) return {second, first};
  return {first, second};
}

bool Navigation::IsSourceLiquidActorBarrier(const VuldoNormalizedSurfaceDescriptor* floor) {
  if (floor == nullptr) return false;
  return floor->Kind == "WetChasm" || floor->Kind == "LavaChasm" || !Blank(floor->LiquidRegionId) ||
         !Blank(floor->LiquidFamilyId);
}

std::optional<std::string> Navigation::FindOccupant(std::string_view requester_id, float requester_radius,
                                                    VuldoPoint2 candidate,
                                                    std::span<const NavigationOccupant> occupants) {
  for (const NavigationOccupant& other : occupants) {
    if (!other.Present || other.StableInstanceId == requester_id) continue;
    const auto r = static_cast<std::int64_t>(std::ceil(
        (static_cast<double>(requester_radius) + static_cast<double>(other.CollisionRadius)) * 128.0));
    const std::int64_t dx = static_cast<std::int64_t>(candidate.X) - other.Position.X;
    const std::int64_t dy = static_cast<std::int64_t>(candidate.Y) - other.Position.Y;
    if (dx * dx + dy * dy < r * r) return other.StableInstanceId;
  }
  return std::nullopt;
}

void Navigation::Bind(const VuldoNormalizedMapPackage* package, std::string active_level_id,
                      const VuldoPersistentMapStateV01* persistent, NavigationDoors doors) {
  package_ = package;
  active_level_id_ = std::move(active_level_id);
  persistent_ = persistent;
  doors_ = std::move(doors);
  cache_package_.reset();
  cache_level_id_.clear();
}

void Navigation::EnsureActorNavigationCache(const VuldoNormalizedMapPackage& package) {
  if (cache_package_ == package.Serial() && cache_level_id_ == active_level_id_) return;
  slots_.clear();
  liquid_ids_.clear();
  edges_.clear();
  width_ = height_ = 0;

  const std::vector<VuldoNormalizedCell>& cells = package.CellRegistry();
  std::int32_t min_x = std::numeric_limits<std::int32_t>::max();
  std::int32_t min_y = min_x;
  std::int32_t max_x = std::numeric_limits<std::int32_t>::min();
  std::int32_t max_y = max_x;
  for (const VuldoNormalizedCell& cell : cells) {
    if (cell.LevelId != active_level_id_) continue;
    min_x = std::min(min_x, cell.X);
    min_y = std::min(min_y, cell.Y);
    max_x = std::max(max_x, cell.X);
    max_y = std::max(max_y, cell.Y);
  }
  if (min_x <= max_x) {
    min_x_ = min_x;
    min_y_ = min_y;
    width_ = max_x - min_x + 1;
    height_ = max_y - min_y + 1;
    slots_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Slot{});
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].LevelId != active_level_id_) continue;
    Slot* slot = MutableSlotAt(cells[i].X, cells[i].Y);
    if (slot->Cell < 0) slot->Cell = static_cast<std::int32_t>(i);
  }

  std::unordered_map<std::string_view, std::int32_t> scene_doors;
  for (std::size_t i = 0; i < doors_.DoorIds.size(); ++i)
    scene_doors.try_emplace(doors_.DoorIds[i], static_cast<std::int32_t>(i));
  const auto scene_door = [&](std::string_view door_id) {
    if (IsBlank(door_id)) return -1;
    const auto found = scene_doors.find(door_id);
    return found == scene_doors.end() ? -1 : found->second;
  };
  // A cell id names one cell of a level in a map that builds, so an edge is known by the indexes of its two
  // cells; an edge to a cell that the level lacks joins nothing that a step can ask for.
  std::unordered_map<std::string_view, std::int32_t> level_cells;
  level_cells.reserve(slots_.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (cells[i].LevelId == active_level_id_)
      level_cells.try_emplace(cells[i].CellId, static_cast<std::int32_t>(i));
  const auto cell_index = [&](std::string_view cell_id) {
    const auto found = level_cells.find(cell_id);
    return found == level_cells.end() ? -1 : found->second;
  };
  for (const VuldoNormalizedTopologyEdge& edge : package.TopologyGraph.Edges) {
    if (edge.LevelId != active_level_id_) continue;
    const std::int32_t from = cell_index(edge.FromCellId);
    const std::int32_t to = cell_index(edge.ToCellId);
    if (from < 0 || to < 0) continue;
    edges_.try_emplace(EdgeKey(from, to), Edge{&edge, scene_door(edge.DoorId.value_or(std::string()))});
  }

  // Floors and platforms outside the level's cell rectangle have no cell to stand on and are left out.
  for (const VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors) {
    if (floor.LevelId != active_level_id_) continue;
    Slot* slot = MutableSlotAt(floor.X, floor.Y);
    if (slot == nullptr) continue;
    if (!slot->HasElevation) {
      slot->Elevation = static_cast<float>(floor.FloorElevationVuldoUnits) / 128.0f;
      slot->HasElevation = true;
    }
    if (slot->Liquid < 0 && IsSourceLiquidActorBarrier(&floor)) {
      slot->Liquid = static_cast<std::int32_t>(liquid_ids_.size());
      liquid_ids_.push_back(floor.SurfaceId);
    }
  }
  for (const VuldoNormalizedSurfaceDescriptor& wall : package.WallDescriptors) {
    if (wall.LevelId != active_level_id_ || wall.Kind != "Raised") continue;
    if (!wall.OriginalVerticalOffsetVuldoUnits || !wall.OriginalVerticalSizeVuldoUnits) continue;
    Slot* slot = MutableSlotAt(wall.X, wall.Y);
    if (slot == nullptr || slot->Raised) continue;
    slot->Elevation =
        static_cast<float>(*wall.OriginalVerticalOffsetVuldoUnits + *wall.OriginalVerticalSizeVuldoUnits) /
        128.0f;
    slot->HasElevation = true;
    slot->Raised = true;
  }

  std::vector<bool> door_seen(slots_.size(), false);
  for (const VuldoNormalizedDoor& door : package.DoorDescriptors) {
    if (door.LevelId != active_level_id_) continue;
    Slot* slot = MutableSlotAt(door.X, door.Y);
    if (slot == nullptr) continue;
    const auto index = static_cast<std::size_t>(slot - slots_.data());
    if (door_seen[index]) continue;
    door_seen[index] = true;
    slot->SceneDoor = scene_door(door.DoorId);
  }

  cache_package_ = package.Serial();
  cache_level_id_ = active_level_id_;
}

const Navigation::Slot* Navigation::SlotAt(std::int32_t x, std::int32_t y) const {
  const std::int64_t dx = static_cast<std::int64_t>(x) - min_x_;
  const std::int64_t dy = static_cast<std::int64_t>(y) - min_y_;
  if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_) return nullptr;
  return &slots_[static_cast<std::size_t>(dy * width_ + dx)];
}

Navigation::Slot* Navigation::MutableSlotAt(std::int32_t x, std::int32_t y) {
  return const_cast<Slot*>(std::as_const(*this).SlotAt(x, y));
}

bool Navigation::SceneDoorOpen(std::int32_t index) const {
  return index >= 0 && doors_.IsOpen && doors_.IsOpen(index);
}

bool Navigation::EncounterCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                           std::int32_t y) {
  EnsureActorNavigationCache(package);
  const Slot* slot = SlotAt(x, y);
  if (slot == nullptr || slot->Cell < 0) return false;
  const VuldoNormalizedCell& cell = package.CellRegistry()[static_cast<std::size_t>(slot->Cell)];
  bool traversable = false;
  if (cell.Solid)
    traversable = false;
  else if (cell.WalkableWithoutDoors)
    traversable = true;
  else if (cell.WalkableWhenDoorOpen)
    traversable = SceneDoorOpen(slot->SceneDoor);
  if (persistent_ == nullptr) return traversable;
  return VuldoTerrainMagicRuntimeV01::ResolveTraversability(*persistent_, active_level_id_, x, y,
                                                            traversable);
}

bool Navigation::CitizenCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                         std::int32_t y) {
  if (!EncounterCellAcceptsActor(package, x, y)) return false;
  if (persistent_ != nullptr &&
      VuldoTerrainMagicRuntimeV01::FloorPresenceOverride(*persistent_, active_level_id_, x, y) == true)
    return true;
  return SlotAt(x, y)->Liquid < 0;
}

float Navigation::EncounterSurfaceElevation(const VuldoNormalizedMapPackage& package, std::int32_t x,
                                            std::int32_t y) {
  EnsureActorNavigationCache(package);
  const Slot* slot = SlotAt(x, y);
  const float elevation = slot == nullptr ? 0.0f : slot->Elevation;
  if (elevation >= 0) return elevation;
  if (persistent_ != nullptr &&
      VuldoTerrainMagicRuntimeV01::FloorPresenceOverride(*persistent_, active_level_id_, x, y) == true)
    return 0;
  return elevation;
}

bool Navigation::CitizenCanTraverse(const VuldoNormalizedMapPackage& package, std::int32_t from_x,
                                    std::int32_t from_y, std::int32_t to_x, std::int32_t to_y) {
  if (from_x == to_x && from_y == to_y) return true;
  EnsureActorNavigationCache(package);
  const Slot* from = SlotAt(from_x, from_y);
  const Slot* to = SlotAt(to_x, to_y);
  if (from == nullptr || to == nullptr || from->Cell < 0 || to->Cell < 0) return false;
  const auto edge = edges_.find(EdgeKey(from->Cell, to->Cell));
  if (edge != edges_.end()) {
    const std::string& state = edge->second.Source->TraversalState;
    if (state == "OPEN") return true;
    return state == "CLOSED_OR_OPEN" && SceneDoorOpen(edge->second.SceneDoor);
  }
  if (persistent_ == nullptr) return false;
  if (std::abs(static_cast<std::int64_t>(from_x) - to_x) +
          std::abs(static_cast<std::int64_t>(from_y) - to_y) !=
      1)
    return false;
  if (!EncounterCellAcceptsActor(package, from_x, from_y) || !EncounterCellAcceptsActor(package, to_x, to_y))
    return false;
  return VuldoTerrainMagicRuntimeV01::IsTopologyBridgeCell(*persistent_, active_level_id_, from_x, from_y) ||
         VuldoTerrainMagicRuntimeV01::IsTopologyBridgeCell(*persistent_, active_level_id_, to_x, to_y);
}

std::optional<std::string> Navigation::IsActorDestinationLiquid(VuldoPoint2 candidate) {
  if (package_ == nullptr || IsBlank(active_level_id_)) return std::nullopt;
  EnsureActorNavigationCache(*package_);
  const Slot* slot = SlotAt(candidate.X >> 7, candidate.Y >> 7);
  if (slot == nullptr || slot->Liquid < 0) return std::nullopt;
  return liquid_ids_[static_cast<std::size_t>(slot->Liquid)];
}

}  // namespace vuldo
