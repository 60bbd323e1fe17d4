/*
 * Keeps timed spell effects and conditions running on a character: the Add functions put records
 * into ActiveEffects, and the advance functions spend minutes on them until they finish. Time
 * moves in steps cut so that no pulse or expiry is jumped over, and after each step finished
 * records are removed. Recurring effects change health, fatigue, magicka or attributes at each
 * pulse. Drains and boosts instead change one attribute once, then return it towards a stored
 * baseline. Adding comes first and costs no time; the first pulse falls due one minute later.
 */
#include "rules/rpg/magic/timed_effects.h"

#include <algorithm>
#include <limits>

#include "base/error.h"
#include "rules/play/intoxication.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/magic/visibility.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoMagicRuntimeV01 {
namespace {

namespace condition = VuldoConditionIdentityV01;
using VuldoGlobalRpgMathV01::PercentToEncodedSigned;

// These numbers are compared with the EffectId of slots and of records already active, so they
// must stay equal to the ids that spell definitions carry.
constexpr std::uint8_t kContinuousDamage = 1;
constexpr std::uint8_t kDrain = 9;
constexpr std::uint8_t kBoost = 11;
constexpr std::uint8_t kRegeneration = 20;
constexpr std::uint8_t kSilence = 21;

// Zero stands for a full 16-bit cycle, 65536 minutes. A literal zero would fail the interval tests
// below, and the effect would never count as recurring.
std::int32_t IntervalOr65536(std::uint16_t interval) { return interval == 0 ? 65536 : interval; }

// The stored level counts from zero, hence the plus one: 3 per level at stored level 4 gives 15
// minutes. The product keeps its low 16 bits, so 20000 at stored level 3 gives 80000 - 65536 =
// 14464. A result of zero becomes 1, because a record with no time left would be removed at the
// next advance.
std::int32_t Duration(std::uint16_t per_level, std::uint8_t caster_stored_level) {
  return std::max(
      1, std::int32_t{static_cast<std::uint16_t>(std::uint32_t{per_level} * (caster_stored_level + 1u))});
}

// The low byte of a magnitude, as a signed percent, in encoded units.
std::int32_t SignedByteDelta(std::int32_t value) {
  // Only the low byte counts: -10 is stored there as 246 and reads back as -10.
  return PercentToEncodedSigned(static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF)));
}

// Gives the record its id and reports that id in `instances`. The returned reference points into
// ActiveEffects, so it holds only until that vector next grows or loses an element.
VuldoActiveSpellEffectV01& Record(VuldoGlobalRpgStateV01& recipient, VuldoActiveSpellEffectV01 effect,
                                  std::vector<Guid>& instances, IdSource& ids) {
  effect.InstanceId = ids.NewId();
  instances.push_back(effect.InstanceId);
  recipient.ActiveEffects.push_back(std::move(effect));
  return recipient.ActiveEffects.back();
}

void RemoveFinished(VuldoGlobalRpgStateV01& state) { std::erase_if(state.ActiveEffects, EffectFinished); }

// Shortens the step to the nearest event of any attribute modifier or recurring effect. With 10
// minutes left to advance, a pulse due in 4 and an expiry in 6, the step is 4. Other timed effects
// set no bound, since they merely count down. The result is at least 1 for a step of at least 1,
// which is what lets the caller's loop end.
std::int32_t BoundStep(const VuldoGlobalRpgStateV01& state, std::int32_t step) {
  for (const VuldoActiveSpellEffectV01& effect : state.ActiveEffects) {
    const std::int32_t pulse = std::max(1, effect.MinutesUntilNextPulse);
    if (IsAttributeModifier(effect)) {
      if (effect.RecoveryPhase) {
        step = std::min(step, pulse);
      } else if (effect.RemainingTicks >= 1) {
        // Once the primary change is made, the next event is the expiry, so the pulse counter no
        // longer matters until recovery starts.
        step = std::min(step, effect.PrimaryPulseApplied ? effect.RemainingTicks
                                                         : std::min(effect.RemainingTicks, pulse));
      }
    } else if (IsRecurringEffect(effect) && effect.RemainingTicks >= 1) {
      step = std::min(step, std::min(effect.RemainingTicks, pulse));
    }
  }
  return step;
}

