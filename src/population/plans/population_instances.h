// The population instance model: plain records of everything a map holds besides its geometry (actors,
// entities, containers, fixed items, encounter regions and guaranteed contents) and the plan that groups
// them for one map.
//
// Producers fill an instance completely before handing it on; consumers treat a plan as read-only and build
// a new plan to replace a list. Cells are normalized map cells (+X east, +Y south), elevations are in cells.
//
// In JSON (the plan artifact, population packages and the blueprints that the map state keeps) every member
// is written in lower snake case, and an absent text is `null`, which differs from an empty one. The text
// fields' values are the constants of `VuldoPopulationVocabularyV01`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "base/json/value.h"
#include "rules/combat/humanoid_generation.h"

namespace vuldo {

struct VuldoPopulationCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const VuldoPopulationCell&) const = default;
  auto operator<=>(const VuldoPopulationCell&) const = default;
};
VULDO_FIELDS(VuldoPopulationCell, X, Y)

// A position inside the cell as fractions 0..1 along each axis; 0.5 is the centre.
struct VuldoPopulationSubcell {
  float X = 0;
  float Y = 0;

  bool operator==(const VuldoPopulationSubcell&) const = default;
};
VULDO_FIELDS(VuldoPopulationSubcell, X, Y)

// What every instance has; only the five kinds below are ever made.
struct VuldoPopulationInstanceBase {
  std::string SchemaId;
  std::string StableInstanceId;  // unique within a plan, beginning with the map id and ":"
  // For map anchors the upper-case asset id, "#flat:" and the flat index.
  std::string SourceRecordId;
  std::string MapId;
  std::int32_t Level = 0;
  VuldoPopulationCell Cell;
  VuldoPopulationSubcell SubcellPosition;
  float Elevation = 0;  // standing height in cells
  std::string Disposition;
  std::vector<std::string> AuthorityProvenance;
  std::vector<std::string> UnresolvedFields;

  bool operator==(const VuldoPopulationInstanceBase&) const = default;
};

#define VULDO_POPULATION_INSTANCE_BASE_FIELDS                                                              \
  SchemaId, StableInstanceId, SourceRecordId, MapId, Level, Cell, SubcellPosition, Elevation, Disposition, \
      AuthorityProvenance, UnresolvedFields

// A creature or a humanoid class actor.
struct VuldoActorInstance final : VuldoPopulationInstanceBase {
  std::string ActorTemplateId;  // "VULDO-ACTOR-RAT-V01", "VULDO-HUMANOID-CLASS-016-V01"
  std::string ActorKind = "CREATURE";
  std::optional<std::int32_t> OriginalClassId;    // humanoid class 0..17
  std::optional<std::int32_t> OriginalClassCode;  // the full class code
  std::string PresentationResolverId = "VULDO_CREATURE_DIRECTIONAL_PRESENTATION_V01";
  std::string PresentationSourceAssetId;
  std::string PresentationAuthorityStatus = "SOURCE_RASTER_EXACT";
  std::string CombatGenerationProfileId = "VULDO_CREATURE_TABLE_COMBAT_PROFILE_V01";
  std::optional<std::int32_t> SourceActorLevel;
  std::string SourceActorLevelAuthority = "NOT_APPLICABLE_CREATURE_TABLE";
  std::optional<std::uint32_t> CombatGenerationRngPrestate;
  std::string CombatGenerationAuthorityStatus = "SOURCE_CREATURE_TABLE_EXACT";
  std::optional<std::string> SourceEncounterDefinitionId;
  float InitialFacingDegrees = 0;
  std::string InitialFacingAuthority;
  std::string SpawnMode;
  std::string ActivationState;
  std::string HostilityFaction;
  std::string PersistenceProfileId;
  std::optional<std::string> LootTableReference;
  std::string RespawnAuthorityState;
  std::vector<std::string> FixedEquipmentReferences;  // item definition ids, in generation order
  std::vector<VuldoGeneratedHumanoidItemV01> FixedEquipmentItems;
  std::int32_t GeneratedGoldAmount = 0;
  std::optional<std::uint32_t> CombatGenerationRngPoststate;
  std::uint64_t CombatGenerationRngConsumptionCount = 0;
  std::string GeneratedEquipmentAuthorityStatus = "NOT_APPLICABLE";
  std::vector<std::string> GuaranteedDropReferences;  // carried; nothing fills it

