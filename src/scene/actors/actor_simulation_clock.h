// The fixed step of a population actor's rules: the frame time piles up and every whole 1/14 s of it runs
// one step, however many a long frame holds; the rest waits for the next frame. Single precision, as the
// rules count time. Also the state names that the inspection views show. Pure.
#pragma once

#include <cstdint>
#include <string_view>

#include "rules/combat/actor_state.h"

namespace vuldo::VuldoActorSimulationClockV01 {

inline constexpr float SimulationTickSeconds = 1.0f / 14.0f;

// Adds the frame time and takes out every whole step it holds; gives their number.
std::int32_t TakeTicks(float& accumulator, float frame_seconds);

// "DORMANT_OR_IDLE", "PURSUE", "ATTACK_WINDUP", ... by state.
std::string_view ToReviewState(VuldoAiState state);

}  // namespace vuldo::VuldoActorSimulationClockV01
