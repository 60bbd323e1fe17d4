/*
 * Assembles the first-version loot contracts as JSON trees. BuildQualityAuthority reads the
 * material tables and both families of effect rows from the module, and RollPartition turns the
 * seven thresholds into roll counts. BuildConditionV1 republishes that tree, so it has to be built
 * first and handed in. BuildGenerationV1 reads only the two level gate tables itself and fixes the
 * rest here, while BuildDifferentialV1 takes no input at all. Nothing is kept between calls;
 * malformed thresholds stop the build with an error.
 */
#include "compilers/loot/loot_contracts_v1.h"

#include <fmt/format.h>

#include <vector>

#include "base/error.h"
#include "compilers/items/item_definition_registry.h"
#include "compilers/loot/loot_reading.h"
#include "compilers/loot/loot_zones.h"
#include "source/executable/kvd_module.h"

namespace vuldo::VuldoLootContractsV1 {
namespace {

using json::Value;
using namespace VuldoLootGraphReadingV01;

// One charged effect of a constructed magic item: the effect, the lowest level that may find it and what it
// adds to the value.
struct ChargedEffect {
  // Not unique across the tables: effect 13 is in the second at 125 and in the third at 400, so an
  // id means something only together with its table.
  std::int32_t Id;
  std::int32_t Level;
  std::int32_t Value;
};
// Three tables of 15, 9 and 8 effects, each in order of rising minimum level. They have different
// lengths, so a reader must take the length from the array itself.
const std::vector<ChargedEffect> ChargedEffects[3] = {
    {{6, 3, 50},
     {8, 3, 50},
     {19, 7, 100},
     {32, 7, 100},
     {20, 7, 150},
     {16, 7, 200},
     {12, 9, 250},
     {28, 9, 300},
     {29, 9, 325},
     {35, 11, 350},
     {39, 13, 400},
     {40, 13, 425},
     {42, 13, 450},
     {30, 15, 500},
     {37, 17, 500}},
    {{0, 3, 50},
     {1, 3, 50},
     {7, 5, 100},
     {13, 5, 125},
     {18, 7, 150},
     {22, 7, 200},
     {27, 9, 300},
     {31, 9, 350},
     {34, 9, 600}},
    {{2, 3, 50},
     {3, 3, 75},
     {4, 3, 100},
     {9, 5, 300},
     {13, 5, 400},
     {21, 7, 500},
     {33, 11, 600},
     {45, 18, 800}},
};

// Column `column` of each of the three charged tables, as three arrays.
Value ChargedColumn(std::int32_t ChargedEffect::*column) {
  // The column is chosen by a pointer to member, and the ids, levels and values are published by
  // three separate calls. Every call walks the same rows in the same order, so position j of array
  // k is the same effect in all three results; sorting or filtering one column alone would break
  // that.
  Value arrays = Value::EmptyArray();
  for (const std::vector<ChargedEffect>& table : ChargedEffects) {
    Value array = Value::EmptyArray();
    for (const ChargedEffect& effect : table) array.Append(effect.*column);
    arrays.Append(std::move(array));
  }
  return arrays;
}

// Each byte is widened as unsigned, so 0xFF is published as 255 and not as -1.
Value ByteArray(const std::vector<std::uint8_t>& bytes) {
  Value array = Value::EmptyArray();
  for (const std::uint8_t byte : bytes) array.Append(std::int32_t{byte});
  return array;
}

// Fixed here, whereas the roll counts published beside them come from the module's own threshold
// bytes. Put through RollPartition, these seven would give 10, 49, 16, 10, 6, 4, 2 and 2, which
// add up to 99. BuildConditionV2 repeats the same numbers as a literal.
constexpr std::array<std::int32_t, 7> QualityThresholds = {11, 60, 76, 86, 92, 96, 98};

Value ConditionPercentages() {
  return Ints(std::span<const std::int32_t>(VuldoLootZonesV01::ConditionPercentages));
}

Value SlotOrder() {
  Value array = Value::EmptyArray();
  for (const std::string_view slot : VuldoLootZonesV01::SlotOrder) array.Append(slot);
  return array;
}

}  // namespace

// Thresholds are exclusive upper bounds for a roll of 1 to 99. With t0 = 11 and t1 = 60, rolls 1
// to 10 give the first material (10 of them) and rolls 11 to 59 the second (49).
std::array<std::int32_t, 8> RollPartition(std::span<const std::uint8_t, 7> thresholds) {
  std::array<std::int32_t, 8> counts{};
  counts[0] = thresholds[0] - 1;
  for (std::size_t i = 1; i < 7; ++i) counts[i] = thresholds[i] - thresholds[i - 1];
  // The last material has no threshold of its own and takes the rolls from t6 up to 99: with t6 =
  // 98 these are 98 and 99, a count of 2.
  counts[7] = 100 - thresholds[6];
  std::int32_t sum = 0;
  bool positive = true;
  // The steps cancel out, so the sum is 99 whatever the bytes hold. It is the test for at least 1
  // that rejects a first threshold of 0 or 1, neighbours that repeat or fall, and a last threshold
  // of 100 or more. The bytes are promoted to int before subtracting, so a falling pair gives a
  // negative count and does not wrap.
  for (const std::int32_t count : counts) {
    sum += count;
    positive = positive && count >= 1;
  }
  RequireData(positive && sum == 99, "LOOT_GRAPH_MATERIAL_ROLL_PARTITION_INVALID");
  return counts;
}

// The module keeps a family as three parallel columns, joined here by position. For both families
// the 14 ids are followed directly by the 14 levels and then by the values, which are 16-bit words
// where the other two are bytes.
Value BuildEffectRows(std::span<const std::uint8_t> module, const EffectTables& tables) {
  const std::vector<std::uint16_t> values = ReadWords(module, tables.Values, EffectRowCount);
  const std::vector<std::uint8_t> ids = VuldoKvdModule::Slice(module, tables.Ids, EffectRowCount);
  const std::vector<std::uint8_t> levels = VuldoKvdModule::Slice(module, tables.Levels, EffectRowCount);
  Value rows = Value::EmptyArray();
  for (std::int32_t i = 0; i < EffectRowCount; ++i)
    rows.Append(O({{"index", i},
                   {"effect_or_secondary_id", std::int32_t{ids[i]}},
                   {"minimum_level", std::int32_t{levels[i]}},
                   {"value_addition", std::int32_t{values[i]}}}));
  return rows;
}

// All five material tables are indexed alike, so row i of each describes the same material. Only
// the thresholds are one shorter, and RollPartition makes the eighth count from them.
Value BuildQualityAuthority(std::span<const std::uint8_t> module) {
  const std::vector<std::string> names = ReadCStringTable(module, MaterialNamesOffset, MaterialCount);
  const std::vector<std::uint8_t> modifiers =
      VuldoKvdModule::Slice(module, MaterialModifiersOffset, MaterialCount);
  const std::vector<std::uint8_t> thresholds = VuldoKvdModule::Slice(module, MaterialThresholdsOffset, 7);
  // The fixed-length span takes its 7 on trust from the slice above, so the two numbers must
  // change together.
  const std::array<std::int32_t, 8> counts =
      RollPartition(std::span<const std::uint8_t, 7>(thresholds.data(), 7));
  const std::vector<std::uint16_t> multipliers = ReadWords(module, MaterialValuesOffset, MaterialCount);
  Value materials = Value::EmptyArray();
  // The combat modifier is a signed byte: 0xFF is published as -1. The probability stays over 99
  // without being reduced, so a count of 33 would read 33/99.
  for (std::int32_t i = 0; i < MaterialCount; ++i)
    materials.Append(O({{"index", i},
                        {"original_name", names[i]},
                        {"combat_modifier", std::int32_t{static_cast<std::int8_t>(modifiers[i])}},
                        {"roll_count_out_of_99", counts[i]},
                        {"roll_probability", fmt::format("{}/99", counts[i])},
                        {"value_multiplier_before_shift2", std::int32_t{multipliers[i]}}}));
  Value weapon_rows = BuildEffectRows(module, WeaponEffects);
  Value alternate_rows = BuildEffectRows(module, AlternateEffects);
  return O({{"materials", std::move(materials)},
            {"weapon_effect_rows", std::move(weapon_rows)},
            {"alternate_effect_rows", std::move(alternate_rows)}});
}

// Delegates to the item definitions, so that loot contracts and item records cite the same texts
// in the same order.
Value PublicImplementationAuthority(std::string_view module_sha256) {
  return VuldoItemDefinitionRegistryV01::ImplementationAuthority(module_sha256);
}

// `quality` must be the tree from BuildQualityAuthority, as all three members are required. It is
// only read, because the second-version condition contract draws its materials from the same tree
// afterwards.
Value BuildConditionV1(const Value& quality, std::string_view module_sha256) {
  return O({{"contract_id", "VULDO_LOOT_CONDITION_QUALITY_CONTRACT_V01"},
            {"condition_percentages", ConditionPercentages()},
            {"quality_thresholds", Ints(std::span<const std::int32_t>(QualityThresholds))},
            {"materials", Required(quality, "materials")},
            {"weapon_effect_rows", Required(quality, "weapon_effect_rows")},
            {"alternate_effect_rows", Required(quality, "alternate_effect_rows")},
            {"implementation_authority", PublicImplementationAuthority(module_sha256)}});
}

// The weapon, armour, material and effect row counts follow the constants that size the table
// reads. The zone, slot and creature figures are literals and have to be edited by hand when those
// tables change.
Value BuildDifferentialV1() {
  return O({{"differential_id", "VULDO_LOOT_DIFFERENTIAL_V01"},
            {"status", "SOURCE_AUTHORITY_RECONCILED"},
            {"proven", O({{"zone_rows", 5},
                          {"slot_chance_values", 20},
                          {"condition_percentages", ConditionPercentages()},
                          {"weapon_rows", WeaponCount},
                          {"armor_rows", ArmorCount},
                          {"materials", MaterialCount},
                          {"effect_rows_per_family", EffectRowCount},
                          {"creature_profiles", 24},
                          {"standard_creature_profiles", 23}})},
            {"fail_closed", O({{"kessok_morvek_nonstandard_loot_path", "SOURCE_MARKED_INAPPLICABLE"}})},
            {"guessed_probabilities", 0}});
}

Value BuildGenerationV1(std::span<const std::uint8_t> module, std::string_view module_sha256) {
  // One gate byte for each weapon and each armour, in table order, so a gate is matched to its
  // item by position.
  const std::vector<std::uint8_t> weapon_gates =
      VuldoKvdModule::Slice(module, WeaponLevelGatesOffset, WeaponCount);
  const std::vector<std::uint8_t> armor_gates =
      VuldoKvdModule::Slice(module, ArmorLevelGatesOffset, ArmorCount);
  // The form arrays run in parallel over four forms, with exclusive upper bounds: the charge range
  // 5, 16 means 5 to 15 charges. The high material arrays run in parallel over five: a roll of 90
  // is not below 85 but is below 91, which gives the second, Dwarven at 1250. In the final value
  // rule the shift drops the remainder before multiplying, so a raw 1003 gives 250 * 3 = 750.
  Value constructed = O({
      {"form_thresholds", Ints({51, 76, 91, 101})},
      {"charged_form_base_values", Ints({1000, 2500, 5000, 10000})},
      {"charged_form_charge_ranges_exclusive",
       A({Ints({5, 16}), Ints({10, 21}), Ints({15, 31}), Ints({25, 51})})},
      {"charged_effect_ids", ChargedColumn(&ChargedEffect::Id)},
      {"charged_effect_minimum_levels", ChargedColumn(&ChargedEffect::Level)},
      {"charged_effect_values", ChargedColumn(&ChargedEffect::Value)},
      {"constant_form_base_values", Ints({5000, 15000, 25000, 35000})},
      {"constant_effect_minimum_level", 7},
      {"constant_effect_count", 8},
      {"constant_effect_value", 500},
      {"high_material_roll_range", Ints({76, 100})},
      {"high_material_thresholds", Ints({85, 91, 95, 98, 100})},
      {"high_materials", A({"Elven", "Dwarven", "Mithril", "Adamantium", "Ebony"})},
      {"high_material_values", Ints({500, 1250, 2500, 5000, 25000})},
      {"final_value_rule", "(raw_value >> 2) * 3"},
  });
  Value non_magic = O({{"weapon_probability", "1/2"},
                       {"armor_probability", "1/2"},
                       {"retry_cap", 200},
                       {"weapon_level_gates", ByteArray(weapon_gates)},
                       {"armor_level_gates", ByteArray(armor_gates)}});
  // Formulas and rolls are published as text and nothing here evaluates them. U[a,b) leaves out b,
  // so dungeon gold at level 5 is 1 to 100 plus 25, or 26 to 125. The potion ids and values are
  // parallel lists of 15 and must keep their order and length together.
  return O({
      {"contract_id", "VULDO_LOOT_GENERATION_CONTRACT_V01"},
      {"rng_multiplier", "0x006D002D"},
      {"same_source_and_rng_state_same_output", true},
      {"generation_boundary", "ONCE_PER_CONTAINER_MAP_GENERATION"},
      {"slot_order", SlotOrder()},
      {"gold_formulas", O({{"generic", "U[2,11), non-hard doubled/hard halved"},
                           {"palace", "[20000,15000,10000] by difficulty"},
                           {"noble", "generic x10"},
                           {"dungeon", "U[1,101)+level^2"},
                           {"crypt_tower", "U[1,101)+level^2"}})},
      {"magic_item_branch", O({{"selector", "central RNG state bit 0 after source-level callback"},
                               {"even", "exact potion constructor"},
                               {"odd_level_below_3", "no item"},
                               {"odd_level_3_plus", "exact three-subtype constructed magic constructor"}})},
      {"potion_effect_ids", Ints({0, 5, 13, 255, 14, 15, 23, 60, 33, 18, 38, 37, 21, 24, 45})},
      {"potion_values", Ints({25, 50, 50, 75, 75, 75, 75, 100, 100, 125, 125, 150, 200, 250, 500})},
      {"constructed_magic", std::move(constructed)},
      {"non_magic_branch", std::move(non_magic)},
      {"quality_effect_roll", "U[1,11): 1..5 quality, 6..8 effect, 9..10 quality+effect"},
      {"unresolved_slots", Value::EmptyObject()},
      {"implementation_authority", PublicImplementationAuthority(module_sha256)},
  });
}

}  // namespace vuldo::VuldoLootContractsV1
