/*
 * Tests theft from doors, buildings, shops, inn rooms and citizens. Each attempt takes a
 * transaction id, the theft state and the character, draws from the character's own generator, and
 * returns a receipt with the outcome, rolls and versions. The tests fix the seed and count the
 * draws, so an added, dropped or reordered draw shows up as a failure. Refused requests draw
 * nothing, and a repeated transaction id returns the earlier receipt, so a test must use a new id
 * for each new attempt on the same fixture.
 */
#include "rules/play/theft.h"

#include <gtest/gtest.h>

#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

using Outcome = VuldoTheftOutcomeKindV01;
using Family = VuldoServiceFamilyV01;
using testing::TestItemCatalog;

// Every theft succeeds for the master thief (chance 100) and fails, noticed, for the clumsy one (chance 0,
// and the seeds below never roll 0).
VuldoGlobalRpgStateV01 Thief(bool master, std::uint32_t seed) {
  VuldoGlobalRpgStateV01 rpg;
  rpg.ClassId = 7;
  rpg.StoredLevel = 20;
  // Only the two attributes separate the thieves; class and level stay the same.
  rpg.AttributesEncoded.insert_or_assign("Intelligence", master ? 255 : 0);
  rpg.AttributesEncoded.insert_or_assign("Agility", master ? 255 : 0);
  rpg.RngState = seed;
  rpg.Gold = 10;
  return rpg;
}

// Permissions is declared before Runtime because members are built in declaration order and
// Runtime's initializer uses it. Calls that should remember each other must share one fixture.
struct TheftFixture {
  VuldoDefinitionEquipmentPermissionAuthorityV01 Permissions;
  VuldoTheftRuntimeV01 Runtime{TestItemCatalog(), Permissions};
  VuldoTheftStateV01 Theft;
};

// A missing lock level means that the lock cannot be picked, and a key id names the key that opens
// the door. Both are optional, so the four combinations can be built.
VuldoDoorStateV01 LockedDoor(std::optional<std::int32_t> lock_level,
                             std::optional<std::int32_t> key = std::nullopt) {
  VuldoDoorStateV01 door;
  door.StableDoorId = "DOOR";
  door.Locked = true;
  door.LockLevel = lock_level;
  door.RequiredKeyId = key;
  return door;
}

TEST(Theft, AReplayedTransactionReturnsItsReceiptAndDrawsNothing) {
  TheftFixture fixture;
  VuldoGlobalRpgStateV01 rpg = Thief(true, 54321);
  VuldoDoorStateV01 door = LockedDoor(7);
  const auto first = fixture.Runtime.AttemptDoorLock(fixture.Theft, rpg, "T1", "MAP", door);
  EXPECT_EQ(first.Outcome, Outcome::LockpickSuccess);
  EXPECT_EQ(first.ResultCode, "LOCKPICK_SUCCESS");
  EXPECT_TRUE(first.Committed);
  EXPECT_EQ(first.ChancePercent, 100);
  EXPECT_FALSE(door.Locked);
  // Picking releases the lock but leaves the door closed.
  EXPECT_FALSE(door.Open);
  // A success needs one draw; the second, for being noticed, follows a failure only.
  EXPECT_EQ(rpg.RngConsumptionCount, 1u);

  // The door is locked again by hand so that a replay that picked it once more would be seen. The
  // replay returns the old receipt and leaves both the door and the generator alone.
  door.Locked = true;
  EXPECT_EQ(fixture.Runtime.AttemptDoorLock(fixture.Theft, rpg, "T1", "MAP", door), first);
  EXPECT_TRUE(door.Locked);
  EXPECT_EQ(rpg.RngConsumptionCount, 1u);
}

