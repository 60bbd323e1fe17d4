/*
 * Runs the inventory use of three artifacts on working copies, so a refused use leaves the
 * caller's item state and character as they were. Start checks the item, copies both states and
 * projects the items into the character copy; the use then works on the copies and hands its
 * result back only after the last possible refusal. Ulmara can continue over several calls:
 * BeginUlmara opens an allocation when there are points to give, AdjustUlmara moves points in its
 * draft, and CommitUlmara writes the draft once the pool is empty. Those last two edit the
 * caller's character directly.
 */
#include "rules/items/artifact_use.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/error.h"
#include "rules/items/item_projection.h"
#include "rules/items/item_transactions.h"
#include "rules/rpg/character_runtime.h"
#include "rules/rpg/item_use.h"
#include "rules/rpg/persistence.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoArtifactInventoryUseRuntimeV01 {

namespace {

namespace math = VuldoGlobalRpgMathV01;
namespace equipment = VuldoEquipmentRuntimeV01;
using Kind = VuldoItemTransactionKindV01;

VuldoMagicItemUseResultV01 Refusal(std::string code) {
  VuldoMagicItemUseResultV01 result;
  result.Telemetry = std::move(code);
  return result;
}

// The working copies of a use, and the projected item.
struct Use {
  VuldoItemRuntimeStateV01 Items;
  VuldoGlobalRpgStateV01 Rpg;
  std::string ItemId;
  // Holds the refusal code when Start fails. Items and Rpg may then still be empty, so callers
  // test this first.
  std::optional<std::string> Refused;

  // Searches afresh on each call, because the pointer leads into Rpg.Items and can go stale once
  // that list is changed. Null means the character copy holds no such item.
  VuldoRpgItemStateV01* Projected() {
    auto found = std::find_if(Rpg.Items.begin(), Rpg.Items.end(),
                              [&](const auto& item) { return item.StableInstanceId == ItemId; });
    return found == Rpg.Items.end() ? nullptr : &*found;
  }
};

// The sign is tested before the cast, since a negative amount would turn into a large unsigned
// one: -1 would equal a character gold of 4294967295.
bool GoldAgrees(const VuldoItemRuntimeStateV01& items, const VuldoGlobalRpgStateV01& owner) {
  return items.Inventory.Gold >= 0 && owner.Gold == static_cast<std::uint32_t>(items.Inventory.Gold);
}

// Tests the cheap conditions on the caller's states first and copies only when they hold. An
// instance id missing from the inventory comes back as a refusal, whereas a definition id missing
// from the catalog raises the error of Require.
Use Start(const VuldoItemCatalogV01& catalog, const VuldoItemRuntimeStateV01& items,
          const VuldoGlobalRpgStateV01& owner, std::string_view item_instance_id,
          std::string_view artifact_code, std::uint8_t artifact_id, bool coffer, bool gold_check) {
  Use use{.ItemId = std::string(item_instance_id)};
  const auto* item = items.Inventory.Find(item_instance_id);
  if (!item) {
    use.Refused = "ITEM_NOT_FOUND";
    return use;
  }
  if (catalog.Require(item->ItemDefinitionId).Family != VuldoItemFamilyV01::Artifact) {
    use.Refused = std::string(artifact_code);
    return use;
  }
  // UseCoffer later dereferences the instance's condition, so an absent one has to be refused
  // here.
  if (coffer && !item->CurrentCondition) {
    use.Refused = "ITEM_HAS_NO_CONDITION";
    return use;
  }
  if (gold_check && !GoldAgrees(items, owner)) {
    use.Refused = "GOLD_PROJECTION_MISMATCH";
    return use;
  }
  use.Items = items.Clone();
  use.Rpg = VuldoGlobalRpgPersistenceV01::CheckedCopy(owner);
  VuldoItemRpgProjectionV01::Project(use.Items, catalog, use.Rpg);
  const auto* projected = use.Projected();
  // The artifact id is read from the projected item, so this test has to follow Project. A
  // different artifact passes the family test above and is refused here with the same code.
  if (!projected || projected->ArtifactId != artifact_id) use.Refused = std::string(artifact_code);
  return use;
}

// Numbers the id one past the current sequence: at sequence 7 the coffer's condition change ends
// in 8:CONDITION.
std::string TransactionId(const VuldoItemRuntimeStateV01& items, std::string_view prefix,
                          std::string_view suffix) {
  return fmt::format("{}:{}:{}{}", prefix, items.GameSessionGenerationId, items.TransactionSequence + 1,
                     suffix);
}

// A name missing from the map reads as encoded 0 instead of failing, so a caller that must tell
// the two apart looks for the name first.
std::int32_t Percent(const EncodedAttributeMap& attributes, const std::string& name) {
  auto found = attributes.find(name);
  return math::EncodedToPercentUnsigned(found == attributes.end() ? 0 : found->second);
}

}  // namespace

