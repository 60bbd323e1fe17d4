#include "sample/maps/settlements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <set>

#include "encoders/maps/mif_writer.h"
#include "maps/settlements/map_compositor.h"
#include "sample/maps/map_check.h"
#include "sample/maps/read_back.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo {
namespace {

using namespace SampleSettlement;

// The maps of a seed, drawn once.
const SampleContext& Generated(std::uint32_t seed = 1) {
  static std::map<std::uint32_t, SampleContext> drawn;
  auto [it, fresh] = drawn.try_emplace(seed);
  if (fresh) {
    it->second.Seed = seed;
    AddSampleWorldLists(it->second);
    AddSettlementMaps(it->second);
  }
  return it->second;
}

// A town's houses are its own: plastered, brick or stone fronts with their windows, in pictures that the
// starting dungeon's walls and ledges, the stone of the first hour, never use.
TEST(SampleSettlements, TheHousesWallsAreNoDungeonsStone) {
  SampleContext dungeon;
  AddSampleWorldLists(dungeon);
  AddStartingDungeon(dungeon);
  const SampleFile* start = dungeon.Files.Find("START.INF");
  ASSERT_NE(start, nullptr);
  const VuldoFileBlob blob{
      "START.INF",  "loose", std::make_shared<const VuldoBytes>(start->Bytes.begin(), start->Bytes.end()),
      std::nullopt, false,   std::nullopt};
  std::set<std::string> stone;
  for (const auto& entry : InfParser::Parse("START.INF", blob, dungeon.World.InfKey).VoxelTextureEntries)
    stone.insert(entry.Filename);
  ASSERT_TRUE(stone.contains("WALLB.SET"));
  const SampleContext& context = Generated();
  for (const char* name : {"TCN.INF", "MCN.INF", "DCN.INF"}) {
    const InfMetadata inf = ReadLooseInf(*context.Files.Find(name));
    for (int code = Style::House.First; code < Style::House.First + Style::House.Count; ++code) {
      const std::string& file = inf.VoxelTextureEntries.at(static_cast<std::size_t>(code - 1)).Filename;
      EXPECT_FALSE(stone.contains(file)) << name << " code " << code << ": " << file;
    }
  }
}

// The maps are drawn from the seed: every seed must keep the same rules.
class SampleSettlementsSeeds : public ::testing::TestWithParam<std::uint32_t> {};

struct Layers {
  int Width = 0, Height = 0;
  std::map<std::string, std::vector<std::uint16_t>> Words;
  std::uint16_t At(const std::string& tag, int x, int y) const {
    return Words.at(tag)[static_cast<std::size_t>(y * Width + x)];
  }
};

Layers ReadLayers(const SampleFile& file) {
  const MifMetadata mif = MifParser::Parse(file.Name, file.Bytes);
  EXPECT_THAT(mif.Errors, ::testing::IsEmpty()) << file.Name;
  EXPECT_EQ(mif.Levels.size(), 1u) << file.Name;
  Layers layers{.Width = mif.Header.MapWidth, .Height = mif.Header.MapHeight};
  for (MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(file.Bytes)) {
    EXPECT_EQ(grid.Width, layers.Width);
    EXPECT_EQ(grid.Height, layers.Height);
    layers.Words[grid.LayerTag] = std::move(grid.Words);
  }
  EXPECT_EQ(layers.Words.size(), 3u) << file.Name;
  return layers;
}

bool Open(std::uint16_t word) { return word == 0 || (word & 0xF000) == 0x8000; }

TEST(SampleSettlements, ElevenInfsDeclareTheMenuSlotsAtTheirCodes) {
  const SampleContext& context = Generated();
  int count = 0;
  for (const char climate : Climates)
    for (const char weather : WeatherSuffixes)
      count += context.Files.Find(fmt::format("{}C{}.INF", climate, weather)) != nullptr;
  EXPECT_EQ(count, 11);
  EXPECT_EQ(context.Files.Find("DCS.INF"), nullptr);

  for (const char* name : {"TCN.INF", "MCN.INF", "DCN.INF"}) {
    const InfMetadata inf = ReadLooseInf(*context.Files.Find(name));
    // Slot to code, worked from the table of doors: the code is the entry + 1.
    const std::map<int, int> expected = {{0, 36}, {1, 33}, {2, 34}, {3, 35},  {4, 37},  {5, 38}, {6, 30},
                                         {7, 45}, {8, 46}, {9, 39}, {11, 51}, {12, 52}, {13, 53}};
    std::map<int, int> slots;
    for (const auto& [key, entry] : inf.SpecialTextureIds)
      if (key.starts_with("*MENU:")) slots[std::stoi(key.substr(6))] = entry + 1;
    EXPECT_EQ(slots, expected) << name;
    EXPECT_EQ(inf.VoxelTextureEntries.at(35).Filename, "EQ_DOOR.IMG");
    EXPECT_EQ(inf.VoxelTextureEntries.at(50).Filename, "MGATE.IMG");
    EXPECT_EQ(inf.SpecialTextureIds.at("*WETCHASM"), WaterEntry);
    EXPECT_EQ(inf.FlatEntries.at(8).Filename, "EQUIPMEN.IMG");
    EXPECT_EQ(inf.FlatEntries.at(8).ItemId, 3);
  }
  // The climates differ in their pictures only.
  EXPECT_EQ(ReadLooseInf(*context.Files.Find("TCN.INF")).VoxelTextureEntries.at(0).Filename, "NGRASS.IMG");
  EXPECT_EQ(ReadLooseInf(*context.Files.Find("DCN.INF")).VoxelTextureEntries.at(0).Filename, "TZNGRASS.IMG");
  EXPECT_EQ(context.Files.Find("TCR.INF")->Bytes, context.Files.Find("TCN.INF")->Bytes);
}

TEST_P(SampleSettlementsSeeds, EachBlockHasItsFamilysOneDoorJoinedToTheStreet) {
  const SampleContext& context = Generated(GetParam());
  std::set<std::uint8_t> menu_codes;
  for (const MenuDoor& door : MenuDoors) menu_codes.insert(door.Code);
  const std::map<BlockKind, std::uint8_t> family_door = {
      {BlockKind::Store, 36},  {BlockKind::Guild, 34}, {BlockKind::Noble, 39}, {BlockKind::Temple, 35},
      {BlockKind::Tavern, 33}, {BlockKind::Market, 0}, {BlockKind::Houses, 0}};
  int blocks = 0;
  for (const BlockFamily& family : BlockFamilies) {
    for (int design = 1; design <= family.Designs; ++design) {
      for (const char turn : {'A', 'B', 'C', 'D'}) {
        const std::string name = fmt::format("{}{}{}.MIF", family.Prefix, design, turn);
        const SampleFile* file = context.Files.Find(name);
        ASSERT_NE(file, nullptr) << name;
        ++blocks;
        const Layers l = ReadLayers(*file);
        ASSERT_EQ(l.Width, 20);
        ASSERT_EQ(l.Height, 20);
        // Which cells the street reaches from the rim.
        std::vector<bool> reached(400, false);
        std::deque<std::pair<int, int>> queue;
        for (int i = 0; i < 20; ++i)
          for (const auto& [x, y] : {std::pair{i, 0}, std::pair{i, 19}, std::pair{0, i}, std::pair{19, i}})
            if (Open(l.At("MAP1", x, y)) && !reached[static_cast<std::size_t>(y * 20 + x)]) {
              reached[static_cast<std::size_t>(y * 20 + x)] = true;
              queue.push_back({x, y});
            }
        while (!queue.empty()) {
          const auto [x, y] = queue.front();
          queue.pop_front();
          for (const auto& [nx, ny] :
               {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}}) {
            if (nx < 0 || ny < 0 || nx > 19 || ny > 19 || reached[static_cast<std::size_t>(ny * 20 + nx)] ||
                !Open(l.At("MAP1", nx, ny)))
              continue;
            reached[static_cast<std::size_t>(ny * 20 + nx)] = true;
            queue.push_back({nx, ny});
          }
        }
        std::map<std::uint8_t, int> doors;
        for (int y = 0; y < 20; ++y)
          for (int x = 0; x < 20; ++x) {
            const std::uint16_t word = l.At("MAP1", x, y);
            // The rim of two cells is road.
            if (x < 2 || y < 2 || x > 17 || y > 17) {
              EXPECT_TRUE(Open(word) || (word & 0xF000) == 0xA000) << name;
            }
            const bool wall = (word & 0x8000) == 0 && (word >> 8) == (word & 0xFF) && word != 0;
            const bool edge = (word & 0xF000) == 0xA000;
            if (!wall && !edge) continue;
            const auto code = static_cast<std::uint8_t>(word & 0x3F);
            if (edge) {
              EXPECT_EQ(word & 0x100, 0) << name << " a sign has bit 8 clear";
              // Height 1, which the game mounts as high as a sign goes (flats_test.cpp reads its board
              // there).
              EXPECT_EQ((word >> 9) & 7, 1) << name << " a sign's height";
              EXPECT_FALSE(menu_codes.contains(code)) << name;
              continue;
            }
            if (!menu_codes.contains(code)) continue;
            ++doors[code];
            int fronts = 0;
            for (const auto& [nx, ny] :
                 {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}})
              fronts +=
                  nx >= 0 && ny >= 0 && nx < 20 && ny < 20 && reached[static_cast<std::size_t>(ny * 20 + nx)];
            EXPECT_GE(fronts, 1) << name << " door at " << x << ", " << y;
            // The cell past a door's front is open too: the player who steps out faces that way.
            for (const auto& [dx, dy] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
              const int fx = x + dx, fy = y + dy, px = x + 2 * dx, py = y + 2 * dy;
              if (fx < 0 || fy < 0 || fx > 19 || fy > 19 ||
                  !reached[static_cast<std::size_t>(fy * 20 + fx)] || px < 0 || py < 0 || px > 19 || py > 19)
                continue;
              EXPECT_TRUE(Open(l.At("MAP1", px, py))) << name << " door at " << x << ", " << y;
            }
          }
        if (family.Kind == BlockKind::Houses) {
          int houses = 0;
          for (const auto& [code, n] : doors) {
            EXPECT_THAT((std::array<int, 3>{37, 38, 30}), ::testing::Contains(code)) << name;
            houses += n;
          }
          EXPECT_GE(houses, 2) << name;
          EXPECT_LE(houses, 3) << name;
        } else if (family.Kind == BlockKind::Market) {
          EXPECT_THAT(doors, ::testing::IsEmpty()) << name;
        } else {
          EXPECT_EQ(doors, (std::map<std::uint8_t, int>{{family_door.at(family.Kind), 1}})) << name;
        }
      }
    }
  }
  EXPECT_EQ(blocks, 340);
}

