/*
 * Resolves one enemy blow from the attacker's profile, the player's defence and two random words.
 * The first word picks the struck region, whose armour enters the chance; the low byte of the
 * second is the roll against the larger of chance and floor. Nothing is kept between calls.
 */
#include "rules/combat/physical_hit.h"

#include <algorithm>

#include "base/error.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoOriginalPhysicalHitRuntimeV01 {
namespace {

std::int32_t Signed16(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

}  // namespace

// The last threshold equals the highest roll, 19, so the search always finds a region: 34 rolls 14
// and gives region 4.
std::int32_t SelectHitRegion(std::uint16_t random_raw) {
  const std::int32_t roll = random_raw % 20;
  const auto found = std::find_if(HitRegionThresholds.begin(), HitRegionThresholds.end(),
                                  [roll](std::int32_t threshold) { return threshold >= roll; });
  return static_cast<std::int32_t>(found - HitRegionThresholds.begin());
}

VuldoOriginalPhysicalHitResolutionV01 Resolve(const VuldoActorProfileV01& attacker,
                                              const VuldoEnemyAttackDefenseV01& defender,
                                              std::uint16_t hit_region_random_raw,
                                              std::uint16_t hit_random_raw) {
  RequireOperation(defender.RegionalArmor.size() == 7,
                   "Original Vuldo physical defense requires seven regional armor values.");
  VuldoOriginalPhysicalHitResolutionV01 result;
  result.HitRegion = SelectHitRegion(hit_region_random_raw);
  result.RegionalArmor = defender.RegionalArmor[static_cast<std::size_t>(result.HitRegion)];
  const std::int32_t level = attacker.LevelRaw;
  const std::int32_t player_level = defender.PlayerStoredLevel;
  const std::int32_t level_term = (level - player_level) * 1280 / 100;
  const bool race_bonus = attacker.RaceId == 1 || attacker.RaceId == 3 || attacker.RaceId == 5;
  const std::int32_t race_term = race_bonus ? level * 256 / 100 : 0;
  // Attacker level 10, race 1, agility 100 against level 5, agility 128, armour 30, no blessing:
  // 64 + 25 + 100 - 77 - 128, plus 128 below, gives 112.
  const std::int64_t sum =
      std::int64_t{level_term} + race_term + attacker.AgilityRaw + defender.TempleBlessingAdjustment -
      VuldoGlobalRpgMathV01::PercentToEncodedSigned(result.RegionalArmor) - defender.PlayerAgilityRaw;
  result.ChanceOne = Signed16(static_cast<std::int32_t>(sum + 128));
  // The division comes first and drops the remainder: a chance of 112 at level 5 becomes 3 * 6 =
  // 18.
  if (defender.PlayerFullClassCode == 76 || defender.PlayerFullClassCode == 201)
    result.ChanceOne = Signed16(result.ChanceOne / 32 * (player_level + 1));
  result.ChanceTwo = player_level * 256 / 100 + 51;
  result.EffectiveThreshold = std::max(result.ChanceOne, result.ChanceTwo);
  result.HitRoll = hit_random_raw & 255;
  result.Hit = result.HitRoll < result.EffectiveThreshold;
  return result;
}

}  // namespace vuldo::VuldoOriginalPhysicalHitRuntimeV01
