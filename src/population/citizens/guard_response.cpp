#include "population/citizens/guard_response.h"

#include <algorithm>

#include "base/error.h"

namespace vuldo::VuldoGuardResponseAuthorityV01 {

VuldoGuardQueueStateV01 ArmQueue() { return {QueueDelayUpdates, true}; }

VuldoGuardQueueTickV01 AdvanceQueue(const VuldoGuardQueueStateV01& state) {
  if (!state.CallbackArmed && state.UpdatesRemaining == 0) return {state, false};
  RequireArgument(
      state.CallbackArmed && state.UpdatesRemaining >= 1 && state.UpdatesRemaining <= QueueDelayUpdates,
      "state", "INVALID_GUARD_QUEUE_STATE");
  if (state.UpdatesRemaining == 1) return {{0, false}, true};
  return {{static_cast<std::uint8_t>(state.UpdatesRemaining - 1), true}, false};
}

VuldoGuardAppearanceDecisionV01 EvaluateAppearance(std::int32_t player_level, std::int32_t roll_0_to_99) {
  RequireInRange(player_level >= 0, "playerLevel");
  RequireInRange(roll_0_to_99 >= 0 && roll_0_to_99 <= 99, "roll0To99");
  const std::int64_t chance = std::max<std::int64_t>(100 - 10 * std::int64_t{player_level}, 50);
  return {static_cast<std::int32_t>(chance), roll_0_to_99 < chance};
}

std::int32_t SelectGuardType(std::int32_t roll_0_to_99) {
  RequireInRange(roll_0_to_99 >= 0 && roll_0_to_99 <= 99, "roll0To99");
  std::int32_t type = 0;
  while (TypeThresholds[static_cast<std::size_t>(type)] < roll_0_to_99) ++type;
  return type;
}

std::int32_t GuardLevel(std::int32_t city_type_index, std::int32_t guard_type,
                        std::int32_t variation_0_to_2) {
  RequireInRange(city_type_index >= 0 && city_type_index <= 2, "cityTypeIndex");
  RequireInRange(guard_type >= 0 && guard_type <= 2, "guardType");
  RequireInRange(variation_0_to_2 >= 0 && variation_0_to_2 <= 2, "variation0To2");
  return CityTypeMinimums[static_cast<std::size_t>(city_type_index)] + guard_type + variation_0_to_2;
}

std::int32_t RequestedGuardCount(std::int32_t roll_0_to_2) {
  RequireInRange(roll_0_to_2 >= 0 && roll_0_to_2 <= 2, "roll0To2");
  return roll_0_to_2 + 1;
}

VuldoGuardBatchPlanV01 CreateBatchPlan(std::int32_t city_type_index, VuldoCitizenRngV01& rng) {
  const std::int32_t type = SelectGuardType(rng.NextUInt16() % 100);
  const std::int32_t level = GuardLevel(city_type_index, type, rng.NextUInt16() % 3);
  const std::int32_t count = RequestedGuardCount(rng.NextUInt16() % 3);
  return {type, level, count};
}

VuldoGuardPlacementResultV01 SelectPlacement(std::int32_t origin_cell_x, std::int32_t origin_cell_y,
                                             const std::function<bool(std::int32_t, std::int32_t)>& accepts) {
  Require(static_cast<bool>(accepts), ErrorKind::ArgumentNull, "accepts");
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(PlacementOffsets.size()); ++i) {
    const auto [dx, dy] = PlacementOffsets[static_cast<std::size_t>(i)];
    if (accepts(origin_cell_x + dx, origin_cell_y + dy)) {
      return {true, i, origin_cell_x + dx, origin_cell_y + dy, i};
    }
  }
  return {false, -1, 0, 0, static_cast<std::int32_t>(PlacementOffsets.size())};
}

}  // namespace vuldo::VuldoGuardResponseAuthorityV01
