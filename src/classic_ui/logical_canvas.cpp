/*
 * Draws pictures, palette-indexed layers, region masks, fades and dithered transitions into one
 * array of pixels, and copies that array out and back as snapshots. A drawing method typically
 * tests the pass, clips to the canvas, turns logical coordinates into array positions with
 * `Index`, writes, and ends with `Touch` so that the presenter sees a new revision. Setting a
 * single pixel and restoring a snapshot skip the pass test. `Index` does no bounds check, so each
 * writer clips its loops or asks `OnCanvas` first. The methods work on whatever the array holds at
 * that moment, so the order of calls decides the picture: a fade or a dither has to follow the
 * drawing it acts on.
 */
#include "classic_ui/logical_canvas.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "base/error.h"
#include "base/numbers/rounding.h"
#include "source/world/race_map_mask.h"

namespace vuldo {
namespace {

constexpr std::int32_t kWidth = VuldoClassicLogicalCanvasV01::Width;
constexpr std::int32_t kHeight = VuldoClassicLogicalCanvasV01::Height;

// Guards `Index`, which would turn a bad x into a valid position on another row: (320, 5) gives
// the same position as (0, 4).
bool OnCanvas(std::int32_t x, std::int32_t y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

// Alpha is left out, so two colours that differ only in alpha share a key. Example: (1, 2, 3)
// gives 0x010203.
std::uint32_t RgbKey(const VuldoColor32& color) {
  return (static_cast<std::uint32_t>(color.R) << 16) | (static_cast<std::uint32_t>(color.G) << 8) | color.B;
}

// The products are computed as int, at most 255 × 255 in sum, so nothing wraps before the
// division. Example: source 200 over target 100 at alpha 128 is (25600 + 12700) / 255 = 150, the
// fraction dropped.
std::uint8_t BlendChannel(std::uint8_t source, std::uint8_t target, std::uint8_t alpha) {
  return static_cast<std::uint8_t>((source * alpha + target * (255 - alpha)) / 255);
}

// The picture's rectangle clamped to it, or an empty one.
VuldoNativeRectV01 ClampToPicture(const VuldoClassicPictureV01& picture, const VuldoNativeRectV01& rect) {
  return Intersect(rect, {0, 0, picture.Width, picture.Height});
}

// Has to cope with a picture without pixels, because callers evaluate it even when no colour key
// is in use: the argument of `value_or` is computed whether or not it is needed.
VuldoColor32 TopLeftKey(const VuldoClassicPictureV01& picture) {
  return picture.Pixels.empty() ? VuldoColor32{} : picture.At(0, 0);
}

}  // namespace

VuldoClassicPaletteRemapV01::VuldoClassicPaletteRemapV01(std::span<const VuldoColor32> source,
                                                         std::span<const VuldoColor32> target) {
  // Checked before the loop because indexing a span does no bounds check. Entries past the first
  // 256 are accepted and ignored.
  RequireArgument(source.size() >= 256 && target.size() >= 256, "palette",
                  "Vuldo palette remap requires two complete 256-color palettes.");
  // `emplace` leaves an existing key alone, which is what lets the lower index win; assigning
  // through `map_[...]` would let the higher one win.
  for (std::size_t k = 0; k < 256; ++k) map_.emplace(RgbKey(source[k]), target[k]);
}

// The alpha of `color` plays no part in the lookup; the result carries the alpha of the target
// palette's entry.
std::optional<VuldoColor32> VuldoClassicPaletteRemapV01::Map(const VuldoColor32& color) const {
  const auto found = map_.find(RgbKey(color));
  if (found == map_.end()) return std::nullopt;
  return found->second;
}

// The array gets its full length here, and the writers rely on it: a position from `Index` for a
// point on the canvas is then within bounds.
VuldoClassicLogicalCanvasV01::VuldoClassicLogicalCanvasV01(std::shared_ptr<const VuldoClassicPassV01> pass)
    : pass_(std::move(pass)), pixels_(PixelCount, VuldoColor32{0, 0, 0, 255}) {}

// Leaves the target opaque whatever it was before. It neither checks `index` nor calls `Touch`;
// the caller does both, with one `Touch` for the whole shape.
void VuldoClassicLogicalCanvasV01::BlendPixel(std::size_t index, const VuldoColor32& color) {
  VuldoColor32& target = pixels_[index];
  target = {BlendChannel(color.R, target.R, color.A), BlendChannel(color.G, target.G, color.A),
            BlendChannel(color.B, target.B, color.A), 255};
}

void VuldoClassicLogicalCanvasV01::Clear(const VuldoColor32& color) {
  if (!IsRenderEvent()) return;
  std::fill(pixels_.begin(), pixels_.end(), color);
  Touch();
}

// Replaces the pixels without blending, so a colour with partial alpha is stored with that alpha.
void VuldoClassicLogicalCanvasV01::FillRect(const VuldoNativeRectV01& rect, const VuldoColor32& color) {
  if (!IsRenderEvent()) return;
  const VuldoNativeRectV01 clipped = Intersect(rect, {0, 0, kWidth, kHeight});
  for (std::int32_t y = clipped.Y; y < clipped.YMax(); ++y)
    for (std::int32_t x = clipped.X; x < clipped.XMax(); ++x) pixels_[Index(x, y)] = color;
  // Reached even when the clipped rectangle is empty, so the revision can move without a changed
  // pixel.
  Touch();
}

void VuldoClassicLogicalCanvasV01::SetLogicalPixel(std::int32_t x, std::int32_t y,
                                                   const VuldoColor32& color) {
  // Returns before `Touch`, so a point off the canvas leaves the revision as it was.
  if (!OnCanvas(x, y)) return;
  pixels_[Index(x, y)] = color;
  Touch();
}

VuldoColor32 VuldoClassicLogicalCanvasV01::LogicalPixel(std::int32_t x, std::int32_t y) const {
  RequireInRange(x >= 0 && x < kWidth, "x");
  RequireInRange(y >= 0 && y < kHeight, "y");
  return pixels_[Index(x, y)];
}

void VuldoClassicLogicalCanvasV01::Blit(const VuldoClassicPicture& picture, std::int32_t x, std::int32_t y,
                                        bool color_key_first_pixel, std::optional<VuldoColor32> key) {
  if (!IsRenderEvent() || !picture) return;
  const bool keyed = key.has_value() || color_key_first_pixel;
  // An explicit key wins over the top-left pixel, even when `color_key_first_pixel` is set too.
  const VuldoColor32 key_color = key.value_or(TopLeftKey(*picture));
  // Only the part of the picture that lands on the canvas is visited.
  const std::int32_t first_column = std::max(0, -x);
  // With x = 300 and a picture 50 wide, the end is min(50, 20) = 20, so columns 0 to 19 land on
  // 300 to 319. With x = -10 the visit starts at column 10. A picture wholly outside gives an end
  // at or below the start, and the loop does not run.
  const std::int32_t end_column = std::min(picture->Width, kWidth - x);
  const std::int32_t first_row = std::max(0, -y);
  const std::int32_t end_row = std::min(picture->Height, kHeight - y);
  for (std::int32_t row = first_row; row < end_row; ++row) {
    // The picture's rows run from the bottom.
    const VuldoColor32* source =
        picture->Pixels.data() + static_cast<std::size_t>(picture->Width) * (picture->Height - 1 - row);
    for (std::int32_t column = first_column; column < end_column; ++column) {
      const VuldoColor32 color = source[column];
      if (color.A == 0 || (keyed && color.SameRgb(key_color))) continue;
      // Needs no `OnCanvas` test, because the row and column limits above already keep the point
      // on the canvas.
      const std::size_t index = Index(x + column, y + row);
      // A shortcut: blending at alpha 255 would give the same colour.
      if (color.A == 255)
        pixels_[index] = color;
      else
        BlendPixel(index, color);
    }
  }
  Touch();
}

void VuldoClassicLogicalCanvasV01::BlitRegion(const VuldoClassicPicture& picture,
                                              const VuldoNativeRectV01& source, std::int32_t x,
                                              std::int32_t y, bool color_key_first_pixel,
                                              std::optional<VuldoColor32> key) {
  if (!IsRenderEvent() || !picture || source.Width < 1 || source.Height < 1) return;
  // Clamping moves the origin as well as the size. A source with X = -5 and Width = 20 becomes X =
  // 0 and Width = 15, and its first column lands at x, not at x + 5.
  const VuldoNativeRectV01 clamped = ClampToPicture(*picture, source);
  const bool keyed = key.has_value() || color_key_first_pixel;
  // The key comes from the top-left pixel of the whole picture, not of the region, so tiles cut
  // from one sheet share it.
  const VuldoColor32 key_color = key.value_or(TopLeftKey(*picture));
  for (std::int32_t row = 0; row < clamped.Height; ++row) {
    for (std::int32_t column = 0; column < clamped.Width; ++column) {
      const VuldoColor32 color = picture->At(clamped.X + column, clamped.Y + row);
      if (color.A == 0 || (keyed && color.SameRgb(key_color))) continue;
      // The colour is stored with its own alpha; partly transparent pixels are not mixed with what
      // lies beneath, unlike in `Blit`.
      if (OnCanvas(x + column, y + row)) pixels_[Index(x + column, y + row)] = color;
    }
  }
  Touch();
}

void VuldoClassicLogicalCanvasV01::BlitHudTileWithStaticBackground(const VuldoClassicPicture& picture,
                                                                   const VuldoNativeRectV01& source,
                                                                   std::int32_t x, std::int32_t y,
                                                                   const VuldoColor32& background) {
  if (!IsRenderEvent() || !picture) return;
  const VuldoNativeRectV01 clamped = ClampToPicture(*picture, source);
  if (clamped.Width < 1 || clamped.Height < 1) return;
  const std::int32_t w = clamped.Width;
  const std::int32_t h = clamped.Height;
  // One flag per tile pixel, row by row from the top, marking those that keep the source before
  // the marks are grown.
  std::vector<bool> keep(static_cast<std::size_t>(w) * h);
  for (std::int32_t i = 0; i < h; ++i) {
    for (std::int32_t j = 0; j < w; ++j) {
      const VuldoColor32 c = picture->At(clamped.X + j, clamped.Y + i);
      // A tile at most four pixels wide or high is all rim and so is copied whole.
      const bool rim = j < 2 || i < 2 || j >= w - 2 || i >= h - 2;
      // Red must lead and blue must trail clearly. (120, 90, 60) passes; the grey (100, 100, 100)
      // fails because 100 is not above 112.
      const bool warm = c.R >= 64 && c.R >= c.G && c.R > c.B + 12 && c.G > c.B + 5;
      keep[static_cast<std::size_t>(i) * w + j] = rim || warm;
    }
  }
  // The grown marks go into a second array. Growing within `keep` would let a fresh mark count as
  // a neighbour of the next pixel and spread across the tile. The rim grows too, so the two-pixel
  // rim ends up three pixels wide.
  std::vector<bool> grown(keep.size());
  for (std::int32_t i = 0; i < h; ++i)
    for (std::int32_t j = 0; j < w; ++j)
      for (std::int32_t di = -1; di <= 1 && !grown[static_cast<std::size_t>(i) * w + j]; ++di)
        for (std::int32_t dj = -1; dj <= 1; ++dj) {
          const std::int32_t ni = i + di;
          const std::int32_t nj = j + dj;
          if (ni >= 0 && ni < h && nj >= 0 && nj < w && keep[static_cast<std::size_t>(ni) * w + nj]) {
            grown[static_cast<std::size_t>(i) * w + j] = true;
            // Leaves only the `dj` loop; the test of `grown` in the `di` loop then ends the search
            // for this pixel.
            break;
          }
        }
  // Every tile pixel on the canvas is written, with source or background; alpha and colour keys
  // are not consulted here.
  for (std::int32_t i = 0; i < h; ++i)
    for (std::int32_t j = 0; j < w; ++j)
      if (OnCanvas(x + j, y + i))
        pixels_[Index(x + j, y + i)] = grown[static_cast<std::size_t>(i) * w + j]
                                           ? picture->At(clamped.X + j, clamped.Y + i)
                                           : background;
  Touch();
}

void VuldoClassicLogicalCanvasV01::BlitScaledNearest(const VuldoClassicPicture& picture,
                                                     const VuldoNativeRectV01& target) {
  if (!IsRenderEvent() || !picture || target.Width < 1 || target.Height < 1) return;
  for (std::int32_t i = 0; i < target.Height; ++i) {
    // The product is taken in 64 bits so that large sizes cannot overflow it. Rounding down picks
    // the source row: 100 rows shown in 50 map row 10 to source row 20.
    const std::int32_t source_row =
        std::min(picture->Height - 1,
                 static_cast<std::int32_t>(static_cast<std::int64_t>(picture->Height) * i / target.Height));
    for (std::int32_t j = 0; j < target.Width; ++j) {
      const std::int32_t source_column =
          std::min(picture->Width - 1,
                   static_cast<std::int32_t>(static_cast<std::int64_t>(picture->Width) * j / target.Width));
      // Source positions are worked out from the full target, so a target hanging over the canvas
      // edge is cut off there and not squeezed.
      if (OnCanvas(target.X + j, target.Y + i))
        pixels_[Index(target.X + j, target.Y + i)] = picture->At(source_column, source_row);
    }
  }
  Touch();
}

void VuldoClassicLogicalCanvasV01::BlitPaletteRemapped(const VuldoClassicPicture& picture, std::int32_t x,
                                                       std::int32_t y,
                                                       const VuldoClassicPaletteRemapV01& remap,
                                                       bool color_key_first_pixel) {
  if (!IsRenderEvent() || !picture) return;
  // Comes before the loop, unlike in the other blits, because an unmapped colour leaves by an
  // exception with earlier pixels already drawn, and the revision must have moved by then.
  Touch();
  const VuldoColor32 key = TopLeftKey(*picture);
  for (std::int32_t row = 0; row < picture->Height; ++row) {
    for (std::int32_t column = 0; column < picture->Width; ++column) {
      const VuldoColor32 color = picture->At(column, row);
      // Skipped pixels never reach the remap, so the key colour itself need not be in the palette.
      if (color.A == 0 || (color_key_first_pixel && color.SameRgb(key))) continue;
      const std::optional<VuldoColor32> mapped = remap.Map(color);
      // Tested ahead of `OnCanvas`, so an unmapped colour raises the error even where its pixel
      // would fall off the canvas.
      if (!mapped) {
        Throw(ErrorKind::InvalidOperation,
              fmt::format("Source pixel {} is not present in the declared Vuldo palette.",
                          DescribeColor(color)));
      }
      if (OnCanvas(x + column, y + row)) pixels_[Index(x + column, y + row)] = *mapped;
    }
  }
}

void VuldoClassicLogicalCanvasV01::BlitIndexed(std::span<const std::uint8_t> indices, std::int32_t width,
                                               std::int32_t height, std::int32_t offset, std::int32_t x,
                                               std::int32_t y, std::span<const VuldoColor32> palette,
                                               const VuldoNativeRectV01& clip, bool transparent_zero) {
  // The sign tests come first so that the casts to `size_t` see no negative number. The palette
  // needs 256 entries because an index byte can be as high as 255.
  const bool valid =
      width >= 1 && height >= 1 && offset >= 0 &&
      indices.size() >= static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) * height &&
      palette.size() >= 256;
  RequireArgument(valid, "source", "Indexed Vuldo source layer is invalid.");
  // Hands over the whole layer as the region. The region call repeats the layer checks; making
  // them here first gives a bad layer its own message.
  BlitIndexedRegion(indices, width, height, offset, {0, 0, width, height}, x, y, palette, clip,
                    transparent_zero);
}

void VuldoClassicLogicalCanvasV01::BlitIndexedRegion(std::span<const std::uint8_t> indices,
                                                     std::int32_t width, std::int32_t height,
                                                     std::int32_t offset, const VuldoNativeRectV01& region,
                                                     std::int32_t x, std::int32_t y,
                                                     std::span<const VuldoColor32> palette,
                                                     const VuldoNativeRectV01& clip, bool transparent_zero) {
  // Runs before the test of the pass, so bad arguments raise the error in any event. A region of
  // zero width or height is valid and draws nothing.
  const bool valid =
      width >= 1 && height >= 1 && offset >= 0 &&
      indices.size() >= static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) * height &&
      palette.size() >= 256 && region.X >= 0 && region.Y >= 0 && region.Width >= 0 && region.Height >= 0 &&
      region.XMax() <= width && region.YMax() <= height;
  RequireArgument(valid, "source", "Indexed Vuldo source region is invalid.");
  if (!IsRenderEvent()) return;
  // The position of the region's first index. With offset 8, width 100 and a region at (5, 2) it
  // is 8 + 200 + 5 = 213; row 3, column 4 of the region is then at 213 + 300 + 4 = 517, as rows
  // advance by the layer's width, not the region's.
  const std::size_t start =
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) * region.Y + region.X;
  for (std::int32_t row = 0; row < region.Height; ++row) {
    for (std::int32_t column = 0; column < region.Width; ++column) {
      const std::int32_t tx = x + column;
      const std::int32_t ty = y + row;
      // Clipping hides pixels without shifting the rest, since the source position below depends
      // on row and column alone.
      if (tx < clip.Left() || tx >= clip.Right() || ty < clip.Top() || ty >= clip.Bottom() ||
          !OnCanvas(tx, ty))
        continue;
      const std::uint8_t index = indices[start + static_cast<std::size_t>(row) * width + column];
      // Transparency goes by index, not colour: another index whose palette entry equals entry 0
      // is still drawn.
      if (index == 0 && transparent_zero) continue;
      pixels_[Index(tx, ty)] = palette[index];
    }
  }
  Touch();
}

