// The six directions of a melee swing, each with its slice of the weapon animation, its strike frame and its
// accuracy and damage trade; the older five-valued swing intent maps onto them. And the record of what one
// player blow or projectile did to one target.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/containers/enum_names.h"
#include "rules/combat/actor_state.h"

namespace vuldo {

enum class VuldoAttackFamilyV02 : std::int32_t {
  HorizontalLeft = 0,
  HorizontalRight = 1,
  DiagonalDownLeft = 2,
  DiagonalDownRight = 3,
  VerticalChop = 4,
  ForwardThrust = 5,
};
VULDO_ENUM(VuldoAttackFamilyV02, HorizontalLeft, HorizontalRight, DiagonalDownLeft, DiagonalDownRight,
           VerticalChop, ForwardThrust)

// The legacy swing intent of the mouse-swing input.
enum class VuldoAttackIntent : std::int32_t {
  CenterOrThrust = 0,
  LeftToRight = 1,
  RightToLeft = 2,
  HighToLow = 3,
  LowToHigh = 4,
};
VULDO_ENUM(VuldoAttackIntent, CenterOrThrust, LeftToRight, RightToLeft, HighToLow, LowToHigh)

struct VuldoAttackFamilyAuthorityV02 {
  VuldoAttackFamilyV02 AttackFamilyId = VuldoAttackFamilyV02::HorizontalLeft;
  // The family's frames within the weapon animation.
  std::int32_t SourceFirstFrame = 0;
  std::int32_t SourceFrameCount = 0;
  // Counted from the first frame.
  std::int32_t StrikeFrameOffset = 0;
  std::int32_t ToHitModifierPercent = 0;
  std::int32_t DamageModifier = 0;
  std::string SourceProvenance;

  bool operator==(const VuldoAttackFamilyAuthorityV02&) const = default;
};

namespace VuldoAttackFamilyRegistryV02 {

// In animation-frame order, not by id.
const std::array<VuldoAttackFamilyAuthorityV02, 6>& Entries();
// An id outside 0..5 is an invalid-operation error.
const VuldoAttackFamilyAuthorityV02& Require(VuldoAttackFamilyV02 id);
// Left-to-right, right-to-left, high-to-low and low-to-high; anything else is a thrust.
VuldoAttackFamilyV02 FromLegacy(std::int32_t intent);
// Not the inverse of `FromLegacy`: both diagonals are low-to-high, and anything unknown is centre.
std::int32_t ToLegacy(std::int32_t family);

}  // namespace VuldoAttackFamilyRegistryV02

// What one blow or projectile did to one target.
struct VuldoPlayerAttackImpactV01 {
  // The actor reached; shared with the map state's list.
  VuldoActorRuntimeStatePtr Target;
  bool HitRollPassed = false;
  std::int32_t Damage = 0;
  // The target is no longer alive after the blow.
  bool TargetDefeated = false;
  bool CriticalStrike = false;
  std::int32_t CriticalMultiplier = 0;
  std::int32_t CriticalThreshold = 0;
  std::int32_t CriticalPercentRoll = 0;
  // Condition the weapon loses; -1: the damage serves as the wear.
  std::int32_t WeaponWearDamage = -1;
  // The attack rules have applied the wear already.
  bool WeaponWearCommitted = false;
  // Only a better weapon material hurts the target; the blow did nothing.
  bool PhysicalMaterialBlocked = false;
  // -1 when the target requires none, or when not compared.
  std::int32_t RequiredMaterialIndex = -1;
  std::int32_t EquippedMaterialIndex = -1;

  bool operator==(const VuldoPlayerAttackImpactV01&) const = default;
};

}  // namespace vuldo
