/*
 * Checks tick arithmetic and the clocks built on it against constants worked out by hand. The
 * calendar tests turn ticks into civil fields and back, then try the edges where a conversion must
 * throw Error. The clock tests compare the system clock with the standard library and the TZ
 * setting, while the fixed clocks are driven by hand. One test changes TZ for the whole process
 * and puts it back before checking its results.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/error.h"
#include "base/time/clock.h"
#include "base/time/ticks.h"

namespace vuldo {
namespace {

// 2024-05-01 is day 19844 after 1970-01-01: 54 years of 365 days, 13 leap days, then 31 + 29 + 31 + 30.
constexpr std::int64_t May1st2024 = UnixEpochTicks + 19844 * TicksPerDay;

TEST(Ticks, CalendarFieldsRoundTripAcrossTheWholeRange) {
  // A tick is 100 ns, so 2'500'000 ticks are a quarter of a second. Going back 62 days from 1 May
  // passes April (30) and March (31) and one day more, which lands on 29 February.
  const struct {
    std::int64_t Ticks;
    CivilTime Civil;
  } cases[] = {
      {0, {1, 1, 1, 0, 0, 0, 0}},
      {UnixEpochTicks, {1970, 1, 1, 0, 0, 0, 0}},
      {May1st2024 + 12 * TicksPerHour + 30 * TicksPerMinute + 2'500'000, {2024, 5, 1, 12, 30, 0, 2'500'000}},
      {May1st2024 - 62 * TicksPerDay, {2024, 2, 29, 0, 0, 0, 0}},
      {MaxTicks, {9999, 12, 31, 23, 59, 59, 9'999'999}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ticks);
    EXPECT_EQ(ToCivil(c.Ticks), c.Civil);
    EXPECT_EQ(FromCivil(c.Civil), c.Ticks);
  }
}

TEST(Ticks, LeapYearsFollowTheGregorianRule) {
  const auto days_between_feb28_and_mar1 = [](int year) {
    // Whole days separate the two midnights, so the division is exact: 2 with a 29 February
    // between them, 1 without.
    return (FromCivil({year, 3, 1}) - FromCivil({year, 2, 28})) / TicksPerDay;
  };
  EXPECT_EQ(days_between_feb28_and_mar1(2000), 2);
  EXPECT_EQ(days_between_feb28_and_mar1(2024), 2);
  EXPECT_EQ(days_between_feb28_and_mar1(1900), 1);
  EXPECT_EQ(days_between_feb28_and_mar1(2023), 1);
}

TEST(Ticks, RefusesValuesOutsideTheCalendar) {
  const CivilTime invalid[] = {
      {0, 1, 1},           {10000, 1, 1},          {2023, 13, 1},
      {1900, 2, 29},       {2024, 4, 31},          {2024, 1, 1, 24},
      {2024, 1, 1, 0, 60}, {2024, 1, 1, 0, 0, 60}, {2024, 1, 1, 0, 0, 0, 10'000'000},
  };
  for (const CivilTime& civil : invalid) {
    // The loop variable is a reference into the array, so the pointer difference is the index of
    // the failing case.
    SCOPED_TRACE(&civil - invalid);
    EXPECT_THROW(FromCivil(civil), Error);
  }
  EXPECT_THROW(ToCivil(-1), Error);
  EXPECT_THROW(ToCivil(MaxTicks + 1), Error);
}

TEST(Ticks, UnixTimesConvertToTicks) {
  EXPECT_EQ(TicksFromUnix(0, 0), UnixEpochTicks);
  // 999 ns hold nine whole ticks; the remaining 99 ns are dropped, not rounded up.
  EXPECT_EQ(TicksFromUnix(1, 999), UnixEpochTicks + TicksPerSecond + 9);
  EXPECT_EQ(TicksFromUnix(-UnixEpochTicks / TicksPerSecond, 0), 0);
  // Multiplying this many seconds by TicksPerSecond would overflow 64 bits, so the range has to be
  // checked first.
  EXPECT_THROW(TicksFromUnix(INT64_MAX, 0), Error);
  EXPECT_THROW(TicksFromUnix(0, 1'000'000'000), Error);
}

TEST(Ticks, FormatsStampsAndIsoTimes) {
  const std::int64_t noon = May1st2024 + 12 * TicksPerHour + 30 * TicksPerMinute;
  EXPECT_EQ(FormatCompactUtc(noon + 2'500'000), "20240501T1230002500000Z");
  EXPECT_EQ(FormatIso8601({noon + 2'500'000, 0}), "2024-05-01T12:30:00.25+00:00");
  EXPECT_EQ(FormatIso8601({noon, 0}), "2024-05-01T12:30:00+00:00");
  // The first value is UTC and the second an offset in minutes: 12:30 UTC at +120 prints as 14:30.
  // A single tick needs all seven decimals, while trailing zeros and an empty fraction are left
  // out.
  EXPECT_EQ(FormatIso8601({noon + 1, 120}), "2024-05-01T14:30:00.0000001+02:00");
  EXPECT_EQ(FormatIso8601({noon, -330}), "2024-05-01T07:00:00-05:30");
}

TEST(Clocks, SystemWallClockAgreesWithTheStandardClock) {
  const SystemWallClock clock;
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t expected =
      UnixEpochTicks + std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count() * 10;
  // Present-day tick counts exceed 2^53, so a double rounds them to steps of 128 ticks, far below
  // the five seconds allowed.
  EXPECT_NEAR(static_cast<double>(clock.UtcNow()), static_cast<double>(expected), 5.0 * TicksPerSecond);
}

TEST(Clocks, SystemWallClockUsesTheProcessTimeZone) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string restore = saved ? saved : "";
  // POSIX counts offsets west of Greenwich as positive, so -5:30 means 330 minutes east.
  setenv("TZ", "<+0530>-5:30", 1);
  tzset();
  const DateTimeOffset now = SystemWallClock{}.Now();
  if (saved) {
    setenv("TZ", restore.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  EXPECT_EQ(now.OffsetMinutes, 330);
  EXPECT_EQ(now.LocalTicks() - now.UtcTicks, 330 * TicksPerMinute);
}

TEST(Clocks, FixedFormsMoveOnlyWhenTold) {
  FixedWallClock wall{May1st2024, -60};
  EXPECT_EQ(wall.UtcNow(), May1st2024);
  EXPECT_EQ(wall.LocalNow(), May1st2024 - TicksPerHour);
  wall.Advance(TicksPerSecond);
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(wall.Now(), (DateTimeOffset{May1st2024 + TicksPerSecond, -60}));

  ManualMonotonicClock monotonic;
  EXPECT_EQ(monotonic.Now().count(), 0);
  monotonic.Advance(std::chrono::milliseconds(5));
  EXPECT_EQ(monotonic.Now(), std::chrono::milliseconds(5));
  EXPECT_THROW(monotonic.Advance(std::chrono::nanoseconds(-1)), Error);
}

}  // namespace
}  // namespace vuldo
