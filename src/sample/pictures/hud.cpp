// The HUD: the bar at the foot of the screen (P1), the compass bezel and the compass strip that slides
// behind it, and the nine arrows that the pointer shows over the view.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string_view>

#include "sample/pictures/faces.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

namespace fixed = SamplePaletteIndex;

constexpr std::int32_t BarTop = 147;

using Box = PictureRect;

// The screen's rectangles, moved onto the bar.
constexpr Box OnBar(Box screen) { return {screen.X, screen.Y - BarTop, screen.Width, screen.Height}; }

constexpr Box Portrait = OnBar({14, 166, 40, 29});
constexpr Box NameBox = OnBar({17, 154, 65, 8});
constexpr std::array<Box, 3> Meters = {
    {OnBar({57, 168, 4, 26}), OnBar({67, 168, 4, 26}), OnBar({77, 168, 4, 26})}};
constexpr Box ScrollUp = OnBar({208, 150, 9, 9});
constexpr Box ScrollDown = OnBar({208, 191, 9, 9});
constexpr Box Messages = OnBar({220, 151, 92, 45});

// The letters over the three meters, four rows high, for the strip between the name box and the meters:
// fatigue, health and magicka, in the meters' own colours.
struct MeterLabel {
  std::array<std::string_view, 4> Art;
  std::uint8_t Colour;
};
const std::array<MeterLabel, 3> MeterLabels = {{
    {{"###", "#..", "##.", "#.."}, fixed::MeterGreen},
    {{"#.#", "###", "#.#", "#.#"}, fixed::MeterRed},
    {{"#...#", "##.##", "#.#.#", "#...#"}, fixed::MeterYellow},
}};

// A dark box: dark fill, lit top, shadowed bottom, and a right edge with its bright side outward.
void DarkBox(PictureCanvas& canvas, Box box) {
  canvas.FillRect(box.X, box.Y, box.Width, box.Height, fixed::BoxFill);
  canvas.FillRect(box.X - 1, box.Y - 1, box.Width + 2, 1, fixed::BoxBottom);
  canvas.FillRect(box.X - 1, box.Y + box.Height, box.Width + 2, 1, fixed::BoxTop);
  canvas.FillRect(box.X + box.Width, box.Y, 1, box.Height, fixed::BoxRight);
  canvas.FillRect(box.X + box.Width + 1, box.Y - 1, 1, box.Height + 2, fixed::BoxBrightRight);
  canvas.FillRect(box.X - 1, box.Y, 1, box.Height, fixed::BoxBottom);
}

void StoneGround(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture grain(random, 64, 16);
  for (std::int32_t y = 0; y < canvas.Height(); ++y) {
    for (std::int32_t x = 0; x < canvas.Width(); ++x) {
      canvas.SetShade(x, y, SampleRamp::Slate, 100 + (grain.At(x, y) - 128) / 8);
    }
  }
  canvas.Bevel(0, 0, canvas.Width(), canvas.Height(), SampleRamp::Slate, 2);
}

using Icon = void (*)(PictureCanvas& canvas, std::int32_t x, std::int32_t y);

const std::uint8_t Steel = RampIndex(SampleRamp::Pale, 13);
const std::uint8_t SteelDark = RampIndex(SampleRamp::Stone, 7);
const std::uint8_t Ink = RampIndex(SampleRamp::Ink, 1);

// Each icon is drawn in a 21 × 14 field whose top left is (x, y).
void SwordIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  canvas.Line(x + 4, y + 12, x + 17, y + 1, Steel);
  canvas.Line(x + 5, y + 12, x + 18, y + 1, SteelDark);
  canvas.Line(x + 3, y + 8, x + 8, y + 13, RampIndex(SampleRamp::Brass, 12));
  canvas.Line(x + 1, y + 13, x + 3, y + 11, RampIndex(SampleRamp::Wood, 8));
}

void MapIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  canvas.FillRect(x + 2, y + 1, 17, 12, fixed::ParchmentLight);
  canvas.FillRect(x + 2, y + 1, 17, 1, fixed::ParchmentDark);
  canvas.FillRect(x + 8, y + 1, 1, 12, fixed::ParchmentDark);
  canvas.FillRect(x + 13, y + 1, 1, 12, fixed::ParchmentDark);
  canvas.Line(x + 4, y + 10, x + 10, y + 5, RampIndex(SampleRamp::Blood, 12));
  canvas.Line(x + 10, y + 5, x + 16, y + 8, RampIndex(SampleRamp::Blood, 12));
}

void StealIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  // A warm hand closing on a gold coin.
  canvas.FillEllipse(x + 13, y + 2, 6, 6, RampIndex(SampleRamp::Brass, 14));
  canvas.Set(x + 15, y + 4, RampIndex(SampleRamp::Brass, 9));
  canvas.FillRect(x + 3, y + 6, 9, 6, RampIndex(SampleRamp::Skin, 10));
  for (std::int32_t finger = 0; finger < 4; ++finger) {
    canvas.FillRect(x + 4 + finger * 2, y + 3, 1, 3, RampIndex(SampleRamp::Skin, 12));
  }
  canvas.FillRect(x + 11, y + 7, 3, 2, RampIndex(SampleRamp::Skin, 12));
  canvas.FillRect(x + 3, y + 12, 9, 1, RampIndex(SampleRamp::Skin, 5));
}

void StatusIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  // A heart.
  const std::uint8_t red = RampIndex(SampleRamp::Blood, 12);
  canvas.FillEllipse(x + 5, y + 2, 6, 6, red);
  canvas.FillEllipse(x + 10, y + 2, 6, 6, red);
  for (std::int32_t row = 0; row < 6; ++row) canvas.FillRect(x + 5 + row, y + 6 + row, 11 - 2 * row, 1, red);
  canvas.Set(x + 7, y + 3, RampIndex(SampleRamp::Blood, 15));
}

void SpellbookIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  canvas.FillRect(x + 4, y + 1, 13, 12, RampIndex(SampleRamp::Heather, 7));
  canvas.FillRect(x + 4, y + 1, 2, 12, RampIndex(SampleRamp::Heather, 4));
  canvas.FillRect(x + 16, y + 2, 1, 10, fixed::ParchmentLight);
  const std::uint8_t star = RampIndex(SampleRamp::Brass, 14);
  canvas.Line(x + 11, y + 3, x + 11, y + 10, star);
  canvas.Line(x + 8, y + 6, x + 14, y + 6, star);
  canvas.Line(x + 9, y + 4, x + 13, y + 8, star);
  canvas.Line(x + 13, y + 4, x + 9, y + 8, star);
}

void JournalIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  canvas.FillRect(x + 3, y + 2, 12, 11, fixed::ParchmentLight);
  for (std::int32_t line = 0; line < 4; ++line)
    canvas.FillRect(x + 5, y + 4 + line * 2, 8, 1, fixed::ParchmentDark);
  canvas.Line(x + 18, y + 1, x + 12, y + 11, RampIndex(SampleRamp::Pale, 15));
  canvas.Line(x + 19, y + 1, x + 13, y + 11, RampIndex(SampleRamp::Stone, 10));
}

void InventoryIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  // A tied sack.
  canvas.FillEllipse(x + 4, y + 4, 13, 10, RampIndex(SampleRamp::Sand, 9));
  canvas.FillEllipse(x + 6, y + 6, 6, 5, RampIndex(SampleRamp::Sand, 12));
  canvas.FillRect(x + 8, y + 1, 5, 3, RampIndex(SampleRamp::Sand, 8));
  canvas.FillRect(x + 8, y + 3, 5, 1, RampIndex(SampleRamp::Blood, 9));
}

void RestIcon(PictureCanvas& canvas, std::int32_t x, std::int32_t y) {
  // A crescent moon over a small fire.
  canvas.FillEllipse(x + 3, y + 0, 9, 9, RampIndex(SampleRamp::Parchment, 14));
  canvas.FillEllipse(x + 6, y - 1, 8, 8, RampIndex(SampleRamp::Slate, 6));
  canvas.FillEllipse(x + 13, y + 6, 5, 7, RampIndex(SampleRamp::Flame, 9));
  canvas.FillEllipse(x + 14, y + 8, 3, 5, RampIndex(SampleRamp::Flame, 15));
  canvas.FillRect(x + 11, y + 12, 9, 2, RampIndex(SampleRamp::Wood, 6));
}

