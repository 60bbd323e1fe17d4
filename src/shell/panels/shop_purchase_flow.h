// The text rules of the service panel: which services ask the yes/no question first, the wording of the
// questions, and what the player reads for every result code of the commerce and theft rules.
//
// Pure functions of their arguments. Result codes are compared exactly; "\r" is the classic line break and
// is part of the texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/items/commerce_kinds.h"

namespace vuldo {

class VuldoSourceShopPurchaseFlowV01 {
 public:
  // The sale of an equipped item, purchases, repairs, drinks, identification and spell purchases ask first.
  static bool RequiresConfirmation(VuldoCommerceTransactionKindV01 kind, bool equipped);
  static std::string EquippedSalePrompt(std::string_view item_name);
  static std::string ConfirmationPrompt(std::uint32_t price);
  // A repair names its days as well; every other kind asks the price question.
  static std::string ConfirmationPrompt(VuldoCommerceTransactionKindV01 kind, std::uint32_t price,
                                        std::uint16_t duration_days);
  // The haggle's detail after a keeper's counter: his offer and the offers left. A counter that holds his
  // last price says first that he will go no further, which a sale or a purchase names its own way.
  static std::string CounterOfferDetail(VuldoCommerceTransactionKindV01 kind, bool held, std::uint32_t offer,
                                        std::uint32_t remaining);
  // The kind's own refusal texts, else the service result text.
  static std::string PlayerVisibleFailure(VuldoCommerceTransactionKindV01 kind, std::string_view result_code,
                                          std::string_view player_name, std::string_view item_name,
                                          std::uint8_t cure_mask);
  // "That service could not be completed." for a code it does not know.
  static std::string PlayerVisibleServiceResult(std::string_view result_code, std::string_view player_name,
                                                std::string_view item_name, std::uint8_t cure_mask);
  // "You cannot do that here." for a code it does not know.
  static std::string PlayerVisibleTheftResult(std::string_view result_code, std::string_view item_name);

  static constexpr std::string_view ServiceNotCompleted = "That service could not be completed.";
};

}  // namespace vuldo
