// Falling rain and snow as the classic game draws them: blocks of one classic pixel, scaled to the view, over
// the 3D picture.
//
// The pattern follows from the map id, the world minute and each particle's number, so one map at one minute
// always shows the same; real time only scrolls it. Drops fall 96 screen pixels a second in streaks slanting
// down to the left; flakes fall 28 and drift sideways. Pure; the map environment paints the blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vuldo {

// A square of the overlay: top-left corner in screen pixels from the top left, and its side.
struct VuldoPrecipitationBlockV01 {
  float X = 0.0f;
  float Y = 0.0f;
  float Size = 0.0f;

  bool operator==(const VuldoPrecipitationBlockV01&) const = default;
};

namespace VuldoPrecipitationOverlayV01 {

inline constexpr int SnowPaletteIndex = 16;
inline constexpr int RainPaletteIndex = 103;
inline constexpr int RainDrops = 60;
inline constexpr int SnowFlakes = 100;
inline constexpr std::size_t MaxBlocks = RainDrops * 8;

// The view: left, top from the top of the screen, width and height in pixels.
struct View {
  float X = 0.0f;
  float Top = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;
};

std::uint32_t Mix(std::uint32_t v);
inline float Unit(std::uint32_t v) { return float(v & 0xFFFFFFu) / 16777216.0f; }
// FNV-1a over the map id's UTF-16 units with the salt in the offset basis, folded with the world minute and
// the particle's number.
std::uint32_t StableParticleSeed(std::string_view map_id, std::int64_t world_minutes, std::uint32_t index,
                                 std::uint32_t salt);
// One classic pixel on screen: the view over 320 × 200, never below 1.
float BlockScale(float width, float height);

// Rain for palette index 103, snow for 16, nothing otherwise, at `seconds` of real time. Returns the blocks
// written to `out`.
std::size_t Layout(int palette_index, std::string_view map_id, std::int64_t world_minutes, double seconds,
                   const View& view, std::span<VuldoPrecipitationBlockV01, MaxBlocks> out);

}  // namespace VuldoPrecipitationOverlayV01
}  // namespace vuldo
