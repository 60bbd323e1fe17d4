// The automap, the list of saved games and the backdrop of character creation. The automap is light paper
// on a desk, with the title band, the map area, the notes, the compass rose and the exit button where the
// game reads them; the save list has ten dark slots over a bare footer; the backdrop is the realm at night.

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "sample/pictures/faces.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

namespace fixed = SamplePaletteIndex;

using Rect = PictureRect;

void Paper(PictureCanvas& c, const TilingTexture& grain, const Rect& r, std::int32_t level) {
  for (std::int32_t y = r.Y; y < r.Y + r.Height; ++y)
    for (std::int32_t x = r.X; x < r.X + r.Width; ++x)
      c.SetShade(x, y, SampleRamp::Parchment, level + (grain.At(x, y) - 128) / 10);
  c.Bevel(r.X, r.Y, r.Width, r.Height, SampleRamp::Umber, 1, true);
}

void Arrow(PictureCanvas& c, std::int32_t cx, std::int32_t cy, std::int32_t dx, std::int32_t dy) {
  const std::uint8_t ink = RampIndex(SampleRamp::Umber, 3);
  for (std::int32_t i = 0; i < 5; ++i) {
    // A triangle pointing along (dx, dy), its tip five pixels out.
    const std::int32_t along = 5 - i;
    const std::int32_t tx = cx + dx * along;
    const std::int32_t ty = cy + dy * along;
    c.Line(tx - dy * i, ty - dx * i, tx + dy * i, ty + dx * i, ink);
  }
}

PictureCanvas Automap(SampleRandom& random) {
  PictureCanvas c(320, 200);
  const TilingTexture grain(random, 64, 16);
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x)
      c.SetShade(x, y, SampleRamp::Wood, 70 + (grain.At(x * 3, y) - 128) / 4);
  Paper(c, grain, {10, 14, 224, 20}, 215);
  Paper(c, grain, {22, 37, 186, 132}, 232);
  // The map area is bare paper: the game rules it in squares on the cells it draws.
  Paper(c, grain, {20, 168, 214, 28}, 220);
  Paper(c, grain, {233, 66, 84, 92}, 226);
  // The compass rose: a disc with the four arrows and the middle that brings the map back to the player.
  c.ShadeEllipse(245, 14, 66, 52, SampleRamp::Parchment, 210);
  c.Bevel(267, 34, 22, 18, SampleRamp::Umber, 1);
  c.FillEllipse(275, 40, 6, 6, RampIndex(SampleRamp::Blood, 8));
  Arrow(c, 278, 26, 0, -1);
  Arrow(c, 278, 51, 0, 1);
  Arrow(c, 259, 43, -1, 0);
  Arrow(c, 300, 43, 1, 0);
  // Each arrow's direction at its tip, west on the left as the map draws it.
  const SampleFace& small = SampleFaceOf(SampleFaceKind::Small);
  DrawCentredFaceText(c, small, "N", 279, 14, RampIndex(SampleRamp::Blood, 5));
  DrawCentredFaceText(c, small, "S", 279, 58, RampIndex(SampleRamp::Umber, 3));
  DrawCentredFaceText(c, small, "W", 251, 41, RampIndex(SampleRamp::Umber, 3));
  DrawCentredFaceText(c, small, "E", 309, 41, RampIndex(SampleRamp::Umber, 3));
  // The exit button, in wood: the ramps of the graded cells are the automap palette's own.
  c.ShadeRect(240, 160, 66, 28, SampleRamp::Wood, 120);
  c.Bevel(240, 160, 66, 28, SampleRamp::Wood, 2);
  DrawCentredFaceText(c, SampleFaceOf(SampleFaceKind::Display), "Exit", 273, 169, fixed::LightText,
                      RampIndex(SampleRamp::Ink, 1));
  return c;
}

// Ten dark slots, (2, 2 + 14 k) and 316 × 13, where the game writes the saves' names, over a bare footer.
// The footer's frame runs down column 1, where the focus frame of its left text lies, so that the text the
// game writes from x 4 keeps two columns of the box clear before it.
PictureCanvas SaveList() {
  PictureCanvas c(320, 200);
  c.ShadeRect(0, 0, 320, 200, SampleRamp::Slate, 30);
  for (std::int32_t k = 0; k < 10; ++k) {
    c.ShadeRect(2, 2 + 14 * k, 316, 13, SampleRamp::Ink, 36);
    c.Bevel(2, 2 + 14 * k, 316, 13, SampleRamp::Slate, 1, true);
  }
  c.ShadeRect(1, 146, 318, 52, SampleRamp::Slate, 44);
  c.Bevel(1, 146, 318, 52, SampleRamp::Brass, 1);
  return c;
}

