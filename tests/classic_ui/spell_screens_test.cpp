/*
 * Composes the spell effect sheet, the spellmaker and its editor onto a test canvas and checks
 * them by looking for given colours in given rectangles. The fixture supplies a font, description
 * texts and two flat background pictures, so text and frames stand out from what lies behind them.
 * Paging is checked by comparing whole canvas snapshots between calls. The last test needs no
 * canvas and covers the static rectangle, scrolling and label helpers.
 */
#include "classic_ui/screens/spell_screens.h"

#include <fmt/core.h>

#include "screen_fixture.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicSpellScreensV01;
using testing::TestRuleRegistry;

// Ids 0 to 42 share one body, so a description test can expect "It works." whichever template its
// effect selects.
std::string Templates() {
  std::string text;
  for (int id = 0; id <= 42; ++id) text += fmt::format("#{}\nIt works.\n", id);
  return text;
}

// Builds a spell with six slots, of which the first `active` hold effects and the rest hold 0xFF
// for none. Spell(3) gives effect ids 1, 2, 3, 0xFF, 0xFF, 0xFF. The id matters only to the tests
// of the delete button.
VuldoSpellDefinitionV01 Spell(int active, std::uint8_t id = 3) {
  VuldoSpellDefinitionV01 spell;
  spell.OriginalId = id;
  spell.OriginalName = "Spark";
  spell.Target = VuldoSpellTargetV01::Touch;
  for (int slot = 0; slot < 6; ++slot) {
    VuldoSpellEffectSlotV01 effect;
    effect.Slot = slot;
    effect.EffectId = slot < active ? static_cast<std::uint8_t>(1 + slot) : 0xFF;
    spell.Effects.push_back(effect);
  }
  return spell;
}

class SpellScreensTest : public testing::ScreenTest {
 protected:
  // TEENYFNT draws '1' as nothing, so "EFFECT 1/3" and "EFFECT 3/3" differ.
  void SetUp() override {
    Sources.Bytes["TEENYFNT.DAT"] = testing::MakeFontBytes(5, 3, {{'1', 0}});
    Build();
    Source->SetSpellDescriptionText(Templates());
    Source->AddFixedPicture("SPELLBOOK", testing::SolidPicture("CHARSPEL", 320, 200, {200, 180, 140, 255}));
    Source->AddFixedPicture("SPELLMAKER", testing::SolidPicture("SPELLMKR", 320, 200, {200, 180, 140, 255}));
  }
  // True when the text colour occurs in the rectangle, so a false result means that no text was
  // drawn there.
  bool Ink(const VuldoNativeRectV01& rect) { return Shows(rect, Screens::ParchmentText); }
};

TEST_F(SpellScreensTest, ManyEffectsArePagedWithAnOverviewFirst) {
  Screens screens(*Context);
  // Three effects: the overview puts each title 29 pixels below the last (tops 91, 120, 149, titles 8 above).
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(3), 9, 0);
  EXPECT_TRUE(Ink({18, 83, 20, 5}));
  EXPECT_TRUE(Ink({18, 112, 20, 5}));
  EXPECT_TRUE(Ink({18, 141, 20, 5}));
  EXPECT_TRUE(Ink({254, 73, 50, 5}));
  // The strip from x 242 to 252 stays empty on the overview but is inked on page 1, whose label
  // starts further left.
  EXPECT_FALSE(Ink({242, 73, 11, 5}));
  const std::vector<VuldoColor32> overview = Canvas().Snapshot();
  // Three effects make four pages, 0 to 3, so page 4 wraps to the overview.
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(3), 9, 4);
  EXPECT_EQ(Canvas().Snapshot(), overview);

  // Page 1 shows one effect, its title in VULDOFNT at y 85 and the "EFFECT 1/3" label from x 242.
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(3), 9, 1);
  EXPECT_TRUE(Ink({18, 85, 20, 7}));
  EXPECT_FALSE(Ink({18, 141, 286, 5}));
  EXPECT_TRUE(Ink({242, 73, 11, 5}));
  const std::vector<VuldoColor32> first = Canvas().Snapshot();
  // Page -1 wraps backwards to the last page. Here it is only shown to differ from page 1; the
  // comparison with page 3 follows once that page has been captured.
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(3), 9, -1);
  EXPECT_NE(Canvas().Snapshot(), first);
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(3), 9, 3);
  EXPECT_NE(Canvas().Snapshot(), first);
  const std::vector<VuldoColor32> third = Canvas().Snapshot();
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(3), 9, -1);
  EXPECT_EQ(Canvas().Snapshot(), third);
}

TEST_F(SpellScreensTest, ASingleEffectNeedsNoPageLabelAndOnlyMadeSpellsCanBeDeleted) {
  Screens screens(*Context);
  // With one effect there is no overview: even page 5 shows that effect with its large title at y
  // 85.
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(1), 9, 5);
  EXPECT_TRUE(Ink({18, 85, 20, 7}));
  EXPECT_FALSE(Ink({242, 73, 62, 8}));
  // The delete button depends on the spell id: 3 and 127 show none, 128 is the first tested id
  // that does.
  EXPECT_FALSE(Shows({124, 174, 70, 10}, Screens::ParchmentHoverOutline));
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(1, 127), 9, 0);
  EXPECT_FALSE(Shows({124, 174, 70, 10}, Screens::ParchmentHoverOutline));
  screens.ComposeSpellEffectSheet(TestRuleRegistry(), "Ayla", 3, 120, Spell(1, 128), 9, 0);
  // These are opposite corners of the 70 by 10 button: 124 + 70 - 1 = 193 and 174 + 10 - 1 = 183.
  EXPECT_EQ(At(124, 174), Screens::ParchmentHoverOutline);
  EXPECT_EQ(At(193, 183), Screens::ParchmentHoverOutline);
  EXPECT_EQ(screens.SpellEffectDescription(TestRuleRegistry(), Spell(1), Spell(1).Effects[0]), "It works.");
}

