/*
 * Applies one effect slot of a spell to one recipient. `ApplySlot` picks the handler by effect id;
 * the handler changes the recipient's state directly or adds a timed effect, and the cast
 * accumulator collects health changes, effect ids and the reasons for failure. Door spells are the
 * exception: they leave a pending request on the caster. Chances are rolled on the shared
 * generator, so the order of checks and draws is part of the result. Recipient and caster may be
 * the same object, which several handlers tell by address.
 */
#include "rules/rpg/magic/slot_application.h"

#include <algorithm>

#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/magic/timed_effects.h"
#include "rules/rpg/magic/visibility.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoMagicRuntimeV01 {
namespace {

namespace condition = VuldoConditionIdentityV01;

constexpr const char* kPlayerLight = "ORIGINAL_PLAYER_LIGHT";
constexpr std::uint8_t kBarbarianCode = 15;

// Whole steps of `P4` levels, a zero `P4` counting as 1: level 7 with `P4` 3 gives 2, level 2
// gives 0.
std::int32_t PerLevels(const VuldoSpellEffectSlotV01& slot, std::int32_t level) {
  return level / std::max<std::int32_t>(1, slot.P4);
}

// `P0` plus `P1` for each step, cut to 16 bits: 20 and 5 with two steps give 30. It isn't limited
// to 100, and it also serves as shield points and as a duration in ticks.
std::uint16_t ChanceValue(const VuldoSpellEffectSlotV01& slot, std::int32_t level) {
  return static_cast<std::uint16_t>(
      std::uint32_t{slot.P1} * static_cast<std::uint32_t>(PerLevels(slot, level)) + slot.P0);
}

// The pointer leads into the effect list, so it holds only until an effect is added or removed.
VuldoActiveSpellEffectV01* FindEffect(VuldoGlobalRpgStateV01& state, const Guid& id) {
  for (auto& effect : state.ActiveEffects)
    if (effect.InstanceId == id) return &effect;
  return nullptr;
}

// The last effect recorded by a slot takes another source kind.
void MarkLast(VuldoGlobalRpgStateV01& recipient, const CastAccumulator& cast, std::string_view kind) {
  // A cast that has recorded nothing has no last id to look up. Call this right after the effect
  // was added, or the mark lands on an earlier one.
  if (cast.Instances.empty()) return;
  if (VuldoActiveSpellEffectV01* effect = FindEffect(recipient, cast.Instances.back()))
    effect->SourceKind = std::string(kind);
}

// Unlike `HasResistance`, this asks for time left.
bool HasRunningPoisonResistance(const VuldoGlobalRpgStateV01& state) {
  return std::any_of(state.ActiveEffects.begin(), state.ActiveEffects.end(), [](const auto& effect) {
    return effect.EffectId == 10 && effect.ElementId == PoisonResistanceSubtype && effect.RemainingTicks > 0;
  });
}

void RemoveEffects(VuldoGlobalRpgStateV01& state, std::uint8_t effect_id) {
  std::erase_if(state.ActiveEffects, [&](const auto& effect) { return effect.EffectId == effect_id; });
}

void Kill(SlotApplication& a) {
  // The delta must be taken before health is cleared, or the cast would report no loss.
  a.Cast.HealthDelta -= a.Recipient.Health;
  a.Recipient.Health = 0;
}

void RecordHostileHitUnlessSelf(SlotApplication& a) {
  if (&a.Recipient != &a.Caster) VuldoVisibilityRuntimeV01::RecordHostileHit(a.Caster);
}

// Returns true when the condition took hold. Poison, disease, curse and subtype 4 roll against the
// slot's chance; the remaining subtypes, paralysis among them, take no roll, and they alone use
// `magnitude`.
bool CauseCondition(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t magnitude,
                    std::int32_t level) {
  // The helpers take the stored level and `AddDuration` adds the one itself; passing `level` there
  // would count it twice.
  const std::uint8_t stored = a.Caster.StoredLevel;
  const std::uint16_t chance = ChanceValue(slot, level);
  switch (slot.Subtype) {
    case condition::Disease: {
      // The roll has to stay below the chance: with 30, rolls 0 to 29 succeed.
      if (a.Rng.NextBelow(100) >= chance) {
        a.Cast.CauseChanceFailed = true;
        return false;
      }
      if (AddSpellDisease(slot, a.Spell, stored, a.Recipient, a.Rng, a.Cast.Instances, a.Ids) == 1)
        return true;
      // No disease was added. If one is already running, that is the cause and no failed chance is
      // noted; otherwise the cast counts as failed.
      if (!condition::HasActive(a.Recipient, condition::Disease)) a.Cast.CauseChanceFailed = true;
      return false;
    }
    case condition::Poison: {
      // Immunity is settled before the roll, so an immune recipient costs no draw and counts as an
      // immunity hit, not as a failed chance.
      if (a.Registry.Class(a.Recipient.ClassId).FullClassCode == kBarbarianCode ||
          HasRunningPoisonResistance(a.Recipient)) {
        ++a.Cast.ImmunityHits;
        return false;
      }
      if (a.Rng.NextBelow(100) >= chance) {
        a.Cast.CauseChanceFailed = true;
        return false;
      }
      return AddPoison(slot, a.Spell, stored, a.Recipient, a.Rng, a.Cast.Instances, a.Ids) == 1;
    }
    case condition::Curse:
    case 4: {
      if (a.Rng.NextBelow(100) >= chance) {
        a.Cast.CauseChanceFailed = true;
        return false;
      }
      // Subtype 4 shares the curse's roll but kills outright, adding no effect.
      if (slot.Subtype == 4) {
        Kill(a);
        return true;
      }
      return AddCurse(slot, a.Spell, stored, a.Recipient, a.Cast.Instances, a.Ids) == 1;
    }
    default:
      if (a.Recipient.PermanentConditionImmunities.contains(slot.Subtype)) {
        ++a.Cast.ImmunityHits;
        return false;
      }
      AddDuration(slot, a.Spell, magnitude, stored, a.Recipient, a.Cast.Instances, a.Ids);
      // `AddDuration` leaves the effect's default source kind; this gives it the condition's name,
      // by which conditions are recognised first.
      MarkLast(a.Recipient, a.Cast, condition::SourceKindFor(slot.Subtype));
      return true;
  }
}

// True means that the roll succeeded, even if there was nothing to remove. A subtype above 3 is
// refused before the draw.
bool Cure(SlotApplication& a, const VuldoSpellEffectSlotV01& slot) {
  if (slot.Subtype > 3) return false;
  const std::uint16_t chance = ChanceValue(slot, a.Caster.StoredLevel + 1);
  if (a.Rng.NextBelow(100) >= chance) {
    a.Cast.CureChanceFailed = true;
    return false;
  }
  // Matching effects go whether or not they have time left, and a cure for poison lifts paralysis
  // too.
  std::erase_if(a.Recipient.ActiveEffects, [&](const auto& effect) {
    return condition::Matches(effect, slot.Subtype) ||
           (slot.Subtype == condition::Poison && condition::Matches(effect, condition::Paralysis));
  });
  return true;
}

// Subtype 2 drains magicka and subtype 1 fatigue, with neither shield nor roll; any other subtype
// strikes health.
bool Damage(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t magnitude) {
  VuldoGlobalRpgStateV01& r = a.Recipient;
  if (slot.Subtype == 2) {
    r.Magicka = std::max(0, std::int32_t{static_cast<std::int16_t>(r.Magicka - magnitude)});
    return true;
  }
  if (slot.Subtype == 1) {
    r.FatigueStored = std::max(0, r.FatigueStored - magnitude);
    return true;
  }
  // The shield is spent on the raw magnitude, before Willpower and resistance: 50 against 30
  // points passes 20 on. The roll below is taken even when nothing is left.
  const std::int32_t after_shield = ConsumeMagicalShield(r, magnitude);
  const std::int32_t roll = a.Rng.NextBelow(100);
  const std::int32_t damage =
      AdjustElementalDamage(r, static_cast<std::int32_t>(a.Spell.Element), after_shield, roll);
  const std::int32_t before = r.Health;
  r.Health =
      damage < 0 ? std::min(r.Derived.MaximumHealth, r.Health - damage) : std::max(0, r.Health - damage);
  // Records the real change, not the computed damage: 15 damage at 10 health adds -10, and healing
  // at full health adds 0.
  a.Cast.HealthDelta += r.Health - before;
  RecordHostileHitUnlessSelf(a);
  return true;
}

bool Restore(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t magnitude) {
  VuldoGlobalRpgStateV01& r = a.Recipient;
  switch (slot.Subtype) {
    case 0: {
      // The magnitude is a percentage of 256 points, and a point is 64 stored units: 50 gives 128
      // points, or 8192 units.
      const std::int32_t points = 256 * static_cast<std::uint16_t>(magnitude) / 100;
      r.FatigueStored = std::min(r.Derived.MaximumFatigueStored,
                                 std::int32_t{static_cast<std::uint16_t>(r.FatigueStored + 64 * points)});
      return true;
    }
    case 1: {
      const std::int32_t before = r.Health;
      r.Health = std::min(r.Derived.MaximumHealth, r.Health + magnitude);
      a.Cast.HealthDelta += r.Health - before;
      return true;
    }
    case 2:
      r.Magicka =
          std::min(r.Derived.MaximumMagicka, std::int32_t{static_cast<std::uint16_t>(r.Magicka + magnitude)});
      return true;
    case 3: {
      // The low four bits name the attribute; 8 to 15 name none and would make `AttributeStableId`
      // raise an error.
      const std::int32_t id = slot.AuxiliarySelector & 0x0F;
      if (id > 7) return false;
      const std::string key = AttributeStableId(id);
      const auto current_entry = r.AttributesEncoded.find(key);
      const std::int32_t current = current_entry == r.AttributesEncoded.end() ? 0 : current_entry->second;
      const auto ceiling_entry = r.AttributeRecoveryCeilingsEncoded.find(key);
      // Without a recorded ceiling the current value is the limit, so nothing is restored. With
      // current 100, ceiling 120 and an encoded gain of 30, the result is 120.
      const std::int32_t ceiling =
          ceiling_entry == r.AttributeRecoveryCeilingsEncoded.end() ? current : ceiling_entry->second;
      const std::int32_t restored =
          std::min(ceiling, current + VuldoGlobalRpgMathV01::PercentToEncodedUnsigned(magnitude & 0xFF));
      r.AttributesEncoded.insert_or_assign(key, static_cast<std::uint8_t>(std::clamp(restored, 0, 255)));
      // The maxima depend on attributes, so the refresh has to follow the write.
      RefreshDerivedFromEffectiveAttributes(r);
      return true;
    }
    default:
      return false;
  }
}

// Invisibility, levitation and light replace any effect of their kind.
void Replace(SlotApplication& a, std::uint8_t effect_id, std::int32_t magnitude, std::int32_t ticks,
             const char* source_kind) {
  // Removes every effect with this id, whatever its element, and the new one gets a fresh instance
  // id. `AddDuration` instead keeps the id of the effect it renews.
  RemoveEffects(a.Recipient, effect_id);
  VuldoActiveSpellEffectV01 effect;
  effect.InstanceId = a.Ids.NewId();
  effect.EffectId = effect_id;
  effect.SourceSpellId = a.Spell.OriginalId;
  effect.ElementId = static_cast<std::uint8_t>(a.Spell.Element);
  effect.RemainingTicks = ticks;
  effect.Magnitude = magnitude;
  effect.SourceKind = source_kind;
  a.Cast.Instances.push_back(effect.InstanceId);
  a.Recipient.ActiveEffects.push_back(std::move(effect));
}

VuldoPendingDoorSpellV01& DoorSpell(VuldoGlobalRpgStateV01& caster) {
  // An existing request is reused, so a lock and an opening cast one after the other stand in the
  // same request, each with its own fields; the refundable magicka is that of the later one.
  if (!caster.PendingDoorSpell) caster.PendingDoorSpell = VuldoPendingDoorSpellV01{};
  return *caster.PendingDoorSpell;
}

}  // namespace

