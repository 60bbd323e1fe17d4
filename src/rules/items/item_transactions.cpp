/*
 * Runs item requests against a copy of the state and installs the copy only when the request
 * succeeds and the result validates. `Execute` clones the state, a `Transaction` dispatches on the
 * request kind and edits the clone, and a refusal comes back as a code with the clone thrown away.
 * Operations that bring items in share `Add`, and those that take units out mostly share `Reduce`,
 * which also keeps equipment slots in step. The two permission classes answer whether a definition
 * may go into a slot, one from lists in the definition and one by asking the RPG equipment rules.
 */
#include "rules/items/item_transactions.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "rules/items/item_persistence.h"
#include "rules/rpg/equipment.h"

namespace vuldo {

namespace {

using Kind = VuldoItemTransactionKindV01;
using Result = VuldoItemTransactionResultV01;

// Matched exactly against `ArtifactId`, so the spelling has to follow the stored form with
// upper-case digits.
constexpr std::string_view kCofferArtifactId = "0x8D";

// Subtracts `amount` from the stack at `index`; a stack that went whole leaves its list and every slot.
void Reduce(std::vector<VuldoItemInstanceV01>& items, std::size_t index, std::int32_t amount,
            VuldoEquipmentStateV01* equipment) {
  auto& item = items[index];
  item.Quantity -= amount;
  if (item.Quantity > 0) return;
  // Slots are cleared before the erase because `item` refers into the vector and would no longer
  // name this item afterwards. Containers pass null here, as their contents are never worn.
  if (equipment) equipment->UnequipEverywhere(item.ItemInstanceId);
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

// Gives a position instead of a pointer, which `Reduce` needs for erasing. The position is stale
// once an earlier element is removed.
std::optional<std::size_t> IndexOf(const std::vector<VuldoItemInstanceV01>& items, std::string_view id) {
  auto found =
      std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.ItemInstanceId == id; });
  if (found == items.end()) return std::nullopt;
  return static_cast<std::size_t>(found - items.begin());
}

// The amount a removal or transfer moves: below 1 is the whole stack.
std::int32_t MovedAmount(std::int32_t requested, const VuldoItemInstanceV01& item) {
  // For a stack of 5, a request of 0 gives 5 and a request of 3 gives 3. A request of 8 is
  // returned as 8; callers must compare it with the stack and refuse.
  return requested < 1 ? item.Quantity : requested;
}

// Performs one request directly on the state it is given. Methods may fail after they have already
// changed something, so it must be handed a working copy that is dropped on failure, as `Execute`
// does.
class Transaction {
 public:
  Transaction(VuldoItemRuntimeStateV01& state, const VuldoItemCatalogV01& catalog,
              const IVuldoEquipmentPermissionAuthorityV01& permissions,
              const VuldoItemTransactionRequestV01& request)
      : state_(state), catalog_(catalog), permissions_(permissions), request_(request) {}

  Result Apply() {
    switch (request_.Kind) {
      case Kind::Add:
        return request_.Item ? Add(*request_.Item) : Fail("INVALID_ITEM");
      case Kind::Remove:
      case Kind::Destroy:
        return Remove(request_.ItemInstanceId, request_.Amount);
      case Kind::PickupWorldItem:
        return Pickup();
      case Kind::TransferFromContainer:
        return TransferFromContainer();
      case Kind::TransferToContainer:
        return TransferToContainer();
      case Kind::Drop:
        return Drop();
      case Kind::SplitQuantity:
        return Split();
      case Kind::MergeQuantity:
        return Merge();
      case Kind::UseConsumable:
        return UseConsumable();
      case Kind::Equip:
        return Equip();
      case Kind::Unequip:
        return Unequip();
      case Kind::GainGold:
      case Kind::SpendGold:
        return ChangeGold();
      case Kind::ModifyCondition:
        return ModifyCondition();
      case Kind::ModifyCharges:
        return ModifyCharges();
    }
    // Reached only when the kind holds a number outside the enumerators, since every named kind
    // returns from the switch.
    return Fail("UNSUPPORTED_TRANSACTION");
  }

 private:
  Result Fail(std::string_view code) const { return {request_.TransactionId, false, std::string(code), {}}; }
  Result Ok(std::string item_id) const {
    return {request_.TransactionId, true, std::string(Result::CommittedCode), std::move(item_id)};
  }

  auto& Items() { return state_.Inventory.Items; }

