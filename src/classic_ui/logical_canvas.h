// The logical canvas: the one 320×200 picture into which every classic screen is drawn.
//
// Rows are kept bottom-up, as the texture that shows them: logical (x, y) is pixel x + (199 − y) × 320. The
// presenter uploads the pixels when `Revision` has moved. Drawing takes effect only in a render event of the
// pass (`VuldoClassicPassV01::IsRenderEvent`: no event, or the repaint); the calls marked "always" act in
// any event, and measuring results come back in any event. A canvas made without a pass always draws.
//
// Sources are pictures (`picture.h`), read as they are: each keeps its pixels, so nothing is read back. A
// source's logical (x, y) counts y from its top. Integer divisions truncate toward zero. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/geometry/native_rect.h"
#include "classic_ui/bitmap_font.h"
#include "classic_ui/color.h"
#include "classic_ui/interface_input.h"
#include "classic_ui/picture.h"

namespace vuldo {

class VuldoClassicRaceMapMaskV01;

// The colour map of a palette-remapped blit, built once for a pair of palettes: the RGB of source entry k
// maps to destination entry k, the lower index winning where two source entries share an RGB.
class VuldoClassicPaletteRemapV01 {
 public:
  // Argument "Vuldo palette remap requires two complete 256-color palettes." when either has fewer than 256.
  VuldoClassicPaletteRemapV01(std::span<const VuldoColor32> source, std::span<const VuldoColor32> target);

  std::optional<VuldoColor32> Map(const VuldoColor32& color) const;

 private:
  std::unordered_map<std::uint32_t, VuldoColor32> map_;
};

class VuldoClassicLogicalCanvasV01 {
 public:
  static constexpr std::int32_t Width = 320;
  static constexpr std::int32_t Height = 200;
  static constexpr std::size_t PixelCount = 64000;

  // Opaque black. `pass` is the interface call the canvas draws in; none means it always draws.
  explicit VuldoClassicLogicalCanvasV01(std::shared_ptr<const VuldoClassicPassV01> pass = nullptr);

  bool IsRenderEvent() const { return pass_ == nullptr || pass_->IsRenderEvent(); }
  const std::shared_ptr<const VuldoClassicPassV01>& Pass() const { return pass_; }

  // Bottom-up, 64,000 colours.
  std::span<const VuldoColor32> Pixels() const { return pixels_; }
  // Goes up whenever a drawing primitive ran.
  std::uint64_t Revision() const { return revision_; }
  static std::size_t Index(std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(x) + static_cast<std::size_t>(Height - 1 - y) * Width;
  }

  // --- Pixels and fills ---
  void Clear(const VuldoColor32& color);
  void FillRect(const VuldoNativeRectV01& rect, const VuldoColor32& color);
  // Always. Points off the canvas are ignored.
  void SetLogicalPixel(std::int32_t x, std::int32_t y, const VuldoColor32& color);
  // Always. Argument-out-of-range ("x" or "y") off the canvas.
  VuldoColor32 LogicalPixel(std::int32_t x, std::int32_t y) const;

