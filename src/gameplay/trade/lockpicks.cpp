/*
 * Hands attempts on locked doors and building entrances to the theft runtime and passes on what
 * comes back. Both attempts validate the target, make sure the theft runtime exists, build a
 * transaction id and roll, then submit a noticed theft, synchronize the projection and answer with
 * the result code. A picked door is also opened here, while a picked building only yields its
 * receipt for the caller to act on. Merely observing a locked building makes the difficulty roll
 * without an attempt.
 */
#include "gameplay/trade/lockpicks.h"

#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "maps/model/building_access.h"
#include "newgame/universal_state.h"
#include "rules/play/thieving.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"

namespace vuldo {
namespace {

// A refused target uses up no sequence number, so its id is a fixed text that can recur. It also
// returns before any answer is given to the session.
VuldoTheftTransactionReceiptV01 InvalidTarget(std::string id) {
  VuldoTheftTransactionReceiptV01 receipt;
  receipt.TransactionId = std::move(id);
  receipt.Outcome = VuldoTheftOutcomeKindV01::InvalidTarget;
  receipt.ResultCode = "INVALID_TARGET";
  return receipt;
}

}  // namespace

Lockpicks::Lockpicks(Session& session, const std::optional<BoundMap>& map, Theft& theft, Doors& doors,
                     std::function<void()> synchronize_product_projection)
    : session_(session),
      map_(map),
      theft_(theft),
      doors_(doors),
      synchronize_(std::move(synchronize_product_projection)) {}

void Lockpicks::Synchronize() {
  if (synchronize_) synchronize_();
}

// Compares addresses, so the transition has to be the very object the bound map's builder holds;
// an equal copy or one from another map does not pass.
bool Lockpicks::IsMapTransition(const VuldoMapTransitionRuntimeV01& transition) const {
  const NormalizedMapPrismGenerator* builder = map_ ? map_->Builder.Get() : nullptr;
  const NormalizedMapTransitionSet* set = builder != nullptr ? TransitionSetOf(*builder) : nullptr;
  if (set == nullptr) return false;
  for (const NormalizedMapTransitionRecord& record : set->Transitions())
    if (record.Runtime.Get() == &transition) return true;
  return false;
}

VuldoTheftTransactionReceiptV01 Lockpicks::TryLockpickDoorFromReview(std::int32_t index,
                                                                     engine::Vec3 opener) {
  // The door set is tested before DoorCount is asked, and a valid index runs from 0 to one less
  // than that count.
  if (doors_.DoorSet() == nullptr || session_.Engines == nullptr || session_.Rpg == nullptr || index < 0 ||
      index >= doors_.DoorCount())
    return InvalidTarget("LOCKPICK_INVALID_TARGET");
  // Cleared before the roll, so that a failed pick does not leave the word of a door opened
  // earlier.
  doors_.ClearLastOpenedDoorSourceWord();
  VuldoDoorStateV01& door = doors_.RequireDoorState(index);
  theft_.EnsureTheftRuntime();
  // Generation 3, sequence 7, map M and door D give "LOCKPICK:3:7:M:D"; the sequence number tells
  // repeated tries at one door apart.
  const std::string id =
      fmt::format("LOCKPICK:{}:{}:{}:{}", session_.RequireState().ItemRuntime.GameSessionGenerationId,
                  theft_.NextSequence(), map_->MapId, door.StableDoorId);
  const VuldoTheftTransactionReceiptV01 receipt =
      theft_.Runtime().AttemptDoorLock(session_.Engines->Theft, *session_.Rpg, id, map_->MapId, door);
  const bool opened = receipt.Outcome == VuldoTheftOutcomeKindV01::LockpickSuccess;
  if (opened) {
    // The door's state opens first and the visible door follows. If the state refuses, the failure
    // comes before the scene is touched and before any notice is submitted.
    RequireOperation(door.TryOpenWithOutcome(session_.RequireState().Player).Opened(),
                     "LOCKPICK_SUCCESS_DID_NOT_OPEN_DOOR");
    doors_.SetDoorOpen(index, true, opener);
  }
  // Being noticed does not depend on the outcome: a successful pick can be reported too.
  if (receipt.Noticed) theft_.SubmitNoticedTheft(receipt.TransactionId);
  Synchronize();
  session_.Answer(receipt.ResultCode + (opened ? std::string(GameplayStatus::LockpickDoorOpenSuffix) : ""));
  return receipt;
}

VuldoTheftTransactionReceiptV01 Lockpicks::TryLockpickBuildingTransition(
    VuldoMapTransitionRuntimeV01* transition) {
  // The order matters: the null tests guard the dereferences after them, and the search through
  // the map's transitions comes last.
  if (transition == nullptr || !map_ || map_->Builder.Get() == nullptr || session_.Engines == nullptr ||
      session_.Rpg == nullptr || !transition->Binding().BuildingAccess || !IsMapTransition(*transition))
    return InvalidTarget("BUILDING_LOCKPICK_INVALID_TARGET");
  theft_.EnsureTheftRuntime();
  const std::string& transition_id = transition->Binding().TransitionId;
  const std::string id = fmt::format("BUILDING_LOCKPICK:{}:{}:{}:{}",
                                     session_.RequireState().ItemRuntime.GameSessionGenerationId,
                                     theft_.NextSequence(), map_->MapId, transition_id);
  // Copied together with the minutes, so the check handed to the theft runtime holds its own
  // values and does not reach back into the transition.
  const VuldoBuildingAccessBindingV01 binding = *transition->Binding().BuildingAccess;
  const std::int64_t minutes = session_.CanonicalWorldMinutes;
  const VuldoTheftTransactionReceiptV01 receipt = theft_.Runtime().AttemptBuildingLock(
      session_.Engines->Theft, *session_.Rpg, id, map_->MapId, transition_id, [binding, minutes] {
        return VuldoBuildingAccessPolicyRuntimeV01::CanAttemptLockpick(binding, minutes);
      });
  if (receipt.Noticed) theft_.SubmitNoticedTheft(receipt.TransactionId);
  Synchronize();
  session_.Answer(receipt.ResultCode);
  return receipt;
}

void Lockpicks::ObserveOrdinaryLockedBuilding(VuldoMapTransitionRuntimeV01* transition) {
  // Here an unfit target is a failure, not an INVALID_TARGET receipt: the caller must already know
  // that the entrance belongs to this map and that its lock may be tried at the current world
  // time.
  RequireOperation(transition != nullptr && session_.Rpg != nullptr && map_ &&
                       map_->Builder.Get() != nullptr && transition->Binding().BuildingAccess &&
                       VuldoBuildingAccessPolicyRuntimeV01::CanAttemptLockpick(
                           *transition->Binding().BuildingAccess, session_.CanonicalWorldMinutes) &&
                       IsMapTransition(*transition),
                   "BUILDING_LOCK_OBSERVATION_AUTHORITY_REQUIRED");
  // The rolled value is not used here, and no receipt or answer is made; the projection is
  // synchronized because the roll was given the character's record.
  VuldoOriginalThievingRuntimeV01::RollBuildingLockDifficulty(*session_.Rpg);
  Synchronize();
}

}  // namespace vuldo
