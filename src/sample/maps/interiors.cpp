// The interiors behind the settlements' doors and the wilderness's buildings: EQUIP, TAVERN, MAGE, TEMPLE,
// BS, NOBLE, WCRYPT and TOWER 1 to 8, PALACE, TOWNPAL and VILPAL 1 to 3, each family with one INF.
//
// A shop, house or palace is a hall inside a solid ring, cut into rooms by walls with wide openings and
// furnished for its family: a counter with its keeper, tables with guests, shelves, an altar, braziers.
// Crypts and towers are carved like dungeon levels, with creatures and loot; towers and the first palace
// climb to a second level by a pair of stairs. Each starts in front of its one return door, in the south
// wall. What stands in the player's way (a counter, a person, a chest) is put only where every cell that
// the player can stand in stays joined to the door.

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/maps/dungeon_levels.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/map_grid.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

using SampleWords::Floor;
using SampleWords::Map1Flat;
using SampleWords::Wall;

enum class Room : std::uint8_t { Store, Tavern, Guild, Temple, House, Noble, Crypt, Tower, Palace };

struct Family {
  std::string_view Name;
  Room Kind;
  int Variants;
  // The return door's picture, the walls' set and how many of its first pictures are walls (the third of
  // WALLB and WALLD is a door, which a hall's inner walls and pillars must not show), and the keeper or
  // ruler.
  std::string_view ReturnPicture;
  std::string_view WallSet;
  int WallCount;
  std::string_view Keeper;
  int Width, Height;
};

constexpr Family Families[] = {
    {"EQUIP", Room::Store, 8, "EQ_DOOR.IMG", "INTA.SET", 3, "SMITH.DFA", 16, 14},
    {"TAVERN", Room::Tavern, 8, "TAV_DOOR.IMG", "TAVA.SET", 3, "BARTEND.DFA", 22, 18},
    {"MAGE", Room::Guild, 8, "MU_DOOR.IMG", "INTB.SET", 3, "WIZZ1.DFA", 18, 18},
    {"TEMPLE", Room::Temple, 8, "TEP_DOOR.IMG", "DWB01.SET", 2, "PREST1.DFA", 18, 22},
    {"BS", Room::House, 8, "BS_CDOOR.IMG", "INTC.SET", 2, "", 14, 12},
    {"NOBLE", Room::Noble, 8, "DCAS6.IMG", "NOBD.SET", 2, "", 22, 18},
    {"WCRYPT", Room::Crypt, 8, "DCAS6.IMG", "WALLD.SET", 2, "", 28, 28},
    {"TOWER", Room::Tower, 8, "DCAS6.IMG", "WALLB.SET", 2, "", 22, 22},
    {"PALACE", Room::Palace, 3, "DCAS6.IMG", "NOBD.SET", 2, "KING.IMG", 36, 32},
    {"TOWNPAL", Room::Palace, 3, "DCAS6.IMG", "WALLA.SET", 3, "QUEEN.IMG", 30, 26},
    {"VILPAL", Room::Palace, 3, "DCAS6.IMG", "WALLB.SET", 2, "KING.IMG", 24, 22},
};

// Entries of every interior INF: 0-11 floors, then from 12 the family's walls (three codes, 13 to 15), the
// tables' sides, the return door, the stairs, the tables' and counters' top, a hall's ceiling, and the
// counters' closed front.
constexpr std::uint8_t WallCode = 13;
constexpr std::uint8_t CounterEntry = 15;
constexpr std::uint8_t ReturnCode = 17;
constexpr std::uint8_t DownCode = 18;
constexpr std::uint8_t UpCode = 19;
// Platforms 25 high: a table, its sides cut out, and a keeper's counter, closed in front.
constexpr std::uint16_t CounterWord = 0x1800;
constexpr std::uint16_t KeeperCounterWord = 0x1801;
// The braziers' light: a hall's reach far, so that its floor and walls show from the door; a crypt's or a
// tower's only round the brazier, so that its dark stays.
constexpr int HallLight = 5;
constexpr int VaultLight = 3;
// A hall's floor is lit where it lies within three quarters of a brazier's reach (1.28 cells for each step
// of its light), where the light is at least half.
constexpr float HallLitReach = 0.75f * 1.28f * HallLight;
// How many steps from the door a keeper's counter is reached: he is in sight and at hand as one enters.
constexpr int KeeperSteps = 4;

