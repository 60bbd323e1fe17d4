// Topology: the connected regions of each level, the edges between cells and through doors, and the automap
// of each level. A window holds tens of thousands of edges, so an edge shares its texts with its level, its
// cells and its kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "base/text/shared_text.h"

namespace vuldo {

struct VuldoNormalizedTopologyEdge {
  // "edge:" with the two cell ids for an adjacency, "edge:" with the door id through a door.
  SharedText EdgeId;
  SharedText LevelId;
  // For an adjacency, the cell whose id sorts first.
  SharedText FromCellId;
  SharedText ToCellId;
  // "OPEN_ADJACENCY", "WET_SUBMERGED_ADJACENCY", "DRY_CHASM_ADJACENCY", "DOOR" or
  // "DOOR_CONDITIONAL_TRAVERSAL".
  SharedText Kind;
  SharedText TraversalState;
  std::optional<SharedText> DoorId;

  bool operator==(const VuldoNormalizedTopologyEdge&) const = default;
};
VULDO_FIELDS(VuldoNormalizedTopologyEdge, EdgeId, LevelId, FromCellId, ToCellId, Kind, TraversalState, DoorId)

struct VuldoNormalizedRegion {
  std::string RegionId;
  std::string LevelId;
  std::int32_t CellCount = 0;
  // The member with the smallest Y, ties by the smallest X.
  std::string FirstCellId;
  bool ContainsPlayerStart = false;
  bool ReachableWhenDoorsOpen = false;
  std::string Classification;

  bool operator==(const VuldoNormalizedRegion&) const = default;
};
VULDO_FIELDS(VuldoNormalizedRegion, RegionId, LevelId, CellCount, FirstCellId, ContainsPlayerStart,
             ReachableWhenDoorsOpen, Classification)

struct VuldoNormalizedTopologyGraph {
  std::vector<VuldoNormalizedRegion> Regions;
  std::vector<VuldoNormalizedTopologyEdge> Edges;

  bool operator==(const VuldoNormalizedTopologyGraph&) const = default;
};
VULDO_FIELDS(VuldoNormalizedTopologyGraph, Regions, Edges)

struct VuldoNormalizedAutomap {
  std::string LevelId;
  // Walkable with a door open, walkable when wet, or a dry-chasm passage; by Y, then X. Each holds the cell's
  // own id, not a copy of its characters: a window lists some 16,000 cells.
  std::vector<SharedText> WalkableCellIds;
  // Solid cells, by Y, then X.
  std::vector<SharedText> WallCellIds;
  std::vector<std::string> DoorIds;
  std::vector<std::string> TransitionIds;
  std::vector<std::string> RegionIds;
  // The player-start anchor on the starting level, else "NONE_SOURCE".
  std::string PlayerStartAnchorId;
  // The level's first transition whose kind contains "EXIT", else "NONE_SOURCE".
  std::string ExitTransitionId;

  bool operator==(const VuldoNormalizedAutomap&) const = default;
};
VULDO_FIELDS(VuldoNormalizedAutomap, LevelId, WalkableCellIds, WallCellIds, DoorIds, TransitionIds, RegionIds,
             PlayerStartAnchorId, ExitTransitionId)

}  // namespace vuldo
