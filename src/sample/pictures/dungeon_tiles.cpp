// The starting dungeon's tiles: slabs, flagstones and earth underfoot, dressed, brick, mossy and cracked
// walls, an iron door, the key's ledge, a wet bank, the glowing way out and a barred cell door.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "sample/pictures/masonry.h"
#include "sample/pictures/painters.h"

namespace vuldo {
namespace {

constexpr std::int32_t Side = 64;

using TilePainter = void (*)(PictureCanvas& canvas, SampleRandom& random);

void RoughSlabs(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Stone,
              .Courses = 2,
              .MinimumWidth = 22,
              .MaximumWidth = 42,
              .Level = 140,
              .ToneSpread = 18,
              .Grain = 56,
              .Edge = 28,
              .JointLevel = 36});
}

void DarkSlabs(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Slate,
              .Courses = 2,
              .MinimumWidth = 24,
              .MaximumWidth = 40,
              .Level = 130,
              .ToneSpread = 16,
              .Grain = 48,
              .Edge = 26,
              .JointLevel = 30});
}

void Cobbles(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Stone,
              .Courses = 8,
              .MinimumWidth = 6,
              .MaximumWidth = 12,
              .Level = 150,
              .ToneSpread = 30,
              .Grain = 24,
              .Edge = 30,
              .JointLevel = 40});
}

void Flagstones(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Sand,
              .Courses = 4,
              .MinimumWidth = 14,
              .MaximumWidth = 28,
              .Level = 130,
              .ToneSpread = 22,
              .Grain = 40,
              .Edge = 30,
              .JointLevel = 40});
}

void PackedEarth(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture ground(random, Side, 16);
  const TilingTexture fine(random, Side, 4);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      canvas.SetShade(x, y, SampleRamp::Wood, 120 + (ground.At(x, y) - 128) / 2 + (fine.At(x, y) - 128) / 3);
    }
  }
  // Pebbles: a lit upper left and a shadow below.
  for (int i = 0; i < 18; ++i) {
    const auto x = static_cast<std::int32_t>(random.Below(Side));
    const auto y = static_cast<std::int32_t>(random.Below(Side));
    const auto size = static_cast<std::int32_t>(random.Between(2, 4));
    for (std::int32_t dy = 0; dy < size; ++dy) {
      for (std::int32_t dx = 0; dx < size; ++dx) {
        canvas.SetShade(x + dx, y + dy, SampleRamp::Stone, dx + dy < size ? 190 : 130);
      }
    }
    for (std::int32_t dx = 0; dx < size; ++dx) canvas.SetShade(x + dx + 1, y + size, SampleRamp::Wood, 60);
  }
}

void WetStone(PictureCanvas& canvas, SampleRandom& random) {
  const std::vector<std::int32_t> blocks = LayMasonry(canvas, random,
                                                      {.Ramp = SampleRamp::Water,
                                                       .Courses = 4,
                                                       .MinimumWidth = 14,
                                                       .MaximumWidth = 26,
                                                       .Level = 130,
                                                       .ToneSpread = 18,
                                                       .Grain = 36,
                                                       .Edge = 30,
                                                       .JointLevel = 40});
  // Sheen: a few bright glints on the blocks' upper faces.
  for (int i = 0; i < 40; ++i) {
    const auto x = static_cast<std::int32_t>(random.Below(Side));
    const auto y = static_cast<std::int32_t>(random.Below(Side));
    if (blocks[y * Side + x] != 0) canvas.Set(x, y, RampIndex(SampleRamp::Water, 15));
  }
}

void Planks(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture grain(random, Side, 8);
  constexpr std::int32_t PlankWidth = 16;
  for (std::int32_t x = 0; x < Side; ++x) {
    const std::int32_t plank = x / PlankWidth;
    const std::int32_t within = x % PlankWidth;
    for (std::int32_t y = 0; y < Side; ++y) {
      // Grain runs along the plank: stretch the noise down the plank.
      std::int32_t level = 130 + plank * 8 + (grain.At(x * 4, y / 4 + plank * 16) - 128) / 2;
      if (within == 0) level = 40;
      if (within == 1) level += 30;
      if (within == PlankWidth - 1) level -= 30;
      // The plank's end, with a nail each side.
      if ((y + plank * 23) % Side == 0) level = 50;
      canvas.SetShade(x, y, SampleRamp::Wood, level);
    }
  }
}

