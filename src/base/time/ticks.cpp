/*
 * Converts ticks, which count from 0001-01-01, to and from calendar fields, Unix time and text.
 * Dates go through a day count relative to 1970-01-01, which `UnixEpochDays` shifts to the origin
 * of the ticks. `ToCivil` and `FromCivil` check their ranges and fail on bad input, and the
 * formatters rely on `ToCivil` for that. `TryParseIso8601` instead tests each field before it
 * calls `FromCivil`, so that bad text gives nothing rather than a failure.
 */
#include "base/time/ticks.h"

#include <cstdlib>
#include <iterator>

#include <fmt/format.h>

#include "base/error.h"

namespace vuldo {
namespace {

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochDays = UnixEpochTicks / TicksPerDay;

// Days since 1970-01-01 of a proleptic Gregorian date; the calendar repeats every 400 years (146097 days),
// and counting years from March puts the leap day last.
constexpr std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // January and February count as the last months of the year before.
  year -= month <= 2;
  // Division truncates toward zero, so a negative year is shifted first to round down to its era.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 31 for April (m =
  // 1), 61 for May (m = 2).
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 719468 is the number of days from 0000-03-01, where era 0 begins, to 1970-01-01.
  return era * 146097 + day_of_era - 719468;
}

struct Date {
  std::int64_t Year;
  std::int64_t Month;
  std::int64_t Day;
};

constexpr Date CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t day_of_era = days - era * 146097;
  // Takes out the leap days before dividing by 365. Day 1460, the leap day that ends the fourth
  // year, becomes 1459 and so stays in year 3 counted from zero; 1460 / 365 would give 4.
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Inverts the month formula above: day 30 gives 152 / 153 = 0, March, and day 31 gives 157 / 153
  // = 1, April.
  const std::int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const std::int64_t day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
  const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
  // Undoes the March start: January and February belong to the next calendar year.
  return {year_of_era + era * 400 + (month <= 2), month, day};
}

// Ties the calendar arithmetic to the tick constants at compile time.
static_assert(DaysFromCivil(1, 1, 1) == -UnixEpochDays);
static_assert(DaysFromCivil(1970, 1, 1) == 0);

constexpr bool IsLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month indexes the table, so callers must have checked that it is 1 to 12.
constexpr std::int32_t DaysInMonth(std::int64_t year, std::int64_t month) {
  constexpr std::int32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

void RequireTicks(std::int64_t ticks) { RequireInRange(ticks >= 0 && ticks <= MaxTicks, "ticks"); }

}  // namespace

CivilTime ToCivil(std::int64_t ticks) {
  RequireTicks(ticks);
  // The ticks are not negative here, so the division and the remainder split them cleanly into
  // whole days and the time within the day.
  const Date date = CivilFromDays(ticks / TicksPerDay - UnixEpochDays);
  const std::int64_t in_day = ticks % TicksPerDay;
  return {
      .Year = static_cast<std::int32_t>(date.Year),
      .Month = static_cast<std::int32_t>(date.Month),
      .Day = static_cast<std::int32_t>(date.Day),
      .Hour = static_cast<std::int32_t>(in_day / TicksPerHour),
      .Minute = static_cast<std::int32_t>(in_day % TicksPerHour / TicksPerMinute),
      .Second = static_cast<std::int32_t>(in_day % TicksPerMinute / TicksPerSecond),
      .Fraction = static_cast<std::int32_t>(in_day % TicksPerSecond),
  };
}

std::int64_t FromCivil(const CivilTime& civil) {
  RequireInRange(civil.Year >= 1 && civil.Year <= 9999, "Year");
  // Must come before the check of the day, which looks the month up in `DaysInMonth`.
  RequireInRange(civil.Month >= 1 && civil.Month <= 12, "Month");
  RequireInRange(civil.Day >= 1 && civil.Day <= DaysInMonth(civil.Year, civil.Month), "Day");
  RequireInRange(civil.Hour >= 0 && civil.Hour < 24, "Hour");
  RequireInRange(civil.Minute >= 0 && civil.Minute < 60, "Minute");
  RequireInRange(civil.Second >= 0 && civil.Second < 60, "Second");
  RequireInRange(civil.Fraction >= 0 && civil.Fraction < TicksPerSecond, "Fraction");
  const std::int64_t days = DaysFromCivil(civil.Year, civil.Month, civil.Day) + UnixEpochDays;
  return days * TicksPerDay + civil.Hour * TicksPerHour + civil.Minute * TicksPerMinute +
         civil.Second * TicksPerSecond + civil.Fraction;
}

