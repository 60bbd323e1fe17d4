/*
 * Runs a haggle over one price as a small state machine. BeginNegotiation turns a base price and a
 * profile into an opening offer, a boundary the other side may still accept, an attempt budget and
 * a slope for counteroffers; SubmitNegotiationOffer then moves that state until it is terminal,
 * unless CancelNegotiation ends it first. Purchases haggle down from the price and sales haggle
 * up, so most comparisons exist in two mirrored forms. Random words come from the caller, which
 * makes a result repeatable from the same inputs. Large prices are halved to fit 16 bits and
 * doubled again in the outcome.
 */
#include "rules/commerce/haggling.h"

#include <algorithm>
#include <limits>

#include "base/error.h"

namespace vuldo::VuldoP27ServiceAuthorityV01 {

namespace {

using Mode = VuldoP27ServiceMode;
using Disposition = VuldoP27NegotiationDisposition;

bool IsSale(Mode mode) { return mode == Mode::InventorySale; }

// Throws instead of truncating, so a profile value of 256 cannot slip through as 0.
std::uint8_t ByteOrOverflow(std::uint32_t value) {
  if (value > 255) Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  return static_cast<std::uint8_t>(value);
}

// Reads the attempts and the scaling flag from the state, so the state has to be updated before
// this is called.
VuldoP27NegotiationOutcome Outcome(const VuldoP27NegotiationState& state, Disposition disposition,
                                   std::uint16_t displayed, std::int32_t score, bool consumed) {
  return {disposition,
          displayed,
          RestoreDisplayedPrice(displayed, state.LargePriceScaled),
          state.RemainingAttempts,
          score,
          consumed};
}

void RequireOpen(const VuldoP27NegotiationState* state) {
  if (state == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "state");
  RequireOperation(!state->Terminal, "NEGOTIATION_ALREADY_TERMINAL");
}

}  // namespace

// The first word picks a band and the second a value inside it, with hi exclusive: 3 to 5, 6 to
// 10, 11 to 15 or 16 to 20. Words 140 and 7 give r = 39, the band 11 to 15, and 11 + 7 % 5 = 13.
std::uint8_t GenerateOrdinaryServiceVenueValue(std::uint16_t chance_word, std::uint16_t range_word) {
  const int r = chance_word % 101;
  const int lo = r <= 10 ? 3 : r <= 35 ? 6 : r <= 85 ? 11 : 16;
  const int hi = r <= 10 ? 6 : r <= 35 ? 11 : r <= 85 ? 16 : 21;
  return static_cast<std::uint8_t>(lo + range_word % (hi - lo));
}

// For a purchase with venue value 13 and words 60 and 50, b is 9 + 50 + 13 = 72 and a is 9 + 13 +
// 40 = 62. Sums above 255 raise an overflow error, which a high venue value can cause.
VuldoP27NegotiationProfile GenerateNegotiationProfile(Mode mode, std::uint8_t venue_value,
                                                      std::uint8_t player_personality_percent,
                                                      std::uint16_t first_random_word,
                                                      std::uint16_t second_random_word) {
  const bool sale = IsSale(mode);
  const std::uint32_t a = second_random_word % (sale ? 21u : 41u) + venue_value + 40u;
  const std::uint32_t b = first_random_word % (sale ? 100u : 51u) + (sale ? 1u : 50u) + venue_value;
  return {venue_value, ByteOrOverflow(a), ByteOrOverflow(b), player_personality_percent};
}

std::uint16_t ScaleDisplayedPriceForNegotiation(std::uint32_t price) {
  return static_cast<std::uint16_t>(UsesLargePriceScaling(price) ? price >> 1 : price);
}

// Halving drops the odd unit, so a scaled 70001 is haggled as 35000 and comes back as 70000.
std::uint32_t RestoreDisplayedPrice(std::uint16_t negotiated_price, bool was_scaled) {
  return was_scaled ? std::uint32_t{negotiated_price} * 2 : negotiated_price;
}

// Falls as the first attribute rises and grows with the second: 62 and 50 give (25 + 97) >> 1 =
// 61. The result is at most 127, so the boundary stays within half the price.
std::uint8_t ComputeBoundaryFactor(std::uint8_t negotiation_attribute, std::uint8_t participant_attribute) {
  return static_cast<std::uint8_t>(
      ((participant_attribute >> 1) + ((256 - negotiation_attribute) >> 1)) >> 1 & 0x7F);
}

// Takes factor / 256 of the price, rounded down: 1000 at 61 gives 238, hence a boundary of 762 for
// a purchase and 1238 for a sale.
std::uint16_t ComputeBoundaryDelta(std::uint16_t base_price, std::uint16_t factor) {
  return static_cast<std::uint16_t>((std::uint32_t{base_price} * factor) >> 8);
}

std::uint16_t ComputeAcceptableBoundary(Mode mode, std::uint16_t base_price, std::uint16_t factor) {
  const std::uint16_t delta = ComputeBoundaryDelta(base_price, factor);
  return static_cast<std::uint16_t>(IsSale(mode) ? base_price + delta : base_price - delta);
}

// Ranges from 8 attempts for attributes below 52 down to 4 at 255; 62 gives 7.
std::uint8_t ComputeAttemptBudget(std::uint8_t negotiation_attribute) {
  return static_cast<std::uint8_t>(8 - negotiation_attribute / 52);
}

// Ranges from -64 to 63 and is negative below 128: 72 gives -28.
std::int16_t ComputeCounterofferSlope(std::uint8_t slope_attribute) {
  return static_cast<std::int16_t>((slope_attribute >> 1) - 64);
}

// Expects an offer from the boundary up to the current offer, since the 16-bit differences would
// wrap otherwise. With current 1000, boundary 762 and offer 900 the share is 138 * 256 / 238 =
// 148, and attributes 62 and 50 make the score 136. Equal current and boundary return 256 before
// the division by zero.
std::int32_t ComputePurchaseAcceptanceScore(std::uint16_t current_offer, std::uint16_t acceptable_boundary,
                                            std::uint16_t entered_offer, std::uint8_t merchant_attribute_a,
                                            std::uint8_t player_personality_percent) {
  if (current_offer == acceptable_boundary) return 256;
  const std::uint32_t above = static_cast<std::uint16_t>(entered_offer - acceptable_boundary);
  const std::uint32_t span = static_cast<std::uint16_t>(current_offer - acceptable_boundary);
  return static_cast<std::int32_t>(above * 256 / span) - merchant_attribute_a + player_personality_percent;
}

std::int32_t ComputeSaleAcceptanceScore(std::uint16_t current_offer, std::uint16_t acceptable_boundary,
                                        std::uint16_t entered_offer, std::uint8_t merchant_attribute_a,
                                        std::uint8_t player_personality_percent) {
  if (current_offer == acceptable_boundary) return 256;
  // Only the low byte of the ask's distance from the boundary counts, as in the classic game.
  const std::uint32_t below = static_cast<std::uint8_t>(acceptable_boundary - entered_offer);
  const std::uint32_t span = static_cast<std::uint16_t>(acceptable_boundary - current_offer);
  return merchant_attribute_a + player_personality_percent - static_cast<std::int32_t>(below * 256 / span) -
         256;
}

std::uint16_t ComputeMidpoint(std::uint16_t current_offer, std::uint16_t entered_offer) {
  return static_cast<std::uint16_t>((std::uint32_t{current_offer} + entered_offer) >> 1);
}

// Slope is in 128ths of the midpoint: 950 at -28 gives -208, as the shift rounds downwards.
std::int16_t ComputeCounterofferAdjustment(std::uint16_t current_offer, std::uint16_t entered_offer,
                                           std::int16_t slope) {
  const auto midpoint = static_cast<std::int16_t>(ComputeMidpoint(current_offer, entered_offer));
  return static_cast<std::int16_t>((std::int32_t{midpoint} * slope) >> 7);
}

VuldoP27NegotiationState BeginNegotiation(Mode mode, std::uint32_t base_price,
                                          const VuldoP27NegotiationProfile& profile) {
  // Checked before the price is narrowed to 16 bits, where a larger value would lose its high
  // bits.
  RequireOperation(base_price <= LargestNegotiablePrice, "NEGOTIATION_PRICE_TOO_LARGE");
  VuldoP27NegotiationState state;
  const std::uint16_t displayed = ScaleDisplayedPriceForNegotiation(base_price);
  const std::uint8_t factor =
      ComputeBoundaryFactor(profile.MerchantAttributeA, profile.PlayerPersonalityPercent);
  state.Mode = mode;
  state.Profile = profile;
  state.OriginalBasePrice = base_price;
  state.LargePriceScaled = UsesLargePriceScaling(base_price);
  state.CurrentOffer = displayed;
  state.AcceptableBoundary = ComputeAcceptableBoundary(mode, displayed, factor);
  state.RemainingAttempts = ComputeAttemptBudget(profile.MerchantAttributeA);
  state.CounterofferSlope = ComputeCounterofferSlope(profile.MerchantAttributeB);
  state.Terminal = false;
  return state;
}

VuldoP27NegotiationOutcome SubmitNegotiationOffer(VuldoP27NegotiationState* state,
                                                  std::uint16_t entered_offer, std::uint16_t random_word) {
  RequireOpen(state);
  const bool sale = IsSale(state->Mode);
  const std::uint16_t e = entered_offer;
  const std::uint16_t c = state->CurrentOffer;
  const std::uint16_t b = state->AcceptableBoundary;
  // Meeting or beating the current offer closes at the entered price, even if that is worse for
  // the player, and uses no random word.
  if (sale ? e <= c : e >= c) {
    state->Terminal = true;
    return Outcome(*state, Disposition::Accepted, e, 256, false);
  }
  // This lowest score stays in the outcome when an offer lies beyond the boundary and is never
  // rolled.
  std::int32_t score = std::numeric_limits<std::int32_t>::min();
  bool consumed = false;
  if (!(sale ? e > b : e < b)) {
    const auto& profile = state->Profile;
    score = sale ? ComputeSaleAcceptanceScore(c, b, e, profile.MerchantAttributeA,
                                              profile.PlayerPersonalityPercent)
                 : ComputePurchaseAcceptanceScore(c, b, e, profile.MerchantAttributeA,
                                                  profile.PlayerPersonalityPercent);
    consumed = true;
    // The roll is 0 to 255, so a score of 256 always wins and one of 0 or less never does.
    if (score > static_cast<std::int32_t>(random_word & 0xFF)) {
      state->Terminal = true;
      return Outcome(*state, Disposition::Accepted, e, score, true);
    }
  }
  // Offers beyond the boundary cost an attempt too. A budget of 7 allows six counteroffers before
  // the seventh failure rejects; testing for zero first keeps the decrement from wrapping.
  if (state->RemainingAttempts == 0 || --state->RemainingAttempts == 0) {
    state->Terminal = true;
    return Outcome(*state, Disposition::Rejected, c, score, consumed);
  }
  const std::int32_t midpoint = ComputeMidpoint(c, e);
  const std::int32_t adjustment = ComputeCounterofferAdjustment(c, e, state->CounterofferSlope);
  const std::int32_t counter = sale ? midpoint - adjustment : midpoint + adjustment;
  // The clamp keeps counteroffers between the current offer and the boundary, so they never move
  // back. Current 1000, offer 900 and slope -28 give 950 - 208 = 742, raised to the boundary 762.
  state->CurrentOffer =
      static_cast<std::uint16_t>(std::clamp<std::int32_t>(counter, std::min(c, b), std::max(c, b)));
  return Outcome(*state, Disposition::Counteroffered, state->CurrentOffer, score, consumed);
}

// Ends the haggle at the standing offer; later offers or a second cancel are refused by
// RequireOpen.
VuldoP27NegotiationOutcome CancelNegotiation(VuldoP27NegotiationState* state) {
  RequireOpen(state);
  state->Terminal = true;
  return Outcome(*state, Disposition::Cancelled, state->CurrentOffer, 0, false);
}

}  // namespace vuldo::VuldoP27ServiceAuthorityV01
