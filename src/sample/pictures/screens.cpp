// Screens and small interface pictures: the title, the main menu, the pause screen, the equipment screen, the
// parchment, the class list, the loot pop-up, the pointer, the portrait grounds of the HUD and the two dither
// ramps of the sky and the opening of boxes.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

#include "sample/pictures/faces.h"
#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

namespace fixed = SamplePaletteIndex;

constexpr std::array<std::int32_t, 16> Bayer = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// Every byte 1 to 8: 8 at the zenith (the top row), 1 at the horizon (the middle row), 8 again at the
// bottom, the steps between spread by an ordered dither. The second ramp uses the dither turned about.
IndexedPictureToWrite DitherRamp(bool second) {
  constexpr std::int32_t Width = 8;
  constexpr std::int32_t Height = 100;
  constexpr std::int32_t Horizon = 50;
  IndexedPictureToWrite picture{.Width = Width, .Height = Height};
  for (std::int32_t y = 0; y < Height; ++y) {
    for (std::int32_t x = 0; x < Width; ++x) {
      const std::int32_t sixteenths = std::abs(y - Horizon) * 7 * 16 / Horizon;
      const std::int32_t threshold =
          second ? Bayer[((3 - (y & 3)) * 4) + (3 - (x & 3))] : Bayer[(y & 3) * 4 + (x & 3)];
      const std::int32_t value = 1 + sixteenths / 16 + (sixteenths % 16 > threshold ? 1 : 0);
      picture.Indices.push_back(static_cast<std::uint8_t>(std::clamp(value, 1, 8)));
    }
  }
  return picture;
}

// The arrow block beside the attribute being raised on the character sheet, whose halves are also the
// questionnaire's scroll arrows: an up triangle in the upper 8 x 8, a down triangle in the lower, in gold on
// black, the picture's colour key.
IndexedPictureToWrite UpDownArrows() {
  IndexedPictureToWrite frame{.Width = 8, .Height = 16};
  frame.Indices.assign(8 * 16, SamplePaletteIndex::Black);
  for (int row = 0; row < 4; ++row) {
    for (int x = 3 - row; x <= 4 + row; ++x) {
      frame.Indices[static_cast<std::size_t>((2 + row) * 8 + x)] = SamplePaletteIndex::Gold;
      frame.Indices[static_cast<std::size_t>((13 - row) * 8 + x)] = SamplePaletteIndex::Gold;
    }
  }
  return frame;
}

IndexedPictureToWrite Pointer() {
  // An arrow with its tip on (0, 0): a brass head, lit along its left edge, a dark edge, and a short tail.
  // It is the interface's gold, so that nobody takes it for the system's white arrow.
  PictureCanvas canvas(16, 16);
  for (std::int32_t y = 0; y < 11; ++y)
    canvas.FillRect(0, y, y * 7 / 10 + 1, 1, RampIndex(SampleRamp::Brass, 13));
  canvas.Line(3, 9, 7, 14, RampIndex(SampleRamp::Brass, 13));
  canvas.Line(4, 9, 8, 14, RampIndex(SampleRamp::Brass, 10));
  canvas.Line(0, 0, 0, 10, RampIndex(SampleRamp::Brass, 15));
  canvas.Outline(RampIndex(SampleRamp::Ink, 1));
  return canvas.Picture();
}

// The portrait's ground in each state: well, diseased, poisoned, near death, drunk.
IndexedPictureToWrite PortraitGround(int state) {
  constexpr std::array<SampleRamp, 5> Ramps = {SampleRamp::Slate, SampleRamp::Leaf, SampleRamp::Heather,
                                               SampleRamp::Blood, SampleRamp::Brass};
  PictureCanvas canvas(40, 29);
  for (std::int32_t y = 0; y < 29; ++y) {
    for (std::int32_t x = 0; x < 40; ++x) canvas.SetShade(x, y, Ramps[state], 40 + y * 3);
  }
  canvas.Bevel(0, 0, 40, 29, Ramps[state], 1, true);
  return canvas.Picture();
}

