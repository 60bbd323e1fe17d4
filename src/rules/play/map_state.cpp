/*
 * Applies the player's actions to the map state and builds a small fixture map. Items are held
 * twice, in the map's own lists with the player's stacks and as instances in `ItemRuntime`, linked
 * by stable id. The map's own lists decide whether a pickup or transfer succeeds; the item runtime
 * follows if it has a matching record, and its `TransactionSequence` rises only then.
 */
#include "rules/play/map_state.h"

#include <algorithm>

#include "base/text/strings.h"

namespace vuldo {
namespace {

// The pointer is into the list itself, so it must not be used after the list grows or shrinks. No
// match gives null.
template <class List, class Predicate>
auto FindFirst(List& list, Predicate predicate) {
  const auto found = std::find_if(list.begin(), list.end(), predicate);
  return found == list.end() ? nullptr : &*found;
}

}  // namespace

bool VuldoStartingDungeonStateV01::Pickup(std::string_view stable_instance_id) {
  VuldoWorldItemStateV01* item = FindFirst(WorldItems, [&](const VuldoWorldItemStateV01& candidate) {
    return candidate.StableInstanceId == stable_instance_id && !candidate.PickedUp;
  });
  if (item == nullptr) return false;
  // Asked before anything is marked, so a key that can't be added stays on the ground and can be
  // tried again.
  if (item->DoorKeyId && !Player.CanAddDoorKey(*item->DoorKeyId)) return false;

  // The item is flagged, not removed, and the search above skips flagged ones, so a second pickup
  // of the same id returns false.
  item->PickedUp = true;
  VuldoWorldItemInstanceV01* instance =
      FindFirst(ItemRuntime.WorldItems, [&](const VuldoWorldItemInstanceV01& candidate) {
        return candidate.StableInstanceId == stable_instance_id && !candidate.Collected;
      });
  // A door key goes to the key inventory alone. Other items go to the player's stacks and, as a
  // clone, to the runtime inventory, while the world record remains and is marked collected.
  if (item->DoorKeyId) {
    Player.AddDoorKey(*item->DoorKeyId);
  } else {
    Player.Add(item->ItemId, item->Quantity, item->Condition);
    if (instance != nullptr) ItemRuntime.Inventory.Items.push_back(instance->Item.Clone());
  }
  if (instance != nullptr) {
    instance->Collected = true;
    ++ItemRuntime.TransactionSequence;
  }
  return true;
}

bool VuldoStartingDungeonStateV01::TransferFromContainer(std::string_view container_id,
                                                         std::string_view item_id, std::int32_t quantity) {
  if (quantity < 1) return false;
  VuldoContainerStateV01* container = FindFirst(Containers, [&](const VuldoContainerStateV01& candidate) {
    return candidate.StableInstanceId == container_id;
  });
  if (container == nullptr) return false;
  // One stack must cover the whole quantity: stacks of 2 and 3 do not satisfy a request for 4.
  const auto stack = std::find_if(container->Contents.begin(), container->Contents.end(),
                                  [&](const VuldoInventoryStackV01& candidate) {
                                    return candidate.ItemId == item_id && candidate.Quantity >= quantity;
                                  });
  if (stack == container->Contents.end()) return false;

  // Copied first, because the stack may be erased before the player receives the item.
  const std::optional<std::int32_t> condition = stack->Condition;
  stack->Quantity -= quantity;
  if (stack->Quantity == 0) container->Contents.erase(stack);
  Player.Add(item_id, quantity, condition);
  container->Opened = true;
  if (container->Contents.empty()) container->Looted = true;

  // The map's side of the transfer is complete here, so a missing instance still returns true.
  VuldoContainerInstanceV01* instance = ItemRuntime.FindContainer(container_id);
  if (instance == nullptr) return true;
  const auto held = std::find_if(
      instance->Contents.begin(), instance->Contents.end(), [&](const VuldoItemInstanceV01& candidate) {
        return candidate.ItemDefinitionId == item_id && candidate.Quantity >= quantity;
      });
  if (held == instance->Contents.end()) return true;

  VuldoItemInstanceV01 taken = held->Clone();
  // A partial take splits the instance, and the taken part needs an id of its own. Taking 2 of 5
  // at sequence 7 appends ":transfer:8" and leaves 3 under the old id; taking all 5 keeps the id.
  // The 8 is the value the sequence reaches at the end of this call.
  if (taken.Quantity != quantity) {
    taken.ItemInstanceId += ":transfer:" + std::to_string(ItemRuntime.TransactionSequence + 1);
    taken.Quantity = quantity;
  }
  ItemRuntime.Inventory.Items.push_back(std::move(taken));
  held->Quantity -= quantity;
  if (held->Quantity == 0) instance->Contents.erase(held);
  instance->Opened = true;
  if (instance->Contents.empty()) instance->Looted = true;
  ++ItemRuntime.TransactionSequence;
  return true;
}

VuldoDoorOpenOutcomeV01 VuldoStartingDungeonStateV01::TryOpenDoorWithOutcome(std::string_view door_id) {
  VuldoDoorStateV01* door =
      FindFirst(Doors, [&](const VuldoDoorStateV01& candidate) { return candidate.StableDoorId == door_id; });
  if (door != nullptr) return door->TryOpenWithOutcome(Player);
  // An unknown door id is answered with a locked outcome whose special kind tells it from a real
  // lock.
  VuldoDoorOpenOutcomeV01 outcome;
  outcome.Kind = VuldoDoorOpenOutcomeKindV01::SourceSpecialLocked;
  outcome.SourceSpecialKind = DoorIdNotRegistered;
  return outcome;
}

// The first destination stands: a later call returns false and does not replace it. A blank one is
// refused without using up the exit.
bool VuldoStartingDungeonStateV01::ActivateExit(std::string_view future_destination_id) {
  if (ExitActivated || IsBlank(future_destination_id)) return false;
  CompletionDestinationId = std::string(future_destination_id);
  ExitActivated = true;
  return true;
}

void VuldoStartingDungeonStateV01::ApplyPlayerDamage(std::int32_t damage) {
  // Damage below 1 is ignored, so a negative value can't heal. With health 5, damage 8 leaves 0,
  // and the player is no longer alive.
  if (damage < 1 || !Player.Alive) return;
  Player.Health = std::max(0, Player.Health - damage);
  if (Player.Health == 0) Player.Alive = false;
}

namespace VuldoStartingDungeonTestFixtureV01 {

VuldoStartingDungeonStateV01 Create(bool review_loadout) {
  constexpr const char* LevelId = "L000";
  constexpr const char* LootTable = "VULDO-LOOT-ZONE-3-DUNGEON-V01";

  VuldoStartingDungeonStateV01 state;
  state.Player.Position = {1472, 1856};
  state.Player.FacingHeading = 0;
  state.ReviewOnlyLoadoutEnabled = review_loadout;

  VuldoItemRuntimeStateV01& items = state.ItemRuntime;
  items.GameSessionGenerationId = 1;
  items.CharacterGenerationId = 1;
  items.WorldGenerationId = 1;
  items.MapGenerationId = 1;

  // The key is entered in both lists under one stable id, which `Pickup` needs to find both. Its
  // `KeyId` is also the one the locked door below requires.
  VuldoWorldItemStateV01 key;
  key.StableInstanceId = KeyItemId;
  key.DoorKeyId = KeyId;
  state.WorldItems.push_back(key);
  VuldoWorldItemInstanceV01 key_instance;
  key_instance.StableInstanceId = KeyItemId;
  key_instance.WorldGenerationId = 1;
  key_instance.MapGenerationId = 1;
  key_instance.MapId = MapId;
  key_instance.LevelId = LevelId;
  key_instance.SourceRecord = "START.INF:ruby-key";
  key_instance.DoorKeyId = KeyId;
  items.WorldItems.push_back(key_instance);

  VuldoContainerStateV01 container;
  container.StableInstanceId = EmptyContainerId;
  container.LootTableReference = LootTable;
  state.Containers.push_back(container);
  VuldoContainerInstanceV01 container_instance;
  container_instance.StableInstanceId = EmptyContainerId;
  container_instance.WorldGenerationId = 1;
  container_instance.MapGenerationId = 1;
  container_instance.MapId = MapId;
  container_instance.LevelId = LevelId;
  container_instance.Kind = VuldoContainerKindV01::FixedContainer;
  container_instance.LootTableId = LootTable;
  container_instance.SourceRecord = "NORMALIZED_POPULATION_PACKAGE";
  items.Containers.push_back(container_instance);

  VuldoDoorStateV01 door;
  door.StableDoorId = LockedDoorId;
  door.Locked = true;
  door.LockLevel = 10;
  door.RequiredKeyId = KeyId;
  state.Doors.push_back(door);

  // With this loadout the state carries `ReviewOnlyLoadoutEnabled`, so a save with production
  // validation refuses it.
  if (review_loadout) {
    state.Player.Add(ReviewWeaponId, 1, std::nullopt, true);
    state.Player.EquipWeapon(ReviewWeaponId);
  }
  return state;
}

}  // namespace VuldoStartingDungeonTestFixtureV01

}  // namespace vuldo
