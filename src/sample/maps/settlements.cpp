#include "sample/maps/settlements.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/maps/inf_kit.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

using namespace SampleSettlement;
using SampleWords::Floor;
using SampleWords::Map1Flat;
using SampleWords::Wall;

constexpr int Side = BlockSide;
constexpr int Rim = 2;
constexpr std::uint16_t RoadFloor = Floor(Ground::Road);
constexpr std::uint16_t GrassFloor = Floor(Ground::Grass);
constexpr std::uint16_t PavingFloor = Floor(Ground::Paving);
constexpr std::uint16_t WaterFloor = Floor(WaterEntry);
constexpr std::uint16_t HedgeWord = Wall(Code::Hedge);

// An edge word of texture code `code` on the side of its cell given by `facing` (0 the +y side, 64 the -x
// side, 128 the -y side, 192 the +x side); bit 8 clear, so that it draws as a sign. Its height, bits 9 to
// 11, is 1: 24 units up, which the game takes down to 2 units under the floor, so that the sign's picture
// ends 2 units under the top of the storey and its board hangs as high as a sign goes.
constexpr std::uint16_t SignWord(std::uint8_t code, std::uint16_t facing) {
  return static_cast<std::uint16_t>(0xA000 | 1 << 9 | facing | code);
}

struct Rect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  bool Contains(int x, int y) const { return x >= X0 && x <= X1 && y >= Y0 && y <= Y1; }
  bool Touches(const Rect& o, int margin) const {
    return X0 - margin <= o.X1 && o.X0 <= X1 + margin && Y0 - margin <= o.Y1 && o.Y0 <= Y1 + margin;
  }
};

bool IsMap1Open(std::uint16_t word) { return word == 0 || (word & 0xF000) == 0x8000; }

// The open cells joined to the rim, in steps along x or y.
std::vector<bool> JoinedToRim(SampleTownLevel& block) {
  SampleMapLevel& l = block.Layers;
  std::vector<bool> seen(l.Map1.size(), false);
  std::deque<SampleCell> queue;
  for (int y = 0; y < l.Height; ++y)
    for (int x = 0; x < l.Width; ++x)
      if ((x == 0 || y == 0 || x == l.Width - 1 || y == l.Height - 1) && IsMap1Open(l.Map1At(x, y))) {
        seen[static_cast<std::size_t>(y * l.Width + x)] = true;
        queue.push_back({x, y});
      }
  while (!queue.empty()) {
    const SampleCell c = queue.front();
    queue.pop_front();
    for (const SampleCell d : {SampleCell{1, 0}, SampleCell{-1, 0}, SampleCell{0, 1}, SampleCell{0, -1}}) {
      const int x = c.X + d.X, y = c.Y + d.Y;
      if (x < 0 || y < 0 || x >= l.Width || y >= l.Height) continue;
      const auto at = static_cast<std::size_t>(y * l.Width + x);
      if (seen[at] || !IsMap1Open(l.Map1[at]) || l.Floor[at] == WaterFloor) continue;
      seen[at] = true;
      queue.push_back({x, y});
    }
  }
  return seen;
}

struct Building {
  Rect Box;
  WallStyle Style;
  std::uint8_t DoorCode = 0;  // 0 for none
  std::uint8_t SignCode = 0;  // 0 for none
  bool Tall = false;          // a whole upper storey, else a band of roof or nothing
  bool Roofed = false;
};

WallStyle StyleOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Store:
      return Style::Stone;
    case BlockKind::Guild:
      return Style::Guild;
    case BlockKind::Noble:
      return Style::Noble;
    case BlockKind::Temple:
      return Style::Temple;
    case BlockKind::Tavern:
      return Style::Tavern;
    default:
      return Style::House;
  }
}

std::uint8_t DoorOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Store:
      return Code::StoreDoor;
    case BlockKind::Guild:
      return Code::GuildDoor;
    case BlockKind::Noble:
      return Code::NobleDoor;
    case BlockKind::Temple:
      return Code::TempleDoor;
    case BlockKind::Tavern:
      return Code::TavernDoor;
    default:
      return 0;
  }
}

std::uint8_t SignOf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Store:
      return Code::StoreSign;
    case BlockKind::Guild:
      return Code::GuildSign;
    case BlockKind::Temple:
      return Code::TempleSign;
    case BlockKind::Tavern:
      return Code::TavernSign;
    default:
      return 0;
  }
}

