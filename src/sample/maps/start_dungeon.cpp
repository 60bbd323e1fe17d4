// The starting dungeon, read from its text art (data/start_dungeon.txt) and dressed with the records and the
// INF that the art cannot hold: locks, the riddle's targets, the triggers and their texts.

#include "sample/maps/start_dungeon.h"

#include <algorithm>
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
#include "sample/maps/way_out.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {
namespace {

using namespace SampleStartDungeon;
using SampleWords::FloorWithFlat;
using SampleWords::Map1Flat;
using SampleWords::Wall;

constexpr std::string_view ArtFile = "start_dungeon.txt";
// A door faced with the stone of the wall around it, which looks like the wall.
constexpr std::uint16_t SecretDoor = 0xB09D;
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
      {'?', SecretDoor},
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

// A cell that one stands on dry-shod: open floor or a flat that is not baggage, neither a door nor water.
bool StandsOn(const SampleMapLevel& level, int x, int y) {
  if (x < 0 || y < 0 || x >= Side || y >= Side) return false;
  const std::uint16_t word = level.Map1At(x, y);
  const bool flat = (word & 0x8000) != 0 && (word >> 12) != 0xB && word != Map1Flat(BaggageFlat);
  return (word == SampleWords::Open || flat) && level.FloorAt(x, y) != FloorLegend().at('~');
}

bool IsDoor(const SampleMapLevel& level, int x, int y) { return (level.Map1At(x, y) >> 12) == 0xB; }
// A door that a player sees as one.
bool LooksLikeADoor(const SampleMapLevel& level, int x, int y) {
  return IsDoor(level, x, y) && level.Map1At(x, y) != SecretDoor;
}

// The way out over floor and through doors, as the draughts name it.
const WayOut& TheWayOut() {
  static const WayOut way(
      Side, Side,
      [](int x, int y) {
        const SampleMapLevel& level = ArtLevel();
        return StandsOn(level, x, y) || IsDoor(level, x, y);
      },
      GateX, GateY, [](int x, int y) { return LooksLikeADoor(ArtLevel(), x, y); });
  return way;
}

// The cells that hold a text of their own, or a sound: no draught is felt there.
const std::vector<MifTriggerRecordMetadata> PlaceTriggers = {
    {KeyX, KeyY, KeyText, NoSound}, {StartX, StartY, LedgeText, NoSound}, {32, 9, WarrenText, NoSound},
    {33, 40, RiddleText, NoSound},  {21, 27, IslandText, NoSound},        {16, 10, NoText, GrindSound}};

// The floor of a few rectangles of the level, each `x0, y0, x1, y1`, from which the way out is walked, once
// each and but for the cells of other triggers.
std::vector<DirectionHint::Cell> FloorOf(std::initializer_list<std::array<int, 4>> rectangles) {
  const SampleMapLevel& level = ArtLevel();
  const WayOut& way = TheWayOut();
  std::vector<DirectionHint::Cell> cells;
  for (const auto& [x0, y0, x1, y1] : rectangles) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const auto same = [&](const auto& cell) { return cell.X == x && cell.Y == y; };
        if (!StandsOn(level, x, y) || !way.Leads(x, y) || std::ranges::any_of(cells, same) ||
            std::ranges::any_of(PlaceTriggers, same))
          continue;
        cells.push_back({x, y});
      }
    }
  }
  return cells;
}

// The draughts that lead the way out: for each room or leg of the way, the words around the heading that
// they name. Each holds the whole floor of its room, so that it reads wherever the player stands there, and
// names one steady heading through the room, open to walk at once from each cell that names it: another
// only where a wall beside the player or a door off the way stands that way. The rooms: the
// cell's room and the way west from its door, the corridor's turn south, the hall, the room between the
// hall's barred doors with the passage to the riddle's door, the long hall in two halves as the way bends
// to its far end, and the room beyond the far end down to the way out. Every room of the way reads the same
// words but for the heading, and they name the gate, so that a player knows them for one guide from room to
// room. The rooms off the way say that they lead nowhere, and name the heading back to the way: the pools
// and the rooms beyond them, the rooms behind the hall's iron door and its locked door, and the riddle's.
// The far corner room past the pools keeps no draught: a draught's cells are triggers, which the magic that
// sinks or raises a floor leaves alone, and that room is left for it.
struct DraughtPlan {
  std::vector<DirectionHint::Cell> Cells;
  std::string_view Before;
  std::string_view After;
  // A line shown after the one that names the way.
  std::string_view Then;
};
constexpr std::string_view OnTheWay = "Fresh air from the gate out blows from the ";
constexpr std::string_view OffTheWay = "Stale air hangs here. Fresh air blows from the ";
constexpr std::string_view NoWayOut = "This is no way out.";
std::vector<DraughtPlan> Draughts() {
  return {{FloorOf({{45, 28, 47, 38}, {44, 33, 44, 34}, {38, 37, 48, 47}}), OnTheWay, ".",
           "The gate out cannot be far."},
          {FloorOf({{5, 20, 11, 26}, {12, 23, 16, 23}}), OnTheWay, "."},
          {FloorOf({{17, 23, 17, 30}}), OnTheWay, "."},
          {FloorOf({{10, 31, 25, 37}}), OnTheWay, "."},
          {FloorOf({{27, 33, 31, 37}, {28, 38, 36, 40}}), OnTheWay, "."},
          {FloorOf({{33, 28, 38, 34}}), OnTheWay, "."},
          {FloorOf({{39, 28, 44, 32}, {39, 33, 43, 34}}), OnTheWay, "."},
          {FloorOf({{20, 7, 29, 29}, {30, 9, 33, 10}}), OffTheWay, ".", NoWayOut},
          {FloorOf({{4, 11, 13, 15}, {14, 10, 18, 17}, {14, 2, 18, 8}}), OffTheWay, ".", NoWayOut},
          {FloorOf({{12, 39, 19, 46}}), OffTheWay, ".", NoWayOut},
          {FloorOf({{2, 33, 8, 41}}), OffTheWay, ".", NoWayOut},
          {FloorOf({{31, 42, 36, 46}}), OffTheWay, ".", NoWayOut}};
}

