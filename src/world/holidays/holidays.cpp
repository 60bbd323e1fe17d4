/*
 * Reads the holiday table out of an unpacked module image and answers which holiday falls on a
 * minute and what it does to prices. Parsing checks name bounds and day order up front, so later
 * lookups can be a plain scan for the day of the year. The price functions differ only in the
 * service they ask for and the record field they read; without a matching holiday they give the
 * normal factor. The last function binds the table into a set of callbacks for the commerce rules.
 */
#include "world/holidays/holidays.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"

namespace vuldo::VuldoOriginalHolidayRuntimeV01 {
namespace {

// These are matched against the service type stored in each holiday's record.
constexpr std::uint8_t kInn = 4;
constexpr std::uint8_t kTemple = 5;
constexpr std::uint8_t kEquipment = 6;
constexpr std::uint8_t kMagesGuild = 7;
constexpr std::int32_t kNormalPrice = 4;

// The holiday of the day when it discounts `service`.
const VuldoOriginalHolidayDefinitionV01* HolidayOf(const VuldoOriginalHolidayTableV01& table,
                                                   std::uint32_t world_minutes, std::uint8_t service) {
  // 518400 is 360 days of 1440 minutes, so the day repeats each year: minute 519840 is day 1
  // again.
  const std::uint32_t day = world_minutes % 518400u / 1440u;
  for (const auto& holiday : table)
    if (holiday.DayOfYear == static_cast<std::int32_t>(day))
      return holiday.ServiceType == service ? &holiday : nullptr;
  return nullptr;
}

// The field is passed as a member pointer, so one lookup serves every price byte. A day without a
// discount for this service yields 4, the full price.
template <class Field>
std::int32_t Factor(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes,
                    std::uint8_t service, Field field) {
  const auto* holiday = HolidayOf(table, world_minutes, service);
  return holiday == nullptr ? kNormalPrice : std::int32_t{holiday->*field};
}

}  // namespace

// Three parallel areas are read for each index: a packed run of zero-terminated names, two-byte
// days and six-byte records. The first bad entry fails the whole read, so a partial table is not
// returned.
VuldoOriginalHolidayTableV01 RequireDefinitions(std::span<const std::uint8_t> unpacked_module) {
  RequireData(unpacked_module.size() >= DaysOffset + 2 * HolidayCount,
              "ORIGINAL_HOLIDAY_TABLE_OUT_OF_BOUNDS");
  VuldoOriginalHolidayTableV01 table;
  std::size_t position = NamesOffset;
  // Starting at -1 lets day 0 pass the rising-order check.
  std::int32_t previous_day = -1;
  for (std::int32_t i = 0; i < HolidayCount; ++i) {
    // Names must end before the records begin, which keeps the search from running into record
    // bytes.
    const auto* names_end = unpacked_module.data() + RecordsOffset;
    const auto* nul = std::find(unpacked_module.data() + position, names_end, std::uint8_t{0});
    const std::size_t length = static_cast<std::size_t>(nul - (unpacked_module.data() + position));
    // Reaching the end means no terminator was found; a zero length means an empty name. Both are
    // rejected.
    RequireData(nul != names_end && length > 0, "ORIGINAL_HOLIDAY_NAME_BOUND_INVALID");
    const auto day_at = DaysOffset + 2 * static_cast<std::size_t>(i);
    // The low byte comes first: bytes 46 and 1 give 46 + 256 = 302.
    const std::int32_t day = unpacked_module[day_at] | unpacked_module[day_at + 1] << 8;
    // Strictly rising days also rule out two holidays on one day, which the single-match lookups
    // rely on.
    RequireData(day > previous_day && day <= 359, "ORIGINAL_HOLIDAY_DAY_ORDER_INVALID");

    const auto* record = unpacked_module.data() + RecordsOffset + 6 * static_cast<std::size_t>(i);
    VuldoOriginalHolidayDefinitionV01 holiday;
    holiday.SourceIndex = i;
    holiday.DayOfYear = day;
    // Each byte is one character: the names are ASCII.
    holiday.Name.assign(reinterpret_cast<const char*>(unpacked_module.data() + position), length);
    holiday.ServiceType = record[0];
    holiday.OpenFlag = record[1];
    holiday.Parameter2 = record[2];
    holiday.RoomPriceQuarters = record[3];
    holiday.Parameter4 = record[4];
    holiday.Parameter5 = record[5];
    table.push_back(std::move(holiday));
    previous_day = day;
    // Steps over the name and its terminator: a name of 8 bytes moves the position by 9.
    position += length + 1;
  }
  return table;
}

// Finds the day's holiday whatever service it belongs to, including those that discount nothing,
// and returns a copy that does not depend on the table's lifetime.
std::optional<VuldoOriginalHolidayDefinitionV01> At(const VuldoOriginalHolidayTableV01& table,
                                                    std::int64_t world_minutes) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  const std::int64_t day = world_minutes % 518400 / 1440;
  for (const auto& holiday : table)
    if (holiday.DayOfYear == day) return holiday;
  return std::nullopt;
}

std::optional<VuldoOriginalHolidayDefinitionV01> At(const VuldoOriginalHolidayTableV01& table,
                                                    std::uint32_t world_minutes) {
  return At(table, std::int64_t{world_minutes});
}

