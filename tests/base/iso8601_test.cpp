/*
 * Runs a table of texts through TryParseIso8601 and, for those that read, writes the result back
 * with FormatIso8601 to get the same text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "base/time/ticks.h"

namespace vuldo {
namespace {

TEST(Iso8601, ReadsWhatItWritesAndRefusesAnythingElse) {
  // The times hold UTC ticks and an offset in minutes: 12:30:00.25+02:00 is 10:30:00.25 in UTC, so
  // two hours come off noon and 2,500,000 ticks go on.
  const std::int64_t noon = FromCivil({2024, 5, 1, 12, 30, 0, 0});
  const struct {
    std::string_view Text;
    std::optional<DateTimeOffset> Time;
  } cases[] = {
      {"2024-05-01T12:30:00+00:00", DateTimeOffset{noon, 0}},
      {"2024-05-01T12:30:00Z", DateTimeOffset{noon, 0}},
      {"2024-05-01T12:30:00.25+02:00", DateTimeOffset{noon + 2'500'000 - 2 * TicksPerHour, 120}},
      {"2024-05-01T12:30:00.0000001-01:30", DateTimeOffset{noon + 1 + 90 * TicksPerMinute, -90}},
      {"2024-05-01T12:30:00.00000001+00:00", std::nullopt},  // eight fraction digits
      {"2024-05-01T12:30:00.+00:00", std::nullopt},
      {"2024-05-01T12:30:00", std::nullopt},  // no offset
      {"2024-02-30T12:30:00Z", std::nullopt},
      {"2024-05-01 12:30:00Z", std::nullopt},
      {"2024-05-01T24:00:00Z", std::nullopt},
      {"0001-01-01T00:00:00+01:00", std::nullopt},  // before the first tick in UTC
      {"2024-05-01T12:30:00Z ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TryParseIso8601(c.Text), c.Time);
    // Z reads as offset zero but is written as +00:00, so those texts cannot come back unchanged.
    if (c.Time && !c.Text.ends_with('Z')) {
      EXPECT_EQ(FormatIso8601(*c.Time), c.Text);
    }
  }
}

}  // namespace
}  // namespace vuldo
