// Where creatures and street citizens may stand and step on the level being played, how high each cell's
// walking surface is, and whether a point is taken by another creature or lies on water or lava.
//
// The answers come from a cache built once for a package and level: flat arrays over the level's cell
// rectangle (citizens ask at 14 Hz), and the topology edges by their canonical pair of cell ids. Doors and
// terrain magic are read at every query, never cached: the door states through `Doors`, the spells'
// changes through the persistent map state. Duplicate entries of a package are settled first-wins.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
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

  // What the queries read live. The package and state are the bound map's and outlive the binding.
  void Bind(const VuldoNormalizedMapPackage* package, std::string active_level_id,
            const VuldoPersistentMapStateV01* persistent, NavigationDoors doors);
  // Another level of the same package becomes the active one; the next query rebuilds.
  void SetActiveLevel(std::string active_level_id) { active_level_id_ = std::move(active_level_id); }
  const std::string& ActiveLevelId() const { return active_level_id_; }

  // Builds the cache unless it was built for this package and the active level.
  void EnsureActorNavigationCache(const VuldoNormalizedMapPackage& package);
  bool EncounterCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y);
  bool CitizenCellAcceptsActor(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y);
  // In world units, one to a cell side; 0 for an unknown cell.
  float EncounterSurfaceElevation(const VuldoNormalizedMapPackage& package, std::int32_t x, std::int32_t y);
  bool CitizenCanTraverse(const VuldoNormalizedMapPackage& package, std::int32_t from_x, std::int32_t from_y,
                          std::int32_t to_x, std::int32_t to_y);
  // The liquid surface id of the point's cell; none off liquid, without a package or without a level.
  std::optional<std::string> IsActorDestinationLiquid(VuldoPoint2 candidate);

 private:
  struct Slot {
    std::int32_t Cell = -1;
    // Index in the scene's door list of the cell's first door; -1 without one or when the scene lacks it.
    std::int32_t SceneDoor = -1;
    // Index into `liquid_ids_`; -1 off liquid.
    std::int32_t Liquid = -1;
    float Elevation = 0;
    bool HasElevation = false;
    bool Raised = false;
  };

  struct Edge {
    const VuldoNormalizedTopologyEdge* Source = nullptr;
    // Index in the scene's door list of the edge's door; -1 without one.
    std::int32_t SceneDoor = -1;
  };

  const Slot* SlotAt(std::int32_t x, std::int32_t y) const;
  Slot* MutableSlotAt(std::int32_t x, std::int32_t y);
  bool SceneDoorOpen(std::int32_t index) const;

  const VuldoNormalizedMapPackage* package_ = nullptr;
  std::string active_level_id_;
  const VuldoPersistentMapStateV01* persistent_ = nullptr;
  NavigationDoors doors_;

  // What the cache was built for: the package's serial and the level id.
  std::optional<std::uint64_t> cache_package_;
  std::string cache_level_id_;
  std::int32_t min_x_ = 0;
  std::int32_t min_y_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::string> liquid_ids_;
  // By the registry indexes of the two cells, lower one in the high half.
  std::unordered_map<std::uint64_t, Edge> edges_;
};

}  // namespace vuldo
