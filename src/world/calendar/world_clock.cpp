/*
 * Turns elapsed play time into world minutes, and world minutes into dates and text. Each timer
 * step adds scaled seconds to the tick remainder held in the world-map state; reaching the
 * threshold resets that remainder and moves the minute count and its sequence on together. The
 * overload that takes the character state runs the same step first, then applies the effects of a
 * passed minute. The formatting side is stateless: a minute count is projected into a date record
 * once, and the text is built from that record.
 */
#include "world/calendar/world_clock.h"

#include <cmath>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "rules/rpg/magic/timed_effects.h"
#include "world/calendar/canonical_world_time.h"

namespace vuldo::VuldoOriginalWorldClockRuntimeV01 {
namespace {

// The finite test rejects NaN and infinity. The upper bound is exclusive because a remainder of 90
// ticks would already have become a minute.
bool ClockIsSound(const VuldoWorldMapRuntimeStateV01& state) {
  const double ticks = state.SourcePitTicksSinceMinute;
  return state.WorldMinutes >= 0 && state.SourceClockMinuteSequence >= 0 && std::isfinite(ticks) &&
         ticks >= 0 && ticks < SourceTicksPerGameMinute;
}

}  // namespace

// Splits the count by whole days first, then takes year, month and time from the parts. Minute
// 346320 is day 240 with 720 minutes left over: month index 240 / 30 = 8, day of month 1, 12:00,
// year 389. Minute 518400 is the first of year 390.
VuldoOriginalWorldDateTimeV01 ProjectDateTime(std::int64_t world_minutes) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  const std::int64_t day = world_minutes / MinutesPerDay;
  const auto day_of_year = static_cast<std::int32_t>(day % DaysPerYear);
  const std::int64_t years = world_minutes / MinutesPerYear;
  // The year count is narrowed with a check before the base year is added, so a huge minute count
  // fails instead of wrapping to a false year.
  const std::int32_t year = CheckedAdd(CheckedNarrow<std::int32_t>(years), SourceInitialYear);
  const auto minute_of_day = static_cast<std::int32_t>(world_minutes % MinutesPerDay);
  VuldoOriginalWorldDateTimeV01 value;
  value.WorldMinutes = world_minutes;
  value.Year = year;
  value.MonthIndex = day_of_year / DaysPerMonth;
  value.MonthName = std::string(SourceMonthNames[static_cast<std::size_t>(value.MonthIndex)]);
  // Days are stored from 1, while the remainder runs from 0 to 29.
  value.DayOfMonth = day_of_year % DaysPerMonth + 1;
  value.Hour = minute_of_day / MinutesPerHour;
  value.Minute = minute_of_day % MinutesPerHour;
  value.AbsoluteDayIndex = day;
  return value;
}

// The tests run in ascending order, so each bound only needs its upper end. Hours 21 to 23 fall
// through to the same phrase as hours 1 and 2.
std::string_view TimeOfDayPhrase(std::int32_t hour) {
  RequireInRange(hour >= 0 && hour <= 23, "hour");
  if (hour == 0) return "midnight";
  if (hour <= 2) return "at night";
  if (hour <= 5) return "early morning";
  if (hour <= 11) return "in the morning";
  if (hour == 12) return "noon";
  if (hour <= 17) return "in the afternoon";
  if (hour <= 20) return "in the evening";
  return "at night";
}

std::string_view SourceWeekdayName(std::int32_t day_of_month) {
  RequireInRange(day_of_month >= 1 && day_of_month <= DaysPerMonth, "dayOfMonth");
  // Day 7 wraps to entry 0 and day 30 lands on entry 2, yet the next day is entry 1 again: the
  // weekday restarts with each month and does not run on across the boundary.
  return SourceWeekdayNames[static_cast<std::size_t>(day_of_month % 7)];
}