// `region` subscripts the table unchecked, so callers must pass a valid number; the two public
// mask methods test their ids first.
void VuldoClassicLogicalCanvasV01::DrawRegion(const VuldoClassicRaceMapMaskV01& mask, std::int32_t region,
                                              const VuldoColor32& color) {
  if (!IsRenderEvent()) return;
  const VuldoNativeRectV01& bounds =
      VuldoClassicRaceMapMaskV01::Regions[static_cast<std::size_t>(region)].Bounds;
  // The bounds merely limit the scan, and `Contains` decides each pixel. Mask coordinates are used
  // directly as canvas coordinates. Since the colour is blended, a second call over the same
  // region tints it further.
  for (std::int32_t y = bounds.Y; y < bounds.YMax(); ++y)
    for (std::int32_t x = bounds.X; x < bounds.XMax(); ++x)
      if (OnCanvas(x, y) && mask.Contains(region, x, y)) BlendPixel(Index(x, y), color);
  Touch();
}

void VuldoClassicLogicalCanvasV01::DrawRaceMask(const VuldoClassicRaceMapMaskV01& mask, std::int32_t race_id,
                                                const VuldoColor32& color) {
  // The id is passed on as the region number, so race 3 and province 3 mark the same area.
  if (race_id >= 0 && race_id <= 7) DrawRegion(mask, race_id, color);
}

