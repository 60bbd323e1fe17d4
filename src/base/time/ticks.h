// Points in time as 100-nanosecond ticks since 0001-01-01T00:00:00 on the proleptic Gregorian calendar.
//
// The one time scale of the game: file write times, save stamps, diagnostics names and the classic
// generator's seed all use it. A UTC time and a local time are both plain tick counts; `DateTimeOffset`
// pairs a UTC time with the local offset it was read at. Calendar years run from 1 to 9999.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vuldo {

inline constexpr std::int64_t TicksPerMicrosecond = 10;
inline constexpr std::int64_t TicksPerMillisecond = 10'000;
inline constexpr std::int64_t TicksPerSecond = 10'000'000;
inline constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
inline constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
inline constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
// 1970-01-01T00:00:00.
inline constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
// 9999-12-31T23:59:59.9999999.
inline constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

// A UTC time and the offset of local time from UTC at that moment.
struct DateTimeOffset {
  std::int64_t UtcTicks = 0;
  std::int32_t OffsetMinutes = 0;

  constexpr std::int64_t LocalTicks() const { return UtcTicks + OffsetMinutes * TicksPerMinute; }
  bool operator==(const DateTimeOffset&) const = default;
};

// A tick count broken into its calendar fields. `Fraction` is the ticks within the second, 0..9999999.
struct CivilTime {
  std::int32_t Year = 1;
  std::int32_t Month = 1;
  std::int32_t Day = 1;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;
  std::int32_t Fraction = 0;

  bool operator==(const CivilTime&) const = default;
};

// The ticks within the day, 0..TicksPerDay - 1.
constexpr std::int64_t TimeOfDayTicks(std::int64_t ticks) { return ticks % TicksPerDay; }

// Fails with an argument-out-of-range error for ticks outside 0..MaxTicks.
CivilTime ToCivil(std::int64_t ticks);
// Fails with an argument-out-of-range error for a field outside its calendar range.
std::int64_t FromCivil(const CivilTime& civil);

// Seconds and nanoseconds since the Unix epoch, as file systems and the system clock give them. Fails with an
// argument-out-of-range error outside 0..MaxTicks.
std::int64_t TicksFromUnix(std::int64_t seconds, std::int64_t nanoseconds);

// "yyyyMMddTHHmmssfffffffZ", the stamp in the names of diagnostics and retired files.
std::string FormatCompactUtc(std::int64_t utc_ticks);
// ISO 8601 extended form with the offset: "2024-05-01T12:30:00.25+00:00". The fraction appears only when it
// is not zero, with up to seven digits and no trailing zeros. The date and time are the local ones.
std::string FormatIso8601(const DateTimeOffset& time);
// Reads the form that FormatIso8601 writes, with "Z" also taken for "+00:00" and a fraction of one to seven
// digits; nothing for any other text or for a time outside 0..MaxTicks.
std::optional<DateTimeOffset> TryParseIso8601(std::string_view text);

}  // namespace vuldo
