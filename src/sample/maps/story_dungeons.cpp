#include "sample/maps/story_dungeons.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/map_carver.h"
#include "sample/maps/map_grid.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace SampleStoryDungeons {

std::string NumericName(int province, int slot) {
  return fmt::format("{:08d}.MIF", 40000000 + province * 100 + slot);
}

std::string Alias(const SamplePlace& place) {
  std::string alias;
  for (const char c : place.Name) {
    if (c == ' ') break;
    if (alias.size() < 8 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      alias.push_back(static_cast<char>(c >= 'a' ? c - 32 : c));
  }
  return alias;
}

}  // namespace SampleStoryDungeons

namespace {

using namespace SampleStoryDungeons;

// Texture entries of the story INF.
constexpr std::uint8_t UpStairEntry = 25;
constexpr std::uint8_t DownStairEntry = 26;
// Each province's stone and floor.
constexpr std::uint8_t ProvinceWallEntry[SampleStageCount] = {13, 15, 18, 20, 23, 17, 22, 24};
constexpr std::uint8_t ProvinceFloorEntry[SampleStageCount] = {0, 4, 1, 5, 2, 6, 3, 7};

constexpr std::uint8_t BrazierFlat = 1;
constexpr std::uint8_t ChestFlat = 7;
constexpr std::uint8_t EquipmentFlat = 8;
constexpr std::uint8_t TreasureFlat = 9;
constexpr std::uint8_t QuestFlat = 10;
constexpr std::uint8_t FirstCreatureFlat = 16;
constexpr std::uint8_t DecorFlats[] = {0, 2, 3, 4, 5, 6};

struct Cell {
  int X = 0;
  int Y = 0;
};

// A stair wall faces south: its one open neighbour is the cell below it.
Cell Front(Cell stair) { return {stair.X, stair.Y + 1}; }

struct LevelPlan {
  Cell Up;
  std::optional<Cell> Down;
};

std::optional<SampleMapLevel> TryCarveLevel(SampleRandom& random, int side, const LevelPlan& plan,
                                            std::uint16_t wall, std::uint8_t floor_entry) {
  SampleCarver carver(side, side);
  std::vector<SampleRect> rooms;
  const auto landing = [](Cell stair) {
    return SampleRect{stair.X - 1, stair.Y + 1, stair.X + 1, stair.Y + 3};
  };
  rooms.push_back(landing(plan.Up));
  const int count = static_cast<int>(random.Between(4, 6));
  for (int i = 0; i < count; ++i) {
    const int w = static_cast<int>(random.Between(4, 8)), h = static_cast<int>(random.Between(4, 8));
    const int x = static_cast<int>(random.Between(2, side - 4 - w)),
              y = static_cast<int>(random.Between(2, side - 4 - h));
    rooms.push_back({x, y, x + w - 1, y + h - 1});
  }
  if (plan.Down) rooms.push_back(landing(*plan.Down));
  for (const SampleRect& room : rooms) carver.Carve(room);
  // Corridors leave a landing along its bottom row, never through the stair's row.
  const auto centre = [&](std::size_t i) {
    const SampleRect& r = rooms[i];
    const bool landing = i == 0 || (plan.Down && i + 1 == rooms.size());
    return Cell{(r.X0 + r.X1) / 2, landing ? r.Y1 : (r.Y0 + r.Y1) / 2};
  };
  for (std::size_t i = 1; i < rooms.size(); ++i) {
    const bool to_landing = plan.Down && i + 1 == rooms.size();
    const Cell a = centre(to_landing ? i : i - 1), b = centre(to_landing ? i - 1 : i);
    carver.Corridor(a.X, a.Y, b.X, b.Y);
  }
  for (int i = 0; i < side; ++i) {
    carver.Fill(i, 0);
    carver.Fill(i, side - 1);
    carver.Fill(0, i);
    carver.Fill(side - 1, i);
  }
  std::vector<Cell> stairs = {plan.Up};
  if (plan.Down) stairs.push_back(*plan.Down);
  for (const Cell& stair : stairs) {
    for (const Cell& c :
         {stair, Cell{stair.X - 1, stair.Y}, Cell{stair.X + 1, stair.Y}, Cell{stair.X, stair.Y - 1}})
      carver.Fill(c.X, c.Y);
  }
  carver.KeepJoinedTo(Front(plan.Up).X, Front(plan.Up).Y);
  if (plan.Down && !carver.Open(Front(*plan.Down).X, Front(*plan.Down).Y)) return std::nullopt;
  // A stair's walls may also cut the landing off from the rooms.
  int open = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) open += carver.Open(x, y);
  if (open < side * side / 8) return std::nullopt;