void PlatformSide(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Stone,
              .Courses = 4,
              .MinimumWidth = 10,
              .MaximumWidth = 22,
              .Level = 120,
              .ToneSpread = 26,
              .Grain = 50,
              .Edge = 32,
              .JointLevel = 28});
  // A lip of slab along the top.
  for (std::int32_t x = 0; x < Side; ++x) {
    canvas.SetShade(x, 0, SampleRamp::Stone, 220);
    canvas.SetShade(x, 1, SampleRamp::Stone, 200);
    canvas.SetShade(x, 2, SampleRamp::Stone, 170);
    canvas.SetShade(x, 3, SampleRamp::Ink, 120);
  }
}

void Rubble(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Umber,
              .Courses = 6,
              .MinimumWidth = 6,
              .MaximumWidth = 16,
              .Level = 170,
              .ToneSpread = 40,
              .Grain = 40,
              .Edge = 40,
              .JointLevel = 30});
}

void Bedrock(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture rock(random, Side, 32);
  const TilingTexture strata(random, Side, 8);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const std::int32_t r = rock.At(x, y);
      // Layers that bend with the rock.
      const std::int32_t band = (y * 4 + r / 4) % 32;
      std::int32_t level = 110 + (r - 128) / 2 + (strata.At(x, y) - 128) / 4;
      if (band == 0) level -= 36;
      if (band == 1) level += 20;
      canvas.SetShade(x, y, SampleRamp::Stone, level);
    }
  }
}

void DressedStone(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Stone,
              .Courses = 4,
              .MinimumWidth = 20,
              .MaximumWidth = 32,
              .Level = 160,
              .ToneSpread = 16,
              .Grain = 26,
              .Edge = 34,
              .JointLevel = 44});
}

void Brick(PictureCanvas& canvas, SampleRandom& random) {
  LayMasonry(canvas, random,
             {.Ramp = SampleRamp::Blood,
              .Courses = 8,
              .MinimumWidth = 16,
              .MaximumWidth = 16,
              .Level = 88,
              .ToneSpread = 14,
              .Grain = 24,
              .Edge = 28,
              .JointLevel = 210,
              .HalfBond = true});
  // The mortar is pale stone rather than a lighter red.
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const std::uint8_t index = canvas.At(x, y);
      if (index >= RampIndex(SampleRamp::Blood, 12)) canvas.SetShade(x, y, SampleRamp::Stone, 120);
    }
  }
}

void IronDoor(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture rust(random, Side, 16);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      // Two leaves of plate, each lit on its left and shadowed on its right.
      const std::int32_t leaf_x = x % 32;
      std::int32_t level = 140 + (rust.At(x, y) - 128) / 4 - leaf_x;
      if (leaf_x == 0) level = 40;
      if (leaf_x == 1) level = 200;
      canvas.SetShade(x, y, SampleRamp::Stone, level);
      if (rust.At(x, y) > 200) canvas.SetShade(x, y, SampleRamp::Umber, 150 + (rust.At(x, y) - 200));
    }
  }
  // Bands with rivets.
  for (const std::int32_t band : {8, 30, 52}) {
    for (std::int32_t x = 0; x < Side; ++x) {
      canvas.SetShade(x, band, SampleRamp::Stone, 220);
      for (std::int32_t dy = 1; dy < 5; ++dy) canvas.SetShade(x, band + dy, SampleRamp::Stone, 170 - dy * 12);
      canvas.SetShade(x, band + 5, SampleRamp::Ink, 100);
      if (x % 8 == 4) {
        canvas.SetShade(x, band + 2, SampleRamp::Pale, 240);
        canvas.SetShade(x + 1, band + 3, SampleRamp::Ink, 120);
      }
    }
  }
  // A ring pull.
  for (std::int32_t a = 0; a < 8; ++a) {
    canvas.SetShade(26 + a / 2, 40 + std::abs(a - 4), SampleRamp::Brass, 200);
  }
}