struct HudButton {
  Box Area;
  Icon Draw;
  bool CoolGround;
};

constexpr std::array<HudButton, 8> Buttons = {{
    {OnBar({88, 151, 29, 22}), SwordIcon, false},
    {OnBar({118, 151, 29, 22}), MapIcon, false},
    {OnBar({147, 151, 29, 22}), StealIcon, false},
    {OnBar({177, 151, 29, 22}), StatusIcon, false},
    {OnBar({88, 175, 29, 22}), SpellbookIcon, false},
    {OnBar({118, 175, 29, 22}), JournalIcon, false},
    {OnBar({147, 175, 29, 22}), InventoryIcon, false},
    {OnBar({177, 175, 29, 22}), RestIcon, false},
}};

void Button(PictureCanvas& canvas, const HudButton& button) {
  const Box& b = button.Area;
  const SampleRamp ground = button.CoolGround ? SampleRamp::Sky : SampleRamp::Stone;
  canvas.ShadeRect(b.X, b.Y, b.Width, b.Height, ground, button.CoolGround ? 80 : 120);
  canvas.Bevel(b.X, b.Y, b.Width, b.Height, SampleRamp::Stone, 1);
  canvas.FillRect(b.X + b.Width, b.Y, 1, b.Height, Ink);
  button.Draw(canvas, b.X + 4, b.Y + 4);
}

void Arrow(PictureCanvas& canvas, Box box, bool up) {
  canvas.ShadeRect(box.X, box.Y, box.Width, box.Height, SampleRamp::Stone, 120);
  canvas.Bevel(box.X, box.Y, box.Width, box.Height, SampleRamp::Stone, 1);
  for (std::int32_t row = 0; row < 4; ++row) {
    const std::int32_t y = up ? box.Y + 2 + row : box.Y + box.Height - 3 - row;
    canvas.FillRect(box.X + 4 - row, y, 1 + 2 * row, 1, fixed::LightText);
  }
}

