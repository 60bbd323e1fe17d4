#include "shell/frame/simulation_gate.h"

#include "engine/input/input_state.h"
#include "gameplay/body/player_rig.h"
#include "shell/game_session.h"

namespace vuldo {

void SimulationGate::ApplyProductSimulationPause(bool paused, VuldoControlProfileV01 profile,
                                                 bool attack_held) {
  // The pointer stays until the player puts it away, through panels and loads, so that a click aimed at a
  // HUD button after one never lands in the view as a blow.
  const bool cursor_profile =
      profile == VuldoControlProfileV01::ModernQeldmoorStyle || profile == VuldoControlProfileV01::Controller;
  if (!cursor_profile) interaction_cursor_enabled_ = false;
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

void SimulationGate::ResetForSession() { attack_edge_ = VuldoAttackInputEdgeV03(); }

}  // namespace vuldo
