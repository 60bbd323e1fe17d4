// When creatures may not target the player: while a non-target effect lasts, or while the player is invisible
// and not exposed by a recent blow. The exposure counts ticks of 1/14 s; the controller advances it in real
// seconds and the timed effects in game minutes.
#pragma once

#include <cstdint>
#include <string_view>

#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoVisibilityRuntimeV01 {

inline constexpr std::string_view NonTargetBreaksOnHostileHit = "ORIGINAL_NON_TARGET_BREAKS_ON_HOSTILE_HIT";
inline constexpr std::string_view NonTargetRetainedOnHostileHit =
    "ORIGINAL_NON_TARGET_RETAINED_ON_HOSTILE_HIT";
// Ticks of exposure after the player hits something.
inline constexpr std::int32_t ExposureTicksAfterHit = 20;
inline constexpr double TicksPerSecond = 14;

bool IsNonTarget(const VuldoGlobalRpgStateV01* player);
bool IsInvisible(const VuldoGlobalRpgStateV01* player);
// Creatures of types 12, 15, 20, 22, 23 and 42 see an invisible player; a non-target effect hides from all.
bool SuppressesEnemyTarget(const VuldoGlobalRpgStateV01& player, std::uint8_t actor_type);

// A blow that landed: exposed for 20 ticks, and a hostile hit.
void RecordSuccessfulPhysicalHit(VuldoGlobalRpgStateV01& player);
// Ends the non-target effects that break on a hostile hit.
void RecordHostileHit(VuldoGlobalRpgStateV01& player);
void AdvanceExposure(VuldoGlobalRpgStateV01& player, std::int32_t ticks);
// 14 ticks a second; the fraction of a tick carries to the next call.
void AdvanceExposureSeconds(VuldoGlobalRpgStateV01& player, double elapsed_seconds);

}  // namespace vuldo::VuldoVisibilityRuntimeV01
