// Trade in the sample world's equipment stores with the sample's own items: whatever the player buys there,
// haggles for and sells back to the same shop, the purse never grows. (The mages' guild buys nothing.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/containers/enum_names.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/items/item_registry_loader.h"
#include "rules/rpg/rule_math.h"
#include "shell/items/item_registry_source.h"
#include "support/release/sample_release.h"
#include "support/rules/haggling.h"

namespace vuldo {
namespace {

using Family = VuldoServiceFamilyV01;
using Kind = VuldoCommerceTransactionKindV01;

TEST(SampleTrade, NoBuyHaggleAndSellBackInASampleShopGainsGold) {
  testing::ActivatedSample sample;
  const VuldoItemCatalogV01 catalog =
      VuldoItemPrismAdapterV01::LoadCatalog(ContentItemRegistrySource(sample.Context()));
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoCommerceRuntimeV01 runtime(catalog, permissions, nullptr);
  constexpr std::int32_t Purse = 500'000;

  int sequence = 0;
  int rows = 0;
  int haggled_buys = 0;
  int haggled_sales = 0;
  // A shop's stock and worth come from the character's generator: five characters give five shops.
  for (const std::uint32_t character : {1u, 7u, 0x2468ACE1u, 0x13579BDFu, 0xDEADBEEFu}) {
    for (const int personality : {0, 50, 100}) {
      VuldoCommerceStateV01 opened;
      VuldoGlobalRpgStateV01 fresh;
      for (const char* name :
           {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
        fresh.AttributesEncoded.insert({name, 128});
      fresh.AttributesEncoded["Personality"] = VuldoGlobalRpgMathV01::PercentToEncodedSigned(personality);
      fresh.RngState = character;
      const std::vector<VuldoCommerceStockEntryV01> stock =
          runtime.EnsureServiceReady(opened, fresh, "SHOP", Family::EquipmentStore, 0, "keeper").Stock;
      ASSERT_FALSE(stock.empty());
      for (const VuldoCommerceStockEntryV01& row : stock) {
        SCOPED_TRACE(::testing::Message() << row.Item.ItemDefinitionId << " at " << row.UnitPrice
                                          << ", personality " << personality << ", character " << character);
        ++rows;
        VuldoCommerceStateV01 commerce = opened;
        VuldoGlobalRpgStateV01 rpg = fresh;
        VuldoItemRuntimeStateV01 items;
        items.Inventory.Gold = rpg.Gold = Purse;
        const auto request = [&](Kind kind) {
          VuldoCommerceTransactionRequestV01 r;
          r.TransactionId = "COMMERCE:0:" + std::to_string(++sequence) + ":" + EnumToString(kind);
          r.ServiceStableId = "SHOP";
          r.ServiceFamily = Family::EquipmentStore;
          r.Kind = kind;
          r.ExpectedPlayerStateVersion = commerce.PlayerStateVersion;
          r.ExpectedServiceStateVersion = commerce.Services.find("SHOP")->second.Version;
          return r;
        };

        const std::uint32_t price = runtime.QuoteStockPurchase(&row, 1, 0);
        std::string negotiation;
        const auto paid = testing::HaggleAtTheLimit(runtime, commerce, rpg, "SHOP", Kind::Buy, price,
                                                    row.StockEntryId, "", negotiation);
        haggled_buys += paid.has_value();
        auto buy = request(Kind::Buy);
        buy.StockEntryId = row.StockEntryId;
        buy.NegotiationId = negotiation;
        buy.QuotedPrice = paid.value_or(price);
        const auto bought = runtime.Commit(commerce, items, rpg, buy);
        ASSERT_TRUE(bought.Committed) << bought.ResultCode;
        const std::string item_id = buy.TransactionId + ":PURCHASE";
        const VuldoItemInstanceV01* item = items.Inventory.Find(item_id);
        ASSERT_NE(item, nullptr);

        const std::uint32_t quote = runtime.QuoteSaleToVenue(commerce, "SHOP", *item);
        const auto asked = testing::HaggleAtTheLimit(runtime, commerce, rpg, "SHOP", Kind::Sell, quote, "",
                                                     item_id, negotiation);
        haggled_sales += asked.has_value();
        auto sell = request(Kind::Sell);
        sell.ItemInstanceId = item_id;
        sell.NegotiationId = negotiation;
        sell.QuotedPrice = asked.value_or(quote);
        const auto sold = runtime.Commit(commerce, items, rpg, sell);
        EXPECT_EQ(sold.ResultCode, "SALE_COMMITTED");
        EXPECT_LE(items.Inventory.Gold, Purse) << "paid " << bought.GoldBefore - bought.GoldAfter
                                               << ", sold for " << sold.GoldAfter - sold.GoldBefore;
      }
    }
  }
  // The table reaches haggling on both sides of the counter, not only first prices.
  RecordProperty("Rows", rows);
  EXPECT_GT(haggled_buys, 0);
  EXPECT_GT(haggled_sales, 0);
}

}  // namespace
}  // namespace vuldo
