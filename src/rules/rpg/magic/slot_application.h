// What each of the 25 spell effects does when a cast applies one effect slot to its recipient.
//
// A cast gathers, over its slots, what the slots did: the health change, the world light radius, the timed
// effects created or refreshed, and why slots failed (a chance roll, an immunity). Caster and recipient may
// be one state (a self cast, a reflection): "the caster" means that very state. Immediate effects change
// health, fatigue, magicka, attributes or the shield at once; timed ones add or refresh an active effect.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ids/guid.h"
#include "base/random/rpg_rng.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoMagicRuntimeV01 {

// What the slots of one cast on one recipient did.
struct CastAccumulator {
  std::int32_t HealthDelta = 0;
  std::uint16_t WorldLightRadius = 0;
  std::vector<Guid> Instances;
  bool CauseChanceFailed = false;
  bool NonTargetChanceFailed = false;
  bool DisintegrateChanceFailed = false;
  bool CureChanceFailed = false;
  std::int32_t ImmunityHits = 0;
};

// One slot's application: who casts, who receives (the caster itself when reflected), the cast's stream and
// the magicka that cancelling a door spell would return.
struct SlotApplication {
  const VuldoGlobalRpgRegistryV01& Registry;
  VuldoGlobalRpgStateV01& Caster;
  VuldoGlobalRpgStateV01& Recipient;
  const VuldoSpellDefinitionV01& Spell;
  VuldoRpgRngV01& Rng;
  IdSource& Ids;
  std::int32_t RefundableMagicka = 0;
  CastAccumulator& Cast;
};

// Applies one active slot with its resolved magnitude; true when the slot counts as applied.
bool ApplySlot(SlotApplication& application, const VuldoSpellEffectSlotV01& slot, std::int32_t magnitude);

// Adds a timed status effect, or for a fixed status effect refreshes the last one of the same effect and
// element in place (removing the others); records the instance id.
void AddDuration(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                 std::int32_t magnitude, std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                 std::vector<Guid>& instances, IdSource& ids);
// Elemental resistance, invisibility, levitation, light, silence, absorption, reflection and resistance.
bool IsFixedStatusEffect(std::int32_t effect_id);
// P1 for each P4 levels of the caster, plus P0 with the base; 16 bits.
std::uint16_t ResolveInterceptStrength(const VuldoSpellEffectSlotV01& slot, std::uint8_t caster_stored_level,
                                       bool include_base);
// Moves P0 of health, fatigue, magicka or an attribute from the recipient to the caster; false for a transfer
// this effect does not know. `recipient_health_delta` is the recipient's health change.
bool ApplyTransfer(const VuldoSpellEffectSlotV01& slot, VuldoGlobalRpgStateV01& caster,
                   VuldoGlobalRpgStateV01& recipient, std::int32_t& recipient_health_delta);

}  // namespace vuldo::VuldoMagicRuntimeV01
