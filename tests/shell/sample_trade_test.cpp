// Trade in the sample world's equipment stores with the sample's own items: whatever the player buys in one,
// haggles for and sells back, there or at another store of the town, at once, days later or after a save and
// a load, the purse never grows; what he brings in fetches no more than the least he could haggle a new one
// down to there; and a keeper's counter stays between his last price and his limit. (The mages' guild buys
// nothing.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
        runtime(catalog, permissions, nullptr),
        half_price_day(catalog, permissions, nullptr,
                       {.EquipmentPurchasePriceQuarters = [](std::uint32_t, VuldoItemFamilyV01) {
                         return std::uint8_t{2};
                       }}) {}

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

  // Haggles as a player does, who cannot see the keeper's limit: each round he offers `offer_step` percent
  // (at least one gold) below the keeper's price when buying, above it when selling, until the keeper agrees
  // or loses patience. A counter better for him than his own offer he takes, offering it back. Each counter
  // outside the span from the keeper's last price to his limit is noted in `counters_out_of_bounds`. Returns
  // the gold agreed, or none.
  std::optional<std::uint32_t> HaggleByStep(const VuldoCommerceRuntimeV01& day, Trade& trade,
                                            std::string_view shop, Kind kind, std::uint32_t base,
                                            const std::string& stock_entry_id,
                                            const VuldoItemInstanceV01* item, std::string& negotiation) {
    negotiation = "NEGOTIATION:0:" + std::to_string(++sequence) + ":" + EnumToString(kind);
    day.BeginNegotiation(trade.Commerce, trade.Rpg, negotiation, shop, kind, base, stock_entry_id, 0, item);
    bool take_the_counter = false;
    for (;;) {
      const VuldoP27NegotiationState before = trade.Commerce.Negotiations.at(negotiation).State;
      const std::uint32_t asked = before.CurrentOffer;
      const std::uint32_t change = std::max<std::uint32_t>(1, asked * offer_step / 100);
      const std::uint32_t offer = take_the_counter    ? asked
                                  : kind == Kind::Buy ? asked - change
                                                      : asked + change;
      const auto outcome = day.SubmitNegotiationOffer(trade.Commerce, trade.Rpg, negotiation, offer);
      if (outcome.Disposition == VuldoP27NegotiationDisposition::Accepted) return outcome.TransactionPrice;
      if (outcome.Disposition == VuldoP27NegotiationDisposition::Rejected) break;
      ++counters[kind];
      const std::uint32_t counter = outcome.DisplayedPrice;
      const std::uint32_t limit = before.AcceptableBoundary;
      if (counter < std::min(asked, limit) || counter > std::max(asked, limit)) {
        counters_out_of_bounds.push_back(EnumToString(kind) + ": keeper's price " + std::to_string(asked) +
                                         ", limit " + std::to_string(limit) + ", offer " +
                                         std::to_string(offer) + ", counter " + std::to_string(counter));
      }
      take_the_counter = kind == Kind::Buy ? counter < offer : counter > offer;
    }
    negotiation.clear();
    return std::nullopt;
  }

  // Buys the row at the price haggled down to the keeper's limit, or at his first price; returns the item.
  // `to_the_floor` haggles on, session after session, for the lowest price he agrees to; an `offer_step`
  // haggles by steps instead.
  std::string Buy(const VuldoCommerceRuntimeV01& day, Trade& trade, const VuldoCommerceStockEntryV01& row,
                  bool to_the_floor = false) {
    const std::uint32_t price = day.QuoteStockPurchase(&row, 1, 0);
    std::string negotiation;
    const auto paid =
        offer_step > 0
            ? HaggleByStep(day, trade, Shop, Kind::Buy, price, row.StockEntryId, nullptr, negotiation)
        : to_the_floor ? testing::HaggleDownToTheFloor(day, trade.Commerce, trade.Rpg, Shop, price,
                                                       row.StockEntryId, negotiation)
                       : testing::HaggleAtTheLimit(day, trade.Commerce, trade.Rpg, Shop, Kind::Buy, price,
                                                   row.StockEntryId, nullptr, negotiation);
    haggled_buys += paid.has_value();
    auto buy = Request(trade, Shop, Kind::Buy);
    buy.StockEntryId = row.StockEntryId;
    buy.NegotiationId = negotiation;
    buy.QuotedPrice = paid.value_or(price);
    const auto bought = day.Commit(trade.Commerce, trade.Items, trade.Rpg, buy);
    EXPECT_TRUE(bought.Committed) << bought.ResultCode;
    return buy.TransactionId + ":PURCHASE";
  }

  // Sells the item at the price haggled up to the keeper's limit (or by an `offer_step`), or at his first
  // offer; returns the result. The haggle names the item, as the counter does, unless `name_the_item` is
  // false.
  std::string Sell(const VuldoCommerceRuntimeV01& day, Trade& trade, std::string_view shop,
                   const std::string& item_id, bool name_the_item = true) {
    const VuldoItemInstanceV01* item = trade.Items.Inventory.Find(item_id);
    if (item == nullptr) return "NOT_CARRIED";
    const std::uint32_t quote = day.QuoteSaleToVenue(
        trade.Commerce, trade.Commerce.Services.at(std::string(shop)), trade.Rpg, *item, 0);
    std::string negotiation;
    const VuldoItemInstanceV01* named = name_the_item ? item : nullptr;
    const auto asked = offer_step > 0
                           ? HaggleByStep(day, trade, shop, Kind::Sell, quote, "", named, negotiation)
                           : testing::HaggleAtTheLimit(day, trade.Commerce, trade.Rpg, shop, Kind::Sell,
                                                       quote, "", named, negotiation);
    haggled_sales += asked.has_value();
    auto sell = Request(trade, shop, Kind::Sell);
    sell.ItemInstanceId = item_id;
    sell.NegotiationId = negotiation;
    sell.QuotedPrice = asked.value_or(quote);
    const auto receipt = day.Commit(trade.Commerce, trade.Items, trade.Rpg, sell);
    // As at the counter, a haggle whose sale failed is dropped.
    if (!receipt.Committed) VuldoCommerceRuntimeV01::AbandonNegotiation(trade.Commerce, negotiation);
    return receipt.ResultCode;
  }

  // A store's worth, which sets its stock and how its keeper haggles, is drawn from the character's
  // generator: one generator for every worth a store can have, 3 to 20.
  std::map<int, std::uint32_t> GeneratorOfEachWorth() const {
    std::map<int, std::uint32_t> generator_of_worth;
    for (std::uint32_t generator = 1; generator < 5000 && generator_of_worth.size() < 18; ++generator) {
      Trade trade{.Rpg = Character(generator, 50)};
      generator_of_worth.try_emplace(Open(trade, Shop).VenueValue, generator);
    }
    return generator_of_worth;
  }

  // The three starting weapons and a plate helm: what a new character carries or a dungeon gives.
  std::vector<const VuldoItemDefinitionV01*> CarriedInPieces() const {
    return {&catalog.Require("VULDO-ITEM-WEAPON-01-DAGGER"),
            &catalog.Require("VULDO-ITEM-WEAPON-02-SHORTSWORD"),
            &catalog.Require("VULDO-ITEM-WEAPON-03-BROADSWORD"), [&] {
              for (const VuldoItemDefinitionV01& definition : catalog.Definitions()) {
                if (definition.SourceName == "Great Helm" && definition.Material == "plate")
                  return &definition;
              }
              return static_cast<const VuldoItemDefinitionV01*>(nullptr);
            }()};
  }

  // Gives the player the piece, whole, as "brought-in".
  static void BringIn(Trade& trade, const VuldoItemDefinitionV01& piece) {
    trade.Items.Inventory.Items.push_back({.ItemInstanceId = "brought-in",
                                           .ItemDefinitionId = piece.ItemDefinitionId,
                                           .CurrentCondition = piece.ConditionMaximum,
                                           .MaximumCondition = piece.ConditionMaximum});
  }

  testing::ActivatedSample sample;
  const VuldoItemCatalogV01 catalog;
  const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoCommerceRuntimeV01 runtime;
  // A day on which the stores sell arms and armour at half price.
  const VuldoCommerceRuntimeV01 half_price_day;
  int sequence = 0;
  int haggled_buys = 0;
  int haggled_sales = 0;
  int offer_step = 0;
  std::map<Kind, int> counters;
  std::vector<std::string> counters_out_of_bounds;
};

