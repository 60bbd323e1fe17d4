/*
 * Checks the classic bitmap font and the canvas that draws with it. Fonts are built from bytes
 * with chosen glyph widths, so that advances and pixel positions can be worked out by hand. The
 * font tests cover the length check, the bit layout and the three ways of measuring. The canvas
 * tests then draw with such fonts and read single logical pixels back, and they check shadows,
 * word wrapping and the cut-off at a box's bottom.
 */
#include "classic_ui/bitmap_font.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "classic_ui/logical_canvas.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

constexpr VuldoColor32 kWhite{255, 255, 255, 255};
constexpr VuldoColor32 kRed{200, 0, 0, 255};
constexpr VuldoColor32 kBlack{0, 0, 0, 255};

// Seven rows high; a glyph that is not listed gets the default width of 5.
VuldoClassicBitmapFontV01 Font() {
  return VuldoClassicBitmapFontV01("FONT",
                                   testing::MakeFontBytes(7, 5, {{'!', 2}, {'A', 4}, {'B', 6}, {'?', 3}}));
}

TEST(BitmapFont, RefusesFilesOfAnotherLength) {
  EXPECT_VULDO_ERROR(VuldoClassicBitmapFontV01("F", std::vector<std::uint8_t>(96, 1)), ErrorKind::Argument,
                     "Vuldo bitmap-font data is truncated.");
  EXPECT_NO_THROW(VuldoClassicBitmapFontV01("F", testing::MakeFontBytes(1, 5)));
  std::vector<std::uint8_t> wrong = testing::MakeFontBytes(1, 5);
  // Byte 0 is the height, and the expected length is 95 + 200 × height: one row needs 295 bytes,
  // two need 495 and none needs 95.
  wrong[0] = 2;
  EXPECT_VULDO_ERROR(VuldoClassicBitmapFontV01("F", wrong), ErrorKind::Argument,
                     "F has invalid Vuldo font dimensions (295, expected 495).");
  wrong[0] = 0;
  EXPECT_VULDO_ERROR(VuldoClassicBitmapFontV01("F", wrong), ErrorKind::Argument,
                     "F has invalid Vuldo font dimensions (295, expected 95).");
}

TEST(BitmapFont, ReadsRowsMostSignificantBitFirstWithinSixteenColumns) {
  std::vector<std::uint8_t> bytes = testing::MakeFontBytes(1, 20);
  // The glyph rows follow 95 leading bytes, two bytes to a row with the low byte first, and start
  // at '!' (33). 'A' is 65, so with a height of one its row lies at 95 + 2 × 32 = 159.
  const std::size_t a_row = 95 + 2 * ('A' - 33);
  bytes[a_row] = 0x01;      // low byte: column 15
  bytes[a_row + 1] = 0x80;  // high byte: column 0
  const VuldoClassicBitmapFontV01 font("F", bytes);
  EXPECT_TRUE(font.Pixel('A', 0, 0));
  EXPECT_FALSE(font.Pixel('A', 1, 0));
  EXPECT_TRUE(font.Pixel('A', 15, 0));
  EXPECT_FALSE(font.Pixel('A', 16, 0));
  EXPECT_FALSE(font.Pixel('A', 0, 1));
  EXPECT_FALSE(font.Pixel(' ', 0, 0));
}

TEST(BitmapFont, MeasuresByCharacterWithThreeAdvances) {
  const VuldoClassicBitmapFontV01 font = Font();
  // 'A' and 'B' are 4 and 6 wide. Measure adds a gap pixel to each, while the other two count the
  // bare widths. The space counts 3, or 2 when packed.
  EXPECT_EQ(font.Measure("A B"), 5 + 3 + 7);
  EXPECT_EQ(font.MeasureSourceDraw("A B"), 4 + 3 + 6);
  EXPECT_EQ(font.MeasurePacked("A B"), 4 + 2 + 6);
  // "é" is one character above 127 and a tab is not converted: both measure as '?'.
  EXPECT_EQ(font.Measure("\xC3\xA9"), 4);
  EXPECT_EQ(font.Measure("\t"), 4);
  EXPECT_EQ(font.MeasureSourceDraw("\t"), 3);
}

