// The classic compositor: what every classic screen shares.
//
// It owns the logical canvas, the nine classic bitmap fonts, the default palette (PAL.COL) and the
// character-creation palette (inside STARTGAM.MNU, 6-bit), the parchment tiles (PARCH.CIF), the dither
// thresholds (DITHER.IMG), the race-map mask (VELMARRA.MNU), and the indexed compass, slider and cursor. All
// are read and checked at construction, which refuses a missing or malformed source with an
// invalid-operation error naming it; nothing is loaded later. Screens draw through its operations; the
// renderer presents the canvas (the presenter's `PresentCompositor`), since only it holds the painter and
// the system cursor. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/case.h"
#include "classic_ui/bitmap_font.h"
#include "classic_ui/logical_canvas.h"
#include "classic_ui/picture_source.h"
#include "classic_ui/viewport.h"
#include "source/world/race_map_mask.h"

namespace vuldo {

class VuldoClassicCompositorV01 {
 public:
  static constexpr VuldoClassicPointV01 CursorHotspot{0, 0};
  static constexpr VuldoNativeRectV01 FullFrame{0, 0, 320, 200};
  // The font ids in the order they are loaded.
  static constexpr std::array<std::string_view, 9> FontIds{
      "VULDOFNT", "CHARFNT", "FONT4", "FONT_A", "FONT_B", "FONT_C", "FONT_D", "FONT_S", "TEENYFNT"};
  static constexpr std::string_view CursorPictureName = "VULDORW__texture-v2-4a562cce7e990098.png";

  // Reads every source from `source`; the canvas draws in `pass`.
  VuldoClassicCompositorV01(IVuldoClassicPictureSourceV01& source,
                            std::shared_ptr<const VuldoClassicPassV01> pass);

  VuldoClassicLogicalCanvasV01& Canvas() { return canvas_; }
  const VuldoClassicLogicalCanvasV01& Canvas() const { return canvas_; }
  const std::shared_ptr<const VuldoClassicPassV01>& Pass() const { return pass_; }
  const VuldoClassicRaceMapMaskV01& RaceMap() const { return *race_map_; }
  // The decoded cursor picture; may be absent.
  const VuldoClassicPicture& CursorTexture() const { return cursor_texture_; }

  // For the pass's current screen size, computed on every call.
  VuldoClassicViewportV01 Viewport() const;
  // Key-not-found "Original Vuldo font <id> is not loaded." for an id not loaded; any case.
  const VuldoClassicBitmapFontV01& Font(std::string_view id) const;
  // The current event's position on the logical screen; false outside it or outside the pass.
  bool TryPointer(VuldoClassicPointV01& point) const;

  void DrawCursor();
  // The 16×16 cursor with its top-left at point − hotspot, into `target` (the own canvas when null).
  void DrawCursorAt(VuldoClassicPointV01 hotspot, VuldoClassicLogicalCanvasV01* target = nullptr);
  // The HUD compass: the slider window of the heading under the 38×17 frame at (141, 0).
  void DrawHudCompass(std::int32_t facing_heading);
  static std::int32_t CompassSourceX(std::int32_t facing_heading);
  // The 32 × 7 indices of the slider (289 × 7) that the window shows at the heading. Only one name stands in
  // it: the whole name nearest the pointer over the window's middle column. Every other name, and any piece
  // of a name that the window's edge or the slider's end cuts, is laid over with the slider's ground (its
  // top-left index), so that the window never reads as two headings. A name is a run of ink columns with at
  // most two clear columns inside it; a run as wide as the window or wider is the slider's pattern, not a
  // name, and stays.
  static std::array<std::uint8_t, 32 * 7> CompassWindow(std::span<const std::uint8_t> slider,
                                                        std::int32_t facing_heading);

  VuldoColor32 DefaultPaletteColor(std::uint8_t index) const { return default_palette_[index]; }
  VuldoColor32 CharacterPaletteColor(std::uint8_t index) const { return character_palette_[index]; }
  std::span<const VuldoColor32> DefaultPalette() const { return default_palette_; }
  std::span<const VuldoColor32> CharacterPalette() const { return character_palette_; }

  // Argument-null ("source") for an empty layer.
  void DrawDefaultPaletteIndexed(std::span<const std::uint8_t> indices, std::int32_t width,
                                 std::int32_t height, std::int32_t offset, std::int32_t x, std::int32_t y,
                                 const VuldoNativeRectV01& clip, bool transparent_zero);
  // A picture in the default palette, redrawn in the character-creation palette.
  void DrawCharacterCreationPaletteAsset(const VuldoClassicPicture& picture, std::int32_t x, std::int32_t y,
                                         bool color_key_first_pixel);
  // A parchment box of 20×20 tiles; argument-out-of-range "Original parchment requires at least 40x40
  // logical pixels." ("bounds") below 40 either way.
  void DrawParchment(const VuldoNativeRectV01& rect);
  void DrawParchmentTile(std::int32_t tile, std::int32_t x, std::int32_t y, const VuldoNativeRectV01& clip);

  // 256 opaque colours from offset; 6-bit components are limited to 63 and scaled by 255 / 63.
  static std::vector<VuldoColor32> ParsePalette(std::span<const std::uint8_t> bytes, std::size_t offset,
                                                bool vga_six_bit);

  // The sources as loaded.
  std::span<const std::uint8_t> CompassSourceIndices() const {
    return std::span<const std::uint8_t>(compass_indices_).subspan(12);
  }
  std::span<const std::uint8_t> CompassSliderSourceIndices() const { return compass_slider_indices_; }
  std::span<const std::uint8_t> CursorSourceIndices() const { return cursor_indices_; }
  std::span<const std::uint8_t> DitherThresholds() const { return dither_thresholds_; }

 private:
  std::shared_ptr<const VuldoClassicPassV01> pass_;
  VuldoClassicLogicalCanvasV01 canvas_;
  SortedIgnoreCaseMap<VuldoClassicBitmapFontV01> fonts_;
  std::vector<std::uint8_t> parchment_tiles_;
  std::vector<std::uint8_t> dither_thresholds_;
  std::vector<std::uint8_t> compass_indices_;
  std::vector<std::uint8_t> compass_slider_indices_;
  std::vector<std::uint8_t> cursor_indices_;
  std::vector<VuldoColor32> character_palette_;
  std::vector<VuldoColor32> default_palette_;
  std::unique_ptr<VuldoClassicPaletteRemapV01> character_remap_;
  std::unique_ptr<VuldoClassicRaceMapMaskV01> race_map_;
  VuldoClassicPicture cursor_texture_;
};

}  // namespace vuldo
