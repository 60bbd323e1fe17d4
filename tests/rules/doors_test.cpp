/*
 * Checks how a door decides whether it opens, by key, item or force. TryOpenWithOutcome first
 * brings an old key id up to date, then tests what the player carries and reports the reason for a
 * refusal. Bashing is worked out by functions that take plain numbers and a given roll, so no
 * generator is involved, and TryBashSourceLock applies their result to a door. Refusals are
 * checked for what they leave unchanged as well as for what they report.
 */
#include "rules/play/doors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Kind = VuldoDoorOpenOutcomeKindV01;
namespace bash = VuldoOriginalStaticDoorBashRuntimeV01;

VuldoDoorStateV01 LockedDoor(std::optional<std::int32_t> lock_level,
                             std::optional<std::int32_t> key = std::nullopt, std::string item = "") {
  VuldoDoorStateV01 door;
  door.StableDoorId = "DOOR";
  door.Locked = true;
  door.LockLevel = lock_level;
  door.RequiredKeyId = key;
  door.RequiredItemId = std::move(item);
  return door;
}

TEST(Doors, AnUnlockedDoorOpensForAnyone) {
  VuldoDoorStateV01 door;
  VuldoPlayerStateV01 player;
  // A default outcome means the door opened, so a refusal has to set its kind explicitly.
  EXPECT_EQ(door.TryOpenWithOutcome(player), VuldoDoorOpenOutcomeV01{});
  EXPECT_TRUE(door.Open);
  EXPECT_TRUE(door.TryOpen(player));
}

TEST(Doors, TheLockLevelNamesTheKeyWhichIsUsedUp) {
  VuldoPlayerStateV01 without;
  auto door = LockedDoor(3);
  const auto refused = door.TryOpenWithOutcome(without);
  EXPECT_EQ(refused.Kind, Kind::OrdinaryLocked);
  EXPECT_EQ(refused.LockLevel, 3);
  // Without an id of its own, a lock asks for the key one below its level: level 3 needs key 2.
  EXPECT_EQ(refused.RequiredKeyId, 2);
  EXPECT_FALSE(door.Open);

  VuldoPlayerStateV01 with;
  with.AddDoorKey(2);
  const auto opened = door.TryOpenWithOutcome(with);
  EXPECT_TRUE(opened.Opened());
  EXPECT_EQ(opened.RequiredKeyId, 2);
  EXPECT_TRUE(door.Open);
  EXPECT_FALSE(door.Locked);
  // The key is spent on opening, and the door stays unlocked, so it is not needed a second time.
  EXPECT_TRUE(with.DoorKeyInventory.empty());
}

TEST(Doors, AnOldTwelveKeyIdIsReconciledBeforeTheKeyTest) {
  // Level 14 names key 13, and an older numbering of twelve keys folds that to 13 - 12 = 1. A
  // stored 1 is therefore recognised as the old form of 13.
  auto door = LockedDoor(14, 1);
  VuldoPlayerStateV01 player;
  player.AddDoorKey(1);
  EXPECT_EQ(door.TryOpenWithOutcome(player).RequiredKeyId, 13);
  // The corrected id is written to the door even though the attempt was refused.
  EXPECT_EQ(door.RequiredKeyId, 13);
  EXPECT_FALSE(door.Open);
  player.AddDoorKey(13);
  EXPECT_TRUE(door.TryOpen(player));
  // Only key 13 was used up. The key 1 that matched the old id stays with the player.
  EXPECT_THAT(player.DoorKeyInventory, ::testing::ElementsAre(1));

  auto other = LockedDoor(14, 5);  // not the folded form: left alone
  VuldoDoorKeyRuntimeV01::ReconcileDoorIdentity(other);
  EXPECT_EQ(other.RequiredKeyId, 5);
}

TEST(Doors, ItemsKeysAndSpecialLocks) {
  VuldoPlayerStateV01 player;
  auto item_door = LockedDoor(std::nullopt, std::nullopt, "QUEST-SEAL");
  EXPECT_EQ(item_door.TryOpenWithOutcome(player),
            (VuldoDoorOpenOutcomeV01{.Kind = Kind::KeyRequired, .RequiredItemId = "QUEST-SEAL"}));
  player.Add("QUEST-SEAL", 1);
  EXPECT_TRUE(item_door.TryOpen(player));
  // A required item is only shown, not spent, unlike a door key.
  EXPECT_EQ(player.Quantity("QUEST-SEAL"), 1);

  auto key_door = LockedDoor(std::nullopt, 40);
  EXPECT_EQ(key_door.TryOpenWithOutcome(player),
            (VuldoDoorOpenOutcomeV01{.Kind = Kind::KeyRequired, .RequiredKeyId = 40}));

  // A blank item id counts as none. With no level and no key either, nothing could open the door
  // by ordinary means, and it is reported as a special lock.
  auto special = LockedDoor(std::nullopt, std::nullopt, "  ");
  EXPECT_EQ(special.TryOpenWithOutcome(player),
            (VuldoDoorOpenOutcomeV01{.Kind = Kind::SourceSpecialLocked,
                                     .SourceSpecialKind = "UNRESOLVED_SOURCE_SPECIAL_LOCK"}));

  // A lock level below 1 without a key id is a lock without a key.
  auto keyless = LockedDoor(0);
  EXPECT_EQ(keyless.TryOpenWithOutcome(player),
            (VuldoDoorOpenOutcomeV01{.Kind = Kind::OrdinaryLocked, .LockLevel = 0}));
}

