/*
 * Turns raw magnitudes into what a state really loses or gains, and brings derived limits back in
 * line once attributes have moved. For health damage the shield comes first:
 * `ConsumeMagicalShield` spends points and hands on the rest, which `AdjustElementalDamage` then
 * weakens or reverses by the target's traits without changing the target. The refresh belongs
 * after the attribute has been written, because it reads the map.
 */
#include "rules/rpg/magic/effect_support.h"

#include <algorithm>
#include <cstdlib>

#include "base/error.h"
#include "rules/rpg/character_runtime.h"

namespace vuldo::VuldoMagicRuntimeV01 {
namespace {

std::uint8_t AttributeOrZero(const VuldoGlobalRpgStateV01& state, VuldoAttributeIdV01 id) {
  return static_cast<std::uint8_t>(EncodedAttributeOr(state.AttributesEncoded, id));
}

}  // namespace

std::string AttributeStableId(std::int32_t attribute_id) {
  RequireInRange(attribute_id >= 0 && attribute_id <= 7, "attributeId");
  return AttributeKey(static_cast<VuldoAttributeIdV01>(attribute_id));
}

std::int32_t ConsumeMagicalShield(VuldoGlobalRpgStateV01& state, std::int32_t damage) {
  // Widened to 64 bits so that the most negative damage has an absolute value. With 30 points,
  // damage 50 leaves 20 and damage -50 leaves -20; both empty the shield.
  const std::int64_t size = std::llabs(std::int64_t{damage});
  const auto absorbed = static_cast<std::int32_t>(std::min<std::int64_t>(state.MagicalShieldPoints, size));
  state.MagicalShieldPoints = static_cast<std::uint16_t>(state.MagicalShieldPoints - absorbed);
  return damage >= 0 ? damage - absorbed : damage + absorbed;
}

// Not the identity: element 3 maps to subtype 2, while element 2 maps to subtype 4. An element
// number must pass through here before it is compared with a resistance effect.
std::optional<std::uint8_t> ResistanceSubtypeOf(std::int32_t element) {
  switch (element) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 2:
      return PoisonResistanceSubtype;
    case 3:
      return 2;
    default:
      return std::nullopt;
  }
}

bool HasResistance(const VuldoGlobalRpgStateV01& state, std::uint8_t subtype) {
  return std::any_of(state.ActiveEffects.begin(), state.ActiveEffects.end(), [&](const auto& effect) {
    return effect.EffectId == 10 && effect.ElementId == subtype;
  });
}

std::int32_t AdjustElementalDamage(const VuldoGlobalRpgStateV01& target, std::int32_t element,
                                   std::int32_t magnitude, std::int32_t percent_roll) {
  RequireInRange(percent_roll >= 0 && percent_roll <= 99, "percentRoll");
  const std::int32_t willpower = AttributeOrZero(target, VuldoAttributeIdV01::Willpower) / 26;
  // Damage is held as a negative number until the return. Willpower moves it towards zero and
  // never past it: magnitude 20 with an encoded Willpower of 130 gives -20 + 5 = -15, and
  // magnitude 5 gives 0.
  auto d = static_cast<std::int16_t>(-magnitude);
  if (d < 0) {
    d = static_cast<std::int16_t>(d + willpower);
    if (d >= 0) return 0;
  } else {
    d = static_cast<std::int16_t>(d - willpower);
    if (d <= 0) return 0;
  }
  // Elements from 5 on skip the roll, the resistances and the creature adjustments; only Willpower
  // counts.
  if (element >= 5) return -std::int32_t{d};

  const auto& chances = target.ElementalFullDamageChance;
  const std::int32_t chance =
      element >= 0 && static_cast<std::size_t>(element) < chances.size() ? chances[element] : 0;
  const bool full = percent_roll < chance;
  const auto subtype = ResistanceSubtypeOf(element);
  const bool resisted = subtype && HasResistance(target, *subtype);
  const bool racial = !target.OriginalDynamicActorType &&
                      ((target.RaceId == 2 && element == 1) || (target.RaceId == 0 && element == 4));
  // The shift rounds down, so halved damage rounds up in size: -15 becomes -8, a loss of 8. A
  // resisting target takes that half on a full roll and nothing otherwise.
  std::int32_t amount = resisted || racial ? (full ? d >> 1 : 0) : (full ? d : d >> 1);
  if (target.OriginalDynamicActorType) {
    const std::uint8_t type = *target.OriginalDynamicActorType;
    if (type == 17 && element == 0) {
      amount *= 2;
    } else if (type == 19 && (element == 0 || element == 1)) {
      amount >>= 1;
    } else if (type == 19 && element == 3) {
      amount = -amount;
    } else if (type == 18 && (element == 0 || element == 1)) {
      amount >>= 1;
    } else if (type == 18 && element == 3) {
      amount *= 2;
    }
  }
  return -std::int32_t{static_cast<std::int16_t>(amount)};
}

void RefreshDerivedFromEffectiveAttributes(VuldoGlobalRpgStateV01& state) {
  state.Derived = VuldoCharacterRuntimeV01::DerivedStatsKeepingHealth(
      state.ClassId, AttributeOrZero(state, VuldoAttributeIdV01::Strength),
      AttributeOrZero(state, VuldoAttributeIdV01::Endurance),
      AttributeOrZero(state, VuldoAttributeIdV01::Intelligence), state.Derived);
  // Only lowers: when an attribute rises, the maxima grow but the current magicka and fatigue stay
  // as they were.
  state.Magicka = std::min(state.Magicka, state.Derived.MaximumMagicka);
  state.FatigueStored = std::min(state.FatigueStored, state.Derived.MaximumFatigueStored);
}

}  // namespace vuldo::VuldoMagicRuntimeV01
