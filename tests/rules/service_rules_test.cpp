/*
 * Works through the prices of shops, inns, temples and guilds with exact numbers. In haggling, a
 * profile and a list price open a negotiation state, and each offer changes that state until it is
 * accepted or rejected. Random words are passed in as arguments, so each result can be repeated
 * and an outcome can say whether it used its word. The price cases sit on both sides of a limit
 * where there is one, such as a full day, a top index or a 32-bit product.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/commerce/haggling.h"
#include "rules/commerce/service_prices.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace authority = VuldoP27ServiceAuthorityV01;
using Disposition = VuldoP27NegotiationDisposition;
using Mode = VuldoP27ServiceMode;

TEST(Haggling, AWorkedPurchaseCountersAndThenAccepts) {
  const auto profile = authority::GenerateNegotiationProfile(Mode::EquipmentPurchase, 10, 50, 50, 5678);
  EXPECT_EQ(profile, (VuldoP27NegotiationProfile{10, 70, 110, 50}));
  // The offer opens at the list price of 100, and for this purchase 77 is the lowest price the
  // seller can be brought to.
  auto state = authority::BeginNegotiation(Mode::EquipmentPurchase, 100, profile);
  EXPECT_EQ(authority::ComputeBoundaryFactor(70, 50), 59);
  EXPECT_EQ(state.AcceptableBoundary, 77);
  EXPECT_EQ(state.RemainingAttempts, 7);
  EXPECT_EQ(state.CounterofferSlope, -9);

  // The results fit the low byte of the word being held against the score: 0x7F is 127, over 124,
  // so the seller counters with 88. In the next call 0x10 is 16, under 166, and the offer of 85 is
  // accepted.
  const auto counter = authority::SubmitNegotiationOffer(&state, 90, 0x127F);
  EXPECT_EQ(counter, (VuldoP27NegotiationOutcome{Disposition::Counteroffered, 88, 88, 6, 124, true}));
  const auto accepted = authority::SubmitNegotiationOffer(&state, 85, 0xAB10);
  // The counteroffer used up one of seven attempts; the acceptance uses none, so 6 remain.
  EXPECT_EQ(accepted, (VuldoP27NegotiationOutcome{Disposition::Accepted, 85, 85, 6, 166, true}));
  EXPECT_TRUE(state.Terminal);
  // An accepted offer closes the state for good, and a further offer throws even at the agreed
  // price.
  EXPECT_VULDO_ERROR(authority::SubmitNegotiationOffer(&state, 85, 0), ErrorKind::InvalidOperation,
                     "NEGOTIATION_ALREADY_TERMINAL");
  EXPECT_VULDO_ERROR(authority::CancelNegotiation(nullptr), ErrorKind::ArgumentNull, "ARGUMENT_NULL");
}

TEST(Haggling, AWorkedSaleAskInsideTheBandIsNeverAccepted) {
  const auto profile = authority::GenerateNegotiationProfile(Mode::InventorySale, 10, 90, 50, 5678);
  EXPECT_EQ(profile, (VuldoP27NegotiationProfile{10, 58, 61, 90}));
  auto state = authority::BeginNegotiation(Mode::InventorySale, 100, profile);
  // In a sale the boundary lies above the base price of 100, since here the buyer is the one who
  // gives way.
  EXPECT_EQ(state.AcceptableBoundary, 128);
  EXPECT_EQ(state.RemainingAttempts, 7);
  EXPECT_EQ(state.CounterofferSlope, -34);
  // The score of -272 is below any byte, so even the lowest word, 0, cannot win acceptance. The
  // counteroffer goes straight to the boundary of 128.
  const auto counter = authority::SubmitNegotiationOffer(&state, 110, 0);
  EXPECT_EQ(counter, (VuldoP27NegotiationOutcome{Disposition::Counteroffered, 128, 128, 6, -272, true}));
  // An ask at the current offer is accepted at once.
  const auto accepted = authority::SubmitNegotiationOffer(&state, 128, 0);
  EXPECT_EQ(accepted.Disposition, Disposition::Accepted);
  // 256 is above any byte, so acceptance is certain and no random word is needed.
  EXPECT_EQ(accepted.AcceptanceScore, 256);
  EXPECT_FALSE(accepted.ConsumedRandomWord);
}

TEST(Haggling, PatienceRunsOutAndOffersBelowTheBoundaryCostNoWord) {
  // The profile is written out directly, with the numbers generated in the worked purchase, so the
  // boundary is again 77 with seven attempts.
  auto state = authority::BeginNegotiation(Mode::EquipmentPurchase, 100, {10, 70, 110, 50});
  for (int i = 0; i < 6; ++i) {
    const auto outcome = authority::SubmitNegotiationOffer(&state, 10, 0xFFFF);
    EXPECT_EQ(outcome.Disposition, Disposition::Counteroffered);
    // An offer under the boundary is not scored at all: INT32_MIN marks that, and the random word
    // stays unused for the caller.
    EXPECT_EQ(outcome.AcceptanceScore, INT32_MIN);
    EXPECT_FALSE(outcome.ConsumedRandomWord);
    // However often the buyer insists on 10, the counteroffers do not fall below the boundary.
    EXPECT_GE(outcome.DisplayedPrice, 77);
  }
  // Six counteroffers leave one attempt, and the seventh failed offer ends the talks.
  EXPECT_EQ(authority::SubmitNegotiationOffer(&state, 10, 0).Disposition, Disposition::Rejected);

  auto impatient = authority::BeginNegotiation(Mode::EquipmentPurchase, 100, {10, 70, 110, 50});
  // The last attempt is the rejecting one: with 1 left, the very first low offer is refused.
  impatient.RemainingAttempts = 1;
  EXPECT_EQ(authority::SubmitNegotiationOffer(&impatient, 10, 0).Disposition, Disposition::Rejected);
}

TEST(Haggling, LargePricesNegotiateInHalves) {
  const VuldoP27NegotiationProfile profile{10, 70, 110, 50};
  EXPECT_EQ(authority::BeginNegotiation(Mode::EquipmentPurchase, 65000, profile).CurrentOffer, 65000);
  // Prices over 65000 are held at half: 65001 / 2 gives 32500, and the transaction doubles it to
  // 65000, so the odd coin is lost.
  auto state = authority::BeginNegotiation(Mode::EquipmentPurchase, 65001, profile);
  EXPECT_TRUE(state.LargePriceScaled);
  EXPECT_EQ(state.CurrentOffer, 32500);
  const auto accepted = authority::SubmitNegotiationOffer(&state, 32500, 0);
  EXPECT_EQ(accepted.TransactionPrice, 65000u);
  EXPECT_VULDO_ERROR(authority::BeginNegotiation(Mode::EquipmentPurchase, 131072, profile),
                     ErrorKind::InvalidOperation, "NEGOTIATION_PRICE_TOO_LARGE");
  // The highest price allowed: 131071 halves to 65535, the most 16 bits can hold, while 131072
  // would halve to 65536.
  EXPECT_NO_THROW(authority::BeginNegotiation(Mode::EquipmentPurchase, 131071, profile));
}

TEST(Haggling, VenueValuesComeFromFourBands) {
  EXPECT_EQ(authority::GenerateOrdinaryServiceVenueValue(10, 5), 5);
  EXPECT_EQ(authority::GenerateOrdinaryServiceVenueValue(11, 5), 6);
  EXPECT_EQ(authority::GenerateOrdinaryServiceVenueValue(85, 4), 15);
  // 100 + 101 is one full turn of 101 past 100, and gives the highest venue value.
  EXPECT_EQ(authority::GenerateOrdinaryServiceVenueValue(100 + 101, 9), 20);
  // Sweeps 286 word pairs to check the bounds. The largest first word is 1995 x 13 = 25935, so the
  // cast to 16 bits loses nothing.
  for (int word = 0; word < 2000; word += 7) {
    const auto value = authority::GenerateOrdinaryServiceVenueValue(static_cast<std::uint16_t>(word * 13),
                                                                    static_cast<std::uint16_t>(word));
    EXPECT_GE(value, 3);
    EXPECT_LE(value, 20);
  }
}

TEST(ServicePrices, RoomsRepairsAndSales) {
  // Recovery starts at a full hour: 59 minutes give nothing, 60 give 1 and 61 give 2. With 0 as
  // the last argument the stay still counts but recovers 0.
  EXPECT_EQ(authority::RecoverRoom(1000, 1059, 5), (VuldoP27RoomRecoveryResult{false, 0}));
  EXPECT_EQ(authority::RecoverRoom(1000, 1060, 5), (VuldoP27RoomRecoveryResult{true, 1}));
  EXPECT_EQ(authority::RecoverRoom(1000, 1061, 5), (VuldoP27RoomRecoveryResult{true, 2}));
  EXPECT_EQ(authority::RecoverRoom(1000, 1061, 0), (VuldoP27RoomRecoveryResult{true, 0}));
  // Two days of 1440 minutes each are added to the start.
  EXPECT_EQ(authority::ComputeInnRoomExpiry(100, 2), 100u + 2880u);
  EXPECT_VULDO_ERROR(authority::RequireInnRoomBaseRate(5), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_EQ(authority::RequireInnRoomBaseRate(4), 75);

  // One or two digits are taken, with a leading zero allowed.
  for (const auto& [text, days] : {std::pair{"1", 1}, {"99", 99}, {"07", 7}}) {
    std::uint16_t parsed = 0;
    EXPECT_TRUE(authority::TryParseInnDurationDays(text, parsed)) << text;
    EXPECT_EQ(parsed, days);
  }
  // Zero in either spelling, a third digit, a space or a letter makes the text invalid.
  for (const char* text : {"", "0", "00", "100", " 5", "5a"}) {
    std::uint16_t parsed = 9;
    EXPECT_FALSE(authority::TryParseInnDurationDays(text, parsed)) << text;
  }

  // The quote is a price per step, a number of steps and their product. 1234 / 10 is cut to 123,
  // so ten steps cost 1230. For 9 the price would be 0, so it is raised to 1 and nine steps are
  // charged.
  EXPECT_EQ(authority::ComputeEquipmentRepairQuote(9), (VuldoP27RepairQuote{1, 9, 9}));
  EXPECT_EQ(authority::ComputeEquipmentRepairQuote(10), (VuldoP27RepairQuote{1, 10, 10}));
  EXPECT_EQ(authority::ComputeEquipmentRepairQuote(1234), (VuldoP27RepairQuote{123, 10, 1230}));
  // The value is scaled by condition, 500 x 300 / 1000 = 150, and an item with no condition left
  // still brings 1.
  EXPECT_EQ(authority::ComputeOrdinaryEquipmentSaleBasePrice(500, 1000, 300), 150u);
  EXPECT_EQ(authority::ComputeOrdinaryEquipmentSaleBasePrice(0, 1000, 300), 1u);
  EXPECT_VULDO_ERROR(authority::ComputeOrdinaryEquipmentSaleBasePrice(5, 0, 300),
                     ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  // The final quotient would fit, but the product 65535 x 0x10000000 is formed first and does not
  // fit in 32 bits.
  EXPECT_VULDO_ERROR(authority::ComputeOrdinaryEquipmentSaleBasePrice(65535, 65535, 0x10000000),
                     ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  EXPECT_FALSE(authority::ShouldRefreshEquipmentShop(1439, 0));
  EXPECT_TRUE(authority::ShouldRefreshEquipmentShop(1440, 0));
  // A clock that reads earlier than the last refresh also calls for new stock.
  EXPECT_TRUE(authority::ShouldRefreshEquipmentShop(10, 20));
  EXPECT_EQ(authority::CommitGold(30, 30),
            (VuldoP27TransactionResult{VuldoP27TransactionDisposition::Committed, 30, 0, true}));
  EXPECT_EQ(authority::CommitGold(29, 30).Disposition, VuldoP27TransactionDisposition::InsufficientGold);
  // The results fit 50 + word modulo 150, which gives 50 to 199: 149 is the top of that range and
  // 150 wraps to its start.
  EXPECT_EQ(authority::GenerateStartingGold(149), 199u);
  EXPECT_EQ(authority::GenerateStartingGold(150), 50u);
}

TEST(ServicePrices, TheTempleHealsCuresAndBlesses) {
  EXPECT_EQ(authority::ComputeTempleCurePrice(0, 40, 3), 155);
  EXPECT_EQ(authority::ComputeTempleCurePrice(30, 40, 4), 40 + 20 * 75);
  EXPECT_VULDO_ERROR(authority::ComputeTempleCurePrice(1, 40, 8), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(authority::ComputeTempleCurePrice(1, 40, 0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_EQ(authority::ComputeTempleHealingBasePrice(2), 45);
  EXPECT_EQ(authority::ComputeTempleBlessingIncrement(10, 10), 3);
  EXPECT_EQ(authority::ComputeTempleBlessingIncrement(20, 10), 5);
  EXPECT_VULDO_ERROR(authority::ComputeTempleBlessingIncrement(5, 0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");

  // A stored time of 0 is a case of its own: the blessing is granted and the current minute, 5000,
  // is recorded.
  const auto first = authority::EvaluateTempleBlessing(5000, 0, 10, 10);
  EXPECT_EQ(first, (VuldoP27TempleBlessingOutcome{true, 5000, 10, 3}));
  // Exactly 1440 minutes after the last blessing is still too early and leaves the record as it
  // was. One minute later it is granted again, and the recorded time comes back as 0, not 6441.
  EXPECT_EQ(authority::EvaluateTempleBlessing(6440, 5000, 10, 10),
            (VuldoP27TempleBlessingOutcome{false, 5000, 10, 0}));
  EXPECT_EQ(authority::EvaluateTempleBlessing(6441, 5000, 10, 10),
            (VuldoP27TempleBlessingOutcome{true, 0, 10, 3}));
  // The result is what 16 bits keep of 2 x 40000: 80000 - 65536 = 14464.
  EXPECT_EQ(authority::ComputeMagesGuildSpellBasePrice(40000), 14464);
}

}  // namespace
}  // namespace vuldo