IndexedPictureToWrite PaintBar(SampleRandom& random) {
  PictureCanvas canvas(320, 53);
  StoneGround(canvas, random);
  canvas.ShadeRect(Portrait.X - 2, Portrait.Y - 2, Portrait.Width + 4, Portrait.Height + 4, SampleRamp::Stone,
                   70);
  canvas.Bevel(Portrait.X - 2, Portrait.Y - 2, Portrait.Width + 4, Portrait.Height + 4, SampleRamp::Brass, 1,
               true);
  canvas.FillRect(Portrait.X, Portrait.Y, Portrait.Width, Portrait.Height, RampIndex(SampleRamp::Ink, 3));
  DarkBox(canvas, NameBox);
  for (const Box& meter : Meters) {
    canvas.Bevel(meter.X - 1, meter.Y - 1, meter.Width + 2, meter.Height + 2, SampleRamp::Stone, 1, true);
    canvas.FillRect(meter.X, meter.Y, meter.Width, meter.Height, RampIndex(SampleRamp::Ink, 2));
  }
  // A newcomer cannot tell three bare bars apart: each is named by its letter on a dark strip above it.
  const std::int32_t label_y = NameBox.Y + NameBox.Height + 1;
  canvas.FillRect(Meters[0].X - 1, label_y, Meters[2].X + Meters[2].Width - Meters[0].X + 2, 4,
                  RampIndex(SampleRamp::Ink, 2));
  for (std::size_t m = 0; m < Meters.size(); ++m) {
    const MeterLabel& label = MeterLabels[m];
    const auto width = static_cast<std::int32_t>(label.Art[0].size());
    const std::int32_t x = Meters[m].X + (Meters[m].Width - width) / 2;
    for (std::int32_t row = 0; row < 4; ++row)
      for (std::int32_t column = 0; column < width; ++column)
        if (label.Art[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#')
          canvas.Set(x + column, label_y + row, label.Colour);
  }
  for (const HudButton& button : Buttons) Button(canvas, button);
  Arrow(canvas, ScrollUp, true);
  Arrow(canvas, ScrollDown, false);
  canvas.ShadeRect(ScrollUp.X + 3, ScrollUp.Y + ScrollUp.Height, 3,
                   ScrollDown.Y - ScrollUp.Y - ScrollUp.Height, SampleRamp::Stone, 60);
  DarkBox(canvas, Messages);
  return canvas.Picture();
}

IndexedPictureToWrite PaintCompass(SampleRandom& random) {
  PictureCanvas canvas(38, 17);
  const TilingTexture grain(random, 16, 8);
  for (std::int32_t y = 0; y < 17; ++y) {
    for (std::int32_t x = 0; x < 38; ++x)
      canvas.SetShade(x, y, SampleRamp::Brass, 140 + (grain.At(x, y) - 128) / 4);
  }
  canvas.Bevel(0, 0, 38, 17, SampleRamp::Brass, 1);
  // The pointer of the heading, above the window.
  for (std::int32_t row = 0; row < 4; ++row)
    canvas.FillRect(19 - row, 2 + row, 1 + 2 * row, 1, fixed::MeterRed);
  // The clear window through which the strip shows: all 32 of the strip's columns, 16 left of the pointer and
  // 15 right of it.
  canvas.Bevel(2, 6, 34, 9, SampleRamp::Brass, 1, true);
  canvas.FillRect(3, 7, 32, 7, 0);
  return canvas.Picture();
}

IndexedPictureToWrite PaintSlider() {
  constexpr std::int32_t Width = 289;
  constexpr std::int32_t Period = 256;
  constexpr std::int32_t Sixteenth = Period / 16;
  PictureCanvas canvas(Width, 7, RampIndex(SampleRamp::Parchment, 11));
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  // The HUD centres column ((heading ^ 256) / 2 + 256) % 256 under the pointer. Heading 0 runs along +Y,
  // south, and 128 along +X, west, as the view turns, the automap draws and the townsfolk give directions:
  // north at column 0, east at 64, south at 128, west at 192, the other twelve points between them.
  constexpr std::array<std::string_view, 16> Names = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                      "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  // The window shows 32 columns, an eighth of the turn. Each of the sixteen points stands once, centred on
  // its own column, so the name nearest the pointer always stands whole within 8 columns of it and no name
  // shows twice. The letters stand one column apart, so that the widest, "WNW", stands whole 8 columns off
  // the pointer. The eight main points are dark and the eight between them light. The compass draws only the
  // name nearest the pointer, so that the window never reads as two headings.
  for (std::int32_t at = -Sixteenth; at < Width + Sixteenth; at += Sixteenth) {
    const std::size_t point = static_cast<std::size_t>((at / Sixteenth + 16) % 16);
    const std::string_view name = Names[point];
    const std::uint8_t colour = point == 0       ? fixed::MeterRed
                                : point % 2 == 0 ? RampIndex(SampleRamp::Umber, 3)
                                                 : RampIndex(SampleRamp::Umber, 15);
    std::int32_t art = -1;
    for (const char letter : name) art += face.ArtWidth(letter) + 1;
    std::int32_t x = at - art / 2;
    for (const char letter : name) {
      const std::string_view glyph(&letter, 1);
      DrawFaceText(canvas, face, glyph, x, 1, colour);
      x += face.ArtWidth(letter) + 1;
    }
  }
  return canvas.Picture();
}

}  // namespace

namespace {

// The pointer's arrows over the view, as text art: '#' the dark edge, 'o' the gold, '.' clear. Each is drawn
// once and turned about for the other sides.
constexpr std::array<std::string_view, 13> UpArrow = {
    "....#....", "...#o#...", "..#ooo#..", ".#ooooo#.", "#ooooooo#", "###ooo###", "..#ooo#..",
    "..#ooo#..", "..#ooo#..", "..#ooo#..", "..#ooo#..", "..#ooo#..", "..#####.."};
constexpr std::array<std::string_view, 9> UpLeftArrow = {"#######......", "#ooooo#......", "#oooo#.......",
                                                         "#ooooo#......", "#oo#ooo#.....", "#o#..#ooo#...",
                                                         "##....#ooo#..", "#......#ooo#.", "........####."};
// The turns, hung from their lower corners, and the steps to the side, hung from the middle of theirs.
constexpr std::array<std::string_view, 8> TurnLeftArrow = {
    "...##.........", "..#o#.........", ".#oo#########.", "#oooooooooooo#",
    "#oooooooooooo#", ".#oo#########.", "..#o#.........", "...##........."};
constexpr std::array<std::string_view, 9> LeftArrow = {"....#........", "...##........", "..#o#########",
                                                       ".#oooooooooo#", "#ooooooooooo#", ".#oooooooooo#",
                                                       "..#o#########", "...##........", "....#........"};
// The centre cross: standing still under the classic controls, and the interaction cursor.
constexpr std::array<std::string_view, 12> CentreCross = {
    "....####....", "....#oo#....", "....#oo#....", "....#oo#....", "#####oo#####", "#oooooooooo#",
    "#oooooooooo#", "#####oo#####", "....#oo#....", "....#oo#....", "....#oo#....", "....####...."};

struct CursorArrow {
  std::span<const std::string_view> Art;
  bool MirrorX;
  bool MirrorY;
  // The frame's place on the cursor sheet, which the game cuts it from.
  std::int32_t X;
  std::int32_t Y;
};

// In the game's order: up-left, up, up-right, turn left, still, turn right, left, down, right.
const std::array<CursorArrow, 9> CursorArrows = {{
    {UpLeftArrow, false, false, 146, 44},
    {UpArrow, false, false, 196, 46},
    {UpLeftArrow, true, false, 235, 43},
    {TurnLeftArrow, false, false, 150, 72},
    {CentreCross, false, false, 194, 73},
    {TurnLeftArrow, true, false, 230, 71},
    {LeftArrow, false, false, 151, 96},
    {UpArrow, false, true, 197, 97},
    {LeftArrow, true, false, 230, 95},
}};

IndexedPictureToWrite PaintCursorArrow(const CursorArrow& arrow) {
  const auto height = static_cast<std::int32_t>(arrow.Art.size());
  const auto width = static_cast<std::int32_t>(arrow.Art[0].size());
  IndexedPictureToWrite frame{.Width = width, .Height = height, .XOffset = arrow.X, .YOffset = arrow.Y};
  frame.Indices.assign(static_cast<std::size_t>(width * height), fixed::Black);
  for (std::int32_t y = 0; y < height; ++y) {
    const std::string_view row = arrow.Art[static_cast<std::size_t>(arrow.MirrorY ? height - 1 - y : y)];
    RequireArgument(static_cast<std::int32_t>(row.size()) == width, "art");
    for (std::int32_t x = 0; x < width; ++x) {
      const char c = row[static_cast<std::size_t>(arrow.MirrorX ? width - 1 - x : x)];
      // Gold lit from above: lighter in the upper half.
      std::uint8_t index = fixed::Black;
      if (c == '#') index = RampIndex(SampleRamp::Ink, 1);
      if (c == 'o') index = RampIndex(SampleRamp::Brass, y * 2 < height ? 14 : 11);
      frame.Indices[static_cast<std::size_t>(y * width + x)] = index;
    }
  }
  return frame;
}

}  // namespace

SamplePainting PaintHud(SamplePaintInput& input) {
  const std::string_view name = input.Entry.Name;
  SamplePainting painting;
  if (name == "P1.IMG") painting.Frames.push_back(PaintBar(input.Random));
  if (name == "COMPASS.IMG") painting.Frames.push_back(PaintCompass(input.Random));
  if (name == "SLIDER.IMG") painting.Frames.push_back(PaintSlider());
  if (name == "ARROWS.CIF") {
    for (const CursorArrow& arrow : CursorArrows) painting.Frames.push_back(PaintCursorArrow(arrow));
  }
  RequireArgument(!painting.Frames.empty(), "entry");
  return painting;
}

}  // namespace vuldo
