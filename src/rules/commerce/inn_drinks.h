// Inn drinks: each inn's menu of ten of the sixteen classic drinks, drawn from a seed of the inn so that the
// same inn always offers the same menu, their prices, and buying one, which may make the character drunk.
//
// Drunkenness as time passes is the play rules' (rules/play/intoxication.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/commerce/commerce_state.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

struct VuldoInnDrinkOfferV01 {
  std::uint8_t OriginalId = 0;
  std::string OriginalName;
  std::uint8_t BasePrice = 0;
  std::uint32_t CurrentPrice = 0;

  bool operator==(const VuldoInnDrinkOfferV01&) const = default;
};

namespace VuldoOriginalInnDrinkAuthorityV01 {

inline constexpr std::size_t EligibleDrinkCount = 16;
inline constexpr std::size_t MenuChoiceCount = 10;
inline constexpr std::int32_t DrinkCounterMinutes = 60;
inline constexpr std::int32_t OrdinaryEffectMinutes = 60;
// The effect lasts longer for race 0.
inline constexpr std::int32_t VellanEffectMinutes = 120;
// A seed draws its ten distinct drinks within this many draws, or the menu is filled with the lowest unused
// ids: a seed whose low 15 bits are all 0 can never draw ten.
inline constexpr int MenuDrawLimit = 256;

inline constexpr std::array<std::string_view, 21> OriginalNames = {
    "Beer",           "Ale",          "Stout",
    "Bock",           "Bitters",      "Lager",
    "Pilsner",        "Red wine",     "Port",
    "White wine",     "Grog",         "Cider",
    "Guttgeist",      "Sulphurwater", "Orcgut",
    "Djinn 'n Tonic", "Golem-maker",  "Charybdis-on-the-Rocks",
    "Liquid Lich",    "Corvath Milk", "Claymore-Through-Your-Spleen"};
inline constexpr std::array<std::uint8_t, 21> OriginalBasePrices = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2,
                                                                    2, 2, 2, 3, 3, 3, 3, 3, 3, 3};

// 32-bit FNV-1a over the upper-cased UTF-16 units of "map|level|x|y|npc"; 0 and 1 become 1.
std::uint32_t DeriveBuildingRecordSeed(std::string_view map_id, std::string_view level_id,
                                       std::int32_t source_cell_x, std::int32_t source_cell_y,
                                       std::string_view stable_npc_id);
// Ten distinct ids 0..15 in the order first drawn.
std::vector<std::uint8_t> BuildMenu(std::uint32_t building_record_seed);
// Ids 0..20; any other is an argument-out-of-range error ("originalId").
std::uint8_t RequireBasePrice(std::uint8_t original_id);
// The base price times the quarters, divided by 4; below 4 it is 1, or 0 with no quarters.
std::uint32_t Quote(std::uint8_t original_id, std::uint8_t price_quarters);
// "INN_SERVICE_REQUIRED" for a venue that is no inn.
std::vector<VuldoInnDrinkOfferV01> Offers(const VuldoServiceInstanceStateV01& service,
                                          std::uint8_t price_quarters);
// Ten distinct ids, none above 15; else "INN_DRINK_MENU_INVALID".
void RequireMenu(const std::vector<std::uint8_t>& menu);

}  // namespace VuldoOriginalInnDrinkAuthorityV01

namespace VuldoIntoxicationRuntimeV01 {

// Counts the drink; above the character's threshold it starts a drunk effect and answers true. A drink not on
// the menu is "INN_DRINK_NOT_IN_CURRENT_MENU".
bool Purchase(VuldoGlobalRpgStateV01& state, const std::vector<std::uint8_t>& current_menu,
              std::uint8_t selected_drink_id);

}  // namespace VuldoIntoxicationRuntimeV01
}  // namespace vuldo
