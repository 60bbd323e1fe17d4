// The attribute, race and class registries, and the class columns of the derived stat and progression
// profiles.

#include "compilers/rpg/rpg_tables.h"

namespace vuldo::VuldoGlobalRpgTablesV01 {
namespace {

using json::Value;

// Byte offsets from the start of the image that ModuleReader wraps. Two of the tables adjoin: the
// 18 one-byte class codes at 0x3E450 end at 0x3E462, where the class names begin.
constexpr std::int64_t kAttributeNames = 0x3E500;
constexpr std::int64_t kRaceNames = 0x3E594;
constexpr std::int64_t kRaceBaselines = 0x361C3;
constexpr std::int64_t kClassCodes = 0x3E450;
constexpr std::int64_t kClassNames = 0x3E462;
constexpr std::int64_t kHitDice = 0x3E5D5;
constexpr std::int64_t kMagickaDispatch = 0x388B0;
constexpr std::int64_t kExperienceSeeds = 0x36F0E;
constexpr int kRaces = 8;
constexpr int kAttributes = 8;
constexpr int kClasses = 18;

// Builds one of a race's two variants from its 16-byte record, which holds eight bytes for each
// variant. Race 3, variant 1, attribute 2 reads byte 3*16 + 1*8 + 2 = 58. The attribute names
// become member names, so the list must hold at least eight, in table order.
Value RaceVariant(const std::vector<std::string>& attributes, const std::vector<std::uint8_t>& baselines,
                  int race, int variant) {
  Value encoded = Value::EmptyObject();
  Value percent = Value::EmptyObject();
  for (int a = 0; a < kAttributes; ++a) {
    const std::uint8_t byte = baselines[static_cast<std::size_t>(race * 16 + variant * 8 + a)];
    encoded.Add(attributes[static_cast<std::size_t>(a)], byte);
    // Scales a byte from 256ths to percent; adding 128, half the divisor, rounds to the nearest
    // whole number. A byte of 166 gives 16728 / 256 = 65, where plain division would give 64. The
    // arithmetic is done in int, so the byte does not overflow.
    percent.Add(attributes[static_cast<std::size_t>(a)], (byte * 100 + 128) / 256);
  }
  Value object = Value::EmptyObject();
  object.Add("encoded_attribute_baselines", std::move(encoded));
  object.Add("record_plus_07_nonzero", variant == 1);
  object.Add("rounded_percent_equivalents", std::move(percent));
  return Sorted(std::move(object));
}

// The magicka of a class over converted intelligence I, by the first rule that applies.
std::string MagickaFormula(std::uint8_t code, std::uint8_t dispatch) {
  // Codes 35 (0x23) and 230 (0xE6) both have bit 0x20 set, so the bit test does not catch them.
  // They must be tested before the dispatch byte, which would otherwise pick their formula.
  if (code == 35) return "BX=low16(3*I); AX=0";
  if ((code & 0x20) == 0) return "AX=BX=0";
  if (code == 230) return "AX=BX=low16(I)";
  if (dispatch == 2) return "AX=BX=low16(2*I)";
  if (dispatch == 0) return "AX=BX=low16(I+floor(I/2))";
  // Taken for any dispatch byte other than 0 and 2. The two fractions are floored separately,
  // which matters: I = 51 gives 51 + 12 + 25 = 88, while flooring 1.75 * 51 once would give 89.
  return "AX=BX=low16(I+floor(I/4)+floor(I/2))";
}

}  // namespace

// Returns the names as well as writing them, because BuildRaces uses them as member names for its
// baselines.
std::vector<std::string> BuildAttributes(Value& documents, const ModuleReader& module) {
  const std::vector<std::string> names = module.ReadCStrings(kAttributeNames, kAttributes);
  Value records = Value::EmptyArray();
  for (int n = 0; n < kAttributes; ++n) {
    Value record = Value::EmptyObject();
    record.Add("stable_id", StableId("ATTRIBUTE", n));
    record.Add("original_id", n);
    record.Add("original_name", names[static_cast<std::size_t>(n)]);
    records.Append(std::move(record));
  }
  Document(documents, "VULDO_ATTRIBUTE_REGISTRY_V01.json").Set("records", std::move(records));
  return names;
}

void BuildRaces(Value& documents, const ModuleReader& module, const std::vector<std::string>& attributes) {
  const std::vector<std::string> names = module.ReadCStrings(kRaceNames, kRaces);
  // Eight records of 16 bytes make 128; the highest index that RaceVariant forms is 7*16 + 8 + 7 =
  // 127.
  const std::vector<std::uint8_t> baselines = module.Slice(kRaceBaselines, kRaces * 16);
  Value records = Value::EmptyArray();
  for (int r = 0; r < kRaces; ++r) {
    Value variants = Value::EmptyArray();
    for (int v = 0; v < 2; ++v) variants.Append(RaceVariant(attributes, baselines, r, v));
    Value record = Value::EmptyObject();
    record.Add("stable_id", StableId("RACE", r));
    record.Add("original_id", r);
    record.Add("original_name", names[static_cast<std::size_t>(r)]);
    record.Add("variants", std::move(variants));
    record.Add("authority_status", "IMPLEMENTED_EXACT");
    records.Append(std::move(record));
  }
  Document(documents, "VULDO_RACE_REGISTRY_V01.json").Set("records", std::move(records));
}

std::vector<ClassAuthorityRow> BuildClasses(Value& documents, const ModuleReader& module) {
  // The five tables run in parallel: entry i of each belongs to class i. All are read before the
  // first record is built, so a bad table fails before this function changes a document.
  const std::vector<std::uint8_t> codes = module.Slice(kClassCodes, kClasses);
  const std::vector<std::string> names = module.ReadCStrings(kClassNames, kClasses);
  const std::vector<std::uint8_t> hit_dice = module.Slice(kHitDice, kClasses);
  const std::vector<std::uint8_t> dispatch = module.Slice(kMagickaDispatch, kClasses);
  const std::vector<std::uint16_t> seeds = module.ReadWords(kExperienceSeeds, kClasses);

  std::vector<ClassAuthorityRow> rows;
  Value records = Value::EmptyArray();
  for (int i = 0; i < kClasses; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::uint8_t code = codes[at];
    // Ties the code table to the position that the other tables are read by. Code 35 passes only
    // at index 3 and code 230 only at index 6, since their low five bits are 3 and 6.
    Require((code & 0x1F) == i, "CLASS_CODE_INDEX_ALIGNMENT_INVALID:{}", i);
    // MagickaCoefficient keeps the raw dispatch byte, which selects a formula and is not a
    // multiplier: 0 stands for one and a half times I, 2 for twice I.
    const ClassAuthorityRow row{.Index = i,
                                .Name = names[at],
                                .Code = code,
                                .HitDie = hit_dice[at],
                                .MagickaCoefficient = dispatch[at],
                                .MagickaFormula = MagickaFormula(code, dispatch[at]),
                                .ExperienceSeed = seeds[at]};
    Value record = Value::EmptyObject();
    record.Add("stable_id", StableId("CLASS", i));
    record.Add("original_id", i);
    record.Add("original_name", row.Name);
    record.Add("bit_0x20", (code & 0x20) != 0);
    record.Add("experience_threshold_seed_u16", row.ExperienceSeed);
    record.Add("full_class_code", code);
    record.Add("hit_die_table_byte", row.HitDie);
    record.Add("index", i);
    record.Add("low_five_bit_index", code & 0x1F);
    record.Add("magicka_dispatch_table_byte", row.MagickaCoefficient);
    record.Add("magicka_formula_for_converted_intelligence_I", row.MagickaFormula);
    record.Add("authority_status", "IMPLEMENTED_EXACT");
    records.Append(std::move(record));
    rows.push_back(row);
  }
  Document(documents, "VULDO_CLASS_REGISTRY_V01.json").Set("records", std::move(records));

  Value formulas = Value::EmptyArray();
  // The profile takes its formulas from the same rows as the registry, so the two documents cannot
  // disagree.
  for (const ClassAuthorityRow& row : rows) {
    Value formula = Value::EmptyObject();
    formula.Add("class", row.Name);
    formula.Add("code", row.Code);
    formula.Add("formula", row.MagickaFormula);
    formulas.Append(std::move(formula));
  }
  RequireObject(Document(documents, "VULDO_DERIVED_STAT_PROFILE_V01.json"), "magicka",
                "DERIVED_MAGICKA_MISSING")
      .Set("class_formulas", std::move(formulas));

  Value& leveling = RequireObject(Document(documents, "VULDO_PROGRESSION_PROFILE_V01.json"), "leveling",
                                  "PROGRESSION_LEVELING_MISSING");
  // A plain array without class names: position i is the seed of class i, so its order must stay
  // that of the registry.
  RequireObject(leveling, "thresholds", "PROGRESSION_THRESHOLDS_MISSING").Set("seed_by_class", Array(seeds));
  return rows;
}

}  // namespace vuldo::VuldoGlobalRpgTablesV01
