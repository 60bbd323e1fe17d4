// The caster's side of an encounter: the ward that softens incoming damage, the choice among the spark, the
// snare and the ward, and the wind-up, cooldown and mana of each cast.
#include <algorithm>

#include "tools/graybox/encounter_behavior.h"

namespace vuldo {

namespace spells = VuldoGrayboxProofSpells;

// Splits a hit into a prevented and an applied part and returns the applied one, for the caller to
// take off the caster's health. With a fraction of 0.4 and a hit of 20, 8 is prevented and 12
// comes back. A negative hit counts as 0. The ward's remaining time is only read here, not counted
// down.
float VuldoGrayboxEncounter::ApplyDefensiveWardReduction(float incoming) {
  const float x = std::max(0.0f, incoming);
  // Written before the early return, so that a hit without a ward reports nothing prevented
  // instead of keeping the figures of the hit before.
  b_.LastCasterWardDamagePrevented = 0;
  b_.LastCasterWardIncomingDamage = x;
  b_.LastCasterWardDamageApplied = x;
  if (x <= 0 || b_.CasterDefensiveWardRemaining <= 0 || b_.CasterDefensiveWardDamageReductionFraction <= 0)
    return x;
  // The cap lets at least a twentieth of every hit through: a fraction of 1 on a hit of 40 still
  // prevents only 38 and applies 2.
  const float f = std::clamp(b_.CasterDefensiveWardDamageReductionFraction, 0.0f, 0.95f);
  const float prevented = std::max(0.0f, f * x);
  const float applied = std::max(0.0f, x - prevented);
  b_.LastCasterWardDamagePrevented = prevented;
  b_.LastCasterWardDamageApplied = applied;
  if (prevented > 0) ++b_.CasterDefensiveWardAbsorbCount;
  return applied;
}

// The price goes by the spell's name, and any name other than the ward's or the snare's pays the
// damage price. A negative setting costs 0 instead of giving mana back.
float VuldoGrayboxEncounter::GetCasterSpellManaCost(const VuldoGrayboxSpellEffectDefinition& spell) const {
  const float cost = spell.Name == spells::EnemyCasterWardProofSpellName    ? b_.CasterWardSpellManaCost
                     : spell.Name == spells::EnemyCasterSnareProofSpellName ? b_.CasterUtilitySpellManaCost
                                                                            : b_.CasterDamageSpellManaCost;
  return std::max(0.0f, cost);
}

// Mana equal to the cost is enough, so a cast may empty the pool exactly.
bool VuldoGrayboxEncounter::HasCasterManaFor(const VuldoGrayboxSpellEffectDefinition& spell) const {
  return b_.CasterMana >= GetCasterSpellManaCost(spell);
}

void VuldoGrayboxEncounter::RecordCasterSpellChoice(const VuldoGrayboxSpellEffectDefinition& spell,
                                                    std::string_view reason) {
  b_.LastCasterSpellChoiceReason = std::string(reason);
  if (spell.Name == spells::EnemyCasterWardProofSpellName) {
    ++b_.CasterWardChoiceCount;
  } else if (spell.Name == spells::EnemyCasterSnareProofSpellName) {
    ++b_.CasterUtilityChoiceCount;
  } else {
    ++b_.CasterDamagePressureChoiceCount;
    // The reason string doubles as a flag: a damage choice under any other reason counts as a
    // fallback. The literal must stay the same as the one at the end of ChooseCasterSpell, or
    // ordinary sparks would be counted as fallbacks too.
    if (reason != "DefaultDamagePressure") ++b_.CasterFallbackDamageChoiceCount;
  }
  b_.LastCasterChoiceCadenceSummary =
      "damage=" + std::to_string(b_.CasterDamagePressureChoiceCount) +
      ";ward=" + std::to_string(b_.CasterWardChoiceCount) +
      ";utility=" + std::to_string(b_.CasterUtilityChoiceCount) +
      ";fallbackDamage=" + std::to_string(b_.CasterFallbackDamageChoiceCount) +
      ";last=" + std::string(reason);
}

// Tries the ward, then the snare, then the spark, and records the choice with its reason. Every
// call raises the counters, so call it once per landed cast and not to preview a choice.
const VuldoGrayboxSpellEffectDefinition& VuldoGrayboxEncounter::ChooseCasterSpell(
    const VuldoGrayboxEncounterTarget& player) {
  ++b_.CasterSpellChoiceCount;
  const auto& spark = spells::EnemyCasterProofSpell();
  const auto& ward = spells::EnemyCasterWardProofSpell();
  const auto& snare = spells::EnemyCasterSnareProofSpell();
  const auto pick = [&](const VuldoGrayboxSpellEffectDefinition& spell,
                        std::string_view reason) -> const VuldoGrayboxSpellEffectDefinition& {
    RecordCasterSpellChoice(spell, reason);
    return spell;
  };
  // Exactly half health qualifies, as with 50 of 100. Each path inside returns, so a badly hurt
  // caster never gets as far as the snare, even while the ward cools down.
  if (entity_ != nullptr && entity_->MaxHealth > 0 && entity_->Health / entity_->MaxHealth <= 0.5f) {
    if (b_.CasterDefensiveWardCooldownRemaining > 0) return pick(spark, "WardCooldownDamagePressure");
    // The spark steps in only when the mana covers it but not the ward. With a ward at 30 and a
    // spark at 10, 20 mana gives the spark, while 5 mana covers neither and keeps the ward.
    if (HasCasterManaFor(ward) || !HasCasterManaFor(spark)) return pick(ward, "LowHealthDefensiveWard");
    ++b_.CasterInsufficientManaCount;
    return pick(spark, "WardInsufficientManaDamagePressure");
  }
  // A player at 80 of 100 health qualifies and one at 90 does not. The snare is held back while a
  // move speed modifier is active on the player, and a maximum of zero skips the division.
  if (player.MaxHealth() > 0 && player.Health() / player.MaxHealth() <= 0.85f &&
      !player.HasActiveMoveSpeedModifier()) {
    if (b_.CasterUtilitySpellCooldownRemaining > 0) return pick(spark, "UtilityCooldownDamagePressure");
    if (HasCasterManaFor(snare) || !HasCasterManaFor(spark)) return pick(snare, "WoundedPlayerUtilitySlow");
    ++b_.CasterInsufficientManaCount;
    return pick(spark, "UtilityInsufficientManaDamagePressure");
  }
  return pick(spark, "DefaultDamagePressure");
}

// Advances one phase per call: cooldown, start of the wind-up, wind-up or landing. It returns
// false during the cooldown, true during the wind-up, and on landing whether the spell took
// effect. The call that ends the cooldown still returns false; the wind-up starts with the next
// one.
bool VuldoGrayboxEncounter::SpellCycle(VuldoGrayboxEncounterTarget& player, float dt) {
  if (b_.CasterSpellCooldownRemaining > 0) {
    ++b_.CasterSpellTickCount;
    ++b_.CasterSpellCooldownTickCount;
    CountDown(b_.CasterSpellCooldownRemaining, dt, b_.LastCasterSpellCooldownBefore,
              b_.LastCasterSpellCooldownAfter);
    b_.BehaviorState = "CasterSpellCooldown";
    world_.Cue("EnemyCasterSpellCooldown");
    return false;
  }
  ++b_.CasterSpellTickCount;
  if (b_.CasterSpellWindupRemaining <= 0) {
    ++b_.CasterSpellWindupTickCount;
    // The floor keeps the timer above zero. A wind-up of 0 seconds would otherwise leave it at 0,
    // and every later call would start the wind-up again without ever landing a spell. This call
    // does not spend its dt.
    b_.CasterSpellWindupRemaining = std::max(0.01f, b_.CasterSpellWindupSeconds);
    b_.LastCasterSpellWindupBefore = b_.LastCasterSpellWindupAfter = b_.CasterSpellWindupRemaining;
    b_.BehaviorState = "CasterSpellWindup";
    world_.Cue("EnemyCasterSpellWindup");
    return true;
  }
  CountDown(b_.CasterSpellWindupRemaining, dt, b_.LastCasterSpellWindupBefore, b_.LastCasterSpellWindupAfter);
  if (b_.CasterSpellWindupRemaining > 0) {
    ++b_.CasterSpellWindupTickCount;
    b_.BehaviorState = "CasterSpellWindup";
    world_.Cue("EnemyCasterSpellWindup");
    return true;
  }
  ++b_.CasterSpellLandedTickCount;
  // Chosen on landing and not when the wind-up starts, so health, mana and cooldowns count as they
  // stand now.
  const VuldoGrayboxSpellEffectDefinition& spell = ChooseCasterSpell(player);
  b_.LastCasterSpellName = spell.Name;
  b_.LastCasterSpellEffectKind = spell.EffectKind;
  b_.LastCasterSpellTargetKind = spell.TargetKind;
  b_.LastCasterSpellComponentSummary = spell.ComponentSummary;
  b_.LastCasterSpellMagnitude = spell.Magnitude;
  b_.CasterSpellUsesSharedDefinition = true;
  b_.LastCasterSpellDamage = 0;
  b_.LastCasterSpellManaCost = GetCasterSpellManaCost(spell);
  b_.LastCasterManaBefore = b_.CasterMana;
  // The effect is selected by target and buff kind, whereas cost and choice counters go by name. A
  // new spell has to fit both schemes.
  const bool snare = spell.TargetKind == "Player" && spell.BuffKind == "MoveSpeed";
  const bool ward = spell.TargetKind == "Self" && spell.BuffKind == "DamageReduction";
  bool applied = false;
  if (spell.InstantDamage > 0 && spell.TargetKind == "Player") {
    const float damage = std::max(1.0f, spell.InstantDamage);
    b_.LastCasterSpellDamage = damage;
    applied = player.ApplyDamage(damage, "EnemySpellCast");
  } else if (snare) {
    b_.LastCasterUtilityMoveSpeedMultiplier = spell.BuffMoveSpeedMultiplier;
    b_.LastCasterUtilityDuration = spell.DurationSeconds;
    applied = player.ApplyHostileSpellEffect(spell, "EnemyUtilitySpell");
    // A snare the player did not take starts no utility cooldown, so it can be chosen again at the
    // next cast.
    if (applied) {
      ++b_.CasterUtilitySpellApplyCount;
      b_.CasterUtilitySpellCooldownRemaining = std::max(0.0f, b_.CasterUtilitySpellCooldownSeconds);
    }
  } else if (ward) {
    // A new ward replaces the remaining time and fraction of the old one; they do not add up.
    // ApplyDefensiveWardReduction reads both fields.
    b_.CasterDefensiveWardRemaining = spell.DurationSeconds;
    b_.CasterDefensiveWardDamageReductionFraction = spell.BuffDamageReductionFraction;
    applied = spell.DurationSeconds > 0;
    if (applied)
      b_.CasterDefensiveWardCooldownRemaining = std::max(0.0f, b_.CasterDefensiveWardCooldownSeconds);
  }
  b_.LastCasterSpellApplied = applied;
  // Mana is spent only when the spell took effect, and the pool stops at zero.
  if (applied && b_.LastCasterSpellManaCost > 0)
    b_.CasterMana = std::max(0.0f, b_.CasterMana - b_.LastCasterSpellManaCost);
  b_.LastCasterManaAfter = b_.CasterMana;
  // Starts even when the spell had no effect, so a failed cast also waits before the next wind-up.
  b_.CasterSpellCooldownRemaining = std::max(0.0f, b_.CasterSpellCooldownSeconds);
  b_.LastCasterSpellCooldownBefore = 0;
  b_.LastCasterSpellCooldownAfter = b_.CasterSpellCooldownRemaining;
  CaptureTarget(player);
  b_.BehaviorState = snare ? "CasterUtilityLanded" : "CasterSpellLanded";
  world_.Cue(applied && ward    ? "EnemyCasterWard"
             : applied && snare ? "EnemyCasterSnare"
                                : "EnemyCasterSpellLanded");
  return applied;
}

}  // namespace vuldo
