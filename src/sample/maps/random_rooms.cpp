#include "sample/maps/random_rooms.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/map_carver.h"
#include "sample/maps/map_grid.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

using namespace SampleRandomRooms;

constexpr std::string_view InfName = "RD1.INF";
constexpr std::uint8_t EquipmentFlat = 8;
constexpr std::uint8_t TreasureFlat = 9;
constexpr std::uint8_t ChestFlat = 11;
// Creature n of the world's list is flat FirstCreatureFlat + n.
constexpr std::uint8_t FirstCreatureFlat = 16;
constexpr std::uint16_t Water = 0x0D00;

struct GroupLook {
  std::uint8_t WallCode;
  std::uint8_t FloorEntry;
  bool Flooded;
  // Indexes into the world's creature list, weakest first.
  std::array<std::uint8_t, 5> Creatures;
  // Decor flats besides the braziers.
  std::array<std::uint8_t, 2> Decor;
};

// Shallow cellars, old barracks, crypts and the flooded deep.
constexpr GroupLook Groups[LevelCount / GroupSize] = {
    {14, 0, false, {0, 1, 3, 8, 2}, {0, 5}},
    {20, 5, false, {5, 6, 2, 10, 7}, {2, 6}},
    {24, 2, false, {12, 9, 11, 13, 14}, {4, 3}},
    {17, 6, true, {15, 16, 19, 20, 22}, {3, 6}},
};

struct LevelOut {
  SampleMapLevel Level{Side, Side};
  std::vector<MifTargetRecordMetadata> Targets;
};

// The hub, and the four arms to the openings. Each arm leaves its opening straight for three cells, then
// winds to the hub by a corner of its own.
void CarveHubAndArms(SampleRandom& random, SampleCarver& room) {
  const int half_w = static_cast<int>(random.Between(3, 4)), half_h = static_cast<int>(random.Between(3, 4));
  const SampleRect hub{16 - half_w, 16 - half_h, 15 + half_w, 15 + half_h};
  room.Carve(hub);
  const auto wind = [&](int x0, int y0, int wx, int wy) {
    room.Corridor(x0, y0, wx, wy);
    room.Corridor(wx, wy, OpeningFirst, OpeningFirst);
  };
  const auto draw = [&](int low, int high) { return static_cast<int>(random.Between(low, high)); };
  room.Carve({0, OpeningFirst, 2, OpeningLast});
  wind(2, OpeningFirst, draw(3, 11), draw(4, 26));
  room.Carve({Side - 3, OpeningFirst, Side - 1, OpeningLast});
  wind(Side - 3, OpeningFirst, draw(20, 27), draw(4, 26));
  room.Carve({OpeningFirst, 0, OpeningLast, 2});
  wind(OpeningFirst, 2, draw(4, 26), draw(3, 11));
  room.Carve({OpeningFirst, Side - 3, OpeningLast, Side - 1});
  wind(OpeningFirst, Side - 4, draw(4, 26), draw(20, 27));
}

// Side rooms, each joined to the hub.
std::vector<SampleRect> CarveSideRooms(SampleRandom& random, SampleCarver& room) {
  std::vector<SampleRect> rooms;
  const int count = static_cast<int>(random.Between(3, 5));
  for (int i = 0; i < count; ++i) {
    const int w = static_cast<int>(random.Between(3, 7)), h = static_cast<int>(random.Between(3, 7));
    const int x = static_cast<int>(random.Between(2, Side - 3 - w)),
              y = static_cast<int>(random.Between(2, Side - 3 - h));
    const SampleRect r{x, y, x + w - 1, y + h - 1};
    room.Carve(r);
    rooms.push_back(r);
    const int cx = (r.X0 + r.X1) / 2, cy = (r.Y0 + r.Y1) / 2;
    room.Corridor(cx, cy, OpeningFirst, OpeningFirst);
  }
  return rooms;
}