  bool operator==(const VuldoActorInstance&) const = default;
};
VULDO_FIELDS(VuldoActorInstance, VULDO_POPULATION_INSTANCE_BASE_FIELDS, ActorTemplateId, ActorKind,
             OriginalClassId, OriginalClassCode, PresentationResolverId, PresentationSourceAssetId,
             PresentationAuthorityStatus, CombatGenerationProfileId, SourceActorLevel,
             SourceActorLevelAuthority, CombatGenerationRngPrestate, CombatGenerationAuthorityStatus,
             SourceEncounterDefinitionId, InitialFacingDegrees, InitialFacingAuthority, SpawnMode,
             ActivationState, HostilityFaction, PersistenceProfileId, LootTableReference,
             RespawnAuthorityState, FixedEquipmentReferences, FixedEquipmentItems, GeneratedGoldAmount,
             CombatGenerationRngPoststate, CombatGenerationRngConsumptionCount,
             GeneratedEquipmentAuthorityStatus, GuaranteedDropReferences)

// A non-combat instance: a citizen, service, guard or ruler anchor, a quest captive, a script or quest-item
// anchor, or legacy trigger metadata.
struct VuldoEntityInstance final : VuldoPopulationInstanceBase {
  std::string EntityTemplateId;
  std::optional<std::int32_t> OriginalEntityIndex;  // the classic *ITEM index of the source flat
  std::string SemanticRole;
  std::string SourceVisualId;
  std::string PresentationDisposition;
  std::string ActivationState;
  std::string PersistenceProfileId;
  std::string RuntimeAction;  // what the population runtime runs when the player uses the entity

  bool operator==(const VuldoEntityInstance&) const = default;
};
VULDO_FIELDS(VuldoEntityInstance, VULDO_POPULATION_INSTANCE_BASE_FIELDS, EntityTemplateId,
             OriginalEntityIndex, SemanticRole, SourceVisualId, PresentationDisposition, ActivationState,
             PersistenceProfileId, RuntimeAction)

struct VuldoContainerInstance final : VuldoPopulationInstanceBase {
  std::string ContainerFamilyId;
  std::string InventoryBackend;              // which runtime fills and keeps the contents
  std::vector<json::Value> RuntimeContents;  // empty in plans: the loot runtime fills containers later
  std::optional<std::string> LootTableReference;
  std::string LootAuthorityStatus;
  bool OneTimeState = false;
  std::string PersistenceProfileId;
  std::optional<std::string> QuestHook;

  bool operator==(const VuldoContainerInstance&) const = default;
};
VULDO_FIELDS(VuldoContainerInstance, VULDO_POPULATION_INSTANCE_BASE_FIELDS, ContainerFamilyId,
             InventoryBackend, RuntimeContents, LootTableReference, LootAuthorityStatus, OneTimeState,
             PersistenceProfileId, QuestHook)

// A door key (`DoorKeyId` set, `ItemId` empty) or a catalog item (`ItemId` set), never both.
struct VuldoFixedItemInstance final : VuldoPopulationInstanceBase {
  std::string ItemId;
  std::optional<std::int32_t> DoorKeyId;  // 0..254, not 196
  std::int32_t Quantity = 0;
  std::optional<std::int32_t> Condition;
  std::optional<std::string> OwnershipContainerRelationship;
  std::string PickupState;
  std::string PersistenceProfileId;
  std::optional<std::string> QuestProgressionHook;
  std::optional<json::Value> DoorKeyRelationship;

