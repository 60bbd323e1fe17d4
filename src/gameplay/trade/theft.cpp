/*
 * Turns each theft the player tries into one transaction of the theft rules and deals with what
 * follows. Pockets, shop stock and inn rooms share a path: check the target, make sure of the
 * runtime, form an id, make the attempt, and let AfterAttempt project the result, report a noticed
 * theft and show the code. The shop and inn attempts act on the venue that Services has open.
 * Noticed receipts are remembered in the session, so a receipt can call the guards once at most.
 */
#include "gameplay/trade/theft.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/strings.h"
#include "newgame/universal_state.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

Theft::Theft(Session& session, const std::optional<BoundMap>& map, Services& services, const PlayerView& view,
             Hooks hooks)
    : session_(session), map_(map), services_(services), view_(view), hooks_(std::move(hooks)) {}

// The bindings are tested on every call because the attempts dereference them, but class and race
// are read only when a runtime is built.
void Theft::EnsureTheftRuntime() {
  RequireOperation(session_.Rpg != nullptr && session_.Engines != nullptr && session_.ItemCatalog != nullptr,
                   "UNIVERSAL_PRODUCT_STATE_NOT_BOUND");
  if (runtime_) return;
  permissions_.ClassId = std::to_string(session_.Rpg->ClassId);
  permissions_.RaceId = std::to_string(session_.Rpg->RaceId);
  runtime_ = std::make_unique<VuldoTheftRuntimeV01>(*session_.ItemCatalog, permissions_);
}

// Makes the next attempt build a new runtime, which reads the character's class and race again.
void Theft::DropTheftRuntime() { runtime_.reset(); }

std::int64_t Theft::SessionId() const { return session_.RequireState().ItemRuntime.GameSessionGenerationId; }

// Runs for a failed attempt too, since a failed one can still be noticed. The answer comes last,
// so the receipt's code follows whatever the steps before it do to the session.
void Theft::AfterAttempt(const VuldoTheftTransactionReceiptV01& receipt, bool project_vitals) {
  if (hooks_.SynchronizeProductProjection) hooks_.SynchronizeProductProjection();
  if (project_vitals) session_.ProjectCanonicalVitalsToPlayable();
  if (receipt.Noticed) SubmitNoticedTheft(receipt.TransactionId);
  session_.Answer(receipt.ResultCode);
}

bool Theft::HandleStealInteraction(VuldoPopulationInteractionRuntime* interaction) {
  if (interaction == nullptr || session_.Engines == nullptr || session_.Rpg == nullptr) {
    session_.Status = GameplayStatus::TheftAuthorityRequired;
    return false;
  }
  // Only a citizen goes on to the pickpocketing below. Containers and fixed items go to the
  // Interact hook, whose answer is returned; with the hook unset the result is false and the
  // status stays as it was.
  switch (interaction->Kind) {
    case VuldoPopulationInteractionKind::Container:
    case VuldoPopulationInteractionKind::FixedItem:
      return hooks_.Interact && hooks_.Interact(*interaction);
    case VuldoPopulationInteractionKind::CitizenNpc:
      break;
    default:
      session_.Status = GameplayStatus::NotStealable;
      return false;
  }
  if (!map_ || map_->Package == nullptr) {
    session_.Status = GameplayStatus::PickpocketLocationRequired;
    return false;
  }
  EnsureTheftRuntime();
  // In session 7 with next sequence 3, citizen K gives "PICKPOCKET:7:3:K". A noticed theft is
  // later told apart by this id.
  const std::string id =
      fmt::format("PICKPOCKET:{}:{}:{}", SessionId(), NextSequence(), interaction->StableInstanceId);
  // Outside the street families a pocket has no city type: the rules refuse -1 with their own code.
  const std::string& family = map_->Package->Identity.MapFamily;
  const std::int32_t city_type = SupportsSourceGuardResponse(family) ? SourceCityTypeIndex(family) : -1;
  const VuldoTheftTransactionReceiptV01 receipt =
      runtime_->AttemptCitizenPickpocket(session_.Engines->Theft, session_.RequireState().ItemRuntime,
                                         *session_.Rpg, id, interaction->StableInstanceId, city_type);
  // Passes false, so the vitals are not projected after a pickpocketing, whereas the shop and inn
  // attempts pass true.
  AfterAttempt(receipt, false);
  return receipt.Committed;
}

