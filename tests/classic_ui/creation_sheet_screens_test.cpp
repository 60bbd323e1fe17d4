/*
 * Draws the character creation sheet and its instruction boxes, then checks what reached the
 * canvas and the trace of drawn values. Draft supplies a candidate whose numbers lead to known
 * texts, and the two fixtures prepare the context to draw through. Tests on the plain fixture call
 * Build before they use Context, while the composition fixture does so in SetUp, after adding two
 * pictures. The trace lists drawn values in drawing order, so it also tells how far a sheet got
 * before a value was refused.
 */
#include "classic_ui/screens/creation_sheet_screens.h"

#include "screen_fixture.h"
#include "support/error_matchers.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicCreationSheetScreensV01;
using Boxes = VuldoClassicDialogBoxesV01;
using Id = VuldoStatScreenFieldIdV01;
using testing::TestRuleRegistry;
namespace fields = VuldoStatScreenFixedFieldRegistryV01;

// The two colours differ from each other and from the black key, so a search of the whole canvas
// for one of them tells whether that picture was drawn.
constexpr VuldoColor32 ArrowColor{9, 90, 9, 255};
constexpr VuldoColor32 BonusColor{90, 9, 9, 255};

// A picture of one colour but for its top-left pixel, which is its colour key: black.
VuldoClassicPicture KeyedPicture(std::string name, int width, int height, VuldoColor32 color) {
  std::vector<VuldoColor32> pixels(static_cast<std::size_t>(width * height), color);
  // Rows run from the bottom up, so the vector's last row is the top one: in a picture of 8 × 16
  // the top-left pixel is element 15 × 8 = 120.
  pixels[static_cast<std::size_t>((height - 1) * width)] = {0, 0, 0, 255};
  return VuldoClassicPictures::FromBottomUp(std::move(name), width, height, std::move(pixels));
}

// A draft of race 3 and class 6 with a candidate whose attributes are all 128 (50 percent) but for those
// that the derived values read.
VuldoCharacterCreationDraftV01 Draft() {
  VuldoCharacterCreationDraftV01 draft;
  draft.Choice.Name = "Ayla";
  draft.Choice.RaceId = 3;
  draft.Choice.ClassId = 6;
  draft.AttributePool = 17;
  VuldoGlobalRpgStateV01 state;
  for (const std::string& name : TestRuleRegistry().Attributes)
    state.AttributesEncoded.insert_or_assign(name, 128);
  state.AttributesEncoded.insert_or_assign("Strength", 230);
  // 2 of 256 is 0.78 percent, which tells rounding to the nearest (1) from truncation (0).
  state.AttributesEncoded.insert_or_assign("Luck", 2);
  state.AttributesEncoded.insert_or_assign("Willpower", 64);
  state.AttributesEncoded.insert_or_assign("Agility", 200);
  state.AttributesEncoded.insert_or_assign("Endurance", 141);
  state.AttributesEncoded.insert_or_assign("Personality", 100);
  state.Derived.StrengthDamageAddend = 5;
  state.Derived.MaximumHealth = 40;
  state.Health = 40;
  state.Magicka = 30;
  state.Derived.MaximumMagicka = 30;
  state.FatigueStored = 16384;
  state.Derived.MaximumFatigueStored = 16384;
  // Ten digits take 60 pixels at six a glyph, more than the 43 the gold has, so this value forces
  // the cut.
  state.Gold = 4294967295u;
  draft.CandidateRpgState = state;
  return draft;
}

// CHARFNT's glyphs advance six pixels.
class CreationSheetTest : public testing::ScreenTest {};