// Effects that `AddDuration` renews in place instead of stacking a second one of the same element.
bool IsFixedStatusEffect(std::int32_t effect_id) {
  switch (effect_id) {
    case 10:
    case 15:
    case 16:
    case 17:
    case 21:
    case 22:
    case 23:
    case 24:
      return true;
    default:
      return false;
  }
}

std::uint16_t ResolveInterceptStrength(const VuldoSpellEffectSlotV01& slot, std::uint8_t caster_stored_level,
                                       bool include_base) {
  // With `P0` 10, `P1` 4, `P4` 2 and stored level 5, the level is 6 and makes three steps: 12
  // without the base, 22 with it.
  const std::uint32_t per_level =
      std::uint32_t{slot.P1} * static_cast<std::uint32_t>(PerLevels(slot, caster_stored_level + 1));
  return static_cast<std::uint16_t>(include_base ? per_level + slot.P0 : per_level);
}

// Adds a timed effect or renews one of the fixed kinds, and records its id in `instances` either
// way.
void AddDuration(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                 std::int32_t magnitude, std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                 std::vector<Guid>& instances, IdSource& ids) {
  const std::int32_t level = caster_stored_level + 1;
  // `P5` once, and again for each whole `P2` levels: `P5` 10 and `P2` 2 at level 5 give 10 + 10 *
  // 2 = 30. At least one tick, and a zero `P2` counts as 1.
  const std::int32_t ticks = std::max(
      1, std::int32_t{slot.P5} + std::int32_t{slot.P5} * (level / std::max<std::int32_t>(1, slot.P2)));
  // Conditions and resistances store the subtype here, because `HasResistance` and the checks for
  // poison resistance compare `ElementId` with a subtype.
  const std::uint8_t element =
      slot.EffectId == 0 || slot.EffectId == 10 ? slot.Subtype : static_cast<std::uint8_t>(spell.Element);
  const auto same = [&](const VuldoActiveSpellEffectV01& e) {
    return e.EffectId == slot.EffectId && e.ElementId == element;
  };
  if (IsFixedStatusEffect(slot.EffectId)) {
    // Searched from the back, so the newest of several matching effects is the one that survives.
    const auto last = std::find_if(recipient.ActiveEffects.rbegin(), recipient.ActiveEffects.rend(), same);
    if (last != recipient.ActiveEffects.rend()) {
      // Copied, because the erase below moves elements and `last` can't be relied on after it.
      const Guid kept = last->InstanceId;
      last->SourceKind = VuldoActiveSpellEffectV01::SpellSource;
      last->SourceSpellId = spell.OriginalId;
      last->Magnitude = magnitude;
      last->RemainingTicks = ticks;
      std::erase_if(recipient.ActiveEffects, [&](const auto& e) { return same(e) && e.InstanceId != kept; });
      instances.push_back(kept);
      return;
    }
  }
  VuldoActiveSpellEffectV01 effect;
  effect.InstanceId = ids.NewId();
  effect.SourceSpellId = spell.OriginalId;
  effect.EffectId = slot.EffectId;
  effect.ElementId = element;
  effect.Magnitude = magnitude;
  effect.RemainingTicks = ticks;
  instances.push_back(effect.InstanceId);
  recipient.ActiveEffects.push_back(std::move(effect));
}

