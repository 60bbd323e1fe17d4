// The drawing pieces that every classic box shares: the dark pattern, the one-pixel border, the dithered
// opening, the parchment dialog, the 24-pixel menu row and clipped text.
//
// Stateless apart from the pixelation switch, which the shell copies from the player's setting every pass:
// with it off, boxes appear at once; with it on, they open over what the canvas showed before in eight
// dithered steps as the caller's open progress runs from 0 to 1. Everything draws into the compositor's
// canvas, so only in a render event. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/native_rect.h"
#include "classic_ui/color.h"
#include "classic_ui/compositor.h"

namespace vuldo {

class VuldoClassicDialogBoxesV01 {
 public:
  static constexpr VuldoColor32 DarkModal{28, 24, 36, 255};
  static constexpr VuldoColor32 DarkModalTop{36, 36, 48, 255};
  static constexpr VuldoColor32 DarkModalBottom{12, 12, 24, 255};
  static constexpr VuldoColor32 DarkModalRight{56, 69, 77, 255};
  static constexpr VuldoColor32 DarkModalTopRight{69, 85, 89, 255};
  static constexpr VuldoColor32 DarkModalBottomRight{36, 36, 48, 255};
  static constexpr VuldoColor32 DarkModalBorder = DarkModalBottom;
  static constexpr VuldoColor32 SheetText{199, 199, 199, 255};
  static constexpr VuldoColor32 SheetChoice{190, 113, 0, 255};
  static constexpr std::int32_t DialogueMenuRowHeight = 24;

  explicit VuldoClassicDialogBoxesV01(VuldoClassicCompositorV01& compositor) : compositor_(compositor) {}

  bool PixelationEnabled() const { return pixelation_enabled_; }
  void SetPixelationEnabled(bool enabled) { pixelation_enabled_ = enabled; }
  VuldoClassicCompositorV01& Compositor() const { return compositor_; }

  // Argument-out-of-range "Vuldo's source dark pattern requires at least 4x4 pixels." ("bounds") below 4
  // either way.
  void DrawSourceDarkPattern(const VuldoNativeRectV01& bounds);
  // Top row, bottom row, left column, right column, in that order.
  void DrawBorder(const VuldoNativeRectV01& rect, const VuldoColor32& color);
  // Draws `content`; with pixelation on, what was there before shows inside `rect` wherever the dither
  // threshold is not yet reached at `open_progress`.
  void DrawDitheredLayer(const VuldoNativeRectV01& rect, float open_progress,
                         const std::function<void()>& content);
  // The parchment box filling `rect`, then `content`, inside one dithered layer.
  void DrawDitheredParchment(const VuldoNativeRectV01& rect, float open_progress,
                             const std::function<void()>& content);
  // Row `row` of a menu: a dark box 24 pixels high and the text centred in it, in `SheetChoice` with shadow.
  void DrawSourceDialogueRow(const VuldoNativeRectV01& menu, std::int32_t row, std::string_view text,
                             const VuldoClassicBitmapFontV01& font);
  // Drops trailing characters until the text measures at most the rectangle's width, then draws it at the
  // rectangle's top left, or so that it ends at its right edge.
  void DrawClippedText(const VuldoClassicBitmapFontV01& font, std::string_view text,
                       const VuldoNativeRectV01& rect, const VuldoColor32& color, bool shadow,
                       bool right_aligned = false);

 private:
  VuldoClassicCompositorV01& compositor_;
  bool pixelation_enabled_ = true;
  std::vector<VuldoColor32> underlay_;
};

// The dark pattern and the one-pixel border of the boxes on any canvas, such as one drawn over the frame.
// Argument-out-of-range as `DrawSourceDarkPattern` below.
void DrawSourceDarkPattern(VuldoClassicLogicalCanvasV01& canvas, const VuldoNativeRectV01& bounds);
void DrawBorder(VuldoClassicLogicalCanvasV01& canvas, const VuldoNativeRectV01& rect,
                const VuldoColor32& color);
// The text less trailing characters until it measures at most `width`.
std::string ClipTextToWidth(const VuldoClassicBitmapFontV01& font, std::string_view text, std::int32_t width);
// The text less trailing words until it measures at most `width`, so that no figure is cut into a different
// one ("1600/1600" into "1600/160"); by characters when not even its first word fits.
std::string ClipTextToWholeWords(const VuldoClassicBitmapFontV01& font, std::string_view text,
                                 std::int32_t width);
// A list row cut to measure at most `width`. A piece's row, whose `figures` end its text, keeps them whole
// and cuts its name, marked with a "." ("*Leather C. 30/40 - 10 DAYS"); a cut between words keeps the next
// word's first letter where the last word kept can give up letters for it ("Plat. G."). It keeps its
// leading mark and at least one letter of the name, else, as any other row, it loses whole words from its
// end.
std::string ClipListRow(const VuldoClassicBitmapFontV01& font, std::string_view text,
                        const std::optional<std::string>& figures, std::int32_t width);

}  // namespace vuldo
