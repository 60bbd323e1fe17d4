/*
 * Computes prices, expiry times and gold results from the arguments alone, keeping no state
 * between calls. Callers therefore have to store what comes back, such as a room's paid-until
 * time, the next donation timestamp or the gold left after CommitGold. Clock differences use
 * unsigned 32-bit subtraction, and the comparisons that follow rely on how it wraps.
 */
#include "rules/commerce/service_prices.h"

#include <algorithm>

#include "base/error.h"
#include "base/numbers/checked.h"

namespace vuldo::VuldoP27ServiceAuthorityV01 {

std::uint32_t GenerateStartingGold(std::uint16_t random_word) {
  // The remainder is 0 to 149: word 65535 leaves 135 and gives 185 gold.
  return static_cast<std::uint16_t>(random_word % 150 + 50);
}

std::uint16_t RequireInnRoomBaseRate(std::int32_t room_index) {
  RequireInRange(room_index >= 0 && room_index < static_cast<std::int32_t>(InnRoomBaseRates.size()),
                 "roomIndex");
  return InnRoomBaseRates[static_cast<std::size_t>(room_index)];
}

// The output is written even on failure: "7x" answers false but leaves 7 in days, so the result
// has to be tested first. "07" is accepted as 7, and "00" is refused.
bool TryParseInnDurationDays(std::string_view text, std::uint16_t& days) {
  days = 0;
  if (text.empty() || text.size() > 2) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    days = static_cast<std::uint16_t>(days * 10 + (c - '0'));
  }
  return days != 0;
}

std::uint32_t ComputeInnRoomExpiry(std::uint32_t current_time, std::uint16_t duration_days) {
  return current_time + std::uint32_t{duration_days} * MinutesPerDay;
}

VuldoP27RoomRecoveryResult RecoverRoom(std::uint32_t current_time, std::uint32_t paid_until,
                                       std::uint8_t duration_bound) {
  // Read as signed, a time already past becomes negative and fails the next test instead of
  // looking like a huge stay.
  const auto left = static_cast<std::int32_t>(paid_until - current_time);
  if (left < 60) return {false, 0};
  // Rounds up to whole hours: 60 minutes give 1 and 61 give 2, while 59 never get this far.
  const std::int32_t hours = (left + 59) / 60;
  return {true, static_cast<std::uint8_t>(std::min<std::int32_t>(hours, duration_bound))};
}

// In both branches the price times the days equals the displayed basis. A basis of 25 costs 2 over
// 10 days and shows 20, dropping the remainder; a basis of 7 costs 1 over 7 days.
VuldoP27RepairQuote ComputeEquipmentRepairQuote(std::uint32_t source_basis) {
  if (source_basis >= 10) return {source_basis / 10, 10, source_basis / 10 * 10};
  return {1, static_cast<std::uint16_t>(source_basis), source_basis};
}

std::uint32_t ComputeRepairCompletionTime(std::uint32_t current_time, std::uint16_t duration_days) {
  return current_time + std::uint32_t{duration_days} * MinutesPerDay;
}

std::uint32_t ComputeOrdinaryEquipmentSaleBasePrice(std::uint16_t current_condition,
                                                    std::uint16_t maximum_condition,
                                                    std::uint32_t source_generated_value) {
  RequireInRange(maximum_condition != 0, "maximumCondition");
  // Multiplying before dividing keeps the fraction: condition 50 of 100 and value 30 give 1500 /
  // 100 = 15, where 50 / 100 first would give 0.
  const std::uint32_t product = CheckedMultiply(std::uint32_t{current_condition}, source_generated_value);
  return std::max<std::uint32_t>(1, product / maximum_condition);
}

std::uint16_t ComputeTempleHealingBasePrice(std::uint8_t level) {
  return static_cast<std::uint16_t>(level * 15 + 15);
}

std::uint16_t ComputeTempleSecondaryBasePrice(std::uint8_t level) {
  return static_cast<std::uint16_t>(level * 5 + 5);
}

