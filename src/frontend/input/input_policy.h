// The input states of play and what each lets through: whether the cursor shows, whether the mouse is
// captured for looking, and which kinds of input act.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoGameplayInputStateV03 : std::int32_t {
  GameplayLookCaptured = 0,
  UiPointerReleased = 1,
  TransitionInputLocked = 2,
  CinematicInput = 3,
  Paused = 4,
  Dead = 5,
  GameplayCursorZones = 6,
};
VULDO_ENUM(VuldoGameplayInputStateV03, GameplayLookCaptured, UiPointerReleased, TransitionInputLocked,
           CinematicInput, Paused, Dead, GameplayCursorZones)

struct VuldoGameplayInputPolicyV03 {
  bool CursorVisible = false;
  // Confined to the window with relative motion; the mouse is captured exactly while this is set.
  bool CursorCaptured = false;
  bool RelativeMouse = false;
  bool CameraInput = false;
  bool WorldInteractionInput = false;
  bool AttackInput = false;
  bool HudInput = false;
  bool MenuInput = false;

  bool operator==(const VuldoGameplayInputPolicyV03&) const = default;
};

namespace VuldoGameplayInputStateMachineV03 {

// Looking captured: hidden captured cursor, relative mouse, camera, world and attack input. Pointer
// released: visible cursor, HUD and menus. Paused: visible cursor, menus. Cursor zones: visible free cursor,
// camera, world, attack and HUD. Locked, cinematic and dead: nothing, with the cursor visible.
VuldoGameplayInputPolicyV03 Policy(VuldoGameplayInputStateV03 state);

}  // namespace VuldoGameplayInputStateMachineV03
}  // namespace vuldo