void VuldoClassicLogicalCanvasV01::DrawProvinceMask(const VuldoClassicRaceMapMaskV01& mask,
                                                    std::int32_t province, const VuldoColor32& color) {
  if (province >= 0 && province <= 8) DrawRegion(mask, province, color);
}

// Scales the pixels as they stand, so calls add up: two with 0.5 leave about a quarter of the
// brightness. A fade over several frames needs the full picture drawn or restored before each
// call.
void VuldoClassicLogicalCanvasV01::FadeToBlack(float amount) {
  if (!IsRenderEvent()) return;
  // An amount of 0.25 gives 191.25, rounded to 191, and a channel of 200 becomes 200 × 191 / 255 =
  // 149.
  const float scaled = RoundHalfToEven((1.0f - amount) * 255.0f);
  // Amounts outside 0 to 1 are held to the ends; a factor above 255 could push a channel past what
  // a byte holds.
  const std::int32_t f = static_cast<std::int32_t>(std::clamp(scaled, 0.0f, 255.0f));
  for (VuldoColor32& pixel : pixels_) {
    pixel = {static_cast<std::uint8_t>(pixel.R * f / 255), static_cast<std::uint8_t>(pixel.G * f / 255),
             static_cast<std::uint8_t>(pixel.B * f / 255), 255};
  }
  Touch();
}

