/*
 * Composes the in-game character sheet from a known state and checks both the trace it records and
 * the pixels it leaves on the canvas. Character() supplies the base state, and each test changes
 * the values it is about before composing. The trace holds one record per field, in the order of
 * the field ids, with the formatted text, its origin and its measured width, so tests index it by
 * id or by plain number. A further test covers the composite of body, sheet and face, and the last
 * one fixes the rectangles of some derived values.
 */
#include "classic_ui/screens/character_sheet_screens.h"

#include "screen_fixture.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicCharacterSheetScreensV01;
using SheetId = VuldoInGameCharacterSheetFieldIdV01;
using testing::SolidPicture;
using testing::TestRuleRegistry;

// A full set of attributes is needed because composing fails when one is missing. Each starts at
// an encoded 128, which the sheet shows as 50.
VuldoGlobalRpgStateV01 Character() {
  VuldoGlobalRpgStateV01 state;
  for (const std::string& name : TestRuleRegistry().Attributes)
    state.AttributesEncoded.insert_or_assign(name, 128);
  state.Derived.StrengthDamageAddend = 3;
  state.Derived.MaximumHealth = 40;
  state.Health = 31;
  state.Magicka = 12;
  state.Derived.MaximumMagicka = 40;
  // Fatigue is stored on another scale than it is shown: 8192 of 16384 appears as "50/100".
  state.FatigueStored = 8192;
  state.Derived.MaximumFatigueStored = 16384;
  state.Gold = 250;
  state.Experience = 1200;
  // The stored level counts from zero, so 2 is shown as "3".
  state.StoredLevel = 2;
  return state;
}

// CHARFNT's glyphs advance six pixels.
class CharacterSheetTest : public testing::ScreenTest {};

TEST_F(CharacterSheetTest, EveryValueIsDrawnInItsFieldAndTraced) {
  Build();
  Screens screens(*Context);
  VuldoGlobalRpgStateV01 state = Character();
  // 200 is shown as 78, which is 28 above the 50 of an untouched attribute and gives the "+28" of
  // to-hit and to-defend. The encoded 91 for endurance brings both heal values down to "-1".
  state.AttributesEncoded.insert_or_assign("Agility", 200);
  state.AttributesEncoded.insert_or_assign("Endurance", 91);
  screens.ComposeInGameCharacterStatus("Ayla", false, 0, 0, state, TestRuleRegistry(), nullptr);
  const auto& trace = screens.LastInGameCharacterSheetDrawTrace();
  ASSERT_EQ(trace.size(), 22u);
  // The lookups below use a field's id as its index in the trace, which holds just as long as the
  // records stay complete and in id order.
  for (std::size_t i = 0; i < trace.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(trace[i].FieldId), i);

  const auto text = [&](SheetId id) { return trace[static_cast<std::size_t>(id)].FormattedText; };
  EXPECT_EQ(text(SheetId::AttributeStrength), "50");
  EXPECT_EQ(trace[0].DrawOrigin, (VuldoClassicPointV01{30, 52}));
  // Two glyphs of six pixels each; the width includes the gap after the last glyph.
  EXPECT_EQ(trace[0].MeasuredWidth, 12);
  EXPECT_EQ(text(SheetId::AttributeAgility), "78");
  EXPECT_EQ(text(SheetId::DerivedDamage), "+3");
  EXPECT_EQ(text(SheetId::DerivedSpellPoints), "12/40");
  EXPECT_EQ(trace[10].DrawOrigin, (VuldoClassicPointV01{86, 60}));
  EXPECT_EQ(text(SheetId::DerivedMagicDefense), "0");
  EXPECT_EQ(text(SheetId::DerivedToHit), "+28");
  EXPECT_EQ(text(SheetId::DerivedToDefend), "+28");
  EXPECT_EQ(text(SheetId::DerivedHealthHeal), "-1");
  EXPECT_EQ(text(SheetId::DerivedHealModifier), "-1");
  EXPECT_EQ(text(SheetId::DerivedCharisma), "+5");
  EXPECT_EQ(text(SheetId::Health), "31/40");
  EXPECT_EQ(text(SheetId::Fatigue), "50/100");
  EXPECT_EQ(text(SheetId::Gold), "250");
  EXPECT_EQ(text(SheetId::Experience), "1200");
  EXPECT_EQ(text(SheetId::Level), "3");
  EXPECT_EQ(trace[21].DrawOrigin, (VuldoClassicPointV01{76, 167}));
  // The strength value ends at x 42, its last glyph column at 40 before the one-pixel gap.
  EXPECT_TRUE(Shows({30, 53, 1, 6}, Screens::SheetText));
  EXPECT_TRUE(Shows({40, 53, 1, 6}, Screens::SheetText));
  EXPECT_FALSE(Shows({41, 53, 2, 6}, Screens::SheetText));

  // Signed values carry a plus when positive and a minus when negative, and zero has no sign. The
  // trace is read again after each composition, and its size stays 22 because a new composition
  // replaces the old records instead of adding to them.
  state.Derived.StrengthDamageAddend = -2;
  screens.ComposeInGameCharacterStatus("Ayla", false, 0, 0, state, TestRuleRegistry(), nullptr);
  EXPECT_EQ(screens.LastInGameCharacterSheetDrawTrace().size(), 22u);
  EXPECT_EQ(screens.LastInGameCharacterSheetDrawTrace()[8].FormattedText, "-2");
  state.Derived.StrengthDamageAddend = 0;
  screens.ComposeInGameCharacterStatus("Ayla", false, 0, 0, state, TestRuleRegistry(), nullptr);
  EXPECT_EQ(screens.LastInGameCharacterSheetDrawTrace()[8].FormattedText, "0");
}

