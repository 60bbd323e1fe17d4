// The classic fixed prices, time rules and gold arithmetic of the service venues: starting gold, inn rooms,
// repair, the sale price of a worn item, the temple, guild spells, the store's daily refresh and charging a
// price. Pure functions over the classic widths; world times are world-clock minutes, 1440 a day.
//
// Free of the commerce runtime, so that new games and the world can use it alone.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoP27TransactionDisposition : std::uint8_t {
  Committed = 0,
  Cancelled = 1,
  InsufficientGold = 2,
  Rejected = 3,
  Invalid = 4,
};
VULDO_ENUM(VuldoP27TransactionDisposition, Committed, Cancelled, InsufficientGold, Rejected, Invalid)

enum class VuldoP27LegalStateDisposition : std::uint8_t {
  GuardResponseAdmissionOnly = 0,
  NoDedicatedLegalStateProven = 1,
};
VULDO_ENUM(VuldoP27LegalStateDisposition, GuardResponseAdmissionOnly, NoDedicatedLegalStateProven)

struct VuldoP27TransactionResult {
  VuldoP27TransactionDisposition Disposition = VuldoP27TransactionDisposition::Invalid;
  std::uint32_t GoldBefore = 0;
  std::uint32_t GoldAfter = 0;
  bool OwnedEffectMayCommit = false;

  bool GoldChanged() const { return GoldBefore != GoldAfter; }
  bool operator==(const VuldoP27TransactionResult&) const = default;
};

struct VuldoP27RoomRecoveryResult {
  bool Active = false;
  std::uint8_t RemainingUnits = 0;

  bool operator==(const VuldoP27RoomRecoveryResult&) const = default;
};

struct VuldoP27RepairQuote {
  std::uint32_t ChargedPrice = 0;
  std::uint16_t DurationDays = 0;
  std::uint32_t DisplayedBasis = 0;

  bool operator==(const VuldoP27RepairQuote&) const = default;
};

struct VuldoP27TempleBlessingOutcome {
  bool AppliesEffect = false;
  std::uint32_t NextDonationTimestamp = 0;
  std::uint16_t NextDonationAmount = 0;
  std::uint16_t HitThresholdIncrement = 0;

  bool operator==(const VuldoP27TempleBlessingOutcome&) const = default;
};

// What of the service economy outlives a visit. An open negotiation's offer, its attempts and the place in a
// service menu are never saved.
struct VuldoP27ServicePersistenceSnapshot {
  static constexpr bool OfferStateSerialized = false;
  static constexpr bool AttemptStateSerialized = false;
  static constexpr bool MenuPointerStateSerialized = false;

  std::uint32_t Gold = 0;
  std::uint8_t RoomPermission = 0;
  std::uint8_t RoomDurationBound = 0;
  std::uint32_t RoomPaidUntil = 0;
  std::uint32_t ShopRefreshTimestamp = 0;

  bool operator==(const VuldoP27ServicePersistenceSnapshot&) const = default;
};

namespace VuldoP27ServiceAuthorityV01 {

inline constexpr std::uint32_t RefreshThresholdTicks = 1440;
inline constexpr std::uint8_t ShopRecordStride = 13;
inline constexpr std::uint32_t StartingGoldMinimum = 50;
inline constexpr std::uint32_t StartingGoldMaximumExclusive = 200;
// Items one equipment store holds for repair at a time.
inline constexpr std::int32_t OriginalRepairSlotCapacity = 5;
// Gold a day for the rooms "Single", "Double", "Suite", "King's Suite" and "Emperor's Suite".
inline constexpr std::array<std::uint16_t, 5> InnRoomBaseRates = {10, 20, 35, 50, 75};
// Per level, for the cure bits 0 disease, 1 poison, 2 curse.
inline constexpr std::array<std::uint8_t, 3> TempleCureLevelMultipliers = {25, 50, 75};
inline constexpr std::uint32_t MinutesPerDay = 1440;

// 50..199.
std::uint32_t GenerateStartingGold(std::uint16_t random_word);
// Room kind 0..4; any other is an argument-out-of-range error ("roomIndex").
std::uint16_t RequireInnRoomBaseRate(std::int32_t room_index);
// One or two digits, not 0.
bool TryParseInnDurationDays(std::string_view text, std::uint16_t& days);
std::uint32_t ComputeInnRoomExpiry(std::uint32_t current_time, std::uint16_t duration_days);
// Active with an hour or more left; the hours left, a started one counting whole, up to the duration bound.
VuldoP27RoomRecoveryResult RecoverRoom(std::uint32_t current_time, std::uint32_t paid_until,
                                       std::uint8_t duration_bound);
VuldoP27RepairQuote ComputeEquipmentRepairQuote(std::uint32_t source_basis);
std::uint32_t ComputeRepairCompletionTime(std::uint32_t current_time, std::uint16_t duration_days);
// A maximum condition of 0 is an argument-out-of-range error ("maximumCondition"); a product beyond 32 bits
// is an overflow error.
std::uint32_t ComputeOrdinaryEquipmentSaleBasePrice(std::uint16_t current_condition,
                                                    std::uint16_t maximum_condition,
                                                    std::uint32_t source_generated_value);
std::uint16_t ComputeTempleHealingBasePrice(std::uint8_t level);
// The blessing's smallest donation.
std::uint16_t ComputeTempleSecondaryBasePrice(std::uint8_t level);
// A mask above 7 or without a low bit is an argument-out-of-range error ("cureMask").
std::uint16_t ComputeTempleCurePrice(std::uint8_t level, std::uint16_t maximum_health,
                                     std::uint8_t cure_mask);
// A donation below the minimum, or a minimum of 0, is an argument-out-of-range error ("donation").
std::uint16_t ComputeTempleBlessingIncrement(std::uint16_t donation, std::uint16_t minimum_donation);
// The classic game resets the stored time to 0 after an older donation, so the next one applies again.
VuldoP27TempleBlessingOutcome EvaluateTempleBlessing(std::uint32_t current_time,
                                                     std::uint32_t previous_donation_timestamp,
                                                     std::uint16_t donation, std::uint16_t minimum_donation);
std::uint16_t ComputeMagesGuildSpellBasePrice(std::uint32_t stored_point_cost);
// A day or more since, or a clock earlier than the cached time.
bool ShouldRefreshEquipmentShop(std::uint32_t current_time, std::uint32_t cached_timestamp);
VuldoP27TransactionResult CommitGold(std::uint32_t gold, std::uint32_t charged_price);
VuldoP27TransactionResult Cancel(std::uint32_t gold);
VuldoP27TransactionResult Reject(std::uint32_t gold);
VuldoP27LegalStateDisposition ClassifyGuardAdmission(bool guard_response_requested);

}  // namespace VuldoP27ServiceAuthorityV01
}  // namespace vuldo
