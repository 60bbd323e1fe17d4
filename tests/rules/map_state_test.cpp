/*
 * Drives one dungeon state object through pickups, container transfers, doors, the exit, damage
 * and copying. Belongings are held twice, as plain stacks on the player, floor and containers and
 * as item instances under ItemRuntime, so the item tests look at both halves after an operation.
 * States mostly start from the shared fixture, which already holds one floor item and one
 * container. Whatever a test appends therefore sits at index 1.
 */
#include "rules/play/map_state.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

namespace fixture = VuldoStartingDungeonTestFixtureV01;

// Puts the same chest into both halves under one id, because a transfer has to find and update the
// stack and the instance together. The condition of 5 is set on the stack alone.
VuldoStartingDungeonStateV01 WithChest(std::int32_t quantity) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  VuldoContainerStateV01 chest;
  chest.StableInstanceId = "CHEST";
  chest.Contents.push_back({.ItemId = "POTION", .Quantity = quantity, .Condition = 5});
  state.Containers.push_back(chest);
  VuldoContainerInstanceV01 instance;
  instance.StableInstanceId = "CHEST";
  instance.Contents.push_back(
      {.ItemInstanceId = "POTION-1", .ItemDefinitionId = "POTION", .Quantity = quantity});
  state.ItemRuntime.Containers.push_back(instance);
  // Starting at 7 makes an advanced sequence, 8, distinguishable from one that restarted at 1.
  state.ItemRuntime.TransactionSequence = 7;
  return state;
}

TEST(MapState, TheSeedKeyIsPickedUpOnceAndOpensItsDoor) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  EXPECT_EQ(state.Player.Position, (VuldoPoint2{1472, 1856}));
  // Tried before the pickup to show that the door is really locked. Without this, the later
  // success would prove nothing about the key.
  EXPECT_FALSE(state.TryOpenDoor(fixture::LockedDoorId));

  ASSERT_TRUE(state.Pickup(fixture::KeyItemId));
  EXPECT_TRUE(state.Player.HasDoorKey(fixture::KeyId));
  EXPECT_TRUE(state.WorldItems[0].PickedUp);
  EXPECT_TRUE(state.ItemRuntime.WorldItems[0].Collected);
  EXPECT_EQ(state.ItemRuntime.TransactionSequence, 1);
  // A key goes to the player's key set and not to the item instances, yet the pickup still counts
  // as a transaction.
  EXPECT_TRUE(state.ItemRuntime.Inventory.Items.empty());
  EXPECT_FALSE(state.Pickup(fixture::KeyItemId));

  EXPECT_TRUE(state.TryOpenDoor(fixture::LockedDoorId));
  // Opening the door spends the key.
  EXPECT_FALSE(state.Player.HasDoorKey(fixture::KeyId));
}

TEST(MapState, AKeyThePlayerCannotTakeStaysOnTheFloor) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  // Twelve keys, 20 to 31, leave the player unable to accept another.
  for (std::int32_t key = 20; key < 32; ++key) state.Player.AddDoorKey(key);
  EXPECT_FALSE(state.Pickup(fixture::KeyItemId));
  // Both flags must stay false on refusal. Marking the item before knowing that the player can
  // hold it would destroy the key.
  EXPECT_FALSE(state.WorldItems[0].PickedUp);
  EXPECT_FALSE(state.ItemRuntime.WorldItems[0].Collected);
}

TEST(MapState, APickedUpItemBecomesAStackAndACopyOfItsInstance) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  // The stack and the instance are matched by "SWORD-1". The instance wraps an item with an id of
  // its own, "SWORD-1:item", and that inner id is what reaches the inventory.
  state.WorldItems.push_back(
      {.StableInstanceId = "SWORD-1", .ItemId = "SWORD", .Quantity = 1, .Condition = 40});
  VuldoWorldItemInstanceV01 instance;
  instance.StableInstanceId = "SWORD-1";
  instance.Item.ItemInstanceId = "SWORD-1:item";
  instance.Item.ItemDefinitionId = "SWORD";
  state.ItemRuntime.WorldItems.push_back(instance);

  ASSERT_TRUE(state.Pickup("SWORD-1"));
  EXPECT_EQ(state.Player.Inventory,
            (std::vector<VuldoInventoryStackV01>{{.ItemId = "SWORD", .Quantity = 1, .Condition = 40}}));
  ASSERT_EQ(state.ItemRuntime.Inventory.Items.size(), 1u);
  EXPECT_EQ(state.ItemRuntime.Inventory.Items[0].ItemInstanceId, "SWORD-1:item");
  EXPECT_TRUE(state.ItemRuntime.WorldItems[1].Collected);
}

TEST(MapState, TransferringPartOfAStackNamesTheNewInstanceAfterTheSequence) {
  VuldoStartingDungeonStateV01 state = WithChest(3);
  ASSERT_TRUE(state.TransferFromContainer("CHEST", "POTION", 1));
  EXPECT_EQ(state.Containers[1].Contents[0].Quantity, 2);
  // One successful transfer marks the chest opened, but it counts as looted only when nothing is
  // left inside.
  EXPECT_TRUE(state.Containers[1].Opened);
  EXPECT_FALSE(state.Containers[1].Looted);
  EXPECT_EQ(state.Player.Quantity("POTION"), 1);
  EXPECT_EQ(state.Player.Inventory[0].Condition, 5);
  ASSERT_EQ(state.ItemRuntime.Inventory.Items.size(), 1u);
  // A split leaves two instances, so the moved part needs a fresh id: the source id plus the
  // sequence after its increment, 7 + 1 = 8.
  EXPECT_EQ(state.ItemRuntime.Inventory.Items[0].ItemInstanceId, "POTION-1:transfer:8");
  EXPECT_EQ(state.ItemRuntime.Inventory.Items[0].Quantity, 1);
  EXPECT_EQ(state.ItemRuntime.Containers[1].Contents[0].Quantity, 2);
  EXPECT_EQ(state.ItemRuntime.TransactionSequence, 8);
}

