/*
 * Maps an input state to the set of flags that says what the state lets through. The result
 * depends on the state alone, so it can be asked for at any time and compared with an earlier one.
 */
#include "frontend/input/input_policy.h"

namespace vuldo::VuldoGameplayInputStateMachineV03 {

VuldoGameplayInputPolicyV03 Policy(VuldoGameplayInputStateV03 state) {
  // Every flag starts false, so a case names only what it grants, and a new flag stays off until a
  // state sets it.
  VuldoGameplayInputPolicyV03 policy;
  switch (state) {
    case VuldoGameplayInputStateV03::GameplayLookCaptured:
      policy.CursorCaptured = policy.RelativeMouse = true;
      policy.CameraInput = policy.WorldInteractionInput = policy.AttackInput = true;
      break;
    case VuldoGameplayInputStateV03::UiPointerReleased:
      policy.CursorVisible = policy.HudInput = policy.MenuInput = true;
      break;
    case VuldoGameplayInputStateV03::Paused:
      policy.CursorVisible = policy.MenuInput = true;
      break;
    case VuldoGameplayInputStateV03::GameplayCursorZones:
      // The cursor stays uncaptured here, which lets camera and HUD input act in the same state.
      policy.CursorVisible = true;
      policy.CameraInput = policy.WorldInteractionInput = policy.AttackInput = policy.HudInput = true;
      break;
    case VuldoGameplayInputStateV03::TransitionInputLocked:
    case VuldoGameplayInputStateV03::CinematicInput:
    case VuldoGameplayInputStateV03::Dead:
      // A pointer that nothing takes stays visible rather than vanishing under a locked screen.
      policy.CursorVisible = true;
      break;
  }
  return policy;
}

}  // namespace vuldo::VuldoGameplayInputStateMachineV03
