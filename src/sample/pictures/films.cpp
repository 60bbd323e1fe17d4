// The films: each one painted backdrop with a small moving layer or a glow of the palette, written as deltas
// so that a thousand frames stay small and quick. Landscapes (dawn over the city, the realm at peace, the
// road), speaking faces (the seer, the villain, the emperor), the villain at the Cinder Stone, and the scroll
// that unrolls. Each fills the whole frame: where a film has words, the game lays its own band under them.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "sample/pictures/film_portraits.h"
#include "sample/pictures/kit.h"
#include "sample/pictures/master_palette.h"
#include "sample/pictures/opening.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t Width = 320;
constexpr std::int32_t Height = 200;

// The top of the city's wall, and the foot of it, where the fields begin.
constexpr std::int32_t WallTop = 164;
constexpr std::int32_t WallFoot = 180;

enum class SceneKind : std::uint8_t { Landscape, Set, Scroll };

struct FilmLook {
  std::string_view Name;
  SceneKind Scene;
  // The landscape's sky.
  SampleRamp Tone;
  // The painted set of a film that is not a landscape.
  FilmSet Set;
  // The set fades in (1), fades out (-1) or stays (0).
  std::int32_t Fade;
  // The game shows its words over the film, on a band of its own that leaves the film's last row in view:
  // that row is kept black, so that no sliver of the picture shows under the band. The opening's films
  // have no words and fill the frame.
  bool Words;
  // The top row of the line that tells the key that skips the film, or -1 for none: on the fields of the
  // opening's first film, and above the vision's face, clear of the game's band.
  std::int32_t KeysTop;
};

constexpr std::array<FilmLook, 17> Looks = {{
    {"AFLC2.FLC", SceneKind::Landscape, SampleRamp::Heather, FilmSet::Seer, 0, true, -1},
    {"UMBRXVSN.FLC", SceneKind::Set, SampleRamp::Sky, FilmSet::Seer, 1, true, -1},
    {"END01.FLC", SceneKind::Landscape, SampleRamp::Sky, FilmSet::Seer, 0, true, -1},
    {"END02.FLC", SceneKind::Landscape, SampleRamp::Flame, FilmSet::Seer, 0, true, -1},
    {"INTRO.FLC", SceneKind::Landscape, SampleRamp::Flame, FilmSet::Seer, 0, false, WallFoot + 6},
    {"KESSOK.FLC", SceneKind::Set, SampleRamp::Heather, FilmSet::Villain, 0, true, -1},
    {"KESSKDTH.FLC", SceneKind::Set, SampleRamp::Heather, FilmSet::Villain, -1, true, -1},
    {"KSOKSHLD.FLC", SceneKind::Set, SampleRamp::Blood, FilmSet::CinderStone, 0, true, -1},
    {"KING.FLC", SceneKind::Set, SampleRamp::Skin, FilmSet::Emperor, 0, true, -1},
    {"MORPH.FLC", SceneKind::Set, SampleRamp::Heather, FilmSet::Villain, 1, true, -1},
    {"NUKSKDTH.FLC", SceneKind::Set, SampleRamp::Blood, FilmSet::CinderStone, -1, true, -1},
    {"NUKING.FLC", SceneKind::Set, SampleRamp::Skin, FilmSet::Emperor, 0, true, -1},
    {"SCROLL.FLC", SceneKind::Scroll, SampleRamp::Parchment, FilmSet::Seer, 0, false, -1},
    {"STAFF.FLC", SceneKind::Landscape, SampleRamp::Sky, FilmSet::Seer, 0, true, -1},
    {"VISION.FLC", SceneKind::Set, SampleRamp::Parchment, FilmSet::Seer, 0, true, 4},
    {"WALK.FLC", SceneKind::Landscape, SampleRamp::Slate, FilmSet::Seer, 0, true, -1},
    {"WARHAFT.FLC", SceneKind::Landscape, SampleRamp::Blood, FilmSet::Seer, 0, true, -1},
}};

