#include "sample/maps/start_dungeon.h"
#include "sample/maps/map_sheets.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "population/dialogue/conversation.h"
#include "rules/movement/movement.h"
#include "rules/play/descriptive_texts.h"
#include "sample/executable/table_data.h"
#include "sample/pictures/picture_catalog.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/executable/creature_table.h"
#include "source/maps/inf_parser.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"
#include "source/maps/mif_walk.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {
namespace {

using namespace SampleStartDungeon;
using Cell = std::pair<int, int>;

constexpr std::uint16_t RatWord = 0x8000 | RatFlat;
constexpr std::uint16_t GoblinWord = 0x8000 | GoblinFlat;

struct StartDungeon {
  std::vector<std::uint16_t> Floor;
  std::vector<std::uint16_t> Map1;
  MifMetadata Mif;
  MifInteractionMetadata Records;
  InfMetadata Inf;
  std::string InfText;
  // The text of each level's NAME tag, in level order.
  std::vector<std::string> LevelNames;

  std::uint16_t FloorAt(int x, int y) const { return Floor[static_cast<std::size_t>(y * Side + x)]; }
  std::uint16_t Map1At(int x, int y) const { return Map1[static_cast<std::size_t>(y * Side + x)]; }
};

const StartDungeon& Dungeon() {
  static const StartDungeon dungeon = [] {
    SampleContext context;
    AddSampleWorldLists(context);
    AddStartingDungeon(context);
    const SampleFile* mif = context.Files.Find("START.MIF");
    const SampleFile* inf = context.Files.Find("START.INF");
    EXPECT_EQ(mif->Place, SampleFilePlace::Loose);
    EXPECT_EQ(inf->Place, SampleFilePlace::Archive);
    StartDungeon d;
    d.Mif = MifParser::Parse("START.MIF", mif->Bytes);
    for (MifLayerGridMetadata& grid : MifLayerGridExtractor::Extract(mif->Bytes)) {
      EXPECT_EQ(grid.Width, Side);
      EXPECT_EQ(grid.Height, Side);
      (grid.LayerTag == "FLOR" ? d.Floor : d.Map1) = std::move(grid.Words);
    }
    d.Records = MifInteractionExtractor::Extract(mif->Bytes).at(0);
    MifWalk::Visitor names;
    names.Tag = [&](const MifWalk::LevelHead&, const MifWalk::TagHead& tag) {
      if (tag.Name != "NAME") return;
      const auto text = mif->Bytes.begin() + tag.Offset + 6;
      d.LevelNames.emplace_back(text, std::find(text, text + tag.Size, 0));
    };
    MifWalk::WalkLevels(mif->Bytes, d.Mif.Header.HeaderSize, names);
    const VuldoFileBlob blob{
        "START.INF",  "loose", std::make_shared<const VuldoBytes>(inf->Bytes.begin(), inf->Bytes.end()),
        std::nullopt, false,   std::nullopt};
    d.Inf = InfParser::Parse("START.INF", blob, context.World.InfKey);
    d.InfText.assign(inf->Bytes.begin(), inf->Bytes.end());
    return d;
  }();
  return dungeon;
}

bool IsDoor(std::uint16_t word) { return (word >> 12) == 0xB; }
bool IsFlat(std::uint16_t word) { return (word & 0x8000) != 0 && !IsDoor(word); }

// Cells a character can walk on: open, a door, or a flat that is not solid baggage; water only when swimming.
bool Walkable(const StartDungeon& d, int x, int y, bool swim) {
  const std::uint16_t word = d.Map1At(x, y);
  if (!swim && d.FloorAt(x, y) == 0x0D00) return false;
  return word == 0 || IsDoor(word) || (IsFlat(word) && word != (0x8000 | BaggageFlat));
}

// The fewest steps from the start to each cell reached, without passing `closed`, keeping out of `avoid`.
std::map<Cell, int> Steps(const StartDungeon& d, const std::set<Cell>& closed, const std::set<Cell>& avoid,
                          bool swim) {
  std::map<Cell, int> steps = {{{StartX, StartY}, 0}};
  std::deque<Cell> queue = {{StartX, StartY}};
  while (!queue.empty()) {
    const Cell at = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const Cell next{at.first + dx, at.second + dy};
      if (steps.contains(next) || closed.contains(next) || avoid.contains(next)) continue;
      if (!Walkable(d, next.first, next.second, swim)) continue;
      steps[next] = steps[at] + 1;
      queue.push_back(next);
    }
  }
  return steps;
}

// The cells reached from the start, without passing `closed`, keeping out of `avoid`.
std::set<Cell> Reach(const StartDungeon& d, const std::set<Cell>& closed, const std::set<Cell>& avoid,
                     bool swim) {
  std::set<Cell> seen;
  for (const auto& [cell, steps] : Steps(d, closed, avoid, swim)) seen.insert(cell);
  return seen;
}

TEST(SampleStartDungeon, HoldsExactlyThePlannedWords) {
  const StartDungeon& d = Dungeon();
  EXPECT_TRUE(d.Mif.Errors.empty());
  std::set<std::uint16_t> floors(d.Floor.begin(), d.Floor.end());
  std::set<std::uint16_t> walls(d.Map1.begin(), d.Map1.end());
  EXPECT_EQ(floors, (std::set<std::uint16_t>{0x0400, 0x0406, 0x0500, 0x0D00}));
  EXPECT_EQ(walls, (std::set<std::uint16_t>{0x0000, 0x0F0F, 0x1800, 0x1808, 0x1919, 0x1A1A, 0x1B1B, 0x1C1C,
                                            0x1D1D, 0xB010, 0xB09B, 0xB09D, 0x8000, 0x8008, 0x800A, 0x8010,
                                            0x8011, 0x8013, 0x8014, 0x802F, 0x8030, 0xD019}));
  const auto count = [](const std::vector<std::uint16_t>& words, std::uint16_t word) {
    return std::count(words.begin(), words.end(), word);
  };
  EXPECT_EQ(count(d.Floor, 0x0406), 1);
  EXPECT_EQ(count(d.Map1, 0x1808), 1);
  EXPECT_EQ(count(d.Map1, 0x1B1B), 1);
  EXPECT_EQ(count(d.Map1, 0x0F0F), 1);
  EXPECT_EQ(count(d.Map1, 0xB09D), 1);
  EXPECT_EQ(d.Map1At(1, 20), 0xD019);
  EXPECT_EQ(count(d.Map1, RatWord), 37);
  EXPECT_EQ(count(d.Map1, GoblinWord), 30);
  // Seven loot piles, five remnants and two heaps of coins: few enough that all the gold and gear they
  // roll sells for at most 300.
  EXPECT_EQ(count(d.Map1, 0x8008), 5);
  EXPECT_EQ(count(d.Map1, 0x800A), 2);

  // The buried wall shows a door's picture, so no side of it may be seen.
  const auto buried = std::find(d.Map1.begin(), d.Map1.end(), 0x1B1B) - d.Map1.begin();
  const int bx = static_cast<int>(buried) % Side, by = static_cast<int>(buried) / Side;
  for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
    const std::uint16_t word = d.Map1At(bx + dx, by + dy);
    EXPECT_TRUE(word != 0 && (word & 0xF000) < 0x8000 && (word >> 8) == (word & 0xFF)) << dx << "," << dy;
  }
}