// A store of any worth shelves its plate, chain and leather pieces and its weapons by name: the player
// never meets one name on two of its new pieces, shields included.
TEST_F(SampleTrade, NoStoreOfAnyWorthShelvesTwoNewPiecesOfOneName) {
  const std::map<int, std::uint32_t> generator_of_worth = GeneratorOfEachWorth();
  ASSERT_EQ(generator_of_worth.size(), 18u);
  for (const auto& [worth, generator] : generator_of_worth) {
    Trade trade{.Rpg = Character(generator, 50)};
    std::map<std::string, std::string> shelved;
    for (const VuldoCommerceStockEntryV01& row : Open(trade, Shop).Stock) {
      if (row.Item.ItemInstanceId.find(":baseline-item:") == std::string::npos) continue;
      const VuldoItemDefinitionV01& definition = catalog.Require(row.Item.ItemDefinitionId);
      const auto [first, fresh] = shelved.try_emplace(definition.SourceName, definition.ItemDefinitionId);
      EXPECT_TRUE(fresh) << definition.SourceName << " as " << first->second << " and "
                         << definition.ItemDefinitionId << ", worth " << worth;
    }
    EXPECT_GE(shelved.size(), 15u) << "worth " << worth;
  }
}

TEST_F(SampleTrade, NoBuyHaggleAndSellBackInASampleTownGainsGold) {
  const std::map<int, std::uint32_t> generator_of_worth = GeneratorOfEachWorth();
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
        const std::string item = Buy(runtime, bought, row);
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
          EXPECT_EQ(Sell(runtime, trade, shop, item), "SALE_COMMITTED");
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

TEST_F(SampleTrade, WhatThePlayerBringsInFetchesNoMoreThanANewOneCosts) {
  const std::vector<const VuldoItemDefinitionV01*> pieces = CarriedInPieces();
  ASSERT_NE(pieces.back(), nullptr);
  const auto new_row = [](const VuldoServiceInstanceStateV01& store, const VuldoItemDefinitionV01& piece) {
    for (const VuldoCommerceStockEntryV01& row : store.Stock) {
      if (row.Item.ItemDefinitionId == piece.ItemDefinitionId &&
          row.Item.ItemInstanceId.find(":baseline-item:") != std::string::npos)
        return std::optional(row);
    }
    return std::optional<VuldoCommerceStockEntryV01>();
  };
  // The store of the lowest worth that sells all four new: its keeper pays the most.
  std::uint32_t generator = 0;
  std::int32_t worth = 21;
  for (std::uint32_t candidate = 1; candidate < 2000; ++candidate) {
    Trade trade{.Rpg = Character(candidate, 50)};
    const VuldoServiceInstanceStateV01& store = Open(trade, Shop);
    const bool sells_all =
        std::ranges::all_of(pieces, [&](const auto* piece) { return new_row(store, *piece).has_value(); });
    if (sells_all && store.VenueValue < worth) {
      generator = candidate;
      worth = store.VenueValue;
    }
  }
  ASSERT_NE(generator, 0u);

  for (const VuldoCommerceRuntimeV01* day : {&runtime, &half_price_day}) {
    for (const int personality : {0, 100}) {
      for (const bool name_the_item : {true, false}) {
        for (const VuldoItemDefinitionV01* piece : pieces) {
          SCOPED_TRACE(::testing::Message()
                       << piece->SourceName << ", worth " << worth << ", personality " << personality
                       << (day == &half_price_day ? ", half-price day" : "")
                       << (name_the_item ? "" : ", item unnamed"));
          Trade trade{.Rpg = Character(generator, personality)};
          const std::optional<VuldoCommerceStockEntryV01> row = new_row(Open(trade, Shop), *piece);
          ASSERT_TRUE(row.has_value());
          const std::uint32_t new_price = day->QuoteStockPurchase(&*row, 1, 0);
          trade.Items.Inventory.Gold = trade.Rpg.Gold = Purse;
          BringIn(trade, *piece);

          // A haggle over the item ends in a sale; one that did not name it and would pay more than the
          // store's ceiling is refused.
          const auto settles = [&](const std::string& code) {
            return code == "SALE_COMMITTED" || (!name_the_item && code == "NEGOTIATION_RECEIPT_MISMATCH");
          };
          const std::string sold = Sell(*day, trade, Shop, "brought-in", name_the_item);
          EXPECT_TRUE(settles(sold)) << sold;
          EXPECT_LE(trade.Items.Inventory.Gold, Purse + new_price);

          // Nor does haggling for a new one, down to the lowest the keeper takes, pay back more than the
          // carried-in piece fetched.
          const std::int32_t before = trade.Items.Inventory.Gold;
          const std::string bought = Buy(*day, trade, *row, true);
          EXPECT_LE(trade.Items.Inventory.Gold, Purse)
              << "sold for " << before - Purse << ", bought a new one for "
              << before - trade.Items.Inventory.Gold;
          const std::string sold_back = Sell(*day, trade, Shop, bought, name_the_item);
          EXPECT_TRUE(settles(sold_back)) << sold_back;
          EXPECT_LE(trade.Items.Inventory.Gold, before);
        }
      }
    }
  }
  EXPECT_GT(haggled_sales, 0);
}

TEST_F(SampleTrade, AKeeperOpensASaleBelowHisLimitAndCanBeHaggledUp) {
  // The carried-in pieces and every row bought and brought back, at the stores of the lowest, a middling and
  // the highest worth, for a player of no, middling and full personality. Where the keeper's rules give him
  // a limit above his opening offer, the ceiling on what he pays does not take that room away: his opening
  // lies below his limit, and asking more draws a better offer.
  const std::map<int, std::uint32_t> generator_of_worth = GeneratorOfEachWorth();
  ASSERT_EQ(generator_of_worth.size(), 18u);
  const std::vector<const VuldoItemDefinitionV01*> pieces = CarriedInPieces();
  ASSERT_NE(pieces.back(), nullptr);
  std::vector<std::string> shut;
  int sales = 0;
  for (const int worth : {3, 11, 20}) {
    for (const int personality : {0, 50, 100}) {
      Trade opened{.Rpg = Character(generator_of_worth.at(worth), personality)};
      const std::vector<VuldoCommerceStockEntryV01> stock = Open(opened, Shop).Stock;
      opened.Items.Inventory.Gold = opened.Rpg.Gold = Purse;
      std::vector<Trade> trades;
      std::vector<std::string> items;
      for (const VuldoItemDefinitionV01* piece : pieces) {
        BringIn(trades.emplace_back(opened), *piece);
        items.push_back("brought-in");
      }
      for (const VuldoCommerceStockEntryV01& row : stock)
        items.push_back(Buy(runtime, trades.emplace_back(opened), row));
      for (std::size_t i = 0; i < trades.size(); ++i) {
        Trade& trade = trades[i];
        const VuldoItemInstanceV01& item = *trade.Items.Inventory.Find(items[i]);
        const std::string label = item.ItemDefinitionId + ", worth " + std::to_string(worth) +
                                  ", personality " + std::to_string(personality);
        const VuldoServiceInstanceStateV01& store = trade.Commerce.Services.at(std::string(Shop));
        const std::uint32_t opening = runtime.QuoteSaleToVenue(trade.Commerce, store, trade.Rpg, item, 0);
        const std::string negotiation = "NEGOTIATION:OPENING:" + std::to_string(++sequence);
        const VuldoP27NegotiationState& state = runtime
                                                    .BeginNegotiation(trade.Commerce, trade.Rpg, negotiation,
                                                                      Shop, Kind::Sell, opening, "", 0, &item)
                                                    .State;
        ASSERT_EQ(state.CurrentOffer, opening) << label;
        // The rules' own room above the opening, before any ceiling.
        const VuldoP27NegotiationState uncapped =
            VuldoP27ServiceAuthorityV01::BeginNegotiation(state.Mode, opening, state.Profile);
        if (uncapped.AcceptableBoundary == uncapped.CurrentOffer) continue;
        ++sales;
        if (state.AcceptableBoundary <= state.CurrentOffer) {
          shut.push_back(label + ": opens at his limit, " + std::to_string(opening));
          continue;
        }
        // An ask at his limit draws a counter above his opening, never the same offer again.
        const auto outcome =
            runtime.SubmitNegotiationOffer(trade.Commerce, trade.Rpg, negotiation, state.AcceptableBoundary);
        EXPECT_NE(outcome.Disposition, VuldoP27NegotiationDisposition::Rejected) << label;
        EXPECT_GT(outcome.DisplayedPrice, opening) << label;
      }
    }
  }
  EXPECT_GT(sales, 0);
  EXPECT_TRUE(shut.empty()) << shut.size() << " of " << sales << " sales shut, the first: " << shut.front();
}

TEST_F(SampleTrade, AKeeperCountersBetweenHisPriceAndHisLimit) {
  // A player who offers a little, some or much off the keeper's price buys each row and sells it back, and
  // sells what he brought in, at the stores of the lowest, a middling and the highest worth, on an ordinary
  // and a half-price day. A potion has no ceiling, so its keeper haggles over the whole span.
  const std::map<int, std::uint32_t> generator_of_worth = GeneratorOfEachWorth();
  ASSERT_EQ(generator_of_worth.size(), 18u);
  std::vector<const VuldoItemDefinitionV01*> pieces = CarriedInPieces();
  ASSERT_NE(pieces.back(), nullptr);
  pieces.push_back(&catalog.Require("VULDO-ITEM-POTION-02-V01"));
  for (const int worth : {3, 11, 20}) {
    for (const int personality : {0, 50, 100}) {
      Trade opened{.Rpg = Character(generator_of_worth.at(worth), personality)};
      const std::vector<VuldoCommerceStockEntryV01> stock = Open(opened, Shop).Stock;
      ASSERT_FALSE(stock.empty());
      opened.Items.Inventory.Gold = opened.Rpg.Gold = Purse;
      for (const VuldoCommerceRuntimeV01* day : {&runtime, &half_price_day}) {
        for (const int step : {2, 10, 25}) {
          offer_step = step;
          SCOPED_TRACE(::testing::Message() << "worth " << worth << ", personality " << personality
                                            << (day == &half_price_day ? ", half-price day" : "")
                                            << ", offers " << step << "% off");
          for (const VuldoCommerceStockEntryV01& row : stock) {
            SCOPED_TRACE(::testing::Message() << row.Item.ItemDefinitionId << " at " << row.UnitPrice);
            Trade trade = opened;
            const std::string item = Buy(*day, trade, row);
            EXPECT_EQ(Sell(*day, trade, Shop, item), "SALE_COMMITTED");
            EXPECT_LE(trade.Items.Inventory.Gold, Purse);
          }
          for (const VuldoItemDefinitionV01* piece : pieces) {
            SCOPED_TRACE(piece->SourceName);
            Trade trade = opened;
            BringIn(trade, *piece);
            EXPECT_EQ(Sell(*day, trade, Shop, "brought-in"), "SALE_COMMITTED");
          }
        }
      }
    }
  }
  // A counter moves the keeper's price toward his limit and never beyond it; it may pass the player's own
  // offer, and the purse still never grows.
  EXPECT_GT(counters[Kind::Buy], 0);
  EXPECT_GT(counters[Kind::Sell], 0);
  EXPECT_TRUE(counters_out_of_bounds.empty())
      << counters_out_of_bounds.size()
      << " counters outside the keeper's span, the first: " << counters_out_of_bounds.front();
  // Some haggles end in a bargain.
  EXPECT_GT(haggled_buys, 0);
  EXPECT_GT(haggled_sales, 0);
}

}  // namespace
}  // namespace vuldo
