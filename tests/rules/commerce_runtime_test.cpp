/*
 * Runs the commerce runtime through opening venues, buying, haggling, selling and saving, against
 * a small item catalog. A venue is opened first, a request then copies the current player and
 * service versions, and a commit either applies the whole trade or returns a refusal with the
 * state unchanged. Gold is held twice, in the inventory and in the character, and the two must
 * agree before a trade goes through. Because a successful commit replaces the commerce state,
 * references to a venue or its stock are looked up again afterwards.
 */
#include "rules/commerce/commerce_runtime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "rules/items/item_projection.h"
#include "rules/rpg/rule_math.h"
#include "support/error_matchers.h"
#include "support/rules/haggling.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

using Disposition = VuldoCommerceDispositionV01;
using Family = VuldoServiceFamilyV01;
using Kind = VuldoCommerceTransactionKindV01;
using testing::TestItemCatalog;

// Holds the commerce, item and character states that a transaction touches together, with helpers
// that open a venue and build a request which is current at that moment. A test then spoils one
// field at a time to reach a given refusal.
class Commerce : public ::testing::Test {
 protected:
  Commerce() {
    for (const char* name :
         {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
      rpg.AttributesEncoded.insert({name, 128});
    rpg.RngState = 0x2468ACE1;
    // Both purses are set to the same amount, since a commit refuses with GOLD_PROJECTION_MISMATCH
    // when they differ.
    items.Inventory.Gold = 5000;
    rpg.Gold = 5000;
  }

  // The reference points into the commerce state. It is good for reading the venue just opened,
  // but not after a successful commit, which replaces that state.
  VuldoServiceInstanceStateV01& Open(std::string id, Family family, std::uint32_t time = 0) {
    return runtime.EnsureServiceReady(commerce, rpg, id, family, time, "keeper");
  }

  // The service must have been opened already, because its entry is dereferenced without a check.
  // The counter gives each request its own id, such as "COMMERCE:0:1:Buy", which matters because a
  // repeated id returns the earlier receipt.
  VuldoCommerceTransactionRequestV01 Request(Kind kind, std::string service_id, Family family) {
    VuldoCommerceTransactionRequestV01 request;
    request.TransactionId = "COMMERCE:0:" + std::to_string(++sequence) + ":" + EnumToString(kind);
    request.ServiceStableId = std::move(service_id);
    request.ServiceFamily = family;
    request.Kind = kind;
    // The versions are copied now, so a request built before another commit goes stale and has to
    // be built again.
    request.ExpectedPlayerStateVersion = commerce.PlayerStateVersion;
    request.ExpectedServiceStateVersion = commerce.Services.find(request.ServiceStableId)->second.Version;
    return request;
  }

  VuldoCommerceTransactionRequestV01 BuyRow(const std::string& service_id,
                                            const VuldoCommerceStockEntryV01& row, std::uint32_t time = 0) {
    auto request = Request(Kind::Buy, service_id, Family::EquipmentStore);
    request.StockEntryId = row.StockEntryId;
    request.WorldTime = time;
    // The quote is taken for the same time that the request carries, so that the price the commit
    // works out for that time matches it.
    request.QuotedPrice = runtime.QuoteStockPurchase(&row, 1, time);
    return request;
  }

  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  // Built from the permissions member, which therefore has to be declared above it: members are
  // initialized in the order of their declaration.
  VuldoCommerceRuntimeV01 runtime{TestItemCatalog(), permissions, nullptr};
  VuldoCommerceStateV01 commerce;
  VuldoItemRuntimeStateV01 items;
  VuldoGlobalRpgStateV01 rpg;
  int sequence = 0;
};

TEST_F(Commerce, AStoreStocksOnceADayFromTheCharactersGenerator) {
  const auto before = rpg.RngState;
  auto& store = Open("SHOP", Family::EquipmentStore, 100);
  EXPECT_TRUE(store.StockInitialized);
  EXPECT_GE(store.VenueValue, 3);
  EXPECT_LE(store.VenueValue, 20);
  // The states before and after stocking are kept on the venue, so the draws that made the stock
  // can be traced to the character's generator.
  EXPECT_EQ(store.StockRngPrestate, before);
  EXPECT_EQ(store.StockRngPoststate, rpg.RngState);
  EXPECT_NE(rpg.RngState, before);
  EXPECT_EQ(store.Version, 1);
  EXPECT_EQ(commerce.PlayerStateVersion, 1);
  ASSERT_FALSE(store.Stock.empty());
  for (const auto& row : store.Stock) {
    EXPECT_THAT(row.SourceAuthority, ::testing::HasSubstr("SHOP-EQUIPMENT"));
    const auto& definition = TestItemCatalog().Require(row.Item.ItemDefinitionId);
    // The price rule is checked just for rows whose instance id marks them as baseline items;
    // other rows need only the source tag checked above.
    if (row.Item.ItemInstanceId.find(":baseline-item:") != std::string::npos) {
      EXPECT_LE(*definition.MinimumGenerationLevel, store.VenueValue);
      // Three quarters of the catalog value, rounded down and at least 1: a value of 10 gives 30 /
      // 4 = 7, and a value of 1 gives 0, raised to 1.
      EXPECT_EQ(row.UnitPrice, static_cast<std::uint32_t>(std::max(1, *definition.Value * 3 / 4)));
    }
  }
  // A copy, because the renewal further down writes new stock into the same venue.
  const auto stock = store.Stock;

  // Opened at 100, the shop keeps its stock through 1539 and renews it at 1540. The early visit
  // must leave the player version alone too, or requests already built would go stale for nothing.
  EXPECT_EQ(Open("SHOP", Family::EquipmentStore, 100 + 1439).Stock, stock);
  EXPECT_EQ(commerce.PlayerStateVersion, 1);
  auto& refreshed = Open("SHOP", Family::EquipmentStore, 100 + 1440);
  EXPECT_EQ(refreshed.StockGenerationCount, 2);
  EXPECT_EQ(refreshed.Version, 2);
  EXPECT_EQ(commerce.PlayerStateVersion, 2);

  // A temple draws its venue value once.
  Open("TEMPLE", Family::Temple, 0);
  // An unchanged generator state shows that the second visit drew nothing, however much later it
  // came.
  const auto after_temple = rpg.RngState;
  Open("TEMPLE", Family::Temple, 99999);
  EXPECT_EQ(rpg.RngState, after_temple);
  // A service id is tied to the family it was first opened with, and asking for another one throws
  // instead of replacing the venue.
  EXPECT_VULDO_ERROR(Open("TEMPLE", Family::Inn), ErrorKind::InvalidOperation,
                     "SERVICE_FAMILY_IDENTITY_MISMATCH");
}

TEST_F(Commerce, TheGuildListsFifteenPotionsThatNeverRunOut) {
  auto& guild = Open("GUILD", Family::MagesGuild);
  // An assertion, since the lines below index up to row 14.
  ASSERT_GE(guild.Stock.size(), 15u);
  EXPECT_EQ(guild.Stock[0].StockEntryId, "GUILD:POTION:00");
  EXPECT_EQ(guild.Stock[14].Quantity, 2147483647);
  // The rows past the potions depend on the venue value: a value of 2 leaves 15 rows, while a
  // value of 5 adds five and makes 20.
  EXPECT_EQ(guild.Stock.size(), 15u + (guild.VenueValue >= 3 ? guild.VenueValue : 0));
  if (guild.Stock.size() > 15) {
    EXPECT_EQ(guild.Stock[15].StockEntryId, "GUILD:MAGIC:000");
  }

  auto request = Request(Kind::Buy, "GUILD", Family::MagesGuild);
  request.StockEntryId = guild.Stock[3].StockEntryId;
  request.QuotedPrice = runtime.QuoteStockPurchase(&guild.Stock[3], 1, 0);
  EXPECT_TRUE(runtime.Commit(commerce, items, rpg, request).Committed);
  // The quantity is the largest signed 32-bit number and stands for an endless supply, so a
  // purchase must not take one off. The guild is looked up again because the commit replaced the
  // state.
  EXPECT_EQ(commerce.Services.find("GUILD")->second.Stock[3].Quantity, 2147483647);
}

TEST_F(Commerce, AFullInventoryRefusesAPurchaseAndNoGoldMoves) {
  auto& store = Open("SHOP", Family::EquipmentStore);
  for (int i = 0; i < 40; ++i)
    items.Inventory.Items.push_back(
        {.ItemInstanceId = "p" + std::to_string(i), .ItemDefinitionId = testing::PotionItemId(0)});
  // Projects the filled inventory onto the character before the trade, so that the two sides agree
  // and the full inventory is what stops it.
  VuldoItemRpgProjectionV01::Project(items, TestItemCatalog(), rpg);
  // The request is valid in price, row and versions, and there is gold enough, which leaves the
  // forty carried items as the reason for the refusal.
  const auto request = BuyRow("SHOP", store.Stock[0]);
  const auto receipt = runtime.Commit(commerce, items, rpg, request);
  EXPECT_EQ(receipt.Disposition, Disposition::InventoryFull);
  EXPECT_EQ(receipt.ResultCode, "INVENTORY_FULL");
  EXPECT_EQ(receipt.GoldBefore, 5000u);
  EXPECT_EQ(receipt.GoldAfter, 5000u);
  EXPECT_EQ(items.Inventory.Gold, 5000);
  EXPECT_EQ(rpg.Gold, 5000u);
  // A refusal is returned to the caller but not recorded, so the same transaction id can be tried
  // again.
  EXPECT_TRUE(commerce.ReceiptHistory.empty());
}

TEST_F(Commerce, ARepeatedTransactionReturnsItsReceiptAndChargesOnce) {
  auto& store = Open("SHOP", Family::EquipmentStore);
  // A copy, because the purchase removes the row from the stock and its id is needed afterwards.
  const auto row = store.Stock[0];
  const auto request = BuyRow("SHOP", row);
  const auto preview = runtime.Preview(commerce, items, rpg, request);
  EXPECT_TRUE(preview.WouldCommit);
  EXPECT_EQ(items.Inventory.Gold, 5000);

  const auto first = runtime.Commit(commerce, items, rpg, request);
  ASSERT_TRUE(first.Committed) << first.ResultCode;
  EXPECT_EQ(first.ResultCode, "PURCHASE_COMMITTED");
  EXPECT_EQ(first.GoldAfter, 5000u - request.QuotedPrice);
  EXPECT_EQ(items.Inventory.Gold, static_cast<std::int32_t>(first.GoldAfter));
  EXPECT_EQ(rpg.Gold, first.GoldAfter);
  // The bought item gets its instance id from the transaction, with ":PURCHASE" added, so it can
  // be found without searching by definition.
  ASSERT_NE(items.Inventory.Find(request.TransactionId + ":PURCHASE"), nullptr);
  EXPECT_EQ(rpg.Items.size(), 1u);
  EXPECT_EQ(commerce.Services.find("SHOP")->second.FindStock(row.StockEntryId), nullptr);

  const auto second = runtime.Commit(commerce, items, rpg, request);
  // The whole receipt is compared, so the repeat must give back the first answer and not a new one
  // with the later gold.
  EXPECT_EQ(second, first);
  EXPECT_EQ(items.Inventory.Gold, static_cast<std::int32_t>(first.GoldAfter));
  EXPECT_EQ(commerce.ReceiptHistory.size(), 1u);
  // A preview of a request that has already gone through still answers that it would commit,
  // although its row is gone and its versions are behind.
  EXPECT_TRUE(runtime.Preview(commerce, items, rpg, request).WouldCommit);

  // The request was built before the commit, so a new one built from it is stale.
  auto stale = BuyRow("SHOP", commerce.Services.find("SHOP")->second.Stock[0]);
  // Just the player version is put back. Row, price and service version are current, so the player
  // check is what refuses.
  stale.ExpectedPlayerStateVersion = first.PlayerStateVersionBefore;
  EXPECT_EQ(runtime.Commit(commerce, items, rpg, stale).ResultCode, "STALE_PLAYER_STATE");
}

TEST_F(Commerce, RejectionsChangeNothingAndCanBeCommittedLater) {
  auto& store = Open("SHOP", Family::EquipmentStore);
  auto request = BuyRow("SHOP", store.Stock[0]);
  // One gold above the true price is enough to make the quote stale; a quote has to match exactly,
  // not merely cover the price.
  ++request.QuotedPrice;
  const auto stale = runtime.Commit(commerce, items, rpg, request);
  EXPECT_EQ(stale.ResultCode, "STALE_QUOTE");
  EXPECT_EQ(stale.GoldBefore, stale.GoldAfter);
  EXPECT_TRUE(stale.ItemOrServiceBeforeHash.empty());
  --request.QuotedPrice;
  items.Inventory.Gold = 0;
  rpg.Gold = 0;
  EXPECT_EQ(runtime.Commit(commerce, items, rpg, request).Disposition, Disposition::InsufficientGold);
  EXPECT_TRUE(items.Inventory.Items.empty());
  items.Inventory.Gold = 5000;
  // Raising the inventory's gold alone leaves the character at 0, and the difference is refused
  // before anything is bought.
  EXPECT_EQ(runtime.Commit(commerce, items, rpg, request).ResultCode, "GOLD_PROJECTION_MISMATCH");
  rpg.Gold = 5000;
  // The same request, with its first id and versions, now succeeds. That works only if none of the
  // refusals above recorded the id or moved a version.
  EXPECT_TRUE(runtime.Commit(commerce, items, rpg, request).Committed);

  // An empty request has no id to write a receipt for, so it throws where other refusals return a
  // result.
  EXPECT_VULDO_ERROR(runtime.Commit(commerce, items, rpg, {}), ErrorKind::Argument,
                     "COMMERCE_TRANSACTION_IDENTITY_REQUIRED");
  auto temple = Request(Kind::Buy, "SHOP", Family::Temple);
  EXPECT_EQ(runtime.Commit(commerce, items, rpg, temple).Disposition, Disposition::InvalidService);
}

TEST_F(Commerce, HaggleForAWeaponBuyItAndSellAnother) {
  auto& store = Open("SHOP", Family::EquipmentStore);
  const VuldoCommerceStockEntryV01* weapon = nullptr;
  // The loop runs to the end, so the last weapon in the stock is the one used. The assertion below
  // covers a stock without weapons.
  for (const auto& row : store.Stock) {
    if (TestItemCatalog().Require(row.Item.ItemDefinitionId).Family == VuldoItemFamilyV01::Weapon)
      weapon = &row;
  }
  ASSERT_NE(weapon, nullptr);
  // The id is copied because the pointer into the stock does not outlive the purchase.
  const std::string row_id = weapon->StockEntryId;
  const auto base = runtime.QuoteStockPurchase(weapon, 1, 0);
  const auto& session =
      runtime.BeginNegotiation(commerce, rpg, "NEGOTIATION:0:1:Buy", "SHOP", Kind::Buy, base, row_id, 0);
  EXPECT_LT(session.State.AcceptableBoundary, session.State.CurrentOffer);
  // Opening the shop made the player version 1 and beginning the haggle makes it 2, so a request
  // built before the haggle would be stale.
  EXPECT_EQ(commerce.PlayerStateVersion, 2);

  // Offer the boundary until the merchant accepts or loses patience; start again when he does.
  std::uint32_t accepted = 0;
  for (int attempt = 0; attempt < 50 && accepted == 0; ++attempt) {
    const std::string id = "NEGOTIATION:0:" + std::to_string(attempt + 1) + ":Buy";
    // The first pass builds the id of the session begun above and reuses it; later passes have new
    // ids and begin their own.
    if (!commerce.Negotiations.contains(id))
      runtime.BeginNegotiation(commerce, rpg, id, "SHOP", Kind::Buy, base, row_id, 0);
    const auto& state = commerce.Negotiations.find(id)->second.State;
    const auto outcome = runtime.SubmitNegotiationOffer(commerce, rpg, id, state.CurrentOffer - 1);
    if (outcome.Disposition == VuldoP27NegotiationDisposition::Accepted) {
      accepted = outcome.TransactionPrice;
      // Built after the offer is accepted, so that it carries the versions as the haggle left
      // them.
      auto request = Request(Kind::Buy, "SHOP", Family::EquipmentStore);
      request.StockEntryId = row_id;
      request.NegotiationId = id;
      request.QuotedPrice = accepted;
      const auto receipt = runtime.Commit(commerce, items, rpg, request);
      ASSERT_TRUE(receipt.Committed) << receipt.ResultCode;
      EXPECT_EQ(receipt.GoldBefore - receipt.GoldAfter, accepted);
      // The commit uses up the agreed haggle, so its price cannot serve for a second purchase.
      EXPECT_FALSE(commerce.Negotiations.contains(id));
    }
  }
  ASSERT_GT(accepted, 0u);
  EXPECT_LT(accepted, base);
  EXPECT_EQ(runtime.AbandonServiceNegotiations(commerce, "SHOP"),
            static_cast<std::int32_t>(commerce.Negotiations.size()));

  // Sell another weapon, carried from before.
  items.Inventory.Items.push_back({.ItemInstanceId = "old-sword",
                                   .ItemDefinitionId = testing::WeaponItemId(4),
                                   .CurrentCondition = 500,
                                   .MaximumCondition = 1000});
  // Nothing is added to the inventory between here and the sale, so the reference stays good.
  // After the sale the item is gone and it must not be read.
  const VuldoItemInstanceV01& old_sword = *items.Inventory.Find("old-sword");
  // Half the catalog value, rounded down. The sword is at 500 of 1000 condition, and that does not
  // lower this price.
  const auto ordinary = runtime.QuoteOrdinaryEquipmentSale(old_sword);
  EXPECT_EQ(ordinary,
            static_cast<std::uint32_t>(*TestItemCatalog().Require(testing::WeaponItemId(4)).Value / 2));
  // The shop opens no higher than the ordinary price, and lower where haggling up from it could pass what a
  // new sword costs at the least.
  const auto unit =
      runtime.QuoteSaleToVenue(commerce, commerce.Services.find("SHOP")->second, rpg, old_sword, 0);
  EXPECT_GT(unit, 0u);
  EXPECT_LE(unit, ordinary);
  auto sale = Request(Kind::Sell, "SHOP", Family::EquipmentStore);
  sale.ItemInstanceId = "old-sword";
  sale.QuotedPrice = unit;
  const auto gold_before = items.Inventory.Gold;
  const auto sold = runtime.Commit(commerce, items, rpg, sale);
  ASSERT_TRUE(sold.Committed) << sold.ResultCode;
  EXPECT_EQ(sold.ResultCode, "SALE_COMMITTED");
  EXPECT_EQ(items.Inventory.Gold, gold_before + static_cast<std::int32_t>(unit));
  EXPECT_EQ(items.Inventory.Find("old-sword"), nullptr);

  // The venue and its receipts survive a save and load.
  const auto text = json::Write(commerce, json::Save);
  // The save writes member names in camel case, so the reader has to be told to expect them.
  const auto loaded = json::Read<VuldoCommerceStateV01>(text, {.Names = json::KeyCase::Camel});
  EXPECT_EQ(loaded.Services, commerce.Services);
  EXPECT_EQ(loaded.ReceiptHistory, commerce.ReceiptHistory);
  EXPECT_TRUE(loaded.Negotiations.empty());
}

TEST_F(Commerce, WhatTheStoreSellsItBuysBackForNoMoreThanItsPrice) {
  auto& store = Open("SHOP", Family::EquipmentStore);
  // A copy, because each purchase takes its row out of the stock that would otherwise be walked.
  const std::vector<VuldoCommerceStockEntryV01> rows = store.Stock;
  ASSERT_FALSE(rows.empty());
  items.Inventory.Gold = rpg.Gold = 1'000'000;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Item.ItemDefinitionId);
    const auto price = runtime.QuoteStockPurchase(&row, 1, 0);
    const auto receipt = runtime.Commit(commerce, items, rpg, BuyRow("SHOP", row));
    ASSERT_TRUE(receipt.Committed) << receipt.ResultCode;
    // A purchase is appended, so the last item is the one just bought.
    const VuldoItemInstanceV01& bought = items.Inventory.Items.back();
    EXPECT_LE(runtime.QuoteOrdinaryEquipmentSale(bought), price);
    // Removed again so that a long stock cannot run into the limit on carried items.
    items.Inventory.Items.pop_back();
  }
}

