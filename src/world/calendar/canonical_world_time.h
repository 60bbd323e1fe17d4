// The world's two minute counters kept in step.
//
// The world clock of the world-map state is the canonical time; the rest camp of the playable map state
// carries a copy because the rest rules advance it. These rules copy the canonical time into the rest camp,
// take the rest camp's time back after a rest, check that the two agree, repair older saves, and clear the
// temple blessing when a week boundary passes.
//
// Failures are invalid-data errors with fixed messages and leave the clocks as they were, except in
// `SynchronizeForSave` and `ReconcileAfterLoad`, whose copy steps run before the final validation.
#pragma once

#include <cstdint>

#include "rules/rpg/rule_state.h"
#include "world/world_map_state.h"

namespace vuldo::VuldoCanonicalWorldTimeV01 {

inline constexpr std::int64_t MinutesPerWeek = 10080;

// Sets the rest camp's minutes to the world clock's. "Canonical world time cannot be negative."
void MirrorUniversalToDungeon(const VuldoWorldMapRuntimeStateV01& clock, std::int64_t& rest_camp_minutes);
// "Canonical original-clock state is invalid." for negative minutes or sequence, or a tick count that is not
// finite and in [0, 90).
void ValidateClock(const VuldoWorldMapRuntimeStateV01& clock);
// "Canonical world time and RestCamp projection diverged." unless the two agree; then `ValidateClock`.
void Validate(const VuldoWorldMapRuntimeStateV01& clock, std::int64_t rest_camp_minutes);
// A world clock of 0 takes a rest camp's other time; then mirror and validate.
void SynchronizeForSave(VuldoWorldMapRuntimeStateV01& clock, std::int64_t& rest_camp_minutes);
// Brings the clocks of a save of schema 3 to 7 into step: both 0 start the new-game time; schemas 3 and 4
// take the rest camp's time for a world clock of 0; schemas 5 to 7 must already agree.
void ReconcileAfterLoad(VuldoWorldMapRuntimeStateV01& clock, std::int64_t& rest_camp_minutes,
                        std::int32_t source_schema_version);
// After the rest rules advanced the rest camp: the world clock takes its time and the temple blessing's
// week clock runs over the rest. `rpg` may be null, which fails with "Rest RPG state is required.".
void CommitRestTime(VuldoWorldMapRuntimeStateV01& clock, std::int64_t rest_camp_minutes,
                    VuldoGlobalRpgStateV01* rpg);
// Clears the temple blessing when the low bytes of the week numbers of the two minutes differ: the classic
// week counter is one byte, so a span of exactly 256 weeks keeps it.
void AdvanceTempleBlessingClock(VuldoGlobalRpgStateV01& rpg, std::int64_t starting_minutes,
                                std::int64_t ending_minutes);

}  // namespace vuldo::VuldoCanonicalWorldTimeV01