TEST_F(SpellScreensTest, TheSpellmakerFramesItsSelectedControlAndListsItsEffects) {
  Screens screens(*Context);
  const std::vector<std::string> names = {"Fire", "Cold"};
  const std::vector<std::string> details = {"a", "b"};
  screens.ComposeSpellmaker("Ayla", 3, 120, "Spark", "Touch", "Fire", 40, 9, names, details, 8, true, "");
  // Control 8 is selected. It lies between controls 7 and 9, whose tops are 81 and 135, so its
  // frame runs from (16, 108) to (305, 134).
  EXPECT_EQ(At(16, 108), Screens::ParchmentHoverOutline);
  EXPECT_EQ(At(305, 134), Screens::ParchmentHoverOutline);
  EXPECT_TRUE(Ink({20, 83, 20, 7}));
  EXPECT_TRUE(Ink({20, 110, 20, 7}));
  // Two effects fill the rows at 83 and 110; the third row, 27 pixels further down, must stay
  // empty.
  EXPECT_FALSE(Ink({20, 137, 20, 7}));
  // Names and details are matched by position, so lists of different lengths are refused.
  const std::vector<std::string> short_details = {"a"};
  EXPECT_VULDO_ERROR(screens.ComposeSpellmaker("Ayla", 3, 120, "Spark", "Touch", "Fire", 40, 9, names,
                                               short_details, -1, false, ""),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST_F(SpellScreensTest, TheEditorShowsNineRowsAroundTheSelection) {
  Screens screens(*Context);
  std::vector<std::string> rows(12, "row");
  screens.OverlaySpellmakerEditor(rows, 10, "detail");
  // Nine of twelve rows fit, so the last possible start is 12 - 9 = 3, and row 10 appears at
  // position 10 - 3 = 7.
  EXPECT_EQ(Screens::SpellmakerEditorStart(10, 12), 3);
  // The selected row is the eighth shown (y 44 + 13 × 7); the up button is lit, the down one not.
  EXPECT_TRUE(Shows({24, 137, 40, 9}, Screens::SheetChoice));
  EXPECT_TRUE(Shows({292, 44, 12, 12}, Screens::SheetChoice));
  // Start 3 already shows the last row, which leaves nothing to scroll down to.
  EXPECT_FALSE(Shows({292, 148, 12, 12}, Screens::SheetChoice));
  EXPECT_TRUE(Shows({220, 181, 74, 13}, Screens::SheetChoice));
}

TEST(SpellLayout, ControlsLabelsAndEditorRows) {
  EXPECT_EQ(Screens::SpellmakerControlRectangle(0), (VuldoNativeRectV01{67, 46, 134, 12}));
  EXPECT_EQ(Screens::SpellmakerControlRectangle(7), (VuldoNativeRectV01{16, 81, 290, 27}));
  EXPECT_EQ(Screens::SpellmakerControlRectangle(9), (VuldoNativeRectV01{16, 135, 290, 27}));
  // An index outside the controls gives an empty rectangle instead of an error.
  EXPECT_EQ(Screens::SpellmakerControlRectangle(10), VuldoNativeRectV01{});
  EXPECT_EQ(Screens::SpellmakerControlRectangle(-1), VuldoNativeRectV01{});
  EXPECT_EQ(Screens::SpellmakerEditorStart(0, 12), 0);
  // A selection beyond a list shorter than the window must not push the start above 0.
  EXPECT_EQ(Screens::SpellmakerEditorStart(5, 3), 0);
  // Rows are 13 pixels apart from y 44, so row 2 starts at 44 + 26 = 70 and the adjust buttons of
  // row 1 at 57.
  EXPECT_EQ(Screens::SpellmakerEditorRowRectangle(2), (VuldoNativeRectV01{24, 70, 264, 12}));
  EXPECT_EQ(Screens::SpellmakerEditorAdjustRectangle(1, false), (VuldoNativeRectV01{259, 57, 12, 11}));
  EXPECT_EQ(Screens::SpellmakerEditorAdjustRectangle(1, true), (VuldoNativeRectV01{275, 57, 12, 11}));
  EXPECT_EQ(Screens::TargetLabel(2), "1 Target at Range");
  // Unknown values are handled differently: an unknown target has an empty label, while an unknown
  // element shows its number.
  EXPECT_EQ(Screens::TargetLabel(7), "");
  EXPECT_EQ(Screens::TargetLabel(255), "Terrain");
  EXPECT_EQ(Screens::ElementLabel(3), "Shock");
  EXPECT_EQ(Screens::ElementLabel(9), "9");
}

}  // namespace
}  // namespace vuldo
