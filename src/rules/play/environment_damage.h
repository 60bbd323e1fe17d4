// Harm from the world rather than from a weapon or spell: the damage a trap or hazard route carries, and
// lava, which a magical shield absorbs first and fire protection keeps off. Neither rule raises; the code
// tells the outcome.
#pragma once

#include <cstdint>
#include <string>

#include "rules/rpg/rule_state.h"

namespace vuldo {

struct VuldoEnvironmentalDamageResultV02 {
  bool Committed = false;
  // "SOURCE_DAMAGE_REQUIRED" or "ENVIRONMENTAL_DAMAGE_COMMITTED".
  std::string Code;
  std::int32_t HealthBefore = 0;
  std::int32_t HealthAfter = 0;
  std::int32_t DamageApplied = 0;

  bool operator==(const VuldoEnvironmentalDamageResultV02&) const = default;
};

struct VuldoLavaHazardResultV01 {
  bool Committed = false;
  bool FireProtected = false;
  // "PLAYER_ALREADY_DEAD", "LAVA_FIRE_PROTECTED", "LAVA_SHIELD_DAMAGE_COMMITTED" or
  // "LAVA_HEALTH_DAMAGE_COMMITTED".
  std::string Code;
  std::int32_t HealthBefore = 0;
  std::int32_t HealthAfter = 0;
  std::uint16_t ShieldBefore = 0;
  std::uint16_t ShieldAfter = 0;
  std::int32_t DamageApplied = 0;

  bool operator==(const VuldoLavaHazardResultV01&) const = default;
};

namespace VuldoEnvironmentalDamageProductRuntimeV02 {
// Damage below 1 is refused and changes nothing.
VuldoEnvironmentalDamageResultV02 Apply(VuldoGlobalRpgStateV01& player, std::int32_t source_damage);
}  // namespace VuldoEnvironmentalDamageProductRuntimeV02

// One pulse every 1/16 s while the player stands in lava, neither levitating nor on a boat.
namespace VuldoLavaHazardProductRuntimeV01 {
inline constexpr std::int32_t SourceDamagePerPulse = 3;
// An active effect 10 of element 0 with ticks left.
bool HasActiveFireProtection(const VuldoGlobalRpgStateV01& player);
VuldoLavaHazardResultV01 ApplyPulse(VuldoGlobalRpgStateV01& player);
}  // namespace VuldoLavaHazardProductRuntimeV01

}  // namespace vuldo
