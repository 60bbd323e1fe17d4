// The simulation phase of one population actor, on its own: frozen, idle, pursuing, attacking, in pain,
// dying, dead, with the seconds spent in the phase.
//
// A small mutable machine with one owner; the enemy behaviour works on the richer actor runtime state, so
// nothing else in the game depends on this one.
#pragma once

#include <cstdint>
#include <string>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoActorSimulationState : std::int32_t {
  Frozen = 0,
  Idle = 1,
  Pursuit = 2,
  Attack = 3,
  Pain = 4,
  Death = 5,
  Corpse = 6,
};
VULDO_ENUM(VuldoActorSimulationState, Frozen, Idle, Pursuit, Attack, Pain, Death, Corpse)

class VuldoFoundationActorState {
 public:
  // A blank id is an argument error ("Stable actor ID required.").
  VuldoFoundationActorState(std::string stable_instance_id, bool initially_frozen);

  const std::string& StableInstanceId() const { return stable_instance_id_; }
  VuldoActorSimulationState State() const { return state_; }
  float StateSeconds() const { return state_seconds_; }
  bool SimulationFrozen() const { return simulation_frozen_; }
  bool IsAlive() const;

  // Back to Frozen or Idle, whatever the phase, a dead actor too.
  void Reset(bool frozen);
  // Freezing stops a living actor in Frozen; unfreezing turns Frozen into Idle. The seconds restart.
  void SetFrozen(bool frozen);
  // Attack in range, else Pursuit when the target is seen, else Idle; a change of phase restarts the
  // seconds. Nothing happens while frozen or dead. A negative time fails naming "deltaSeconds".
  void Tick(float delta_seconds, bool target_perceived, bool in_attack_range);
  // Pain lasts until the next tick that runs. Also while frozen; never once dying.
  void ApplyPain();
  void ApplyDeath();
  // Death to Corpse; from any other phase "Death animation is not active.".
  void CompleteDeathAnimation();

 private:
  void Enter(VuldoActorSimulationState state);

  std::string stable_instance_id_;
  VuldoActorSimulationState state_ = VuldoActorSimulationState::Idle;
  float state_seconds_ = 0;
  bool simulation_frozen_ = false;
};

}  // namespace vuldo