TEST_F(Commerce, NoBuyHaggleAndSellBackInOneShopGainsGold) {
  // The store's own rows, and a row dear enough that its haggling runs in halves.
  auto& store = Open("SHOP", Family::EquipmentStore);
  ASSERT_FALSE(store.Stock.empty());
  std::vector<VuldoCommerceStockEntryV01> rows = store.Stock;
  auto dear = rows.front();
  dear.StockEntryId = "SHOP:STOCK:DEAR";
  dear.UnitPrice = 70001;
  // The item's own generated value is raised along with the row's price, so that the item and the
  // row agree on what it is worth.
  dear.Item.GeneratedValue = 70001;
  rows.push_back(dear);
  const VuldoCommerceStateV01 opened = commerce;
  const VuldoGlobalRpgStateV01 fresh = rpg;

  int haggled_sales = 0;
  for (const int personality : {0, 30, 50, 80, 100}) {
    for (const bool name_the_item : {true, false}) {
      for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.StockEntryId << " at " << row.UnitPrice << ", personality "
                                          << personality << (name_the_item ? "" : ", item unnamed"));
        // Every case starts from the state saved after opening, so versions, generator draws and
        // open haggles from one case cannot reach the next.
        commerce = opened;
        rpg = fresh;
        rpg.AttributesEncoded["Personality"] = VuldoGlobalRpgMathV01::PercentToEncodedSigned(personality);
        items = {};
        items.Inventory.Gold = 500'000;
        rpg.Gold = 500'000;
        auto& venue = commerce.Services.find("SHOP")->second;
        // The dear row is not part of the saved stock, so it is put back after each reset. The
        // store's own rows are found and not added twice.
        if (!venue.FindStock(row.StockEntryId)) venue.Stock.push_back(row);

        const std::uint32_t base = runtime.QuoteStockPurchase(&row, 1, 0);
        std::string negotiation;
        // Returns an agreed price or nothing, and sets the negotiation id that the request passes
        // on. With no agreement the plain quote is used instead.
        const auto paid = testing::HaggleAtTheLimit(runtime, commerce, rpg, "SHOP", Kind::Buy, base,
                                                    row.StockEntryId, nullptr, negotiation);
        auto buy = Request(Kind::Buy, "SHOP", Family::EquipmentStore);
        buy.StockEntryId = row.StockEntryId;
        buy.NegotiationId = negotiation;
        buy.QuotedPrice = paid.value_or(base);
        const auto bought = runtime.Commit(commerce, items, rpg, buy);
        ASSERT_TRUE(bought.Committed) << bought.ResultCode;
        const std::string item_id = buy.TransactionId + ":PURCHASE";
        ASSERT_NE(items.Inventory.Find(item_id), nullptr);

        const VuldoItemInstanceV01* item = items.Inventory.Find(item_id);
        // The purchase's commit replaces the commerce state, so the shop is looked up again.
        const auto& shop = commerce.Services.find("SHOP")->second;
        const std::uint32_t quote = runtime.QuoteSaleToVenue(commerce, shop, rpg, *item, 0);
        const auto asked = testing::HaggleAtTheLimit(runtime, commerce, rpg, "SHOP", Kind::Sell, quote, "",
                                                     name_the_item ? item : nullptr, negotiation);
        auto sell = Request(Kind::Sell, "SHOP", Family::EquipmentStore);
        sell.ItemInstanceId = item_id;
        sell.NegotiationId = negotiation;
        sell.QuotedPrice = asked.value_or(quote);
        // The preview runs first on the same request, and it has to give the result that the
        // commit then gives.
        const auto preview = runtime.Preview(commerce, items, rpg, sell);
        const auto sold = runtime.Commit(commerce, items, rpg, sell);
        EXPECT_EQ(preview.ResultCode, sold.ResultCode);
        if (asked) ++haggled_sales;
        // A haggle over the item sold ends in a sale; one that did not name it and would pay more than the
        // shop took is refused. What the shop pays is never more.
        if (name_the_item || !sold.Committed) {
          EXPECT_EQ(sold.ResultCode, name_the_item ? "SALE_COMMITTED" : "NEGOTIATION_RECEIPT_MISMATCH");
        }
        // The purse started at 500,000, so anything above it is profit. Paying 100 and selling for
        // 70 ends at 499,970; being paid 101 would fail.
        EXPECT_LE(items.Inventory.Gold, 500'000) << "paid " << bought.GoldBefore - bought.GoldAfter
                                                 << ", sold for " << sold.GoldAfter - sold.GoldBefore;
      }
    }
  }
  // The table reaches the haggling of sales, not only first prices.
  EXPECT_GT(haggled_sales, 0);
}