// No way in a block ends blind: every open cell off the road of its rim has two open cells beside it, or
// stands by a door or a shop's sign, so that a gap between house fronts leads on to a yard or a door, as the
// town's map shows it to lead. A notch one cell deep between two fronts would read there as a way in.
TEST_P(SampleSettlementsSeeds, NoWayInABlockEndsBlindButAtADoor) {
  const SampleContext& context = Generated(GetParam());
  std::set<std::uint8_t> menu_codes;
  for (const MenuDoor& door : MenuDoors)
    if (!door.Interior.empty()) menu_codes.insert(door.Code);
  int cells = 0;
  for (const BlockFamily& family : BlockFamilies)
    for (int design = 1; design <= family.Designs; ++design) {
      const std::string name = fmt::format("{}{}A.MIF", family.Prefix, design);
      const Layers l = ReadLayers(*context.Files.Find(name));
      const auto open = [&l](int x, int y) {
        return x >= 0 && y >= 0 && x < 20 && y < 20 && Open(l.At("MAP1", x, y));
      };
      // A door, or a sign, within two steps: the cell before a door and those beside its sign.
      const auto by_door = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            if (std::abs(dx) + std::abs(dy) > 2 || x + dx < 0 || y + dy < 0 || x + dx > 19 || y + dy > 19)
              continue;
            const std::uint16_t word = l.At("MAP1", x + dx, y + dy);
            if ((word & 0xF000) == 0xA000 ||
                ((word & 0x8000) == 0 && (word >> 8) == (word & 0xFF) && menu_codes.contains(word & 0x3F)))
              return true;
          }
        return false;
      };
      std::string blind;
      for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) {
          if (!open(x, y)) continue;
          ++cells;
          const int ways = open(x + 1, y) + open(x - 1, y) + open(x, y + 1) + open(x, y - 1);
          if (ways < 2 && !by_door(x, y)) blind += fmt::format(" {},{}", x, y);
        }
      EXPECT_EQ(blind, "") << name << " ends blind at";
    }
  EXPECT_GT(cells, 5000);
}

