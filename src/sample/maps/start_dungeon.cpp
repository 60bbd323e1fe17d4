// The starting dungeon, read from its text art (data/start_dungeon.txt) and dressed with the records and the
// INF that the art cannot hold: locks, the riddle's targets, the triggers and their texts.

#include "sample/maps/start_dungeon.h"

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "population/dialogue/conversation.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/map_grid.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

using namespace SampleStartDungeon;
using SampleWords::FloorWithFlat;
using SampleWords::Map1Flat;
using SampleWords::Wall;

constexpr std::string_view ArtFile = "start_dungeon.txt";
constexpr std::string_view InfName = "START.INF";

const std::map<char, std::uint16_t>& Map1Legend() {
  static const std::map<char, std::uint16_t> legend = {
      {' ', SampleWords::Open},
      {'#', Wall(0x19)},
      {'%', Wall(0x1A)},
      {'=', Wall(0x1C)},
      {'&', Wall(0x1D)},
      {'X', Wall(0x1B)},
      {'G', Wall(0x0F)},
      {'|', 0xB010},
      {'S', 0xB09B},
      {'/', 0xD019},
      {'?', 0xB09D},
      {'_', 0x1800},
      {'K', 0x1808},
      {'r', Map1Flat(RatFlat)},
      {'g', Map1Flat(GoblinFlat)},
      {'e', Map1Flat(EquipmentFlat)},
      {'t', Map1Flat(TreasureFlat)},
      {'b', Map1Flat(BaggageFlat)},
      {'1', Map1Flat(16)},
      {'2', Map1Flat(17)},
      {'c', Map1Flat(19)},
      {'l', Map1Flat(20)},
  };
  return legend;
}

const std::map<char, std::uint16_t>& FloorLegend() {
  static const std::map<char, std::uint16_t> legend = {
      {'.', 0x0400}, {',', 0x0500}, {'~', 0x0D00}, {'k', FloorWithFlat(0x04, KeyFlat)}};
  return legend;
}

// Text labels, in the order of the INF's blocks.
enum Text : std::int8_t {
  NoText = -1,
  KeyText = 0,
  LedgeText,
  WarrenText,
  RiddleText,
  IslandText,
  // The first of the draughts' texts, which follow it in their order.
  AirText,
};
constexpr std::int8_t NoSound = -1;
constexpr std::int8_t GrindSound = 14;

// The riddle door and the plain cell that the riddle names, in the order of the level's targets.
const std::vector<MifTargetRecordMetadata> Targets = {{33, 41}, {34, 40}};
const std::vector<MifLockRecordMetadata> Locks = {
    {KeyDoorX, KeyDoorY, KeyLockLevel}, {9, 36, 2}, {33, 41, 20}};

// The level as its art draws it, read once.
const SampleMapLevel& ArtLevel() {
  static const SampleMapLevel level = [] {
    const std::string_view text = SampleDataText(ArtFile);
    SampleMapLevel read(Side, Side);
    ReadSampleTextArt(ArtFile, SampleArtSection(ArtFile, text, "MAP1"), Map1Legend(), Side, Side, read.Map1);
    ReadSampleTextArt(ArtFile, SampleArtSection(ArtFile, text, "FLOR"), FloorLegend(), Side, Side,
                      read.Floor);
    return read;
  }();
  return level;
}

// The cells from `x0, y0` to `x1, y1` that one stands on dry-shod: open floor or a flat that is not baggage,
// neither a door nor water.
void AddFloorCells(std::vector<DirectionHint::Cell>& cells, int x0, int y0, int x1, int y1) {
  const SampleMapLevel& level = ArtLevel();
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * Side + x);
      const std::uint16_t word = level.Map1[at];
      const bool flat = (word & 0x8000) != 0 && (word >> 12) != 0xB && word != Map1Flat(BaggageFlat);
      if ((word == SampleWords::Open || flat) && level.Floor[at] != FloorLegend().at('~'))
        cells.push_back({x, y});
    }
  }
}

// The floor of a few rectangles of the level, each `x0, y0, x1, y1`.
std::vector<DirectionHint::Cell> FloorOf(std::initializer_list<std::array<int, 4>> rectangles) {
  std::vector<DirectionHint::Cell> cells;
  for (const auto& [x0, y0, x1, y1] : rectangles) AddFloorCells(cells, x0, y0, x1, y1);
  return cells;
}

