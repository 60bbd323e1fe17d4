// Stock and quotes of the commerce runtime: making a venue ready, its daily stock, and the prices of trade.
#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/commerce/inn_drinks.h"
#include "rules/items/loot_generator.h"
#include "rules/items/loot_tables.h"

namespace vuldo {

namespace {

using Family = VuldoServiceFamilyV01;
using StockKind = VuldoCommerceStockKindV01;

// Provenance of what a venue sells. Stock rows are classified by the three markers in their labels.
constexpr std::string_view kEquipmentRowAuthority = "SHOP-EQUIPMENT: classic shop record stock";
constexpr std::string_view kPotionRowAuthority = "15-POTION-OFFER: the guild's fixed potion list";
constexpr std::string_view kMagicRowAuthority = "MAGES-GUILD-MAGIC-ITEM: classic magic item forms";
// These three describe a venue's whole stock and go into `StockAuthority`. Rows are not classified
// by them, so they need no marker.
constexpr std::string_view kEquipmentStoreStockAuthority = "Equipment store: classic 13-byte shop record";
constexpr std::string_view kMagesGuildStockAuthority = "Mages guild: magic items and 15 potions";
constexpr std::string_view kOtherStockAuthority = "No stock: venue value only";
constexpr std::string_view kExactDrinkAuthority = "Drink seed of the classic building record";
constexpr std::string_view kDerivedDrinkAuthority = "Drink seed derived from the venue's identity";

// What a store asks for a new piece of its baseline, before the factor of the day.
std::uint32_t BaselineUnitPrice(const VuldoItemDefinitionV01& definition) {
  // Three quarters of the catalog value, rounded down, but at least 1: a value of 10 gives 30 / 4
  // = 7, and a value of 1 gives 0, raised to 1. `Value` is read without a test, so callers must
  // first make sure that it is set.
  return static_cast<std::uint32_t>(std::max(1, CheckedMultiply(*definition.Value, 3) / 4));
}

// Families outside this pair are generated once, for their venue value, and never refreshed.
bool KeepsDailyStock(Family family) {
  return family == Family::EquipmentStore || family == Family::MagesGuild;
}

// Collects the catalog pieces every equipment store starts from: the weapons for an empty
// material, otherwise the armor and shields of that material. Raises when the set is not exactly
// the expected one, so a faulty catalog stops the generation instead of quietly shortening the
// stock.
std::vector<const VuldoItemDefinitionV01*> Baseline(const VuldoItemCatalogV01& catalog,
                                                    std::string_view material) {
  std::vector<const VuldoItemDefinitionV01*> definitions;
  for (const auto& definition : catalog.Definitions()) {
    const bool fits = material.empty() ? definition.Family == VuldoItemFamilyV01::Weapon
                                       : (definition.Family == VuldoItemFamilyV01::Armor ||
                                          definition.Family == VuldoItemFamilyV01::Shield) &&
                                             EqualsIgnoreCase(definition.Material, material);
    if (fits) definitions.push_back(&definition);
  }
  // After the sort a piece's position must equal its original id. Ids 0, 1, 1, 3 fail at position
  // 2, so gaps and duplicates are both caught by the loop below.
  std::stable_sort(definitions.begin(), definitions.end(),
                   [](const auto* a, const auto* b) { return a->OriginalItemId < b->OriginalItemId; });
  // 18 weapons, or 11 pieces of armor and shields for each material.
  const std::size_t expected = material.empty() ? 18 : 11;
  bool valid = definitions.size() == expected;
  for (std::size_t i = 0; valid && i < definitions.size(); ++i) {
    const auto* definition = definitions[i];
    // Level and value are tested here because `EquipmentStoreStock` and `BaselineUnitPrice` read
    // them without a test of their own.
    valid = definition->OriginalItemId == static_cast<std::int32_t>(i) &&
            definition->MinimumGenerationLevel && *definition->MinimumGenerationLevel > 0 &&
            definition->Value && *definition->Value > 0;
  }
  RequireOperation(valid, "SOURCE_SHOP_{}_BASELINE_DENOMINATOR_INVALID",
                   material.empty() ? std::string("WEAPON") : ToUpper(material));
  return definitions;
}

// Gives an inn its drink menu once. A menu that already has its full number of drinks is checked
// and kept, even when another seed is passed in; a menu of any other size is built anew.
void ReadyDrinkMenu(VuldoServiceInstanceStateV01& service, std::optional<std::uint32_t> seed, bool exact) {
  namespace drinks = VuldoOriginalInnDrinkAuthorityV01;
  if (service.Family != Family::Inn) return;
  if (service.InnDrinkMenuOriginalIds.size() == drinks::MenuChoiceCount) {
    drinks::RequireMenu(service.InnDrinkMenuOriginalIds);
    return;
  }
  // A seed passed in wins over the stored one, even when it is 0.
  std::uint32_t chosen = seed.value_or(service.InnDrinkBuildingRecordSeed);
  // Zero stands for no seed. It is replaced by one derived from the venue's and the service
  // character's ids, so the same inn gets the same seed each time it is derived.
  if (chosen == 0)
    chosen =
        drinks::DeriveBuildingRecordSeed(service.ServiceStableId, "", -1, -1, service.ServiceNpcStableId);
  service.InnDrinkBuildingRecordSeed = chosen;
  service.InnDrinkMenuOriginalIds = drinks::BuildMenu(chosen);
  service.InnDrinkAuthority = std::string(exact ? kExactDrinkAuthority : kDerivedDrinkAuthority);
}

}  // namespace

// Builds the baseline rows first, then the generated ones. The baseline takes nothing from `rng`,
// so only the second part depends on the generator. Row numbers follow this order, and changing it
// would renumber the stock.
std::vector<VuldoCommerceStockEntryV01> VuldoCommerceRuntimeV01::EquipmentStoreStock(
    const std::string& service_id, std::int32_t venue_value, VuldoRpgRngV01& rng) const {
  std::vector<VuldoCommerceStockEntryV01> stock;
  // Numbers a row by the rows already present, so it must be called before the row is pushed: the
  // third row ends in ":STOCK:002". Items merged into an existing row use up no number.
  const auto row_id = [&] { return fmt::format("{}:STOCK:{:03}", service_id, stock.size()); };
  for (const std::string_view material : {"plate", "chain", "leather", ""}) {
    for (const auto* definition : Baseline(catalog_, material)) {
      // A venue of value 5 offers only pieces whose minimum level is 5 or lower.
      if (*definition->MinimumGenerationLevel > venue_value) continue;
      const std::uint32_t price = BaselineUnitPrice(*definition);
      VuldoCommerceStockEntryV01 row;
      row.StockEntryId = row_id();
      row.Item.ItemInstanceId = fmt::format("{}:baseline-item:{:03}", service_id, stock.size());
      row.Item.ItemDefinitionId = definition->ItemDefinitionId;
      row.Item.CurrentCondition = definition->ConditionMaximum;
      row.Item.MaximumCondition = definition->ConditionMaximum;
      // The reduced price goes with the item as its own value. A piece of catalog value 10 is sold
      // with 7, and `QuoteOrdinaryEquipmentSale` later starts from 7, not 10.
      row.Item.GeneratedValue = static_cast<std::int32_t>(price);
      row.UnitPrice = price;
      row.StockKind = StockKind::Equipment;
      row.SourceAuthority = std::string(kEquipmentRowAuthority);
      stock.push_back(std::move(row));
    }
  }
  // Stores below 7 carry the baseline alone. From 7 on, as many extra items are generated as the
  // venue value says, so the extras begin with 7 items, not with one.
  if (venue_value < 7) return stock;
  const VuldoSourceEquipmentLootCompilerV01 compiler(catalog_);
  for (std::int32_t ordinal = 0; ordinal < venue_value; ++ordinal) {
    auto item = compiler.GenerateEquipmentShopItem(service_id, venue_value, rng, ordinal);
    const auto& definition = catalog_.Require(item.ItemDefinitionId);
    // The generated value comes first, then the catalog value, then 1. Unlike the baseline price
    // it is not cut to three quarters.
    const auto price =
        static_cast<std::uint32_t>(std::max(1, item.GeneratedValue.value_or(definition.Value.value_or(1))));
    // An item joins a row only if price and stacking both match; the price belongs to the row, so
    // joining at another price would change what the item costs. The search covers the baseline
    // rows too. The joined item's own instance id is dropped, and the row keeps its first one.
    auto same = std::find_if(stock.begin(), stock.end(), [&](const auto& row) {
      return row.UnitPrice == price && row.Item.StackCompatible(item);
    });
    if (same != stock.end()) {
      ++same->Quantity;
      continue;
    }
    VuldoCommerceStockEntryV01 row;
    row.StockEntryId = row_id();
    row.Item = std::move(item);
    row.UnitPrice = price;
    row.StockKind = StockKind::Equipment;
    row.SourceAuthority = std::string(kEquipmentRowAuthority);
    stock.push_back(std::move(row));
  }
  return stock;
}

// Offers the fixed potions first and then the magic items generated for this venue value. Only the
// magic items draw from `rng`, so the potion rows are the same at each generation while the
// catalog stays the same.
std::vector<VuldoCommerceStockEntryV01> VuldoCommerceRuntimeV01::MagesGuildStock(
    const std::string& service_id, std::int32_t venue_value, VuldoRpgRngV01& rng) const {
  std::vector<const VuldoItemDefinitionV01*> potions;
  for (const auto& definition : catalog_.Definitions()) {
    if (definition.Family == VuldoItemFamilyV01::Potion) potions.push_back(&definition);
  }
  // Row ids below are positions in this list, so sorting ties each id to its potion whatever order
  // the catalog is in.
  std::stable_sort(potions.begin(), potions.end(),
                   [](const auto* a, const auto* b) { return a->OriginalItemId < b->OriginalItemId; });
  RequireOperation(potions.size() == 15, "SOURCE_MAGES_GUILD_POTION_DENOMINATOR_INVALID");
  std::vector<VuldoCommerceStockEntryV01> stock;
  for (std::size_t i = 0; i < potions.size(); ++i) {
    const auto* definition = potions[i];
    VuldoCommerceStockEntryV01 row;
    row.StockEntryId = fmt::format("{}:POTION:{:02}", service_id, i);
    row.Item.ItemInstanceId = fmt::format("{}:potion-offer:{:02}", service_id, i);
    row.Item.ItemDefinitionId = definition->ItemDefinitionId;
    row.Item.MagicEffectId = fmt::format(
        "SOURCE-EFFECT-{:03}", VuldoSourceLootTablesV01::OriginalPotionEffectId(definition->OriginalItemId));
    row.Item.GeneratedValue = definition->Value;
    row.UnitPrice = static_cast<std::uint32_t>(std::max(1, definition->Value.value_or(1)));
    // The largest quantity a request can name still passes the stock check in `Buy`. Since the row
    // is never lowered either, potions cannot run out.
    row.Quantity = std::numeric_limits<std::int32_t>::max();
    row.ReplenishesOnPurchase = true;
    row.StockKind = StockKind::MagesGuildPotion;
    row.SourceAuthority = std::string(kPotionRowAuthority);
    stock.push_back(std::move(row));
  }
  const VuldoSourceEquipmentLootCompilerV01 compiler(catalog_);
  const auto offers = compiler.GenerateMagesGuildMagicStock(service_id, venue_value, rng);
  for (std::size_t i = 0; i < offers.size(); ++i) {
    VuldoCommerceStockEntryV01 row;
    // Magic rows are numbered apart from the potions and start at 000 at each generation. The same
    // id can therefore name a different item after a refresh, and only the venue's version tells
    // the two apart.
    row.StockEntryId = fmt::format("{}:MAGIC:{:03}", service_id, i);
    row.Item = offers[i].Item;
    row.UnitPrice = offers[i].AskingPrice;
    row.StockKind = StockKind::MagesGuildMagicItem;
    row.SourceAuthority = std::string(kMagicRowAuthority);
    stock.push_back(std::move(row));
  }
  return stock;
}

// Finds the venue, generates its stock if it has none or it is out of date, and completes an inn's
// drink menu. Rows and draws are kept in local variables until the generation has succeeded, so a
// failed catalog check leaves the old stock and the game's generator untouched. A refresh replaces
// `Stock` whole, so row pointers taken before this call must not be used after it.
VuldoServiceInstanceStateV01& VuldoCommerceRuntimeV01::EnsureServiceReady(
    VuldoCommerceStateV01& commerce, VuldoGlobalRpgStateV01& rpg, std::string_view service_stable_id,
    VuldoServiceFamilyV01 family, std::uint32_t world_time, std::string_view service_npc_stable_id,
    std::optional<std::uint32_t> source_building_record_seed, bool source_building_record_exact) const {
  auto& service = RequireService(commerce, service_stable_id, family, service_npc_stable_id);
  // Venues without daily stock stay fresh for good after their first generation. Mages guilds
  // follow the same refresh rule as equipment stores.
  const bool fresh = service.StockInitialized && (!KeepsDailyStock(service.Family) ||
                                                  !VuldoP27ServiceAuthorityV01::ShouldRefreshEquipmentShop(
                                                      world_time, service.StockRefreshTimestamp));
  if (!fresh) {
    VuldoRpgRngV01 rng(rpg.RngState);
    // Continues the game's running count, so that the total written back at the end does not start
    // again from zero.
    rng.ConsumptionCount = rpg.RngConsumptionCount;
    const std::uint32_t before = rng.State;
    // The order of these draws matters: the first is the chance, the second the range. Swapping
    // them, or drawing anything before them, would change the venue value and the items that
    // follow from the same generator state.
    const std::uint16_t chance = rng.NextUInt16();
    const std::uint16_t range = rng.NextUInt16();
    const std::uint8_t venue_value =
        VuldoP27ServiceAuthorityV01::GenerateOrdinaryServiceVenueValue(chance, range);
    std::vector<VuldoCommerceStockEntryV01> stock;
    std::string_view authority = kOtherStockAuthority;
    if (service.Family == Family::EquipmentStore) {
      stock = EquipmentStoreStock(service.ServiceStableId, venue_value, rng);
      authority = kEquipmentStoreStockAuthority;
    } else if (service.Family == Family::MagesGuild) {
      stock = MagesGuildStock(service.ServiceStableId, venue_value, rng);
      authority = kMagesGuildStockAuthority;
    }
    service.Stock = std::move(stock);
    service.StockInitialized = true;
    service.StockRefreshTimestamp = world_time;
    service.StockRngPrestate = before;
    service.StockRngPoststate = rng.State;
    // Must be taken before `rpg.RngConsumptionCount` is overwritten below, or the difference would
    // be zero.
    service.StockRngConsumptionCount = rng.ConsumptionCount - rpg.RngConsumptionCount;
    service.VenueValue = venue_value;
    ++service.StockGenerationCount;
    service.StockAuthority = std::string(authority);
    // The generation changes the venue and also moves the generator in `rpg`, so both versions go
    // up and requests made against the old stock can be told as stale.
    ++service.Version;
    ++commerce.PlayerStateVersion;
    rpg.RngState = rng.State;
    rpg.RngConsumptionCount = rng.ConsumptionCount;
  }
  // Runs for a fresh venue as well, so an inn that was set up without a full menu still gets one.
  ReadyDrinkMenu(service, source_building_record_seed, source_building_record_exact);
  return service;
}

// A kind set on the row wins. Otherwise the label decides, so each marker searched for here must
// stay in the matching row label above. A row with neither a kind nor a known marker raises.
VuldoCommerceStockKindV01 VuldoCommerceRuntimeV01::ResolveStockKind(const VuldoCommerceStockEntryV01& stock) {
  if (stock.StockKind != StockKind::Unspecified) return stock.StockKind;
  if (Contains(stock.SourceAuthority, "SHOP-EQUIPMENT")) return StockKind::Equipment;
  if (Contains(stock.SourceAuthority, "15-POTION-OFFER")) return StockKind::MagesGuildPotion;
  if (Contains(stock.SourceAuthority, "MAGES-GUILD-MAGIC-ITEM")) return StockKind::MagesGuildMagicItem;
  Throw(ErrorKind::InvalidOperation, "STOCK_KIND_AUTHORITY_UNRESOLVED");
}

// Quotes `quantity` units at the prices of `world_time`. The factor is applied to the single unit
// before multiplying, so any rounding happens per unit and three units cost exactly three times
// one.
std::uint32_t VuldoCommerceRuntimeV01::QuoteStockPurchase(const VuldoCommerceStockEntryV01* stock,
                                                          std::int32_t quantity,
                                                          std::uint32_t world_time) const {
  if (stock == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "stock");
  // Also keeps the cast to unsigned below from seeing a negative quantity.
  RequireInRange(quantity >= 1 && quantity <= stock->Quantity, "quantity");
  std::uint32_t unit = stock->UnitPrice;
  switch (stock->StockKind) {
    case StockKind::Equipment:
      // The equipment factor depends on the item's family, so the definition must be in the
      // catalog; the guild factors go by the kind of row alone.
      unit = ApplyPriceQuarters(unit, factors_.EquipmentPurchasePriceQuarters(
                                          world_time, catalog_.Require(stock->Item.ItemDefinitionId).Family));
      break;
    case StockKind::MagesGuildPotion:
    case StockKind::MagesGuildMagicItem:
      unit = ApplyPriceQuarters(unit, factors_.StockPurchasePriceQuarters(world_time, stock->StockKind));
      break;
    // Quoted at the plain `UnitPrice`, whatever the row's label says.
    case StockKind::Unspecified:
      break;
  }
  return CheckedMultiply(static_cast<std::uint32_t>(quantity), unit);
}

// The price of one unit from its value and wear, before any ceiling. Raises for items that cannot
// be sold or priced; `Sell` turns these errors into dispositions by their text.
std::uint32_t VuldoCommerceRuntimeV01::QuoteOrdinaryEquipmentSale(const VuldoItemInstanceV01& item) const {
  using ItemFamily = VuldoItemFamilyV01;
  const auto& definition = catalog_.Require(item.ItemDefinitionId);
  switch (definition.Family) {
    case ItemFamily::Key:
    case ItemFamily::QuestItem:
    case ItemFamily::Gold:
    case ItemFamily::Artifact:
      Throw(ErrorKind::InvalidOperation, "PROTECTED_ITEM_NOT_SELLABLE");
    default:
      break;
  }
  // The item's own value comes before the catalog's, which counts for generated pieces and for
  // baseline pieces sold below catalog value.
  const auto value = item.GeneratedValue ? item.GeneratedValue : definition.Value;
  RequireOperation(value && *value >= 0, "SALE_SOURCE_VALUE_AUTHORITY_PENDING");
  const auto basis = static_cast<std::uint32_t>(*value);
  switch (definition.Family) {
    case ItemFamily::Weapon:
    case ItemFamily::Armor:
    case ItemFamily::Shield: {
      // Both numbers must fit 16 bits, as the casts below would otherwise wrap: 65536 would become
      // 0. The maximum must also be at least 1.
      const bool known = item.CurrentCondition && item.MaximumCondition && *item.CurrentCondition >= 0 &&
                         *item.CurrentCondition <= 65535 && *item.MaximumCondition >= 1 &&
                         *item.MaximumCondition <= 65535;
      RequireOperation(known, "SALE_CONDITION_AUTHORITY_REQUIRED");
      return VuldoP27ServiceAuthorityV01::ComputeOrdinaryEquipmentSaleBasePrice(
          static_cast<std::uint16_t>(*item.CurrentCondition),
          static_cast<std::uint16_t>(*item.MaximumCondition), basis);
    }
    case ItemFamily::Ammunition:
    case ItemFamily::Clothing:
    case ItemFamily::Potion:
    case ItemFamily::Miscellaneous:
    case ItemFamily::MagicalItem:
    case ItemFamily::ChargedItem:
    case ItemFamily::Material:
      // Charges take the place of condition here, but out of range numbers are clamped instead of
      // refused: -5 charges count as 0 and 70000 as 65535.
      if (item.CurrentCharges && item.MaximumCharges && *item.MaximumCharges >= 1) {
        return VuldoP27ServiceAuthorityV01::ComputeOrdinaryEquipmentSaleBasePrice(
            static_cast<std::uint16_t>(std::clamp(*item.CurrentCharges, 0, 65535)),
            static_cast<std::uint16_t>(std::clamp(*item.MaximumCharges, 1, 65535)), basis);
      }
      // Without usable charges the item counts as whole, 1 of 1.
      return VuldoP27ServiceAuthorityV01::ComputeOrdinaryEquipmentSaleBasePrice(1, 1, basis);
    default:
      Throw(ErrorKind::InvalidOperation, "SALE_CATEGORY_AUTHORITY_PENDING");
  }
}

// Gives the gold the player paid in the purchase that handed over this item, or nothing if the id
// is not from a purchase or no receipt matches. For "T7:PURCHASE" it looks for the receipt of
// "T7"; with 500 gold before and 380 after, the result is 120.
std::optional<std::uint32_t> VuldoCommerceRuntimeV01::PriceTakenForItem(const VuldoCommerceStateV01& commerce,
                                                                        std::string_view item_instance_id) {
  // A purchase hands over its item as the transaction id followed by ":PURCHASE".
  constexpr std::string_view kPurchaseSuffix = ":PURCHASE";
  if (!item_instance_id.ends_with(kPurchaseSuffix)) return std::nullopt;
  const std::string_view transaction_id =
      item_instance_id.substr(0, item_instance_id.size() - kPurchaseSuffix.size());
  // Newest first, so a recent purchase is found without walking the whole history.
  for (auto receipt = commerce.ReceiptHistory.rbegin(); receipt != commerce.ReceiptHistory.rend();
       ++receipt) {
    if (receipt->Committed && receipt->Kind == VuldoCommerceTransactionKindV01::Buy &&
        receipt->TransactionId == transaction_id)
      return receipt->GoldBefore - receipt->GoldAfter;
  }
  return std::nullopt;
}

// An empty result means that no ceiling applies, which is not the same as a ceiling of 0. A price
// the player paid is used for any kind of item; the cost of a new piece is used only for weapons,
// armor and shields with a positive catalog value.
std::optional<std::uint32_t> VuldoCommerceRuntimeV01::SaleCeiling(const VuldoCommerceStateV01& commerce,
                                                                  const VuldoServiceInstanceStateV01& service,
                                                                  const VuldoGlobalRpgStateV01& rpg,
                                                                  const VuldoItemInstanceV01& item,
                                                                  std::uint32_t world_time) const {
  if (const auto taken = PriceTakenForItem(commerce, item.ItemInstanceId)) return taken;
  using ItemFamily = VuldoItemFamilyV01;
  const auto& definition = catalog_.Require(item.ItemDefinitionId);
  const bool equipment = definition.Family == ItemFamily::Weapon || definition.Family == ItemFamily::Armor ||
                         definition.Family == ItemFamily::Shield;
  if (!equipment || !definition.Value || *definition.Value <= 0) return std::nullopt;
  // A row made up for the calculation and never put in stock. Its default quantity of 1 is enough
  // for the quote of one unit, and it works for pieces the venue does not carry.
  VuldoCommerceStockEntryV01 fresh;
  fresh.Item.ItemDefinitionId = definition.ItemDefinitionId;
  fresh.UnitPrice = BaselineUnitPrice(definition);
  fresh.StockKind = StockKind::Equipment;
  return LowestPurchasePrice(service, rpg, fresh, world_time);
}

// The offer shown to the player before haggling. With an ordinary price of 100 and a highest
// allowed opening of 60 it is 60; with an ordinary price of 40 it stays 40.
std::uint32_t VuldoCommerceRuntimeV01::QuoteSaleToVenue(const VuldoCommerceStateV01& commerce,
                                                        const VuldoServiceInstanceStateV01& service,
                                                        const VuldoGlobalRpgStateV01& rpg,
                                                        const VuldoItemInstanceV01& item,
                                                        std::uint32_t world_time) const {
  // Comes first so that protected or unpriced items raise before a ceiling is worked out.
  const std::uint32_t ordinary = QuoteOrdinaryEquipmentSale(item);
  const auto ceiling = SaleCeiling(commerce, service, rpg, item, world_time);
  return ceiling ? std::min(ordinary, OpeningSaleOfferUnder(service, rpg, *ceiling)) : ordinary;
}

}  // namespace vuldo
