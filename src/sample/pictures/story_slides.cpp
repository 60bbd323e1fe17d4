// The pictures of the story's nine slides: the palace shut, the Stone aglow, Kessok on the throne, the
// staff's empty cloth, the seer fading into the dark, the uneasy realm, the arrest on the road, the cell,
// and the voice in the dark. Each is a small scene of the kit's shapes and the people's jointed figures.

#include <algorithm>
#include <array>
#include <cstdlib>

#include "sample/pictures/opening.h"
#include "sample/pictures/upright.h"

namespace vuldo {
namespace {

constexpr std::int32_t W = StoryVignetteWidth;
constexpr std::int32_t H = StoryVignetteHeight;

// A vertical ramp from `top` to `bottom` (levels 0 to 255) down rows `from` to `to`.
void Gradient(PictureCanvas& canvas, SampleRamp ramp, std::int32_t top, std::int32_t bottom,
              std::int32_t from, std::int32_t to) {
  for (std::int32_t y = from; y < to; ++y) {
    const std::int32_t level = top + (bottom - top) * (y - from) / std::max(1, to - from - 1);
    for (std::int32_t x = 0; x < canvas.Width(); ++x) canvas.SetShade(x, y, ramp, level);
  }
}

// A light at (cx, cy) in `ramp` at `level`, that thins out over `radius` into what is there, by an ordered
// dither.
void Glow(PictureCanvas& canvas, std::int32_t cx, std::int32_t cy, std::int32_t radius, SampleRamp ramp,
          std::int32_t level) {
  for (std::int32_t y = cy - radius; y <= cy + radius; ++y) {
    for (std::int32_t x = cx - radius; x <= cx + radius; ++x) {
      const std::int32_t d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 >= radius * radius) continue;
      const std::int32_t near = 16 - 16 * d2 / (radius * radius);
      if (KitDither(x, y) >= near) continue;
      canvas.SetShade(x, y, ramp, level - level * d2 / (radius * radius) / 2);
    }
  }
}

// A pointed roof or a spire: rows narrowing from `width` at `base` up to a point `height` above.
void Spire(PictureCanvas& canvas, std::int32_t centre, std::int32_t base, std::int32_t width,
           std::int32_t height, SampleRamp ramp, std::int32_t level) {
  for (std::int32_t row = 0; row < height; ++row) {
    const std::int32_t half = width * (height - row) / (2 * height);
    for (std::int32_t x = centre - half; x <= centre + half; ++x)
      canvas.SetShade(x, base - row, ramp, level + (x < centre ? 30 : -20));
  }
}

// A person of the jointed plan, `scale` 256ths of the goblin's, seen from `view` and stamped with its feet
// on `ground` about column `centre`.
void Person(PictureCanvas& canvas, const upright::Build& build, FigureAction action, int frame, int view,
            std::int32_t centre, std::int32_t ground) {
  constexpr std::int32_t Box = 72;
  const IndexedPictureToWrite figure =
      DrawFigure(upright::Drawing(build), upright::Pose(build, action, frame), view, Box / 2 + 8, Box);
  canvas.Stamp(figure, centre - figure.Width / 2, ground - figure.Height);
}

upright::Build Human(SampleRamp cloth, std::int32_t cloth_level, upright::Held holds, std::int32_t scale) {
  return {.Scale = scale,
          .Girth = 240,
          .Skin = SampleRamp::Skin,
          .SkinLevel = 10,
          .Cloth = cloth,
          .ClothLevel = cloth_level,
          .Eyes = SampleRamp::Ink,
          .Ears = false,
          .Nose = false,
          .Holds = holds};
}

void Stars(PictureCanvas& canvas, SampleRandom& random, std::int32_t count, std::int32_t below) {
  for (std::int32_t i = 0; i < count; ++i) {
    const auto x = static_cast<std::int32_t>(random.Below(W));
    const auto y = static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(below)));
    canvas.Set(x, y, RampIndex(SampleRamp::Pale, i % 3 == 0 ? 15 : 11));
  }
}