// The stair's cell, walled on three sides, and its way to the hub; what the hub cannot reach is filled.
// The stair's walls may cut an arm: false when an opening is lost.
bool CarveStair(SampleCarver& room) {
  room.Carve({StairX, StairY + 1, StairX, StairY + 3});
  room.Corridor(StairX, StairY + 3, OpeningFirst, OpeningFirst);
  for (const auto& [x, y] : {std::pair{StairX, StairY}, std::pair{StairX - 1, StairY},
                             std::pair{StairX + 1, StairY}, std::pair{StairX, StairY - 1}})
    room.Fill(x, y);
  room.KeepJoinedTo(OpeningFirst, OpeningFirst);
  for (const int i : {OpeningFirst, OpeningLast}) {
    if (!room.Open(0, i) || !room.Open(Side - 1, i) || !room.Open(i, 0) || !room.Open(i, Side - 1))
      return false;
  }
  return true;
}

// The group's floor everywhere and its wall on every cell not carved. A flooded level holds a pool in its
// largest side room, with a dry edge.
void LayLevel(SampleMapLevel& level, const SampleCarver& room, const std::vector<SampleRect>& rooms,
              const GroupLook& look) {
  const std::uint16_t wall = SampleWords::Wall(look.WallCode);
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      level.FloorAt(x, y) = SampleWords::Floor(look.FloorEntry);
      level.Map1At(x, y) = room.Open(x, y) ? SampleWords::Open : wall;
    }
  }
  if (!look.Flooded) return;
  const SampleRect& pool =
      *std::max_element(rooms.begin(), rooms.end(), [](const SampleRect& a, const SampleRect& b) {
        return (a.X1 - a.X0) * (a.Y1 - a.Y0) < (b.X1 - b.X0) * (b.Y1 - b.Y0);
      });
  for (int y = pool.Y0 + 1; y < pool.Y1; ++y)
    for (int x = pool.X0 + 1; x < pool.X1; ++x)
      if (room.Open(x, y)) level.FloorAt(x, y) = Water;
}

// An open dry cell inside the border.
bool FreeCell(const SampleMapLevel& level, int x, int y) {
  return x > 0 && y > 0 && x < Side - 1 && y < Side - 1 && level.Map1At(x, y) == 0 &&
         level.FloorAt(x, y) != Water;
}

// Up to three targets: open dry cells whose eight neighbours are open and dry, none beside another. Marks
// each target and its neighbours in `reserved`.
std::vector<MifTargetRecordMetadata> PickTargets(SampleRandom& random, const SampleMapLevel& level,
                                                 std::vector<bool>& reserved) {
  const auto clear_around = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!FreeCell(level, x + dx, y + dy)) return false;
    return true;
  };
  std::vector<std::pair<int, int>> spots;
  for (int y = 2; y < Side - 2; ++y)
    for (int x = 2; x < Side - 2; ++x)
      if (clear_around(x, y)) spots.push_back({x, y});
  random.Shuffle(std::span(spots));
  std::vector<MifTargetRecordMetadata> targets;
  for (const auto& [x, y] : spots) {
    if (targets.size() == 3) break;
    if (reserved[y * Side + x]) continue;
    targets.push_back({x, y});
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) reserved[(y + dy) * Side + x + dx] = true;
  }
  return targets;
}

// Creatures, loot and lights on free cells away from the targets, the stair's front and the openings.
void Furnish(SampleRandom& random, SampleMapLevel& level, const GroupLook& look,
             const std::vector<bool>& reserved) {
  std::vector<std::pair<int, int>> cells;
  for (int y = 2; y < Side - 2; ++y)
    for (int x = 2; x < Side - 2; ++x)
      if (FreeCell(level, x, y) && !reserved[y * Side + x] && !(x == StairX && y == StairY + 1))
        cells.push_back({x, y});
  random.Shuffle(std::span(cells));
  std::vector<std::uint8_t> flats;
  const int creatures = static_cast<int>(random.Between(2, 4));
  for (int i = 0; i < creatures; ++i)
    flats.push_back(
        static_cast<std::uint8_t>(FirstCreatureFlat + look.Creatures[random.Below(look.Creatures.size())]));
  flats.push_back(random.Chance(30) ? ChestFlat : random.Chance(50) ? EquipmentFlat : TreasureFlat);
  if (random.Chance(50)) flats.push_back(TreasureFlat);
  flats.push_back(SampleBrazierFlat);
  flats.push_back(look.Decor[random.Below(look.Decor.size())]);
  for (std::size_t i = 0; i < flats.size() && i < cells.size(); ++i)
    level.Map1At(cells[i].first, cells[i].second) = SampleWords::Map1Flat(flats[i]);
}