// The draughts as the level holds them: one text for each room and heading, and the line that follows it.
struct DraughtText {
  DirectionHint Hint;
  std::string_view Then;
};
// The heading that each cell of a room names: the one that the most of the room's cells may name, on all of
// them, then of the rest the one that the most of those may name, and so on; of two alike, the one that
// more of the cells name as their own way on. The room reads one steady way, which turns only where a wall
// beside the player or a door off the way stands that way, not a new heading at each leg of the way.
std::vector<std::int32_t> SteadyHeadings(const std::vector<std::int32_t>& own,
                                         const std::vector<std::vector<std::int32_t>>& may) {
  std::vector<std::int32_t> named(own.size(), -1);
  for (std::size_t left = own.size(); left > 0;) {
    std::array<std::pair<int, int>, 8> counts{};
    for (std::size_t i = 0; i < own.size(); ++i) {
      if (named[i] >= 0) continue;
      for (const std::int32_t heading : may[i]) ++counts[static_cast<std::size_t>(heading)].first;
      ++counts[static_cast<std::size_t>(own[i])].second;
    }
    const auto best = static_cast<std::int32_t>(std::ranges::max_element(counts) - counts.begin());
    for (std::size_t i = 0; i < own.size(); ++i) {
      if (named[i] >= 0 || std::ranges::find(may[i], best) == may[i].end()) continue;
      named[i] = best;
      --left;
    }
  }
  return named;
}

// The headings of the cells of every draught, each room read as one steady way. One who walks a named
// heading straight on, or drifts a cell to a side after the first step, until a wall or a door stops them,
// meets no draught that names the way straight back, nor floor that holds none: a heading that would lead
// them into a dead end, whose draught leads back out of it, is given up for the cell's next, and the rooms
// are read again.
std::vector<std::vector<std::int32_t>> DraughtHeadings(const std::vector<DraughtPlan>& draughts) {
  const SampleMapLevel& level = ArtLevel();
  const WayOut& way = TheWayOut();
  std::vector<std::vector<std::int32_t>> own(draughts.size()), named(draughts.size());
  std::vector<std::vector<std::vector<std::int32_t>>> may(draughts.size());
  for (std::size_t d = 0; d < draughts.size(); ++d) {
    for (const DirectionHint::Cell& cell : draughts[d].Cells) {
      own[d].push_back(way.Heading(cell.X, cell.Y));
      may[d].push_back(way.Headings(cell.X, cell.Y));
      if (may[d].back().empty()) may[d].back() = {own[d].back()};
    }
  }
  const auto walkable = [&](int x, int y) { return StandsOn(level, x, y); };
  for (bool again = true; again;) {
    again = false;
    std::map<std::pair<int, int>, std::int32_t> at;
    for (std::size_t d = 0; d < draughts.size(); ++d) {
      named[d] = SteadyHeadings(own[d], may[d]);
      for (std::size_t i = 0; i < named[d].size(); ++i)
        at[{draughts[d].Cells[i].X, draughts[d].Cells[i].Y}] = named[d][i];
    }
    for (std::size_t d = 0; d < draughts.size(); ++d) {
      for (std::size_t i = 0; i < named[d].size(); ++i) {
        const WayOut::Step on = WayOut::StepOf(named[d][i]);
        if ((on.X != 0 && on.Y != 0) || may[d][i].size() < 2) continue;
        const std::int32_t back = (named[d][i] + 4) % 8;
        bool sent_back = false;
        for (const int side : {0, 1, -1}) {
          for (int ahead = side == 0 ? 1 : 2; !sent_back; ++ahead) {
            const int x = draughts[d].Cells[i].X + ahead * on.X + side * on.Y;
            const int y = draughts[d].Cells[i].Y + ahead * on.Y + side * on.X;
            if (!walkable(x, y)) break;
            const auto there = at.find({x, y});
            sent_back = there == at.end() || there->second == back;
          }
        }
        if (!sent_back) continue;
        std::erase(may[d][i], named[d][i]);
        again = true;
      }
    }
  }
  return named;
}