// The palace on its chalk hill over the river meadows, its gates shut under a red banner.
void Castrel(PictureCanvas& c, SampleRandom& /*random*/) {
  Gradient(c, SampleRamp::Sky, 120, 220, 0, H);
  c.ShadeEllipse(-30, 40, 170, 90, SampleRamp::Leaf, 120);
  c.ShadeEllipse(120, 48, 140, 80, SampleRamp::Leaf, 110);
  c.ShadeEllipse(40, 34, 140, 100, SampleRamp::Pale, 170);
  // The meadows in front of the hill, and the river winding through them.
  for (std::int32_t x = 0; x < W; ++x) {
    const std::int32_t top = 76 + KitSine(x * 2) / 64;
    for (std::int32_t y = top; y < H; ++y) c.SetShade(x, y, SampleRamp::Leaf, 150 + (y - top) * 2);
  }
  for (std::int32_t y = 78; y < H; ++y) {
    const std::int32_t width = 4 + (y - 78);
    const std::int32_t middle = 150 - (y - 78) * 4 + KitSine(y * 6) / 32;
    c.ShadeRect(middle - width / 2, y, width, 1, SampleRamp::Water, 190 - (y - 78) * 3);
  }
  const std::uint8_t wall = RampIndex(SampleRamp::Pale, 13);
  c.FillRect(84, 26, 48, 18, wall);
  c.ShadeRect(124, 26, 8, 18, SampleRamp::Pale, 150);
  for (std::int32_t x = 84; x < 132; x += 4) c.FillRect(x, 24, 2, 2, wall);
  for (const auto& [x, top] : {std::pair{78, 20}, std::pair{102, 14}, std::pair{132, 18}}) {
    c.FillRect(x, top, 10, 44 - top, wall);
    c.ShadeRect(x + 7, top, 3, 44 - top, SampleRamp::Pale, 150);
    Spire(c, x + 5, top - 1, 12, 10, SampleRamp::Slate, 120);
    for (std::int32_t y = top + 6; y < 40; y += 9) c.FillRect(x + 4, y, 2, 3, RampIndex(SampleRamp::Ink, 3));
  }
  // The shut gate between two red banners.
  c.FillRect(102, 34, 10, 10, RampIndex(SampleRamp::Wood, 3));
  c.FillRect(92, 27, 5, 10, RampIndex(SampleRamp::Blood, 9));
  c.FillRect(119, 27, 5, 10, RampIndex(SampleRamp::Blood, 8));
}

// The Stone on its plinth in a vault of dark stone, lighting the walls red.
void Stone(PictureCanvas& c, SampleRandom& random) {
  const TilingTexture grain(random, 64, 16);
  for (std::int32_t y = 0; y < H; ++y) {
    for (std::int32_t x = 0; x < W; ++x) {
      const bool joint = y % 14 == 0 || (x + (y / 14) * 11) % 26 == 0;
      c.SetShade(x, y, SampleRamp::Stone, (joint ? 20 : 50) + (grain.At(x, y) - 128) / 6);
    }
  }
  Glow(c, 108, 42, 70, SampleRamp::Blood, 200);
  c.ShadeRect(0, 72, W, H - 72, SampleRamp::Stone, 60);
  Glow(c, 108, 78, 40, SampleRamp::Blood, 150);
  c.ShadeRect(94, 60, 28, 22, SampleRamp::Stone, 120);
  c.ShadeRect(88, 58, 40, 5, SampleRamp::Stone, 150);
  c.ShadeRect(90, 80, 36, 4, SampleRamp::Stone, 100);
  c.ShadeEllipse(94, 28, 28, 32, SampleRamp::Blood, 220);
  c.ShadeEllipse(101, 33, 10, 10, SampleRamp::Flame, 230);
  c.Set(100, 34, RampIndex(SampleRamp::Pale, 15));
}

// Kessok, hooded and robed, on the Emperor's gilded throne.
void Keeper(PictureCanvas& c, SampleRandom& /*random*/) {
  Gradient(c, SampleRamp::Heather, 30, 70, 0, 70);
  Gradient(c, SampleRamp::Stone, 60, 30, 70, H);
  for (std::int32_t x = 10; x < W; x += 46) c.ShadeRect(x, 0, 14, 70, SampleRamp::Heather, 80);
  c.ShadeRect(96, 80, 24, H - 80, SampleRamp::Blood, 90);
  c.ShadeRect(84, 4, 48, 78, SampleRamp::Brass, 150);
  c.ShadeEllipse(84, -4, 48, 24, SampleRamp::Brass, 170);
  c.ShadeRect(90, 14, 36, 60, SampleRamp::Blood, 70);
  c.ShadeRect(78, 52, 10, 30, SampleRamp::Brass, 130);
  c.ShadeRect(128, 52, 10, 30, SampleRamp::Brass, 120);
  upright::Build keeper = Human(SampleRamp::Heather, 4, upright::Held::None, 250);
  keeper.Robe = true;
  keeper.Eyes = SampleRamp::Flame;
  Person(c, keeper, FigureAction::Look, 0, 0, 108, 84);
  // The hood's shadow over the face, with the eyes alight in it.
  c.ShadeEllipse(102, 30, 13, 12, SampleRamp::Heather, 30);
  c.Set(105, 36, RampIndex(SampleRamp::Flame, 15));
  c.Set(110, 36, RampIndex(SampleRamp::Flame, 15));
}