  // Records an acquired artifact and refuses a second copy in the inventory. `Add` calls it after
  // the item is in place, so the entry with the same instance id must be skipped or the item would
  // collide with itself. The refusal is thrown, and `Execute` turns it into a result code.
  void RegisterArtifact(const VuldoItemInstanceV01& entering) {
    if (IsBlank(entering.ArtifactId)) return;
    const bool duplicate = std::any_of(Items().begin(), Items().end(), [&](const auto& item) {
      return item.ArtifactId == entering.ArtifactId && item.ItemInstanceId != entering.ItemInstanceId;
    });
    RequireOperation(!duplicate, "DUPLICATE_ARTIFACT_IDENTITY");
    state_.ArtifactIdentities.insert(entering.ArtifactId);
  }

  // Puts an item into the inventory, trying in turn the gold counter, an existing stack and a new
  // entry. Pickups and container transfers pass through here too, so a rule added here applies to
  // them as well.
  Result Add(const VuldoItemInstanceV01& item) {
    if (item.Quantity < 1 || IsBlank(item.ItemInstanceId)) return Fail("INVALID_ITEM");
    const auto& definition = catalog_.Require(item.ItemDefinitionId);
    // Gold never takes an inventory entry, so it is accepted even when the inventory is full and
    // skips the duplicate id test.
    if (definition.Family == VuldoItemFamilyV01::Gold) {
      state_.Inventory.Gold = CheckedAdd(state_.Inventory.Gold, item.Quantity);
      return Ok(item.ItemInstanceId);
    }
    if (state_.Inventory.Find(item.ItemInstanceId)) return Fail("DUPLICATE_INSTANCE_ID");
    if (definition.Stackable) {
      for (auto& existing : Items()) {
        // A stack takes the whole quantity or none of it. With a maximum of 20, a stack of 15
        // accepts 5 but is passed over for 6. The sum is made in 64 bits so that it cannot wrap.
        if (!existing.StackCompatible(item) ||
            static_cast<std::int64_t>(existing.Quantity) + item.Quantity > definition.MaximumQuantity)
          continue;
        existing.Quantity += item.Quantity;
        std::string joined = existing.ItemInstanceId;
        // A compatible stack carries the same artifact id under another instance id, so this call
        // refuses any item with an artifact id that was about to be stacked.
        RegisterArtifact(item);
        return Ok(std::move(joined));
      }
    }
    // Tested after the stacking attempt, so a full inventory can still take units that fit an
    // existing stack.
    if (static_cast<std::int64_t>(Items().size()) < state_.Inventory.Capacity) {
      Items().push_back(item);
      RegisterArtifact(item);
      return Ok(item.ItemInstanceId);
    }
    return Fail("INVENTORY_FULL");
  }

  Result Remove(std::string_view id, std::int32_t requested) {
    const auto index = IndexOf(Items(), id);
    if (!index) return Fail("ITEM_OR_QUANTITY_NOT_FOUND");
    const std::int32_t amount = MovedAmount(requested, Items()[*index]);
    if (amount > Items()[*index].Quantity) return Fail("ITEM_OR_QUANTITY_NOT_FOUND");
    // The id is copied out before `Reduce`, which may erase the item that holds it.
    std::string item_id = Items()[*index].ItemInstanceId;
    Reduce(Items(), *index, amount, &state_.Equipment);
    return Ok(std::move(item_id));
  }

  Result Pickup() {
    auto* record = state_.FindWorldItem(request_.OwnerInstanceId);
    // A record is refused when it is already collected or when its world or map generation is not
    // the current one, so items of a map that was left behind cannot be taken.
    if (!record || record->Collected || !state_.IsActive(record->WorldGenerationId, record->MapGenerationId))
      return Fail("WORLD_ITEM_NOT_AVAILABLE");
    const VuldoItemInstanceV01 item = record->Item;
    auto added = Add(item);
    // On refusal the record stays uncollected. A door key record ends here too: its empty item has
    // no instance id, and `Add` answers INVALID_ITEM.
    if (!added.Committed) return added;
    // `Add` leaves the world records where they are.
    record->Collected = true;
    return Ok(item.ItemInstanceId);
  }

  VuldoContainerInstanceV01* ActiveContainer() {
    auto* container = state_.FindContainer(request_.OwnerInstanceId);
    if (!container || !state_.IsActive(container->WorldGenerationId, container->MapGenerationId))
      return nullptr;
    return container;
  }