// Puts the door of `b` in the middle of the wall that faces the nearest side of the block, with its sign
// beside the approach. False when the cell before it, or the one past that, is taken: a player stepping
// out faces away from the door, and a wall one cell off would fill the view.
bool PlaceDoor(SampleTownLevel& block, const Building& b) {
  SampleMapLevel& l = block.Layers;
  const int cx = (b.Box.X0 + b.Box.X1) / 2, cy = (b.Box.Y0 + b.Box.Y1) / 2;
  struct Face {
    int Distance;
    int Dx, Dy;
  };
  std::array<Face, 4> sides = {
      {{b.Box.Y0, 0, -1}, {Side - 1 - b.Box.Y1, 0, 1}, {b.Box.X0, -1, 0}, {Side - 1 - b.Box.X1, 1, 0}}};
  std::stable_sort(sides.begin(), sides.end(),
                   [](const auto& a, const auto& c) { return a.Distance < c.Distance; });
  for (const auto& s : sides) {
    const int x = s.Dx < 0 ? b.Box.X0 : s.Dx > 0 ? b.Box.X1 : cx;
    const int y = s.Dy < 0 ? b.Box.Y0 : s.Dy > 0 ? b.Box.Y1 : cy;
    const int fx = x + s.Dx, fy = y + s.Dy;
    if (fx < 0 || fy < 0 || fx >= Side || fy >= Side || l.Map1At(fx, fy) != 0) continue;
    // Past the block's edge lies the next block's road.
    const int px = fx + s.Dx, py = fy + s.Dy;
    if (px >= 0 && py >= 0 && px < Side && py < Side && l.Map1At(px, py) != 0) continue;
    l.Map1At(x, y) = Wall(b.DoorCode);
    block.Map2At(x, y) = b.Tall || b.Roofed ? Wall(b.Style.First) : 0;
    l.FloorAt(fx, fy) = l.FloorAt(fx, fy) == RoadFloor ? RoadFloor : PavingFloor;
    if (b.SignCode != 0) {
      // Beside the approach, against the wall: the cell one step along the wall from the door's front.
      const int sx = fx + (s.Dy != 0 ? 1 : 0), sy = fy + (s.Dx != 0 ? 1 : 0);
      const std::uint16_t facing = s.Dy < 0 ? 0 : s.Dy > 0 ? 128 : s.Dx < 0 ? 192 : 64;
      if (sx < Side && sy < Side && l.Map1At(sx, sy) == 0) l.Map1At(sx, sy) = SignWord(b.SignCode, facing);
    }
    return true;
  }
  return false;
}

// Road round the rim; inside it paving for a market, grass for the rest.
void LayGround(SampleMapLevel& l, BlockKind kind) {
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const bool rim = x < Rim || y < Rim || x >= Side - Rim || y >= Side - Rim;
      l.FloorAt(x, y) = rim ? RoadFloor : kind == BlockKind::Market ? PavingFloor : GrassFloor;
    }
}

// A market square: a well in its middle, stalls round it, barrels, and lamps and trees at its corners.
void FurnishMarket(SampleRandom& random, SampleMapLevel& l) {
  const int c = Side / 2 - 1;
  l.Map1At(c, c) = Map1Flat(Flat::Well);
  for (const SampleCell s : {SampleCell{c - 3, c - 3}, SampleCell{c + 3, c - 3}, SampleCell{c - 3, c + 3},
                             SampleCell{c + 3, c + 3}, SampleCell{c, c - 4}, SampleCell{c, c + 4}})
    if (random.Chance(80)) l.Map1At(s.X, s.Y) = Map1Flat(Flat::Stall);
  for (const SampleCell s : {SampleCell{Rim, Rim}, SampleCell{Side - Rim - 1, Rim},
                             SampleCell{Rim, Side - Rim - 1}, SampleCell{Side - Rim - 1, Side - Rim - 1}})
    l.Map1At(s.X, s.Y) = Map1Flat(random.Chance(50) ? Flat::Lamp : Flat::Tree);
  for (const SampleCell s : {SampleCell{c - 1, c - 1}, SampleCell{c + 1, c + 1}})
    if (random.Chance(50)) l.Map1At(s.X, s.Y) = Map1Flat(Flat::Barrel);
}

// A free plot of the drawn size inside the rim, a cell clear of every building; none after 40 draws.
std::optional<Rect> FreePlot(SampleRandom& random, const std::vector<Building>& buildings, int min_w,
                             int max_w, int min_h, int max_h) {
  const auto fits = [&](const Rect& r) {
    if (r.X0 < Rim || r.Y0 < Rim || r.X1 >= Side - Rim || r.Y1 >= Side - Rim) return false;
    return std::none_of(buildings.begin(), buildings.end(),
                        [&](const Building& b) { return b.Box.Touches(r, 1); });
  };
  for (int attempt = 0; attempt < 40; ++attempt) {
    const int w = static_cast<int>(random.Between(min_w, max_w)),
              h = static_cast<int>(random.Between(min_h, max_h));
    const int x = static_cast<int>(random.Between(Rim, Side - Rim - w)),
              y = static_cast<int>(random.Between(Rim, Side - Rim - h));
    const Rect r{x, y, x + w - 1, y + h - 1};
    if (fits(r)) return r;
  }
  return std::nullopt;
}

