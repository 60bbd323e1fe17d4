// The flats of rooms and the things to take: a barrel, a shelf of jars, an anvil, an altar, a brazier, a
// tomb, chests shut and open, a body, and the quests' parchment, tablet, diamond, map and hammer. Each stands
// on the bottom row of its picture on index 0.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

// The outline uses the ink step that Shade also puts in place of index 0, so an outline pixel
// counts as drawn and not as a transparent gap.
const std::uint8_t Edge = RampIndex(SampleRamp::Ink, 1);

// The width and the height must be at least 2, since half of each is a divisor. The staves start
// at column 3 on the top row, where the bulge is 0, and at column 0 in the middle.
void Barrel(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  for (std::int32_t y = 0; y < h; ++y) {
    // Staves bulge at the middle.
    const std::int32_t bulge = 3 - std::abs(y - h / 2) * 3 / (h / 2);
    for (std::int32_t x = 3 - bulge; x < w - 3 + bulge; ++x) {
      // This runs from -256 at the left to nearly 256 at the right, so the level falls from 150 +
      // 85 - 51 = 184 through 150 in the middle to about 14, as if lit from the left.
      const std::int32_t across = (x - w / 2) * 256 / (w / 2);
      c.SetShade(x, y, SampleRamp::Wood, 150 - across / 3 - std::abs(across) / 5);
      if ((x - 1) % 6 == 0) c.SetShade(x, y, SampleRamp::Wood, 70);
    }
  }
  // The bands span the full width and so stand out past the staves where the barrel narrows. They
  // must follow the staves, which would paint over them.
  for (const std::int32_t y : {3, h / 2 - 1, h - 5}) c.ShadeRect(0, y, w, 3, SampleRamp::Stone, 110);
  c.ShadeEllipse(3, 0, w - 6, 5, SampleRamp::Wood, 190);
  c.Outline(Edge);
}

// Each item draws its kind, its height and, for the third kind, a shade from the random stream, so
// one draw more or less changes the items after it.
void Shelf(PictureCanvas& c, SampleRandom& random) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  // A cornice a little narrower than the case, over its dark back and its two sides.
  c.ShadeRect(3, 0, w - 6, 3, SampleRamp::Wood, 170);
  c.ShadeRect(0, 3, w, h - 3, SampleRamp::Wood, 70);
  c.ShadeRect(0, 3, 4, h - 3, SampleRamp::Wood, 140);
  c.ShadeRect(w - 4, 3, 4, h - 3, SampleRamp::Wood, 110);
  for (std::int32_t board = 0; board < 4; ++board) {
    const std::int32_t y = 18 + board * 20;
    // The clamp keeps the board inside a low picture: at a height of 80 the fourth moves from row
    // 78 to 77. The items come after it and end on row y - 1.
    c.ShadeRect(0, std::min(y, h - 3), w, 3, SampleRamp::Wood, 160);
    // Jars, bottles and books on each board.
    for (std::int32_t x = 6; x < w - 8;) {
      const auto kind = random.Below(3);
      const auto tall = static_cast<std::int32_t>(random.Between(8, 14));
      const SampleRamp ramp = kind == 0   ? SampleRamp::Water
                              : kind == 1 ? SampleRamp::Blood
                                          : SampleRamp::Brass;
      const std::int32_t width = kind == 2 ? 3 : 7;
      if (kind == 2) {
        c.ShadeRect(x, y - tall, width, tall, ramp, 120 + static_cast<std::int32_t>(random.Below(60)));
      } else {
        c.ShadeEllipse(x, y - tall, width, tall, ramp, 160);
        c.FillRect(x + 2, y - tall - 2, 3, 2, RampIndex(SampleRamp::Wood, 9));
      }
      x += width + 2;
    }
  }
  c.Outline(Edge);
}

void Anvil(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  c.ShadeRect(4, 0, w - 14, 8, SampleRamp::Stone, 150);
  for (std::int32_t i = 0; i < 10; ++i)
    c.ShadeRect(w - 10 + i / 2, 1 + i / 3, 10 - i, 4 - i / 3, SampleRamp::Stone, 140);
  // The waist is fixed at rows 8 to 17, while the foot is measured from the bottom and starts at h
  // - 10. They meet as long as the height is at most 28.
  c.ShadeRect(w / 2 - 8, 8, 14, 10, SampleRamp::Stone, 110);
  c.ShadeRect(6, h - 10, w - 16, 10, SampleRamp::Stone, 90);
  c.FillRect(5, 0, w - 16, 1, RampIndex(SampleRamp::Pale, 14));
  c.Outline(Edge);
}

