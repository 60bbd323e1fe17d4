// The index of one package: a grid of cells and walls for each level, records by id, and the approaches
// of its building entrances.
//
// Built once per package object, on the first call of `VuldoNormalizedMapPackage::Index`, and read-only
// afterwards, so any thread may use it. The pointers it hands out point into the package and live as long
// as it does. A package with two cells, or two walls other than upper walls, at one place of one level is
// damaged, and indexing it fails with an invalid-data error.
#pragma once

#include <cstdint>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <memory>
#include <mutex>

#include "maps/model/entrance_approach.h"
#include "maps/model/package.h"

namespace vuldo {

class VuldoNormalizedMapPackageIndex {
 public:
  explicit VuldoNormalizedMapPackageIndex(const VuldoNormalizedMapPackage& package);
  VuldoNormalizedMapPackageIndex(const VuldoNormalizedMapPackageIndex&) = delete;
  VuldoNormalizedMapPackageIndex& operator=(const VuldoNormalizedMapPackageIndex&) = delete;

  // Null outside the level's cells.
  const VuldoNormalizedCell* CellAt(std::string_view level_id, std::int32_t x, std::int32_t y) const;
  // The wall of the cell, upper walls aside.
  const VuldoNormalizedSurfaceDescriptor* WallAt(std::string_view level_id, std::int32_t x,
                                                 std::int32_t y) const;
  const VuldoNormalizedSurfaceDescriptor* FloorAt(std::string_view level_id, std::int32_t x,
                                                  std::int32_t y) const;
  // The larger of the level's extents in cells along X and Y; 0 for a level without cells.
  std::int32_t ScanLimit(std::string_view level_id) const;

  // By id; the first when a package repeats one.
  const VuldoNormalizedLevel* FindLevel(std::string_view level_id) const;
  const VuldoNormalizedCell* FindCell(std::string_view cell_id) const;
  const VuldoNormalizedDoor* FindDoor(std::string_view door_id) const;
  const VuldoNormalizedTransition* FindTransition(std::string_view transition_id) const;
  const VuldoNormalizedAnchor* FindAnchor(std::string_view anchor_id) const;
  const VuldoNormalizedRegion* FindRegion(std::string_view region_id) const;

  // Every building entrance or interior exit of the package, all levels, resolved on the first call. A
  // package whose entrances cannot all be resolved fails each call.
  const VuldoBuildingEntranceApproachesV01& EntranceApproaches() const;

  // False when two cells share an id.
  bool CellIdsUnique() const { return cells_.size() == package_.TileGrid.size(); }
  // False when two of the package's floors, walls, ceilings, doors and level transitions share an id.
  bool StableIdsUnique() const;
  // The topology edges between two cells of the package; with a level, between two cells of that level.
  std::int32_t TopologyEdgesBetweenCells(std::optional<std::string_view> level_id = std::nullopt) const;

 private:
  struct LevelGrid {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::vector<std::int32_t> Cells;
    std::vector<std::int32_t> Walls;
    std::vector<std::int32_t> Floors;
    std::int32_t Slot(std::int32_t x, std::int32_t y) const;
  };
  const LevelGrid* Grid(std::string_view level_id) const;

  using IdIndex = std::pmr::unordered_map<std::string_view, std::int32_t>;

  const VuldoNormalizedMapPackage& package_;
  std::map<std::string, LevelGrid, std::less<>> grids_;
  // The entries of the maps below, a node for each of a window's 16,384 cells among them, lie in a few
  // large blocks that go whole with the index, instead of as many small ones scattered among the blocks
  // that the worker which built it frees.
  std::pmr::monotonic_buffer_resource entries_;
  IdIndex levels_{&entries_};
  IdIndex cells_{&entries_};
  IdIndex doors_{&entries_};
  IdIndex transitions_{&entries_};
  std::pmr::unordered_map<std::string_view, const VuldoNormalizedAnchor*> anchors_{&entries_};
  IdIndex regions_{&entries_};
  mutable std::once_flag approaches_built_;
  mutable std::unique_ptr<const VuldoBuildingEntranceApproachesV01> approaches_;
  // The checks over the whole package, made on the first call of one of them.
  struct Checks {
    bool StableIdsUnique = true;
    std::int32_t EdgesBetweenCells = 0;
    std::unordered_map<std::string_view, std::int32_t> EdgesWithinLevel;
  };
  const Checks& PackageChecks() const;
  mutable std::once_flag checks_built_;
  mutable std::unique_ptr<const Checks> checks_;
};

}  // namespace vuldo