void VuldoClassicLogicalCanvasV01::DitherRevealFrom(std::span<const VuldoColor32> underlay,
                                                    std::span<const std::uint8_t> thresholds, float progress,
                                                    const VuldoNativeRectV01& rect) {
  // Both length checks come before the test of the pass and so apply in any event; the loop below
  // indexes both spans without further checks.
  RequireArgument(underlay.size() == PixelCount, "underlay",
                  "Classic transition underlay has the wrong dimensions.");
  RequireArgument(thresholds.size() == 800, "sourceThresholds",
                  "Original DITHER.IMG must be the source 8x100 threshold table.");
  if (!IsRenderEvent()) return;
  // Gives nine steps, 0 to 8. Progress 0.3 is 2.4, rounded up to 3, so any progress above zero
  // already reaches step 1.
  const std::int32_t step = static_cast<std::int32_t>(std::ceil(std::clamp(progress, 0.0f, 1.0f) * 8.0f));
  const VuldoNativeRectV01 normal = rect.Normalized();
  const VuldoNativeRectV01 clamped = Intersect(normal, {0, 0, kWidth, kHeight});
  const std::int32_t rows = std::max(1, normal.Height);
  for (std::int32_t y = clamped.Y; y < clamped.YMax(); ++y) {
    const std::int32_t t = std::clamp((y - normal.Y) * 100 / rows, 0, 99);
    for (std::int32_t x = clamped.X; x < clamped.XMax(); ++x) {
      // The canvas must already hold the new screen: pixels not yet revealed are overwritten with
      // the underlay, which must use the same bottom-up order. Table columns repeat every eight
      // canvas pixels, counted from the canvas edge and not the box: row 20 at x = 13 reads entry
      // 160 + 5 = 165.
      if (step < thresholds[static_cast<std::size_t>(8 * t + x % 8)])
        pixels_[Index(x, y)] = underlay[Index(x, y)];
    }
  }
  Touch();
}