TEST_F(CreationSheetTest, AValueIsCheckedAgainstItsFieldBeforeItIsDrawn) {
  Build();
  Screens screens(*Context);
  const auto& charfnt = Context->Font("CHARFNT");
  const auto& points = fields::ById(VuldoStatScreenFieldIdV01::DerivedSpellPoints);
  screens.DrawStatField(charfnt, "18/24", points);
  ASSERT_EQ(screens.LastStatDrawTrace().size(), 1u);
  const VuldoStatScreenDrawTraceV01& drawn = screens.LastStatDrawTrace()[0];
  EXPECT_EQ(drawn.FormattedText, "18/24");
  EXPECT_EQ(drawn.BitmapFont, "CHARFNT");
  EXPECT_EQ(drawn.DrawOrigin, (VuldoClassicPointV01{86, 60}));
  EXPECT_EQ(drawn.MeasuredWidth, 30);
  EXPECT_EQ(drawn.OccupiedBounds, (VuldoNativeRectV01{86, 60, 30, 7}));
  EXPECT_TRUE(Shows({86, 60, 30, 7}, Screens::SheetText));

  // Eleven glyphs of six pixels make 66. The text is refused whole, not clipped to the field.
  EXPECT_VULDO_ERROR(screens.DrawStatField(charfnt, "1234/123456", points), ErrorKind::InvalidOperation,
                     "DerivedSpellPoints text '1234/123456' (66px) exceeds its fixed 60px source rectangle.");
  // "50" is short, so here it is the font alone that fails the check.
  EXPECT_VULDO_ERROR(screens.DrawStatField(Context->Font("VULDOFNT"), "50",
                                           fields::ById(VuldoStatScreenFieldIdV01::AttributeLuck)),
                     ErrorKind::InvalidOperation, "AttributeLuck requested VULDOFNT, expected CHARFNT.");
  // Neither refused value left an entry: the one here is still "18/24".
  EXPECT_EQ(screens.LastStatDrawTrace().size(), 1u);
}

TEST_F(CreationSheetTest, TheInstructionBoxesAreDarkBoxesWithTheirTexts) {
  Build();
  Screens screens(*Context);
  screens.DrawStatisticsInstruction("Distribute thy bonus points.", 1.0f);
  // A dark box has the bottom shade on its left edge and the right shade on its right edge, so
  // these two pixels of one row place both sides.
  EXPECT_EQ(At(36, 70), Boxes::DarkModalBottom);
  EXPECT_EQ(At(283, 70), Boxes::DarkModalRight);
  EXPECT_TRUE(Shows({46, 73, 228, 52}, Screens::SheetText));

  // Without the clear, text left by the box before could satisfy the searches below.
  Canvas().Clear({0, 0, 0, 255});
  screens.DrawStatisticsChoice(1.0f);
  EXPECT_EQ(At(55, 70), Boxes::DarkModalBottom);
  EXPECT_TRUE(Shows({0, 78, 320, 7}, Screens::SheetText));
  EXPECT_TRUE(Shows({0, 99, 320, 7}, Screens::SheetChoice));
  EXPECT_TRUE(Shows({0, 119, 320, 7}, Screens::SheetChoice));

  Canvas().Clear({0, 0, 0, 255});
  screens.DrawAppearanceInstructions(1.0f);
  EXPECT_EQ(At(25, 60), Boxes::DarkModalBottom);
  // Four lines from y 67, eight pixels apart.
  for (int line = 0; line < 4; ++line)
    EXPECT_TRUE(Shows({0, 67 + 8 * line, 320, 7}, Screens::SheetText)) << line;
  // A fifth line would start at 67 + 8 × 4 = 99.
  EXPECT_FALSE(Shows({0, 99, 320, 7}, Screens::SheetText));
}

class CreationSheetCompositionTest : public CreationSheetTest {
 protected:
  void SetUp() override {
    // The pictures are set before Build, so that the context is made with them.
    Pictures = {KeyedPicture("UPDOWN__texture-0", 8, 16, ArrowColor),
                KeyedPicture("BONUS__texture-0", 40, 10, BonusColor)};
    Build();
  }
  // Returns the first entry for the field. A field that was not drawn gives a text no value has,
  // so a comparison fails with a readable message.
  std::string TextOf(const Screens& screens, Id id) {
    for (const VuldoStatScreenDrawTraceV01& drawn : screens.LastStatDrawTrace())
      if (drawn.FieldId == id) return drawn.FormattedText;
    return "(not drawn)";
  }
};