// The map's own name for its level is the one that the automap, the status sheet and the save slots show.
TEST(SampleStartDungeon, ItsLevelBearsTheNameThatTheWorldGivesThePlace) {
  EXPECT_EQ(Dungeon().LevelNames,
            std::vector<std::string>{VuldoCityData65DecoderV01::StartingDungeonLocation().SourceName});
}

TEST(SampleStartDungeon, KeepsTheFixedCells) {
  const StartDungeon& d = Dungeon();
  EXPECT_EQ(d.Mif.Header.StartPoints.at(0).X, StartX * 128 + 64);
  for (int y = 25; y <= 28; ++y) {
    for (int x = 1; x <= 3; ++x) {
      EXPECT_EQ(d.Map1At(x, y), 0) << x << "," << y;
      EXPECT_EQ(d.FloorAt(x, y), 0x0400) << x << "," << y;
    }
  }
  EXPECT_EQ(d.FloorAt(KeyX, KeyY), 0x0406);
  EXPECT_EQ(d.Map1At(KeyX, KeyY), 0x1808);
  EXPECT_EQ(d.Map1At(KeyDoorX, KeyDoorY), 0xB010);
  EXPECT_EQ(d.Map1At(GateX, GateY), 0x0F0F);
  EXPECT_EQ(d.Map1At(GateX, GateY - 1), 0);
  for (const Cell& side : {Cell{GateX - 1, GateY}, Cell{GateX + 1, GateY}, Cell{GateX, GateY + 1}})
    EXPECT_NE(d.Map1At(side.first, side.second), 0);
  for (const Cell& rat : {Cell{1, 4}, Cell{4, 7}, Cell{23, 11}, Cell{28, 34}, Cell{17, 43}, Cell{10, 22}})
    EXPECT_EQ(d.Map1At(rat.first, rat.second), RatWord) << rat.first << "," << rat.second;
  for (const Cell& goblin : {Cell{16, 13}, Cell{23, 32}, Cell{4, 38}, Cell{42, 40}})
    EXPECT_EQ(d.Map1At(goblin.first, goblin.second), GoblinWord) << goblin.first << "," << goblin.second;
  EXPECT_TRUE(Walkable(d, 11, 14, false));
  EXPECT_TRUE(Walkable(d, 42, 44, false));

  // One key trigger, on the key's cell, whose block is "+10" alone, and the door's lock of that level.
  int key_triggers = 0;
  for (const MifTriggerRecordMetadata& trigger : d.Records.Triggers) {
    if (trigger.X == KeyX && trigger.Y == KeyY) {
      EXPECT_EQ(trigger.TextIndex, 0);
    }
    if (trigger.TextIndex == 0) ++key_triggers;
  }
  EXPECT_EQ(key_triggers, 1);
  EXPECT_EQ(d.Inf.KeyDefinitions, (std::vector<InfKeyMetadata>{{0, KeyLockLevel, (KeyLockLevel - 1) % 12}}));
  EXPECT_NE(std::find(d.Records.Locks.begin(), d.Records.Locks.end(),
                      MifLockRecordMetadata{KeyDoorX, KeyDoorY, KeyLockLevel}),
            d.Records.Locks.end());
}

TEST(SampleStartDungeon, EveryFoeNearTheWayOutStrikesForOneAtMost) {
  // A first-level character without armour, of the weakest class, must live through a slow fight with each
  // creature that the way out comes within four cells of.
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> steps = Steps(d, {{9, 36}, {33, 41}, {16, 9}}, {}, false);
  const Cell gate_front{GateX, GateY - 1};
  ASSERT_TRUE(steps.contains(gate_front));
  std::vector<Cell> way = {gate_front};
  while (steps.at(way.back()) > 0) {
    const Cell at = way.back();
    for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const auto next = steps.find({at.first + dx, at.second + dy});
      if (next != steps.end() && next->second == steps.at(at) - 1) {
        way.push_back(next->first);
        break;
      }
    }
  }

  const std::vector<std::uint8_t> damage =
      SampleExecutableTables::Load().Bytes("creature_damage", 2 * VuldoCreatureTable::Creatures.size());
  std::set<Cell> near;
  for (const auto& [wx, wy] : way)
    for (int y = std::max(0, wy - 4); y <= std::min(Side - 1, wy + 4); ++y)
      for (int x = std::max(0, wx - 4); x <= std::min(Side - 1, wx + 4); ++x)
        if (d.Map1At(x, y) == RatWord || d.Map1At(x, y) == GoblinWord) near.insert({x, y});
  EXPECT_EQ(near.size(), 4u) << "two rats and two goblins stand by the way out";
  for (const auto& [x, y] : near) {
    const std::size_t creature = d.Map1At(x, y) == RatWord ? 0 : 1;
    EXPECT_LE(damage[2 * creature], 1) << x << "," << y;
    EXPECT_EQ(damage[2 * creature + 1], 2) << x << "," << y << ": the exclusive maximum";
  }
}

TEST(SampleStartDungeon, ItsInfBindsTheEntriesAndFlatsByIndex) {
  const InfMetadata& inf = Dungeon().Inf;
  ASSERT_EQ(inf.VoxelTextureEntryCount, 29);
  const std::map<int, std::string> entries = {{0, "FLOORA.SET"},  {4, "FLOORB.SET"},  {8, "WALLA.SET"},
                                              {11, "FLOORB.SET"}, {12, "SWATER.IMG"}, {13, "WALL_D05.IMG"},
                                              {14, "GATE.IMG"},   {15, "SCELL.IMG"},  {16, "FLOORA.SET"},
                                              {23, "FLOORA.SET"}, {24, "WALLB.SET"},  {28, "WALLB.SET"}};
  for (const auto& [index, file] : entries)
    EXPECT_EQ(inf.VoxelTextureEntries.at(index).Filename, file) << index;
  EXPECT_EQ(inf.SpecialTextureIds.at("*BOXSIDE:0"), 8);
  EXPECT_EQ(inf.SpecialTextureIds.at("*BOXSIDE:8"), 13);
  EXPECT_EQ(inf.SpecialTextureIds.at("*WETCHASM"), 12);
  EXPECT_FALSE(inf.SpecialTextureIds.contains("*CEILING"));
  ASSERT_EQ(inf.FlatEntries.size(), 49u);
  EXPECT_EQ(inf.FlatEntries[0].SourceFlatProperties, 1);
  EXPECT_EQ(inf.FlatEntries[KeyFlat].ItemId, 1);
  EXPECT_EQ(inf.FlatEntries[EquipmentFlat].Filename, "EQUIPMEN.IMG");
  EXPECT_EQ(inf.FlatEntries[EquipmentFlat].ItemId, 3);
  EXPECT_EQ(inf.FlatEntries[TreasureFlat].ItemId, 5);
  EXPECT_EQ(inf.FlatEntries[20].SourceLightIntensity, 3);
  EXPECT_EQ(inf.FlatEntries[RatFlat].ItemId, 32);
  EXPECT_EQ(inf.FlatEntries[GoblinFlat].ItemId, 33);
  EXPECT_EQ(inf.SoundFilenames.size(), 17u);
  EXPECT_EQ(inf.RiddleCount, 1);
}

