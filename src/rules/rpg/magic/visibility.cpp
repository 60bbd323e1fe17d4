/*
 * Decides from a character's running effects and exposure counter whether a creature must leave
 * the character alone, and keeps that counter. A landed blow sets the counter, the two advance
 * functions run it down, and while it is above zero invisibility hides nobody. The counter is a
 * number of whole ticks plus a fraction below one tick.
 */
#include "rules/rpg/magic/visibility.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace vuldo::VuldoVisibilityRuntimeV01 {
namespace {

constexpr std::uint8_t kNonTarget = 5;
constexpr std::uint8_t kInvisibility = 15;

bool HasRunning(const VuldoGlobalRpgStateV01* player, std::uint8_t effect_id) {
  if (player == nullptr) return false;
  return std::any_of(player->ActiveEffects.begin(), player->ActiveEffects.end(), [&](const auto& effect) {
    return effect.EffectId == effect_id && effect.RemainingTicks > 0;
  });
}

}  // namespace

bool IsNonTarget(const VuldoGlobalRpgStateV01* player) { return HasRunning(player, kNonTarget); }

bool IsInvisible(const VuldoGlobalRpgStateV01* player) { return HasRunning(player, kInvisibility); }

bool SuppressesEnemyTarget(const VuldoGlobalRpgStateV01& player, std::uint8_t actor_type) {
  if (IsNonTarget(&player)) return true;
  if (!IsInvisible(&player) || player.InvisibilityExposureTicks > 0) return false;
  switch (actor_type) {
    case 12:
    case 15:
    case 20:
    case 22:
    case 23:
    case 42:
      return false;
    default:
      return true;
  }
}

void RecordSuccessfulPhysicalHit(VuldoGlobalRpgStateV01& player) {
  player.InvisibilityExposureFraction = 0;
  // The counter is set, not added to, so a second blow with 5 ticks remaining gives 20 again, not
  // 25.
  player.InvisibilityExposureTicks = ExposureTicksAfterHit;
  RecordHostileHit(player);
}

void RecordHostileHit(VuldoGlobalRpgStateV01& player) {
  std::erase_if(player.ActiveEffects, [](const auto& effect) {
    return effect.EffectId == kNonTarget && effect.SourceKind == NonTargetBreaksOnHostileHit;
  });
}

void AdvanceExposure(VuldoGlobalRpgStateV01& player, std::int32_t ticks) {
  RequireInRange(ticks >= 0, "ticks");
  player.InvisibilityExposureTicks = std::max(0, player.InvisibilityExposureTicks - ticks);
  if (player.InvisibilityExposureTicks == 0) player.InvisibilityExposureFraction = 0;
}

void AdvanceExposureSeconds(VuldoGlobalRpgStateV01& player, double elapsed_seconds) {
  RequireInRange(std::isfinite(elapsed_seconds) && elapsed_seconds >= 0, "elapsedSeconds");
  if (player.InvisibilityExposureTicks <= 0) return;
  const double total = elapsed_seconds * TicksPerSecond + player.InvisibilityExposureFraction;
  // Comparing as doubles first keeps a very long elapsed time away from the integer cast below,
  // where it would not fit.
  if (total >= player.InvisibilityExposureTicks) {
    AdvanceExposure(player, player.InvisibilityExposureTicks);
    return;
  }
  const double whole = std::floor(total);
  // With 20 ticks left, 0.1 s gives 1.4: one tick goes and 0.4 stays. The next 0.1 s gives 1.8.
  player.InvisibilityExposureFraction = total - whole;
  AdvanceExposure(player, static_cast<std::int32_t>(whole));
}

}  // namespace vuldo::VuldoVisibilityRuntimeV01