  Result TransferFromContainer() {
    auto* container = ActiveContainer();
    const auto index = container ? IndexOf(container->Contents, request_.ItemInstanceId) : std::nullopt;
    if (!index) return Fail("CONTAINER_ITEM_NOT_FOUND");
    const VuldoItemInstanceV01 source = container->Contents[*index];
    const std::int32_t amount = MovedAmount(request_.Amount, source);
    // The lower bound matters when the whole stack is requested, because the amount is then the
    // stack's stored quantity, which could itself be below 1.
    if (amount <= 0 || amount > source.Quantity) return Fail("CONTAINER_ITEM_NOT_FOUND");

    std::string result_id;
    if (catalog_.Require(source.ItemDefinitionId).Family == VuldoItemFamilyV01::Gold) {
      // Gold is checked against the 32-bit limit here, so exceeding it gives a refusal code. Only
      // `amount` is credited, and the rest stays in the container.
      if (static_cast<std::int64_t>(state_.Inventory.Gold) + amount >
          std::numeric_limits<std::int32_t>::max())
        return Fail("GOLD_LIMIT_EXCEEDED");
      state_.Inventory.Gold += amount;
      result_id = source.ItemInstanceId;
    } else {
      VuldoItemInstanceV01 copy = source;
      copy.Quantity = amount;
      // A partial transfer needs a new id because the remainder keeps the old one. Taking 3 of 10
      // leaves 7 under the original id and moves 3 under the id with ":split:" and the transaction
      // id appended. A full transfer keeps its id.
      if (amount < source.Quantity)
        copy.ItemInstanceId = source.ItemInstanceId + ":split:" + request_.TransactionId;
      auto added = Add(copy);
      if (!added.Committed) return added;
      // This is the id of the stack that absorbed the units when `Add` merged them, not
      // necessarily the id of the copy.
      result_id = std::move(added.ItemInstanceId);
    }
    // `Add` touches only the inventory, so the container and its index still stand.
    Reduce(container->Contents, *index, amount, nullptr);
    container->Opened = true;
    if (container->Contents.empty()) container->Looted = true;
    return Ok(std::move(result_id));
  }

  Result TransferToContainer() {
    auto* container = ActiveContainer();
    const auto index = IndexOf(Items(), request_.ItemInstanceId);
    if (!container || !index) return Fail("TRANSFER_NOT_AVAILABLE");
    const std::int32_t amount = MovedAmount(request_.Amount, Items()[*index]);
    if (amount <= 0 || amount > Items()[*index].Quantity) return Fail("TRANSFER_NOT_AVAILABLE");
    VuldoItemInstanceV01 copy = Items()[*index];
    // Compared before `copy.Quantity` is overwritten in the next statement; afterwards the two
    // would be equal and a partial move would keep the original id.
    if (amount < copy.Quantity) copy.ItemInstanceId += ":container:" + request_.TransactionId;
    copy.Quantity = amount;
    std::string copy_id = copy.ItemInstanceId;
    container->Contents.push_back(std::move(copy));
    // When the whole stack leaves, this also clears the slots that held it. After a partial move
    // the remainder keeps its id and therefore its slot.
    Reduce(Items(), *index, amount, &state_.Equipment);
    container->Opened = true;
    // The container holds something again, so an earlier emptying no longer counts.
    container->Looted = false;
    return Ok(std::move(copy_id));
  }

  Result Drop() {
    const auto index = IndexOf(Items(), request_.ItemInstanceId);
    if (!index) return Fail("DROP_ITEM_NOT_FOUND");
    const std::int32_t amount = MovedAmount(request_.Amount, Items()[*index]);
    if (amount <= 0 || amount > Items()[*index].Quantity) return Fail("DROP_ITEM_NOT_FOUND");
    VuldoItemInstanceV01 copy = Items()[*index];
    if (amount < copy.Quantity) copy.ItemInstanceId += ":drop:" + request_.TransactionId;
    copy.Quantity = amount;
    const std::string record_id =
        IsBlank(request_.OwnerInstanceId)
            ? fmt::format("DROP:{}:{}", state_.MapGenerationId, request_.TransactionId)
            : request_.OwnerInstanceId;
    // Checked before anything is added, so a record id chosen by the caller cannot produce two
    // world items that `FindWorldItem` is unable to tell apart.
    if (state_.FindWorldItem(record_id)) return Fail("DUPLICATE_WORLD_INSTANCE_ID");
    std::string copy_id = copy.ItemInstanceId;
    // Only generations, source and item are filled in. Map, level and coordinates keep their
    // defaults and are not set by the transaction.
    VuldoWorldItemInstanceV01 record;
    record.StableInstanceId = record_id;
    record.WorldGenerationId = state_.WorldGenerationId;
    record.MapGenerationId = state_.MapGenerationId;
    record.SourceRecord = std::string(VuldoWorldItemInstanceV01::PlayerDropSource);
    record.Item = std::move(copy);
    state_.WorldItems.push_back(std::move(record));
    Reduce(Items(), *index, amount, &state_.Equipment);
    return Ok(std::move(copy_id));
  }

