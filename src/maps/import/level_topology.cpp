/*
 * Turns the cells of one level into a graph and reads that graph back as regions, reachability and
 * automap lists; a separate pass groups water floors into connected bodies. A flood fill finds the
 * regions, writes one edge per pair of traversable neighbours and returns each cell's region
 * index, which the later steps rely on. Reachability walks the edge list rather than the grid, so
 * edges appended after the fill count too. On a level the calls go fill, doors, region ids,
 * reachability, automap. No state is kept between calls apart from a few constant texts.
 */
#include "maps/import/level_topology.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "base/error.h"
#include "maps/model/ids.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

// Row-major and relative to the level, not to the package: in a level 10 wide, position 3,2 gives
// 23. Nothing is checked here, so the position must already lie in the grid.
std::size_t IndexOf(const LevelCells& level, std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(level.Width) + static_cast<std::size_t>(x);
}

// A cell that is also walkable without doors is not wet-only, so a shallow crossing keeps its open
// edges.
bool IsWetOnly(const VuldoNormalizedCell& cell) { return cell.WalkableWhenWet && !cell.WalkableWithoutDoors; }

// The order of the tests decides mixed pairs. A dry-chasm passage at either end wins even beside a
// wet-only cell, and one wet-only end is enough to make the edge wet. The constant texts are built
// on the first call and reused by later edges.
VuldoNormalizedTopologyEdge AdjacencyEdge(const SharedText& level_id, const VuldoNormalizedCell& p,
                                          const VuldoNormalizedCell& q) {
  static const SharedText dry_kind("DRY_CHASM_ADJACENCY"), dry_state("REQUIRES_DRY_CHASM_STATE");
  static const SharedText open_kind("OPEN_ADJACENCY"), open_state("OPEN");
  static const SharedText wet_kind("WET_SUBMERGED_ADJACENCY"), wet_state("REQUIRES_WET_STATE");
  VuldoNormalizedTopologyEdge edge;
  edge.EdgeId = AdjacencyEdgeId(p.CellId, q.CellId);
  edge.LevelId = level_id;
  edge.FromCellId = p.CellId;
  edge.ToCellId = q.CellId;
  if (IsSourceDryChasmPassage(p) || IsSourceDryChasmPassage(q)) {
    edge.Kind = dry_kind;
    edge.TraversalState = dry_state;
  } else if (!IsWetOnly(p) && !IsWetOnly(q)) {
    edge.Kind = open_kind;
    edge.TraversalState = open_state;
  } else {
    edge.Kind = wet_kind;
    edge.TraversalState = wet_state;
  }
  return edge;
}

}  // namespace

// The pointer leads into the package's cell vector and goes stale once that vector reallocates, so
// it must not be kept while cells are still being added.
const VuldoNormalizedCell* LevelCells::At(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return nullptr;
  return &(*Cells)[First + IndexOf(*this, x, y)];
}

