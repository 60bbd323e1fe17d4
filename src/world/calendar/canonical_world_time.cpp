/*
 * Keeps the world clock and the rest camp's copy of it equal at the points where they can drift:
 * saving, loading and resting. On save and load the two are first settled on one value, then
 * mirrored and validated; after a rest the time flows the other way, from the rest camp into the
 * clock. The temple blessing is cleared by comparing week numbers before and after a span, so
 * callers must capture the starting minute before they move the clock.
 */
#include "world/calendar/canonical_world_time.h"

#include <cmath>

#include "base/error.h"
#include "world/calendar/world_clock.h"

namespace vuldo::VuldoCanonicalWorldTimeV01 {

void MirrorUniversalToDungeon(const VuldoWorldMapRuntimeStateV01& clock, std::int64_t& rest_camp_minutes) {
  RequireData(clock.WorldMinutes >= 0, "Canonical world time cannot be negative.");
  rest_camp_minutes = clock.WorldMinutes;
}

void ValidateClock(const VuldoWorldMapRuntimeStateV01& clock) {
  const double ticks = clock.SourcePitTicksSinceMinute;
  RequireData(clock.WorldMinutes >= 0 && clock.SourceClockMinuteSequence >= 0 && std::isfinite(ticks) &&
                  ticks >= 0 && ticks < VuldoOriginalWorldClockRuntimeV01::SourceTicksPerGameMinute,
              "Canonical original-clock state is invalid.");
}

void Validate(const VuldoWorldMapRuntimeStateV01& clock, std::int64_t rest_camp_minutes) {
  RequireData(clock.WorldMinutes == rest_camp_minutes,
              "Canonical world time and RestCamp projection diverged.");
  ValidateClock(clock);
}

void SynchronizeForSave(VuldoWorldMapRuntimeStateV01& clock, std::int64_t& rest_camp_minutes) {
  // A clock of 0 counts as unset here, so 0 and 500 become 500 and 500. With any other clock value
  // the clock wins: 600 and 500 become 600 and 600.
  if (clock.WorldMinutes == 0 && rest_camp_minutes != 0) clock.WorldMinutes = rest_camp_minutes;
  MirrorUniversalToDungeon(clock, rest_camp_minutes);
  // The mirror has just made the two equal, so what this can still catch is a bad tick count or
  // minute sequence.
  Validate(clock, rest_camp_minutes);
}

void ReconcileAfterLoad(VuldoWorldMapRuntimeStateV01& clock, std::int64_t& rest_camp_minutes,
                        std::int32_t source_schema_version) {
  RequireData(source_schema_version >= 3 && source_schema_version <= 7,
              "Game-start world-time migration schema is unsupported.");
  RequireData(clock.WorldMinutes >= 0 && rest_camp_minutes >= 0, "Saved world time cannot be negative.");
  if (clock.WorldMinutes == 0 && rest_camp_minutes == 0) {
    clock.WorldMinutes = VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes;
  } else if (source_schema_version <= 4) {
    // A nonzero clock in these schemas is kept even when the rest camp disagrees, and the mirror
    // below then overwrites the rest camp's value.
    if (clock.WorldMinutes == 0) clock.WorldMinutes = rest_camp_minutes;
  } else {
    RequireData(clock.WorldMinutes == rest_camp_minutes,
                "Canonical world time and RestCamp projection do not match.");
  }
  MirrorUniversalToDungeon(clock, rest_camp_minutes);
  Validate(clock, rest_camp_minutes);
}

void CommitRestTime(VuldoWorldMapRuntimeStateV01& clock, std::int64_t rest_camp_minutes,
                    VuldoGlobalRpgStateV01* rpg) {
  RequireData(rest_camp_minutes >= 0, "Rest world time cannot be negative.");
  RequireData(rest_camp_minutes >= clock.WorldMinutes, "Rest world time cannot move backward.");
  RequireData(rpg != nullptr, "Rest RPG state is required.");
  // Checked before the assignment below, so a bad tick count fails while the clock still holds its
  // old time.
  ValidateClock(clock);
  // Kept because the next line overwrites it and the blessing needs both ends of the rest.
  const std::int64_t start = clock.WorldMinutes;
  clock.WorldMinutes = rest_camp_minutes;
  Validate(clock, rest_camp_minutes);
  AdvanceTempleBlessingClock(*rpg, start, rest_camp_minutes);
}

void AdvanceTempleBlessingClock(VuldoGlobalRpgStateV01& rpg, std::int64_t starting_minutes,
                                std::int64_t ending_minutes) {
  RequireInRange(starting_minutes >= 0 && ending_minutes >= starting_minutes, "endingMinutes");
  // Minute 10079 is in week 0 and minute 10080 in week 1, so a single minute can clear the
  // blessing.
  const auto starting_week = static_cast<std::uint8_t>(starting_minutes / MinutesPerWeek);
  const auto ending_week = static_cast<std::uint8_t>(ending_minutes / MinutesPerWeek);
  if (starting_week != ending_week) rpg.TempleBlessingHitThresholdAdjustment = 0;
}

}  // namespace vuldo::VuldoCanonicalWorldTimeV01
