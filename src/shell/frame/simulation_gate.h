// Whether the world runs: the simulation pause that every panel and transition uses, with the input mode,
// the interaction cursor of the modern and controller profiles, and the attack button's edges.
//
// Paused, the gameplay runtime is frozen and the pointer is free for the interface; running, the mouse
// looks (modern profiles) or moves over the screen zones (classic profile, or the interaction cursor). A
// press of the attack button held across a pause change never starts an attack after it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "frontend/input/attack_input.h"
#include "frontend/input/input_policy.h"
#include "settings/game_settings.h"

namespace vuldo {

namespace engine {
class InputState;
}
class GameSession;
class DevRoomOperatorController;

class SimulationGate {
 public:
  // `session` must outlive the gate.
  explicit SimulationGate(GameSession& session) : session_(session) {}

  // What freezes the gameplay runtime (empty while there is none), the player rig (null while absent), and
  // where the system cursor is set.
  void Bind(std::function<void(bool frozen)> freeze, DevRoomOperatorController* rig,
            engine::InputState* system) {
    freeze_ = std::move(freeze);
    rig_ = rig;
    system_ = system;
  }

  // Freezes or resumes the world and sets the input mode for `profile`; `attack_held` is whether the
  // attack button is held now.
  void ApplyProductSimulationPause(bool paused, VuldoControlProfileV01 profile, bool attack_held);

  bool InteractionCursorEnabled() const { return interaction_cursor_enabled_; }
  // The cursor switch, kept until it is switched again or the classic profile takes over.
  void SetInteractionCursor(bool enabled) { interaction_cursor_enabled_ = enabled; }

  VuldoAttackInputEdgeV03& AttackEdge() { return attack_edge_; }
  const VuldoAttackInputEdgeV03& AttackEdge() const { return attack_edge_; }

  // A new or loaded game starts with a fresh attack edge; the interaction cursor stays as it was.
  void ResetForSession();

 private:
  GameSession& session_;
  std::function<void(bool frozen)> freeze_;
  DevRoomOperatorController* rig_ = nullptr;
  engine::InputState* system_ = nullptr;
  VuldoAttackInputEdgeV03 attack_edge_;
  bool interaction_cursor_enabled_ = false;
};

}  // namespace vuldo
