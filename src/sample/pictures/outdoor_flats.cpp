// The flats of streets and the wild: the shop signs with their emblems, four kinds of tree, two palms, a
// bush, a boulder, a den's mouth, a street lamp, a well, a market stall and a statue. Each stands on the
// bottom row of its picture, or hangs from its top, on index 0.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"
#include "sample/pictures/upright.h"

namespace vuldo {
namespace {

const std::uint8_t Edge = RampIndex(SampleRamp::Ink, 1);

// A thick line of `half` pixels either side, shaded across from lit to dark.
void Trunk(PictureCanvas& c, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
           std::int32_t half0, std::int32_t half1, SampleRamp ramp, std::int32_t level) {
  const std::int32_t steps = std::max(1, std::max(std::abs(x1 - x0), std::abs(y1 - y0)));
  for (std::int32_t i = 0; i <= steps; ++i) {
    const std::int32_t x = x0 + (x1 - x0) * i / steps;
    const std::int32_t y = y0 + (y1 - y0) * i / steps;
    const std::int32_t half = half0 + (half1 - half0) * i / steps;
    for (std::int32_t d = -half; d <= half; ++d)
      c.SetShade(x + d, y, ramp, level + 50 - (d + half) * 100 / std::max(1, 2 * half));
  }
}

// A mass of leaves: overlapping shaded rounds about (cx, cy), lighter towards the upper left.
void Foliage(PictureCanvas& c, SampleRandom& random, std::int32_t cx, std::int32_t cy, std::int32_t rx,
             std::int32_t ry, SampleRamp ramp, std::int32_t level, std::int32_t clumps) {
  c.ShadeEllipse(cx - rx * 3 / 4, cy - ry * 3 / 4, rx * 3 / 2, ry * 3 / 2, ramp, level - 50);
  for (std::int32_t i = 0; i < clumps; ++i) {
    const auto angle = static_cast<std::int32_t>(random.Below(128));
    const auto reach = static_cast<std::int32_t>(random.Between(0, 200));
    const std::int32_t x = cx + KitCosine(angle) * rx / 256 * reach / 256;
    const std::int32_t y = cy - KitSine(angle) * ry / 256 * reach / 256;
    const auto size =
        static_cast<std::int32_t>(random.Between(std::min(rx, ry) / 2, std::min(rx, ry) * 3 / 4 + 2));
    const std::int32_t lift = (cx - x) / 3 + (cy - y) / 2;
    c.ShadeEllipse(x - size / 2, y - size / 2, size, size * 4 / 5, ramp, level + lift);
  }
}

void Tree(PictureCanvas& c, SampleRandom& random, int kind) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  const std::int32_t mid = w / 2;
  if (kind == 2) {
    // A fir: a straight trunk under tiers of dark needles, narrowing to a point.
    Trunk(c, mid, h - 1, mid, 20, 4, 1, SampleRamp::Wood, 110);
    for (std::int32_t tier = 0; tier < 6; ++tier) {
      const std::int32_t base = h - 30 - tier * 24;
      const std::int32_t half = w / 2 - 4 - tier * 6;
      for (std::int32_t row = 0; row < 34; ++row) {
        const std::int32_t span = half * row / 34;
        for (std::int32_t x = mid - span; x <= mid + span; ++x)
          c.SetShade(x, base - 34 + row, SampleRamp::Leaf,
                     70 + (mid - x) * 2 - row + KitHash(x, row, 7) / 16);
      }
    }
    c.Outline(Edge);
    return;
  }
  // Broadleaf trees: an oak, a poplar and a birch in autumn.
  const SampleRamp leaves = kind == 3 ? SampleRamp::Brass : SampleRamp::Leaf;
  const SampleRamp bark = kind == 3 ? SampleRamp::Pale : SampleRamp::Wood;
  const std::int32_t crown_y = kind == 1 ? h / 3 : h / 3 + 6;
  const std::int32_t rx = kind == 1 ? w / 4 : w / 2 - 4;
  const std::int32_t ry = kind == 1 ? h / 3 : h / 4;
  Trunk(c, mid, h - 1, mid + (kind == 0 ? 4 : 0), crown_y, kind == 0 ? 8 : 4, 3, bark, kind == 3 ? 170 : 120);
  if (kind == 0) {
    Trunk(c, mid + 2, crown_y + 30, mid - 26, crown_y, 3, 1, bark, 120);
    Trunk(c, mid + 2, crown_y + 24, mid + 28, crown_y - 6, 3, 1, bark, 110);
  }
  if (kind == 3) {
    for (std::int32_t y = crown_y; y < h - 4; y += 9)
      c.FillRect(mid - 2, y, 3, 1, RampIndex(SampleRamp::Ink, 3));
  }
  Foliage(c, random, mid, crown_y, rx, ry, leaves, kind == 3 ? 150 : 110, kind == 1 ? 26 : 34);
  c.Outline(Edge);
}

void Palm(PictureCanvas& c, SampleRandom& random, bool leaning) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  const std::int32_t top_x = w / 2 + (leaning ? 14 : 2);
  const std::int32_t top_y = 34;
  // The ringed trunk bows towards its lean.
  for (std::int32_t i = 0; i <= 40; ++i) {
    const std::int32_t y = h - 1 - (h - 1 - top_y) * i / 40;
    const std::int32_t bow = (top_x - w / 2 + 4) * i * i / 1600;
    const std::int32_t x = w / 2 - 4 + bow;
    const std::int32_t half = 5 - i / 12;
    for (std::int32_t d = -half; d <= half; ++d) c.SetShade(x + d, y, SampleRamp::Sand, 140 - d * 14);
    if (i % 4 == 0) c.FillRect(x - half, y, 2 * half + 1, 1, RampIndex(SampleRamp::Sand, 5));
  }
  // Fronds arch out and droop from the crown.
  for (std::int32_t frond = 0; frond < 7; ++frond) {
    const std::int32_t angle = 8 + frond * 112 / 6 + static_cast<std::int32_t>(random.Between(-4, 4));
    const std::int32_t length = 30 + static_cast<std::int32_t>(random.Between(0, 6));
    for (std::int32_t t = 0; t < length; ++t) {
      const std::int32_t x = top_x + KitCosine(angle) * t / 256;
      const std::int32_t y = top_y - KitSine(angle) * t / 256 + t * t / 70;
      const std::int32_t leaf = std::max(1, 5 - t / 8);
      for (std::int32_t d = -leaf; d <= leaf; ++d) c.SetShade(x, y + d, SampleRamp::Leaf, 140 - d * 10 - t);
    }
  }
  c.ShadeEllipse(top_x - 6, top_y - 2, 12, 10, SampleRamp::Wood, 110);
  c.Outline(Edge);
}