// Magic defence is the signed byte 128 - willpower as a percentage: it falls as willpower rises, and a
// willpower of 0 wraps to -50, the same as the highest.
TEST_F(CharacterSheetTest, MagicDefenceFollowsWillpowerAtEveryValue) {
  Build();
  Screens screens(*Context);
  // For example 33 gives 128 - 33 = 95, shown as +37, and 156 gives -28, shown as -11. 255 gives
  // -127 and 0 gives 128, which wraps to -128; both round to -50.
  const struct {
    std::uint8_t Encoded;
    std::string_view Willpower, MagicDefense;
  } cases[] = {
      {0, "0", "-50"},  {3, "1", "+49"},    {33, "13", "+37"},   {115, "45", "+5"},
      {128, "50", "0"}, {156, "61", "-11"}, {255, "100", "-50"},
  };
  for (const auto& c : cases) {
    VuldoGlobalRpgStateV01 state = Character();
    state.AttributesEncoded.insert_or_assign("Willpower", c.Encoded);
    screens.ComposeInGameCharacterStatus("Ayla", false, 0, 0, state, TestRuleRegistry(), nullptr);
    const auto& trace = screens.LastInGameCharacterSheetDrawTrace();
    EXPECT_EQ(trace[static_cast<std::size_t>(SheetId::AttributeWillpower)].FormattedText, c.Willpower);
    EXPECT_EQ(trace[static_cast<std::size_t>(SheetId::DerivedMagicDefense)].FormattedText, c.MagicDefense)
        << "willpower " << c.Willpower;
  }
}

