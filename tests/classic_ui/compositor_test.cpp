/*
 * Checks that the compositor loads fonts, palettes and indexed pictures, refuses a damaged source
 * while it is being constructed, and puts the right pixels on its canvas. A test takes the
 * fixture's bytes, may damage them, and builds a compositor over the source made from them.
 * Neighbouring palette indices differ in colour, so one logical pixel tells which source index was
 * drawn there. Only the cursor test supplies a pass, since the pointer's place comes from the
 * pass's event.
 */
#include "classic_ui/compositor.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::ClassicSources;
using testing::DefaultPaletteEntry;

constexpr VuldoColor32 kTransparent{0, 0, 0, 0};

VuldoColor32 CharacterEntry(std::int32_t index) {
  // The fixture's character palette before scaling: (k mod 64, 63 − k mod 64, 0).
  const auto scale = [](std::int32_t six) { return static_cast<std::uint8_t>(six * 255 / 63); };
  // The colours repeat after 64 entries, so index 65 looks like index 1; the parchment test needs
  // only 1 to 9, which stay distinct.
  return {scale(index % 64), scale(63 - index % 64), 0, 255};
}

TEST(ClassicCompositor, LoadsFontsAnyCaseAndRefusesUnknownOnes) {
  const auto source = ClassicSources().Source();
  const VuldoClassicCompositorV01 compositor(*source, nullptr);
  EXPECT_EQ(compositor.Font("teenyfnt").SourceId(), "TEENYFNT");
  EXPECT_EQ(compositor.Font("teenyfnt").Height(), 5);
  EXPECT_VULDO_ERROR(compositor.Font("NOPE"), ErrorKind::KeyNotFound,
                     "Original Vuldo font NOPE is not loaded.");
  EXPECT_EQ(compositor.CompassSourceIndices().size(), 646u);
  EXPECT_EQ(compositor.CursorTexture(), nullptr);
}

