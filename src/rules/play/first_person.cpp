/*
 * Derives the first-person view and the combat numbers from the item in the weapon hand, and holds
 * the rules for fatigue costs and typed rest hours. View and combat share one lookup of the held
 * item and one mapping from definition id to weapon family, so they agree on what is wielded. They
 * differ when the hand names an item that the inventory lacks: the view falls back to unarmed,
 * while combat raises an error.
 */
#include "rules/play/first_person.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {

namespace VuldoFirstPersonEquipmentResolverV01 {

// Matches case-sensitive parts of the id, and the first hit wins. The general "WEAPON-" test has
// to stay last, because placed earlier it would turn bows, axes and other weapons whose ids
// contain it into swords. An empty id matches nothing and gives `Unarmed`, which the session state
// relies on for an empty hand.
VuldoFirstPersonFamilyV01 Resolve(std::string_view id) {
  using enum VuldoFirstPersonFamilyV01;
  const auto has = [id](std::string_view word) { return id.find(word) != std::string_view::npos; };
  if (has("ARTIFACT-85")) return Bow;
  if (has("ARTIFACT-88")) return Hammer;
  if (has("ARTIFACT-86")) return Sword;
  if (has("SHORT-BOW") || has("LONG-BOW")) return Bow;
  if (has("WAR-HAMMER")) return Hammer;
  if (has("WAR-AXE") || has("BATTLE-AXE")) return Axe;
  if (has("MACE") || has("FLAIL")) return Mace;
  if (has("STAFF")) return Staff;
  if (has("WEAPON-")) return Sword;
  return Unarmed;
}

}  // namespace VuldoFirstPersonEquipmentResolverV01

namespace {

// The inventory item in the weapon hand, or null when the hand is empty (`instance_id` empty) or the item
// is missing. Two items of the hand's instance id are invalid data.
const VuldoItemInstanceV01* WeaponInHand(const VuldoItemRuntimeStateV01& items,
                                         std::string_view& instance_id) {
  const auto slot = items.Equipment.EquippedInstanceBySlot.find(VuldoEquipmentSlotV01::WeaponHand);
  if (slot == items.Equipment.EquippedInstanceBySlot.end()) {
    instance_id = {};
    return nullptr;
  }
  // This view points into the equipment map, so it is valid only while the item state stays
  // unchanged.
  instance_id = slot->second;
  const VuldoItemInstanceV01* found = nullptr;
  for (const auto& item : items.Inventory.Items) {
    // The scan goes on after a match, since stopping there would hide a duplicate.
    if (item.ItemInstanceId != instance_id) continue;
    RequireData(found == nullptr, "EQUIPPED_WEAPON_INSTANCE_DUPLICATE: {}", instance_id);
    found = &item;
  }
  return found;
}

}  // namespace

// Rebuilds the state from the items and drops any action in progress: the weapon is sheathed, with
// no frame and no transaction. The input generation is advanced rather than reset, so it differs
// from the value before the call.
void VuldoFirstPersonSessionStateV01::Reconstruct(const VuldoItemRuntimeStateV01& items,
                                                  std::optional<std::uint8_t> selected_spell_id) {
  GameSessionGenerationId = items.GameSessionGenerationId;
  CharacterGenerationId = items.CharacterGenerationId;
  std::string_view instance_id;
  const auto* item = WeaponInHand(items, instance_id);
  EquippedItemInstanceId = item ? item->ItemInstanceId : std::string();
  EquippedItemDefinitionId = item ? item->ItemDefinitionId : std::string();
  Family = VuldoFirstPersonEquipmentResolverV01::Resolve(EquippedItemDefinitionId);
  ActiveTransactionId.clear();
  SelectedSpellId = selected_spell_id;
  Action = VuldoFirstPersonActionV01::Sheathed;
  Frame = -1;
  ++InputGenerationId;
}

