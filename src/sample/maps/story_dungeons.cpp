#include "sample/maps/story_dungeons.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/maps/dungeon_levels.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/map_grid.h"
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

// Each province's stone and floor: texture entries of the story INF. The stone is never 15 or 20, the third
// picture of WALLB and WALLD, which is a door.
constexpr std::uint8_t ProvinceWallEntry[SampleStageCount] = {13, 14, 18, 21, 23, 17, 22, 24};
constexpr std::uint8_t ProvinceFloorEntry[SampleStageCount] = {0, 4, 1, 5, 2, 6, 3, 7};

constexpr std::uint8_t ChestFlat = 7;
constexpr std::uint8_t EquipmentFlat = 8;
constexpr std::uint8_t TreasureFlat = 9;
constexpr std::uint8_t QuestFlat = 10;
constexpr std::uint8_t KeyFlat = 12;
constexpr std::uint8_t FirstCreatureFlat = 16;
constexpr std::uint8_t FirstHumanoidFlat = 40;
// A riddle opens a lock of level 20, which cannot be bashed.
constexpr int RiddleLockLevel = 20;
// The support dungeons of the odd provinces shut their vault with a riddle, the others with a key.
bool RiddleVault(int province, int slot) { return slot == SampleSupportDungeonSlot && province % 2 == 1; }
int VaultLockLevel(int province, int slot) {
  return RiddleVault(province, slot) ? RiddleLockLevel : province + 1;
}

// The riddles of the four riddle vaults: the question, then the answers the door accepts.
const std::vector<std::vector<std::string>> Riddles = {
    {"I leave the hearth without a door", "and climb the sky without a stair. What am I?", ":smoke"},
    {"I weigh nothing, yet every traveller carries me home,", "and I grow with every mile. What am I?",
     ":a story", ":story", ":a tale", ":tale"},
    {"Four brothers run and never meet,", "and carry the mill upon their backs. Who are they?", ":sails",
     ":the sails"},
    {"The thirsty drink me, the proud see themselves in me,", "and none can walk on me. What am I?",
     ":water"},
};
constexpr std::int8_t LoreText = 0;
// The vault's text: its key, or its riddle.
constexpr std::int8_t KeyText = 1;
constexpr std::uint8_t DecorFlats[] = {0, 2, 3, 4, 5, 6};

using Cell = SampleCell;