// Moves health, fatigue, magicka or an attribute from recipient to caster. The caster is credited
// with the full amount up to its own maximum or ceiling, even where the recipient had less to
// give. Only a health transfer sets the delta.
bool ApplyTransfer(const VuldoSpellEffectSlotV01& slot, VuldoGlobalRpgStateV01& caster,
                   VuldoGlobalRpgStateV01& recipient, std::int32_t& recipient_health_delta) {
  recipient_health_delta = 0;
  const std::int32_t amount = slot.P0;
  const std::int32_t selector = slot.AuxiliarySelector & 0x0F;
  if (slot.Subtype == 1) {
    switch (selector) {
      case 0: {
        const std::int32_t before = recipient.Health;
        recipient.Health = std::max(0, recipient.Health - ConsumeMagicalShield(recipient, amount));
        caster.Health = std::min(caster.Derived.MaximumHealth, caster.Health + amount);
        // Measured after the caster's gain, so a transfer to oneself reports the net change: 20
        // points at 50 of 100 health, with no shield, give 0.
        recipient_health_delta = recipient.Health - before;
        return true;
      }
      case 1: {
        const std::int32_t fatigue = static_cast<std::int16_t>(amount * 64);
        recipient.FatigueStored = std::max(0, recipient.FatigueStored - fatigue);
        caster.FatigueStored = std::min(caster.Derived.MaximumFatigueStored, caster.FatigueStored + fatigue);
        return true;
      }
      case 2:
        recipient.Magicka = std::max(0, recipient.Magicka - amount);
        caster.Magicka = std::min(caster.Derived.MaximumMagicka, caster.Magicka + amount);
        return true;
      default:
        return false;
    }
  }
  if (slot.Subtype != 0 || (slot.AuxiliarySelector & 0x08) != 0 || selector > 7) return false;
  const std::string key = AttributeStableId(selector);
  const auto read = [&](const EncodedAttributeMap& map, std::int32_t fallback) {
    const auto it = map.find(key);
    return it == map.end() ? fallback : std::int32_t{it->second};
  };
  // Despite its name, `taken` is the value that the recipient is left with.
  const std::int32_t taken = std::max(0, read(recipient.AttributesEncoded, 0) - amount);
  recipient.AttributesEncoded.insert_or_assign(key, static_cast<std::uint8_t>(std::min(255, taken)));
  // Read after the recipient was written. When both are one state with value 100 and ceiling 100,
  // a transfer of 20 goes to 80 and back to 100.
  const std::int32_t caster_value = read(caster.AttributesEncoded, 0);
  const std::int32_t ceiling = read(caster.AttributeRecoveryCeilingsEncoded, caster_value);
  caster.AttributesEncoded.insert_or_assign(
      key, static_cast<std::uint8_t>(std::clamp(std::min(ceiling, caster_value + amount), 0, 255)));
  RefreshDerivedFromEffectiveAttributes(recipient);
  if (&caster != &recipient) RefreshDerivedFromEffectiveAttributes(caster);
  return true;
}