namespace Flats {
constexpr std::uint8_t Brazier = 0;
constexpr std::uint8_t Shelf = 1;
constexpr std::uint8_t Barrel = 2;
constexpr std::uint8_t Anvil = 3;
constexpr std::uint8_t Altar = 4;
constexpr std::uint8_t Keeper = 5;
constexpr std::uint8_t Chest = 7;
constexpr std::uint8_t Equipment = 8;
constexpr std::uint8_t Treasure = 9;
constexpr std::uint8_t Musician = 10;
constexpr std::uint8_t Statue = 11;
constexpr std::uint8_t FirstGuest = 12;
constexpr std::uint8_t GuestCount = 4;
constexpr std::uint8_t FirstCreature = 16;
}  // namespace Flats

InfToWrite InteriorInf(const Family& family, const SampleWorldLists& world) {
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOORA.SET", .SetCount = 4},
                {.Filename = "FLOORB.SET", .SetCount = 4},
                {.Filename = "FLOORA.SET", .SetCount = 4}};
  const bool vault = family.Kind == Room::Crypt || family.Kind == Room::Tower;
  // A crypt or tower is roofed with its own stone; a hall with planks, which its plaster and panelled walls
  // would otherwise fade into, a pale haze over the room.
  inf.Walls.push_back({.Filename = std::string(family.WallSet),
                       .SetCount = std::min(family.WallCount, 3),
                       .Ceiling = vault ? std::optional(InfCeilingToWrite{.Height = 100}) : std::nullopt});
  for (int i = family.WallCount; i < 3; ++i) inf.Walls.push_back({.Filename = "WALL_D05.IMG"});
  inf.Walls.push_back({.Filename = "TABLE.IMG", .SpecialKeys = {"*BOXSIDE:0"}});
  inf.Walls.push_back({.Filename = std::string(family.ReturnPicture), .SpecialKeys = {"*MENU:0"}});
  inf.Walls.push_back({.Filename = "STAIRDWN.IMG", .SpecialKeys = {"*LEVELDOWN"}});
  inf.Walls.push_back({.Filename = "STAIRUP.IMG", .SpecialKeys = {"*LEVELUP"}});
  // The sides are a cut-out through which the room shows; the top is drawn whole and needs its own picture.
  inf.Walls.push_back({.Filename = "TABLETOP.IMG", .SpecialKeys = {"*BOXCAP:0"}});
  if (!vault) inf.Walls.push_back({.Filename = "TABLETOP.IMG", .Ceiling = InfCeilingToWrite{.Height = 100}});
  inf.Walls.push_back({.Filename = "COUNTER.IMG", .SpecialKeys = {"*BOXSIDE:1"}});
  inf.Flats.assign(Flats::FirstCreature, InfFlatToWrite{.Filename = "BARREL1.IMG"});
  inf.Flats[Flats::Brazier] = {.Filename = "BRAZIER1.IMG", .LightIntensity = vault ? VaultLight : HallLight};
  inf.Flats[Flats::Shelf] = {.Filename = "SHELF1.IMG"};
  inf.Flats[Flats::Anvil] = {.Filename = "ANVIL1.IMG"};
  inf.Flats[Flats::Altar] = {.Filename = "ALTAR1.IMG"};
  if (family.Kind == Room::Palace) {
    // The ruler has no number: the game promotes the one flat of the palace.
    inf.Flats[Flats::Keeper] = {.Filename = std::string(family.Keeper)};
  } else if (!family.Keeper.empty()) {
    inf.Flats[Flats::Keeper] = {.Filename = std::string(family.Keeper), .ItemId = 15};
  } else {
    inf.Flats[Flats::Keeper] = {.Filename = "STATUE1.IMG"};
  }
  inf.Flats[Flats::Chest] = {.Filename = "CHESTC.IMG", .ItemId = 7};
  inf.Flats[Flats::Equipment] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[Flats::Treasure] = {.Filename = "TREASRE2.IMG", .ItemId = 5};
  inf.Flats[Flats::Musician] = {.Filename = "MUSIC1.DFA", .ItemId = 24};
  inf.Flats[Flats::Statue] = {.Filename = "STATUE1.IMG"};
  constexpr const char* Guests[Flats::GuestCount] = {"MAN01.DFA", "WOMAN01.DFA", "MAN02.DFA", "WOMAN02.DFA"};
  for (int i = 0; i < Flats::GuestCount; ++i)
    inf.Flats[static_cast<std::size_t>(Flats::FirstGuest + i)] = {.Filename = Guests[i], .ItemId = 83 + i};
  if (vault) AddSampleCreatureFlats(inf, world, Flats::FirstCreature);
  inf.Sounds = SampleIndoorSounds();
  return inf;
}