// The draughts that lead the way out, in the order of their texts from `AirText`. Each holds the whole floor
// of its room or leg of the way, so that it reads wherever the player stands there, and names a heading that
// is true, and open to walk, from each of those cells and from the two beyond, where it is still on screen:
// the way out south from the long hall's far end; the cell's room and the way west from its door, the
// corridor's turn south, the hall, the room between the hall's barred doors, and the long hall in two
// halves, west and south, as the way bends to its far end; and the pools' way back south to the hall. In the
// room beyond the long hall's far end, where no one heading holds, the exit's arch is in sight. The corridor
// south ends in a barred door a cell above the hall: its draught holds the corridor down to the door, where
// the hall's mouth is still beyond the text's reach, and the hall's begins past it, where the hall opens.
struct DraughtPlan {
  std::vector<DirectionHint::Cell> Cells;
  int ToX = 0;
  int ToY = 0;
  std::string_view Before;
  std::string_view After;
  // A line shown after the one that names the way.
  std::string_view Then;
};
std::vector<DraughtPlan> Draughts() {
  return {{FloorOf({{45, 28, 47, 38}, {44, 33, 44, 34}, {46, 39, 47, 40}, {47, 41, 47, 43}}), GateX, GateY,
           "Fresh air blows in from the ", ".", "The way out cannot be far."},
          {FloorOf({{5, 20, 11, 26}, {12, 23, 16, 23}}), 46, 34, "A faint draught stirs from the ", "."},
          {FloorOf({{17, 23, 17, 30}}), 17, 33, "The draught comes up from the ", "."},
          {FloorOf({{10, 31, 25, 37}}), 33, 33, "Cool air flows from the ", "."},
          {FloorOf({{27, 31, 31, 37}}), 46, 34, "Fresh air drifts from the ", "."},
          {FloorOf({{33, 28, 38, 34}}), 47, 31, "The draught runs on from the ", "."},
          {FloorOf({{39, 28, 44, 32}, {39, 33, 43, 34}}), 43, 47, "Cold air sinks in from the ", "."},
          {{{20, 11}}, 20, 30, "Damp air rises from the ", "."}};
}

std::vector<MifTriggerRecordMetadata> Triggers() {
  std::vector<MifTriggerRecordMetadata> triggers = {
      {KeyX, KeyY, KeyText, NoSound}, {StartX, StartY, LedgeText, NoSound}, {32, 9, WarrenText, NoSound},
      {33, 40, RiddleText, NoSound},  {21, 27, IslandText, NoSound},        {16, 10, NoText, GrindSound}};
  std::int8_t text = AirText;
  for (const DraughtPlan& draught : Draughts()) {
    for (const DirectionHint::Cell& cell : draught.Cells) triggers.push_back({cell.X, cell.Y, text, NoSound});
    ++text;
  }
  return triggers;
}

