/*
 * Opens doors by key, item or force, and works out bash results for doors and chests. The door
 * methods change the door they are called on, while the bash functions compute a result from plain
 * numbers and leave applying it to the caller. Random rolls come in as arguments, so the same
 * inputs give the same result.
 */
#include "rules/play/doors.h"

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

void RequirePercentRoll(std::int32_t percent_roll) {
  RequireInRange(percent_roll >= 0 && percent_roll <= 99, "percentRoll");
}

// The encoded strength as a percentage, 0..99.
std::int32_t StrengthPercent(std::uint8_t strength_encoded) { return (strength_encoded * 100) >> 8; }

}  // namespace

bool VuldoDoorStateV01::RequiresItem() const { return !IsBlank(RequiredItemId); }

bool VuldoDoorStateV01::SourceBashEligible() const {
  return Locked && !Open && LockLevel.has_value() && !RequiresItem();
}

VuldoDoorOpenOutcomeV01 VuldoDoorStateV01::TryOpenWithOutcome(VuldoPlayerStateV01& player) {
  using Kind = VuldoDoorOpenOutcomeKindV01;
  // An unlocked door needs no key or item, and the default outcome already means opened.
  if (!Locked) {
    Open = true;
    return {};
  }
  // This must come before the key is chosen, or a door saved with an old id would ask for the
  // wrong key. The corrected id stays on the door even if it does not open.
  VuldoDoorKeyRuntimeV01::ReconcileDoorIdentity(*this);
  std::optional<std::int32_t> key = RequiredKeyId;
  if (!key && LockLevel && *LockLevel >= 1) key = VuldoDoorKeyRuntimeV01::ResolveKeyId(*LockLevel);
  // A held key is tried before the item, so it opens the door even when a required item is
  // missing.
  if (key && player.HasDoorKey(*key)) {
    player.RemoveDoorKey(*key);
    Open = true;
    Locked = false;
    return {.Kind = Kind::Opened, .RequiredKeyId = key};
  }
  const bool needs_item = RequiresItem();
  if (needs_item && player.Quantity(RequiredItemId) <= 0)
    return {.Kind = Kind::KeyRequired, .RequiredItemId = RequiredItemId};
  // Without an item demand, a lock level decides the answer, and the key that would fit is
  // reported with it.
  if (!needs_item && LockLevel)
    return {.Kind = Kind::OrdinaryLocked, .LockLevel = LockLevel, .RequiredKeyId = key};
  // Reached with the required item in hand or with no lock level; a known key is still demanded,
  // so the item alone does not open such a door.
  if (key) return {.Kind = Kind::KeyRequired, .RequiredKeyId = key};
  if (!needs_item)
    return {.Kind = Kind::SourceSpecialLocked, .SourceSpecialKind = std::string(UnresolvedSpecialLock)};
  // What remains is a door whose required item is held and for which no key is known.
  Open = true;
  Locked = false;
  return {};
}

VuldoOriginalStaticDoorBashResolutionV01 VuldoDoorStateV01::TryBashSourceLock(std::uint8_t strength_encoded,
                                                                              std::int32_t attack_consequence,
                                                                              std::int32_t percent_roll) {
  // An ineligible door is passed on as having no lock, so the arguments are still checked but the
  // result cannot be a success.
  const auto lock = SourceBashEligible() ? LockLevel : std::nullopt;
  const auto result = VuldoOriginalStaticDoorBashRuntimeV01::ResolveLockedSourceDoor(
      lock, strength_encoded, attack_consequence, percent_roll);
  if (result.Opened) {
    Open = true;
    Locked = false;
  }
  return result;
}

namespace VuldoDoorKeyRuntimeV01 {

// With lock level 15, a saved id of 2 equals 14 mod 12 and becomes 14. A second call finds 14,
// which no longer matches, and leaves it alone.
void ReconcileDoorIdentity(VuldoDoorStateV01& door) {
  if (door.LockLevel && *door.LockLevel >= 1 && door.RequiredKeyId &&
      *door.RequiredKeyId == (*door.LockLevel - 1) % DoorKeyCount)
    door.RequiredKeyId = *door.LockLevel - 1;
}

}  // namespace VuldoDoorKeyRuntimeV01

namespace VuldoOriginalStaticDoorBashRuntimeV01 {

VuldoOriginalStaticDoorBashResolutionV01 ResolveLockedSourceDoor(
    std::optional<std::int32_t> source_lock_level, std::uint8_t strength_encoded,
    std::int32_t attack_consequence, std::int32_t percent_roll) {
  RequireInRange(!source_lock_level || (*source_lock_level >= 0 && *source_lock_level <= 255),
                 "sourceLockLevel");
  RequireInRange(attack_consequence >= 0, "attackConsequence");
  RequirePercentRoll(percent_roll);
  // The range checks come first, so a bad roll raises an error even when there is no lock.
  if (!source_lock_level) return {};
  // Strength 200 is 78 percent; against lock level 5 the ceiling is 78 - 25 = 53, so rolls 0 to 53
  // succeed if the blow would deal at least 6.
  const std::int32_t ceiling = StrengthPercent(strength_encoded) - 5 * *source_lock_level;
  const bool qualified = attack_consequence > 5;
  return {true, qualified, ceiling, qualified && ceiling >= 0 && percent_roll <= ceiling};
}

VuldoOriginalStaticChestBashResolutionV01 ResolveClosedSourceChest(bool source_closed_chest_present,
                                                                   std::uint8_t strength_encoded,
                                                                   std::int32_t attack_consequence,
                                                                   std::int32_t percent_roll) {
  RequireInRange(attack_consequence >= 0, "attackConsequence");
  RequirePercentRoll(percent_roll);
  if (!source_closed_chest_present) return {};
  const std::int32_t ceiling = StrengthPercent(strength_encoded) - 50;
  const bool qualified = attack_consequence > 5;
  // Strength 128 is 50 percent and gives a ceiling of 0, so just a roll of 0 succeeds; at 255 the
  // ceiling is 49.
  return {true, qualified, ceiling, qualified && strength_encoded >= 128 && percent_roll <= ceiling};
}

bool ShouldApplyUnarmedRecoil(std::int32_t percent_roll) {
  RequirePercentRoll(percent_roll);
  return percent_roll >= 20;
}

}  // namespace VuldoOriginalStaticDoorBashRuntimeV01

}  // namespace vuldo
