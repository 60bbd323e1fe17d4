/*
 * Draws the shared parts of the classic screens, such as cursor, compass and parchment, from
 * indexed pictures and palettes onto a logical canvas. The constructor loads and checks the source
 * data, so the drawing methods can use fixed sizes and offsets without checking them again.
 * Pointer positions go through the viewport into logical coordinates before the cursor is placed.
 * The compass first cuts a window from a long strip and blanks the names that do not fit, then
 * lays its frame over the result.
 */
#include "classic_ui/compositor.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/numbers/rounding.h"
#include "base/text/case.h"

namespace vuldo {
namespace {

// A missing file becomes an empty vector, so the size checks in the constructor reject it along
// with files of the wrong length.
std::vector<std::uint8_t> Fetch(IVuldoClassicPictureSourceV01& source, std::string_view leaf) {
  std::optional<std::vector<std::uint8_t>> bytes = source.LoadClassicUiBytes(leaf);
  return bytes ? std::move(*bytes) : std::vector<std::uint8_t>{};
}

}  // namespace

// Members are initialised in declaration order, so pass_ has to be declared before canvas_, whose
// initialiser moves the pointer away.
VuldoClassicCompositorV01::VuldoClassicCompositorV01(IVuldoClassicPictureSourceV01& source,
                                                     std::shared_ptr<const VuldoClassicPassV01> pass)
    : pass_(pass), canvas_(std::move(pass)) {
  for (const std::string_view id : FontIds) {
    std::optional<std::vector<std::uint8_t>> bytes = source.LoadClassicUiBytes(std::string(id) + ".DAT");
    RequireOperation(bytes.has_value(), "Missing original bitmap font {}.DAT.bytes.", id);
    fonts_.emplace(std::string(id), VuldoClassicBitmapFontV01(std::string(id), std::move(*bytes)));
  }

  std::optional<std::vector<std::uint8_t>> velmarra = source.LoadClassicUiBytes("VELMARRA.MNU");
  RequireOperation(velmarra.has_value(), "Missing original VELMARRA.MNU.bytes race-mask authority.");
  race_map_ = std::make_unique<VuldoClassicRaceMapMaskV01>(
      std::make_shared<const std::vector<std::uint8_t>>(std::move(*velmarra)));

  std::vector<std::uint8_t> parch = Fetch(source, "PARCH.CIF");
  std::vector<std::uint8_t> dither = Fetch(source, "DITHER.IMG");
  std::vector<std::uint8_t> startgam = Fetch(source, "STARTGAM.MNU");
  std::vector<std::uint8_t> pal = Fetch(source, "PAL.COL");
  std::vector<std::uint8_t> compass = Fetch(source, "COMPASS.IMG");
  std::vector<std::uint8_t> slider = Fetch(source, "SLIDER.IMG");
  std::vector<std::uint8_t> cursor = Fetch(source, "VULDORW.IMG");

  // The exact sizes are what the drawing code relies on: nine tiles of 20x20 make 3600, 8 bytes
  // ahead of 768 palette bytes make 776, 12 ahead of 38x17 make 658, 289x7 makes 2023 and 16x16
  // makes 256.
  RequireOperation(parch.size() == 3600, "Missing original headerless PARCH.CIF nine-tile source.");
  RequireOperation(startgam.size() >= 12, "Missing original STARTGAM.MNU palette source.");
  RequireOperation(pal.size() == 776, "Missing original PAL.COL palette authority.");
  RequireOperation(compass.size() == 658, "Missing original COMPASS.IMG indexed source authority.");
  RequireOperation(slider.size() == 2023, "Missing original SLIDER.IMG indexed source authority.");
  RequireOperation(cursor.size() == 256, "Missing original VULDORW.IMG indexed cursor authority.");
  const bool dither_valid =
      dither.size() == 800 &&
      std::all_of(dither.begin(), dither.end(), [](std::uint8_t b) { return b >= 1 && b <= 8; });
  RequireOperation(dither_valid, "Missing original 8x100 DITHER.IMG transition authority.");
  // The palette follows 12 leading bytes and the data whose length stands at bytes 10 and 11,
  // hence 12 + 768 = 780 beyond that length. The earlier check for 12 bytes makes this read
  // possible.
  const std::int32_t data_length = LoadLittleEndian<std::uint16_t>(startgam, 10);
  RequireOperation(startgam.size() >= static_cast<std::size_t>(data_length) + 780,
                   "STARTGAM.MNU does not contain its source palette.");

  character_palette_ = ParsePalette(startgam, static_cast<std::size_t>(data_length) + 12, true);
  default_palette_ = ParsePalette(pal, 8, false);
  // Both palettes must be parsed before the remap is built from them.
  character_remap_ = std::make_unique<VuldoClassicPaletteRemapV01>(default_palette_, character_palette_);
  parchment_tiles_ = std::move(parch);
  dither_thresholds_ = std::move(dither);
  compass_indices_ = std::move(compass);
  compass_slider_indices_ = std::move(slider);
  cursor_indices_ = std::move(cursor);
  cursor_texture_ = source.LoadClassicUiTexture(CursorPictureName);
}

VuldoClassicViewportV01 VuldoClassicCompositorV01::Viewport() const {
  // Without a pass the viewport has the size of the logical screen, 320x200.
  return pass_ ? VuldoClassicViewportV01(pass_->ScreenWidth, pass_->ScreenHeight)
               : VuldoClassicViewportV01(320, 200);
}

const VuldoClassicBitmapFontV01& VuldoClassicCompositorV01::Font(std::string_view id) const {
  const auto found = fonts_.find(id);
  Require(found != fonts_.end(), ErrorKind::KeyNotFound, "Original Vuldo font {} is not loaded.", id);
  return found->second;
}

// Without an event the point is set to (-1, -1), so a caller that ignores the result does not keep
// an old position.
bool VuldoClassicCompositorV01::TryPointer(VuldoClassicPointV01& point) const {
  if (!pass_ || pass_->Event == nullptr) {
    point = {-1, -1};
    return false;
  }
  return Viewport().TryClientToLogical(pass_->Event->X, pass_->Event->Y, point);
}

void VuldoClassicCompositorV01::DrawCursor() {
  VuldoClassicPointV01 point;
  if (TryPointer(point)) DrawCursorAt(point);
}

// The hotspot is the canvas point to mark; the picture is shifted up and left so that its own
// hotspot pixel lands there. A null target means the compositor's canvas.
void VuldoClassicCompositorV01::DrawCursorAt(VuldoClassicPointV01 hotspot,
                                             VuldoClassicLogicalCanvasV01* target) {
  VuldoClassicLogicalCanvasV01& canvas = target != nullptr ? *target : canvas_;
  canvas.BlitIndexed(cursor_indices_, 16, 16, 0, hotspot.X - CursorHotspot.X, hotspot.Y - CursorHotspot.Y,
                     default_palette_, FullFrame, true);
}

// A full turn is 512 units over 256 columns. The mask wraps negative headings too, the
// exclusive-or adds half a turn, and adding 240 modulo 256 steps back 16 columns, putting the
// heading in the middle of a 32-column window. Heading 0 gives 128, then 112; heading 255 gives
// 127.5 + 128 = 255.5, rounds to 256 and wraps to 240. The result stays within 0 to 255.
std::int32_t VuldoClassicCompositorV01::CompassSourceX(std::int32_t facing_heading) {
  const double v = static_cast<double>((facing_heading & 511) ^ 256) / 2.0;
  const std::int32_t n = static_cast<std::int32_t>(RoundHalfToEven(v));
  return (n + 240) % 256;
}

// The leftmost column is at most 255, so the window ends by column 287 and fits the 289-column
// strip without wrapping. Cut names are blanked with the strip's first pixel value, which also
// decides what counts as ink.
std::array<std::uint8_t, 32 * 7> VuldoClassicCompositorV01::CompassWindow(
    std::span<const std::uint8_t> slider, std::int32_t facing_heading) {
  constexpr std::int32_t Width = 289, Height = 7, Window = 32, Gap = 2;
  RequireArgument(slider.size() >= static_cast<std::size_t>(Width * Height), "slider");
  const std::int32_t left = CompassSourceX(facing_heading);
  std::array<std::uint8_t, Window * Height> window{};
  for (std::int32_t y = 0; y < Height; ++y)
    std::copy_n(slider.begin() + y * Width + left, Window, window.begin() + y * Window);
  const std::uint8_t ground = slider[0];
  const auto inked = [&slider, ground](std::int32_t x) {
    for (std::int32_t y = 0; y < Height; ++y)
      if (slider[static_cast<std::size_t>(y * Width + x)] != ground) return true;
    return false;
  };
  // Each run of ink that reaches into the window, in slider columns [from, to): the names, and the slider's
  // pattern when a run is as wide as the window.
  struct Run {
    std::int32_t From, To;
  };
  std::vector<Run> names;
  for (std::int32_t x = left; x < left + Window; ++x) {
    if (!inked(x)) continue;
    // Widen the run while more ink lies within the gap past either end.
    std::int32_t from = x, to = x + 1;
    // Finding ink moves the edge and resets the step to 0, which the loop raises to 1, so the
    // search restarts from the new edge. One or two blank columns are bridged, three end the run.
    // The search may leave the window, which is how a name cut by its border shows its full
    // extent.
    for (std::int32_t step = 1; step <= Gap + 1 && from - step >= 0; ++step) {
      if (inked(from - step)) from -= std::exchange(step, 0);
    }
    for (std::int32_t step = 1; step <= Gap + 1 && to - 1 + step < Width; ++step) {
      if (inked(to - 1 + step)) to += std::exchange(step, 0);
    }
    // The loop's increment then skips column `to` as well, which is blank or past the strip.
    x = to;
    if (to - from < Window) names.push_back({from, to});
  }
  // The one name kept is the whole one whose middle stands nearest the pointer, the left one of two as near.
  const std::int32_t pointer = left + Window / 2;
  // Distances are doubled to avoid half columns. With the pointer at 128, a run [120, 129) gives
  // |248 - 256| = 8, meaning 4 columns off.
  const auto off = [pointer](const Run& run) { return std::abs(run.From + run.To - 1 - 2 * pointer); };
  const Run* kept = nullptr;
  for (const Run& run : names) {
    const bool cut = run.From == 0 || run.To == Width || run.From < left || run.To > left + Window;
    // The strict comparison keeps the left run on a tie, since runs are gathered from left to
    // right. The pointer stays valid because the vector no longer grows.
    if (!cut && (kept == nullptr || off(run) < off(*kept))) kept = &run;
  }
  // With no whole name, `kept` is null and each gathered run is blanked. Runs at least 32 columns
  // wide were never gathered, so they stay visible.
  for (const Run& run : names) {
    if (&run == kept) continue;
    for (std::int32_t column = std::max(run.From, left); column < std::min(run.To, left + Window); ++column)
      for (std::int32_t y = 0; y < Height; ++y)
        window[static_cast<std::size_t>(y * Window + column - left)] = ground;
  }
  return window;
}

// The order matters: the area is cleared, the strip goes down, and the frame goes on last, with
// the strip showing where the frame has index 0. The strip starts 3 columns into the 38-column
// frame, leaving 3 on the right.
void VuldoClassicCompositorV01::DrawHudCompass(std::int32_t facing_heading) {
  canvas_.FillRect({141, 0, 38, 17}, VuldoColor32{0, 0, 0, 0});
  const std::array<std::uint8_t, 32 * 7> window = CompassWindow(compass_slider_indices_, facing_heading);
  canvas_.BlitIndexedRegion(window, 32, 7, 0, {0, 0, 32, 7}, 144, 7, default_palette_, FullFrame, true);
  canvas_.BlitIndexed(compass_indices_, 38, 17, 12, 141, 0, default_palette_, FullFrame, true);
}

void VuldoClassicCompositorV01::DrawDefaultPaletteIndexed(std::span<const std::uint8_t> indices,
                                                          std::int32_t width, std::int32_t height,
                                                          std::int32_t offset, std::int32_t x, std::int32_t y,
                                                          const VuldoNativeRectV01& clip,
                                                          bool transparent_zero) {
  // An empty span is treated as a missing argument and raises an error instead of drawing nothing.
  if (indices.empty()) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "source");
  canvas_.BlitIndexed(indices, width, height, offset, x, y, default_palette_, clip, transparent_zero);
}

