// The gates of the towns and cities: two 64 × 64 halves, left and right, that join into one gate under a
// round arch of its climate's stone, with its doors of planks bound in iron. The town wall's gate has a
// portcullis down over its doors. The palace has its own gate and a front in two halves.

#include <algorithm>
#include <array>
#include <string_view>

#include "sample/pictures/kit.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t Side = 64;
// The arch's middle is where the halves meet, on the bottom row; its opening, and the stone around it.
constexpr std::int32_t ArchRadius = 54;
constexpr std::int32_t RingWidth = 7;

struct GateStyle {
  SampleRamp Stone;
  std::int32_t StoneLevel;
  SampleRamp Timber;
  std::int32_t TimberLevel;
  bool Portcullis;
};

// The surround: blocks of stone, lit on their upper and left edges, with dark joints.
void Stonework(PictureCanvas& canvas, std::int32_t gx, std::int32_t x, std::int32_t y, const GateStyle& style,
               const TilingTexture& grain) {
  const std::int32_t course = y / 8;
  const std::int32_t shift = course % 2 == 0 ? 0 : 8;
  const std::int32_t within_x = (gx + shift) % 16;
  const std::int32_t within_y = y % 8;
  std::int32_t level =
      style.StoneLevel + (grain.At(gx, y) - 128) / 4 + ((gx + shift) / 16 * 37 + course * 11) % 24;
  if (within_x == 0 || within_y == 0)
    level = 40;
  else if (within_x == 1 || within_y == 1)
    level += 40;
  else if (within_x == 15 || within_y == 7)
    level -= 30;
  canvas.SetShade(x, y, style.Stone, level);
}

void GateHalf(PictureCanvas& canvas, SampleRandom& random, bool right, const GateStyle& style) {
  const TilingTexture grain(random, Side, 8);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      // Coordinates across the joined gate, 128 wide, with the arch's middle at 64.
      const std::int32_t gx = right ? Side + x : x;
      const std::int32_t dx = gx - Side;
      const std::int32_t dy = Side - y;
      const std::int32_t distance2 = dx * dx + dy * dy;
      if (distance2 > (ArchRadius + RingWidth) * (ArchRadius + RingWidth)) {
        Stonework(canvas, gx, x, y, style, grain);
        continue;
      }
      if (distance2 > ArchRadius * ArchRadius) {
        // The arch's voussoirs: a lit ring with radial joints.
        const bool joint = ((dx * 7 + dy * 3) & 15) == 0 || ((dx * 3 - dy * 7) & 15) == 0;
        const std::int32_t level = style.StoneLevel + 30 - (dx > 0 ? 20 : 0) - (joint ? 60 : 0);
        canvas.SetShade(x, y, style.Stone, level);
        continue;
      }
      // The doors: vertical planks with grain, dark seams, two iron bands with studs, and the meeting posts.
      const std::int32_t plank = gx % 10;
      std::int32_t level = style.TimberLevel + (grain.At(gx * 2, y / 2) - 128) / 3;
      if (plank == 0) level -= 50;
      if (plank == 1) level += 25;
      if (std::abs(dx) < 2) level -= 60;
      canvas.SetShade(x, y, style.Timber, level);
      const bool band = (y >= 22 && y < 26) || (y >= 48 && y < 52);
      if (band) canvas.SetShade(x, y, SampleRamp::Stone, y % 4 == 0 ? 110 : 60);
      if (band && plank == 5 && (y == 23 || y == 49)) canvas.SetShade(x, y, SampleRamp::Pale, 210);
      if (style.Portcullis) {
        const bool bar = (gx % 12) < 2 || (y % 12) < 2;
        if (bar) canvas.SetShade(x, y, SampleRamp::Ink, (gx % 12 == 0 || y % 12 == 0) ? 150 : 90);
      }
    }
  }
  // A ring to pull on each door, beside the meeting posts.
  const std::int32_t ring_x = right ? 6 : Side - 12;
  canvas.Line(ring_x, 38, ring_x + 5, 38, RampIndex(SampleRamp::Brass, 12));
  canvas.Line(ring_x, 42, ring_x + 5, 42, RampIndex(SampleRamp::Brass, 8));
  canvas.Line(ring_x, 38, ring_x, 42, RampIndex(SampleRamp::Brass, 11));
  canvas.Line(ring_x + 5, 38, ring_x + 5, 42, RampIndex(SampleRamp::Brass, 7));
}

