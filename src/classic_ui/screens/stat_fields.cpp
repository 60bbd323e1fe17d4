/*
 * Holds the fixed layout of the character sheet's numbers and turns encoded attributes into the
 * derived figures shown there. The field table is built from constants on first use, and the
 * attribute row table takes its labels and rectangles from it, so the two agree. Lookups demand
 * exactly one match, while the validators check whole tables for uniqueness, room for the text and
 * overlaps. The derived-stat functions at the end are independent of the tables and work on their
 * argument alone.
 */
#include "classic_ui/screens/stat_fields.h"

#include <algorithm>
#include <array>
#include <set>

#include <fmt/core.h>

#include "base/error.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {
namespace {

using FieldId = VuldoStatScreenFieldIdV01;

// The labels follow the numeric order of the attribute ids, because the index is cast straight to
// an id; moving one label would put it on another attribute's value.
constexpr std::int32_t kAttributeCount = 8;
constexpr std::array<std::string_view, kAttributeCount> kAttributeLabels = {"Str", "Int", "Wil", "Agi",
                                                                            "Spd", "End", "Per", "Luc"};

// Holds what differs between derived fields. `BuildFields` supplies the rest: the value takes its
// top from the label, a height of 8 and a baseline 5 below the top.
struct DerivedRow {
  FieldId Id;
  std::string_view Source;
  std::string_view Label;
  VuldoNativeRectV01 LabelRectangle;
  std::int32_t ValueX;
  std::int32_t ValueWidth;
  bool Signed;
  std::string_view Formatting;
  std::int32_t MaximumGlyphWidth;
  std::int32_t DrawOrder;
};

// These nine rows and the eight attributes make up the 17 fields that `ValidateFields` demands.
// `Source` is no key, since Health and Heal Mod share one; the id is what must be unique.
// `ValueWidth` may not be less than `MaximumGlyphWidth`, and draw orders start at 100, after the
// attributes' 0 to 7.
constexpr std::array<DerivedRow, 9> kDerivedRows = {{
    {FieldId::DerivedDamage,
     "StrengthDamageAddend",
     "Damage",
     {57, 52, 27, 8},
     86,
     22,
     true,
     "+#;-#;0",
     21,
     100},
    {FieldId::DerivedMaxHits, "MaximumHealth", "Max Hits", {109, 52, 34, 8}, 145, 26, false, "0", 26, 101},
    {FieldId::DerivedSpellPoints,
     "CurrentMagicka/MaximumMagicka",
     "Spc/M Pts",
     {49, 60, 35, 8},
     86,
     60,
     false,
     "0/0",
     60,
     102},
    {FieldId::DerivedMagicDefense,
     "WillpowerMagicDefense",
     "Magic Def",
     {49, 68, 35, 8},
     86,
     22,
     true,
     "+#;-#;0",
     22,
     103},
    {FieldId::DerivedToHit, "AgilityToHit", "To Hit", {63, 76, 21, 8}, 86, 22, true, "+#;-#;0", 22, 104},
    {FieldId::DerivedToDefend,
     "AgilityToDefend",
     "To Defend",
     {109, 76, 34, 8},
     145,
     26,
     true,
     "+#;-#;0",
     26,
     105},
    {FieldId::DerivedHealthHeal,
     "EnduranceHealthHealingBonus",
     "Health",
     {59, 92, 25, 8},
     86,
     22,
     true,
     "+#;-#;0",
     22,
     106},
    {FieldId::DerivedHealModifier,
     "EnduranceHealthHealingBonus",
     "Heal Mod",
     {111, 92, 32, 8},
     145,
     26,
     true,
     "+#;-#;0",
     26,
     107},
    {FieldId::DerivedCharisma,
     "PersonalityCharisma",
     "Charisma",
     {51, 100, 33, 8},
     86,
     22,
     true,
     "+#;-#;0",
     22,
     108},
}};

// Attributes come first, in id order, then the derived rows. The horizontal alignment is not set
// here, so it keeps its default, which the validator requires to be left.
std::vector<VuldoStatScreenFieldV01> BuildFields() {
  std::vector<VuldoStatScreenFieldV01> fields;
  for (std::int32_t i = 0; i < kAttributeCount; ++i) {
    // The index serves as attribute id and, below, as field id too, so the first eight members of
    // both enumerations must run in the same order.
    const auto attribute = static_cast<VuldoAttributeIdV01>(i);
    // Rows are 8 pixels apart: the fourth, index 3, has its top at 76 and its baseline at 81.
    const std::int32_t top = 52 + 8 * i;
    const VuldoNativeRectV01 value{26, top, 16, 8};
    // The same rectangle is used for value and clipping, as the validator insists. Its width of 16
    // holds the widest valid text, 15.
    fields.push_back({.FieldId = static_cast<FieldId>(i),
                      .AttributeId = attribute,
                      .SemanticSource = AttributeKey(attribute),
                      .SourceLabel = std::string(kAttributeLabels[i]),
                      .LabelRectangle = {10, top, 14, 8},
                      .ValueRectangle = value,
                      .SourceBaseline = top + 5,
                      .AllowedFormatting = "0..100",
                      .Signed = false,
                      .MaximumSourceValidGlyphWidth = 15,
                      .SourceBitmapFont = std::string(VuldoStatScreenFixedFieldRegistryV01::SourceFontId),
                      .ClippingRectangle = value,
                      .SourceDrawOrder = i});
  }
  // Derived fields carry no attribute, which is how lookups and ownership counts tell them from
  // the first eight.
  for (const DerivedRow& row : kDerivedRows) {
    const VuldoNativeRectV01 value{row.ValueX, row.LabelRectangle.Y, row.ValueWidth, 8};
    fields.push_back({.FieldId = row.Id,
                      .AttributeId = std::nullopt,
                      .SemanticSource = std::string(row.Source),
                      .SourceLabel = std::string(row.Label),
                      .LabelRectangle = row.LabelRectangle,
                      .ValueRectangle = value,
                      .SourceBaseline = value.Y + 5,
                      .AllowedFormatting = std::string(row.Formatting),
                      .Signed = row.Signed,
                      .MaximumSourceValidGlyphWidth = row.MaximumGlyphWidth,
                      .SourceBitmapFont = std::string(VuldoStatScreenFixedFieldRegistryV01::SourceFontId),
                      .ClippingRectangle = value,
                      .SourceDrawOrder = row.DrawOrder});
  }
  return fields;
}

// Built once, on the first call, and not changed afterwards, so references and spans into it stay
// valid while the program runs.
const std::vector<VuldoStatScreenFieldV01>& FieldTable() {
  static const std::vector<VuldoStatScreenFieldV01> table = BuildFields();
  return table;
}

// Reads each field through the registry, so building the rows also builds the field table, and a
// missing or doubled attribute fails here.
std::vector<VuldoAttributeNativeRowV03> BuildRows() {
  std::vector<VuldoAttributeNativeRowV03> rows;
  for (std::int32_t i = 0; i < kAttributeCount; ++i) {
    const auto attribute = static_cast<VuldoAttributeIdV01>(i);
    const VuldoStatScreenFieldV01& field = VuldoStatScreenFixedFieldRegistryV01::ByAttribute(attribute);
    // A row's minus control lies exactly on the next row's plus control: row 0 has its minus at
    // 56, and row 1 has its plus at 48 + 8. A point alone therefore does not tell which is meant;
    // the active row must be known as well.
    rows.push_back({.AttributeId = attribute,
                    .StableId = AttributeKey(attribute),
                    .SourceLabel = field.SourceLabel,
                    .SourceRowIndex = i,
                    .LabelRectangle = field.LabelRectangle,
                    .ValueRectangle = field.ValueRectangle,
                    .PlusControlRectangle = {38, 48 + 8 * i, 8, 8},
                    .MinusControlRectangle = VuldoNativeRectV01{38, 56 + 8 * i, 8, 8},
                    .GlyphBaseline = field.SourceBaseline});
  }
  return rows;
}

// Kept like the field table, and `ByRow` indexes it directly, so its order must remain the row
// order.
const std::vector<VuldoAttributeNativeRowV03>& RowTable() {
  static const std::vector<VuldoAttributeNativeRowV03> table = BuildRows();
  return table;
}

// Walks the whole span instead of stopping at the first hit, so that a duplicate is noticed as
// well as a missing item. The result refers into the caller's items and lives no longer than they
// do.
template <typename Item, typename Match>
const Item& SingleMatch(std::span<const Item> items, Match match, std::string_view code,
                        std::string_view id) {
  const Item* found = nullptr;
  std::int32_t matches = 0;
  for (const Item& item : items) {
    if (!match(item)) continue;
    found = &item;
    ++matches;
  }
  // With no match `found` is still null, so this check must come before it is dereferenced. The
  // message joins code and id with a colon.
  RequireOperation(matches == 1, "{}:{}", code, id);
  return *found;
}

// The low 8 bits of a difference as two's complement, then as a signed percentage.
std::int32_t SignedBytePercent(std::int32_t difference) {
  // The mask comes before the narrowing: −28 becomes 228 and then −28 again, while 128 becomes
  // −128. Differences outside −128 to 127 thus wrap round rather than stop at the limit.
  const auto low = static_cast<std::int8_t>(static_cast<std::uint8_t>(difference & 0xFF));
  return VuldoGlobalRpgMathV01::EncodedToPercentSigned(low);
}

}  // namespace

