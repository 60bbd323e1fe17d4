// What the settlement maps share: the wall entries of the settlement INFs (one table for all three climates,
// since the blocks are shared), the menu doors and the interiors they lead to, the ground of each climate,
// and the list of base maps with the corner and size of their grid of blocks.
//
// A door's texture code (its entry + 1) picks the interior: a wall word code × 0x0101 leads to family + the
// variant ((word ^ (word >> 4)) & 7) + 1. Any wall, edge or transparent wall whose low six bits are a menu
// code is an entrance, so those codes serve nothing else.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo::SampleSettlement {

// The three climates of the settlement and wilderness INFs: the letter that begins their names.
inline constexpr std::array<char, 3> Climates = {'T', 'M', 'D'};
// The weather suffixes of the settlement INFs; N is the one the game parses, the others are its copies.
inline constexpr std::array<char, 4> WeatherSuffixes = {'N', 'R', 'S', 'W'};
// The one settlement INF that the classic release lacks.
inline constexpr std::string_view AbsentInf = "DCS.INF";

// Entries 0 to 11 are the ground, the same order in the wilderness INFs.
inline constexpr int GroundCount = 12;
namespace Ground {
inline constexpr std::uint8_t Grass = 0;
inline constexpr std::uint8_t Road = 1;
inline constexpr std::uint8_t Field = 2;
inline constexpr std::uint8_t Paving = 3;
inline constexpr std::uint8_t Bridge = 4;
inline constexpr std::uint8_t Grate = 5;
}  // namespace Ground
// The ground pictures of a climate, by entry.
std::array<std::string, GroundCount> GroundPictures(char climate);
// Every ground and hedge picture of the three climates with its rain and snow counterparts, for the
// catalog.
std::span<const std::string_view> OutdoorPictureNames();

// The entry of the water floor, a wet chasm: floor word 0x0D00.
inline constexpr std::uint8_t WaterEntry = 13;

// The menu doors of the settlement INFs.
struct MenuDoor {
  int Slot = 0;
  std::uint8_t Code = 0;
  std::string_view Picture;
  // The interior template the door's word leads to, or empty for the gate halves.
  std::string_view Interior;
};
inline constexpr std::array<MenuDoor, 13> MenuDoors = {{
    {0, 36, "EQ_DOOR.IMG", "EQUIP7"},
    {1, 33, "TAV_DOOR.IMG", "TAVERN4"},
    {2, 34, "MU_DOOR.IMG", "MAGE1"},
    {3, 35, "TEP_DOOR.IMG", "TEMPLE2"},
    {4, 37, "BS_CDOOR.IMG", "BS8"},
    {5, 38, "BS_CDOOR.IMG", "BS5"},
    {6, 30, "BS_CDOOR.IMG", "BS8"},
    {7, 45, "DLGT.IMG", ""},
    {8, 46, "DRGT.IMG", ""},
    {9, 39, "DCAS6.IMG", "NOBLE6"},
    {11, 51, "MGATE.IMG", ""},
    {12, 52, "BK01PAL.IMG", ""},
    {13, 53, "BK02PAL.IMG", ""},
}};

// Texture codes (entry + 1) of the settlement INFs.
namespace Code {
inline constexpr std::uint8_t Hedge = 13;
inline constexpr std::uint8_t StoreDoor = 36;
inline constexpr std::uint8_t TavernDoor = 33;
inline constexpr std::uint8_t GuildDoor = 34;
inline constexpr std::uint8_t TempleDoor = 35;
inline constexpr std::array<std::uint8_t, 3> HouseDoors = {37, 38, 30};
inline constexpr std::uint8_t NobleDoor = 39;
inline constexpr std::uint8_t LeftGate = 45;
inline constexpr std::uint8_t RightGate = 46;
inline constexpr std::uint8_t TownWall = 47;
inline constexpr std::uint8_t PalaceGate = 51;
inline constexpr std::uint8_t PalaceLeft = 52;
inline constexpr std::uint8_t PalaceRight = 53;
// Shop signs, edge words on the street before the door.
inline constexpr std::uint8_t StoreSign = 40;
inline constexpr std::uint8_t TavernSign = 41;
inline constexpr std::uint8_t GuildSign = 42;
inline constexpr std::uint8_t TempleSign = 43;
}  // namespace Code

