/*
 * Checks the further approach cells of a wall and looks up cardinal steps by their exact,
 * case-sensitive text.
 */
#include "maps/model/transitions.h"

#include <set>
#include <utility>

namespace vuldo {

bool VuldoSourceApproachCellV01::AreValidAdditionalApproaches(
    std::int32_t x, std::int32_t y, std::int32_t primary_x, std::int32_t primary_y,
    const std::optional<std::vector<VuldoSourceApproachCellV01>>& additional) {
  if (!additional) return true;
  // Seeding the set with the primary cell makes a repeat of it fail like any other duplicate.
  std::set<std::pair<std::int32_t, std::int32_t>> seen{{primary_x, primary_y}};
  for (const auto& cell : *additional) {
    // The 64-bit subtraction can't overflow. Around (5, 5), cell (6, 5) gives 1 and passes; (6, 6)
    // gives 2 and (5, 5) gives 0, and both fail.
    const std::int64_t distance = std::abs(std::int64_t{cell.X} - x) + std::abs(std::int64_t{cell.Y} - y);
    if (distance != 1) return false;
    if (!seen.insert({cell.X, cell.Y}).second) return false;
  }
  return true;
}

namespace VuldoMapTransitionVocabularyV01 {

const Step* FindDirection(std::string_view direction) {
  for (const Step& step : Directions) {
    if (step.Direction == direction) return &step;
  }
  return nullptr;
}

}  // namespace VuldoMapTransitionVocabularyV01
}  // namespace vuldo