void MossyStone(PictureCanvas& canvas, SampleRandom& random) {
  const std::vector<std::int32_t> blocks = LayMasonry(canvas, random,
                                                      {.Ramp = SampleRamp::Stone,
                                                       .Courses = 4,
                                                       .MinimumWidth = 16,
                                                       .MaximumWidth = 30,
                                                       .Level = 140,
                                                       .ToneSpread = 20,
                                                       .Grain = 36,
                                                       .Edge = 32,
                                                       .JointLevel = 36});
  const TilingTexture moss(random, Side, 16);
  const TilingTexture tuft(random, Side, 4);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      // Moss gathers in the joints and lower down the wall.
      const std::int32_t near_joint = blocks[y * Side + x] == 0 ? 60 : 0;
      const std::int32_t amount = moss.At(x, y) + near_joint + y / 2 - 150;
      if (amount > 0 && tuft.At(x, y) > 96) {
        canvas.SetShade(x, y, SampleRamp::Leaf,
                        50 + tuft.At(x, y) / 3 - (blocks[y * Side + x] == 0 ? 24 : 0));
      }
    }
  }
}

void CrackedStone(PictureCanvas& canvas, SampleRandom& random) {
  DressedStone(canvas, random);
  // A crack that starts in a joint and runs aslant across a few blocks, a shadow with a lit lower lip, and
  // a short branch; it keeps to the middle of the tile's height. Every cell of a wall shows the same tile, so
  // a crack from the top to the foot would join the cracks above and below into one line, which along a wall
  // seen aslant becomes a row of thin upright streaks.
  const auto lean = static_cast<std::int32_t>(random.Chance(50) ? 1 : -1);
  std::int32_t x = static_cast<std::int32_t>(random.Below(Side));
  const std::int32_t top = 16 + static_cast<std::int32_t>(random.Below(6));
  const std::int32_t length = 22 + static_cast<std::int32_t>(random.Below(8));
  std::int32_t fork = x;
  for (std::int32_t y = top; y < top + length; ++y) {
    if (y == top + length / 2) fork = x;
    canvas.SetShade(x, y, SampleRamp::Ink, 90);
    if (y % 3 != 0) canvas.SetShade(x + lean, y, SampleRamp::Stone, 190);
    // Three rows in four step aside, so the crack runs at a slant rather than straight down.
    if (random.Chance(75)) x += lean;
  }
  std::int32_t bx = fork - lean;
  std::int32_t by = top + length / 2;
  for (int i = 0; i < 8; ++i) {
    canvas.SetShade(bx, by, SampleRamp::Ink, 100);
    bx -= lean;
    by += static_cast<std::int32_t>(random.Between(0, 1));
  }
}

void CarvedLedge(PictureCanvas& canvas, SampleRandom& random) {
  DressedStone(canvas, random);
  // A niche with a shelf, lit from above.
  for (std::int32_t y = 14; y < 44; ++y) {
    for (std::int32_t x = 14; x < 50; ++x) canvas.SetShade(x, y, SampleRamp::Ink, 90 + (y - 14) * 2);
  }
  for (std::int32_t x = 12; x < 52; ++x) {
    canvas.SetShade(x, 12, SampleRamp::Stone, 220);
    canvas.SetShade(x, 13, SampleRamp::Stone, 190);
    for (std::int32_t y = 44; y < 50; ++y)
      canvas.SetShade(x, y, SampleRamp::Stone, y == 44 ? 240 : 200 - (y - 44) * 18);
    canvas.SetShade(x, 50, SampleRamp::Ink, 100);
  }
  for (std::int32_t y = 12; y < 50; ++y) {
    canvas.SetShade(12, y, SampleRamp::Stone, 220);
    canvas.SetShade(13, y, SampleRamp::Stone, 190);
    canvas.SetShade(50, y, SampleRamp::Stone, 90);
    canvas.SetShade(51, y, SampleRamp::Stone, 70);
  }
}