// Whether the floor of x,y shows: it is open or holds a flat.
bool Open(const SampleMapLevel& l, int x, int y) {
  if (x < 0 || y < 0 || x >= l.Width || y >= l.Height) return false;
  const std::uint16_t w = l.Map1[static_cast<std::size_t>(y * l.Width + x)];
  return w == 0 || (w & 0xF000) == 0x8000;
}

// Whether a flat stands in the player's way: a person's body holds the player off half a cell from its
// middle, and a chest is a solid box. Creatures move aside, and the furniture is walked through.
bool Solid(std::uint16_t word) {
  if ((word & 0xF000) != 0x8000) return false;
  const auto flat = static_cast<std::uint8_t>(word & 0xFF);
  return flat == Flats::Keeper || flat == Flats::Chest || flat == Flats::Musician ||
         (flat >= Flats::FirstGuest && flat < Flats::FirstGuest + Flats::GuestCount);
}

// Whether the player can stand in x,y.
bool Passable(const SampleMapLevel& l, int x, int y) {
  return Open(l, x, y) && !Solid(l.Map1[static_cast<std::size_t>(y * l.Width + x)]);
}

// Whether every cell that the player can stand in is joined to `from`, and every person and chest stands
// beside one of them, to be spoken to or opened.
bool AllJoined(const SampleMapLevel& l, SampleCell from) {
  constexpr SampleCell Steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  std::vector<bool> seen(l.Map1.size(), false);
  std::deque<SampleCell> queue = {from};
  seen[static_cast<std::size_t>(from.Y * l.Width + from.X)] = true;
  std::size_t reached = 1;
  while (!queue.empty()) {
    const SampleCell c = queue.front();
    queue.pop_front();
    for (const SampleCell d : Steps) {
      const int x = c.X + d.X, y = c.Y + d.Y;
      if (!Passable(l, x, y) || seen[static_cast<std::size_t>(y * l.Width + x)]) continue;
      seen[static_cast<std::size_t>(y * l.Width + x)] = true;
      ++reached;
      queue.push_back({x, y});
    }
  }
  std::size_t open = 0;
  for (int y = 0; y < l.Height; ++y)
    for (int x = 0; x < l.Width; ++x) {
      open += Passable(l, x, y);
      if (!Solid(l.Map1At(x, y))) continue;
      const bool beside = std::any_of(std::begin(Steps), std::end(Steps), [&](const SampleCell d) {
        return Passable(l, x + d.X, y + d.Y) && seen[static_cast<std::size_t>((y + d.Y) * l.Width + x + d.X)];
      });
      if (!beside) return false;
    }
  return open == reached;
}

// Puts `word` on x,y if every cell stays joined to `start`; whether it did.
bool PlaceJoined(SampleMapLevel& l, int x, int y, std::uint16_t word, SampleCell start) {
  l.Map1At(x, y) = word;
  if (AllJoined(l, start)) return true;
  l.Map1At(x, y) = SampleWords::Open;
  return false;
}

