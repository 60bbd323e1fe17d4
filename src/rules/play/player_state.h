// The player of a playable map, the loose items lying on it and its containers, with the item stack they
// share. The map state keeps them and saves them by these member names, so the names belong to the saved
// format.
//
// Item ids compare by exact string equality. Stable instance ids of items, containers and actors are unique
// within one saved map state; the map persistence enforces it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/geometry/point2.h"
#include "base/json/fields.h"

namespace vuldo {

struct VuldoInventoryStackV01 {
  std::string ItemId;
  std::int32_t Quantity = 0;
  std::optional<std::int32_t> Condition;
  std::optional<std::string> QualityId;
  std::optional<std::string> MagicEffectId;
  std::optional<std::int32_t> CurrentCharges;
  std::optional<std::int32_t> MaximumCharges;
  // From a review loadout; may not enter a production save.
  bool ReviewOnly = false;

  bool operator==(const VuldoInventoryStackV01&) const = default;
};
VULDO_FIELDS(VuldoInventoryStackV01, ItemId, Quantity, Condition, QualityId, MagicEffectId, CurrentCharges,
             MaximumCharges, ReviewOnly)

enum class VuldoWeaponState : std::int32_t {
  Sheathed = 0,
  Readying = 1,
  ReadyIdle = 2,
  Attacking = 3,
  Recovery = 4,
  Sheathing = 5,
};
VULDO_ENUM(VuldoWeaponState, Sheathed, Readying, ReadyIdle, Attacking, Recovery, Sheathing)

struct VuldoPlayerStateV01 {
  // Keys held at most, in either numbering.
  static constexpr std::size_t DoorKeyCapacity = 12;

  std::string ProfileId = "VULDO_STARTING_DUNGEON_TEST_CHARACTER_PROFILE_V01";
  bool NoncanonicalTemporaryCharacter = true;
  std::int32_t MaximumHealth = 100;
  std::int32_t Health = 100;
  std::int32_t MaximumMagicka = 50;
  std::int32_t Magicka = 50;
  std::int32_t MaximumFatigue = 100;
  std::int32_t Fatigue = 100;
  // Classic world units.
  VuldoPoint2 Position;
  // 0..511.
  std::int32_t FacingHeading = 0;
  bool Alive = true;
  bool Wet = false;
  VuldoWeaponState WeaponState = VuldoWeaponState::Sheathed;
  // Empty when no weapon is equipped.
  std::string EquippedWeaponId;
  // In insertion order.
  std::vector<VuldoInventoryStackV01> Inventory;
  // Keys in their stored form: raw key ids 0..254 in version 1, key id mod 12 in the legacy version 0. A
  // legacy inventory stays version 0 until it is emptied.
  std::vector<std::int32_t> DoorKeyInventory;
  std::int32_t DoorKeyInventoryVersion = 1;

  // Units held over all stacks of the item.
  std::int32_t Quantity(std::string_view item_id) const;
  // Adds to the first stack of the same item, condition and review flag, or appends a stack. A quantity below
  // 1 is an argument-out-of-range error ("quantity").
  void Add(std::string_view item_id, std::int32_t quantity,
           std::optional<std::int32_t> condition = std::nullopt, bool review_only = false);
  // Takes from the first stack that holds at least `quantity` (stacks are not combined); false, and nothing
  // changes, when there is none or the quantity is below 1. Removing the last of the equipped weapon
  // unequips and sheathes.
  bool Remove(std::string_view item_id, std::int32_t quantity);
  // Equips a weapon that is carried, sheathed.
  bool EquipWeapon(std::string_view item_id);

  std::int32_t StoredDoorKeyId(std::int32_t key_id) const;
  bool HasDoorKey(std::int32_t key_id) const;
  bool CanAddDoorKey(std::int32_t key_id) const;
  // An invalid key id is an argument-out-of-range error ("keyId"); a full inventory an invalid-operation
  // error. In the legacy numbering a key whose stored form is held already changes nothing.
  void AddDoorKey(std::int32_t key_id);
  bool RemoveDoorKey(std::int32_t key_id);

  // A review-only stack is carried: the state may not be saved as a production save.
  bool HasProductionSaveLeak() const;

  bool operator==(const VuldoPlayerStateV01&) const = default;
};
VULDO_FIELDS(VuldoPlayerStateV01, ProfileId, NoncanonicalTemporaryCharacter, MaximumHealth, Health,
             MaximumMagicka, Magicka, MaximumFatigue, Fatigue, Position, FacingHeading, Alive, Wet,
             WeaponState, EquippedWeaponId, Inventory, DoorKeyInventory, DoorKeyInventoryVersion)

// A loose item on the map.
struct VuldoWorldItemStateV01 {
  std::string StableInstanceId;
  std::string ItemId;
  std::int32_t Quantity = 1;
  std::optional<std::int32_t> Condition;
  // The item is the door key of this runtime id.
  std::optional<std::int32_t> DoorKeyId;
  bool PickedUp = false;

  bool operator==(const VuldoWorldItemStateV01&) const = default;
};
VULDO_FIELDS(VuldoWorldItemStateV01, StableInstanceId, ItemId, Quantity, Condition, DoorKeyId, PickedUp)

struct VuldoContainerStateV01 {
  // Loot made on first use.
  static constexpr std::string_view RandomLootOnFirstInteraction =
      "SOURCE_PROVEN_DETERMINISTIC_ON_FIRST_INTERACTION";

  std::string StableInstanceId;
  std::vector<VuldoInventoryStackV01> Contents;
  bool Opened = false;
  bool Looted = false;
  std::string LootTableReference;
  // "DISABLED" or `RandomLootOnFirstInteraction`.
  std::string RandomLoot = "DISABLED";

  bool operator==(const VuldoContainerStateV01&) const = default;
};
VULDO_FIELDS(VuldoContainerStateV01, StableInstanceId, Contents, Opened, Looted, LootTableReference,
             RandomLoot)

}  // namespace vuldo