// The block's buildings: its own building but in a block of houses, then houses, of which a block of houses
// needs two. None when they do not fit.
std::optional<std::vector<Building>> PlanBuildings(SampleRandom& random, BlockKind kind) {
  std::vector<Building> buildings;
  if (kind != BlockKind::Houses) {
    const bool big = kind == BlockKind::Temple || kind == BlockKind::Noble || kind == BlockKind::Guild;
    const std::optional<Rect> main =
        FreePlot(random, buildings, big ? 6 : 5, big ? 9 : 8, big ? 6 : 4, big ? 9 : 7);
    if (!main) return std::nullopt;
    buildings.push_back({*main, StyleOf(kind), DoorOf(kind), SignOf(kind),
                         kind == BlockKind::Temple || kind == BlockKind::Guild, true});
  }
  const int houses = kind == BlockKind::Houses ? static_cast<int>(random.Between(2, 3))
                                               : static_cast<int>(random.Between(1, 3));
  for (int i = 0; i < houses; ++i) {
    const std::optional<Rect> r = FreePlot(random, buildings, 3, 6, 3, 5);
    if (!r) {
      if (kind == BlockKind::Houses && i < 2) return std::nullopt;
      break;
    }
    const WallStyle style = random.Chance(60) ? Style::House : Style::Hall;
    const std::uint8_t door = kind == BlockKind::Houses ? Code::HouseDoors[static_cast<std::size_t>(i)] : 0;
    buildings.push_back({*r, style, door, 0, false, random.Chance(40)});
  }
  return buildings;
}

// Each building's walls in a shade of its style, with its roof, or its storeys where it is tall.
void RaiseBuildings(SampleRandom& random, SampleTownLevel& block, const std::vector<Building>& buildings) {
  SampleMapLevel& l = block.Layers;
  for (const Building& b : buildings) {
    const int shades = b.Style.Count - (b.Style.Door != 0 ? 1 : 0);
    auto shade = static_cast<std::uint8_t>(b.Style.First + random.Below(static_cast<std::uint64_t>(shades)));
    if (b.Style.Door != 0 && shade >= b.Style.Door) ++shade;
    for (int y = b.Box.Y0; y <= b.Box.Y1; ++y)
      for (int x = b.Box.X0; x <= b.Box.X1; ++x) {
        l.Map1At(x, y) = Wall(shade);
        const bool edge = x == b.Box.X0 || y == b.Box.Y0 || x == b.Box.X1 || y == b.Box.Y1;
        if (b.Tall || (b.Roofed && edge)) block.Map2At(x, y) = Wall(shade);
      }
  }
}

// Whether `word` is a door: a wall in a menu door's code, which serves nothing else.
bool IsDoor(std::uint16_t word) {
  return std::any_of(MenuDoors.begin(), MenuDoors.end(),
                     [&](const MenuDoor& d) { return !d.Interior.empty() && word == Wall(d.Code); });
}

// Whether a door or a sign stands beside (x, y), or a door two cells straight out past an open cell: a
// hedge or a wall there would shut the door, or fill the view of a player who steps out of it.
bool NearDoor(const SampleMapLevel& l, int x, int y) {
  for (const SampleCell d : {SampleCell{1, 0}, SampleCell{-1, 0}, SampleCell{0, 1}, SampleCell{0, -1}}) {
    const std::uint16_t n = l.Map1At(std::clamp(x + d.X, 0, Side - 1), std::clamp(y + d.Y, 0, Side - 1));
    if ((n & 0xF000) == 0xA000 || IsDoor(n)) return true;
    const int fx = x + d.X, fy = y + d.Y, px = x + 2 * d.X, py = y + 2 * d.Y;
    if (px >= 0 && py >= 0 && px < Side && py < Side && l.Map1At(fx, fy) == 0 && IsDoor(l.Map1At(px, py)))
      return true;
  }
  return false;
}

// Mostly a hedge along part of the yard, on open cells clear of every door's way out.
void PlantHedge(SampleRandom& random, SampleMapLevel& l) {
  if (!random.Chance(70)) return;
  const bool across = random.Chance(50);
  const int at = static_cast<int>(random.Between(Rim + 1, Side - Rim - 2));
  const int from = static_cast<int>(random.Between(Rim, Side / 2)),
            length = static_cast<int>(random.Between(3, 6));
  for (int i = from; i < from + length && i < Side - Rim; ++i) {
    const int x = across ? i : at, y = across ? at : i;
    if (l.Map1At(x, y) == 0 && !NearDoor(l, x, y)) l.Map1At(x, y) = HedgeWord;
  }
}

// Trees and lit lamps on open cells of the grass.
void PlantYard(SampleRandom& random, SampleMapLevel& l) {
  std::vector<SampleCell> yard;
  for (int y = Rim; y < Side - Rim; ++y)
    for (int x = Rim; x < Side - Rim; ++x)
      if (l.Map1At(x, y) == 0 && l.FloorAt(x, y) == GrassFloor) yard.push_back({x, y});
  random.Shuffle(std::span(yard));
  const int trees = static_cast<int>(random.Between(2, 5)), lamps = static_cast<int>(random.Between(1, 3));
  constexpr std::uint8_t TreeFlats[] = {Flat::Tree, Flat::TallTree, Flat::OldTree, Flat::Bush};
  for (int i = 0; i < trees + lamps && i < static_cast<int>(yard.size()); ++i) {
    const SampleCell c = yard[static_cast<std::size_t>(i)];
    l.Map1At(c.X, c.Y) = Map1Flat(i < trees ? TreeFlats[random.Below(4)] : Flat::Lamp);
  }
}

