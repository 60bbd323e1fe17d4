/*
 * Applies one step of rest to a character and tells whether more rest is needed. A step restores
 * attributes first, refreshes the statistics derived from them, and then refills health, fatigue
 * and magicka against the new maxima, so the order matters. The arithmetic is in integers, with
 * deliberate 16-bit casts that are part of the results.
 */
#include "rules/rpg/recovery_runtime.h"

#include <algorithm>
#include <string>

#include "rules/rpg/attributes.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoRecoveryRuntimeV01 {
namespace {

constexpr std::uint8_t kBarbarianCode = 15;
constexpr std::uint8_t kZuvivireCode = 35;
constexpr std::uint8_t kHealerCode = 36;

bool RecoversMagicka(const VuldoClassDefinitionV01& character_class) {
  return character_class.SpellCapable && character_class.FullClassCode != kZuvivireCode;
}

}  // namespace

void Advance(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& state, std::uint16_t ticks,
             std::int8_t environment_recovery_modifier) {
  const VuldoClassDefinitionV01& character_class = registry.Class(state.ClassId);
  const std::string endurance_key = AttributeKey(VuldoAttributeIdV01::Endurance);
  // Taken before the loop, so each attribute gains the same amount even when Endurance itself
  // recovers. It does not depend on `ticks`: an encoded Endurance of 128 gives 12 a call.
  const std::int32_t recovery =
      EncodedAttributeOr(state.AttributesEncoded, VuldoAttributeIdV01::Endurance) / 10;
  bool attributes_changed = false;
  for (const std::string& name : registry.Attributes) {
    const std::int32_t current = EncodedAttributeOr(state.AttributesEncoded, name);
    // An attribute without a ceiling uses its current value as one and so stays unchanged.
    const std::int32_t ceiling = EncodedAttributeOr(state.AttributeRecoveryCeilingsEncoded, name, current);
    const auto recovered = static_cast<std::uint8_t>(std::min(ceiling, current + recovery));
    attributes_changed = attributes_changed || recovered != current;
    state.AttributesEncoded.insert_or_assign(name, recovered);
  }
  // The damage bonus, carrying capacity and the maxima follow the attributes just recovered, as they do
  // after every other change of an attribute.
  if (attributes_changed) VuldoMagicRuntimeV01::RefreshDerivedFromEffectiveAttributes(state);

  // Read again after the loop, so the heal bonus follows the recovered Endurance.
  const std::uint8_t endurance = state.AttributesEncoded.at(endurance_key);
  const std::int32_t bonus = VuldoGlobalRpgMathV01::EnduranceHealModifier(endurance);
  const std::int32_t maximum_health = state.Derived.MaximumHealth;
  const std::int32_t health_rate = 60 + 5 * bonus + (character_class.FullClassCode == kHealerCode ? 20 : 0);
  // Only the low 16 bits of the product count: 100 health over 700 ticks is 70000, which becomes
  // 4464.
  const std::int32_t scaled_health =
      static_cast<std::uint16_t>(static_cast<std::uint32_t>(maximum_health) * ticks);
  // With 50 maximum health, 8 ticks and no bonus, this is 400 * 60 / 1000 = 24; a Healer gets 400
  // * 80 / 1000 = 32.
  const std::int32_t g1 = scaled_health * health_rate / 1000;
  const std::int32_t barbarian =
      character_class.FullClassCode == kBarbarianCode && endurance > 140 ? bonus : 0;
  const std::int32_t g2 = (barbarian + environment_recovery_modifier) * ticks;
  const auto g = static_cast<std::int16_t>(g1 + g2);
  // A negative environment modifier can outweigh the healing, but a call still gives at least 1
  // point, up to the maximum.
  const std::int32_t health_gain = g > 0 ? g : 1;
  state.Health = std::min(maximum_health, state.Health + health_gain);

  const std::uint8_t strength = state.AttributesEncoded.at(AttributeKey(VuldoAttributeIdV01::Strength));
  const std::int32_t maximum_fatigue = VuldoGlobalRpgMathV01::FatigueStored(strength, endurance);
  state.Derived.MaximumFatigueStored = maximum_fatigue;
  // The division comes before the rate is applied, so its remainder is lost: 6400 stored units
  // over 1 tick give 6 periods, and 6 * 70 = 420.
  const std::uint32_t fatigue_periods = static_cast<std::uint32_t>(maximum_fatigue) * ticks / 1000;
  const std::int32_t fatigue_gain =
      static_cast<std::uint16_t>(fatigue_periods * static_cast<std::uint32_t>(70 + 5 * bonus));
  state.FatigueStored = std::min(maximum_fatigue, state.FatigueStored + fatigue_gain);

  const std::int32_t maximum_magicka = state.Derived.MaximumMagicka;
  if (RecoversMagicka(character_class) && state.Magicka < maximum_magicka) {
    // An eighth of the maximum returns per tick: 80 gives 10.
    const std::int32_t scaled =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(maximum_magicka) * ticks);
    state.Magicka = std::min(maximum_magicka, state.Magicka + scaled / 8);
  }
}

bool NeedsRestUntilHealed(const VuldoGlobalRpgRegistryV01& registry, const VuldoGlobalRpgStateV01& state) {
  const VuldoClassDefinitionV01& character_class = registry.Class(state.ClassId);
  return state.Health < state.Derived.MaximumHealth ||
         state.FatigueStored < state.Derived.MaximumFatigueStored ||
         (RecoversMagicka(character_class) && state.Magicka < state.Derived.MaximumMagicka);
}

bool IsRestComplete(const VuldoGlobalRpgRegistryV01& registry, const VuldoGlobalRpgStateV01& state) {
  return !NeedsRestUntilHealed(registry, state);
}

}  // namespace vuldo::VuldoRecoveryRuntimeV01
