// The shop path of the equipment loot compiler: equipment store shelves and the mages guild's magic items,
// drawn on the character's classic generator.
#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "base/error.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "rules/items/loot_generator.h"
#include "rules/items/magic_forms.h"

namespace vuldo {

namespace {

using Compiler = VuldoSourceEquipmentLootCompilerV01;

// The two loops that use the cap count differently: the equipment loop gives up after 200
// candidate draws, the guild loop throws on its 200th rejection.
constexpr int kRetryCap = 200;

// The character's generator as the magic forms draw on it: a bounded pick is one draw modulo the bound.
struct ClassicDraws {
  // Held by reference, so a draw made here moves the caller's generator on; adding, dropping or
  // reordering a draw changes the rolls after it.
  VuldoRpgRngV01& Rng;

  std::uint16_t Draw() { return Rng.NextUInt16(); }
  // Gives 0..bound-1 for one draw: a draw of 40 with a bound of 18 gives 4. The check also keeps
  // the modulo from dividing by zero.
  std::int32_t Next(std::int32_t bound) {
    RequireOperation(bound >= 1, "RNG_RANGE_INVALID");
    return Rng.NextUInt16() % bound;
  }
};

void RequireServiceArguments(std::string_view service_stable_id, std::int32_t venue_value,
                             std::int32_t lowest) {
  RequireArgument(!IsBlank(service_stable_id), "serviceStableId", "SERVICE_STABLE_ID_REQUIRED");
  RequireInRange(venue_value >= lowest && venue_value <= 255, "venueValue");
}

// Weapons fit whatever their material, armor and shields only when it is plate in any letter case.
std::vector<const VuldoItemDefinitionV01*> ShopCandidates(const VuldoItemCatalogV01& catalog, bool weapon) {
  std::vector<const VuldoItemDefinitionV01*> candidates;
  for (const auto& definition : catalog.Definitions()) {
    const bool fits = weapon ? definition.Family == VuldoItemFamilyV01::Weapon
                             : (definition.Family == VuldoItemFamilyV01::Armor ||
                                definition.Family == VuldoItemFamilyV01::Shield) &&
                                   EqualsIgnoreCase(definition.Material, "plate");
    if (fits) candidates.push_back(&definition);
  }
  // A draw is used as an index into this list, so the order decides which item a roll yields.
  // Sorting by original id makes it independent of the catalog's order, except between equal ids.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto* a, const auto* b) { return a->OriginalItemId < b->OriginalItemId; });
  // The list's size is the modulus of the pick, so one item more or less would shift the results
  // of existing seeds. The exact count also rules out an empty list.
  RequireOperation(candidates.size() == (weapon ? 18u : 11u), "SOURCE_SHOP_EQUIPMENT_DENOMINATOR_INVALID");
  return candidates;
}

}  // namespace

VuldoItemInstanceV01 Compiler::GenerateEquipmentShopItem(std::string_view service_stable_id,
                                                         std::int32_t venue_value, VuldoRpgRngV01& rng,
                                                         std::int32_t ordinal) const {
  RequireServiceArguments(service_stable_id, venue_value, 1);
  ClassicDraws draws{rng};
  // An odd draw stocks a weapon, an even one armor or a shield.
  const bool weapon = draws.Draw() % 2 == 1;
  const auto candidates = ShopCandidates(catalog_, weapon);
  const VuldoItemDefinitionV01* chosen = nullptr;
  // A candidate above the venue's level is thrown away and another drawn, so rejected attempts use
  // up draws too. An item without a minimum level passes at once.
  for (int attempt = 0; attempt < kRetryCap && !chosen; ++attempt) {
    const auto* candidate =
        candidates[static_cast<std::size_t>(draws.Next(static_cast<std::int32_t>(candidates.size())))];
    if (!candidate->MinimumGenerationLevel || *candidate->MinimumGenerationLevel <= venue_value)
      chosen = candidate;
  }
  RequireOperation(chosen != nullptr, "SOURCE_EQUIPMENT_RETRY_CAP_REACHED");

  VuldoItemInstanceV01 item;
  item.ItemInstanceId = fmt::format("{}:stock-item:{:03}", service_stable_id, ordinal);
  item.ItemDefinitionId = chosen->ItemDefinitionId;
  item.CurrentCondition = chosen->ConditionMaximum;
  item.MaximumCondition = chosen->ConditionMaximum;
  item.GeneratedValue = chosen->Value;
  // One roll of 0..9 decides the extras: 0..4 quality only, 5..7 magic only, 8 and 9 both. The
  // quality draw comes before the effect draws, which matters when both are made.
  const std::int32_t c = draws.Draw() % 10;
  if (c < 5 || c > 7) {
    // The modulo and the added 1 give a roll of 1..99, never 0 or 100.
    item.QualityId = QualityId(MaterialQualityIndex(draws.Draw() % 99 + 1));
    if (c < 5) return item;
  }
  item.MagicEffectId = VuldoMagicItemFormsV01::EffectRowMagicEffectId(
      weapon, VuldoMagicItemFormsV01::SelectEffectRow(venue_value, draws, weapon));
  item.Identified = false;
  return item;
}

// Passes on an empty result when no item could be constructed. The caller's loop treats that as a
// rejection and tries again with the same ordinal.
std::optional<VuldoMagesGuildMagicStockOfferV01> Compiler::TryGenerateMagesGuildMagicStockOffer(
    std::string_view service_stable_id, std::int32_t venue_value, VuldoRpgRngV01& rng,
    std::int32_t ordinal) const {
  ClassicDraws draws{rng};
  auto made = VuldoMagicItemFormsV01::GenerateConstructedMagicItem(
      catalog_, fmt::format("{}:guild-magic-item:{:03}", service_stable_id, ordinal), venue_value, draws);
  if (!made) return std::nullopt;
  return VuldoMagesGuildMagicStockOfferV01{std::move(made->Item), static_cast<std::uint32_t>(made->Value),
                                           std::move(made->CompositeIdentity)};
}

std::vector<VuldoMagesGuildMagicStockOfferV01> Compiler::GenerateMagesGuildMagicStock(
    std::string_view service_stable_id, std::int32_t venue_value, VuldoRpgRngV01& rng) const {
  RequireServiceArguments(service_stable_id, venue_value, 0);
  std::vector<VuldoMagesGuildMagicStockOfferV01> stock;
  // A venue value of 0 to 2 is accepted but gives no stock, and no draw is made for it.
  if (venue_value < 3) return stock;
  std::unordered_set<std::string> identities;
  int rejections = 0;
  while (static_cast<std::int32_t>(stock.size()) < venue_value) {
    // The ordinal is the number of offers already kept, so a rejected try reuses it and the
    // instance ids run from 000 without gaps.
    auto offer = TryGenerateMagesGuildMagicStockOffer(service_stable_id, venue_value, rng,
                                                      static_cast<std::int32_t>(stock.size()));
    if (offer && identities.insert(offer->CompositeIdentity).second) {
      stock.push_back(std::move(*offer));
      continue;
    }
    // Failed constructions and repeated identities share this count, which runs over the whole
    // stock and is not reset when an offer is kept.
    RequireOperation(++rejections < kRetryCap, "SOURCE_MAGES_GUILD_MAGIC_STOCK_RETRY_CAP_REACHED");
  }
  return stock;
}

}  // namespace vuldo
