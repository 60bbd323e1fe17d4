// Doors of a playable map: whether the player's keys and items open one, and the classic rules for bashing
// a locked door or a closed chest open.
//
// Door states are kept in the map state and saved member by member under these names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "rules/items/door_keys.h"
#include "rules/play/player_state.h"

namespace vuldo {

struct VuldoOriginalStaticDoorBashResolutionV01 {
  bool SourceLockPresent = false;
  bool AttackConsequenceQualified = false;
  std::int32_t SuccessCeiling = 0;
  bool Opened = false;

  bool operator==(const VuldoOriginalStaticDoorBashResolutionV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalStaticDoorBashResolutionV01, SourceLockPresent, AttackConsequenceQualified,
             SuccessCeiling, Opened)

struct VuldoOriginalStaticChestBashResolutionV01 {
  bool SourceClosedChestPresent = false;
  bool AttackConsequenceQualified = false;
  std::int32_t SuccessCeiling = 0;
  bool Opened = false;

  bool operator==(const VuldoOriginalStaticChestBashResolutionV01&) const = default;
};
VULDO_FIELDS(VuldoOriginalStaticChestBashResolutionV01, SourceClosedChestPresent, AttackConsequenceQualified,
             SuccessCeiling, Opened)

enum class VuldoDoorOpenOutcomeKindV01 : std::int32_t {
  Opened = 0,
  KeyRequired = 1,
  OrdinaryLocked = 2,
  SourceSpecialLocked = 3,
};
VULDO_ENUM(VuldoDoorOpenOutcomeKindV01, Opened, KeyRequired, OrdinaryLocked, SourceSpecialLocked)

// Members that do not apply are empty or absent.
struct VuldoDoorOpenOutcomeV01 {
  VuldoDoorOpenOutcomeKindV01 Kind = VuldoDoorOpenOutcomeKindV01::Opened;
  std::string RequiredItemId;
  std::optional<std::int32_t> LockLevel;
  std::string SourceSpecialKind;
  std::optional<std::int32_t> RequiredKeyId;

  bool Opened() const { return Kind == VuldoDoorOpenOutcomeKindV01::Opened; }
  bool operator==(const VuldoDoorOpenOutcomeV01&) const = default;
};
VULDO_FIELDS(VuldoDoorOpenOutcomeV01, Kind, RequiredItemId, LockLevel, SourceSpecialKind, RequiredKeyId)

struct VuldoDoorStateV01 {
  // Answer for a locked door with neither item, lock nor key.
  static constexpr std::string_view UnresolvedSpecialLock = "UNRESOLVED_SOURCE_SPECIAL_LOCK";

  std::string StableDoorId;
  bool Open = false;
  bool Locked = false;
  // Empty or blank when the lock needs no item.
  std::string RequiredItemId;
  // The classic lock level, counted from 1; also the classic key id of the lock when no runtime key is given.
  std::optional<std::int32_t> LockLevel;
  // Runtime key id 0..254.
  std::optional<std::int32_t> RequiredKeyId;

  // Locked, closed, with a lock level and no required item.
  bool SourceBashEligible() const;
  bool RequiresItem() const;

  // Opens when unlocked, with a held key (which is used up) or with a held required item (which is kept);
  // otherwise says why not. A lock level below 1 with no key id is a lock without a key: `OrdinaryLocked`.
  VuldoDoorOpenOutcomeV01 TryOpenWithOutcome(VuldoPlayerStateV01& player);
  bool TryOpen(VuldoPlayerStateV01& player) { return TryOpenWithOutcome(player).Opened(); }
  // A blow on the door; opens and unlocks it when the bash succeeds. A door that cannot be bashed resolves
  // as one without a lock and is left as it is.
  VuldoOriginalStaticDoorBashResolutionV01 TryBashSourceLock(std::uint8_t strength_encoded,
                                                             std::int32_t attack_consequence,
                                                             std::int32_t percent_roll);

  bool operator==(const VuldoDoorStateV01&) const = default;
};
VULDO_FIELDS(VuldoDoorStateV01, StableDoorId, Open, Locked, RequiredItemId, LockLevel, RequiredKeyId,
             SourceBashEligible)

namespace VuldoDoorKeyRuntimeV01 {

inline constexpr std::int32_t DoorKeyCount = 12;

// A key id saved in the old 12-key numbering ((lock level - 1) mod 12) becomes the full runtime id, lock
// level - 1. Nothing else changes.
void ReconcileDoorIdentity(VuldoDoorStateV01& door);

}  // namespace VuldoDoorKeyRuntimeV01

// Classic bash rules. `strength_encoded` is the player's encoded strength, `attack_consequence` the damage
// the blow would deal, `percent_roll` one fresh generator draw mod 100. Arguments out of range are
// argument-out-of-range errors naming "sourceLockLevel", "attackConsequence" or "percentRoll".
namespace VuldoOriginalStaticDoorBashRuntimeV01 {

VuldoOriginalStaticDoorBashResolutionV01 ResolveLockedSourceDoor(
    std::optional<std::int32_t> source_lock_level, std::uint8_t strength_encoded,
    std::int32_t attack_consequence, std::int32_t percent_roll);
VuldoOriginalStaticChestBashResolutionV01 ResolveClosedSourceChest(bool source_closed_chest_present,
                                                                   std::uint8_t strength_encoded,
                                                                   std::int32_t attack_consequence,
                                                                   std::int32_t percent_roll);
// An unarmed bash hurts the player 80 times in 100: on a roll of 20 or more.
bool ShouldApplyUnarmedRecoil(std::int32_t percent_roll);

}  // namespace VuldoOriginalStaticDoorBashRuntimeV01

}  // namespace vuldo