void Bush(PictureCanvas& c, SampleRandom& random) {
  c.ShadeEllipse(6, c.Height() - 8, c.Width() - 12, 8, SampleRamp::Leaf, 50);
  Foliage(c, random, c.Width() / 2, c.Height() / 2 + 2, c.Width() / 2 - 6, c.Height() / 2 - 4,
          SampleRamp::Leaf, 120, 24);
  c.Outline(Edge);
}

void Rock(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  c.ShadeEllipse(2, 4, w - 6, h * 2, SampleRamp::Stone, 150);
  c.ShadeEllipse(w / 2, h / 3, w / 2 - 2, h * 2, SampleRamp::Stone, 120);
  c.Line(w / 3, h / 3, w / 2, h - 6, RampIndex(SampleRamp::Stone, 5));
  c.Line(w / 2 + 6, h / 2, w - 12, h / 3 + 4, RampIndex(SampleRamp::Stone, 6));
  c.Outline(Edge);
}

void DenMouth(PictureCanvas& c, SampleRandom& random) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  const TilingNoise rough(random, 64, 8);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      // A mound of rock, rounded at the top, with the dark opening in its foot.
      const std::int32_t dx = (x - w / 2) * 256 / (w / 2);
      const std::int32_t dy = (h - y) * 256 / h;
      if (dx * dx + dy * dy > 65536 + (rough.At(x, y) - 128) * 100) continue;
      c.SetShade(x, y, SampleRamp::Stone,
                 90 + (w / 2 - x) / 2 - (h - y) / 3 + (rough.At(x * 2, y * 2) - 128) / 3);
    }
  }
  c.FillEllipse(w / 2 - 24, h - 52, 48, 80, RampIndex(SampleRamp::Ink, 1));
  c.FillEllipse(w / 2 - 18, h - 44, 36, 70, RampIndex(SampleRamp::Ink, 2));
  // Bones and a few teeth of rock at the threshold.
  c.FillRect(w / 2 - 14, h - 4, 10, 2, RampIndex(SampleRamp::Pale, 13));
  c.FillEllipse(w / 2 + 6, h - 6, 5, 4, RampIndex(SampleRamp::Pale, 12));
  c.Outline(Edge);
}

