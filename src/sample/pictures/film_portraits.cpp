#include "sample/pictures/film_portraits.h"

#include <algorithm>
#include <array>
#include <vector>

#include "sample/pictures/master_palette.h"

namespace vuldo {
namespace {

constexpr std::int32_t Width = 320;
constexpr std::int32_t Height = 200;

// How far the mouth is open, 0 to 12, for each syllable of a speech; a frame takes the syllable of its
// place in the film, so every film speaks its own rhythm and the last frame closes the mouth again.
constexpr std::array<std::int32_t, 16> Syllables = {0, 7, 12, 5, 9, 2, 11, 6, 0, 10, 4, 12, 3, 8, 5, 0};

std::int32_t MouthOpening(std::int32_t frame, std::int32_t frames) {
  if (frame == 0 || frame == frames - 1) return 0;
  return Syllables[static_cast<std::size_t>((frame * 5 / 3) % Syllables.size())];
}

// The eyes close for one frame in every eleven.
bool Blinks(std::int32_t frame) { return frame % 11 == 6; }

void Sky(PictureCanvas& canvas, SampleRandom& random, SampleRamp ramp, std::int32_t top,
         std::int32_t bottom) {
  const TilingNoise mist(random, 320, 32);
  for (std::int32_t y = 0; y < Height; ++y) {
    for (std::int32_t x = 0; x < Width; ++x) {
      const std::int32_t level = top + (bottom - top) * y / Height + (mist.At(x, y) - 128) / 5;
      canvas.SetShade(x, y, ramp, level);
    }
  }
}

// A head of `skin` with its neck and the shoulders of `garb`, centred on x 160; the mouth is left to the
// moving layer.
void Head(PictureCanvas& canvas, SampleRamp skin, SampleRamp garb, std::int32_t chin) {
  canvas.ShadeEllipse(50, 138, 220, 90, garb, 120);
  canvas.ShadeRect(145, 118, 30, 30, skin, 110);
  canvas.ShadeEllipse(122, 36, 76, chin - 36, skin, 170);
  // The nose: a lit ridge and a shadow under it.
  canvas.FillPolygon({160, 78, 165, 101, 157, 103}, RampIndex(skin, 8));
  canvas.Line(158, 80, 156, 100, RampIndex(skin, 13));
  canvas.FillRect(154, 104, 12, 2, RampIndex(skin, 6));
}

struct EyeLook {
  std::uint8_t White;
  std::uint8_t Iris;
  std::uint8_t Brow;
  SampleRamp Skin;
};

constexpr std::array<std::int32_t, 2> EyeX = {136, 166};
constexpr std::int32_t EyeY = 72;

void Eyes(PictureCanvas& canvas, const EyeLook& look) {
  for (const std::int32_t x : EyeX) {
    canvas.FillEllipse(x, EyeY, 18, 9, look.White);
    canvas.FillEllipse(x + 5, EyeY + 1, 8, 8, look.Iris);
    canvas.Set(x + 7, EyeY + 3, RampIndex(SampleRamp::Pale, 15));
    canvas.FillPolygon({x - 2, EyeY - 5, x + 20, EyeY - 7, x + 20, EyeY - 4, x - 2, EyeY - 2}, look.Brow);
  }
}

// Each lid takes the tone of the cheek under its eye, since the face is lit from one side: a lid of one
// tone for both read as a shaded lid on the dark side and a bare line on the lit one. Over the lid lies the
// shadow of its fold, and along its foot the lashes.
void ClosedEyes(PictureCanvas& canvas, const EyeLook& look) {
  for (const std::int32_t x : EyeX) {
    const std::int32_t level = std::clamp(canvas.At(x + 9, EyeY + 12) % SampleRampLength, 4, 15);
    canvas.FillEllipse(x, EyeY, 18, 9, RampIndex(look.Skin, level - 3));
    canvas.FillEllipse(x + 1, EyeY + 2, 16, 7, RampIndex(look.Skin, level));
    canvas.Line(x + 1, EyeY + 6, x + 16, EyeY + 6, RampIndex(look.Skin, 3));
    canvas.Line(x + 3, EyeY + 7, x + 14, EyeY + 7, RampIndex(look.Skin, std::max(2, level - 5)));
  }
}

void Mouth(PictureCanvas& canvas, std::int32_t open, std::uint8_t lip, std::uint8_t inside) {
  const std::int32_t top = 110 - open / 3;
  canvas.FillEllipse(146, top, 28, 5 + open, lip);
  if (open < 2) return;
  canvas.FillEllipse(149, top + 2, 22, 1 + open, inside);
  canvas.FillRect(152, top + 2, 16, std::min(3, open / 3 + 1), RampIndex(SampleRamp::Pale, 13));
}

const EyeLook SeerEyes = {RampIndex(SampleRamp::Pale, 14), RampIndex(SampleRamp::Sky, 12),
                          RampIndex(SampleRamp::Pale, 9), SampleRamp::Skin};
const EyeLook VillainEyes = {RampIndex(SampleRamp::Ink, 2), RampIndex(SampleRamp::Flame, 14),
                             RampIndex(SampleRamp::Ink, 1), SampleRamp::Heather};
const EyeLook EmperorEyes = {RampIndex(SampleRamp::Pale, 13), RampIndex(SampleRamp::Wood, 5),
                             RampIndex(SampleRamp::Pale, 12), SampleRamp::Skin};

void PaintSeer(PictureCanvas& canvas, SampleRandom& random) {
  Sky(canvas, random, SampleRamp::Heather, 20, 90);
  for (std::int32_t star = 0; star < 70; ++star) {
    const auto x = static_cast<std::int32_t>(random.Below(Width));
    const auto y = static_cast<std::int32_t>(random.Below(150));
    canvas.Set(x, y, RampIndex(SampleRamp::Pale, 12 + static_cast<int>(random.Below(4))));
  }
  // Long silver hair, then the hood and mantle over it.
  canvas.ShadeEllipse(104, 40, 112, 140, SampleRamp::Pale, 150);
  canvas.ShadeEllipse(88, 14, 144, 190, SampleRamp::Sky, 90);
  canvas.ShadeEllipse(112, 30, 96, 130, SampleRamp::Ink, 60);
  canvas.ShadeEllipse(114, 36, 92, 110, SampleRamp::Pale, 170);
  Head(canvas, SampleRamp::Skin, SampleRamp::Sky, 126);
  // The circlet and its gem.
  canvas.FillRect(124, 50, 72, 3, RampIndex(SampleRamp::Brass, 12));
  canvas.FillEllipse(155, 46, 10, 10, RampIndex(SampleRamp::Sky, 14));
  canvas.Set(157, 48, RampIndex(SampleRamp::Pale, 15));
  Eyes(canvas, SeerEyes);
}

void Horn(PictureCanvas& canvas, std::int32_t side) {
  // From the temple up and out, curling at the tip.
  const std::int32_t base = 160 + side * 30;
  const std::vector<std::int32_t> outline = {base - 8 * side,  50, base + 4 * side,  40, base + 26 * side, 20,
                                             base + 30 * side, 2,  base + 20 * side, 10, base + 2 * side,  30,
                                             base - 6 * side,  36};
  canvas.FillPolygon(outline, RampIndex(SampleRamp::Stone, 4));
  canvas.Line(base + 2 * side, 38, base + 26 * side, 6, RampIndex(SampleRamp::Stone, 10));
}

void PaintVillainFigure(PictureCanvas& canvas) {
  // A high collar, the hood thrown back, horns and a sharp chin.
  canvas.FillPolygon({12, 200, 80, 120, 120, 110, 200, 110, 240, 120, 308, 200},
                     RampIndex(SampleRamp::Ink, 3));
  canvas.FillPolygon({90, 200, 110, 96, 134, 124, 186, 124, 210, 96, 230, 200},
                     RampIndex(SampleRamp::Blood, 3));
  Horn(canvas, -1);
  Horn(canvas, 1);
  Head(canvas, SampleRamp::Heather, SampleRamp::Ink, 132);
  // Hollow cheeks and a widow's peak of black hair.
  canvas.FillPolygon({124, 84, 134, 92, 132, 112}, RampIndex(SampleRamp::Heather, 5));
  canvas.FillPolygon({196, 84, 186, 92, 188, 112}, RampIndex(SampleRamp::Heather, 5));
  canvas.FillPolygon({122, 60, 130, 40, 160, 34, 190, 40, 198, 60, 180, 46, 160, 58, 140, 46},
                     RampIndex(SampleRamp::Ink, 2));
  Eyes(canvas, VillainEyes);
}

void PaintVillain(PictureCanvas& canvas, SampleRandom& random) {
  Sky(canvas, random, SampleRamp::Blood, 20, 110);
  for (std::int32_t ember = 0; ember < 60; ++ember) {
    const auto x = static_cast<std::int32_t>(random.Below(Width));
    const auto y = static_cast<std::int32_t>(random.Below(Height));
    canvas.Set(x, y, RampIndex(SampleRamp::Flame, 10 + static_cast<int>(random.Below(6))));
  }
  PaintVillainFigure(canvas);
}

void PaintEmperor(PictureCanvas& canvas, SampleRandom& random) {
  // The throne hall: columns of slate, a red banner, and the throne's gilt back behind him.
  Sky(canvas, random, SampleRamp::Stone, 40, 80);
  for (const std::int32_t x : {10, 270}) {
    canvas.ShadeRect(x, 0, 40, Height, SampleRamp::Slate, 120);
    canvas.FillRect(x + 30, 0, 10, Height, RampIndex(SampleRamp::Slate, 4));
  }
  canvas.ShadeRect(70, 10, 180, Height, SampleRamp::Wood, 70);
  canvas.Bevel(70, 10, 180, Height, SampleRamp::Brass, 6);
  canvas.FillPolygon({96, 10, 224, 10, 224, 150, 160, 130, 96, 150}, RampIndex(SampleRamp::Blood, 7));
  // The robe with its white fur collar.
  Head(canvas, SampleRamp::Skin, SampleRamp::Blood, 128);
  canvas.ShadeEllipse(72, 128, 176, 30, SampleRamp::Pale, 210);
  for (std::int32_t x = 76; x < 244; x += 7) {
    const std::int32_t y = 136 + KitHash(x, 0, 7) % 14;
    if (canvas.At(x, y) / SampleRampLength == static_cast<int>(SampleRamp::Pale))
      canvas.FillRect(x, y, 2, 3, RampIndex(SampleRamp::Ink, 1));
  }
  // White hair, a long white beard round the mouth, and the crown.
  canvas.ShadeEllipse(116, 38, 18, 60, SampleRamp::Pale, 180);
  canvas.ShadeEllipse(186, 38, 18, 60, SampleRamp::Pale, 170);
  canvas.FillPolygon({126, 96, 194, 96, 188, 140, 160, 164, 132, 140}, RampIndex(SampleRamp::Pale, 12));
  for (std::int32_t strand = 0; strand < 12; ++strand) {
    const std::int32_t x = 134 + strand * 5;
    canvas.Line(x, 118, x + (strand - 6) / 2, 150, RampIndex(SampleRamp::Pale, 9));
  }
  canvas.FillRect(136, 96, 48, 4, RampIndex(SampleRamp::Pale, 14));
  canvas.FillPolygon(
      {118, 54, 202, 54, 204, 26, 190, 38, 180, 18, 170, 36, 160, 12, 150, 36, 140, 18, 130, 38, 116, 26},
      RampIndex(SampleRamp::Brass, 11));
  canvas.FillRect(118, 48, 86, 6, RampIndex(SampleRamp::Brass, 7));
  for (const std::int32_t x : {132, 156, 180})
    canvas.FillEllipse(x, 47, 8, 7, RampIndex(SampleRamp::Blood, 11));
  Eyes(canvas, EmperorEyes);
}

// The stone's glowing cracks, as lines of the flame ramp that the film's palette makes breathe.
constexpr std::array<std::array<std::int32_t, 4>, 7> Cracks = {{{224, 40, 236, 78},
                                                                {236, 78, 228, 112},
                                                                {228, 112, 244, 150},
                                                                {236, 78, 258, 96},
                                                                {258, 96, 262, 130},
                                                                {210, 60, 224, 40},
                                                                {244, 150, 236, 166}}};

void PaintCinderStone(PictureCanvas& canvas, SampleRandom& random) {
  Sky(canvas, random, SampleRamp::Blood, 10, 80);
  // Ash plains and the far hills.
  const TilingNoise hills(random, 320, 40);
  for (std::int32_t x = 0; x < Width; ++x) {
    const std::int32_t ridge = 120 + (hills.At(x, 0) - 128) / 8;
    for (std::int32_t y = ridge; y < Height; ++y)
      canvas.SetShade(x, y, SampleRamp::Stone, 40 + (y - ridge) + KitHash(x, y, 3) / 16);
  }
  // The Cinder Stone: a black monolith split by burning veins, with a halo round it.
  canvas.ShadeEllipse(170, 6, 130, 170, SampleRamp::Flame, 40);
  canvas.FillPolygon({196, 200, 204, 40, 222, 14, 248, 8, 266, 30, 276, 200}, RampIndex(SampleRamp::Ink, 2));
  canvas.Line(222, 14, 204, 40, RampIndex(SampleRamp::Stone, 8));
  canvas.Line(204, 40, 197, 199, RampIndex(SampleRamp::Stone, 6));
  for (const auto& crack : Cracks) {
    canvas.Line(crack[0], crack[1], crack[2], crack[3], RampIndex(SampleRamp::Flame, 14));
    canvas.Line(crack[0] + 1, crack[1], crack[2] + 1, crack[3], RampIndex(SampleRamp::Flame, 11));
  }
  // The villain before it, seen from behind in his cloak, horned, a staff raised to the stone.
  canvas.FillPolygon({62, 200, 90, 96, 104, 80, 124, 80, 138, 96, 166, 200}, RampIndex(SampleRamp::Ink, 1));
  canvas.FillEllipse(100, 58, 28, 28, RampIndex(SampleRamp::Ink, 1));
  canvas.FillPolygon({102, 66, 90, 44, 98, 36, 96, 48, 108, 60}, RampIndex(SampleRamp::Ink, 1));
  canvas.FillPolygon({126, 66, 138, 44, 130, 36, 132, 48, 120, 60}, RampIndex(SampleRamp::Ink, 1));
  canvas.FillPolygon({130, 92, 176, 46, 180, 50, 136, 100}, RampIndex(SampleRamp::Ink, 1));
  canvas.Line(176, 48, 200, 24, RampIndex(SampleRamp::Wood, 5));
  canvas.FillEllipse(196, 18, 10, 10, RampIndex(SampleRamp::Flame, 15));
}

void DrawEmbers(PictureCanvas& canvas, std::int32_t frame, std::int32_t frames) {
  // Sparks rise from the stone's foot and loop with the film.
  for (std::int32_t ember = 0; ember < 24; ++ember) {
    const std::int32_t x0 = 200 + KitHash(ember, 0, 11) % 70;
    const std::int32_t rise = (KitHash(ember, 1, 11) + frame * 150 / frames) % 150;
    const std::int32_t x = x0 + KitSine(ember * 16 + frame * 128 / frames) * 6 / 256;
    const std::int32_t y = 160 - rise;
    canvas.FillRect(x, y, 2, 2, RampIndex(SampleRamp::Flame, 12 + ember % 4));
  }
}

}  // namespace

PictureCanvas PaintFilmSet(FilmSet set, SampleRandom& random) {
  PictureCanvas canvas(Width, Height);
  switch (set) {
    case FilmSet::Seer:
      PaintSeer(canvas, random);
      break;
    case FilmSet::Villain:
      PaintVillain(canvas, random);
      break;
    case FilmSet::Emperor:
      PaintEmperor(canvas, random);
      break;
    case FilmSet::CinderStone:
      PaintCinderStone(canvas, random);
      break;
  }
  return canvas;
}

void DrawFilmSetLayer(FilmSet set, PictureCanvas& canvas, std::int32_t frame, std::int32_t frames) {
  const std::int32_t open = MouthOpening(frame, frames);
  switch (set) {
    case FilmSet::Seer:
      Mouth(canvas, open, RampIndex(SampleRamp::Blood, 9), RampIndex(SampleRamp::Blood, 2));
      if (Blinks(frame)) ClosedEyes(canvas, SeerEyes);
      break;
    case FilmSet::Villain:
      Mouth(canvas, open, RampIndex(SampleRamp::Heather, 4), RampIndex(SampleRamp::Ink, 1));
      if (Blinks(frame)) ClosedEyes(canvas, VillainEyes);
      break;
    case FilmSet::Emperor:
      Mouth(canvas, open, RampIndex(SampleRamp::Blood, 8), RampIndex(SampleRamp::Ink, 2));
      if (Blinks(frame)) ClosedEyes(canvas, EmperorEyes);
      break;
    case FilmSet::CinderStone:
      DrawEmbers(canvas, frame, frames);
      break;
  }
}

}  // namespace vuldo
