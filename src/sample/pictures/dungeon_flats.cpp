// The starting dungeon's flats and screens: the brass key, a burst purse, a heap of coins, crates and a
// barrel, hanging roots and chains, and the water and lava that loop across the lower view.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

const std::uint8_t Outline = RampIndex(SampleRamp::Ink, 1);

void Key(PictureCanvas& canvas) {
  // A brass bow, a brass shaft and two teeth, with a bright glint.
  canvas.FillEllipse(0, 0, 7, 7, RampIndex(SampleRamp::Brass, 10));
  canvas.FillEllipse(2, 2, 3, 3, 0);
  canvas.FillRect(6, 2, 14, 3, RampIndex(SampleRamp::Brass, 11));
  canvas.FillRect(6, 2, 14, 1, RampIndex(SampleRamp::Brass, 14));
  canvas.FillRect(14, 5, 2, 2, RampIndex(SampleRamp::Brass, 8));
  canvas.FillRect(18, 5, 2, 2, RampIndex(SampleRamp::Brass, 8));
  canvas.Set(1, 1, RampIndex(SampleRamp::Pale, 15));
  canvas.Set(2, 0, RampIndex(SampleRamp::Brass, 15));
}

// A leather purse that has burst open on the floor, coins spilling from its mouth: the picture of what a
// remnant or a dropped pile holds, which reads as loot whatever lies in it.
void BurstPurse(PictureCanvas& canvas, SampleRandom& random) {
  const std::int32_t w = canvas.Width();
  const std::int32_t h = canvas.Height();
  canvas.FillEllipse(4, h - 9, w - 8, 9, RampIndex(SampleRamp::Umber, 5));
  // The purse lies on its side, its belly to the left, its mouth open to the right.
  canvas.ShadeEllipse(6, h - 46, 46, 40, SampleRamp::Wood, 120);
  canvas.FillEllipse(12, h - 40, 14, 10, RampIndex(SampleRamp::Wood, 11));
  for (const auto& [x0, y0, x1, y1] : {std::array{14, h - 20, 24, h - 36}, std::array{26, h - 12, 34, h - 40},
                                       std::array{38, h - 14, 44, h - 34}})
    canvas.Line(x0, y0, x1, y1, RampIndex(SampleRamp::Wood, 5));
  // The gathered neck, tied with a red cord whose end lies on the floor.
  canvas.FillPolygon({44, h - 38, 56, h - 32, 56, h - 18, 44, h - 12}, RampIndex(SampleRamp::Wood, 7));
  canvas.FillRect(48, h - 36, 3, 23, RampIndex(SampleRamp::Blood, 9));
  canvas.Line(49, h - 13, 44, h - 5, RampIndex(SampleRamp::Blood, 10));
  canvas.Line(44, h - 5, 36, h - 6, RampIndex(SampleRamp::Blood, 10));
  // The mouth, dark inside and full of coins to its lip.
  canvas.FillEllipse(54, h - 36, 14, 26, RampIndex(SampleRamp::Umber, 3));
  canvas.FillEllipse(56, h - 33, 10, 20, RampIndex(SampleRamp::Brass, 12));
  // The spill: a heap before the mouth and a few coins that rolled further.
  for (std::int32_t layer = 0; layer < 7; ++layer) {
    const std::int32_t y = h - 5 - layer * 3;
    const std::int32_t left = 46 + layer * 3;
    const std::int32_t right = w - 4 - layer * 2;
    for (std::int32_t i = 0; i < 14 - layer * 2; ++i) {
      const auto x = static_cast<std::int32_t>(random.Between(left, right));
      const auto tone = static_cast<std::int32_t>(random.Between(11, 13));
      canvas.FillEllipse(x - 3, y - 1, 7, 4, RampIndex(SampleRamp::Brass, tone));
      canvas.Set(x - 1, y, RampIndex(SampleRamp::Brass, tone + 2));
      canvas.Set(x, y + 2, RampIndex(SampleRamp::Brass, 6));
    }
  }
  for (const auto& [x, y] : {std::pair{24, h - 3}, std::pair{32, h - 2}, std::pair{w - 8, h - 22}})
    canvas.FillEllipse(x - 3, y - 1, 7, 4, RampIndex(SampleRamp::Brass, 12));
  for (int glint = 0; glint < 6; ++glint) {
    const auto x = static_cast<std::int32_t>(random.Between(50, w - 6));
    const auto y = static_cast<std::int32_t>(random.Between(h - 24, h - 4));
    if (canvas.At(x, y) != 0) canvas.Set(x, y, RampIndex(SampleRamp::Pale, 15));
  }
  canvas.Outline(Outline);
}