std::optional<LevelOut> TryLevel(SampleRandom& random, const GroupLook& look) {
  SampleCarver room(Side, Side);
  CarveHubAndArms(random, room);
  const std::vector<SampleRect> rooms = CarveSideRooms(random, room);
  if (!CarveStair(room)) return std::nullopt;
  LevelOut out;
  LayLevel(out.Level, room, rooms, look);
  std::vector<bool> reserved(Side * Side, false);
  out.Targets = PickTargets(random, out.Level, reserved);
  Furnish(random, out.Level, look, reserved);
  return out;
}

LevelOut MakeLevel(SampleRandom& random, const GroupLook& look) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (std::optional<LevelOut> level = TryLevel(random, look)) return std::move(*level);
  }
  FailSampleData("RANDOM1.MIF", "no draw of rooms joins the four openings");
}

InfToWrite RoomsInf(const SampleWorldLists& world) {
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOORA.SET", .SetCount = 4}, {.Filename = "FLOORB.SET", .SetCount = 4}};
  inf.Walls = {
      // The border that the game draws round a composed level, and the ceiling.
      {.Filename = "WALLA.SET",
       .SetCount = 3,
       .SpecialKeys = {"*BOXSIDE:0", "*BOXCAP:0"},
       .Ceiling = InfCeilingToWrite{.Height = 100}},
      {.Filename = "FLOORB.SET"},
      {.Filename = "SWATER.IMG", .SpecialKeys = {"*WETCHASM"}},
      {.Filename = "WALLB.SET", .SetCount = 5},
      {.Filename = "WALLD.SET", .SetCount = 5},
      {.Filename = "DWB01.SET", .SetCount = 2},
      {.Filename = "WALLA.SET", .SetCount = 2},
      {.Filename = "STAIRDWN.IMG", .SpecialKeys = {"*LEVELDOWN"}},
      {.Filename = "STAIRUP.IMG", .SpecialKeys = {"*LEVELUP"}},
  };
  inf.Flats.assign(FirstCreatureFlat, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  AddSampleDecorFlats(inf);
  inf.Flats[EquipmentFlat] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[TreasureFlat] = {.Filename = "TREASRE2.IMG", .ItemId = 5};
  inf.Flats[ChestFlat] = {.Filename = "CHESTC.IMG", .ItemId = 7};
  AddSampleCreatureFlats(inf, world, FirstCreatureFlat);
  inf.Sounds = SampleIndoorSounds();
  return inf;
}

}  // namespace

void AddRandomDungeonRooms(SampleContext& context) {
  SampleRandom random = context.Random("RANDOM1.MIF");
  MifToWrite rooms{.MapWidth = Side, .MapHeight = Side};
  for (int i = 0; i < LevelCount; ++i) {
    LevelOut level = MakeLevel(random, Groups[i / GroupSize]);
    rooms.Levels.push_back({MifTags::Info(InfName), MifTags::Layer("FLOR", level.Level.Floor),
                            MifTags::Layer("MAP1", level.Level.Map1), MifTags::Targets(level.Targets)});
  }
  context.Files.Add("RANDOM1.MIF", WriteMif(rooms), SampleFilePlace::Loose);
  context.Files.AddText(std::string(InfName), WriteInf(RoomsInf(context.World)));

  constexpr int BlankSide = 128;
  const std::vector<std::uint16_t> empty(BlankSide * BlankSide, 0);
  const MifToWrite blank{.MapWidth = BlankSide,
                         .MapHeight = BlankSide,
                         .Levels = {{MifTags::Layer("FLOR", empty), MifTags::Layer("MAP1", empty)}}};
  context.Files.Add("BLANK.MIF", WriteMif(blank));
  // The wilderness's base: the game lays the templates of the land around the player onto it.
  const MifToWrite wild{.MapWidth = BlankSide,
                        .MapHeight = BlankSide,
                        .Levels = {{MifTags::Layer("FLOR", empty), MifTags::Layer("MAP1", empty),
                                    MifTags::Layer("MAP2", empty)}}};
  context.Files.Add("WILD.MIF", WriteMif(wild));
}

}  // namespace vuldo
