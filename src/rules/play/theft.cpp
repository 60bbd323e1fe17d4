/*
 * Resolves lockpicking, shop theft, sneaking into inn rooms and pickpocketing as transactions that
 * can be repeated without a second roll. Each attempt first returns the receipt already stored
 * under its transaction id; otherwise it checks its preconditions, rolls, and records a receipt,
 * for refusals too. Lock attempts work on the live character, while the other attempts roll on a
 * copy and write it back whether they succeed or not. Changes to items and commerce are made on
 * copies and reach the live state only after a success, so a failure part way leaves no half-made
 * theft.
 */
#include "rules/play/theft.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/text/strings.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/commerce/service_prices.h"
#include "rules/items/item_projection.h"
#include "rules/play/thieving.h"
#include "rules/rpg/persistence.h"

namespace vuldo {
namespace {

using Outcome = VuldoTheftOutcomeKindV01;
namespace thieving = VuldoOriginalThievingRuntimeV01;

// One row per kind of attempt, from which `FromAttempt` picks the outcome and its code. The rows
// below are filled by position, so a change of the member order has to be made in them too.
struct AttemptCodes {
  Outcome Success, FailedUnnoticed, FailedNoticed;
  const char* SuccessCode;
  const char* FailedUnnoticedCode;
  const char* FailedNoticedCode;
};

constexpr AttemptCodes BuildingLock{
    Outcome::LockpickSuccess,    Outcome::LockpickFailedUnnoticed,     Outcome::LockpickFailedNoticed,
    "BUILDING_LOCKPICK_SUCCESS", "BUILDING_LOCKPICK_FAILED_UNNOTICED", "BUILDING_LOCKPICK_FAILED_NOTICED"};
constexpr AttemptCodes DoorLock{Outcome::LockpickSuccess,       Outcome::LockpickFailedUnnoticed,
                                Outcome::LockpickFailedNoticed, "LOCKPICK_SUCCESS",
                                "LOCKPICK_FAILED_UNNOTICED",    "LOCKPICK_FAILED_NOTICED"};
constexpr AttemptCodes ShopTheft{Outcome::ShopTheftSuccess,       Outcome::ShopTheftFailedUnnoticed,
                                 Outcome::ShopTheftFailedNoticed, "SHOP_THEFT_SUCCESS",
                                 "SHOP_THEFT_FAILED_UNNOTICED",   "SHOP_THEFT_FAILED_NOTICED"};
constexpr AttemptCodes InnSneak{
    Outcome::TheftSuccess,    Outcome::TheftFailedUnnoticed,     Outcome::TheftFailedNoticed,
    "INN_ROOM_SNEAK_SUCCESS", "INN_ROOM_SNEAK_FAILED_UNNOTICED", "INN_ROOM_SNEAK_FAILED_NOTICED"};
// The success code stands for finding nothing; `AttemptCitizenPickpocket` replaces it when the
// purse roll yields gold or the gold does not fit.
constexpr AttemptCodes Pickpocket{Outcome::PickpocketSuccess,       Outcome::PickpocketFailedUnnoticed,
                                  Outcome::PickpocketFailedNoticed, "PICKPOCKET_SUCCESS_NOTHING_USEFUL",
                                  "PICKPOCKET_FAILED_UNNOTICED",    "PICKPOCKET_FAILED_NOTICED"};

// Fills only identity, outcome and code. The attempts use it directly for refusals made before any
// roll, whose other members keep the receipt's defaults.
VuldoTheftTransactionReceiptV01 Basic(std::string_view transaction_id, std::string_view target,
                                      Outcome outcome, std::string_view code) {
  VuldoTheftTransactionReceiptV01 receipt;
  receipt.TransactionId = std::string(transaction_id);
  receipt.TargetStableId = std::string(target);
  receipt.Outcome = outcome;
  receipt.ResultCode = std::string(code);
  return receipt;
}

// Success is tested before notice, so the noticed outcome belongs to failures only. `Committed` is
// provisional here: shop theft and pickpocketing take it back when the loot cannot be stored.
// Difficulty, gold and versions are left to the caller.
VuldoTheftTransactionReceiptV01 FromAttempt(std::string_view transaction_id, std::string_view target,
                                            const VuldoThievingAttemptV01& attempt,
                                            const AttemptCodes& codes) {
  VuldoTheftTransactionReceiptV01 receipt =
      attempt.Success   ? Basic(transaction_id, target, codes.Success, codes.SuccessCode)
      : attempt.Noticed ? Basic(transaction_id, target, codes.FailedNoticed, codes.FailedNoticedCode)
                        : Basic(transaction_id, target, codes.FailedUnnoticed, codes.FailedUnnoticedCode);
  receipt.Committed = attempt.Success;
  receipt.Noticed = attempt.Noticed;
  receipt.ChancePercent = attempt.ChancePercent;
  receipt.AttemptRoll = attempt.AttemptRoll;
  receipt.NoticeRoll = attempt.NoticeRoll;
  return receipt;
}

// Files the receipt under its own transaction id, which is what lets `Stored` answer a repeated
// request. The returned reference points into `theft`; the attempts hand out a copy.
const VuldoTheftTransactionReceiptV01& Record(VuldoTheftStateV01& theft,
                                              VuldoTheftTransactionReceiptV01 receipt) {
  return theft.Receipts.insert_or_assign(receipt.TransactionId, std::move(receipt)).first->second;
}

const VuldoTheftTransactionReceiptV01* Stored(const VuldoTheftStateV01& theft,
                                              std::string_view transaction_id) {
  const auto found = theft.Receipts.find(std::string(transaction_id));
  return found == theft.Receipts.end() ? nullptr : &found->second;
}

// Commits a working copy of the commerce state: everything but the unsaved blessing bookkeeping.
void CommitCommerce(VuldoCommerceStateV01& commerce, VuldoCommerceStateV01&& copy) {
  // A member that is not listed here keeps its live value, even if the working copy changed it.
  commerce.SchemaId = std::move(copy.SchemaId);
  commerce.PlayerStateVersion = copy.PlayerStateVersion;
  commerce.TransactionSequence = copy.TransactionSequence;
  commerce.Services = std::move(copy.Services);
  commerce.ReceiptHistory = std::move(copy.ReceiptHistory);
  commerce.Negotiations = std::move(copy.Negotiations);
}

// The service of that id and family whose versions the request saw, or null.
VuldoServiceInstanceStateV01* FreshService(VuldoCommerceStateV01& commerce, std::string_view service_id,
                                           VuldoServiceFamilyV01 family, std::int64_t expected_player_version,
                                           std::int64_t expected_service_version) {
  const auto found = commerce.Services.find(std::string(service_id));
  if (found == commerce.Services.end()) return nullptr;
  VuldoServiceInstanceStateV01& service = found->second;
  // A request that saw player version 7 is refused once the player is at 8, and the same holds for
  // the service version. A service of another family gets the same null answer, so callers report
  // it as stale.
  if (service.Family != family || commerce.PlayerStateVersion != expected_player_version ||
      service.Version != expected_service_version)
    return nullptr;
  return &service;
}

// Before and after start out equal, which is the right record for an attempt that changes nothing.
// `BumpVersions` later raises the after values alone. Gold is the same on both sides because
// neither shop theft nor the inn sneak moves any.
void RecordVersions(VuldoTheftTransactionReceiptV01& receipt, const VuldoCommerceStateV01& commerce,
                    const VuldoServiceInstanceStateV01& service, std::uint32_t gold) {
  receipt.GoldBefore = gold;
  receipt.GoldAfter = gold;
  receipt.PlayerStateVersionBefore = commerce.PlayerStateVersion;
  receipt.PlayerStateVersionAfter = commerce.PlayerStateVersion;
  receipt.ServiceStateVersionBefore = service.Version;
  receipt.ServiceStateVersionAfter = service.Version;
}

// A committed change of one venue, seen from the player's side too.
void BumpVersions(VuldoCommerceStateV01& commerce, VuldoServiceInstanceStateV01& service,
                  VuldoTheftTransactionReceiptV01& receipt) {
  // Works on the commerce copy, before it is committed. A service at 4 and a player at 7 become 5
  // and 8, so other requests prepared against the old numbers turn stale.
  ++service.Version;
  ++commerce.PlayerStateVersion;
  ++commerce.TransactionSequence;
  receipt.Committed = true;
  receipt.PlayerStateVersionAfter = commerce.PlayerStateVersion;
  receipt.ServiceStateVersionAfter = service.Version;
}

}  // namespace

VuldoTheftRuntimeV01::VuldoTheftRuntimeV01(const VuldoItemCatalogV01& catalog,
                                           const IVuldoEquipmentPermissionAuthorityV01& equipment_authority)
    : catalog_(catalog), equipment_authority_(equipment_authority) {
  // The attempt methods do not repeat this check themselves.
  catalog_.Validate();
}

// The lock has no door object here: the receipt is the whole answer, and the caller has to act on
// it.
VuldoTheftTransactionReceiptV01 VuldoTheftRuntimeV01::AttemptBuildingLock(
    VuldoTheftStateV01& theft, VuldoGlobalRpgStateV01& rpg, std::string_view transaction_id,
    std::string_view map_id, std::string_view transition_id,
    const VuldoLockpickAdmissionV01& may_pick_now) const {
  // A repeated transaction id neither rolls again nor asks `may_pick_now` again.
  if (const auto* stored = Stored(theft, transaction_id)) return *stored;
  if (IsBlank(transaction_id) || IsBlank(map_id) || IsBlank(transition_id)) {
    return Record(theft, Basic(transaction_id, transition_id, Outcome::InvalidTarget,
                               "BUILDING_LOCK_IDENTITY_INVALID"));
  }
  // Has to come before `AttemptedLockIds` is read or extended, because failed tries count per map.
  theft.BindMap(map_id);
  // An absent callback refuses just as one that answers false. The refusal comes before the
  // difficulty roll and leaves the lock free for a later try.
  if (!may_pick_now || !may_pick_now())
    return Record(theft, Basic(transaction_id, transition_id, Outcome::NotLockpickable, "NOT_LOCKPICKABLE"));
  if (theft.AttemptedLockIds.contains(std::string(transition_id))) {
    return Record(
        theft, Basic(transaction_id, transition_id, Outcome::NotLockpickable, "LOCK_ALREADY_TRIED_THIS_MAP"));
  }
  // The difficulty is rolled first because the attempt needs it. Both calls take the live
  // character, so there is no copy to write back.
  const std::int32_t difficulty = thieving::RollBuildingLockDifficulty(rpg);
  const VuldoThievingAttemptV01 attempt = thieving::Attempt(rpg, difficulty);
  VuldoTheftTransactionReceiptV01 receipt = FromAttempt(transaction_id, transition_id, attempt, BuildingLock);
  receipt.TargetDifficulty = difficulty;
  // Only a failure bars the lock. After a success the same lock can be tried again under a new
  // transaction id.
  if (!attempt.Success) theft.AttemptedLockIds.insert(std::string(transition_id));
  return Record(theft, std::move(receipt));
}

// Works on the live door and character. A success clears `Locked` but does not open the door; a
// failure bars the lock for further tries on this map.
VuldoTheftTransactionReceiptV01 VuldoTheftRuntimeV01::AttemptDoorLock(VuldoTheftStateV01& theft,
                                                                      VuldoGlobalRpgStateV01& rpg,
                                                                      std::string_view transaction_id,
                                                                      std::string_view map_id,
                                                                      VuldoDoorStateV01& door) const {
  if (const auto* stored = Stored(theft, transaction_id)) return *stored;
  const std::string_view target = door.StableDoorId;
  theft.BindMap(map_id);
  if (!door.Locked)
    return Record(theft, Basic(transaction_id, target, Outcome::Unlocked, "ALREADY_UNLOCKED"));
  const bool needs_key = door.RequiredKeyId.has_value() || !IsBlank(door.RequiredItemId);
  // A door that names a key can still be picked if it has a lock level: with level 5 it goes on to
  // the attempt, with level 0 or none it answers that the key is required. Without a key, a
  // missing level or one below 1 is not lockpickable.
  if (needs_key && door.LockLevel.value_or(0) == 0)
    return Record(theft, Basic(transaction_id, target, Outcome::KeyRequired, "KEY_REQUIRED"));
  const std::int32_t difficulty = door.LockLevel.value_or(0);
  if (difficulty < 1)
    return Record(theft, Basic(transaction_id, target, Outcome::NotLockpickable, "NOT_LOCKPICKABLE"));
  if (theft.AttemptedLockIds.contains(door.StableDoorId)) {
    return Record(theft,
                  Basic(transaction_id, target, Outcome::NotLockpickable, "LOCK_ALREADY_TRIED_THIS_MAP"));
  }
  const VuldoThievingAttemptV01 attempt = thieving::Attempt(rpg, difficulty);
  VuldoTheftTransactionReceiptV01 receipt = FromAttempt(transaction_id, target, attempt, DoorLock);
  if (attempt.Success) {
    door.Locked = false;
  } else {
    theft.AttemptedLockIds.insert(door.StableDoorId);
  }
  return Record(theft, std::move(receipt));
}

// The roll alone does not decide the theft: the item must also fit the inventory. Stock, versions
// and items are therefore changed on copies and committed together once the item transaction has
// succeeded.
VuldoTheftTransactionReceiptV01 VuldoTheftRuntimeV01::AttemptShopTheft(
    VuldoTheftStateV01& theft, VuldoCommerceStateV01& commerce, VuldoItemRuntimeStateV01& items,
    VuldoGlobalRpgStateV01& rpg, const VuldoShopTheftRequestV01& request) const {
  const std::string_view target = request.StockEntryId;
  if (const auto* stored = Stored(theft, request.TransactionId)) return *stored;
  const VuldoServiceInstanceStateV01* service =
      FreshService(commerce, request.ServiceStableId, request.ServiceFamily,
                   request.ExpectedPlayerStateVersion, request.ExpectedServiceStateVersion);
  if (service == nullptr) {
    return Record(theft,
                  Basic(request.TransactionId, target, Outcome::StaleState, "STALE_SERVICE_OR_PLAYER_STATE"));
  }
  // A requested quantity of 0 or less counts as one piece.
  const std::int32_t quantity = std::max(1, request.Quantity);
  const VuldoCommerceStockEntryV01* row = service->FindStock(request.StockEntryId);
  const auto kind =
      row ? VuldoCommerceRuntimeV01::ResolveStockKind(*row) : VuldoCommerceStockKindV01::Unspecified;
  // The kind of stock must match the kind of shop: equipment in an equipment store, magic items in
  // a mages guild. Asking for 4 of a row of 3 is refused as a whole, not cut down to 3.
  const bool stealable = row != nullptr && row->Quantity >= quantity && request.TargetDifficulty > 0 &&
                         ((kind == VuldoCommerceStockKindV01::Equipment &&
                           service->Family == VuldoServiceFamilyV01::EquipmentStore) ||
                          (kind == VuldoCommerceStockKindV01::MagesGuildMagicItem &&
                           service->Family == VuldoServiceFamilyV01::MagesGuild));
  if (!stealable)
    return Record(theft,
                  Basic(request.TransactionId, target, Outcome::NotStealable, "SHOP_STOCK_NOT_STEALABLE"));

  VuldoItemRuntimeStateV01 item_copy = items.Clone();
  VuldoCommerceStateV01 commerce_copy = commerce.Clone();
  VuldoGlobalRpgStateV01 character = VuldoGlobalRpgPersistenceV01::CheckedCopy(rpg);
  const VuldoThievingAttemptV01 attempt = thieving::Attempt(character, request.TargetDifficulty);
  VuldoTheftTransactionReceiptV01 receipt = FromAttempt(request.TransactionId, target, attempt, ShopTheft);
  receipt.TargetDifficulty = request.TargetDifficulty;
  // Reads the live versions, so the before values hold whatever happens to the copies below.
  RecordVersions(receipt, commerce, *service, character.Gold);

  if (attempt.Success) {
    VuldoItemInstanceV01 stolen = row->Item.Clone();
    // The stolen piece gets an id of its own, since the stock row may keep units of the same item.
    // Transaction "T1" gives the item "T1:THEFT" and the item transaction "T1:ITEM".
    stolen.ItemInstanceId = request.TransactionId + ":THEFT";
    stolen.Quantity = quantity;
    VuldoItemTransactionRequestV01 add;
    add.TransactionId = request.TransactionId + ":ITEM";
    add.Kind = VuldoItemTransactionKindV01::Add;
    add.Item = std::move(stolen);
    const VuldoInventoryTransactionRuntimeV01 transactions(catalog_, equipment_authority_);
    const VuldoItemTransactionResultV01 added = transactions.Execute(item_copy, add);
    if (added.Committed) {
      // Looked up again in the copy, because `service` and `row` point into the live state, which
      // must not change yet.
      VuldoServiceInstanceStateV01& copied_service = commerce_copy.Services.at(request.ServiceStableId);
      VuldoCommerceStockEntryV01& copied_row = *copied_service.FindStock(request.StockEntryId);
      copied_row.Quantity -= quantity;
      // A row that is sold out is erased, which ends the life of `copied_row`; nothing may use it
      // after this.
      if (copied_row.Quantity == 0) {
        std::erase_if(copied_service.Stock, [&](const VuldoCommerceStockEntryV01& entry) {
          return entry.StockEntryId == request.StockEntryId;
        });
      }
      BumpVersions(commerce_copy, copied_service, receipt);
      // Has to run before `item_copy` is moved away in the next line, and before the character is
      // copied back at the end.
      VuldoItemRpgProjectionV01::Project(item_copy, catalog_, character);
      items.CopyFrom(std::move(item_copy));
      // Replaces the live services, so `service` and `row` must not be used from here on.
      CommitCommerce(commerce, std::move(commerce_copy));
    } else {
      // The roll succeeded but the item could not be added. The receipt keeps its roll values,
      // while the code of the item transaction replaces the success code and the versions stay
      // equal.
      receipt.Outcome = added.Code == "INVENTORY_FULL" ? Outcome::InventoryFull : Outcome::InvalidTarget;
      receipt.ResultCode = added.Code;
      receipt.Committed = false;
    }
  }
  // Runs after failures as well, so the random draws of the attempt stay spent and the next
  // attempt does not roll the same numbers.
  VuldoCommerceRuntimeV01::CopyRpgState(rpg, character);
  return Record(theft, std::move(receipt));
}

// A success books the room without payment: it sets the room's duration and expiry on the inn and
// leaves the gold as it was.
VuldoTheftTransactionReceiptV01 VuldoTheftRuntimeV01::AttemptInnRoomSneak(
    VuldoTheftStateV01& theft, VuldoCommerceStateV01& commerce, VuldoGlobalRpgStateV01& rpg,
    const VuldoInnRoomSneakRequestV01& request) const {
  const std::string_view service_id = request.ServiceStableId;
  if (const auto* stored = Stored(theft, request.TransactionId)) return *stored;
  const VuldoServiceInstanceStateV01* service =
      FreshService(commerce, service_id, VuldoServiceFamilyV01::Inn, request.ExpectedPlayerStateVersion,
                   request.ExpectedServiceStateVersion);
  if (service == nullptr)
    return Record(theft,
                  Basic(request.TransactionId, service_id, Outcome::StaleState, "STALE_INN_OR_PLAYER_STATE"));
  if (request.DurationDays == 0 || request.TargetDifficulty <= 0) {
    return Record(theft, Basic(request.TransactionId, service_id, Outcome::NotStealable,
                               "INN_ROOM_SNEAK_NOT_AVAILABLE"));
  }
  try {
    // Called only for its check; the rate is not used. The requested index has to be valid even
    // when a success will draw another room.
    VuldoP27ServiceAuthorityV01::RequireInnRoomBaseRate(request.RoomIndex);
  } catch (const Error&) {
    return Record(theft,
                  Basic(request.TransactionId, service_id, Outcome::InvalidTarget, "INN_ROOM_INDEX_INVALID"));
  }

  VuldoCommerceStateV01 commerce_copy = commerce.Clone();
  VuldoGlobalRpgStateV01 character = VuldoGlobalRpgPersistenceV01::CheckedCopy(rpg);
  VuldoThievingAttemptV01 attempt = thieving::Attempt(character, request.TargetDifficulty);
  std::int32_t room = request.RoomIndex;
  // Continues the generator where the attempt left it and draws a room from 0 to 4. State and
  // count go back into the character, otherwise this draw would be repeated by the next roll. A
  // failed attempt makes no such draw and keeps the requested room.
  if (attempt.Success && request.ChooseRoomOnSuccess) {
    VuldoRpgRngV01 generator(character.RngState);
    generator.ConsumptionCount = character.RngConsumptionCount;
    room = generator.NextOriginalRangeExclusive(0, 5);
    character.RngState = generator.State;
    character.RngConsumptionCount = generator.ConsumptionCount;
    attempt.RngPoststate = generator.State;
    attempt.RngConsumptionAfter = generator.ConsumptionCount;
  }
  // Built only now because the room may have been drawn. Refusals above name the service alone;
  // from here the target reads like "INN-A:ROOM:3".
  const std::string target = fmt::format("{}:ROOM:{}", service_id, room);
  VuldoTheftTransactionReceiptV01 receipt = FromAttempt(request.TransactionId, target, attempt, InnSneak);
  receipt.TargetDifficulty = request.TargetDifficulty;
  RecordVersions(receipt, commerce, *service, character.Gold);

  if (attempt.Success) {
    VuldoServiceInstanceStateV01& copied_service = commerce_copy.Services.at(std::string(service_id));
    // The bound is in hours and has to fit a byte: 10 days give 240, while 11 days give 264 and
    // are capped at 255. The expiry below is computed from the days, not from this capped value.
    copied_service.RoomDurationBound =
        static_cast<std::uint8_t>(std::min<std::uint32_t>(255, std::uint32_t{request.DurationDays} * 24));
    copied_service.RoomPaidUntil =
        VuldoP27ServiceAuthorityV01::ComputeInnRoomExpiry(request.WorldTime, request.DurationDays);
    BumpVersions(commerce_copy, copied_service, receipt);
    CommitCommerce(commerce, std::move(commerce_copy));
  }
  VuldoCommerceRuntimeV01::CopyRpgState(rpg, character);
  return Record(theft, std::move(receipt));
}

// A successful roll only means that the hand was in the pocket; a second roll decides whether
// there is gold. The gold goes both to the character and to the item runtime's inventory.
VuldoTheftTransactionReceiptV01 VuldoTheftRuntimeV01::AttemptCitizenPickpocket(
    VuldoTheftStateV01& theft, VuldoItemRuntimeStateV01& items, VuldoGlobalRpgStateV01& rpg,
    std::string_view transaction_id, std::string_view citizen_stable_id, std::int32_t city_type_code) const {
  if (const auto* stored = Stored(theft, transaction_id)) return *stored;
  // The difficulty is 4 minus this code, so code 0 gives 4 and code 3 gives 1. Other codes are
  // refused before any roll.
  if (city_type_code < 0 || city_type_code > 3) {
    return Record(theft, Basic(transaction_id, citizen_stable_id, Outcome::AuthorityUnresolvedFailClosed,
                               "CITY_TYPE_DIFFICULTY_UNRESOLVED"));
  }
  VuldoGlobalRpgStateV01 character = VuldoGlobalRpgPersistenceV01::CheckedCopy(rpg);
  VuldoItemRuntimeStateV01 item_copy = items.Clone();
  const VuldoThievingAttemptV01 attempt = thieving::Attempt(character, 4 - city_type_code);
  VuldoTheftTransactionReceiptV01 receipt =
      FromAttempt(transaction_id, citizen_stable_id, attempt, Pickpocket);
  receipt.TargetDifficulty = 4 - city_type_code;
  receipt.GoldBefore = character.Gold;
  receipt.GoldAfter = character.Gold;

  if (attempt.Success) {
    VuldoRpgRngV01 generator(character.RngState);
    generator.ConsumptionCount = character.RngConsumptionCount;
    // Holds for 20000 of the 65536 possible values, about 31 percent. The amount is then 1 to 4
    // pieces.
    if (generator.NextUInt16() < 20000) {
      const std::int32_t gold = generator.NextBelow(4) + 1;
      // Compares against the limit minus the gain, because adding first could overflow. The two
      // purses have different limits and both must have room, or neither gets anything.
      const bool fits = character.Gold <= std::numeric_limits<std::uint32_t>::max() - gold &&
                        item_copy.Inventory.Gold <= std::numeric_limits<std::int32_t>::max() - gold;
      if (fits) {
        character.Gold += static_cast<std::uint32_t>(gold);
        item_copy.Inventory.Gold += gold;
        receipt.GoldAfter = character.Gold;
        receipt.ResultCode = fmt::format("PICKPOCKET_SUCCESS_GOLD_{}", gold);
      } else {
        // The pick itself worked, so the rolls stay in the receipt, but the transaction counts as
        // not committed and the items are left alone.
        receipt.ResultCode = "GOLD_LIMIT_EXCEEDED";
        receipt.Outcome = Outcome::InvalidTarget;
        receipt.Committed = false;
      }
    }
    // Written back even when no gold was found, since at least one draw has been used by then.
    character.RngState = generator.State;
    character.RngConsumptionCount = generator.ConsumptionCount;
    if (receipt.Committed) items.CopyFrom(std::move(item_copy));
  }
  // Carries the gold and the used draws to the live character; after a failed pick it carries just
  // what the attempt changed.
  VuldoCommerceRuntimeV01::CopyRpgState(rpg, character);
  return Record(theft, std::move(receipt));
}

}  // namespace vuldo