// Every door's front, and the yard, must join the street: an empty cell cut off gets a bush; false when a
// flat is cut off.
bool JoinToStreet(SampleTownLevel& block) {
  SampleMapLevel& l = block.Layers;
  const std::vector<bool> joined = JoinedToRim(block);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const auto at = static_cast<std::size_t>(y * Side + x);
      if (IsMap1Open(l.Map1[at]) && !joined[at]) {
        if (l.Map1[at] != 0) return false;
        l.Map1[at] = Map1Flat(Flat::Bush);
      }
    }
  return true;
}

// A row of house fronts along `strip`, x running along it when `along_x` and y else, their faces on the side
// of the strip given by `face` (-1 the low side, 1 the high): fronts of three to six cells, as deep as the
// strip or, where something stands in its back row, a cell shallower, where `fits` allows, with a gap of a
// cell now and then. A front takes the place of the grass, trees, lamps and hedges of its cells, never of a
// wall or a sign. A front after which `keeps` fails is taken down again.
template <typename Fits, typename Keeps>
void RaiseFrontRow(SampleRandom& random, SampleTownLevel& level, const Rect& strip, bool along_x, int face,
                   const Fits& fits, const Keeps& keeps) {
  const SampleMapLevel& l = level.Layers;
  const auto empty = [&](const Rect& r) {
    for (int y = r.Y0; y <= r.Y1; ++y)
      for (int x = r.X0; x <= r.X1; ++x)
        if (const std::uint16_t word = l.Map1At(x, y); !IsMap1Open(word) && word != HedgeWord) return false;
    return true;
  };
  const int last = along_x ? strip.X1 : strip.Y1;
  for (int at = along_x ? strip.X0 : strip.Y0; at + 2 <= last;) {
    // The longest front of the drawn length or less that fits, whole or without its back row.
    std::optional<Rect> found;
    for (int length = std::min(static_cast<int>(random.Between(3, 6)), last - at + 1); length >= 3 && !found;
         --length) {
      Rect r = along_x ? Rect{at, strip.Y0, at + length - 1, strip.Y1}
                       : Rect{strip.X0, at, strip.X1, at + length - 1};
      for (int shallower = 0; shallower < 2 && !found; ++shallower) {
        if (empty(r) && fits(r)) found = r;
        int& back = along_x ? (face < 0 ? r.Y1 : r.Y0) : (face < 0 ? r.X1 : r.X0);
        back -= face < 0 ? 1 : -1;
      }
    }
    if (!found) {
      ++at;
      continue;
    }
    const Rect r = *found;
    const int length = (along_x ? r.X1 - r.X0 : r.Y1 - r.Y0) + 1;
    // Mostly houses with their windows, now and then a hall or a stone house between them.
    const std::uint32_t pick = static_cast<std::uint32_t>(random.Below(10));
    const WallStyle style = pick < 7 ? Style::House : pick < 9 ? Style::Hall : Style::Stone;
    const bool tall = random.Chance(30);
    const Building front{r, style, 0, 0, tall, random.Chance(60)};
    const SampleTownLevel before = level;
    RaiseBuildings(random, level, {front});
    if (!keeps()) {
      level = before;
      ++at;
      continue;
    }
    at += length + (random.Chance(35) ? 1 : 0);
  }
}

// Fills the blind notches of a block with the walls beside them: an open cell off the rim with a single open
// cell beside it ends a way that leads nowhere, as a gap between two house fronts that meets a back wall. A
// cell on a door's way out or beside a door or sign stays open. Filled one by one until none is left, a
// notch closes from its end back to the street, and what stays open is the street, the lanes through to
// yards and doors, and the yards.
void FillBlindNotches(SampleTownLevel& block, const std::vector<bool>& way_out) {
  SampleMapLevel& l = block.Layers;
  const auto open = [&l](int x, int y) {
    return IsMap1Open(l.Map1At(x, y)) && l.FloorAt(x, y) != WaterFloor;
  };
  for (bool filled = true; filled;) {
    filled = false;
    for (int y = Rim; y < Side - Rim; ++y)
      for (int x = Rim; x < Side - Rim; ++x) {
        if (!open(x, y) || way_out[static_cast<std::size_t>(y * Side + x)] || NearDoor(l, x, y)) continue;
        int ways = 0;
        std::optional<SampleCell> wall;
        for (const SampleCell d :
             {SampleCell{1, 0}, SampleCell{-1, 0}, SampleCell{0, 1}, SampleCell{0, -1}}) {
          const int nx = x + d.X, ny = y + d.Y;
          if (open(nx, ny)) {
            ++ways;
          } else if (const std::uint16_t word = l.Map1At(nx, ny); !wall && word != 0 && word != HedgeWord &&
                                                                  (word & 0x8000) == 0 &&
                                                                  (word >> 8) == (word & 0xFF)) {
            wall = SampleCell{nx, ny};
          }
        }
        if (ways != 1 || !wall) continue;
        l.Map1At(x, y) = l.Map1At(wall->X, wall->Y);
        block.Map2At(x, y) = block.Map2At(wall->X, wall->Y);
        filled = true;
      }
  }
}

