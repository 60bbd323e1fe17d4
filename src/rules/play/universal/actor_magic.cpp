/*
 * Keeps one rule state per actor id, builds such a state for a generated humanoid, and casts
 * spells at world interactions. Require hands back the entry stored in ActorRpgStates and calls
 * the factory only when there is none. CastAtInteraction works on a caster state that the caller
 * passes in: it makes its checks first, then moves the interaction through Transition, and takes
 * the magicka last, so a refused cast costs the caster nothing.
 */
#include "rules/play/universal/actor_magic.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "rules/play/universal/transitions.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/magic/effect_support.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

namespace VuldoUniversalActorMagicStateV02 {
namespace {

// The range is checked before the cast, so 256 raises the error instead of wrapping to 0.
std::uint8_t ByteOf(std::int32_t value) {
  vuldo::Require(value >= 0 && value <= 255, ErrorKind::Overflow, "ARITHMETIC_OVERFLOW");
  return static_cast<std::uint8_t>(value);
}

// The position in the array is the attribute id: byte 0 goes under the key of attribute 0, byte 7
// under that of attribute 7.
EncodedAttributeMap AttributeMap(const std::array<std::uint8_t, 8>& bytes) {
  EncodedAttributeMap attributes;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    attributes.insert_or_assign(AttributeKey(static_cast<VuldoAttributeIdV01>(i)), bytes[i]);
  return attributes;
}

}  // namespace

VuldoGlobalRpgStateV01& Require(VuldoUniversalRuleStateV01& engines, std::string_view actor_stable_id,
                                const std::function<std::optional<VuldoGlobalRpgStateV01>()>& create) {
  RequireArgument(!IsBlank(actor_stable_id), "actorStableId", "ACTOR_MAGIC_IDENTITY_REQUIRED");
  const std::string id(actor_stable_id);
  if (const auto found = engines.ActorRpgStates.find(id); found != engines.ActorRpgStates.end())
    return found->second;
  // The factory runs before anything is stored, so a failure leaves the map without an entry for
  // this id and a later call may try again. An empty function counts as a factory that gave
  // nothing.
  std::optional<VuldoGlobalRpgStateV01> created = create ? create() : std::nullopt;
  RequireOperation(created.has_value(), "ACTOR_MAGIC_STATE_FACTORY_RETURNED_NULL");
  return engines.ActorRpgStates.insert_or_assign(id, std::move(*created)).first->second;
}

VuldoGlobalRpgStateV01 CreateHumanoid(const VuldoHumanoidCombatProfileV01& profile,
                                      const VuldoActorRuntimeStateV01& source) {
  constexpr std::int32_t HalfMagickaClass = 3;
  RequireOperation(profile.GeneratorId == VuldoHumanoidGenerationInputsV01::ProfileV02,
                   "ORIGINAL_LIVE_HUMANOID_PROFILE_REQUIRED");
  EncodedAttributeMap attributes = AttributeMap(profile.BaseAttributesRaw);
  // This Intelligence counts only in the first derivation below. The recovery ceilings take the
  // profile's base bytes without it, and the boosted map later replaces this one whole.
  attributes.insert_or_assign(AttributeKey(VuldoAttributeIdV01::Intelligence),
                              ByteOf(profile.SourceGeneratedByte08));

  VuldoGlobalRpgStateV01 state;
  state.RaceId = profile.RaceId;
  state.ClassId = profile.OriginalClassId;
  state.SexVariant = profile.Sex == VuldoHumanoidSexV01::Female;
  state.StoredLevel = ByteOf(profile.SourceActorLevel);
  state.AttributesEncoded = std::move(attributes);
  state.AttributeRecoveryCeilingsEncoded = AttributeMap(profile.BaseAttributesRaw);
  state.Derived = VuldoDerivedStatsV01{};
  state.Derived.MaximumHealth = source.MaximumHealth;
  state.Health = source.Health;
  state.RngState = source.RngState;
  state.RngConsumptionCount = source.RngConsumptionCount;
  state.OriginalDynamicActorType = source.OriginalDynamicActorType;

  // Fatigue and, for classes other than 3, magicka are filled from maxima derived from the base
  // attributes. Moving those two lines below the second refresh would start the actor from the
  // boosted maxima instead.
  VuldoMagicRuntimeV01::RefreshDerivedFromEffectiveAttributes(state);
  state.FatigueStored = state.Derived.MaximumFatigueStored;
  state.Magicka = state.ClassId == HalfMagickaClass ? 0 : state.Derived.MaximumMagicka;
  state.AttributesEncoded = AttributeMap(profile.BoostedAttributesRaw);
  VuldoMagicRuntimeV01::RefreshDerivedFromEffectiveAttributes(state);
  // Class 3 takes half of the maximum derived from the boosted attributes, rounded down: a maximum
  // of 45 gives 22.
  if (state.ClassId == HalfMagickaClass) state.Magicka = state.Derived.MaximumMagicka / 2;

  const std::int32_t endurance =
      EncodedAttributeOr(state.AttributesEncoded, AttributeKey(VuldoAttributeIdV01::Endurance));
  const std::int32_t willpower =
      EncodedAttributeOr(state.AttributesEncoded, AttributeKey(VuldoAttributeIdV01::Willpower));
  // Both chances read the boosted attributes; the other elements stay 0. Endurance 50 gives 50 >>
  // 2 = 12 for element 2, and willpower 50 gives 128 - 50 = 78 for element 4.
  state.ElementalFullDamageChance.assign(VuldoGlobalRpgStateV01::ElementCount, 0);
  state.ElementalFullDamageChance[2] = static_cast<std::uint8_t>(endurance >> 2);
  state.ElementalFullDamageChance[4] = static_cast<std::uint8_t>(128 - willpower);
  return state;
}

}  // namespace VuldoUniversalActorMagicStateV02