TEST_F(CreationSheetCompositionTest, EveryValueOfTheCandidateIsDrawnInItsFieldInOrder) {
  Screens screens(*Context);
  screens.ComposeCharacterSheet(Draft(), TestRuleRegistry(), false, 0);
  const auto& trace = screens.LastStatDrawTrace();
  ASSERT_EQ(trace.size(), 17u);
  // Relies on the field ids being numbered from 0 in drawing order; a new or moved id changes both
  // this check and the count above.
  for (std::size_t i = 0; i < trace.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(trace[i].FieldId), i);
  // Percentages are rounded to the nearest whole number, and derived modifiers carry their sign:
  // 89.8 gives "90", 28.1 gives "+28" and -6.25 gives "-6".
  const struct {
    Id Field;
    const char* Text;
  } cases[] = {
      {Id::AttributeStrength, "90"},                                // 230 * 100 / 256 = 89.8
      {Id::AttributeIntelligence, "50"}, {Id::AttributeLuck, "1"},  // 2 * 100 / 256 = 0.78
      {Id::DerivedDamage, "+5"},         {Id::DerivedMaxHits, "40"},
      {Id::DerivedSpellPoints, "30/30"}, {Id::DerivedMagicDefense, "+25"},  // 128 - 64 = 64, a quarter of 256
      {Id::DerivedToHit, "+28"},                                            // 72 * 100 / 256 = 28.1
      {Id::DerivedToDefend, "+28"},      {Id::DerivedHealthHeal, "+1"},     // (141 - 116) / 25
      {Id::DerivedHealModifier, "+1"},   {Id::DerivedCharisma, "-6"},       // -16 * 100 / 256 = -6.25
  };
  for (const auto& c : cases) EXPECT_EQ(TextOf(screens, c.Field), c.Text) << EnumToString(c.Field);
  EXPECT_EQ(trace[0].DrawOrigin, (VuldoClassicPointV01{26, 52}));
  // No arrows were asked for; the bonus picture and its count are there.
  EXPECT_FALSE(Shows({0, 0, 320, 200}, ArrowColor));
  EXPECT_EQ(At(46, 110), BonusColor);
  // Twelve pixels hold the two digits of the pool, 17.
  EXPECT_TRUE(Shows({92, 113, 12, 7}, Screens::SheetText));
  // The names at the top.
  for (const int y : {8, 17, 26}) EXPECT_TRUE(Shows({10, y, 60, 7}, Screens::SheetText)) << y;
  // The gold is cut at its end until it fits 43 pixels, and still ends at x 82.
  EXPECT_TRUE(Shows({76, 143, 6, 7}, Screens::SheetText));
  EXPECT_FALSE(Shows({82, 143, 20, 7}, Screens::SheetText));
  // Uncut, the ten digits would begin at 82 - 60 = 22, so an empty strip here proves the cut.
  EXPECT_FALSE(Shows({0, 143, 39, 7}, Screens::SheetText));
}

TEST_F(CreationSheetCompositionTest, WithoutACandidateOnlyTheBackgroundAndTheNamesAreDrawn) {
  Screens screens(*Context);
  VuldoCharacterCreationDraftV01 draft = Draft();
  draft.CandidateRpgState.reset();
  draft.Choice.RaceId = -1;
  // Arrows are asked for, yet none may appear without a candidate. The race id of -1 still leaves
  // text on the second of the three name rows, at y 17.
  screens.ComposeCharacterSheet(draft, TestRuleRegistry(), true, 0);
  EXPECT_TRUE(screens.LastStatDrawTrace().empty());
  EXPECT_TRUE(Shows({10, 17, 60, 7}, Screens::SheetText));
  EXPECT_FALSE(Shows({0, 40, 320, 160}, Screens::SheetText));
  EXPECT_FALSE(Shows({0, 0, 320, 200}, ArrowColor));
  EXPECT_FALSE(Shows({0, 0, 320, 200}, BonusColor));
}