void AdvanceOne(VuldoGlobalRpgStateV01& state, VuldoActiveSpellEffectV01& effect, std::int32_t step) {
  if (IsAttributeModifier(effect)) {
    AdvanceAttributeModifier(state, effect, step);
    return;
  }
  // A disease that lasts until cured keeps its marker value in RemainingTicks. Counting it down
  // would turn the marker into an ordinary duration and let the disease run out.
  const bool keeps_time =
      IsRecurringDisease(effect) && effect.RemainingTicks == VuldoCreatureConditionRuntimeV01::UntilCured;
  if (!keeps_time) effect.RemainingTicks = std::max(0, effect.RemainingTicks - step);
  if (!IsRecurringEffect(effect)) return;
  effect.MinutesUntilNextPulse = std::max(0, effect.MinutesUntilNextPulse - step);
  // The time left is reduced first, so a pulse due in the very minute of expiry is not applied.
  // With 3 minutes and an interval of 1, pulses fall at minutes 1 and 2.
  if (effect.RemainingTicks > 0 && effect.MinutesUntilNextPulse == 0) {
    ApplyRecurringPulse(state, effect);
    effect.MinutesUntilNextPulse = effect.PeriodicIntervalMinutes;
  }
}

}  // namespace

// The baseline is part of the test: a drain or boost record without one counts down like a plain
// timed effect and never enters recovery.
bool IsAttributeModifier(const VuldoActiveSpellEffectV01& effect) {
  return (effect.EffectId == kDrain || effect.EffectId == kBoost) &&
         effect.AttributeBaselineEncoded.has_value();
}

bool IsRecurringRegeneration(const VuldoActiveSpellEffectV01& effect) {
  return effect.EffectId == kRegeneration && effect.PeriodicIntervalMinutes > 0;
}

bool IsRecurringContinuousDamage(const VuldoActiveSpellEffectV01& effect) {
  return effect.EffectId == kContinuousDamage && effect.ResourceSubtype <= 2 &&
         effect.PeriodicIntervalMinutes > 0;
}

bool IsRecurringPoison(const VuldoActiveSpellEffectV01& effect) {
  return condition::IsActive(effect, condition::Poison) && effect.PeriodicIntervalMinutes > 0;
}

bool IsRecurringCurse(const VuldoActiveSpellEffectV01& effect) {
  return condition::IsActive(effect, condition::Curse) && effect.PeriodicIntervalMinutes > 0;
}

// The size test guards the fixed indexes that ApplyDiseaseDeterioration reads; a record with a
// shorter list does not pulse as a disease.
bool IsRecurringDisease(const VuldoActiveSpellEffectV01& effect) {
  return condition::IsActive(effect, condition::Disease) &&
         effect.ConditionPeriodicModifiers.size() == VuldoActiveSpellEffectV01::ConditionModifierCount &&
         effect.PeriodicIntervalMinutes > 0;
}

bool IsRecurringEffect(const VuldoActiveSpellEffectV01& effect) {
  return IsRecurringRegeneration(effect) || IsRecurringContinuousDamage(effect) || IsRecurringCurse(effect) ||
         IsRecurringDisease(effect) || IsRecurringPoison(effect);
}

// An attribute modifier outlives its RemainingTicks, which reach zero when recovery begins. It
// ends when SecondaryMagnitude is zero, the sign that AdvanceAttributeModifier leaves behind.
bool EffectFinished(const VuldoActiveSpellEffectV01& effect) {
  if (IsAttributeModifier(effect)) return effect.RecoveryPhase && effect.SecondaryMagnitude == 0;
  return effect.RemainingTicks == 0;
}