// Rows of houses along the finished block's four sides, flush with the road of its rim, so that the street
// between two blocks runs between house fronts. They keep clear of every door's way out to the street, and
// a front that would cut a cell off the street is left out, so that lanes stay open to the yard. Raised
// last, they leave every other building and door where the block's draw put it.
void RaiseStreetFronts(SampleRandom& random, SampleTownLevel& block) {
  constexpr int Depth = 3;
  const SampleMapLevel& l = block.Layers;
  // Each door's way out, straight from its front to the block's edge and a cell to either side, stays open,
  // so that the door and its sign are seen from the street.
  std::vector<bool> way_out(l.Map1.size(), false);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      if (!IsDoor(l.Map1At(x, y))) continue;
      for (const SampleCell d : {SampleCell{1, 0}, SampleCell{-1, 0}, SampleCell{0, 1}, SampleCell{0, -1}}) {
        const int fx = x + d.X, fy = y + d.Y;
        if (fx < 0 || fy < 0 || fx >= Side || fy >= Side || l.Map1At(fx, fy) != 0) continue;
        for (int cx = fx, cy = fy; cx >= 0 && cy >= 0 && cx < Side && cy < Side; cx += d.X, cy += d.Y)
          for (int side = -1; side <= 1; ++side) {
            const int sx = cx + (d.Y != 0 ? side : 0), sy = cy + (d.X != 0 ? side : 0);
            if (sx >= 0 && sy >= 0 && sx < Side && sy < Side)
              way_out[static_cast<std::size_t>(sy * Side + sx)] = true;
          }
      }
    }
  const auto clear_of_doors = [&](const Rect& r) {
    for (int y = r.Y0; y <= r.Y1; ++y)
      for (int x = r.X0; x <= r.X1; ++x)
        if (way_out[static_cast<std::size_t>(y * Side + x)] || NearDoor(l, x, y)) return false;
    return true;
  };
  const auto all_joined = [&] {
    const std::vector<bool> joined = JoinedToRim(block);
    for (std::size_t at = 0; at < l.Map1.size(); ++at)
      if (IsMap1Open(l.Map1[at]) && !joined[at]) return false;
    return true;
  };
  const int near = Rim, far = Side - Rim - Depth, end = Side - Rim - 1;
  struct Row {
    Rect Strip;
    bool AlongX;
    int Face;
  };
  for (const Row& row :
       {Row{{near, near, end, near + Depth - 1}, true, -1}, Row{{far, near, end, end}, false, 1},
        Row{{near, far, end, end}, true, 1}, Row{{near, near, near + Depth - 1, end}, false, -1}})
    RaiseFrontRow(random, block, row.Strip, row.AlongX, row.Face, clear_of_doors, all_joined);
  FillBlindNotches(block, way_out);
}

std::optional<SampleTownLevel> TryBlock(SampleRandom& random, BlockKind kind) {
  SampleTownLevel block(Side, Side);
  LayGround(block.Layers, kind);
  if (kind == BlockKind::Market) {
    FurnishMarket(random, block.Layers);
    RaiseStreetFronts(random, block);
    return block;
  }
  const std::optional<std::vector<Building>> buildings = PlanBuildings(random, kind);
  if (!buildings) return std::nullopt;
  RaiseBuildings(random, block, *buildings);
  for (const Building& b : *buildings)
    if (b.DoorCode != 0 && !PlaceDoor(block, b)) return std::nullopt;
  PlantHedge(random, block.Layers);
  PlantYard(random, block.Layers);
  if (!JoinToStreet(block)) return std::nullopt;
  RaiseStreetFronts(random, block);
  return block;
}

}  // namespace

SampleTownLevel DrawSampleBlock(SampleRandom& random, BlockKind kind) {
  for (int attempt = 0; attempt < 100; ++attempt)
    if (std::optional<SampleTownLevel> block = TryBlock(random, kind)) return *block;
  FailSampleData("settlement blocks", "no draw gives a block whose doors join the street");
}

SampleTownLevel TurnSampleBlock(const SampleTownLevel& block) {
  const SampleMapLevel& from = block.Layers;
  SampleTownLevel turned(from.Height, from.Width);
  for (int y = 0; y < from.Height; ++y)
    for (int x = 0; x < from.Width; ++x) {
      const auto at = static_cast<std::size_t>(y * from.Width + x);
      const int nx = from.Height - 1 - y, ny = x;
      std::uint16_t word = from.Map1[at];
      if ((word & 0xF000) == 0xA000) word = static_cast<std::uint16_t>((word & ~0xC0) | ((word + 64) & 0xC0));
      turned.Layers.FloorAt(nx, ny) = from.Floor[at];
      turned.Layers.Map1At(nx, ny) = word;
      turned.Map2At(nx, ny) = block.Map2[at];
    }
  return turned;
}

SampleCell SampleBaseStart(const BaseMap& base) {
  return {1, base.OriginY + BlockSide * (base.Dimension / 2) - 1};
}