namespace {

// A lasting effect on the recipient for `magnitude`, at the caster's level.
void Last(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t magnitude) {
  AddDuration(slot, a.Spell, magnitude, a.Caster.StoredLevel, a.Recipient, a.Cast.Instances, a.Ids);
}

bool Shield(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t magnitude,
            std::int32_t level) {
  if (slot.Subtype == 0) {
    // Sets the points and does not add to them, so a weaker shield replaces a stronger one.
    a.Recipient.MagicalShieldPoints = ChanceValue(slot, level);
    return true;
  }
  if (slot.Subtype < 3) return false;
  Last(a, slot, magnitude);
  return true;
}

// Creatures may not target the recipient while it lasts.
bool NonTarget(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t level) {
  const std::uint16_t chance = ChanceValue(slot, level);
  // A roll equal to the chance passes here: with 30, rolls 0 to 30 succeed, one more than for
  // causing a condition.
  if (a.Rng.NextBelow(100) > chance) {
    a.Cast.NonTargetChanceFailed = true;
    return false;
  }
  // Effect 5 is not one of the fixed kinds, so `AddDuration` would stack a second one beside the
  // old. The chance value becomes the new effect's magnitude.
  RemoveEffects(a.Recipient, 5);
  Last(a, slot, chance);
  MarkLast(a.Recipient, a.Cast,
           (a.Spell.BehaviorFlagsHigh & 1) != 0 ? VuldoVisibilityRuntimeV01::NonTargetBreaksOnHostileHit
                                                : VuldoVisibilityRuntimeV01::NonTargetRetainedOnHostileHit);
  return true;
}

bool Disintegrate(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t level) {
  // Unlike every other chance, this roll has to reach the chance value.
  if (a.Rng.NextBelow(100) < ChanceValue(slot, level)) {
    a.Cast.DisintegrateChanceFailed = true;
    return false;
  }
  // Neither shield nor resistance is asked; all remaining health goes into the health delta.
  Kill(a);
  RecordHostileHitUnlessSelf(a);
  return true;
}

bool Transfer(SlotApplication& a, const VuldoSpellEffectSlotV01& slot) {
  std::int32_t delta = 0;
  if (!ApplyTransfer(slot, a.Caster, a.Recipient, delta)) return false;
  a.Cast.HealthDelta += delta;
  // Only a health transfer counts as a hostile hit; fatigue, magicka and attributes do not.
  if (slot.Subtype == 1 && (slot.AuxiliarySelector & 0x0F) == 0) RecordHostileHitUnlessSelf(a);
  return true;
}

void Light(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t level) {
  // With this flag the light belongs to the world: the cast reports a radius, 612 for `P0` 2, and
  // the recipient gets no effect.
  if ((a.Spell.BehaviorFlagsLow & 0x80) != 0) {
    a.Cast.WorldLightRadius = static_cast<std::uint16_t>(std::uint32_t{slot.P0} * 256 + 100);
    return;
  }
  // The time grows with every level, unlike the stepped growth of `AddDuration`: `P5` 10 at level
  // 5 gives 50 ticks.
  Replace(a, 17, slot.P0,
          static_cast<std::uint16_t>(std::uint32_t{slot.P5} * static_cast<std::uint32_t>(level)),
          kPlayerLight);
}

void WizardLock(SlotApplication& a, std::int32_t level) {
  // The request goes to the caster, whoever the recipient is, and the refundable magicka travels
  // with it.
  VuldoPendingDoorSpellV01& door = DoorSpell(a.Caster);
  door.WizardLockLevel = static_cast<std::uint16_t>(level);
  door.RefundableMagicka = a.RefundableMagicka;
}

void OpenDoor(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t level) {
  VuldoPendingDoorSpellV01& door = DoorSpell(a.Caster);
  door.OpenCasterLevel = static_cast<std::uint16_t>(level);
  door.OpenChance = ChanceValue(slot, level);
  door.RefundableMagicka = a.RefundableMagicka;
}

}  // namespace