// The realm at night behind the creation pop-ups: stars over dark hills, the palace hill far off with a few
// lit windows, and a lantern's glow on the road, all kept dim so that the pop-ups read over it.
PictureCanvas CreationBackdrop(SampleRandom& random) {
  PictureCanvas c(320, 200);
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x) c.SetShade(x, y, SampleRamp::Slate, 20 + y / 3);
  for (std::int32_t star = 0; star < 90; ++star) {
    const auto x = static_cast<std::int32_t>(random.Below(320));
    const auto y = static_cast<std::int32_t>(random.Below(110));
    c.Set(x, y, RampIndex(SampleRamp::Pale, star % 4 == 0 ? 15 : 10));
  }
  const TilingNoise far(random, 320, 40);
  const TilingNoise near(random, 320, 32);
  for (std::int32_t x = 0; x < 320; ++x) {
    const std::int32_t far_top = 120 + (far.At(x, 0) - 128) / 5;
    const std::int32_t near_top = 150 + (near.At(x, 0) - 128) / 4;
    for (std::int32_t y = far_top; y < 200; ++y) c.SetShade(x, y, SampleRamp::Heather, 34);
    for (std::int32_t y = near_top; y < 200; ++y) c.SetShade(x, y, SampleRamp::Ink, 60 - (y - near_top) / 2);
  }
  c.ShadeEllipse(170, 100, 120, 70, SampleRamp::Heather, 26);
  for (const auto& [x, top] : {std::pair{214, 80}, std::pair{226, 72}, std::pair{238, 82}})
    c.FillRect(x, top, 8, 104 - top, RampIndex(SampleRamp::Ink, 3));
  c.FillRect(214, 90, 32, 14, RampIndex(SampleRamp::Ink, 3));
  for (const auto& [x, y] : {std::pair{229, 78}, std::pair{217, 92}, std::pair{240, 94}})
    c.Set(x, y, RampIndex(SampleRamp::Flame, 14));
  return c;
}

}  // namespace

std::vector<std::uint8_t> MakeSampleAutomapPalette() {
  const auto& master = SampleMasterPalette();
  std::vector<std::uint8_t> palette(master.begin(), master.end());
  struct Ramp {
    std::int32_t First;
    std::array<std::int32_t, 3> Full;
  };
  // Lava, water, a dry chasm and coloured walls, each from a tint of the paper at grade 1 to its full
  // colour at grade 21.
  constexpr std::array<Ramp, 4> Ramps = {{
      {128, {56, 14, 2}},
      {160, {6, 16, 40}},
      {192, {12, 10, 10}},
      {224, {26, 18, 12}},
  }};
  constexpr std::array<std::int32_t, 3> Paper = {58, 52, 40};
  for (const Ramp& ramp : Ramps) {
    for (std::int32_t grade = 1; grade <= 21; ++grade) {
      for (std::size_t c = 0; c < 3; ++c) {
        const std::int32_t value = Paper[c] + (ramp.Full[c] - Paper[c]) * (4 + grade) / 25;
        palette[static_cast<std::size_t>((ramp.First + grade - 1) * 3) + c] =
            static_cast<std::uint8_t>(value);
      }
    }
  }
  // Plain walls, drawn as lines where they face floor: dark ink when fully seen (53) to a grey-brown when
  // seen dimly (60), up to the paper at 63.
  constexpr std::array<std::int32_t, 3> Ink = {15, 11, 9};
  for (std::int32_t step = 0; step <= 10; ++step) {
    for (std::size_t c = 0; c < 3; ++c)
      palette[static_cast<std::size_t>((53 + step) * 3) + c] =
          static_cast<std::uint8_t>(Ink[c] + (Paper[c] - Ink[c]) * step / 14);
  }
  // Doors, the other notes' marks and ways of no known direction (74), in a timber orange that stands
  // apart from the walls' ink, the paper and the red of the player's mark: a barred door reads as a door,
  // not as a stretch of wall.
  constexpr std::array<std::int32_t, 3> Door = {48, 26, 4};
  for (std::size_t c = 0; c < 3; ++c) palette[74 * 3 + c] = static_cast<std::uint8_t>(Door[c]);
  return palette;
}

SamplePainting PaintMapAndSaveScreens(SamplePaintInput& input) {
  const std::string_view name = input.Entry.Name;
  SamplePainting painting;
  if (name == "AUTOMAP.IMG") painting.Frames.push_back(Automap(input.Random).Picture());
  if (name == "LOADSAVE.IMG") painting.Frames.push_back(SaveList().Picture());
  if (name == "STARTGAM.MNU") painting.Frames.push_back(CreationBackdrop(input.Random).Picture());
  RequireArgument(painting.Frames.size() == 1, "entry");
  // A picture with a palette of its own carries the master one, so that what the game draws through it
  // keeps its colours.
  if (input.Entry.EmbeddedPalette) {
    const auto& master = SampleMasterPalette();
    painting.SixBitPalette = name == "AUTOMAP.IMG" ? MakeSampleAutomapPalette()
                                                   : std::vector<std::uint8_t>(master.begin(), master.end());
  }
  return painting;
}

}  // namespace vuldo