// A hall in a solid ring, cut by one wall across and perhaps one along, each with an opening of three cells
// away from the middle column, which stays a clear way from the door to the back.
SampleMapLevel Hall(SampleRandom& random, int w, int h, std::uint8_t floor_entry) {
  SampleMapLevel l(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      l.FloorAt(x, y) = Floor(floor_entry);
      const bool ring = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      l.Map1At(x, y) = ring ? Wall(WallCode) : SampleWords::Open;
    }
  const int mid = w / 2;
  if (w >= 16) {
    // Rooms to one side, at least 4 wide, through a wall along y.
    const bool right = mid + 3 <= w - 6 && random.Chance(50);
    const int side = right ? static_cast<int>(random.Between(mid + 3, w - 6))
                           : static_cast<int>(random.Between(5, mid - 3));
    const int gap = static_cast<int>(random.Between(2, h - 6));
    for (int y = 1; y < h - 1; ++y)
      if (y < gap || y > gap + 2) l.Map1At(side, y) = Wall(WallCode + 1);
    if (h >= 16) {
      // And that side cut again across, with its own opening.
      const int across = static_cast<int>(random.Between(5, h - 6));
      const int x0 = side < mid ? 1 : side + 1, x1 = side < mid ? side - 1 : w - 2;
      const int open = static_cast<int>(random.Between(x0, x1 - 2));
      for (int x = x0; x <= x1; ++x)
        if (x < open || x > open + 2) l.Map1At(x, across) = Wall(WallCode + 2);
    }
  }
  return l;
}

// The open cells where furniture may stand: not the middle column, not beside the door or a stair's front.
std::vector<SampleCell> FreeCells(const SampleMapLevel& l, const std::vector<SampleCell>& keep_clear) {
  std::vector<SampleCell> cells;
  for (int y = 1; y < l.Height - 1; ++y)
    for (int x = 1; x < l.Width - 1; ++x) {
      if (l.Map1At(x, y) != 0 || x == l.Width / 2) continue;
      const bool near = std::any_of(keep_clear.begin(), keep_clear.end(), [&](const SampleCell& c) {
        return std::abs(c.X - x) + std::abs(c.Y - y) <= 2;
      });
      if (!near) cells.push_back({x, y});
    }
  return cells;
}

// Puts `flat` on up to `count` of `cells`, taken from the back, against a wall where it can, and only where
// every cell stays joined to the start.
void Scatter(SampleMapLevel& l, std::vector<SampleCell>& cells, std::uint8_t flat, int count, bool by_wall,
             SampleCell start) {
  for (int placed = 0; placed < count && !cells.empty();) {
    std::size_t pick = cells.size() - 1;
    if (by_wall) {
      for (std::size_t i = cells.size(); i-- > 0;) {
        const SampleCell c = cells[i];
        if (!Open(l, c.X - 1, c.Y) || !Open(l, c.X + 1, c.Y) || !Open(l, c.X, c.Y - 1)) {
          pick = i;
          break;
        }
      }
    }
    const SampleCell c = cells[pick];
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(pick));
    if (l.Map1At(c.X, c.Y) != 0 || !PlaceJoined(l, c.X, c.Y, Map1Flat(flat), start)) continue;
    ++placed;
  }
}

// Tables: counters of two cells standing free, each kept only if every cell stays joined to the start, and
// a guest beside one where that holds too.
void Tables(SampleRandom& random, SampleMapLevel& l, std::vector<SampleCell>& cells, int count,
            SampleCell start) {
  for (int placed = 0, tries = 0; placed < count && tries < 60 && cells.size() > 2; ++tries) {
    const SampleCell c = cells[random.Below(cells.size())];
    const SampleCell d{c.X + 1, c.Y};
    bool free = true;
    for (int y = c.Y - 1; y <= c.Y + 1; ++y)
      for (int x = c.X - 1; x <= d.X + 1; ++x)
        free = free && Open(l, x, y) && l.Map1At(x, y) == 0 && x != l.Width / 2;
    if (!free) continue;
    l.Map1At(c.X, c.Y) = l.Map1At(d.X, d.Y) = CounterWord;
    if (!AllJoined(l, start)) {
      l.Map1At(c.X, c.Y) = l.Map1At(d.X, d.Y) = 0;
      continue;
    }
    ++placed;
    // Guests sit beside the table.
    if (l.Map1At(c.X, c.Y + 1) == 0 && random.Chance(60))
      PlaceJoined(l, c.X, c.Y + 1,
                  Map1Flat(static_cast<std::uint8_t>(Flats::FirstGuest + random.Below(Flats::GuestCount))),
                  start);
  }
}