// A lantern is walked under, not through, and one standing by it sees it at the view's top, not across the
// view: the lantern, the rows of its picture wider than the chain, hangs from 20 units above the eye up to
// the ceiling.
TEST(SampleStartDungeon, TheLanternHangsHighAboveTheEye) {
  const FlatEntryMetadata& lantern = Dungeon().Inf.FlatEntries[20];
  ASSERT_EQ(lantern.Filename, "CHAINS2.IMG");
  ASSERT_TRUE(lantern.SourceYOffsetVuldoUnits.has_value());
  SampleContext context;
  AddSampleWorldLists(context);
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
  const SamplePictureEntry* entry = FindSamplePicture(catalog, "CHAINS2.IMG");
  ASSERT_NE(entry, nullptr);
  SamplePaintInput input{*entry, context.World, SampleRandom(1, entry->Name)};
  const IndexedPictureToWrite frame = entry->Painter(input).Frames.front();
  // A negative offset lifts the picture's foot above the floor; a row's height is that of its lower edge.
  const std::int32_t foot = -*lantern.SourceYOffsetVuldoUnits;
  std::int32_t lowest = 1000, highest = -1;
  for (std::int32_t y = 0; y < frame.Height; ++y) {
    std::int32_t left = frame.Width, right = -1;
    for (std::int32_t x = 0; x < frame.Width; ++x)
      if (frame.Indices[static_cast<std::size_t>(y * frame.Width + x)] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    if (right - left + 1 <= 9) continue;
    const std::int32_t height = foot + frame.Height - 1 - y;
    lowest = std::min(lowest, height);
    highest = std::max(highest, height + 1);
  }
  ASSERT_GE(highest, 0) << "no row of the picture is wider than the chain";
  const std::int32_t eye = VuldoOriginalLevitationTraversalStateV01{}.VerticalVuldoUnits;
  constexpr std::int32_t Ceiling = 100;
  EXPECT_GE(lowest - eye, 20);
  EXPECT_LE(highest, Ceiling);
}

// The hint at the key on its ledge is told once, on the cell where the player wakes, so that it is never
// read again after the key is taken.
TEST(SampleStartDungeon, TheKeysHintIsToldOnceBeforeTheKeyCanBeTaken) {
  const StartDungeon& d = Dungeon();
  const std::string_view text = d.InfText;
  const std::size_t hint = text.find("A brass key glints");
  ASSERT_NE(hint, std::string_view::npos);
  const std::size_t line = text.rfind('\n', hint) + 1;
  EXPECT_EQ(std::string(text.substr(line, hint - line)), "~");
  const std::size_t block = text.rfind("*TEXT ", hint);
  ASSERT_NE(block, std::string_view::npos);
  const int id = std::stoi(std::string(text.substr(block + 6, text.find('\n', block) - block - 6)));
  std::set<Cell> cells;
  for (const MifTriggerRecordMetadata& trigger : d.Records.Triggers)
    if (trigger.TextIndex == id) cells.insert({trigger.X, trigger.Y});
  EXPECT_EQ(cells, (std::set<Cell>{{StartX, StartY}}));
}

TEST(SampleStartDungeon, EveryDoorStandsBetweenOpenCellsAndTheRingIsSolid) {
  const StartDungeon& d = Dungeon();
  const auto open = [&](int x, int y) { return Walkable(d, x, y, true) && !IsDoor(d.Map1At(x, y)); };
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      if (x == 0 || y == 0 || x == Side - 1 || y == Side - 1) {
        EXPECT_FALSE(Walkable(d, x, y, true)) << x << "," << y;
      }
      if (!IsDoor(d.Map1At(x, y))) continue;
      const bool across = open(x - 1, y) && open(x + 1, y) && !open(x, y - 1) && !open(x, y + 1);
      const bool along = open(x, y - 1) && open(x, y + 1) && !open(x - 1, y) && !open(x + 1, y);
      EXPECT_TRUE(across || along) << "door " << x << "," << y;
    }
  }
}

TEST(SampleStartDungeon, TheKeyOpensTheOnlyDryWayOutPastTheWarren) {
  const StartDungeon& d = Dungeon();
  const std::set<Cell> key_door = {{KeyDoorX, KeyDoorY}};
  const std::set<Cell> locked = {{KeyDoorX, KeyDoorY}, {9, 36}, {33, 41}};
  const Cell gate_front{GateX, GateY - 1};

  // Locked in the cell, the key's ledge is in reach and the way out is not.
  const std::set<Cell> cell = Reach(d, key_door, {}, true);
  EXPECT_TRUE(cell.contains({KeyX, KeyY + 1}) || cell.contains({KeyX - 1, KeyY}));
  EXPECT_FALSE(cell.contains(gate_front));
  for (const auto& [x, y] : cell) EXPECT_TRUE(x >= 1 && x <= 3 && y >= 20 && y <= 28) << x << "," << y;

  // With the key, a dry way keeps 7 cells from every creature of the warren and needs no other lock.
  std::set<Cell> near_warren;
  for (int y = 1; y <= 20; ++y) {
    for (int x = 33; x <= 48; ++x) {
      const std::uint16_t word = d.Map1At(x, y);
      if (word != RatWord && word != GoblinWord) continue;
      for (int cy = std::max(0, y - 6); cy <= std::min(Side - 1, y + 6); ++cy)
        for (int cx = std::max(0, x - 6); cx <= std::min(Side - 1, x + 6); ++cx) near_warren.insert({cx, cy});
    }
  }
  std::set<Cell> others(locked);
  others.erase({KeyDoorX, KeyDoorY});
  others.insert({16, 9});  // the secret door
  const std::map<Cell, int> main_way = Steps(d, others, near_warren, false);
  ASSERT_TRUE(main_way.contains(gate_front));
  EXPECT_GE(main_way.at(gate_front), 60) << "the main way is a walk of 60 to 90 steps";
  EXPECT_LE(main_way.at(gate_front), 90) << "the main way is a walk of 60 to 90 steps";

  // Every open cell can be reached once the doors are open.
  const std::set<Cell> all = Reach(d, {}, {}, true);
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      if (Walkable(d, x, y, true)) {
        EXPECT_TRUE(all.contains({x, y})) << "walled in " << x << "," << y;
      }
    }
  }
}

// Steps to the way out from each cell, every door open and no swimming.
std::map<Cell, int> StepsToTheGate(const StartDungeon& d) {
  std::map<Cell, int> to_gate = {{{GateX, GateY - 1}, 0}};
  std::deque<Cell> queue = {{GateX, GateY - 1}};
  while (!queue.empty()) {
    const Cell at = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const Cell next{at.first + dx, at.second + dy};
      if (to_gate.contains(next) || !Walkable(d, next.first, next.second, false)) continue;
      to_gate[next] = to_gate[at] + 1;
      queue.push_back(next);
    }
  }
  return to_gate;
}

// The way from `from` to the cell before the way out, always a step nearer it.
std::vector<Cell> WayFrom(const std::map<Cell, int>& to_gate, Cell from) {
  std::vector<Cell> way = {from};
  while (to_gate.at(way.back()) > 0 && way.size() < 200) {
    const Cell at = way.back();
    for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const auto next = to_gate.find({at.first + dx, at.second + dy});
      if (next != to_gate.end() && next->second < to_gate.at(at)) {
        way.push_back(next->first);
        break;
      }
    }
  }
  return way;
}