  bool operator==(const VuldoFixedItemInstance&) const = default;
};
VULDO_FIELDS(VuldoFixedItemInstance, VULDO_POPULATION_INSTANCE_BASE_FIELDS, ItemId, DoorKeyId, Quantity,
             Condition, OwnershipContainerRelationship, PickupState, PersistenceProfileId,
             QuestProgressionHook, DoorKeyRelationship)

// Where random encounters may appear. Carried and stored; nothing acts on its values.
struct VuldoEncounterRegion final : VuldoPopulationInstanceBase {
  std::vector<VuldoPopulationCell> AffectedCells;
  std::vector<std::string> EligibleActorFamilies;
  std::int32_t CountMinimum = 0;
  std::int32_t CountMaximum = 0;
  std::string SelectionRule;
  std::vector<std::string> RngInputs;
  std::string ActivationCondition;
  std::string RespawnCondition;
  std::string PersistenceProfileId;

  bool operator==(const VuldoEncounterRegion&) const = default;
};
VULDO_FIELDS(VuldoEncounterRegion, VULDO_POPULATION_INSTANCE_BASE_FIELDS, AffectedCells,
             EligibleActorFamilies, CountMinimum, CountMaximum, SelectionRule, RngInputs, ActivationCondition,
             RespawnCondition, PersistenceProfileId)

// One guaranteed item of a fixed-content package.
struct VuldoGuaranteedContent {
  std::string StableContentId;
  std::string OwnerInstanceId;
  std::string ItemId;
  std::int32_t Quantity = 0;
  std::string AuthorityProvenance;

  bool operator==(const VuldoGuaranteedContent&) const = default;
};
VULDO_FIELDS(VuldoGuaranteedContent, StableContentId, OwnerInstanceId, ItemId, Quantity, AuthorityProvenance)

// One map's population. The lists are sorted by stable id (guaranteed contents by content id), ordinal and
// stable. The population runtime reports "FAIL" when any of the three counts is not 0.
struct VuldoPopulationCompilationPlanV01 {
  std::string MapId;
  std::vector<VuldoActorInstance> Actors;
  std::vector<VuldoEntityInstance> Entities;
  std::vector<VuldoContainerInstance> Containers;
  std::vector<VuldoEncounterRegion> EncounterRegions;
  std::vector<VuldoFixedItemInstance> FixedItems;
  std::vector<VuldoGuaranteedContent> GuaranteedContents;
  std::int32_t RandomLootGenerationEvents = 0;
  std::int32_t ManualEntityPlacements = 0;
  std::int32_t MapSpecificCorrectiveBranches = 0;

  // The lists are values, so two plans with equal lists are equal whichever copies hold them.
  bool operator==(const VuldoPopulationCompilationPlanV01&) const = default;
};
VULDO_FIELDS(VuldoPopulationCompilationPlanV01, MapId, Actors, Entities, Containers, EncounterRegions,
             FixedItems, GuaranteedContents, RandomLootGenerationEvents, ManualEntityPlacements,
             MapSpecificCorrectiveBranches)

