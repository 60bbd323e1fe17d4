/*
 * Exercises the player state's item stacks, equipped weapon, door keys and saved text. Each test
 * starts from a default-constructed player and changes it step by step. Later expectations build
 * on the stacks or keys left by earlier calls, so the order of lines inside a test matters.
 */
#include "rules/play/player_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json/serialize.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// Turns the outcome of an action into a string, so one comparison checks that it threw, with the
// right kind and for the right parameter. Exceptions other than Error pass through and fail the
// test.
std::string ParameterOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.Kind() == ErrorKind::ArgumentOutOfRange ? error.Parameter() : "wrong kind";
  }
  return "no error";
}

TEST(PlayerState, StacksMatchOnItemConditionAndReviewFlag) {
  VuldoPlayerStateV01 player;
  player.Add("TORCH", 1);
  player.Add("TORCH", 1);
  player.Add("TORCH", 1, 50);
  player.Add("TORCH", 1, std::nullopt, true);
  player.Add("TORCH", 3, 50);
  // Five calls leave three stacks: 1 + 1 without a condition, 1 + 3 at condition 50, and 1 for
  // review. Quantity adds up all three: 2 + 4 + 1 = 7.
  ASSERT_EQ(player.Inventory.size(), 3u);
  EXPECT_EQ(player.Inventory[0].Quantity, 2);
  EXPECT_EQ(player.Inventory[1].Quantity, 4);
  EXPECT_EQ(player.Inventory[1].Condition, 50);
  EXPECT_TRUE(player.Inventory[2].ReviewOnly);
  EXPECT_EQ(player.Quantity("TORCH"), 7);
  EXPECT_TRUE(player.HasProductionSaveLeak());
  EXPECT_EQ(ParameterOf([&] { player.Add("TORCH", 0); }), "quantity");
}

TEST(PlayerState, RemoveTakesFromOneStackAndUnequipsTheLastWeapon) {
  VuldoPlayerStateV01 player;
  player.Add("SWORD", 2);
  player.Add("SWORD", 2, 80);
  // Four swords are held, but as 2 and 2, and no single stack covers 3.
  EXPECT_FALSE(player.Remove("SWORD", 3));  // the stacks are not combined
  EXPECT_FALSE(player.Remove("SWORD", 0));
  ASSERT_TRUE(player.EquipWeapon("SWORD"));
  player.WeaponState = VuldoWeaponState::ReadyIdle;
  EXPECT_TRUE(player.Remove("SWORD", 2));
  // The first matching stack was used up and erased, which moves the one at condition 80 to the
  // front.
  ASSERT_EQ(player.Inventory.size(), 1u);
  EXPECT_EQ(player.Inventory[0].Condition, 80);
  EXPECT_EQ(player.EquippedWeaponId, "SWORD");  // one stack left
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::ReadyIdle);
  EXPECT_TRUE(player.Remove("SWORD", 2));
  EXPECT_TRUE(player.Inventory.empty());
  EXPECT_EQ(player.EquippedWeaponId, "");
  EXPECT_EQ(player.WeaponState, VuldoWeaponState::Sheathed);
  EXPECT_FALSE(player.EquipWeapon("SWORD"));
  EXPECT_FALSE(player.HasProductionSaveLeak());
}

TEST(PlayerState, LegacyKeyNumberingFoldsKeysModuloTwelve) {
  VuldoPlayerStateV01 player;
  player.DoorKeyInventoryVersion = 0;
  player.DoorKeyInventory = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // Under version 0 an id stands for its remainder by 12, so 13 and 25 both mean stored key 1.
  // That key is already there, so adding 25 is allowed although twelve keys are held.
  EXPECT_TRUE(player.HasDoorKey(13));
  EXPECT_TRUE(player.CanAddDoorKey(25));
  player.AddDoorKey(25);
  EXPECT_EQ(player.DoorKeyInventory.size(), 12u);
  EXPECT_EQ(player.StoredDoorKeyId(25), 1);
  for (std::int32_t key = 0; key < 11; ++key) ASSERT_TRUE(player.RemoveDoorKey(key));
  EXPECT_EQ(player.DoorKeyInventoryVersion, 0);
  // Only key 11 is left, and 23 folds to it. Emptying the inventory switches it to version 1,
  // after which 25 is stored as it is and no longer matches 13.
  EXPECT_TRUE(player.RemoveDoorKey(23));
  EXPECT_EQ(player.DoorKeyInventoryVersion, 1);
  player.AddDoorKey(25);
  EXPECT_THAT(player.DoorKeyInventory, ElementsAre(25));
  EXPECT_FALSE(player.HasDoorKey(13));
}

TEST(PlayerState, RawKeysFillUpToTwelveAndRefuseInvalidIds) {
  VuldoPlayerStateV01 player;
  player.AddDoorKey(7);
  player.AddDoorKey(7);  // a raw inventory holds a key twice
  EXPECT_THAT(player.DoorKeyInventory, ElementsAre(7, 7));
  // Two sevens and ten more keys reach the limit of twelve.
  for (std::int32_t key = 100; key < 110; ++key) player.AddDoorKey(key);
  EXPECT_FALSE(player.CanAddDoorKey(7));
  EXPECT_VULDO_ERROR(player.AddDoorKey(200), ErrorKind::InvalidOperation, "Door-key inventory is full.");
  for (std::int32_t key : {196, 255, -1}) {
    EXPECT_FALSE(player.CanAddDoorKey(key));
    // The inventory is still full here, so getting "keyId" shows that the id is checked before the
    // room.
    EXPECT_EQ(ParameterOf([&] { player.AddDoorKey(key); }), "keyId");
  }
  EXPECT_TRUE(player.RemoveDoorKey(7));
  EXPECT_THAT(player.DoorKeyInventory, ElementsAre(7, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109));
}

TEST(PlayerState, SavesItsMembersAndWeaponStateByName) {
  VuldoPlayerStateV01 player;
  player.WeaponState = VuldoWeaponState::Recovery;
  player.Add("GOLD", 3, 9);
  player.Position = {-4, 9};
  const auto text = json::Write(player, json::Save);
  EXPECT_THAT(text, ::testing::HasSubstr("\"Recovery\""));
  // Comparing whole players covers the stack, position and weapon state in one go.
  EXPECT_EQ(json::Read<VuldoPlayerStateV01>(text, {.Names = json::KeyCase::Camel}), player);
}

}  // namespace
}  // namespace vuldo
