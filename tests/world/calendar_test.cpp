/*
 * Pins down how a count of world minutes becomes dates, clock steps, saved time and dated journal
 * records. Each test builds its own state, so they can run in any order. The clock tests feed real
 * seconds into a state that carries part of a minute as ticks, and the blessing tests follow the
 * resulting minute across week boundaries. The time tests keep the world clock and the rest
 * projection equal on load, rest and save. The journal tests reuse the calendar's date line, so a
 * change to its wording also shifts the byte counts there.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/error_matchers.h"
#include "world/calendar/canonical_world_time.h"
#include "world/calendar/world_clock.h"
#include "world/journal/journal.h"

namespace vuldo {
namespace {

namespace Clock = VuldoOriginalWorldClockRuntimeV01;
namespace Time = VuldoCanonicalWorldTimeV01;
namespace Journal = VuldoOriginalJournalRuntimeV01;

// A year is 12 * 30 * 1440 = 518400 minutes, and months count from 0 while days count from 1. So
// 346320 = 240 * 1440 + 720 is day index 240: month 240 / 30 = 8, day 1, at noon. The pair 518400
// - 1 and 518400 checks the year rollover from both sides.
TEST(Calendar, ProjectsMinutesIntoThirtyDayMonthsFromYear389) {
  const struct {
    std::int64_t Minutes;
    std::int32_t Year, Month, Day, Hour, Minute;
    const char* Time;
  } cases[] = {
      {0, 389, 0, 1, 0, 0, "12:00 midnight"},
      {5, 389, 0, 1, 0, 5, "12:05 at night"},
      {346320, 389, 8, 1, 12, 0, "12:00 noon"},
      {346320 + 45, 389, 8, 1, 12, 45, "12:45 in the afternoon"},
      {346320 + 90, 389, 8, 1, 13, 30, "1:30 in the afternoon"},
      {518400, 390, 0, 1, 0, 0, "12:00 midnight"},
      {518400 - 1, 389, 11, 30, 23, 59, "11:59 at night"},
      {43200 + 2 * 1440 + 6 * 60, 389, 1, 3, 6, 0, "6:00 in the morning"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Minutes);
    const auto value = Clock::ProjectDateTime(c.Minutes);
    EXPECT_EQ(value.Year, c.Year);
    EXPECT_EQ(value.MonthIndex, c.Month);
    EXPECT_EQ(value.MonthName, Clock::SourceMonthNames[static_cast<std::size_t>(c.Month)]);
    EXPECT_EQ(value.DayOfMonth, c.Day);
    EXPECT_EQ(value.Hour, c.Hour);
    EXPECT_EQ(value.Minute, c.Minute);
    // The absolute day index counts from 0 at minute 0 and never restarts with a month or year,
    // unlike DayOfMonth.
    EXPECT_EQ(value.AbsoluteDayIndex, c.Minutes / 1440);
    EXPECT_EQ(Clock::FormatTime(c.Minutes), c.Time);
  }
  EXPECT_VULDO_ERROR(Clock::ProjectDateTime(-1), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(Clock::FormatDate(-1), ErrorKind::ArgumentOutOfRange, ::testing::_);
  // The largest 64-bit count is about 1.8e13 years of 518400 minutes, so the projection must
  // report overflow and not return a wrapped year.
  EXPECT_VULDO_ERROR(Clock::ProjectDateTime(std::numeric_limits<std::int64_t>::max()), ErrorKind::Overflow,
                     ::testing::_);
}

// The array index is the hour itself. Midnight and noon each own just their one hour, and "at
// night" appears on both sides of midnight, so the phrase can't be chosen from a single ascending
// list of distinct ranges.
TEST(Calendar, DayPartWordsCoverEveryHour) {
  const char* expected[24] = {"midnight",
                              "at night",
                              "at night",
                              "early morning",
                              "early morning",
                              "early morning",
                              "in the morning",
                              "in the morning",
                              "in the morning",
                              "in the morning",
                              "in the morning",
                              "in the morning",
                              "noon",
                              "in the afternoon",
                              "in the afternoon",
                              "in the afternoon",
                              "in the afternoon",
                              "in the afternoon",
                              "in the evening",
                              "in the evening",
                              "in the evening",
                              "at night",
                              "at night",
                              "at night"};
  for (int hour = 0; hour < 24; ++hour) EXPECT_EQ(Clock::TimeOfDayPhrase(hour), expected[hour]) << hour;
  EXPECT_VULDO_ERROR(Clock::TimeOfDayPhrase(24), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(Calendar, WeekdayFollowsTheDayOfTheMonthAndSuffixesFollowEnglish) {
  // The weekday index is the day of the month modulo 7, so 7, 14, 21 and 28 give index 0, and 1, 8
  // and 15 give index 1.
  for (int day : {7, 14, 21, 28})
    EXPECT_EQ(Clock::SourceWeekdayName(day), Clock::SourceWeekdayNames[0]) << day;
  for (int day : {1, 8, 15, 22, 29})
    EXPECT_EQ(Clock::SourceWeekdayName(day), Clock::SourceWeekdayNames[1]) << day;
  EXPECT_VULDO_ERROR(Clock::SourceWeekdayName(0), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(Clock::SourceWeekdayName(31), ErrorKind::ArgumentOutOfRange, ::testing::_);

  // The last two digits have to be looked at before the last one: 111 ends in 1 but takes "th"
  // because of its 11, while 101 takes "st" and 122 takes "nd".
  const struct {
    int Day;
    const char* Suffix;
  } suffixes[] = {{1, "st"},   {2, "nd"},   {3, "rd"},   {4, "th"},  {11, "th"}, {12, "th"},
                  {13, "th"},  {21, "st"},  {22, "nd"},  {23, "rd"}, {30, "th"}, {101, "st"},
                  {111, "th"}, {112, "th"}, {113, "th"}, {122, "nd"}};
  for (const auto& c : suffixes) EXPECT_EQ(Clock::OrdinalSuffix(c.Day), c.Suffix) << c.Day;
}

TEST(Calendar, LongDateNamesWeekdayDayMonthEraAndYear) {
  EXPECT_EQ(Clock::FormatDate(346320), "Moonday, 1st of Emberfall in the year AR 389");
  // Twenty days after the 1st is the 21st, and 21 % 7 = 0 picks the first weekday name; one day
  // later 22 % 7 = 1 brings back the name that the 1st has.
  EXPECT_EQ(Clock::FormatDate(346320 + 20 * 1440), "Lampday, 21st of Emberfall in the year AR 389");
  EXPECT_EQ(Clock::FormatDate(346320 + 21 * 1440), "Moonday, 22nd of Emberfall in the year AR 389");
  // The combined form puts two spaces between the time and the date.
  EXPECT_EQ(Clock::FormatDateTime(346320), "12:00 noon  Moonday, 1st of Emberfall in the year AR 389");
}

// Seconds are turned into ticks and added to the ticks already held. At 90 or more the clock gains
// one minute and the ticks restart at 0. A 100 second stall yields about 1820 ticks, enough for 20
// minutes, yet minute 100 only becomes 101.
TEST(WorldClock, AStepAddsAtMostOneMinuteAndDropsTheExcess) {
  const double per_tick = 1.0 / Clock::PitTicksPerSecond;
  const struct {
    const char* Name;
    double StartTicks;
    double Seconds;
    std::int64_t StartMinutes;
    const char* Disposition;
    std::int64_t EndMinutes;
    double EndTicks;
    bool Hour, Day;
  } cases[] = {
      {"nothing", 0, 0, 100, "SOURCE_90_TICK_THRESHOLD_NOT_REACHED", 100, 0, false, false},
      {"stalled frame", 0, 100, 100, "SOURCE_90_TICK_THRESHOLD_EXCESS_DISCARDED", 101, 0, false, false},
      // 1 / 18.206512451171875 is exact enough that one tick's worth of seconds brings 89 to exactly 90.
      {"exact", 89, per_tick, 100, "SOURCE_90_TICK_THRESHOLD_EXACT", 101, 0, false, false},
      {"new hour", 89.5, 1, 59, "SOURCE_90_TICK_THRESHOLD_EXCESS_DISCARDED", 60, 0, true, false},
      {"new day", 89.5, 1, 1439, "SOURCE_90_TICK_THRESHOLD_EXCESS_DISCARDED", 1440, 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoWorldMapRuntimeStateV01 state;
    state.WorldMinutes = c.StartMinutes;
    state.SourcePitTicksSinceMinute = c.StartTicks;
    const auto step = Clock::AdvanceActiveGameplay(state, c.Seconds);
    EXPECT_EQ(step.Disposition, c.Disposition);
    EXPECT_EQ(step.RuntimeId, "VULDO_ORIGINAL_WORLD_CLOCK_RUNTIME_V01");
    EXPECT_EQ(state.WorldMinutes, c.EndMinutes);
    EXPECT_EQ(step.EndingWorldMinutes, c.EndMinutes);
    EXPECT_EQ(step.StartingPitTicks, c.StartTicks);
    EXPECT_EQ(step.EndingPitTicks, c.EndTicks);
    // In these cases the minute flag and the sequence both follow from the difference between end
    // and start, which is 0 or 1; the sequence starts at 0 in a fresh state.
    EXPECT_EQ(step.MinuteAdvanced, c.EndMinutes != c.StartMinutes);
    EXPECT_EQ(state.SourceClockMinuteSequence, c.EndMinutes - c.StartMinutes);
    EXPECT_EQ(step.HourChanged, c.Hour);
    EXPECT_EQ(step.DayChanged, c.Day);
  }
}

TEST(WorldClock, ExactThresholdNeedsTheUnfusedMultiplyAndAdd) {
  VuldoWorldMapRuntimeStateV01 state;
  state.SourcePitTicksSinceMinute = 89.0;
  const double seconds = 1.0 / Clock::PitTicksPerSecond;
  // Establishes that the plain arithmetic lands on 90 before the clock is asked to. Doubles near
  // 90 lie about 1.4e-14 apart, so a last-digit error in a product close to 1 vanishes once 89 is
  // added.
  ASSERT_EQ(seconds * Clock::PitTicksPerSecond + 89.0, 90.0);
  EXPECT_EQ(Clock::AdvanceActiveGameplay(state, seconds).Disposition, "SOURCE_90_TICK_THRESHOLD_EXACT");

  // Two seconds give about 36.4 ticks, below the threshold, so the fraction is kept in full for
  // the next step.
  VuldoWorldMapRuntimeStateV01 partial;
  const auto step = Clock::AdvanceActiveGameplay(partial, 2.0);
  EXPECT_EQ(partial.SourcePitTicksSinceMinute, 2.0 * 18.206512451171875);
  EXPECT_FALSE(step.MinuteAdvanced);
}

TEST(WorldClock, RefusesBadSecondsAndUnsoundStatesWithoutChangingThem) {
  VuldoWorldMapRuntimeStateV01 state;
  state.WorldMinutes = 10;
  // The state is valid here, so the error can only come from the seconds: they must be finite and
  // not negative.
  for (double seconds :
       {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    EXPECT_VULDO_ERROR(Clock::AdvanceActiveGameplay(state, seconds), ErrorKind::ArgumentOutOfRange,
                       ::testing::_);

  // Valid ticks lie from 0 up to but not including 90, since a step that reaches 90 resets them to
  // 0. The NaN row matters because NaN makes ordinary range comparisons false.
  const struct {
    std::int64_t Minutes, Sequence;
    double Ticks;
  } unsound[] = {
      {-1, 0, 0}, {0, -1, 0}, {0, 0, 90}, {0, 0, -0.5}, {0, 0, std::numeric_limits<double>::quiet_NaN()}};
  for (const auto& c : unsound) {
    VuldoWorldMapRuntimeStateV01 bad;
    bad.WorldMinutes = c.Minutes;
    bad.SourceClockMinuteSequence = c.Sequence;
    bad.SourcePitTicksSinceMinute = c.Ticks;
    // One hundred seconds would be enough to add a minute, so the unchanged minute count below
    // shows that the state is checked before it is advanced.
    EXPECT_VULDO_ERROR(Clock::AdvanceActiveGameplay(bad, 100), ErrorKind::InvalidData,
                       "Original world-clock state is invalid.");
    EXPECT_EQ(bad.WorldMinutes, c.Minutes);
  }

  VuldoWorldMapRuntimeStateV01 last;
  last.WorldMinutes = std::numeric_limits<std::int64_t>::max();
  last.SourcePitTicksSinceMinute = 50;
  EXPECT_VULDO_ERROR(Clock::AdvanceActiveGameplay(last, 100), ErrorKind::Overflow, ::testing::_);
  // The ticks are already back at 0 when adding the minute overflows, so this error, unlike the
  // ones above, leaves the state changed.
  EXPECT_EQ(last.SourcePitTicksSinceMinute, 0);
}

// A week is 7 * 1440 = 10080 minutes. Ten seconds make about 182 ticks, so each such step adds one
// minute; the first ends at 10079, still in week 0, and the last enters week 1 and clears the
// adjustment.
TEST(WorldClock, GameplayStepEndsTheBlessingAtAWeekBoundary) {
  VuldoGlobalRpgStateV01 rpg;
  rpg.TempleBlessingHitThresholdAdjustment = 5;
  VuldoWorldMapRuntimeStateV01 state;
  state.WorldMinutes = 10078;
  Clock::AdvanceActiveGameplay(state, rpg, 10);
  EXPECT_EQ(rpg.TempleBlessingHitThresholdAdjustment, 5);
  Clock::AdvanceActiveGameplay(state, rpg, 1);  // below a minute's ticks: nothing happens
  EXPECT_EQ(state.WorldMinutes, 10079);
  Clock::AdvanceActiveGameplay(state, rpg, 10);
  EXPECT_EQ(state.WorldMinutes, 10080);
  EXPECT_EQ(rpg.TempleBlessingHitThresholdAdjustment, 0);
}

// The week number, minutes / 10080, is compared by its low byte. From 10079 to 10080 it goes from
// 0 to 1 and the blessing ends after a single minute, while 256 weeks wrap back to 0 and look like
// no change. 255 weeks still differ.
TEST(CanonicalWorldTime, TempleBlessingCountsWeeksInOneByte) {
  const struct {
    std::int64_t From, To;
    bool Kept;
  } cases[] = {{10079, 10080, false}, {0, 10079, true}, {0, 256 * 10080, true}, {0, 255 * 10080, false}};
  for (const auto& c : cases) {
    VuldoGlobalRpgStateV01 rpg;
    rpg.TempleBlessingHitThresholdAdjustment = 3;
    Time::AdvanceTempleBlessingClock(rpg, c.From, c.To);
    EXPECT_EQ(rpg.TempleBlessingHitThresholdAdjustment, c.Kept ? 3 : 0) << c.From << ".." << c.To;
  }
  VuldoGlobalRpgStateV01 rpg;
  // Equal or later end times are the only valid input; an end before the start is refused.
  EXPECT_VULDO_ERROR(Time::AdvanceTempleBlessingClock(rpg, 10, 9), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
}

TEST(CanonicalWorldTime, ReconcilesSavesOfEachSchema) {
  // A null Error marks a row that must succeed, and Expected is read only for those. In the schema
  // 4 row a world time of 0 takes over the rest value, in the schema 3 row a nonzero 700 wins over
  // it, and in the schema 6 row two zeros become the starting time 346320.
  const struct {
    std::int32_t Version;
    std::int64_t World, Rest, Expected;
    const char* Error;
  } cases[] = {
      {4, 0, 500000, 500000, nullptr},
      {3, 700, 500000, 700, nullptr},
      {6, 0, 0, 346320, nullptr},
      {5, 1000, 1000, 1000, nullptr},
      {7, 1000, 1000, 1000, nullptr},
      {5, 1000, 2000, 0, "Canonical world time and RestCamp projection do not match."},
      {8, 1000, 1000, 0, "Game-start world-time migration schema is unsupported."},
      {4, -1, 0, 0, "Saved world time cannot be negative."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    VuldoWorldMapRuntimeStateV01 clock;
    clock.WorldMinutes = c.World;
    // Reconciling writes through both arguments, so the row's rest value needs a modifiable copy.
    std::int64_t rest = c.Rest;
    if (c.Error != nullptr) {
      EXPECT_VULDO_ERROR(Time::ReconcileAfterLoad(clock, rest, c.Version), ErrorKind::InvalidData, c.Error);
      continue;
    }
    Time::ReconcileAfterLoad(clock, rest, c.Version);
    EXPECT_EQ(clock.WorldMinutes, c.Expected);
    EXPECT_EQ(rest, c.Expected);
  }
}

TEST(CanonicalWorldTime, ARestsTimeReachesTheWorldClock) {
  VuldoWorldMapRuntimeStateV01 clock;
  clock.WorldMinutes = 10000;
  VuldoGlobalRpgStateV01 rpg;
  rpg.TempleBlessingHitThresholdAdjustment = 2;
  // The eight hours run from 10000 to 10480 and pass the week boundary at 10080, so committing a
  // rest must also advance the blessing clock.
  Time::CommitRestTime(clock, 10000 + 8 * 60, &rpg);
  EXPECT_EQ(clock.WorldMinutes, 10480);
  EXPECT_EQ(rpg.TempleBlessingHitThresholdAdjustment, 0);

  EXPECT_VULDO_ERROR(Time::CommitRestTime(clock, 10479, &rpg), ErrorKind::InvalidData,
                     "Rest world time cannot move backward.");
  EXPECT_EQ(clock.WorldMinutes, 10480);
  // The target 10500 lies ahead of 10480, so the missing RPG state is the sole reason for this
  // refusal.
  EXPECT_VULDO_ERROR(Time::CommitRestTime(clock, 10500, nullptr), ErrorKind::InvalidData,
                     "Rest RPG state is required.");

  std::int64_t rest = 0;
  // Saving copies the world clock into the rest value, never the other way round; validation then
  // demands that the two be equal.
  Time::SynchronizeForSave(clock, rest);
  EXPECT_EQ(rest, 10480);
  EXPECT_VULDO_ERROR(Time::Validate(clock, 1), ErrorKind::InvalidData,
                     "Canonical world time and RestCamp projection diverged.");
}

// The fixed time token gives the entries the same 44 character date line, so a record's size is 48
// bytes plus its text.
VuldoJournalEntryV01 Entry(std::string id, std::string text) {
  return {.StableId = std::move(id), .Text = std::move(text), .TimeToken = 346320};
}

TEST(Journal, ClassicRecordFramesTheDateAndText) {
  EXPECT_EQ(Journal::SourceRecord(Entry("A", "Find the key.")),
            "&Moonday, 1st of Emberfall in the year AR 389\nFind the key. *");
  VuldoJournalEntryV01 untimed{.StableId = "B", .Text = "x"};
  // An entry without a time token is dated as if it carried 346320.
  EXPECT_EQ(Journal::SourceRecord(untimed), Journal::SourceRecord("x", 346320));
  // "é" is one UTF-16 unit and counts one byte; the date line is 44 characters.
  VuldoJournalStateV01 journal;
  journal.Entries.push_back(Entry("C", "\xC3\xA9"));
  EXPECT_EQ(Journal::SourceByteCount(journal), 1 + 44 + 1 + 1 + 2);
}

TEST(Journal, AFullJournalDropsItsOldestEntry) {
  // Each record of 100 characters of text is 1 + 44 + 1 + 100 + 2 = 148 bytes.
  const std::string text(100, 'a');
  // The record for "c" takes 49 bytes. Added to 1999 it leaves all 14 entries in place, but added
  // to 2000 it pushes out E0, the oldest, and 13 remain.
  const struct {
    std::int64_t TargetBytes;
    bool Dropped;
  } cases[] = {{1999, false}, {2000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.TargetBytes);
    VuldoJournalStateV01 journal;
    for (int i = 0; i < 12; ++i) Journal::Append(journal, Entry("E" + std::to_string(i), text));
    // 12 × 148 = 1776; the last entry's text fills the remainder.
    const auto remainder = static_cast<std::size_t>(c.TargetBytes - 1776 - 48);
    Journal::Append(journal, Entry("FILL", std::string(remainder, 'b')));
    // Guards the setup: an entry dropped while filling would make the total miss its target.
    ASSERT_EQ(Journal::SourceByteCount(journal), c.TargetBytes);
    Journal::Append(journal, Entry("NEW", "c"));
    EXPECT_EQ(journal.Entries.size(), c.Dropped ? 13u : 14u);
    EXPECT_EQ(journal.Entries.front().StableId, c.Dropped ? "E1" : "E0");
    EXPECT_EQ(journal.Entries.back().StableId, "NEW");
  }

  // A 5048 byte record is accepted into an empty journal and not cut short; the next append then
  // removes it whole, even though that leaves only the new entry.
  VuldoJournalStateV01 huge;
  Journal::Append(huge, Entry("BIG", std::string(5000, 'z')));
  Journal::Append(huge, Entry("NEXT", "y"));
  ASSERT_EQ(huge.Entries.size(), 1u);
  EXPECT_EQ(huge.Entries[0].StableId, "NEXT");
}

TEST(Journal, RefusesBlankAndRepeatedIds) {
  VuldoJournalStateV01 journal;
  Journal::Append(journal, Entry("Q", "one"));
  // The repeated id is refused although the text differs, and the first entry's text must survive.
  EXPECT_VULDO_ERROR(Journal::Append(journal, Entry("Q", "two")), ErrorKind::InvalidOperation,
                     "DUPLICATE_QUEST_JOURNAL_ENTRY:Q");
  // An id made of a space counts as missing, so a check for an empty string alone would not do.
  EXPECT_VULDO_ERROR(Journal::Append(journal, Entry(" ", "two")), ErrorKind::InvalidData,
                     "JOURNAL_STABLE_ID_REQUIRED");
  ASSERT_EQ(journal.Entries.size(), 1u);
  EXPECT_EQ(journal.Entries[0].Text, "one");
}

}  // namespace
}  // namespace vuldo
