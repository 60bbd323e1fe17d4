#include "shell/frame/simulation_gate.h"

#include "engine/input/input_state.h"
#include "gameplay/body/player_rig.h"
#include "shell/game_session.h"

namespace vuldo {

std::int64_t SimulationGate::CurrentGame() const {
  return session_.game ? session_.Transient.GameSessionGenerationId() : 0;
}

void SimulationGate::SetInteractionCursor(bool enabled) {
  interaction_cursor_game_ = CurrentGame();
  interaction_cursor_enabled_ = enabled;
}

void SimulationGate::ApplyProductSimulationPause(bool paused, VuldoControlProfileV01 profile,
                                                 bool attack_held) {
  const bool cursor_profile =
      profile == VuldoControlProfileV01::ModernQeldmoorStyle || profile == VuldoControlProfileV01::Controller;
  if (interaction_cursor_game_ != CurrentGame() || !cursor_profile) interaction_cursor_enabled_ = false;
  interaction_cursor_game_ = CurrentGame();
  if (freeze_) freeze_(paused);
  if (paused)
    session_.InputState = VuldoGameplayInputStateV03::UiPointerReleased;
  else if (profile == VuldoControlProfileV01::ClassicVuldo || interaction_cursor_enabled_)
    session_.InputState = VuldoGameplayInputStateV03::GameplayCursorZones;
  else
    session_.InputState = VuldoGameplayInputStateV03::GameplayLookCaptured;
  const VuldoGameplayInputPolicyV03 policy = VuldoGameplayInputStateMachineV03::Policy(session_.InputState);
  if (rig_ != nullptr)
    rig_->SetUiInputMode(!policy.CursorCaptured);
  else if (system_ != nullptr)
    system_->SetCursorCaptured(false);
  // The classic screen draws its own pointer.
  if (system_ != nullptr) system_->SetCursorVisible(false);
  attack_edge_.EnterBoundary(attack_held);
}

void SimulationGate::ResetForSession() {
  attack_edge_ = VuldoAttackInputEdgeV03();
  interaction_cursor_enabled_ = false;
  interaction_cursor_game_ = 0;
}

}  // namespace vuldo
