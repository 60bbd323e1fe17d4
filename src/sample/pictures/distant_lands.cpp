// The distant land cards along the horizon: snowy mountains, low dunes and green temperate hills, so that the
// three climates are told apart from afar, and the volcano whose crater glows and smokes. Each card is clear
// (index 0) above its skyline, and its skyline slopes down to the card's foot at both ends, so that cards
// side by side join and a card on its own ends like a hill, not in an upright edge.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

enum class Climate { Mountain, Desert, Temperate };

struct Wave {
  std::int32_t Turns;  // whole turns across the card
  std::int32_t Phase;  // 128 to a full turn
  std::int32_t Height;
};

IndexedPictureToWrite Land(SampleRandom& random, std::int32_t width, std::int32_t height, Climate climate) {
  PictureCanvas canvas(width, height);
  // The columns at each end over which the land slopes down to the foot.
  const std::int32_t taper = width / 5;
  std::array<Wave, 3> waves{};
  const std::array<std::int32_t, 3> turns =
      climate == Climate::Desert ? std::array{1, 2, 3} : std::array{1, 3, 7};
  for (std::size_t k = 0; k < waves.size(); ++k) {
    const std::int32_t reach = climate == Climate::Mountain ? height / 3
                               : climate == Climate::Desert ? height / 6
                                                            : height / 5;
    waves[k] = {turns[k], static_cast<std::int32_t>(random.Below(128)), reach >> k};
  }
  // The skyline's depth below the top; mountains take ridges (the magnitude of each wave) for sharp peaks.
  const std::int32_t middle = climate == Climate::Mountain ? height * 2 / 5 : height / 2;
  const std::int32_t snow = height * 3 / 5;
  for (std::int32_t x = 0; x < width; ++x) {
    std::int32_t rise = 0;
    for (const Wave& wave : waves) {
      const std::int32_t sine = KitSine(x * 128 * wave.Turns / width + wave.Phase);
      rise += wave.Height * (climate == Climate::Mountain ? std::abs(sine) * 2 - 256 : sine) / 256;
    }
    // Towards both ends the land falls away to the card's foot, so that a card with no neighbour beside it
    // ends in a slope down to the horizon rather than in an upright cut; where two cards meet, the one's
    // slope lies over the other's land.
    const std::int32_t end = std::min(x, width - 1 - x);
    const std::int32_t fall = std::max(0, taper - end);
    const std::int32_t ridge = std::clamp(middle - rise, 1, height - 2);
    const std::int32_t top = ridge + (height - 1 - ridge) * fall * fall / (taper * taper);
    for (std::int32_t y = top; y < height; ++y) {
      const std::int32_t depth = y - top;
      switch (climate) {
        case Climate::Mountain: {
          const bool capped = top < height - snow && depth < 3 + (x * 5 % 3);
          if (capped)
            canvas.SetShade(x, y, SampleRamp::Pale, 230 - depth * 6);
          else
            canvas.SetShade(x, y, SampleRamp::Stone, std::max(60, 170 - depth * 3));
          break;
        }
        case Climate::Desert:
          canvas.SetShade(x, y, SampleRamp::Sand, std::max(90, 210 - depth * 4));
          break;
        case Climate::Temperate:
          canvas.SetShade(x, y, SampleRamp::Leaf,
                          std::max(50, 150 - depth * 3 - ((x * 3 + y * 5) % 7 == 0 ? 30 : 0)));
          break;
      }
    }
  }
  return canvas.Picture();
}

// Frame `frame` of the volcano: a cone whose flanks slope to the ground at both ends, its crater glowing
// brighter and dimmer, and a plume of smoke that rises and drifts as the frames go by.
IndexedPictureToWrite Volcano(std::int32_t width, std::int32_t height, std::int32_t frame,
                              std::int32_t frames) {
  PictureCanvas canvas(width, height);
  const std::int32_t crater = height * 2 / 5;
  const std::int32_t mid = width / 2;
  for (std::int32_t x = 0; x < width; ++x) {
    // The flanks fall steeply from the crater's rim and flatten out to the bottom row at the card's ends.
    const std::int32_t rest = std::max(0, mid - 10 - std::max(0, std::abs(x - mid) - 10));
    const std::int32_t top =
        crater + (height - 1 - crater) - (height - 1 - crater) * rest * rest / ((mid - 10) * (mid - 10));
    for (std::int32_t y = std::min(top, height - 1); y < height; ++y) {
      const bool lava = std::abs(x - mid + (y - crater) / 3) < 2 && y < crater + 18 && frame % 2 == 0;
      canvas.SetShade(x, y, lava ? SampleRamp::Flame : SampleRamp::Stone,
                      lava ? 200 : std::max(40, 120 - (y - top) * 2 - (x > mid ? 30 : 0)));
    }
  }
  const std::int32_t glow = 150 + 60 * KitSine(frame * 128 / frames) / 256;
  canvas.ShadeEllipse(mid - 9, crater - 3, 18, 6, SampleRamp::Flame, glow);
  for (std::int32_t puff = 0; puff < 5; ++puff) {
    const std::int32_t rise = puff * 5 + frame * 5 / frames;
    const std::int32_t y = crater - 6 - rise;
    const std::int32_t x = mid + (rise * rise) / 30 + KitSine(frame * 18 + puff * 30) / 100;
    const std::int32_t size = 5 + puff;
    if (y - size / 2 >= 0)
      canvas.ShadeEllipse(x - size / 2, y - size / 2, size, size, SampleRamp::Stone, 90 - puff * 8);
  }
  return canvas.Picture();
}

}  // namespace

SamplePainting PaintDistantLand(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  if (name == "VOLCANO2.DFA") {
    SamplePainting volcano;
    for (std::int32_t frame = 0; frame < entry.Frames; ++frame)
      volcano.Frames.push_back(Volcano(entry.Width, entry.Height, frame, entry.Frames));
    return volcano;
  }
  const Climate climate = name.starts_with("MOUNT")    ? Climate::Mountain
                          : name.starts_with("DESERT") ? Climate::Desert
                                                       : Climate::Temperate;
  RequireArgument(climate != Climate::Temperate || name.starts_with("TEMP"), "entry");
  SamplePainting painting;
  painting.Frames.push_back(Land(input.Random, entry.Width, entry.Height, climate));
  return painting;
}

}  // namespace vuldo
