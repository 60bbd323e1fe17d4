/*
 * Applies the character's pending door spell to a door, changing both in place. The open effect is
 * tried before the lock effect, so a spell carrying both can open a locked door and lock it again
 * in one call. An effect is zeroed once used, and the pending spell is dropped when it is no
 * longer active.
 */
#include "rules/play/door_magic.h"

#include "base/random/rpg_rng.h"

namespace vuldo::VuldoDoorMagicRuntimeV01 {
namespace {

void OpenAndUnlock(VuldoDoorStateV01& door) {
  door.Open = true;
  door.Locked = false;
}

}  // namespace

VuldoDoorMagicResultV01 SelectDoor(VuldoGlobalRpgStateV01& character, VuldoDoorStateV01& door) {
  if (!character.HasPendingDoorSpell()) return {false, false, door.Open, "NO_PENDING_DOOR_SPELL"};
  auto& spell = *character.PendingDoorSpell;
  VuldoDoorMagicResultV01 result{false, false, false, "DOOR_NOT_APPLICABLE_TO_PENDING_SPELL"};
  if (spell.OpenChance != 0 && OpenEffectApplies(door)) {
    const std::int32_t lock = *door.LockLevel;
    // Clearing the lowest bit turns level 25 into 24, which opens outright, while 26 stays 26 and
    // must roll. No draw is used here.
    if (spell.OpenChance == VuldoPendingDoorSpellV01::SkeletonKeyOpenChance && (lock & 0xFE) <= 25) {
      spell.OpenChance = 0;
      OpenAndUnlock(door);
      result = {true, true, false, "OPEN_SPELL_DOOR_OPEN"};
    } else {
      // The draw runs on a local generator, so state and count are both written back; otherwise
      // the next draw would repeat this one.
      VuldoRpgRngV01 rng(character.RngState);
      rng.ConsumptionCount = character.RngConsumptionCount;
      const std::int32_t roll = rng.NextBelow(100);
      const std::uint16_t chance = spell.OpenChance;
      spell.OpenChance = 0;
      character.RngState = rng.State;
      character.RngConsumptionCount = rng.ConsumptionCount;
      // Caster level 10 against lock 4 gives 6, so a chance of 40 becomes a target of 70 and rolls
      // 0 to 70 succeed.
      const auto level_difference = static_cast<std::int8_t>(
          static_cast<std::uint8_t>(static_cast<std::uint32_t>(spell.OpenCasterLevel - lock)));
      const auto target =
          static_cast<std::int16_t>(static_cast<std::uint16_t>(chance + 5 * level_difference));
      if (roll <= target) {
        OpenAndUnlock(door);
        result = {true, true, false, "OPEN_SPELL_DOOR_OPEN"};
      } else {
        result = {true, false, false, "OPEN_SPELL_FAILED"};
      }
    }
  }
  if (spell.WizardLockLevel != 0 && LockEffectApplies(door)) {
    door.Locked = true;
    door.LockLevel = spell.WizardLockLevel & 255;
    // A key id left here would take precedence over the new lock level when the door is next
    // tried.
    door.RequiredItemId.clear();
    door.RequiredKeyId.reset();
    spell.WizardLockLevel = 0;
    result.Handled = true;
    result.Changed = true;
    result.Code = "WIZARD_LOCK_APPLIED";
  }
  if (!spell.Active()) character.PendingDoorSpell.reset();
  result.Opened = door.Open;
  return result;
}

bool OpenEffectApplies(const VuldoDoorStateV01& door) { return door.Locked && door.LockLevel.has_value(); }

bool LockEffectApplies(const VuldoDoorStateV01& door) { return !door.Locked; }

bool Cancel(VuldoGlobalRpgStateV01& character) {
  if (!character.HasPendingDoorSpell()) return false;
  const auto refunded = static_cast<std::uint32_t>(character.Magicka) +
                        static_cast<std::uint32_t>(character.PendingDoorSpell->RefundableMagicka);
  character.Magicka = static_cast<std::uint16_t>(refunded);
  character.PendingDoorSpell.reset();
  return true;
}

}  // namespace vuldo::VuldoDoorMagicRuntimeV01