// Returns the minutes used: a character who dies 4 minutes into 10 gives 4, and a survivor gives
// the full 10 even if the effects ran out sooner. Zero ticks still removes finished effects and
// refreshes the silenced flag.
std::int32_t AdvanceEffectsUntilDeath(VuldoGlobalRpgStateV01& state, std::int32_t ticks) {
  RequireInRange(ticks >= 0, "ticks");
  VuldoIntoxicationRuntimeV01::Advance(state, ticks);
  // Read after intoxication has advanced. A state that starts at zero health cannot die again, so
  // its effects run for the whole time instead of stopping at once.
  const bool alive_at_start = state.Health > 0;
  std::int32_t advanced = 0;
  if (ticks > 0) {
    VuldoVisibilityRuntimeV01::AdvanceExposure(state, VuldoVisibilityRuntimeV01::ExposureTicksAfterHit);
    std::int32_t remaining = ticks;
    while (remaining >= 1) {
      if ((alive_at_start && state.Health < 1) || state.ActiveEffects.empty()) break;
      const std::int32_t step = BoundStep(state, remaining);
      // Nothing is erased until the whole list has advanced, which keeps the index valid. Death is
      // also tested only then, so a regeneration pulse later in the list can lift health above
      // zero again within the same step.
      for (std::size_t i = 0; i < state.ActiveEffects.size(); ++i)
        AdvanceOne(state, state.ActiveEffects[i], step);
      advanced += step;
      if (alive_at_start && state.Health <= 0) {
        state.ActiveEffects.clear();
        break;
      }
      RemoveFinished(state);
      remaining -= step;
    }
  }
  RemoveFinished(state);
  // Must follow the last removal, or a silence that has just expired would hold the flag for
  // another call. The flag is only cleared here, never set.
  const bool silenced = std::any_of(state.ActiveEffects.begin(), state.ActiveEffects.end(),
                                    [](const auto& effect) { return effect.EffectId == kSilence; });
  if (!silenced) state.Silenced = false;
  return alive_at_start && state.Health <= 0 ? advanced : ticks;
}

void AdvanceEffects(VuldoGlobalRpgStateV01& state, std::int32_t ticks) {
  (void)AdvanceEffectsUntilDeath(state, ticks);
}

// Returns true only when the stored value changed. Without a baseline the result is held to 0 to
// 255. With one, the value moves towards the baseline and stops there: from 90 with baseline 100,
// a delta of 15 gives 100, while from 105 a positive delta does nothing. Derived values are
// refreshed after each change.
bool ApplyAttributeDelta(VuldoGlobalRpgStateV01& state, std::int32_t attribute_id, std::int32_t delta,
                         std::optional<std::int32_t> baseline) {
  const std::string key = AttributeStableId(attribute_id);
  const std::int32_t current = EncodedAttributeOr(state.AttributesEncoded, key);
  const std::int32_t target = current + delta;
  std::int32_t value = current;
  if (!baseline) {
    value = std::clamp(target, 0, 255);
  } else if (delta > 0) {
    if (current >= *baseline) return false;
    value = std::min(*baseline, target);
  } else if (delta < 0) {
    if (!(*baseline < current)) return false;
    value = std::max(*baseline, target);
  }
  if (value == current) return false;
  state.AttributesEncoded.insert_or_assign(key, static_cast<std::uint8_t>(std::clamp(value, 0, 255)));
  RefreshDerivedFromEffectiveAttributes(state);
  return true;
}

// Runs in two phases: the primary change is made once and held until the duration ends, then
// SecondaryMagnitude is applied minute by minute towards the baseline. A drain with P0 10 and P1 5
// takes 10 percent, then gives back 5 percent a minute. If P1 is 0, the record is finished as soon
// as recovery begins and the change stays.
void AdvanceAttributeModifier(VuldoGlobalRpgStateV01& state, VuldoActiveSpellEffectV01& effect,
                              std::int32_t ticks) {
  if (effect.RecoveryPhase) {
    effect.MinutesUntilNextPulse = std::max(0, effect.MinutesUntilNextPulse - ticks);
    if (effect.MinutesUntilNextPulse > 0) return;
    const bool changed =
        ApplyAttributeDelta(state, effect.ResourceSubtype, SignedByteDelta(effect.SecondaryMagnitude),
                            effect.AttributeBaselineEncoded);
    const std::int32_t now =
        EncodedAttributeOr(state.AttributesEncoded, AttributeStableId(effect.ResourceSubtype));
    // Recovery goes on only while it makes progress and is short of the baseline. If something
    // else has already moved the attribute to the baseline or past it, nothing changes and the
    // modifier ends.
    if (changed && now != *effect.AttributeBaselineEncoded) {
      effect.MinutesUntilNextPulse = 1;
    } else {
      effect.SecondaryMagnitude = 0;
    }
    return;
  }
  effect.RemainingTicks = std::max(0, effect.RemainingTicks - ticks);
  effect.MinutesUntilNextPulse = std::max(0, effect.MinutesUntilNextPulse - ticks);
  if (!effect.PrimaryPulseApplied && effect.RemainingTicks > 0) {
    if (effect.MinutesUntilNextPulse > 0) return;
    ApplyAttributeDelta(state, effect.ResourceSubtype, SignedByteDelta(effect.Magnitude), std::nullopt);
    effect.PrimaryPulseApplied = true;
  }
  // Reached on expiry even if the primary change was never made, as with a duration of one minute.
  // Recovery then finds an attribute at its baseline unchanged and closes the record.
  if (effect.RemainingTicks == 0) {
    effect.RecoveryPhase = true;
    effect.MinutesUntilNextPulse = 1;
  }
}