InfToWrite StoryInf(const SampleWorldLists& world, int province, int slot) {
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOORA.SET", .SetCount = 4}, {.Filename = "FLOORB.SET", .SetCount = 4}};
  inf.Walls = SampleDungeonWalls();
  inf.Flats.assign(FirstCreatureFlat, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  AddSampleDecorFlats(inf);
  inf.Flats[ChestFlat] = {.Filename = "CHESTC.IMG", .ItemId = 7};
  inf.Flats[EquipmentFlat] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[TreasureFlat] = {.Filename = "TREASRE2.IMG", .ItemId = 5};
  const std::string quest = slot == SampleMainDungeonSlot
                                ? fmt::format("UMBRIX{}.DFA", province % 3 + 1)
                                : world.StageLeadItems[static_cast<std::size_t>(province)];
  inf.Flats[QuestFlat] = {.Filename = quest, .ItemId = 13};
  inf.Flats[KeyFlat] = {.Filename = "KEY.IMG", .ItemId = 1};
  AddSampleCreatureFlats(inf, world, FirstCreatureFlat);
  AddSampleHumanoidFlats(inf, FirstHumanoidFlat);
  inf.Sounds = SampleIndoorSounds();
  inf.Texts = {{.TextId = LoreText,
                .Lines = {fmt::format("~{}.", world.Place(province, slot).Name),
                          "Cold air rises from below. Something here is guarded."}},
               {.TextId = KeyText, .KeyId = VaultLockLevel(province, slot)}};
  if (RiddleVault(province, slot)) {
    std::vector<std::string> lines = {"^0 1", "Words are cut into the vault's door:"};
    const std::vector<std::string>& riddle = Riddles[static_cast<std::size_t>(province / 2)];
    lines.insert(lines.end(), riddle.begin(), riddle.end());
    lines.insert(lines.end(), {"`CORRECT", "The door grinds open.", "`WRONG", "The door stays shut."});
    inf.Texts.back() = {.TextId = KeyText, .Lines = lines};
  }
  return inf;
}

// A story dungeon as its levels share it: its province and slot, its size and number of levels, and its
// stairs, the way out first, then one down stair a level but the last, and the drop's arrival where it has
// one.
struct StoryDungeon {
  int Province = 0;
  int Slot = 0;
  int Side = 0;
  int Levels = 0;
  bool Drop = false;
  std::vector<Cell> Stairs;
};

// A cell at least eight steps from every stair, `top` rows below the map's north edge or more.
Cell CellAwayFromStairs(SampleRandom& random, int side, int top, const std::vector<Cell>& stairs) {
  for (;;) {
    const Cell c{static_cast<int>(random.Between(3, side - 4)),
                 static_cast<int>(random.Between(top, side - 6))};
    const bool apart = std::all_of(stairs.begin(), stairs.end(), [&](const Cell& s) {
      return std::abs(s.X - c.X) + std::abs(s.Y - c.Y) >= 8;
    });
    if (apart) return c;
  }
}

StoryDungeon PlanDungeon(SampleRandom& random, int province, int slot) {
  StoryDungeon dungeon{.Province = province, .Slot = slot};
  dungeon.Side = static_cast<int>(random.Between(36, 44));
  dungeon.Levels =
      static_cast<int>(slot == SampleMainDungeonSlot ? random.Between(2, 3) : random.Between(1, 2));
  dungeon.Drop = slot == SampleMainDungeonSlot && province == DropStairProvince;
  while (static_cast<int>(dungeon.Stairs.size()) < dungeon.Levels + (dungeon.Drop ? 1 : 0))
    dungeon.Stairs.push_back(CellAwayFromStairs(random, dungeon.Side, 2, dungeon.Stairs));
  return dungeon;
}

// Level `i`'s plan: its stairs, the province's stone and floor, and on the last level the vault of the quest
// items, apart from the stairs, its door locked.
SampleDungeonLevelPlan PlanLevel(SampleRandom& random, const StoryDungeon& dungeon, int i) {
  const auto stair = [&](int n) { return dungeon.Stairs[static_cast<std::size_t>(n)]; };
  SampleDungeonLevelPlan plan{.Side = dungeon.Side,
                              .Root = SampleStairFront(stair(i)),
                              .Ups = {stair(i)},
                              .Wall = SampleWords::Wall(ProvinceWallEntry[dungeon.Province] + 1),
                              .UpWord = SampleWords::Wall(SampleDungeonUpStairEntry + 1),
                              .DownWord = SampleWords::Wall(SampleDungeonDownStairEntry + 1),
                              .FloorEntry = ProvinceFloorEntry[dungeon.Province]};
  if (i + 1 < dungeon.Levels) plan.Downs.push_back(stair(i + 1));
  if (dungeon.Drop && i == 0) plan.Downs.push_back(dungeon.Stairs.back());
  if (dungeon.Drop && i == 1) plan.Arrivals.push_back(dungeon.Stairs.back());
  if (i + 1 == dungeon.Levels) {
    plan.VaultDoor = CellAwayFromStairs(random, dungeon.Side, 5, dungeon.Stairs);
    plan.DoorWord = SampleDungeonDoorWord;
  }
  return plan;
}

// The level's open cells by distance from its root, without those kept clear before its stairs.
std::vector<Cell> OpenCells(const SampleMapLevel& level, const SampleDungeonLevelPlan& plan) {
  std::vector<Cell> cells = SampleCellsByDistance(level, plan.Root);
  std::set<std::pair<int, int>> kept;
  for (int dy = 0; dy <= 4; ++dy)
    for (int dx = -2; dx <= 2; ++dx) kept.insert({plan.Ups[0].X + dx, plan.Ups[0].Y + dy});
  for (const Cell& arrival : plan.Arrivals) kept.insert({arrival.X, arrival.Y});
  for (const Cell& down : plan.Downs)
    for (int dx = -1; dx <= 1; ++dx) kept.insert({down.X + dx, down.Y + 1});
  std::erase_if(cells, [&](const Cell& c) { return kept.contains({c.X, c.Y}); });
  return cells;
}

// The quest items and a chest wait in the vault; nothing stands in the porch before its door.
void FurnishVault(SampleMapLevel& level, const StoryDungeon& dungeon, Cell door, std::vector<Cell>& cells) {
  level.Map1At(door.X, door.Y + 2) = SampleWords::Map1Flat(QuestFlat);
  if (dungeon.Slot == SampleSupportDungeonSlot && dungeon.Province == DoubleLeadProvince)
    level.Map1At(door.X - 1, door.Y + 3) = SampleWords::Map1Flat(QuestFlat);
  level.Map1At(door.X + 1, door.Y + 3) = SampleWords::Map1Flat(ChestFlat);
  std::erase_if(
      cells, [&](const Cell& c) { return std::abs(c.X - door.X) <= 1 && c.Y >= door.Y - 3 && c.Y < door.Y; });
}

// What lies on the way: the vault's key where a key opens it, creatures stronger as the province number
// rises (together the provinces use every one), more on each level down but in the narrow hall, renegades
// of the classes, more and of fiercer classes further on, loot and lights.
std::vector<std::uint8_t> WayFlats(SampleRandom& random, const StoryDungeon& dungeon, int i) {
  const int province = dungeon.Province;
  const bool last = i + 1 == dungeon.Levels;
  std::vector<std::uint8_t> flats;
  if (last && !RiddleVault(province, dungeon.Slot)) flats.push_back(KeyFlat);
  const int first_creature = province * 17 / 7;
  const bool narrow_hall = last && dungeon.Slot == SampleMainDungeonSlot && province == NarrowHallProvince;
  const int creatures = 4 + province / 2 + i - (narrow_hall ? NarrowHallFewerCreatures : 0);
  for (int c = 0; c < creatures; ++c)
    flats.push_back(static_cast<std::uint8_t>(FirstCreatureFlat + first_creature + random.Below(6)));
  for (int h = 0; h < 1 + province / 4; ++h)
    flats.push_back(static_cast<std::uint8_t>(FirstHumanoidFlat +
                                              (2 * province + random.Below(6)) % SampleHumanoidClassCount));
  flats.push_back(EquipmentFlat);
  flats.push_back(TreasureFlat);
  for (int d = 0; d < 3; ++d) flats.push_back(SampleBrazierFlat);
  for (int d = 0; d < 3; ++d) flats.push_back(DecorFlats[random.Below(std::size(DecorFlats))]);
  return flats;
}

// Lays the flats on the open cells: the key half way, the rest spread over the level. Gives the key's cell.
std::optional<Cell> ScatterFlats(SampleRandom& random, SampleMapLevel& level, std::vector<Cell> cells,
                                 const std::vector<std::uint8_t>& flats) {
  std::size_t far = cells.size();
  std::optional<Cell> key;
  for (const std::uint8_t flat : flats) {
    if (cells.empty()) break;
    std::size_t at;
    if (flat == KeyFlat) {
      at = far / 2;
      key = cells[at];
    } else {
      at = random.Below(far);
    }
    level.Map1At(cells[at].X, cells[at].Y) = SampleWords::Map1Flat(flat);
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(at));
    far = std::min(far, cells.size());
  }
  return key;
}

