// Casting: a spell definition turned into changes of rule states, in the classic order of events.
//
// A cast has two phases, so that a projectile can fly between them: preparation checks the caster and debits
// the magicka once; resolution applies the spell to one recipient, or to every recipient in the classic
// 21-tile area. Against one recipient the interceptions come first (the Zuvivire's intrinsic absorption,
// spell resistance, absorption, reflection), then the active slots in order (slot_application.h). Every draw
// comes from the caster's stream, which every return path writes back. Refusals are results; a prepared cast
// that does not belong to its spell, and an area operation on a non-area spell, are invalid operations.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/ids/guid.h"
#include "base/random/rpg_rng.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/results.h"
#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoMagicRuntimeV01 {

// Packed-tile offsets of the area: rows -2 and +2 at columns -1..+1, rows -1..+1 at columns -2..+2.
inline constexpr std::array<std::int16_t, 21> OriginalAreaPackedOffsets = {
    -514, -512, -510, -260, -258, -256, -254, -252, -4, -2, 0, 2, 4, 260, 258, 256, 254, 252, 514, 512, 510};
// An actor of this type is never hit by area spells.
inline constexpr std::uint8_t AreaImmuneActorType = 197;

// Whether a spell of this target needs a target state: touch, ranged and area-ranged.
bool NeedsTargetState(VuldoSpellTargetV01 target);

// Clears the caster's pending door spell, then refuses (silenced, short of magicka, no valid target) or
// debits the cost, the stored point cost divided by the caster's displayed level.
VuldoPreparedCastV01 PrepareCast(VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                 bool valid_target);

// `target` is null for a spell without one, or a projectile that hit nothing.
VuldoCastResultV01 Cast(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                        const VuldoSpellDefinitionV01& spell, VuldoGlobalRpgStateV01* target,
                        bool valid_world_target, IdSource& ids);
VuldoCastResultV01 Cast(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                        std::int32_t spell_id, VuldoGlobalRpgStateV01* target, bool valid_world_target,
                        IdSource& ids);
VuldoCastResultV01 ResolvePreparedCast(const VuldoGlobalRpgRegistryV01& registry,
                                       VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                       VuldoGlobalRpgStateV01* target, const VuldoPreparedCastV01& prepared,
                                       IdSource& ids);

VuldoAreaCastResultV01 CastArea(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                                const VuldoSpellDefinitionV01& spell, std::uint16_t centre_x,
                                std::uint16_t centre_y, std::span<const VuldoAreaActorV01> candidates,
                                bool valid_world_target, IdSource& ids);
VuldoAreaCastResultV01 CastArea(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& caster,
                                std::int32_t spell_id, std::uint16_t centre_x, std::uint16_t centre_y,
                                std::span<const VuldoAreaActorV01> candidates, bool valid_world_target,
                                IdSource& ids);
VuldoAreaCastResultV01 ResolvePreparedAreaCast(const VuldoGlobalRpgRegistryV01& registry,
                                               VuldoGlobalRpgStateV01& caster,
                                               const VuldoSpellDefinitionV01& spell, std::uint16_t centre_x,
                                               std::uint16_t centre_y,
                                               std::span<const VuldoAreaActorV01> candidates,
                                               const VuldoPreparedCastV01& prepared, IdSource& ids);
// The player first, then up to eight others among the first eight non-players, active, not immune, and on an
// admitted tile.
std::vector<VuldoAreaActorV01> SelectAreaRecipients(std::uint16_t centre_x, std::uint16_t centre_y,
                                                    std::span<const VuldoAreaActorV01> candidates);
// The cell row in the high byte, twice the cell column in the low byte.
std::uint16_t PackOriginalAreaTile(std::uint16_t world_x, std::uint16_t world_y);
void RequirePreparedSpell(const VuldoSpellDefinitionV01& spell, const VuldoPreparedCastV01& prepared);

// Applies a prepared spell to one recipient (`target`, or the caster for a caster spell or no target).
VuldoCastResultV01 ApplyPreparedCast(const VuldoGlobalRpgRegistryV01& registry,
                                     VuldoGlobalRpgStateV01& caster, const VuldoSpellDefinitionV01& spell,
                                     VuldoGlobalRpgStateV01* target, std::int32_t cost,
                                     std::int32_t refundable_magicka, std::int32_t incoming_spell_point_value,
                                     IdSource& ids);

// The recipient's last effect of `effect_id` intercepts when a percent draw falls below its threshold.
bool Intercepts(const VuldoGlobalRpgStateV01& recipient, std::uint8_t effect_id,
                std::uint8_t caster_stored_level, VuldoRpgRngV01& rng);
bool InterceptsZuvivireIntrinsic(const VuldoGlobalRpgStateV01& recipient, VuldoRpgRngV01& rng);
// Status strength + 5 a level of difference + 1, in 16 bits: a caster far above wraps it and always
// intercepts.
std::uint16_t CalculateInterceptThreshold(std::int32_t status_strength, std::uint8_t target_stored_level,
                                          std::uint8_t caster_stored_level);
std::int32_t ResolveMagnitude(const VuldoSpellEffectSlotV01& slot, std::uint8_t caster_stored_level,
                              VuldoRpgRngV01& rng);

}  // namespace vuldo::VuldoMagicRuntimeV01