void WetBank(PictureCanvas& canvas, SampleRandom& random) {
  Flagstones(canvas, random);
  // Water laps at the lower edge; the stone above it is darkened by the wet.
  const TilingTexture ripple(random, Side, 8);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const std::int32_t shore = 40 + (ripple.At(x, 0) - 128) / 16;
      if (y > shore) {
        canvas.SetShade(x, y, SampleRamp::Water, 90 + (ripple.At(x * 2, y * 3) - 128) / 2 + (y - shore));
      } else if (y > shore - 8 && canvas.At(x, y) >= RampIndex(SampleRamp::Sand, 4)) {
        canvas.SetShade(x, y, SampleRamp::Umber, 150 + (ripple.At(x, y) - 128) / 3);
      }
    }
  }
}

void GlowingArch(PictureCanvas& canvas, SampleRandom& random) {
  DressedStone(canvas, random);
  // The opening: a round-headed arch of light, brightest at its heart.
  for (std::int32_t y = 8; y < Side; ++y) {
    for (std::int32_t x = 12; x < 52; ++x) {
      const std::int32_t dx = x - 32;
      const std::int32_t dy = y - 28;
      const bool inside = y >= 28 ? std::abs(dx) < 20 : dx * dx + dy * dy < 400;
      if (!inside) continue;
      const std::int32_t distance = std::max(std::abs(dx) * 12, y < 28 ? (dx * dx + dy * dy) / 2 : 0);
      canvas.SetShade(x, y, SampleRamp::Flame, 255 - distance / 2);
    }
  }
  // Voussoirs round the opening.
  for (std::int32_t angle = 0; angle <= 40; ++angle) {
    const std::int32_t dx = angle - 20;
    std::int32_t dy = 0;
    while (dx * dx + dy * dy < 484) ++dy;
    canvas.SetShade(32 + dx, 28 - dy, SampleRamp::Pale, 200);
    canvas.SetShade(32 + dx, 28 - dy + 1, SampleRamp::Pale, 170);
  }
}

void BarredDoor(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture rust(random, Side, 8);
  // Eight square bars a hand apart in a heavy frame with three rails, dark iron lit on its edges, and a
  // latch: from across a room it reads as a shut door, not an open way. Index 0 between the bars: the cell
  // beyond shows through.
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const std::int32_t column = x % 8;
      const bool bar = column < 4 || x >= 60;
      const bool rail = y < 6 || y >= 58 || (y >= 29 && y < 35);
      if (!bar && !rail) {
        canvas.Set(x, y, 0);
        continue;
      }
      std::int32_t level = 170 + (rust.At(x, y) - 128) / 4;
      if (bar && !rail) level += column == 0 ? 70 : column == 3 ? -70 : 0;
      if (rail) level += (y == 0 || y == 29 || y == 58) ? 70 : (y == 5 || y == 34 || y == 63) ? -70 : 15;
      // A rivet where a bar crosses a rail, lit at its upper left.
      for (const std::int32_t top : {2, 31, 60})
        if (rail && bar && (column == 1 || column == 2) && (y == top || y == top + 1))
          level = column == 1 && y == top ? 255 : 215;
      canvas.SetShade(x, y, SampleRamp::Ink, level);
    }
  }
  // A latch on the middle rail: a bolt in two staples and its brass knob. It has no keyhole, since most of
  // these doors only swing; a locked one says so when it is tried.
  canvas.ShadeRect(42, 30, 14, 4, SampleRamp::Ink, 235);
  canvas.Bevel(42, 30, 14, 4, SampleRamp::Ink, 1);
  for (const std::int32_t staple : {43, 53}) canvas.ShadeRect(staple, 28, 2, 8, SampleRamp::Ink, 120);
  canvas.ShadeEllipse(47, 33, 4, 4, SampleRamp::Brass, 210);
}

void Plaster(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture wash(random, Side, 32);
  const TilingTexture fine(random, Side, 4);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      canvas.SetShade(x, y, SampleRamp::Parchment,
                      170 + (wash.At(x, y) - 128) / 4 + (fine.At(x, y) - 128) / 6);
    }
  }
}

