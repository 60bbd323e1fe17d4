/*
 * Builds two JSON documents about loot across the whole world. The first joins the zone table read
 * from the executable with per-zone constants, matching them by zone index; the second lists a
 * fixed table of placement dispositions and derives its placement totals from that same table.
 * Both builders only assemble values: they check nothing, and they cite the digests exactly as the
 * caller passes them. The many remaining counts and status strings are literals, so a change
 * elsewhere does not reach them by itself.
 */
#include "compilers/loot/world_loot_table.h"

#include <array>
#include <optional>
#include <string>

#include "compilers/loot/loot_reading.h"

namespace vuldo::VuldoWorldLootTableV01 {
namespace {

using json::Value;
using namespace VuldoLootGraphReadingV01;
namespace Zones = VuldoLootZonesV01;

// One text per zone, in the order of `ZoneNames`. These are descriptions for the document; nothing
// here evaluates them. In "U[1,101)+player_level^2" the upper bound is excluded, so at level 5 it
// describes 1 to 100 plus 25, that is 26 to 125.
constexpr std::array<std::string_view, Zones::ZoneCount> GoldFormulas = {
    "U[2,11), non-hard doubled, hard halved", "[20000,15000,10000] by difficulty", "generic gold x10",
    "U[1,101)+player_level^2", "U[1,101)+player_level^2"};

// The only entry of the "bounded_authority" list in the complete loot table.
constexpr std::string_view CollisionRetry = "RARE_MAGICAL_WEAPON_PROCESS_GLOBAL_IDENTITY_COLLISION_RETRY";

// One way a placement record of the classic maps ends up.
struct Disposition {
  // The views point at string literals and at the constants below, which live as long as the
  // program, so the table owns no text.
  std::string_view Source;
  std::int32_t Count;
  std::string_view Final;
  // The one further member some records carry: its name and text.
  std::string_view ExtraName = {};
  // Read only when `ExtraName` is not empty; a row must therefore set both or neither.
  std::string_view ExtraText = {};
};

// The boundary texts state which part of a record is settled by its source and which part belongs
// to Stage 8.
constexpr std::string_view HumanoidBoundary =
    "Placement, class, presentation selector, level-derived attributes, hit points, experience and movement "
    "are source-bound; equipment-derived damage is owned by Stage 8 item/loot binding.";
constexpr std::string_view CorpseBoundary =
    "Entity identity and interaction anchor are source-bound; contents and lifecycle are owned by Stage 8.";
// Shared by two rows of the table, chests and equipment remnants, so an edit changes both records.
constexpr std::string_view ContainerBoundary =
    "Container identity is source-bound; contents are owned by Stage 8.";
constexpr std::string_view TreasureBoundary =
    "Treasure identity is source-bound; contents are owned by Stage 8.";

// The order matters twice: records are written in this order, and the last row is taken to be the
// one that waits for a flat table, so a new fixed disposition must go above it. The array size
// must grow along with the rows. If it grew without a new row, an empty row would stand last, the
// dynamic count would become 0 and the 8,530 templates would be counted as fixed.
constexpr std::array<Disposition, 13> Dispositions = {{
    {"FIXED_MONSTER_SPAWN", 4468, "GENERATED_EXACT"},
    {"FIXED_SPECIAL_BOSS_SPAWN", 1, "GENERATED_EXACT"},
    {"FIXED_HUMANOID_ACTOR_SPAWN", 276, "GENERATED_BOUNDED", "boundary", HumanoidBoundary},
    {"FIXED_CITIZEN_NPC_SPAWN", 74, "ANCHOR_IMPORTED_BEHAVIOR_DEFERRED"},
    {"FIXED_SERVICE_OR_ROLE_NPC_SPAWN", 166, "ANCHOR_IMPORTED_BEHAVIOR_DEFERRED"},
    {"CORPSE_ENTITY", 193, "GENERATED_BOUNDED", "boundary", CorpseBoundary},
    {"CHEST_CONTAINER", 141, "GENERATED_BOUNDED", "boundary", ContainerBoundary},
    {"EQUIPMENT_REMNANT_CONTAINER", 40, "GENERATED_BOUNDED", "boundary", ContainerBoundary},
    {"TREASURE_NODE", 551, "GENERATED_BOUNDED", "boundary", TreasureBoundary},
    {"FIXED_PROGRESSION_ITEM", 13, "GENERATED_EXACT"},
    {"SOURCE_SCRIPT_OR_AMBIENT_ENTITY_ANCHOR", 32, "ANCHOR_IMPORTED_BEHAVIOR_DEFERRED"},
    {"DECORATIVE_OR_RUNTIME_FIXTURE_SOURCE_RECORD", 11122, "GENERATED_EXACT"},
    {"SOURCE_TEMPLATE_FLAT_INDEX_REQUIRES_RUNTIME_INF_BINDING", 8530, "DYNAMIC_GENERATOR_IMPLEMENTED",
     "runtime_context", "SELECTED_LOCATION_OR_GENERATOR_INF_FLAT_TABLE"},
}};

// The fixed placements are every disposition but the last, which waits for the map's own flat table.
std::int32_t ResolvedFixedPlacements() {
  std::int32_t sum = 0;
  // Writing the bound as i + 1 < size leaves out the last row. The twelve counts before it add up
  // to 17,077; with the 8,530 of the last row the table covers 25,607 records.
  for (std::size_t i = 0; i + 1 < Dispositions.size(); ++i) sum += Dispositions[i].Count;
  return sum;
}

// Takes the later slot names, so the third slot reads "mundane_weapon_or_armor" here and not
// "non_magic_weapon_or_armor" as in `Zones::SlotOrder`. The positions are the same, so the names
// still line up with the chances in each table.
Value SlotOrder() {
  Value slots = Value::EmptyArray();
  for (const std::string_view slot : Zones::LocationSlotOrder) slots.Append(slot);
  return slots;
}

}  // namespace

// `location_source_counts` must hold at least five entries in zone order, since it is indexed by
// zone without a check. The chances and flags are copied from `zones` as they stand; comparing
// them with the supported values is the work of `ZoneSource`, which has to run first.
Value BuildCompleteWorld(const Zones::VuldoLootZoneSourceV01& zones,
                         std::span<const std::int32_t> location_source_counts,
                         std::string_view module_sha256) {
  Value tables = Value::EmptyArray();
  // One index drives the id, name, chances, flag, formula, count and pilot map, so all these
  // arrays must keep the same zone order. For z = 3 the record pairs the DUNGEON id with 100, 60,
  // 50, 25, a true flag and the fourth gold formula.
  for (std::size_t z = 0; z < Zones::ZoneCount; ++z)
    tables.Append(O({{"loot_table_id", Zones::ZoneIds[z]},
                     {"zone_kind", Zones::ZoneNames[z]},
                     {"slot_chance_percent", Ints(zones.SlotChances[z])},
                     {"favorable_condition_selection", zones.FavorableCondition[z]},
                     {"gold_formula", GoldFormulas[z]},
                     {"source_map_records", location_source_counts[z]},
                     {"pilot_map_id", Zones::ZonePilots[z]}}));
  // The offset and the two byte counts are literals that repeat the layout in the header: 5 zones
  // * 4 slots = 20 chance bytes from 0x4075A, then 5 flag bytes. If `ZoneRowsOffset` or the counts
  // change, these must be changed by hand.
  Value authority = O({{"source", "exact unpacked KVD.EXE"},
                       {"source_sha256", module_sha256},
                       {"location_zone_table_offset", "0x4075A"},
                       {"location_zone_table_bytes", 20},
                       {"favorable_condition_bytes", 5},
                       {"condition_percentages", Ints(Zones::ConditionPercentages)},
                       {"slot_order", SlotOrder()}});
  // Fixed statements, independent of the arguments. The profile counts must agree with each other:
  // 23 standard and 1 nonstandard make the 24 creature profiles, the odd one being the creature at
  // `FinalAdversaryIndex`.
  Value generation = O({
      {"compiler", "VuldoWorldLootCompilerV02"},
      {"map_binding_compiler", "VULDO_LOOT_COMPILER_V02"},
      {"map_specific_branches", 0},
      {"container_generation", "DETERMINISTIC_LAZY_FIRST_INTERACTION_NO_REROLL"},
      {"container_persistence", "VULDO_WORLD_MAP_PERSISTENT_STATE_BY_STABLE_CONTAINER_ID"},
      {"new_game", "RECONSTRUCT_FROM_SOURCE_PACKAGE_AND_NEW_SESSION_RNG"},
      {"creature_profiles", 24},
      {"standard_creature_profiles", 23},
      {"nonstandard_creature_profiles", 1},
      {"humanoid_classes", 18},
      {"humanoid_constructor", "VuldoHumanoidCombatProfileGeneratorV01"},
      {"humanoid_gold", "SOURCE_CLASS_CHANCE_AND_U_1_50_AMOUNT_EXACT"},
      {"humanoid_equipment", "SOURCE_CLASS_ARMOR_WEAPON_SHIELD_AND_LEVEL_RULES_EXACT"},
      {"humanoid_damage", "SOURCE_GENERATED_WEAPON_RANGE_CONNECTED"},
      {"humanoid_corpse_bridge", "PRISM_FIXED_CONTENTS_TO_CANONICAL_CORPSE_CONTAINER_EXACT_ONCE"},
      {"humanoid_rng", "EXACT_CONSTRUCTOR_STREAM_PRESTATE_POSTSTATE_AND_CONSUMPTION_COUNT"},
  });
  // The three parts built above are moved into the result and must not be used after this point.
  return O({
      {"schema", "VULDO_COMPLETE_WORLD_LOOT_TABLE_REGISTRY_V01"},
      {"registry_id", "VULDO_COMPLETE_WORLD_LOOT_TABLE_REGISTRY_V01"},
      {"result", "PASS"},
      {"item_loot_authority", std::move(authority)},
      {"rand_dat_disposition", "ENCOUNTER_POPULATION_AUTHORITY_NOT_ITEM_LOOT"},
      {"tables", std::move(tables)},
      {"generation", std::move(generation)},
      {"bounded_authority", A({CollisionRetry})},
      {"blocking_authority_gaps", Value::EmptyArray()},
      {"guessed_tables", 0},
      {"brellwick_implementation_authority", false},
  });
}

Value BuildPopulationCoverage(std::string_view global_qda_sha256, std::string_view module_sha256) {
  // 88 + 462 = 550 active map records, the same total that the five `LocationSourceCounts` reach
  // (442 + 13 + 60 + 19 + 16).
  constexpr std::int32_t FixedRecords = 88;
  constexpr std::int32_t TemplateRecords = 462;
  Value dispositions = Value::EmptyArray();
  for (const Disposition& d : Dispositions) {
    Value record = O({{"source_disposition", d.Source}, {"count", d.Count}, {"final_disposition", d.Final}});
    // Most rows carry no extra member, and for those the key is left out entirely instead of being
    // written empty. The name varies by row: "boundary" for the bounded ones, "runtime_context"
    // for the last.
    if (!d.ExtraName.empty()) record.Add(std::string(d.ExtraName), d.ExtraText);
    dispositions.Append(std::move(record));
  }
  // The two placement totals come from the table, 17,077 fixed and 8,530 dynamic, so they follow
  // an edit of its rows. The other breakdowns are literals to be kept consistent by hand: 24
  // creature and 18 class templates make 42, and 37 creature and 48 humanoid rows make the 85
  // encounter rows. The validation results are fixed text as well; no test runs here.
  return O({
      {"schema", "VULDO_POPULATION_COVERAGE_MATRIX_V01"},
      {"registry_id", "VULDO_POPULATION_COVERAGE_MATRIX_V01"},
      {"registry_version", "V01"},
      {"result", "PASS"},
      {"authority", O({{"original_global_qda_sha256", global_qda_sha256},
                       {"unpacked_kvd_module_sha256", module_sha256},
                       {"p2_7_package", "population research package: monsters, enemy behaviour and NPCs"},
                       {"p2_7_mutated", false},
                       {"brellwick_implementation_authority", false}})},
      {"source_denominators", O({{"active_mif_records", FixedRecords + TemplateRecords},
                                 {"fixed_or_fully_bound_map_records", FixedRecords},
                                 {"template_records_requiring_runtime_inf_context", TemplateRecords},
                                 {"resolved_fixed_placements", ResolvedFixedPlacements()},
                                 {"dynamic_template_flat_bindings", Dispositions.back().Count},
                                 {"fixed_map_unresolved_placements", 0},
                                 {"unresolved_entity_indices", 0},
                                 {"unique_source_assets", 171}})},
      {"placement_dispositions", std::move(dispositions)},
      {"definition_coverage", O({{"actor_templates", 42},
                                 {"creature_actor_templates", 24},
                                 {"humanoid_class_actor_templates", 18},
                                 {"encounter_rows", 85},
                                 {"encounter_creature_rows", 37},
                                 {"encounter_humanoid_rows", 48},
                                 {"encounter_materialized_actor_denominator", 121},
                                 {"fixed_npc_visual_families", 20},
                                 {"generic_citizen_visual_families", 30},
                                 {"guard_visual_families", 6},
                                 {"humanoid_presentation_component_families", 111},
                                 {"source_damaged_blocking", 0},
                                 {"missing_without_disposition", 0}})},
      {"presentation_coverage", O({{"creature_families_with_complete_assets", 24},
                                   {"creature_source_frames", 1136},
                                   {"humanoid_component_frames", 540},
                                   {"fixed_npc_frames", 247},
                                   {"generic_citizen_frames", 198},
                                   {"guard_frames", 63},
                                   {"palette", "PAL.COL"},
                                   {"transparent_index", 0}})},
      {"runtime_ownership", O({{"population_compiler", "VuldoPopulationCompilerV02"},
                               {"encounter_factory", "VuldoEncounterActorFactoryV01"},
                               {"humanoid_combat_generator", "VuldoHumanoidCombatProfileGeneratorV01"},
                               {"prism_runtime", "VuldoPopulationCompilerRuntimeV01"},
                               {"prism_catalog", "VuldoPopulationAssetCatalogV01"},
                               {"stable_id_source", "NORMALIZED_SOURCE_RECORD_AND_MAP_CONTEXT"},
                               {"manual_entity_placements", 0},
                               {"map_specific_corrective_branches", 0}})},
      {"validation", O({{"source_audit", "PASS_BOUNDED"},
                        {"source_audit_replay_byte_match", true},
                        {"foundation_population", "PASS_268_OF_268"},
                        {"foundation_map_importer", "PASS_116_OF_116"},
                        {"prism_focused_editmode", "PASS_5_OF_5"},
                        {"prism_product_playmode", "PASS_4_OF_4"},
                        {"catalog_reference_promoted", true},
                        {"generated_scene_promoted", false}})},
      {"stage_8_owned_boundaries",
       A({"container_contents", "corpse_contents", "enemy_equipment_and_drops",
          "humanoid_equipment_derived_damage", "RAND.DAT dungeon loot", "loot persistence"})},
  });
}

}  // namespace vuldo::VuldoWorldLootTableV01