std::uint16_t ComputeTempleCurePrice(std::uint8_t level, std::uint16_t maximum_health,
                                     std::uint8_t cure_mask) {
  RequireInRange(cure_mask <= 7 && (cure_mask & 7) != 0, "cureMask");
  const std::uint32_t m = std::min(20, level + 1);
  std::uint32_t price = 0;
  for (std::size_t bit = 0; bit < TempleCureLevelMultipliers.size(); ++bit) {
    // Maximum health is added once for each cure chosen. Level 4 with health 30 and mask 5 gives
    // (30 + 5 * 25) + (30 + 5 * 75) = 560.
    if (cure_mask & (1u << bit)) price += maximum_health + m * TempleCureLevelMultipliers[bit];
  }
  return static_cast<std::uint16_t>(price);
}

std::uint16_t ComputeTempleBlessingIncrement(std::uint16_t donation, std::uint16_t minimum_donation) {
  RequireInRange(minimum_donation >= 1 && donation >= minimum_donation, "donation");
  // Only whole multiples of the minimum count: with a minimum of 20, a donation of 39 earns the
  // same as 20, (256 + 48) / 100 = 3, while 100 earns 1328 / 100 = 13.
  const std::uint32_t quotient = donation / minimum_donation;
  return static_cast<std::uint16_t>((quotient * 256 + 48) / 100);
}

VuldoP27TempleBlessingOutcome EvaluateTempleBlessing(std::uint32_t current_time,
                                                     std::uint32_t previous_donation_timestamp,
                                                     std::uint16_t donation, std::uint16_t minimum_donation) {
  // Computed first so that its range check also covers a donation that comes too soon to have an
  // effect.
  const std::uint16_t increment = ComputeTempleBlessingIncrement(donation, minimum_donation);
  if (previous_donation_timestamp == 0) return {true, current_time, donation, increment};
  // Exactly 1440 minutes is still too soon; 1441 applies. The old timestamp is kept, so donating
  // early does not lengthen the wait, though the new amount is still returned.
  if (current_time - previous_donation_timestamp < MinutesPerDay + 1)
    return {false, previous_donation_timestamp, donation, 0};
  return {true, 0, donation, increment};
}

std::uint16_t ComputeMagesGuildSpellBasePrice(std::uint32_t stored_point_cost) {
  return static_cast<std::uint16_t>(stored_point_cost * 2);
}

bool ShouldRefreshEquipmentShop(std::uint32_t current_time, std::uint32_t cached_timestamp) {
  // A cached time later than the clock wraps to a large difference, which is what triggers the
  // refresh in that case.
  return current_time - cached_timestamp > RefreshThresholdTicks - 1;
}

// Gold equal to the price is enough and leaves 0. A price of 0 commits with GoldChanged false, so
// OwnedEffectMayCommit is the flag that tells whether the purchase went through.
VuldoP27TransactionResult CommitGold(std::uint32_t gold, std::uint32_t charged_price) {
  if (gold < charged_price) return {VuldoP27TransactionDisposition::InsufficientGold, gold, gold, false};
  return {VuldoP27TransactionDisposition::Committed, gold, gold - charged_price, true};
}

VuldoP27TransactionResult Cancel(std::uint32_t gold) {
  return {VuldoP27TransactionDisposition::Cancelled, gold, gold, false};
}

VuldoP27TransactionResult Reject(std::uint32_t gold) {
  return {VuldoP27TransactionDisposition::Rejected, gold, gold, false};
}

VuldoP27LegalStateDisposition ClassifyGuardAdmission(bool guard_response_requested) {
  return guard_response_requested ? VuldoP27LegalStateDisposition::GuardResponseAdmissionOnly
                                  : VuldoP27LegalStateDisposition::NoDedicatedLegalStateProven;
}

}  // namespace vuldo::VuldoP27ServiceAuthorityV01