// The dark cloth on which the staff lay, empty: only its unfaded shape across the weave and the dents of
// its two brass caps are left.
void EmptyCloth(PictureCanvas& c, SampleRandom& random) {
  const TilingTexture weave(random, 64, 8);
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x)
      c.SetShade(x, y, SampleRamp::Heather, 40 + (weave.At(x, y) - 128) / 5);
  Glow(c, 108, 46, 60, SampleRamp::Heather, 110);
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x) {
      // The band where the staff kept the light off: a thin stripe from lower left to upper right.
      const std::int32_t across = std::abs((y - 76) * 176 + (x - 20) * 60) / 186;
      if (x >= 20 && x <= 196 && across <= 3)
        c.SetShade(x, y, SampleRamp::Heather, 120 + (weave.At(x, y) - 128) / 8);
    }
  c.ShadeEllipse(16, 73, 8, 7, SampleRamp::Heather, 20);
  c.ShadeEllipse(192, 13, 8, 7, SampleRamp::Heather, 20);
}

// The seer's pale face fading into the dark, her eyes shut.
void Seer(PictureCanvas& c, SampleRandom& random) {
  Gradient(c, SampleRamp::Ink, 20, 50, 0, H);
  Glow(c, 108, 46, 50, SampleRamp::Pale, 60);
  // The stars behind her, which her hair, her face and the dark below cover.
  Stars(c, random, 30, H);
  // Her silver hair falls to her shoulders behind the face.
  c.ShadeEllipse(92, 18, 32, 30, SampleRamp::Pale, 170);
  c.ShadeRect(92, 32, 6, 34, SampleRamp::Pale, 150);
  c.ShadeRect(118, 32, 6, 34, SampleRamp::Pale, 120);
  c.ShadeEllipse(96, 24, 24, 32, SampleRamp::Skin, 200);
  c.FillRect(101, 37, 5, 1, RampIndex(SampleRamp::Skin, 4));
  c.FillRect(111, 37, 5, 1, RampIndex(SampleRamp::Skin, 4));
  c.FillRect(105, 49, 7, 1, RampIndex(SampleRamp::Skin, 5));
  // The dark closes over her from below.
  for (std::int32_t y = 56; y < H; ++y)
    for (std::int32_t x = 80; x < 136; ++x)
      if (KitHash(x, y, 6) % 24 < y - 50) c.SetShade(x, y, SampleRamp::Ink, 30);
}

// The realm from above: the island in the sea, its nine provinces, and the warning fires on the roads.
void Realm(PictureCanvas& c, SampleRandom& random) {
  const TilingNoise coast(random, W, 24);
  for (std::int32_t y = 0; y < H; ++y) {
    for (std::int32_t x = 0; x < W; ++x) {
      const std::int32_t dx = (x - 108) * 100 / 90;
      const std::int32_t dy = (y - 46) * 100 / 40;
      const std::int32_t reach = 100 + (coast.At(x, y) - 128) / 5;
      if (dx * dx + dy * dy < reach * reach) {
        c.SetShade(x, y, SampleRamp::Sand, 170 + (coast.At(x * 2, y * 2) - 128) / 4);
      } else {
        c.SetShade(x, y, SampleRamp::Water, 110 + y / 2);
      }
    }
  }
  constexpr std::array<std::pair<std::int32_t, std::int32_t>, 8> Towns = {
      {{58, 20}, {108, 14}, {160, 22}, {176, 46}, {156, 72}, {108, 78}, {58, 70}, {40, 46}}};
  for (const auto& [x, y] : Towns) {
    c.Line(108, 46, x, y, RampIndex(SampleRamp::Umber, 6));
    Glow(c, x, y, 5, SampleRamp::Flame, 240);
  }
  c.ShadeRect(104, 42, 9, 8, SampleRamp::Blood, 160);
  c.Bevel(104, 42, 9, 8, SampleRamp::Brass, 1);
}

// Dusk on the road to Castrel: two of Kessok's guards lead a prisoner away towards the city.
void Road(PictureCanvas& c, SampleRandom& random) {
  Gradient(c, SampleRamp::Flame, 200, 90, 0, 50);
  const TilingNoise hills(random, W, 24);
  for (std::int32_t x = 0; x < W; ++x) {
    const std::int32_t ridge = 44 + (hills.At(x, 0) - 128) / 10;
    for (std::int32_t y = ridge; y < H; ++y) c.SetShade(x, y, SampleRamp::Heather, 70 - (y - ridge) / 2);
  }
  for (std::int32_t y = 52; y < H; ++y) {
    const std::int32_t half = 4 + (y - 52) * 2;
    c.ShadeRect(108 - half, y, 2 * half, 1, SampleRamp::Sand, 60 + (y - 52) * 2);
  }
  c.ShadeEllipse(150, 12, 16, 16, SampleRamp::Flame, 240);
  upright::Build guard = Human(SampleRamp::Stone, 8, upright::Held::Blade, 230);
  upright::Build prisoner = Human(SampleRamp::Umber, 9, upright::Held::None, 220);
  // Castrel's towers far off beyond the hills; the three walk away towards them.
  for (const auto& [x, top] : {std::pair{160, 40}, std::pair{166, 35}, std::pair{173, 41}})
    c.FillRect(x, top, 4, 52 - top, RampIndex(SampleRamp::Heather, 3));
  Person(c, guard, FigureAction::Walk, 1, 4, 80, 90);
  Person(c, prisoner, FigureAction::Walk, 4, 4, 108, 84);
  Person(c, guard, FigureAction::Walk, 3, 4, 136, 90);
}