// The city's wall across the foot of the picture, its battlements and its open gate, and the fields before
// it with the road that leaves the gate.
void CityWallAndRoad(PictureCanvas& canvas) {
  for (std::int32_t y = WallTop; y < WallFoot; ++y) {
    for (std::int32_t x = 0; x < Width; ++x) {
      const bool crenel = y < WallTop + 4 && x % 12 >= 7;
      const bool joint = (y - WallTop) % 5 == 4 || (x + ((y - WallTop) / 5) * 6) % 12 == 0;
      if (!crenel) canvas.SetShade(x, y, SampleRamp::Stone, (joint ? 44 : 64) + KitHash(x, y, 5) / 32);
    }
  }
  for (std::int32_t y = WallFoot; y < Height; ++y) {
    for (std::int32_t x = 0; x < Width; ++x)
      canvas.SetShade(x, y, SampleRamp::Leaf, 40 + (y - WallFoot) * 2 + KitHash(x, y, 6) / 24);
  }
  // The road widens towards the eye; the gate's dark arch stands over its end, a lamp on each side.
  for (std::int32_t y = WallFoot; y < Height; ++y) {
    const std::int32_t half = 8 + (y - WallFoot) * 2;
    for (std::int32_t x = 160 - half; x < 160 + half; ++x)
      canvas.SetShade(x, y, SampleRamp::Umber, 70 + (y - WallFoot) * 3 + KitHash(x, y, 7) / 32);
  }
  canvas.FillRect(152, WallTop + 6, 16, WallFoot - WallTop - 6, RampIndex(SampleRamp::Ink, 1));
  canvas.FillEllipse(152, WallTop + 2, 16, 9, RampIndex(SampleRamp::Ink, 1));
  for (const std::int32_t x : {146, 172})
    canvas.FillRect(x, WallTop + 8, 2, 2, RampIndex(SampleRamp::Flame, 15));
}

PictureCanvas Landscape(const FilmLook& look, SampleRandom& random) {
  PictureCanvas canvas(Width, Height);
  for (std::int32_t y = 0; y < Height; ++y) {
    for (std::int32_t x = 0; x < Width; ++x) canvas.SetShade(x, y, look.Tone, 40 + y);
  }
  const TilingNoise hills(random, 320, 40);
  const TilingNoise roofs(random, 320, 8);
  for (std::int32_t x = 0; x < Width; ++x) {
    const std::int32_t ridge = 110 + (hills.At(x, 0) - 128) / 5;
    for (std::int32_t y = ridge; y < Height; ++y) canvas.SetShade(x, y, SampleRamp::Leaf, 60 + (y - ridge));
    // The city's roofs and towers against the sky.
    const std::int32_t roof = 135 - roofs.At(x, 0) / 12 - ((x / 23) % 5 == 0 ? 18 : 0);
    for (std::int32_t y = roof; y < WallFoot; ++y) canvas.SetShade(x, y, SampleRamp::Ink, 140);
  }
  for (std::int32_t window = 0; window < 40; ++window) {
    const auto x = static_cast<std::int32_t>(random.Below(Width));
    const auto y = static_cast<std::int32_t>(random.Between(136, WallTop - 6));
    canvas.Set(x, y, RampIndex(SampleRamp::Flame, 15));
  }
  CityWallAndRoad(canvas);
  return canvas;
}

// The last row, which the game's band of words leaves in view.
void UnderTheBand(PictureCanvas& canvas) {
  canvas.FillRect(0, Height - 1, Width, 1, SamplePaletteIndex::Black);
}

// The villain's eyes and the Cinder Stone's veins burn in the flame ramp; the other sets keep one palette.
bool SetGlows(FilmSet set) { return set == FilmSet::Villain || set == FilmSet::CinderStone; }