// Finds the contour by flooding inwards from the rectangle's edges and keeping the dark pixels the
// flood touches. The rectangle must be at least 1 × 1 and lie within the picture, which the caller
// ensures. The returned reference survives later insertions, since a `std::map` does not move its
// entries.
const std::vector<bool>& VuldoClassicLogicalCanvasV01::OutlineMask(const VuldoClassicPictureV01& picture,
                                                                   const VuldoNativeRectV01& rect) {
  // The serial stands for the picture's content here: a picture with other pixels under the same
  // serial would get the old mask.
  const auto key = std::make_tuple(picture.Serial, rect.X, rect.Y, rect.Width, rect.Height);
  if (const auto found = button_outlines_.find(key); found != button_outlines_.end()) return found->second;

  const std::int32_t w = rect.Width;
  const std::int32_t h = rect.Height;
  const auto at = [w](std::int32_t i, std::int32_t j) { return static_cast<std::size_t>(i) * w + j; };
  std::vector<bool> border(static_cast<std::size_t>(w) * h);
  for (std::int32_t i = 0; i < h; ++i)
    for (std::int32_t j = 0; j < w; ++j) {
      const VuldoColor32 c = picture.At(rect.X + j, rect.Y + i);
      // Transparent pixels count as frame too, so the flood stops at them as it does at near-black
      // ones.
      border[at(i, j)] = c.A == 0 || (c.R < 24 && c.G < 24 && c.B < 24);
    }
  std::vector<bool> exterior(border.size());
  std::deque<std::pair<std::int32_t, std::int32_t>> queue;
  // Marks a cell when it is queued, not when it is taken out, so no cell enters the queue twice
  // and the flood ends.
  const auto seed = [&](std::int32_t i, std::int32_t j) {
    if (border[at(i, j)] || exterior[at(i, j)]) return;
    exterior[at(i, j)] = true;
    queue.emplace_back(i, j);
  };
  // The flood starts from all four edges because the frame may cut the outside into separate
  // pieces, such as the corners around a rounded button.
  for (std::int32_t j = 0; j < w; ++j) {
    seed(0, j);
    seed(h - 1, j);
  }
  for (std::int32_t i = 0; i < h; ++i) {
    seed(i, 0);
    seed(i, w - 1);
  }
  // Four directions without diagonals, so the flood cannot slip through a frame whose pixels meet
  // only at their corners.
  constexpr std::int32_t kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  while (!queue.empty()) {
    const auto [i, j] = queue.front();
    queue.pop_front();
    for (const auto& step : kSteps) {
      const std::int32_t ni = i + step[0];
      const std::int32_t nj = j + step[1];
      if (ni >= 0 && ni < h && nj >= 0 && nj < w) seed(ni, nj);
    }
  }
  std::vector<bool> outline(border.size());
  for (std::int32_t i = 0; i < h; ++i)
    for (std::int32_t j = 0; j < w; ++j) {
      // Dark pixels enclosed by the frame, such as lettering, stay out of the outline as long as
      // the flood has not reached a neighbour of theirs.
      if (!border[at(i, j)]) continue;
      for (const auto& step : kSteps) {
        const std::int32_t ni = i + step[0];
        const std::int32_t nj = j + step[1];
        // The bounds tests must precede the lookup in `exterior`. They also count the rectangle's
        // edge as outside: if all its edge pixels are dark, nothing is flooded and the outline is
        // exactly those edge pixels.
        if (ni < 0 || ni >= h || nj < 0 || nj >= w || exterior[at(ni, nj)]) {
          outline[at(i, j)] = true;
          break;
        }
      }
    }
  return button_outlines_.emplace(key, std::move(outline)).first->second;
}

