/*
 * Turns a spell into effects on one recipient or on the actors around a point. Preparing refuses
 * the cast or debits the caster once, and returns a record that ties the payment to the spell.
 * Resolving checks that record, picks the recipients and applies the spell to each, trying
 * resistance, absorption and reflection before the effect slots. Item and potion code fills in
 * such a record itself and enters at resolving. Rolls come from the caster's random stream, so the
 * order of tests and slots matters: an added or dropped draw changes the results after it.
 */
#include "rules/rpg/magic/casting.h"

#include <algorithm>

#include "base/error.h"
#include "rules/rpg/character_stream.h"
#include "rules/rpg/magic/slot_application.h"
#include "rules/rpg/magic/telemetry.h"
#include "rules/rpg/rule_math.h"

namespace vuldo::VuldoMagicRuntimeV01 {
namespace {

constexpr std::uint8_t kZuvivireCode = 35;
constexpr std::uint8_t kAbsorption = 22;
constexpr std::uint8_t kReflection = 23;
constexpr std::uint8_t kResistance = 24;

// Leaves Prepared unset, so the record cannot be resolved. PrepareCast also uses this for an
// accepted cast and then sets Prepared itself.
VuldoPreparedCastV01 Refused(VuldoEffectResolutionV01 resolution, std::int32_t cost,
                             const VuldoSpellDefinitionV01& spell, std::string_view telemetry) {
  VuldoPreparedCastV01 prepared;
  prepared.Resolution = resolution;
  prepared.MagickaCost = cost;
  prepared.SpellId = spell.OriginalId;
  prepared.Target = spell.Target;
  prepared.Telemetry = std::string(telemetry);
  return prepared;
}

VuldoCastResultV01 Outcome(VuldoEffectResolutionV01 resolution, std::int32_t cost, std::string_view telemetry,
                           std::vector<Guid> instances = {}) {
  VuldoCastResultV01 result;
  result.Resolution = resolution;
  result.MagickaCost = cost;
  result.Telemetry = std::string(telemetry);
  result.ActiveEffectInstances = std::move(instances);
  return result;
}

// One active slot of this kind makes ApplyPreparedCast turn back the whole spell, its other slots
// included.
bool IsTerrainSlot(const VuldoSpellEffectSlotV01& slot) {
  return (slot.EffectId == 6 && slot.Subtype <= 1) ||
         (slot.EffectId == 2 && (slot.Subtype == 1 || slot.Subtype == 2));
}

// Slots whose magnitude the classic game never rolls: they take 0 and draw nothing.
bool MagnitudeExempt(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell) {
  // Subtypes 1 and 2 of effect 2 do not get this far, because terrain slots end the cast earlier.
  // Effect 17 rolls only when bit 0x80 of the spell's low flags is set. Moving an id in or out of
  // this list also shifts the rolls of later slots.
  switch (slot.EffectId) {
    case 3:
    case 5:
    case 7:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
      return true;
    case 0:
      return slot.Subtype == 0 || slot.Subtype == 1 || slot.Subtype == 3 || slot.Subtype == 4;
    case 2:
      return slot.Subtype == 0;
    case 17:
      return (spell.BehaviorFlagsLow & 0x80) == 0;
    default:
      return false;
  }
}

bool IsAreaTarget(VuldoSpellTargetV01 target) {
  return target == VuldoSpellTargetV01::AreaCaster || target == VuldoSpellTargetV01::AreaRanged;
}

}  // namespace

// AreaRanged needs a target state when it goes through Cast; CastArea works from a point and a
// list of actors and does not ask here.
bool NeedsTargetState(VuldoSpellTargetV01 target) {
  return target == VuldoSpellTargetV01::Touch || target == VuldoSpellTargetV01::Ranged ||
         target == VuldoSpellTargetV01::AreaRanged;
}

VuldoPreparedCastV01 PrepareCast(VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                 bool valid_target) {
  // Cleared before the checks, so even a refused cast drops an earlier pending door spell.
  caster.PendingDoorSpell.reset();
  const std::int32_t cost = VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, caster.StoredLevel);
  using R = VuldoEffectResolutionV01;
  // The order decides which reason is reported: a silenced caster without magicka is told of the
  // silence. Magicka equal to the cost is enough, and the debit waits until the checks have
  // passed.
  if (caster.Silenced) return Refused(R::RejectedSilenced, cost, spell, MagicTelemetry::RejectSilenced);
  if (caster.Magicka < cost)
    return Refused(R::RejectedNoMagicka, cost, spell, MagicTelemetry::RejectInsufficientMagicka);
  if (!valid_target)
    return Refused(R::RejectedInvalidTarget, cost, spell, MagicTelemetry::RejectInvalidTarget);
  caster.Magicka -= cost;
  VuldoPreparedCastV01 prepared = Refused(R::Applied, cost, spell, MagicTelemetry::PreparedAfterDebit);
  prepared.Prepared = true;
  prepared.RefundableMagickaCost = cost;
  prepared.IncomingSpellPointValue = cost;
  return prepared;
}

