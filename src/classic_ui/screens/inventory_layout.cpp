/*
 * These pure functions compute list scrolling, armour ratings and the click-outside test from the
 * header's constants, keeping no state of their own.
 */
#include "classic_ui/screens/inventory_layout.h"

#include <algorithm>

namespace vuldo::VuldoClassicInventoryLayoutV01 {

const std::array<VuldoClassicPointV01, 7>& RegionalArmorRatingPositions() {
  return MaleRegionalArmorRatingPositions;
}

std::int32_t OriginalRegionalArmorRating(std::int32_t agility_defense, std::int32_t equipment_contribution) {
  return 10 - (agility_defense + equipment_contribution) / ArmorContributionPerRatingPoint;
}

std::int32_t InventoryFirstVisibleRow(std::int32_t selected, std::int32_t count) {
  // A list shorter than its window gives last 0, never negative, which keeps the clamp's bounds in
  // order.
  const std::int32_t last = std::max(0, count - InventoryVisibleRows);
  return std::clamp(selected - 3, 0, last);
}

std::int32_t LootFirstVisibleRow(std::int32_t selected, std::int32_t count) {
  if (count < 1) return 0;
  const std::int32_t last = std::max(0, count - LootVisibleRows);
  // With 20 rows, a selection of 25 counts as row 19, and 16 is then clamped to 13.
  const std::int32_t start = selected < 0 ? -3 : std::min(selected, count - 1) - 3;
  return std::clamp(start, 0, last);
}

bool ShouldDismissLootPopup(VuldoClassicPointV01 point) { return !LootPopupRectangle.Contains(point); }

}  // namespace vuldo::VuldoClassicInventoryLayoutV01