void SkyAndHills(PictureCanvas& canvas, SampleRandom& random, bool keep) {
  const std::int32_t w = canvas.Width();
  const std::int32_t h = canvas.Height();
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      // Night blue at the top warming to a dusk glow at the horizon.
      if (y < 110) {
        canvas.SetShade(x, y, SampleRamp::Slate, 30 + y * 90 / 110);
      } else {
        canvas.SetShade(x, y, SampleRamp::Flame, 40 + (y - 110) * 2);
      }
    }
  }
  for (int star = 0; star < 60; ++star) {
    const auto x = static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(w)));
    const auto y = static_cast<std::int32_t>(random.Below(80));
    canvas.Set(x, y, RampIndex(SampleRamp::Pale, star % 3 == 0 ? 15 : 11));
  }
  // Two ridges of hills, the far one lighter, and a hilltop keep against the glow.
  const TilingNoise far(random, 320, 40);
  const TilingNoise near(random, 320, 20);
  for (std::int32_t x = 0; x < w; ++x) {
    const std::int32_t far_top = 118 + (far.At(x, 0) - 128) / 6;
    const std::int32_t near_top = 146 + (near.At(x, 0) - 128) / 5;
    for (std::int32_t y = far_top; y < h; ++y) canvas.SetShade(x, y, SampleRamp::Heather, 40);
    for (std::int32_t y = near_top; y < h; ++y) canvas.SetShade(x, y, SampleRamp::Ink, 150 - (y - near_top));
  }
  if (!keep) return;
  const std::uint8_t keep_colour = RampIndex(SampleRamp::Ink, 4);
  canvas.FillRect(236, 96, 30, 26, keep_colour);
  canvas.FillRect(230, 84, 10, 38, keep_colour);
  canvas.FillRect(262, 88, 10, 34, keep_colour);
  for (std::int32_t x = 230; x < 272; x += 4)
    canvas.FillRect(x, x < 240 || x >= 262 ? (x < 240 ? 81 : 85) : 93, 2, 3, keep_colour);
  canvas.Set(250, 104, RampIndex(SampleRamp::Flame, 15));
  canvas.Set(243, 110, RampIndex(SampleRamp::Flame, 13));
}

// Text drawn `scale` times larger, pixel by pixel, in `index` over a one-pixel shadow.
void LargeText(PictureCanvas& canvas, const SampleFace& face, std::string_view text, std::int32_t centre_x,
               std::int32_t y, std::int32_t scale, std::uint8_t index, std::uint8_t shadow) {
  PictureCanvas small(face.Measure(text) + 2, face.Height + 2);
  DrawFaceText(small, face, text, 0, 0, 1);
  const std::int32_t x0 = centre_x - small.Width() * scale / 2;
  for (const auto& [dx, dy, colour] : {std::tuple{2, 2, shadow}, std::tuple{0, 0, index}}) {
    for (std::int32_t sy = 0; sy < small.Height(); ++sy) {
      for (std::int32_t sx = 0; sx < small.Width(); ++sx) {
        if (small.At(sx, sy) == 0) continue;
        canvas.FillRect(x0 + sx * scale + dx, y + sy * scale + dy, scale, scale, colour);
      }
    }
  }
}

void MenuButton(PictureCanvas& canvas, std::int32_t k, std::string_view label) {
  const std::int32_t x = 80;
  const std::int32_t y = 88 + 24 * k;
  canvas.ShadeRect(x, y, 160, 20, SampleRamp::Slate, 60);
  canvas.Bevel(x, y, 160, 20, SampleRamp::Brass, 2);
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Display);
  DrawCentredFaceText(canvas, face, label, x + 80, y + (20 - face.Height) / 2 + 1, fixed::LightText,
                      RampIndex(SampleRamp::Ink, 1));
}

constexpr std::int32_t SubtitleBandTop = 57;
constexpr std::int32_t SubtitleBandHeight = 17;

