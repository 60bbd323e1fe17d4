// Open and wizard-lock spells take effect on the next door the player picks: the pending door spell of the
// character acts on that door, or is withdrawn with a refund.
//
// A spell that does not apply to the picked door stays pending for another. An open attempt spends the open
// effect whether it succeeds or not.
#pragma once

#include <string>

#include "rules/play/doors.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

struct VuldoDoorMagicResultV01 {
  // The spell acted on the door.
  bool Handled = false;
  // The door's state changed.
  bool Changed = false;
  // The door is open afterwards.
  bool Opened = false;
  // "NO_PENDING_DOOR_SPELL", "DOOR_NOT_APPLICABLE_TO_PENDING_SPELL", "OPEN_SPELL_DOOR_OPEN",
  // "OPEN_SPELL_FAILED" or "WIZARD_LOCK_APPLIED".
  std::string Code;

  bool operator==(const VuldoDoorMagicResultV01&) const = default;
};

namespace VuldoDoorMagicRuntimeV01 {

// An open effect on a locked door with a lock level: the key artifact's chance opens a weak lock outright;
// otherwise one draw below 100 from the character's generator against chance + 5 per level of the caster
// over the lock. Then a lock effect on a door that is not locked locks it at the spell's level.
VuldoDoorMagicResultV01 SelectDoor(VuldoGlobalRpgStateV01& character, VuldoDoorStateV01& door);
// Whether an open effect acts on the door: it is locked and has a lock level.
bool OpenEffectApplies(const VuldoDoorStateV01& door);
// Whether a lock effect acts on the door: it is not locked.
bool LockEffectApplies(const VuldoDoorStateV01& door);
// Withdraws an active spell and refunds its magicka (kept to 16 bits); false when none was pending.
bool Cancel(VuldoGlobalRpgStateV01& character);

}  // namespace VuldoDoorMagicRuntimeV01

}  // namespace vuldo
