// What a player's strike does beyond the hit itself: a swing that reached no one bashes a locked door or a
// closed chest in front of the eye, a blow or an arrow kills the street citizens it reached (and may call
// the guard), and the hammer artifact's secondary effect holds back the creatures it hit, at the cost of a
// fixed loss of its condition.
//
// A bash reuses the running attack's damage; bare hands hurt the player on most bashes, a weapon wears by
// the bash's damage. Every draw comes from the bound map's generator and is committed with the strike.
// Made with the bound map and destroyed with it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "gameplay/combat/weapon_wear.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/people/guard_alarm.h"
#include "rules/combat/player_attack.h"

namespace vuldo {

class VuldoCitizenRuntimeV01;
class VuldoFirstPersonViewmodelRuntime;

class StrikeConsequences {
 public:
  // Reach and radius of the sweep that finds what a bash strikes.
  static constexpr float BashReach = 1.6f;
  static constexpr float BashRadius = 0.12f;

  struct Hooks {
    // The street's guard alarm; none where no street answers it (no guard is then armed).
    std::function<GuardAlarm*()> Alarm;
    // Records the gold that a dead citizen's corpse holds; none keeps it on the citizen only.
    std::function<void(std::string_view citizen_id, std::int32_t gold)> CommitCitizenCorpseGold;
  };

  StrikeConsequences(Session& session, BoundMap& map, const PlayerView& view, Doors& doors, WeaponWear& wear,
                     VuldoPlayerAttackRuntimeV01& attack,
                     const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel, Hooks hooks);

  // True when a locked, bashable door was struck, whether it opened ("DOOR OPEN") or not.
  bool TryBashSourceLockedDoorAtImpact();
  // True when a closed, untouched chest was struck, whether it opened or not.
  bool TryBashClosedSourceChestAtImpact();
  // Kills the living citizens of the list, in citizen id order: "CITIZEN DEFEATED — {gold} GOLD — " and
  // whether the guard was called.
  void ApplyLethalCitizenHits(const std::vector<VuldoCitizenRuntimeV01*>& citizens);
  // The hammer in hand may hold back each creature it hit for ten minutes; each time it does, the hammer
  // loses its fixed condition. Nothing while the artifact that disables it is worn.
  void ApplyThrumvaldSecondaryConsequences(const std::vector<VuldoPlayerAttackImpactV01>& impacts);
  // The fixed loss; true while the hammer is still usable. A broken hammer leaves the character, and the
  // player is sheathed with "WEAPON BROKEN". "THRUMVALD_CONDITION_COMMIT_FAILED:" and the transaction's code
  // when the inventory refuses the change.
  bool CommitThrumvaldSpecialConditionLoss(std::string_view instance_id);

 private:
  // max(1, minimum + draw mod width + modifier), overflow checked.
  std::int32_t BashDamage(VuldoRuntimeRng& rng) const;
  // Bare hands: a percent roll, and 1 damage to the player on 20 or more. A weapon: wear by the damage.
  void WearOrRecoil(std::int32_t damage, VuldoRuntimeRng& rng);
  std::uint8_t StrengthEncoded() const;

  Session& session_;
  BoundMap& map_;
  const PlayerView& view_;
  Doors& doors_;
  WeaponWear& wear_;
  VuldoPlayerAttackRuntimeV01& attack_;
  const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel_;
  Hooks hooks_;
};

}  // namespace vuldo