VuldoMagicItemUseResultV01 BeginUlmara(const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                                       VuldoGlobalRpgStateV01& owner, std::string_view item_instance_id) {
  // An unfinished Ulmara allocation would be overwritten further down and its remaining points
  // lost, so it blocks a second tome before anything is copied.
  if (owner.PendingUlmaraAllocation) return Refusal("ULMARA_ALLOCATION_ALREADY_PENDING");
  if (owner.PendingLevelUp) return Refusal("ATTRIBUTE_ALLOCATION_ALREADY_PENDING");
  auto use = Start(catalog, items, owner, item_instance_id, "ULMARA_ARTIFACT_REQUIRED",
                   equipment::UlmaraEvermark, false, false);
  if (use.Refused) return Refusal(*use.Refused);

  // Counted while the tome is still in the projection, before the destroy transaction and the
  // second Project.
  const std::int32_t points = equipment::UlmaraEvermarkPoints(use.Rpg);

  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoInventoryTransactionRuntimeV01 runtime(catalog, permissions);
  const auto consumed =
      runtime.Execute(use.Items, {.TransactionId = TransactionId(use.Items, "ULMARA", ":CONSUME"),
                                  .Kind = Kind::Destroy,
                                  .ItemInstanceId = use.ItemId,
                                  .Amount = use.Items.Inventory.Find(use.ItemId)->Quantity});
  if (!consumed.Committed) return Refusal(consumed.Code);
  VuldoItemRpgProjectionV01::Project(use.Items, catalog, use.Rpg);

  VuldoMagicItemUseResultV01 result;
  result.Used = true;
  result.ItemRemoved = true;
  if (points > 0) {
    VuldoUlmaraAllocationStateV01 allocation;
    // The sequence is read after the destroy has run and used as it stands, without the + 1 of
    // TransactionId.
    allocation.TransactionId =
        fmt::format("ULMARA:{}:{}", use.Items.GameSessionGenerationId, use.Items.TransactionSequence);
    allocation.ConsumedItemInstanceId = use.ItemId;
    allocation.InitialPoints = allocation.RemainingPoints = points;
    // Both maps start equal. The baseline stays fixed as the floor for taking points back,
    // AdjustUlmara edits the draft, and CommitUlmara takes the difference as the points spent.
    allocation.BaselineAttributesEncoded = use.Rpg.AttributesEncoded;
    allocation.DraftAttributesEncoded = use.Rpg.AttributesEncoded;
    use.Rpg.PendingUlmaraAllocation = std::move(allocation);
    result.Telemetry = "ULMARA_ALLOCATION_REQUIRED";
  } else {
    use.Rpg.Health = use.Rpg.Derived.MaximumHealth;
    result.Telemetry = "ULMARA_ALL_ATTRIBUTES_MAXIMUM";
  }
  // No refusal can follow from here on, so items and character are replaced together.
  items.CopyFrom(std::move(use.Items));
  owner = std::move(use.Rpg);
  return result;
}