namespace {

// The palace: its front on the last row, the two cards that the game draws three cells wide each, one
// cell out from the pair, as one face six cells wide. The forecourt before it is that wide and paved;
// the town wall leaves off where the face stands, so that the face is the forecourt's back wall. Walls
// close it on both sides and in front, three rows in where the blocks leave room, else two. The gate
// words stand in the front wall straight inward of the cards, and lead into the palace; an iron door
// beside them lets the player into the forecourt, up to the front. Gives back the ground about the
// palace's walls, two cells clear of them, where no tree stands before its gate or its door.
Rect RaisePalaceForecourt(SampleTownLevel& town, const BaseMap& base, const Rect& grid) {
  SampleMapLevel& l = town.Layers;
  const int w = base.Width(), h = base.Height();
  const int palace_x = base.Name == "CITYW1.MIF" ? 8 : w / 2;
  const int gate_row = h - 1 - (h - 1 - grid.Y1 >= 4 ? 3 : 2);
  const Rect forecourt{palace_x - 2, gate_row + 1, palace_x + 3, h - 1};
  for (int y = gate_row; y < h; ++y)
    for (int x = forecourt.X0 - 1; x <= forecourt.X1 + 1; ++x) {
      if (forecourt.Contains(x, y)) {
        l.FloorAt(x, y) = PavingFloor;
        l.Map1At(x, y) = 0;
        town.Map2At(x, y) = 0;
      } else if (y < h - 1) {
        l.Map1At(x, y) = TownWallWord;
      }
    }
  l.Map1At(palace_x, h - 1) = PalaceLeftCard;
  l.Map1At(palace_x + 1, h - 1) = PalaceRightCard;
  for (int i = 0; i < 2; ++i) {
    l.Map1At(palace_x + i, gate_row) = PalaceGateWord;
    l.FloorAt(palace_x + i, gate_row) = PavingFloor;
  }
  l.Map1At(palace_x + 3, gate_row) = ForecourtDoorWord;
  l.FloorAt(palace_x + 3, gate_row) = PavingFloor;
  return Rect{forecourt.X0 - 3, gate_row - 2, forecourt.X1 + 3, h - 1};
}

// The reserved cells keep a park or a pond inside a hedge and a rim of road, so that the streets go round
// and still read as streets.
void PlantReservedCells(SampleRandom& random, SampleMapLevel& l, const BaseMap& base, const Rect& grid) {
  for (const int cell : base.Reserved) {
    const int x0 = grid.X0 + 20 * (cell % base.Dimension), y0 = grid.Y0 + 20 * (cell / base.Dimension);
    const bool pond = cell % 2 == 1;
    for (int y = 0; y < Side; ++y)
      for (int x = 0; x < Side; ++x) {
        const bool rim = x < Rim || y < Rim || x >= Side - Rim || y >= Side - Rim;
        const bool water = pond && x >= 6 && y >= 6 && x < Side - 6 && y < Side - 6;
        l.FloorAt(x0 + x, y0 + y) = rim ? RoadFloor : water ? WaterFloor : GrassFloor;
        if (rim || water) continue;
        const bool border = x == Rim || y == Rim || x == Side - Rim - 1 || y == Side - Rim - 1;
        const bool opening = std::abs(x - Side / 2) <= 1 || std::abs(y - Side / 2) <= 1;
        if (border && !opening) {
          l.Map1At(x0 + x, y0 + y) = HedgeWord;
        } else if (random.Chance(pond ? 10 : 8) && !opening) {
          l.Map1At(x0 + x, y0 + y) = Map1Flat(random.Chance(30) ? Flat::OldTree : Flat::Tree);
        }
      }
    const int c = Side / 2;
    l.Map1At(x0 + c, y0 + (pond ? 4 : c)) = Map1Flat(pond ? Flat::Lamp : Flat::Statue);
    l.Map1At(x0 + c + (pond ? 0 : 2), y0 + (pond ? Side - 5 : c)) = Map1Flat(Flat::Lamp);
  }
}

}  // namespace