std::int64_t TicksFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  // Keeps the arithmetic inside 64 bits for any input before the range check.
  constexpr std::int64_t max_seconds = (MaxTicks - UnixEpochTicks) / TicksPerSecond + 1;
  // The bounds leave a second to spare at each end; `RequireTicks` below then makes the exact
  // check on the sum.
  constexpr std::int64_t min_seconds = -UnixEpochTicks / TicksPerSecond - 1;
  RequireInRange(seconds >= min_seconds && seconds <= max_seconds, "seconds");
  RequireInRange(nanoseconds >= 0 && nanoseconds < 1'000'000'000, "nanoseconds");
  // A tick is 100 ns and the rest is dropped, so 199 ns count as one tick. The nanoseconds always
  // add: half a second before 1970 is -1 second and 500'000'000 ns.
  const std::int64_t ticks = UnixEpochTicks + seconds * TicksPerSecond + nanoseconds / 100;
  RequireTicks(ticks);
  return ticks;
}

// Every field has a fixed width with leading zeros, so these texts sort in order of time.
std::string FormatCompactUtc(std::int64_t utc_ticks) {
  const CivilTime t = ToCivil(utc_ticks);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}{:07}Z", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                     t.Second, t.Fraction);
}

std::string FormatIso8601(const DateTimeOffset& time) {
  const CivilTime t = ToCivil(time.LocalTicks());
  std::string text =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
  if (t.Fraction != 0) {
    // Trailing zeros go, so 1200000 is written ".12". The test for zero above ensures that a digit
    // remains after the point.
    std::string fraction = fmt::format(".{:07}", t.Fraction);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += fraction;
  }
  // The sign is written apart from the digits: -90 minutes gives "-01:30", where dividing the
  // negative value would put a sign in both parts.
  const std::int32_t offset = std::abs(time.OffsetMinutes);
  fmt::format_to(std::back_inserter(text), "{}{:02}:{:02}", time.OffsetMinutes < 0 ? '-' : '+', offset / 60,
                 offset % 60);
  return text;
}

std::optional<DateTimeOffset> TryParseIso8601(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&](int count, std::int32_t& out) {
    if (text.size() - at < static_cast<std::size_t>(count)) return false;
    out = 0;
    for (int i = 0; i < count; ++i, ++at) {
      if (text[at] < '0' || text[at] > '9') return false;
      out = out * 10 + (text[at] - '0');
    }
    return true;
  };
  // Moves only on a match, so an optional character such as '.' or 'Z' can be tried and the next
  // one tried in its place.
  const auto literal = [&](char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
  };
  CivilTime t;
  if (!digits(4, t.Year) || !literal('-') || !digits(2, t.Month) || !literal('-') || !digits(2, t.Day) ||
      !literal('T') || !digits(2, t.Hour) || !literal(':') || !digits(2, t.Minute) || !literal(':') ||
      !digits(2, t.Second)) {
    return std::nullopt;
  }
  if (literal('.')) {
    int count = 0;
    for (; count < 7 && at < text.size() && text[at] >= '0' && text[at] <= '9'; ++count, ++at) {
      t.Fraction = t.Fraction * 10 + (text[at] - '0');
    }
    // Refuses a point without digits, and an eighth digit, which is finer than a tick.
    if (count == 0 || (at < text.size() && text[at] >= '0' && text[at] <= '9')) return std::nullopt;
    // Scales a short fraction to ticks: ".5" is read as 5 and becomes 5000000.
    for (; count < 7; ++count) t.Fraction *= 10;
  }
  std::int32_t offset = 0;
  if (!literal('Z')) {
    // Looks at the sign before `literal` steps over it.
    const bool negative = at < text.size() && text[at] == '-';
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    if (!(literal('+') || literal('-')) || !digits(2, hours) || !literal(':') || !digits(2, minutes) ||
        hours > 14 || minutes > 59) {
      return std::nullopt;
    }
    offset = (negative ? -1 : 1) * (hours * 60 + minutes);
  }
  if (at != text.size()) return std::nullopt;
  // The month is tested before `DaysInMonth` uses it, and nothing that passes here makes
  // `FromCivil` fail.
  if (t.Year < 1 || t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > DaysInMonth(t.Year, t.Month) ||
      t.Hour > 23 || t.Minute > 59 || t.Second > 59) {
    return std::nullopt;
  }
  // The fields are local time, so the offset is taken away: 00:30 at +02:00 is 22:30 UTC on the
  // day before. Close to either end of the range this can leave it, hence the check that follows.
  const std::int64_t utc = FromCivil(t) - offset * TicksPerMinute;
  if (utc < 0 || utc > MaxTicks) return std::nullopt;
  return DateTimeOffset{utc, offset};
}

}  // namespace vuldo
