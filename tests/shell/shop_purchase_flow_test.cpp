/*
 * Pins down when a shop transaction asks the player first and the exact words shown for each
 * question and outcome. RequiresConfirmation decides whether to ask, the prompt functions word the
 * question, and the PlayerVisible functions turn a result code into a sentence. They are called on
 * the type, with no object, so everything a text depends on comes in as an argument. Line breaks
 * are part of the expected texts, some as \r and some as \n.
 */
#include "shell/panels/shop_purchase_flow.h"

#include <gtest/gtest.h>

#include <string>

namespace vuldo {
namespace {

using Flow = VuldoSourceShopPurchaseFlowV01;
using Kind = VuldoCommerceTransactionKindV01;

TEST(ShopPurchaseFlowTest, OnlyTheClassicQuestionKindsAskFirst) {
  // The flag is false in both loops, so they show what the kind alone decides. The kind is printed
  // as a number on failure because a scoped enum has no stream output of its own.
  for (const Kind kind :
       {Kind::Buy, Kind::BeginRepair, Kind::InnDrink, Kind::GuildIdentify, Kind::GuildBuySpell})
    EXPECT_TRUE(Flow::RequiresConfirmation(kind, false)) << static_cast<int>(kind);
  for (const Kind kind : {Kind::RetrieveRepair, Kind::InnRoom, Kind::TempleHeal, Kind::TempleCure,
                          Kind::TempleBless, Kind::GuildCreateSpell})
    EXPECT_FALSE(Flow::RequiresConfirmation(kind, false)) << static_cast<int>(kind);
  // A sale goes through without a question until the flag is set.
  EXPECT_FALSE(Flow::RequiresConfirmation(Kind::Sell, false));
  EXPECT_TRUE(Flow::RequiresConfirmation(Kind::Sell, true));
}

TEST(ShopPurchaseFlowTest, PromptsNameThePriceAndARepairsDays) {
  EXPECT_EQ(Flow::ConfirmationPrompt(Kind::Buy, 120, 1), "The cost is 120 gold\rDo you accept?\r");
  // The last argument is the number of days: 1 gives "1 day" and 2 gives "2 days". The purchase
  // above passes 1 too, but its text leaves it out.
  EXPECT_EQ(Flow::ConfirmationPrompt(Kind::BeginRepair, 30, 1),
            "Repairs will take 1 day\rand cost 30 gold.\rDo you accept?\r");
  EXPECT_EQ(Flow::ConfirmationPrompt(Kind::BeginRepair, 30, 2),
            "Repairs will take 2 days\rand cost 30 gold.\rDo you accept?\r");
  EXPECT_EQ(Flow::EquippedSalePrompt("Dagger"), "Your Dagger is equipped.\rDo you still want to sell it?");
}

TEST(ShopPurchaseFlowTest, ACounterAtTheKeepersLastPriceSaysHeWillGoNoFurther) {
  // A held counter reads as the keeper's last word on the price, not as a refusal to trade.
  struct Case {
    Kind kind;
    // When set, one sentence is put in front; the offer and the remaining count stay as they were.
    bool held;
    const char* detail;
  };
  // The wording follows the way the gold goes. In a sale the keeper pays, so his limit is "no
  // more"; for a purchase or a room he is paid, so it is "no less".
  for (const Case& c : {
           Case{Kind::Sell, false, "Offer: 14 gold.\nOffers remaining: 6."},
           Case{Kind::Sell, true, "The keeper will pay no more.\nOffer: 14 gold.\nOffers remaining: 6."},
           Case{Kind::Buy, true, "The keeper will take no less.\nOffer: 14 gold.\nOffers remaining: 6."},
           Case{Kind::InnRoom, true, "The keeper will take no less.\nOffer: 14 gold.\nOffers remaining: 6."},
       })
    EXPECT_EQ(Flow::CounterOfferDetail(c.kind, c.held, 14, 6), c.detail) << static_cast<int>(c.kind);
}

TEST(ShopPurchaseFlowTest, FailuresTakeTheKindsOwnTextBeforeTheServiceText) {
  struct Case {
    Kind kind;
    const char* code;
    const char* text;
  };
  // One code can read differently by kind: INSUFFICIENT_GOLD has four wordings here, and healing
  // shares the purchase's. A code without a text for its kind gets the service text, even a
  // success such as PURCHASE_COMMITTED, and an unknown code ends at the general sentence.
  const Case cases[] = {
      {Kind::Buy, "INSUFFICIENT_GOLD", "You don't have enough money."},
      {Kind::BeginRepair, "INSUFFICIENT_GOLD", "You cannot afford the repair."},
      {Kind::TempleHeal, "INSUFFICIENT_GOLD", "You don't have enough money."},
      {Kind::GuildIdentify, "INSUFFICIENT_GOLD", "You do not have enough money to identify that item."},
      {Kind::GuildBuySpell, "INSUFFICIENT_GOLD", "You do not have enough money\nto purchase this spell"},
      {Kind::GuildBuySpell, "INVENTORY_FULL", "Not enough room to store spell."},
      {Kind::Buy, "STALE_OR_MISSING_STOCK", "The offer has changed. Please select it again."},
      {Kind::Buy, "PURCHASE_COMMITTED", "You purchase the item."},
      {Kind::Sell, "NO_SUCH_CODE", "That service could not be completed."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Flow::PlayerVisibleFailure(c.kind, c.code, "Ana", "Dagger", 0), c.text) << c.code;
}

TEST(ShopPurchaseFlowTest, ServiceTextsFillNamesAndFallBackWithoutThem) {
  // A missing name selects another whole sentence instead of leaving a gap in this one. Healing
  // uses the first name, the player's, while repairs and drinks use the second, the item's.
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("TEMPLE_HEAL_COMMITTED", "Ana", "", 0),
            "Ana, thou art healed...");
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("TEMPLE_HEAL_COMMITTED", "", "", 0),
            "Your wounds have been healed.");
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("ITEM_ALREADY_FULLY_REPAIRED", "", "Mace", 0),
            "Your Mace does not need any repairing.");
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("ITEM_ALREADY_FULLY_REPAIRED", "", "", 0),
            "That item does not need repair.");
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("DRINK_PURCHASE_COMMITTED", "", "Ale", 0),
            "You finish the Ale, thankful for a safe haven...");
  // For a cure the number picks the text: 2 has a sentence of its own, and 3 falls back to the
  // general one.
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("TEMPLE_CURE_COMMITTED", "", "", 2), "Curing Poisoned...");
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("TEMPLE_CURE_COMMITTED", "", "", 3), "You have been cured.");
  EXPECT_EQ(Flow::PlayerVisibleServiceResult("", "", "", 0), "That service could not be completed.");
}

TEST(ShopPurchaseFlowTest, TheftTexts) {
  EXPECT_EQ(Flow::PlayerVisibleTheftResult("SHOP_THEFT_SUCCESS", "Dagger"),
            "You successfully stole a Dagger.");
  EXPECT_EQ(Flow::PlayerVisibleTheftResult("SHOP_THEFT_SUCCESS", ""), "You steal the item.");
  EXPECT_EQ(Flow::PlayerVisibleTheftResult("INN_ROOM_SNEAK_SUCCESS", "Suite"),
            "You successfully got into a room...\rThe Suite is yours for the next 24 hours.");
  EXPECT_EQ(Flow::PlayerVisibleTheftResult("STALE_SERVICE_OR_PLAYER_STATE", ""),
            "The situation has changed. Please try again.");
  // Theft has its own set of codes: PURCHASE_COMMITTED, which the service texts know, is answered
  // here like a forbidden act.
  EXPECT_EQ(Flow::PlayerVisibleTheftResult("PURCHASE_COMMITTED", ""), "You cannot do that here.");
}

}  // namespace
}  // namespace vuldo
