// The requests and results of item transactions: every item action of play runs as one all-or-nothing
// transaction on the item state.
#pragma once

#include <cstdint>
#include <string>

#include "base/containers/enum_names.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"

namespace vuldo {

enum class VuldoItemTransactionKindV01 : std::int32_t {
  Add = 0,
  Remove = 1,
  PickupWorldItem = 2,
  TransferFromContainer = 3,
  TransferToContainer = 4,
  Drop = 5,
  SplitQuantity = 6,
  MergeQuantity = 7,
  UseConsumable = 8,
  Equip = 9,
  Unequip = 10,
  Destroy = 11,
  GainGold = 12,
  SpendGold = 13,
  ModifyCondition = 14,
  ModifyCharges = 15,
};
VULDO_ENUM(VuldoItemTransactionKindV01, Add, Remove, PickupWorldItem, TransferFromContainer,
           TransferToContainer, Drop, SplitQuantity, MergeQuantity, UseConsumable, Equip, Unequip, Destroy,
           GainGold, SpendGold, ModifyCondition, ModifyCharges)

struct VuldoItemTransactionRequestV01 {
  // Required: the caller's prefix, the session generation and the next sequence ("CONTAINER:{0}:{1}").
  std::string TransactionId;
  VuldoItemTransactionKindV01 Kind = VuldoItemTransactionKindV01::Add;
  std::string ItemInstanceId;
  // The second item of a merge.
  std::string SecondItemInstanceId;
  // The world item or container involved; for a drop, the id of the new world record (optional).
  std::string OwnerInstanceId;
  // The item to add.
  std::optional<VuldoItemInstanceV01> Item;
  // Quantity, gold, or a change of condition or charges. For removals and transfers below 1 is the whole
  // stack.
  std::int32_t Amount = 0;
  // `None` is the definition's own slot.
  VuldoEquipmentSlotV01 Slot = VuldoEquipmentSlotV01::None;
};

struct VuldoItemTransactionResultV01 {
  static constexpr std::string_view CommittedCode = "COMMITTED";

  std::string TransactionId;
  bool Committed = false;
  // "COMMITTED", or the refusal's code.
  std::string Code;
  // The item the transaction ended on; empty on failure.
  std::string ItemInstanceId;

  bool operator==(const VuldoItemTransactionResultV01&) const = default;
};

}  // namespace vuldo
