/*
 * Turns frame time into whole rules steps and rules states into display names, keeping nothing
 * between calls but the caller's accumulator.
 */
#include "scene/actors/actor_simulation_clock.h"

#include <array>

namespace vuldo::VuldoActorSimulationClockV01 {

std::int32_t TakeTicks(float& accumulator, float frame_seconds) {
  accumulator += frame_seconds;
  std::int32_t ticks = 0;
  // With an empty accumulator, a 0.25 s frame gives 3 steps and leaves about 0.036 s.
  while (accumulator >= SimulationTickSeconds) {
    accumulator -= SimulationTickSeconds;
    ++ticks;
  }
  return ticks;
}

std::string_view ToReviewState(VuldoAiState state) {
  // The position in this list is the enum's numeric value, so both must keep the same order;
  // values past the end give an empty name.
  static constexpr std::array<std::string_view, 14> Names{
      "DORMANT_OR_IDLE",
      "ACTIVATION_CHECK",
      "TARGET_ACQUIRED",
      "PURSUE",
      "POSITION_FOR_ATTACK",
      "ATTACK_WINDUP",
      "ATTACK_IMPACT",
      "ATTACK_RECOVERY",
      "PAIN",
      "DISENGAGE",
      "RETURN_OR_IDLE",
      "DEAD",
      "CORPSE_OR_REMNANT",
      "REMOVED",
  };
  const auto index = static_cast<std::size_t>(state);
  return index < Names.size() ? Names[index] : std::string_view();
}

}  // namespace vuldo::VuldoActorSimulationClockV01