  // --- Pictures ---
  // The whole picture at (x, y), alpha-blended. The key is `key` when given, else the picture's top-left
  // pixel when `color_key_first_pixel`; keyed and alpha-0 pixels are skipped.
  void Blit(const VuldoClassicPicture& picture, std::int32_t x, std::int32_t y, bool color_key_first_pixel,
            std::optional<VuldoColor32> key = std::nullopt);
  // A part of the picture, clamped to it, its top-left pixel at (x, y); keyed like `Blit`, not blended.
  void BlitRegion(const VuldoClassicPicture& picture, const VuldoNativeRectV01& source, std::int32_t x,
                  std::int32_t y, bool color_key_first_pixel, std::optional<VuldoColor32> key = std::nullopt);
  // A HUD tile over a flat background: its two-pixel rim and its warm pixels, grown by one, keep the source;
  // the rest takes the background.
  void BlitHudTileWithStaticBackground(const VuldoClassicPicture& picture, const VuldoNativeRectV01& source,
                                       std::int32_t x, std::int32_t y, const VuldoColor32& background);
  // Stretched to the rectangle, nearest pixel, not blended.
  void BlitScaledNearest(const VuldoClassicPicture& picture, const VuldoNativeRectV01& target);
  // Each pixel's RGB through the remap, not blended. Invalid operation "Source pixel <colour> is not present
  // in the declared Vuldo palette." at the first unmapped pixel, those before it already drawn.
  void BlitPaletteRemapped(const VuldoClassicPicture& picture, std::int32_t x, std::int32_t y,
                           const VuldoClassicPaletteRemapV01& remap, bool color_key_first_pixel);
  // Raw palette indices, rows from the top, index (col, row) at byte offset + row × width + col; drawn only
  // inside the clip and the canvas; index 0 skipped when `transparent_zero`. Argument "Indexed Vuldo source
  // layer is invalid." ("source") for a bad layer or a palette of fewer than 256 colours.
  void BlitIndexed(std::span<const std::uint8_t> indices, std::int32_t width, std::int32_t height,
                   std::int32_t offset, std::int32_t x, std::int32_t y, std::span<const VuldoColor32> palette,
                   const VuldoNativeRectV01& clip, bool transparent_zero);
  // The same over a region of the layer; argument "Indexed Vuldo source region is invalid." ("source").
  void BlitIndexedRegion(std::span<const std::uint8_t> indices, std::int32_t width, std::int32_t height,
                         std::int32_t offset, const VuldoNativeRectV01& region, std::int32_t x,
                         std::int32_t y, std::span<const VuldoColor32> palette,
                         const VuldoNativeRectV01& clip, bool transparent_zero);

  // --- Masks, fades and reveals ---
  // A race's homeland (0 to 7) or a province (0 to 8), blended with the colour's own alpha; other ids draw
  // nothing.
  void DrawRaceMask(const VuldoClassicRaceMapMaskV01& mask, std::int32_t race_id, const VuldoColor32& color);
  void DrawProvinceMask(const VuldoClassicRaceMapMaskV01& mask, std::int32_t province,
                        const VuldoColor32& color);
  // Every pixel scaled by f = (1 − amount) × 255 (ties to even, clamped), opaque.
  void FadeToBlack(float amount);
  // The ordered-dither opening of a box: where step ceil(8 × progress) is below the threshold of DITHER.IMG,
  // the pixel takes the underlay's. Argument "Classic transition underlay has the wrong dimensions."
  // ("underlay") and "Original DITHER.IMG must be the source 8x100 threshold table." ("sourceThresholds").
  void DitherRevealFrom(std::span<const VuldoColor32> underlay, std::span<const std::uint8_t> thresholds,
                        float progress, const VuldoNativeRectV01& rect);
  // The outer contour of a button's dark frame on a full-screen picture, in `color`; the mask is computed
  // once per picture and rectangle. Argument-out-of-range ("bounds") for a rectangle outside the picture.
  void DrawSourceButtonOutline(const VuldoClassicPicture& picture, const VuldoNativeRectV01& rect,
                               const VuldoColor32& color);

  // --- Snapshots (always) ---
  std::vector<VuldoColor32> Snapshot() const;
  // Copies into `slot`, sized first when it holds another length, and returns it.
  std::vector<VuldoColor32>& Snapshot(std::vector<VuldoColor32>& slot) const;
  // Argument-null ("snapshot") for an empty one; argument "Classic canvas snapshot dimensions do not
  // match." ("snapshot") for another length.
  void RestoreSnapshot(std::span<const VuldoColor32> snapshot);