// The palace gate: one tile of double doors in dark wood, studded with gold, under a gilded lintel.
void PalaceGate(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture grain(random, Side, 8);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      if (y < 10) {
        canvas.SetShade(x, y, SampleRamp::Brass, 170 - y * 8 + (x % 8 == 0 ? -50 : 0));
        continue;
      }
      std::int32_t level = 90 + (grain.At(x * 2, y / 2) - 128) / 4;
      if (x == 31 || x == 32) level = 30;
      if ((x % 32) < 3 || y < 13) level += 40;
      canvas.SetShade(x, y, SampleRamp::Wood, level);
      if (x % 8 == 4 && y % 9 == 4) canvas.SetShade(x, y, SampleRamp::Brass, 220);
    }
  }
}

// One half of the palace's front: pale stone, a column at the outer edge and a tall lit window with a
// pointed head; the halves mirror each other.
void PalaceFront(PictureCanvas& canvas, SampleRandom& random, bool right) {
  const TilingTexture grain(random, Side, 16);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t xx = 0; xx < Side; ++xx) {
      const std::int32_t x = right ? Side - 1 - xx : xx;
      std::int32_t level = 175 + (grain.At(xx, y) - 128) / 5;
      if (y % 16 == 0) level -= 50;
      const bool column = x < 12;
      if (column) level = 150 + (6 - std::abs(x - 6)) * 12 - (x % 4 == 0 ? 30 : 0);
      canvas.SetShade(xx, y, SampleRamp::Pale, level);
      // The window: 16 wide from x 30, from y 18 to 54, with a pointed head.
      const std::int32_t wx = x - 38;
      const bool head = y >= 12 && y < 22 && std::abs(wx) <= (y - 12) * 8 / 10;
      const bool shaft = y >= 22 && y < 54 && std::abs(wx) <= 8;
      if (head || shaft) {
        const bool mullion = wx == 0 || y == 36;
        canvas.SetShade(xx, y, mullion ? SampleRamp::Stone : SampleRamp::Flame,
                        mullion ? 70 : 200 - (y - 12) * 2);
      }
    }
  }
  for (std::int32_t x = 0; x < Side; ++x) canvas.SetShade(x, Side - 4, SampleRamp::Pale, 230);
}

struct GateTile {
  std::string_view Name;
  bool Right;
  GateStyle Style;
};

constexpr GateStyle CityGate{SampleRamp::Stone, 140, SampleRamp::Wood, 120, false};
constexpr GateStyle TownGate{SampleRamp::Stone, 120, SampleRamp::Wood, 110, true};
constexpr GateStyle DesertGate{SampleRamp::Sand, 170, SampleRamp::Wood, 140, false};
constexpr GateStyle MountainGate{SampleRamp::Slate, 130, SampleRamp::Wood, 100, false};

constexpr std::array<GateTile, 8> GateTiles = {{
    {"DLGT.IMG", false, CityGate},
    {"DRGT.IMG", true, CityGate},
    {"T_DLGT.IMG", false, TownGate},
    {"T_DRGT.IMG", true, TownGate},
    {"DLGTD.IMG", false, DesertGate},
    {"DRGTD.IMG", true, DesertGate},
    {"TZDLGT.IMG", false, MountainGate},
    {"TZDRGT.IMG", true, MountainGate},
}};

}  // namespace

SamplePainting PaintGates(SamplePaintInput& input) {
  const std::string_view name = input.Entry.Name;
  PictureCanvas canvas(Side, Side, RampIndex(SampleRamp::Stone, 8));
  if (name == "MGATE.IMG") {
    PalaceGate(canvas, input.Random);
  } else if (name == "BK01PAL.IMG" || name == "BK02PAL.IMG") {
    PalaceFront(canvas, input.Random, name == "BK02PAL.IMG");
  } else {
    const auto gate = std::find_if(GateTiles.begin(), GateTiles.end(),
                                   [&](const GateTile& tile) { return tile.Name == name; });
    RequireArgument(gate != GateTiles.end(), "entry");
    GateHalf(canvas, input.Random, gate->Right, gate->Style);
  }
  SamplePainting painting;
  painting.Frames.push_back(canvas.Picture());
  return painting;
}

}  // namespace vuldo
