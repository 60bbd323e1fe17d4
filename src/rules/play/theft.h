// The five thefts as idempotent transactions: a building entrance's lock, a map door's lock, a shop's stock
// row, an inn room taken without paying, and a citizen's pocket.
//
// The first call with a transaction id decides and records a receipt; any later call with that id returns it
// unchanged, drawing nothing. Every refusal is a receipt, never an error. Shop, inn and pocket thefts work on
// copies of the commerce, item and character states and assign them back only as a whole; a failed attempt
// still commits the character, whose generator the rolls used. All draws come from the character's generator:
// a building lock takes 2 or 3, a door lock 1 or 2, a shop theft 1 or 2, an inn room 1 or 2 and one more for
// a chosen room, a pocket 1 or 2 and 1 or 2 more on success.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "rules/commerce/commerce_state.h"
#include "rules/items/item_definition.h"
#include "rules/items/item_state.h"
#include "rules/items/item_transactions.h"
#include "rules/play/doors.h"
#include "rules/play/theft_state.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

// Answers whether the entrance's lock may be picked now: the building access rules for the world minute.
using VuldoLockpickAdmissionV01 = std::function<bool()>;

// The catalog and the equipment authority must outlive the runtime.
class VuldoTheftRuntimeV01 {
 public:
  // Validates the catalog.
  VuldoTheftRuntimeV01(const VuldoItemCatalogV01& catalog,
                       const IVuldoEquipmentPermissionAuthorityV01& equipment_authority);

  // Draws the lock's difficulty 1..10, then attempts it. Without an admission, or when it refuses, the lock
  // is "NOT_LOCKPICKABLE". What a success opens is the caller's business.
  VuldoTheftTransactionReceiptV01 AttemptBuildingLock(VuldoTheftStateV01& theft, VuldoGlobalRpgStateV01& rpg,
                                                      std::string_view transaction_id,
                                                      std::string_view map_id, std::string_view transition_id,
                                                      const VuldoLockpickAdmissionV01& may_pick_now) const;
  // At the door's lock level; a success unlocks the door and leaves it closed.
  VuldoTheftTransactionReceiptV01 AttemptDoorLock(VuldoTheftStateV01& theft, VuldoGlobalRpgStateV01& rpg,
                                                  std::string_view transaction_id, std::string_view map_id,
                                                  VuldoDoorStateV01& door) const;
  // Equipment of an equipment store or magic items of the mages guild.
  VuldoTheftTransactionReceiptV01 AttemptShopTheft(VuldoTheftStateV01& theft, VuldoCommerceStateV01& commerce,
                                                   VuldoItemRuntimeStateV01& items,
                                                   VuldoGlobalRpgStateV01& rpg,
                                                   const VuldoShopTheftRequestV01& request) const;
  VuldoTheftTransactionReceiptV01 AttemptInnRoomSneak(VuldoTheftStateV01& theft,
                                                      VuldoCommerceStateV01& commerce,
                                                      VuldoGlobalRpgStateV01& rpg,
                                                      const VuldoInnRoomSneakRequestV01& request) const;
  // At difficulty 4 - city type (0..3); a success finds 1..4 gold in fewer than a third of pockets.
  VuldoTheftTransactionReceiptV01 AttemptCitizenPickpocket(
      VuldoTheftStateV01& theft, VuldoItemRuntimeStateV01& items, VuldoGlobalRpgStateV01& rpg,
      std::string_view transaction_id, std::string_view citizen_stable_id, std::int32_t city_type_code) const;

 private:
  const VuldoItemCatalogV01& catalog_;
  const IVuldoEquipmentPermissionAuthorityV01& equipment_authority_;
};

}  // namespace vuldo