void Lamp(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  c.ShadeRect(w / 2 - 2, 20, 4, h - 24, SampleRamp::Ink, 80);
  c.ShadeRect(w / 2 - 5, h - 5, 10, 5, SampleRamp::Stone, 110);
  c.ShadeRect(w / 2 - 7, 4, 14, 4, SampleRamp::Ink, 90);
  c.ShadeRect(w / 2 - 6, 8, 12, 12, SampleRamp::Flame, 220);
  c.FillRect(w / 2 - 1, 8, 2, 12, RampIndex(SampleRamp::Ink, 4));
  c.ShadeRect(w / 2 - 4, 0, 8, 4, SampleRamp::Ink, 70);
  c.Outline(Edge);
}

void Well(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  // Two posts and a little roof over a ring of stones.
  c.ShadeRect(8, 10, 5, h - 24, SampleRamp::Wood, 130);
  c.ShadeRect(w - 13, 10, 5, h - 24, SampleRamp::Wood, 110);
  for (std::int32_t row = 0; row < 12; ++row)
    c.ShadeRect(row, 11 - row, w - 2 * row, 1, SampleRamp::Slate, 90 + row * 8);
  c.ShadeRect(12, 22, w - 24, 2, SampleRamp::Wood, 150);
  c.Line(w / 2, 24, w / 2, 32, RampIndex(SampleRamp::Sand, 10));
  c.ShadeRect(w / 2 - 3, 32, 6, 5, SampleRamp::Wood, 120);
  const std::int32_t top = h - 22;
  c.ShadeEllipse(2, top - 4, w - 4, 10, SampleRamp::Ink, 40);
  for (std::int32_t y = top; y < h; ++y) {
    for (std::int32_t x = 2; x < w - 2; ++x) {
      const bool joint = (y - top) % 7 == 0 || (x + ((y - top) / 7) * 5) % 11 == 0;
      c.SetShade(x, y, SampleRamp::Stone, (joint ? 60 : 150) - (x - w / 2) / 2);
    }
  }
  c.Outline(Edge);
}

void Stall(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  // A striped awning over a counter laid with wares.
  for (std::int32_t y = 0; y < 20; ++y) {
    const std::int32_t inset = (20 - y) / 3;
    for (std::int32_t x = inset; x < w - inset; ++x) {
      const bool stripe = (x / 10) % 2 == 0;
      c.SetShade(x, y, stripe ? SampleRamp::Blood : SampleRamp::Pale, (stripe ? 150 : 200) - y * 2);
    }
  }
  for (std::int32_t x = 0; x < w; x += 10)
    c.FillEllipse(x, 18, 10, 6, RampIndex(SampleRamp::Blood, (x / 10) % 2 ? 12 : 8));
  c.ShadeRect(4, 22, 4, h - 22, SampleRamp::Wood, 120);
  c.ShadeRect(w - 8, 22, 4, h - 22, SampleRamp::Wood, 100);
  c.ShadeRect(2, h - 34, w - 4, 34, SampleRamp::Wood, 110);
  for (std::int32_t plank = 1; plank < 4; ++plank)
    c.FillRect(2, h - 34 + plank * 8, w - 4, 1, RampIndex(SampleRamp::Wood, 5));
  for (std::int32_t i = 0; i < 6; ++i) {
    const std::int32_t x = 10 + i * 14;
    const SampleRamp ware = i % 3 == 0   ? SampleRamp::Flame
                            : i % 3 == 1 ? SampleRamp::Leaf
                                         : SampleRamp::Blood;
    c.ShadeEllipse(x, h - 44, 12, 10, ware, 170);
  }
  c.Outline(Edge);
}

void Statue(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  const upright::Build hero = {.Scale = 330,
                               .Girth = 240,
                               .Skin = SampleRamp::Pale,
                               .SkinLevel = 12,
                               .Cloth = SampleRamp::Pale,
                               .ClothLevel = 10,
                               .Eyes = SampleRamp::Pale,
                               .Ears = false,
                               .Nose = false,
                               .Holds = upright::Held::Blade};
  const IndexedPictureToWrite figure =
      DrawFigure(upright::Drawing(hero), upright::Pose(hero, FigureAction::Look, 0), 0, w, h - 14);
  c.Stamp(figure, 0, 0);
  c.ShadeRect(2, h - 14, w - 4, 14, SampleRamp::Stone, 140);
  c.Bevel(2, h - 14, w - 4, 14, SampleRamp::Stone, 1);
  c.Outline(Edge);
}

