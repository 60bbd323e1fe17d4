// The wilderness: its three climate INFs TWN.INF, MWN.INF and DWN.INF, which share their indexes (the
// templates are drawn with each of them), and the 70 block templates WILD001.RMD to WILD070.RMD.
//
// Entries 0 to 11 are the ground, in the order of the settlement INFs. A wall word is its texture code (the
// entry + 1) × 0x0101; the doors of the places one may enter are `*MENU` walls, each a picture of its own,
// since the game matches them by file name. The gate halves and the town wall have no menu: they lead back
// into town.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vuldo::SampleWilderness {

inline constexpr std::array<std::string_view, 3> InfNames = {"TWN.INF", "MWN.INF", "DWN.INF"};

// The templates: 64 × 64 cells in three planes (FLOR, MAP1, MAP2), row by row.
inline constexpr int TemplateCount = 70;
inline constexpr int TemplateSide = 64;
// Templates 1 to 4 are stored raw; they and the rest are grass where nothing else is drawn.
inline constexpr int RawTemplates = 4;
// The walkable rim that every template keeps clear, where gates and window shifts put the player down.
inline constexpr int Rim = 3;
// The template that fills a quarter of the land beside some bases: a marsh.
inline constexpr int MarshTemplate = 56;
// The widest stretch of water in any template.
inline constexpr int WidestWater = 16;
inline constexpr int MostFlats = 100;

// Texture codes (entry + 1).
namespace Code {
inline constexpr std::uint8_t Hedge = 13;
inline constexpr std::uint8_t Farmhouse = 15;  // 15-17
inline constexpr std::uint8_t Ruin = 18;       // 18-22
inline constexpr std::uint8_t Hall = 23;       // 23-27
inline constexpr std::uint8_t CryptDoor = 28;
inline constexpr std::uint8_t ShopDoor = 29;
inline constexpr std::uint8_t TavernDoor = 30;
inline constexpr std::uint8_t TempleDoor = 31;
inline constexpr std::uint8_t TowerDoor = 32;
inline constexpr std::uint8_t DenDoor = 33;
inline constexpr std::uint8_t RightGate = 46;
inline constexpr std::uint8_t LeftGate = 47;
inline constexpr std::uint8_t TownWall = 48;
}  // namespace Code

// The menu doors: the slot the game knows the place by, and the door's code and picture.
struct WildDoor {
  int Slot = 0;
  std::uint8_t Code = 0;
  std::string_view Picture;
};
inline constexpr std::array<WildDoor, 6> Doors = {{
    {1, Code::CryptDoor, "CRYPTDR.IMG"},
    {2, Code::ShopDoor, "EQ_DOOR.IMG"},
    {3, Code::TavernDoor, "TAV_DOOR.IMG"},
    {4, Code::TempleDoor, "TEP_DOOR.IMG"},
    {5, Code::TowerDoor, "TOWERDR.IMG"},
    {8, Code::DenDoor, "DENDOOR.IMG"},
}};

// The flats.
namespace Flat {
inline constexpr std::uint8_t Tree = 0;  // 0-3, trees of all sizes
inline constexpr std::uint8_t Palm = 4;  // 4-5
inline constexpr std::uint8_t Bush = 6;
inline constexpr std::uint8_t Rock = 7;
inline constexpr std::uint8_t Equipment = 8;
inline constexpr std::uint8_t Lamp = 9;
inline constexpr std::uint8_t Well = 10;
inline constexpr std::uint8_t Barrel = 11;
inline constexpr std::uint8_t Statue = 12;
inline constexpr std::uint8_t Tomb = 13;
inline constexpr std::uint8_t Boat = 14;
inline constexpr std::uint8_t DenMouth = 37;
inline constexpr int Count = 38;
}  // namespace Flat

// "WILD001.RMD" for template 1.
std::string WildTemplateName(int number);

}  // namespace vuldo::SampleWilderness
