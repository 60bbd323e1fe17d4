// The classic bargaining rules between the player and a merchant: buying at the equipment store and the
// mages guild, renting an inn room, and selling to the equipment store.
//
// The rules draw no random numbers: the caller draws 16-bit words from the character's classic generator,
// passes them in, and an outcome says whether the word was used. Every value keeps the classic width: profile
// values are bytes and prices inside a negotiation are 16-bit.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoP27ServiceMode : std::uint8_t {
  EquipmentPurchase = 1,
  MagesGuildItemPurchase = 2,
  TavernRoom = 3,
  // The only selling mode.
  InventorySale = 4,
};
VULDO_ENUM(VuldoP27ServiceMode, EquipmentPurchase, MagesGuildItemPurchase, TavernRoom, InventorySale)

enum class VuldoP27NegotiationDisposition : std::uint8_t {
  AskPresented = 0,
  Accepted = 1,
  Counteroffered = 2,
  Rejected = 3,
  Cancelled = 4,
};
VULDO_ENUM(VuldoP27NegotiationDisposition, AskPresented, Accepted, Counteroffered, Rejected, Cancelled)

// As one 32-bit word, byte 0 is `VenueValue` and byte 3 `PlayerPersonalityPercent`.
struct VuldoP27NegotiationProfile {
  std::uint8_t VenueValue = 0;
  std::uint8_t MerchantAttributeA = 0;
  std::uint8_t MerchantAttributeB = 0;
  std::uint8_t PlayerPersonalityPercent = 0;

  bool operator==(const VuldoP27NegotiationProfile&) const = default;
};

struct VuldoP27NegotiationState {
  VuldoP27ServiceMode Mode = VuldoP27ServiceMode{};
  VuldoP27NegotiationProfile Profile;
  // Unscaled.
  std::uint32_t OriginalBasePrice = 0;
  // The base price was above 65000, and every negotiated price is a half.
  bool LargePriceScaled = false;
  // The merchant's price, in negotiation units.
  std::uint16_t CurrentOffer = 0;
  // Below the offer for purchases, above it for sales.
  std::uint16_t AcceptableBoundary = 0;
  std::uint8_t RemainingAttempts = 0;
  // -64..63.
  std::int16_t CounterofferSlope = 0;
  bool Terminal = false;

  bool operator==(const VuldoP27NegotiationState&) const = default;
};

struct VuldoP27NegotiationOutcome {
  VuldoP27NegotiationDisposition Disposition = VuldoP27NegotiationDisposition::AskPresented;
  // In negotiation units.
  std::uint16_t DisplayedPrice = 0;
  // Real gold: the displayed price, doubled for a scaled negotiation.
  std::uint32_t TransactionPrice = 0;
  std::uint8_t RemainingAttempts = 0;
  std::int32_t AcceptanceScore = 0;
  bool ConsumedRandomWord = false;

  bool operator==(const VuldoP27NegotiationOutcome&) const = default;
};

namespace VuldoP27ServiceAuthorityV01 {

inline constexpr std::uint16_t LargePriceThreshold = 65000;
// Above this a halved price no longer fits the 16-bit negotiation.
inline constexpr std::uint32_t LargestNegotiablePrice = 131071;

// A venue's quality, 3..20, from its four bands.
std::uint8_t GenerateOrdinaryServiceVenueValue(std::uint16_t chance_word, std::uint16_t range_word);
// The merchant's two attributes; either above 255 is an overflow error.
VuldoP27NegotiationProfile GenerateNegotiationProfile(VuldoP27ServiceMode mode, std::uint8_t venue_value,
                                                      std::uint8_t player_personality_percent,
                                                      std::uint16_t first_random_word,
                                                      std::uint16_t second_random_word);
// A base price above 131071 is the invalid-operation error "NEGOTIATION_PRICE_TOO_LARGE".
VuldoP27NegotiationState BeginNegotiation(VuldoP27ServiceMode mode, std::uint32_t base_price,
                                          const VuldoP27NegotiationProfile& profile);
// A null state is an argument error ("state"); a terminal one "NEGOTIATION_ALREADY_TERMINAL".
VuldoP27NegotiationOutcome SubmitNegotiationOffer(VuldoP27NegotiationState* state,
                                                  std::uint16_t entered_offer, std::uint16_t random_word);
VuldoP27NegotiationOutcome CancelNegotiation(VuldoP27NegotiationState* state);

std::uint16_t ScaleDisplayedPriceForNegotiation(std::uint32_t price);
constexpr bool UsesLargePriceScaling(std::uint32_t price) { return price > LargePriceThreshold; }
std::uint32_t RestoreDisplayedPrice(std::uint16_t negotiated_price, bool was_scaled);
std::uint8_t ComputeBoundaryFactor(std::uint8_t negotiation_attribute, std::uint8_t participant_attribute);
std::uint16_t ComputeBoundaryDelta(std::uint16_t base_price, std::uint16_t factor);
std::uint16_t ComputeAcceptableBoundary(VuldoP27ServiceMode mode, std::uint16_t base_price,
                                        std::uint16_t factor);
std::uint8_t ComputeAttemptBudget(std::uint8_t negotiation_attribute);
std::int16_t ComputeCounterofferSlope(std::uint8_t slope_attribute);
std::int32_t ComputePurchaseAcceptanceScore(std::uint16_t current_offer, std::uint16_t acceptable_boundary,
                                            std::uint16_t entered_offer, std::uint8_t merchant_attribute_a,
                                            std::uint8_t player_personality_percent);
std::int32_t ComputeSaleAcceptanceScore(std::uint16_t current_offer, std::uint16_t acceptable_boundary,
                                        std::uint16_t entered_offer, std::uint8_t merchant_attribute_a,
                                        std::uint8_t player_personality_percent);
std::uint16_t ComputeMidpoint(std::uint16_t current_offer, std::uint16_t entered_offer);
std::int16_t ComputeCounterofferAdjustment(std::uint16_t current_offer, std::uint16_t entered_offer,
                                           std::int16_t slope);

}  // namespace VuldoP27ServiceAuthorityV01
}  // namespace vuldo
