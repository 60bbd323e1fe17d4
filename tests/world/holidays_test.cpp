/*
 * Builds a synthetic holiday module in memory and checks what the runtime reads out of it. Module
 * writes names, records and days at the runtime's own offsets, and RequireDefinitions turns those
 * bytes into the table that the lookups and price functions take together with a world minute.
 * Broken inputs are damaged copies of that module or a buffer cut short. Prices are counted in
 * quarters, with 4 as the ordinary price.
 */
#include "world/holidays/holidays.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Holidays = VuldoOriginalHolidayRuntimeV01;

// A module whose holiday i is "Feast i" on day 10 + 20 i, with service 4 + i % 4 and the factors 1, 2, 3, 5.
std::vector<std::uint8_t> Module() {
  // The filler is 0xEE rather than 0, so a name ends only where the loop writes a terminator. The
  // 30 bytes past DaysOffset hold 15 days of two bytes.
  std::vector<std::uint8_t> bytes(Holidays::DaysOffset + 30, 0xEE);
  std::size_t at = Holidays::NamesOffset;
  for (int i = 0; i < 15; ++i) {
    const std::string name = "Feast " + std::to_string(i);
    std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += name.size();
    // Names lie back to back, so where one starts depends on the lengths before it: "Feast 0" and
    // its zero take 8 bytes, and "Feast 1" follows at NamesOffset + 8.
    bytes[at++] = 0;
    const std::uint8_t record[6] = {static_cast<std::uint8_t>(4 + i % 4), 1, 1, 2, 3, 5};
    std::copy(record, record + 6,
              bytes.begin() + static_cast<std::ptrdiff_t>(Holidays::RecordsOffset + 6 * i));
    // Days are stored low byte first. The last one, 290 or 0x122, becomes 0x22 and 0x01, so the
    // table also covers days that need the high byte.
    const int day = 10 + 20 * i;
    bytes[Holidays::DaysOffset + 2 * i] = static_cast<std::uint8_t>(day & 0xFF);
    bytes[Holidays::DaysOffset + 2 * i + 1] = static_cast<std::uint8_t>(day >> 8);
  }
  return bytes;
}

// A year is 360 days of 1440 minutes: day 10 of year 1 starts at 370 x 1440 = 532800.
constexpr std::uint32_t DayStart(int day, int year = 0) {
  return static_cast<std::uint32_t>((year * 360 + day) * 1440);
}

TEST(Holidays, ReadsTheFifteenHolidaysOfTheExecutable) {
  const auto table = Holidays::RequireDefinitions(Module());
  ASSERT_EQ(table.size(), 15u);
  EXPECT_EQ(table[3], (VuldoOriginalHolidayDefinitionV01{3, 70, "Feast 3", 7, 1, 1, 2, 3, 5}));
  EXPECT_EQ(table[14].Name, "Feast 14");
  EXPECT_EQ(table[14].DayOfYear, 290);
}

TEST(Holidays, RefusesBrokenTables) {
  auto unordered = Module();
  // Changing the low byte is enough, because the old day 110 is below 256 and its high byte is
  // already 0.
  unordered[Holidays::DaysOffset + 2 * 5] = 30;  // day 30 after day 90
  auto long_name = Module();
  // Leaves no terminator before the records, so the reader has to stop at RecordsOffset instead of
  // running on into the next table.
  std::fill(long_name.begin() + Holidays::NamesOffset, long_name.begin() + Holidays::RecordsOffset, 'x');
  auto empty_name = Module();
  empty_name[Holidays::NamesOffset] = 0;
  auto late_day = Module();
  // 360 still follows the previous day, 270, so the order itself holds; the value is refused
  // because the days of a year run from 0 to 359.
  late_day[Holidays::DaysOffset + 28] = 104;  // 360 = 0x168
  late_day[Holidays::DaysOffset + 29] = 1;
  const struct {
    std::vector<std::uint8_t> Bytes;
    const char* Message;
  } cases[] = {{unordered, "ORIGINAL_HOLIDAY_DAY_ORDER_INVALID"},
               {late_day, "ORIGINAL_HOLIDAY_DAY_ORDER_INVALID"},
               {long_name, "ORIGINAL_HOLIDAY_NAME_BOUND_INVALID"},
               {empty_name, "ORIGINAL_HOLIDAY_NAME_BOUND_INVALID"},
               {std::vector<std::uint8_t>(Holidays::DaysOffset), "ORIGINAL_HOLIDAY_TABLE_OUT_OF_BOUNDS"}};
  for (const auto& c : cases)
    EXPECT_VULDO_ERROR(Holidays::RequireDefinitions(c.Bytes), ErrorKind::InvalidData, c.Message);
}