// No building's wall is drawn in a door's picture, the third of the stores', the halls' and the taverns'
// sets (WALLB.SET, WALLD.SET and TAVA.SET), nor in the panelling of the taverns' and the guilds' sets: a
// front of door panels hides the one door that opens.
TEST_P(SampleSettlementsSeeds, NoWallIsDrawnInADoorsPicture) {
  const SampleContext& context = Generated(GetParam());
  const std::set<std::uint16_t> door_pictures = {0x1515, 0x1A1A, 0x3131, 0x3232, 0x3737};
  int walls = 0;
  for (const BlockFamily& family : BlockFamilies)
    for (int design = 1; design <= family.Designs; ++design) {
      const std::string name = fmt::format("{}{}A.MIF", family.Prefix, design);
      const Layers l = ReadLayers(*context.Files.Find(name));
      for (const std::string tag : {"MAP1", "MAP2"})
        for (int y = 0; y < l.Height; ++y)
          for (int x = 0; x < l.Width; ++x) {
            const std::uint16_t word = l.At(tag, x, y);
            walls += word != 0 && (word & 0x8000) == 0;
            EXPECT_FALSE(door_pictures.contains(word)) << name << " " << tag << " " << x << "," << y;
          }
    }
  EXPECT_GT(walls, 1000);
}