// What hangs from the ceiling near the way out leaves its arch in sight: from no floor cell within twelve
// steps of it does a lantern, chain or root hang within 0.4 of a cell of the line to the arch's middle.
TEST(SampleStartDungeon, NothingHangsBetweenTheWayOutAndTheRoomBeforeIt) {
  const StartDungeon& d = Dungeon();
  const std::set<std::uint16_t> hanging = {0x8010, 0x8011, 0x8013, 0x8014};
  std::vector<Cell> hangs;
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      if (hanging.contains(d.Map1At(x, y))) hangs.push_back({x, y});
  ASSERT_FALSE(hangs.empty());
  // The arch is the gate cell's north face; positions in cells, a cell's middle at + 0.5.
  const double arch_x = GateX + 0.5;
  const double arch_y = GateY;
  int viewers = 0;
  for (const auto& [at, steps] : StepsToTheGate(d)) {
    if (steps > 12) continue;
    ++viewers;
    const double vx = at.first + 0.5;
    const double vy = at.second + 0.5;
    for (const Cell& hang : hangs) {
      if (hang == at) continue;
      const double hx = hang.first + 0.5 - vx;
      const double hy = hang.second + 0.5 - vy;
      const double lx = arch_x - vx;
      const double ly = arch_y - vy;
      const double t = std::clamp((hx * lx + hy * ly) / (lx * lx + ly * ly), 0.0, 1.0);
      EXPECT_GE(std::hypot(hx - t * lx, hy - t * ly), 0.4)
          << "from " << at.first << "," << at.second << " past " << hang.first << "," << hang.second;
    }
  }
  EXPECT_GT(viewers, 15);
}

// The heading that a draught's text names, and it as a step on the map: +x is west and +y south.
std::string_view NamedHeading(const DirectionHint& hint) {
  std::string_view named;
  for (const std::string_view name : VuldoCitizenConversationAuthorityV01::WhereIsDirectionNames) {
    const std::size_t at = hint.Text.find(" " + std::string(name));
    const char after = at == std::string::npos ? 'x' : hint.Text[at + 1 + name.size()];
    if (after == '.' || after == ' ' || after == ',') named = name;
  }
  EXPECT_FALSE(named.empty()) << hint.Text;
  return named;
}
Cell Step(std::string_view heading) {
  const std::map<std::string_view, Cell> steps = {
      {"north", {0, -1}}, {"northeast", {-1, -1}}, {"east", {-1, 0}}, {"southeast", {-1, 1}},
      {"south", {0, 1}},  {"southwest", {1, 1}},   {"west", {1, 0}},  {"northwest", {1, -1}}};
  const auto step = steps.find(heading);
  return step == steps.end() ? Cell{0, 0} : step->second;
}

// A step that a player takes from `at`: onto a walkable cell, or the way out, and aslant only past no corner.
bool Walks(const StartDungeon& d, Cell at, Cell step) {
  const auto open = [&](int x, int y) {
    return Cell{x, y} == Cell{GateX, GateY} || Walkable(d, x, y, false);
  };
  const int x = at.first + step.first, y = at.second + step.second;
  return open(x, y) && (step.first == 0 || step.second == 0 || (open(x, at.second) && open(at.first, y)));
}
// That step brings the player nearer the way out.
bool LeadsOn(const std::map<Cell, int>& to_gate, Cell at, Cell step) {
  const Cell to{at.first + step.first, at.second + step.second};
  if (to == Cell{GateX, GateY}) return true;
  const auto next = to_gate.find(to);
  return next != to_gate.end() && next->second < to_gate.at(at);
}

// Each draught is held by its cells and no others, and its text names the heading of its step, as the
// compass and the townsfolk name a heading. Wherever it is on screen that step is walked and leads nearer
// the way out: on each of its cells, and on each cell that the player walks to from one of them while it
// stays, no farther off along either axis than a text's place reaches, over floor that holds no text of its
// own (a cell that holds a draught shows that at once, and the riddle's cell opens its panel). A doorway, and
// the place beyond it, is left out: there the player is leaving the room that the text speaks of.
TEST(SampleStartDungeon, EveryDraughtNamesAWalkedWayFromEveryCellWhereItIsOnScreen) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> to_gate = StepsToTheGate(d);
  const int reach = VuldoDescriptiveTextRuntimeV01::PlaceReachCells;
  const std::vector<DirectionHint> hints = DirectionHints();
  EXPECT_GE(hints.size(), 8u);
  std::set<Cell> held_by_any;
  for (const DirectionHint& hint : hints)
    for (const DirectionHint::Cell& cell : hint.Cells)
      EXPECT_TRUE(held_by_any.insert({cell.X, cell.Y}).second) << "twice " << cell.X << "," << cell.Y;
  std::set<Cell> triggered;
  for (const MifTriggerRecordMetadata& trigger : d.Records.Triggers) triggered.insert({trigger.X, trigger.Y});
  for (const DirectionHint& hint : hints) {
    SCOPED_TRACE(hint.Text);
    const Cell step{hint.StepX, hint.StepY};
    EXPECT_EQ(Step(NamedHeading(hint)), step);

    // One text index for all its cells, and for no other cell.
    std::set<Cell> held;
    for (const DirectionHint::Cell& cell : hint.Cells) held.insert({cell.X, cell.Y});
    std::set<std::int32_t> indices;
    for (const MifTriggerRecordMetadata& trigger : d.Records.Triggers)
      if (held.contains({trigger.X, trigger.Y})) indices.insert(trigger.TextIndex);
    ASSERT_EQ(indices.size(), 1u);
    std::set<Cell> indexed;
    for (const MifTriggerRecordMetadata& trigger : d.Records.Triggers)
      if (trigger.TextIndex == *indices.begin()) indexed.insert({trigger.X, trigger.Y});
    EXPECT_EQ(indexed, held);

    std::set<Cell> read;
    for (const Cell& from : held) {
      std::deque<Cell> queue = {from};
      std::set<Cell> seen = {from};
      while (!queue.empty()) {
        const Cell at = queue.front();
        queue.pop_front();
        read.insert(at);
        for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
          const Cell next{at.first + dx, at.second + dy};
          if (std::abs(next.first - from.first) > reach || std::abs(next.second - from.second) > reach)
            continue;
          if (seen.contains(next) || triggered.contains(next) ||
              !Walkable(d, next.first, next.second, false) || IsDoor(d.Map1At(next.first, next.second)))
            continue;
          seen.insert(next);
          queue.push_back(next);
        }
      }
    }
    for (const Cell& at : read) {
      ASSERT_TRUE(to_gate.contains(at)) << at.first << "," << at.second;
      EXPECT_TRUE(Walks(d, at, step) && LeadsOn(to_gate, at, step))
          << "walled or leading back " << NamedHeading(hint) << " at " << at.first << "," << at.second;
    }
  }
}

// The text that the level shows on a cell, by its trigger and the INF's text block: its first line.
std::string ShownAt(const StartDungeon& d, Cell at) {
  for (const MifTriggerRecordMetadata& trigger : d.Records.Triggers) {
    if (Cell{trigger.X, trigger.Y} != at) continue;
    const std::string head = fmt::format("*TEXT {}\r\n", trigger.TextIndex);
    const std::size_t block = d.InfText.find(head);
    if (block == std::string::npos) return {};
    const std::size_t line = block + head.size();
    return d.InfText.substr(line, d.InfText.find('\r', line) - line);
  }
  return {};
}

