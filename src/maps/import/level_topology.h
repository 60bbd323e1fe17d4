// The topology of one level: connected regions of traversable cells with an edge for every pair of
// neighbours, which regions the player can reach from the start with the doors open, the automap record,
// and, over the whole package, the liquid regions of water floors.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "maps/model/anchors.h"
#include "maps/model/doors.h"
#include "maps/model/surfaces.h"
#include "maps/model/topology.h"
#include "maps/model/transitions.h"
#include "source/maps/mif_metadata.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

// The cells of one level inside the package's cell list: every position, row by row.
struct LevelCells {
  // Shared by every record of the level that names it.
  SharedText LevelId;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<VuldoNormalizedCell>* Cells = nullptr;
  std::size_t First = 0;

  // Null outside the grid.
  const VuldoNormalizedCell* At(std::int32_t x, std::int32_t y) const;
  VuldoNormalizedCell& AtIndex(std::size_t index) const { return (*Cells)[First + index]; }
  // The index of one of the level's own cells.
  std::size_t IndexOfCell(const VuldoNormalizedCell& cell) const {
    return static_cast<std::size_t>(&cell - &(*Cells)[First]);
  }
  std::size_t Count() const { return static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height); }
};

// For each cell of a level, by its index there, the index of its region in the package's region list, or
// `NoRegion`.
using RegionByCell = std::vector<std::size_t>;
inline constexpr std::size_t NoRegion = static_cast<std::size_t>(-1);

struct CellPosition {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};
// West, east, north, south: the order of every neighbour scan.
std::array<CellPosition, 4> Neighbors(std::int32_t x, std::int32_t y);

// A dry chasm built with the source's dry-chasm collision layer.
bool IsSourceDryChasmPassage(const VuldoNormalizedCell& cell);
// Walkable without doors, walkable when wet, or a dry-chasm passage.
bool IsSourceTraversableCell(const VuldoNormalizedCell& cell);
// Open, door, wet and dry-chasm edges; not conditional door edges.
bool IsOrdinaryReachabilityEdge(const VuldoNormalizedTopologyEdge& edge);

// The start cell of the starting level: the first start point in cells. Argument-out-of-range without one.
CellPosition StartCell(const std::vector<MifStartPointMetadata>& start_points);

// Appends the level's regions, pending the door graph, and its adjacency edges.
RegionByCell BuildRegions(const LevelCells& level, std::optional<CellPosition> start_cell,
                          std::vector<VuldoNormalizedRegion>& regions,
                          std::vector<VuldoNormalizedTopologyEdge>& edges);

// Gives each cell of the level that is in a region its region id.
void AssignRegionIds(const LevelCells& level, const RegionByCell& region_by_cell,
                     const std::vector<VuldoNormalizedRegion>& regions);

// Classifies the level's pending regions, those from `first_region` on: on the starting level by whether the
// start reaches them with every accepted door open, elsewhere as entered by transitions.
void MarkReachableRegions(const LevelCells& level, const RegionByCell& region_by_cell,
                          const std::vector<VuldoNormalizedTopologyEdge>& edges,
                          std::vector<VuldoNormalizedRegion>& regions, std::size_t first_region,
                          std::optional<CellPosition> start_cell);

// The level's automap record from its cells and the doors, transitions and regions listed so far.
VuldoNormalizedAutomap BuildAutomap(const LevelCells& level, const std::vector<VuldoNormalizedDoor>& doors,
                                    const std::vector<VuldoNormalizedTransition>& transitions,
                                    const std::vector<VuldoNormalizedRegion>& regions,
                                    const VuldoNormalizedAnchor* player_start);

// Every water floor with the id of the connected water it belongs to, level by level.
std::vector<VuldoNormalizedSurfaceDescriptor> AssignLiquidRegions(
    std::vector<VuldoNormalizedSurfaceDescriptor> floors);

}  // namespace vuldo::VuldoNormalizedMapImporterV02