// Both generations must match, so a state built for another session or another character is
// rejected.
bool VuldoFirstPersonSessionStateV01::BelongsTo(const VuldoItemRuntimeStateV01& items) const {
  return GameSessionGenerationId == items.GameSessionGenerationId &&
         CharacterGenerationId == items.CharacterGenerationId;
}

namespace VuldoEquipmentCombatBindingV01 {

VuldoWeaponCombatBindingV01 Resolve(const VuldoItemRuntimeStateV01& items,
                                    const VuldoItemCatalogV01& catalog) {
  std::string_view instance_id;
  const auto* item = WeaponInHand(items, instance_id);
  // An empty hand is a valid case with its own damage of 1 to 9, quality 0 and no condition
  // values.
  if (instance_id.empty()) return {"", "UNARMED", VuldoFirstPersonFamilyV01::Unarmed, 1, 9, 0, {}, {}};
  RequireOperation(item != nullptr, "EQUIPPED_WEAPON_INSTANCE_MISSING: {}", instance_id);
  const auto& definition = catalog.Require(item->ItemDefinitionId);
  // Both damage bounds must be present, because they are dereferenced below without another check.
  const bool usable = (definition.Family == VuldoItemFamilyV01::Weapon ||
                       definition.Family == VuldoItemFamilyV01::Artifact) &&
                      definition.EquipmentSlot == VuldoEquipmentSlotV01::WeaponHand &&
                      definition.DamageMinimum && definition.DamageMaximum;
  RequireOperation(usable, "EQUIPPED_WEAPON_COMBAT_BINDING_INVALID");
  return {item->ItemInstanceId,
          item->ItemDefinitionId,
          VuldoFirstPersonEquipmentResolverV01::Resolve(item->ItemDefinitionId),
          *definition.DamageMinimum,
          *definition.DamageMaximum,
          definition.CombatQuality.value_or(0),
          item->CurrentCondition,
          item->MaximumCondition};
}

}  // namespace VuldoEquipmentCombatBindingV01

namespace VuldoFatigueActionRuntimeV01 {

std::int32_t Apply(std::int32_t current, VuldoFatigueActionV01 action, std::int32_t encumbrance,
                   std::int32_t capacity) {
  std::int64_t cost = 0;
  switch (action) {
    case VuldoFatigueActionV01::RunTick:
      cost = RunTickCostStored;
      break;
    case VuldoFatigueActionV01::Attack:
      cost = AttackCostStored;
      break;
    case VuldoFatigueActionV01::Jump:
      cost = JumpCostStored;
      break;
    case VuldoFatigueActionV01::SwimTick:
      cost = SwimCostStored;
      break;
  }
  std::int64_t penalty = 0;
  // The penalty starts once the load passes three quarters of capacity. With capacity 100 and load
  // 90 it is (360 - 300) / 25 = 2, added to the action's own cost. The inner maximum keeps the
  // divisor at 1 for capacities below 4, and a capacity below 1 brings no penalty.
  if (capacity >= 1)
    penalty = std::max<std::int64_t>(0, 4 * std::int64_t{encumbrance} - 3 * std::int64_t{capacity}) /
              std::max<std::int64_t>(1, capacity / 4);
  const std::int64_t after = std::int64_t{current} - cost - penalty;
  // Fatigue stops at 0, so an action that costs more than is left still goes through here without
  // an error.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(after, 0, INT32_MAX));
}

}  // namespace VuldoFatigueActionRuntimeV01

namespace VuldoRestDurationSequenceV01 {

// Accepts whole hours from 1 to 24 with surrounding blanks and a leading plus, so " +8 " gives 8.
// The output is written on failure too: "25" returns false and sets the hours to 0, replacing the
// caller's earlier value.
bool TryParseSourceEntry(std::string_view text, std::int32_t& hours) {
  auto trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.front() == '+') trimmed.remove_prefix(1);
  const auto value = TryParseInteger<std::int32_t>(trimmed);
  const bool ok = value && *value >= 1 && *value <= 24;
  hours = ok ? *value : 0;
  return ok;
}

}  // namespace VuldoRestDurationSequenceV01

}  // namespace vuldo
