#include "sample/maps/wilderness.h"

#include <string>

#include <fmt/format.h>

#include "encoders/maps/inf_writer.h"
#include "sample/maps/inf_kit.h"
#include "sample/maps/settlement_kit.h"
#include "sample/sample_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

using namespace SampleWilderness;

int EntryCount(const InfToWrite& inf) {
  int entries = static_cast<int>(inf.Floors.size());
  for (const InfTextureToWrite& t : inf.Walls) entries += t.SetCount.value_or(1);
  return entries;
}

// Adds a wall entry that must land on texture code `code`.
void AddWallAt(InfToWrite& inf, std::uint8_t code, InfTextureToWrite texture) {
  RequireSampleData(EntryCount(inf) + 1 == code, "wilderness INF",
                    fmt::format("{} is not at code {}", texture.Filename, code));
  inf.Walls.push_back(std::move(texture));
}

InfToWrite WildernessInf(char climate) {
  InfToWrite inf;
  for (const std::string& name : SampleSettlement::GroundPictures(climate))
    inf.Floors.push_back({.Filename = name});
  const std::string prefix = climate == 'M' ? "T_" : climate == 'D' ? "TZ" : "";
  AddWallAt(inf, Code::Hedge, {.Filename = prefix + "NHEDGE.IMG"});
  inf.Walls.push_back({.Filename = "SWATER.IMG", .SpecialKeys = {"*WETCHASM"}});
  AddWallAt(inf, Code::Farmhouse, {.Filename = "WALLA.SET", .SetCount = 3});
  AddWallAt(inf, Code::Ruin, {.Filename = "WALLB.SET", .SetCount = 5});
  AddWallAt(inf, Code::Hall, {.Filename = "WALLD.SET", .SetCount = 5});
  for (const WildDoor& door : Doors)
    AddWallAt(inf, door.Code,
              {.Filename = std::string(door.Picture), .SpecialKeys = {fmt::format("*MENU:{}", door.Slot)}});
  // Codes up to the gate are used by no template; they still draw as wall.
  while (EntryCount(inf) + 1 < Code::RightGate) inf.Walls.push_back({.Filename = "WALL_D05.IMG"});
  AddWallAt(inf, Code::RightGate, {.Filename = prefix + "DRGT.IMG"});
  AddWallAt(inf, Code::LeftGate, {.Filename = prefix + "DLGT.IMG"});
  AddWallAt(inf, Code::TownWall, {.Filename = "WALLB.SET", .Ceiling = InfCeilingToWrite{.Height = 100}});

  const bool desert = climate == 'D';
  inf.Flats.assign(Flat::Count, InfFlatToWrite{.Filename = "BUSH1.IMG"});
  // Trees collide (0x01); some are half as large again (0x40), one three times as large (0x04).
  constexpr std::array<std::int32_t, 4> TreeProperties = {0x01, 0x41, 0x01, 0x05};
  for (int i = 0; i < 4; ++i)
    inf.Flats[static_cast<std::size_t>(Flat::Tree + i)] = {
        .Filename = desert ? fmt::format("PALM{}.IMG", i % 2 + 1) : fmt::format("TREE{}.IMG", i + 1),
        .Properties = TreeProperties[static_cast<std::size_t>(i)]};
  inf.Flats[Flat::Palm] = {.Filename = "PALM1.IMG", .Properties = 0x01};
  inf.Flats[Flat::Palm + 1] = {.Filename = "PALM2.IMG", .Properties = 0x41};
  inf.Flats[Flat::Bush] = {.Filename = desert ? "ROCK1.IMG" : "BUSH1.IMG"};
  inf.Flats[Flat::Rock] = {.Filename = "ROCK1.IMG"};
  inf.Flats[Flat::Equipment] = {.Filename = "EQUIPMEN.IMG", .ItemId = 3};
  inf.Flats[Flat::Lamp] = {.Filename = "LAMP1.IMG", .LightIntensity = 3};
  inf.Flats[Flat::Well] = {.Filename = "WELL1.IMG"};
  inf.Flats[Flat::Barrel] = {.Filename = "BARREL1.IMG"};
  inf.Flats[Flat::Statue] = {.Filename = "STATUE1.IMG"};
  inf.Flats[Flat::Tomb] = {.Filename = "TOMB1.IMG"};
  inf.Flats[Flat::Boat] = {.Filename = "BOATQURT.IMG"};
  inf.Flats[Flat::DenMouth] = {.Filename = "DENMOUTH.IMG"};
  // Outdoors: no footsteps.
  inf.Sounds = SampleIndoorSounds();
  inf.Sounds.erase(0);
  return inf;
}

}  // namespace

void AddWilderness(SampleContext& context) {
  for (std::size_t i = 0; i < InfNames.size(); ++i)
    context.Files.AddText(std::string(InfNames[i]), WriteInf(WildernessInf(SampleSettlement::Climates[i])));
}

}  // namespace vuldo