void TimberFrame(PictureCanvas& canvas, SampleRandom& random) {
  Plaster(canvas, random);
  const TilingTexture grain(random, Side, 8);
  const auto beam = [&](std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h) {
    for (std::int32_t y = y0; y < y0 + h; ++y) {
      for (std::int32_t x = x0; x < x0 + w; ++x) {
        std::int32_t level = 90 + (grain.At(x * 3, y) - 128) / 3;
        if (x == x0 || y == y0) level += 40;
        if (x == x0 + w - 1 || y == y0 + h - 1) level -= 40;
        canvas.SetShade(x, y, SampleRamp::Wood, level);
      }
    }
  };
  beam(0, 0, 6, Side);
  beam(0, 58, Side, 6);
  for (std::int32_t i = 0; i < 50; ++i) beam(8 + i, 56 - i, 3, 3);
}

// A house's window in the middle of a storey's wall: a timber frame round four dark panes, a stone sill
// under it, and shutters either side when `shutters`. Seen along a street, a row of them reads as houses.
void HouseWindow(PictureCanvas& canvas, bool shutters) {
  constexpr std::int32_t X = 22, Y = 14, W = 20, H = 24;
  if (shutters) {
    for (const std::int32_t sx : {X - 9, X + W + 1}) {
      canvas.ShadeRect(sx, Y, 8, H, SampleRamp::Leaf, 70);
      for (std::int32_t y = Y + 3; y < Y + H - 1; y += 4)
        canvas.FillRect(sx + 1, y, 6, 1, RampIndex(SampleRamp::Leaf, 3));
      canvas.Bevel(sx, Y, 8, H, SampleRamp::Leaf, 1);
    }
  }
  canvas.ShadeRect(X, Y, W, H, SampleRamp::Wood, 70);
  canvas.ShadeRect(X + 2, Y + 2, W - 4, H - 4, SampleRamp::Water, 40);
  // The upper panes catch the sky.
  canvas.ShadeRect(X + 3, Y + 3, W / 2 - 4, 5, SampleRamp::Sky, 120);
  canvas.ShadeRect(X + W / 2 + 1, Y + 3, W / 2 - 4, 5, SampleRamp::Sky, 120);
  canvas.FillRect(X + W / 2 - 1, Y + 2, 2, H - 4, RampIndex(SampleRamp::Wood, 5));
  canvas.FillRect(X + 2, Y + H / 2 - 1, W - 4, 2, RampIndex(SampleRamp::Wood, 5));
  canvas.Bevel(X, Y, W, H, SampleRamp::Wood, 1);
  canvas.ShadeRect(X - 2, Y + H, W + 4, 3, SampleRamp::Stone, 170);
  canvas.FillRect(X - 2, Y + H + 2, W + 4, 1, RampIndex(SampleRamp::Stone, 5));
}

// The town's house fronts: plaster between timbers, brick and dressed stone, each with its window.
void PlasteredHouse(PictureCanvas& canvas, SampleRandom& random) {
  TimberFrame(canvas, random);
  HouseWindow(canvas, true);
}

void BrickHouse(PictureCanvas& canvas, SampleRandom& random) {
  Brick(canvas, random);
  // A stone lintel over the window.
  canvas.ShadeRect(18, 10, 28, 4, SampleRamp::Stone, 150);
  canvas.Bevel(18, 10, 28, 4, SampleRamp::Stone, 1);
  HouseWindow(canvas, false);
}

void StoneHouse(PictureCanvas& canvas, SampleRandom& random) {
  DressedStone(canvas, random);
  HouseWindow(canvas, true);
}

void Panelling(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture grain(random, Side, 8);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      canvas.SetShade(x, y, SampleRamp::Wood, 120 + (grain.At(x, y * 4) - 128) / 3);
    }
  }
  for (const std::int32_t px : {4, 36}) {
    for (const std::int32_t py : {4, 36}) {
      canvas.Bevel(px, py, 24, 24, SampleRamp::Wood, 2, true);
      canvas.Bevel(px + 5, py + 5, 14, 14, SampleRamp::Wood, 1);
    }
  }
}