IndexedPictureToWrite Menu(SampleRandom& random) {
  PictureCanvas canvas(320, 200);
  SkyAndHills(canvas, random, true);
  // The subtitle lies on one clean shade of the sky, where the dusk would otherwise dither behind it: the
  // shade is the sky's own there, so the band's edges fade into the gradient.
  canvas.ShadeRect(0, SubtitleBandTop, 320, SubtitleBandHeight, SampleRamp::Slate, 80);
  LargeText(canvas, SampleFaceOf(SampleFaceKind::Display), "VULDO", 160, 14, 4,
            RampIndex(SampleRamp::Brass, 14), RampIndex(SampleRamp::Ink, 1));
  DrawCentredFaceText(canvas, SampleFaceOf(SampleFaceKind::Text), "The sample world of Velmarra", 160, 62,
                      RampIndex(SampleRamp::Parchment, 14), RampIndex(SampleRamp::Ink, 1));
  constexpr std::array<std::string_view, 4> Labels = {"New Game", "Load Game", "Import Classic Save", "Exit"};
  for (std::int32_t k = 0; k < 4; ++k) MenuButton(canvas, k, Labels[k]);
  return canvas.Picture();
}

IndexedPictureToWrite Title(SampleRandom& random) {
  PictureCanvas canvas(320, 200);
  SkyAndHills(canvas, random, false);
  const std::uint8_t shadow = RampIndex(SampleRamp::Ink, 1);
  LargeText(canvas, SampleFaceOf(SampleFaceKind::Display), "VULDO", 160, 12, 5,
            RampIndex(SampleRamp::Brass, 14), shadow);
  const SampleFace& text = SampleFaceOf(SampleFaceKind::Text);
  // A dark panel under the words, so that they read against the bright sky.
  canvas.ShadeRect(30, 63, 260, 42, SampleRamp::Slate, 36);
  canvas.Bevel(30, 63, 260, 42, SampleRamp::Brass, 1);
  DrawCentredFaceText(canvas, SampleFaceOf(SampleFaceKind::Display), "The Sample World of Velmarra", 160, 68,
                      RampIndex(SampleRamp::Parchment, 14), shadow);
  DrawCentredFaceText(canvas, text, "An original world, generated for this game.", 160, 84,
                      RampIndex(SampleRamp::Pale, 13), shadow);
  DrawCentredFaceText(canvas, text, "Your own copy of the classic data plays the rest.", 160, 94,
                      RampIndex(SampleRamp::Pale, 13), shadow);
  return canvas.Picture();
}