TEST(SampleSettlements, AQuarterTurnMovesCellsAndTurnsEdges) {
  SampleTownLevel block(20, 20);
  block.Layers.Map1At(5, 1) = 0xA028;  // an edge on its +y side
  block.Layers.FloorAt(5, 1) = 0x0300;
  block.Map2At(3, 4) = 0x1010;
  const SampleTownLevel once = TurnSampleBlock(block);
  // (x, y) goes to (19 - y, x); the +y side becomes the -x side, facing 64.
  EXPECT_EQ(once.Layers.Map1[5 * 20 + 18], 0xA068);
  EXPECT_EQ(once.Layers.Floor[5 * 20 + 18], 0x0300);
  EXPECT_EQ(once.Map2[3 * 20 + 15], 0x1010);
  SampleTownLevel back = block;
  for (int i = 0; i < 4; ++i) back = TurnSampleBlock(back);
  EXPECT_EQ(back.Layers.Map1, block.Layers.Map1);
  EXPECT_EQ(back.Map2, block.Map2);
}

TEST_P(SampleSettlementsSeeds, EveryBaseHasItsRingGatesStartAndOnePalaceFront) {
  const SampleContext& context = Generated(GetParam());
  const std::vector<BaseMap> bases = BaseMaps();
  ASSERT_EQ(bases.size(), 22u);
  for (const BaseMap& base : bases) {
    const SampleFile& file = *context.Files.Find(base.Name);
    Layers l = ReadLayers(file);
    EXPECT_EQ(l.Width, std::min(base.OriginX + 20 * base.Dimension + 5, 128)) << base.Name;
    EXPECT_GE(l.Width, base.OriginX + 20 * base.Dimension) << base.Name;
    EXPECT_GE(l.Height, base.OriginY + 20 * base.Dimension) << base.Name;
    int gates = 0;
    for (int y = 0; y < l.Height; ++y)
      for (int x = 0; x < l.Width; ++x) {
        const bool ring = x == 0 || y == 0 || x == l.Width - 1 || y == l.Height - 1;
        const std::uint16_t word = l.At("MAP1", x, y);
        if (word == LeftGateWord) {
          ++gates;
          EXPECT_EQ(l.At("MAP1", x, y + 1), RightGateWord) << base.Name;
        }
        // The ring leaves off only where the palace's face stands.
        if (ring && word != LeftGateWord && word != RightGateWord && (word & 0xF000) != 0x9000 &&
            !(y == l.Height - 1 && word == 0)) {
          EXPECT_EQ(word, TownWallWord) << base.Name << " " << x << ", " << y;
        }
      }
    EXPECT_GE(gates, 2) << base.Name;
    const MifMetadata mif = MifParser::Parse(file.Name, file.Bytes);
    const int sx = mif.Header.StartPoints[0].X / 128, sy = mif.Header.StartPoints[0].Y / 128;
    EXPECT_EQ(l.At("MAP1", sx, sy), 0) << base.Name;
    EXPECT_LT(sx, base.OriginX) << base.Name << " the start lies outside the blocks";
    const VuldoSettlementPalaceGatePreparationResultV01 palace =
        VuldoSettlementMapCompositorV01::PreparePalaceAndGateMap1(l.Words["MAP1"], l.Width, l.Height);
    EXPECT_EQ(palace.Side, "SOUTH_YMAX") << base.Name;
    EXPECT_EQ(palace.GateDistance, base.Name == "CITYW3.MIF" ? 2 : 3) << base.Name;
  }
  // The capital's palace, where the last dungeon is entered.
  const Layers capital = ReadLayers(*context.Files.Find("CITYW1.MIF"));
  EXPECT_EQ(capital.Height, 128);
  EXPECT_EQ(capital.At("MAP1", 8, 127), 0x9035);
  EXPECT_EQ(capital.At("MAP1", 9, 127), 0x9034);
  EXPECT_EQ(capital.At("MAP1", 8, 124), 0xA133);
  EXPECT_EQ(capital.At("MAP1", 9, 124), 0xA133);
}