void Altar(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  c.ShadeRect(4, 10, w - 8, h - 10, SampleRamp::Pale, 150);
  c.Bevel(4, 10, w - 8, h - 10, SampleRamp::Pale, 1);
  // Drawn after the body's bevel, the slab covers its upper edge at row 10 and overhangs it by 4
  // columns a side.
  c.ShadeRect(0, 8, w, 5, SampleRamp::Pale, 190);
  // A red cloth with a gold edge down the front, and two candles.
  c.ShadeRect(w / 2 - 12, 12, 24, h - 16, SampleRamp::Blood, 130);
  c.FillRect(w / 2 - 12, h - 6, 24, 2, RampIndex(SampleRamp::Brass, 12));
  for (const std::int32_t x : {8, w - 12}) {
    c.ShadeRect(x, 0, 4, 8, SampleRamp::Pale, 220);
    c.Set(x + 1, 0, RampIndex(SampleRamp::Flame, 15));
  }
  c.Outline(Edge);
}

void Brazier(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  // Three legs, a bowl and its fire.
  c.Line(w / 2, 22, 3, h - 1, RampIndex(SampleRamp::Ink, 5));
  c.Line(w / 2, 22, w - 4, h - 1, RampIndex(SampleRamp::Ink, 5));
  c.Line(w / 2, 22, w / 2, h - 1, RampIndex(SampleRamp::Ink, 6));
  c.ShadeEllipse(2, 16, w - 4, 10, SampleRamp::Brass, 130);
  for (std::int32_t tongue = 0; tongue < 5; ++tongue) {
    const std::int32_t x = 5 + tongue * (w - 10) / 5;
    // The heights go 8, 12, 16, 8, 12. A tongue starts at row 18 - tall and is tall + 2 high, so
    // all end on row 19, down in the bowl.
    const std::int32_t tall = 8 + (tongue % 3) * 4;
    c.ShadeEllipse(x, 18 - tall, 5, tall + 2, tongue % 2 ? SampleRamp::Flame : SampleRamp::Blood, 220);
  }
  c.Outline(Edge);
}

void Tomb(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  c.ShadeRect(2, 12, w - 4, h - 12, SampleRamp::Stone, 120);
  c.ShadeRect(0, 6, w, 8, SampleRamp::Stone, 170);
  // The lid carries a carved sword; the side a row of panels.
  c.FillRect(12, 9, w - 24, 1, RampIndex(SampleRamp::Stone, 6));
  c.FillRect(w / 2 - 6, 7, 1, 5, RampIndex(SampleRamp::Stone, 6));
  // Panels are 14 wide and 4 apart, and the last must end before the edge column: a width of 64
  // gives panels at 8, 26 and 44.
  for (std::int32_t x = 8; x + 14 < w; x += 18) c.Bevel(x, 18, 14, h - 24, SampleRamp::Stone, 1, true);
  c.Outline(Edge);
}

// Both states share the box in the bottom 20 rows. The open lid stretches up to row 0, while the
// closed one rises 12 rows above the box and needs a height of 32 to show whole.
void Chest(PictureCanvas& c, bool open) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  const std::int32_t body = h - 20;
  c.ShadeRect(2, h - 20, w - 4, 20, SampleRamp::Wood, 130);
  for (const std::int32_t x : {6, w - 10}) c.ShadeRect(x, h - 20, 4, 20, SampleRamp::Brass, 120);
  if (open) {
    // The lid stands up behind, and the gold shows inside.
    c.ShadeRect(4, 0, w - 8, body - 4, SampleRamp::Wood, 90);
    c.ShadeRect(4, 0, w - 8, 3, SampleRamp::Brass, 130);
    c.ShadeEllipse(4, body - 6, w - 8, 10, SampleRamp::Brass, 200);
    c.Set(w / 2, body - 4, RampIndex(SampleRamp::Pale, 15));
  } else {
    c.ShadeEllipse(2, body - 12, w - 4, 20, SampleRamp::Wood, 160);
    c.ShadeRect(2, body - 2, w - 4, 4, SampleRamp::Wood, 110);
    c.ShadeRect(w / 2 - 3, body - 2, 6, 7, SampleRamp::Brass, 190);
  }
  c.Outline(Edge);
}

// A fallen adventurer on his back in a pool of blood, head to the right.
void Body(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  // The pool comes first because the figure lies on it. Columns are fixed and rows count from the
  // bottom, so the head needs a width of 68.
  c.ShadeEllipse(6, h - 8, w - 12, 8, SampleRamp::Blood, 60);
  for (const std::int32_t y : {h - 12, h - 8}) c.ShadeRect(4, y, 26, 4, SampleRamp::Umber, 110);
  c.ShadeRect(0, h - 13, 5, 9, SampleRamp::Ink, 60);
  c.ShadeEllipse(26, h - 17, 30, 14, SampleRamp::Wood, 120);
  c.ShadeRect(34, h - 18, 3, 14, SampleRamp::Umber, 90);
  c.ShadeRect(40, h - 6, 18, 3, SampleRamp::Wood, 110);
  c.ShadeEllipse(56, h - 6, 6, 5, SampleRamp::Skin, 130);
  c.ShadeEllipse(56, h - 18, 12, 11, SampleRamp::Skin, 120);
  c.ShadeEllipse(58, h - 20, 10, 5, SampleRamp::Umber, 70);
  c.Outline(Edge);
}

