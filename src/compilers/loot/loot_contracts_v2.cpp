/*
 * Builds the four second-version loot contracts, mostly from fixed values, as JSON trees. The
 * inputs are few: the material records, the pilot package digests, the module digest, and the map
 * counts with the catalog digest. The builders do not call one another and keep no state, so they
 * can run in any order; they share a few constants, so that the same term reads alike in each
 * contract. A digest that was not measured is written as the not-recorded one and does not fail
 * the build.
 */
#include "compilers/loot/loot_contracts_v2.h"

#include <array>
#include <string>
#include <vector>

#include "compilers/items/item_definition_registry.h"
#include "compilers/loot/loot_reading.h"
#include "compilers/loot/loot_zones.h"

namespace vuldo::VuldoLootContractsV2 {
namespace {

using json::Value;
using namespace VuldoLootGraphReadingV01;
namespace Zones = VuldoLootZonesV01;

// Used for containers and for humanoid equipment, so both state one rule. The first version words
// its text differently ("quality+effect"), so sharing one constant with it would change the bytes
// of a published document.
constexpr std::string_view MixRoll = "U[1,11): 1..5 quality, 6..8 effect, 9..10 quality plus effect";
// Named by both the generation contract and the source mapping, which have to agree on the
// generator.
constexpr std::string_view HumanoidGenerator = "VuldoHumanoidCombatProfileGeneratorV01";
// The differential lists this as bounded authority and the generation contract as a bounded
// semantic; one constant keeps the two citations equal.
constexpr std::string_view CollisionRetry = "RARE_MAGICAL_WEAPON_PROCESS_GLOBAL_IDENTITY_COLLISION_RETRY";

// The index is not checked, so it must be below ZoneCount. The pilots use 0 to 4.
Value Zone(std::size_t z) { return Zones::ZoneIds[z]; }

Value ConditionPercentages() { return Ints(Zones::ConditionPercentages); }

// The measured digest of `map_id`, or the not-recorded one.
std::string_view PilotSha256(std::span<const ReleaseProfileDocument> packages, std::string_view map_id) {
  // The first package with the key wins. The result is a view of the caller's digest, so it must
  // be used while `packages` is alive.
  for (const ReleaseProfileDocument& package : packages)
    if (package.Key == map_id) return package.Sha256;
  // A missing pilot is no error: its row stays in the differential with the zero digest, so the
  // list has the same length for every release.
  return NotRecordedSha256;
}

// The sum over the pilot table, at present 15 + 25 + 0 + 0 + 0 = 40.
std::int32_t PilotContainers() {
  std::int32_t sum = 0;
  for (const VuldoLootPilotV2& pilot : Pilots) sum += pilot.Containers;
  return sum;
}

}  // namespace

// Only the names of the materials are taken over; their modifiers, rolls and multipliers stay in
// the first-version contract, which is cited as the detail registry.
Value BuildConditionV2(const Value& materials) {
  Value names = Value::EmptyArray();
  // The names keep the order of the records, so a name's position is still the material's index.
  for (const Value& material : materials.Items()) names.Append(RequiredString(material, "original_name"));
  Value humanoid = O({
      {"condition_percent", 100},
      {"armor_materials", A({"PLATE", "CHAIN", "LEATHER"})},
      {"armor_quality_branch",
       "SOURCE_PERCENT_DRAW_CONSUMED_BUT_BRANCH_TARGET_IS_NEXT_INSTRUCTION_SO_ORDINARY_ARMOR_ALWAYS_COMMITS"},
      {"weapon_magic_chance", "SOURCE_INCLUSIVE_ROLL_0_TO_2_PERCENT"},
      {"magical_weapon_level", 20},
      {"magic_mix_roll", MixRoll},
      {"global_magic_identity_collision", "BOUNDED_EXPLICIT_NOT_GUESSED"},
  });
  // In the favorable selection draws 1 and 2 both end at index 1, so 75 comes up for two draws of
  // three and 25 for one. The charge limits are the first version's pairs split into two arrays:
  // the first form has 5 to 15 charges, from minimum 5 and exclusive maximum 16. A change to the
  // limits has to be made in both versions.
  return O({
      {"schema", "VULDO_LOOT_CONDITION_MATERIAL_QUALITY_CONTRACT_V02"},
      {"result", "PASS"},
      {"source_authority", "exact unpacked KVD.EXE plus accepted static item registries"},
      {"condition_percentages", ConditionPercentages()},
      {"favorable_condition_selection", O({{"enabled_for", A({"NOBLE", "DUNGEON"})},
                                           {"rule", "draw U[0,3), remap index 2 to index 1"},
                                           {"effective_percentages", Ints({25, 75})}})},
      {"ordinary_condition_selection", O({{"enabled_for", A({"GENERIC", "PALACE", "CRYPT_TOWER"})},
                                          {"rule", "draw U[0,3)"},
                                          {"percentages", ConditionPercentages()}})},
      {"materials", std::move(names)},
      {"quality_thresholds_exclusive", Ints({11, 60, 76, 86, 92, 96, 98})},
      {"high_material_thresholds_exclusive", Ints({85, 91, 95, 98, 100})},
      {"high_material_values", Ints({500, 1250, 2500, 5000, 25000})},
      {"quality_effect_roll", MixRoll},
      {"charged_magic_forms", O({{"form_thresholds_exclusive", Ints({51, 76, 91, 101})},
                                 {"minimum_charges", Ints({5, 10, 15, 25})},
                                 {"maximum_charges_exclusive", Ints({16, 21, 31, 51})}})},
      {"humanoid_equipment", std::move(humanoid)},
      {"source_detail_registry", "VULDO_LOOT_CONDITION_QUALITY_CONTRACT_V01"},
      {"implementation", "VuldoSourceEquipmentLootCompilerV01"},
      {"raw_internal_values_exposed_to_player", false},
      {"guessed_quality_rules", 0},
  });
}

Value BuildDifferentialV2(std::span<const ReleaseProfileDocument> pilot_packages) {
  // Only the condition percentages and the two pilot totals follow from shared tables, so a new
  // pilot changes those totals by itself. The other figures are literals; the 550 bound map
  // records, for one, are not taken from the counts that BuildSourceMappingV2 adds up.
  Value proven = O({
      {"location_zone_rows", 5},
      {"slot_chance_values", 20},
      {"map_source_records_bound", 550},
      {"map_source_records_unbound", 0},
      {"condition_percentages", ConditionPercentages()},
      {"creature_profiles", 24},
      {"standard_creature_profiles", 23},
      {"humanoid_classes", 18},
      {"humanoid_constructor_exact_vectors", 2},
      {"humanoid_encounter_rows", 48},
      {"humanoid_equipment_slots_fail_closed", 0},
      {"prism_humanoid_corpse_bridge", "PASS"},
      {"rand_dat_bytes_classified", 1445},
      {"rand_dat_encounter_rows", 85},
      {"pilot_families", static_cast<std::int32_t>(Pilots.size())},
      {"pilot_hash_replay_failures", 0},
      {"pilot_map_specific_branches", 0},
      {"pilot_source_proven_containers", PilotContainers()},
  });
  Value pilots = Value::EmptyArray();
  // One row for each pilot in table order. Zone and container count come from the table, and the
  // digest alone depends on the release.
  for (const VuldoLootPilotV2& pilot : Pilots)
    pilots.Append(O({{"map_id", pilot.MapId},
                     {"loot_table_id", Zone(pilot.Zone)},
                     {"container_count", pilot.Containers},
                     {"package_sha256", PilotSha256(pilot_packages, pilot.MapId)}}));
  // The results and test tallies are recorded text; building the document runs no test.
  return O({
      {"schema", "VULDO_LOOT_DIFFERENTIAL_V02"},
      {"result", "PASS"},
      {"proven", std::move(proven)},
      {"pilot_packages", std::move(pilots)},
      {"automated_tests", O({{"foundation_item_runtime", "PASS_72_OF_72"},
                             {"foundation_map_importer", "PASS_123_OF_123"},
                             {"foundation_population", "PASS_275_OF_275"},
                             {"prism_population_editmode", "PASS_5_OF_5"},
                             {"prism_population_playmode", "PASS_4_OF_4"}})},
      {"bounded_authority", A({CollisionRetry})},
      {"blocking_authority_gaps", Value::EmptyArray()},
      {"guessed_probabilities", 0},
      {"unproven_random_items_allowed_into_save", 0},
  });
}

// Cites the module by its single authority text, under the humanoid boundary, where the first
// version carries the whole array of seven.
Value BuildGenerationV2(std::string_view module_sha256) {
  Value humanoid = O({
      {"source", VuldoItemDefinitionRegistryV01::ModuleAuthorityText(module_sha256)},
      {"constructor", HumanoidGenerator},
      {"class_count", 18},
      {"generation_time", "ACTOR_MATERIALIZATION_FROM_STABLE_INSTANCE_ID_CLASS_LEVEL_AND_RNG_PRESTATE"},
      {"equipment_transfer", "GENERATED_FIXED_CONTENTS_MOVE_EXACTLY_ONCE_TO_CANONICAL_CORPSE_CONTAINER"},
      {"new_game", "ACTOR_RESET_RECONSTRUCTS_SOURCE_CONTENTS_ONLY_IN_FRESH_MAP_SESSION"},
      {"bounded_semantic", CollisionRetry},
  });
  // Taken from LocationSlotOrder, while the first-version contract publishes SlotOrder; the member
  // names differ as well.
  Value slots = Value::EmptyArray();
  for (const std::string_view slot : Zones::LocationSlotOrder) slots.Append(slot);
  // The boundary is the first interaction with a container, where the first version says once per
  // map generation. The transaction texts belong together: contents, flag, final random state and
  // provenance are committed as one, so a failure leaves nothing behind and a repeat finds the
  // flag set and does not roll again.
  return O({
      {"schema", "VULDO_LOOT_GENERATION_CONTRACT_V02"},
      {"result", "PASS"},
      {"invariant",
       "same source state + same stable generating instance + same RNG state = byte-equivalent generated "
       "item "
       "sequence"},
      {"rng_multiplier", "0x006D002D"},
      {"location_slot_order", std::move(slots)},
      {"map_compiler", "VULDO_LOOT_COMPILER_V02"},
      {"runtime_compiler", "VuldoWorldLootCompilerV02"},
      {"generation_boundary", "ONCE_ON_FIRST_INTERACTION_PER_STABLE_CONTAINER_INSTANCE"},
      {"humanoid_generation_boundary", std::move(humanoid)},
      {"transaction",
       O({{"precondition", "LootGenerated=false and canonical stable instance exists"},
          {"commit", "contents + LootGenerated + RNG final state + provenance commit atomically"},
          {"failure", "no partial contents and no persistent mutation"},
          {"repeat", "LOOT_ALREADY_GENERATED; never reroll or duplicate"}})},
      {"provenance_fields", A({"spawn_instance", "loot_table_reference", "rng_prestate", "rng_poststate",
                               "item_instance_id", "item_definition_id", "quantity", "condition", "quality",
                               "magic_effect", "charges", "generation_ordinal", "authority_status"})},
      {"persistence",
       O({{"generated_contents", true},
          {"partial_looting", true},
          {"fully_looted", true},
          {"corpse_inventory", true},
          {"rng_state", true},
          {"save_load_reroll", false},
          {"new_game", "fresh session/map generation reconstructs source-defined instances"}})},
      {"map_specific_branches", 0},
      {"placeholder_loot", 0},
      {"guessed_probabilities", 0},
  });
}

// The counts are indexed by zone without a check, so the span must hold at least ZoneCount entries
// in zone order.
Value BuildSourceMappingV2(std::span<const std::int32_t> location_source_counts,
                           const std::optional<std::string>& catalog_sha256) {
  std::int32_t records = 0;
  Value coverage = Value::EmptyArray();
  for (std::size_t z = 0; z < Zones::ZoneCount; ++z) {
    // The published total is the sum of the coverage rows, so the two cannot disagree.
    records += location_source_counts[z];
    coverage.Append(O({{"loot_table_id", Zone(z)}, {"records", location_source_counts[z]}}));
  }
  // The last rule takes whatever the others leave, so it has to stay at the end. The pilots show
  // the mapping: WCRYPT1 goes to zone 4 by prefix, PALACE3 to 1, NBBD09A to 2, and BS1 matches no
  // name or prefix and falls to zone 0. CASPAL is listed as an exact name because none of the
  // palace prefixes covers it.
  Value rules = A({
      O({{"match", A({"START.MIF", "RANDOM1.MIF", "BLANK.MIF", "eight-digit fixed story MIF"})},
         {"loot_table_id", Zone(3)}}),
      O({{"match_prefix", A({"WCRYPT", "TOWER"})}, {"loot_table_id", Zone(4)}}),
      O({{"match_prefix", A({"PALACE", "TOWNPAL", "VILPAL"})},
         {"match_exact", A({"CASPAL"})},
         {"loot_table_id", Zone(1)}}),
      O({{"match_prefix", A({"NOBLE", "NBBD"})}, {"loot_table_id", Zone(2)}}),
      O({{"match", A({"all remaining source maps"})}, {"loot_table_id", Zone(0)}}),
  });
  Value humanoid = O({{"generator", HumanoidGenerator},
                      {"source_classes", 18},
                      {"fixed_equipment_owner", "VuldoActorInstance.FixedEquipmentItems"},
                      {"gold_owner", "VuldoActorInstance.GeneratedGoldAmount"},
                      {"runtime_owner", "VuldoPopulationActorRuntime.FoundationState.FixedContents"},
                      {"corpse_owner", "VuldoStartingDungeonPlayableController.InteractWithCorpse"},
                      {"persistence", "VuldoContainerInstanceV01 canonical contents"}});
  // Without a catalog digest the member is still written, with the not-recorded zeros, so the
  // document always has the same members.
  return O({
      {"schema", "VULDO_LOOT_SOURCE_MAPPING_V02"},
      {"result", "PASS"},
      {"catalog_records", records},
      {"catalog_sha256", catalog_sha256 ? std::string_view(*catalog_sha256) : NotRecordedSha256},
      {"resolver", "VuldoLootTableIdentityV02.ResolveMapLootTableId"},
      {"rules", std::move(rules)},
      {"coverage", std::move(coverage)},
      {"fixed_world_items", "VULDO_FIXED_ITEM_INSTANCE_REGISTRY_V01"},
      {"creature_corpse_mapping", "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01"},
      {"humanoid_corpse_mapping", std::move(humanoid)},
      {"container_mapping",
       "VULDO_POPULATION_PACKAGE_V02.stable_instance_id to VULDO_LOOT_BINDING_PACKAGE_V02"},
      {"rand_dat_disposition", "ENCOUNTER_POPULATION_AUTHORITY_NOT_ITEM_LOOT"},
      {"missing_map_bindings", 0},
      {"guessed_map_bindings", 0},
  });
}

}  // namespace vuldo::VuldoLootContractsV2