void Tapestry(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture weave(random, Side, 4);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      std::int32_t level = 110 + (weave.At(x, y) - 128) / 5 + ((x + y) % 2 == 0 ? 8 : -8);
      const std::int32_t dx = std::abs(x - 32);
      const std::int32_t dy = std::abs(y - 32);
      // A gold lozenge on a red ground, bordered above and below.
      if (dx + dy == 18 || dx + dy == 19 || y < 3 || y >= 61) {
        canvas.SetShade(x, y, SampleRamp::Brass, 190);
        continue;
      }
      if (dx + dy < 8) level += 40;
      canvas.SetShade(x, y, SampleRamp::Blood, level);
    }
  }
}

// A plank door set in a pale stone frame, with a dark reveal between the two. The planks alone were the
// brown of a wooden ceiling and a timber wall, so a player looked for the way out along the walls; the pale
// jambs, lintel and sill and the shadow inside them read as a doorway from across a room.
void PlankDoor(PictureCanvas& canvas, SampleRandom& random) {
  Planks(canvas, random);
  const TilingTexture tooling(random, Side, 8);
  constexpr std::int32_t Frame = 7;
  constexpr std::int32_t Reveal = 3;
  constexpr std::int32_t Sill = 61;
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const bool jamb = x < Frame || x >= Side - Frame;
      const bool lintel = y < Frame;
      if (jamb || lintel || y >= Sill) {
        // Dressed blocks: the jambs in courses, the lintel in three stones, each a little its own tone.
        const std::int32_t block = lintel ? x / 22 : y / 12 + (x < Frame ? 0 : 5);
        std::int32_t level = 196 + (block * 37 % 5) * 6 + (tooling.At(x, y) - 128) / 8;
        const bool joint = lintel ? (x % 22 == 21 && x >= Frame && x < Side - Frame) : (jamb && y % 12 == 11);
        if (joint) level = 120;
        // The frame's outer edge lit above and left, its inner edge shadowed where it meets the reveal.
        if (x == 0 || y == 0) level += 30;
        if ((x == Frame - 1 || y == Frame - 1) && !(x >= Side - Frame)) level -= 50;
        if (x == Side - 1) level -= 40;
        canvas.SetShade(x, y, SampleRamp::Pale, std::min(level, 250));
        continue;
      }
      // The reveal: the doorway's depth in shadow, darkest against the frame.
      const std::int32_t in_x = std::min(x - Frame, Side - Frame - 1 - x);
      const std::int32_t in_y = y - Frame;
      const std::int32_t depth = std::min(in_x, in_y);
      if (depth < Reveal) canvas.SetShade(x, y, SampleRamp::Ink, 40 + depth * 30);
    }
  }
  // Two iron bands with nails across the planks, and the brass ring pull.
  constexpr std::int32_t Left = Frame + Reveal;
  constexpr std::int32_t Right = Side - Frame - Reveal;
  for (const std::int32_t band : {18, 48}) {
    for (std::int32_t x = Left; x < Right; ++x) {
      canvas.SetShade(x, band, SampleRamp::Stone, 120);
      canvas.SetShade(x, band + 1, SampleRamp::Stone, 90);
      canvas.SetShade(x, band + 2, SampleRamp::Stone, 60);
      canvas.SetShade(x, band + 3, SampleRamp::Ink, 100);
      if (x % 10 == 5) canvas.SetShade(x, band + 1, SampleRamp::Pale, 220);
    }
  }
  canvas.FillEllipse(42, 30, 8, 8, RampIndex(SampleRamp::Brass, 11));
  canvas.FillEllipse(44, 32, 4, 4, RampIndex(SampleRamp::Wood, 4));
}