TEST(Holidays, FindsTheHolidayOfTheDayOfTheYear) {
  const auto table = Holidays::RequireDefinitions(Module());
  EXPECT_EQ(Holidays::At(table, std::int64_t{DayStart(10)})->SourceIndex, 0);
  // The last minute of day 10 still belongs to the holiday, and the next line shows that the year
  // is divided out.
  EXPECT_EQ(Holidays::At(table, std::int64_t{DayStart(10) + 1439})->SourceIndex, 0);
  EXPECT_EQ(Holidays::At(table, std::int64_t{DayStart(10, 1)})->SourceIndex, 0);
  EXPECT_FALSE(Holidays::At(table, std::int64_t{DayStart(11)}).has_value());
  EXPECT_FALSE(Holidays::At(table, std::int64_t{0}).has_value());
  EXPECT_VULDO_ERROR(Holidays::At(table, std::int64_t{-1}), ErrorKind::ArgumentOutOfRange, ::testing::_);

  // 346320 / 1440 is 240, padded to ten digits. The day is counted across years, so day 70 of year
  // 1 is 430 and gets its own notice id.
  EXPECT_EQ(Holidays::NoticeEventId(346320, table[3]), "VULDO-HOLIDAY-NOTICE-DAY-0000000240-SOURCE-03");
  EXPECT_NE(Holidays::NoticeEventId(DayStart(70), table[3]),
            Holidays::NoticeEventId(DayStart(70, 1), table[3]));
}

TEST(Holidays, PricesChangeOnlyOnTheHolidayOfTheirService) {
  const auto table = Holidays::RequireDefinitions(Module());
  // Holiday 0 (day 10) is an inn's, 1 (day 30) a temple's, 2 (day 50) an equipment shop's, 3 (day 70) the
  // mages guild's; their factors are Parameter2 1, room 2, Parameter4 3, Parameter5 5.
  const std::uint32_t inn = DayStart(10), temple = DayStart(30), shop = DayStart(50), guild = DayStart(70);
  EXPECT_EQ(Holidays::InnRoomPriceQuarters(table, inn), 2);
  EXPECT_EQ(Holidays::InnDrinkPriceQuarters(table, inn), 1);
  // One day later no holiday applies, so the price returns to four quarters. A temple's holiday
  // likewise leaves the inn at 4.
  EXPECT_EQ(Holidays::InnRoomPriceQuarters(table, inn + 1440), 4);
  EXPECT_EQ(Holidays::InnRoomPriceQuarters(table, temple), 4);
  EXPECT_EQ(Holidays::TempleHealingPriceQuarters(table, temple), 1);
  EXPECT_EQ(Holidays::TempleCurePriceQuarters(table, temple), 2);
  // A factor above 4 raises the amount: 5 quarters is a minimum donation one quarter higher than
  // usual.
  EXPECT_EQ(Holidays::TempleDonationMinimumQuarters(table, temple), 5);
  EXPECT_EQ(Holidays::EquipmentStockPriceQuarters(table, shop, VuldoItemFamilyV01::Weapon), 1);
  EXPECT_EQ(Holidays::EquipmentStockPriceQuarters(table, shop, VuldoItemFamilyV01::Shield), 2);
  EXPECT_EQ(Holidays::EquipmentStockPriceQuarters(table, shop, VuldoItemFamilyV01::Ammunition), 4);
  EXPECT_EQ(Holidays::EquipmentStockPriceQuarters(table, shop, VuldoItemFamilyV01::Clothing), 4);
  EXPECT_EQ(Holidays::GuildStockPriceQuarters(table, guild, VuldoCommerceStockKindV01::MagesGuildPotion), 5);
  EXPECT_EQ(Holidays::GuildStockPriceQuarters(table, guild, VuldoCommerceStockKindV01::MagesGuildMagicItem),
            3);
  EXPECT_EQ(Holidays::GuildStockPriceQuarters(table, guild, VuldoCommerceStockKindV01::Equipment), 4);
  EXPECT_EQ(Holidays::GuildServicePriceQuarters(table, guild, VuldoCommerceTransactionKindV01::GuildBuySpell),
            1);
  EXPECT_EQ(Holidays::GuildServicePriceQuarters(table, guild, VuldoCommerceTransactionKindV01::GuildIdentify),
            2);
  // Day 11 has no holiday, yet the unsupported transaction kind is still refused instead of
  // falling back to 4.
  EXPECT_VULDO_ERROR(Holidays::GuildServicePriceQuarters(table, inn + 1440,
                                                         VuldoCommerceTransactionKindV01::GuildCreateSpell),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(Holidays, CommerceTakesTheFactorsOfTheTable) {
  const auto table =
      std::make_shared<const VuldoOriginalHolidayTableV01>(Holidays::RequireDefinitions(Module()));
  // The factors handed to commerce must give the same numbers as the direct table functions,
  // including 4 on day 71, when the guild's holiday is over.
  const auto factors = Holidays::CommercePriceFactors(table);
  EXPECT_EQ(factors.InnRoomPriceQuarters(DayStart(10)), 2);
  EXPECT_EQ(factors.TempleDonationMinimumQuarters(DayStart(30)), 5);
  EXPECT_EQ(factors.StockPurchasePriceQuarters(DayStart(70), VuldoCommerceStockKindV01::MagesGuildMagicItem),
            3);
  EXPECT_EQ(factors.EquipmentPurchasePriceQuarters(DayStart(50), VuldoItemFamilyV01::Armor), 2);
  EXPECT_EQ(factors.GuildServicePriceQuarters(DayStart(71), VuldoCommerceTransactionKindV01::GuildIdentify),
            4);
}

}  // namespace
}  // namespace vuldo