  SampleMapLevel level(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      level.FloorAt(x, y) = SampleWords::Floor(floor_entry);
      level.Map1At(x, y) = carver.Open(x, y) ? SampleWords::Open : wall;
    }
  }
  level.Map1At(plan.Up.X, plan.Up.Y) = SampleWords::Wall(UpStairEntry + 1);
  if (plan.Down) level.Map1At(plan.Down->X, plan.Down->Y) = SampleWords::Wall(DownStairEntry + 1);
  return level;
}

// A level whose stairs are joined; another draw of the rooms when a corridor was cut by a stair's walls.
SampleMapLevel CarveLevel(SampleRandom& random, int side, const LevelPlan& plan, std::uint16_t wall,
                          std::uint8_t floor_entry) {
  for (;;) {
    if (std::optional<SampleMapLevel> level = TryCarveLevel(random, side, plan, wall, floor_entry))
      return *level;
  }
}

// Open cells by their number of steps from `from`, nearest first.
std::vector<Cell> ByDistance(const SampleMapLevel& level, Cell from) {
  std::vector<Cell> order;
  std::vector<bool> seen(level.Map1.size(), false);
  std::deque<Cell> queue = {from};
  seen[static_cast<std::size_t>(from.Y * level.Width + from.X)] = true;
  while (!queue.empty()) {
    const Cell c = queue.front();
    queue.pop_front();
    order.push_back(c);
    for (const Cell& d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const Cell n{c.X + d.X, c.Y + d.Y};
      const auto at = static_cast<std::size_t>(n.Y * level.Width + n.X);
      if (n.X < 0 || n.Y < 0 || n.X >= level.Width || n.Y >= level.Height || seen[at] || level.Map1[at] != 0)
        continue;
      seen[at] = true;
      queue.push_back(n);
    }
  }
  return order;
}

