// The sky's pictures: the sun, the eight stars (one picture each and together as one CIF) and the two moons
// through their phases. Index 0 is the sky behind them.

#include <algorithm>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

// A warm disc with a softer ring of glow about it.
IndexedPictureToWrite Sun(std::int32_t size) {
  PictureCanvas canvas(size, size);
  canvas.ShadeEllipse(0, 0, size, size, SampleRamp::Flame, 150);
  canvas.ShadeEllipse(3, 3, size - 6, size - 6, SampleRamp::Flame, 250);
  return canvas.Picture();
}

// A star: one bright point in the middle of a wide clear field. The sky stretches each star picture over a
// quad two or three degrees across, so the field keeps the point to two or three pixels on screen. The
// stars differ in brightness and in tint, from cool blue-white to warm yellow, and every other one has a
// faint glint on each side of its point.
IndexedPictureToWrite Star(std::int32_t number) {
  PictureCanvas canvas(StarPictureSize, StarPictureSize);
  const SampleRamp ramp = number % 3 == 0   ? SampleRamp::Flame
                          : number % 3 == 1 ? SampleRamp::Pale
                                            : SampleRamp::Sky;
  const std::int32_t middle = StarPictureSize / 2;
  const std::int32_t bright = 15 - number % 4;
  canvas.Set(middle, middle, RampIndex(ramp, bright));
  if (number % 2 == 1)
    for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, 1}})
      canvas.Set(middle + dx, middle + dy, RampIndex(ramp, std::max(1, bright - 8)));
  return canvas.Picture();
}

// A moon in phase `phase` of `phases`: new at 0, full halfway, waxing from the right. Each row's terminator
// lies at the lit half-width times the cosine of the phase angle.
IndexedPictureToWrite Moon(std::int32_t size, std::int32_t phase, std::int32_t phases, SampleRamp ramp) {
  PictureCanvas canvas(size, size);
  const std::int32_t radius2 = size * size;  // in half-pixels, squared
  const std::int32_t angle = phase * 128 / phases;
  const std::int32_t cosine = KitCosine(angle);
  for (std::int32_t y = 0; y < size; ++y) {
    for (std::int32_t x = 0; x < size; ++x) {
      const std::int32_t dx = 2 * x + 1 - size;
      const std::int32_t dy = 2 * y + 1 - size;
      if (dx * dx + dy * dy > radius2) continue;
      std::int32_t half = 0;
      while ((half + 1) * (half + 1) + dy * dy <= radius2) ++half;
      // Waxing (the first half of the turn) lights the right side from the terminator; waning, the left.
      const std::int32_t terminator = half * cosine / 256;
      const bool waxing = angle < 64;
      const bool lit = waxing ? dx > terminator : -dx > terminator;
      const std::int32_t craters = ((x * 7 + y * 13) % 11 == 0) ? 30 : 0;
      if (lit) {
        canvas.SetShade(x, y, ramp, 225 - craters - (dx * dx + dy * dy) * 40 / radius2);
      } else {
        canvas.SetShade(x, y, SampleRamp::Ink, 70);
      }
    }
  }
  return canvas.Picture();
}

}  // namespace

SamplePainting PaintSky(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  if (name == "SUN.IMG") painting.Frames.push_back(Sun(entry.Width));
  if (name.starts_with("STAR") && entry.Kind == SamplePictureKind::Img)
    painting.Frames.push_back(Star(name[4] - '0'));
  if (name == "STAR.CIF") {
    for (std::int32_t i = 1; i <= entry.Frames; ++i) painting.Frames.push_back(Star(i));
  }
  if (name.starts_with("MOON")) {
    const SampleRamp ramp = name == "MOON01.DFA" ? SampleRamp::Pale : SampleRamp::Sand;
    for (std::int32_t i = 0; i < entry.Frames; ++i)
      painting.Frames.push_back(Moon(entry.Width, i, entry.Frames, ramp));
  }
  RequireArgument(!painting.Frames.empty(), "entry");
  return painting;
}

}  // namespace vuldo