TEST(Theft, AFailedPickCannotBeTriedAgainOnThisVisit) {
  TheftFixture fixture;
  // Seed 12345 rolls 53, then 91 for the notice: at chance 0 a failure is always noticed.
  VuldoGlobalRpgStateV01 rpg = Thief(false, 12345);
  VuldoDoorStateV01 door = LockedDoor(7);
  const auto failed = fixture.Runtime.AttemptDoorLock(fixture.Theft, rpg, "T1", "MAP", door);
  EXPECT_EQ(failed.Outcome, Outcome::LockpickFailedNoticed);
  EXPECT_EQ(failed.AttemptRoll, 53);
  // A failure is noticed when this roll is below 100 minus the chance. At chance 0 the limit is
  // 100, so 91 counts, as would any roll from 0 to 99.
  EXPECT_EQ(failed.NoticeRoll, 91);
  EXPECT_TRUE(door.Locked);
  EXPECT_EQ(rpg.RngConsumptionCount, 2u);

  // The new id T2 rules out a replay: the refusal comes from the remembered lock, before any draw.
  EXPECT_EQ(fixture.Runtime.AttemptDoorLock(fixture.Theft, rpg, "T2", "MAP", door).ResultCode,
            "LOCK_ALREADY_TRIED_THIS_MAP");
  EXPECT_EQ(rpg.RngConsumptionCount, 2u);
  VuldoDoorStateV01 elsewhere = LockedDoor(2);
  elsewhere.StableDoorId = "ELSEWHERE";
  // An attempt on another map ends the visit to MAP and clears its tried locks, so T4 may roll for
  // the first door again.
  fixture.Runtime.AttemptDoorLock(fixture.Theft, rpg, "T3", "OTHER-MAP", elsewhere);
  EXPECT_EQ(fixture.Runtime.AttemptDoorLock(fixture.Theft, rpg, "T4", "MAP", door).Outcome,
            Outcome::LockpickFailedNoticed);
}

TEST(Theft, ADoorIsPickedAtItsLockLevelUnlessOnlyAKeyOpensIt) {
  const struct {
    VuldoDoorStateV01 Door;
    Outcome Expected;
    // Code only labels the trace; the comparison is on the outcome. A lock level of 0 is treated
    // like a missing one, while a level of 7 lets the lock be picked even though key 9 also fits.
    const char* Code;
  } cases[] = {
      {VuldoDoorStateV01{}, Outcome::Unlocked, "ALREADY_UNLOCKED"},
      {LockedDoor(std::nullopt, 9), Outcome::KeyRequired, "KEY_REQUIRED"},
      {LockedDoor(0, 9), Outcome::KeyRequired, "KEY_REQUIRED"},
      {LockedDoor(std::nullopt), Outcome::NotLockpickable, "NOT_LOCKPICKABLE"},
      {LockedDoor(7, 9), Outcome::LockpickSuccess, "LOCKPICK_SUCCESS"},
  };
  // Each case is copied because the attempt changes the door it is given and the table is const.
  for (auto c : cases) {
    SCOPED_TRACE(c.Code);
    // A new fixture per case is needed because all cases use the id T; with a shared one, later
    // cases would get the first receipt back.
    TheftFixture fixture;
    VuldoGlobalRpgStateV01 rpg = Thief(true, 54321);
    EXPECT_EQ(fixture.Runtime.AttemptDoorLock(fixture.Theft, rpg, "T", "MAP", c.Door).Outcome, c.Expected);
  }
}

// The last argument is a callback that says whether the building may be picked. A null callback
// counts as a no, and a blank map name is refused even when the callback would agree.
TEST(Theft, ABuildingLockDrawsItsDifficultyAndAsksWhetherItMayBePicked) {
  TheftFixture fixture;
  VuldoGlobalRpgStateV01 rpg = Thief(true, 54321);
  EXPECT_EQ(fixture.Runtime.AttemptBuildingLock(fixture.Theft, rpg, "T0", " ", "DOOR", [] { return true; })
                .ResultCode,
            "BUILDING_LOCK_IDENTITY_INVALID");
  EXPECT_EQ(
      fixture.Runtime.AttemptBuildingLock(fixture.Theft, rpg, "T1", "CITY", "ENTRANCE", nullptr).ResultCode,
      "NOT_LOCKPICKABLE");
  EXPECT_EQ(
      fixture.Runtime.AttemptBuildingLock(fixture.Theft, rpg, "T2", "CITY", "ENTRANCE", [] { return false; })
          .ResultCode,
      "NOT_LOCKPICKABLE");
  // None of the three refusals has drawn the difficulty, so the numbers below start from the
  // unused seed.
  EXPECT_EQ(rpg.RngConsumptionCount, 0u);

  // 22786 gives difficulty 3 + 1; 17472 rolls 26.
  const auto picked =
      fixture.Runtime.AttemptBuildingLock(fixture.Theft, rpg, "T3", "CITY", "ENTRANCE", [] { return true; });
  EXPECT_EQ(picked.Outcome, Outcome::LockpickSuccess);
  EXPECT_EQ(picked.ResultCode, "BUILDING_LOCKPICK_SUCCESS");
  EXPECT_EQ(picked.TargetDifficulty, 4);
  EXPECT_EQ(picked.AttemptRoll, 26);
  // One draw sets the difficulty and one decides the attempt.
  EXPECT_EQ(rpg.RngConsumptionCount, 2u);

  VuldoGlobalRpgStateV01 clumsy = Thief(false, 12345);
  const auto failed =
      fixture.Runtime.AttemptBuildingLock(fixture.Theft, clumsy, "T4", "CITY", "GATE", [] { return true; });
  EXPECT_EQ(failed.ResultCode, "BUILDING_LOCKPICK_FAILED_NOTICED");
  // A failure adds the notice draw to those two, which makes 3.
  EXPECT_EQ(clumsy.RngConsumptionCount, 3u);
  // The tried lock is remembered by map and entrance, so a new transaction id does not help.
  EXPECT_EQ(
      fixture.Runtime.AttemptBuildingLock(fixture.Theft, clumsy, "T5", "CITY", "GATE", [] { return true; })
          .ResultCode,
      "LOCK_ALREADY_TRIED_THIS_MAP");
}

