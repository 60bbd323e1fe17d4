/*
 * Counts the drink counters down minute by minute, but ages each drunk effect over the whole span
 * in one step. `Advance` runs the counters first, then the effects; an effect's attribute change
 * goes in when its primary delay reaches 0, and the same function takes it out with the strength
 * negated when the effect ends.
 */
#include "rules/play/intoxication.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/error.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoIntoxicationRuntimeV01 {

void AdvanceCounters(VuldoIntoxicationStateV01& intoxication, std::int32_t elapsed_minutes) {
  // After timer plus count minutes both are 0, so a longer wait changes nothing more. With timer 2
  // and count 5, a wait of 1000 minutes runs 8 rounds.
  const std::int32_t minutes =
      std::min<std::int32_t>(elapsed_minutes, std::int32_t{intoxication.RecentDrinkTimerMinutes} +
                                                  intoxication.RecentDrinkCount + 1);
  for (std::int32_t i = 0; i < minutes; ++i) {
    // The count falls by one each minute and by one more in the minute the timer ends: from timer
    // 2 and count 5 it goes 4, 2, 1, 0.
    if (intoxication.RecentDrinkTimerMinutes > 0) {
      --intoxication.RecentDrinkTimerMinutes;
      if (intoxication.RecentDrinkTimerMinutes == 0 && intoxication.RecentDrinkCount > 0)
        --intoxication.RecentDrinkCount;
    }
    if (intoxication.RecentDrinkCount > 0) --intoxication.RecentDrinkCount;
  }
}

void ApplyAttributeCoefficients(VuldoGlobalRpgStateV01& state, std::int32_t signed_strength) {
  for (std::size_t i = 0; i < AttributeIds.size(); ++i) {
    const std::string key(AttributeIds[i]);
    const std::int32_t current = EncodedAttributeOr(state.AttributesEncoded, key);
    // A strength of 4 asks for +20 percent on Strength and -20 percent on Intelligence.
    const std::int32_t change =
        VuldoGlobalRpgMathV01::PercentToEncodedSigned(signed_strength * AttributePercentCoefficients[i]);
    state.AttributesEncoded.insert_or_assign(key,
                                             static_cast<std::uint8_t>(std::clamp(current + change, 0, 255)));
  }
  VuldoMagicRuntimeV01::RefreshDerivedFromEffectiveAttributes(state);
}

void Advance(VuldoGlobalRpgStateV01& state, std::int32_t elapsed_minutes) {
  RequireInRange(elapsed_minutes >= 0, "elapsedMinutes");
  if (elapsed_minutes == 0) return;
  AdvanceCounters(state.Intoxication, elapsed_minutes);
  // By id, so that the effects may be removed while the snapshot is walked.
  std::vector<std::string> snapshot;
  for (const auto& effect : state.Intoxication.ActiveEffects) snapshot.push_back(effect.InstanceId);
  for (const std::string& id : snapshot) {
    auto& effects = state.Intoxication.ActiveEffects;
    auto it = std::find_if(effects.begin(), effects.end(), [&](const auto& e) { return e.InstanceId == id; });
    if (it == effects.end()) continue;
    // An effect ages no further than its own end. With 10 minutes left, 1 until the primary change
    // and 30 elapsed, it ages 10, changes the attributes, is erased and is reversed, all in this
    // pass.
    const std::int32_t minutes = std::min(elapsed_minutes, it->RemainingMinutes);
    const std::int32_t strength = it->Strength;
    if (!it->PrimaryApplied) {
      it->MinutesUntilPrimary = std::max(0, it->MinutesUntilPrimary - minutes);
      if (it->MinutesUntilPrimary == 0) {
        it->PrimaryApplied = true;
        ApplyAttributeCoefficients(state, strength);
        it = std::find_if(effects.begin(), effects.end(), [&](const auto& e) { return e.InstanceId == id; });
      }
    }
    const bool ran_out = minutes == it->RemainingMinutes;
    it->RemainingMinutes -= minutes;
    if (!ran_out) continue;
    // Read before the erase, which invalidates the iterator. An effect that ended before its
    // primary change has nothing to take back.
    const bool applied = it->PrimaryApplied;
    effects.erase(it);
    if (applied) ApplyAttributeCoefficients(state, -strength);
  }
}

}  // namespace vuldo::VuldoIntoxicationRuntimeV01