VuldoCastResultV01 Cast(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                        const VuldoSpellDefinitionV01& spell, VuldoGlobalRpgStateV01* target,
                        bool valid_world_target, IdSource& ids) {
  // Both parts are needed: the world may accept the aim while there is no character state to
  // receive the spell.
  const bool valid = valid_world_target && (!NeedsTargetState(spell.Target) || target != nullptr);
  const VuldoPreparedCastV01 prepared = PrepareCast(caster, spell, valid);
  if (!prepared.Prepared) return Outcome(prepared.Resolution, prepared.MagickaCost, prepared.Telemetry);
  return ResolvePreparedCast(registry, caster, spell, target, prepared, ids);
}

VuldoCastResultV01 Cast(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                        std::int32_t spell_id, VuldoGlobalRpgStateV01* target, bool valid_world_target,
                        IdSource& ids) {
  return Cast(registry, caster, registry.Spell(spell_id), target, valid_world_target, ids);
}

// Stops a record paid for one spell from resolving another. The target kind is compared too, as it
// decides who receives the effects.
void RequirePreparedSpell(const VuldoSpellDefinitionV01& spell, const VuldoPreparedCastV01& prepared) {
  RequireOperation(
      prepared.Prepared && prepared.SpellId == spell.OriginalId && prepared.Target == spell.Target,
      "PREPARED_CAST_IDENTITY_MISMATCH");
}

VuldoCastResultV01 ResolvePreparedCast(const VuldoGlobalRpgRegistryV01& registry,
                                       VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                       VuldoGlobalRpgStateV01* target, const VuldoPreparedCastV01& prepared,
                                       IdSource& ids) {
  RequirePreparedSpell(spell, prepared);
  // Covers a recipient found missing only at resolution, as when a projectile meets nobody. The
  // magicka already paid is not given back here.
  if (NeedsTargetState(spell.Target) && target == nullptr)
    return Outcome(VuldoEffectResolutionV01::RejectedInvalidTarget, prepared.MagickaCost,
                   MagicTelemetry::ProjectileNoRecipient);
  return ApplyPreparedCast(registry, caster, spell, target, prepared.MagickaCost,
                           prepared.RefundableMagickaCost, prepared.IncomingSpellPointValue, ids);
}

VuldoAreaCastResultV01 CastArea(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                                const VuldoSpellDefinitionV01& spell, std::uint16_t centre_x,
                                std::uint16_t centre_y, std::span<const VuldoAreaActorV01> candidates,
                                bool valid_world_target, IdSource& ids) {
  RequireOperation(IsAreaTarget(spell.Target), "CastArea requires original target/range ID 3 or 4.");
  // The debit happens once, before recipients are selected, so an empty area costs as much as a
  // full one.
  const VuldoPreparedCastV01 prepared = PrepareCast(caster, spell, valid_world_target);
  if (!prepared.Prepared) {
    VuldoAreaCastResultV01 refused;
    refused.Resolution = prepared.Resolution;
    refused.MagickaCost = prepared.MagickaCost;
    refused.Telemetry = prepared.Telemetry;
    return refused;
  }
  return ResolvePreparedAreaCast(registry, caster, spell, centre_x, centre_y, candidates, prepared, ids);
}

