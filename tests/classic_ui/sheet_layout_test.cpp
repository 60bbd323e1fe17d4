/*
 * Checks the fixed field table of the in-game character sheet and the layout arithmetic of the
 * inventory and loot screens, without drawing anything. The sheet tests first accept the built-in
 * table and read entries through ById, then copy the table, damage one entry at a time and expect
 * ValidateFields to refuse it. The inventory tests call stateless functions for scrolling, armor
 * ratings and the popup boundary with chosen numbers.
 */
#include <gtest/gtest.h>

#include "classic_ui/screens/character_sheet_fields.h"
#include "classic_ui/screens/inventory_layout.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace sheet = VuldoInGameCharacterSheetFieldRegistryV01;
namespace inventory = VuldoClassicInventoryLayoutV01;
using SheetId = VuldoInGameCharacterSheetFieldIdV01;

TEST(CharacterSheetFields, TheTableHoldsTwentyTwoFieldsInDrawingOrder) {
  EXPECT_NO_THROW(sheet::Validate());
  ASSERT_EQ(sheet::Fields().size(), 22u);
  // Position and id must agree because the validation test below picks entries by index and
  // expects the error to name the matching field, such as DerivedMaxHits for index 9.
  for (std::size_t i = 0; i < 22; ++i) EXPECT_EQ(static_cast<std::size_t>(sheet::Fields()[i].FieldId), i);
  const auto& strength = sheet::ById(SheetId::AttributeStrength);
  EXPECT_EQ(strength.ValueRectangle, (VuldoNativeRectV01{26, 52, 16, 8}));
  EXPECT_EQ(strength.SemanticSource, "AttributeStrength");
  EXPECT_EQ(strength.HorizontalAlignment, VuldoInGameCharacterSheetTextAlignmentV01::Right);
  const auto& luck = sheet::ById(SheetId::AttributeLuck);
  EXPECT_EQ(luck.ValueRectangle, (VuldoNativeRectV01{26, 108, 16, 8}));
  EXPECT_EQ(luck.SourceDrawOrder, 7);
  const auto& points = sheet::ById(SheetId::DerivedSpellPoints);
  EXPECT_EQ(points.HorizontalAlignment, VuldoInGameCharacterSheetTextAlignmentV01::Left);
  EXPECT_EQ(sheet::ById(SheetId::Level).ValueRectangle, (VuldoNativeRectV01{39, 167, 43, 8}));
  EXPECT_EQ(sheet::ById(SheetId::Level).SourceDrawOrder, 204);
}

// Ids 0 to 16 are shared by number between the two enums, so a cast from one to the other keeps
// its meaning. The sheet adds five ids of its own, 17 to 21, which is why the counts are 17 and
// 22.
TEST(CharacterSheetFields, BothSheetsNameAndNumberTheStatFieldsAlike) {
  const struct {
    int Number;
    std::string_view Name;
  } stat_fields[] = {
      {0, "AttributeStrength"}, {7, "AttributeLuck"}, {8, "DerivedDamage"}, {16, "DerivedCharisma"}};
  for (const auto& field : stat_fields) {
    SCOPED_TRACE(field.Name);
    EXPECT_EQ(EnumName(static_cast<SheetId>(field.Number)), field.Name);
    EXPECT_EQ(EnumName(static_cast<VuldoStatScreenFieldIdV01>(field.Number)), field.Name);
  }
  EXPECT_EQ(EnumValues<VuldoStatScreenFieldIdV01>().size(), 17u);
  EXPECT_EQ(EnumValues<SheetId>().size(), 22u);
  EXPECT_EQ(TryParseEnum<SheetId>("Health"), static_cast<SheetId>(17));
  EXPECT_EQ(TryParseEnum<SheetId>("Level"), static_cast<SheetId>(21));
}

TEST(CharacterSheetFields, ValidationRefusesABrokenTable) {
  std::vector<VuldoInGameCharacterSheetFieldV01> table(sheet::Fields().begin(), sheet::Fields().end());
  // The table still has twenty-two entries, but Gold now occurs twice, so the uniqueness rule is
  // what fails.
  table[20].FieldId = SheetId::Gold;
  EXPECT_VULDO_ERROR(sheet::ValidateFields(table), ErrorKind::InvalidData,
                     "The in-game character sheet requires twenty-two uniquely owned fields.");
  // The id is put back first, otherwise the duplicate would be reported again instead of the
  // rectangle.
  table[20].FieldId = SheetId::Experience;
  table[9].ValueRectangle.Height = 9;
  EXPECT_VULDO_ERROR(sheet::ValidateFields(table), ErrorKind::InvalidData,
                     "DerivedMaxHits has an invalid fixed native value rectangle.");
  table[9].ValueRectangle = {145, 52, 15, 8};
  EXPECT_VULDO_ERROR(sheet::ValidateFields(table), ErrorKind::InvalidData,
                     "DerivedMaxHits has an invalid fixed native value rectangle.");
}

TEST(InventoryLayout, ListsKeepTheSelectionFourthWhenTheyCan) {
  // The results fit a window of seven rows: Selected - 3, held between 0 and Count - 7. For 9 of
  // 10 that is 6 cut to 3, for 5 of 10 it is 2, and for 40 of 20 it is 13. Lists shorter than
  // seven rows and a selection of -1 start at row 0.
  const struct {
    int Selected, Count, Inventory, Loot;
  } cases[] = {{9, 10, 3, 3},    {0, 10, 0, 0},  {5, 10, 2, 2},    {10, 3, 0, 0},
               {19, 20, 13, 13}, {-1, 20, 0, 0}, {40, 20, 13, 13}, {0, 0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Selected << " of " << c.Count);
    EXPECT_EQ(inventory::InventoryFirstVisibleRow(c.Selected, c.Count), c.Inventory);
    EXPECT_EQ(inventory::LootFirstVisibleRow(c.Selected, c.Count), c.Loot);
  }
}

TEST(InventoryLayout, ArmorRatingsAndTheLootPopupEdge) {
  // The three results fit 10 - (a + b) / 5 with division toward zero: 7 / 5 gives 9, -6 / 5 gives
  // 11 and -50 / 5 gives 20. Rounding down would turn the second into 12.
  EXPECT_EQ(inventory::OriginalRegionalArmorRating(3, 4), 9);
  EXPECT_EQ(inventory::OriginalRegionalArmorRating(3, -9), 11);
  EXPECT_EQ(inventory::OriginalRegionalArmorRating(-20, -30), 20);
  EXPECT_EQ(inventory::RegionalArmorRatingPositions()[1], (VuldoClassicPointV01{178, 74}));
  EXPECT_EQ(inventory::FemaleRegionalArmorRatingPositions[6], (VuldoClassicPointV01{197, 149}));
  // The popup's right and bottom edges are exclusive: x 255 and y 109 still belong to it, while x
  // 256 or y 110 dismisses it.
  EXPECT_FALSE(inventory::ShouldDismissLootPopup({255, 109}));
  EXPECT_FALSE(inventory::ShouldDismissLootPopup({56, 10}));
  EXPECT_TRUE(inventory::ShouldDismissLootPopup({256, 50}));
  EXPECT_TRUE(inventory::ShouldDismissLootPopup({100, 110}));
}

}  // namespace
}  // namespace vuldo