namespace VuldoWorldMagicProductRuntimeV02 {

VuldoWorldMagicTransactionV02 CastAtInteraction(
    VuldoUniversalRuleStateV01& engines, VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
    std::string_view interaction_stable_id, VuldoUniversalInteractionKindV01 interaction_kind,
    std::int64_t map_generation_id, std::string_view expected_state, std::string_view destination_state,
    std::uint8_t required_effect_id) {
  VuldoWorldMagicTransactionV02 result;
  result.MagickaCost = VuldoGlobalRpgMathV01::CastingCost(spell.StoredPointCost, caster.StoredLevel);
  result.RequiredEffectId = required_effect_id;
  result.InteractionStableId = std::string(interaction_stable_id);
  result.DestinationState = std::string(expected_state);
  const auto refuse = [&result](VuldoEffectResolutionV01 resolution, const char* code) {
    result.Resolution = resolution;
    result.Code = code;
    return result;
  };
  if (caster.Silenced) return refuse(VuldoEffectResolutionV01::RejectedSilenced, "CASTER_SILENCED");
  // Magicka equal to the cost is enough and leaves the caster with 0.
  if (caster.Magicka < result.MagickaCost)
    return refuse(VuldoEffectResolutionV01::RejectedNoMagicka, "INSUFFICIENT_SPELL_POINTS");
  const bool carries =
      std::any_of(spell.Effects.begin(), spell.Effects.end(), [&](const VuldoSpellEffectSlotV01& slot) {
        // The first test keeps empty slots from matching, even if the caller passes an id at or
        // above EmptyEffect.
        return slot.EffectId < VuldoSpellEffectSlotV01::EmptyEffect && slot.EffectId == required_effect_id;
      });
  if (!carries)
    return refuse(VuldoEffectResolutionV01::RejectedInvalidTarget, "SPELL_EFFECT_NOT_ACCEPTED_BY_ROUTE");
  // Comes last because it is the one check that writes: done earlier, it could move the
  // interaction for a cast that is then refused.
  if (!VuldoUniversalInteractionRuntimeV01::Transition(engines, interaction_stable_id, interaction_kind,
                                                       map_generation_id, expected_state, destination_state))
    return refuse(VuldoEffectResolutionV01::RejectedInvalidTarget, "INTERACTION_STATE_PRECONDITION_FAILED");

  caster.Magicka -= result.MagickaCost;
  result.Committed = true;
  result.Resolution = VuldoEffectResolutionV01::Applied;
  result.Code = "WORLD_MAGIC_COMMITTED";
  result.DestinationState = std::string(destination_state);
  return result;
}

VuldoWorldMagicTransactionV02 CastAtInteraction(
    VuldoUniversalRuleStateV01& engines, VuldoGlobalRpgStateV01& caster,
    const VuldoGlobalRpgRegistryV01& registry, std::int32_t spell_id, std::string_view interaction_stable_id,
    VuldoUniversalInteractionKindV01 interaction_kind, std::int64_t map_generation_id,
    std::string_view expected_state, std::string_view destination_state, std::uint8_t required_effect_id) {
  return CastAtInteraction(engines, caster, registry.Spell(spell_id), interaction_stable_id, interaction_kind,
                           map_generation_id, expected_state, destination_state, required_effect_id);
}

}  // namespace VuldoWorldMagicProductRuntimeV02

}  // namespace vuldo