// Returns whether the slot took effect; false covers failed rolls, immunity, unsupported subtypes
// and ids without a case, such as 8 and 14.
bool ApplySlot(SlotApplication& a, const VuldoSpellEffectSlotV01& slot, std::int32_t magnitude) {
  const std::uint8_t stored = a.Caster.StoredLevel;
  const std::int32_t level = stored + 1;
  VuldoGlobalRpgStateV01& r = a.Recipient;
  switch (slot.EffectId) {
    case 0:
      return CauseCondition(a, slot, magnitude, level);
    case 1:
      return AddContinuousDamage(slot, a.Spell, stored, r, magnitude, a.Rng, a.Cast.Instances, a.Ids) == 1;
    case 2:
      return Shield(a, slot, magnitude, level);
    case 3:
      return Cure(a, slot);
    case 4:
      return Damage(a, slot, magnitude);
    case 5:
      return NonTarget(a, slot, level);
    case 6:
      if (slot.Subtype < 2) return false;
      Last(a, slot, magnitude);
      return true;
    case 7:
      return Disintegrate(a, slot, level);
    case 9:
    case 11:
      return AddAttributeModifier(slot, a.Spell, stored, r, a.Cast.Instances, a.Ids) == 1;
    case 10:
      Last(a, slot, magnitude);
      return true;
    case 12:
      return Restore(a, slot, magnitude);
    case 13:
      return Transfer(a, slot);
    case 15:
    case 16:
      // For these two the chance formula supplies the ticks, and no roll is made.
      Replace(a, slot.EffectId, 0, ChanceValue(slot, level), VuldoActiveSpellEffectV01::SpellSource);
      return true;
    case 17:
      Light(a, slot, level);
      return true;
    case 18:
      WizardLock(a, level);
      return true;
    case 19:
      OpenDoor(a, slot, level);
      return true;
    case 20:
      return AddRegeneration(slot, a.Spell, stored, r, a.Cast.Instances, a.Ids) == 1;
    case 21:
      // The flag is set at once, beside the timed effect that carries the duration.
      r.Silenced = true;
      Last(a, slot, magnitude);
      return true;
    case 22:
      // The strength takes the place of the passed magnitude; effect 22 leaves out the base `P0`,
      // while 23 and 24 include it.
      Last(a, slot, ResolveInterceptStrength(slot, stored, false));
      return true;
    case 23:
    case 24:
      Last(a, slot, ResolveInterceptStrength(slot, stored, true));
      return true;
    default:
      return false;
  }
}

}  // namespace vuldo::VuldoMagicRuntimeV01
