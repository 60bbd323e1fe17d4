// The two pages of magic, light parchment under the game's dark red text: the spell sheet of the spellbook
// and the spellmaker. Each has a label before every value that the game writes, the boxes of the spell and
// its effects, and its buttons along the foot, at the places where the game reads the pointer.

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "sample/pictures/faces.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

namespace fixed = SamplePaletteIndex;

using Rect = PictureRect;

const std::uint8_t Ink = RampIndex(SampleRamp::Umber, 3);

// The page: parchment with a fibre, darker towards its rim, in a wooden frame.
PictureCanvas Page(SampleRandom& random) {
  PictureCanvas canvas(320, 200);
  const TilingTexture grain(random, 64, 16);
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 320; ++x) {
      const std::int32_t rim = std::min({x, y, 319 - x, 199 - y});
      const std::int32_t level = 222 + (grain.At(x, y) - 128) / 10 - std::max(0, 12 - rim) * 4;
      canvas.SetShade(x, y, SampleRamp::Parchment, level);
    }
  }
  canvas.Bevel(0, 0, 320, 200, SampleRamp::Wood, 3);
  return canvas;
}

// A value's place: a faint rule under it, and its label set to end just before it, on the line of the
// value that the game writes in `value_face` at the top of the place. The text face's letters stand a row
// taller than the small face's, so a label beside them starts a row lower.
void Field(PictureCanvas& canvas, std::string_view label, const Rect& value, SampleFaceKind value_face) {
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  const std::int32_t y = value.Y + (value_face == SampleFaceKind::Text ? 1 : 0);
  canvas.FillRect(value.X, value.Y + value.Height, value.Width, 1, RampIndex(SampleRamp::Parchment, 8));
  DrawFaceText(canvas, face, label, value.X - 2 - face.Measure(label), y, Ink);
}

// A sunken box on the page.
void Box(PictureCanvas& canvas, const Rect& box) {
  canvas.ShadeRect(box.X, box.Y, box.Width, box.Height, SampleRamp::Parchment, 236);
  canvas.Bevel(box.X, box.Y, box.Width, box.Height, SampleRamp::Parchment, 1, true);
}

// The page's frame is 3 pixels wide; a button at the foot keeps a row and a column of parchment from it.
constexpr std::int32_t PageInside = 4;

// A raised brass button with its word. The game's target may run to the screen's edge: the button's face is
// the part of it that lies inside the page's frame.
void Button(PictureCanvas& canvas, std::string_view label, const Rect& target) {
  const std::int32_t right = std::min(target.X + target.Width, 320 - PageInside);
  const std::int32_t bottom = std::min(target.Y + target.Height, 200 - PageInside);
  const Rect button{target.X, target.Y, right - target.X, bottom - target.Y};
  canvas.ShadeRect(button.X, button.Y, button.Width, button.Height, SampleRamp::Brass, 90);
  canvas.Bevel(button.X, button.Y, button.Width, button.Height, SampleRamp::Brass, 1);
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  DrawCentredFaceText(canvas, face, label, button.X + button.Width / 2,
                      button.Y + (button.Height - face.Height) / 2, fixed::LightText,
                      RampIndex(SampleRamp::Ink, 1));
}

void Heading(PictureCanvas& canvas, std::string_view title) {
  DrawCentredFaceText(canvas, SampleFaceOf(SampleFaceKind::Small), title, 160, 6,
                      RampIndex(SampleRamp::Blood, 5));
}