VuldoAreaCastResultV01 CastArea(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                                std::int32_t spell_id, std::uint16_t centre_x, std::uint16_t centre_y,
                                std::span<const VuldoAreaActorV01> candidates, bool valid_world_target,
                                IdSource& ids) {
  return CastArea(registry, caster, registry.Spell(spell_id), centre_x, centre_y, candidates,
                  valid_world_target, ids);
}

VuldoAreaCastResultV01 ResolvePreparedAreaCast(const VuldoGlobalRpgRegistryV01& registry,
                                               VuldoGlobalRpgStateV01& caster,
                                               const VuldoSpellDefinitionV01& spell, std::uint16_t centre_x,
                                               std::uint16_t centre_y,
                                               std::span<const VuldoAreaActorV01> candidates,
                                               const VuldoPreparedCastV01& prepared, IdSource& ids) {
  RequirePreparedSpell(spell, prepared);
  RequireOperation(IsAreaTarget(spell.Target),
                   "ResolvePreparedAreaCast requires original target/range ID 3 or 4.");
  std::vector<VuldoAreaActorV01> recipients = SelectAreaRecipients(centre_x, centre_y, candidates);
  // Compares state addresses, so the caster is left out only if listed with the same object as
  // `caster`. An AreaRanged spell keeps a caster who stands in the area.
  if (spell.Target == VuldoSpellTargetV01::AreaCaster)
    std::erase_if(recipients, [&](const VuldoAreaActorV01& actor) { return actor.State == &caster; });

  VuldoAreaCastResultV01 result;
  result.MagickaCost = prepared.MagickaCost;
  result.RecipientsSelected = static_cast<std::int32_t>(recipients.size());
  result.Telemetry = std::string(MagicTelemetry::AreaSingleDebit);
  // Each recipient gets its own interception and magnitude rolls, in the order of selection. The
  // cost passed along is not debited again.
  for (const VuldoAreaActorV01& recipient : recipients)
    result.RecipientResults.push_back(ApplyPreparedCast(registry, caster, spell, recipient.State,
                                                        prepared.MagickaCost, prepared.RefundableMagickaCost,
                                                        prepared.IncomingSpellPointValue, ids));
  const bool any_applied =
      std::any_of(result.RecipientResults.begin(), result.RecipientResults.end(),
                  [](const auto& r) { return r.Resolution == VuldoEffectResolutionV01::Applied; });
  // An empty area counts as Applied. Resisted followed by Absorbed gives Resisted, the first
  // recipient's answer, but a single Applied among them makes the whole cast Applied.
  result.Resolution = result.RecipientResults.empty() || any_applied
                          ? VuldoEffectResolutionV01::Applied
                          : result.RecipientResults.front().Resolution;
  return result;
}

// A tile is 128 units wide. The row goes into the high byte and twice the column into the low
// byte: x 300 and y 500 lie in column 2 and row 3, giving 0x0304. Only 8 bits of the row and 7 of
// the column are kept.
std::uint16_t PackOriginalAreaTile(std::uint16_t world_x, std::uint16_t world_y) {
  return static_cast<std::uint16_t>(((world_y / 128) << 8) | ((world_x >> 6) & 0xFE));
}

std::vector<VuldoAreaActorV01> SelectAreaRecipients(std::uint16_t centre_x, std::uint16_t centre_y,
                                                    std::span<const VuldoAreaActorV01> candidates) {
  const std::uint16_t centre = PackOriginalAreaTile(centre_x, centre_y);
  const auto admitted = [&](const VuldoAreaActorV01& actor) {
    const std::uint16_t tile = PackOriginalAreaTile(actor.WorldX, actor.WorldY);
    // In packed form a step of 256 moves one row and a step of 2 one column. The sum is cut to 16
    // bits so that it compares with a packed tile.
    return std::any_of(
        OriginalAreaPackedOffsets.begin(), OriginalAreaPackedOffsets.end(),
        [&](std::int16_t offset) { return static_cast<std::uint16_t>(centre + offset) == tile; });
  };
  std::vector<VuldoAreaActorV01> considered;
  // The player goes first wherever it stands in the list, so it is rolled for first and takes none
  // of the eight places for others.
  const auto player =
      std::find_if(candidates.begin(), candidates.end(), [](const auto& a) { return a.IsPlayer; });
  if (player != candidates.end()) considered.push_back(*player);
  std::size_t others = 0;
  for (const VuldoAreaActorV01& actor : candidates) {
    if (actor.IsPlayer) continue;
    // Actors are counted before they are filtered: an inactive or distant one among the first
    // eight still takes a place, and a ninth is left out even when in range.
    if (others++ == 8) break;
    considered.push_back(actor);
  }
  std::erase_if(considered, [&](const VuldoAreaActorV01& actor) {
    return !actor.Active || actor.OriginalType == AreaImmuneActorType || !admitted(actor);
  });
  return considered;
}