// One shop with a single row of swords, at service version 4 and player version 2. Request carries
// the same two versions, so a request is current until a theft succeeds.
struct ShopFixture : TheftFixture {
  VuldoCommerceStateV01 Commerce;
  VuldoItemRuntimeStateV01 Items;

  ShopFixture(Family family = Family::EquipmentStore, std::int32_t quantity = 2) {
    const VuldoItemDefinitionV01& sword = TestItemCatalog().Require(testing::WeaponItemId(3));
    VuldoServiceInstanceStateV01 shop;
    shop.ServiceStableId = "SHOP";
    shop.Family = family;
    shop.Version = 4;
    VuldoCommerceStockEntryV01 row;
    row.StockEntryId = "ROW";
    row.Item.ItemInstanceId = "STOCK-SWORD";
    row.Item.ItemDefinitionId = sword.ItemDefinitionId;
    row.Item.CurrentCondition = sword.ConditionMaximum;
    row.Item.MaximumCondition = sword.ConditionMaximum;
    row.Quantity = quantity;
    row.StockKind = VuldoCommerceStockKindV01::Equipment;
    shop.Stock.push_back(row);
    // The map stores a copy of the shop, so the stock row must be added before this line to reach
    // Commerce.
    Commerce.Services.insert_or_assign("SHOP", shop);
    Commerce.PlayerStateVersion = 2;
  }
  // The family is fixed to the equipment store whatever the fixture was built with, so a test with
  // another family must overwrite it.
  VuldoShopTheftRequestV01 Request(std::string id, std::int32_t quantity = 1) const {
    return {.TransactionId = std::move(id),
            .ServiceStableId = "SHOP",
            .ServiceFamily = Family::EquipmentStore,
            .StockEntryId = "ROW",
            .Quantity = quantity,
            .TargetDifficulty = 3,
            .ExpectedPlayerStateVersion = 2,
            .ExpectedServiceStateVersion = 4};
  }
};

TEST(Theft, AShopTheftMovesOneItemIntoTheInventory) {
  ShopFixture shop;
  VuldoGlobalRpgStateV01 rpg = Thief(true, 54321);
  // Quantity 0 takes 1.
  const auto receipt =
      shop.Runtime.AttemptShopTheft(shop.Theft, shop.Commerce, shop.Items, rpg, shop.Request("S1", 0));
  EXPECT_EQ(receipt.Outcome, Outcome::ShopTheftSuccess);
  EXPECT_TRUE(receipt.Committed);
  EXPECT_EQ(receipt.PlayerStateVersionBefore, 2);
  // A success raises both versions by one: the player goes from 2 to 3 and the service from 4 to
  // 5.
  EXPECT_EQ(receipt.PlayerStateVersionAfter, 3);
  EXPECT_EQ(receipt.ServiceStateVersionAfter, 5);
  ASSERT_EQ(shop.Items.Inventory.Items.size(), 1u);
  // The new item is named after the transaction, not after the stock item, so two thefts from one
  // row give two distinct ids.
  EXPECT_EQ(shop.Items.Inventory.Items[0].ItemInstanceId, "S1:THEFT");
  EXPECT_EQ(shop.Commerce.Services.at("SHOP").Stock[0].Quantity, 1);
  EXPECT_EQ(shop.Commerce.TransactionSequence, 1);
  EXPECT_EQ(rpg.RngConsumptionCount, 1u);
  // The character holds its own item list, which must gain the sword together with the inventory.
  EXPECT_EQ(rpg.Items.size(), 1u);

  // Taking the last unit removes the row.
  shop.Runtime.AttemptShopTheft(shop.Theft, shop.Commerce, shop.Items, rpg,
                                {.TransactionId = "S2",
                                 .ServiceStableId = "SHOP",
                                 .StockEntryId = "ROW",
                                 .TargetDifficulty = 3,
                                 .ExpectedPlayerStateVersion = 3,
                                 .ExpectedServiceStateVersion = 5});
  EXPECT_TRUE(shop.Commerce.Services.at("SHOP").Stock.empty());
  EXPECT_EQ(shop.Items.Inventory.Items.size(), 2u);
}