// In a room or its corner, where the straight line to the room's way on crosses a wall, the draught that
// the level shows names a heading that the player walks a cell at once and that leads on.
TEST(SampleStartDungeon, InARoomsCornerTheDraughtNamesAWayThatIsWalked) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> to_gate = StepsToTheGate(d);
  struct Case {
    const char* Where;
    Cell At;
  };
  const Case cases[] = {
      {"the first room's north-west corner, three rows above its corridor west", {11, 20}},
      {"the first room's south-west corner, three rows below that corridor", {9, 26}},
      {"the foot of the corridor south, where the hall's wall stands west", {17, 32}},
      {"the alcove by the hall's east door, behind its west wall", {13, 37}},
      {"the hall's north-west pocket by the pools' door, two rows above the way west", {23, 31}},
      {"the next room's west wall, a row south of its door", {31, 34}},
      {"the next room's south-west corner", {31, 37}},
      {"the long hall's south wall, its way south further west", {41, 34}},
      {"the room before the way out, beside a wall that hides the arch", {45, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    const std::string shown = ShownAt(d, c.At);
    ASSERT_FALSE(shown.empty()) << "no draught at " << c.At.first << "," << c.At.second;
    const Cell step = Step(NamedHeading({{}, 0, 0, shown}));
    EXPECT_TRUE(Walks(d, c.At, step)) << shown;
    EXPECT_TRUE(LeadsOn(to_gate, c.At, step)) << shown;
  }
}

// The last leg runs down a lane two cells wide from the long hall to the arch, the way the player comes in:
// on either side of it the draught names south, and east only in the corner beside the arch, which is in
// sight there. The room beside the lane leads into it, and holds no second way round to the arch. A lane
// that narrowed to one cell a few rows before the arch turned one who kept to its west wall south, east,
// west and south again, and the arch showed from one column only.
TEST(SampleStartDungeon, TheLaneToTheWayOutNamesSouthFromBothItsSides) {
  const StartDungeon& d = Dungeon();
  struct Case {
    Cell At;
    std::string_view Named;
  };
  const Case cases[] = {
      {{47, 35}, "south"}, {{46, 35}, "south"}, {{47, 41}, "south"}, {{47, 43}, "south"},
      {{47, 44}, "south"}, {{46, 44}, "south"}, {{47, 46}, "south"}, {{46, 47}, "south"},
      {{47, 47}, "east"},  {{45, 43}, "west"},  {{39, 43}, "west"},
  };
  for (const Case& c : cases) {
    const std::string shown = ShownAt(d, c.At);
    EXPECT_EQ(NamedHeading({{}, 0, 0, shown}), c.Named) << c.At.first << "," << c.At.second << ": " << shown;
  }
  for (int y = 35; y < GateY; ++y)
    for (const int x : {GateX, GateX + 1}) EXPECT_TRUE(Walkable(d, x, y, false)) << x << "," << y;
  for (const Cell& wall : {Cell{38, 44}, Cell{39, 44}, Cell{44, 46}})
    EXPECT_FALSE(Walkable(d, wall.first, wall.second, false)) << wall.first << "," << wall.second;
}

// A room of the way reads one steady way on: wherever the room's heading is walked and leads on, its
// draught names that heading, and another only where a wall stands that way beside the player. A draught
// that named each cell's own next leg turned from north to west to south within a few steps of a room's
// mouth, and one who followed it walked back and forth past the same wall.
TEST(SampleStartDungeon, EachRoomOfTheWayReadsOneSteadyWay) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> to_gate = StepsToTheGate(d);
  std::map<Cell, std::string_view> named;
  for (const DirectionHint& hint : DirectionHints())
    for (const DirectionHint::Cell& cell : hint.Cells) named[{cell.X, cell.Y}] = NamedHeading(hint);
  struct Case {
    const char* Where;
    Cell From;
    Cell To;
    std::string_view Named;
  };
  const Case cases[] = {
      {"the first room, its corridor west from its south-west corner", {5, 20}, {11, 26}, "west"},
      {"the hall, west to the room between the halls", {10, 33}, {25, 34}, "west"},
      {"the room between the halls, north to its door west", {27, 34}, {31, 37}, "north"},
      {"the long hall, west to the way south", {33, 28}, {43, 34}, "west"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    const Cell step = Step(c.Named);
    int read = 0;
    for (int y = c.From.second; y <= c.To.second; ++y) {
      for (int x = c.From.first; x <= c.To.first; ++x) {
        const auto here = named.find({x, y});
        if (here == named.end()) continue;
        if (Walks(d, {x, y}, step) && LeadsOn(to_gate, {x, y}, step)) {
          ++read;
          EXPECT_EQ(here->second, c.Named) << x << "," << y;
        } else {
          EXPECT_FALSE(Walkable(d, x + step.first, y + step.second, false)) << x << "," << y;
        }
      }
    }
    EXPECT_GE(read, 10);
  }
}

// A draught's way is open where it is read. From each of its cells the player sets off the named way, or
// along a half of a named diagonal, or, in a room whose wall stands that way, goes on ahead or to a side. No
// cell is a dead end walled the named way. In a passage one cell wide, with no floor diagonally beside the
// cell, the named way itself is open and leads on toward the way out: there the walls leave no other reading.
TEST(SampleStartDungeon, FromEveryCellOfADraughtItsWayIsOpen) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> to_gate = StepsToTheGate(d);
  const auto open = [&](int x, int y) { return Walkable(d, x, y, false); };
  for (const DirectionHint& hint : DirectionHints()) {
    SCOPED_TRACE(hint.Text);
    const Cell way = Step(NamedHeading(hint));
    for (const auto& [x, y] : hint.Cells) {
      const auto leads_on = [&](int to_x, int to_y) {
        const auto next = to_gate.find({to_x, to_y});
        return open(to_x, to_y) && next != to_gate.end() && next->second < to_gate.at({x, y});
      };
      const bool ahead =
          leads_on(x + way.first, y + way.second) ||
          (way.first != 0 && way.second != 0 && (leads_on(x + way.first, y) || leads_on(x, y + way.second)));
      int ways_on = 0;
      for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
        ways_on += open(x + dx, y + dy);
      bool in_a_room = false;
      for (const auto& [dx, dy] : {Cell{1, 1}, Cell{-1, 1}, Cell{1, -1}, Cell{-1, -1}})
        in_a_room = in_a_room || open(x + dx, y + dy);
      EXPECT_TRUE(ahead || (in_a_room && ways_on >= 2))
          << "walled " << NamedHeading(hint) << " at " << x << "," << y;
    }
  }
}

// The rooms that the way out passes through: the floor reached from the way's cells, from the cell beyond
// the cell's door, without passing a door.
std::set<Cell> WaysRooms(const StartDungeon& d, const std::map<Cell, int>& to_gate) {
  const auto door = [&](Cell at) { return IsDoor(d.Map1At(at.first, at.second)); };
  const std::vector<Cell> way = WayFrom(to_gate, {KeyDoorX + 1, KeyDoorY});
  EXPECT_EQ(to_gate.at(way.back()), 0);
  std::set<Cell> rooms;
  std::deque<Cell> queue;
  for (const Cell& at : way)
    if (!door(at) && rooms.insert(at).second) queue.push_back(at);
  while (!queue.empty()) {
    const Cell at = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const Cell next{at.first + dx, at.second + dy};
      if (!Walkable(d, next.first, next.second, false) || door(next) || !rooms.insert(next).second) continue;
      queue.push_back(next);
    }
  }
  return rooms;
}

