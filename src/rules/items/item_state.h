// Every item of one game session: what the player carries and wears, the loose items of the maps and the
// contents of containers.
//
// The state changes only as a whole: the transaction runtime, artifact use, repair and commerce work on a
// `Clone` and install it with `CopyFrom`. Installing replaces every item, world record and container, so a
// pointer or reference taken into the state before a commit dangles after it. Hold item, world record and
// container ids across a transaction, and look them up again afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "base/json/fields.h"
#include "rules/items/item_definition.h"

namespace vuldo {

// One item, or one stack of identical units.
struct VuldoItemInstanceV01 {
  // Unique among the live items of the state.
  std::string ItemInstanceId;
  std::string ItemDefinitionId;
  // 1 to the definition's maximum; above 1 only for stackable definitions.
  std::int32_t Quantity = 1;
  // 0 is broken. The coffer artifact keeps its remaining use state here and has no maximum.
  std::optional<std::int32_t> CurrentCondition;
  std::optional<std::int32_t> MaximumCondition;
  std::optional<std::int32_t> CurrentCharges;
  std::optional<std::int32_t> MaximumCharges;
  // Shown before the name.
  std::string QualityId;
  std::string MagicEffectId;
  // Fixed when the item was made.
  std::optional<std::int32_t> GeneratedValue;
  // "0x" and two upper-case hexadecimal digits of the artifact id ("0x8D"); empty for ordinary items.
  std::string ArtifactId;
  bool Identified = true;
  // From a review-only loadout; never allowed in a production save.
  bool ReviewOnly = false;

  VuldoItemInstanceV01 Clone() const { return *this; }
  // Same definition, condition, charges, quality, magic effect, artifact and flags; quantity and instance id
  // are not compared.
  bool StackCompatible(const VuldoItemInstanceV01& other) const;

  bool operator==(const VuldoItemInstanceV01&) const = default;
};
VULDO_FIELDS(VuldoItemInstanceV01, ItemInstanceId, ItemDefinitionId, Quantity, CurrentCondition,
             MaximumCondition, CurrentCharges, MaximumCharges, QualityId, MagicEffectId, GeneratedValue,
             ArtifactId, Identified, ReviewOnly)

struct VuldoInventoryStateV01 {
  // The number of item records of a classic character.
  static constexpr std::int32_t OriginalRecordCapacity = 40;

  std::int32_t Capacity = OriginalRecordCapacity;
  // Transactions keep it within 0..2147483647. Gold items that enter the inventory are counted here.
  std::int32_t Gold = 0;
  // In the order they were added; at most `Capacity`.
  std::vector<VuldoItemInstanceV01> Items;

  // Units carried of one definition.
  std::int32_t Quantity(std::string_view definition_id) const;
  // The item of exactly that id, or null.
  const VuldoItemInstanceV01* Find(std::string_view instance_id) const;
  VuldoItemInstanceV01* Find(std::string_view instance_id);

  bool operator==(const VuldoInventoryStateV01&) const = default;
};
VULDO_FIELDS(VuldoInventoryStateV01, Capacity, Gold, Items)

struct VuldoEquipmentStateV01 {
  // Slot to the instance id of an inventory item, in the order the slots were filled.
  OrderedMap<VuldoEquipmentSlotV01, std::string> EquippedInstanceBySlot;

  bool IsEquipped(std::string_view instance_id) const;
  // Clears every slot that holds the id.
  void UnequipEverywhere(std::string_view instance_id);

  bool operator==(const VuldoEquipmentStateV01&) const = default;
};
VULDO_FIELDS(VuldoEquipmentStateV01, EquippedInstanceBySlot)

// An item lying in a map.
struct VuldoWorldItemInstanceV01 {
  static constexpr std::string_view PlayerDropSource = "PLAYER_DROP";
  static constexpr std::string_view NeverRespawns = "NEVER_WITHIN_MAP_INSTANCE";

  // Unique among world items and containers together.
  std::string StableInstanceId;
  std::int64_t WorldGenerationId = 0;
  std::int64_t MapGenerationId = 0;
  std::string MapId;
  std::string LevelId;
  // Classic world units; map bindings fill X and Z, the ground plane.
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Z = 0;
  // The map record it came from, or "PLAYER_DROP".
  std::string SourceRecord;
  std::string VisualAssetId;
  std::string InteractionBoundsId;
  VuldoItemInstanceV01 Item;
  // A door key lying in the world; its `Item` is empty.
  std::optional<std::int32_t> DoorKeyId;
  // Picked up; the record stays.
  bool Collected = false;
  std::string RespawnPolicy = std::string(NeverRespawns);

