/*
 * Holds the in-game sheet's layout as one table, joined from eight computed attribute rows and
 * fourteen constant ones. It is built on first use and never changed afterwards, so the spans and
 * references handed out stay valid while the program runs. Lookup and validation both scan it from
 * start to end.
 */
#include "classic_ui/screens/character_sheet_fields.h"

#include <array>
#include <set>
#include <vector>

#include "base/error.h"

namespace vuldo {
namespace {

using FieldId = VuldoInGameCharacterSheetFieldIdV01;
using Alignment = VuldoInGameCharacterSheetTextAlignmentV01;

// The constant form of a field: string views let the array be built at compile time, and
// `BuildFields` copies them into strings.
struct Row {
  FieldId Id;
  std::string_view Source;
  VuldoNativeRectV01 Rectangle;
  std::string_view Formatting;
  std::int32_t Order;
  Alignment Align;
};

// Rows continue the table after the attributes. Order numbers start at 100 for the derived block
// and at 200 for the lower one, which keeps both behind the attributes' 0 to 7. The two heal
// fields name the same source but have separate rectangles.
constexpr std::array<Row, 14> kDerivedAndStatusRows = {{
    {FieldId::DerivedDamage, "StrengthDamageAddend", {86, 52, 22, 8}, "+#;-#;0", 100, Alignment::Right},
    {FieldId::DerivedMaxHits, "MaximumHealth", {145, 52, 26, 8}, "0", 101, Alignment::Right},
    {FieldId::DerivedSpellPoints,
     "CurrentMagicka/MaximumMagicka",
     {86, 60, 60, 8},
     "0/0",
     102,
     Alignment::Left},
    {FieldId::DerivedMagicDefense,
     "WillpowerMagicDefense",
     {86, 68, 22, 8},
     "+#;-#;0",
     103,
     Alignment::Right},
    {FieldId::DerivedToHit, "AgilityToHit", {86, 76, 22, 8}, "+#;-#;0", 104, Alignment::Right},
    {FieldId::DerivedToDefend, "AgilityToDefend", {145, 76, 26, 8}, "+#;-#;0", 105, Alignment::Right},
    {FieldId::DerivedHealthHeal,
     "EnduranceHealthHealingBonus",
     {86, 92, 22, 8},
     "+#;-#;0",
     106,
     Alignment::Right},
    {FieldId::DerivedHealModifier,
     "EnduranceHealthHealingBonus",
     {145, 92, 26, 8},
     "+#;-#;0",
     107,
     Alignment::Right},
    {FieldId::DerivedCharisma, "PersonalityCharisma", {86, 100, 22, 8}, "+#;-#;0", 108, Alignment::Right},
    {FieldId::Health, "CurrentHealth/MaximumHealth", {39, 127, 43, 8}, "0/0", 200, Alignment::Right},
    {FieldId::Fatigue, "CurrentFatigue/MaximumFatigue", {39, 135, 43, 8}, "0/0", 201, Alignment::Right},
    {FieldId::Gold, "Gold", {39, 143, 43, 8}, "0", 202, Alignment::Right},
    {FieldId::Experience, "Experience", {39, 158, 43, 8}, "0", 203, Alignment::Right},
    {FieldId::Level, "DisplayLevel", {39, 167, 43, 8}, "0", 204, Alignment::Right},
}};

// The cast relies on ids 0 to 7 being the attributes, since the id's name also becomes the source
// text. Rows are 8 pixels apart: row 3 starts at 52 + 24 = 76.
std::vector<VuldoInGameCharacterSheetFieldV01> BuildFields() {
  std::vector<VuldoInGameCharacterSheetFieldV01> fields;
  for (std::int32_t row = 0; row < 8; ++row) {
    const auto id = static_cast<FieldId>(row);
    fields.push_back({id, EnumToString(id), {26, 52 + 8 * row, 16, 8}, "0..100", row, Alignment::Right});
  }
  for (const Row& row : kDerivedAndStatusRows)
    fields.push_back(
        {row.Id, std::string(row.Source), row.Rectangle, std::string(row.Formatting), row.Order, row.Align});
  return fields;
}

// A function-local static is initialised once, even when threads race to the first call.
const std::vector<VuldoInGameCharacterSheetFieldV01>& Table() {
  static const std::vector<VuldoInGameCharacterSheetFieldV01> table = BuildFields();
  return table;
}

}  // namespace

namespace VuldoInGameCharacterSheetFieldRegistryV01 {

std::span<const VuldoInGameCharacterSheetFieldV01> Fields() { return Table(); }

// The scan does not stop at the first match, so a duplicate id fails just as a missing one does.
// Past the check `found` cannot be null.
const VuldoInGameCharacterSheetFieldV01& ById(VuldoInGameCharacterSheetFieldIdV01 field_id) {
  const VuldoInGameCharacterSheetFieldV01* found = nullptr;
  int matches = 0;
  for (const VuldoInGameCharacterSheetFieldV01& field : Fields()) {
    if (field.FieldId != field_id) continue;
    found = &field;
    ++matches;
  }
  RequireOperation(matches == 1, "IN_GAME_CHARACTER_SHEET_FIELD_NOT_UNIQUE:{}", EnumToString(field_id));
  return *found;
}

void Validate() { ValidateFields(Fields()); }

void ValidateFields(std::span<const VuldoInGameCharacterSheetFieldV01> fields) {
  std::set<VuldoInGameCharacterSheetFieldIdV01> ids;
  for (const VuldoInGameCharacterSheetFieldV01& field : fields) ids.insert(field.FieldId);
  // Both counts are needed: 22 fields with one repeated give only 21 ids, and 23 fields with one
  // repeated give 22 ids but the wrong size.
  RequireData(fields.size() == 22 && ids.size() == 22,
              "The in-game character sheet requires twenty-two uniquely owned fields.");
  // The least width allowed, 16, is that of the attribute rows, the narrowest in the table.
  for (const VuldoInGameCharacterSheetFieldV01& field : fields)
    RequireData(field.ValueRectangle.Height == 8 && field.ValueRectangle.Width >= 16,
                "{} has an invalid fixed native value rectangle.", EnumToString(field.FieldId));
}

}  // namespace VuldoInGameCharacterSheetFieldRegistryV01
}  // namespace vuldo