// A draught reads wherever the player stands in the rooms that the way out passes through: every floor
// cell of them, the rooms bounded by their doors, holds one, but for the cell that poses the riddle.
TEST(SampleStartDungeon, EveryFloorCellOfTheWaysRoomsHoldsADraught) {
  const StartDungeon& d = Dungeon();
  std::set<Cell> held;
  for (const DirectionHint& hint : DirectionHints())
    for (const DirectionHint::Cell& cell : hint.Cells) held.insert({cell.X, cell.Y});
  const std::set<Cell> rooms = WaysRooms(d, StepsToTheGate(d));
  EXPECT_GT(rooms.size(), 300u);
  for (const Cell& at : rooms) {
    if (at == Cell{33, 40}) continue;
    EXPECT_TRUE(held.contains(at)) << "no draught at " << at.first << "," << at.second;
  }
}

// The lines of the text that the level shows on a cell, by its trigger and the INF's text block.
std::vector<std::string> LinesShownAt(const StartDungeon& d, Cell at) {
  std::vector<std::string> lines;
  for (const MifTriggerRecordMetadata& trigger : d.Records.Triggers) {
    if (Cell{trigger.X, trigger.Y} != at) continue;
    const std::string head = fmt::format("*TEXT {}\r\n", trigger.TextIndex);
    const std::size_t block = d.InfText.find(head);
    if (block == std::string::npos) break;
    for (std::size_t line = block + head.size(); line < d.InfText.size() && d.InfText[line] != '*';) {
      const std::size_t end = d.InfText.find("\r\n", line);
      lines.push_back(d.InfText.substr(line, end - line));
      line = end == std::string::npos ? end : end + 2;
    }
    break;
  }
  return lines;
}

// A player takes the draughts for one guide only when they read alike from room to room: every draught of the
// way's rooms says the same words but for its heading, and names the gate that it leads to. A player who
// strays off the way reads there that the air is stale and that this is no way out, with the heading back.
TEST(SampleStartDungeon, TheWaysDraughtsReadAlikeAndNameTheGateAndTheOthersSayNoWayOut) {
  const StartDungeon& d = Dungeon();
  const std::set<Cell> rooms = WaysRooms(d, StepsToTheGate(d));
  std::set<std::string> words_of_the_way;
  int off_the_way = 0;
  for (const DirectionHint& hint : DirectionHints()) {
    SCOPED_TRACE(hint.Text);
    ASSERT_FALSE(hint.Cells.empty());
    const auto in_rooms = [&](const DirectionHint::Cell& cell) { return rooms.contains({cell.X, cell.Y}); };
    const bool on = std::ranges::all_of(hint.Cells, in_rooms);
    EXPECT_TRUE(on || std::ranges::none_of(hint.Cells, in_rooms)) << "a draught both on and off the way";
    std::string words = hint.Text;
    const std::string heading = " " + std::string(NamedHeading(hint));
    words.replace(words.rfind(heading), heading.size(), " *");
    const std::vector<std::string> lines = LinesShownAt(d, {hint.Cells.front().X, hint.Cells.front().Y});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), hint.Text);
    const bool no_way_out = std::ranges::any_of(
        lines, [](const std::string& line) { return line.find("no way out") != std::string::npos; });
    if (on) {
      words_of_the_way.insert(words);
      EXPECT_FALSE(no_way_out);
    } else {
      ++off_the_way;
      EXPECT_TRUE(no_way_out);
      EXPECT_NE(words.find("Stale air"), std::string::npos);
    }
  }
  ASSERT_EQ(words_of_the_way.size(), 1u) << "the way's draughts read " << words_of_the_way.size() << " ways";
  EXPECT_NE(words_of_the_way.begin()->find("gate"), std::string::npos) << *words_of_the_way.begin();
  EXPECT_GE(off_the_way, 5) << "the pools' room, at least, holds draughts off the way";
}

// The way's doors are barred, and a player learns a barred door for the way on. Within three cells of the
// way, a door that leads off it is an iron door, and no lantern hangs within two cells of it: the pools'
// door beside the hall drew players off the way while it was barred and lit like the way's own.
TEST(SampleStartDungeon, BesideTheWayNoDoorOffItLooksOrIsLitLikeTheWaysDoors) {
  const StartDungeon& d = Dungeon();
  constexpr std::uint16_t Barred = 0xB010;
  constexpr std::uint16_t Lantern = 0x8014;
  const std::vector<Cell> way = WayFrom(StepsToTheGate(d), {KeyDoorX, KeyDoorY});
  const std::set<Cell> on_the_way(way.begin(), way.end());
  int doors_of_the_way = 0;
  for (const auto& [x, y] : way) {
    if (!IsDoor(d.Map1At(x, y))) continue;
    ++doors_of_the_way;
    EXPECT_EQ(d.Map1At(x, y), Barred) << "the way's door at " << x << "," << y;
  }
  EXPECT_EQ(doors_of_the_way, 4);
  int beside = 0;
  for (int y = 0; y < Side; ++y) {
    for (int x = 0; x < Side; ++x) {
      if (!IsDoor(d.Map1At(x, y)) || on_the_way.contains({x, y})) continue;
      const auto near = [&](const Cell& at) {
        return std::max(std::abs(at.first - x), std::abs(at.second - y)) <= 3;
      };
      if (std::ranges::none_of(way, near)) continue;
      ++beside;
      EXPECT_NE(d.Map1At(x, y), Barred) << "a barred door off the way at " << x << "," << y;
      for (int ly = std::max(0, y - 2); ly <= std::min(Side - 1, y + 2); ++ly)
        for (int lx = std::max(0, x - 2); lx <= std::min(Side - 1, x + 2); ++lx)
          EXPECT_NE(d.Map1At(lx, ly), Lantern)
              << "a lantern at " << lx << "," << ly << " by the door off the way at " << x << "," << y;
    }
  }
  EXPECT_GE(beside, 1) << "the pools' door stands beside the hall";
}

// The doors that a player sees as doors: the secret door is faced with the stone of its wall.
std::vector<Cell> DoorsInView(const StartDungeon& d) {
  std::vector<Cell> doors;
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      if (IsDoor(d.Map1At(x, y)) && d.Map1At(x, y) != 0xB09D) doors.push_back({x, y});
  return doors;
}

// The line between the cells' middles crosses walkable cells and no door before `to`.
bool Sees(const StartDungeon& d, Cell from, Cell to) {
  const int samples = 20 * std::max(std::abs(to.first - from.first), std::abs(to.second - from.second));
  for (int i = 1; i <= samples; ++i) {
    const double t = static_cast<double>(i) / samples;
    const Cell at{static_cast<int>(std::floor(from.first + 0.5 + (to.first - from.first) * t)),
                  static_cast<int>(std::floor(from.second + 0.5 + (to.second - from.second) * t))};
    if (at == to) return true;
    if (at != from && (!Walkable(d, at.first, at.second, false) || IsDoor(d.Map1At(at.first, at.second))))
      return false;
  }
  return true;
}

