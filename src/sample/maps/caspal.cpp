/*
 * Builds the palace map and one INF per level, and adds them to the context's files. The throne
 * hall is read first, because its up stairs fix the down stairs of the level above; the other
 * stairs are then drawn at random. Neighbouring levels take their stairs from the same list, so a
 * stair and its partner lie on the same cell. One random stream feeds stairs, carving and contents
 * in turn, so one draw more or less changes what follows.
 */
#include "sample/maps/caspal.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/maps/dungeon_levels.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/map_grid.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "source/executable/creature_table.h"

namespace vuldo {
namespace {

using namespace SampleCastlePalace;

constexpr std::string_view ThroneFile = "caspal_throne.txt";
// Wall takes a code one above the wall entry: the up stair, entry 25, is passed as 26.
constexpr std::uint16_t UpWord = SampleWords::Wall(SampleDungeonUpStairEntry + 1);
constexpr std::uint16_t DownWord = SampleWords::Wall(SampleDungeonDownStairEntry + 1);
constexpr std::uint16_t DoorWord = SampleDungeonDoorWord;

constexpr std::uint8_t BrazierFlat = 1;
constexpr std::uint8_t StatueFlat = 2;
constexpr std::uint8_t KeyFlat = 5;
constexpr std::uint8_t ChestFlat = 7;
constexpr std::uint8_t EquipmentFlat = 8;
constexpr std::uint8_t TreasureFlat = 9;
constexpr std::uint8_t FirstCreatureFlat = 16;
constexpr std::uint8_t GemFlat = 47;
constexpr std::uint8_t UsurperFlat = 48;
// The palace's guards: the strongest creatures of the list.
constexpr int FirstGuard = 17;

std::string InfName(int level) { return fmt::format("CASPAL{}.INF", level + 1); }

// Each level dresses its halls in other stone, never in the door that is the third picture of WALLB and
// WALLD (entries 15 and 20).
constexpr std::uint8_t LevelWallEntry[LevelCount] = {13, 18, 23, 16};

InfToWrite PalaceInf(const SampleWorldLists& world, int level) {
  const bool odd = level % 2 == 1;
  InfToWrite inf;
  // Either order gives eight floor entries, 0 to 7, so the walls begin at entry 8. Another total
  // would move the stairs off entries 25 and 26 and the door off 15.
  inf.Floors = {{.Filename = odd ? "FLOORB.SET" : "FLOORA.SET", .SetCount = 4},
                {.Filename = odd ? "FLOORA.SET" : "FLOORB.SET", .SetCount = 4}};
  inf.Walls = SampleDungeonWalls();
  // Makes flats 0 to 48 exist before the indexed writes below. Numbers that nothing sets, such as
  // 3, 4 and 6, stay baggage.
  inf.Flats.assign(UsurperFlat + 1, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  inf.Flats[0] = {.Filename = "BARREL1.IMG"};
  inf.Flats[BrazierFlat] = {.Filename = "BRAZIER1.IMG", .LightIntensity = 3};
  inf.Flats[StatueFlat] = {.Filename = "STATUE1.IMG"};
  inf.Flats[KeyFlat] = {.Filename = "KEY.IMG", .ItemId = 1};
  inf.Flats[ChestFlat] = {.Filename = "CHESTC.IMG", .ItemId = 7};
  inf.Flats[EquipmentFlat] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[TreasureFlat] = {.Filename = "TREASRE2.IMG", .ItemId = 5};
  AddSampleCreatureFlats(inf, world, FirstCreatureFlat);
  inf.Flats[GemFlat] = {.Filename = "FIREGEM.DFA", .ItemId = 13, .LightIntensity = 5};
  inf.Flats[UsurperFlat] = {.Filename = std::string(VuldoCreatureTable::Villain.FlatAsset), .ItemId = 73};
  inf.Sounds = SampleIndoorSounds();
  static constexpr const char* Lore[LevelCount] = {
      "~The palace guard lies dead in its own hall. Something walks the halls below.",
      "~Banners of the crown hang torn. Far below, stone grinds on stone.",
      "~The air grows warm, and red light plays on the walls.",
      "~The throne hall. A red glow beats behind a locked door.",
  };
  // On the last level the lock's text takes number 0 and pushes the lore to 1; on the others the
  // lore is 0. The triggers in AddCastlePalace rely on these numbers, and KeyId must match the
  // level given in the Locks tag.
  if (level == LevelCount - 1) inf.Texts.push_back({.TextId = 0, .KeyId = VaultLockLevel});
  inf.Texts.push_back({.TextId = static_cast<std::int32_t>(inf.Texts.size()), .Lines = {Lore[level]}});
  return inf;
}

// The lock and the triggers of this level come from constants, not from the drawing, so moving the
// gem, its door or the key in the art means changing both.
SampleMapLevel ThroneHall() {
  const std::string_view text = SampleDataText(ThroneFile);
  const std::map<char, std::uint16_t> legend = {
      {' ', SampleWords::Open},
      {'#', SampleWords::Wall(LevelWallEntry[3] + 1)},
      {'%', SampleWords::Wall(14 + 1)},
      {'&', SampleWords::Wall(22 + 1)},
      {'|', DoorWord},
      {'D', DoorWord},
      {'U', UpWord},
      {'F', SampleWords::Map1Flat(GemFlat)},
      {'M', SampleWords::Map1Flat(UsurperFlat)},
      {'K', SampleWords::Map1Flat(KeyFlat)},
      {'b', SampleWords::Map1Flat(BrazierFlat)},
      {'s', SampleWords::Map1Flat(StatueFlat)},
  };
  SampleMapLevel level(Side, Side);
  ReadSampleTextArt(ThroneFile, SampleArtSection(ThroneFile, text, "MAP1"), legend, Side, Side, level.Map1);
  std::fill(level.Floor.begin(), level.Floor.end(), SampleWords::Floor(2));
  return level;
}

}  // namespace

void AddCastlePalace(SampleContext& context) {
  SampleRandom random = context.Random("CASPAL.MIF");
  const SampleMapLevel throne = ThroneHall();
  // The number of up stairs in the drawing decides how many pairs join the last two levels; the
  // loop further down draws only the lists of the levels above them.
  std::vector<SampleCell> throne_stairs;
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      if (throne.Map1[static_cast<std::size_t>(y * Side + x)] == UpWord) throne_stairs.push_back({x, y});

  // The stairs between the carved levels, apart from each other, the start and the throne hall's stairs.
  std::vector<SampleCell> taken = throne_stairs;
  taken.push_back({StartX, StartY - 1});
  std::vector<std::vector<SampleCell>> below(LevelCount - 1);
  below[LevelCount - 2] = throne_stairs;
  for (int level = 0; level + 2 < LevelCount; ++level) {
    while (static_cast<int>(below[level].size()) < PairsBelow[level]) {
      // With a side of 50, x lies in 3 to 46 and y in 2 to 42. The landing takes the three rows
      // below the stair, so it ends at row 45 at the latest and keeps off the border.
      const SampleCell c{static_cast<int>(random.Between(3, Side - 4)),
                         static_cast<int>(random.Between(2, Side - 8))};
      // Distance is counted in steps along x and y. Against the cell 23,46 a stair at 20,42 is 3 +
      // 4 = 7 away and refused, while 20,41 is 8 away and kept. Stairs of all levels are compared,
      // because a middle level holds both its up and its down stairs.
      const bool apart = std::all_of(taken.begin(), taken.end(), [&](const SampleCell& s) {
        return std::abs(s.X - c.X) + std::abs(s.Y - c.Y) >= 8;
      });
      if (!apart) continue;
      below[level].push_back(c);
      taken.push_back(c);
    }
  }

  MifToWrite map{.MapWidth = Side, .MapHeight = Side};
  // A cell is 128 units wide and 64 reaches its middle: 23,47 becomes 3008,6080.
  map.StartPoints[0] = {StartX * 128 + 64, StartY * 128 + 64};
  for (int level = 0; level < LevelCount; ++level) {
    SampleMapLevel drawn = throne;
    std::vector<MifTagToWrite> tags = {MifTags::Info(InfName(level))};
    if (level + 1 < LevelCount) {
      const std::vector<SampleCell> ups = level == 0 ? std::vector<SampleCell>{} : below[level - 1];
      // Below the first level the root is the front of the first up stair, so ups must not be
      // empty there. The first level has no up stairs and grows from the start instead.
      SampleDungeonLevelPlan plan{.Side = Side,
                                  .Root = level == 0 ? SampleCell{StartX, StartY} : SampleStairFront(ups[0]),
                                  .Ups = ups,
                                  .Downs = below[level],
                                  .Wall = SampleWords::Wall(LevelWallEntry[level] + 1),
                                  .UpWord = UpWord,
                                  .DownWord = DownWord,
                                  .FloorEntry = static_cast<std::uint8_t>(level)};
      drawn = CarveSampleDungeonLevel(random, plan);
      // Must run before any flat is placed, since the search stops at cells whose MAP1 word is not
      // zero.
      std::vector<SampleCell> cells = SampleCellsByDistance(drawn, plan.Root);
      std::set<std::pair<int, int>> kept;
      for (const SampleCell& stair : below[level]) kept.insert({stair.X, stair.Y + 1});
      for (const SampleCell& stair : ups) kept.insert({stair.X, stair.Y + 1});
      // Keeps the cell in front of each stair free, and the cells fewer than four steps from the
      // root, so that nothing stands where the player arrives.
      std::erase_if(cells, [&](const SampleCell& c) {
        return kept.contains({c.X, c.Y}) || std::abs(c.X - plan.Root.X) + std::abs(c.Y - plan.Root.Y) < 4;
      });
      // The cells come nearest first; without the shuffle all the flats would crowd round the
      // root.
      random.Shuffle(std::span(cells));
      std::vector<std::uint8_t> flats = {ChestFlat,   EquipmentFlat, TreasureFlat,
                                         BrazierFlat, BrazierFlat,   StatueFlat};
      // Six guards on the first level, eight on the second and ten on the third. Each takes one of
      // flats 33 to 38, which are creatures 17 to 22 of the list.
      for (int i = 0; i < 6 + 2 * level; ++i)
        flats.push_back(static_cast<std::uint8_t>(FirstCreatureFlat + FirstGuard + random.Below(6)));
      // Each flat gets a cell of its own. If the level has too few cells, the last flats, which
      // are guards, are left out.
      for (std::size_t i = 0; i < flats.size() && i < cells.size(); ++i)
        drawn.Map1At(cells[i].X, cells[i].Y) = SampleWords::Map1Flat(flats[i]);
    }
    tags.push_back(MifTags::Layer("FLOR", drawn.Floor));
    tags.push_back(MifTags::Layer("MAP1", drawn.Map1));
    if (level + 1 == LevelCount) {
      tags.push_back(MifTags::Locks({{GemX, GemY + 1, VaultLockLevel}}));
      tags.push_back(MifTags::Triggers({{KeyX, KeyY, 0, -1}, {25, 34, 1, -1}}));
    } else if (level > 0) {
      // The text lies two cells below the first up stair; a player who arrives by another stair
      // meets it only on walking there.
      const SampleCell front = SampleStairFront(below[level - 1][0]);
      tags.push_back(MifTags::Triggers({{front.X, front.Y + 1, 0, -1}}));
    } else {
      tags.push_back(MifTags::Triggers({{StartX, StartY - 2, 0, -1}}));
    }
    map.Levels.push_back(std::move(tags));
    context.Files.AddText(InfName(level), WriteInf(PalaceInf(context.World, level)));
  }
  context.Files.Add("CASPAL.MIF", WriteMif(map));
}

}  // namespace vuldo
