/*
 * Takes hazard damage off the player's state and reports the values before and after. General
 * damage goes straight to health, while a lava pulse goes through a chain of cases in which the
 * first match decides the outcome. Health and shield stop at zero, and the reported damage is what
 * was really lost.
 */
#include "rules/play/environment_damage.h"

#include <algorithm>

namespace vuldo {

namespace VuldoEnvironmentalDamageProductRuntimeV02 {

VuldoEnvironmentalDamageResultV02 Apply(VuldoGlobalRpgStateV01& player, std::int32_t source_damage) {
  const std::int32_t before = player.Health;
  if (source_damage < 1) return {false, "SOURCE_DAMAGE_REQUIRED", before, before, 0};
  // The subtraction is done in 64 bits so that extreme values cannot overflow. Health 5 with
  // damage 8 ends at 0 and reports 5 applied.
  player.Health = static_cast<std::int32_t>(std::max<std::int64_t>(0, std::int64_t{before} - source_damage));
  return {true, "ENVIRONMENTAL_DAMAGE_COMMITTED", before, player.Health,
          static_cast<std::int32_t>(std::int64_t{before} - player.Health)};
}

}  // namespace VuldoEnvironmentalDamageProductRuntimeV02

namespace VuldoLavaHazardProductRuntimeV01 {

bool HasActiveFireProtection(const VuldoGlobalRpgStateV01& player) {
  return std::any_of(player.ActiveEffects.begin(), player.ActiveEffects.end(), [](const auto& effect) {
    return effect.EffectId == 10 && effect.ElementId == 0 && effect.RemainingTicks > 0;
  });
}

VuldoLavaHazardResultV01 ApplyPulse(VuldoGlobalRpgStateV01& player) {
  VuldoLavaHazardResultV01 result;
  result.HealthBefore = result.HealthAfter = player.Health;
  result.ShieldBefore = result.ShieldAfter = player.MagicalShieldPoints;
  // The order matters: a dead or fire-protected player must not lose shield points.
  if (player.Health < 1) {
    result.Code = "PLAYER_ALREADY_DEAD";
  } else if (HasActiveFireProtection(player)) {
    result.FireProtected = true;
    result.Code = "LAVA_FIRE_PROTECTED";
  } else if (player.MagicalShieldPoints > 0) {
    // A pulse hits either the shield or health. A shield of 2 drops to 0 and reports 2; the
    // remaining point does not carry over to health.
    player.MagicalShieldPoints =
        static_cast<std::uint16_t>(std::max(0, player.MagicalShieldPoints - SourceDamagePerPulse));
    result.ShieldAfter = player.MagicalShieldPoints;
    result.Committed = true;
    result.Code = "LAVA_SHIELD_DAMAGE_COMMITTED";
    result.DamageApplied = result.ShieldBefore - result.ShieldAfter;
  } else {
    player.Health = std::max(0, player.Health - SourceDamagePerPulse);
    result.HealthAfter = player.Health;
    result.Committed = true;
    result.Code = "LAVA_HEALTH_DAMAGE_COMMITTED";
    result.DamageApplied = result.HealthBefore - result.HealthAfter;
  }
  return result;
}

}  // namespace VuldoLavaHazardProductRuntimeV01

}  // namespace vuldo