std::array<CellPosition, 4> Neighbors(std::int32_t x, std::int32_t y) {
  return {{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
}

// Both fields must match. A dry chasm with another vertical class is no passage and is traversable
// only if one of its walkable flags says so.
bool IsSourceDryChasmPassage(const VuldoNormalizedCell& cell) {
  return cell.FloorKind == "DryChasm" && cell.VerticalTraversalClass == "DRY_CHASM_FLOOR_COLLISION_LAYER";
}

bool IsSourceTraversableCell(const VuldoNormalizedCell& cell) {
  return cell.WalkableWithoutDoors || cell.WalkableWhenWet || IsSourceDryChasmPassage(cell);
}

// Decides by state, not by kind. `CLOSED_OR_OPEN` counts as passable, which is what lets the walk
// go through such a door as if it stood open; an edge in any state not named here stays in the
// graph but is not walked.
bool IsOrdinaryReachabilityEdge(const VuldoNormalizedTopologyEdge& edge) {
  return edge.TraversalState == "OPEN" || edge.TraversalState == "CLOSED_OR_OPEN" ||
         edge.TraversalState == "REQUIRES_WET_STATE" || edge.TraversalState == "REQUIRES_DRY_CHASM_STATE";
}

// Later start points are ignored. The cell is not compared with the grid here, so callers must
// cope with one that lies outside it.
CellPosition StartCell(const std::vector<MifStartPointMetadata>& start_points) {
  RequireInRange(!start_points.empty(), "startPoints", "The starting level has no MIF start point.");
  return {VuldoCoordinateBridgeV01::VuldoUnitsToCell(start_points.front().X),
          VuldoCoordinateBridgeV01::VuldoUnitsToCell(start_points.front().Y)};
}

// A breadth-first fill from each unvisited traversable cell. The indexes returned count from the
// start of the package-wide `regions`, so that list may only grow afterwards, never be reordered.
// With five regions already listed, a 3 by 1 level of open, solid, open yields 5, `NoRegion`, 6,
// two regions of one cell and no edge.
RegionByCell BuildRegions(const LevelCells& level, std::optional<CellPosition> start_cell,
                          std::vector<VuldoNormalizedRegion>& regions,
                          std::vector<VuldoNormalizedTopologyEdge>& edges) {
  RegionByCell region_by_cell(level.Count(), NoRegion);
  std::vector<bool> visited(level.Count(), false);
  std::deque<CellPosition> queue;
  std::vector<std::size_t> members;
  for (std::int32_t y = 0; y < level.Height; ++y) {
    for (std::int32_t x = 0; x < level.Width; ++x) {
      const std::size_t start = IndexOf(level, x, y);
      if (visited[start] || !IsSourceTraversableCell(level.AtIndex(start))) continue;
      // Cells are marked when they are queued, not when they are taken out. Otherwise a cell with
      // two queued neighbours would enter twice and be counted twice in `CellCount`.
      visited[start] = true;
      queue.push_back({x, y});
      members.clear();
      bool contains_start = false;
      while (!queue.empty()) {
        const CellPosition p = queue.front();
        queue.pop_front();
        const std::size_t pi = IndexOf(level, p.X, p.Y);
        members.push_back(pi);
        // A start on a cell that is not traversable is never visited, and then no region claims
        // it.
        if (start_cell && start_cell->X == p.X && start_cell->Y == p.Y) contains_start = true;
        const VuldoNormalizedCell& pc = level.AtIndex(pi);
        for (const CellPosition q : Neighbors(p.X, p.Y)) {
          const VuldoNormalizedCell* qc = level.At(q.X, q.Y);
          if (qc == nullptr || !IsSourceTraversableCell(*qc)) continue;
          // Each pair is met from both sides, and the id comparison keeps one of the two. It
          // stands before the visited test so that edges closing a loop are kept: a 2 by 2 open
          // block gets four edges, though the fill advances along only three.
          if (pc.CellId < qc->CellId) edges.push_back(AdjacencyEdge(level.LevelId, pc, *qc));
          const std::size_t qi = IndexOf(level, q.X, q.Y);
          if (!visited[qi]) {
            visited[qi] = true;
            queue.push_back(q);
          }
        }
      }
      const VuldoNormalizedCell& first = level.AtIndex(start);
      VuldoNormalizedRegion region;
      // The scan goes row by row, so x,y is the region's topmost cell and the leftmost in that
      // row. The id therefore does not depend on the order in which the fill spreads.
      region.RegionId = RegionId(level.LevelId, x, y);
      region.LevelId = level.LevelId;
      region.CellCount = static_cast<std::int32_t>(members.size());
      region.FirstCellId = first.CellId;
      region.ContainsPlayerStart = contains_start;
      // This value marks the region as undecided; `MarkReachableRegions` rewrites only regions
      // that still carry it.
      region.Classification = "PENDING_DOOR_GRAPH";
      // The size before the push is the index the region is about to take.
      for (const std::size_t member : members) region_by_cell[member] = regions.size();
      regions.push_back(std::move(region));
    }
  }
  return region_by_cell;
}

// Runs after the last step that adds regions or changes `region_by_cell`, since ids already copied
// to cells do not follow later changes. Cells without a region are left as they are.
void AssignRegionIds(const LevelCells& level, const RegionByCell& region_by_cell,
                     const std::vector<VuldoNormalizedRegion>& regions) {
  // Each region's id is made once, and its cells take copies of it.
  std::vector<std::optional<SharedText>> ids(regions.size());
  for (std::size_t i = 0; i < level.Count(); ++i) {
    if (region_by_cell[i] == NoRegion) continue;
    std::optional<SharedText>& id = ids[region_by_cell[i]];
    if (!id) id = SharedText(regions[region_by_cell[i]].RegionId);
    level.AtIndex(i).RegionId = *id;
  }
}

// Numbers the cells, lays the passable edges out as neighbour lists and walks them breadth-first
// from the start. A region is reachable as soon as one of its cells is visited.
void MarkReachableRegions(const LevelCells& level, const RegionByCell& region_by_cell,
                          const std::vector<VuldoNormalizedTopologyEdge>& edges,
                          std::vector<VuldoNormalizedRegion>& regions, std::size_t first_region,
                          std::optional<CellPosition> start_cell) {
  if (!start_cell) {
    for (std::size_t i = first_region; i < regions.size(); ++i) {
      if (regions[i].Classification == "PENDING_DOOR_GRAPH") {
        regions[i].Classification = "SOURCE_TOPOLOGY_ENTRY_ANCHOR_PENDING_TRANSITION_GRAPH";
      }
    }
    return;
  }
  // The walk goes by index: the level's cells first, then any other cell an edge names.
  std::unordered_map<std::string_view, std::uint32_t> index_of;
  // The keys are views of ids held by cells, edges and the local `start`, so none of those texts
  // may change or go away before the walk is set up.
  index_of.reserve(level.Count());
  for (std::size_t i = 0; i < level.Count(); ++i)
    index_of.emplace(level.AtIndex(i).CellId, static_cast<std::uint32_t>(i));
  // The size is read before the insertion, so an unknown id takes the next free number, after
  // those of the level's cells.
  const auto index = [&index_of](std::string_view cell) {
    return index_of.try_emplace(cell, static_cast<std::uint32_t>(index_of.size())).first->second;
  };
  const std::string start = CellIdInLevel(level.LevelId, start_cell->X, start_cell->Y);
  // A start outside the grid gets a number of its own with no region, and the walk then normally
  // reaches nothing.
  const std::uint32_t from = index(start);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> links;
  for (const VuldoNormalizedTopologyEdge& edge : edges) {
    // `edges` holds the edges of earlier levels as well, hence the level test.
    if (edge.LevelId != level.LevelId || !IsOrdinaryReachabilityEdge(edge)) continue;
    const std::uint32_t a = index(edge.FromCellId);
    const std::uint32_t b = index(edge.ToCellId);
    // Stored both ways: `FromCellId` and `ToCellId` give no direction of travel.
    links.emplace_back(a, b);
    links.emplace_back(b, a);
  }
  // Each cell's neighbours in the order of the edges, as a list of lists in one block.
  std::vector<std::uint32_t> first(index_of.size() + 1, 0);
  // Counts go one slot up so that the running sum turns them into starts: the neighbours of cell c
  // lie from `first[c]` up to `first[c + 1]`. For edges 0-1 and 0-2 the counts 0, 2, 1, 1 become
  // 0, 2, 3, 4.
  for (const auto& link : links) ++first[link.first + 1];
  for (std::size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
  std::vector<std::uint32_t> neighbours(links.size());
  // A copy serves as the write cursors, because the walk below still needs the starts unchanged.
  std::vector<std::uint32_t> filled(first.begin(), first.end() - 1);
  for (const auto& [cell, neighbour] : links) neighbours[filled[cell]++] = neighbour;

  std::vector<bool> visited(index_of.size(), false);
  std::vector<bool> reachable(regions.size(), false);
  std::deque<std::uint32_t> queue{from};
  visited[from] = true;
  while (!queue.empty()) {
    const std::uint32_t cell = queue.front();
    queue.pop_front();
    // Numbers past the level's own cells belong to ids known only from an edge or the start; they
    // can be walked through but mark no region.
    if (cell < region_by_cell.size() && region_by_cell[cell] != NoRegion)
      reachable[region_by_cell[cell]] = true;
    for (std::uint32_t k = first[cell]; k < first[cell + 1]; ++k) {
      if (!visited[neighbours[k]]) {
        visited[neighbours[k]] = true;
        queue.push_back(neighbours[k]);
      }
    }
  }
  for (std::size_t i = first_region; i < regions.size(); ++i) {
    VuldoNormalizedRegion& region = regions[i];
    if (region.Classification != "PENDING_DOOR_GRAPH") continue;
    region.ReachableWhenDoorsOpen = reachable[i];
    region.Classification = region.ReachableWhenDoorsOpen ? "REACHABLE_WITH_ACCEPTED_DOORS_TRAVERSABLE"
                                                          : "UNREACHABLE_HIDDEN_UNUSED_OR_UNCERTAIN";
  }
}

// Filters the package-wide lists by level, so the level's doors, transitions and regions must
// already be in them. Walkable here includes cells that need an open door, unlike the test used by
// the fill.
VuldoNormalizedAutomap BuildAutomap(const LevelCells& level, const std::vector<VuldoNormalizedDoor>& doors,
                                    const std::vector<VuldoNormalizedTransition>& transitions,
                                    const std::vector<VuldoNormalizedRegion>& regions,
                                    const VuldoNormalizedAnchor* player_start) {
  VuldoNormalizedAutomap automap;
  automap.LevelId = level.LevelId;
  const auto walkable = [](const VuldoNormalizedCell& cell) {
    return cell.WalkableWhenDoorOpen || cell.WalkableWhenWet || IsSourceDryChasmPassage(cell);
  };
  // The lists take their exact room first, so that a window's do not leave behind the smaller lists that
  // they would grow through.
  std::size_t walkable_count = 0, wall_count = 0;
  for (std::size_t i = 0; i < level.Count(); ++i) {
    walkable_count += walkable(level.AtIndex(i)) ? 1 : 0;
    wall_count += level.AtIndex(i).Solid ? 1 : 0;
  }
  automap.WalkableCellIds.reserve(walkable_count);
  automap.WallCellIds.reserve(wall_count);
  for (std::size_t i = 0; i < level.Count(); ++i) {
    const VuldoNormalizedCell& cell = level.AtIndex(i);
    if (walkable(cell)) automap.WalkableCellIds.push_back(cell.CellId);
    if (cell.Solid) automap.WallCellIds.push_back(cell.CellId);
  }
  for (const VuldoNormalizedDoor& door : doors) {
    if (door.LevelId == level.LevelId) automap.DoorIds.push_back(door.DoorId);
  }
  automap.ExitTransitionId = "NONE_SOURCE";
  bool exit_found = false;
  for (const VuldoNormalizedTransition& transition : transitions) {
    if (transition.LevelId != level.LevelId) continue;
    automap.TransitionIds.push_back(transition.TransitionId);
    // The first transition in list order whose kind contains `EXIT` anywhere wins; later ones
    // appear only in `TransitionIds`.
    if (!exit_found && transition.Kind.find("EXIT") != std::string::npos) {
      automap.ExitTransitionId = transition.TransitionId;
      exit_found = true;
    }
  }
  for (const VuldoNormalizedRegion& region : regions) {
    if (region.LevelId == level.LevelId) automap.RegionIds.push_back(region.RegionId);
  }
  automap.PlayerStartAnchorId = player_start != nullptr ? player_start->AnchorId : "NONE_SOURCE";
  return automap;
}

// Works level by level and returns the floors in the order given; floors without a liquid family
// are untouched. Water at 1,1, 2,1 and 5,1 forms two regions, named after 1,1 and 5,1.
std::vector<VuldoNormalizedSurfaceDescriptor> AssignLiquidRegions(
    std::vector<VuldoNormalizedSurfaceDescriptor> floors) {
  struct Group {
    std::string_view LevelId;
    std::vector<std::size_t> Indexes;
  };
  std::vector<Group> groups;
  // Keys are views of the floors' own level ids, which is sound because `floors` neither grows nor
  // is reordered here.
  std::unordered_map<std::string_view, std::size_t> group_of_level;
  for (std::size_t i = 0; i < floors.size(); ++i) {
    if (!floors[i].LiquidFamilyId) continue;
    const auto [found, added] = group_of_level.try_emplace(floors[i].LevelId, groups.size());
    if (added) groups.push_back({floors[i].LevelId, {}});
    groups[found->second].Indexes.push_back(i);
  }
  std::vector<std::pair<std::size_t, std::string>> assigned;
  for (const Group& group : groups) {
    auto key = [](std::int32_t x, std::int32_t y) {
      // The casts to unsigned keep a negative neighbour from spilling its sign into the other
      // half: x = -1 fills only the low 32 bits, so it matches no floor in the grid.
      return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
             static_cast<std::uint32_t>(x);
    };
    std::unordered_map<std::uint64_t, std::size_t> at;
    for (const std::size_t i : group.Indexes) {
      RequireArgument(at.emplace(key(floors[i].X, floors[i].Y), i).second, "source",
                      "Two water floors stand on one cell.");
    }
    // Sorted by row, then column, so that a region is named after its topmost, leftmost floor
    // whatever order the floors arrive in.
    std::vector<std::size_t> order = group.Indexes;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return std::pair(floors[a].Y, floors[a].X) < std::pair(floors[b].Y, floors[b].X);
    });
    std::unordered_set<std::uint64_t> visited;
    for (const std::size_t origin : order) {
      if (!visited.insert(key(floors[origin].X, floors[origin].Y)).second) continue;
      const std::string id = LiquidRegionId(group.LevelId, floors[origin].X, floors[origin].Y);
      std::deque<std::size_t> queue{origin};
      while (!queue.empty()) {
        const std::size_t i = queue.front();
        queue.pop_front();
        assigned.emplace_back(i, id);
        // Neighbouring water joins even when the liquid families differ; only the position is
        // looked up.
        for (const CellPosition q : Neighbors(floors[i].X, floors[i].Y)) {
          const auto next = at.find(key(q.X, q.Y));
          if (next != at.end() && visited.insert(next->first).second) queue.push_back(next->second);
        }
      }
    }
  }
  for (auto& [index, id] : assigned) floors[index].LiquidRegionId = std::move(id);
  return floors;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
