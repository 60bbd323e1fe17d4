/*
 * Checks item states and converts them to and from JSON text. ValidateShape needs only the state
 * and guards both directions, before Save writes and after Load reads. Validate adds the rules
 * that need the catalog, so a loaded state has not passed those until a caller runs it. Both
 * checks take their items from AllItems, which decides what counts as live.
 */
#include "rules/items/item_persistence.h"

#include <optional>
#include <unordered_set>

#include "base/error.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "rules/items/door_keys.h"

namespace vuldo::VuldoItemPersistenceV01 {

namespace {

// The same id as kCofferArtifactId, 0x8D being 141: definitions hold it as a number, instances as
// text.
constexpr std::int32_t kCofferArtifactItemId = 141;
// Upper bound for a coffer's condition, which has no maximum of its own on the instance to be
// compared with.
constexpr std::int32_t kCofferUseStateMaximum = 10000;
constexpr std::string_view kCofferArtifactId = "0x8D";

// Collected records are left out, so an item picked up from the world can appear in the inventory
// under the same instance id without counting as a duplicate.
bool IsLiveWorldItem(const VuldoWorldItemInstanceV01& record) {
  return !record.Collected && !record.DoorKeyId;
}

// Reads the current condition without testing for it, so the caller must make sure it is set.
bool PassesCofferRule(const VuldoItemInstanceV01& item, const VuldoItemDefinitionV01& definition) {
  return !item.MaximumCondition && definition.Family == VuldoItemFamilyV01::Artifact &&
         definition.OriginalItemId == kCofferArtifactItemId &&
         definition.CurrentConditionRule == VuldoItemDefinitionV01::ArtifactConditionRule &&
         item.ArtifactId == kCofferArtifactId && *item.CurrentCondition >= 0 &&
         *item.CurrentCondition <= kCofferUseStateMaximum;
}

void ValidateItem(const VuldoItemInstanceV01& item, const VuldoItemCatalogV01& catalog) {
  const auto& definition = catalog.Require(item.ItemDefinitionId);
  RequireOperation(item.Quantity >= 1 && item.Quantity <= definition.MaximumQuantity &&
                       (definition.Stackable || item.Quantity == 1),
                   "ITEM_QUANTITY_INVALID");
  if (item.CurrentCondition) {
    const bool ordinary = item.MaximumCondition && *item.CurrentCondition >= 0 &&
                          *item.CurrentCondition <= *item.MaximumCondition;
    // A condition without a maximum is accepted only for the coffer; other items need a value from
    // 0 to their maximum.
    RequireOperation(PassesCofferRule(item, definition) || ordinary, "ITEM_CONDITION_INVALID");
  }
  if (item.CurrentCharges) {
    RequireOperation(
        *item.CurrentCharges >= 0 && item.MaximumCharges && *item.MaximumCharges >= *item.CurrentCharges,
        "ITEM_CHARGES_INVALID");
  }
}

}  // namespace

// The pointers lead into the state, so adding or removing items can make them invalid.
std::vector<const VuldoItemInstanceV01*> AllItems(const VuldoItemRuntimeStateV01& state) {
  std::vector<const VuldoItemInstanceV01*> items;
  for (const auto& item : state.Inventory.Items) items.push_back(&item);
  for (const auto& record : state.WorldItems) {
    if (IsLiveWorldItem(record)) items.push_back(&record.Item);
  }
  for (const auto& container : state.Containers) {
    for (const auto& item : container.Contents) items.push_back(&item);
  }
  return items;
}

void ValidateShape(const VuldoItemRuntimeStateV01& state, bool production) {
  RequireOperation(state.SchemaId == VuldoItemRuntimeStateV01::CurrentSchemaId, "ITEM_SCHEMA_MISMATCH");
  RequireOperation(state.Inventory.Capacity == VuldoInventoryStateV01::OriginalRecordCapacity &&
                       state.Inventory.Items.size() <= VuldoInventoryStateV01::OriginalRecordCapacity,
                   "INVENTORY_CAPACITY_INVALID");
  const auto items = AllItems(state);
  std::unordered_set<std::string_view> ids;
  ids.reserve(items.size());
  for (const auto* item : items) {
    RequireOperation(!IsBlank(item->ItemInstanceId) && ids.insert(item->ItemInstanceId).second,
                     "ITEM_INSTANCE_IDS_INVALID");
  }
  // World records and containers share one set, so a container cannot reuse a record's id.
  // Collected and door-key records count here too, unlike in the live item check above.
  std::unordered_set<std::string_view> stable_ids;
  stable_ids.reserve(state.WorldItems.size() + state.Containers.size());
  for (const auto& record : state.WorldItems) {
    RequireOperation(!IsBlank(record.StableInstanceId) && stable_ids.insert(record.StableInstanceId).second,
                     "WORLD_INSTANCE_IDS_INVALID");
  }
  for (const auto& container : state.Containers) {
    RequireOperation(
        !IsBlank(container.StableInstanceId) && stable_ids.insert(container.StableInstanceId).second,
        "WORLD_INSTANCE_IDS_INVALID");
  }
  for (const auto& record : state.WorldItems) {
    if (!record.DoorKeyId) continue;
    // A door-key record carries no item, so its item ids must be blank; AllItems skips such
    // records, and this is where they are checked.
    RequireOperation(VuldoDoorKeyRuntimeV01::IsValidKeyId(*record.DoorKeyId) &&
                         IsBlank(record.Item.ItemDefinitionId) && IsBlank(record.Item.ItemInstanceId),
                     "WORLD_DOOR_KEY_RECORD_INVALID");
  }
  if (production) {
    for (const auto* item : items) RequireOperation(!item->ReviewOnly, "REVIEW_ONLY_ITEM_IN_PRODUCTION");
  }
}

// The catalog comes first because the item rules are read from it, and the shape second so that
// instance ids are known to be unique before equipment is looked up by them.
void Validate(const VuldoItemRuntimeStateV01& state, const VuldoItemCatalogV01& catalog, bool production) {
  catalog.Validate();
  ValidateShape(state, production);
  for (const auto* item : AllItems(state)) ValidateItem(*item, catalog);
  // Only the inventory is searched, so an equipped id whose item lies in a container or in the
  // world is refused.
  for (const auto& [slot, instance_id] : state.Equipment.EquippedInstanceBySlot) {
    const auto* item = state.Inventory.Find(instance_id);
    RequireOperation(item != nullptr, "EQUIPPED_ITEM_NOT_IN_INVENTORY");
    RequireOperation(catalog.Require(item->ItemDefinitionId).EquipmentSlot == slot, "EQUIPMENT_SLOT_INVALID");
  }
}

std::string Save(const VuldoItemRuntimeStateV01& state, bool production) {
  ValidateShape(state, production);
  return json::Write(state, json::Save);
}

VuldoItemRuntimeStateV01 Load(std::string_view text) {
  // Reading into an optional lets the text null parse as an empty value and reach the named error
  // below.
  auto state = json::Read<std::optional<VuldoItemRuntimeStateV01>>(text, {.Names = json::KeyCase::Camel});
  RequireOperation(state.has_value(), "EMPTY_ITEM_SAVE");
  ValidateShape(*state);
  return std::move(*state);
}

}  // namespace vuldo::VuldoItemPersistenceV01