void HeapOfCoins(PictureCanvas& canvas, SampleRandom& random) {
  const std::int32_t w = canvas.Width();
  const std::int32_t h = canvas.Height();
  // Coins laid from the bottom up, the heap narrowing as it rises.
  for (std::int32_t layer = 0; layer < 10; ++layer) {
    const std::int32_t y = h - 4 - layer * 3;
    const std::int32_t half = (w / 2 - 4) * (10 - layer) / 10;
    for (std::int32_t i = 0; i < 4 + (10 - layer) * 2; ++i) {
      const auto x =
          static_cast<std::int32_t>(w / 2 - half + static_cast<std::int32_t>(random.Below(2 * half + 1)));
      const auto tone = static_cast<std::int32_t>(random.Between(9, 13));
      canvas.FillEllipse(x - 3, y - 1, 7, 4, RampIndex(SampleRamp::Brass, tone));
      canvas.Set(x - 1, y, RampIndex(SampleRamp::Brass, tone + 2));
      canvas.Set(x, y + 2, RampIndex(SampleRamp::Brass, 6));
    }
  }
  for (int glint = 0; glint < 6; ++glint) {
    const auto x = static_cast<std::int32_t>(random.Between(w / 4, 3 * w / 4));
    const auto y = static_cast<std::int32_t>(random.Between(h / 3, h - 4));
    if (canvas.At(x, y) != 0) canvas.Set(x, y, RampIndex(SampleRamp::Pale, 15));
  }
  canvas.Outline(Outline);
}

void Crate(PictureCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t size) {
  canvas.ShadeRect(x, y, size, size, SampleRamp::Wood, 150);
  for (std::int32_t plank = 1; plank < 4; ++plank)
    canvas.FillRect(x, y + plank * size / 4, size, 1, RampIndex(SampleRamp::Wood, 6));
  canvas.Line(x + 2, y + 2, x + size - 3, y + size - 3, RampIndex(SampleRamp::Wood, 11));
  canvas.Line(x + 3, y + 2, x + size - 2, y + size - 3, RampIndex(SampleRamp::Wood, 7));
  canvas.Bevel(x, y, size, size, SampleRamp::Wood, 2);
}

// An upright barrel: dark staves bulging to its middle, three iron hoops and a round lid. Nothing on the
// stores is a bag, so that they never read as the purse of a pile that holds loot.
void Barrel(PictureCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  canvas.FillEllipse(x, y + 2, width, height - 2, RampIndex(SampleRamp::Wood, 6));
  canvas.ShadeRect(x + 1, y + 3, width - 2, height - 5, SampleRamp::Wood, 100);
  for (std::int32_t stave = x + 4; stave < x + width - 2; stave += 4)
    canvas.FillRect(stave, y + 4, 1, height - 7, RampIndex(SampleRamp::Wood, 4));
  for (const std::int32_t hoop : {y + 6, y + height / 2, y + height - 7}) {
    canvas.FillRect(x, hoop, width, 2, RampIndex(SampleRamp::Stone, 6));
    canvas.FillRect(x, hoop, width, 1, RampIndex(SampleRamp::Stone, 11));
  }
  canvas.FillEllipse(x + 1, y, width - 2, 6, RampIndex(SampleRamp::Wood, 9));
  canvas.FillEllipse(x + 3, y + 1, width - 6, 4, RampIndex(SampleRamp::Wood, 7));
}

void CratesAndBarrel(PictureCanvas& canvas) {
  const std::int32_t h = canvas.Height();
  Crate(canvas, 2, h - 34, 34);
  Crate(canvas, 36, h - 44, 44);
  Crate(canvas, 12, h - 48, 20);
  Barrel(canvas, 79, h - 36, 17, 36);
  canvas.Outline(Outline);
}

void HangingRoots(PictureCanvas& canvas, SampleRandom& random) {
  const std::int32_t w = canvas.Width();
  const std::int32_t h = canvas.Height();
  for (int root = 0; root < 7; ++root) {
    auto x = static_cast<std::int32_t>(random.Between(4, w - 5)) * 256;
    const auto length = static_cast<std::int32_t>(random.Between(h / 2, h - 1));
    const auto sway = static_cast<std::int32_t>(random.Between(-60, 60));
    for (std::int32_t y = 0; y < length; ++y) {
      const std::int32_t thickness = std::max(1, 4 - y * 4 / length);
      x += sway + KitSine(y * 3 + root * 17) / 3;
      x = std::clamp(x, 0, (w - 1 - thickness) * 256);
      for (std::int32_t t = 0; t < thickness; ++t) {
        canvas.Set(x / 256 + t, y, RampIndex(t == 0 ? SampleRamp::Sand : SampleRamp::Umber, t == 0 ? 7 : 10));
      }
    }
  }
  canvas.Outline(Outline);
}

void Chain(PictureCanvas& canvas, std::int32_t centre, std::int32_t bottom) {
  for (std::int32_t y = 0; y + 7 <= bottom; y += 6) {
    const bool face_on = (y / 6) % 2 == 0;
    if (face_on) {
      canvas.FillEllipse(centre - 3, y, 7, 8, RampIndex(SampleRamp::Stone, 11));
      canvas.FillEllipse(centre - 1, y + 2, 3, 4, 0);
    } else {
      canvas.FillRect(centre - 1, y, 2, 8, RampIndex(SampleRamp::Stone, 8));
      canvas.FillRect(centre - 1, y, 1, 8, RampIndex(SampleRamp::Stone, 13));
    }
  }
}

