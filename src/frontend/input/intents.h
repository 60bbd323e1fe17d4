// What the player asks for, apart from the key, button or stick that asks it.
//
// Every control reads intents, never devices: the bindings table turns devices into intents under the
// control profile. The numbers are fixed (`Interact` 7, `AttackCenterOrThrust` 9, `MenuBack` 23,
// `MenuConfirm` 24 are known to other modules); rebindings are stored by name.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoInputIntentV01 : std::int32_t {
  MoveForward = 0,
  MoveBackward = 1,
  StrafeLeft = 2,
  StrafeRight = 3,
  TurnLeft = 4,
  TurnRight = 5,
  Jump = 6,
  Interact = 7,
  CastSpell = 8,
  AttackCenterOrThrust = 9,
  AttackLeftToRight = 10,
  AttackRightToLeft = 11,
  AttackHighToLow = 12,
  AttackLowToHigh = 13,
  ReadySheath = 14,
  Inspect = 15,
  ToggleStealMode = 16,
  ToggleInteractionCursor = 17,
  IncreaseMovementSpeed = 18,
  DecreaseMovementSpeed = 19,
  MaximumMovementSpeedOverride = 20,
  Pause = 21,
  Bargain = 22,
  MenuBack = 23,
  MenuConfirm = 24,
  Inventory = 25,
  Spellbook = 26,
  CharacterSheet = 27,
  Automap = 28,
  Journal = 29,
  Rest = 30,
  Status = 31,
  WorldMap = 32,
  QuickSave = 33,
  QuickLoad = 34,
  Save = 35,
  Load = 36,
  LookX = 37,
  LookY = 38,
};
VULDO_ENUM(VuldoInputIntentV01, MoveForward, MoveBackward, StrafeLeft, StrafeRight, TurnLeft, TurnRight, Jump,
           Interact, CastSpell, AttackCenterOrThrust, AttackLeftToRight, AttackRightToLeft, AttackHighToLow,
           AttackLowToHigh, ReadySheath, Inspect, ToggleStealMode, ToggleInteractionCursor,
           IncreaseMovementSpeed, DecreaseMovementSpeed, MaximumMovementSpeedOverride, Pause, Bargain,
           MenuBack, MenuConfirm, Inventory, Spellbook, CharacterSheet, Automap, Journal, Rest, Status,
           WorldMap, QuickSave, QuickLoad, Save, Load, LookX, LookY)

inline constexpr int kInputIntentCount = 39;

}  // namespace vuldo