  Result Split() {
    auto* item = state_.Inventory.Find(request_.ItemInstanceId);
    // Splitting takes the amount literally and has no whole-stack shorthand: it must lie between 1
    // and one less than the quantity. A free entry is required because the new part takes one of
    // its own.
    if (!item || request_.Amount <= 0 || request_.Amount >= item->Quantity ||
        static_cast<std::int64_t>(Items().size()) >= state_.Inventory.Capacity)
      return Fail("SPLIT_NOT_ALLOWED");
    if (!catalog_.Require(item->ItemDefinitionId).Stackable) return Fail("ITEM_NOT_STACKABLE");
    VuldoItemInstanceV01 copy = *item;
    copy.ItemInstanceId += ":split:" + request_.TransactionId;
    copy.Quantity = request_.Amount;
    // The source stack is reduced before the push, since growing the vector may move its elements
    // and leave `item` dangling. Splitting 4 from 10 leaves 6 here and adds a new entry of 4.
    item->Quantity -= request_.Amount;
    std::string copy_id = copy.ItemInstanceId;
    Items().push_back(std::move(copy));
    return Ok(std::move(copy_id));
  }

  Result Merge() {
    auto* first = state_.Inventory.Find(request_.ItemInstanceId);
    const auto second = IndexOf(Items(), request_.SecondItemInstanceId);
    // Comparing addresses rejects a request that names the same item twice, which would otherwise
    // double the stack and then erase it.
    if (!first || !second || first == &Items()[*second] || !first->StackCompatible(Items()[*second]))
      return Fail("MERGE_NOT_ALLOWED");
    const auto& definition = catalog_.Require(first->ItemDefinitionId);
    if (!definition.Stackable ||
        static_cast<std::int64_t>(first->Quantity) + Items()[*second].Quantity > definition.MaximumQuantity)
      return Fail("MERGE_LIMIT");
    first->Quantity += Items()[*second].Quantity;
    // Copied before the erase: if the second item stands ahead of the first, the erase shifts the
    // elements and `first` no longer points to the merged stack.
    std::string first_id = first->ItemInstanceId;
    state_.Equipment.UnequipEverywhere(Items()[*second].ItemInstanceId);
    Items().erase(Items().begin() + static_cast<std::ptrdiff_t>(*second));
    return Ok(std::move(first_id));
  }

  // A potion is used up by removing one unit. Any other family spends one charge and stays in the
  // inventory, even when the last charge is gone.
  Result UseConsumable() {
    auto* item = state_.Inventory.Find(request_.ItemInstanceId);
    if (!item) return Fail("ITEM_NOT_FOUND");
    if (catalog_.Require(item->ItemDefinitionId).Family == VuldoItemFamilyV01::Potion)
      return Remove(request_.ItemInstanceId, 1);
    if (item->CurrentCharges && *item->CurrentCharges > 0) {
      --*item->CurrentCharges;
      return Ok(item->ItemInstanceId);
    }
    return Fail("ITEM_NOT_USABLE");
  }

  // An id that is not in the inventory counts as not two-handed.
  bool IsTwoHanded(std::string_view instance_id) {
    const auto* item = state_.Inventory.Find(instance_id);
    return item && catalog_.Require(item->ItemDefinitionId).Hands > 1;
  }

  Result Equip() {
    auto* item = state_.Inventory.Find(request_.ItemInstanceId);
    if (!item) return Fail("ITEM_NOT_FOUND");
    const auto& definition = catalog_.Require(item->ItemDefinitionId);
    const auto slot = request_.Slot == VuldoEquipmentSlotV01::None ? definition.EquipmentSlot : request_.Slot;
    // Only a present condition of 0 counts as broken; an item without a condition can be equipped.
    if (item->CurrentCondition && *item->CurrentCondition == 0) return Fail("ITEM_BROKEN");
    std::string rejection;
    if (!permissions_.CanEquip(definition, slot, rejection)) return Fail(rejection);
    auto& slots = state_.Equipment.EquippedInstanceBySlot;
    // A two-handed item empties both hands before it takes its slot, so neither a shield nor
    // another weapon remains beside it.
    if (definition.Hands > 1) {
      slots.erase(VuldoEquipmentSlotV01::Shield);
      slots.erase(VuldoEquipmentSlotV01::WeaponHand);
    }
    if (slot == VuldoEquipmentSlotV01::Shield) {
      auto wielded = slots.find(VuldoEquipmentSlotV01::WeaponHand);
      // The reverse case is refused, not resolved: equipping a shield does not push out a
      // two-handed weapon.
      if (wielded != slots.end() && IsTwoHanded(wielded->second)) return Fail("TWO_HANDED_WEAPON_CONFLICT");
    }
    slots.insert_or_assign(slot, item->ItemInstanceId);
    return Ok(item->ItemInstanceId);
  }