TEST_F(CreationSheetCompositionTest, TheArrowsStandBesideTheActiveRowClampedToTheSheet) {
  // The top is 48 + 8 × row, with the row held to 0 to 7 for the eight attributes: -3 gives 48, 2
  // gives 64, and 12 counts as 7 and gives 104.
  const struct {
    int Row;
    int Y;
  } cases[] = {{-3, 48}, {2, 64}, {12, 104}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Row);
    // The first case's arrows cover y 48 to 63, and the second case expects none at y 63.
    Canvas().Clear({0, 0, 0, 255});
    Screens(*Context).ComposeCharacterSheet(Draft(), TestRuleRegistry(), true, c.Row);
    // The arrows span x 38 to 45. Their top-left pixel is the transparent key, so the probe starts
    // one pixel further in.
    EXPECT_EQ(At(39, c.Y), ArrowColor);
    EXPECT_EQ(At(45, c.Y + 15), ArrowColor);
    EXPECT_NE(At(39, c.Y - 1), ArrowColor);
    EXPECT_NE(At(39, c.Y + 16), ArrowColor);
    EXPECT_NE(At(37, c.Y + 8), ArrowColor);
  }
}

TEST_F(CreationSheetCompositionTest, OverridesReplaceWhatTheyNameAndNothingElse) {
  Screens screens(*Context);
  // The attribute map stands in for the whole set and its numbers are shown as they are: 77 stays
  // "77" and is not scaled from 256. The text map replaces single fields only.
  const std::map<VuldoAttributeIdV01, std::int32_t> attributes = {{VuldoAttributeIdV01::Strength, 77}};
  const std::map<Id, std::string> texts = {{Id::DerivedToHit, "?"}};
  screens.ComposeCharacterSheet(Draft(), TestRuleRegistry(), false, 0, &attributes, &texts);
  EXPECT_EQ(TextOf(screens, Id::AttributeStrength), "77");
  // An attribute the override lacks shows 0.
  EXPECT_EQ(TextOf(screens, Id::AttributeIntelligence), "0");
  EXPECT_EQ(TextOf(screens, Id::DerivedToHit), "?");
  // Still worked out from the candidate's own attributes, although the override map has no
  // Agility.
  EXPECT_EQ(TextOf(screens, Id::DerivedToDefend), "+28");
}

TEST_F(CreationSheetCompositionTest, AValueTooWideStopsTheSheetAtItsField) {
  Screens screens(*Context);
  VuldoCharacterCreationDraftV01 draft = Draft();
  draft.CandidateRpgState->Magicka = 1234567;
  draft.CandidateRpgState->Derived.MaximumMagicka = 1234567;
  EXPECT_VULDO_ERROR(
      screens.ComposeCharacterSheet(draft, TestRuleRegistry(), false, 0), ErrorKind::InvalidOperation,
      "DerivedSpellPoints text '1234567/1234567' (90px) exceeds its fixed 60px source rectangle.");
  // The eight attributes, damage and maximum health were drawn before it.
  EXPECT_EQ(screens.LastStatDrawTrace().size(), 10u);

  draft = Draft();
  // A gap in the candidate's own attributes is an error, unlike a gap in the override map, which
  // shows 0.
  draft.CandidateRpgState->AttributesEncoded.erase("Agility");
  EXPECT_VULDO_ERROR(screens.ComposeCharacterSheet(draft, TestRuleRegistry(), false, 0),
                     ErrorKind::KeyNotFound, "CHARACTER_ATTRIBUTE_MISSING:Agility");
}

}  // namespace
}  // namespace vuldo
