/*
 * Draws into a 320 × 200 logical canvas and reads single pixels back to pin down clipping, colour
 * keys, palettes, fades, masks and errors. Small pictures come from rows of characters through one
 * helper, so that expected pixels can be read off the source. Each test builds its own canvas, and
 * the table-driven ones build a new one for each case, because leftover pixels would count as
 * drawn. A canvas nobody has drawn on reads opaque black, so tests either rely on that or clear to
 * white first. Refused arguments are checked by error kind and exact message.
 */
#include "classic_ui/logical_canvas.h"

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "source/world/race_map_mask.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

constexpr VuldoColor32 kWhite{255, 255, 255, 255};
constexpr VuldoColor32 kRed{200, 0, 0, 255};
constexpr VuldoColor32 kMagenta{255, 0, 255, 255};
// Also the colour of an untouched canvas, so expecting it often means that nothing was drawn
// there.
constexpr VuldoColor32 kBlack{0, 0, 0, 255};

// A picture from rows of characters, top row first: '.' transparent, 'm' magenta, 'r' red, 'h' half-alpha
// green.
VuldoClassicPicture Drawn(std::vector<std::string> rows) {
  std::vector<std::uint8_t> rgba;
  for (const std::string& row : rows)
    for (const char c : row) {
      // All zero, so '.' and any character not listed below become a fully transparent pixel.
      VuldoColor32 color{};
      if (c == 'm') color = kMagenta;
      if (c == 'r') color = kRed;
      if (c == 'h') color = {0, 200, 0, 128};
      rgba.insert(rgba.end(), {color.R, color.G, color.B, color.A});
    }
  // The width comes from the first row alone, so there must be at least one row and all must be
  // equally long: {"mr", "m."} gives 2 × 2 pixels and 16 bytes.
  return VuldoClassicPictures::FromTopDownRgba("drawn", static_cast<std::int32_t>(rows[0].size()),
                                               static_cast<std::int32_t>(rows.size()), rgba);
}