SampleTownLevel DrawSampleBase(SampleRandom& random, const BaseMap& base) {
  const int w = base.Width(), h = base.Height();
  SampleTownLevel town(w, h);
  SampleMapLevel& l = town.Layers;
  const Rect grid{base.OriginX, base.OriginY, base.OriginX + 20 * base.Dimension - 1,
                  base.OriginY + 20 * base.Dimension - 1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      const bool lane = x == 1 || y == 1 || x == w - 2 || y == h - 2;
      l.FloorAt(x, y) = lane && !grid.Contains(x, y) ? RoadFloor : GrassFloor;
      if (ring) {
        l.Map1At(x, y) = TownWallWord;
        town.Map2At(x, y) = TownWallWord;
      }
    }
  // The gates: a pair of halves in the wall of column 0 (the east) and of the last column (the west), with a
  // road in to the blocks. They stand where two rows of blocks meet, so that the road runs on down the
  // street between them.
  const int gate_y = SampleBaseStart(base).Y;
  for (const int x : {0, w - 1}) {
    for (int i = 0; i < 2; ++i) {
      l.Map1At(x, gate_y + i) = i == 0 ? LeftGateWord : RightGateWord;
      const int step = x == 0 ? 1 : -1;
      for (int rx = x + step; !grid.Contains(rx, gate_y + i) && rx > 0 && rx < w - 1; rx += step)
        l.FloorAt(rx, gate_y + i) = RoadFloor;
    }
    // A lamp on each side of the road in.
    const int lx = x == 0 ? 1 : w - 2;
    for (const int ly : {gate_y - 1, gate_y + 2})
      if (!grid.Contains(lx, ly)) l.Map1At(lx, ly) = Map1Flat(Flat::Lamp);
  }
  // Where the blocks begin far inside the east gate, the road in is a street of its own, four cells wide
  // between two rows of house fronts.
  if (const int end = grid.X0 - 2; end - 3 >= 5) {
    for (int x = 2; x < grid.X0; ++x)
      for (const int y : {gate_y - 1, gate_y + 2}) l.FloorAt(x, y) = RoadFloor;
    const auto anywhere = [](const Rect&) { return true; };
    for (const int y0 : {gate_y - 4, gate_y + 3})
      RaiseFrontRow(random, town, Rect{3, y0, end, y0 + 2}, true, y0 < gate_y ? 1 : -1, anywhere,
                    [] { return true; });
  }
  const Rect palace_ground = RaisePalaceForecourt(town, base, grid);
  // Trees in the grass between the wall and the blocks, off the roads and clear of the palace's ground.
  for (int y = 2; y < h - 2; ++y)
    for (int x = 2; x < w - 2; ++x)
      if (!grid.Contains(x, y) && l.Map1At(x, y) == 0 && l.FloorAt(x, y) == GrassFloor &&
          !palace_ground.Contains(x, y) && random.Chance(12))
        l.Map1At(x, y) = Map1Flat(random.Chance(50) ? Flat::Tree : Flat::Bush);
  PlantReservedCells(random, l, base, grid);
  return town;
}

namespace {

InfToWrite SettlementInf(char climate) {
  InfToWrite inf;
  for (const std::string& name : GroundPictures(climate)) inf.Floors.push_back({.Filename = name});
  const std::string hedge = climate == 'M' ? "T_NHEDGE.IMG" : climate == 'D' ? "TZNHEDGE.IMG" : "NHEDGE.IMG";
  // The wall entries from 12 on, by texture code 13 on (the code is the entry + 1).
  std::vector<InfTextureToWrite>& w = inf.Walls;
  w.push_back({.Filename = hedge});                                       // 13
  w.push_back({.Filename = "SWATER.IMG", .SpecialKeys = {"*WETCHASM"}});  // 14
  w.push_back({.Filename = "WALL_D05.IMG"});                              // 15
  w.push_back({.Filename = "WALLH.SET", .SetCount = 3});                  // 16-18 houses
  w.push_back({.Filename = "WALLB.SET", .SetCount = 5});                  // 19-23 stone
  w.push_back({.Filename = "WALLD.SET", .SetCount = 5});                  // 24-28 halls
  w.push_back({.Filename = "WALL_D05.IMG"});                              // 29
  const auto menu = [&](int slot) {
    const auto& door =
        *std::find_if(MenuDoors.begin(), MenuDoors.end(), [&](const MenuDoor& d) { return d.Slot == slot; });
    int entries = static_cast<int>(inf.Floors.size());
    for (const InfTextureToWrite& t : w) entries += t.SetCount.value_or(1);
    RequireSampleData(entries + 1 == door.Code, "settlement INF",
                      fmt::format("menu slot {} is not at code {}", slot, door.Code));
    w.push_back({.Filename = std::string(door.Picture), .SpecialKeys = {fmt::format("*MENU:{}", slot)}});
  };
  menu(6);                                               // 30
  w.push_back({.Filename = "NOBD.SET", .SetCount = 2});  // 31-32 noble houses
  menu(1);                                               // 33
  menu(2);                                               // 34
  menu(3);                                               // 35
  menu(0);                                               // 36
  menu(4);                                               // 37
  menu(5);                                               // 38
  menu(9);                                               // 39
  for (const char* sign : {"TEQ.IMG", "TTAV.IMG", "TMU.IMG", "TTEP.IMG"})
    w.push_back({.Filename = sign});                                                    // 40-43
  w.push_back({.Filename = "WALL_D05.IMG"});                                            // 44
  menu(7);                                                                              // 45
  menu(8);                                                                              // 46
  w.push_back({.Filename = "WALLB.SET", .Ceiling = InfCeilingToWrite{.Height = 100}});  // 47 the town wall
  w.push_back({.Filename = "TAVA.SET", .SetCount = 3});                                 // 48-50 taverns
  menu(11);                                                                             // 51
  menu(12);                                                                             // 52
  menu(13);                                                                             // 53
  w.push_back({.Filename = "INTC.SET", .SetCount = 2});                                 // 54-55 guilds
  w.push_back({.Filename = "DWB01.SET", .SetCount = 2});                                // 56-57 temples

  inf.Flats.assign(Flat::Count, InfFlatToWrite{.Filename = "BUSH1.IMG"});
  const bool desert = climate == 'D';
  inf.Flats[Flat::Tree] = {.Filename = desert ? "PALM1.IMG" : "TREE1.IMG", .Properties = 1};
  inf.Flats[Flat::TallTree] = {.Filename = desert ? "PALM2.IMG" : "TREE2.IMG", .Properties = 1};
  inf.Flats[Flat::Lamp] = {.Filename = "LAMP1.IMG", .LightIntensity = 3};
  inf.Flats[Flat::Well] = {.Filename = "WELL1.IMG"};
  inf.Flats[Flat::Stall] = {.Filename = "STALL1.IMG"};
  inf.Flats[Flat::Bush] = {.Filename = desert ? "ROCK1.IMG" : "BUSH1.IMG"};
  inf.Flats[Flat::Barrel] = {.Filename = "BARREL1.IMG"};
  inf.Flats[Flat::OldTree] = {.Filename = desert ? "PALM1.IMG" : "TREE3.IMG", .Properties = 1};
  inf.Flats[Flat::Equipment] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[Flat::Palm] = {.Filename = "PALM1.IMG", .Properties = 1};
  inf.Flats[Flat::Rock] = {.Filename = "ROCK1.IMG"};
  inf.Flats[Flat::Statue] = {.Filename = "STATUE1.IMG"};
  inf.Sounds = SampleIndoorSounds();
  inf.Sounds.erase(0);
  return inf;
}

std::vector<std::uint8_t> WriteTownMif(SampleTownLevel& level, std::optional<SampleCell> start) {
  MifToWrite map{.MapWidth = static_cast<std::uint16_t>(level.Layers.Width),
                 .MapHeight = static_cast<std::uint16_t>(level.Layers.Height)};
  if (start)
    map.StartPoints[0] = {static_cast<std::uint16_t>(start->X * 128 + 64),
                          static_cast<std::uint16_t>(start->Y * 128 + 64)};
  map.Levels.push_back({MifTags::Layer("FLOR", level.Layers.Floor), MifTags::Layer("MAP1", level.Layers.Map1),
                        MifTags::Layer("MAP2", level.Map2)});
  return WriteMif(map);
}

}  // namespace