  Result Unequip() {
    auto& slots = state_.Equipment.EquippedInstanceBySlot;
    auto held = std::find_if(slots.begin(), slots.end(),
                             [&](const auto& entry) { return entry.second == request_.ItemInstanceId; });
    if (held == slots.end()) return Fail("ITEM_NOT_EQUIPPED");
    slots.erase(held);
    return Ok(request_.ItemInstanceId);
  }

  Result ChangeGold() {
    const bool spend = request_.Kind == Kind::SpendGold;
    // Amounts start at 1, so a negative amount cannot turn a gain into a loss. Spending may reach
    // exactly the gold held: 100 of 100 leaves 0, while 101 is rejected.
    if (request_.Amount < 1 || (spend && request_.Amount > state_.Inventory.Gold))
      return Fail("GOLD_TRANSACTION_REJECTED");
    state_.Inventory.Gold =
        spend ? state_.Inventory.Gold - request_.Amount : CheckedAdd(state_.Inventory.Gold, request_.Amount);
    return Ok({});
  }

  Result ModifyCondition() {
    auto* item = state_.Inventory.Find(request_.ItemInstanceId);
    if (!item || !item->CurrentCondition) return Fail("ITEM_HAS_NO_CONDITION");
    // Widened to 64 bits so that a large change cannot overflow before it is clamped.
    const std::int64_t changed = static_cast<std::int64_t>(*item->CurrentCondition) + request_.Amount;
    if (item->MaximumCondition) {
      item->CurrentCondition =
          static_cast<std::int32_t>(std::clamp<std::int64_t>(changed, 0, *item->MaximumCondition));
      std::string id = item->ItemInstanceId;
      // An item worn down to 0 leaves its slots, in line with `Equip` refusing broken items. With
      // condition 5 of 20, a change of -8 clamps to 0 and unequips it.
      if (*item->CurrentCondition == 0) state_.Equipment.UnequipEverywhere(id);
      return Ok(std::move(id));
    }
    // The coffer has no maximum, so it gets its own rule: its counter may only fall, and not below
    // 0. From 1 a change of -1 gives 0; from 0 the same change is refused instead of clamped.
    if (item->ArtifactId == kCofferArtifactId && request_.Amount < 0 && *item->CurrentCondition >= 0 &&
        changed >= 0) {
      item->CurrentCondition = static_cast<std::int32_t>(changed);
      return Ok(item->ItemInstanceId);
    }
    return Fail("ITEM_HAS_NO_CONDITION");
  }

  Result ModifyCharges() {
    auto* item = state_.Inventory.Find(request_.ItemInstanceId);
    if (!item || !item->CurrentCharges || !item->MaximumCharges) return Fail("ITEM_HAS_NO_CHARGES");
    const std::int64_t changed = static_cast<std::int64_t>(*item->CurrentCharges) + request_.Amount;
    // Clamps to the range from 0 to the maximum: 3 of 5 charges with a change of +4 gives 5. The
    // transaction commits even when clamping leaves the number as it was.
    item->CurrentCharges =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(changed, 0, *item->MaximumCharges));
    return Ok(item->ItemInstanceId);
  }

  VuldoItemRuntimeStateV01& state_;
  const VuldoItemCatalogV01& catalog_;
  const IVuldoEquipmentPermissionAuthorityV01& permissions_;
  const VuldoItemTransactionRequestV01& request_;
};

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Fails with an overflow error, which `Execute` does not turn into a refusal code, so an id such
// as 300 surfaces as an exception.
std::uint8_t ByteOrOverflow(std::int32_t value) {
  if (value < 0 || value > 255) Throw(ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  return static_cast<std::uint8_t>(value);
}

}  // namespace

