// The spell registry from SPELLS.LST, the spell effect rows of the executable, the spell effect registry, the
// targeting profile and the resistance profile.

#include <algorithm>

#include "compilers/rpg/rpg_tables.h"
#include "source/rules/spell_record.h"

namespace vuldo::VuldoGlobalRpgTablesV01 {
namespace {

using json::Value;
using Record = VuldoClassicSpellRecordV01;

constexpr std::size_t kSpellSlots = 128;
// Together with the order check in `BuildSpells`, this count means that slots 0 to 63 are named
// and slots 64 to 127 are empty.
constexpr std::size_t kStandardSpells = 64;
// A table word up to this value is a value; above it, the data-segment offset of one entry per subtype.
constexpr std::uint16_t kInlineLimit = 21826;
constexpr std::int64_t kEffectNames = 0x40CC1;
constexpr std::int64_t kSubtypeNames = 0x40E26;
constexpr std::int64_t kSubtypeCounts = 0x410F5;
constexpr std::int64_t kTemplates = 0x40E71;
constexpr std::int64_t kRanges = 0x40EA3;
constexpr std::int64_t kSelectors = 0x40ED5;
constexpr std::int64_t kElementFlags = 0x40E58;
constexpr std::int64_t kDispatch = 0x40F07;
constexpr std::int64_t kCompatibility = 0x38B90;
constexpr std::int64_t kTriplets = 0x412B7;
constexpr std::int64_t kTargetLabels = 0x41091;
constexpr std::int64_t kElementLabels = 0x4106F;
constexpr std::int64_t kIntrinsicBits = 0x43744;
constexpr std::int64_t kMonsterNames = 0x36DBE;
constexpr std::int64_t kMonsterMasks = 0x3E682;
// Indexed by element id. Zero means that the element has no mask bit.
constexpr std::uint8_t kIntrinsic[] = {4, 8, 64, 16, 0};
// `Effect` is an index into the effect rows, from which `BuildResistance` takes the name, so the
// rows must be complete and in id order.
constexpr struct {
  std::uint16_t Bit;
  std::int32_t Effect;
} kStatusBits[] = {{0x0001, 15}, {0x0080, 16}, {0x0100, 17}, {0x0200, 21},
                   {0x0400, 22}, {0x0800, 23}, {0x1000, 24}};

// The slot number serves as spell id and as the number in the stable id, so slot 5 becomes
// "VULDO-SPELL-005-V01". Members are written in the order they are added here, since this record
// is not passed through `Sorted`.
Value SpellRecord(const Record& spell, std::size_t slot) {
  Value slots = Value::EmptyArray();
  for (std::size_t j = 0; j < 3; ++j) {
    const VuldoClassicSpellSlotV01& effect = spell.Slots[j];
    Value object = Value::EmptyObject();
    for (std::size_t k = 0; k < 6; ++k) object.Add(fmt::format("P{}", k), effect.Parameters[k]);
    object.Add("auxiliary_selector", effect.AuxiliarySelector);
    object.Add("effect_id", effect.EffectId);
    object.Add("slot", static_cast<int>(j));
    object.Add("subtype", effect.Subtype);
    slots.Append(std::move(object));
  }
  Value record = Value::EmptyObject();
  record.Add("stable_id", StableId("SPELL", static_cast<std::int64_t>(slot)));
  record.Add("behavior_flags_high", spell.BehaviorFlagsHigh);
  record.Add("behavior_flags_low", spell.BehaviorFlagsLow);
  record.Add("effect_slots", std::move(slots));
  record.Add("element_id", spell.Element);
  record.Add("original_name", spell.Name);
  record.Add("spell_id", static_cast<std::int64_t>(slot));
  record.Add("stored_point_cost_u16", spell.Cost);
  record.Add("target_range_id", spell.TargetRange);
  record.Add("target_range_reserved_byte", spell.Reserved);
  record.Add("authority_status", "IMPLEMENTED_EXACT");
  return record;
}

// One entry for the effect, or one byte per subtype at the data-segment offset `value`.
std::vector<std::uint32_t> PerSubtypeBytes(const ModuleReader& module, std::uint16_t value,
                                           std::size_t subtypes) {
  // The bytes are widened to 32 bits so that they share a list type with the values that come
  // straight from a table word.
  std::vector<std::uint32_t> values;
  for (const std::uint8_t byte : module.Slice(DGroup + value, static_cast<std::int32_t>(subtypes)))
    values.push_back(byte);
  return values;
}

// The id is the label's position, starting at 0, so the order of the labels in the module decides
// the ids.
Value LabelledIds(const std::vector<std::string>& labels) {
  Value array = Value::EmptyArray();
  for (std::size_t k = 0; k < labels.size(); ++k) {
    Value entry = Value::EmptyObject();
    entry.Add("id", static_cast<std::int64_t>(k));
    entry.Add("original_label", labels[k]);
    array.Append(std::move(entry));
  }
  return array;
}

}  // namespace

// `spell_list` must hold at least 128 records of `Record::Size` bytes, because `subspan` does not
// check its range. The returned map is what `BuildArtifacts` takes to turn spell names into ids.
SpellIdsByName BuildSpells(Value& documents, std::span<const std::uint8_t> spell_list) {
  SpellIdsByName ids;
  Value records = Value::EmptyArray();
  std::size_t named = 0;
  for (std::size_t slot = 0; slot < kSpellSlots; ++slot) {
    const std::span<const std::uint8_t> bytes = spell_list.subspan(slot * Record::Size, Record::Size);
    // The name is checked on the raw bytes before decoding, and for empty slots too.
    Require(VuldoClassicSpellRecordCodecV01::NameIsAscii(bytes), "SPELL_NAME_ENCODING_INVALID");
    const Record spell = VuldoClassicSpellRecordCodecV01::Decode(bytes);
    if (spell.Name.empty()) continue;
    // `named` counts the spells found so far, so this holds only while the names fill the slots
    // without a gap: with names in slots 0, 1 and 3, slot 3 fails because `named` is still 2.
    Require(slot == named, "ORIGINAL_SPELL_SLOT_ORDER_CHANGED:{}", slot);
    ++named;
    records.Append(SpellRecord(spell, slot));
    // Spells may share a name. Their ids are then collected in ascending order.
    ids[spell.Name].push_back(static_cast<std::int32_t>(slot));
  }
  Require(named == kStandardSpells, "ORIGINAL_POPULATED_SPELL_COUNT_CHANGED:{}", named);
  Document(documents, "VULDO_SPELL_REGISTRY_V01.json").Set("records", std::move(records));
  return ids;
}

// Gathers parallel tables, each indexed by effect id, into one row per effect. A table word is
// either the value itself or the data-segment offset of a list with one entry per subtype, and
// each table has its own test for telling these apart. The rows come out in id order, which
// `BuildResistance` and `JoinSpellmaker` depend on.
std::vector<EffectAuthorityRow> ExtractEffectRows(const ModuleReader& module) {
  constexpr auto kCount = static_cast<std::int32_t>(EffectCount);
  const std::vector<std::string> names = module.ReadCStrings(kEffectNames, kCount);
  const std::vector<std::uint16_t> subtype_pointers = module.ReadWords(kSubtypeNames, kCount);
  const std::vector<std::uint16_t> subtype_counts = module.ReadWords(kSubtypeCounts, kCount);
  const std::vector<std::uint16_t> templates = module.ReadWords(kTemplates, kCount);
  const std::vector<std::uint16_t> ranges = module.ReadWords(kRanges, kCount);
  const std::vector<std::uint16_t> selectors = module.ReadWords(kSelectors, kCount);
  const std::vector<std::uint8_t> element_flags = module.Slice(kElementFlags, kCount);
  const std::vector<std::uint8_t> dispatch = module.Slice(kDispatch, kCount);
  const std::vector<std::uint8_t> matrix = module.Slice(kCompatibility, kCount * kCount);
  // The number of bytes from the start of the data segment to the end of the module; an offset at
  // or beyond it cannot point to a list.
  const auto segment_room = static_cast<std::int64_t>(module.Data().size()) - DGroup;

  std::vector<EffectAuthorityRow> rows;
  for (std::size_t i = 0; i < EffectCount; ++i) {
    EffectAuthorityRow row{.Id = static_cast<std::int32_t>(i), .Name = names[i]};
    Require(element_flags[i] < 2, "EFFECT_ELEMENT_FLAG_INVALID:{}", i);
    // Without a name pointer the count word is ignored, so whatever it holds cannot fail the limit
    // below.
    const std::uint16_t subtypes = subtype_pointers[i] != 0 ? subtype_counts[i] : 0;
    Require(subtypes < 17, "EFFECT_SUBTYPE_COUNT_INVALID:{}", i);
    if (subtype_pointers[i] != 0)
      row.SubtypeNames = module.ReadCStrings(DGroup + subtype_pointers[i], subtypes);
    // Zero for an effect without subtypes. The byte lists below then have no entries to read,
    // which is why an offset word for such an effect ends in the empty checks.
    const std::size_t n = row.SubtypeNames.size();

    // Templates use a lower limit than `kInlineLimit`: 49 is a template id, 50 is already an
    // offset.
    if (templates[i] < 50)
      row.DescriptionTemplateIds = {templates[i]};
    else
      row.DescriptionTemplateIds = PerSubtypeBytes(module, templates[i], n);
    Require(!row.DescriptionTemplateIds.empty(), "EFFECT_TEMPLATE_EMPTY:{}", i);

    // Runs once for an effect without subtypes, so each row has at least one coefficient entry.
    for (std::size_t j = 0; j < std::max<std::size_t>(1, n); ++j) {
      EffectCoefficient coefficient;
      // An inline selector is the same for all subtypes. Otherwise the table word points to a list
      // of 16-bit selectors: with word 30000, subtype 2 reads its selector at `DGroup` + 30004.
      coefficient.Selector = selectors[i] <= kInlineLimit
                                 ? selectors[i]
                                 : module.ReadU16(DGroup + selectors[i] + 2 * static_cast<std::int64_t>(j));
      // The selector is a byte offset into the triplet table, not an index: selector 12 reads the
      // three words in bytes 12 to 17.
      const std::vector<std::uint16_t> triplet = module.ReadWords(kTriplets + coefficient.Selector, 3);
      std::copy(triplet.begin(), triplet.end(), coefficient.Triplet);
      // Left unset for an effect without subtypes. It is then written as null, and
      // `JoinSpellmaker` skips its place check.
      if (n != 0) coefficient.SubtypeId = static_cast<std::int32_t>(j);
      row.Coefficients.push_back(coefficient);
    }

    // Unlike the selectors, a range word counts as an offset only if it also lies inside the
    // module. A word such as 65535, which `JoinSpellmaker` reads as no least target, therefore
    // stays a value when the module ends before that offset.
    if (ranges[i] > kInlineLimit && ranges[i] < segment_room)
      row.RangeConstraints = PerSubtypeBytes(module, ranges[i], n);
    else
      row.RangeConstraints = {ranges[i]};
    Require(!row.RangeConstraints.empty(), "EFFECT_RANGE_EMPTY:{}", i);

    // The matrix is stored row by row, so effect 2 against effect 3 is byte 2 * 25 + 3 = 53. Any
    // nonzero byte means compatible.
    for (std::size_t j = 0; j < EffectCount; ++j)
      if (matrix[i * EffectCount + j] != 0) row.CompatibleEffectIds.push_back(static_cast<std::int32_t>(j));
    row.DispatchRaw = dispatch[i];
    row.ElementSelectorRequired = element_flags[i] != 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Counts an effect without subtypes as one, as `JoinSpellmaker` does, so the two totals can be
// compared.
std::int32_t SubtypeTotal(const std::vector<EffectAuthorityRow>& rows) {
  std::size_t total = 0;
  for (const EffectAuthorityRow& row : rows) total += std::max<std::size_t>(1, row.SubtypeNames.size());
  return static_cast<std::int32_t>(total);
}

// Used for both the spell effect registry and the spellmaker profile, so the two documents
// describe the coefficients in the same form.
Value EffectCoefficients(const EffectAuthorityRow& row) {
  Value coefficients = Value::EmptyArray();
  for (const EffectCoefficient& coefficient : row.Coefficients) {
    Value object = Value::EmptyObject();
    object.Add("coefficient_selector", coefficient.Selector);
    object.Add(
        "coefficient_triplet_C0_C1_C2",
        Array(std::vector<std::uint16_t>(std::begin(coefficient.Triplet), std::end(coefficient.Triplet))));
    object.Add("subtype_id", coefficient.SubtypeId ? Value(*coefficient.SubtypeId) : Value(nullptr));
    coefficients.Append(std::move(object));
  }
  return coefficients;
}

// Replaces the whole `records` array. `JoinSpellmaker` later adds members to these records, so
// running this builder again after the join would drop them.
void BuildSpellEffects(Value& documents, const std::vector<EffectAuthorityRow>& rows) {
  Value records = Value::EmptyArray();
  Value matrix_rows = Value::EmptyArray();
  for (const EffectAuthorityRow& row : rows) {
    Value record = Value::EmptyObject();
    record.Add("stable_id", StableId("SPELL-EFFECT", row.Id));
    record.Add("original_id", row.Id);
    record.Add("original_name", row.Name);
    record.Add("spellmaker_dispatch_raw", row.DispatchRaw);
    record.Add("spellmaker_coefficients", EffectCoefficients(row));
    record.Add("authority_status", "IMPLEMENTED_EXACT");
    records.Append(std::move(record));

    Value matrix_row = Value::EmptyObject();
    matrix_row.Add("compatible_effect_ids", Array(row.CompatibleEffectIds));
    matrix_row.Add("effect_id", row.Id);
    matrix_rows.Append(std::move(matrix_row));
  }
  Value& registry = Document(documents, "VULDO_SPELL_EFFECT_REGISTRY_V01.json");
  registry.Set("records", std::move(records));

  Value matrix = Value::EmptyObject();
  matrix.Add("address", "DS:0x2190 of the executable (module offset 0x38B90), 25 rows of 25 bytes");
  matrix.Add("shape", Array(std::vector<int>{25, 25}));
  matrix.Add("rows", std::move(matrix_rows));
  matrix.Add(
      "consumer",
      "The spellmaker's effect selection starts with every effect allowed and keeps, for each effect already "
      "chosen, only the effects of that effect's row");
  // Sorting affects only the members within each object; the matrix rows stay in effect id order.
  registry.Set("compatibility_matrix", Sorted(std::move(matrix)));
}

// The five labels take ids 0 to 4. The sentinel is appended afterwards with its own id 255, so for
// this last record the position and the id differ.
void BuildTargeting(Value& documents, const ModuleReader& module) {
  const std::vector<std::string> targets = module.ReadCStrings(kTargetLabels, 5);
  const std::vector<std::string> elements = module.ReadCStrings(kElementLabels, 6);
  Value records = LabelledIds(targets);
  Value sentinel = Value::EmptyObject();
  sentinel.Add("id", 255);
  sentinel.Add("original_label", nullptr);
  sentinel.Add("status", "original-record sentinel used by Destroy spells; narrative label withheld");
  records.Append(std::move(sentinel));
  Value& profile = Document(documents, "VULDO_SPELL_TARGETING_PROFILE_V01.json");
  profile.Set("records", std::move(records));
  profile.Set("element_ids", LabelledIds(elements));
}

// `rows` must reach effect 24, the highest in `kStatusBits`; `at` throws on a shorter list. The
// profile is changed only at the end, after all module reads and checks have passed.
void BuildResistance(Value& documents, const ModuleReader& module,
                     const std::vector<EffectAuthorityRow>& rows) {
  const std::vector<std::string> elements = module.ReadCStrings(kElementLabels, 6);
  Value status_bits = Value::EmptyArray();
  for (const auto& pair : kStatusBits) {
    Value entry = Value::EmptyObject();
    entry.Add("bit", Hex(pair.Bit, 4));
    entry.Add("effect", rows.at(static_cast<std::size_t>(pair.Effect)).Name);
    entry.Add("effect_id", pair.Effect);
    status_bits.Append(std::move(entry));
  }

  const std::vector<std::uint8_t> intrinsic = module.Slice(kIntrinsicBits, 5);
  // The bytes must match the known table, because the masks of all monsters are interpreted
  // through them below.
  Require(std::equal(intrinsic.begin(), intrinsic.end(), std::begin(kIntrinsic), std::end(kIntrinsic)),
          "ELEMENT_INTRINSIC_TABLE_CHANGED");
  Value intrinsic_rows = Value::EmptyArray();
  // Five bytes stand against six element labels, so the last label gets no row here and cannot
  // appear among a monster's elements.
  for (std::size_t k = 0; k < intrinsic.size(); ++k) {
    Value entry = Value::EmptyObject();
    entry.Add("element", elements[k]);
    entry.Add("element_id", static_cast<std::int64_t>(k));
    // An element without a bit is written as null, not as "0x0000"; bit 64 becomes "0x0040".
    entry.Add("intrinsic_mask_bit", intrinsic[k] != 0 ? Value(Hex(intrinsic[k], 4)) : Value(nullptr));
    intrinsic_rows.Append(std::move(entry));
  }
  Value intrinsic_bits = Value::EmptyObject();
  intrinsic_bits.Add("address", "DS:0x7D44 of the executable (module offset 0x43744), five bytes");
  intrinsic_bits.Add("rows", std::move(intrinsic_rows));
  intrinsic_bits.Add("values", Array(intrinsic));

  const std::vector<std::string> monsters = module.ReadCStrings(kMonsterNames, 24);
  const std::vector<std::uint16_t> masks = module.ReadWords(kMonsterMasks, 24);
  Value records = Value::EmptyArray();
  for (std::size_t m = 0; m < monsters.size(); ++m) {
    // Lists the elements whose bit is set in the monster's mask. Mask 0x000C contains 4 and 8 and
    // gives elements 0 and 1. Mask bits outside the intrinsic table add no name but remain visible
    // in `mask`.
    std::vector<std::string> direct;
    for (std::size_t k = 0; k < intrinsic.size(); ++k)
      if (intrinsic[k] != 0 && (intrinsic[k] & masks[m]) != 0) direct.push_back(elements[k]);
    Value record = Value::EmptyObject();
    record.Add("direct_element_bits", Array(direct));
    record.Add("mask", masks[m]);
    // Monster ids start at 1, unlike the element and effect ids, which start at 0.
    record.Add("monster_id", static_cast<std::int64_t>(m + 1));
    record.Add("name", monsters[m]);
    records.Append(std::move(record));
  }

  Value& profile = Document(documents, "VULDO_RESISTANCE_IMMUNITY_PROFILE_V01.json");
  profile.Set("status_bits", std::move(status_bits));
  profile.Set("element_intrinsic_bits", std::move(intrinsic_bits));
  profile.Set("records", std::move(records));
}

}  // namespace vuldo::VuldoGlobalRpgTablesV01
