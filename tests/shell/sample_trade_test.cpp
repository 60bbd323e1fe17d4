// Trade in the sample world's equipment stores with the sample's own items: whatever the player buys in one,
// haggles for and sells back, there or at another store of the town, at once, days later or after a save and
// a load, the purse never grows. (The mages' guild buys nothing.)
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/json/serialize.h"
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

constexpr std::string_view Shop = "SHOP";
constexpr std::string_view OtherShop = "OTHER-SHOP";
constexpr std::int32_t Purse = 500'000;
constexpr std::uint32_t Day = 1440;

// Where and when the player sells what he bought.
enum class SoldBack { AtOnce, AfterASaveAndALoad, DaysLater, AtAnotherShop };
VULDO_ENUM(SoldBack, AtOnce, AfterASaveAndALoad, DaysLater, AtAnotherShop)

struct Trade {
  VuldoCommerceStateV01 Commerce;
  VuldoGlobalRpgStateV01 Rpg;
  VuldoItemRuntimeStateV01 Items;
};

VuldoGlobalRpgStateV01 Character(std::uint32_t generator, int personality) {
  VuldoGlobalRpgStateV01 rpg;
  for (const char* name :
       {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
    rpg.AttributesEncoded.insert({name, 128});
  rpg.AttributesEncoded["Personality"] = VuldoGlobalRpgMathV01::PercentToEncodedSigned(personality);
  rpg.RngState = generator;
  return rpg;
}

class SampleTrade : public ::testing::Test {
 protected:
  SampleTrade()
      : catalog(VuldoItemPrismAdapterV01::LoadCatalog(ContentItemRegistrySource(sample.Context()))),
        runtime(catalog, permissions, nullptr) {}

  VuldoServiceInstanceStateV01& Open(Trade& trade, std::string_view shop,
                                     std::uint32_t world_time = 0) const {
    return runtime.EnsureServiceReady(trade.Commerce, trade.Rpg, shop, Family::EquipmentStore, world_time,
                                      "keeper");
  }

  VuldoCommerceTransactionRequestV01 Request(const Trade& trade, std::string_view shop, Kind kind) {
    VuldoCommerceTransactionRequestV01 r;
    r.TransactionId = "COMMERCE:0:" + std::to_string(++sequence) + ":" + EnumToString(kind);
    r.ServiceStableId = std::string(shop);
    r.ServiceFamily = Family::EquipmentStore;
    r.Kind = kind;
    r.ExpectedPlayerStateVersion = trade.Commerce.PlayerStateVersion;
    r.ExpectedServiceStateVersion = trade.Commerce.Services.find(std::string(shop))->second.Version;
    return r;
  }

  // Buys the row at the price haggled down to the keeper's limit, or at his first price; returns the item.
  std::string Buy(Trade& trade, const VuldoCommerceStockEntryV01& row) {
    const std::uint32_t price = runtime.QuoteStockPurchase(&row, 1, 0);
    std::string negotiation;
    const auto paid = testing::HaggleAtTheLimit(runtime, trade.Commerce, trade.Rpg, Shop, Kind::Buy, price,
                                                row.StockEntryId, "", negotiation);
    haggled_buys += paid.has_value();
    auto buy = Request(trade, Shop, Kind::Buy);
    buy.StockEntryId = row.StockEntryId;
    buy.NegotiationId = negotiation;
    buy.QuotedPrice = paid.value_or(price);
    const auto bought = runtime.Commit(trade.Commerce, trade.Items, trade.Rpg, buy);
    EXPECT_TRUE(bought.Committed) << bought.ResultCode;
    return buy.TransactionId + ":PURCHASE";
  }

  // Sells the item at the price haggled up to the keeper's limit, or at his first offer.
  void Sell(Trade& trade, std::string_view shop, const std::string& item_id) {
    const VuldoItemInstanceV01* item = trade.Items.Inventory.Find(item_id);
    ASSERT_NE(item, nullptr);
    const std::uint32_t quote = runtime.QuoteSaleToVenue(trade.Commerce, *item);
    std::string negotiation;
    const auto asked = testing::HaggleAtTheLimit(runtime, trade.Commerce, trade.Rpg, shop, Kind::Sell, quote,
                                                 "", item_id, negotiation);
    haggled_sales += asked.has_value();
    auto sell = Request(trade, shop, Kind::Sell);
    sell.ItemInstanceId = item_id;
    sell.NegotiationId = negotiation;
    sell.QuotedPrice = asked.value_or(quote);
    EXPECT_EQ(runtime.Commit(trade.Commerce, trade.Items, trade.Rpg, sell).ResultCode, "SALE_COMMITTED");
  }

  testing::ActivatedSample sample;
  const VuldoItemCatalogV01 catalog;
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoCommerceRuntimeV01 runtime;
  int sequence = 0;
  int haggled_buys = 0;
  int haggled_sales = 0;
};

TEST_F(SampleTrade, NoBuyHaggleAndSellBackInASampleTownGainsGold) {
  // A store's worth, which sets its stock and how its keeper haggles, is drawn from the character's
  // generator: one generator for every worth a store can have, 3 to 20.
  std::map<int, std::uint32_t> generator_of_worth;
  for (std::uint32_t generator = 1; generator < 5000 && generator_of_worth.size() < 18; ++generator) {
    Trade trade{.Rpg = Character(generator, 50)};
    generator_of_worth.try_emplace(Open(trade, Shop).VenueValue, generator);
  }
  ASSERT_EQ(generator_of_worth.size(), 18u);
  ASSERT_EQ(generator_of_worth.begin()->first, 3);

  int rows = 0;
  for (const auto& [worth, generator] : generator_of_worth) {
    for (const int personality : {0, 50, 100}) {
      Trade opened{.Rpg = Character(generator, personality)};
      const std::vector<VuldoCommerceStockEntryV01> stock = Open(opened, Shop).Stock;
      ASSERT_FALSE(stock.empty());
      // The town's other store is of the lowest worth, whose keeper pays the most for what he is sold.
      const std::uint32_t own = opened.Rpg.RngState;
      opened.Rpg.RngState = generator_of_worth.begin()->second;
      Open(opened, OtherShop);
      opened.Rpg.RngState = own;
      for (const VuldoCommerceStockEntryV01& row : stock) {
        SCOPED_TRACE(::testing::Message() << row.Item.ItemDefinitionId << " at " << row.UnitPrice
                                          << ", worth " << worth << ", personality " << personality);
        ++rows;
        Trade bought = opened;
        bought.Items.Inventory.Gold = bought.Rpg.Gold = Purse;
        const std::string item = Buy(bought, row);
        for (const SoldBack when :
             {SoldBack::AtOnce, SoldBack::AfterASaveAndALoad, SoldBack::DaysLater, SoldBack::AtAnotherShop}) {
          SCOPED_TRACE(EnumToString(when));
          Trade trade = bought;
          std::string_view shop = Shop;
          switch (when) {
            case SoldBack::AtOnce:
              break;
            case SoldBack::AfterASaveAndALoad:
              trade.Commerce = json::Read<VuldoCommerceStateV01>(json::Write(trade.Commerce, {}));
              trade.Items = json::Read<VuldoItemRuntimeStateV01>(json::Write(trade.Items, {}));
              break;
            case SoldBack::DaysLater:
              // The store has restocked.
              ASSERT_NE(Open(trade, Shop, 3 * Day).StockGenerationCount, 1);
              break;
            case SoldBack::AtAnotherShop:
              shop = OtherShop;
              break;
          }
          Sell(trade, shop, item);
          EXPECT_LE(trade.Items.Inventory.Gold, Purse)
              << "paid " << Purse - bought.Items.Inventory.Gold << ", sold for "
              << trade.Items.Inventory.Gold - bought.Items.Inventory.Gold;
        }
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