TEST(Theft, AFailedShopTheftMovesNothingButSpendsTheDraws) {
  ShopFixture shop;
  VuldoGlobalRpgStateV01 rpg = Thief(false, 12345);
  // A full copy lets one comparison cover the stock, both versions and the transaction sequence.
  const VuldoCommerceStateV01 commerce_before = shop.Commerce;
  const auto receipt =
      shop.Runtime.AttemptShopTheft(shop.Theft, shop.Commerce, shop.Items, rpg, shop.Request("S1"));
  EXPECT_EQ(receipt.Outcome, Outcome::ShopTheftFailedNoticed);
  EXPECT_FALSE(receipt.Committed);
  EXPECT_EQ(shop.Commerce, commerce_before);
  EXPECT_TRUE(shop.Items.Inventory.Items.empty());
  // The draws stay spent although nothing moved: one for the attempt and one for the notice.
  EXPECT_EQ(rpg.RngConsumptionCount, 2u);
}

TEST(Theft, AShopTheftRefusesStaleOrUnstealableRequests) {
  ShopFixture shop;
  VuldoGlobalRpgStateV01 rpg = Thief(true, 54321);
  VuldoShopTheftRequestV01 stale = shop.Request("S1");
  // The shop is at version 4, so a request made against version 3 is out of date.
  stale.ExpectedServiceStateVersion = 3;
  EXPECT_EQ(shop.Runtime.AttemptShopTheft(shop.Theft, shop.Commerce, shop.Items, rpg, stale).Outcome,
            Outcome::StaleState);
  // The request asks for 3 swords while the row holds 2.
  EXPECT_EQ(shop.Runtime.AttemptShopTheft(shop.Theft, shop.Commerce, shop.Items, rpg, shop.Request("S2", 3))
                .ResultCode,
            "SHOP_STOCK_NOT_STEALABLE");
  VuldoShopTheftRequestV01 easy = shop.Request("S3");
  easy.TargetDifficulty = 0;
  EXPECT_EQ(shop.Runtime.AttemptShopTheft(shop.Theft, shop.Commerce, shop.Items, rpg, easy).Outcome,
            Outcome::NotStealable);
  // Stock and request are valid here and the families agree, which leaves the guild itself as the
  // reason for the refusal.
  ShopFixture guild(Family::MagesGuild);
  VuldoShopTheftRequestV01 guild_request = guild.Request("S4");
  guild_request.ServiceFamily = Family::MagesGuild;
  EXPECT_EQ(
      guild.Runtime.AttemptShopTheft(guild.Theft, guild.Commerce, guild.Items, rpg, guild_request).Outcome,
      Outcome::NotStealable);
  // The same character made all four requests, so this one check covers every refusal.
  EXPECT_EQ(rpg.RngConsumptionCount, 0u);
}