void AddSettlementMaps(SampleContext& context) {
  for (const char climate : Climates) {
    const std::string text = WriteInf(SettlementInf(climate));
    for (const char weather : WeatherSuffixes) {
      const std::string name = fmt::format("{}C{}.INF", climate, weather);
      if (name != AbsentInf) context.Files.AddText(name, text);
    }
  }
  for (const BaseMap& base : BaseMaps()) {
    SampleRandom random = context.Random(base.Name);
    SampleTownLevel town = DrawSampleBase(random, base);
    context.Files.Add(base.Name, WriteTownMif(town, SampleBaseStart(base)));
  }
  for (const BlockFamily& family : BlockFamilies) {
    for (int design = 1; design <= family.Designs; ++design) {
      const std::string stem = fmt::format("{}{}", family.Prefix, design);
      SampleRandom random = context.Random(stem);
      SampleTownLevel block = DrawSampleBlock(random, family.Kind);
      for (int turn = 0; turn < BlockTurns; ++turn) {
        context.Files.Add(fmt::format("{}{}.MIF", stem, static_cast<char>('A' + turn)),
                          WriteTownMif(block, {}));
        block = TurnSampleBlock(block);
      }
    }
  }
}

std::vector<std::uint8_t> ComposeSampleTown(const SampleFileSet& files, const BaseMap& base) {
  const auto layers = [&](const std::string& name) {
    const SampleFile* file = files.Find(name);
    RequireSampleData(file != nullptr, name, "missing");
    std::map<std::string, std::vector<std::uint16_t>> words;
    for (MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(file->Bytes))
      words[grid.LayerTag] = std::move(grid.Words);
    return words;
  };
  std::map<std::string, std::vector<std::uint16_t>> town = layers(base.Name);
  const int width = base.Width();
  int cell = 0;
  for (int my = 0; my < base.Dimension; ++my)
    for (int mx = 0; mx < base.Dimension; ++mx, ++cell) {
      if (std::find(base.Reserved.begin(), base.Reserved.end(), cell) != base.Reserved.end()) continue;
      const BlockFamily& family = BlockFamilies[static_cast<std::size_t>(cell) % BlockFamilies.size()];
      const std::string name = fmt::format("{}{}{}.MIF", family.Prefix, 1 + cell % family.Designs,
                                           static_cast<char>('A' + cell % BlockTurns));
      for (const auto& [tag, words] : layers(name))
        for (int y = 0; y < Side; ++y)
          for (int x = 0; x < Side; ++x)
            town[tag][static_cast<std::size_t>((base.OriginY + Side * my + y) * width + base.OriginX +
                                               Side * mx + x)] =
                words[static_cast<std::size_t>(y * Side + x)];
    }
  const SampleCell start = SampleBaseStart(base);
  MifToWrite map{.MapWidth = static_cast<std::uint16_t>(width),
                 .MapHeight = static_cast<std::uint16_t>(base.Height())};
  map.StartPoints[0] = {static_cast<std::uint16_t>(start.X * 128 + 64),
                        static_cast<std::uint16_t>(start.Y * 128 + 64)};
  map.Levels.push_back({MifTags::Info(LayoutInf), MifTags::Layer("FLOR", town["FLOR"]),
                        MifTags::Layer("MAP1", town["MAP1"]), MifTags::Layer("MAP2", town["MAP2"])});
  return WriteMif(map);
}

}  // namespace vuldo
