/*
 * Compiles the anchors of a normalized map package into a plan of actors, entities, containers and
 * fixed items. `Compile` filters the anchors by level and hands them to builders, which resolve an
 * anchor's source binding, refuse a kind that does not fit, and fill the shared fields through
 * `FillCommon`. NPC anchors are split by binding: humanoids become actors, the others entities.
 * The finished lists are sorted by stable id and checked together for ownership and uniqueness. A
 * failed check throws, so no partial plan reaches the caller.
 */
#include "population/plans/population_compiler.h"

#include <algorithm>
#include <set>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/package_index.h"
#include "maps/model/population_source_registry.h"
#include "population/actors/humanoid_combat_profile.h"
#include "population/actors/humanoid_presentation.h"
#include "population/dialogue/dialogue_bridge.h"
#include "population/encounters/encounter_actor_factory.h"
#include "rules/commerce/service_npc.h"
#include "rules/items/door_keys.h"
#include "source/maps/loot_table_identity.h"

namespace vuldo::VuldoPopulationCompilerV02 {
namespace {

namespace vocabulary = VuldoPopulationVocabularyV01;
using Kind = VuldoPopulationAnchorKindV02;
using Anchors = std::vector<VuldoNormalizedAnchor>;

// Entity index minus this base is the class id: 55 is class 0, and 72 is class 17, the last that
// `BuildHumanoidActor` accepts.
constexpr std::int32_t HumanoidEntityBase = 55;
constexpr std::int32_t QuestItemEntityIndex = 13;
constexpr std::string_view FixedRecord = "FIXED_SOURCE_RECORD";
constexpr std::string_view Dormant = "DORMANT_UNTIL_SIMULATION_RESUMED_AND_PERCEPTION_ACQUIRES";
constexpr std::string_view QuestCaptiveRole = "QUEST_CAPTIVE_NPC_ANCHOR";
// The activation state that `CommonEntity` gives to begin with; a builder replaces it once the
// entity has an interaction that is ready.
constexpr std::string_view FailClosed = "PRESENT_FAIL_CLOSED";
constexpr std::string_view QuestBindingRequired = "PRESENT_QUEST_RUNTIME_BINDING_REQUIRED";

// Cuts the record id at its last "#flat:", so "A#flat:3" gives "A"; an id without that mark is
// returned whole. The view points into the anchor's string, so the anchor must outlive it.
std::string_view SourceAssetId(const VuldoNormalizedAnchor& anchor) {
  const std::string_view id = anchor.SourceRecordId;
  const std::size_t flat = id.rfind("#flat:");
  return flat == std::string_view::npos ? id : id.substr(0, flat);
}

VuldoPopulationSourceBindingV02 Resolve(const VuldoNormalizedAnchor& anchor) {
  return VuldoPopulationSourceRegistryV02::Resolve(SourceAssetId(anchor), anchor.OriginalEntityIndex);
}

// An empty level id selects all levels. The result holds copies, so pointers into it depend on the
// returned vector and not on the package.
Anchors AtLevel(const Anchors& anchors, std::string_view level_id) {
  if (level_id.empty()) return anchors;
  Anchors picked;
  for (const VuldoNormalizedAnchor& a : anchors)
    if (a.LevelId == level_id) picked.push_back(a);
  return picked;
}

// The level id must match exactly one level, since a missing or repeated one would leave the index
// undecided. The result is the level's own `LevelIndex`, not its position in `Levels`.
std::int32_t LevelIndexOf(const VuldoNormalizedMapPackage& package, const VuldoNormalizedAnchor& anchor) {
  const auto same = [&](const VuldoNormalizedLevel& l) { return l.LevelId == anchor.LevelId; };
  RequireOperation(std::count_if(package.Levels.begin(), package.Levels.end(), same) == 1,
                   "POPULATION_ANCHOR_LEVEL_NOT_UNIQUE:{}", anchor.AnchorId);
  return std::find_if(package.Levels.begin(), package.Levels.end(), same)->LevelIndex;
}

float SurfaceElevation(const VuldoNormalizedMapPackage& package, const VuldoNormalizedAnchor& anchor) {
  return CellElevation(package, anchor.LevelId, anchor.X, anchor.Y);
}

// Must run before a builder adds provenance of its own, because it assigns that list anew. The
// anchor id becomes the stable id unchanged, and so it has to carry the map prefix that
// `RequireOwnedAndUnique` demands.
void FillCommon(VuldoPopulationInstanceBase& instance, const VuldoNormalizedMapPackage& package,
                const VuldoNormalizedAnchor& anchor, std::string_view binding_authority) {
  instance.StableInstanceId = anchor.AnchorId;
  instance.SourceRecordId = anchor.SourceRecordId;
  instance.MapId = package.Identity.MapId;
  instance.Level = LevelIndexOf(package, anchor);
  instance.Cell = {anchor.X, anchor.Y};
  instance.SubcellPosition = {static_cast<float>(anchor.SubcellX), static_cast<float>(anchor.SubcellY)};
  instance.Elevation = SurfaceElevation(package, anchor);
  instance.AuthorityProvenance = {anchor.Authority, std::string(binding_authority)};
}

void FillFixedActor(VuldoActorInstance& actor) {
  actor.SchemaId = vocabulary::EntitySchemaId;
  // Facing 0 is a fallback and not a value read from the anchor, which is why both actor builders
  // list "original_initial_facing" as unresolved.
  actor.InitialFacingDegrees = 0;
  actor.InitialFacingAuthority = vocabulary::NorthFallbackFacing;
  actor.SpawnMode = FixedRecord;
  actor.ActivationState = Dormant;
  actor.PersistenceProfileId = vocabulary::ActorPersistence;
  actor.RespawnAuthorityState = vocabulary::RespawnDisabled;
}

VuldoActorInstance BuildCreatureActor(const VuldoNormalizedMapPackage& package,
                                      const VuldoNormalizedAnchor& anchor) {
  const VuldoPopulationSourceBindingV02 binding = Resolve(anchor);
  // The optional template is tested before it is read, and a blank one is refused like a missing
  // one.
  RequireOperation((binding.Kind == Kind::Monster || binding.Kind == Kind::SpecialBoss) &&
                       binding.ActorTemplateId && !IsBlank(*binding.ActorTemplateId),
                   "Monster anchor does not resolve to an actor template: {}", anchor.AnchorId);
  VuldoActorInstance actor;
  FillCommon(actor, package, anchor, binding.Authority);
  FillFixedActor(actor);
  actor.Disposition = vocabulary::GeneratedExact;
  actor.UnresolvedFields = {"original_initial_facing", "respawn_condition"};
  actor.ActorTemplateId = *binding.ActorTemplateId;
  actor.PresentationSourceAssetId = SourceAssetId(anchor);
  actor.PresentationAuthorityStatus = "SOURCE_RASTER_EXACT_P2_7_ACCEPTED";
  actor.CombatGenerationAuthorityStatus = "SOURCE_CREATURE_TABLE_EXACT_P2_7_ACCEPTED";
  actor.HostilityFaction = vocabulary::HostileCreature;
  // Derived from the actor's template id, so it has to follow that assignment.
  actor.LootTableReference = VuldoEncounterActorFactoryV01::CreatureLootReference(actor.ActorTemplateId);
  return actor;
}

// Starts an entity closed: one unresolved field and the fail-closed state. A builder that has a
// working interaction must change both, or the entity stays marked as unfinished.
VuldoEntityInstance CommonEntity(const VuldoNormalizedMapPackage& package,
                                 const VuldoNormalizedAnchor& anchor, std::string_view disposition,
                                 std::string_view authority, std::string_view entity_template,
                                 std::optional<std::int32_t> entity_index, std::string_view role,
                                 std::string_view visual, std::string_view presentation,
                                 std::string_view runtime_action) {
  VuldoEntityInstance entity;
  FillCommon(entity, package, anchor, authority);
  entity.SchemaId = vocabulary::EntitySchemaId;
  entity.Disposition = disposition;
  entity.UnresolvedFields = {"content_behavior_binding"};
  entity.EntityTemplateId = entity_template;
  entity.OriginalEntityIndex = entity_index;
  entity.SemanticRole = role;
  entity.SourceVisualId = visual;
  entity.PresentationDisposition = presentation;
  entity.RuntimeAction = runtime_action;
  entity.ActivationState = FailClosed;
  entity.PersistenceProfileId = vocabulary::EntityPersistence;
  return entity;
}

// Builds a citizen, service or guard from a binding that the caller has already resolved. Two
// facts decide the outcome: whether the entity is ready for interaction, and whether its role is
// that of a quest captive.
VuldoEntityInstance BuildNpcEntity(const VuldoNormalizedMapPackage& package,
                                   const VuldoNormalizedAnchor& anchor,
                                   const VuldoPopulationSourceBindingV02& binding) {
  RequireOperation(
      binding.Kind == Kind::CitizenNpc || binding.Kind == Kind::ServiceNpc || binding.Kind == Kind::GuardNpc,
      "NPC anchor has a non-NPC source binding: {}", anchor.AnchorId);
  const bool citizen = binding.Kind == Kind::CitizenNpc;
  const bool service = binding.Kind == Kind::ServiceNpc;
  // A service counts as resolved only when the service authority knows its semantic role;
  // otherwise its action is the deferred one and it stays closed.
  const bool resolved_service =
      service && VuldoServiceNpcAuthorityV01::TryResolve(binding.SemanticRole).has_value();
  const bool captive = binding.SemanticRole == QuestCaptiveRole;
  // Begins with the citizen's action, which the tests below replace. The captive action comes last
  // and only for citizens; a guard or service in the captive role keeps its own action.
  std::string_view action = VuldoCitizenDialogueBridgeV01::RuntimeAction;
  if (binding.Kind == Kind::GuardNpc) action = "GUARD_SOURCE_VISUAL_ANCHOR_TRANSIENT_RUNTIME_OWNED";
  if (service)
    action = resolved_service ? VuldoServiceNpcAuthorityV01::RuntimeAction
                              : "SERVICE_INTERACTION_BINDING_DEFERRED";
  if (citizen && captive) action = "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01";
  // A guard is never ready, so it keeps the binding's import disposition and the closed state from
  // `CommonEntity`.
  const bool ready = citizen || resolved_service;

  VuldoEntityInstance entity = CommonEntity(
      package, anchor,
      ready ? std::string_view(vocabulary::GeneratedExact) : std::string_view(binding.ImportDisposition),
      binding.Authority, binding.EntityTemplateId, anchor.OriginalEntityIndex, binding.SemanticRole,
      SourceAssetId(anchor), vocabulary::NpcStaticFrame, action);
  if (ready) {
    entity.UnresolvedFields.clear();
    entity.ActivationState = citizen ? vocabulary::CitizenDialogueReady : vocabulary::ServiceInteractionReady;
  }
  // Has to follow the block for ready entities, because it overrides what that block sets. A
  // captive citizen first becomes ready for dialogue and then ends up waiting for the quest
  // binding, with one unresolved field.
  if (captive) {
    entity.ActivationState = QuestBindingRequired;
    entity.UnresolvedFields = {"quest_runtime_admission"};
  }
  return entity;
}

// Either the family alone or the disposition and template together mark a script anchor. `Compile`
// leaves out quest anchors that fail this test, without an error.
bool IsScriptAnchor(const VuldoNormalizedAnchor& anchor) {
  return anchor.Family == "SCRIPT_OR_AMBIENT" ||
         (anchor.ImportDisposition == "ANCHOR_IMPORTED_BEHAVIOR_DEFERRED" &&
          anchor.EntityTemplateId == "VULDO-ENTITY-SCRIPT-ANCHOR-V01");
}

VuldoEntityInstance BuildScriptEntity(const VuldoNormalizedMapPackage& package,
                                      const VuldoNormalizedAnchor& anchor) {
  const VuldoPopulationSourceBindingV02 binding = Resolve(anchor);
  // A script anchor may resolve to a citizen and is then built as an NPC. Service and guard
  // bindings do not take this way and fail the next check.
  if (binding.Kind == Kind::CitizenNpc) return BuildNpcEntity(package, anchor, binding);
  RequireOperation(binding.Kind == Kind::ScriptOrAmbient, "Script anchor has a non-script source binding: {}",
                   anchor.AnchorId);
  // An anchor without an entity index never equals this value, so it falls through to the plain
  // script entity.
  if (anchor.OriginalEntityIndex == QuestItemEntityIndex) {
    VuldoEntityInstance entity =
        CommonEntity(package, anchor, vocabulary::GeneratedExact, binding.Authority, binding.EntityTemplateId,
                     QuestItemEntityIndex, "QUEST_ITEM_ANCHOR", SourceAssetId(anchor),
                     vocabulary::QuestItemCallback, "QUEST_ITEM_ANCHOR_INTERACTION_V01");
    entity.UnresolvedFields.clear();
    entity.ActivationState = vocabulary::QuestItemInteractionReady;
    return entity;
  }
  // A plain script anchor keeps no entity index, role or visual, and remains in the closed state
  // that `CommonEntity` sets.
  return CommonEntity(package, anchor, vocabulary::GeneratedBounded, binding.Authority,
                      binding.EntityTemplateId, std::nullopt, "", "", "NO_PRODUCT_VISUAL",
                      "DISABLED_CONTENT_BINDING_DEFERRED");
}

// The corpse kind is tested before the roles, so a corpse gets its family whatever its role says.
// A container with a role not listed here falls back to the general source family.
std::string_view ContainerFamily(const VuldoPopulationSourceBindingV02& binding) {
  if (binding.Kind == Kind::Corpse) return "VULDO-CONTAINER-CORPSE-V01";
  if (binding.SemanticRole == "EQUIPMENT_REMNANT_CONTAINER") return "VULDO-CONTAINER-EQUIPMENT-REMNANT-V01";
  if (binding.SemanticRole == "TREASURE_NODE_ANCHOR") return "VULDO-CONTAINER-TREASURE-PILE-V01";
  if (binding.SemanticRole == "CHEST_CONTAINER_ANCHOR") return "VULDO-CONTAINER-CHEST-V01";
  return "VULDO-CONTAINER-SOURCE-V01";
}

VuldoContainerInstance BuildContainer(const VuldoNormalizedMapPackage& package,
                                      const VuldoNormalizedAnchor& anchor) {
  const VuldoPopulationSourceBindingV02 binding = Resolve(anchor);
  RequireOperation(binding.Kind == Kind::Corpse || binding.Kind == Kind::Container,
                   "Loot anchor does not resolve to a container/corpse: {}", anchor.AnchorId);
  VuldoContainerInstance container;
  FillCommon(container, package, anchor, binding.Authority);
  container.SchemaId = vocabulary::ContainerSchemaId;
  container.Disposition = vocabulary::GeneratedExact;
  container.ContainerFamilyId = ContainerFamily(binding);
  container.InventoryBackend = vocabulary::DeterministicLootBackend;
  // The loot table comes from the identity of the map, not from the anchor or its binding.
  container.LootTableReference =
      std::string(VuldoLootTableIdentityV02::Require(package.Identity.LootTableReference));
  container.LootAuthorityStatus = vocabulary::LocationLootAuthority;
  container.OneTimeState = true;
  container.PersistenceProfileId = vocabulary::OneTimeContainerPersistence;
  return container;
}

VuldoFixedItemInstance BuildFixedItem(const VuldoNormalizedMapPackage& package,
                                      const VuldoNormalizedAnchor& anchor) {
  const VuldoPopulationSourceBindingV02 binding = Resolve(anchor);
  RequireOperation(binding.Kind == Kind::FixedItem && anchor.OriginalEntityIndex.has_value(),
                   "Item anchor does not resolve to a fixed item: {}", anchor.AnchorId);
  // A fixed item is a key whose identity comes from the trigger on the same cell, not from the
  // item anchor. The loop counts the matches instead of stopping at the first, so that a second
  // key trigger is noticed.
  const VuldoNormalizedAnchor* trigger = nullptr;
  std::int32_t found = 0;
  for (const VuldoNormalizedAnchor& t : package.TriggerAnchors) {
    if (t.LevelId != anchor.LevelId || t.X != anchor.X || t.Y != anchor.Y || !t.SourceDoorKeyId) continue;
    trigger = &t;
    ++found;
  }
  // Must precede every use of `trigger`: it is null when nothing matched, and just the last of
  // several when more than one did.
  RequireOperation(found == 1, "Fixed key anchor must own exactly one source-resolved key trigger: {}",
                   anchor.AnchorId);
  // An original key id is translated by `ResolveKeyId`, the same mapping that
  // `ResolveCreatureDefeatKey` uses. Without one, the trigger's `SourceDoorKeyId` is taken as it
  // is.
  const std::int32_t key_id = trigger->SourceDoorKeyOriginalId
                                  ? VuldoDoorKeyRuntimeV01::ResolveKeyId(*trigger->SourceDoorKeyOriginalId)
                                  : *trigger->SourceDoorKeyId;

  VuldoFixedItemInstance item;
  FillCommon(item, package, anchor, binding.Authority);
  item.SchemaId = vocabulary::FixedItemSchemaId;
  item.Disposition = vocabulary::GeneratedExact;
  const std::string original =
      trigger->SourceDoorKeyOriginalId ? std::to_string(*trigger->SourceDoorKeyOriginalId) : std::string();
  // Appended after `FillCommon`, which would otherwise overwrite it. Original key 12 resolved to
  // key 7 adds a text that ends in "INF key 12 revised to 7".
  item.AuthorityProvenance.push_back(
      fmt::format("{}; INF key {} revised to {}", trigger->Authority, original, key_id));
  item.DoorKeyId = key_id;
  item.Quantity = 1;
  item.PickupState = vocabulary::PickupAvailable;
  item.PersistenceProfileId = vocabulary::OneTimePickupPersistence;
  return item;
}

// Makes the order of a list depend on its ids and not on the order of anchors in the package. Ids
// compare as text, so "M:10" comes before "M:2".
template <class T>
void SortById(std::vector<T>& instances) {
  std::stable_sort(instances.begin(), instances.end(),
                   [](const T& a, const T& b) { return a.StableInstanceId < b.StableInstanceId; });
}

// One set serves all four lists, so an actor and a container may not share an id either. It holds
// views into the plan's strings, which must stay unchanged while the check runs.
void RequireOwnedAndUnique(const VuldoPopulationCompilationPlanV01& plan) {
  // The colon belongs to the prefix: without it, map "M1" would also accept the ids of map "M10".
  const std::string prefix = plan.MapId + ":";
  std::set<std::string_view> seen;
  const auto check = [&](const auto& instances) {
    for (const auto& instance : instances) {
      RequireOperation(!IsBlank(instance.StableInstanceId) &&
                           std::string_view(instance.StableInstanceId).starts_with(prefix),
                       "Population stable instance is not owned by its normalized map.");
      RequireOperation(seen.insert(instance.StableInstanceId).second,
                       "Population stable IDs must be unique.");
    }
  };
  check(plan.Actors);
  check(plan.Entities);
  check(plan.Containers);
  check(plan.FixedItems);
}

}  // namespace

// Builds a humanoid in three stages: the generation inputs give a combat profile, the profile's
// sex and equipment give the presentation, and all of them fill the actor. With `retained_inputs`
// the profile is generated from those values instead of the defaults for a fixed map.
VuldoActorInstance BuildHumanoidActor(
    const VuldoNormalizedMapPackage& package, const VuldoNormalizedAnchor& anchor,
    const std::optional<VuldoHumanoidGenerationInputsV01>& retained_inputs) {
  namespace generator = VuldoHumanoidCombatProfileGeneratorV01;
  const VuldoPopulationSourceBindingV02 binding = Resolve(anchor);
  // A missing entity index becomes -1 - 55 = -56, which the range check below refuses.
  const std::int32_t anchor_class = anchor.OriginalEntityIndex.value_or(-1) - HumanoidEntityBase;
  RequireOperation(binding.Kind == Kind::HumanoidActor && binding.ActorTemplateId &&
                       !IsBlank(*binding.ActorTemplateId) && anchor.OriginalEntityIndex &&
                       anchor_class >= 0 && anchor_class < 18,
                   "Humanoid anchor does not resolve to a source class actor: {}", anchor.AnchorId);
  // The defaults are the anchor's class, level 1 and a seed computed from the anchor id, so they
  // do not depend on the order in which anchors are compiled.
  VuldoHumanoidGenerationInputsV01 inputs = retained_inputs.value_or(
      VuldoHumanoidGenerationInputsV01(anchor_class, 1, generator::StableSeed(anchor.AnchorId),
                                       std::string(vocabulary::FixedMapHumanoidLevelAuthority)));
  // The class is read from the inputs, because retained ones may name another class than the
  // anchor does. The binding is therefore resolved again for that class, and its authority and
  // template go into the actor; the anchor's own binding serves only for the check above.
  const std::int32_t class_id = inputs.OriginalClassId;
  const VuldoPopulationSourceBindingV02 class_binding =
      VuldoPopulationSourceRegistryV02::Resolve(SourceAssetId(anchor), class_id + HumanoidEntityBase);
  const VuldoHumanoidCombatProfileV01 profile = generator::Generate(anchor.AnchorId, inputs);

  VuldoHumanoidPresentationInputV01 input;
  input.OriginalClassId = class_id;
  input.Sex = profile.Sex;
  // The flags accumulate over all items, so more than one armor material can be set at once; which
  // of them shows is left to the presentation resolver.
  for (const VuldoGeneratedHumanoidItemV01& item : profile.GeneratedEquipment) {
    if (item.ItemFamily == "ARMOR") {
      input.PlateArmorEquipped |= item.Material == "PLATE";
      input.ChainArmorEquipped |= item.Material == "CHAIN";
      input.LeatherArmorEquipped |= item.Material == "LEATHER";
    }
    input.ShieldEquipped |= item.ItemFamily == "SHIELD";
  }
  // Only the first weapon in the generated list counts for the presentation. Without a weapon,
  // `input.Weapon` keeps its default.
  const auto weapon = std::find_if(profile.GeneratedEquipment.begin(), profile.GeneratedEquipment.end(),
                                   [](const auto& item) { return item.ItemFamily == "WEAPON"; });
  if (weapon != profile.GeneratedEquipment.end())
    input.Weapon = generator::PresentationWeapon(weapon->OriginalItemId);
  const VuldoHumanoidPresentationSelectionV01 selection =
      VuldoHumanoidPresentationResolverV01::Resolve(input);

  VuldoActorInstance actor;
  FillCommon(actor, package, anchor, class_binding.Authority);
  FillFixedActor(actor);
  actor.AuthorityProvenance.emplace_back(generator::SourceModuleSha256);
  actor.Disposition = vocabulary::GeneratedBounded;
  actor.UnresolvedFields = {"global_magic_identity_collision_retry", "original_initial_facing",
                            "respawn_condition"};
  // A class binding without a template gets an id made from the class number, padded to three
  // digits: class 7 gives "VULDO-HUMANOID-CLASS-007-V01".
  actor.ActorTemplateId =
      class_binding.ActorTemplateId.value_or(fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", class_id));
  actor.ActorKind = vocabulary::HumanoidClassKind;
  actor.OriginalClassId = class_id;
  actor.OriginalClassCode = selection.FullClassCode;
  actor.PresentationResolverId = selection.ResolverId;
  actor.PresentationSourceAssetId = selection.ResolveBodyAsset(1);
  actor.PresentationAuthorityStatus = "SOURCE_SELECTOR_EXACT_GENERATED_SEX_AND_EQUIPMENT";
  actor.CombatGenerationProfileId = profile.GeneratorId;
  actor.SourceActorLevel = inputs.SourceActorLevel;
  actor.SourceActorLevelAuthority = inputs.LevelAuthority;
  // The state before generation comes from the inputs, while the state after it and the number of
  // draws come from the profile. Keep the three from the same run, or the record no longer
  // describes one generation.
  actor.CombatGenerationRngPrestate = inputs.RngPrestate;
  actor.CombatGenerationRngPoststate = profile.ConstructorFullRngPoststate;
  actor.CombatGenerationRngConsumptionCount = profile.ConstructorFullRngConsumptionCount;
  actor.CombatGenerationAuthorityStatus = profile.CombatAuthorityStatus;
  actor.GeneratedEquipmentAuthorityStatus = profile.CombatAuthorityStatus;
  actor.HostilityFaction = vocabulary::HostileHumanoid;
  actor.LootTableReference = fmt::format("VULDO-HUMANOID-LOOT-REF-CLASS-{:03}-V01", class_id);
  // References and items are copied from the same list in the same order, so entry i of one
  // belongs to entry i of the other.
  for (const VuldoGeneratedHumanoidItemV01& item : profile.GeneratedEquipment)
    actor.FixedEquipmentReferences.push_back(item.ItemDefinitionId);
  actor.FixedEquipmentItems = profile.GeneratedEquipment;
  actor.GeneratedGoldAmount = profile.GeneratedGoldAmount;
  return actor;
}

// Gives the height at which something stands in a cell: the top of a raised wall if there is one,
// else the floor, else 0. Stored heights are divided by 128, so 128 units make 1.0.
float CellElevation(const VuldoNormalizedMapPackage& package, std::string_view level_id, std::int32_t x,
                    std::int32_t y) {
  const VuldoNormalizedMapPackageIndex& index = package.Index();
  // The index holds a cell's one wall besides its upper walls (it refuses a second), and upper walls are
  // never raised, so this wall is the cell's first raised wall when it is raised at all.
  const VuldoNormalizedSurfaceDescriptor* wall = index.WallAt(level_id, x, y);
  // Both offset and size are needed to find the top; if either is missing, the floor decides. An
  // offset of 64 and a size of 128 give 192 / 128 = 1.5.
  if (wall != nullptr && wall->Kind == "Raised" && wall->OriginalVerticalOffsetVuldoUnits &&
      wall->OriginalVerticalSizeVuldoUnits)
    return static_cast<float>(*wall->OriginalVerticalOffsetVuldoUnits +
                              *wall->OriginalVerticalSizeVuldoUnits) /
           128.0f;
  if (const VuldoNormalizedSurfaceDescriptor* floor = index.FloorAt(level_id, x, y))
    return static_cast<float>(floor->FloorElevationVuldoUnits) / 128.0f;
  return 0;
}

VuldoPopulationCompilationPlanV01 Compile(const VuldoNormalizedMapPackage& package,
                                          std::string_view level_id) {
  RequireOperation(package.Identity.SchemaId == kNormalizedMapPackageSchemaId,
                   "Normalized map schema mismatch.");
  // A blank id means the whole map. It is made truly empty here because `AtLevel` and the test
  // below look only for emptiness and would take a string of spaces for a level's name.
  if (IsBlank(level_id)) level_id = {};
  const bool known = level_id.empty() || std::any_of(package.Levels.begin(), package.Levels.end(),
                                                     [&](const auto& l) { return l.LevelId == level_id; });
  RequireOperation(known, "Population compile level does not exist in the normalized package: {}", level_id);

  const Anchors monsters = AtLevel(package.MonsterSpawnAnchors, level_id);
  // This copy must stay alive and unchanged until the entities are built, because `other_npcs`
  // keeps pointers to its elements.
  const Anchors npcs = AtLevel(package.NpcAnchors, level_id);
  const Anchors items = AtLevel(package.ItemAnchors, level_id);
  const Anchors loot = AtLevel(package.LootAnchors, level_id);
  const Anchors quests = AtLevel(package.QuestAnchors, level_id);

  VuldoPopulationCompilationPlanV01 plan;
  plan.MapId = package.Identity.MapId;
  for (const VuldoNormalizedAnchor& a : monsters) plan.Actors.push_back(BuildCreatureActor(package, a));
  // Holds each NPC that is not a humanoid together with its binding, so that `BuildNpcEntity` need
  // not resolve it a second time.
  std::vector<std::pair<const VuldoNormalizedAnchor*, VuldoPopulationSourceBindingV02>> other_npcs;
  for (const VuldoNormalizedAnchor& a : npcs) {
    VuldoPopulationSourceBindingV02 binding = Resolve(a);
    if (binding.Kind == Kind::HumanoidActor) {
      plan.Actors.push_back(BuildHumanoidActor(package, a));
    } else {
      other_npcs.emplace_back(&a, std::move(binding));
    }
  }
  for (const auto& [anchor, binding] : other_npcs)
    plan.Entities.push_back(BuildNpcEntity(package, *anchor, binding));
  for (const VuldoNormalizedAnchor& a : quests)
    if (IsScriptAnchor(a)) plan.Entities.push_back(BuildScriptEntity(package, a));
  for (const VuldoNormalizedAnchor& a : loot) plan.Containers.push_back(BuildContainer(package, a));
  for (const VuldoNormalizedAnchor& a : items) plan.FixedItems.push_back(BuildFixedItem(package, a));

  SortById(plan.Actors);
  SortById(plan.Entities);
  SortById(plan.Containers);
  SortById(plan.FixedItems);
  // Runs once all four lists are filled, since an id may clash with one in another list.
  RequireOwnedAndUnique(plan);
  return plan;
}

}  // namespace vuldo::VuldoPopulationCompilerV02
