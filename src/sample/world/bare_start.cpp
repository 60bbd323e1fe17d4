// A bare walled room under the starting dungeon's name, so that the folder opens before the maps are made:
// START.MIF loose and its START.INF scrambled in the archive, which the game needs to hold at least one INF.

#include <vector>

#include "encoders/maps/inf_writer.h"
#include "encoders/maps/mif_writer.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

constexpr std::uint16_t Side = 8;
constexpr std::uint16_t FloorWord = 0x0100;
constexpr std::uint16_t WallWord = 0x0101;
// The middle of cell (3, 3), in classic units of 128 a cell.
constexpr std::uint16_t StartUnits = 3 * 128 + 64;

}  // namespace

void AddBareStartingRoom(SampleContext& context) {
  std::vector<std::uint16_t> floor(Side * Side, FloorWord);
  std::vector<std::uint16_t> walls(Side * Side, 0);
  for (std::uint16_t y = 0; y < Side; ++y) {
    for (std::uint16_t x = 0; x < Side; ++x) {
      if (x == 0 || y == 0 || x == Side - 1 || y == Side - 1) walls[y * Side + x] = WallWord;
    }
  }
  const MifToWrite room{.StartPoints = {{{StartUnits, StartUnits}}},
                        .MapWidth = Side,
                        .MapHeight = Side,
                        .Levels = {{MifTags::Info("START.INF"), MifTags::Name("Starting room"),
                                    MifTags::Layer("FLOR", floor), MifTags::Layer("MAP1", walls)}}};
  context.Files.Add("START.MIF", WriteMif(room), SampleFilePlace::Loose);
  InfToWrite info;
  info.Floors.push_back({.Filename = "FLOOR.IMG"});
  info.Walls.push_back({.Filename = "WALL.IMG"});
  context.Files.AddText("START.INF", WriteInf(info));
}

}  // namespace vuldo