namespace VuldoStatScreenFixedFieldRegistryV01 {

std::span<const VuldoStatScreenFieldV01> Fields() { return FieldTable(); }

const VuldoStatScreenFieldV01& ById(VuldoStatScreenFieldIdV01 field_id) {
  return SingleMatch(
      Fields(), [&](const VuldoStatScreenFieldV01& field) { return field.FieldId == field_id; },
      "STAT_SCREEN_FIELD_NOT_UNIQUE", EnumToString(field_id));
}

// An empty attribute equals no id, so derived fields never match here.
const VuldoStatScreenFieldV01& ByAttribute(VuldoAttributeIdV01 attribute_id) {
  return SingleMatch(
      Fields(), [&](const VuldoStatScreenFieldV01& field) { return field.AttributeId == attribute_id; },
      "STAT_SCREEN_FIELD_NOT_UNIQUE", EnumToString(attribute_id));
}

void Validate() { ValidateFields(Fields()); }

// Takes any table, not just the built-in one. The first pass gathers ids for the counts, the
// second checks each field by itself.
void ValidateFields(std::span<const VuldoStatScreenFieldV01> fields) {
  std::set<VuldoStatScreenFieldIdV01> ids;
  std::set<VuldoAttributeIdV01> attributes;
  std::size_t owned = 0;
  for (const VuldoStatScreenFieldV01& field : fields) {
    ids.insert(field.FieldId);
    if (field.AttributeId) {
      ++owned;
      attributes.insert(*field.AttributeId);
    }
  }
  // Size and distinct ids are both compared: 17 fields with one id repeated would leave 16 in the
  // set.
  RequireData(fields.size() == 17 && ids.size() == 17,
              "CHARSTAT requires seventeen uniquely owned dynamic stat fields.");
  // `owned` counts the fields that have an attribute and the set counts different attributes. Two
  // fields for one attribute could give 8 and 7, which fails.
  RequireData(owned == 8 && attributes.size() == 8, "CHARSTAT attribute ownership is not one-to-one.");
  for (const VuldoStatScreenFieldV01& field : fields) {
    const std::string name = EnumToString(field.FieldId);
    RequireData(field.SourceBitmapFont == SourceFontId, "{} does not use the source CHARSTAT bitmap font.",
                name);
    // Clipping must not cut into the value's area, and that area must be wide enough for the
    // longest valid text.
    RequireData(field.ClippingRectangle == field.ValueRectangle &&
                    field.ValueRectangle.Width >= field.MaximumSourceValidGlyphWidth,
                "{} cannot own its complete source-valid text.", name);
    RequireData(field.HorizontalAlignment == VuldoStatScreenTextAlignmentV01::Left,
                "{} must retain its fixed post-label source origin.", name);
  }
}

}  // namespace VuldoStatScreenFixedFieldRegistryV01