TEST_F(Commerce, SalesFollowTheItemsFamily) {
  Open("SHOP", Family::EquipmentStore);
  Open("GUILD", Family::MagesGuild);
  items.Inventory.Items.push_back(
      {.ItemInstanceId = "key", .ItemDefinitionId = std::string(testing::RubyKeyItemId)});
  items.Inventory.Items.push_back({.ItemInstanceId = "sword", .ItemDefinitionId = testing::WeaponItemId(1)});
  auto sale = Request(Kind::Sell, "SHOP", Family::EquipmentStore);
  sale.ItemInstanceId = "key";
  // The key is refused because of what it is, before the missing condition that stops the sword
  // below can matter. Refusals move no versions, so one request serves for both items.
  EXPECT_EQ(runtime.Commit(commerce, items, rpg, sale).ResultCode, "PROTECTED_ITEM_NOT_SELLABLE");
  sale.ItemInstanceId = "sword";
  // The sword was added without condition values, and a store does not put a price on a weapon
  // whose condition is unknown.
  EXPECT_EQ(runtime.Commit(commerce, items, rpg, sale).ResultCode, "SALE_CONDITION_AUTHORITY_REQUIRED");
  auto guild = Request(Kind::Sell, "GUILD", Family::MagesGuild);
  guild.ItemInstanceId = "sword";
  EXPECT_EQ(runtime.Commit(commerce, items, rpg, guild).ResultCode, "SELL_NOT_SUPPORTED_BY_SERVICE");
  // Quarters round down but a real price stays at least 1: 3 x 1 / 4 is 0, raised to 1, and 7 x 2
  // / 4 is 3. With 0 quarters the price is 0, which is what makes a free day possible.
  EXPECT_EQ(VuldoCommerceRuntimeV01::ApplyPriceQuarters(3, 1), 1u);
  EXPECT_EQ(VuldoCommerceRuntimeV01::ApplyPriceQuarters(7, 2), 3u);
  EXPECT_EQ(VuldoCommerceRuntimeV01::ApplyPriceQuarters(500, 0), 0u);
}