TEST(LogicalCanvas, KeepsRowsBottomUp) {
  VuldoClassicLogicalCanvasV01 canvas;
  canvas.SetLogicalPixel(0, 0, kRed);
  canvas.SetLogicalPixel(319, 199, kWhite);
  // Logical y counts down from the top while storage starts at the bottom row: (0, 0) is at 199 ×
  // 320 + 0 = 63680, and (319, 199) at 0 × 320 + 319 = 319.
  EXPECT_EQ(canvas.Pixels()[63680], kRed);
  EXPECT_EQ(canvas.Pixels()[319], kWhite);
  EXPECT_EQ(canvas.LogicalPixel(1, 0), kBlack);
  EXPECT_VULDO_ERROR(canvas.LogicalPixel(320, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(LogicalCanvas, DrawsOnlyOutsideThePassOrInItsRepaint) {
  auto pass = std::make_shared<VuldoClassicPassV01>();
  VuldoClassicLogicalCanvasV01 canvas(pass);
  VuldoClassicEventV01 event;
  // The pass keeps the address of this local event, so changing its Kind below is enough to change
  // what the canvas sees; the event must live as long as the canvas draws.
  pass->Event = &event;
  for (const auto kind : {VuldoClassicEventKindV01::Layout, VuldoClassicEventKindV01::MouseDown,
                          VuldoClassicEventKindV01::KeyDown}) {
    event.Kind = kind;
    canvas.FillRect({0, 0, 320, 200}, kRed);
    canvas.Clear(kWhite);
  }
  // Had any of the three fills or clears gone through, this pixel would be red or white.
  EXPECT_EQ(canvas.LogicalPixel(5, 5), kBlack);
  event.Kind = VuldoClassicEventKindV01::Repaint;
  canvas.FillRect({0, 0, 10, 10}, kRed);
  EXPECT_EQ(canvas.LogicalPixel(5, 5), kRed);
}

TEST(LogicalCanvas, FillsRectanglesOfNegativeSizeTowardTheOrigin) {
  VuldoClassicLogicalCanvasV01 canvas;
  // Width -3 from x = 10 covers columns 7 to 9, and column 10 itself stays out; height 2 covers
  // rows 10 and 11.
  canvas.FillRect({10, 10, -3, 2}, kRed);
  EXPECT_EQ(canvas.LogicalPixel(7, 10), kRed);
  EXPECT_EQ(canvas.LogicalPixel(9, 11), kRed);
  EXPECT_EQ(canvas.LogicalPixel(10, 10), kBlack);
  EXPECT_EQ(canvas.LogicalPixel(6, 10), kBlack);
  const auto before = canvas.Revision();
  // No pixel can land at x = 400, yet the revision must still rise: it tells that a draw was asked
  // for, not that pixels changed.
  canvas.FillRect({400, 0, 5, 5}, kRed);
  EXPECT_GT(canvas.Revision(), before);
}

TEST(LogicalCanvas, KeysBlitsByTheFirstPixelOrAnExplicitColourAndBlendsAlpha) {
  const VuldoClassicPicture picture = Drawn({"mr", "m."});
  // A keyed pixel leaves the white background showing. Keying by the first pixel drops the
  // magenta, an explicit red key drops the top right pixel instead, and with neither both are
  // drawn.
  const struct {
    bool KeyFirst;
    std::optional<VuldoColor32> Key;
    VuldoColor32 TopLeft;
    VuldoColor32 TopRight;
  } cases[] = {
      {true, std::nullopt, kWhite, kRed},
      {false, std::nullopt, kMagenta, kRed},
      {false, kRed, kMagenta, kWhite},
  };
  for (const auto& c : cases) {
    VuldoClassicLogicalCanvasV01 canvas;
    canvas.Clear(kWhite);
    canvas.Blit(picture, 4, 4, c.KeyFirst, c.Key);
    EXPECT_EQ(canvas.LogicalPixel(4, 4), c.TopLeft);
    EXPECT_EQ(canvas.LogicalPixel(5, 4), c.TopRight);
    // The picture's '.' pixel lands here and must leave the background alone whichever key is
    // used.
    EXPECT_EQ(canvas.LogicalPixel(5, 5), kWhite);
  }
  VuldoClassicLogicalCanvasV01 canvas;
  canvas.Clear(kWhite);
  canvas.Blit(Drawn({"h"}), 0, 0, false);
  // (c × 128 + 255 × 127) / 255: red and blue 127, green (200 × 128 + 32385) / 255 = 227.
  EXPECT_EQ(canvas.LogicalPixel(0, 0), (VuldoColor32{127, 227, 127, 255}));
}

TEST(LogicalCanvas, BlitsOnlyWhatLandsOnTheCanvasAtEachEdge) {
  // "rm" over "mr": each corner lands on the canvas alone, the rest falls off its edges.
  const VuldoClassicPicture picture = Drawn({"rm", "mr"});
  // X and Y place the picture's top left corner. At (-1, -1) only its bottom right pixel, red,
  // reaches the canvas, at (0, 0); at (319, -1) only its bottom left one, magenta, does.
  const struct {
    std::int32_t X, Y, CanvasX, CanvasY;
    VuldoColor32 Landed;
  } cases[] = {
      {-1, -1, 0, 0, kRed},
      {319, -1, 319, 0, kMagenta},
      {-1, 199, 0, 199, kMagenta},
      {319, 199, 319, 199, kRed},
  };
  for (const auto& c : cases) {
    VuldoClassicLogicalCanvasV01 canvas;
    canvas.Clear(kWhite);
    canvas.Blit(picture, c.X, c.Y, false);
    std::size_t changed = 0;
    // Counting over the whole canvas catches a clipped pixel that wrapped round to the other end
    // of a neighbouring row, which a look at the expected corner would miss.
    for (const VuldoColor32& pixel : canvas.Pixels()) changed += pixel != kWhite;
    EXPECT_EQ(changed, 1u) << c.X << "," << c.Y;
    EXPECT_EQ(canvas.LogicalPixel(c.CanvasX, c.CanvasY), c.Landed) << c.X << "," << c.Y;
  }
  VuldoClassicLogicalCanvasV01 canvas;
  canvas.Clear(kWhite);
  canvas.Blit(picture, 400, -50, false);
  // ASSERT stops at the first wrong pixel, where EXPECT could report 64000 of them.
  for (const VuldoColor32& pixel : canvas.Pixels()) ASSERT_EQ(pixel, kWhite);
}

TEST(LogicalCanvas, ClampsARegionWithoutMovingItsDestination) {
  VuldoClassicLogicalCanvasV01 canvas;
  // Columns -5 to 0 are asked for and only column 0 exists, so a single pixel is drawn. It goes to
  // x = 20 as given, not to 25, where skipping the five absent columns would put it.
  canvas.BlitRegion(Drawn({"rm", "rr"}), {-5, 0, 6, 1}, 20, 30, false);
  EXPECT_EQ(canvas.LogicalPixel(20, 30), kRed);
  EXPECT_EQ(canvas.LogicalPixel(21, 30), kBlack);
}

TEST(LogicalCanvas, DrawsIndexedLayersThroughThePaletteWithinTheClip) {
  std::vector<VuldoColor32> palette(256, kWhite);
  // Alpha 0 here shows that indexed drawing copies the palette entry as it is: with
  // transparent_zero off, the pixel reads back exactly {1, 2, 3, 0}, unblended.
  palette[0] = {1, 2, 3, 0};
  palette[5] = kRed;
  const std::vector<std::uint8_t> layer{9, 9, 0, 5, 0, 5};  // offset 2: rows "0 5" and "0 5"
  for (const bool transparent_zero : {false, true}) {
    VuldoClassicLogicalCanvasV01 canvas;
    // The clip's height of 11 lets rows 0 to 10 through, so of the two rows drawn from y = 10 only
    // the first appears.
    canvas.BlitIndexed(layer, 2, 2, 2, 10, 10, palette, {0, 0, 320, 11}, transparent_zero);
    EXPECT_EQ(canvas.LogicalPixel(10, 10), transparent_zero ? kBlack : palette[0]);
    EXPECT_EQ(canvas.LogicalPixel(11, 10), kRed);
    EXPECT_EQ(canvas.LogicalPixel(11, 11), kBlack);  // below the clip
  }
  VuldoClassicLogicalCanvasV01 canvas;
  // Offset 2 plus 3 × 2 indices needs 8 bytes, and the layer has 6.
  EXPECT_VULDO_ERROR(canvas.BlitIndexed(layer, 2, 3, 2, 0, 0, palette, {0, 0, 320, 200}, false),
                     ErrorKind::Argument, "Indexed Vuldo source layer is invalid.");
  // Columns 1 and 2 are asked of a layer two wide. An indexed region that overruns is refused,
  // whereas BlitRegion clamps its own.
  EXPECT_VULDO_ERROR(
      canvas.BlitIndexedRegion(layer, 2, 2, 2, {1, 0, 2, 1}, 0, 0, palette, {0, 0, 320, 200}, false),
      ErrorKind::Argument, "Indexed Vuldo source region is invalid.");
}

TEST(LogicalCanvas, FadesWithTiesToEven) {
  const struct {
    float Amount;
    // 0.5 × 255 = 127.5 goes to the even 128; 127 would give 200 × 127 / 255 = 99.6, short of 100.
    // Amounts outside 0 to 1 act as the nearer end.
    std::uint8_t Red;
  } cases[] = {{0.5f, 100}, {-1.0f, 200}, {2.0f, 0}, {0.0f, 200}};  // f = 128: 200 × 128 / 255 = 100
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Amount);
    VuldoClassicLogicalCanvasV01 canvas;
    // Alpha 7 must come back as 255 even at amount 0, so a fade also makes the canvas opaque.
    canvas.Clear({200, 0, 0, 7});
    canvas.FadeToBlack(c.Amount);
    EXPECT_EQ(canvas.LogicalPixel(3, 3), (VuldoColor32{c.Red, 0, 0, 255}));
  }
}

TEST(LogicalCanvas, RevealsInEightOrderedSteps) {
  std::vector<std::uint8_t> thresholds(800);
  for (std::size_t i = 0; i < 800; ++i)
    thresholds[i] = static_cast<std::uint8_t>(1 + i % 8);  // column c: c + 1
  const std::vector<VuldoColor32> underlay(64000, kWhite);
  // Progress counts in eighths, and half a step already shows a column: 0.0625 × 8 = 0.5 gives 1,
  // and 0.5 × 8 gives 4. Progress past 1 stays at 8.
  const struct {
    float Progress;
    std::int32_t NewColumns;
  } cases[] = {{0.0f, 0}, {0.0625f, 1}, {0.5f, 4}, {1.0f, 8}, {3.0f, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Progress);
    VuldoClassicLogicalCanvasV01 canvas;
    // The canvas's own black is the incoming picture and the white underlay the outgoing one.
    // Where a threshold is above the step reached, the underlay is written over the canvas: at
    // step 4, columns with thresholds 5 to 8 turn white.
    canvas.DitherRevealFrom(underlay, thresholds, c.Progress, {8, 0, 8, 10});
    for (std::int32_t x = 8; x < 16; ++x)
      EXPECT_EQ(canvas.LogicalPixel(x, 5), x - 8 < c.NewColumns ? kBlack : kWhite);
    // Just left of the region, the canvas keeps its own pixel and takes nothing from the underlay.
    EXPECT_EQ(canvas.LogicalPixel(7, 5), kBlack);
  }
  VuldoClassicLogicalCanvasV01 canvas;
  // The empty threshold table is wrong too, but the error names the underlay, so the underlay's
  // size is checked first.
  EXPECT_VULDO_ERROR(canvas.DitherRevealFrom(std::vector<VuldoColor32>(10), {}, 0, {}), ErrorKind::Argument,
                     "Classic transition underlay has the wrong dimensions.");
  EXPECT_VULDO_ERROR(canvas.DitherRevealFrom(underlay, std::vector<std::uint8_t>(799), 0, {}),
                     ErrorKind::Argument, "Original DITHER.IMG must be the source 8x100 threshold table.");
}

TEST(LogicalCanvas, OutlinesOnlyTheOuterContourOfAButtonFrame) {
  // A two-pixel dark ring between a light field and a light button face.
  const VuldoClassicPicture picture = Drawn({"rrrrrrrrr", "r.......r", "r.......r", "r..rrr..r", "r..rrr..r",
                                             "r.......r", "r.......r", "rrrrrrrrr"});
  VuldoClassicLogicalCanvasV01 canvas;
  canvas.Clear(kWhite);
  canvas.DrawSourceButtonOutline(picture, {0, 0, 9, 8}, kRed);
  // This ring pixel borders the outer field, as does (7, 4) beside column 8; that contact is what
  // earns the outline colour.
  EXPECT_EQ(canvas.LogicalPixel(1, 1), kRed);
  EXPECT_EQ(canvas.LogicalPixel(7, 4), kRed);
  EXPECT_EQ(canvas.LogicalPixel(2, 2), kWhite);  // inner ring, next to the face only
  EXPECT_EQ(canvas.LogicalPixel(4, 3), kWhite);  // the face is no border
  EXPECT_EQ(canvas.LogicalPixel(0, 0), kWhite);
  // The picture is 9 wide, and a rectangle of 10 is refused rather than clamped.
  EXPECT_VULDO_ERROR(canvas.DrawSourceButtonOutline(picture, {0, 0, 10, 8}, kRed),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(LogicalCanvas, RestoresOnlySnapshotsOfItsOwnSize) {
  VuldoClassicLogicalCanvasV01 canvas;
  std::vector<VuldoColor32> slot;
  // The slot starts empty and must leave here holding a full canvas, or the restore below would
  // refuse it.
  canvas.Snapshot(slot);
  canvas.Clear(kRed);
  canvas.RestoreSnapshot(slot);
  EXPECT_EQ(canvas.LogicalPixel(0, 0), kBlack);
  // An empty snapshot counts as a missing one and gets a different error kind from one of the
  // wrong size.
  EXPECT_VULDO_ERROR(canvas.RestoreSnapshot({}), ErrorKind::ArgumentNull, "ARGUMENT_NULL");
  EXPECT_VULDO_ERROR(canvas.RestoreSnapshot(std::vector<VuldoColor32>(5)), ErrorKind::Argument,
                     "Classic canvas snapshot dimensions do not match.");
}

TEST(LogicalCanvas, TintsARaceOrProvinceThroughItsBitmap) {
  testing::ClassicSources sources;
  sources.MarkRegion(8, 150, 100);
  const VuldoClassicRaceMapMaskV01 mask(
      std::make_shared<std::vector<std::uint8_t>>(sources.Bytes["VELMARRA.MNU"]));
  VuldoClassicLogicalCanvasV01 canvas;
  canvas.Clear(kWhite);
  canvas.DrawRaceMask(mask, 8, {0, 0, 0, 255});
  // The same number 8 must not tint the marked pixel when given as a race; only the province call
  // below reaches it.
  EXPECT_EQ(canvas.LogicalPixel(150, 100), kWhite);
  canvas.DrawProvinceMask(mask, 8, {0, 0, 0, 255});
  EXPECT_EQ(canvas.LogicalPixel(150, 100), kBlack);
  EXPECT_EQ(canvas.LogicalPixel(151, 100), kWhite);
}

TEST(PaletteRemap, MapsByTheLowerIndexAndRefusesColoursOutsideThePalette) {
  std::vector<VuldoColor32> source(256, kBlack);
  std::vector<VuldoColor32> target(256, kBlack);
  // Red stands at both 3 and 9, so the lookup is ambiguous: index 3 gives white and index 9 would
  // give magenta.
  source[3] = source[9] = kRed;
  target[3] = kWhite;
  target[9] = kMagenta;
  const VuldoClassicPaletteRemapV01 remap(source, target);
  VuldoClassicLogicalCanvasV01 canvas;
  canvas.BlitPaletteRemapped(Drawn({"r"}), 0, 0, remap, false);
  EXPECT_EQ(canvas.LogicalPixel(0, 0), kWhite);
  // Magenta is in the target palette but not in the source one, and only the source decides which
  // pixels are accepted.
  EXPECT_VULDO_ERROR(canvas.BlitPaletteRemapped(Drawn({"rm"}), 0, 0, remap, false),
                     ErrorKind::InvalidOperation,
                     "Source pixel RGBA(255, 0, 255, 255) is not present in the declared Vuldo palette.");
  EXPECT_VULDO_ERROR(VuldoClassicPaletteRemapV01(source, std::vector<VuldoColor32>(255)), ErrorKind::Argument,
                     "Vuldo palette remap requires two complete 256-color palettes.");
}

}  // namespace
}  // namespace vuldo