// The palace reads as one: its face, six cells wide as the game draws its two cards, stands in the ring
// where no wall hides it, and walls close the forecourt before it. From the town's start the gate is reached
// from the street, and the front only through the forecourt's door.
TEST_P(SampleSettlementsSeeds, APalacesForecourtIsWalledAndEnteredByItsDoor) {
  const SampleContext& context = Generated(GetParam());
  for (const BaseMap& base : BaseMaps()) {
    const SampleFile town{"TOWN/" + base.Name, ComposeSampleTown(context.Files, base)};
    const Layers l = ReadLayers(town);
    const int last = l.Height - 1;
    int px = 0;
    while (px < l.Width && l.At("MAP1", px, last) != PalaceLeftCard) ++px;
    ASSERT_LT(px, l.Width) << base.Name;
    for (const int x : {px - 2, px - 1, px + 2, px + 3})
      EXPECT_EQ(l.At("MAP1", x, last), 0) << base.Name << " the face is hidden at " << x;
    const int gate_y = last - (base.Name == "CITYW3.MIF" ? 2 : 3);
    const MifMetadata mif = MifParser::Parse(town.Name, town.Bytes);
    const SampleCell start{mif.Header.StartPoints[0].X / 128, mif.Header.StartPoints[0].Y / 128};
    const auto reached = [&](bool through_doors) {
      std::vector<bool> seen(l.Words.at("MAP1").size(), false);
      std::deque<SampleCell> queue{start};
      seen[static_cast<std::size_t>(start.Y * l.Width + start.X)] = true;
      while (!queue.empty()) {
        const SampleCell c = queue.front();
        queue.pop_front();
        for (const SampleCell d :
             {SampleCell{1, 0}, SampleCell{-1, 0}, SampleCell{0, 1}, SampleCell{0, -1}}) {
          const int x = c.X + d.X, y = c.Y + d.Y;
          if (x < 0 || y < 0 || x >= l.Width || y >= l.Height) continue;
          const std::uint16_t word = l.At("MAP1", x, y);
          const auto at = static_cast<std::size_t>(y * l.Width + x);
          if (seen[at] || !(Open(word) || (through_doors && word == ForecourtDoorWord))) continue;
          seen[at] = true;
          queue.push_back({x, y});
        }
      }
      return seen;
    };
    const auto cell = [&](int x, int y) { return static_cast<std::size_t>(y * l.Width + x); };
    const std::vector<bool> street = reached(false), doors = reached(true);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(l.At("MAP1", px + i, gate_y), PalaceGateWord) << base.Name;
      EXPECT_TRUE(street[cell(px + i, gate_y - 1)]) << base.Name << " the gate is out of reach";
      EXPECT_FALSE(street[cell(px + i, last - 1)]) << base.Name << " the forecourt is open to the street";
      EXPECT_TRUE(doors[cell(px + i, last - 1)]) << base.Name << " the front is out of reach";
    }
  }
}