std::vector<std::uint8_t> Palette(std::int32_t glow) {
  std::vector<std::uint8_t> palette = SampleMasterPaletteEightBit();
  // The flame ramp breathes.
  for (int level = 0; level < SampleRampLength; ++level) {
    const int index = RampIndex(SampleRamp::Flame, level) * 3;
    for (int c = 0; c < 3; ++c)
      palette[index + c] = static_cast<std::uint8_t>(palette[index + c] * (224 + glow) / 256);
  }
  return palette;
}

}  // namespace

SamplePainting PaintFilm(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const auto look =
      std::find_if(Looks.begin(), Looks.end(), [&](const FilmLook& l) { return l.Name == entry.Name; });
  RequireArgument(look != Looks.end(), "entry");
  SamplePainting painting;
  const std::int32_t frames = entry.Frames - 1;
  PictureCanvas backdrop(1, 1);
  if (look->Scene == SceneKind::Landscape) backdrop = Landscape(*look, input.Random);
  if (look->Scene == SceneKind::Set) backdrop = PaintFilmSet(look->Set, input.Random);
  for (std::int32_t frame = 0; frame < frames; ++frame) {
    // The flame ramp breathes: slowly over a landscape, and twice over a set, so that a looping film joins.
    const std::int32_t glow =
        32 * KitSine(look->Scene == SceneKind::Set ? frame * 256 / frames : frame * 8) / 256;
    switch (look->Scene) {
      case SceneKind::Landscape: {
        PictureCanvas canvas = backdrop;
        const std::int32_t sun_y = 120 - frame * 60 / std::max(1, frames);
        // The sun climbs from behind the roofs: it shows only against the sky.
        PictureCanvas sun(Width, Height);
        sun.FillEllipse(200, sun_y, 18, 18, RampIndex(SampleRamp::Flame, 14));
        for (std::int32_t y = std::max(0, sun_y); y < std::min(Height, sun_y + 18); ++y) {
          for (std::int32_t x = 200; x < 218; ++x) {
            const std::uint8_t sky = canvas.At(x, y);
            const bool on_sky = sky >= RampIndex(look->Tone, 0) && sky <= RampIndex(look->Tone, 15);
            if (sun.At(x, y) != 0 && on_sky) canvas.Set(x, y, sun.At(x, y));
          }
        }
        if (look->Words) UnderTheBand(canvas);
        if (look->KeysTop >= 0) DrawKeysLine(canvas, FilmKeysText, look->KeysTop);
        painting.Frames.push_back(canvas.Picture());
        break;
      }
      case SceneKind::Set: {
        // The moving layer over the set; a fading set dithers into the dark.
        PictureCanvas canvas = backdrop;
        DrawFilmSetLayer(look->Set, canvas, frame, frames);
        if (look->Fade != 0) {
          const std::int32_t shown = look->Fade > 0 ? frame * 16 / frames : 16 - frame * 16 / frames;
          for (std::int32_t y = 0; y < Height; ++y) {
            for (std::int32_t x = 0; x < Width; ++x) {
              if (((x * 7 + y * 13) % 16) >= shown) canvas.SetShade(x, y, SampleRamp::Ink, 40);
            }
          }
        }
        if (look->Words) UnderTheBand(canvas);
        if (look->KeysTop >= 0) DrawKeysLine(canvas, FilmKeysText, look->KeysTop);
        painting.Frames.push_back(canvas.Picture());
        break;
      }
      case SceneKind::Scroll: {
        // Fully open by frame 49.
        painting.Frames.push_back(DrawScroll(std::min(256, frame * 256 / 49)).Picture());
        break;
      }
    }
    painting.FilmPalettes.push_back(frame == 0 || look->Scene == SceneKind::Landscape ||
                                            (look->Scene == SceneKind::Set && SetGlows(look->Set))
                                        ? std::optional(Palette(glow))
                                        : std::nullopt);
  }
  return painting;
}

}  // namespace vuldo