void VuldoClassicCompositorV01::DrawCharacterCreationPaletteAsset(const VuldoClassicPicture& picture,
                                                                  std::int32_t x, std::int32_t y,
                                                                  bool color_key_first_pixel) {
  canvas_.BlitPaletteRemapped(picture, x, y, *character_remap_, color_key_first_pixel);
}

// Tiles are numbered row by row in a 3x3 grid, 4 being the centre. Each takes 400 bytes, so tile 4
// starts at 1600.
void VuldoClassicCompositorV01::DrawParchmentTile(std::int32_t tile, std::int32_t x, std::int32_t y,
                                                  const VuldoNativeRectV01& clip) {
  RequireInRange(tile >= 0 && tile <= 8, "tile");
  canvas_.BlitIndexed(parchment_tiles_, 20, 20, 400 * tile, x, y, character_palette_, clip, true);
}

// Tiles are not cut to fit, so the centre goes first, then the edges, then the corners, each
// covering the overhang of those before. At width 50 the middle column spans 20 to 39 and the
// right one, starting at 30, overlaps it. Below 40 the corners themselves would overlap; at
// exactly 40x40 only the corners are drawn.
void VuldoClassicCompositorV01::DrawParchment(const VuldoNativeRectV01& rect) {
  const std::int32_t left = rect.Left();
  const std::int32_t top = rect.Top();
  const std::int32_t right = rect.Right();
  const std::int32_t bottom = rect.Bottom();
  RequireInRange(right - left >= 40 && bottom - top >= 40, "bounds",
                 "Original parchment requires at least 40x40 logical pixels.");
  const VuldoNativeRectV01 clip = Intersect(rect, FullFrame);
  for (std::int32_t y = top + 20; y < bottom - 20; y += 20)
    for (std::int32_t x = left + 20; x < right - 20; x += 20) DrawParchmentTile(4, x, y, clip);
  for (std::int32_t y = top + 20; y < bottom - 20; y += 20) {
    DrawParchmentTile(3, left, y, clip);
    DrawParchmentTile(5, right - 20, y, clip);
  }
  for (std::int32_t x = left + 20; x < right - 20; x += 20) {
    DrawParchmentTile(1, x, top, clip);
    DrawParchmentTile(7, x, bottom - 20, clip);
  }
  DrawParchmentTile(0, left, top, clip);
  DrawParchmentTile(2, right - 20, top, clip);
  DrawParchmentTile(6, left, bottom - 20, clip);
  DrawParchmentTile(8, right - 20, bottom - 20, clip);
}

std::vector<VuldoColor32> VuldoClassicCompositorV01::ParsePalette(std::span<const std::uint8_t> bytes,
                                                                  std::size_t offset, bool vga_six_bit) {
  RequireArgument(bytes.size() >= offset + 768, "bytes", "PALETTE_TRUNCATED");
  std::vector<VuldoColor32> palette(256);
  // Six-bit channels scale from 0..63 to 0..255 with the fraction dropped, so 32 becomes 129 and
  // 63 becomes 255. Larger values are capped at 63 first, which keeps the result within a byte.
  const auto channel = [vga_six_bit](std::uint8_t value) {
    if (!vga_six_bit) return value;
    return static_cast<std::uint8_t>(std::min<std::int32_t>(value, 63) * 255 / 63);
  };
  for (std::size_t k = 0; k < 256; ++k) {
    const std::size_t at = offset + 3 * k;
    palette[k] = {channel(bytes[at]), channel(bytes[at + 1]), channel(bytes[at + 2]), 255};
  }
  return palette;
}

}  // namespace vuldo
