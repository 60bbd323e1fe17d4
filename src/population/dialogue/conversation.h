// The fixed rules of a conversation with a citizen: its menus, the answers given without a template, the
// sections of rumors and Where-is answers, and the geometry of a Where-is answer.
//
// Where-is geometry works in cells. Headings run 0..511: a target along +Y is 0, along +X 127, along -Y 255
// and along -X 384. The direction names follow the classic table, so a target at larger X is "west" and one
// at larger Y "south".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/geometry/point2.h"

namespace vuldo::VuldoCitizenConversationAuthorityV01 {

inline constexpr std::int32_t GeneralRumorSection = 159;
inline constexpr std::int32_t WorkRumorSection = 160;
inline constexpr std::int32_t WhereIsFarSection = 260;   // names a direction through "%di"
inline constexpr std::int32_t WhereIsNearSection = 261;  // the caller marks the place on the automap
inline constexpr std::int32_t WhereIsNearDistanceExclusive = 16;

inline constexpr std::string_view WildernessCityOnlyResponse = "That's in the city...";
inline constexpr std::string_view WildernessUnknownResponse = "I have no idea. Try asking in town.";
inline constexpr std::string_view CityUnknownResponse = "I'm not sure. Try asking someone outside.";

inline constexpr std::array<std::string_view, 4> AskAboutChoices = {"Who are you?", "Where is...",
                                                                    "Rumors...", "Exit"};
inline constexpr std::array<std::string_view, 3> RumorChoices = {"General", "Work", "Back"};
inline constexpr std::array<std::string_view, 9> CityWhereIsChoices = {
    "Inn",        "Temple",      "Equipment Store", "Mages Guild",  "Palace",
    "City gates", "Nearest Inn", "Nearest Temple",  "Nearest Store"};
inline constexpr std::array<std::string_view, 9> WildernessWhereIsChoices = {
    "Inn",  "Temple",      "Equipment Store", "Mages Guild",    "Palace",
    "Work", "Nearest Inn", "Nearest Temple",  "Nearest Dungeon"};
inline constexpr std::array<std::string_view, 8> WhereIsDirectionNames = {
    "north", "northeast", "east", "southeast", "south", "southwest", "west", "northwest"};

// The cell of a point in world units (arithmetic shift by 7).
VuldoPoint2 WhereIsPlayerCell(std::int32_t player_x, std::int32_t player_y);

// max(dx, dy) + min(dx, dy) / 4 in cells from the player's cell to the target cell.
std::int32_t WhereIsApproximateDistanceCells(std::int32_t player_x, std::int32_t player_y,
                                             std::int32_t target_cell_x, std::int32_t target_cell_y);

// Near (below 16 cells): the answer uses the near section and the caller marks the target.
bool WhereIsUsesMapInscription(std::int32_t distance_cells);

std::int32_t ExactHeading512(std::int32_t source_x, std::int32_t source_y, std::int32_t target_x,
                             std::int32_t target_y);

// (((heading ^ 256) + 32) >> 6) & 7: the sector of `WhereIsDirectionNames` that a heading lies in.
std::int32_t DirectionSectorOfHeading(std::int32_t heading);

// The sector of the heading from the player's cell to the target; and its name.
std::int32_t WhereIsDirectionSector(std::int32_t player_x, std::int32_t player_y, std::int32_t target_cell_x,
                                    std::int32_t target_cell_y);
std::string_view WhereIsDirection(std::int32_t player_x, std::int32_t player_y, std::int32_t target_cell_x,
                                  std::int32_t target_cell_y);

}  // namespace vuldo::VuldoCitizenConversationAuthorityV01
