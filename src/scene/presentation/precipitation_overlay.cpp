/*
 * Computes where the blocks of rain or snow stand at a given moment and writes them to the
 * caller's buffer, keeping no state between calls. Layout scales the block to the view and picks
 * the rain or snow routine. Each particle's seed fixes its starting place, and elapsed seconds
 * move it along a path that wraps around, so any moment can be computed without the ones before.
 */
#include "scene/presentation/precipitation_overlay.h"

#include <algorithm>
#include <cmath>

#include "base/text/utf.h"

namespace vuldo::VuldoPrecipitationOverlayV01 {
namespace {

// Sideways shift of each row of a streak, in blocks, from its top row to its bottom.
constexpr std::array<int, 8> kStreak = {0, 0, -1, -1, -1, -2, -2, -2};

// `value` mod `span` with floor division, within [0, span].
float FloorMod(double value, double span) {
  // Flooring keeps negative times in range: -1 over a span of 208 gives 207. The clamp catches
  // rounding at the ends. The span must be above zero.
  return float(std::clamp(value - std::floor(value / span) * span, 0.0, span));
}

}  // namespace

std::uint32_t Mix(std::uint32_t v) {
  // Each step can be undone, so different inputs give different results; zero stays zero.
  v ^= v >> 16;
  v *= 0x7FEB352Du;
  v ^= v >> 15;
  v *= 0x846CA68Bu;
  v ^= v >> 16;
  return v;
}

std::uint32_t StableParticleSeed(std::string_view map_id, std::int64_t world_minutes, std::uint32_t index,
                                 std::uint32_t salt) {
  std::uint32_t h = salt ^ 0x811C9DC5u;
  // NextCodePoint moves `position` on. A character outside the basic plane folds in two units.
  for (std::size_t position = 0; position < map_id.size();) {
    char16_t units[2];
    const int count = EncodeUtf16(NextCodePoint(map_id, position), units);
    for (int u = 0; u < count; ++u) h = (h ^ std::uint32_t(units[u])) * 16777619u;
  }
  // Keeps the low 32 bits of the minute, which is well defined for negative values too.
  h ^= std::uint32_t(std::uint64_t(world_minutes)) ^ (index * 0x9E3779B9u);
  return Mix(h);
}

float BlockScale(float width, float height) {
  // The tighter side decides: 1280 × 720 gives the smaller of 4 and 3.6, so 3.6.
  return std::max(1.0f, std::min(width / 320.0f, height / 200.0f));
}

namespace {

using Blocks = std::span<VuldoPrecipitationBlockV01, MaxBlocks>;

// Sixty streaks of eight blocks that slant down to the left, falling 96 pixels a second.
std::size_t DrawOriginalRain(std::string_view map_id, std::int64_t world_minutes, double seconds,
                             const View& view, float s, Blocks out) {
  std::size_t count = 0;
  // The extra eight blocks let a streak start wholly above the view and leave wholly below it, so
  // the wrap is not seen.
  const double span = double(view.Height) + 8.0 * s;
  const double phase = FloorMod(96.0 * seconds, span);
  for (int i = 0; i < RainDrops; ++i) {
    const std::uint32_t r = StableParticleSeed(map_id, world_minutes, std::uint32_t(i), RainPaletteIndex);
    const float x = view.X + view.Width * Unit(r);
    // Mixing the seed again gives a height unrelated to the column.
    const float y = FloorMod(phase + double(view.Height) * Unit(Mix(r)), span);
    const float head = view.Top + y - 8.0f * s;
    for (int j = 0; j < 8; ++j) out[count++] = {x + float(kStreak[j]) * s, head + float(j) * s, s};
  }
  return count;
}

// A hundred flakes, the first 49 of one block and the rest of two, falling 28 pixels a second and drifting.
std::size_t DrawOriginalSnow(std::string_view map_id, std::int64_t world_minutes, double seconds,
                             const View& view, float s, Blocks out) {
  std::size_t count = 0;
  const double span = double(view.Height) + 4.0 * s;
  const double phase = FloorMod(28.0 * seconds, span);
  for (int i = 0; i < SnowFlakes; ++i) {
    const std::uint32_t r = StableParticleSeed(map_id, world_minutes, std::uint32_t(i), SnowPaletteIndex);
    const double drift = (r & 32u) != 0 ? -2.0 : 2.0;
    // Bit 5 of the seed picks the drift's direction; a flake leaving one side returns at the
    // other.
    const float h = FloorMod(double(view.Width) * Unit(r) + drift * seconds * s, view.Width);
    const float y = FloorMod(phase + double(view.Height) * Unit(Mix(r)), span);
    out[count++] = {view.X + h, view.Top + y - 4.0f * s, i < 49 ? s : 2.0f * s};
  }
  return count;
}

}  // namespace

std::size_t Layout(int palette_index, std::string_view map_id, std::int64_t world_minutes, double seconds,
                   const View& view, Blocks out) {
  // Also keeps a zero width from becoming the span that snow wraps over.
  if (view.Width <= 0.0f || view.Height <= 0.0f) return 0;
  const float s = BlockScale(view.Width, view.Height);
  if (palette_index == RainPaletteIndex)
    return DrawOriginalRain(map_id, world_minutes, seconds, view, s, out);
  if (palette_index == SnowPaletteIndex)
    return DrawOriginalSnow(map_id, world_minutes, seconds, view, s, out);
  return 0;
}

}  // namespace vuldo::VuldoPrecipitationOverlayV01
