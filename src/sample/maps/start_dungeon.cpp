// The starting dungeon, read from its text art (data/start_dungeon.txt) and dressed with the records and the
// INF that the art cannot hold: locks, the riddle's targets, the triggers and their texts.

#include "sample/maps/start_dungeon.h"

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
  AirText,
  CorridorDraughtText,
  CorridorDraughtBesideText,
  DoorDraughtText,
  WaterDraughtText,
  HallDraughtText,
};
constexpr std::int8_t NoSound = -1;
constexpr std::int8_t GrindSound = 14;

// The riddle door and the plain cell that the riddle names, in the order of the level's targets.
const std::vector<MifTargetRecordMetadata> Targets = {{33, 41}, {34, 40}};
const std::vector<MifLockRecordMetadata> Locks = {
    {KeyDoorX, KeyDoorY, KeyLockLevel}, {9, 36, 2}, {33, 41, 20}};
constexpr MifTriggerRecordMetadata LedgeTrigger{2, 24, LedgeText, NoSound};
// The draught that leads the way out, each a step past a turn of the way or through a door, naming the way
// on: at the top of the corridor from the cell, the door west; past it, the water hall south; past the hall's
// door, the barred doors west; at the big hall's door, its way south in the far corner; there, the way out.
constexpr MifTriggerRecordMetadata CorridorDraught{11, 16, CorridorDraughtText, NoSound};
constexpr MifTriggerRecordMetadata CorridorDraughtBeside{10, 16, CorridorDraughtBesideText, NoSound};
constexpr MifTriggerRecordMetadata DoorDraught{20, 11, DoorDraughtText, NoSound};
constexpr MifTriggerRecordMetadata WaterDraught{20, 31, WaterDraughtText, NoSound};
constexpr MifTriggerRecordMetadata HallDraught{33, 33, HallDraughtText, NoSound};
constexpr MifTriggerRecordMetadata AirTrigger{46, 36, AirText, NoSound};
const std::vector<MifTriggerRecordMetadata> Triggers = {
    {KeyX, KeyY, KeyText, NoSound},
    LedgeTrigger,
    {32, 9, WarrenText, NoSound},
    {33, 40, RiddleText, NoSound},
    {21, 27, IslandText, NoSound},
    AirTrigger,
    {16, 10, NoText, GrindSound},
    CorridorDraught,
    CorridorDraughtBeside,
    DoorDraught,
    WaterDraught,
    HallDraught,
};

// The way from a trigger's cell to a cell, named as the townsfolk name it and the compass shows it.
DirectionHint Hint(const MifTriggerRecordMetadata& from, int x, int y, std::string_view before,
                   std::string_view after) {
  const std::string_view way =
      VuldoCitizenConversationAuthorityV01::WhereIsDirection(from.X * 128 + 64, from.Y * 128 + 64, x, y);
  return {from.X, from.Y, x, y, fmt::format("{}{}{}", before, way, after)};
}

InfToWrite StartInf() {
  const std::vector<DirectionHint> hints = SampleStartDungeon::DirectionHints();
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
  // The hanging lantern.
  inf.Flats[20] = {.Filename = "CHAINS2.IMG", .YOffset = -35, .LightIntensity = 2};
  inf.Flats[RatFlat] = {.Filename = "RAT.DFA", .ItemId = 32};
  inf.Flats[GoblinFlat] = {.Filename = "GOBLIN.DFA", .ItemId = 33};
  inf.Sounds = SampleIndoorSounds();
  inf.Texts = {
      {.TextId = KeyText, .KeyId = KeyLockLevel},
      {.TextId = LedgeText, .Lines = {"A brass key glints on the ledge in the corner.", hints[0].Text}},
      {.TextId = WarrenText,
       .Lines = {"~Claw marks and droppings cover the iron door.", "Many small things breed behind it."}},
      {.TextId = RiddleText,
       .Lines = {"^0 1", "Words are cut into the stone door:", "I lie behind you when you face the lamp,",
                 "and before you when you leave it. What am I?", ":shadow", ":a shadow", ":my shadow",
                 "`CORRECT", "The stone door sinks into the floor.", "`WRONG",
                 "The stone door does not move."}},
      {.TextId = IslandText, .Lines = {"~Something glints on a shelf of rock out in the cold water."}},
      {.TextId = AirText, .Lines = {hints[1].Text, "The way out cannot be far."}},
      {.TextId = CorridorDraughtText, .Lines = {hints[2].Text}},
      {.TextId = CorridorDraughtBesideText, .Lines = {hints[3].Text}},
      {.TextId = DoorDraughtText, .Lines = {hints[4].Text}},
      {.TextId = WaterDraughtText, .Lines = {hints[5].Text}},
      {.TextId = HallDraughtText, .Lines = {hints[6].Text}},
  };
  return inf;
}

}  // namespace

std::vector<DirectionHint> SampleStartDungeon::DirectionHints() {
  // In the order of the texts that hold them.
  return {Hint(LedgeTrigger, KeyDoorX, KeyDoorY, "The barred door to the ", " is locked."),
          Hint(AirTrigger, GateX, GateY, "Fresh air blows in from the ", "."),
          Hint(CorridorDraught, 14, 13, "A faint draught stirs from the ", "."),
          Hint(CorridorDraughtBeside, 14, 13, "A faint draught stirs from the ", "."),
          Hint(DoorDraught, 20, 14, "The draught comes up from the ", "."),
          Hint(WaterDraught, 26, 33, "Cool air flows from the ", "."),
          Hint(HallDraught, 46, 35, "Fresh air drifts from the ", ".")};
}

void AddStartingDungeon(SampleContext& context) {
  const std::string_view text = SampleDataText(ArtFile);
  SampleMapLevel level(Side, Side);
  ReadSampleTextArt(ArtFile, SampleArtSection(ArtFile, text, "MAP1"), Map1Legend(), Side, Side, level.Map1);
  ReadSampleTextArt(ArtFile, SampleArtSection(ArtFile, text, "FLOR"), FloorLegend(), Side, Side, level.Floor);

  // The middle of the start cell, in classic units of 128 a cell.
  const MifStartPointToWrite start{static_cast<std::uint16_t>(StartX * 128 + 64),
                                   static_cast<std::uint16_t>(StartY * 128 + 64)};
  const MifToWrite map{
      .StartPoints = {{start}},
      .MapWidth = Side,
      .MapHeight = Side,
      .Levels = {{MifTags::Info(InfName), MifTags::Name("Starting dungeon"),
                  MifTags::Layer("FLOR", level.Floor), MifTags::Layer("MAP1", level.Map1),
                  MifTags::Locks(Locks), MifTags::Triggers(Triggers), MifTags::Targets(Targets)}}};
  context.Files.Add("START.MIF", WriteMif(map), SampleFilePlace::Loose);
  context.Files.AddText(std::string(InfName), WriteInf(StartInf()));
}

}  // namespace vuldo