// The cell: laid stone, straw, a chain on the wall, and moonlight through a barred window.
void CellWall(PictureCanvas& c, SampleRandom& random, std::int32_t level) {
  const TilingTexture grain(random, 64, 16);
  for (std::int32_t y = 0; y < 74; ++y) {
    for (std::int32_t x = 0; x < W; ++x) {
      const std::int32_t course = y / 12;
      const bool joint = y % 12 == 0 || (x + course * 13) % 28 == 0;
      c.SetShade(x, y, SampleRamp::Stone, (joint ? level * 2 / 5 : level) + (grain.At(x, y) - 128) / 5);
    }
  }
}

void Cell(PictureCanvas& c, SampleRandom& random) {
  CellWall(c, random, 46);
  c.ShadeRect(0, 74, W, H - 74, SampleRamp::Sand, 50);
  for (std::int32_t i = 0; i < 160; ++i) {
    const auto x = static_cast<std::int32_t>(random.Below(W));
    const auto y = static_cast<std::int32_t>(random.Between(76, H - 2));
    c.Line(x, y, x + 3, y - 1, RampIndex(SampleRamp::Sand, 6 + i % 4));
  }
  // The moonlight falls from the window to the floor.
  for (std::int32_t y = 18; y < H; ++y) {
    const std::int32_t shift = (y - 18) * 2 / 3;
    for (std::int32_t x = 140 + shift; x < 164 + shift; ++x) {
      const std::uint8_t here = c.At(x, y);
      const std::int32_t lift = ((x + y) & 1) == 0 ? 3 : 2;
      if (here >= RampIndex(SampleRamp::Stone, 0) && here <= RampIndex(SampleRamp::Stone, 12))
        c.Set(x, y, static_cast<std::uint8_t>(here + lift));
    }
  }
  c.ShadeRect(140, 4, 24, 16, SampleRamp::Sky, 90);
  for (std::int32_t x = 144; x < 164; x += 6) c.FillRect(x, 4, 2, 16, RampIndex(SampleRamp::Ink, 3));
  c.Bevel(139, 3, 26, 18, SampleRamp::Stone, 1, true);
  for (std::int32_t link = 0; link < 6; ++link)
    c.FillEllipse(40 + (link % 2), 20 + link * 6, 4, 7, RampIndex(SampleRamp::Stone, link % 2 == 0 ? 11 : 8));
  c.ShadeRect(36, 16, 12, 4, SampleRamp::Stone, 150);
}

// The same cell in the dark, the prisoner looking up at a red light where the voice speaks.
void Voice(PictureCanvas& c, SampleRandom& random) {
  CellWall(c, random, 24);
  c.ShadeRect(0, 74, W, H - 74, SampleRamp::Sand, 16);
  Glow(c, 140, 30, 40, SampleRamp::Blood, 170);
  Glow(c, 140, 30, 14, SampleRamp::Flame, 230);
  for (std::int32_t spark = 0; spark < 24; ++spark) {
    const std::int32_t angle = spark * 11;
    const std::int32_t radius = 8 + spark;
    c.Set(140 + KitCosine(angle) * radius / 256, 30 + KitSine(angle) * radius / 512,
          RampIndex(SampleRamp::Flame, 11 + spark % 5));
  }
  upright::Build prisoner = Human(SampleRamp::Umber, 7, upright::Held::None, 230);
  Person(c, prisoner, FigureAction::Look, 1, 1, 82, 86);
}

}  // namespace

PictureCanvas StoryVignette(int slide, SampleRandom& random) {
  using Scene = void (*)(PictureCanvas&, SampleRandom&);
  constexpr std::array<Scene, 9> Scenes = {Castrel, Stone, Keeper, EmptyCloth, Seer,
                                           Realm,   Road,  Cell,   Voice};
  RequireArgument(slide >= 0 && slide < static_cast<int>(Scenes.size()), "slide");
  PictureCanvas canvas(W, H);
  Scenes[static_cast<std::size_t>(slide)](canvas, random);
  return canvas;
}

}  // namespace vuldo
