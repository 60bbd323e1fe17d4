/*
 * Keeps the player's item stacks, equipped weapon and door keys consistent as items come and go.
 * Adding and removing work on one stack at a time, while `Quantity` sums them all, and `Remove`
 * uses that sum to decide whether the equipped weapon is gone. Keys are stored and looked up
 * through `StoredDoorKeyId`, so the numbering version has to be settled before a key is touched.
 */
#include "rules/play/player_state.h"

#include <algorithm>

#include "base/error.h"
#include "rules/items/door_keys.h"

namespace vuldo {

// The sum runs in 64 bits and is clamped at the end: two stacks of 2000000000 report 2147483647
// instead of overflowing.
std::int32_t VuldoPlayerStateV01::Quantity(std::string_view item_id) const {
  std::int64_t total = 0;
  for (const auto& stack : Inventory)
    if (stack.ItemId == item_id) total += stack.Quantity;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

void VuldoPlayerStateV01::Add(std::string_view item_id, std::int32_t quantity,
                              std::optional<std::int32_t> condition, bool review_only) {
  RequireInRange(quantity >= 1, "quantity");
  for (auto& stack : Inventory) {
    if (stack.ItemId == item_id && stack.Condition == condition && stack.ReviewOnly == review_only) {
      stack.Quantity += quantity;
      return;
    }
  }
  VuldoInventoryStackV01 stack;
  stack.ItemId = std::string(item_id);
  stack.Quantity = quantity;
  stack.Condition = condition;
  stack.ReviewOnly = review_only;
  Inventory.push_back(std::move(stack));
}

bool VuldoPlayerStateV01::Remove(std::string_view item_id, std::int32_t quantity) {
  if (quantity < 1) return false;
  const auto found =
      std::find_if(Inventory.begin(), Inventory.end(), [&](const VuldoInventoryStackV01& stack) {
        return stack.ItemId == item_id && stack.Quantity >= quantity;
      });
  if (found == Inventory.end()) return false;
  found->Quantity -= quantity;
  if (found->Quantity == 0) Inventory.erase(found);
  // Checked after the stack has shrunk or gone. Another stack of the same item keeps the weapon
  // equipped.
  if (item_id == EquippedWeaponId && Quantity(item_id) <= 0) {
    EquippedWeaponId.clear();
    WeaponState = VuldoWeaponState::Sheathed;
  }
  return true;
}

bool VuldoPlayerStateV01::EquipWeapon(std::string_view item_id) {
  if (Quantity(item_id) <= 0) return false;
  EquippedWeaponId = std::string(item_id);
  WeaponState = VuldoWeaponState::Sheathed;
  return true;
}

// In version 0 the keys 3 and 15 are both stored as 3, so the lookups cannot tell them apart.
std::int32_t VuldoPlayerStateV01::StoredDoorKeyId(std::int32_t key_id) const {
  return DoorKeyInventoryVersion != 0 ? key_id : key_id % static_cast<std::int32_t>(DoorKeyCapacity);
}

bool VuldoPlayerStateV01::HasDoorKey(std::int32_t key_id) const {
  return std::find(DoorKeyInventory.begin(), DoorKeyInventory.end(), StoredDoorKeyId(key_id)) !=
         DoorKeyInventory.end();
}

bool VuldoPlayerStateV01::CanAddDoorKey(std::int32_t key_id) const {
  if (!VuldoDoorKeyRuntimeV01::IsValidKeyId(key_id)) return false;
  if (DoorKeyInventory.size() < DoorKeyCapacity) return true;
  // A full legacy inventory still accepts a key it already holds, because `AddDoorKey` then
  // returns without storing anything.
  return DoorKeyInventoryVersion == 0 && HasDoorKey(key_id);
}

void VuldoPlayerStateV01::AddDoorKey(std::int32_t key_id) {
  RequireInRange(VuldoDoorKeyRuntimeV01::IsValidKeyId(key_id), "keyId");
  // Has to come before the stored form is computed: key 15 entering an empty version 0 inventory
  // is kept as 15, not as 3.
  if (DoorKeyInventory.empty()) DoorKeyInventoryVersion = 1;
  const auto stored = StoredDoorKeyId(key_id);
  if (DoorKeyInventoryVersion == 0 && HasDoorKey(key_id)) return;
  RequireOperation(CanAddDoorKey(key_id), "Door-key inventory is full.");
  DoorKeyInventory.push_back(stored);
}

bool VuldoPlayerStateV01::RemoveDoorKey(std::int32_t key_id) {
  const auto found = std::find(DoorKeyInventory.begin(), DoorKeyInventory.end(), StoredDoorKeyId(key_id));
  if (found == DoorKeyInventory.end()) return false;
  DoorKeyInventory.erase(found);
  if (DoorKeyInventory.empty()) DoorKeyInventoryVersion = 1;
  return true;
}

bool VuldoPlayerStateV01::HasProductionSaveLeak() const {
  return std::any_of(Inventory.begin(), Inventory.end(),
                     [](const VuldoInventoryStackV01& stack) { return stack.ReviewOnly; });
}

}  // namespace vuldo