TEST_F(CharacterSheetTest, TooWideValuesLoseTheirEndAndKeepTheirRecord) {
  Build();
  Screens screens(*Context);
  VuldoGlobalRpgStateV01 state = Character();
  // "1234567/12345678" has 16 glyphs and measures 16 × 6 = 96 pixels, but the field is 60 wide
  // from x 86, so nothing may be drawn from x 146 on. The record keeps the full width.
  state.Magicka = 1234567;
  state.Derived.MaximumMagicka = 12345678;
  // The largest unsigned 32-bit value has ten digits and needs 60 pixels, more than the gold's box
  // holds.
  state.Gold = 4294967295u;
  screens.ComposeInGameCharacterStatus("Ayla", false, 0, 0, state, TestRuleRegistry(), nullptr);
  const auto& trace = screens.LastInGameCharacterSheetDrawTrace();
  EXPECT_EQ(trace[10].MeasuredWidth, 96);
  EXPECT_EQ(trace[10].DrawOrigin, (VuldoClassicPointV01{86, 60}));
  EXPECT_FALSE(Shows({146, 61, 10, 6}, Screens::SheetText));
  // Wider than its box, the right-aligned gold records the box's left edge.
  EXPECT_EQ(trace[19].DrawOrigin, (VuldoClassicPointV01{39, 143}));
  EXPECT_TRUE(Shows({80, 144, 1, 6}, Screens::SheetText));
  EXPECT_FALSE(Shows({81, 144, 1, 6}, Screens::SheetText));

  // A missing attribute is an error that names it, not a value of zero.
  state.AttributesEncoded.erase("Luck");
  EXPECT_VULDO_ERROR(
      screens.ComposeInGameCharacterStatus("Ayla", false, 0, 0, state, TestRuleRegistry(), nullptr),
      ErrorKind::KeyNotFound, "CHARACTER_ATTRIBUTE_MISSING:Luck");
}

TEST_F(CharacterSheetTest, TheCompositeClampsRaceAndPortrait) {
  std::vector<VuldoColor32> sheet(320 * 200, {1, 1, 1, 255});
  // The pixel rows are stored from the bottom up, so row y from the top lies at 199 - y. The lower
  // half of the sheet gets another colour than the key, which makes it opaque.
  for (int y = 100; y < 200; ++y)
    for (int x = 0; x < 320; ++x) sheet[static_cast<std::size_t>(x + (199 - y) * 320)] = {9, 9, 9, 255};
  Pictures = {SolidPicture("CHARBK07", 320, 200, {70, 0, 0, 255}),
              VuldoClassicPictures::FromBottomUp("CHARSTAT", 320, 200, sheet)};
  // The red channel carries the portrait's number, so the pixel read at the head tells which face
  // was drawn.
  for (int k = 0; k < 10; ++k)
    Pictures.push_back(SolidPicture(fmt::format("FACES17__texture-{}", k), 4, 4,
                                    {static_cast<std::uint8_t>(k), 0, 80, 255}));
  Build();
  Screens screens(*Context);
  // Race 9 and portrait 12 are both past the end. They become 7 and 9, the race of the one body
  // picture given here and the last of the ten faces.
  screens.ComposeCharacterComposite(false, 9, 12);
  // CHARSTAT's top-left colour is its key: the body shows through its upper half.
  EXPECT_EQ(At(5, 50), (VuldoColor32{70, 0, 0, 255}));
  EXPECT_EQ(At(5, 150), (VuldoColor32{9, 9, 9, 255}));
  const VuldoClassicPointV01 head = VuldoClassicUiResourcesV01::HeadOrigin(false, 7, 9);
  EXPECT_EQ(At(head.X, head.Y), (VuldoColor32{9, 0, 80, 255}));
}

// Changing one of these moves the value on the sheet as well: the spell points' rectangle starts
// at the (86, 60) and has the 60 pixels of width that the tests above rely on.
TEST(CharacterSheetFieldsTest, TheDerivedRectanglesAreTheCreationSheets) {
  EXPECT_EQ(Screens::CharacterDamageValueRectangle(), (VuldoNativeRectV01{86, 52, 22, 8}));
  EXPECT_EQ(Screens::CharacterSpellPointsValueRectangle(), (VuldoNativeRectV01{86, 60, 60, 8}));
  EXPECT_EQ(Screens::CharacterToDefendValueRectangle(), (VuldoNativeRectV01{145, 76, 26, 8}));
  EXPECT_EQ(Screens::CharacterCharismaValueRectangle(), (VuldoNativeRectV01{86, 100, 22, 8}));
}

}  // namespace
}  // namespace vuldo