// The level's tags: its layers, the lore read at the way in, the key's text, and the vault's lock. A riddle
// is read in front of the vault's door; its answer opens the door, the first of the targets.
std::vector<MifTagToWrite> LevelTags(const std::string& inf_name, const StoryDungeon& dungeon, int i,
                                     const SampleMapLevel& level, const SampleDungeonLevelPlan& plan,
                                     Cell start, std::optional<Cell> key) {
  const bool last = i + 1 == dungeon.Levels;
  std::vector<MifTagToWrite> tags = {MifTags::Info(inf_name), MifTags::Layer("FLOR", level.Floor),
                                     MifTags::Layer("MAP1", level.Map1)};
  std::vector<MifTriggerRecordMetadata> triggers;
  if (i == 0) triggers.push_back({start.X, start.Y + 2, LoreText, -1});
  if (key) triggers.push_back({key->X, key->Y, KeyText, -1});
  const bool riddle = last && RiddleVault(dungeon.Province, dungeon.Slot);
  if (riddle) triggers.push_back({plan.VaultDoor->X, plan.VaultDoor->Y - 1, KeyText, -1});
  if (!triggers.empty()) tags.push_back(MifTags::Triggers(triggers));
  if (last)
    tags.push_back(MifTags::Locks(
        {{plan.VaultDoor->X, plan.VaultDoor->Y, VaultLockLevel(dungeon.Province, dungeon.Slot)}}));
  if (riddle) {
    const Cell door = *plan.VaultDoor;
    tags.push_back(MifTags::Targets({{door.X, door.Y}, {door.X - 1, door.Y - 3}}));
  }
  return tags;
}

std::vector<std::uint8_t> MakeMap(SampleRandom& random, int province, int slot, const std::string& inf_name) {
  const StoryDungeon dungeon = PlanDungeon(random, province, slot);
  MifToWrite map{.MapWidth = static_cast<std::uint16_t>(dungeon.Side),
                 .MapHeight = static_cast<std::uint16_t>(dungeon.Side)};
  const Cell start = SampleStairFront(dungeon.Stairs[0]);
  map.StartPoints[0] = {static_cast<std::uint16_t>(start.X * 128 + 64),
                        static_cast<std::uint16_t>(start.Y * 128 + 64)};
  for (int i = 0; i < dungeon.Levels; ++i) {
    const SampleDungeonLevelPlan plan = PlanLevel(random, dungeon, i);
    SampleMapLevel level = CarveSampleDungeonLevel(random, plan);
    std::vector<Cell> cells = OpenCells(level, plan);
    if (plan.VaultDoor) FurnishVault(level, dungeon, *plan.VaultDoor, cells);
    const std::vector<std::uint8_t> flats = WayFlats(random, dungeon, i);
    const std::optional<Cell> key = ScatterFlats(random, level, std::move(cells), flats);
    map.Levels.push_back(LevelTags(inf_name, dungeon, i, level, plan, start, key));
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
