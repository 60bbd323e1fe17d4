// The player's best at haggling, for tests of what trade can gain.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "rules/commerce/commerce_runtime.h"

namespace vuldo::testing {

// Offers the merchant's own limit, session after session, until he takes it; failing that, none, and the
// player pays or takes his first price. A sale may name the item sold. Returns the gold agreed;
// `negotiation_id` names the session that agreed it, or is empty.
inline std::optional<std::uint32_t> HaggleAtTheLimit(
    const VuldoCommerceRuntimeV01& runtime, VuldoCommerceStateV01& commerce, VuldoGlobalRpgStateV01& rpg,
    std::string_view service_id, VuldoCommerceTransactionKindV01 kind, std::uint32_t base,
    const std::string& stock_entry_id, const VuldoItemInstanceV01* item, std::string& negotiation_id) {
  for (int session = 0; session < 60; ++session) {
    negotiation_id = "NEGOTIATION:0:" + std::to_string(session) + ":" + EnumToString(kind);
    runtime.BeginNegotiation(commerce, rpg, negotiation_id, service_id, kind, base, stock_entry_id, 0, item);
    for (;;) {
      const auto& state = commerce.Negotiations.find(negotiation_id)->second.State;
      const auto outcome =
          runtime.SubmitNegotiationOffer(commerce, rpg, negotiation_id, state.AcceptableBoundary);
      if (outcome.Disposition == VuldoP27NegotiationDisposition::Accepted) return outcome.TransactionPrice;
      if (outcome.Disposition == VuldoP27NegotiationDisposition::Rejected) break;
    }
  }
  negotiation_id.clear();
  return std::nullopt;
}

// Haggles for the row, session after session, offering the keeper's own limit each time, and keeps the
// cheapest session he agreed in: the lowest a patient player gets. Returns the gold agreed, or none if he
// never agreed; `negotiation_id` names the session kept, or is empty.
inline std::optional<std::uint32_t> HaggleDownToTheFloor(const VuldoCommerceRuntimeV01& runtime,
                                                         VuldoCommerceStateV01& commerce,
                                                         VuldoGlobalRpgStateV01& rpg,
                                                         std::string_view service_id, std::uint32_t base,
                                                         const std::string& stock_entry_id,
                                                         std::string& negotiation_id) {
  constexpr auto Buy = VuldoCommerceTransactionKindV01::Buy;
  std::optional<std::uint32_t> best;
  negotiation_id.clear();
  for (int session = 0; session < 200; ++session) {
    const std::string id = "NEGOTIATION:FLOOR:" + std::to_string(session);
    runtime.BeginNegotiation(commerce, rpg, id, service_id, Buy, base, stock_entry_id, 0, nullptr);
    for (;;) {
      const auto& state = commerce.Negotiations.find(id)->second.State;
      const auto outcome = runtime.SubmitNegotiationOffer(commerce, rpg, id, state.AcceptableBoundary);
      if (outcome.Disposition == VuldoP27NegotiationDisposition::Rejected) break;
      if (outcome.Disposition != VuldoP27NegotiationDisposition::Accepted) continue;
      if (best && *best <= outcome.TransactionPrice) {
        VuldoCommerceRuntimeV01::AbandonNegotiation(commerce, id);
      } else {
        if (best) VuldoCommerceRuntimeV01::AbandonNegotiation(commerce, negotiation_id);
        best = outcome.TransactionPrice;
        negotiation_id = id;
      }
      break;
    }
  }
  return best;
}

}  // namespace vuldo::testing
