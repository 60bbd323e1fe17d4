/*
 * Checks source encounter rows and turns a row plus a spawn context into actor instances. A
 * registry is accepted only as a whole, after which its rows can be looked up by row index.
 * `Materialize` checks its row again, fills the fields common to both kinds through `BaseActor`,
 * then adds the creature or humanoid part. Humanoids share one chain of generator state, each
 * starting where the one before it stopped, so the order of actors affects their sex, equipment
 * and gold. Creatures draw nothing.
 */
#include "population/encounters/encounter_actor_factory.h"

#include <algorithm>
#include <set>
#include <string>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/population_source_registry.h"
#include "population/actors/humanoid_combat_profile.h"
#include "population/actors/humanoid_presentation.h"
#include "population/encounters/rand_encounter_table.h"

namespace vuldo {
namespace {

using Registry = VuldoSourceEncounterRegistryV02;

// Entity ids 0 to 23 are creatures and 24 to 41 are humanoid classes 0 to 17, so the class id is
// the entity id less 24.
constexpr std::int32_t HumanoidEntityBase = 24;
constexpr std::int32_t HumanoidClassCount = 18;

// Holds the conditions common to both selector kinds. The row index range matters beyond this
// check, because `Accept` uses the index to address its lookup table.
bool IsWellFormed(const VuldoSourceEncounterDefinitionV02& d) {
  return !IsBlank(d.StableId) && !IsBlank(d.ResolvedSelectorId) && d.Count >= 1 && d.OriginalRowIndex >= 0 &&
         d.OriginalRowIndex < Registry::RowCount && d.SelectionRule == Registry::RowSelectionRule &&
         d.AuthorityStatus == Registry::AcceptedAuthorityStatus;
}

// A creature row must have level 0, whereas a humanoid row needs 1 to 255, so a row cannot pass as
// both.
bool IsCreatureRow(const VuldoSourceEncounterDefinitionV02& d) {
  return d.EntityId >= 0 && d.EntityId < HumanoidEntityBase && d.Level == 0 &&
         std::string_view(d.ResolvedSelectorId).starts_with("VULDO-ACTOR-");
}

// The selector id has to name the same class as the entity id: entity 26 is class 2 and needs
// "VULDO-HUMANOID-CLASS-002-V01".
bool IsHumanoidRow(const VuldoSourceEncounterDefinitionV02& d) {
  const std::int32_t class_id = d.EntityId - HumanoidEntityBase;
  return class_id >= 0 && class_id < HumanoidClassCount && d.Level >= 1 && d.Level <= 255 &&
         d.ResolvedSelectorId == fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", class_id);
}

namespace vocabulary = VuldoPopulationVocabularyV01;

// Goes both into the profile generation and onto the actor, so the two state the same origin for
// the level.
constexpr std::string_view LevelAuthority = "SOURCE_BB_MON_03_LEVEL_EXACT";

// An empty material matches any, which is how the shield test asks for the family alone.
bool AnyItem(const VuldoHumanoidCombatProfileV01& profile, std::string_view family,
             std::string_view material) {
  return std::any_of(profile.GeneratedEquipment.begin(), profile.GeneratedEquipment.end(),
                     [&](const auto& item) {
                       return item.ItemFamily == family && (material.empty() || item.Material == material);
                     });
}

// Takes presentation and loot from the selector id and needs no generator state. The faction set
// by `BaseActor` stays in force for creatures.
void MakeCreature(VuldoActorInstance& actor, const VuldoSourceEncounterDefinitionV02& d) {
  actor.ActorTemplateId = d.ResolvedSelectorId;
  actor.ActorKind = vocabulary::CreatureKind;
  actor.PresentationResolverId = vocabulary::CreatureDirectionalPresentation;
  actor.PresentationSourceAssetId =
      VuldoPopulationSourceRegistryV02::SourceAssetForActorTemplate(d.ResolvedSelectorId);
  actor.PresentationAuthorityStatus = "SOURCE_RASTER_EXACT_P2_7_ACCEPTED";
  actor.CombatGenerationProfileId = vocabulary::CreatureTableCombatProfile;
  actor.SourceActorLevelAuthority = vocabulary::NotApplicableCreatureTable;
  actor.CombatGenerationAuthorityStatus = "SOURCE_CREATURE_TABLE_EXACT_P2_7_ACCEPTED";
  actor.LootTableReference = VuldoEncounterActorFactoryV01::CreatureLootReference(d.ResolvedSelectorId);
  actor.Disposition = vocabulary::GeneratedExact;
  actor.UnresolvedFields = {"original_initial_facing", "respawn_condition"};
}

// Returns the humanoid's profile, whose post-state the next humanoid starts from.
VuldoHumanoidCombatProfileV01 MakeHumanoid(VuldoActorInstance& actor,
                                           const VuldoSourceEncounterDefinitionV02& d,
                                           std::uint32_t prestate) {
  namespace generator = VuldoHumanoidCombatProfileGeneratorV01;
  const std::int32_t class_id = d.EntityId - HumanoidEntityBase;
  // The instance id is an input of the generation, so `BaseActor` must have set it before this
  // call. The profile comes first here because the presentation below is chosen from the sex and
  // equipment it generated.
  VuldoHumanoidCombatProfileV01 profile = generator::Generate(
      actor.StableInstanceId, class_id, d.Level, prestate, LevelAuthority, generator::GeneratorId);
  VuldoHumanoidPresentationInputV01 input;
  input.OriginalClassId = class_id;
  input.Sex = profile.Sex;
  input.PlateArmorEquipped = AnyItem(profile, "ARMOR", "PLATE");
  input.ChainArmorEquipped = AnyItem(profile, "ARMOR", "CHAIN");
  input.LeatherArmorEquipped = AnyItem(profile, "ARMOR", "LEATHER");
  // The first weapon in the generated list decides the one shown; without a weapon the input keeps
  // its default.
  const auto weapon = std::find_if(profile.GeneratedEquipment.begin(), profile.GeneratedEquipment.end(),
                                   [](const auto& item) { return item.ItemFamily == "WEAPON"; });
  if (weapon != profile.GeneratedEquipment.end())
    input.Weapon = generator::PresentationWeapon(weapon->OriginalItemId);
  input.ShieldEquipped = AnyItem(profile, "SHIELD", "");
  const VuldoHumanoidPresentationSelectionV01 selection =
      VuldoHumanoidPresentationResolverV01::Resolve(input);

  actor.ActorTemplateId = d.ResolvedSelectorId;
  actor.ActorKind = vocabulary::HumanoidClassKind;
  actor.OriginalClassId = class_id;
  actor.OriginalClassCode = profile.FullClassCode;
  actor.PresentationResolverId = selection.ResolverId;
  actor.PresentationSourceAssetId = selection.ResolveBodyAsset(1);
  actor.PresentationAuthorityStatus = "SOURCE_SELECTOR_EXACT_GENERATED_SEX_AND_EQUIPMENT";
  actor.CombatGenerationProfileId = generator::GeneratorId;
  actor.SourceActorLevel = d.Level;
  actor.SourceActorLevelAuthority = LevelAuthority;
  // The state before and after and the draw count are kept on the actor, so its place in the chain
  // can be checked against its neighbours.
  actor.CombatGenerationRngPrestate = prestate;
  actor.CombatGenerationRngPoststate = profile.ConstructorFullRngPoststate;
  actor.CombatGenerationRngConsumptionCount = profile.ConstructorFullRngConsumptionCount;
  actor.CombatGenerationAuthorityStatus = profile.CombatAuthorityStatus;
  actor.GeneratedEquipmentAuthorityStatus = profile.CombatAuthorityStatus;
  // Replaces the creature faction that `BaseActor` gave the actor.
  actor.HostilityFaction = vocabulary::HostileHumanoid;
  actor.LootTableReference = fmt::format("VULDO-HUMANOID-LOOT-REF-CLASS-{:03}-V01", class_id);
  actor.Disposition = vocabulary::GeneratedBounded;
  actor.UnresolvedFields = {"global_magic_identity_collision_retry", "original_initial_facing",
                            "respawn_condition"};
  // The reference list follows the order of the item list, so entry i of both describes the same
  // item as long as the references started empty.
  for (const VuldoGeneratedHumanoidItemV01& item : profile.GeneratedEquipment)
    actor.FixedEquipmentReferences.push_back(item.ItemDefinitionId);
  actor.FixedEquipmentItems = profile.GeneratedEquipment;
  actor.GeneratedGoldAmount = profile.GeneratedGoldAmount;
  return profile;
}

}  // namespace

// Validation comes first and throws on failure, so no accepted object exists for a registry that
// did not pass. It also makes the row indexes usable as array positions below.
VuldoAcceptedEncounterRegistryV01 VuldoAcceptedEncounterRegistryV01::Accept(
    VuldoSourceEncounterRegistryV02 registry, std::string_view expected_selector_sha256) {
  VuldoEncounterActorFactoryV01::ValidateRegistry(registry, expected_selector_sha256);
  VuldoAcceptedEncounterRegistryV01 accepted;
  // The check leaves exactly one record for each row index 0..84.
  for (std::size_t i = 0; i < registry.Records.size(); ++i)
    accepted.record_of_row_[static_cast<std::size_t>(registry.Records[i].OriginalRowIndex)] =
        static_cast<std::int32_t>(i);
  // The move must follow the loop, which still reads the records. Behind a pointer to const, the
  // checked rows cannot be changed through this object.
  accepted.registry_ = std::make_shared<const VuldoSourceEncounterRegistryV02>(std::move(registry));
  return accepted;
}

// Records may come in any order, so the row index is first mapped to a record position: if row 84
// is stored first, entry 84 of the map holds 0. The reference points into the shared registry and
// must not outlive it.
const VuldoSourceEncounterDefinitionV02& VuldoAcceptedEncounterRegistryV01::DefinitionAtRow(
    std::int32_t row_index) const {
  RequireInRange(row_index >= 0 && row_index < Registry::RowCount, "rowIndex");
  return registry_->Records[static_cast<std::size_t>(record_of_row_[static_cast<std::size_t>(row_index)])];
}

namespace VuldoEncounterActorFactoryV01 {

// Cheap whole-registry checks run before those on single rows, and the first failure throws.
// Together they prove full coverage: 85 records with distinct indexes, all within 0 to 84, leave
// no row missing or doubled.
void ValidateRegistry(const VuldoSourceEncounterRegistryV02& registry,
                      std::string_view expected_selector_sha256) {
  RequireOperation(registry.RegistryId == RegistryId, "Encounter registry identity mismatch.");
  RequireOperation(registry.Records.size() == static_cast<std::size_t>(Registry::RowCount),
                   "Accepted BB_MON_03 encounter denominator must contain 85 rows.");
  VuldoRandEncounterAuthorityV01::ValidateLevelSelectorMatrix(registry.EncounterTableLevelSelectors,
                                                              registry.EncounterTableLevelSelectorsSha256,
                                                              expected_selector_sha256);

  // The views point into the registry's own strings, which outlive this local set, so no id is
  // copied.
  std::set<std::string_view> stable_ids;
  std::set<std::int32_t> row_indexes;
  for (const VuldoSourceEncounterDefinitionV02& d : registry.Records) {
    // A repeated stable id skips the second insert; this does no harm, as the next statement
    // throws.
    const bool unique = stable_ids.insert(d.StableId).second && row_indexes.insert(d.OriginalRowIndex).second;
    RequireOperation(unique, "Encounter source rows must have unique stable and original identities.");
  }
  // Uniqueness alone would let an index such as 200 through; the range is checked here.
  for (const VuldoSourceEncounterDefinitionV02& d : registry.Records) ValidateDefinition(d);
}

// The common conditions are tested before the kind, so a row with several faults reports the
// general one. `Materialize` calls this too, because it accepts a definition that need not come
// from an accepted registry.
void ValidateDefinition(const VuldoSourceEncounterDefinitionV02& d) {
  RequireOperation(IsWellFormed(d), "Encounter source row is malformed or lacks accepted authority: {}",
                   d.StableId);
  if (d.SelectorKind == Registry::CreatureSelectorKind) {
    RequireOperation(IsCreatureRow(d), "Creature encounter row disagrees with the source selector domain: {}",
                     d.StableId);
  } else if (d.SelectorKind == Registry::HumanoidSelectorKind) {
    RequireOperation(IsHumanoidRow(d),
                     "Humanoid encounter row disagrees with the source class/level domain: {}", d.StableId);
  } else {
    Throw(ErrorKind::InvalidOperation, "Encounter selector kind is unsupported: " + d.SelectorKind);
  }
}

// Swaps the prefix and keeps the core: "VULDO-ACTOR-X-V01" becomes
// "VULDO-CREATURE-LOOT-REF-X-V01". An id lacking the prefix or suffix is used with whatever it
// has, without an error.
std::string CreatureLootReference(std::string_view actor_template_id) {
  std::string_view core = actor_template_id;
  if (core.starts_with("VULDO-ACTOR-")) core.remove_prefix(std::string_view("VULDO-ACTOR-").size());
  if (core.ends_with("-V01")) core.remove_suffix(std::string_view("-V01").size());
  return fmt::format("VULDO-CREATURE-LOOT-REF-{}-V01", core);
}

// Fills what both kinds share; the caller must still apply `MakeCreature` or `MakeHumanoid`, which
// set the kind, template and presentation. The ordinal picks the actor's entry in the three
// parallel placement lists.
VuldoActorInstance BaseActor(const VuldoSourceEncounterDefinitionV02& definition,
                             const VuldoEncounterSpawnContextV01& context, std::int32_t ordinal,
                             std::string stable_instance_id) {
  const auto i = static_cast<std::size_t>(ordinal);
  VuldoActorInstance actor;
  actor.SchemaId = vocabulary::EntitySchemaId;
  actor.StableInstanceId = std::move(stable_instance_id);
  actor.SourceRecordId = fmt::format("BB_MON_03#row:{:03}", definition.OriginalRowIndex);
  actor.MapId = context.MapId;
  actor.Level = context.MapLevelIndex;
  // `at` throws for an ordinal outside the lists, and a negative one becomes a huge index that
  // fails the same way.
  actor.Cell = context.Cells.at(i);
  actor.SubcellPosition = context.SubcellPositions.at(i);
  actor.Elevation = context.Elevations.at(i);
  actor.AuthorityProvenance = {definition.AuthorityStatus, definition.SelectionRule,
                               context.RngAuthorityStatus};
  actor.SourceEncounterDefinitionId = definition.StableId;
  // Facing 0 is a fallback and is labelled so; both kinds also list the initial facing among their
  // unresolved fields.
  actor.InitialFacingDegrees = 0;
  actor.InitialFacingAuthority = vocabulary::NorthFallbackFacing;
  actor.SpawnMode = "RANDOM_ENCOUNTER_REGION";
  actor.ActivationState = vocabulary::ActiveHostile;
  actor.HostilityFaction = vocabulary::HostileCreature;
  actor.PersistenceProfileId = vocabulary::ActorPersistence;
  actor.RespawnAuthorityState = vocabulary::RespawnDisabled;
  return actor;
}

// Builds one actor for each cell in the context, in cell order. The same definition and context
// give the same instance ids, so a new spawn needs its own `SpawnEventId` to be told apart.
VuldoEncounterActorMaterializationV01 Materialize(const VuldoSourceEncounterDefinitionV02& definition,
                                                  const VuldoEncounterSpawnContextV01& context) {
  ValidateDefinition(definition);
  RequireOperation(
      !IsBlank(context.MapId) && !IsBlank(context.SpawnEventId) && !IsBlank(context.RngAuthorityStatus),
      "Encounter spawn context identity and RNG authority are required.");
  // The number of cells, not the row's count, sets how many actors appear: a row with count 5 and
  // three cells yields three. More cells than the count, none at all, or lists of unequal length
  // are refused.
  const std::size_t n = context.Cells.size();
  RequireOperation(
      n >= 1 && static_cast<std::size_t>(definition.Count) >= n && context.SubcellPositions.size() == n &&
          context.Elevations.size() == n,
      "Encounter spawn context must provide one topology-approved placement per available source "
      "actor slot.");

  const bool humanoid = definition.SelectorKind == Registry::HumanoidSelectorKind;
  VuldoEncounterActorMaterializationV01 result;
  result.FactoryId = FactoryId;
  result.SourceEncounterDefinitionId = definition.StableId;
  result.SourceRngPrestate = context.SourceRngPrestate;
  std::uint32_t state = context.SourceRngPrestate;
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto ordinal = static_cast<std::int32_t>(i);
    // The ordinal keeps ids distinct within one spawn: map "M", level 2, event "E", row 12 gives
    // "M:L002:encounter:E:row:012:actor:000" for the first actor.
    std::string id =
        fmt::format("{}:L{:03}:encounter:{}:row:{:03}:actor:{:03}", context.MapId, context.MapLevelIndex,
                    context.SpawnEventId, definition.OriginalRowIndex, ordinal);
    VuldoActorInstance actor = BaseActor(definition, context, ordinal, std::move(id));
    if (humanoid) {
      const VuldoHumanoidCombatProfileV01 profile = MakeHumanoid(actor, definition, state);
      // Passes the end state on to the next humanoid. Without this, the group's members would all
      // be generated from the same state.
      state = profile.ConstructorFullRngPoststate;
      total += profile.ConstructorFullRngConsumptionCount;
    } else {
      MakeCreature(actor, definition);
    }
    result.Actors.push_back(std::move(actor));
  }
  // For creatures this equals the prestate and the count is 0; for humanoids it is the last
  // actor's end state, from which a caller can carry on the sequence.
  result.ConstructorFullRngPoststate = state;
  result.ConstructorFullRngConsumptionCount = total;
  result.AuthorityStatus = humanoid ? "SOURCE_ROW_CLASS_LEVEL_GOLD_EQUIPMENT_AND_CONSTRUCTOR_RNG_CONNECTED"
                                    : "SOURCE_ROW_AND_CREATURE_TABLE_EXACT";
  return result;
}

}  // namespace VuldoEncounterActorFactoryV01
}  // namespace vuldo