// Changes only the draft and the pool; the character's own attributes wait for CommitUlmara. With
// baseline 60 and 50 points left, +1 gives 61 and 49, -1 returns to 60 and 50, and a further -1 is
// refused at the baseline.
VuldoLevelUpAdjustmentResultV01 AdjustUlmara(VuldoGlobalRpgStateV01& owner, VuldoAttributeIdV01 attribute,
                                             std::int32_t delta) {
  if (!owner.PendingUlmaraAllocation) return {false, false, "NO_ULMARA_ALLOCATION_PENDING", attribute, 0, 0};
  auto& allocation = *owner.PendingUlmaraAllocation;
  const std::string name = AttributeKey(attribute);
  // Both maps must hold the name, because Percent would read a missing one as 0.
  if ((delta != 1 && delta != -1) || !allocation.DraftAttributesEncoded.contains(name) ||
      !allocation.BaselineAttributesEncoded.contains(name))
    return {false, false, "INVALID_ULMARA_ADJUSTMENT", attribute, 0, allocation.RemainingPoints};
  const std::int32_t current = Percent(allocation.DraftAttributesEncoded, name);
  const std::int32_t baseline = Percent(allocation.BaselineAttributesEncoded, name);
  const std::int32_t target = current + delta;
  if (delta == -1 && current <= baseline)
    return {false, false, "ATTRIBUTE_ENTRY_BASELINE", attribute, current, allocation.RemainingPoints};
  // Stops at 100 percent or at an empty pool. The second result field tells the two apart: it is
  // true only when no points remain.
  if (delta == 1 && (target > 100 || allocation.RemainingPoints <= 0))
    return {false,   allocation.RemainingPoints <= 0, "ATTRIBUTE_OR_POOL_MAXIMUM", attribute,
            current, allocation.RemainingPoints};
  // The cap at 255 keeps the encoded value within a byte; a larger one would wrap to a small
  // number in the cast.
  allocation.DraftAttributesEncoded.insert_or_assign(
      name, static_cast<std::uint8_t>(std::min(255, math::PercentToEncodedUnsigned(target))));
  allocation.RemainingPoints -= delta;
  const bool completed = delta == 1 && allocation.RemainingPoints == 0;
  return {true,      completed, completed ? "ULMARA_ALLOCATION_READY_TO_COMMIT" : "ULMARA_POINT_ALLOCATED",
          attribute, target,    allocation.RemainingPoints};
}

// Refuses until the pool is empty, so an allocation is written whole or left pending. Each
// attribute is passed on with the points spent on it: a draft of 70 over a baseline of 60 counts
// as 10, an untouched one as 0.
VuldoLevelUpCommitResultV01 CommitUlmara(VuldoGlobalRpgStateV01& owner,
                                         const VuldoClassDefinitionV01& character_class) {
  if (!owner.PendingUlmaraAllocation) return {false, "NO_ULMARA_ALLOCATION_PENDING", 0};
  const auto allocation = *owner.PendingUlmaraAllocation;
  if (allocation.RemainingPoints > 0) return {false, "ULMARA_POINTS_REMAINING", allocation.RemainingPoints};
  // The current pools are kept aside and put back after the recalculation, so that spending points
  // neither heals nor drains the character.
  const auto health = owner.Health;
  const auto magicka = owner.Magicka;
  const auto fatigue = owner.FatigueStored;
  for (const auto& [name, value] : allocation.DraftAttributesEncoded)
    VuldoCharacterRuntimeV01::StoreSpentAttributePoints(
        owner, name, value,
        Percent(allocation.DraftAttributesEncoded, name) -
            Percent(allocation.BaselineAttributesEncoded, name));
  // A second loop, so that each recalculation sees all the new attributes and not a half-written
  // set. Names that are no known attribute are stored above but skipped here.
  for (const auto& [name, value] : allocation.DraftAttributesEncoded) {
    if (const auto attribute = TryParseEnum<VuldoAttributeIdV01>(name))
      VuldoCharacterRuntimeV01::RecalculateAfterLevelAttributeEdit(owner, character_class, *attribute);
  }
  owner.Health = health;
  owner.Magicka = magicka;
  owner.FatigueStored = fatigue;
  owner.PendingUlmaraAllocation.reset();
  return {true, "ULMARA_ALLOCATION_COMMITTED", 0};
}

VuldoMagicItemUseResultV01 UseSkeletonKey(const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                                          VuldoGlobalRpgStateV01& owner, std::string_view item_instance_id,
                                          std::uint32_t world_minutes) {
  auto use = Start(catalog, items, owner, item_instance_id, "SKELETON_KEY_ARTIFACT_REQUIRED",
                   equipment::SkeletonsKey, false, true);
  if (use.Refused) return Refusal(*use.Refused);
  auto* key = use.Projected();
  // False means the day's use is gone; the copy is dropped and the caller's character stays
  // unchanged.
  if (!equipment::UseSkeletonsKey(use.Rpg, *key, world_minutes))
    return Refusal("SKELETON_KEY_ALREADY_USED_TODAY");
  use.Rpg.PendingDoorSpell =
      VuldoPendingDoorSpellV01{.OpenChance = VuldoPendingDoorSpellV01::SkeletonKeyOpenChance};
  use.Rpg.SkeletonKeyInteractionEffectWord = 0;
  VuldoMagicItemUseResultV01 result;
  result.Used = true;
  key = use.Projected();
  result.RemainingCondition = key->CurrentCondition;
  result.RemainingCharges = key->Charges;
  result.Telemetry = "SKELETON_KEY_PREPARED";
  owner = std::move(use.Rpg);
  return result;
}

