// The first-person pictures made straight from classic frames: the recoloured hands of race 1, the bow and
// arrow frames and the blood splash, as RGBA rows from the bottom, ready to become textures. Pure.
//
// Index 0 is transparent and every other index opaque. PAL.COL is used scaled by 4 when its bytes still fit 6
// bits; the hands' skin comes from the character background's own palette.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/codecs/visual_frames.h"

namespace vuldo::VuldoPlayerPicturesV01 {

inline constexpr std::int32_t ScreenWidth = 320;
inline constexpr std::int32_t ScreenHeight = 200;
// Hand indices 224..239 take skin palette entry index − 80.
inline constexpr std::int32_t FirstSkinIndex = 224;
inline constexpr std::int32_t LastSkinIndex = 239;
inline constexpr std::int32_t SkinPaletteShift = 80;

// PAL.COL's 768 colour bytes, each times 4 (capped at 255) when none is above 63; as they are otherwise, and
// when empty.
std::vector<std::uint8_t> PrepareClassicPalette(std::vector<std::uint8_t> palette);

// A 320×200 picture of a hand frame at its offsets, pixels outside the screen dropped. Argument errors
// "skinPalette" and "palette" unless each holds 768 bytes.
std::vector<std::uint8_t> HandPicture(const VuldoIndexedVisualFrameV01& frame,
                                      std::span<const std::uint8_t> skin_palette,
                                      std::span<const std::uint8_t> palette);

// The frame in `palette`: on a 320×200 screen at its offsets (pixels outside dropped), or at its own size.
std::vector<std::uint8_t> PalettePicture(const VuldoIndexedVisualFrameV01& frame,
                                         std::span<const std::uint8_t> palette, bool on_screen);

}  // namespace vuldo::VuldoPlayerPicturesV01