// Expects an effect that passed IsRecurringEffect. The conditions and regeneration are taken
// first, so the ResourceSubtype branches at the end see only continuous damage: 0 is health, 1
// fatigue, 2 magicka.
void ApplyRecurringPulse(VuldoGlobalRpgStateV01& state, const VuldoActiveSpellEffectV01& effect) {
  if (IsRecurringRegeneration(effect) || IsRecurringPoison(effect)) {
    std::int32_t amount = effect.Magnitude;
    if (amount < 0) amount = ConsumeMagicalShield(state, amount);
    state.Health = std::max(0, std::min(state.Derived.MaximumHealth, state.Health + amount));
  } else if (IsRecurringCurse(effect)) {
    if (effect.ConditionPeriodicModifiers.size() == VuldoActiveSpellEffectV01::ConditionModifierCount) {
      ApplyDiseaseDeterioration(state, effect.ConditionPeriodicModifiers);
    } else {
      ApplyCurseDeterioration(state, effect.Magnitude);
    }
  } else if (IsRecurringDisease(effect)) {
    ApplyDiseaseDeterioration(state, effect.ConditionPeriodicModifiers);
  } else if (effect.ResourceSubtype == 2) {
    state.Magicka = std::max(0, state.Magicka - effect.Magnitude);
  } else if (effect.ResourceSubtype == 1) {
    // FatigueStored holds 64 units to a point, so a magnitude of 3 takes 192.
    state.FatigueStored = std::max(0, state.FatigueStored - std::int16_t(effect.Magnitude * 64));
  } else if (effect.ResourceSubtype == 0) {
    state.Health = std::max(0, state.Health - ConsumeMagicalShield(state, effect.Magnitude));
  }
}

// Entries 0 to 7 are attribute changes in percent, 8 is health, 10 magicka and 12 fatigue in
// points, so the list needs at least 13 entries. Attributes go first because changing them
// refreshes the derived values whose maxima bound magicka and fatigue below.
void ApplyDiseaseDeterioration(VuldoGlobalRpgStateV01& state, const std::vector<std::int32_t>& modifiers) {
  for (std::int32_t id = 0; id < 8; ++id)
    if (modifiers[id] != 0)
      ApplyAttributeDelta(state, id, PercentToEncodedSigned(modifiers[id]), std::nullopt);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  state.Magicka = std::clamp(state.Magicka + modifiers[10], 0, std::max(0, state.Derived.MaximumMagicka));
  state.FatigueStored = std::clamp(state.FatigueStored + modifiers[12] * 64, 0,
                                   std::max(0, state.Derived.MaximumFatigueStored));
  state.Health = std::max(0, state.Health + modifiers[8]);
}

void ApplyCurseDeterioration(VuldoGlobalRpgStateV01& state, std::int32_t points) {
  const std::int32_t delta = PercentToEncodedSigned(-points);
  for (const std::int32_t id : {1, 2, 6, 7}) ApplyAttributeDelta(state, id, delta, std::nullopt);
}