TEST(CanvasText, DrawsUnknownCharactersAsQuestionMarksAndTabsAsSpaces) {
  const VuldoClassicBitmapFontV01 font = Font();
  VuldoClassicLogicalCanvasV01 canvas;
  // '?' is 3 wide: it fills columns 10 to 12, column 13 is its gap, and the returned position is
  // 10 + 4 = 14.
  EXPECT_EQ(canvas.DrawText(font, "\xC3\xA9", 10, 10, kWhite, false), 14);
  EXPECT_EQ(canvas.LogicalPixel(12, 16), kWhite);
  EXPECT_EQ(canvas.LogicalPixel(13, 16), kBlack);
  // A drawn tab advances by the space's 3 pixels although Measure gives 4 for it, so the two
  // widths differ for text that holds tabs.
  EXPECT_EQ(canvas.DrawText(font, "\tA", 50, 10, kWhite, false), 50 + 3 + 5);
  EXPECT_EQ(canvas.LogicalPixel(51, 12), kBlack);
  EXPECT_EQ(canvas.LogicalPixel(53, 12), kWhite);
}

TEST(CanvasText, ShadowsOnlyBrightText) {
  const VuldoClassicBitmapFontV01 font = Font();
  const struct {
    VuldoColor32 Color;
    VuldoColor32 Below;
  } cases[] = {{kWhite, kBlack}, {{48, 12, 12, 255}, kRed}};
  for (const auto& c : cases) {
    VuldoClassicLogicalCanvasV01 canvas;
    canvas.Clear(kRed);
    canvas.DrawText(font, "A", 10, 10, c.Color, true);
    EXPECT_EQ(canvas.LogicalPixel(13, 16), c.Color);
    // The glyph covers x 10 to 13 and y 10 to 16, so (14, 17) is reached by the shadow alone, one
    // pixel right and down.
    EXPECT_EQ(canvas.LogicalPixel(14, 17), c.Below);
  }
  EXPECT_TRUE(VuldoClassicLogicalCanvasV01::ShouldDrawBlackShadow({112, 112, 112, 255}));
  EXPECT_FALSE(VuldoClassicLogicalCanvasV01::ShouldDrawBlackShadow({111, 112, 112, 255}));
}

TEST(CanvasText, WrapsAtWordsAndBreaksWordsThatCannotFit) {
  const VuldoClassicBitmapFontV01 font("F", testing::MakeFontBytes(7, 5));  // every advance 6
  // A line may fill the width exactly: "ab" takes 12 of 12. In "abcde f" the rest "e f" needs 6 +
  // 3 + 6 = 15, one more than 14, so "f" moves down. A word too long for any line still starts on
  // a line of its own, as "abc" does after "xx".
  const struct {
    const char* Text;
    std::int32_t Width;
    std::vector<std::string> Lines;
  } cases[] = {
      {"a\n\nb", 100, {"a", "", "b"}},
      {"ab  cd", 12, {"ab", "cd"}},
      {"ab cd", 30, {"ab cd"}},
      {"abcde f", 14, {"ab", "cd", "e", "f"}},
      {"xx abcde", 20, {"xx", "abc", "de"}},
      {"   ", 10, {""}},
      {"a\r\nb", 100, {"a", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(VuldoClassicLogicalCanvasV01::WrappedLines(font, c.Text, c.Width), c.Lines);
  }
  EXPECT_EQ(VuldoClassicLogicalCanvasV01::WrappedLineCount(font, "abcde f", 14), 4);
}

TEST(CanvasText, DrawsWrappedLinesOnlyWhileTheyEndWithinTheBox) {
  const VuldoClassicBitmapFontV01 font("F", testing::MakeFontBytes(7, 5));
  VuldoClassicLogicalCanvasV01 canvas;
  // Lines at y 0, 8 and 16; the box ends at 15, so the second (ending at 15) is drawn and the third is not.
  canvas.DrawWrapped(font, "a b c", {0, 0, 6, 15}, kWhite, false);
  // Row 14 is the last row of the second line, which covers y 8 to 14.
  EXPECT_EQ(canvas.LogicalPixel(0, 14), kWhite);
  EXPECT_EQ(canvas.LogicalPixel(0, 17), kBlack);
  canvas.DrawMultiline(font, "a\r\nb", 100, 0, kWhite, false);
  EXPECT_EQ(canvas.LogicalPixel(100, 9), kWhite);
}

}  // namespace
}  // namespace vuldo