// The character sheet: a slate panel on the left with the labels of the values that the game writes beside
// them, and the Done button; the rest is the colour key of its top-left pixel, where the body shows through.
IndexedPictureToWrite CharacterSheet() {
  PictureCanvas canvas(320, 200);
  canvas.ShadeRect(4, 4, 178, 192, SampleRamp::Slate, 40);
  canvas.Bevel(4, 4, 178, 192, SampleRamp::Slate, 2);
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  const std::uint8_t ink = RampIndex(SampleRamp::Parchment, 12);
  constexpr std::array<std::string_view, 8> Attributes = {"Str", "Int", "Wil", "Agi",
                                                          "Spd", "End", "Per", "Luc"};
  for (std::int32_t i = 0; i < 8; ++i) DrawFaceText(canvas, face, Attributes[i], 10, 52 + 8 * i, ink);
  // The labels in the sheet's own words, each ending at the right of its place so that it fits before the
  // value. The first column's labels end a column short of their places, where the arrows leave room; the
  // second column's fill the room between the two columns' boxes.
  constexpr std::array<std::tuple<std::string_view, std::int32_t, std::int32_t>, 9> Derived = {{
      {"Damage", 83, 52},
      {"Max Hits", 143, 52},
      {"Spell Pts", 83, 60},
      {"Magic Def", 83, 68},
      {"To Hit", 83, 76},
      {"To Defend", 143, 76},
      {"Health", 83, 92},
      {"Heal Mod", 143, 92},
      {"Charisma", 83, 100},
  }};
  // Each derived value sits in a sunken slot that is its box, with panel between the slot and its own label
  // and a column of panel between the slot and the label that follows it in the row, so that a value set at
  // the right of its box reads with its own label, not the next one. The slot holds the glyphs' five inked
  // rows and a lit rim below them, and leaves two rows of panel between the slots of one column, clear of
  // the labels above.
  constexpr std::array<std::tuple<std::int32_t, std::int32_t, std::int32_t>, 9> Slots = {{
      {86, 52, 22},
      {145, 52, 26},
      {86, 60, 60},
      {86, 68, 22},
      {86, 76, 22},
      {145, 76, 26},
      {86, 92, 22},
      {145, 92, 26},
      {86, 100, 22},
  }};
  const std::uint8_t rim = RampIndex(SampleRamp::Slate, 6);
  for (const auto& [x, y, width] : Slots) {
    canvas.ShadeRect(x, y, width, 5, SampleRamp::Slate, 0);
    canvas.FillRect(x, y + 5, width, 1, rim);
  }
  // The labels' words stand two columns apart, a column closer than the face's space. "To Defend" then
  // leaves three blank columns on either side of its ink: after a value set at the right of the slot before
  // it, as during play, and before one set at the left of the slot after it, as at creation.
  const SampleFace& close = SampleFaceOf(SampleFaceKind::Close);
  const std::int32_t word_gap = close.Measure(" ") - 1;
  for (auto [label, right, y] : Derived) {
    std::int32_t x = right - close.Measure(label) + static_cast<std::int32_t>(std::ranges::count(label, ' '));
    for (std::size_t space = label.find(' '); space != std::string_view::npos; space = label.find(' ')) {
      x = DrawFaceText(canvas, close, label.substr(0, space), x, y, ink) + word_gap;
      label.remove_prefix(space + 1);
    }
    DrawFaceText(canvas, close, label, x, y, ink);
  }
  constexpr std::array<std::pair<std::string_view, std::int32_t>, 5> Status = {
      {{"HP", 127}, {"Fat", 135}, {"Gold", 143}, {"Exp", 158}, {"Lvl", 167}}};
  for (const auto& [label, y] : Status) DrawFaceText(canvas, face, label, 8, y, ink);
  canvas.ShadeRect(15, 179, 21, 13, SampleRamp::Brass, 90);
  canvas.Bevel(15, 179, 21, 13, SampleRamp::Brass, 1);
  // The label is set with one blank column between its letters, not the face's two, so that with its shadow
  // it sits inside the 21-pixel button with room on both sides.
  constexpr std::string_view Done = "Done";
  std::int32_t inked = -1;  // the last letter's blank column is no ink
  for (std::size_t i = 0; i < Done.size(); ++i) inked += face.Measure(Done.substr(i, 1)) - 1;
  std::int32_t x = 15 + (21 - (inked + 1)) / 2;
  for (std::size_t i = 0; i < Done.size(); ++i)
    x = DrawFaceText(canvas, face, Done.substr(i, 1), x, 182, fixed::LightText,
                     RampIndex(SampleRamp::Ink, 1)) -
        1;
  return canvas.Picture();
}

std::int32_t PaperFibre(std::int32_t x, std::int32_t y);

// The window of the equipment screen's right half, where the paper doll shows through: columns 174 to 317,
// up to row 185, under an elliptical arch that springs from row 48 and rises to row 3. The doll and all its
// gear fill nearly the whole of it: the staff in the right hand reaches x 176 on row 45, the largest shield
// on the left arm x 317, a helm row 5 and the feet row 184. A trade's list draws the screen without a doll,
// on black, so the arch shows there as a dark doorway in the wall.
bool InDollWindow(std::int32_t x, std::int32_t y) {
  if (x < 174 || x > 317 || y < 0 || y > 185) return false;
  if (y >= 48) return true;
  // Twice the distance of the pixel's centre from the arch's middle column, 245.5, and from its springing
  // row, 48, against the half-width 72 and the rise 45.
  const std::int64_t across = 2 * x - 491;
  const std::int64_t up = 95 - 2 * y;
  return across * across * 8100 + up * up * 20736 <= std::int64_t{20736} * 8100;
}