VuldoCastResultV01 ApplyPreparedCast(const VuldoGlobalRpgRegistryV01& registry,
                                     VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                     VuldoGlobalRpgStateV01* target, std::int32_t cost,
                                     std::int32_t refundable_magicka, std::int32_t incoming_spell_point_value,
                                     IdSource& ids) {
  using R = VuldoEffectResolutionV01;
  const bool terrain = std::any_of(spell.Effects.begin(), spell.Effects.end(),
                                   [](const auto& slot) { return slot.Active() && IsTerrainSlot(slot); });
  // Decided before the stream is opened, so a terrain spell makes no roll and applies no slot.
  if (terrain) return Outcome(R::FailClosedPendingAuthority, cost, MagicTelemetry::TerrainRequiresConsumer);

  // A Caster spell ignores `target`, and a null target falls back on the caster.
  VuldoGlobalRpgStateV01& recipient =
      spell.Target != VuldoSpellTargetV01::Caster && target != nullptr ? *target : caster;
  CharacterStream stream(caster);
  VuldoRpgRngV01& rng = stream.Rng();

  // The class test comes first so that other classes draw nothing. Success adds the stored cost
  // divided by the recipient's level, 30 for 300 points at level 10, up to the maximum.
  if (registry.Class(recipient.ClassId).FullClassCode == kZuvivireCode &&
      InterceptsZuvivireIntrinsic(recipient, rng)) {
    recipient.Magicka = std::min(recipient.Derived.MaximumMagicka,
                                 recipient.Magicka + spell.StoredPointCost / recipient.DisplayLevel());
    return Outcome(R::Absorbed, cost, MagicTelemetry::IntrinsicAbsorption);
  }
  // Resistance comes before absorption, so a spell that is resisted gives the recipient no
  // magicka. Each test draws only if the recipient has the matching effect.
  if (Intercepts(recipient, kResistance, caster.StoredLevel, rng))
    return Outcome(R::Resisted, cost, MagicTelemetry::SpellResistance);
  if (Intercepts(recipient, kAbsorption, caster.StoredLevel, rng)) {
    recipient.Magicka = std::min(recipient.Derived.MaximumMagicka,
                                 recipient.Magicka + std::max(0, incoming_spell_point_value));
    return Outcome(R::Absorbed, cost, MagicTelemetry::SpellAbsorption);
  }
  const bool reflected = Intercepts(recipient, kReflection, caster.StoredLevel, rng);
  // A reflected spell goes straight to the caster, whose own resistance, absorption and reflection
  // are not tried.
  VuldoGlobalRpgStateV01& effective = reflected ? caster : recipient;

  CastAccumulator cast;
  SlotApplication application{registry, caster, effective, spell, rng, ids, refundable_magicka, cast};
  std::int32_t applied = 0;
  for (const VuldoSpellEffectSlotV01& slot : spell.Effects) {
    if (!slot.Active()) continue;
    // The magnitude is rolled before the slot is applied, so a slot that then fails has already
    // used its draws. The caster's level counts even when the spell was reflected.
    const std::int32_t magnitude =
        MagnitudeExempt(slot, spell) ? 0 : ResolveMagnitude(slot, caster.StoredLevel, rng);
    if (ApplySlot(application, slot, magnitude)) ++applied;
  }
  stream.Commit();

  // Failure reasons count only when no slot applied; one success hides the failures of the others.
  // The first match below is reported, also for a reflected spell.
  if (applied == 0) {
    if (cast.DisintegrateChanceFailed)
      return Outcome(R::Resisted, cost, MagicTelemetry::DisintegrateChanceFailed, cast.Instances);
    if (cast.NonTargetChanceFailed)
      return Outcome(R::Resisted, cost, MagicTelemetry::NonTargetChanceFailed, cast.Instances);
    if (cast.ImmunityHits > 0)
      return Outcome(R::RejectedImmune, cost, MagicTelemetry::PermanentConditionImmunity, cast.Instances);
    if (cast.CauseChanceFailed)
      return Outcome(R::Resisted, cost, MagicTelemetry::CauseChanceFailed, cast.Instances);
  }
  std::string_view telemetry = MagicTelemetry::EffectApplication;
  if (reflected) {
    telemetry = MagicTelemetry::SpellReflection;
  } else if (applied == 0 && cast.CureChanceFailed) {
    // A failed cure chance changes the telemetry alone: the resolution stays Applied, with
    // EffectsApplied at 0.
    telemetry = MagicTelemetry::CureChanceFailed;
  }
  VuldoCastResultV01 result =
      Outcome(reflected ? R::Reflected : R::Applied, cost, telemetry, std::move(cast.Instances));
  result.EffectsApplied = applied;
  result.DirectHealthDelta = cast.HealthDelta;
  result.WorldLightRadiusSourceUnits = cast.WorldLightRadius;
  return result;
}