InfToWrite StoryInf(const SampleWorldLists& world, int province, int slot) {
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOORA.SET", .SetCount = 4}, {.Filename = "FLOORB.SET", .SetCount = 4}};
  inf.Walls = {
      {.Filename = "WALLA.SET", .SetCount = 3, .Ceiling = InfCeilingToWrite{.Height = 100}},
      {.Filename = "FLOORB.SET"},
      {.Filename = "SWATER.IMG", .SpecialKeys = {"*WETCHASM"}},
      {.Filename = "WALLB.SET", .SetCount = 5},
      {.Filename = "WALLD.SET", .SetCount = 5},
      {.Filename = "DWB01.SET", .SetCount = 2},
      {.Filename = "STAIRUP.IMG", .SpecialKeys = {"*LEVELUP"}},
      {.Filename = "STAIRDWN.IMG", .SpecialKeys = {"*LEVELDOWN"}},
  };
  inf.Flats.assign(FirstCreatureFlat, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  inf.Flats[0] = {.Filename = "BARREL1.IMG"};
  inf.Flats[BrazierFlat] = {.Filename = "BRAZIER1.IMG", .LightIntensity = 3};
  inf.Flats[2] = {.Filename = "STATUE1.IMG"};
  inf.Flats[3] = {.Filename = "ROCK1.IMG"};
  inf.Flats[4] = {.Filename = "TOMB1.IMG"};
  inf.Flats[5] = {.Filename = "CHAINS1.IMG", .YOffset = -35};
  inf.Flats[6] = {.Filename = "ROOTS1.IMG", .YOffset = -35};
  inf.Flats[ChestFlat] = {.Filename = "CHESTC.IMG", .ItemId = 7};
  inf.Flats[EquipmentFlat] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[TreasureFlat] = {.Filename = "TREASRE2.IMG", .ItemId = 5};
  const std::string quest = slot == SampleMainDungeonSlot
                                ? fmt::format("UMBRIX{}.DFA", province % 3 + 1)
                                : world.StageLeadItems[static_cast<std::size_t>(province)];
  inf.Flats[QuestFlat] = {.Filename = quest, .ItemId = 13};
  AddSampleCreatureFlats(inf, world, FirstCreatureFlat);
  inf.Sounds = SampleIndoorSounds();
  inf.Texts = {{.TextId = 0,
                .Lines = {fmt::format("~{}.", world.Place(province, slot).Name),
                          "Cold air rises from below. Something here is guarded."}}};
  return inf;
}

std::vector<std::uint8_t> MakeMap(SampleRandom& random, int province, int slot, const std::string& inf_name) {
  const int side = static_cast<int>(random.Between(36, 44));
  const int levels =
      static_cast<int>(slot == SampleMainDungeonSlot ? random.Between(2, 3) : random.Between(1, 2));
  // The stairs: the way out, then one down stair a level but the last, each on a cell of its own.
  std::vector<Cell> stairs;
  while (static_cast<int>(stairs.size()) < levels) {
    const Cell c{static_cast<int>(random.Between(3, side - 4)),
                 static_cast<int>(random.Between(2, side - 6))};
    const bool apart = std::all_of(stairs.begin(), stairs.end(), [&](const Cell& s) {
      return std::abs(s.X - c.X) + std::abs(s.Y - c.Y) >= 8;
    });
    if (apart) stairs.push_back(c);
  }
  const std::uint16_t wall = SampleWords::Wall(ProvinceWallEntry[province] + 1);
  const std::uint8_t floor_entry = ProvinceFloorEntry[province];
  // Stronger creatures as the province number rises; together the provinces use every one.
  const int first_creature = province * 17 / 7;

  MifToWrite map{.MapWidth = static_cast<std::uint16_t>(side), .MapHeight = static_cast<std::uint16_t>(side)};
  const Cell start = Front(stairs[0]);
  map.StartPoints[0] = {static_cast<std::uint16_t>(start.X * 128 + 64),
                        static_cast<std::uint16_t>(start.Y * 128 + 64)};
  for (int i = 0; i < levels; ++i) {
    LevelPlan plan{stairs[static_cast<std::size_t>(i)], std::nullopt};
    if (i + 1 < levels) plan.Down = stairs[static_cast<std::size_t>(i + 1)];
    SampleMapLevel level = CarveLevel(random, side, plan, wall, floor_entry);

    // Flats from the farthest cells inward: the quest items, then creatures, loot and lights.
    std::vector<Cell> cells = ByDistance(level, Front(plan.Up));
    std::set<std::pair<int, int>> kept;
    for (int dy = 0; dy <= 4; ++dy)
      for (int dx = -2; dx <= 2; ++dx) kept.insert({plan.Up.X + dx, plan.Up.Y + dy});
    if (plan.Down)
      for (int dx = -1; dx <= 1; ++dx) kept.insert({plan.Down->X + dx, plan.Down->Y + 1});
    std::erase_if(cells, [&](const Cell& c) { return kept.contains({c.X, c.Y}); });
    std::vector<std::uint8_t> flats;
    if (i + 1 == levels) {
      flats.push_back(QuestFlat);
      if (slot == SampleSupportDungeonSlot && province == DoubleLeadProvince) flats.push_back(QuestFlat);
      flats.push_back(ChestFlat);
    }
    const int creatures = 4 + province / 2 + i;
    for (int c = 0; c < creatures; ++c)
      flats.push_back(static_cast<std::uint8_t>(FirstCreatureFlat + first_creature + random.Below(6)));
    flats.push_back(EquipmentFlat);
    flats.push_back(TreasureFlat);
    for (int d = 0; d < 3; ++d) flats.push_back(BrazierFlat);
    for (int d = 0; d < 3; ++d) flats.push_back(DecorFlats[random.Below(std::size(DecorFlats))]);
    // The quest items stand at the far end; the rest are spread over the level.
    std::size_t far = cells.size();
    std::size_t placed = 0;
    for (const std::uint8_t flat : flats) {
      if (cells.empty()) break;
      std::size_t at;
      if (flat == QuestFlat || (placed < 3 && i + 1 == levels)) {
        at = --far;
      } else {
        at = random.Below(far);
      }
      level.Map1At(cells[at].X, cells[at].Y) = SampleWords::Map1Flat(flat);
      cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(at));
      far = std::min(far, cells.size());
      ++placed;
    }

    std::vector<MifTagToWrite> tags = {MifTags::Info(inf_name), MifTags::Layer("FLOR", level.Floor),
                                       MifTags::Layer("MAP1", level.Map1)};
    if (i == 0) tags.push_back(MifTags::Triggers({{start.X, start.Y + 2, 0, -1}}));
    map.Levels.push_back(std::move(tags));
  }
  return WriteMif(map);
}

}  // namespace

void AddStoryDungeons(SampleContext& context) {
  std::string disks;
  std::vector<ReleaseDescriptionStoryDungeon> rows;
  for (int province = 0; province < SampleStageCount; ++province) {
    for (const int slot : {SampleMainDungeonSlot, SampleSupportDungeonSlot}) {
      const SamplePlace& place = context.World.Place(province, slot);
      const std::string alias = Alias(place);
      const std::string numeric = NumericName(province, slot);
      const std::string inf_name = alias + ".INF";
      SampleRandom random = context.Random(numeric);
      context.Files.Add(numeric, MakeMap(random, province, slot, inf_name), SampleFilePlace::Loose);
      context.Files.AddText(inf_name, WriteInf(StoryInf(context.World, province, slot)),
                            SampleFilePlace::Loose);
      std::string lower = alias;
      for (char& c : lower) c = static_cast<char>(c + 32);
      disks += fmt::format("copy a:\\{}.mif {}\r\n", lower, numeric.substr(0, 8) + ".mif");
      rows.push_back({province, slot, alias + ".MIF", place.Name});
    }
  }
  context.Files.AddText("DISKS.BAK", disks, SampleFilePlace::Loose);
  context.Description.StoryDungeons = std::move(rows);
}

}  // namespace vuldo