TEST(ClassicCompositor, RefusesToStartWithAMissingOrMalformedSource) {
  // PAL.COL is refused one byte to either side of 776, so its length must match exactly; PARCH.CIF
  // at 3599 is one byte short of nine 20 × 20 tiles.
  const struct {
    const char* Name;
    std::size_t Length;  // 0 removes the file
    std::int32_t Poke;   // when not −1, byte 0 takes this value
    const char* Message;
  } cases[] = {
      {"FONT_B.DAT", 0, -1, "Missing original bitmap font FONT_B.DAT.bytes."},
      {"VELMARRA.MNU", 0, -1, "Missing original VELMARRA.MNU.bytes race-mask authority."},
      {"PAL.COL", 775, -1, "Missing original PAL.COL palette authority."},
      {"PAL.COL", 777, -1, "Missing original PAL.COL palette authority."},
      {"PARCH.CIF", 3599, -1, "Missing original headerless PARCH.CIF nine-tile source."},
      {"DITHER.IMG", 800, 0, "Missing original 8x100 DITHER.IMG transition authority."},
      {"DITHER.IMG", 800, 9, "Missing original 8x100 DITHER.IMG transition authority."},
      {"VULDORW.IMG", 255, -1, "Missing original VULDORW.IMG indexed cursor authority."},
      {"COMPASS.IMG", 0, -1, "Missing original COMPASS.IMG indexed source authority."},
      {"SLIDER.IMG", 2024, -1, "Missing original SLIDER.IMG indexed source authority."},
      {"STARTGAM.MNU", 11, -1, "Missing original STARTGAM.MNU palette source."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ClassicSources sources;
    if (c.Length == 0)
      sources.Bytes.erase(c.Name);
    else
      sources.Bytes[c.Name].resize(c.Length);
    // Byte 0 must exist here, so a row that pokes must not also remove its file: operator[] would
    // put back an empty vector.
    if (c.Poke >= 0) sources.Bytes[c.Name][0] = static_cast<std::uint8_t>(c.Poke);
    const auto source = sources.Source();
    EXPECT_VULDO_ERROR(VuldoClassicCompositorV01(*source, nullptr), ErrorKind::InvalidOperation, c.Message);
  }
  ClassicSources sources;
  sources.Bytes["STARTGAM.MNU"][10] = 5;  // the palette would end one byte past the file
  const auto source = sources.Source();
  // The file keeps its full length, so this reaches another check than the 11-byte row does, with
  // a message of its own.
  EXPECT_VULDO_ERROR(VuldoClassicCompositorV01(*source, nullptr), ErrorKind::InvalidOperation,
                     "STARTGAM.MNU does not contain its source palette.");
}

TEST(ClassicCompositor, ScalesSixBitPalettesAndKeepsEightBitOnes) {
  const auto source = ClassicSources().Source();
  const VuldoClassicCompositorV01 compositor(*source, nullptr);
  EXPECT_EQ(compositor.DefaultPaletteColor(10), DefaultPaletteEntry(10));
  EXPECT_EQ(compositor.CharacterPaletteColor(1), (VuldoColor32{4, 250, 0, 255}));
  EXPECT_EQ(compositor.CharacterPaletteColor(32), (VuldoColor32{129, 125, 0, 255}));
  const std::vector<std::uint8_t> six_bit = [] {
    std::vector<std::uint8_t> bytes(768);
    bytes[0] = 62;
    bytes[1] = 63;
    bytes[2] = 70;
    return bytes;
  }();
  // 62 × 255 / 63 = 250.95 gives 250. The 70 is beyond six bits and would give 283, so it ends at
  // 255 and does not wrap round.
  EXPECT_EQ(VuldoClassicCompositorV01::ParsePalette(six_bit, 0, true)[0], (VuldoColor32{250, 255, 255, 255}));
  EXPECT_EQ(VuldoClassicCompositorV01::ParsePalette(six_bit, 0, false)[0], (VuldoColor32{62, 63, 70, 255}));
}

TEST(ClassicCompositor, MovesTheCompassHalfATurnAndRoundsToEven) {
  // A heading unit is half a column and 512 units are a full turn. Heading 3 gives 113.5 and goes
  // to 114, heading 1 gives 112.5 and goes to 112, and −1 gives 111.5 and also goes to 112.
  const struct {
    std::int32_t Heading, Column;
  } cases[] = {{0, 112}, {256, 240}, {3, 114}, {1, 112}, {512, 112}, {-1, 112}, {-256, 240}};
  for (const auto& c : cases)
    EXPECT_EQ(VuldoClassicCompositorV01::CompassSourceX(c.Heading), c.Column) << c.Heading;

  const auto source = ClassicSources().Source();
  VuldoClassicCompositorV01 compositor(*source, nullptr);
  compositor.DrawHudCompass(0);
  auto& canvas = compositor.Canvas();
  EXPECT_EQ(canvas.LogicalPixel(141, 0), DefaultPaletteEntry(7));
  EXPECT_EQ(canvas.LogicalPixel(150, 0), kTransparent);
  // Slider column 112 holds index 113 in the fixture.
  EXPECT_EQ(canvas.LogicalPixel(144, 7), DefaultPaletteEntry(113));
  // x 175 is 31 columns right of x 144: 112 + 31 = 143, which holds index 144.
  EXPECT_EQ(canvas.LogicalPixel(175, 13), DefaultPaletteEntry(144));
}

TEST(ClassicCompositor, TilesParchmentsWithEdgesOverTheCentre) {
  const auto source = ClassicSources().Source();
  // Tiles are 20 × 20, numbered row by row. At 50 wide the right corner starts at x 130, while a
  // middle tile laid from x 120 would reach 139, so tile 2 at x 135 shows that the corner wins.
  const struct {
    VuldoNativeRectV01 Rect;
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> Tiles;  // x, y, tile
  } cases[] = {
      {{100, 50, 40, 40}, {{100, 50, 0}, {120, 50, 2}, {100, 70, 6}, {139, 89, 8}}},
      {{100, 50, 60, 60}, {{120, 70, 4}, {120, 50, 1}, {100, 70, 3}, {140, 70, 5}, {120, 90, 7}}},
      {{100, 50, 50, 40}, {{125, 50, 1}, {135, 50, 2}}},
  };
  for (const auto& c : cases) {
    VuldoClassicCompositorV01 compositor(*source, nullptr);
    compositor.DrawParchment(c.Rect);
    for (const auto& [x, y, tile] : c.Tiles)
      EXPECT_EQ(compositor.Canvas().LogicalPixel(x, y), CharacterEntry(1 + tile)) << x << "," << y;
    // XMax is the first column past the sheet; black there shows that no tile spills over the
    // right edge.
    EXPECT_EQ(compositor.Canvas().LogicalPixel(c.Rect.XMax(), c.Rect.Y), (VuldoColor32{0, 0, 0, 255}));
  }
  VuldoClassicCompositorV01 compositor(*source, nullptr);
  EXPECT_VULDO_ERROR(compositor.DrawParchment({0, 0, 39, 100}), ErrorKind::ArgumentOutOfRange,
                     "Original parchment requires at least 40x40 logical pixels.");
}

TEST(ClassicCompositor, DrawsTheCursorAtTheEventsLogicalPoint) {
  const auto source = ClassicSources().Source();
  auto pass = std::make_shared<VuldoClassicPassV01>();
  pass->ScreenWidth = 1920;
  pass->ScreenHeight = 1080;
  VuldoClassicCompositorV01 compositor(*source, pass);
  // The canvas is 1440 wide here after a margin of 240, so a logical pixel is 4.5 × 5.4. The extra
  // 1 keeps the pointer inside row 20, where rounding cannot tip it into row 19.
  VuldoClassicEventV01 repaint{VuldoClassicEventKindV01::Repaint, 240 + 4.5f * 10, 5.4f * 20 + 1};
  pass->Event = &repaint;
  compositor.DrawCursor();
  EXPECT_EQ(compositor.Canvas().LogicalPixel(10, 20), DefaultPaletteEntry(9));
  EXPECT_EQ(compositor.Canvas().LogicalPixel(11, 21), DefaultPaletteEntry(9));
  EXPECT_EQ(compositor.Canvas().LogicalPixel(12, 20), (VuldoColor32{0, 0, 0, 255}));
  // The pass holds the event's address, so this moves the pointer without setting it again.
  repaint.X = 100;  // over the black margin
  VuldoClassicPointV01 point;
  EXPECT_FALSE(compositor.TryPointer(point));
}

}  // namespace
}  // namespace vuldo