// The right half: a wall of slate blocks round the doll's window, whose edge is a brass moulding, and a
// ledge along the foot where the game writes what the ratings mean.
void DrawDollWall(PictureCanvas& canvas) {
  constexpr std::int32_t Left = 171;
  constexpr std::int32_t Width = 320 - Left;
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = Left; x < 320; ++x) {
      // Courses 12 rows high of blocks 24 wide, each course set half a block along from the last.
      const std::int32_t course = y / 12;
      const std::int32_t along = (x - Left + (course % 2) * 12) % 24;
      const std::int32_t level = y % 12 == 11 || along == 23 ? 15 : y % 12 == 0 || along == 0 ? 60 : 40;
      canvas.SetShade(x, y, SampleRamp::Slate, level);
    }
  }
  canvas.ShadeRect(Left, 186, Width, 14, SampleRamp::Slate, 50);
  canvas.FillRect(Left, 186, Width, 1, RampIndex(SampleRamp::Slate, 7));
  canvas.FillRect(Left, 187, Width, 1, RampIndex(SampleRamp::Slate, 1));
  canvas.Bevel(Left, 0, Width, 200, SampleRamp::Slate, 2);
  // The arch's moulding: the ring of pixels touching the window in dark brass, the ring beyond it in light.
  // The jambs below it are the wall's own frame.
  const auto within = [](std::int32_t x, std::int32_t y, std::int32_t reach) {
    for (std::int32_t dy = -reach; dy <= reach; ++dy)
      for (std::int32_t dx = -reach; dx <= reach; ++dx)
        if (InDollWindow(x + dx, y + dy)) return true;
    return false;
  };
  for (std::int32_t y = 0; y < 48; ++y) {
    for (std::int32_t x = 174; x < 318; ++x) {
      if (InDollWindow(x, y)) continue;
      if (within(x, y, 1))
        canvas.SetShade(x, y, SampleRamp::Brass, 70);
      else if (within(x, y, 2))
        canvas.SetShade(x, y, SampleRamp::Brass, 150);
    }
  }
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = Left; x < 320; ++x)
      if (InDollWindow(x, y)) canvas.Set(x, y, 0);
}

// The equipment screen: a slate panel on the left with the sunken list, the detail box, the two scroll
// arrows and the three buttons along its foot; on the right a wall with the doll's window, index 0.
IndexedPictureToWrite EquipmentScreen() {
  PictureCanvas canvas(320, 200);
  DrawDollWall(canvas);
  // The panel's frame runs round the whole of it, down to the screen's foot, with its buttons inside.
  canvas.ShadeRect(0, 0, 171, 200, SampleRamp::Slate, 40);
  canvas.Bevel(0, 0, 171, 200, SampleRamp::Slate, 2);
  // The list is grained grey stone. The game writes its rows in six colours: what may be equipped in the
  // parchment's dark ink, what may not in red, the plain rows in light grey and magic in cyan, the worn and
  // the worn magic in orange and pale cyan with a black shadow. Light paper would hide the grey and leave
  // only its shadow, which reads as a blur, and a middle tan would hide the orange; on this cool middle grey
  // the dark inks, the light ones and the orange all stand apart from the ground.
  for (std::int32_t y = 54; y < 125; ++y)
    for (std::int32_t x = 8; x < 162; ++x) canvas.SetShade(x, y, SampleRamp::Stone, 150 + PaperFibre(x, y));
  canvas.Bevel(7, 53, 156, 73, SampleRamp::Slate, 1, true);
  canvas.ShadeRect(8, 145, 154, 30, SampleRamp::Ink, 30);
  canvas.Bevel(7, 144, 156, 32, SampleRamp::Slate, 1, true);
  for (const auto& [x, up] : {std::pair{139, true}, std::pair{7, false}}) {
    canvas.ShadeRect(x, 126, 24, 14, SampleRamp::Brass, 80);
    canvas.Bevel(x, 126, 24, 14, SampleRamp::Brass, 1);
    for (std::int32_t row = 0; row < 4; ++row) {
      const std::int32_t ty = up ? 130 + row : 136 - row;
      canvas.FillRect(x + 12 - row, ty, 2 * row + 1, 1, fixed::LightText);
    }
  }
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  const std::uint8_t shadow = RampIndex(SampleRamp::Ink, 1);
  // The buttons lie in a sunken tray of plain ground along the foot. The game's targets for them run from x
  // 0, 57 and 114, 57 wide, from row 180 to the screen's foot; each face lies 4 pixels in from its target's
  // sides and a row below its top, so that the frame and the tray run round it. A trade's list covers the
  // two faces it does not take with the tray's ground.
  canvas.FillRect(2, 179, 167, 19, RampIndex(SampleRamp::Slate, 2));
  canvas.Bevel(2, 179, 167, 19, SampleRamp::Slate, 1, true);
  constexpr std::array<std::pair<std::string_view, std::int32_t>, 3> Buttons = {
      {{"Exit", 0}, {"Spells", 57}, {"Drop", 114}}};
  for (const auto& [label, target] : Buttons) {
    const std::int32_t x = target + 4;
    canvas.ShadeRect(x, 181, 49, 15, SampleRamp::Brass, 90);
    canvas.Bevel(x, 181, 49, 15, SampleRamp::Brass, 1);
    DrawCentredFaceText(canvas, face, label, x + 24, 185, fixed::LightText, shadow);
  }
  // The game writes the character's level from x 133 on row 23 with no word of its own: the picture names
  // it, in the text face and the gold of the game's figures beside it.
  const SampleFace& text = SampleFaceOf(SampleFaceKind::Text);
  DrawFaceText(canvas, text, "Level", 129 - text.Measure("Level"), 23, RampIndex(SampleRamp::Brass, 9),
               shadow);
  return canvas.Picture();
}