namespace VuldoAttributeNativeRowRegistryV03 {

std::span<const VuldoAttributeNativeRowV03> Rows() { return RowTable(); }

const VuldoAttributeNativeRowV03& ById(VuldoAttributeIdV01 attribute_id) {
  return SingleMatch(
      Rows(), [&](const VuldoAttributeNativeRowV03& row) { return row.AttributeId == attribute_id; },
      "ATTRIBUTE_NATIVE_ROW_NOT_UNIQUE", EnumToString(attribute_id));
}

// The range is checked before the cast to an unsigned index, so a negative row is refused rather
// than turned into a huge one.
const VuldoAttributeNativeRowV03& ByRow(std::int32_t row) {
  RequireInRange(row >= 0 && row < kAttributeCount, "row");
  return RowTable()[static_cast<std::size_t>(row)];
}

// Only the labels select a row; a point on a value or a control gives −1.
std::int32_t SelectableRowAt(std::int32_t x, std::int32_t y) {
  for (const VuldoAttributeNativeRowV03& row : Rows())
    if (row.LabelRectangle.Contains(x, y)) return row.SourceRowIndex;
  return -1;
}

// Tests the active row's controls only, since neighbouring rows share their places. The point (40,
// 58) gives −1 when row 0 is active and +1 when row 1 is.
std::int32_t AdjustmentDeltaAt(std::int32_t active_row, std::int32_t x, std::int32_t y) {
  const VuldoAttributeNativeRowV03& row = ByRow(active_row);
  if (row.PlusControlRectangle.Contains(x, y)) return 1;
  // The minus control is optional, so its presence is tested before its rectangle is read.
  if (row.MinusControlRectangle && row.MinusControlRectangle->Contains(x, y)) return -1;
  return 0;
}

void Validate(std::span<const std::string> attribute_order) { ValidateRows(Rows(), attribute_order); }

// `attribute_order` is searched for each stable id, but its sequence is not compared with the
// rows.
void ValidateRows(std::span<const VuldoAttributeNativeRowV03> rows,
                  std::span<const std::string> attribute_order) {
  std::set<VuldoAttributeIdV01> ids;
  std::set<std::string> stable_ids;
  for (const VuldoAttributeNativeRowV03& row : rows) {
    ids.insert(row.AttributeId);
    stable_ids.insert(row.StableId);
  }
  RequireData(rows.size() == 8 && ids.size() == 8 && stable_ids.size() == 8,
              "The source attribute sheet requires eight unique typed rows.");
  for (const VuldoAttributeNativeRowV03& row : rows) {
    RequireData(
        std::find(attribute_order.begin(), attribute_order.end(), row.StableId) != attribute_order.end(),
        "Missing source attribute registry ID {}.", row.StableId);
    // The stable id is a separate string, so it is compared with the name of the typed id to keep
    // the two from drifting apart.
    RequireData(EnumToString(row.AttributeId) == row.StableId,
                "Typed attribute ID and stable ID disagree for {}.", row.SourceLabel);
    // A label that reached under a control would make one point both select a row and change a
    // value.
    const bool label_overlaps =
        row.LabelRectangle.Overlaps(row.PlusControlRectangle) ||
        (row.MinusControlRectangle && row.LabelRectangle.Overlaps(*row.MinusControlRectangle));
    RequireData(!label_overlaps, "{} label selection overlaps its allocation controls.", row.StableId);
    for (const VuldoAttributeNativeRowV03& other : rows) {
      // A row is not compared with itself, which it would always overlap. Rows 8 high and 8 apart
      // touch without overlapping.
      if (other.SourceRowIndex == row.SourceRowIndex) continue;
      RequireData(!row.ValueRectangle.Overlaps(other.ValueRectangle),
                  "Attribute value rectangles overlap: {}/{}.", row.StableId, other.StableId);
    }
  }
}

}  // namespace VuldoAttributeNativeRowRegistryV03