TEST(Theft, SneakingIntoAnInnRoomPaysItForTheDaysAsked) {
  TheftFixture fixture;
  VuldoCommerceStateV01 commerce;
  VuldoServiceInstanceStateV01 inn;
  inn.ServiceStableId = "INN";
  inn.Family = Family::Inn;
  commerce.Services.insert_or_assign("INN", inn);
  VuldoGlobalRpgStateV01 rpg = Thief(true, 99999);
  // The request names no versions, which matches the new commerce state. Room 0 is only a starting
  // value, since ChooseRoomOnSuccess lets a draw pick the room.
  const VuldoInnRoomSneakRequestV01 request{.TransactionId = "R1",
                                            .ServiceStableId = "INN",
                                            .RoomIndex = 0,
                                            .ChooseRoomOnSuccess = true,
                                            .DurationDays = 11,
                                            .WorldTime = 1000,
                                            .TargetDifficulty = 2};
  // 20983 rolls 32, a success; the room is 50431 mod 5 = 1.
  const auto receipt = fixture.Runtime.AttemptInnRoomSneak(fixture.Theft, commerce, rpg, request);
  EXPECT_EQ(receipt.ResultCode, "INN_ROOM_SNEAK_SUCCESS");
  EXPECT_EQ(receipt.TargetStableId, "INN:ROOM:1");
  EXPECT_EQ(commerce.Services.at("INN").RoomDurationBound, 255);
  // A day is 1440 units of world time, so the room is paid until 1000 + 15840 = 16840.
  EXPECT_EQ(commerce.Services.at("INN").RoomPaidUntil, 1000u + 11 * 1440);
  EXPECT_EQ(commerce.Services.at("INN").Version, 1);
  EXPECT_EQ(rpg.RngConsumptionCount, 2u);

  VuldoInnRoomSneakRequestV01 no_days = request;
  no_days.TransactionId = "R2";
  // The first success raised both versions to 1. They must be current here so that the missing
  // days are the only fault left.
  no_days.ExpectedServiceStateVersion = 1;
  no_days.ExpectedPlayerStateVersion = 1;
  no_days.DurationDays = 0;
  EXPECT_EQ(fixture.Runtime.AttemptInnRoomSneak(fixture.Theft, commerce, rpg, no_days).ResultCode,
            "INN_ROOM_SNEAK_NOT_AVAILABLE");
  // Copying no_days keeps the current versions; the days are set back to 1 so that only the room
  // index is wrong.
  VuldoInnRoomSneakRequestV01 bad_room = no_days;
  bad_room.TransactionId = "R3";
  bad_room.DurationDays = 1;
  bad_room.RoomIndex = 99;
  EXPECT_EQ(fixture.Runtime.AttemptInnRoomSneak(fixture.Theft, commerce, rpg, bad_room).ResultCode,
            "INN_ROOM_INDEX_INVALID");
  // R1 still expects the versions from before its own success, yet it gets its receipt: a replay
  // is recognised before versions are compared.
  EXPECT_EQ(fixture.Runtime.AttemptInnRoomSneak(fixture.Theft, commerce, rpg, request).ResultCode,
            "INN_ROOM_SNEAK_SUCCESS");
}

// Gold is kept both on the character and in the inventory, and the two must stay equal. Both start
// at 10, so finding 4 gives 14 in each.
TEST(Theft, APickpocketFindsGoldOnlyInSomePockets) {
  const struct {
    std::uint32_t Seed;
    bool Master;
    std::int32_t CityType;
    const char* Code;
    std::uint32_t Gold;
    // Success takes a second draw to see whether there is gold and a third for the amount, while a
    // failure takes a second for the notice.
    std::uint64_t Draws;
  } cases[] = {
      // 22786 succeeds, 17472 < 20000 finds gold, 60282 gives 3 + 1.
      {54321, true, 0, "PICKPOCKET_SUCCESS_GOLD_4", 14, 3},
      // 59839 >= 20000: nothing useful.
      {12345, true, 3, "PICKPOCKET_SUCCESS_NOTHING_USEFUL", 10, 2},
      {12345, false, 1, "PICKPOCKET_FAILED_NOTICED", 10, 2},
      {12345, true, 4, "CITY_TYPE_DIFFICULTY_UNRESOLVED", 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    TheftFixture fixture;
    VuldoItemRuntimeStateV01 items;
    items.Inventory.Gold = 10;
    VuldoGlobalRpgStateV01 rpg = Thief(c.Master, c.Seed);
    const auto receipt =
        fixture.Runtime.AttemptCitizenPickpocket(fixture.Theft, items, rpg, "P", "CITIZEN", c.CityType);
    EXPECT_EQ(receipt.ResultCode, c.Code);
    EXPECT_EQ(rpg.Gold, c.Gold);
    EXPECT_EQ(static_cast<std::uint32_t>(items.Inventory.Gold), c.Gold);
    EXPECT_EQ(rpg.RngConsumptionCount, c.Draws);
    // The refused city type draws nothing, so its receipt has no gold or difficulty to compare.
    if (c.Draws > 0) {
      EXPECT_EQ(receipt.GoldAfter, c.Gold);
      // The difficulty falls as the city type rises: types 0, 1 and 3 give 4, 3 and 1. Type 4
      // would give 0, which is refused instead.
      EXPECT_EQ(receipt.TargetDifficulty, 4 - c.CityType);
    }
  }
}

}  // namespace
}  // namespace vuldo