// A flight of stairs seen from its foot, as the wall of a stair's cell shows it: between two side walls the
// steps go up, each a lit tread over a riser in shadow, lower and narrower as they go, into the dark; or, for
// the way down, the same flight falls away below a lit top step, darkening as it goes. Without the side walls
// and the shrinking steps the flight was a wall of even stripes, which read as a picture gone wrong.
void Flight(PictureCanvas& canvas, SampleRandom& random, bool down) {
  const TilingTexture grain(random, Side, 16);
  for (std::int32_t y = 0; y < Side; ++y)
    for (std::int32_t x = 0; x < Side; ++x) canvas.SetShade(x, y, SampleRamp::Ink, 30);
  // Steps from the nearest: the height of each, and how far in from the sides it stands; beyond the last
  // the stairwell goes on, dark, between walls as far in as the last step's.
  std::array<std::int32_t, Side> wall{};
  wall.fill(4 + 9 * 2);
  std::int32_t edge = down ? 0 : Side;
  for (std::int32_t step = 0; step < 9; ++step) {
    const std::int32_t height = std::max(2, 9 - step);
    const std::int32_t inset = 4 + step * 2;
    const std::int32_t first = down ? edge : edge - height;
    const std::int32_t light = std::max(0, 200 - step * 22);
    for (std::int32_t y = first; y < first + height && y >= 0 && y < Side; ++y) {
      const std::int32_t within = y - first;
      // The tread is the lit nose of the step: its top rows going up, its bottom rows going down.
      const bool tread = down ? within >= height - 3 : within < 3;
      wall[static_cast<std::size_t>(y)] = inset;
      for (std::int32_t x = inset; x < Side - inset; ++x) {
        const std::int32_t level = (tread ? light : light * 3 / 5) + (grain.At(x, y) - 128) / 8;
        canvas.SetShade(x, y, SampleRamp::Stone, std::max(28, level));
      }
    }
    edge = down ? edge + height : edge - height;
  }
  // The side walls of the stairwell, dressed stone lit from the front and darker inward.
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < wall[static_cast<std::size_t>(y)]; ++x) {
      const std::int32_t level = 150 - x * 6 + (grain.At(x, y) - 128) / 6 - (y % 16 == 0 ? 50 : 0);
      canvas.SetShade(x, y, SampleRamp::Stone, std::max(40, level));
      canvas.SetShade(Side - 1 - x, y, SampleRamp::Stone, std::max(40, level - 20));
    }
  }
}

// The front of a keeper's counter: the table's top over a closed front of two tall panels, so that a bar or a
// shop's counter never reads as one more table. The side of a counter is drawn solid, index 0 as black, so
// every row is wood: the top's lit edge lies on the first row, under the counter's cap.
void CounterFront(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture grain(random, Side, 8);
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const bool top = y < 8;
      std::int32_t level = (top ? 130 : 95) + (grain.At(x * 3, y) - 128) / 3;
      if (y == 0) level += 50;
      if (y == 7 || y >= 60) level -= 40;
      canvas.SetShade(x, y, SampleRamp::Wood, level);
    }
  }
  for (const std::int32_t px : {4, 36}) {
    canvas.Bevel(px, 13, 24, 42, SampleRamp::Wood, 2, true);
    canvas.Bevel(px + 5, 18, 14, 32, SampleRamp::Wood, 1);
  }
}

void Stairs(PictureCanvas& canvas, SampleRandom& random) { Flight(canvas, random, false); }
void StairsDown(PictureCanvas& canvas, SampleRandom& random) { Flight(canvas, random, true); }

void TableLegs(PictureCanvas& canvas, SampleRandom& random) {
  const TilingTexture grain(random, Side, 8);
  // The cut-out of a table: top and two legs over index 0, through which the room shows.
  for (std::int32_t y = 0; y < Side; ++y) {
    for (std::int32_t x = 0; x < Side; ++x) {
      const bool top = y >= 20 && y < 28;
      const bool leg = y >= 28 && ((x >= 6 && x < 12) || (x >= 52 && x < 58));
      const bool rail = y >= 28 && y < 32 && x >= 6 && x < 58;
      if (!top && !leg && !rail) {
        canvas.Set(x, y, 0);
        continue;
      }
      std::int32_t level = 130 + (grain.At(x * 3, y) - 128) / 3;
      if (y == 20) level += 50;
      if (y == 27 || (leg && (x == 11 || x == 57))) level -= 40;
      canvas.SetShade(x, y, SampleRamp::Wood, level);
    }
  }
}