// Each level the recipient has over the caster adds 5: strength 30 with stored levels 5 against 3
// gives 30 + 10 + 1 = 41, so 41 of 100 rolls intercept.
std::uint16_t CalculateInterceptThreshold(std::int32_t status_strength, std::uint8_t target_stored_level,
                                          std::uint8_t caster_stored_level) {
  const auto difference = static_cast<std::int8_t>(target_stored_level - caster_stored_level);
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(status_strength + difference * 5 + 1));
}

bool Intercepts(const VuldoGlobalRpgStateV01& recipient, std::uint8_t effect_id,
                std::uint8_t caster_stored_level, VuldoRpgRngV01& rng) {
  // Searching from the back takes the last matching effect in the list; several do not add up.
  // Without one, the function returns before drawing.
  const auto last = std::find_if(recipient.ActiveEffects.rbegin(), recipient.ActiveEffects.rend(),
                                 [&](const auto& effect) { return effect.EffectId == effect_id; });
  if (last == recipient.ActiveEffects.rend()) return false;
  const std::uint16_t threshold =
      CalculateInterceptThreshold(last->Magnitude, recipient.StoredLevel, caster_stored_level);
  return rng.NextBelow(100) < threshold;
}

bool InterceptsZuvivireIntrinsic(const VuldoGlobalRpgStateV01& recipient, VuldoRpgRngV01& rng) {
  const std::int32_t intelligence =
      EncodedAttributeOr(recipient.AttributesEncoded, VuldoAttributeIdV01::Intelligence);
  const std::int32_t willpower =
      EncodedAttributeOr(recipient.AttributesEncoded, VuldoAttributeIdV01::Willpower);
  // Uses encoded attribute values, not percentages: 100 and 120 give 110 chances in 256. The cap
  // of 192 holds the chance at three quarters.
  const std::int32_t chance = std::min(192, (intelligence + willpower) >> 1);
  return rng.NextBelow(256) < chance;
}

std::int32_t ResolveMagnitude(const VuldoSpellEffectSlotV01& slot, std::uint8_t caster_stored_level,
                              VuldoRpgRngV01& rng) {
  // A reversed range takes P0 without drawing. The same test on P2 and P3 below leaves out the
  // growth with level.
  const std::int32_t base = slot.P1 < slot.P0 ? slot.P0 : rng.NextInclusive(slot.P0, slot.P1);
  if (slot.P3 < slot.P2) return std::max(0, base);
  // One roll is multiplied by the level steps; there is no separate roll for each. With a base of
  // 7, a roll of 2, P4 at 2 and stored level 8, the steps are 9 / 2 = 4 and the magnitude is 7 + 4
  // * 2 = 15. A P4 of 0 counts as 1, which avoids dividing by zero.
  const std::int32_t per_level = rng.NextInclusive(slot.P2, slot.P3);
  const std::int32_t levels = (caster_stored_level + 1) / std::max<std::int32_t>(1, slot.P4);
  return std::max(0, base + levels * per_level);
}

}  // namespace vuldo::VuldoMagicRuntimeV01
