/*
 * Turns an inn's identity into a repeatable drink menu, prices it and applies a purchase to the
 * character. The seed from DeriveBuildingRecordSeed feeds BuildMenu, and both Offers and Purchase
 * pass their menu through RequireMenu before using its ids. Menu order matters beyond display,
 * because Purchase picks the strength of a drunk effect by position. Purchase changes the
 * intoxication state alone and takes no gold.
 */
#include "rules/commerce/inn_drinks.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/utf.h"

namespace vuldo {

namespace VuldoOriginalInnDrinkAuthorityV01 {

std::uint32_t DeriveBuildingRecordSeed(std::string_view map_id, std::string_view level_id,
                                       std::int32_t source_cell_x, std::int32_t source_cell_y,
                                       std::string_view stable_npc_id) {
  // Upper-casing gives ids that differ only in case the same seed. The separators keep
  // neighbouring numbers apart, so cells 1 and 23 do not read like 12 and 3.
  const std::string text =
      fmt::format("{}|{}|{}|{}|{}", map_id, level_id, source_cell_x, source_cell_y, stable_npc_id);
  std::uint32_t hash = 2166136261u;
  for (const char16_t unit : ToUtf16(ToUpper(text))) {
    hash ^= unit;
    hash *= 16777619u;
  }
  return hash <= 1 ? 1 : hash;
}

std::vector<std::uint8_t> BuildMenu(std::uint32_t building_record_seed) {
  VuldoRpgRngV01 rng(building_record_seed);
  std::array<bool, EligibleDrinkCount> chosen{};
  std::vector<std::uint8_t> menu;
  // A repeated id uses up a draw without adding a drink, so the limit is what ends the loop for a
  // seed that cycles through too few ids.
  for (int draw = 0; draw < MenuDrawLimit && menu.size() < MenuChoiceCount; ++draw) {
    const auto id = static_cast<std::uint8_t>(rng.NextOriginalRangeExclusive(0, EligibleDrinkCount));
    if (chosen[id]) continue;
    chosen[id] = true;
    menu.push_back(id);
  }
  // If the draws gave only 5 and 0, the menu becomes 5, 0, 1, 2, 3, 4, 6, 7, 8, 9.
  for (std::uint8_t id = 0; id < EligibleDrinkCount && menu.size() < MenuChoiceCount; ++id) {
    if (!chosen[id]) menu.push_back(id);
  }
  return menu;
}

std::uint8_t RequireBasePrice(std::uint8_t original_id) {
  RequireInRange(original_id < OriginalBasePrices.size(), "originalId");
  return OriginalBasePrices[original_id];
}

std::uint32_t Quote(std::uint8_t original_id, std::uint8_t price_quarters) {
  const std::uint32_t p = std::uint32_t{RequireBasePrice(original_id)} * price_quarters;
  // Base 1 at 3 quarters makes 3, which would divide to 0 and is raised to 1; base 3 at 5 quarters
  // makes 15 and costs 3.
  if (p < 4) return price_quarters == 0 ? 0 : 1;
  return p / 4;
}

void RequireMenu(const std::vector<std::uint8_t>& menu) {
  // One place for each byte value, because an id is marked even after it has failed the range
  // test.
  std::array<bool, 256> seen{};
  bool valid = menu.size() == MenuChoiceCount;
  for (const auto id : menu) {
    valid = valid && id < EligibleDrinkCount && !seen[id];
    seen[id] = true;
  }
  RequireOperation(valid, "INN_DRINK_MENU_INVALID");
}

std::vector<VuldoInnDrinkOfferV01> Offers(const VuldoServiceInstanceStateV01& service,
                                          std::uint8_t price_quarters) {
  RequireOperation(service.Family == VuldoServiceFamilyV01::Inn, "INN_SERVICE_REQUIRED");
  RequireMenu(service.InnDrinkMenuOriginalIds);
  std::vector<VuldoInnDrinkOfferV01> offers;
  for (const auto id : service.InnDrinkMenuOriginalIds)
    offers.push_back({id, std::string(OriginalNames[id]), RequireBasePrice(id), Quote(id, price_quarters)});
  return offers;
}

}  // namespace VuldoOriginalInnDrinkAuthorityV01

namespace VuldoIntoxicationRuntimeV01 {

bool Purchase(VuldoGlobalRpgStateV01& state, const std::vector<std::uint8_t>& current_menu,
              std::uint8_t selected_drink_id) {
  namespace drinks = VuldoOriginalInnDrinkAuthorityV01;
  // Both checks come before the first change to the state, so a refused drink is not counted.
  drinks::RequireMenu(current_menu);
  RequireOperation(
      std::find(current_menu.begin(), current_menu.end(), selected_drink_id) != current_menu.end(),
      "INN_DRINK_NOT_IN_CURRENT_MENU");
  auto& intoxication = state.Intoxication;
  intoxication.RecentDrinkTimerMinutes = drinks::DrinkCounterMinutes;
  intoxication.RecentDrinkCount = static_cast<std::uint8_t>(intoxication.RecentDrinkCount + 1);
  const auto endurance = state.AttributesEncoded.find("Endurance");
  const std::int32_t encoded = endurance == state.AttributesEncoded.end() ? 0 : endurance->second;
  const bool vellan = state.RaceId == 0;
  // An encoded endurance of 100 gives 100 / 25 = 4, or 100 / 12 = 8 for race 0. With 4, a recent
  // count of 1 to 4 has no effect and the fifth drink starts one.
  const std::int32_t threshold = encoded / (vellan ? 12 : 25);
  if (intoxication.RecentDrinkCount <= threshold) return false;

  // The strength is the base price of the menu entry at the threshold's position, not of the drink
  // just bought: threshold 4 reads the fifth entry. A threshold of 10 or more lies past the menu
  // and falls back to drink 0.
  const std::uint8_t strength =
      threshold >= static_cast<std::int32_t>(drinks::MenuChoiceCount)
          ? drinks::RequireBasePrice(0)
          : drinks::RequireBasePrice(current_menu[static_cast<std::size_t>(threshold)]);
  ++intoxication.EffectSequence;
  VuldoIntoxicationEffectV01 effect;
  effect.InstanceId = fmt::format("DRUNK:{}", intoxication.EffectSequence);
  effect.SourceDrinkOriginalId = selected_drink_id;
  effect.Strength = strength;
  effect.RemainingMinutes = vellan ? drinks::VellanEffectMinutes : drinks::OrdinaryEffectMinutes;
  effect.MinutesUntilPrimary = 1;
  effect.PrimaryApplied = false;
  intoxication.ActiveEffects.push_back(std::move(effect));
  return true;
}

}  // namespace VuldoIntoxicationRuntimeV01
}  // namespace vuldo