// The label of the bonus points, whose count the game writes after it; on the colour key.
IndexedPictureToWrite BonusLabel() {
  PictureCanvas canvas(96, 24);
  DrawFaceText(canvas, SampleFaceOf(SampleFaceKind::Small), "Bonus", 2, 4, fixed::LightText);
  return canvas.Picture();
}

// The pause screen, laid over the paused view (index 0 lets it show): a slate band with the sound and music
// steps, whose percentages the game writes between their arrows, the place of the settings button that the
// game draws itself, and the row of five buttons along its foot.
IndexedPictureToWrite PauseScreen() {
  PictureCanvas canvas(320, 200);
  canvas.ShadeRect(0, 62, 320, 85, SampleRamp::Slate, 40);
  canvas.Bevel(0, 62, 320, 56, SampleRamp::Brass, 1);
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  const std::uint8_t shadow = RampIndex(SampleRamp::Ink, 1);
  for (const auto& [label, x] : {std::pair<std::string_view, std::int32_t>{"Sound", 54},
                                 std::pair<std::string_view, std::int32_t>{"Music", 127}}) {
    DrawCentredFaceText(canvas, face, label, x, 68, fixed::LightText, shadow);
    canvas.ShadeRect(x - 12, 90, 25, 14, SampleRamp::Ink, 40);
    canvas.Bevel(x - 12, 90, 25, 14, SampleRamp::Slate, 1, true);
    for (const auto& [y, up] : {std::pair{79, true}, std::pair{104, false}}) {
      canvas.ShadeRect(x - 8, y, 17, 10, SampleRamp::Brass, 80);
      canvas.Bevel(x - 8, y, 17, 10, SampleRamp::Brass, 1);
      // A small triangle pointing up for louder, down for softer.
      for (std::int32_t row = 0; row < 3; ++row) {
        const std::int32_t ty = up ? y + 3 + row : y + 6 - row;
        canvas.FillRect(x - row, ty, 2 * row + 1, 1, fixed::LightText);
      }
    }
  }
  DrawCentredFaceText(canvas, face, "Paused", 234, 70, RampIndex(SampleRamp::Brass, 14), shadow);
  canvas.Bevel(161, 87, 147, 17, SampleRamp::Brass, 1);
  constexpr std::array<std::tuple<std::string_view, std::int32_t, std::int32_t>, 5> Buttons = {{
      {"New", 0, 65},
      {"Save", 65, 64},
      {"Load", 129, 64},
      {"Quit", 193, 64},
      {"Resume", 257, 63},
  }};
  const SampleFace& display = SampleFaceOf(SampleFaceKind::Display);
  for (const auto& [label, x, width] : Buttons) {
    canvas.ShadeRect(x, 118, width, 29, SampleRamp::Slate, 60);
    canvas.Bevel(x, 118, width, 29, SampleRamp::Brass, 2);
    DrawCentredFaceText(canvas, display, label, x + width / 2, 118 + (29 - display.Height) / 2 + 1,
                        fixed::LightText, shadow);
  }
  return canvas.Picture();
}

// A faint fibre in light paper, the same on every tile at the same place so that the tiles join.
std::int32_t PaperFibre(std::int32_t x, std::int32_t y) {
  const std::uint32_t h = static_cast<std::uint32_t>(x * 73 + y * 151) * 2654435761u;
  return static_cast<std::int32_t>(h >> 28) - 8;
}

