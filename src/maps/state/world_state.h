// The world runtime state: which map the player is in, and what every visited map remembers.
//
// It travels inside the save and starts empty with a new game. It holds one persistent state per visited
// map, keyed by map id, and one return context per interior that leads back to the map it was entered from.
// Saves write it with camel-case names, lifecycle names and the maps in the order they were first visited
// (`json::Save`), the cell lists of each map as runs (cell_id_runs.h). Only the state runtime
// (state_runtime.h) moves it between `Unloaded` and `Active`.
//
// A map state is looked up by map id each time it is needed: a rollback replaces `Maps` whole, so a held
// reference would outlive its state. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"
#include "maps/state/cell_id_runs.h"
#include "maps/state/destinations.h"

namespace vuldo {

struct VuldoProductionMapLoadPlanV01;

inline constexpr std::string_view VuldoMapPresentationCompilerId = "VULDO_MAP_PRESENTATION_COMPILER_V02";

enum class VuldoProductionMapLifecycleV01 : std::int32_t {
  Unloaded = 0,
  Validating = 1,
  LoadingPresentation = 2,
  ApplyingPersistentState = 3,
  Active = 4,
  Unloading = 5,
  Failed = 6,
};
VULDO_ENUM(VuldoProductionMapLifecycleV01, Unloaded, Validating, LoadingPresentation, ApplyingPersistentState,
           Active, Unloading, Failed)

using VuldoTextStateMap = OrderedMap<std::string, std::string>;

struct VuldoPersistentMapStateV01 {
  std::string MapId;
  std::string LocationId;
  std::string PackageSha256;
  std::string PackageCompilerId;
  std::string PresentationCompilerId = std::string(VuldoMapPresentationCompilerId);
  std::string MapFamily;
  // The classic file of a palace interior and its digest; empty for every other family.
  std::string SourceMapMifName;
  std::string SourceMapMifSha256;
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t WorldGenerationId = 0;
  std::int64_t MapGenerationId = 0;
  std::string LastLevelId;
  std::string LastArrivalAnchorId;
  VuldoMapPositionV01 PlayerPosition;
  // 0..511.
  std::int32_t PlayerFacing = 0;
  OrderedMap<std::string, bool> DoorOpenById;
  // The texts below are JSON that gameplay writes and reads; here they are opaque non-blank strings.
  VuldoTextStateMap DoorStateById;
  VuldoTextStateMap ActorStateById;
  VuldoTextStateMap DynamicActorBlueprintById;
  VuldoTextStateMap DynamicEntityBlueprintById;
  VuldoTextStateMap ContainerStateById;
  VuldoTextStateMap ItemStateById;
  CellIdSet ExploredCellIds;
  // 7, 14 or 21.
  CellGradeMap AutomapRevealGradeByCellId;
  OrderedSet<std::string> ConsumedDescriptiveEventIds;
  VuldoTextStateMap TransitionStateById;
  // Entries of terrain_mutations.h.
  VuldoTextStateMap TerrainMutationByKey;
  std::uint32_t RngState = 0;
  std::uint64_t RngConsumptionCount = 0;
  std::int64_t NextEncounterEventSequence = 0;
  // Whether entering this interior by lock-picking was authorized; random encounters read it.
  bool Mode4Availability191D = false;
  // +1 on every change of this state.
  std::int64_t MutationSequence = 0;
  bool IsLoaded = false;

  bool operator==(const VuldoPersistentMapStateV01&) const = default;

