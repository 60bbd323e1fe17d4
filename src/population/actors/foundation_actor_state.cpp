/*
 * Steps one actor through its phases and counts the seconds spent in the current one. Tick picks
 * among idle, pursuit and attack, while freezing, pain and death come from separate calls. Death
 * gives way only to a corpse or a Reset.
 */
#include "population/actors/foundation_actor_state.h"

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

using Phase = VuldoActorSimulationState;

VuldoFoundationActorState::VuldoFoundationActorState(std::string stable_instance_id, bool initially_frozen)
    : stable_instance_id_(std::move(stable_instance_id)) {
  // Tests the member, because the argument has been moved from.
  RequireArgument(!IsBlank(stable_instance_id_), "stableInstanceId", "Stable actor ID required.");
  Reset(initially_frozen);
}

bool VuldoFoundationActorState::IsAlive() const { return state_ != Phase::Death && state_ != Phase::Corpse; }

void VuldoFoundationActorState::Enter(Phase state) {
  state_ = state;
  state_seconds_ = 0;
}

void VuldoFoundationActorState::Reset(bool frozen) {
  simulation_frozen_ = frozen;
  Enter(frozen ? Phase::Frozen : Phase::Idle);
}

void VuldoFoundationActorState::SetFrozen(bool frozen) {
  simulation_frozen_ = frozen;
  // A dead actor keeps its phase, though the frozen flag is still set.
  if (frozen && IsAlive()) state_ = Phase::Frozen;
  if (!frozen && state_ == Phase::Frozen) state_ = Phase::Idle;
  state_seconds_ = 0;
}

void VuldoFoundationActorState::Tick(float delta_seconds, bool target_perceived, bool in_attack_range) {
  RequireInRange(delta_seconds >= 0, "deltaSeconds");
  if (simulation_frozen_ || !IsAlive()) return;
  state_seconds_ += delta_seconds;
  // Attack range outranks perception. Pain is never chosen here, so the next running tick ends it.
  const Phase target = in_attack_range ? Phase::Attack : target_perceived ? Phase::Pursuit : Phase::Idle;
  if (target != state_) Enter(target);
}

void VuldoFoundationActorState::ApplyPain() {
  if (IsAlive()) Enter(Phase::Pain);
}

void VuldoFoundationActorState::ApplyDeath() {
  if (IsAlive()) Enter(Phase::Death);
}

void VuldoFoundationActorState::CompleteDeathAnimation() {
  RequireOperation(state_ == Phase::Death, "Death animation is not active.");
  Enter(Phase::Corpse);
}

}  // namespace vuldo