// Whether the open cell x,y lies in a brazier's light.
bool Lit(const SampleMapLevel& l, int x, int y) {
  for (int by = 0; by < l.Height; ++by)
    for (int bx = 0; bx < l.Width; ++bx) {
      if (l.Map1[static_cast<std::size_t>(by * l.Width + bx)] != Map1Flat(Flats::Brazier)) continue;
      const float dx = static_cast<float>(bx - x), dy = static_cast<float>(by - y);
      if (dx * dx + dy * dy <= HallLitReach * HallLitReach) return true;
    }
  return false;
}

// Braziers on free cells until the whole floor is lit: each time beside the first dark cell, against a wall
// where one is near, and only where every cell stays joined to the start.
void LightHall(SampleMapLevel& l, std::vector<SampleCell>& cells, SampleCell start) {
  for (int y = 1; y < l.Height - 1; ++y)
    for (int x = 1; x < l.Width - 1; ++x) {
      if (!Open(l, x, y) || Lit(l, x, y)) continue;
      // The free cell nearest to the dark one, a cell against a wall counting as one step nearer.
      std::optional<std::size_t> best;
      int best_cost = 0;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const SampleCell c = cells[i];
        if (l.Map1At(c.X, c.Y) != 0) continue;
        const bool by_wall = !Open(l, c.X - 1, c.Y) || !Open(l, c.X + 1, c.Y) || !Open(l, c.X, c.Y - 1);
        const int cost = std::abs(c.X - x) + std::abs(c.Y - y) - (by_wall ? 1 : 0);
        if (!best || cost < best_cost) best = i, best_cost = cost;
      }
      if (!best) return;
      const SampleCell c = cells[*best];
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(*best));
      PlaceJoined(l, c.X, c.Y, Map1Flat(Flats::Brazier), start);
    }
}

