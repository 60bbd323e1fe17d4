// A town's notice of the day's holiday: its text, once a day for the whole world, and none off a holiday,
// off a settlement map or in the central province.
#include "shell/quests/holiday_notices.h"

#include <gtest/gtest.h>

#include "newgame/game_state.h"
#include "support/world/test_world.h"
#include "world/holidays/holidays.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

using testing::TestLocationId;
using testing::TestWorldLocations;

class HolidayNoticesTest : public ::testing::Test {
 protected:
  HolidayNoticesTest() : palaces_(VuldoPalaceRegistryV01::Build(TestWorldLocations())) {
    holidays_.push_back({.SourceIndex = 4, .DayOfYear = 120, .Name = "Seedfall"});
    holidays_.push_back({.SourceIndex = 10, .DayOfYear = 243, .Name = "Hearthwarming"});
    game_.Universal.WorldMap.WorldMinutes = 360 * 1440 + 243 * 1440 + 600;
  }

  std::optional<HolidayNotice> NoticeAt(const std::string& location_id, std::string_view family) {
    game_.Universal.WorldMap.CurrentLocationId = location_id;
    return HolidayNoticeFor(game_, family,
                            {.Locations = &TestWorldLocations(),
                             .Palaces = &palaces_,
                             .Holidays = &holidays_,
                             .Template =
                                 [](std::int32_t index) {
                                   return "Notice " + std::to_string(index) +
                                          ": the %t of %cn, a %ct of %lp, feasts at %tem.";
                                 },
                             .TempleName = [](std::int64_t) { return std::string("the Shrine of Ash"); }});
  }

  VuldoNewGameStateV01 game_;
  VuldoPalaceRegistryV01 palaces_;
  std::vector<VuldoOriginalHolidayDefinitionV01> holidays_;
};

TEST_F(HolidayNoticesTest, ATownOnAHolidayShowsItsNoticeOnceThatDay) {
  const std::optional<HolidayNotice> notice = NoticeAt(TestLocationId(1, 9), "SETTLEMENT_TOWN");
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->HolidayName, "Hearthwarming");
  EXPECT_EQ(notice->EventId, VuldoOriginalHolidayRuntimeV01::NoticeEventId(
                                 game_.Universal.WorldMap.WorldMinutes, holidays_[1]));
  const std::string title = palaces_.Require(TestLocationId(1, 9)).RulerTitle;
  EXPECT_EQ(notice->Text,
            "Notice 10: the " + title + " of Place 1-9, a town of Realm 1, feasts at the Shrine of Ash.");

  // The notice names the day and the holiday, not the town: no other settlement shows it that day.
  game_.QuestRuntime().PresentedTextEventIds.insert(notice->EventId);
  EXPECT_FALSE(NoticeAt(TestLocationId(1, 9), "SETTLEMENT_TOWN").has_value());
  EXPECT_FALSE(NoticeAt(TestLocationId(3, 0), "SETTLEMENT_CITY").has_value());
  // The same holiday a year later is a new notice.
  game_.Universal.WorldMap.WorldMinutes += 360 * 1440;
  EXPECT_TRUE(NoticeAt(TestLocationId(3, 0), "SETTLEMENT_CITY").has_value());
}

TEST_F(HolidayNoticesTest, NoNoticeOffAHolidayOffASettlementMapOrInTheCentralProvince) {
  EXPECT_FALSE(NoticeAt(TestLocationId(8, 0), "SETTLEMENT_CITY").has_value());
  EXPECT_FALSE(NoticeAt(TestLocationId(1, 9), "PALACE_INTERIOR").has_value());
  EXPECT_FALSE(NoticeAt(TestLocationId(1, 32), "SETTLEMENT_TOWN").has_value());
  game_.Universal.WorldMap.WorldMinutes += 1440;
  EXPECT_FALSE(NoticeAt(TestLocationId(1, 9), "SETTLEMENT_TOWN").has_value());
}

}  // namespace
}  // namespace vuldo
