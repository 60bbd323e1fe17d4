// Where creatures and street citizens may stand and step on the level being played, how high each cell's
// walking surface is, and whether a point is taken by another creature or lies on water or lava.
//
// The answers come from a grid built once for a package and level: flat arrays over the level's cell
// rectangle (citizens ask at 14 Hz), and the topology edges by their pair of cells. The grid reads the
// package alone, so a worker may build it ahead (`NavigationGrid::Build`) and the binding take it. Doors and
// terrain magic are read at every query, never cached: the door states through `Doors`, the spells'
// changes through the persistent map state. Duplicate entries of a package are settled first-wins.
//
// `Navigation` is main thread only; a built grid is read-only and may be shared.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/geometry/point2.h"
#include "maps/model/package.h"
#include "maps/state/world_state.h"

namespace vuldo {

// The open state of the scene's doors, by their index in the scene's door list.
struct NavigationDoors {
  std::vector<std::string> DoorIds;
  std::function<bool(std::int32_t index)> IsOpen;
};

// Another creature as the occupancy test sees it: its rules position and collision radius in world units.
struct NavigationOccupant {
  std::string StableInstanceId;
  VuldoPoint2 Position;
  float CollisionRadius = 0;
  // Active, enabled and alive.
  bool Present = true;
};

// What navigation knows of one level of a package without its scene. Its pointers point into the package,
// which must outlive it.
class NavigationGrid {
 public:
  struct Slot {
    std::int32_t Cell = -1;
    // Index into `DoorIds` of the cell's first door; -1 without one.
    std::int32_t Door = -1;
    // Index into `LiquidIds`; -1 off liquid.
    std::int32_t Liquid = -1;
    float Elevation = 0;
    bool HasElevation = false;
    bool Raised = false;
  };
  struct Edge {
    const VuldoNormalizedTopologyEdge* Source = nullptr;
    // Index into `DoorIds` of the edge's door; -1 without one.
    std::int32_t Door = -1;
  };

  static std::shared_ptr<const NavigationGrid> Build(const VuldoNormalizedMapPackage& package,
                                                     std::string_view level_id);

  const Slot* SlotAt(std::int32_t x, std::int32_t y) const;
  const Edge* FindEdge(std::int32_t from_cell, std::int32_t to_cell) const;

  std::uint64_t PackageSerial = 0;
  std::string LevelId;
  std::int32_t MinX = 0;
  std::int32_t MinY = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<Slot> Slots;
  std::vector<std::string> LiquidIds;
  // The door ids that slots and edges name, each once.
  std::vector<std::string_view> DoorIds;
  // The edges by their key, each key once: the registry indexes of the two cells, lower one in the high
  // half. One list, not a node an edge: a window's 32,000 edges would scatter as many small blocks among
  // the blocks that its compile frees, and the pages that hold them would stay.
  struct KeyedEdge {
    std::uint64_t Key = 0;
    Edge Value;
  };
  std::vector<KeyedEdge> Edges;
};

// The cells that can be walked to from one cell, by the steps `CitizenCanTraverse` allows onto cells that
// accept the walker, within the square of `radius` cells round it.
class CellReach {
 public:
  bool Contains(std::int32_t x, std::int32_t y) const { return Inside(x, y) && seen_[Index(x, y)]; }

 private:
  friend class Navigation;
  CellReach(std::int32_t x, std::int32_t y, std::int32_t radius)
      : x0_(x - radius), y0_(y - radius), side_(2 * radius + 1), seen_(std::size_t(side_) * side_) {}
  bool Inside(std::int32_t x, std::int32_t y) const {
    return x >= x0_ && y >= y0_ && x < x0_ + side_ && y < y0_ + side_;
  }
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return std::size_t(y - y0_) * std::size_t(side_) + std::size_t(x - x0_);
  }

  std::int32_t x0_;
  std::int32_t y0_;
  std::int32_t side_;
  std::vector<bool> seen_;
};

class Navigation {
 public:
  // Two cell ids ordered ordinally, the lower first; equal ids keep the given order.
  static std::pair<std::string_view, std::string_view> CanonicalTopologyEdgeKey(std::string_view first,
                                                                                std::string_view second);
  // A floor of wet or lava chasm, or one in a liquid region or family.
  static bool IsSourceLiquidActorBarrier(const VuldoNormalizedSurfaceDescriptor* floor);
  // The other occupant whose exclusion circle holds `candidate`, none when the point is free. The circle's
  // radius is the two collision radii together in source units, rounded up.
  static std::optional<std::string> FindOccupant(std::string_view requester_id, float requester_radius,
                                                 VuldoPoint2 candidate,
                                                 std::span<const NavigationOccupant> occupants);

  // What the queries read live. The package and state are the bound map's and outlive the binding. A grid
  // built ahead for the package and level is taken as the cache; any other is left.
  void Bind(const VuldoNormalizedMapPackage* package, std::string active_level_id,
            const VuldoPersistentMapStateV01* persistent, NavigationDoors doors,
            std::shared_ptr<const NavigationGrid> built = nullptr);
  // Another level of the same package becomes the active one; the next query rebuilds.
  void SetActiveLevel(std::string active_level_id) { active_level_id_ = std::move(active_level_id); }
  const std::string& ActiveLevelId() const { return active_level_id_; }

  // Builds the grid unless it was built for this package and the active level.
  void EnsureActorNavigationCache(const VuldoNormalizedMapPackage& package);
  bool EncounterCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y);
  bool CitizenCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y);
  // In world units, one to a cell side; 0 for an unknown cell.
  float EncounterSurfaceElevation(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y);
  bool CitizenCanTraverse(const VuldoNormalizedMapPackage& package, std::int32_t from_x, std::int32_t from_y,
                          std::int32_t to_x, std::int32_t to_y);
  // The start cell is always in the reach of either. A citizen keeps out of water; an encounter creature,
  // which may be placed in water, walks through it.
  CellReach CitizenReachFrom(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y,
                             std::int32_t radius);
  CellReach EncounterReachFrom(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y,
                               std::int32_t radius);
  // The liquid surface id of the point's cell; none off liquid, without a package or without a level.
  std::optional<std::string> IsActorDestinationLiquid(VuldoPoint2 candidate);

 private:
  using Slot = NavigationGrid::Slot;

  const Slot* SlotAt(std::int32_t x, std::int32_t y) const;
  // Whether the grid's door of this index is open in the scene.
  bool DoorOpen(std::int32_t door) const;
  // The flood of the two reaches, onto the cells that `accepts` takes.
  template <typename Accepts>
  CellReach ReachFrom(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y,
                      std::int32_t radius, Accepts accepts);
  // Takes the grid as the cache, and finds its doors in the scene's list.
  void Adopt(std::shared_ptr<const NavigationGrid> grid);

  const VuldoNormalizedMapPackage* package_ = nullptr;
  std::string active_level_id_;
  const VuldoPersistentMapStateV01* persistent_ = nullptr;
  NavigationDoors doors_;

  std::shared_ptr<const NavigationGrid> grid_;
  // For each of the grid's door ids, its index in the scene's door list; -1 where the scene lacks it.
  std::vector<std::int32_t> scene_doors_;
};

}  // namespace vuldo