void Furnish(SampleRandom& random, const Family& family, SampleMapLevel& l, SampleCell start,
             std::vector<SampleCell> clear) {
  const int mid = l.Width / 2;
  clear.push_back(start);
  std::optional<int> keeper_row;
  if (!family.Keeper.empty()) {
    // The keeper stands in the middle column, facing the door a few steps in, in the opening of a counter
    // that runs on both sides of him and behind him. A counter blocks up to the ceiling, so that no one is
    // spoken to across it; in its opening he is reached from the aisle, and no one walks through him to the
    // back. A ruler stands free at the end of the hall, seen down its aisle.
    const bool counter = family.Kind != Room::Palace;
    const int ky = counter ? start.Y - KeeperSteps - 1 : 2;
    const int back = counter ? ky - 1 : ky;
    l.Map1At(mid, ky) = Map1Flat(Flats::Keeper);
    if (counter) {
      const SampleCell cells[] = {{mid - 2, ky}, {mid - 1, ky}, {mid + 1, ky}, {mid + 2, ky}, {mid, back}};
      for (const SampleCell c : cells)
        if (l.Map1At(c.X, c.Y) == 0) l.Map1At(c.X, c.Y) = KeeperCounterWord;
      if (!AllJoined(l, start))
        for (const SampleCell c : cells)
          if (l.Map1At(c.X, c.Y) == KeeperCounterWord) l.Map1At(c.X, c.Y) = 0;
    }
    // A brazier on each side of the keeper's back, so that he shows across the dark hall.
    for (const int x : {mid - 1, mid + 1})
      if (l.Map1At(x, back) == 0) PlaceJoined(l, x, back, Map1Flat(Flats::Brazier), start);
    // What stands behind the counter, on either side of him, tells the hall: a tavern's barrels, a shop's
    // shelves, a temple's altars. They show over the counter beside him: straight behind him, on the line
    // from the door, he would hide them.
    const std::optional<std::uint8_t> behind = family.Kind == Room::Tavern   ? std::optional(Flats::Barrel)
                                               : family.Kind == Room::Store  ? std::optional(Flats::Shelf)
                                               : family.Kind == Room::Temple ? std::optional(Flats::Altar)
                                                                             : std::nullopt;
    if (counter && behind)
      for (const int x : {mid - 2, mid + 2})
        if (l.Map1At(x, back) == 0) PlaceJoined(l, x, back, Map1Flat(*behind), start);
    clear.push_back({mid, ky});
    keeper_row = ky;
  }
  std::vector<SampleCell> cells = FreeCells(l, clear);
  random.Shuffle(std::span(cells));
  // Tables keep off the keeper's counter and the row behind it, so that he never stands among them.
  std::vector<SampleCell> table_cells = cells;
  if (keeper_row)
    std::erase_if(table_cells,
                  [&](const SampleCell& c) { return c.Y >= *keeper_row - 2 && c.Y <= *keeper_row + 1; });
  Scatter(l, cells, Flats::Brazier, 2 + l.Width / 8, true, start);
  switch (family.Kind) {
    case Room::Store:
      // A smithy: anvils on the floor and barrels by the walls, and no tables, so that it never reads as an
      // inn.
      Scatter(l, cells, Flats::Shelf, 3, true, start);
      Scatter(l, cells, Flats::Anvil, 3, false, start);
      Scatter(l, cells, Flats::Barrel, 2, true, start);
      Scatter(l, cells, Flats::Equipment, 1, true, start);
      break;
    case Room::Tavern:
      Tables(random, l, table_cells, 4, start);
      Scatter(l, cells, Flats::Barrel, 3, true, start);
      Scatter(l, cells, Flats::Musician, 1, false, start);
      break;
    case Room::Guild:
      Scatter(l, cells, Flats::Shelf, 5, true, start);
      Tables(random, l, table_cells, 1, start);
      break;
    case Room::Temple:
      // No pews: statues by the walls, the altars behind the priest's counter.
      Scatter(l, cells, Flats::Statue, 4, true, start);
      break;
    case Room::House:
    case Room::Noble:
      Tables(random, l, cells, family.Kind == Room::Noble ? 2 : 1, start);
      Scatter(l, cells, Flats::Shelf, 2, true, start);
      Scatter(l, cells, Flats::Barrel, 1, true, start);
      break;
    case Room::Palace: {
      // An aisle of pillars from the door to the throne, a brazier at every other one, and statues beside
      // the ruler.
      for (int y = 4; y < l.Height - 3; y += 3) {
        for (const int x : {mid - 3, mid + 3}) {
          if (l.Map1At(x, y) != 0) continue;
          if (PlaceJoined(l, x, y, Wall(WallCode + 2), start) && y % 6 == 4 &&
              l.Map1At(x + (x < mid ? 1 : -1), y) == 0)
            PlaceJoined(l, x + (x < mid ? 1 : -1), y, Map1Flat(Flats::Brazier), start);
        }
      }
      for (const int x : {mid - 2, mid + 2})
        if (l.Map1At(x, 2) == 0) l.Map1At(x, 2) = Map1Flat(Flats::Statue);
      std::erase_if(cells, [&](const SampleCell& c) { return l.Map1At(c.X, c.Y) != 0; });
      Scatter(l, cells, Flats::Statue, 2, true, start);
      Tables(random, l, cells, 2, start);
      break;
    }
    default:
      break;
  }
  std::erase_if(cells, [&](const SampleCell& c) { return l.Map1At(c.X, c.Y) != 0; });
  LightHall(l, cells, start);
}