// A board hung from an iron bracket, with the shop's emblem painted on it. A sign is drawn over its wall
// from the foot of the storey to its top, so that the board hangs at the picture's top, high over a
// player's head, with nothing under it: seen from the street it hangs on the wall above the door's side,
// standing by the door it shows at the top of the view, and no board stands on the ground beside the door
// for a player to walk into.
void Sign(PictureCanvas& c, std::string_view name) {
  const std::int32_t w = c.Width();
  // The bracket's rail on the top row; the board's rows under it, its bevel round them; the outline takes
  // the row under the last.
  constexpr std::int32_t Top = 1, Foot = 8;
  c.ShadeRect(0, 0, w, Top, SampleRamp::Ink, 80);
  c.ShadeRect(2, Top, w - 4, Foot - Top + 1, SampleRamp::Wood, 140);
  c.Bevel(2, Top, w - 4, Foot - Top + 1, SampleRamp::Wood, 1);
  const std::int32_t cx = w / 2;
  const std::int32_t cy = (Top + Foot) / 2;
  const std::uint8_t gold = RampIndex(SampleRamp::Brass, 13);
  const std::uint8_t dark = RampIndex(SampleRamp::Ink, 2);
  if (name == "TEQ.IMG") {
    // An anvil: a horned face on a narrow waist and a wide foot.
    c.FillRect(cx - 7, cy - 2, 12, 2, dark);
    c.FillRect(cx + 5, cy - 2, 3, 1, dark);
    c.FillRect(cx - 2, cy, 4, 1, dark);
    c.FillRect(cx - 5, cy + 1, 10, 2, dark);
    c.FillRect(cx - 6, cy - 2, 10, 1, RampIndex(SampleRamp::Stone, 12));
  }
  if (name == "TTAV.IMG") {
    // A tankard with its handle and a head of foam.
    c.FillRect(cx - 4, cy - 1, 7, 4, gold);
    c.FillRect(cx - 5, cy - 3, 9, 2, RampIndex(SampleRamp::Pale, 15));
    c.FillRect(cx + 3, cy - 1, 3, 1, gold);
    c.FillRect(cx + 5, cy - 1, 1, 3, gold);
    c.FillRect(cx + 3, cy + 1, 3, 1, gold);
    c.FillRect(cx - 3, cy, 1, 2, RampIndex(SampleRamp::Brass, 15));
  }
  if (name == "TMU.IMG") {
    // A star of eight points.
    for (std::int32_t d = -3; d <= 3; ++d) {
      c.Set(cx + d, cy, gold);
      c.Set(cx, cy + d, gold);
    }
    for (std::int32_t d = -2; d <= 2; ++d) {
      c.Set(cx + d, cy + d, gold);
      c.Set(cx + d, cy - d, gold);
    }
    c.Set(cx, cy, RampIndex(SampleRamp::Pale, 15));
  }
  if (name == "TTEP.IMG") {
    // A sun: a round face and its rays.
    for (std::int32_t d = -3; d <= 3; d += 6) {
      c.Set(cx + d, cy, RampIndex(SampleRamp::Flame, 14));
      c.Set(cx, cy + d, RampIndex(SampleRamp::Flame, 14));
      c.Set(cx + d, cy + d, RampIndex(SampleRamp::Flame, 14));
      c.Set(cx + d, cy - d, RampIndex(SampleRamp::Flame, 14));
    }
    c.ShadeEllipse(cx - 2, cy - 2, 5, 5, SampleRamp::Flame, 220);
  }
  c.Outline(Edge);
}

}  // namespace

SamplePainting PaintOutdoorFlats(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  PictureCanvas canvas(entry.Width, entry.Height);
  if (name.starts_with("TREE")) Tree(canvas, input.Random, name[4] - '1');
  if (name.starts_with("PALM")) Palm(canvas, input.Random, name[4] == '2');
  if (name == "BUSH1.IMG") Bush(canvas, input.Random);
  if (name == "ROCK1.IMG") Rock(canvas);
  if (name == "DENMOUTH.IMG") DenMouth(canvas, input.Random);
  if (name == "LAMP1.IMG") Lamp(canvas);
  if (name == "WELL1.IMG") Well(canvas);
  if (name == "STALL1.IMG") Stall(canvas);
  if (name == "STATUE1.IMG") Statue(canvas);
  if (name == "TEQ.IMG" || name == "TTAV.IMG" || name == "TMU.IMG" || name == "TTEP.IMG") Sign(canvas, name);
  SamplePainting painting;
  painting.Frames.push_back(canvas.Picture());
  RequireArgument(std::any_of(painting.Frames.front().Indices.begin(), painting.Frames.front().Indices.end(),
                              [](std::uint8_t index) { return index != 0; }),
                  "entry");
  return painting;
}

}  // namespace vuldo