std::string_view OrdinalSuffix(std::int32_t day) {
  const std::int32_t last_two = day % 100;
  // The teens must be caught before the last digit is looked at, or 11, 12 and 13 would get the
  // endings of 1, 2 and 3.
  if (last_two == 11 || last_two == 12 || last_two == 13) return "th";
  switch (day % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

std::string FormatTime(const VuldoOriginalWorldDateTimeV01& value) {
  // Hour 0 shows as 12, hour 12 stays 12, and hour 13 shows as 1.
  const std::int32_t hour12 = value.Hour == 0 ? 12 : value.Hour > 12 ? value.Hour - 12 : value.Hour;
  // Midnight and noon are moments: the minutes after them read as the night and the afternoon that follow.
  std::string_view phrase = TimeOfDayPhrase(value.Hour);
  // Borrows the phrase of the following hour, so 0:05 reads "12:05 at night" and only 0:00 reads
  // "midnight".
  if (value.Minute != 0 && value.Hour == 0) phrase = TimeOfDayPhrase(1);
  if (value.Minute != 0 && value.Hour == 12) phrase = TimeOfDayPhrase(13);
  return fmt::format("{}:{:02} {}", hour12, value.Minute, phrase);
}

std::string FormatTime(std::int64_t world_minutes) { return FormatTime(ProjectDateTime(world_minutes)); }

std::string FormatDate(const VuldoOriginalWorldDateTimeV01& value) {
  return fmt::format("{}, {}{} of {} in the year {} {}", SourceWeekdayName(value.DayOfMonth),
                     value.DayOfMonth, OrdinalSuffix(value.DayOfMonth), value.MonthName, EraTag, value.Year);
}

std::string FormatDate(std::int64_t world_minutes) { return FormatDate(ProjectDateTime(world_minutes)); }

std::string FormatDateTime(std::int64_t world_minutes) {
  const auto value = ProjectDateTime(world_minutes);
  return FormatTime(value) + "  " + FormatDate(value);
}

VuldoOriginalWorldClockStepV01 AdvanceActiveGameplay(VuldoWorldMapRuntimeStateV01& state,
                                                     double elapsed_seconds) {
  // Both checks come before the first write, so a rejected step leaves the state untouched.
  RequireInRange(std::isfinite(elapsed_seconds) && elapsed_seconds >= 0, "elapsedSeconds");
  RequireData(ClockIsSound(state), "Original world-clock state is invalid.");

  VuldoOriginalWorldClockStepV01 step;
  step.RuntimeId = std::string(RuntimeId);
  step.ElapsedSeconds = elapsed_seconds;
  step.StartingPitTicks = state.SourcePitTicksSinceMinute;
  step.StartingWorldMinutes = state.WorldMinutes;
  step.AuthorityStatus = std::string(AuthorityStatus);

  // Two operations, never fused: a fused multiply-add changes which sums are exactly 90.
  const double scaled = elapsed_seconds * PitTicksPerSecond;
  const double ticks = scaled + state.SourcePitTicksSinceMinute;
  // After 4 seconds from zero about 72.8 ticks are held and no minute passes. One more second
  // makes about 91: the minute is added and the extra tick is dropped, not carried over.
  if (ticks < SourceTicksPerGameMinute) {
    state.SourcePitTicksSinceMinute = ticks;
    step.Disposition = std::string(ThresholdNotReached);
  } else {
    state.SourcePitTicksSinceMinute = 0;
    state.WorldMinutes = CheckedAdd(state.WorldMinutes, 1);
    state.SourceClockMinuteSequence = CheckedAdd(state.SourceClockMinuteSequence, 1);
    step.MinuteAdvanced = true;
    // Comparing quotients finds the boundary without a calendar projection: 59 to 60 changes the
    // hour, and 1439 to 1440 changes both hour and day.
    step.HourChanged = step.StartingWorldMinutes / MinutesPerHour != state.WorldMinutes / MinutesPerHour;
    step.DayChanged = step.StartingWorldMinutes / MinutesPerDay != state.WorldMinutes / MinutesPerDay;
    // The local sum still holds the value from before the reset, which tells an exact hit from an
    // overshoot.
    step.Disposition =
        std::string(ticks == SourceTicksPerGameMinute ? ThresholdExact : ThresholdExcessDiscarded);
  }
  step.EndingPitTicks = state.SourcePitTicksSinceMinute;
  step.EndingWorldMinutes = state.WorldMinutes;
  step.MinuteSequence = state.SourceClockMinuteSequence;
  return step;
}

VuldoOriginalWorldClockStepV01 AdvanceActiveGameplay(VuldoWorldMapRuntimeStateV01& state,
                                                     VuldoGlobalRpgStateV01& rpg, double elapsed_seconds) {
  // Read before the step, which changes the state in place.
  const std::int64_t starting_minutes = state.WorldMinutes;
  auto step = AdvanceActiveGameplay(state, elapsed_seconds);
  // A step adds at most one minute, so advancing the effects by exactly 1 keeps them level with
  // the clock.
  if (step.MinuteAdvanced) {
    VuldoCanonicalWorldTimeV01::AdvanceTempleBlessingClock(rpg, starting_minutes, state.WorldMinutes);
    VuldoMagicRuntimeV01::AdvanceEffects(rpg, 1);
  }
  return step;
}

}  // namespace vuldo::VuldoOriginalWorldClockRuntimeV01
