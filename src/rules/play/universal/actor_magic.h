// Magic on actors and on the world: the rule states that let spells hit, weaken or heal an actor, the rule
// state of a live generated humanoid, and spells cast at world interactions (locks, switches, traps, hazards,
// water, transitions), which move the interaction's state together with the caster's magicka.
//
// Actor rule states live in the world's rule state from their first use to the end of the game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "rules/combat/actor_state.h"
#include "rules/combat/humanoid_generation.h"
#include "rules/play/universal/rule_state.h"
#include "rules/rpg/definitions.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/results.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

// An ordinary spell cast, as the controller and the shell report it.
struct VuldoProductSpellCastOutcomeV02 {
  VuldoEffectResolutionV01 Resolution = VuldoEffectResolutionV01::Applied;
  std::int32_t MagickaCost = 0;
  // Targets affected.
  std::int32_t Recipients = 0;
  std::int32_t DirectHealthDelta = 0;
  std::string Telemetry;
  // Why a cast was refused, in the player's words, where the resolution alone does not tell it.
  std::string PlayerText;

  // Applied, resisted, reflected or absorbed.
  bool Accepted() const {
    return Resolution == VuldoEffectResolutionV01::Applied ||
           Resolution == VuldoEffectResolutionV01::Resisted ||
           Resolution == VuldoEffectResolutionV01::Reflected ||
           Resolution == VuldoEffectResolutionV01::Absorbed;
  }
  // A missile left with the spell: what it does is known only where it lands.
  bool InFlight() const { return Recipients == 0 && Telemetry.ends_with("PROJECTILE_IN_FLIGHT"); }
  bool operator==(const VuldoProductSpellCastOutcomeV02&) const = default;
};

struct VuldoWorldMagicTransactionV02 {
  bool Committed = false;
  VuldoEffectResolutionV01 Resolution = VuldoEffectResolutionV01::Applied;
  std::string Code;
  // Computed also when refused; spent only on a commit.
  std::int32_t MagickaCost = 0;
  std::uint8_t RequiredEffectId = 0;
  std::string InteractionStableId;
  // The destination on a commit; the expected state when refused.
  std::string DestinationState;

  bool operator==(const VuldoWorldMagicTransactionV02&) const = default;
};

namespace VuldoUniversalActorMagicStateV02 {

// The stored state of the actor, or a new one from `create`, kept from then on. A blank id is the argument
// error "ACTOR_MAGIC_IDENTITY_REQUIRED"; a factory that gives nothing the invalid-operation error
// "ACTOR_MAGIC_STATE_FACTORY_RETURNED_NULL".
VuldoGlobalRpgStateV01& Require(VuldoUniversalRuleStateV01& engines, std::string_view actor_stable_id,
                                const std::function<std::optional<VuldoGlobalRpgStateV01>()>& create);
// The rule state of a humanoid generated with the live profile, from its profile and its runtime state:
// derived values from the base attributes, then the boosted attributes; a spell caster of class 3 starts at
// half its magicka. Another profile is "ORIGINAL_LIVE_HUMANOID_PROFILE_REQUIRED"; a byte outside 0..255 an
// overflow.
VuldoGlobalRpgStateV01 CreateHumanoid(const VuldoHumanoidCombatProfileV01& profile,
                                      const VuldoActorRuntimeStateV01& source);

}  // namespace VuldoUniversalActorMagicStateV02

namespace VuldoWorldMagicProductRuntimeV02 {

// Checks, in order: silence ("CASTER_SILENCED"), magicka ("INSUFFICIENT_SPELL_POINTS"), an active effect slot
// carrying the required effect ("SPELL_EFFECT_NOT_ACCEPTED_BY_ROUTE"), the interaction's transition
// ("INTERACTION_STATE_PRECONDITION_FAILED", which may have created the interaction). A commit spends the
// cost: "WORLD_MAGIC_COMMITTED".
VuldoWorldMagicTransactionV02 CastAtInteraction(
    VuldoUniversalRuleStateV01& engines, VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
    std::string_view interaction_stable_id, VuldoUniversalInteractionKindV01 interaction_kind,
    std::int64_t map_generation_id, std::string_view expected_state, std::string_view destination_state,
    std::uint8_t required_effect_id);
VuldoWorldMagicTransactionV02 CastAtInteraction(
    VuldoUniversalRuleStateV01& engines, VuldoGlobalRpgStateV01& caster,
    const VuldoGlobalRpgRegistryV01& registry, std::int32_t spell_id, std::string_view interaction_stable_id,
    VuldoUniversalInteractionKindV01 interaction_kind, std::int64_t map_generation_id,
    std::string_view expected_state, std::string_view destination_state, std::uint8_t required_effect_id);

}  // namespace VuldoWorldMagicProductRuntimeV02

}  // namespace vuldo
