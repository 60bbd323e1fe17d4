// The fifteen holidays of the classic year, read from the data section of the player's unpacked classic
// executable, and the holiday prices of the services.
//
// The table is read once a session with `RequireDefinitions` and kept by the caller; every question takes it.
// A holiday falls on a fixed day of the 360-day year; on that day a settlement shows its notice once (its
// event id carries the absolute day, so the same holiday shows again the next year) and the service it
// names sells at holiday prices. A price factor is in quarters of the normal price: 4 when no holiday of the
// right service falls on the day.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/commerce/commerce_runtime.h"
#include "rules/items/commerce_kinds.h"
#include "rules/items/item_family.h"
#include "world/holidays/holiday_definition.h"

namespace vuldo {

// The fifteen holidays in table order.
using VuldoOriginalHolidayTableV01 = std::vector<VuldoOriginalHolidayDefinitionV01>;

namespace VuldoOriginalHolidayRuntimeV01 {

inline constexpr std::int32_t HolidayCount = 15;
inline constexpr std::size_t NamesOffset = 257121;
inline constexpr std::size_t RecordsOffset = 257363;
inline constexpr std::size_t DaysOffset = 257453;

// Parses the table of the unpacked module. Invalid data: "ORIGINAL_HOLIDAY_TABLE_OUT_OF_BOUNDS" for a
// module too short to hold it, "ORIGINAL_HOLIDAY_NAME_BOUND_INVALID" for an empty name or one whose NUL lies
// at or past the records, "ORIGINAL_HOLIDAY_DAY_ORDER_INVALID" for days that do not rise or pass 359.
VuldoOriginalHolidayTableV01 RequireDefinitions(std::span<const std::uint8_t> unpacked_module);

// The first holiday of the day of `world_minutes`, or none. A negative count fails.
std::optional<VuldoOriginalHolidayDefinitionV01> At(const VuldoOriginalHolidayTableV01& table,
                                                    std::int64_t world_minutes);
std::optional<VuldoOriginalHolidayDefinitionV01> At(const VuldoOriginalHolidayTableV01& table,
                                                    std::uint32_t world_minutes);
// "VULDO-HOLIDAY-NOTICE-DAY-{absolute day:D10}-SOURCE-{index:D2}".
std::string NoticeEventId(std::int64_t world_minutes, const VuldoOriginalHolidayDefinitionV01& definition);

std::int32_t InnRoomPriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes);
std::int32_t InnDrinkPriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes);
std::int32_t TempleHealingPriceQuarters(const VuldoOriginalHolidayTableV01& table,
                                        std::uint32_t world_minutes);
std::int32_t TempleCurePriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes);
std::int32_t TempleDonationMinimumQuarters(const VuldoOriginalHolidayTableV01& table,
                                           std::uint32_t world_minutes);
// Weapons and armour, shields; 4 for ammunition and the families after shields.
std::int32_t EquipmentStockPriceQuarters(const VuldoOriginalHolidayTableV01& table,
                                         std::uint32_t world_minutes, VuldoItemFamilyV01 family);
// Potions and magic items; 4 for the other kinds.
std::int32_t GuildStockPriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes,
                                     VuldoCommerceStockKindV01 kind);
// Spells and identification; any other kind fails (argument out of range, "kind"), holiday or not.
std::int32_t GuildServicePriceQuarters(const VuldoOriginalHolidayTableV01& table, std::uint32_t world_minutes,
                                       VuldoCommerceTransactionKindV01 kind);

// The eight factors as the commerce runtime takes them, all answered from `table`.
VuldoCommercePriceFactorsV01 CommercePriceFactors(std::shared_ptr<const VuldoOriginalHolidayTableV01> table);

}  // namespace VuldoOriginalHolidayRuntimeV01
}  // namespace vuldo