VuldoTheftTransactionReceiptV01 Theft::AttemptActiveServiceStockTheft(std::string_view stock_entry_id) {
  const VuldoServiceInstanceStateV01* service = services_.ActiveService();
  RequireOperation(service != nullptr, "ACTIVE_SERVICE_REQUIRED");
  if (service->Family != VuldoServiceFamilyV01::EquipmentStore &&
      service->Family != VuldoServiceFamilyV01::MagesGuild) {
    // Refused before an id is formed or the runtime is needed. This receipt bypasses AfterAttempt,
    // so the status does not change and no guard is called; the caller has to show the code
    // itself.
    VuldoTheftTransactionReceiptV01 refused;
    refused.TransactionId = "SHOP_THEFT_UNSUPPORTED_SERVICE";
    refused.Outcome = VuldoTheftOutcomeKindV01::NotStealable;
    refused.ResultCode = "SHOP_STOCK_NOT_STEALABLE";
    refused.TargetStableId = std::string(stock_entry_id);
    return refused;
  }
  EnsureTheftRuntime();
  VuldoShopTheftRequestV01 request;
  request.TransactionId = fmt::format("SHOP_THEFT:{}:{}:{}:{}", SessionId(), NextSequence(),
                                      service->ServiceStableId, stock_entry_id);
  request.ServiceStableId = service->ServiceStableId;
  request.StockEntryId = std::string(stock_entry_id);
  request.ServiceFamily = service->Family;
  request.Quantity = 1;
  // The difficulty is at least 1: a venue value of 0 or below gives 1, and 12 stays 12.
  request.TargetDifficulty = std::max<std::int32_t>(1, service->VenueValue);
  // Both versions are read just before the attempt, so the request describes the state that the
  // rules are about to work on.
  request.ExpectedPlayerStateVersion = session_.Engines->Commerce.PlayerStateVersion;
  request.ExpectedServiceStateVersion = service->Version;
  const VuldoTheftTransactionReceiptV01 receipt =
      runtime_->AttemptShopTheft(session_.Engines->Theft, session_.Engines->Commerce,
                                 session_.RequireState().ItemRuntime, *session_.Rpg, request);
  AfterAttempt(receipt, true);
  return receipt;
}

VuldoTheftTransactionReceiptV01 Theft::AttemptActiveInnRoomSneak(std::int32_t room_index, std::uint16_t days,
                                                                 bool choose_room_on_success) {
  const VuldoServiceInstanceStateV01* service = services_.ActiveService();
  RequireOperation(service != nullptr, "ACTIVE_SERVICE_REQUIRED");
  if (service->Family != VuldoServiceFamilyV01::Inn) {
    // Made by hand like the refused shop theft, and it too leaves the status and the guards alone.
    // The target is the venue, as no room has been tried.
    VuldoTheftTransactionReceiptV01 refused;
    refused.TransactionId = "INN_ROOM_SNEAK_UNSUPPORTED_SERVICE";
    refused.Outcome = VuldoTheftOutcomeKindV01::NotStealable;
    refused.ResultCode = "INN_ROOM_SNEAK_NOT_AVAILABLE";
    refused.TargetStableId = service->ServiceStableId;
    return refused;
  }
  EnsureTheftRuntime();
  VuldoInnRoomSneakRequestV01 request;
  request.TransactionId = fmt::format("INN_ROOM_SNEAK:{}:{}:{}:{}", SessionId(), NextSequence(),
                                      service->ServiceStableId, room_index);
  request.ServiceStableId = service->ServiceStableId;
  request.RoomIndex = room_index;
  request.ChooseRoomOnSuccess = choose_room_on_success;
  request.DurationDays = days;
  // The rest clock counts in 64 bits and the request takes 32, hence the checked conversion in
  // place of a plain cast, which would wrap.
  request.WorldTime = CheckedNarrow<std::uint32_t>(session_.RequireState().RestCamp.WorldMinutes);
  request.TargetDifficulty = std::max<std::int32_t>(1, service->VenueValue);
  request.ExpectedPlayerStateVersion = session_.Engines->Commerce.PlayerStateVersion;
  request.ExpectedServiceStateVersion = service->Version;
  // No item state is passed, unlike in the shop theft: what is at stake here is a room.
  const VuldoTheftTransactionReceiptV01 receipt = runtime_->AttemptInnRoomSneak(
      session_.Engines->Theft, session_.Engines->Commerce, *session_.Rpg, request);
  AfterAttempt(receipt, true);
  return receipt;
}

// True means that the receipt was new, not that guards are coming. A blank id gives false, and the
// same id submitted twice gives true and then false.
bool Theft::SubmitNoticedTheft(std::string_view receipt_id) {
  if (IsBlank(receipt_id)) return false;
  // Recorded before the alarm is looked at, so a receipt is used up even when there is no alarm or
  // a guard is already active, and cannot call the guards later.
  if (!session_.NoticedTheftGuardReceipts.insert(std::string(receipt_id)).second) return false;
  GuardAlarm* alarm = hooks_.Alarm ? hooks_.Alarm() : nullptr;
  if (alarm == nullptr || alarm->SourceActiveGuardResponseActorCount() >= 1) return true;
  // A call already on its way answers this theft too: arming it again would start its count anew, and a
  // thief caught at every try would hold the guards off for as long as the tries went on.
  if (alarm->GuardResponseQueued()) return true;
  // The call gets the cell where the player stands now, converted from world units; walking on
  // afterwards does not change the cell passed here.
  const VuldoPoint2 player = view_.PlayerPoint();
  alarm->ArmGuardResponse(GuardResponseCallbackKindV01::NoticedTheft,
                          VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.X),
                          VuldoCoordinateBridgeV01::VuldoUnitsToCell(player.Y));
  return true;
}

}  // namespace vuldo