  bool operator==(const VuldoWorldItemInstanceV01&) const = default;
};
VULDO_FIELDS(VuldoWorldItemInstanceV01, StableInstanceId, WorldGenerationId, MapGenerationId, MapId, LevelId,
             X, Y, Z, SourceRecord, VisualAssetId, InteractionBoundsId, Item, DoorKeyId, Collected,
             RespawnPolicy)

enum class VuldoContainerKindV01 : std::int32_t {
  Chest = 0,
  Crate = 1,
  FixedContainer = 2,
  Corpse = 3,
  EnemyCorpse = 4,
  Scripted = 5,
};
VULDO_ENUM(VuldoContainerKindV01, Chest, Crate, FixedContainer, Corpse, EnemyCorpse, Scripted)

// A container in a map. Containers have no capacity.
struct VuldoContainerInstanceV01 {
  std::string StableInstanceId;
  std::int64_t WorldGenerationId = 0;
  std::int64_t MapGenerationId = 0;
  std::string MapId;
  std::string LevelId;
  VuldoContainerKindV01 Kind = VuldoContainerKindV01::Chest;
  std::string SourceRecord;
  // The loot zone or table it draws from.
  std::string LootTableId;
  // In order; never stacked.
  std::vector<VuldoItemInstanceV01> Contents;
  bool Opened = false;
  // Emptied by the player.
  bool Looted = false;
  bool LootGenerated = false;
  // A full 64-bit seed: saves write it as an exact integer.
  std::uint64_t LootSeed = 0;
  std::string RespawnPolicy = std::string(VuldoWorldItemInstanceV01::NeverRespawns);

  bool operator==(const VuldoContainerInstanceV01&) const = default;
};
VULDO_FIELDS(VuldoContainerInstanceV01, StableInstanceId, WorldGenerationId, MapGenerationId, MapId, LevelId,
             Kind, SourceRecord, LootTableId, Contents, Opened, Looted, LootGenerated, LootSeed,
             RespawnPolicy)

struct VuldoItemRuntimeStateV01 {
  static constexpr std::string_view CurrentSchemaId = "VULDO_INVENTORY_PERSISTENCE_V01";
  static constexpr std::uint64_t InitialRngState = 0x13579BDF;

  std::string SchemaId = std::string(CurrentSchemaId);
  // Callers put it into transaction ids.
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t CharacterGenerationId = 0;
  // World items and containers of these generations are active; only they take part in pickups and transfers.
  std::int64_t WorldGenerationId = 0;
  std::int64_t MapGenerationId = 0;
  VuldoInventoryStateV01 Inventory;
  VuldoEquipmentStateV01 Equipment;
  std::vector<VuldoWorldItemInstanceV01> WorldItems;
  std::vector<VuldoContainerInstanceV01> Containers;
  // Acquired artifacts ("0x8D"), in the order they were acquired.
  OrderedSet<std::string> ArtifactIdentities;
  // Replaced by the classic generator's state at the new-game commit; container loot seeds derive from it.
  // Item code advances neither value.
  std::uint64_t RngState = InitialRngState;
  std::uint64_t RngConsumptionCount = 0;
  // Committed item transactions; the next transaction id is built from it plus 1.
  std::int64_t TransactionSequence = 0;

  // A deep copy. Like a save and load, it refuses a state that fails the shape check.
  VuldoItemRuntimeStateV01 Clone() const;
  // Takes over every field of a committed working copy.
  void CopyFrom(VuldoItemRuntimeStateV01&& other) { *this = std::move(other); }

  const VuldoWorldItemInstanceV01* FindWorldItem(std::string_view stable_id) const;
  VuldoWorldItemInstanceV01* FindWorldItem(std::string_view stable_id);
  const VuldoContainerInstanceV01* FindContainer(std::string_view stable_id) const;
  VuldoContainerInstanceV01* FindContainer(std::string_view stable_id);
  bool IsActive(std::int64_t world_generation_id, std::int64_t map_generation_id) const {
    return world_generation_id == WorldGenerationId && map_generation_id == MapGenerationId;
  }

  bool operator==(const VuldoItemRuntimeStateV01&) const = default;
};
VULDO_FIELDS(VuldoItemRuntimeStateV01, SchemaId, GameSessionGenerationId, CharacterGenerationId,
             WorldGenerationId, MapGenerationId, Inventory, Equipment, WorldItems, Containers,
             ArtifactIdentities, RngState, RngConsumptionCount, TransactionSequence)

}  // namespace vuldo