// A carved level of a crypt or tower, with creatures and loot away from where it is entered and off the
// landings in `clear`, none cutting the level. The deeper variants hold the stronger creatures.
void Populate(SampleRandom& random, SampleMapLevel& l, SampleCell root, std::span<const SampleCell> clear,
              int variant, int creatures, int loot) {
  std::vector<SampleCell> cells = SampleCellsByDistance(l, root);
  std::erase_if(cells, [&](const SampleCell& c) {
    return std::abs(c.X - root.X) + std::abs(c.Y - root.Y) < 6 ||
           std::any_of(clear.begin(), clear.end(),
                       [&](const SampleCell& k) { return std::abs(c.X - k.X) + std::abs(c.Y - k.Y) < 3; });
  });
  random.Shuffle(std::span(cells));
  const std::uint8_t loot_flats[] = {Flats::Treasure, Flats::Chest, Flats::Equipment};
  const int kinds = std::min(SampleCreatureCount - 1, 3 + 2 * variant);
  // Each on the next cell where every cell stays joined to the root: a chest in a passage would shut off
  // what lies beyond it.
  std::size_t next = 0;
  for (int i = 0; i < creatures + loot && next < cells.size(); ++i, ++next) {
    const std::uint16_t word =
        Map1Flat(i < creatures ? static_cast<std::uint8_t>(Flats::FirstCreature +
                                                           random.Below(static_cast<std::uint64_t>(kinds)))
                               : loot_flats[random.Below(3)]);
    while (next < cells.size() && !PlaceJoined(l, cells[next].X, cells[next].Y, word, root)) ++next;
  }
}

// The levels from the top floor down: a stair up leads to the level before it. The start is on the last,
// the ground floor.
std::vector<std::uint8_t> WriteInterior(std::string_view inf, std::vector<SampleMapLevel>& levels,
                                        SampleCell start) {
  MifToWrite map{.MapWidth = static_cast<std::uint16_t>(levels[0].Width),
                 .MapHeight = static_cast<std::uint16_t>(levels[0].Height)};
  map.StartingLevelIndex = static_cast<std::uint8_t>(levels.size() - 1);
  map.StartPoints[0] = {static_cast<std::uint16_t>(start.X * 128 + 64),
                        static_cast<std::uint16_t>(start.Y * 128 + 64)};
  for (SampleMapLevel& level : levels)
    map.Levels.push_back(
        {MifTags::Info(inf), MifTags::Layer("FLOR", level.Floor), MifTags::Layer("MAP1", level.Map1)});
  return WriteMif(map);
}

// The interiors drawn by hand: the four that quests send the player to, and a palace.
constexpr std::string_view DrawnFile = "interiors.txt";
constexpr std::string_view DrawnInteriors[] = {"EQUIP7", "TAVERN4", "MAGE1", "TEMPLE2", "TOWNPAL1"};

SampleMapLevel DrawnInterior(std::string_view name, std::uint8_t floor_entry, SampleCell& start) {
  const std::string_view art = SampleArtSection(DrawnFile, SampleDataText(DrawnFile), name);
  const int width = static_cast<int>(art.find('\n'));
  const int height = static_cast<int>(std::count(art.begin(), art.end(), '\n'));
  const std::map<char, std::uint16_t> legend = {
      {' ', SampleWords::Open},
      {'#', Wall(WallCode)},
      {'%', Wall(WallCode + 1)},
      {'&', Wall(WallCode + 2)},
      {'R', Wall(ReturnCode)},
      {'=', CounterWord},
      {'_', KeeperCounterWord},
      {'K', Map1Flat(Flats::Keeper)},
      {'b', Map1Flat(Flats::Brazier)},
      {'s', Map1Flat(Flats::Shelf)},
      {'a', Map1Flat(Flats::Anvil)},
      {'e', Map1Flat(Flats::Equipment)},
      {'B', Map1Flat(Flats::Barrel)},
      {'A', Map1Flat(Flats::Altar)},
      {'S', Map1Flat(Flats::Statue)},
      {'m', Map1Flat(Flats::Musician)},
      {'1', Map1Flat(Flats::FirstGuest)},
      {'2', Map1Flat(Flats::FirstGuest + 1)},
      {'3', Map1Flat(Flats::FirstGuest + 2)},
      {'4', Map1Flat(Flats::FirstGuest + 3)},
  };
  SampleMapLevel level(width, height);
  ReadSampleTextArt(DrawnFile, art, legend, width, height, level.Map1);
  std::fill(level.Floor.begin(), level.Floor.end(), Floor(floor_entry));
  const auto door = std::find(level.Map1.begin(), level.Map1.end(), Wall(ReturnCode));
  RequireSampleData(door != level.Map1.end(), DrawnFile, fmt::format("{} has no return door", name));
  const int at = static_cast<int>(door - level.Map1.begin());
  start = {at % width, at / width - 1};
  return level;
}

