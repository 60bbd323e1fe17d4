/*
 * Implements lookups, stack comparison and slot clearing for the item state that transactions work
 * on. Searches are linear and give null when nothing matches; the pointers they return lead into
 * the state's vectors, so adding or erasing elements can invalidate them. Copying the whole state
 * goes through a shape check first.
 */
#include "rules/items/item_state.h"

#include <algorithm>

#include "rules/items/item_persistence.h"

namespace vuldo {

namespace {

// One template serves const and mutable callers: the return type follows the constness of
// `records`. The `front()` call is only inspected for its type and never runs, so an empty list is
// fine.
template <typename Records>
auto FindByStableId(Records& records, std::string_view stable_id) -> decltype(&records.front()) {
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const auto& record) { return record.StableInstanceId == stable_id; });
  return found == records.end() ? nullptr : &*found;
}

}  // namespace

// `GeneratedValue` is not compared either, so a stack that absorbs another keeps its own value.
bool VuldoItemInstanceV01::StackCompatible(const VuldoItemInstanceV01& other) const {
  return ItemDefinitionId == other.ItemDefinitionId && CurrentCondition == other.CurrentCondition &&
         MaximumCondition == other.MaximumCondition && CurrentCharges == other.CurrentCharges &&
         MaximumCharges == other.MaximumCharges && QualityId == other.QualityId &&
         MagicEffectId == other.MagicEffectId && ArtifactId == other.ArtifactId &&
         Identified == other.Identified && ReviewOnly == other.ReviewOnly;
}

// Sums in 64 bits and clamps at the end: two stacks of 2000000000 report 2147483647 instead of
// overflowing.
std::int32_t VuldoInventoryStateV01::Quantity(std::string_view definition_id) const {
  std::int64_t total = 0;
  for (const auto& item : Items) {
    if (item.ItemDefinitionId == definition_id) total += item.Quantity;
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

const VuldoItemInstanceV01* VuldoInventoryStateV01::Find(std::string_view instance_id) const {
  auto found = std::find_if(Items.begin(), Items.end(),
                            [&](const auto& item) { return item.ItemInstanceId == instance_id; });
  return found == Items.end() ? nullptr : &*found;
}

VuldoItemInstanceV01* VuldoInventoryStateV01::Find(std::string_view instance_id) {
  // Casting const away is valid because this overload runs only on a non-const state.
  return const_cast<VuldoItemInstanceV01*>(std::as_const(*this).Find(instance_id));
}

bool VuldoEquipmentStateV01::IsEquipped(std::string_view instance_id) const {
  return std::any_of(EquippedInstanceBySlot.begin(), EquippedInstanceBySlot.end(),
                     [&](const auto& entry) { return entry.second == instance_id; });
}

void VuldoEquipmentStateV01::UnequipEverywhere(std::string_view instance_id) {
  // Matching slots are gathered first, because erasing inside the loop would disturb the map being
  // walked.
  std::vector<VuldoEquipmentSlotV01> slots;
  for (const auto& [slot, id] : EquippedInstanceBySlot) {
    if (id == instance_id) slots.push_back(slot);
  }
  for (auto slot : slots) EquippedInstanceBySlot.erase(slot);
}

VuldoItemRuntimeStateV01 VuldoItemRuntimeStateV01::Clone() const {
  // Checked before copying, so a malformed state raises an error and yields no working copy.
  VuldoItemPersistenceV01::ValidateShape(*this);
  return *this;
}

const VuldoWorldItemInstanceV01* VuldoItemRuntimeStateV01::FindWorldItem(std::string_view stable_id) const {
  return FindByStableId(WorldItems, stable_id);
}
VuldoWorldItemInstanceV01* VuldoItemRuntimeStateV01::FindWorldItem(std::string_view stable_id) {
  return FindByStableId(WorldItems, stable_id);
}
const VuldoContainerInstanceV01* VuldoItemRuntimeStateV01::FindContainer(std::string_view stable_id) const {
  return FindByStableId(Containers, stable_id);
}
VuldoContainerInstanceV01* VuldoItemRuntimeStateV01::FindContainer(std::string_view stable_id) {
  return FindByStableId(Containers, stable_id);
}

}  // namespace vuldo