// Uses the absolute day, not the day of the year, so the id is the same all day but new the next
// year. Minute 576000 with source index 3 gives day 0000000400 and source 03.
std::string NoticeEventId(std::int64_t world_minutes, const VuldoOriginalHolidayDefinitionV01& definition) {
  RequireInRange(world_minutes >= 0, "worldMinutes");
  return fmt::format("VULDO-HOLIDAY-NOTICE-DAY-{:010}-SOURCE-{:02}", world_minutes / 1440,
                     definition.SourceIndex);
}

using D = VuldoOriginalHolidayDefinitionV01;

// The record bytes change meaning with the service: the field read here for rooms prices cures at
// a temple, armor and shields at a shop, and identifying at a guild. A stored 2 means half price.
std::int32_t InnRoomPriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes) {
  return Factor(table, world_minutes, kInn, &D::RoomPriceQuarters);
}
std::int32_t InnDrinkPriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes) {
  return Factor(table, world_minutes, kInn, &D::Parameter2);
}
std::int32_t TempleHealingPriceQuarters(const VuldoOriginalHolidayTableV01& table,
                                        std::uint32_t world_minutes) {
  return Factor(table, world_minutes, kTemple, &D::Parameter2);
}
std::int32_t TempleCurePriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes) {
  return Factor(table, world_minutes, kTemple, &D::RoomPriceQuarters);
}
std::int32_t TempleDonationMinimumQuarters(const VuldoOriginalHolidayTableV01& table,
                                           std::uint32_t world_minutes) {
  return Factor(table, world_minutes, kTemple, &D::Parameter5);
}

// Weapons have their own factor, while armor and shields share one. Other item families stay at
// the normal price even on a shop holiday.
std::int32_t EquipmentStockPriceQuarters(const VuldoOriginalHolidayTableV01& table,
                                         std::uint32_t world_minutes, VuldoItemFamilyV01 family) {
  switch (family) {
    case VuldoItemFamilyV01::Weapon:
      return Factor(table, world_minutes, kEquipment, &D::Parameter2);
    case VuldoItemFamilyV01::Armor:
    case VuldoItemFamilyV01::Shield:
      return Factor(table, world_minutes, kEquipment, &D::RoomPriceQuarters);
    default:
      return kNormalPrice;
  }
}

std::int32_t GuildStockPriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes,
                                     VuldoCommerceStockKindV01 kind) {
  switch (kind) {
    case VuldoCommerceStockKindV01::MagesGuildPotion:
      return Factor(table, world_minutes, kMagesGuild, &D::Parameter5);
    case VuldoCommerceStockKindV01::MagesGuildMagicItem:
      return Factor(table, world_minutes, kMagesGuild, &D::Parameter4);
    default:
      return kNormalPrice;
  }
}

// A kind outside these two is a range error here, whereas the stock function above gives unknown
// kinds the normal price.
std::int32_t GuildServicePriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes,
                                       VuldoCommerceTransactionKindV01 kind) {
  switch (kind) {
    case VuldoCommerceTransactionKindV01::GuildBuySpell:
      return Factor(table, world_minutes, kMagesGuild, &D::Parameter2);
    case VuldoCommerceTransactionKindV01::GuildIdentify:
      return Factor(table, world_minutes, kMagesGuild, &D::RoomPriceQuarters);
    default:
      RequireInRange(false, "kind");
      return kNormalPrice;
  }
}

VuldoCommercePriceFactorsV01 CommercePriceFactors(std::shared_ptr<const VuldoOriginalHolidayTableV01> table) {
  RequireArgument(table != nullptr, "table");
  // Wraps a factor function that needs only the time. The shared pointer is captured by value, so
  // each callback keeps the table alive after this function returns.
  const auto by_day = [table](auto factor) {
    return [table, factor](std::uint32_t world_time) {
      // Narrowing loses nothing: a factor is either a stored byte or 4.
      return static_cast<std::uint8_t>(factor(*table, world_time));
    };
  };
  VuldoCommercePriceFactorsV01 factors;
  factors.InnRoomPriceQuarters = by_day(&InnRoomPriceQuarters);
  factors.InnDrinkPriceQuarters = by_day(&InnDrinkPriceQuarters);
  factors.TempleHealingPriceQuarters = by_day(&TempleHealingPriceQuarters);
  factors.TempleCurePriceQuarters = by_day(&TempleCurePriceQuarters);
  factors.TempleDonationMinimumQuarters = by_day(&TempleDonationMinimumQuarters);
  // The remaining callbacks also take a kind or an item family, so they cannot go through the
  // wrapper above and capture the table themselves.
  factors.GuildServicePriceQuarters = [table](std::uint32_t world_time,
                                              VuldoCommerceTransactionKindV01 kind) {
    return static_cast<std::uint8_t>(GuildServicePriceQuarters(*table, world_time, kind));
  };
  factors.StockPurchasePriceQuarters = [table](std::uint32_t world_time, VuldoCommerceStockKindV01 kind) {
    return static_cast<std::uint8_t>(GuildStockPriceQuarters(*table, world_time, kind));
  };
  factors.EquipmentPurchasePriceQuarters = [table](std::uint32_t world_time, VuldoItemFamilyV01 family) {
    return static_cast<std::uint8_t>(EquipmentStockPriceQuarters(*table, world_time, family));
  };
  return factors;
}

}  // namespace vuldo::VuldoOriginalHolidayRuntimeV01
