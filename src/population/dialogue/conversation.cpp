/*
 * Turns world positions into the distance and compass word of a Where-is answer. The player's
 * point is first reduced to a cell, so moving within one cell changes neither result. Heading,
 * sector and name form one chain, each step feeding the next, and no state is kept.
 */
#include "population/dialogue/conversation.h"

#include <algorithm>
#include <cstdlib>

#include "rules/combat/ai_geometry.h"

namespace vuldo::VuldoCitizenConversationAuthorityV01 {

VuldoPoint2 WhereIsPlayerCell(std::int32_t player_x, std::int32_t player_y) {
  return {player_x >> 7, player_y >> 7};
}

std::int32_t WhereIsApproximateDistanceCells(std::int32_t player_x, std::int32_t player_y,
                                             std::int32_t target_cell_x, std::int32_t target_cell_y) {
  const VuldoPoint2 cell = WhereIsPlayerCell(player_x, player_y);
  const std::int64_t dx = std::llabs(std::int64_t{target_cell_x} - cell.X);
  const std::int64_t dy = std::llabs(std::int64_t{target_cell_y} - cell.Y);
  // The shorter axis counts for a quarter, rounded down: dx 12 and dy 7 give 12 + 1 = 13.
  return static_cast<std::int32_t>(std::max(dx, dy) + std::min(dx, dy) / 4);
}

bool WhereIsUsesMapInscription(std::int32_t distance_cells) {
  return distance_cells < WhereIsNearDistanceExclusive;
}

std::int32_t ExactHeading512(std::int32_t source_x, std::int32_t source_y, std::int32_t target_x,
                             std::int32_t target_y) {
  return VuldoOriginalAiMath::Heading({source_x, source_y}, {target_x, target_y});
}

// Flipping bit 256 turns the heading half round, and adding 32 centres each 64-wide sector on its
// direction: heading 0 gives 288 >> 6 = 4, south; 255 gives 543 >> 6 = 8, wrapped by the mask to
// 0, north.
std::int32_t DirectionSectorOfHeading(std::int32_t heading) { return (((heading ^ 256) + 32) >> 6) & 7; }

std::int32_t WhereIsDirectionSector(std::int32_t player_x, std::int32_t player_y, std::int32_t target_cell_x,
                                    std::int32_t target_cell_y) {
  const VuldoPoint2 cell = WhereIsPlayerCell(player_x, player_y);
  return DirectionSectorOfHeading(ExactHeading512(cell.X, cell.Y, target_cell_x, target_cell_y));
}

std::string_view WhereIsDirection(std::int32_t player_x, std::int32_t player_y, std::int32_t target_cell_x,
                                  std::int32_t target_cell_y) {
  return WhereIsDirectionNames[static_cast<std::size_t>(
      WhereIsDirectionSector(player_x, player_y, target_cell_x, target_cell_y))];
}

}  // namespace vuldo::VuldoCitizenConversationAuthorityV01