TEST(MapState, TransferringAWholeStackKeepsTheInstanceAndLootsTheContainer) {
  VuldoStartingDungeonStateV01 state = WithChest(3);
  ASSERT_TRUE(state.TransferFromContainer("CHEST", "POTION", 3));
  EXPECT_TRUE(state.Containers[1].Contents.empty());
  EXPECT_TRUE(state.Containers[1].Looted);
  // Nothing stays behind to share the id, so the instance moves over unchanged.
  EXPECT_EQ(state.ItemRuntime.Inventory.Items[0].ItemInstanceId, "POTION-1");
  EXPECT_TRUE(state.ItemRuntime.Containers[1].Contents.empty());
  EXPECT_TRUE(state.ItemRuntime.Containers[1].Looted);
}

TEST(MapState, ATransferOfTooManyOrNoneChangesNothing) {
  // One more than the three held, then zero and a negative count. Each must be refused before
  // either half is touched.
  for (const std::int32_t quantity : {4, 0, -1}) {
    SCOPED_TRACE(quantity);
    VuldoStartingDungeonStateV01 state = WithChest(3);
    const VuldoStartingDungeonStateV01 before = state;
    EXPECT_FALSE(state.TransferFromContainer("CHEST", "POTION", quantity));
    EXPECT_EQ(state.Containers, before.Containers);
    EXPECT_EQ(state.ItemRuntime, before.ItemRuntime);
    EXPECT_EQ(state.Player, before.Player);
  }
}

TEST(MapState, AnUnknownDoorIsASpecialLock) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  // An unregistered id gives an ordinary outcome instead of an error. It has a reason string and
  // no lock level, so callers must not assume that a level is present.
  const VuldoDoorOpenOutcomeV01 outcome = state.TryOpenDoorWithOutcome("NO-SUCH-DOOR");
  EXPECT_EQ(outcome.Kind, VuldoDoorOpenOutcomeKindV01::SourceSpecialLocked);
  EXPECT_EQ(outcome.SourceSpecialKind, "DOOR_ID_NOT_REGISTERED");
  EXPECT_FALSE(outcome.LockLevel.has_value());
}

TEST(MapState, TheExitIsTakenOnceToANonBlankDestination) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  // A blank destination is refused without using up the exit, which is why the next call still
  // succeeds.
  EXPECT_FALSE(state.ActivateExit("  "));
  EXPECT_TRUE(state.ActivateExit("WORLD"));
  // The first destination is final, and a later call neither succeeds nor overwrites it.
  EXPECT_FALSE(state.ActivateExit("ELSEWHERE"));
  EXPECT_EQ(state.CompletionDestinationId, "WORLD");
}

TEST(MapState, DamageBeyondTheHealthKillsAndNonPositiveDamageIsIgnored) {
  VuldoStartingDungeonStateV01 state = fixture::Create(false);
  state.ApplyPlayerDamage(0);
  // Subtracting a negative amount would heal the player, so it is dropped like zero.
  state.ApplyPlayerDamage(-5);
  EXPECT_EQ(state.Player.Health, 100);
  state.ApplyPlayerDamage(30);
  EXPECT_EQ(state.Player.Health, 70);
  // 70 - 500 stops at 0 and does not go negative.
  state.ApplyPlayerDamage(500);
  EXPECT_EQ(state.Player.Health, 0);
  EXPECT_FALSE(state.Player.Alive);
}

TEST(MapState, TheReviewLoadoutCarriesAnEquippedReviewOnlyStaff) {
  const VuldoStartingDungeonStateV01 state = fixture::Create(true);
  EXPECT_TRUE(state.ReviewOnlyLoadoutEnabled);
  EXPECT_EQ(state.Player.EquippedWeaponId, fixture::ReviewWeaponId);
  // The check has to tell the two loadouts apart: true with the special staff, false for the
  // ordinary start on the next line.
  EXPECT_TRUE(state.Player.HasProductionSaveLeak());
  EXPECT_FALSE(fixture::Create(false).Player.HasProductionSaveLeak());
}

TEST(MapState, ACopyOfTheStateCopiesItsActors) {
  VuldoStartingDungeonStateV01 state;
  state.Actors.push_back(std::make_shared<VuldoActorRuntimeStateV01>());
  state.Actors[0]->Health = 10;
  // Actors are held by shared pointer, so a memberwise copy would share them and the 3 written
  // below would show up in the source state. Copying has to clone each actor.
  VuldoStartingDungeonStateV01 copy = state;
  copy.Actors[0]->Health = 3;
  EXPECT_EQ(state.Actors[0]->Health, 10);
  EXPECT_NE(copy.Actors[0], state.Actors[0]);

  // Kept before the move because the source's list cannot be relied on afterwards. Moving hands
  // over the same actor objects, so pointers held elsewhere stay good.
  const auto shared = state.Actors[0];
  VuldoStartingDungeonStateV01 moved = std::move(state);
  EXPECT_EQ(moved.Actors[0], shared);
}

}  // namespace
}  // namespace vuldo
