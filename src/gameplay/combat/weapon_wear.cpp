/*
 * Takes condition from a weapon in both places that hold it, the character's item and the
 * inventory instance, and puts the weapon away when it breaks in the hand.
 * CommitEquippedWeaponConditionLoss looks up the weapon hand and passes its instance to
 * CommitWeaponConditionLoss, which does the work. The character's item changes first, and the
 * difference is then sent to the inventory as a transaction.
 */
#include "gameplay/combat/weapon_wear.h"

#include <array>

#include "base/text/case.h"
#include "fmt/format.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/equipment.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {
namespace {

// The position in this list is the material index that is returned, so the order must not change.
constexpr std::array<std::string_view, 8> kMaterials = {"IRON",    "STEEL",   "SILVER",     "ELVEN",
                                                        "DWARVEN", "MITHRIL", "ADAMANTIUM", "EBONY"};

VuldoRpgItemStateV01* FindRpgItem(VuldoGlobalRpgStateV01& rpg, std::string_view instance_id) {
  for (VuldoRpgItemStateV01& item : rpg.Items)
    if (item.StableInstanceId == instance_id) return &item;
  return nullptr;
}

}  // namespace

WeaponWear::WeaponWear(Session& session, VuldoPlayerAttackRuntimeV01& attack, HideWeaponView hide_weapon_view)
    : session_(session), attack_(attack), hide_weapon_view_(std::move(hide_weapon_view)) {}

std::int32_t WeaponWear::ResolveEquippedWeaponMaterialIndex(const VuldoRpgItemStateV01& item,
                                                            const VuldoItemDefinitionV01* definition) {
  // An explicit quality of 8 or more is not used, and the material decides instead: quality 9 on a
  // "Mithril" item gives 5. The name is upper-cased first, so its case does not matter.
  if (item.ExplicitQualityId && *item.ExplicitQualityId < 8) return *item.ExplicitQualityId;
  if (definition == nullptr) return 1;
  const std::string material = ToUpper(definition->Material);
  for (std::size_t i = 0; i < kMaterials.size(); ++i)
    if (material == kMaterials[i]) return static_cast<std::int32_t>(i);
  return 1;
}

void WeaponWear::CommitWeaponConditionLoss(std::string_view instance_id, std::int32_t damage) {
  if (damage < 1 || session_.Rpg == nullptr || instance_id.empty() || !session_.HasState()) return;
  VuldoStartingDungeonStateV01& state = *session_.State;
  VuldoItemRuntimeStateV01& items = state.ItemRuntime;
  VuldoItemInstanceV01* instance = items.Inventory.Find(instance_id);
  VuldoRpgItemStateV01* rpg_item = FindRpgItem(*session_.Rpg, instance_id);
  // An instance that tracks no condition cannot wear, so it is left alone even when the
  // character's item exists.
  if (instance == nullptr || rpg_item == nullptr || !instance->CurrentCondition) return;

  const VuldoItemDefinitionV01* definition =
      session_.ItemCatalog != nullptr ? session_.ItemCatalog->Find(instance->ItemDefinitionId) : nullptr;
  // Read before the loss is applied to the same item, since the transaction needs the difference:
  // 40 before and 37 after sends -3.
  const std::int32_t before = rpg_item->CurrentCondition;
  const std::int32_t after = VuldoEquipmentRuntimeV01::ApplyConditionLoss(
      *rpg_item, damage, ResolveEquippedWeaponMaterialIndex(*rpg_item, definition),
      rpg_item->ArtifactId.has_value(), false);

  // Asked before the transaction, which takes a weapon of no condition out of every slot.
  const auto hand = items.Equipment.EquippedInstanceBySlot.find(VuldoEquipmentSlotV01::WeaponHand);
  const bool in_hand = hand != items.Equipment.EquippedInstanceBySlot.end() && hand->second == instance_id;
  // Without a catalog no transaction can run. The character's item still wears, and a break is
  // still handled below.
  if (session_.ItemCatalog != nullptr) {
    VuldoItemTransactionRequestV01 request;
    request.TransactionId =
        fmt::format("WEAPON-CONDITION:{}:{}", items.GameSessionGenerationId, items.TransactionSequence + 1);
    request.Kind = VuldoItemTransactionKindV01::ModifyCondition;
    request.ItemInstanceId = std::string(instance_id);
    request.Amount = after - before;
    const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
    // The answer is not examined: the character's item already carries the new condition.
    (void)VuldoInventoryTransactionRuntimeV01(*session_.ItemCatalog, permissions).Execute(items, request);
  }

  // A weapon that breaks outside the weapon hand changes neither the player's stance, the running
  // attack nor the status.
  if (after != 0 || !in_hand) return;
  // Copied before the synchronisation, which may change the equipped id, so that the view hides
  // the right weapon.
  const std::string weapon = state.Player.EquippedWeaponId;
  session_.SynchronizeProductProjection();
  state.Player.WeaponState = VuldoWeaponState::Sheathed;
  // A swing in progress would otherwise hand back a ready weapon when it ends.
  if (attack_.State == VuldoWeaponState::Attacking || attack_.State == VuldoWeaponState::Recovery)
    attack_.MarkWeaponUnavailable();
  if (hide_weapon_view_) hide_weapon_view_(weapon);
  session_.Status = std::string(GameplayStatus::WeaponBroken);
}

void WeaponWear::CommitEquippedWeaponConditionLoss(std::int32_t damage) {
  if (damage < 1 || session_.Rpg == nullptr || !session_.HasState()) return;
  const auto& slots = session_.State->ItemRuntime.Equipment.EquippedInstanceBySlot;
  const auto hand = slots.find(VuldoEquipmentSlotV01::WeaponHand);
  if (hand == slots.end()) return;
  // Copied because the transaction can empty the slot, and a reference into the slot map would
  // then dangle during the call.
  const std::string instance_id = hand->second;
  CommitWeaponConditionLoss(instance_id, damage);
}

}  // namespace vuldo