std::vector<SampleMapLevel> DrawInterior(SampleRandom& random, const Family& family, int variant,
                                         SampleCell& start) {
  const std::string name = fmt::format("{}{}", family.Name, variant);
  if (std::find(std::begin(DrawnInteriors), std::end(DrawnInteriors), name) != std::end(DrawnInteriors))
    return {DrawnInterior(name, family.Kind == Room::Tavern ? 4 : 0, start)};
  const bool climbs =
      family.Kind == Room::Tower || (family.Kind == Room::Palace && family.Name == "PALACE" && variant == 1);
  const int w = family.Width + 2 * static_cast<int>(random.Below(3));
  // Levels share the map's size; the carver draws squares.
  const int h = climbs ? w : family.Height + 2 * static_cast<int>(random.Below(3));
  start = {w / 2, h - 2};
  const SampleCell door{w / 2, h - 1};
  const auto floor_entry = static_cast<std::uint8_t>(random.Below(12));
  std::vector<SampleMapLevel> levels;
  const SampleCell stair{w / 2 + (w / 2 >= 8 ? -4 : 0), 2};
  if (family.Kind == Room::Crypt || family.Kind == Room::Tower) {
    SampleDungeonLevelPlan plan{.Side = std::max(w, h),
                                .Root = {std::max(w, h) / 2, std::max(w, h) - 2},
                                .Wall = Wall(WallCode),
                                .UpWord = Wall(UpCode),
                                .DownWord = Wall(DownCode),
                                .FloorEntry = floor_entry};
    if (climbs) plan.Ups = {stair};
    start = plan.Root;
    levels.push_back(CarveSampleDungeonLevel(random, plan));
    levels[0].Map1At(start.X, start.Y + 1) = Wall(ReturnCode);
    std::vector<SampleCell> landings;
    if (climbs) landings.push_back(SampleStairFront(stair));
    Populate(random, levels[0], start, landings, variant, family.Kind == Room::Crypt ? 6 + variant : 3, 3);
  } else {
    levels.push_back(Hall(random, w, h, floor_entry));
    levels[0].Map1At(door.X, door.Y) = Wall(ReturnCode);
    std::vector<SampleCell> clear = {door};
    if (climbs) {
      // In the north wall, whose cells beside it are solid: its one way in is the cell below.
      levels[0].Map1At(stair.X, 0) = Wall(UpCode);
      levels[0].Map1At(stair.X, 1) = SampleWords::Open;
      clear.push_back({stair.X, 1});
    }
    Furnish(random, family, levels[0], start, clear);
  }
  if (climbs) {
    // The floor above, entered by its stair down on the same cell as the ground floor's stair up. It comes
    // first in the map, as the level that a stair up leads to.
    const SampleCell down = family.Kind == Room::Tower ? stair : SampleCell{stair.X, 0};
    const int side = levels[0].Width;
    SampleDungeonLevelPlan plan{.Side = side,
                                .Root = SampleStairFront(down),
                                .Downs = {down},
                                .Wall = Wall(WallCode + 1),
                                .UpWord = Wall(UpCode),
                                .DownWord = Wall(DownCode),
                                .FloorEntry = static_cast<std::uint8_t>((floor_entry + 4) % 12)};
    levels.insert(levels.begin(), CarveSampleDungeonLevel(random, plan));
    if (family.Kind == Room::Tower) Populate(random, levels[0], plan.Root, {}, variant, 4 + variant, 4);
  }
  return levels;
}

}  // namespace

void AddSettlementInteriors(SampleContext& context) {
  for (const Family& family : Families) {
    const std::string inf = fmt::format("{}.INF", family.Name);
    context.Files.AddText(inf, WriteInf(InteriorInf(family, context.World)));
    for (int variant = 1; variant <= family.Variants; ++variant) {
      const std::string name = fmt::format("{}{}.MIF", family.Name, variant);
      SampleRandom random = context.Random(name);
      SampleCell start;
      std::vector<SampleMapLevel> levels = DrawInterior(random, family, variant, start);
      context.Files.Add(name, WriteInterior(inf, levels, start));
    }
  }
}

}  // namespace vuldo