// Returns the number of records added, 0 or 1. One drain and one boost can be active together, but
// a second drain is refused while the first lasts or recovers, even for another attribute.
std::int32_t AddAttributeModifier(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                                  std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                                  std::vector<Guid>& instances, IdSource& ids) {
  if (slot.Subtype > 7) return 0;
  const bool present =
      std::any_of(recipient.ActiveEffects.begin(), recipient.ActiveEffects.end(),
                  [&](const auto& e) { return IsAttributeModifier(e) && e.EffectId == slot.EffectId; });
  if (present) return 0;
  const bool drain = slot.EffectId == kDrain;
  const std::int32_t p0 = static_cast<std::int16_t>(slot.P0);
  const std::int32_t p1 = static_cast<std::int16_t>(slot.P1);
  const auto current = recipient.AttributesEncoded.find(AttributeStableId(slot.Subtype));
  VuldoActiveSpellEffectV01 effect;
  effect.SourceSpellId = spell.OriginalId;
  effect.EffectId = slot.EffectId;
  effect.ResourceSubtype = slot.Subtype;
  effect.ElementId = static_cast<std::uint8_t>(spell.Element);
  // The two magnitudes have opposite signs, so that recovery undoes the primary change: a drain
  // goes down and comes back up, a boost the reverse.
  effect.Magnitude = drain ? -p0 : p0;
  effect.SecondaryMagnitude = drain ? p1 : -p1;
  effect.RemainingTicks = Duration(slot.P5, caster_stored_level);
  effect.PeriodicIntervalMinutes = IntervalOr65536(slot.P4);
  effect.MinutesUntilNextPulse = 1;
  // Taken before the primary change, as this is the value that recovery returns to. An attribute
  // with no entry has baseline 0.
  effect.AttributeBaselineEncoded = current == recipient.AttributesEncoded.end() ? 0 : current->second;
  Record(recipient, std::move(effect), instances, ids);
  return 1;
}

// Here P1 is the interval and P4 the duration per level, unlike the modifier above, which takes
// them from P4 and P5. With 12 minutes and an interval of 5, pulses fall at minutes 1, 6 and 11. A
// second regeneration is refused while one has time left.
std::int32_t AddRegeneration(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                             std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                             std::vector<Guid>& instances, IdSource& ids) {
  const bool present =
      std::any_of(recipient.ActiveEffects.begin(), recipient.ActiveEffects.end(),
                  [](const auto& e) { return e.EffectId == kRegeneration && e.RemainingTicks > 0; });
  if (present) return 0;
  VuldoActiveSpellEffectV01 effect;
  effect.EffectId = kRegeneration;
  effect.SourceSpellId = spell.OriginalId;
  effect.ElementId = static_cast<std::uint8_t>(spell.Element);
  effect.Magnitude = static_cast<std::int16_t>(slot.P0);
  effect.RemainingTicks = Duration(slot.P4, caster_stored_level);
  effect.PeriodicIntervalMinutes = IntervalOr65536(slot.P1);
  effect.MinutesUntilNextPulse = 1;
  Record(recipient, std::move(effect), instances, ids);
  return 1;
}

// The magnitude arrives resolved, and P5 is the duration in minutes, not multiplied by the
// caster's level. A refused slot returns before the roll and so leaves the random stream where it
// was.
std::int32_t AddContinuousDamage(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                                 std::uint8_t, VuldoGlobalRpgStateV01& recipient, std::int32_t magnitude,
                                 VuldoRpgRngV01& rng, std::vector<Guid>& instances, IdSource& ids) {
  if (slot.Subtype > 2) return 0;
  const bool present =
      std::any_of(recipient.ActiveEffects.begin(), recipient.ActiveEffects.end(),
                  [](const auto& e) { return e.EffectId == kContinuousDamage && e.RemainingTicks > 0; });
  if (present) return 0;
  // Only health damage meets the shield and the elemental adjustment here, once for the whole
  // effect; each later pulse goes through the shield again. Fatigue and magicka damage draw no
  // random number.
  if (slot.Subtype == 0) {
    const std::int32_t after_shield = ConsumeMagicalShield(recipient, magnitude);
    const std::int32_t roll = rng.NextBelow(100);
    magnitude =
        AdjustElementalDamage(recipient, static_cast<std::int32_t>(spell.Element), after_shield, roll);
  }
  VuldoActiveSpellEffectV01 effect;
  effect.EffectId = kContinuousDamage;
  effect.ResourceSubtype = slot.Subtype;
  effect.ElementId = static_cast<std::uint8_t>(spell.Element);
  effect.Magnitude = std::max(0, magnitude);
  effect.RemainingTicks = std::max<std::int32_t>(1, slot.P5);
  effect.PeriodicIntervalMinutes = 1;
  effect.MinutesUntilNextPulse = 1;
  Record(recipient, std::move(effect), instances, ids);
  return 1;
}

}  // namespace vuldo::VuldoMagicRuntimeV01