  // --- Text ---
  // The drawing calls return the x after the text in any event.
  std::int32_t DrawText(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t x,
                        std::int32_t y, const VuldoColor32& color, bool shadow);
  std::int32_t DrawCenteredText(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                std::int32_t center_x, std::int32_t y, const VuldoColor32& color,
                                bool shadow);
  std::int32_t DrawSourceText(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t x,
                              std::int32_t y, const VuldoColor32& color, bool shadow);
  std::int32_t DrawCenteredSourceText(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                      std::int32_t center_x, std::int32_t y, const VuldoColor32& color,
                                      bool shadow);
  std::int32_t DrawPackedText(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t x,
                              std::int32_t y, const VuldoColor32& color, bool shadow);
  std::int32_t DrawCenteredPackedText(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                      std::int32_t center_x, std::int32_t y, const VuldoColor32& color,
                                      bool shadow);
  // Always: the glyph's set pixels, nothing else.
  void DrawGlyph(const VuldoClassicBitmapFontV01& font, char32_t ch, std::int32_t x, std::int32_t y,
                 const VuldoColor32& color);
  // A perceived brightness of at least 112 of 255.
  static bool ShouldDrawBlackShadow(const VuldoColor32& color) {
    return 299 * color.R + 587 * color.G + 114 * color.B >= 112000;
  }
  // Lines split at line feeds (carriage returns dropped), all at x, `LineHeight` apart.
  void DrawMultiline(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t x,
                     std::int32_t y, const VuldoColor32& color, bool shadow);
  // Wrapped at the rectangle's width; lines after the first only while they end within its bottom.
  void DrawWrapped(const VuldoClassicBitmapFontV01& font, std::string_view text,
                   const VuldoNativeRectV01& rect, const VuldoColor32& color, bool shadow);
  void DrawWrappedCentered(const VuldoClassicBitmapFontV01& font, std::string_view text,
                           const VuldoNativeRectV01& rect, const VuldoColor32& color, bool shadow);
  // Sets `backing` behind the line that `DrawText` draws at x, y: its glyphs and their shadow with two pixels
  // to spare beside them and one above and below, within `within`.
  void BackText(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t x, std::int32_t y,
                const VuldoNativeRectV01& within, const VuldoColor32& backing);
  // The text word-wrapped, at the left or `centred` line by line, with shadow, each line on the band that
  // `BackText` sets behind it. The lines stand in `box` less the band's margins, so that every band lies in
  // the box whole and no glyph ends at the box's edge without its dark ground beside it.
  void DrawWrappedOnBacking(const VuldoClassicBitmapFontV01& font, std::string_view text,
                            const VuldoNativeRectV01& box, const VuldoColor32& color,
                            const VuldoColor32& backing, bool centred);

  // Word wrap: paragraphs at line feeds, words at spaces, a word wider than the width broken by character.
  // Measured with the source-draw advance when `source_advance`, else glyph plus gap.
  static std::vector<std::string> Wrap(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                       std::int32_t maximum_width, bool source_advance);
  static std::int32_t WrappedLineCount(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                       std::int32_t maximum_width);
  static std::vector<std::string> WrappedLines(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                               std::int32_t maximum_width);
  static std::vector<std::string> SourceWrappedLines(const VuldoClassicBitmapFontV01& font,
                                                     std::string_view text, std::int32_t maximum_width);

 private:
  enum class Advance : std::uint8_t { GlyphAndGap, SourceDraw, Packed };

  void Touch() { ++revision_; }
  void BlendPixel(std::size_t index, const VuldoColor32& color);
  std::int32_t DrawWithAdvance(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t x,
                               std::int32_t y, const VuldoColor32& color, bool shadow, Advance advance);
  void DrawRegion(const VuldoClassicRaceMapMaskV01& mask, std::int32_t region, const VuldoColor32& color);
  const std::vector<bool>& OutlineMask(const VuldoClassicPictureV01& picture, const VuldoNativeRectV01& rect);

  std::shared_ptr<const VuldoClassicPassV01> pass_;
  std::vector<VuldoColor32> pixels_;
  std::uint64_t revision_ = 1;
  std::map<std::tuple<std::uint64_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>,
           std::vector<bool>>
      button_outlines_;
};

}  // namespace vuldo