// A base filled with blocks, as the game lays them, keeps the rules of every map.
TEST(SampleSettlements, AComposedTownKeepsTheRules) {
  const SampleContext& context = Generated();
  SampleFileSet files;
  files.Add("TCN.INF", context.Files.Find("TCN.INF")->Bytes);
  for (const BaseMap& base : BaseMaps())
    files.Add("TOWN/" + base.Name, ComposeSampleTown(context.Files, base), SampleFilePlace::Loose);
  EXPECT_THAT(CheckSampleMaps(files, context.World), ::testing::IsEmpty());
}

// Each gate opens on a street between two rows of house fronts: the road in runs on, four cells wide, down
// the street between two rows of blocks, and beside it the first block's cells past its rim are mostly the
// walls of buildings, or a park's hedge, not grass, trees or a yard's hedge; so are those beside a long road
// in before the blocks.
TEST_P(SampleSettlementsSeeds, EachGateOpensOnAStreetOfHouseFronts) {
  const SampleContext& context = Generated(GetParam());
  for (const BaseMap& base : BaseMaps()) {
    const Layers l = ReadLayers({"TOWN/" + base.Name, ComposeSampleTown(context.Files, base)});
    // A building's wall, or the hedge round a park that the base keeps.
    const auto front = [&](int x, int y) {
      const std::uint16_t word = l.At("MAP1", x, y);
      if (word == 0 || (word & 0x8000) != 0) return false;
      const int cell = (y - base.OriginY) / BlockSide * base.Dimension + (x - base.OriginX) / BlockSide;
      return (word & 0x3F) != Code::Hedge ||
             std::find(base.Reserved.begin(), base.Reserved.end(), cell) != base.Reserved.end();
    };
    const int grid_x0 = base.OriginX, grid_x1 = base.OriginX + BlockSide * base.Dimension - 1;
    for (const int gx : {0, l.Width - 1}) {
      int gy = -1;
      for (int y = 0; y < l.Height && gy < 0; ++y)
        if (l.At("MAP1", gx, y) == LeftGateWord) gy = y;
      ASSERT_GE(gy, 0) << base.Name << " " << gx;
      EXPECT_EQ((gy + 1 - base.OriginY) % BlockSide, 0) << base.Name << " the gate faces a block";
      const int step = gx == 0 ? 1 : -1;
      int cells = 0, fronts = 0;
      for (int x = gx + step; x != (gx == 0 ? grid_x0 + BlockSide : grid_x1 - BlockSide); x += step) {
        // A shop's sign may hang over the road.
        for (int y = gy - 1; y <= gy + 2; ++y) {
          const std::uint16_t word = l.At("MAP1", x, y);
          EXPECT_TRUE(Open(word) || (word & 0xF000) == 0xA000) << base.Name << " " << x << ", " << y;
        }
        const bool block = x >= grid_x0 + 2 && x <= grid_x1 - 2;
        const bool long_road = gx == 0 && x >= 3 && x <= grid_x0 - 2 && grid_x0 >= 10;
        if (!block && !long_road) continue;
        for (const int y : {gy - 2, gy + 3}) {
          ++cells;
          fronts += front(x, y);
        }
      }
      EXPECT_GE(2 * fronts, cells) << base.Name << " gate in column " << gx << ": " << fronts << " of "
                                   << cells;
    }
  }
}

// Seed 6 draws a hedge line over the cell past a door's front, which the hedge must leave open.
INSTANTIATE_TEST_SUITE_P(Seeds, SampleSettlementsSeeds, ::testing::Values(1u, 2u, 6u));

}  // namespace
}  // namespace vuldo
