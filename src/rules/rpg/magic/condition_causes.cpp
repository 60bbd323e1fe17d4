/*
 * Turns a spell's condition slot into a disease, poison or curse on the recipient. Each of the
 * three entry points returns how many effects it added, 0 or 1, and records the new effect's id in
 * `instances`. The effect is built from the slot and the caster's stored level, except that a
 * recipient who is not a creature draws one of the numbered diseases, whose duration and wear are
 * rolled by the disease code itself. A recipient already carrying the condition is left as it was.
 */
#include <algorithm>
#include <array>

#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/effect_support.h"

namespace vuldo::VuldoMagicRuntimeV01 {
namespace {

namespace condition = VuldoConditionIdentityV01;

// The diseases a spell gives to anyone but a creature; 79 lies outside the table and gives none.
constexpr std::array<std::int32_t, 14> kSpellDiseases = {10, 11, 12, 14, 15, 17, 19,
                                                         20, 21, 22, 24, 25, 26, 79};

std::int32_t Duration(std::uint16_t per_level, std::uint8_t caster_stored_level) {
  // The product is cut to 16 bits and can wrap, even to zero; the floor of 1 keeps the effect
  // active. 3 per level at stored level 4 gives 3 * 5 = 15.
  return std::max(
      1, std::int32_t{static_cast<std::uint16_t>(std::uint32_t{per_level} * (caster_stored_level + 1u))});
}

VuldoActiveSpellEffectV01 Condition(std::uint8_t subtype, const VuldoSpellEffectSlotV01& slot,
                                    const VuldoSpellDefinitionV01& spell, std::uint8_t caster_stored_level) {
  VuldoActiveSpellEffectV01 effect;
  effect.EffectId = 0;
  effect.ResourceSubtype = subtype;
  effect.ElementId = subtype;
  effect.SourceSpellId = spell.OriginalId;
  effect.RemainingTicks = Duration(slot.P5, caster_stored_level);
  // Zero selects an interval of 65536 minutes, not a pulse without a gap.
  effect.PeriodicIntervalMinutes = slot.P3 == 0 ? 65536 : slot.P3;
  effect.MinutesUntilNextPulse = 1;
  effect.SourceKind = condition::SourceKindFor(subtype);
  return effect;
}

std::int32_t Append(VuldoGlobalRpgStateV01& recipient, VuldoActiveSpellEffectV01 effect,
                    std::vector<Guid>& instances, IdSource& ids) {
  effect.InstanceId = ids.NewId();
  instances.push_back(effect.InstanceId);
  recipient.ActiveEffects.push_back(std::move(effect));
  return 1;
}

std::vector<std::int32_t> Wearing(std::initializer_list<std::size_t> slots, std::uint16_t points) {
  std::vector<std::int32_t> modifiers(VuldoActiveSpellEffectV01::ConditionModifierCount, 0);
  // Only the low byte of the negated points counts, read as signed: 5 becomes 251, which is -5,
  // and 128 becomes -128.
  const std::int32_t value = static_cast<std::int8_t>(static_cast<std::uint8_t>(-std::int32_t{points}));
  for (const std::size_t slot : slots) modifiers[slot] = value;
  return modifiers;
}

}  // namespace

std::int32_t AddSpellDisease(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                             std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                             VuldoRpgRngV01& rng, std::vector<Guid>& instances, IdSource& ids) {
  if (recipient.OriginalDynamicActorType) {
    if (condition::HasActive(recipient, condition::Disease)) return 0;
    VuldoActiveSpellEffectV01 effect = Condition(condition::Disease, slot, spell, caster_stored_level);
    effect.ConditionPeriodicModifiers = Wearing({0, 3, 4, 5}, slot.P2);
    return Append(recipient, std::move(effect), instances, ids);
  }
  const std::int32_t disease = kSpellDiseases[static_cast<std::size_t>(rng.NextBelow(kSpellDiseases.size()))];
  // A draw of 79 fails here, so it infects nobody. Success leaves the new effect at the back of
  // the list, which the next line relies on.
  if (!VuldoCreatureConditionRuntimeV01::TryApplyOriginalDisease(recipient, disease, rng, ids)) return 0;
  VuldoActiveSpellEffectV01& added = recipient.ActiveEffects.back();
  added.SourceSpellId = spell.OriginalId;
  instances.push_back(added.InstanceId);
  return 1;
}

std::int32_t AddPoison(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                       std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                       VuldoRpgRngV01& rng, std::vector<Guid>& instances, IdSource& ids) {
  constexpr std::int32_t kNone = static_cast<std::int32_t>(VuldoSpellElementV01::None);
  std::int32_t damage = AdjustElementalDamage(recipient, kNone, slot.P2, 0);
  const auto element = static_cast<std::int32_t>(spell.Element);
  // The first pass, with no element and a roll of 0, decides whether a draw is made at all; the
  // second starts again from slot.P2.
  if (damage != 0 && element != kNone) {
    const std::int32_t roll = rng.NextBelow(100);
    damage = AdjustElementalDamage(recipient, element, slot.P2, roll);
  }
  // Tested after the draw, so a recipient already poisoned still advances the stream; testing
  // earlier would shift later rolls.
  if (condition::HasActive(recipient, condition::Poison)) return 0;
  VuldoActiveSpellEffectV01 effect = Condition(condition::Poison, slot, spell, caster_stored_level);
  effect.Magnitude = -damage;
  return Append(recipient, std::move(effect), instances, ids);
}

std::int32_t AddCurse(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                      std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                      std::vector<Guid>& instances, IdSource& ids) {
  if (condition::HasActive(recipient, condition::Curse)) return 0;
  VuldoActiveSpellEffectV01 effect = Condition(condition::Curse, slot, spell, caster_stored_level);
  effect.ConditionPeriodicModifiers = Wearing({1, 2, 6, 7}, slot.P2);
  // Slot 1 holds the negated points, so the sign is turned back: P2 of 5 gives modifiers of -5 and
  // a magnitude of 5.
  effect.Magnitude = -effect.ConditionPeriodicModifiers[1];
  return Append(recipient, std::move(effect), instances, ids);
}

}  // namespace vuldo::VuldoMagicRuntimeV01
