// The world clock and calendar.
//
// Game time is a whole number of world minutes in the world-map state. During play it advances at the pace
// of the classic timer: real seconds become timer ticks (1193182 / 65536 a second), and 90 ticks make a
// minute. A step adds at most one minute and drops any excess, so a stalled frame costs the player no more
// than one minute. The calendar has twelve 30-day months; minute 0 is midnight on the first day of year 389,
// and a new game starts at minute 346320, noon on day 1 of month 8.
//
// Argument failures name the parameter ("worldMinutes", "hour", "elapsedSeconds"). An unsound world-map
// state is the invalid-data error "Original world-clock state is invalid." and is left as it was. Counter
// and year overflows are overflow errors. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/rpg/rule_state.h"
#include "world/calendar/world_clock_records.h"
#include "world/world_map_state.h"

namespace vuldo::VuldoOriginalWorldClockRuntimeV01 {

inline constexpr std::string_view RuntimeId = "VULDO_ORIGINAL_WORLD_CLOCK_RUNTIME_V01";
inline constexpr std::int64_t SourceInitialWorldMinutes = 346320;
inline constexpr std::int32_t SourceInitialYear = 389;
inline constexpr std::int32_t SourceInitialMonthIndex = 8;
inline constexpr std::int32_t SourceInitialDayIndex = 0;
inline constexpr std::int32_t SourceInitialHour = 12;
inline constexpr std::int32_t SourceInitialMinute = 0;
inline constexpr std::int32_t DaysPerMonth = 30;
inline constexpr std::int32_t MonthsPerYear = 12;
inline constexpr std::int32_t DaysPerYear = 360;
inline constexpr std::int32_t MinutesPerHour = 60;
inline constexpr std::int32_t MinutesPerDay = 1440;
inline constexpr std::int64_t MinutesPerYear = std::int64_t{DaysPerYear} * MinutesPerDay;
inline constexpr std::int32_t PitInputFrequency = 1193182;
inline constexpr std::int32_t PitDefaultDivisor = 65536;
inline constexpr double PitTicksPerSecond = 18.206512451171875;
inline constexpr std::int32_t SourceTicksPerGameMinute = 90;
inline constexpr double ExactSecondsPerGameMinute = 4.9432861038802125;

inline constexpr std::string_view ThresholdNotReached = "SOURCE_90_TICK_THRESHOLD_NOT_REACHED";
inline constexpr std::string_view ThresholdExact = "SOURCE_90_TICK_THRESHOLD_EXACT";
inline constexpr std::string_view ThresholdExcessDiscarded = "SOURCE_90_TICK_THRESHOLD_EXCESS_DISCARDED";
inline constexpr std::string_view AuthorityStatus = "CLASSIC_PIT_CHANNEL_0_DEFAULT_DIVISOR_90_TICK_MINUTE";

// The calendar of the game world, in calendar order.
inline constexpr std::array<std::string_view, 12> SourceMonthNames = {
    "Frostwane", "Icemelt",  "Seedrise",  "Rainmoot", "Bloomtide", "Sunswell",
    "Sunpeak",   "Goldreap", "Emberfall", "Leafturn", "Mistveil",  "Snowdeep"};
// The week. A day's weekday is entry (day of month mod 7), so every month begins on entry 1.
inline constexpr std::array<std::string_view, 7> SourceWeekdayNames = {
    "Lampday", "Moonday", "Tideday", "Windday", "Hearthday", "Forgeday", "Sunday"};
// The era of the years.
inline constexpr std::string_view EraTag = "AR";

// Fails for a negative count, and with an overflow for a year past 32 bits.
VuldoOriginalWorldDateTimeV01 ProjectDateTime(std::int64_t world_minutes);

// "midnight", "at night", "early morning", "in the morning", "noon", "in the afternoon" or "in the evening".
std::string_view TimeOfDayPhrase(std::int32_t hour);
// The weekday of a day of the month, 1..30.
std::string_view SourceWeekdayName(std::int32_t day_of_month);
// "st", "nd", "rd" or "th".
std::string_view OrdinalSuffix(std::int32_t day);

// "1:30 in the afternoon": the 12-hour clock and the day-part word. "midnight" and "noon" name the full
// hour alone: 12:05 reads "12:05 at night", 12:45 by day "12:45 in the afternoon".
std::string FormatTime(const VuldoOriginalWorldDateTimeV01& value);
std::string FormatTime(std::int64_t world_minutes);
// "Moonday, 1st of Emberfall in the year AR 389".
std::string FormatDate(const VuldoOriginalWorldDateTimeV01& value);
std::string FormatDate(std::int64_t world_minutes);
// The time, two blanks, the date.
std::string FormatDateTime(std::int64_t world_minutes);

// The timer step alone.
VuldoOriginalWorldClockStepV01 AdvanceActiveGameplay(VuldoWorldMapRuntimeStateV01& state,
                                                     double elapsed_seconds);
// The timer step and, when it added a minute, the temple blessing's week clock and one minute of the
// character's timed effects.
VuldoOriginalWorldClockStepV01 AdvanceActiveGameplay(VuldoWorldMapRuntimeStateV01& state,
                                                     VuldoGlobalRpgStateV01& rpg, double elapsed_seconds);

}  // namespace vuldo::VuldoOriginalWorldClockRuntimeV01