// The words of the town's ring and gates.
inline constexpr std::uint16_t TownWallWord = 0x2F2F;
inline constexpr std::uint16_t LeftGateWord = 0x2D2D;
inline constexpr std::uint16_t RightGateWord = 0x2E2E;
// The palace facade's two cards, left then right, and the gate words inward of them.
inline constexpr std::uint16_t PalaceLeftCard = 0x9035;
inline constexpr std::uint16_t PalaceRightCard = 0x9034;
inline constexpr std::uint16_t PalaceGateWord = 0xA133;

// The building styles of the blocks: a run of wall codes for each kind of building, none of them a menu
// code. A run may hold its set's picture of a door, which no wall is drawn in: a front of it would read as
// a row of doors and hide the one that opens.
struct WallStyle {
  std::uint8_t First = 0;
  std::uint8_t Count = 0;
  std::uint8_t Door = 0;  // 0 for none
};
namespace Style {
// A house is plastered and timbered, brick or stone, each storey with its window.
inline constexpr WallStyle House = {16, 3};
inline constexpr WallStyle Stone = {19, 5, 21};
inline constexpr WallStyle Hall = {24, 5, 26};
inline constexpr WallStyle Noble = {31, 2};
// An inn is half-timbered: its set's panelling, raised panels from wall to wall, reads as a row of doors
// outdoors too.
inline constexpr WallStyle Tavern = {48, 1};
// A guild hangs its red and gold outside, not the panelling of its halls.
inline constexpr WallStyle Guild = {54, 1};
inline constexpr WallStyle Temple = {56, 2};
}  // namespace Style
// The iron door into a palace's forecourt, which swings: the door picture of the stone houses' set.
inline constexpr std::uint16_t ForecourtDoorWord = 0xB000 | Style::Stone.Door;

// The flats of the settlement INFs.
namespace Flat {
inline constexpr std::uint8_t Tree = 0;
inline constexpr std::uint8_t TallTree = 1;
inline constexpr std::uint8_t Lamp = 2;
inline constexpr std::uint8_t Well = 3;
inline constexpr std::uint8_t Stall = 4;
inline constexpr std::uint8_t Bush = 5;
inline constexpr std::uint8_t Barrel = 6;
inline constexpr std::uint8_t OldTree = 7;
inline constexpr std::uint8_t Equipment = 8;
inline constexpr std::uint8_t Palm = 9;
inline constexpr std::uint8_t Rock = 10;
inline constexpr std::uint8_t Statue = 11;
inline constexpr int Count = 12;
}  // namespace Flat

// One base map: its name, the cell where its grid of blocks begins, the grid's side in blocks, and its
// size (the grid + 5 cells, at most 128).
struct BaseMap {
  std::string Name;
  int OriginX = 0;
  int OriginY = 0;
  int Dimension = 0;
  // The grid cells that keep the base's own ground (a park or a pond).
  std::vector<int> Reserved;

  int Width() const { return std::min(OriginX + 20 * Dimension + 5, 128); }
  int Height() const { return std::min(OriginY + 20 * Dimension + 5, 128); }
};
// The 22 bases: CITY1-5, CITYW1-3, TOWN1-5, TOWNW1-2, VILLAGE1-5, VILLAGW1-2.
std::vector<BaseMap> BaseMaps();

// The block families, each with its designs 1 to Designs and the letters A to D, one a quarter turn.
enum class BlockKind : std::uint8_t { Store, Guild, Noble, Temple, Tavern, Market, Houses };
struct BlockFamily {
  std::string_view Prefix;
  int Designs = 0;
  BlockKind Kind = BlockKind::Houses;
};
inline constexpr std::array<BlockFamily, 7> BlockFamilies = {{
    {"EQBD", 12, BlockKind::Store},
    {"MGBD", 10, BlockKind::Guild},
    {"NBBD", 9, BlockKind::Noble},
    {"TPBD", 11, BlockKind::Temple},
    {"TVBD", 14, BlockKind::Tavern},
    {"TSBD", 10, BlockKind::Market},
    {"BSBD", 19, BlockKind::Houses},
}};
inline constexpr int BlockSide = 20;

// The INF that draws a base or block map, which names none.
inline constexpr std::string_view LayoutInf = "TCN.INF";
// Whether `name` is one of the base or block maps.
bool IsLayoutMap(std::string_view name);
inline constexpr int BlockTurns = 4;

}  // namespace vuldo::SampleSettlement