// The tests form one chain, so the first failing rule supplies the code. An empty allowed list
// means no restriction, and an id that is both allowed and forbidden is refused.
bool VuldoDefinitionEquipmentPermissionAuthorityV01::CanEquip(const VuldoItemDefinitionV01& definition,
                                                              VuldoEquipmentSlotV01 slot,
                                                              std::string& rejection) const {
  rejection.clear();
  if (!definition.IsEquippable() || definition.EquipmentSlot != slot)
    rejection = "SLOT_NOT_ALLOWED";
  else if (!definition.AllowedClassIds.empty() && !Contains(definition.AllowedClassIds, ClassId))
    rejection = "CLASS_NOT_ALLOWED";
  else if (Contains(definition.ForbiddenClassIds, ClassId))
    rejection = "CLASS_FORBIDDEN";
  else if (!definition.AllowedRaceIds.empty() && !Contains(definition.AllowedRaceIds, RaceId))
    rejection = "RACE_NOT_ALLOWED";
  else if (Contains(definition.ForbiddenRaceIds, RaceId))
    rejection = "RACE_FORBIDDEN";
  return rejection.empty();
}

bool VuldoAcceptedRpgEquipmentPermissionAuthorityV01::CanEquip(const VuldoItemDefinitionV01& definition,
                                                               VuldoEquipmentSlotV01 slot,
                                                               std::string& rejection) const {
  rejection.clear();
  if (!definition.IsEquippable() || definition.EquipmentSlot != slot) {
    rejection = "SLOT_NOT_ALLOWED";
    return false;
  }
  VuldoRpgItemStateV01 probe;
  probe.StableInstanceId = "EQUIPMENT-PERMISSION-PROBE";
  probe.ItemId = definition.ItemDefinitionId;
  probe.OriginalCategory =
      static_cast<VuldoRpgItemCategoryV01>(std::clamp(definition.OriginalCategory, 0, 3));
  probe.OriginalTypeId = ByteOrOverflow(definition.OriginalItemId);
  // A definition with 0 hands is presented as one-handed.
  probe.Hands = ByteOrOverflow(std::max(1, definition.Hands));
  // The probe is given an intact condition, so the answer does not reflect wear.
  // `Transaction::Equip` tests the real item for breakage before asking.
  probe.CurrentCondition = 1;
  probe.MaximumCondition = 1;
  const std::string material = ToUpper(definition.Material);
  probe.ArmorSubtype = material == "CHAIN" ? 1 : material == "LEATHER" ? 2 : 0;
  if (definition.Family == VuldoItemFamilyV01::Shield)
    probe.ShieldType = ByteOrOverflow(definition.OriginalItemId);
  return VuldoEquipmentRuntimeV01::CanEquip(registry_, state_, probe, rejection);
}

VuldoInventoryTransactionRuntimeV01::VuldoInventoryTransactionRuntimeV01(
    const VuldoItemCatalogV01& catalog, const IVuldoEquipmentPermissionAuthorityV01& permissions)
    : catalog_(catalog), permissions_(permissions) {
  // The catalog is checked once at construction, so a faulty one raises an error here and not in
  // the middle of play.
  catalog_.Validate();
}

VuldoItemTransactionResultV01 VuldoInventoryTransactionRuntimeV01::Execute(
    VuldoItemRuntimeStateV01& state, const VuldoItemTransactionRequestV01& request) const {
  if (IsBlank(request.TransactionId)) return {request.TransactionId, false, "TRANSACTION_ID_REQUIRED", {}};
  // Made outside the `try`, so a state that already fails the shape check raises an error instead
  // of returning a refusal.
  VuldoItemRuntimeStateV01 working = state.Clone();
  Result result;
  try {
    result = Transaction(working, catalog_, permissions_, request).Apply();
  } catch (const Error& error) {
    // Only invalid-operation errors count as refusals, with their message used as the code. Other
    // kinds, such as overflow, go on to the caller, and `state` is still unchanged.
    if (error.Kind() != ErrorKind::InvalidOperation) throw;
    result = {request.TransactionId, false, error.Message(), {}};
  }
  if (!result.Committed) return result;
  // Counted on the working copy and only for a commit: after a success 41 becomes 42, while a
  // refused request leaves 41.
  ++working.TransactionSequence;
  // The last gate before installing. It also runs outside the `try`, so a result that breaks the
  // rules throws and the caller's state keeps its old content.
  VuldoItemPersistenceV01::Validate(working, catalog_);
  state.CopyFrom(std::move(working));
  return result;
}

}  // namespace vuldo