namespace VuldoDerivedStatPresentationV05 {

// The subtraction runs the other way from `ToHit`: 100 gives a difference of 28 here and −28
// there. At 128 both differences are 0.
std::int32_t MagicDefense(std::int32_t encoded_willpower) {
  return SignedBytePercent(128 - encoded_willpower);
}
std::int32_t ToHit(std::int32_t encoded_agility) { return SignedBytePercent(encoded_agility - 128); }
std::int32_t ToDefend(std::int32_t encoded_agility) { return ToHit(encoded_agility); }
// No midpoint is subtracted here; the low byte of the encoded value goes to the rule as it is.
std::int32_t HealModifier(std::int32_t encoded_endurance) {
  return VuldoGlobalRpgMathV01::EnduranceHealModifier(static_cast<std::uint8_t>(encoded_endurance & 0xFF));
}
// The difference is counted from 116, not 128 as in the functions above, so an encoded 128 gives
// 12 before the conversion to a percentage.
std::int32_t Charisma(std::int32_t encoded_personality) {
  return SignedBytePercent(encoded_personality - 116);
}

}  // namespace VuldoDerivedStatPresentationV05

// Formatting already writes the minus sign, so only the plus is added: 5 gives "+5", −3 gives "-3"
// and 0 stays "0", as the pattern "+#;-#;0" in the table says.
std::string FormatSignedStatValue(std::int64_t value) {
  return value > 0 ? fmt::format("+{}", value) : fmt::format("{}", value);
}

}  // namespace vuldo
