// The proof that a built map is complete for the level being entered, before it may become current: every
// door, transition and anchor has its scene object, liquids and animated floors have their runtimes, the
// automap matches the manifest and, when asked, the population was made exactly as its plan says.
//
// The proof is 13 results, each a phase name, a colon and a status, always in the order of `Phases`. The
// first nine are always required, all thirteen with complete runtime bindings; a required phase that did
// not pass stops the load.
//
// This half is engine-free: it judges the facts that the loader reads off the built scene and population
// (`VuldoMapBindingFactsV01`). Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/model/package.h"
#include "maps/providers/manifest.h"
#include "population/plans/population_instances.h"

namespace vuldo {

// One container of the built population, as the loot check sees it.
struct VuldoMapBindingContainerFactsV01 {
  bool InventoryBackendPresent = false;
  std::string LootAuthorityStatus;
  std::string LootTableReference;
};

// What the loader reads off a built map and its population.
struct VuldoMapBindingFactsV01 {
  // The scene builder.
  bool ReportPassed = false;
  std::int32_t UnresolvedRendererCount = 0;
  // Empty when the builder built every level.
  std::string GeneratedLevelId;
  std::int32_t GeneratedLevelCount = 0;
  std::int32_t GeneratedColliderCount = 0;
  std::int32_t DoorIdCount = 0;
  std::int32_t AnchorIdCount = 0;
  std::int32_t TransitionIdCount = 0;
  bool HasAnimatedSurfaceRuntime = false;
  bool HasWetChasmTraversalRuntime = false;

  // The population.
  bool PopulationHasRoot = false;
  std::string PopulationResult;
  std::string PopulationLevelId;
  std::int32_t GeneratedActorCount = 0;
  std::int32_t GeneratedEntityCount = 0;
  std::int32_t GeneratedContainerCount = 0;
  std::int32_t GeneratedFixedItemCount = 0;
  // The container interactions under the population's root; none without a root.
  std::vector<VuldoMapBindingContainerFactsV01> Containers;
};

namespace VuldoMapBindingValidatorV01 {

inline constexpr std::string_view Presentation = "PRESENTATION";
inline constexpr std::string_view Collision = "COLLISION";
inline constexpr std::string_view Doors = "DOORS";
inline constexpr std::string_view AnimatedSurfaces = "ANIMATED_SURFACES";
inline constexpr std::string_view WaterElevation = "WATER_ELEVATION";
inline constexpr std::string_view Fixtures = "FIXTURES";
inline constexpr std::string_view Transitions = "TRANSITIONS";
inline constexpr std::string_view AutomapTopology = "AUTOMAP_TOPOLOGY";
inline constexpr std::string_view PersistentState = "PERSISTENT_STATE";
inline constexpr std::string_view Population = "POPULATION";
inline constexpr std::string_view Containers = "CONTAINERS";
inline constexpr std::string_view FixedItems = "FIXED_ITEMS";
inline constexpr std::string_view Loot = "LOOT";

inline constexpr std::array<std::string_view, 13> Phases = {
    Presentation,    Collision,       Doors,      AnimatedSurfaces, WaterElevation, Fixtures, Transitions,
    AutomapTopology, PersistentState, Population, Containers,       FixedItems,     Loot};
inline constexpr std::size_t BaseRequiredPhaseCount = 9;

inline constexpr std::string_view Pass = "PASS";
inline constexpr std::string_view Fail = "FAIL";
// Population, containers and fixed items.
inline constexpr std::string_view Stage7FailClosed = "STAGE_7_FAIL_CLOSED";
inline constexpr std::string_view Stage8FailClosed = "STAGE_8_FAIL_CLOSED";
inline constexpr std::string_view ProvenLootAuthority = "SOURCE_PROVEN_KVD_LOCATION_LOOT";
inline constexpr std::string_view AutomapLevelsKey = "automap_levels";

// The 13 results. `plan` is the population's last plan when it is of this map, else a fresh plan of the
// package for the level. A package whose loot table reference names no known table fails with
// "SOURCE_LOOT_TABLE_IDENTITY_NOT_FOUND", whatever the map.
std::vector<std::string> Validate(const VuldoNormalizedMapPackage& package,
                                  const VuldoMapPackageManifestV01& manifest,
                                  std::string_view active_level_id, const VuldoMapBindingFactsV01& facts,
                                  const VuldoPopulationCompilationPlanV01& plan);

// The results when every required phase passed, else "MAP_RUNTIME_BINDING_FAILED: " and the missing phase
// names joined by ",", in phase order.
std::vector<std::string> Require(std::vector<std::string> results, bool require_complete_runtime_bindings);

// 9, or 13 with complete runtime bindings.
std::int32_t RequiredPhaseCount(bool require_complete_runtime_bindings);
// Results that end in ":PASS".
std::int32_t BoundPhaseCount(std::span<const std::string> results);

}  // namespace VuldoMapBindingValidatorV01
}  // namespace vuldo