  void ValidateStoredState() const;
  // For a load that reuses this state: the same package, compilers, family, session and world.
  void ValidateIdentity(const VuldoProductionMapLoadPlanV01& plan) const;
  void ValidateSourceBinding(const VuldoProductionMapLoadPlanV01& plan) const;
  // True when any key or value is blank.
  static bool InvalidTextState(const VuldoTextStateMap& map);
};
// A stored state must hold each of its twelve collections, even empty.
inline constexpr json::Required MapStateCollection{"PERSISTENT_MAP_STATE_COLLECTION_MISSING"};
VULDO_FIELDS(VuldoPersistentMapStateV01, MapId, LocationId, PackageSha256, PackageCompilerId,
             PresentationCompilerId, MapFamily, SourceMapMifName, SourceMapMifSha256, GameSessionGenerationId,
             WorldGenerationId, MapGenerationId, LastLevelId, LastArrivalAnchorId, PlayerPosition,
             PlayerFacing, VULDO_FIELD(DoorOpenById, MapStateCollection),
             VULDO_FIELD(DoorStateById, MapStateCollection), VULDO_FIELD(ActorStateById, MapStateCollection),
             VULDO_FIELD(DynamicActorBlueprintById, MapStateCollection),
             VULDO_FIELD(DynamicEntityBlueprintById, MapStateCollection),
             VULDO_FIELD(ContainerStateById, MapStateCollection),
             VULDO_FIELD(ItemStateById, MapStateCollection),
             VULDO_FIELD(ExploredCellIds, json::Form<CellIdRunsForm>{}, MapStateCollection),
             VULDO_FIELD(AutomapRevealGradeByCellId, json::Form<CellGradeRunsForm>{}, MapStateCollection),
             VULDO_FIELD(ConsumedDescriptiveEventIds, MapStateCollection),
             VULDO_FIELD(TransitionStateById, MapStateCollection),
             VULDO_FIELD(TerrainMutationByKey, MapStateCollection), RngState, RngConsumptionCount,
             NextEncounterEventSequence, Mode4Availability191D, MutationSequence, IsLoaded)

struct VuldoWorldRuntimeStateV01;

// Where leaving an interior brings the player back to.
struct VuldoMapReturnContextV01 {
  std::string DestinationMapId;
  std::string SourceMapId;
  std::string SourceLocationId;
  std::string SourceLevelId;
  std::string SourceTransitionId;
  VuldoMapPositionV01 SourcePosition;
  std::int32_t SourceFacing = 0;
  // On return keep the heading the player has then instead of `SourceFacing`.
  bool PreserveCurrentFacingOnReturn = false;
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t WorldGenerationId = 0;

  bool operator==(const VuldoMapReturnContextV01&) const = default;

  void Validate(std::string_view expected_destination_map_id, const VuldoWorldRuntimeStateV01& world) const;
};
VULDO_FIELDS(VuldoMapReturnContextV01, DestinationMapId, SourceMapId, SourceLocationId, SourceLevelId,
             SourceTransitionId, SourcePosition, SourceFacing, PreserveCurrentFacingOnReturn,
             GameSessionGenerationId, WorldGenerationId)

struct VuldoWorldRuntimeStateV01 {
  static constexpr std::string_view RequiredSchema = "VULDO_WORLD_RUNTIME_STATE_V01";

  std::string SchemaId = std::string(RequiredSchema);
  std::string CurrentMapId;
  std::string CurrentLocationId;
  std::string CurrentLevelId;
  std::string CurrentArrivalAnchorId;
  VuldoProductionMapLifecycleV01 Lifecycle = VuldoProductionMapLifecycleV01::Unloaded;
  // Committed loads.
  std::int64_t LoadSequence = 0;
  OrderedMap<std::string, VuldoPersistentMapStateV01> Maps;
  // Keyed by the interior's map id.
  OrderedMap<std::string, VuldoMapReturnContextV01> ReturnContextByDestinationMapId;

  bool operator==(const VuldoWorldRuntimeStateV01&) const = default;

  // Keeps the way back from `destination_map_id` for the rest of the game, in the lasting pool
  // (lasting_records.h): it is written among the passing blocks of an arrival.
  void KeepReturnContext(const std::string& destination_map_id, const VuldoMapReturnContextV01& context);

  // The state of the map the player is in.
  VuldoPersistentMapStateV01& RequireCurrent();
  const VuldoPersistentMapStateV01& RequireCurrent() const;
  void Validate() const;
};
VULDO_FIELDS(VuldoWorldRuntimeStateV01, SchemaId, CurrentMapId, CurrentLocationId, CurrentLevelId,
             CurrentArrivalAnchorId, Lifecycle, LoadSequence, Maps, ReturnContextByDestinationMapId)

namespace VuldoRuntimeMapPersistenceV01 {

inline constexpr std::string_view PalaceInteriorMapFamily = "LOCATION_OWNED_PALACE_INTERIOR";

// "PALACE1.MIF" to "PALACE3.MIF", "TOWNPAL1.MIF" to "TOWNPAL3.MIF" and "VILPAL1.MIF" to "VILPAL3.MIF", in
// exactly that case.
bool IsPalaceSourceName(std::string_view name);

}  // namespace VuldoRuntimeMapPersistenceV01

}  // namespace vuldo