TEST_F(Commerce, GoldPastItsWidthRejectsASaleAndChangesNothing) {
  Open("SHOP", Family::EquipmentStore);
  items.Inventory.Items.push_back({.ItemInstanceId = "old-sword",
                                   .ItemDefinitionId = testing::WeaponItemId(4),
                                   .CurrentCondition = 500,
                                   .MaximumCondition = 1000});
  // The largest signed 32-bit amount, so a gain of even 1 does not fit.
  items.Inventory.Gold = 2147483647;
  rpg.Gold = 2147483647u;
  VuldoItemRpgProjectionV01::Project(items, TestItemCatalog(), rpg);
  const auto items_before = items;
  const auto commerce_before = commerce;

  // The inventory's own gain lets the overflow escape; the commerce frame turns it into a rejection.
  const VuldoInventoryTransactionRuntimeV01 inventory(TestItemCatalog(), permissions);
  // The gain is tried on a copy, so whatever the throwing call does to it, the sale below starts
  // from the untouched state.
  auto copy = items;
  EXPECT_VULDO_ERROR(
      inventory.Execute(copy,
                        {.TransactionId = "T:1", .Kind = VuldoItemTransactionKindV01::GainGold, .Amount = 1}),
      ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");

  auto sale = Request(Kind::Sell, "SHOP", Family::EquipmentStore);
  sale.ItemInstanceId = "old-sword";
  sale.QuotedPrice = runtime.QuoteSaleToVenue(commerce, commerce.Services.find("SHOP")->second, rpg,
                                              *items.Inventory.Find("old-sword"), 0);
  const auto receipt = runtime.Commit(commerce, items, rpg, sale);
  EXPECT_EQ(receipt.Disposition, Disposition::Rejected);
  EXPECT_EQ(receipt.ResultCode, "SOURCE_WIDTH_OVERFLOW");
  EXPECT_EQ(receipt.GoldAfter, receipt.GoldBefore);
  // Whole states are compared, so a sword taken away before the gold failed to fit, or a version
  // moved on the way, would show up here.
  EXPECT_EQ(items, items_before);
  EXPECT_EQ(commerce, commerce_before);
  EXPECT_EQ(rpg.Gold, 2147483647u);
}

TEST(CommerceState, SavesFiveMembersAndForgetsSessionsAndDonations) {
  VuldoCommerceStateV01 state;
  // The exact text fixes the names, the order and the layout of the saved members, so a new saved
  // member has to be added here as well.
  EXPECT_EQ(json::Write(state, json::Save),
            "{\n  \"schemaId\": \"VULDO_COMMERCE_SAVE_SCHEMA_V01\",\n  \"playerStateVersion\": 0,\n"
            "  \"transactionSequence\": 0,\n  \"services\": {},\n  \"receiptHistory\": []\n}");
  auto& venue = state.Services.insert({"GUILD", {.ServiceStableId = "GUILD", .Family = Family::MagesGuild}})
                    .first->second;
  venue.Stock.push_back({.StockEntryId = "GUILD:POTION:00",
                         .Quantity = 2147483647,
                         .ReplenishesOnPurchase = true,
                         .StockKind = VuldoCommerceStockKindV01::MagesGuildPotion});
  venue.RepairJobs.push_back({.RepairJobId = "R", .Retrieved = true});
  state.Negotiations.insert({"N", {.NegotiationId = "N"}});
  // This time and the haggle above are set so that the load can show them missing: the list comes
  // back empty and the time as 0.
  state.TempleBlessingDonationTimestamp = 99;
  const auto text = json::Write(state, json::Save);
  EXPECT_THAT(text, ::testing::HasSubstr("\"family\": \"MagesGuild\""));
  EXPECT_THAT(text, ::testing::HasSubstr("\"stockKind\": \"MagesGuildPotion\""));
  // A missing condition is written as null and not left out, which keeps it apart from a condition
  // of 0.
  EXPECT_THAT(text, ::testing::HasSubstr("\"currentCondition\": null"));
  const auto loaded = json::Read<VuldoCommerceStateV01>(text, {.Names = json::KeyCase::Camel});
  EXPECT_EQ(loaded.Services, state.Services);
  EXPECT_TRUE(loaded.Negotiations.empty());
  EXPECT_EQ(loaded.TempleBlessingDonationTimestamp, 0u);

  // Changing the copy must not reach the original, so the clone has to copy the venues and their
  // stock rather than share them.
  auto copy = state.Clone();
  copy.Services.find("GUILD")->second.Stock[0].Quantity = 1;
  EXPECT_EQ(state.Services.find("GUILD")->second.Stock[0].Quantity, 2147483647);
}

}  // namespace
}  // namespace vuldo
