// The boat: its hull from the side and from above, the two faces of the boats that lie at the shores, and
// its prow as the player sees it from aboard, laid over the lower view.

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

const std::uint8_t Edge = RampIndex(SampleRamp::Ink, 1);

// Planking: the level of a plank at row `y`, with dark seams every `width` rows and a grain.
std::int32_t Plank(std::int32_t x, std::int32_t y, std::int32_t width) {
  if (y % width == 0) return 50;
  return 140 + ((y / width) % 2) * 18 + (KitHash(x / 6, y / width, 11) - 128) / 10;
}

// The hull from the side: bow to the right rising higher than the stern, a painted strake under the
// gunwale and a dark band at the waterline.
void Side(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  for (std::int32_t x = 0; x < w; ++x) {
    // The sheer line rises towards both ends; the keel curves up to meet it.
    const std::int32_t from_middle = std::abs(x - w * 9 / 16);
    const std::int32_t top = 6 - from_middle * from_middle * 6 / (w * w / 4);
    const std::int32_t keel = h - 1 - std::max(0, from_middle - w / 4) * (h - 8) / (w / 4 + 8);
    for (std::int32_t y = std::max(0, top); y <= keel; ++y) {
      std::int32_t level = Plank(x, y - top, 4);
      if (y - top < 3) level = 190;
      c.SetShade(x, y, SampleRamp::Wood, level - (y > keel - 3 ? 60 : 0));
      if (y - top >= 3 && y - top < 5) c.SetShade(x, y, SampleRamp::Blood, 130);
    }
  }
  c.Outline(Edge);
}

// The hull from above: a pointed bow to the right, the planks of its floor, two thwarts and the rim.
void Above(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  const std::int32_t middle = h / 2;
  for (std::int32_t x = 0; x < w; ++x) {
    const std::int32_t t = x * 256 / w;
    // Full beam from a quarter to two thirds of the length, narrowing to the transom and to a point.
    std::int32_t half = middle;
    if (t < 64) half = middle * (160 + t * 96 / 64) / 256;
    if (t > 170) half = middle * (256 - (t - 170) * 256 / 86) / 256;
    for (std::int32_t y = middle - half; y < middle + half; ++y) {
      const bool rim = y - (middle - half) < 2 || (middle + half) - y <= 2;
      c.SetShade(x, y, SampleRamp::Wood, rim ? 200 : Plank(x, y, 5) - 10);
    }
  }
  for (const std::int32_t x : {w / 3, w * 5 / 9}) c.ShadeRect(x, 1, 6, h - 2, SampleRamp::Wood, 190);
  c.Outline(Edge);
}

// From aboard: the two gunwales run from the lower corners up to the stem post, over the planked floor
// between them; above the bow the view shows through.
void Prow(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  const std::int32_t tip = w / 2;
  for (std::int32_t y = 10; y < h; ++y) {
    const std::int32_t half = (y - 10) * (w / 2) / (h - 10) + 4;
    for (std::int32_t x = tip - half; x <= tip + half; ++x) {
      const std::int32_t from_edge = half - std::abs(x - tip);
      // The gunwales, thick and lit on top, and the floor of planks that run to the bow.
      if (from_edge < 4 + y / 10) {
        c.SetShade(x, y, SampleRamp::Wood, 200 - from_edge * 8);
      } else {
        const std::int32_t seam = (x - tip) * 64 / std::max(1, half);
        c.SetShade(x, y, SampleRamp::Wood, (seam % 11 == 0 ? 60 : 130) + y / 2);
      }
    }
  }
  // The stem post rising at the bow, and a coil of rope on the floor.
  c.ShadeRect(tip - 3, 0, 7, 16, SampleRamp::Wood, 170);
  c.ShadeEllipse(tip + 20, h - 26, 30, 14, SampleRamp::Sand, 170);
  c.FillEllipse(tip + 28, h - 22, 14, 6, RampIndex(SampleRamp::Sand, 6));
  c.Outline(Edge);
}

}  // namespace

SamplePainting PaintBoats(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  PictureCanvas canvas(entry.Width, entry.Height);
  if (name == "BOATSIDE.IMG") Side(canvas);
  if (name == "BOATQURT.IMG") Above(canvas);
  if (name == "BOATPROL.IMG") Prow(canvas);
  SamplePainting painting;
  painting.Frames.push_back(canvas.Picture());
  RequireArgument(std::ranges::any_of(painting.Frames.front().Indices, [](std::uint8_t i) { return i != 0; }),
                  "entry");
  return painting;
}

}  // namespace vuldo