// The doors in view from `at` that the way out from there does not pass, with the heading toward each as
// the compass and the townsfolk name it.
std::vector<std::pair<Cell, std::string_view>> DoorsOffTheWaySeenFrom(const StartDungeon& d,
                                                                      const std::map<Cell, int>& to_gate,
                                                                      Cell at) {
  std::map<Cell, int> from = {{at, 0}};
  std::deque<Cell> queue = {at};
  while (!queue.empty()) {
    const Cell here = queue.front();
    queue.pop_front();
    for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const Cell next{here.first + dx, here.second + dy};
      if (from.contains(next) || !Walkable(d, next.first, next.second, false)) continue;
      from[next] = from[here] + 1;
      queue.push_back(next);
    }
  }
  std::vector<std::pair<Cell, std::string_view>> seen;
  for (const Cell& door : DoorsInView(d)) {
    if (!from.contains(door) || from.at(door) + to_gate.at(door) == to_gate.at(at) || !Sees(d, at, door))
      continue;
    seen.push_back({door, VuldoCitizenConversationAuthorityV01::WhereIsDirection(
                              at.first * 128 + 64, at.second * 128 + 64, door.first, door.second)});
  }
  return seen;
}

// From every cell of a draught, on the way out or off it, the heading named leads along the way out from
// there: no door that the way from there does not pass lies in view the way it names. One who turns that way
// and walks on would be led to the door of a dead end beyond the way's turn, or back to the door they came in
// by: the hall's south side named "north" toward the pools' iron door, the passage to the riddle's door
// "northeast" across the room between the halls to the hall's door, and the stale air of the pools' north
// end "east" straight at the barred door into the rooms beyond the pools.
TEST(SampleStartDungeon, NoDraughtNamesTheHeadingOfADoorOffTheWay) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> to_gate = StepsToTheGate(d);
  std::map<Cell, std::string_view> named;
  std::set<Cell> off_the_way;
  for (const DirectionHint& hint : DirectionHints()) {
    for (const DirectionHint::Cell& cell : hint.Cells) {
      named[{cell.X, cell.Y}] = NamedHeading(hint);
      if (hint.Text.starts_with("Stale air")) off_the_way.insert({cell.X, cell.Y});
    }
  }
  const std::vector<Cell> way = WayFrom(to_gate, {KeyDoorX + 1, KeyDoorY});
  int walked = 0;
  for (const Cell& at : way) walked += named.contains(at);
  EXPECT_GE(walked, 60) << "the way out is told cell by cell";

  std::map<bool, int> doors_seen;
  for (const auto& [at, heading] : named) {
    for (const auto& [door, toward] : DoorsOffTheWaySeenFrom(d, to_gate, at)) {
      ++doors_seen[off_the_way.contains(at)];
      EXPECT_NE(toward, heading) << "from " << at.first << "," << at.second << " toward the door at "
                                 << door.first << "," << door.second;
    }
  }
  EXPECT_GE(doors_seen[false], 100)
      << "the pools' door and the hall's door behind one are in view from the way";
  EXPECT_GE(doors_seen[true], 80)
      << "the doors between the rooms off the way are in view from their draughts";

  // Where a door off the way stands in view near the heading, the draught names the way on.
  struct Case {
    const char* Where;
    Cell At;
    Cell Door;
    std::string_view Named;
  };
  const Case cases[] = {
      {"the hall's treasure, below the pocket of the pools' iron door", {22, 34}, {20, 30}, "west"},
      {"the passage to the riddle's door, the room between the halls beyond", {32, 39}, {26, 33}, "north"},
      {"the passage by the riddle's cell", {34, 40}, {26, 33}, "north"},
      {"the pools' north end, the door to the rooms beyond down the shore", {24, 10}, {19, 15}, "south"},
      {"the pools' east shore, a cell above that door", {20, 14}, {19, 15}, "south"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    ASSERT_TRUE(named.contains(c.At));
    EXPECT_EQ(named.at(c.At), c.Named);
    const auto seen = DoorsOffTheWaySeenFrom(d, to_gate, c.At);
    EXPECT_TRUE(std::ranges::any_of(seen, [&](const auto& door) { return door.first == c.Door; }));
  }
}

// A stranger who follows nothing but the draughts leaves the dungeon. From each start the game gives, with
// the key from the cell's ledge, they step through the cell's door; then they walk the way that the last
// draught named until a draught names another. Where a wall stands that way, they take the open half of a
// named diagonal, or else follow the wall the way they last walked across the named way until it opens. No
// wall stops them before the way out.
TEST(SampleStartDungeon, AWalkerWhoFollowsOnlyTheDraughtsFindsTheWayOut) {
  const StartDungeon& d = Dungeon();
  std::map<Cell, Cell> named;
  for (const DirectionHint& hint : DirectionHints())
    for (const DirectionHint::Cell& cell : hint.Cells) named[{cell.X, cell.Y}] = Step(NamedHeading(hint));
  int starts = 0;
  for (const auto& start : d.Mif.Header.StartPoints) {
    if (start.X == 0 && start.Y == 0) continue;  // a slot the map leaves empty
    ++starts;
    const Cell first{start.X / 128, start.Y / 128};
    SCOPED_TRACE(fmt::format("from the start at {},{}", first.first, first.second));
    // The cell's door, beside a cell the start reaches with it shut, and the open cell beyond it.
    const std::set<Cell> cell = Reach(d, {{KeyDoorX, KeyDoorY}}, {}, true);
    ASSERT_TRUE(cell.contains(first));
    std::optional<Cell> at;
    std::vector<Cell> taken;
    for (const auto& [dx, dy] : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      if (!cell.contains({KeyDoorX - dx, KeyDoorY - dy})) continue;
      at = Cell{KeyDoorX + dx, KeyDoorY + dy};
      taken.push_back({dx, dy});
    }
    ASSERT_TRUE(at.has_value());
    std::optional<Cell> way;
    bool out = false;
    const auto open = [&](Cell next) {
      return next == Cell{GateX, GateY} || Walkable(d, next.first, next.second, false);
    };
    for (int step = 0; step < 400 && !out; ++step) {
      if (const auto here = named.find(*at); here != named.end()) way = here->second;
      ASSERT_TRUE(way.has_value()) << "no draught at " << at->first << "," << at->second;
      // Across the named way: the last step taken square to it.
      Cell across{0, 0};
      for (auto step = taken.rbegin(); step != taken.rend() && across == Cell{0, 0}; ++step)
        if (step->first * way->first + step->second * way->second == 0) across = *step;
      std::optional<Cell> next;
      for (const Cell& try_step : {*way, Cell{way->first, 0}, Cell{0, way->second}, across}) {
        if (try_step == Cell{0, 0}) continue;
        const Cell to{at->first + try_step.first, at->second + try_step.second};
        if (!open(to)) continue;
        next = to;
        taken.push_back(try_step);
        break;
      }
      ASSERT_TRUE(next.has_value()) << "a wall stops the walker at " << at->first << "," << at->second;
      out = *next == Cell{GateX, GateY};
      at = next;
    }
    EXPECT_TRUE(out);
  }
  EXPECT_GE(starts, 1);
}