// The parchment of the dialogs, as nine 20 × 20 tiles (the corners, the edges and the middle, row by row)
// that join: light paper, darker towards a brown rolled rim, the outermost corner pixels cut away.
std::vector<IndexedPictureToWrite> ParchmentTiles() {
  constexpr std::int32_t Size = 20;
  std::vector<IndexedPictureToWrite> tiles;
  for (std::int32_t tile = 0; tile < 9; ++tile) {
    const std::int32_t column = tile % 3;
    const std::int32_t row = tile / 3;
    PictureCanvas canvas(Size, Size);
    for (std::int32_t y = 0; y < Size; ++y) {
      for (std::int32_t x = 0; x < Size; ++x) {
        // The distance to the nearest outer edge of the whole sheet, from this tile's place in it.
        std::int32_t edge = Size;
        if (column == 0) edge = std::min(edge, x);
        if (column == 2) edge = std::min(edge, Size - 1 - x);
        if (row == 0) edge = std::min(edge, y);
        if (row == 2) edge = std::min(edge, Size - 1 - y);
        const bool corner = column != 1 && row != 1;
        const std::int32_t dx = column == 0 ? x : Size - 1 - x;
        const std::int32_t dy = row == 0 ? y : Size - 1 - y;
        if (corner && dx + dy < 2) continue;
        if (edge < 2) {
          canvas.SetShade(x, y, SampleRamp::Umber, edge == 0 ? 90 : 130);
        } else {
          const std::int32_t level = 214 - std::max(0, 6 - edge) * 8 + PaperFibre(x, y);
          canvas.SetShade(x, y, SampleRamp::Parchment, level);
        }
      }
    }
    tiles.push_back(canvas.Picture());
  }
  return tiles;
}

// The pop-up list of classes: a dark band under the light title at its top, over a light parchment list whose
// names the game writes in dark brown, in a brass frame. The top-left pixel is the colour key, so the corners
// are cut away in index 0.
IndexedPictureToWrite ClassPopup() {
  constexpr std::int32_t Width = 200;
  constexpr std::int32_t Height = 123;
  PictureCanvas canvas(Width, Height);
  canvas.ShadeRect(1, 1, Width - 2, Height - 2, SampleRamp::Brass, 110);
  for (std::int32_t y = 36; y < Height - 6; ++y)
    for (std::int32_t x = 6; x < Width - 6; ++x)
      canvas.SetShade(x, y, SampleRamp::Parchment, 200 + PaperFibre(x, y));
  canvas.ShadeRect(6, 6, Width - 12, 30, SampleRamp::Slate, 40);
  canvas.Bevel(0, 0, Width, Height, SampleRamp::Brass, 2);
  canvas.Bevel(5, 5, Width - 10, Height - 10, SampleRamp::Brass, 1, true);
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{Width - 1, 0}, std::pair{0, Height - 1}, std::pair{Width - 1, Height - 1}})
    canvas.Set(x, y, fixed::Black);
  return canvas.Picture();
}

// The logbook: one light page on a dark desk, ruled faintly under the journal's lines, with a turned corner
// where "More..." shows and a line on how to close it. The lines fall every 8 pixels from y 30 and their
// letters stand on the sixth row, so each rule runs just under them (from y 36, across the whole 260 pixels
// of text) and only the tails of letters such as g and y cross it.
IndexedPictureToWrite Logbook(SampleRandom& random) {
  PictureCanvas canvas(320, 200);
  const TilingTexture grain(random, 64, 16);
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 320; ++x) {
      const bool page = x >= 14 && x < 306 && y >= 14 && y < 190;
      if (!page) {
        canvas.SetShade(x, y, SampleRamp::Wood, 60 + (grain.At(x * 3, y) - 128) / 4);
        continue;
      }
      std::int32_t level = 225 + (grain.At(x, y) - 128) / 10;
      if (y >= 36 && y < 164 && (y - 36) % 8 == 0 && x >= 28 && x < 292) level -= 22;
      canvas.SetShade(x, y, SampleRamp::Parchment, level);
    }
  }
  canvas.Bevel(14, 14, 292, 176, SampleRamp::Parchment, 1);
  // The turned corner at the lower right, the page's button: a fold in the page's own shade with an inked
  // edge, so that it reads as something to press on the last page too.
  constexpr std::int32_t Fold = 22;
  for (std::int32_t i = 0; i < Fold; ++i)
    for (std::int32_t j = 0; j < Fold - i; ++j)
      canvas.SetShade(305 - i, 189 - j, SampleRamp::Parchment, i + j == Fold - 1 ? 90 : 175 - j * 2);
  // How to leave the logbook, under the last ruled line where no journal line reaches.
  DrawFaceText(canvas, SampleFaceOf(SampleFaceKind::Text), "Esc or right-click closes the logbook.", 30, 174,
               RampIndex(SampleRamp::Umber, 9));
  return canvas.Picture();
}