// The artifact rule pays gold and wears the coffer in the character copy first. The same changes
// are then repeated on the item copy as transactions, and a last projection brings the two into
// line.
VuldoMagicItemUseResultV01 UseCoffer(const VuldoItemCatalogV01& catalog, VuldoItemRuntimeStateV01& items,
                                     VuldoGlobalRpgStateV01& owner, std::string_view item_instance_id,
                                     std::uint32_t world_minutes) {
  auto use = Start(catalog, items, owner, item_instance_id, "COFFER_ARTIFACT_REQUIRED",
                   equipment::KingBastrelsCoffer, true, true);
  if (use.Refused) return Refusal(*use.Refused);
  const bool used = equipment::UseKingBastrelsCoffer(use.Rpg, *use.Projected(), world_minutes);
  const auto* coffer = use.Projected();
  // A coffer that is still present but was not used is refused for the day. One that has vanished
  // from the projection is spent, and goes on to be destroyed in the items as well.
  if (coffer && !used) return Refusal("COFFER_ALREADY_USED_TODAY");
  // Widened to 64 bits so that the subtraction cannot wrap and the sum cannot overflow. With
  // 2147483600 gold in the inventory, a gain of 47 still fits and 48 is refused.
  const std::int64_t gain = std::int64_t{use.Rpg.Gold} - owner.Gold;
  if (gain < 0 || gain > std::numeric_limits<std::int32_t>::max() - std::int64_t{use.Items.Inventory.Gold})
    return Refusal("COFFER_GOLD_OUT_OF_RANGE");

  VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
  const VuldoInventoryTransactionRuntimeV01 runtime(catalog, permissions);
  const auto* instance = use.Items.Inventory.Find(use.ItemId);
  VuldoItemTransactionRequestV01 condition{.TransactionId = TransactionId(use.Items, "COFFER", ":CONDITION"),
                                           .ItemInstanceId = use.ItemId};
  if (coffer) {
    condition.Kind = Kind::ModifyCondition;
    // A signed change, not the new value: going from 500 to 450 gives -50.
    condition.Amount = coffer->CurrentCondition - *instance->CurrentCondition;
  } else {
    condition.Kind = Kind::Destroy;
    condition.Amount = instance->Quantity;
  }
  // Copied out now, because the later Project may change the list that coffer points into.
  const std::uint16_t remaining = coffer ? coffer->CurrentCondition : 0;
  const std::uint16_t charges = coffer ? coffer->Charges : 0;
  const auto changed = runtime.Execute(use.Items, condition);
  if (!changed.Committed) return Refusal(changed.Code);
  // The gold is a transaction of its own. If it is refused, the condition change before it is
  // dropped too, since both were made on the copy.
  if (gain > 0) {
    const auto gold =
        runtime.Execute(use.Items, {.TransactionId = TransactionId(use.Items, "COFFER", ":GOLD"),
                                    .Kind = Kind::GainGold,
                                    .Amount = static_cast<std::int32_t>(gain)});
    if (!gold.Committed) return Refusal(gold.Code);
  }
  use.Rpg.PendingDoorSpell.reset();
  VuldoItemRpgProjectionV01::Project(use.Items, catalog, use.Rpg);

  VuldoMagicItemUseResultV01 result;
  result.Used = used;
  result.ItemRemoved = coffer == nullptr;
  result.RemainingCondition = remaining;
  result.RemainingCharges = charges;
  result.Telemetry = coffer ? "COFFER_GOLD_GRANTED" : "COFFER_EXHAUSTED";
  items.CopyFrom(std::move(use.Items));
  owner = std::move(use.Rpg);
  return result;
}

}  // namespace vuldo::VuldoArtifactInventoryUseRuntimeV01
