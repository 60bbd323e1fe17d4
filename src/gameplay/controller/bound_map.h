// The map the game is bound to: its scene builder and package, the level being played, its persistent
// state, its population and the roster of its actors and citizens. A bind makes one and an unbind destroys
// it; the controller holds at most one.
//
// The roster is a snapshot of handles sorted by stable instance id (ordinal, a missing id as empty text). A
// capture can destroy an actor and rebuild the roster inside a loop over it, so loops walk a copy and skip
// handles that have gone. `Epoch` is new at every bind: a missile or a cache that outlives its map compares
// it instead of an address.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "maps/state/world_state.h"

namespace vuldo {

class NormalizedMapPrismGenerator;
class VuldoPopulationCompilerRuntimeV01;
class VuldoPopulationActorRuntime;
class VuldoCitizenRuntimeV01;
class VuldoPopulationInteractionRuntime;

using ActorRoster = std::vector<engine::Handle<VuldoPopulationActorRuntime>>;

struct BoundMap {
  engine::Handle<NormalizedMapPrismGenerator> Builder;
  std::shared_ptr<const VuldoNormalizedMapPackage> Package;
  engine::Handle<VuldoPopulationCompilerRuntimeV01> Population;
  engine::Handle<engine::Node> PopulationRoot;
  // Owned by the world state, which outlives the binding.
  VuldoPersistentMapStateV01* Persistent = nullptr;
  std::string MapId;
  std::string LevelId;
  // The package level's index, -1 when the package has no level of that id.
  std::int32_t LevelIndex = -1;
  std::uint64_t Epoch = 0;
  ActorRoster Actors;

  // Checks a binding before anything changes and makes it; the roster is left empty. Without one of the
  // three an argument-null failure; then "ACTIVE_MAP_NORMALIZED_PACKAGE_MISSING",
  // "ACTIVE_MAP_COORDINATE_ROOT_MISSING", "ACTIVE_MAP_POPULATION_ROOT_MISSING" (missing or inactive) and
  // "ACTIVE_MAP_RUNTIME_IDENTITY_MISMATCH" (the package's map id is not the state's, or the built level is
  // not the state's last level: a build of all levels counts when the package has that one level only).
  static BoundMap Make(NormalizedMapPrismGenerator* builder, VuldoPopulationCompilerRuntimeV01* population,
                       VuldoPersistentMapStateV01* persistent);

  // Builder with a generated root, population root, population and persistent state all there, and both
  // ids set.
  bool Complete() const;
  // What every saved record of the level begins with: the level id and ":".
  std::string LevelPrefix() const { return LevelId + ":"; }
  // "ACTIVE_MAP_POPULATION_ROOT_MISSING" once the population has gone.
  VuldoPopulationCompilerRuntimeV01& RequirePopulation() const;
  // The map's coordinate root, the builder's generated root; null when it has gone.
  engine::Node* CoordinateRoot() const;
  // Every actor under the population root, inactive ones included, sorted; each rebinding is the caller's.
  void RefreshActors();
  // The actors that are still there, in roster order.
  std::vector<VuldoPopulationActorRuntime*> LiveActors() const;
  // The street's citizens under the population root, living or fallen, that carry a state; in scene order.
  std::vector<VuldoCitizenRuntimeV01*> StreetCitizens() const;
  // Every interaction runtime under the population root, inactive ones included.
  std::vector<VuldoPopulationInteractionRuntime*> Interactions() const;
};

// The block step from one wilderness window to the next when both are windows of the same location and
// orthogonal neighbours; none otherwise. Citizens walk over only such a step.
struct WindowStep {
  std::int32_t DeltaX = 0;
  std::int32_t DeltaY = 0;

  bool operator==(const WindowStep&) const = default;
};
std::optional<WindowStep> AdjacentWildernessWindowStep(std::string_view from_map_id,
                                                       std::string_view to_map_id);
// The same, also for diagonal neighbours: a window shift across a corner moves one block on each axis.
std::optional<WindowStep> NeighbourWildernessWindowStep(std::string_view from_map_id,
                                                        std::string_view to_map_id);

// The bound map's coordinate root; "PLAYER_COORDINATE_MAP_ROOT_REQUIRED" with no map bound or its root gone.
engine::Node& RequireCoordinateMapRoot(const std::optional<BoundMap>& map);

// A new binding epoch: 1 first, then one more at each call.
std::uint64_t NextBindingEpoch();

}  // namespace vuldo