TEST(Doors, BashingLockedDoors) {
  struct Case {
    std::optional<std::int32_t> lock;
    std::uint8_t strength;
    std::int32_t consequence;
    std::int32_t roll;
    VuldoOriginalStaticDoorBashResolutionV01 expected;
  };
  // The chances fit strength x 100 / 256, rounded down, less 5 per lock level: 255 gives 99, and
  // level 10 leaves 99 - 50 = 49. A roll up to and including the chance opens the door. At level
  // 20 the chance is -1, so even a roll of 0 fails. The attack consequence must be above 5,
  // otherwise the roll does not count. Level 0 is still a lock that can be bashed, while a missing
  // level is not.
  const Case cases[] = {
      {10, 255, 6, 49, {true, true, 49, true}},  {10, 255, 6, 50, {true, true, 49, false}},
      {10, 255, 5, 0, {true, false, 49, false}}, {20, 255, 50, 0, {true, true, -1, false}},
      {0, 128, 6, 50, {true, true, 50, true}},   {std::nullopt, 255, 50, 0, {false, false, 0, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bash::ResolveLockedSourceDoor(c.lock, c.strength, c.consequence, c.roll), c.expected)
        << c.lock.value_or(-1) << " " << c.roll;

  // The arguments are checked from left to right: when all three are wrong, the lock level is the
  // one named. The error is caught by hand so that its parameter name can be compared.
  for (auto [lock, consequence, roll, parameter] :
       {std::tuple{256, 0, 0, "sourceLockLevel"}, std::tuple{-1, -1, 100, "sourceLockLevel"},
        std::tuple{1, -1, 100, "attackConsequence"}, std::tuple{1, 0, 100, "percentRoll"},
        std::tuple{1, 0, -1, "percentRoll"}}) {
    try {
      bash::ResolveLockedSourceDoor(lock, 0, consequence, roll);
      ADD_FAILURE() << parameter;
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::ArgumentOutOfRange);
      EXPECT_EQ(error.Parameter(), parameter);
    }
  }
}

TEST(Doors, BashingADoorChangesOnlyAnEligibleOne) {
  auto door = LockedDoor(10);
  // The chance is 49, so a roll of 50 fails and leaves the lock as it was for another attempt.
  EXPECT_FALSE(door.TryBashSourceLock(255, 6, 50).Opened);
  EXPECT_TRUE(door.Locked);
  EXPECT_TRUE(door.TryBashSourceLock(255, 6, 0).Opened);
  EXPECT_TRUE(door.Open);
  EXPECT_FALSE(door.Locked);

  // A door that needs an item, or one already open, is not eligible. Even the strongest blow with
  // the best roll returns an empty result and changes no field.
  for (auto other : {LockedDoor(10, std::nullopt, "QUEST-SEAL"), [] {
                       auto open = LockedDoor(10);
                       open.Open = true;
                       return open;
                     }()}) {
    const auto before = other;
    EXPECT_EQ(other.TryBashSourceLock(255, 50, 0), VuldoOriginalStaticDoorBashResolutionV01{});
    EXPECT_EQ(other, before);
  }
}

TEST(Doors, BashingChestsAndUnarmedRecoil) {
  EXPECT_EQ(bash::ResolveClosedSourceChest(true, 127, 6, 0),
            (VuldoOriginalStaticChestBashResolutionV01{true, true, -1, false}));
  // A chest behaves like a door with lock level 10: strength 128 gives 50 - 50 = 0, which only a
  // roll of 0 meets, while 127 gives 49 - 50 = -1 and cannot succeed.
  EXPECT_EQ(bash::ResolveClosedSourceChest(true, 128, 6, 0),
            (VuldoOriginalStaticChestBashResolutionV01{true, true, 0, true}));
  EXPECT_FALSE(bash::ResolveClosedSourceChest(true, 128, 6, 1).Opened);
  EXPECT_FALSE(bash::ResolveClosedSourceChest(true, 255, 5, 0).Opened);
  // When the first argument is false the result is empty, whatever the strength and roll.
  EXPECT_EQ(bash::ResolveClosedSourceChest(false, 255, 6, 0), VuldoOriginalStaticChestBashResolutionV01{});

  EXPECT_FALSE(bash::ShouldApplyUnarmedRecoil(19));
  // Recoil starts at a roll of 20, so 80 of the 100 accepted rolls cause it.
  EXPECT_TRUE(bash::ShouldApplyUnarmedRecoil(20));
  EXPECT_TRUE(bash::ShouldApplyUnarmedRecoil(99));
  EXPECT_VULDO_ERROR(bash::ShouldApplyUnarmedRecoil(100), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

}  // namespace
}  // namespace vuldo