InfToWrite StartInf() {
  InfToWrite inf;
  inf.Floors = {{.Filename = "FLOORA.SET", .SetCount = 4}, {.Filename = "FLOORB.SET", .SetCount = 4}};
  inf.Walls = {
      {.Filename = "WALLA.SET", .SetCount = 3, .SpecialKeys = {"*BOXSIDE:0"}},
      {.Filename = "FLOORB.SET"},
      {.Filename = "SWATER.IMG", .SpecialKeys = {"*WETCHASM"}},
      {.Filename = "WALL_D05.IMG", .SpecialKeys = {"*BOXSIDE:8"}},
      {.Filename = "GATE.IMG"},
      {.Filename = "SCELL.IMG"},
      {.Filename = "FLOORA.SET", .SetCount = 4},
      {.Filename = "FLOORA.SET", .SetCount = 4},
      {.Filename = "WALLB.SET", .SetCount = 5},
  };
  inf.Flats.assign(GoblinFlat + 1, InfFlatToWrite{.Filename = "BAGAGE1.IMG"});
  inf.Flats[BaggageFlat].Properties = 1;
  inf.Flats[KeyFlat] = {.Filename = "KEY.IMG", .ItemId = 1};
  inf.Flats[EquipmentFlat] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[TreasureFlat] = {.Filename = "TREASRE2.IMG", .ItemId = 5};
  inf.Flats[16] = {.Filename = "ROOTS1.IMG", .YOffset = -35};
  inf.Flats[17] = {.Filename = "ROOTS2.IMG", .YOffset = -35};
  inf.Flats[19] = {.Filename = "CHAINS1.IMG", .YOffset = -35};
  // The hanging lantern, its foot 22 units above the eye and its hood under the ceiling: walked under, and
  // seen at the view's top when one stands by it. Its light reaches far enough that the one beside the way
  // out, hung clear of the line to the arch from every side, still lights the arch to the full.
  inf.Flats[20] = {.Filename = "CHAINS2.IMG", .YOffset = -82, .LightIntensity = 3};
  inf.Flats[RatFlat] = {.Filename = "RAT.DFA", .ItemId = 32};
  inf.Flats[GoblinFlat] = {.Filename = "GOBLIN.DFA", .ItemId = 33};
  inf.Sounds = SampleIndoorSounds();
  inf.Texts = {
      {.TextId = KeyText, .KeyId = KeyLockLevel},
      // Told once, where the player wakes, so that it never speaks of a key already taken.
      {.TextId = LedgeText,
       .Lines = {"~A brass key glints on the ledge in the corner.",
                 "The barred door of this cell is locked."}},
      {.TextId = WarrenText,
       .Lines = {"~Claw marks and droppings cover the iron door.", "Many small things breed behind it."}},
      {.TextId = RiddleText,
       .Lines = {"^0 1", "Words are cut into the stone door:", "I lie behind you when you face the lamp,",
                 "and before you when you leave it. What am I?", ":shadow", ":a shadow", ":my shadow",
                 "`CORRECT", "The stone door sinks into the floor.", "`WRONG",
                 "The stone door does not move."}},
      {.TextId = IslandText, .Lines = {"~Something glints on a shelf of rock out in the cold water."}},
  };
  const std::vector<DraughtPlan> draughts = Draughts();
  const std::vector<DirectionHint> hints = SampleStartDungeon::DirectionHints();
  for (std::size_t i = 0; i < hints.size(); ++i) {
    InfTextBlockToWrite text{.TextId = static_cast<std::int32_t>(AirText + i), .Lines = {hints[i].Text}};
    if (!draughts[i].Then.empty()) text.Lines.emplace_back(draughts[i].Then);
    inf.Texts.push_back(std::move(text));
  }
  return inf;
}

}  // namespace

std::vector<DirectionHint> SampleStartDungeon::DirectionHints() {
  std::vector<DirectionHint> hints;
  for (const DraughtPlan& draught : Draughts()) {
    // Named from the first cell as the townsfolk name a way and the compass shows it.
    const DirectionHint::Cell from = draught.Cells.front();
    const std::string_view way = VuldoCitizenConversationAuthorityV01::WhereIsDirection(
        from.X * 128 + 64, from.Y * 128 + 64, draught.ToX, draught.ToY);
    hints.push_back(
        {draught.Cells, draught.ToX, draught.ToY, fmt::format("{}{}{}", draught.Before, way, draught.After)});
  }
  return hints;
}

void AddStartingDungeon(SampleContext& context) {
  const SampleMapLevel& level = ArtLevel();

  // The middle of the start cell, in classic units of 128 a cell.
  const MifStartPointToWrite start{static_cast<std::uint16_t>(StartX * 128 + 64),
                                   static_cast<std::uint16_t>(StartY * 128 + 64)};
  const MifToWrite map{
      .StartPoints = {{start}},
      .MapWidth = Side,
      .MapHeight = Side,
      .Levels = {{MifTags::Info(InfName), MifTags::Name("Starting dungeon"),
                  MifTags::Layer("FLOR", level.Floor), MifTags::Layer("MAP1", level.Map1),
                  MifTags::Locks(Locks), MifTags::Triggers(Triggers()), MifTags::Targets(Targets)}}};
  context.Files.Add("START.MIF", WriteMif(map), SampleFilePlace::Loose);
  context.Files.AddText(std::string(InfName), WriteInf(StartInf()));
}

}  // namespace vuldo