struct TileFrames {
  std::string_view Name;
  std::array<TilePainter, 5> Frames;
};

constexpr std::array<TileFrames, 31> Tiles = {{
    {"FLOORA.SET", {RoughSlabs, DarkSlabs, Cobbles, Bedrock}},
    {"FLOORB.SET", {Flagstones, PackedEarth, WetStone, Planks}},
    {"WALLA.SET", {PlatformSide, Rubble, Bedrock}},
    {"WALLB.SET", {DressedStone, Brick, IronDoor, MossyStone, CrackedStone}},
    {"WALL_D05.IMG", {CarvedLedge}},
    {"SWATER.IMG", {WetBank}},
    {"GATE.IMG", {GlowingArch}},
    {"SCELL.IMG", {BarredDoor}},
    {"WALLD.SET", {DressedStone, Brick, PlankDoor, MossyStone, CrackedStone}},
    {"DWB01.SET", {Brick, Rubble}},
    {"WALLH.SET", {PlasteredHouse, BrickHouse, StoneHouse}},
    // A shop's, a guild's and a tavern's walls are walls alone: the hall's one door is its way out, with a
    // picture of its own, and a wall across the hall drawn as doors hid it among them.
    {"INTA.SET", {Brick, DressedStone, Panelling}},
    {"INTB.SET", {Panelling, Plaster, Tapestry}},
    {"INTC.SET", {Tapestry, Panelling}},
    {"NOBD.SET", {Tapestry, DressedStone}},
    {"TAVA.SET", {TimberFrame, Panelling, Plaster}},
    {"TAVB.SET", {Planks, Plaster, PlankDoor}},
    {"EQ_DOOR.IMG", {PlankDoor}},
    {"TAV_DOOR.IMG", {PlankDoor}},
    {"MU_DOOR.IMG", {IronDoor}},
    {"TEP_DOOR.IMG", {IronDoor}},
    {"BS_CDOOR.IMG", {PlankDoor}},
    {"DCAS6.IMG", {IronDoor}},
    {"CRYPTDR.IMG", {BarredDoor}},
    {"TOWERDR.IMG", {IronDoor}},
    {"DENDOOR.IMG", {PlankDoor}},
    {"STAIRUP.IMG", {Stairs}},
    {"STAIRDWN.IMG", {StairsDown}},
    {"TABLE.IMG", {TableLegs}},
    {"COUNTER.IMG", {CounterFront}},
    // The top of a table or counter, drawn whole: a cap has no holes.
    {"TABLETOP.IMG", {Planks}},
}};

const TileFrames* FindTiles(std::string_view name) {
  const auto tiles =
      std::find_if(Tiles.begin(), Tiles.end(), [&](const TileFrames& tile) { return tile.Name == name; });
  return tiles == Tiles.end() ? nullptr : &*tiles;
}

}  // namespace

std::optional<bool> SampleTileShowsADoor(std::string_view name, std::int32_t frame) {
  const TileFrames* tiles = FindTiles(name);
  if (tiles == nullptr || frame < 0 || frame >= static_cast<std::int32_t>(tiles->Frames.size()))
    return std::nullopt;
  const TilePainter painter = tiles->Frames[static_cast<std::size_t>(frame)];
  return painter == PlankDoor || painter == IronDoor || painter == BarredDoor;
}

SamplePainting PaintDungeonTiles(SamplePaintInput& input) {
  const TileFrames* tiles = FindTiles(input.Entry.Name);
  RequireArgument(tiles != nullptr, "entry");
  SamplePainting painting;
  for (std::int32_t frame = 0; frame < input.Entry.Frames; ++frame) {
    PictureCanvas canvas(Side, Side, RampIndex(SampleRamp::Stone, 8), true);
    tiles->Frames[frame](canvas, input.Random);
    painting.Frames.push_back(canvas.Picture());
  }
  return painting;
}

}  // namespace vuldo