// The spellbook's sheet of one spell: who and what it costs at the top, the spell, its target, element and
// points, the effects' box, and next, previous, the effects' pages and exit at the foot.
PictureCanvas SpellSheet(SampleRandom& random) {
  PictureCanvas canvas = Page(random);
  Heading(canvas, "Spellbook");
  Field(canvas, "Name", {46, 23, 148, 9}, SampleFaceKind::Text);
  Field(canvas, "Level", {43, 34, 50, 9}, SampleFaceKind::Text);
  Field(canvas, "Gold", {247, 23, 61, 9}, SampleFaceKind::Small);
  Field(canvas, "Price", {261, 34, 47, 9}, SampleFaceKind::Small);
  Box(canvas, {10, 45, 300, 27});
  Field(canvas, "Spell", {73, 48, 128, 9}, SampleFaceKind::Text);
  Field(canvas, "Target", {56, 60, 140, 9}, SampleFaceKind::Small);
  Field(canvas, "Save Vs.", {244, 49, 64, 9}, SampleFaceKind::Small);
  Field(canvas, "Points", {261, 60, 47, 9}, SampleFaceKind::Small);
  Box(canvas, {12, 72, 296, 100});
  DrawFaceText(canvas, SampleFaceOf(SampleFaceKind::Small), "Effects", 18, 75, Ink);
  constexpr std::array<std::tuple<std::string_view, Rect>, 4> Buttons = {{
      {"Next", {6, 184, 67, 16}},
      {"Previous", {92, 184, 80, 16}},
      {"Effects", {201, 184, 73, 16}},
      {"Exit", {282, 184, 38, 16}},
  }};
  // The box that deletes a spell of the player's own ends where the targets begin, above the previous
  // button: the faces start two rows lower, so that parchment parts the box from the buttons.
  constexpr std::int32_t FaceDrop = 2;
  for (const auto& [label, rect] : Buttons)
    Button(canvas, label, {rect.X, rect.Y + FaceDrop, rect.Width, rect.Height - FaceDrop});
  return canvas;
}

// The spellmaker: the same header, the fields of the spell as boxes the player picks, the button that adds an
// effect, the three effects' boxes, the line of the status text, and new, buy and exit at the foot. The buy
// button reads "Buy Spell", the words of the page's help.
PictureCanvas Spellmaker(SampleRandom& random) {
  PictureCanvas canvas = Page(random);
  Heading(canvas, "Spellmaker");
  Field(canvas, "Name", {45, 23, 148, 9}, SampleFaceKind::Text);
  Field(canvas, "Level", {46, 33, 40, 9}, SampleFaceKind::Text);
  Field(canvas, "Gold", {240, 24, 65, 9}, SampleFaceKind::Small);
  Field(canvas, "Price", {250, 34, 55, 9}, SampleFaceKind::Small);
  // The labels in the fields' boxes stand on the lines of the values that the game writes beside them.
  const SampleFace& small = SampleFaceOf(SampleFaceKind::Small);
  Box(canvas, {67, 46, 134, 12});
  DrawFaceText(canvas, small, "Spell", 65 - small.Measure("Spell"), 49, Ink);
  Box(canvas, {16, 57, 180, 12});
  DrawFaceText(canvas, small, "Target", 18, 60, Ink);
  Box(canvas, {201, 46, 106, 12});
  DrawFaceText(canvas, small, "Save Vs.", 203, 49, Ink);
  Field(canvas, "Points", {260, 60, 45, 9}, SampleFaceKind::Small);
  Button(canvas, "Effects", {16, 68, 41, 11});
  for (const std::int32_t y : {81, 108, 135}) Box(canvas, {16, y, 290, 27});
  canvas.FillRect(18, 184, 286, 1, RampIndex(SampleRamp::Parchment, 8));
  constexpr std::array<std::tuple<std::string_view, Rect>, 3> Buttons = {{
      {"New", {9, 186, 46, 13}},
      {"Buy Spell", {201, 186, 45, 13}},
      {"Exit", {286, 186, 21, 13}},
  }};
  for (const auto& [label, rect] : Buttons) Button(canvas, label, rect);
  return canvas;
}

}  // namespace

SamplePainting PaintSpellSheets(SamplePaintInput& input) {
  const std::string_view name = input.Entry.Name;
  SamplePainting painting;
  if (name == "CHARSPEL.IMG") painting.Frames.push_back(SpellSheet(input.Random).Picture());
  if (name == "SPELLMKR.IMG") painting.Frames.push_back(Spellmaker(input.Random).Picture());
  RequireArgument(painting.Frames.size() == 1 && input.Entry.EmbeddedPalette, "entry");
  const auto& master = SampleMasterPalette();
  painting.SixBitPalette = std::vector<std::uint8_t>(master.begin(), master.end());
  return painting;
}

}  // namespace vuldo