// The texts that instances carry, by field.
namespace VuldoPopulationVocabularyV01 {

inline constexpr std::string_view EntitySchemaId = "VULDO_NORMALIZED_ENTITY_INSTANCE_SCHEMA_V01";
inline constexpr std::string_view ContainerSchemaId = "VULDO_NORMALIZED_CONTAINER_INSTANCE_SCHEMA_V01";
inline constexpr std::string_view FixedItemSchemaId = "VULDO_NORMALIZED_FIXED_ITEM_INSTANCE_SCHEMA_V01";
inline constexpr std::string_view EncounterRegionSchemaId = "VULDO_NORMALIZED_ENCOUNTER_REGION_SCHEMA_V01";

inline constexpr std::string_view GeneratedExact = "GENERATED_EXACT";
inline constexpr std::string_view GeneratedBounded = "GENERATED_BOUNDED";
inline constexpr std::string_view BlockingExceptionQueued = "BLOCKING_EXCEPTION_QUEUED";
inline constexpr std::string_view IntentionallyUnusedWithAuthority = "INTENTIONALLY_UNUSED_WITH_AUTHORITY";

inline constexpr std::string_view CreatureKind = "CREATURE";
inline constexpr std::string_view HumanoidClassKind = "HUMANOID_CLASS";
inline constexpr std::string_view CreatureDirectionalPresentation =
    "VULDO_CREATURE_DIRECTIONAL_PRESENTATION_V01";
inline constexpr std::string_view CreatureTableCombatProfile = "VULDO_CREATURE_TABLE_COMBAT_PROFILE_V01";
inline constexpr std::string_view CreatureTableExact = "SOURCE_CREATURE_TABLE_EXACT";
inline constexpr std::string_view NotApplicableCreatureTable = "NOT_APPLICABLE_CREATURE_TABLE";
inline constexpr std::string_view FixedMapHumanoidLevelAuthority =
    "SOURCE_CONSTRUCTOR_EXACT_FIXED_MAP_RECORD_LEVEL_FIELD_ABSENT_BOUNDED_TO_ONE";
inline constexpr std::string_view NorthFallbackFacing = "UNRESOLVED_DETERMINISTIC_NORTH_FALLBACK";

inline constexpr std::string_view ActiveHostile = "ACTIVE_HOSTILE";
inline constexpr std::string_view ActiveHostilePlayerTargetBound = "ACTIVE_HOSTILE_PLAYER_TARGET_BOUND";
inline constexpr std::string_view HostileCreature = "HOSTILE_CREATURE";
inline constexpr std::string_view HostileHumanoid = "HOSTILE_HUMANOID";
inline constexpr std::string_view ActorPersistence = "VULDO-PERSISTENCE-ACTOR-V01";
inline constexpr std::string_view EntityPersistence = "VULDO-PERSISTENCE-ENTITY-V01";
inline constexpr std::string_view OneTimeContainerPersistence = "VULDO-PERSISTENCE-ONE-TIME-CONTAINER-V01";
inline constexpr std::string_view OneTimePickupPersistence = "VULDO-PERSISTENCE-ONE-TIME-PICKUP-V01";
inline constexpr std::string_view RespawnDisabled = "UNRESOLVED_DISABLED";

inline constexpr std::string_view CitizenDialogueReady = "PRESENT_CITIZEN_DIALOGUE_INTERACTION_READY";
inline constexpr std::string_view ServiceInteractionReady = "PRESENT_SERVICE_INTERACTION_READY";
inline constexpr std::string_view QuestItemInteractionReady = "PRESENT_QUEST_ITEM_INTERACTION_READY";
inline constexpr std::string_view NpcStaticFrame =
    "SOURCE_VISUAL_EXACT_STATIC_FRAME_ZERO_ANIMATION_STATE_PENDING";
inline constexpr std::string_view QuestItemCallback = "SOURCE_VISUAL_EXACT_QUEST_ITEM_CALLBACK";

inline constexpr std::string_view DeterministicLootBackend = "CANONICAL_DETERMINISTIC_LOOT_RUNTIME_V02";
inline constexpr std::string_view LocationLootAuthority = "SOURCE_PROVEN_KVD_LOCATION_LOOT";
inline constexpr std::string_view PickupAvailable = "AVAILABLE";

}  // namespace VuldoPopulationVocabularyV01

// JSON of the instance model: lower snake case, absent values as `null`; reading ignores unknown members and
// leaves missing ones at their defaults. The plan artifact is indented, blueprints compact.
namespace VuldoPopulationInstanceJsonV01 {

std::string WritePlan(const VuldoPopulationCompilationPlanV01& plan);
VuldoPopulationCompilationPlanV01 ReadPlan(std::string_view json_text);

// The compact blueprint that the map state keeps for an instance made while playing.
std::string WriteActorBlueprint(const VuldoActorInstance& actor);
VuldoActorInstance ReadActorBlueprint(std::string_view json_text);
std::string WriteEntityBlueprint(const VuldoEntityInstance& entity);
VuldoEntityInstance ReadEntityBlueprint(std::string_view json_text);

}  // namespace VuldoPopulationInstanceJsonV01
}  // namespace vuldo
