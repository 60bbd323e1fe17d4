/*
 * Builds the automap level by level, in level index order. For each level it gathers the cells and
 * indexes the floor, wall, door and transition records by position, then gives every cell one look
 * by a fixed precedence. The package's own topology does not decide which cells exist: its id
 * lists tell walls apart and are checked against the records, and any disagreement fails the whole
 * compile. Validation of the finished package comes last.
 */
#include "world/automap/automap_compiler.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/import/level_topology.h"

namespace vuldo::VuldoGenericAutomapTopologyV02 {
namespace {

using Position = std::pair<std::int32_t, std::int32_t>;
using V = VuldoAutomapCellVisualV02;

// Counts a cell that is walkable only under a condition, such as an open door. The number of cells
// accepted here must equal the topology's walkable list, or CompileLevel fails.
bool Traversable(const VuldoNormalizedCell& cell) {
  return cell.WalkableWhenDoorOpen || cell.WalkableWhenWet ||
         VuldoNormalizedMapImporterV02::IsSourceDryChasmPassage(cell);
}

bool HasText(const std::optional<SharedText>& text) { return text.has_value() && !IsBlank(*text); }

// Goes through all topologies instead of stopping at the first match, so that a second one for the
// level is noticed. The pointer is followed only when the count is exactly 1.
const VuldoNormalizedAutomap& TopologyOf(const VuldoNormalizedMapPackage& package,
                                         const VuldoNormalizedLevel& level) {
  const VuldoNormalizedAutomap* found = nullptr;
  std::int32_t count = 0;
  for (const auto& topology : package.AutomapTopology) {
    if (topology.LevelId != level.LevelId) continue;
    found = &topology;
    ++count;
  }
  RequireOperation(count == 1, "AUTOMAP_LEVEL_TOPOLOGY_NOT_UNIQUE:{}", level.LevelId);
  return *found;
}

// Refuses an id that is not a cell of this level, and a repeated one, so the set's size equals the
// length of the list. The set holds views into the package's texts and must not outlive them.
std::unordered_set<std::string_view> IdSet(
    const std::vector<SharedText>& ids,
    const std::unordered_map<std::string_view, const VuldoNormalizedCell*>& cells, std::string_view role,
    std::string_view level_id) {
  std::unordered_set<std::string_view> set;
  for (const auto& id : ids)
    RequireData(cells.contains(id) && set.insert(id).second, "Automap {} IDs are invalid for {}.", role,
                level_id);
  return set;
}

// The member pointer picks the id field, so one function serves both doors and transitions.
template <class Record>
std::vector<Record> SortedBy(std::vector<Record> records, std::string Record::*id) {
  std::stable_sort(records.begin(), records.end(),
                   [id](const Record& a, const Record& b) { return a.*id < b.*id; });
  return records;
}

// Takes a copy, which leaves the package's list in its own order.
std::vector<std::string> Sorted(std::vector<std::string> ids) {
  std::stable_sort(ids.begin(), ids.end());
  return ids;
}

VuldoAutomapLevelPackageV02 CompileLevel(const VuldoNormalizedMapPackage& package,
                                         const VuldoNormalizedLevel& level) {
  const auto& topology = TopologyOf(package, level);
  const auto of_level = [&](const auto& record) { return record.LevelId == level.LevelId; };

  std::vector<const VuldoNormalizedCell*> cells;
  std::unordered_map<std::string_view, const VuldoNormalizedCell*> by_id;
  for (const auto& cell : package.CellRegistry()) {
    if (!of_level(cell)) continue;
    cells.push_back(&cell);
    RequireArgument(by_id.emplace(cell.CellId, &cell).second, "package", "AUTOMAP_DUPLICATE_CELL_ID");
  }
  // Row order is part of the result: the projection finds its window by binary search over it.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const auto* a, const auto* b) { return a->Y != b->Y ? a->Y < b->Y : a->X < b->X; });
  const auto walkable = IdSet(topology.WalkableCellIds, by_id, "walkable", level.LevelId);
  const auto walls = IdSet(topology.WallCellIds, by_id, "wall", level.LevelId);

  // Floor and wall records are joined to cells by coordinates, not by cell id.
  std::set<Position> liquid, raised;
  for (const auto& floor : package.FloorDescriptors)
    if (of_level(floor) && (HasText(floor.LiquidRegionId) || HasText(floor.LiquidFamilyId)))
      liquid.insert({floor.X, floor.Y});
  for (const auto& wall : package.WallDescriptors)
    if (of_level(wall) && wall.Kind == "Raised" && wall.RaisedHeightIndex.has_value())
      raised.insert({wall.X, wall.Y});

  std::vector<VuldoAutomapDoorV02> doors;
  for (const auto& door : package.DoorDescriptors)
    if (of_level(door))
      doors.push_back({door.DoorId, door.LevelId, door.X, door.Y, door.Orientation, door.InitialState});
  doors = SortedBy(std::move(doors), &VuldoAutomapDoorV02::DoorId);
  std::vector<VuldoAutomapTransitionV02> transitions;
  for (const auto& transition : package.LevelTransitions())
    if (of_level(transition))
      transitions.push_back(
          {transition.TransitionId, transition.LevelId, transition.X, transition.Y, transition.Kind});
  transitions = SortedBy(std::move(transitions), &VuldoAutomapTransitionV02::TransitionId);
  // Sorted by id, so the first at a position is the one with the smallest id.
  std::map<Position, const VuldoAutomapDoorV02*> door_at;
  // The map points into the vector, so doors must not change until the cell loop is done.
  for (const auto& door : doors) door_at.emplace(Position{door.X, door.Y}, &door);
  std::map<Position, const VuldoAutomapTransitionV02*> transition_at;
  for (const auto& transition : transitions)
    transition_at.emplace(Position{transition.X, transition.Y}, &transition);

  VuldoAutomapLevelPackageV02 compiled{level.LevelId, level.LevelIndex, level.Width, level.Height};
  static const SharedText authority(VuldoAutomapCellSourceAuthority);
  std::int32_t traversable_count = 0, solid_count = 0;
  compiled.Cells.reserve(cells.size());
  for (const auto* source : cells) {
    const Position at{source->X, source->Y};
    const bool wall = walls.contains(source->CellId);
    // The first match wins: the floor's chasm kind, then liquid, then a raised block, then the
    // kinds of wall. A wall cell of kind "Edge" that also has a raised block therefore becomes
    // Raised.
    V look = V::Walkable;
    if (source->FloorKind == "WetChasm")
      look = V::Water;
    else if (source->FloorKind == "DryChasm")
      look = V::DryChasm;
    else if (source->FloorKind == "LavaChasm")
      look = V::LavaChasm;
    else if (liquid.contains(at))
      look = V::Water;
    else if (raised.contains(at))
      look = V::Raised;
    else if (wall && source->MapKind == "TransparentWall")
      look = V::TransparentWall;
    else if (wall && source->MapKind == "Edge")
      look = V::Edge;
    else if (wall)
      look = V::Wall;

    const auto door = door_at.find(at);
    const auto transition = transition_at.find(at);
    // Transitions and doors override the ground, and a transition beats a door on the same cell.
    // Doors compile as closed whatever their initial state; the projection works out whether they
    // stand open.
    if (transition != transition_at.end())
      look = VuldoAutomapTransitionLook(transition->second->Kind);
    else if (door != door_at.end())
      look = V::DoorClosed;

    const bool traversable = Traversable(*source);
    traversable_count += traversable ? 1 : 0;
    // Counted from the cell's own flag, not from the wall list, so that the check below compares
    // two independent sources.
    solid_count += source->Solid ? 1 : 0;
    compiled.Cells.push_back(
        {source->CellId, source->LevelId, source->X, source->Y, look, traversable, authority,
         source->FloorKind, source->MapKind, source->FloorWord, source->MapWord,
         door != door_at.end() ? SharedText(door->second->Orientation) : SharedText(),
         transition != transition_at.end() ? SharedText(transition->second->Kind) : SharedText()});
  }

  std::vector<std::string> door_ids, transition_ids;
  for (const auto& door : doors) door_ids.push_back(door.DoorId);
  for (const auto& transition : transitions) transition_ids.push_back(transition.TransitionId);
  // Both sides are sorted by the same order, so only content matters: a topology listing D2, D1
  // agrees with records D1 and D2, while a missing, extra or repeated id does not.
  RequireData(Sorted(topology.DoorIds) == door_ids && Sorted(topology.TransitionIds) == transition_ids,
              "Normalized automap references disagree with map records for {}.", level.LevelId);
  // The counts must match exactly: 40 listed walkable ids need 40 traversable cells.
  RequireData(static_cast<std::int32_t>(walkable.size()) == traversable_count &&
                  static_cast<std::int32_t>(walls.size()) == solid_count,
              "Normalized automap cell classification disagrees with map topology for {}.", level.LevelId);

  // Moved only now, since the position maps used in the loop point into both lists.
  compiled.Doors = std::move(doors);
  compiled.Transitions = std::move(transitions);
  compiled.SourceWalkableCount = static_cast<std::int32_t>(walkable.size());
  compiled.SourceWallCount = static_cast<std::int32_t>(walls.size());
  return compiled;
}

}  // namespace

VuldoAutomapPackageV02 Compile(const VuldoNormalizedMapPackage& package) {
  // Equal counts, together with exactly one topology found for each level, leave no topology
  // without a level once duplicate level ids are refused too.
  RequireData(!package.Levels.empty() && package.AutomapTopology.size() == package.Levels.size(),
              "Normalized map does not expose exactly one automap topology per level.");
  std::vector<const VuldoNormalizedLevel*> levels;
  for (const auto& level : package.Levels) levels.push_back(&level);
  // Sorts pointers, so the package itself is not reordered; levels with the same index keep their
  // package order.
  std::stable_sort(levels.begin(), levels.end(),
                   [](const auto* a, const auto* b) { return a->LevelIndex < b->LevelIndex; });

  VuldoAutomapPackageV02 compiled;
  compiled.MapId = package.Identity.MapId;
  compiled.DisplayName = package.Identity.DisplayName;
  compiled.SourcePackageSchema = package.Identity.SchemaId;
  for (const auto* level : levels) compiled.Levels.push_back(CompileLevel(package, *level));
  compiled.Validate();
  return compiled;
}

}  // namespace vuldo::VuldoGenericAutomapTopologyV02
