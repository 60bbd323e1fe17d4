/*
 * Runs the services that venues offer besides plain trade: repairs, inn rooms and drinks, temple
 * healing, cures and blessings, and the guild's identification and spells. A venue is made ready
 * first; then a request with the present versions, a time and a price is committed against the
 * shared commerce, item and character states. Refusals leave those states as they were, so several
 * tests correct one field and send the same request again. Successful commits replace the commerce
 * state, and venues are therefore looked up afresh after them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "base/text/base64.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/items/item_projection.h"
#include "rules/rpg/spellmaker/custom_spells.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Disposition = VuldoCommerceDispositionV01;
using Family = VuldoServiceFamilyV01;
using Kind = VuldoCommerceTransactionKindV01;
using testing::TestItemCatalog;

// The length of a day in world time, used to place requests just before and just at a limit.
constexpr std::uint32_t kDay = 1440;

class Services : public ::testing::Test {
 protected:
  // The price factors are a parameter so that a derived fixture can change them. The runtime is
  // also given the rule registry, which the spell services need, and is built from the permissions
  // declared above it.
  explicit Services(VuldoCommercePriceFactorsV01 factors = {})
      : runtime(TestItemCatalog(), permissions, &testing::TestRuleRegistry(), std::move(factors)) {
    for (const char* name :
         {"Strength", "Intelligence", "Willpower", "Agility", "Speed", "Endurance", "Personality", "Luck"})
      rpg.AttributesEncoded.insert({name, 128});
    rpg.RngState = 0x1234567;
    items.Inventory.Gold = 3000;
    rpg.Gold = 3000;
  }

  // The venue must be ready before this is called, since its entry is read without a check. Build
  // the request right before its commit: the versions it copies move with each successful one.
  VuldoCommerceTransactionRequestV01 Request(Kind kind, const std::string& service_id, Family family,
                                             std::uint32_t time) {
    VuldoCommerceTransactionRequestV01 request;
    request.TransactionId = "COMMERCE:0:" + std::to_string(++sequence) + ":" + EnumToString(kind);
    request.ServiceStableId = service_id;
    request.ServiceFamily = family;
    request.Kind = kind;
    request.WorldTime = time;
    request.ExpectedPlayerStateVersion = commerce.PlayerStateVersion;
    request.ExpectedServiceStateVersion = commerce.Services.find(service_id)->second.Version;
    return request;
  }

  VuldoCommerceTransactionReceiptV01 Commit(const VuldoCommerceTransactionRequestV01& request) {
    return runtime.Commit(commerce, items, rpg, request);
  }

  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  VuldoCommerceRuntimeV01 runtime;
  VuldoCommerceStateV01 commerce;
  VuldoItemRuntimeStateV01 items;
  VuldoGlobalRpgStateV01 rpg;
  int sequence = 0;
};

TEST_F(Services, ARepairIsCollectedWholeTenDaysLater) {
  const std::string shop = "SERVICE:city:L0:smith";
  // A copy: the commits below replace the venue.
  const auto opened = runtime.EnsureServiceReady(commerce, rpg, shop, Family::EquipmentStore, 0, "smith");
  items.Inventory.Items.push_back({.ItemInstanceId = "axe",
                                   .ItemDefinitionId = testing::WeaponItemId(4),
                                   .CurrentCondition = 0,
                                   .MaximumCondition = 2700,
                                   .GeneratedValue = 250});
  // The axe is put in the hand so that handing it over also has to clear the slot; otherwise the
  // slot would name an item that is no longer carried.
  items.Equipment.EquippedInstanceBySlot.insert({VuldoEquipmentSlotV01::WeaponHand, "axe"});
  VuldoItemRpgProjectionV01::Project(items, TestItemCatalog(), rpg);

  const auto quote =
      VuldoCommerceRuntimeV01::QuoteEquipmentRepair(*items.Inventory.Find("axe"), &TestItemCatalog());
  // The broken axe is worth 250 and the repair costs 25, a tenth of it, and takes 10 days.
  EXPECT_EQ(quote, (VuldoP27RepairQuote{25, 10, 250}));
  auto hand_over = Request(Kind::BeginRepair, shop, Family::EquipmentStore, 100);
  hand_over.ItemInstanceId = "axe";
  hand_over.QuotedPrice = quote.ChargedPrice;
  const auto receipt = Commit(hand_over);
  ASSERT_TRUE(receipt.Committed) << receipt.ResultCode;
  EXPECT_EQ(items.Inventory.Find("axe"), nullptr);
  EXPECT_TRUE(items.Equipment.EquippedInstanceBySlot.empty());
  EXPECT_EQ(items.Inventory.Gold, 3000 - 25);
  // The job is named after the transaction that began it. Collecting asks for this id and not for
  // the axe's own.
  const std::string job = hand_over.TransactionId + ":REPAIR";

  // Handed over at 100, the axe is ready at 100 + 14400 = 14500. One unit earlier, at 14499, it is
  // refused.
  auto early = Request(Kind::RetrieveRepair, shop, Family::EquipmentStore, 100 + 10 * kDay - 1);
  early.ItemInstanceId = job;
  EXPECT_EQ(Commit(early).Disposition, Disposition::NotReady);

  // Ten days on the stock has been renewed, and the venue survives a save and load.
  runtime.EnsureServiceReady(commerce, rpg, shop, Family::EquipmentStore, 100 + 10 * kDay, "smith");
  const auto& store = commerce.Services.find(shop)->second;
  // Ten days passed without a visit, yet the stock is renewed once and not once for each day.
  EXPECT_EQ(store.StockGenerationCount, 2);
  EXPECT_NE(store.StockRngPrestate, opened.StockRngPrestate);
  EXPECT_NE(store.Stock, opened.Stock);
  EXPECT_EQ(store.StockRefreshTimestamp, 100 + 10 * kDay);
  // Loading replaces the whole state, so the store reference above ends here. The open repair has
  // to come back from the saved text for the collection to work.
  commerce =
      json::Read<VuldoCommerceStateV01>(json::Write(commerce, json::Save), {.Names = json::KeyCase::Camel});

  auto collect = Request(Kind::RetrieveRepair, shop, Family::EquipmentStore, 100 + 10 * kDay);
  collect.ItemInstanceId = job;
  const auto collected = Commit(collect);
  ASSERT_TRUE(collected.Committed) << collected.ResultCode;
  EXPECT_EQ(collected.ResultCode, "REPAIR_RETRIEVED");
  EXPECT_EQ(items.Inventory.Find("axe")->CurrentCondition, 2700);
  // The finished job stays in the list with a mark, so reading it by index still works after the
  // collection.
  EXPECT_TRUE(commerce.Services.find(shop)->second.RepairJobs[0].Retrieved);
  // No job id is set on this request, so it matches nothing, and the job already collected is not
  // handed out in its place.
  EXPECT_EQ(Commit(Request(Kind::RetrieveRepair, shop, Family::EquipmentStore, 100 + 11 * kDay)).ResultCode,
            "REPAIR_JOB_NOT_FOUND");
}

TEST_F(Services, CustodyHoldsFiveItems) {
  const std::string shop = "SHOP";
  runtime.EnsureServiceReady(commerce, rpg, shop, Family::EquipmentStore, 0, "smith");
  // Six worn weapons, one more than the shop takes. Each is worth 50, so the tenth charged for a
  // repair is the 5 quoted below.
  for (int i = 0; i < 6; ++i)
    items.Inventory.Items.push_back({.ItemInstanceId = "w" + std::to_string(i),
                                     .ItemDefinitionId = testing::WeaponItemId(i),
                                     .CurrentCondition = 1,
                                     .MaximumCondition = 100,
                                     .GeneratedValue = 50});
  VuldoItemRpgProjectionV01::Project(items, TestItemCatalog(), rpg);
  for (int i = 0; i < 6; ++i) {
    // Built inside the loop, because each accepted item moves the versions and a request made
    // earlier would be stale.
    auto request = Request(Kind::BeginRepair, shop, Family::EquipmentStore, 0);
    request.ItemInstanceId = "w" + std::to_string(i);
    request.QuotedPrice = 5;
    const auto receipt = Commit(request);
    EXPECT_EQ(receipt.ResultCode, i < 5 ? "REPAIR_CUSTODY_COMMITTED" : "REPAIR_CUSTODY_FULL");
  }
}

TEST_F(Services, InnsRentRoomsAndSellDrinks) {
  const std::string inn = "SERVICE:city:L0:keeper";
  // With no inn opened yet there can be no room, so the answer is true. The city name is also part
  // of the inn's service id, which is how a room in this city can be matched.
  EXPECT_TRUE(VuldoInnRestAuthorityV01::InCityWithoutActiveRoom(&commerce, "city", "SETTLEMENT_CITY", 0));
  auto& venue = runtime.EnsureServiceReady(commerce, rpg, inn, Family::Inn, 0, "keeper", 32768u, true);
  EXPECT_EQ(venue.InnDrinkMenuOriginalIds.size(), 10u);
  EXPECT_EQ(venue.InnDrinkBuildingRecordSeed, 32768u);

  auto room = Request(Kind::InnRoom, inn, Family::Inn, 1000);
  room.RoomIndex = 1;
  room.DurationDays = 20;
  room.QuotedPrice = runtime.QuoteInnRoom(1, 20, 1000);
  // Twenty days at 20 gold a day.
  EXPECT_EQ(room.QuotedPrice, 400u);
  ASSERT_TRUE(Commit(room).Committed);
  const auto& rented = commerce.Services.find(inn)->second;
  // The bound reads 255, while the paid time still holds the full stay: 1000 + 20 x 1440 = 29800.
  EXPECT_EQ(rented.RoomDurationBound, 255);
  EXPECT_EQ(rented.RoomPaidUntil, 1000u + 20 * kDay);
  EXPECT_FALSE(VuldoInnRestAuthorityV01::InCityWithoutActiveRoom(&commerce, "city", "SETTLEMENT_CITY", 2000));
  // A room with less than 60 left no longer counts. At 29741 there are 59 left and the answer is
  // true; at 29740 there are exactly 60 and the room is still active.
  EXPECT_TRUE(VuldoInnRestAuthorityV01::InCityWithoutActiveRoom(&commerce, "city", "SETTLEMENT_CITY",
                                                                1000 + 20 * kDay - 59));
  EXPECT_FALSE(VuldoInnRestAuthorityV01::InCityWithoutActiveRoom(&commerce, "city", "SETTLEMENT_CITY",
                                                                 1000 + 20 * kDay - 60));
  EXPECT_FALSE(VuldoInnRestAuthorityV01::IsCityRestContext("DUNGEON"));

  // Enough drinks make the character drunk.
  rpg.RaceId = 3;
  // The constructor has already inserted this attribute, and a plain insert would keep the old
  // value. With a threshold of 1, the second drink passes it.
  rpg.AttributesEncoded.insert_or_assign("Endurance", static_cast<std::uint8_t>(30));  // threshold 1
  for (int i = 0; i < 2; ++i) {
    auto drink = Request(Kind::InnDrink, inn, Family::Inn, 3000);
    drink.DrinkOriginalId = commerce.Services.find(inn)->second.InnDrinkMenuOriginalIds[0];
    drink.QuotedPrice =
        runtime.QuoteInnDrink(commerce.Services.find(inn)->second, drink.DrinkOriginalId, 3000);
    // An assertion, since a refused drink would leave the count short and make the check for
    // drunkenness below misleading.
    ASSERT_TRUE(Commit(drink).Committed);
  }
  EXPECT_TRUE(rpg.Intoxication.Active());
  auto absent = Request(Kind::InnDrink, inn, Family::Inn, 3000);
  absent.DrinkOriginalId = 20;
  EXPECT_EQ(Commit(absent).ResultCode, "INN_DRINK_NOT_IN_CURRENT_MENU");
}

// Sets the room price and the least donation to 0 quarters on every day, so the free case can be
// tested without searching for a date that has it.
class FreeRoomServices : public Services {
 protected:
  FreeRoomServices()
      : Services({.InnRoomPriceQuarters = [](std::uint32_t) -> std::uint8_t { return 0; },
                  .TempleDonationMinimumQuarters = [](std::uint32_t) -> std::uint8_t { return 0; }}) {}
};

TEST_F(FreeRoomServices, AComplimentaryDayGivesOneFreeNight) {
  const std::string inn = "SERVICE:town:L0:keeper";
  runtime.EnsureServiceReady(commerce, rpg, inn, Family::Inn, 0, "keeper");
  // A day counts as complimentary when its room factor is 0, which this fixture makes true for day
  // 0 as well.
  EXPECT_TRUE(runtime.IsComplimentaryInnDay(0));
  auto room = Request(Kind::InnRoom, inn, Family::Inn, 0);
  room.DurationDays = 2;
  room.QuotedPrice = runtime.QuoteInnRoom(0, 2, 0);
  // The free price holds for a single night. Two nights are refused outright, and the same request
  // then passes with one.
  EXPECT_EQ(Commit(room).ResultCode, "HOLIDAY_ROOM_DURATION_INVALID");
  room.DurationDays = 1;
  room.QuotedPrice = runtime.QuoteInnRoom(0, 1, 0);
  EXPECT_EQ(room.QuotedPrice, 0u);
  const auto receipt = Commit(room);
  ASSERT_TRUE(receipt.Committed);
  // A free room is still a committed transaction with a receipt; just the gold stays the same.
  EXPECT_EQ(receipt.GoldAfter, receipt.GoldBefore);

  // A blessing on a day whose donation factor is 0 escapes as an argument error, with nothing changed.
  runtime.EnsureServiceReady(commerce, rpg, "TEMPLE", Family::Temple, 0, "priest");
  auto bless = Request(Kind::TempleBless, "TEMPLE", Family::Temple, 0);
  bless.QuotedPrice = 10;
  // The saved text is kept so that the whole commerce state can be compared after both calls have
  // thrown.
  const auto before = json::Write(commerce, json::Save);
  EXPECT_VULDO_ERROR(runtime.Preview(commerce, items, rpg, bless), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Commit(bless), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_EQ(json::Write(commerce, json::Save), before);
  EXPECT_EQ(items.Inventory.Gold, 3000);
}

TEST_F(Services, TheTempleHealsCuresAndBlesses) {
  runtime.EnsureServiceReady(commerce, rpg, "TEMPLE", Family::Temple, 0, "priest");
  rpg.Derived.MaximumHealth = 40;
  rpg.Health = 10;
  rpg.StoredLevel = 2;
  auto heal = Request(Kind::TempleHeal, "TEMPLE", Family::Temple, 0);
  // The price for 30 missing points, from 10 up to 40, at a stored level of 2.
  heal.QuotedPrice = 45;
  ASSERT_TRUE(Commit(heal).Committed);
  EXPECT_EQ(rpg.Health, 40);
  // Health is full by now and no price is set, so a second healing is refused as a stale quote and
  // charges nothing.
  EXPECT_EQ(Commit(Request(Kind::TempleHeal, "TEMPLE", Family::Temple, 0)).ResultCode, "STALE_HEAL_QUOTE");

  auto cure = Request(Kind::TempleCure, "TEMPLE", Family::Temple, 0);
  cure.CureMask = 2;
  // A cure at this level costs 40 + 150 = 190, the amount that has to leave the purse below.
  cure.QuotedPrice = 40 + 3 * 50;
  const auto gold = items.Inventory.Gold;
  ASSERT_TRUE(Commit(cure).Committed);
  EXPECT_EQ(items.Inventory.Gold, gold - 190);

  auto bless = Request(Kind::TempleBless, "TEMPLE", Family::Temple, 100);
  bless.QuotedPrice = 14;
  // A donation may be chosen freely above a minimum, unlike a fixed quote: 14 is one short and is
  // refused, and 15 is the least that works.
  EXPECT_EQ(Commit(bless).ResultCode, "BLESS_DONATION_BELOW_MINIMUM");
  bless.QuotedPrice = 15;
  EXPECT_EQ(Commit(bless).ResultCode, "TEMPLE_BLESS_COMMITTED");
  EXPECT_EQ(rpg.TempleBlessingHitThresholdAdjustment, 3);
  auto again = Request(Kind::TempleBless, "TEMPLE", Family::Temple, 200);
  again.QuotedPrice = 15;
  // A second donation soon after the first is accepted but does not raise the blessing again, and
  // the result code tells the two apart.
  EXPECT_EQ(Commit(again).ResultCode, "TEMPLE_BLESS_DONATION_COMMITTED_NO_INCREMENT");
}

TEST_F(Services, TheGuildIdentifiesAndSellsSpells) {
  runtime.EnsureServiceReady(commerce, rpg, "GUILD", Family::MagesGuild, 0, "mage");
  items.Inventory.Items.push_back({.ItemInstanceId = "ring",
                                   .ItemDefinitionId = testing::MagicItemId('B', 0),
                                   .GeneratedValue = 9,
                                   .Identified = false});
  VuldoItemRpgProjectionV01::Project(items, TestItemCatalog(), rpg);
  auto identify = Request(Kind::GuildIdentify, "GUILD", Family::MagesGuild, 0);
  identify.ItemInstanceId = "ring";
  identify.QuotedPrice = 1;
  ASSERT_TRUE(Commit(identify).Committed);
  EXPECT_TRUE(items.Inventory.Find("ring")->Identified);

  const auto& registry = testing::TestRuleRegistry();
  rpg.ClassId = registry.Classes[0].OriginalId;
  // An assertion, because a class that cannot cast would make the purchase below fail for another
  // reason.
  ASSERT_TRUE(registry.Classes[0].SpellCapable);
  // A commit replaces the commerce state whole, so the guild is looked up again after the identification.
  const auto& guild = commerce.Services.find("GUILD")->second;
  const auto offered = runtime.AvailableMagesGuildSpells(guild, rpg);
  // The guild offers spells up to a limit set by its venue value: at a value of 4 the limit is
  // 1000, and a spell of 500 stored points, costing twice that, just fits.
  for (const auto& spell : offered) EXPECT_LE(spell.StoredPointCost * 2u, guild.VenueValue * 250u);
  const std::uint8_t spell = registry.Spells[0].OriginalId;
  auto buy = Request(Kind::GuildBuySpell, "GUILD", Family::MagesGuild, 0);
  buy.SpellId = spell;
  buy.QuotedPrice = runtime.QuoteMagesGuildSpell(spell, 0);
  const auto receipt = Commit(buy);
  ASSERT_TRUE(receipt.Committed) << receipt.ResultCode;
  EXPECT_EQ(rpg.Spellbook.back(), spell);
  auto twice = Request(Kind::GuildBuySpell, "GUILD", Family::MagesGuild, 0);
  twice.SpellId = spell;
  // No price is set on this request, so the answer also shows that a known spell is reported ahead
  // of a wrong price.
  EXPECT_EQ(Commit(twice).ResultCode, "SPELL_ALREADY_KNOWN");
}

TEST_F(Services, ASpellMadeAtTheGuildCostsItsSpellmakerPriceAndTakesTheFirstCustomId) {
  namespace spellmaker = VuldoSpellmakerRuntimeV01;
  const auto& registry = testing::TestRuleRegistry();
  runtime.EnsureServiceReady(commerce, rpg, "GUILD", Family::MagesGuild, 0, "mage");
  rpg.ClassId = registry.Classes[0].OriginalId;
  VuldoCustomSpellSpecificationV01 heal;
  heal.Name = "Mending Light";
  heal.Element = VuldoSpellElementV01::None;
  heal.Effects = {spellmaker::CreateDefaultEffectSlot(registry, 0, 12, 1)};
  // The specification is made canonical for the class first. The record sent to the guild and the
  // expected price both come from this one form.
  const auto canonical = spellmaker::CreateCanonicalCustomSpell(registry, rpg.ClassId, heal);
  const std::string record = ToBase64(spellmaker::SerializeCustomSpell(registry, canonical));
  const auto price = runtime.QuoteMagesGuildCustomSpell(rpg, record);
  EXPECT_EQ(price, spellmaker::CalculateCustomSpellServiceCost(canonical));
  // The price is twice the stored points, the same factor that the limit on offered spells uses.
  EXPECT_EQ(price, canonical.StoredPointCost * 2u);

  auto create = Request(Kind::GuildCreateSpell, "GUILD", Family::MagesGuild, 0);
  create.CustomSpellRecordBase64 = record;
  create.QuotedPrice = price + 1;
  // A price one too high is refused even though it would cover the cost. The refusal keeps the
  // versions, so the corrected request goes through.
  EXPECT_EQ(Commit(create).ResultCode, "STALE_SPELLMAKER_QUOTE");
  create.QuotedPrice = price;
  const auto receipt = Commit(create);
  ASSERT_TRUE(receipt.Committed) << receipt.ResultCode;
  EXPECT_EQ(receipt.GoldBefore - receipt.GoldAfter, price);
  // The first custom spell gets id 0x80, and it is resolved through the character, who now holds
  // it, as well as through the registry.
  const auto made = spellmaker::ResolveKnownSpell(registry, rpg, 0x80);
  EXPECT_EQ(made.OriginalId, 0x80);
  EXPECT_EQ(made.OriginalName, canonical.Name);

  auto replace = Request(Kind::GuildCreateSpell, "GUILD", Family::MagesGuild, 0);
  replace.CustomSpellRecordBase64 = record;
  replace.QuotedPrice = price;
  replace.ReplaceCustomSpellId = 0x80;
  // Naming a spell to replace is refused here, with just one custom spell made, so the existing
  // spell is not overwritten.
  EXPECT_EQ(Commit(replace).ResultCode, "CUSTOM_SPELL_REPLACEMENT_NOT_REQUIRED");
}

}  // namespace
}  // namespace vuldo