std::vector<DraughtText> DraughtTexts() {
  std::vector<DraughtText> texts;
  const std::vector<DraughtPlan> draughts = Draughts();
  const std::vector<std::vector<std::int32_t>> headings = DraughtHeadings(draughts);
  for (std::size_t d = 0; d < draughts.size(); ++d) {
    const DraughtPlan& draught = draughts[d];
    const std::size_t first = texts.size();
    for (std::size_t i = 0; i < draught.Cells.size(); ++i) {
      const DirectionHint::Cell& cell = draught.Cells[i];
      const std::int32_t heading = headings[d][i];
      const WayOut::Step step = WayOut::StepOf(heading);
      auto text = std::find_if(
          texts.begin() + static_cast<std::ptrdiff_t>(first), texts.end(),
          [&](const DraughtText& t) { return t.Hint.StepX == step.X && t.Hint.StepY == step.Y; });
      if (text == texts.end()) {
        const std::string_view name =
            VuldoCitizenConversationAuthorityV01::WhereIsDirectionNames.at(static_cast<std::size_t>(heading));
        texts.push_back(
            {{{}, step.X, step.Y, fmt::format("{}{}{}", draught.Before, name, draught.After)}, draught.Then});
        text = texts.end() - 1;
      }
      text->Hint.Cells.push_back(cell);
    }
  }
  return texts;
}

std::vector<MifTriggerRecordMetadata> Triggers() {
  std::vector<MifTriggerRecordMetadata> triggers = PlaceTriggers;
  std::int8_t text = AirText;
  for (const DraughtText& draught : DraughtTexts()) {
    for (const DirectionHint::Cell& cell : draught.Hint.Cells)
      triggers.push_back({cell.X, cell.Y, text, NoSound});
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
      // Told once, where the player wakes, so that it never speaks of a key already taken. While the mouse
      // looks around the HUD's buttons take no clicks, so the first words name the key that brings out the
      // pointer.
      {.TextId = LedgeText,
       .Lines = {"~A brass key glints on the ledge in the corner.", "The barred door of this cell is locked.",
                 "Press X for the pointer to click the buttons."}},
      {.TextId = WarrenText,
       .Lines = {"~Claw marks and droppings cover the iron door.", "Many small things breed behind it."}},
      {.TextId = RiddleText,
       .Lines = {"^0 1", "Words are cut into the stone door:", "I lie behind you when you face the lamp,",
                 "and before you when you leave it. What am I?", ":shadow", ":a shadow", ":my shadow",
                 "`CORRECT", "The stone door sinks into the floor.", "`WRONG",
                 "The stone door does not move."}},
      {.TextId = IslandText, .Lines = {"~Something glints on a shelf of rock out in the cold water."}},
  };
  std::int32_t id = AirText;
  for (const DraughtText& draught : DraughtTexts()) {
    InfTextBlockToWrite text{.TextId = id++, .Lines = {draught.Hint.Text}};
    if (!draught.Then.empty()) text.Lines.emplace_back(draught.Then);
    inf.Texts.push_back(std::move(text));
  }
  return inf;
}

}  // namespace

std::vector<DirectionHint> SampleStartDungeon::DirectionHints() {
  std::vector<DirectionHint> hints;
  for (DraughtText& draught : DraughtTexts()) hints.push_back(std::move(draught.Hint));
  return hints;
}

void AddStartingDungeon(SampleContext& context) {
  const SampleMapLevel& level = ArtLevel();

  // The middle of the start cell, in classic units of 128 a cell.
  const MifStartPointToWrite start{static_cast<std::uint16_t>(StartX * 128 + 64),
                                   static_cast<std::uint16_t>(StartY * 128 + 64)};
  // The level bears the name that the world gives the place, so that the map and the world call it alike.
  const std::string name = VuldoCityData65DecoderV01::StartingDungeonLocation().SourceName;
  const MifToWrite map{
      .StartPoints = {{start}},
      .MapWidth = Side,
      .MapHeight = Side,
      .Levels = {{MifTags::Info(InfName), MifTags::Name(name), MifTags::Layer("FLOR", level.Floor),
                  MifTags::Layer("MAP1", level.Map1), MifTags::Locks(Locks), MifTags::Triggers(Triggers()),
                  MifTags::Targets(Targets)}}};
  context.Files.Add("START.MIF", WriteMif(map), SampleFilePlace::Loose);
  context.Files.AddText(std::string(InfName), WriteInf(StartInf()));
}

}  // namespace vuldo
