// The sample world's master palette: sixteen ramps of sixteen colours, each from dark to light, with cool
// shadows and warm highlights, in six-bit components and 256 distinct colours.
//
// Ramp r holds indexes 16 r to 16 r + 15. A few indexes that the game uses by number are set over the ramps:
// 0 black, 26 green, 159 red, 223 yellow (the meters), 158 a darker red, 192 gold, 252 and 62 light, 73, 16,
// 97 and 15 dark, 110, 41, 112, 87 and 86 a dark box's fill, top, bottom, right and bright right, 224 to 239
// the skin ramp, 249 to 251 parchment. Index 0 is transparent in sprites, so pictures draw black as `Ink`.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vuldo {

enum class SampleRamp : std::uint8_t {
  Ink,        // black to dark slate
  Leaf,       // greens
  Stone,      // blue-grey stone
  Pale,       // cool grey to white
  Umber,      // dark browns, for ink on paper
  Slate,      // slate blue, roofs and frames
  Wood,       // timber browns
  Water,      // dark teal to sea green
  Sand,       // ochre and sand
  Blood,      // reds
  Heather,    // purples
  Sky,        // sky blues
  Brass,      // gold and brass
  Flame,      // orange to yellow
  Skin,       // the skin ramp, 224 to 239
  Parchment,  // tan to cream
};

inline constexpr int SampleRampLength = 16;

namespace SamplePaletteIndex {
inline constexpr std::uint8_t Black = 0;
inline constexpr std::uint8_t MeterGreen = 26;
inline constexpr std::uint8_t MeterRed = 159;
inline constexpr std::uint8_t DarkRed = 158;
inline constexpr std::uint8_t MeterYellow = 223;
inline constexpr std::uint8_t Gold = 192;
inline constexpr std::uint8_t LightText = 252;
inline constexpr std::uint8_t LightTextShadow = 62;
inline constexpr std::uint8_t BoxFill = 110;
inline constexpr std::uint8_t BoxTop = 41;
inline constexpr std::uint8_t BoxBottom = 112;
inline constexpr std::uint8_t BoxRight = 87;
inline constexpr std::uint8_t BoxBrightRight = 86;
inline constexpr std::uint8_t ParchmentDark = 249;
inline constexpr std::uint8_t ParchmentMid = 250;
inline constexpr std::uint8_t ParchmentLight = 251;
}  // namespace SamplePaletteIndex

// The index of `level` (0 dark to 15 light) on `ramp`.
constexpr std::uint8_t RampIndex(SampleRamp ramp, int level) {
  return static_cast<std::uint8_t>(static_cast<int>(ramp) * SampleRampLength + level);
}

// 768 six-bit components.
const std::array<std::uint8_t, 768>& SampleMasterPalette();
// The same scaled by 255 / 63 and rounded: the eight-bit form of the COL files.
std::vector<std::uint8_t> SampleMasterPaletteEightBit();

// 13 rows of 256: row i maps each colour to the nearest colour of the palette (index 0 left out) to it
// darkened by i / 12. Index 0 stays 0.
std::vector<std::uint8_t> MakeSampleLightTable(const std::array<std::uint8_t, 768>& palette);

// The sky ring of the day (eight-bit, 768 components): dawn at 0, noon at 128, dusk at 255, back to dawn.
std::vector<std::uint8_t> MakeSampleDaylightRing(bool dreary);

}  // namespace vuldo
