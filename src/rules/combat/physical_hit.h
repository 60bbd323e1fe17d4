// Whether an enemy blow lands on the player, by the classic rule: a chance from the level difference, the
// attacker's agility and race, the blessing, the struck region's armour and the player's agility, never
// below a floor that grows with the player's level. The caller draws the two randoms; the rule draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/combat/actor_state.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

// The player's defence, taken once a frame from the character.
struct VuldoEnemyAttackDefenseV01 {
  std::uint8_t PlayerStoredLevel = 0;
  // 128 when the character has none.
  std::uint8_t PlayerAgilityRaw = 128;
  // Codes 76 and 201 scale the chance by the player's level.
  std::uint8_t PlayerFullClassCode = 0;
  // Armour percent of the seven body regions; exactly seven are required.
  std::vector<std::int32_t> RegionalArmor;
  // Added to the enemy's chance.
  std::uint16_t TempleBlessingAdjustment = 0;

  bool operator==(const VuldoEnemyAttackDefenseV01&) const = default;
};

struct VuldoOriginalPhysicalHitResolutionV01 {
  // 0..6.
  std::int32_t HitRegion = 0;
  std::int32_t RegionalArmor = 0;
  // In 256ths: attack against defence, and the floor.
  std::int32_t ChanceOne = 0;
  std::int32_t ChanceTwo = 0;
  std::int32_t EffectiveThreshold = 0;
  // 0..255.
  std::int32_t HitRoll = 0;
  bool Hit = false;

  bool operator==(const VuldoOriginalPhysicalHitResolutionV01&) const = default;
};

namespace VuldoOriginalPhysicalHitRuntimeV01 {

// Region i takes the rolls (mod 20) up to threshold i: chances 4, 4, 3, 3, 2, 1 and 3 in 20.
inline constexpr std::array<std::int32_t, 7> HitRegionThresholds = {3, 7, 10, 13, 15, 16, 19};

std::int32_t SelectHitRegion(std::uint16_t random_raw);
// Percent to 256ths, halves away from zero: 30 gives 77, -1 gives -3.
using VuldoGlobalRpgMathV01::PercentToEncodedSigned;
// A defence without exactly seven armour values is an invalid-operation error; an absurd armour percent
// overflows.
VuldoOriginalPhysicalHitResolutionV01 Resolve(const VuldoActorProfileV01& attacker,
                                              const VuldoEnemyAttackDefenseV01& defender,
                                              std::uint16_t hit_region_random_raw,
                                              std::uint16_t hit_random_raw);

}  // namespace VuldoOriginalPhysicalHitRuntimeV01

}  // namespace vuldo
