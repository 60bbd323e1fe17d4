// The spellmaker: the coefficient rows of its profile, the check of its formula routines, and the join of
// each effect's subtype formulas, least targets, coefficients and templates into the spell effect registry.

#include <algorithm>
#include <iterator>
#include <map>

#include "compilers/rpg/rpg_tables.h"

namespace vuldo::VuldoGlobalRpgTablesV01 {
namespace {

using json::Value;

constexpr std::string_view SpellmakerBinding = "EXACT_SUBTYPE_FORMULA_RANGE_ELEMENT_COEFFICIENT_V01";
constexpr std::string_view SpellmakerAuthority =
    "The spellmaker tables of the executable: dispatch bytes at module offset 0x40F07, formula routines at "
    "0x411C4, coefficient selectors at 0x40ED5 and triplets at 0x412B7";
constexpr std::int64_t kFormulaRoutines = 0x411C4;
// The table words are 16 bits wide while the routine offsets lie above 65535, so each word counts
// from this base: word 28572 stands for 72000 + 28572 = 100572, which is 0x188DC.
constexpr std::uint32_t kRoutineBase = 72000;
// The order is that of the table. Two offsets occur twice (100606 at positions 3 and 15, 100655 at
// 5 and 16), so a routine is identified by its position and not by its value.
constexpr std::uint32_t kExpectedRoutines[] = {100572, 100579, 100596, 100606, 100639, 100655,
                                               100665, 100678, 100713, 100723, 100749, 100756,
                                               100773, 100786, 100808, 100606, 100655};
// `Offset` counts from the start of the module. The three tables lie 25 bytes apart, one byte for
// each of the `EffectCount` effects, so a wrong offset or count would read into the neighbouring
// table.
constexpr struct {
  std::string_view Code;
  std::int64_t Offset;
} kActors[] = {{"0x24", 0x40DDB}, {"0x22", 0x40DF4}, {"0xE5", 0x40E0D}};

// The effects whose subtypes each price by their own formula, and the dispatch byte each of them must have.
const std::map<std::int32_t, std::vector<std::int32_t>> SpecialFormulaIds = {
    {0, {4, 16, 5, 5}},
    {2, {9, 13, 13}},
    {6, {13, 13}},
    {9, std::vector<std::int32_t>(8, 17)},
};
// Needs the same keys as `SpecialFormulaIds`: the lookup below uses `at`, which throws for an
// effect that has formulas but no byte here.
const std::map<std::int32_t, std::uint8_t> SpecialDispatchBytes = {{0, 255}, {2, 254}, {6, 0}, {9, 134}};

// Gives one formula id per subtype. A special effect takes its fixed list, so effect 2 with
// dispatch byte 254 and three subtypes gives 9, 13, 13; for any other effect the dispatch byte is
// itself the formula id, so byte 7 with two subtypes gives 7, 7.
std::vector<std::int32_t> SpellmakerFormulaIds(std::int32_t effect, std::uint8_t dispatch,
                                               std::size_t subtypes) {
  const auto special = SpecialFormulaIds.find(effect);
  if (special != SpecialFormulaIds.end()) {
    // The special bytes (255, 254, 0 and 134) are all outside 1 to 15, so these effects must be
    // handled before the direct range check, which would reject them.
    Require(dispatch == SpecialDispatchBytes.at(effect), "SPELLMAKER_SPECIAL_DISPATCH_CHANGED:{}:{}", effect,
            dispatch);
    Require(subtypes == special->second.size(), "SPELLMAKER_SPECIAL_FORMULA_COUNT_CHANGED:{}", effect);
    return special->second;
  }
  Require(dispatch >= 1 && dispatch <= 15, "SPELLMAKER_DIRECT_DISPATCH_INVALID:{}:{}", effect, dispatch);
  return std::vector<std::int32_t>(subtypes, dispatch);
}

// An absent member and one of the wrong type fail with the same code.
std::int64_t RequireInteger(const Value& record, std::string_view name) {
  const Value* member = record.Find(name);
  Require(member != nullptr && member->IsInteger(), "INTEGER_MISSING:{}", name);
  return member->AsInt64();
}

const std::string& RequireString(const Value& record, std::string_view name) {
  const Value* member = record.Find(name);
  Require(member != nullptr && member->IsString(), "STRING_MISSING:{}", name);
  return member->AsString();
}

}  // namespace

// The two coefficient members are written before the routine table and the skeleton's records are
// checked, so a failed check leaves `documents` already changed.
void BuildSpellmakerProfile(Value& documents, const ModuleReader& module,
                            const std::vector<EffectAuthorityRow>& rows) {
  Value coefficients = Value::EmptyArray();
  for (const EffectAuthorityRow& row : rows) {
    Value effect = Value::EmptyObject();
    effect.Add("effect_id", row.Id);
    effect.Add("rows", EffectCoefficients(row));
    coefficients.Append(std::move(effect));
  }
  Value actors = Value::EmptyArray();
  for (const auto& actor : kActors) {
    Value object = Value::EmptyObject();
    object.Add("actor_code", actor.Code);
    // The data-segment address is the module offset less `DGroup`: 0x40DDB - 0x3BA00 gives
    // DS:0x53DB.
    object.Add("address", fmt::format("DS:0x{:04X} (module offset 0x{:05X}), one byte an effect",
                                      actor.Offset - DGroup, actor.Offset));
    object.Add("by_effect_id", Array(module.Slice(actor.Offset, static_cast<std::int32_t>(EffectCount))));
    actors.Append(std::move(object));
  }
  Value& profile = Document(documents, "VULDO_SPELLMAKER_PROFILE_V01.json");
  profile.Set("effect_coefficients", Sorted(std::move(coefficients)));
  profile.Set("actor_coefficients", Sorted(std::move(actors)));

  std::vector<std::uint32_t> routines;
  for (const std::uint16_t word : module.ReadWords(kFormulaRoutines, 17))
    routines.push_back(word + kRoutineBase);
  // With both ends given, `std::equal` compares the lengths too, so a shorter or longer list also
  // fails.
  Require(std::equal(routines.begin(), routines.end(), std::begin(kExpectedRoutines),
                     std::end(kExpectedRoutines)),
          "SPELLMAKER_FORMULA_DISPATCH_CHANGED");

  const Value* records = profile.Find("records");
  if (records == nullptr || !records->IsArray()) Fail("SPELLMAKER_RECORDS_MISSING");
  Require(records->Items().size() == std::size(kExpectedRoutines), "SPELLMAKER_SCHEMA_ENTRY_COUNT_CHANGED");
  // The skeleton must list its records in table order, with the routine offset as five hex digits:
  // record 0 needs the entry "0x188DC".
  for (std::size_t k = 0; k < records->Items().size(); ++k) {
    const Value& record = records->Items()[k];
    Require(record.IsObject(), "SPELLMAKER_RECORD_INVALID:{}", k);
    Require(RequireString(record, "entry") == Hex(kExpectedRoutines[k], 5),
            "SPELLMAKER_SCHEMA_ENTRY_CHANGED:{}", k);
  }
}

// Joins by position, row i into record i. It checks the id, name and dispatch byte that
// `BuildSpellEffects` writes, so that builder has to run first. The result is the same count that
// `SubtypeTotal` gives for these rows.
std::int32_t JoinSpellmaker(Value& documents, const std::vector<EffectAuthorityRow>& rows) {
  Value& registry = Document(documents, "VULDO_SPELL_EFFECT_REGISTRY_V01.json");
  Value* records = registry.Find("records");
  if (records == nullptr || !records->IsArray()) Fail("SPELL_EFFECT_CONTRACT_ROWS_MISSING");
  Require(records->Items().size() == EffectCount && rows.size() == EffectCount,
          "SPELL_EFFECT_CONTRACT_ROWS_CHANGED");

  std::size_t total = 0;
  for (std::size_t i = 0; i < EffectCount; ++i) {
    const EffectAuthorityRow& row = rows[i];
    Value& record = records->Items()[i];
    Require(record.IsObject(), "SPELL_EFFECT_ROW_INVALID:{}", i);
    Require(RequireInteger(record, "original_id") == static_cast<std::int64_t>(i),
            "SPELL_EFFECT_CONTRACT_ORDER_CHANGED:{}", i);
    Require(RequireString(record, "original_name") == row.Name, "SPELL_EFFECT_NAME_MISMATCH:{}", i);
    Require(RequireInteger(record, "spellmaker_dispatch_raw") == row.DispatchRaw,
            "SPELL_EFFECT_DISPATCH_MISMATCH:{}", i);

    // An effect without subtypes still gets one entry, with subtype id 0 and an empty name, so
    // that its formula and coefficients have a place.
    const std::size_t n = std::max<std::size_t>(1, row.SubtypeNames.size());
    const std::vector<std::int32_t> formulas = SpellmakerFormulaIds(row.Id, row.DispatchRaw, n);
    // A single template serves all subtypes: with n = 3, {40} becomes {40, 40, 40}, while a list
    // of two fails. Ranges and coefficients follow the same rule.
    const auto templates = Expand(row.DescriptionTemplateIds, n, fmt::format("SPELL_EFFECT_TEMPLATE:{}", i));
    const auto ranges = Expand(row.RangeConstraints, n, fmt::format("SPELL_EFFECT_RANGE:{}", i));
    const auto coefficients = Expand(row.Coefficients, n, fmt::format("SPELL_EFFECT_COEFFICIENT:{}", i));

    Value subtypes = Value::EmptyArray();
    for (std::size_t j = 0; j < n; ++j) {
      const EffectCoefficient& coefficient = coefficients[j];
      // An entry bound to a subtype must stand at that subtype's place. This also stops a single
      // entry bound to subtype 0 from being widened over several subtypes. An entry without an id
      // fits any place.
      Require(!coefficient.SubtypeId || *coefficient.SubtypeId == static_cast<std::int32_t>(j),
              "SPELL_EFFECT_COEFFICIENT_SUBTYPE_CHANGED:{}:{}", i, j);
      // The constraints are held in 32 bits but written as a 16-bit value, so a larger one fails
      // here instead of being written under a name that promises 16 bits.
      Require(ranges[j] < 65536, "SPELL_EFFECT_RANGE_INVALID:{}:{}", i, j);
      // Both 255 and 65535 mean that the effect asks no least target.
      const std::uint32_t least = ranges[j] == 255 || ranges[j] == 65535 ? 65535 : ranges[j];
      Value subtype = Value::EmptyObject();
      subtype.Add("subtype_id", static_cast<std::int64_t>(j));
      subtype.Add("original_name", j < row.SubtypeNames.size() ? row.SubtypeNames[j] : std::string());
      subtype.Add("formula_id", formulas[j]);
      subtype.Add("minimum_target_u16", least);
      subtype.Add(
          "coefficient_triplet_C0_C1_C2",
          Array(std::vector<std::uint16_t>(std::begin(coefficient.Triplet), std::end(coefficient.Triplet))));
      subtype.Add("description_template_id", templates[j]);
      subtypes.Append(std::move(subtype));
    }
    record.Set("element_selector_required", row.ElementSelectorRequired);
    record.Set("spellmaker_subtypes", std::move(subtypes));
    record.Set("spellmaker_product_authority", SpellmakerAuthority);
    total += n;
  }
  // Reached only when all records have passed, so the registry does not get this status from a
  // join that failed midway, even though earlier records were already changed.
  registry.Set("status", "FROZEN_IMPLEMENTED_V02_PRODUCT_SPELLMAKER");
  registry.Set("spellmaker_product_binding", SpellmakerBinding);
  return static_cast<std::int32_t>(total);
}

}  // namespace vuldo::VuldoGlobalRpgTablesV01