// The loot pop-up, placed at (56, 10) over the view: a dark box in a brass frame, its title, the sunken well
// where the game lists the things (from (29, 24), seven rows of 9), and the up and down arrows at (9, 9)
// and (9, 82) with the track between them.
IndexedPictureToWrite LootPopup() {
  constexpr std::int32_t Width = 200;
  constexpr std::int32_t Height = 100;
  PictureCanvas canvas(Width, Height);
  canvas.ShadeRect(0, 0, Width, Height, SampleRamp::Slate, 40);
  canvas.Bevel(0, 0, Width, Height, SampleRamp::Brass, 2);
  DrawCentredFaceText(canvas, SampleFaceOf(SampleFaceKind::Small), "Loot", 110, 10,
                      RampIndex(SampleRamp::Brass, 14), RampIndex(SampleRamp::Ink, 1));
  canvas.ShadeRect(22, 22, 172, 67, SampleRamp::Ink, 30);
  canvas.Bevel(21, 21, 174, 69, SampleRamp::Slate, 1, true);
  canvas.ShadeRect(10, 19, 7, 62, SampleRamp::Ink, 40);
  canvas.Bevel(9, 18, 9, 64, SampleRamp::Slate, 1, true);
  for (const auto& [y, up] : {std::pair{9, true}, std::pair{82, false}}) {
    canvas.ShadeRect(9, y, 9, 9, SampleRamp::Brass, 90);
    canvas.Bevel(9, y, 9, 9, SampleRamp::Brass, 1);
    for (std::int32_t row = 0; row < 3; ++row)
      canvas.FillRect(13 - row, up ? y + 3 + row : y + 5 - row, 2 * row + 1, 1, fixed::LightText);
  }
  return canvas.Picture();
}

}  // namespace

SamplePainting PaintScreens(SamplePaintInput& input) {
  const std::string_view name = input.Entry.Name;
  SamplePainting painting;
  if (name == "DITHER.IMG" || name == "DITHER2.IMG")
    painting.Frames.push_back(DitherRamp(name == "DITHER2.IMG"));
  if (name == "VULDORW.IMG") painting.Frames.push_back(Pointer());
  if (name == "UPDOWN.IMG") {
    RequireArgument(input.Entry.Width == 8 && input.Entry.Height == 16, "entry");
    painting.Frames.push_back(UpDownArrows());
  }
  if (name == "STATUS.CIF") {
    for (int state = 0; state < input.Entry.Frames; ++state) painting.Frames.push_back(PortraitGround(state));
  }
  if (name == "MENU.IMG") painting.Frames.push_back(Menu(input.Random));
  if (name == "CHARSTAT.IMG") painting.Frames.push_back(CharacterSheet());
  if (name == "EQUIP.IMG") painting.Frames.push_back(EquipmentScreen());
  if (name == "BONUS.IMG") painting.Frames.push_back(BonusLabel());
  if (name == "TITLE.IMG") painting.Frames.push_back(Title(input.Random));
  if (name == "OP.IMG") painting.Frames.push_back(PauseScreen());
  if (name == "PARCH.CIF") painting.Frames = ParchmentTiles();
  if (name == "POPUP2.IMG") painting.Frames.push_back(ClassPopup());
  if (name == "LOGBOOK.IMG") painting.Frames.push_back(Logbook(input.Random));
  if (name == "NEWPOP.IMG") painting.Frames.push_back(LootPopup());
  RequireArgument(!painting.Frames.empty(), "entry");
  return painting;
}

}  // namespace vuldo