void VuldoClassicLogicalCanvasV01::DrawSourceButtonOutline(const VuldoClassicPicture& picture,
                                                           const VuldoNativeRectV01& rect,
                                                           const VuldoColor32& color) {
  if (!IsRenderEvent() || !picture || rect.Width < 1 || rect.Height < 1) return;
  // Stands after the early return, so a rectangle outside the picture raises the error only when
  // drawing would take place.
  RequireInRange(
      rect.X >= 0 && rect.Y >= 0 && rect.XMax() <= picture->Width && rect.YMax() <= picture->Height,
      "bounds");
  // The mask is relative to the rectangle, but the outline is drawn at the rectangle's own
  // coordinates, so it lines up only if the picture was drawn at (0, 0).
  const std::vector<bool>& outline = OutlineMask(*picture, rect);
  for (std::int32_t i = 0; i < rect.Height; ++i)
    for (std::int32_t j = 0; j < rect.Width; ++j)
      if (outline[static_cast<std::size_t>(i) * rect.Width + j] && OnCanvas(rect.X + j, rect.Y + i))
        pixels_[Index(rect.X + j, rect.Y + i)] = color;
  Touch();
}

std::vector<VuldoColor32> VuldoClassicLogicalCanvasV01::Snapshot() const { return pixels_; }

std::vector<VuldoColor32>& VuldoClassicLogicalCanvasV01::Snapshot(std::vector<VuldoColor32>& slot) const {
  // A slot of the right length is reused as it is, so repeated snapshots into it need no new
  // allocation.
  if (slot.size() != PixelCount) slot.assign(PixelCount, VuldoColor32{});
  std::copy(pixels_.begin(), pixels_.end(), slot.begin());
  return slot;
}

void VuldoClassicLogicalCanvasV01::RestoreSnapshot(std::span<const VuldoColor32> snapshot) {
  // Must come before the length check, which would otherwise report an empty snapshot as one of
  // the wrong dimensions.
  if (snapshot.empty()) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "snapshot");
  RequireArgument(snapshot.size() == PixelCount, "snapshot",
                  "Classic canvas snapshot dimensions do not match.");
  // Copies into the existing array, whose length the check above has matched, so the canvas keeps
  // its size and holds no reference to the snapshot.
  std::copy(snapshot.begin(), snapshot.end(), pixels_.begin());
  Touch();
}

}  // namespace vuldo