void HangingChain(PictureCanvas& canvas) {
  Chain(canvas, canvas.Width() / 2, canvas.Height());
  canvas.Outline(Outline);
}

void ChainWithLantern(PictureCanvas& canvas) {
  const std::int32_t w = canvas.Width();
  const std::int32_t h = canvas.Height();
  // A small lantern at the foot of a long chain. Hung high, the chain runs up into the ceiling and the
  // lantern shows just under it, well above the eye, so that one standing by it sees it at the view's top.
  // Seen down a corridor its top lies under the compass and only its foot shows: the foot is a grille lit
  // from within, so that even that slice reads as a lamp and not as a bar of brass.
  Chain(canvas, w / 2, h - 16);
  // Hood, glowing panes and a base.
  canvas.FillRect(w / 2 - 4, h - 17, 8, 3, RampIndex(SampleRamp::Brass, 9));
  canvas.FillRect(w / 2 - 6, h - 14, 12, 11, RampIndex(SampleRamp::Brass, 7));
  canvas.FillRect(w / 2 - 5, h - 13, 10, 9, RampIndex(SampleRamp::Flame, 12));
  canvas.FillRect(w / 2 - 2, h - 11, 4, 6, RampIndex(SampleRamp::Flame, 15));
  canvas.FillRect(w / 2 - 1, h - 13, 2, 9, RampIndex(SampleRamp::Brass, 8));
  canvas.FillRect(w / 2 - 7, h - 3, 14, 3, RampIndex(SampleRamp::Brass, 6));
  for (std::int32_t x = w / 2 - 5; x < w / 2 + 5; x += 2)
    canvas.FillRect(x, h - 3, 1, 2, RampIndex(SampleRamp::Flame, x == w / 2 - 1 ? 15 : 13));
  // Rimmed in dark brass, not ink: walked up to, the lantern passes behind the compass, and the rim of its
  // widest rows, all that shows beside it, then reads as the lamp's brass and not as black blocks.
  canvas.Outline(RampIndex(SampleRamp::Brass, 4));
}

// Water or lava: two swells of ripples moving against each other, each back where it began after five
// frames, drawn closer together towards the far edge.
IndexedPictureToWrite Ripples(std::int32_t frame, bool lava, const TilingNoise& swell) {
  constexpr std::int32_t Width = 320;
  constexpr std::int32_t Height = 100;
  constexpr std::int32_t Shift = 16;
  PictureCanvas canvas(Width, Height);
  for (std::int32_t y = 0; y < Height; ++y) {
    const std::int32_t depth = y + 20;
    for (std::int32_t x = 0; x < Width; ++x) {
      const std::int32_t across = (x - Width / 2) * 40 / depth;
      const std::int32_t a = swell.At(across + frame * Shift, y * 2);
      const std::int32_t b = swell.At(across - frame * Shift + 40, y * 2 + 37);
      const std::int32_t crest = (a + b) / 2;
      std::int32_t level = 60 + y + (crest - 128) / 2;
      if (crest > 170) level += 60;
      if (lava) {
        canvas.SetShade(x, y, crest > 150 ? SampleRamp::Flame : SampleRamp::Blood, level + 40);
      } else {
        canvas.SetShade(x, y, SampleRamp::Water, level);
      }
    }
  }
  return canvas.Picture();
}

}  // namespace

SamplePainting PaintDungeonFlats(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  SamplePainting painting;
  if (entry.Kind == SamplePictureKind::Rci) {
    // The swell repeats every 80 pixels, and each frame moves it by a fifth of that.
    const TilingNoise swell(input.Random, 80, 16);
    for (std::int32_t frame = 0; frame < entry.Frames; ++frame) {
      painting.Frames.push_back(Ripples(frame, name == "LAVAANI.RCI", swell));
    }
    return painting;
  }
  PictureCanvas canvas(entry.Width, entry.Height);
  if (name == "KEY.IMG") Key(canvas);
  if (name == "EQUIPMEN.IMG") BurstPurse(canvas, input.Random);
  if (name.starts_with("TREASRE")) HeapOfCoins(canvas, input.Random);
  if (name == "BAGAGE1.IMG") CratesAndBarrel(canvas);
  if (name == "ROOTS1.IMG" || name == "ROOTS2.IMG") HangingRoots(canvas, input.Random);
  if (name == "CHAINS1.IMG") HangingChain(canvas);
  if (name == "CHAINS2.IMG") ChainWithLantern(canvas);
  painting.Frames.push_back(canvas.Picture());
  RequireArgument(std::any_of(painting.Frames.front().Indices.begin(), painting.Frames.front().Indices.end(),
                              [](std::uint8_t index) { return index != 0; }),
                  "entry");
  return painting;
}

}  // namespace vuldo
