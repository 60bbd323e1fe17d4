#include "classic_ui/screens/creation_sheet_screens.h"

#include "screen_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicCreationSheetScreensV01;
using Boxes = VuldoClassicDialogBoxesV01;
namespace fields = VuldoStatScreenFixedFieldRegistryV01;

TEST(CreationSheet, ThePortraitIndexIsTheSecondToLastPart) {
  const struct {
    const char* Id;
    int Index;
  } cases[] = {{"VULDO-PORTRAIT-R03-F-07-V01", 7},
               {"VULDO-PORTRAIT-R03-F-12-V01", 9},
               {"5-V01", 5},
               {"VULDO", 0},
               {"VULDO-PORTRAIT-R03-F-face-V01", 0},
               {"VULDO--V01", 0},
               {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(Screens::ParsePortrait(c.Id), c.Index);
  }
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

  EXPECT_VULDO_ERROR(screens.DrawStatField(charfnt, "1234/123456", points), ErrorKind::InvalidOperation,
                     "DerivedSpellPoints text '1234/123456' (66px) exceeds its fixed 60px source rectangle.");
  EXPECT_VULDO_ERROR(screens.DrawStatField(Context->Font("VULDOFNT"), "50",
                                           fields::ById(VuldoStatScreenFieldIdV01::AttributeLuck)),
                     ErrorKind::InvalidOperation, "AttributeLuck requested VULDOFNT, expected CHARFNT.");
  EXPECT_EQ(screens.LastStatDrawTrace().size(), 1u);
}

TEST_F(CreationSheetTest, TheInstructionBoxesAreDarkBoxesWithTheirTexts) {
  Build();
  Screens screens(*Context);
  screens.DrawStatisticsInstruction("Distribute thy bonus points.", 1.0f);
  EXPECT_EQ(At(36, 70), Boxes::DarkModalBottom);
  EXPECT_EQ(At(283, 70), Boxes::DarkModalRight);
  EXPECT_TRUE(Shows({46, 73, 228, 52}, Screens::SheetText));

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
  EXPECT_FALSE(Shows({0, 99, 320, 7}, Screens::SheetText));
}

}  // namespace
}  // namespace vuldo