// Walks on from `from` the way `on` until a wall or a door stops one, or `reach` steps on, and checks that no
// draught names the way straight back. One who walks straight may drift a cell to a side after the first
// step; one who walks aslant keeps to the line and passes no corner.
void NoDraughtNamesTheWayBack(const StartDungeon& d, const std::map<Cell, Cell>& named, Cell from, Cell on,
                              int reach = Side) {
  const auto walkable = [&](int x, int y) { return Walkable(d, x, y, false) && !IsDoor(d.Map1At(x, y)); };
  const bool aslant = on.first != 0 && on.second != 0;
  const Cell aside{on.second, on.first};
  for (const int side : {0, 1, -1}) {
    if (aslant && side != 0) break;
    for (int ahead = side == 0 ? 1 : 2; ahead <= reach; ++ahead) {
      const Cell at{from.first + ahead * on.first + side * aside.first,
                    from.second + ahead * on.second + side * aside.second};
      if (!walkable(at.first, at.second)) break;
      if (aslant && (!walkable(at.first - on.first, at.second) || !walkable(at.first, at.second - on.second)))
        break;
      const auto here = named.find(at);
      ASSERT_NE(here, named.end()) << "no draught at " << at.first << "," << at.second;
      EXPECT_NE(here->second, (Cell{-on.first, -on.second}))
          << "back past " << from.first << "," << from.second << " from " << at.first << "," << at.second;
    }
  }
}

std::map<Cell, Cell> NamedSteps() {
  std::map<Cell, Cell> named;
  for (const DirectionHint& hint : DirectionHints())
    for (const DirectionHint::Cell& cell : hint.Cells) named[{cell.X, cell.Y}] = {hint.StepX, hint.StepY};
  return named;
}

// One who comes through a door of the way walks on the way they came, reading the draughts as they go: none
// names the way straight back through that door. A dead end ahead beyond the door would, its draught leading
// back out of it toward the door, and the walker, who read the draught before the door lead them in, turns
// back and forth between the two.
TEST(SampleStartDungeon, BeyondEachDoorOfTheWayNoDraughtSendsOneBackThroughIt) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> to_gate = StepsToTheGate(d);
  const std::map<Cell, Cell> named = NamedSteps();
  const std::vector<Cell> way = WayFrom(to_gate, {KeyDoorX, KeyDoorY});
  ASSERT_EQ(to_gate.at(way.back()), 0);
  int doors = 0;
  for (std::size_t i = 0; i + 1 < way.size(); ++i) {
    const Cell door = way[i];
    if (!IsDoor(d.Map1At(door.first, door.second))) continue;
    ++doors;
    SCOPED_TRACE(testing::Message() << "the door at " << door.first << "," << door.second);
    NoDraughtNamesTheWayBack(d, named, door,
                             {way[i + 1].first - door.first, way[i + 1].second - door.second});
  }
  // The cell's door, the one at the corridor's foot and the two of the room between the halls.
  EXPECT_EQ(doors, 4);
}

// Where the way leaves a room by an opening without a door, one whom a draught of the room leads straight to
// the cell before the opening and who walks on past it meets no draught that names the way back: the room
// holds no dead end in line beyond that cell, whose draughts would lead back out of it.
TEST(SampleStartDungeon, PastEachRoomsMouthOnTheWayNoDraughtSendsOneBack) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, int> to_gate = StepsToTheGate(d);
  const std::map<Cell, Cell> named = NamedSteps();
  const std::vector<Cell> way = WayFrom(to_gate, {KeyDoorX + 1, KeyDoorY});
  ASSERT_EQ(to_gate.at(way.back()), 0);
  const auto open = [&](Cell at) { return Walkable(d, at.first, at.second, false); };
  int mouths = 0;
  for (std::size_t i = 1; i < way.size(); ++i) {
    const Cell mouth = way[i], before = way[i - 1];
    const Cell on{mouth.first - before.first, mouth.second - before.second};
    const Cell aside{on.second, on.first};
    const auto narrow = [&](Cell at) {
      return !open({at.first + aside.first, at.second + aside.second}) &&
             !open({at.first - aside.first, at.second - aside.second});
    };
    // A cell of the way between walls, the cell before it a room's, with floor to a side.
    if (IsDoor(d.Map1At(mouth.first, mouth.second)) || !narrow(mouth) || narrow(before)) continue;
    ++mouths;
    SCOPED_TRACE(testing::Message() << "the mouth at " << mouth.first << "," << mouth.second);
    for (const Cell& in : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const auto led = named.find({before.first - in.first, before.second - in.second});
      if (in != on && led != named.end() && led->second == in) NoDraughtNamesTheWayBack(d, named, before, in);
    }
  }
  // The first room's into the corridor west and that corridor's turn south. The lane down to the way out is
  // two cells wide from the long hall to the arch, and has no mouth.
  EXPECT_EQ(mouths, 2);
}

// Wherever a draught turns, one whom the draught before the turn leads onto its cell and who misses the turn,
// walking on a step or two before the new text turns them, straight or a cell aside, meets no draught that
// names the way back. A dead end in line beyond a turn would: its draughts lead back out of it, past the
// turn, and the walker goes back and forth across the turn without seeing the way on at their side.
TEST(SampleStartDungeon, PastEachTurnOfTheDraughtsNoDraughtSendsOneBack) {
  const StartDungeon& d = Dungeon();
  const std::map<Cell, Cell> named = NamedSteps();
  // The turn's cell and two steps past it.
  constexpr int Missed = 3;
  // Off the way a room's draughts lead to its door, which may stand in the middle of a wall: one who walks
  // past it is sent back to it, and it stands at their side.
  const std::vector<Cell> way = WayFrom(StepsToTheGate(d), {KeyDoorX, KeyDoorY});
  const auto door_off_the_way = [&](Cell at) {
    return IsDoor(d.Map1At(at.first, at.second)) && std::ranges::find(way, at) == way.end();
  };
  std::set<Cell> turns;
  for (const auto& [at, on] : named) {
    const Cell to{at.first + on.first, at.second + on.second};
    const auto next = named.find(to);
    if (next == named.end() || next->second == on) continue;
    if (door_off_the_way({to.first + next->second.first, to.second + next->second.second})) continue;
    turns.insert(to);
    SCOPED_TRACE(testing::Message() << "the turn at " << to.first << "," << to.second << " from " << at.first
                                    << "," << at.second);
    NoDraughtNamesTheWayBack(d, named, at, on, Missed);
  }
  // Among them the last room's turn to the arch and the turn to the door out of the room between the halls.
  for (const Cell& turn : {Cell{GateX, GateY - 1}, Cell{31, 33}})
    EXPECT_TRUE(turns.contains(turn)) << turn.first << "," << turn.second;
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleMapSheets, DrawEightPixelsACell) {
  SampleContext context;
  AddStartingDungeon(context);
  const std::vector<std::uint8_t> png = DrawSampleMapSheet(context.Files.Find("START.MIF")->Bytes, 0);
  ASSERT_GT(png.size(), 24u);
  // IHDR's width and height, big-endian, after the signature and the chunk's length and type.
  const auto u32 = [&](std::size_t at) {
    return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
  };
  EXPECT_EQ(u32(16), Side * 8);
  EXPECT_EQ(u32(20), Side * 8);
}

}  // namespace
}  // namespace vuldo