void Parchment(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  c.ShadeRect(3, 4, w - 6, h - 8, SampleRamp::Parchment, 210);
  c.ShadeEllipse(0, 0, w, 6, SampleRamp::Parchment, 180);
  c.ShadeEllipse(0, h - 6, w, 6, SampleRamp::Parchment, 170);
  // A step of 3 alternates even and odd rows, so the lines of writing alternate in length: w - 12
  // at row 6, w - 16 at row 9.
  for (std::int32_t y = 6; y < h - 6; y += 3)
    c.FillRect(6, y, w - 12 - (y % 2) * 4, 1, RampIndex(SampleRamp::Umber, 5));
  c.Outline(Edge);
}

void Tablet(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  c.ShadeEllipse(0, 0, w, 12, SampleRamp::Stone, 150);
  c.ShadeRect(0, 6, w, h - 6, SampleRamp::Stone, 140);
  // The marks come from KitHash and leave the random stream alone. Values above 90 are 165 of the
  // 256, so about two places in three are marked.
  for (std::int32_t y = 8; y < h - 4; y += 4) {
    for (std::int32_t x = 4; x < w - 4; x += 3)
      if (KitHash(x, y, 9) > 90) c.Set(x, y, RampIndex(SampleRamp::Stone, 4));
  }
  c.Outline(Edge);
}

void Diamond(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  for (std::int32_t y = 0; y < h; ++y) {
    // The upper third widens by a column a side per row, then the rest narrows to the tip. At 24 ×
    // 24 the half width is 4 at row 0, 11 at rows 7 and 8 and 1 at row 23; without the max the
    // last row would be empty.
    const std::int32_t half =
        y < h / 3 ? w / 2 - (h / 3 - y) : std::max(1, (w / 2) * (h - 1 - y) / (h - h / 3));
    for (std::int32_t x = w / 2 - half; x < w / 2 + half; ++x)
      c.SetShade(x, y, SampleRamp::Sky, (x < w / 2 ? 220 : 150) + (y < h / 3 ? 30 : -20));
  }
  c.Set(w / 2 - 3, 2, RampIndex(SampleRamp::Pale, 15));
  c.Outline(Edge);
}

void Map(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  // A folded sheet: three panels, a coast and a red mark.
  for (std::int32_t panel = 0; panel < 3; ++panel)
    c.ShadeRect(panel * w / 3, 2, w / 3, h - 2, SampleRamp::Parchment, panel == 1 ? 220 : 190);
  // Dividing the sine by 80 leaves a swing of 3 rows either way, and 9 of 128 units a column make
  // a wave about every 14 columns.
  for (std::int32_t x = 3; x < w - 3; ++x)
    c.Set(x, h / 2 + KitSine(x * 9) / 80, RampIndex(SampleRamp::Water, 8));
  c.FillRect(w * 2 / 3 - 2, 6, 3, 3, RampIndex(SampleRamp::Blood, 10));
  c.Outline(Edge);
}

void WarHammer(PictureCanvas& c) {
  const std::int32_t w = c.Width();
  const std::int32_t h = c.Height();
  // Lying on its side: the haft along the floor and the head standing at one end.
  c.ShadeRect(2, h - 6, w - 12, 4, SampleRamp::Wood, 150);
  c.ShadeRect(w - 12, h - 20, 10, 20, SampleRamp::Stone, 170);
  c.ShadeRect(w - 12, h - 20, 10, 2, SampleRamp::Pale, 220);
  c.ShadeRect(w - 14, h - 14, 2, 8, SampleRamp::Brass, 180);
  c.Outline(Edge);
}

}  // namespace

// Picks the painter by the entry's exact name and returns one frame of the entry's size. A name
// that matches none leaves the canvas at index 0, and the check at the end then fails, so a new
// entry needs its own line here.
SamplePainting PaintIndoorFlats(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  const std::string_view name = entry.Name;
  PictureCanvas canvas(entry.Width, entry.Height);
  if (name == "BARREL1.IMG") Barrel(canvas);
  if (name == "SHELF1.IMG") Shelf(canvas, input.Random);
  if (name == "ANVIL1.IMG") Anvil(canvas);
  if (name == "ALTAR1.IMG") Altar(canvas);
  if (name == "BRAZIER1.IMG") Brazier(canvas);
  if (name == "TOMB1.IMG") Tomb(canvas);
  if (name == "CHESTC.IMG" || name == "CHESTO.IMG") Chest(canvas, name == "CHESTO.IMG");
  if (name == "DEADBODY.IMG") Body(canvas);
  if (name == "PARCHFLT.IMG") Parchment(canvas);
  if (name == "TABLET.IMG") Tablet(canvas);
  if (name == "DIAMOND.IMG") Diamond(canvas);
  if (name == "MAP.IMG") Map(canvas);
  if (name == "HAMMER.IMG") WarHammer(canvas);
  SamplePainting painting;
  painting.Frames.push_back(canvas.Picture());
  RequireArgument(std::any_of(painting.Frames.front().Indices.begin(), painting.Frames.front().Indices.end(),
                              [](std::uint8_t index) { return index != 0; }),
                  "entry");
  return painting;
}

}  // namespace vuldo
