// What the player reads of a spell and sees of the light: the one-line description of each effect slot in
// the classic wording, and the reach of the player's light spell.
//
// The descriptions come from the templates of the classic spell description text (SPELLMKR.TXT), read by
// the classic screens once: "#" and a number open a template, the lines after it are joined by single spaces,
// and ids 0..42 must all be there. A template's tokens are filled from the slot's parameters and the spell's
// flags. Failures are invalid data with fixed codes (spellbook_texts.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

namespace VuldoSpellbookPresentationV01 {

using EffectTemplates = std::map<std::int32_t, std::string>;

EffectTemplates ParseEffectTemplates(std::string_view source_text);
// The slot's subtype; 255 stands for subtype 0 of an effect that has only one.
const VuldoSpellmakerSubtypeDefinitionV01& EffectSubtype(const VuldoGlobalRpgRegistryV01& registry,
                                                         const VuldoSpellEffectSlotV01& slot);
// The name of what the effect acts on: for restore-attribute and transfer slots the auxiliary selector picks
// it.
std::string SelectedSubject(const VuldoGlobalRpgRegistryV01& registry, const VuldoSpellEffectSlotV01& slot,
                            const VuldoSpellmakerSubtypeDefinitionV01& subtype);
std::string DescribeEffect(const VuldoGlobalRpgRegistryV01& registry, const VuldoSpellDefinitionV01& spell,
                           const VuldoSpellEffectSlotV01& slot, const EffectTemplates& templates);

}  // namespace VuldoSpellbookPresentationV01

namespace VuldoLightRuntimeV01 {

// The light's end radius in classic world units without a light spell.
inline constexpr std::int32_t NormalEndRadiusSourceUnits = 320;
inline constexpr std::string_view PlayerLightSource = "ORIGINAL_PLAYER_LIGHT";

// The last running light effect of the player's own light.
std::optional<VuldoActiveSpellEffectV01> ActiveLight(const VuldoGlobalRpgStateV01* state);
bool IsActive(const VuldoGlobalRpgStateV01* state);
// (magnitude + 2) x 256, in bits 8 to 15 only, with a light; else the normal radius.
std::int32_t EndRadiusSourceUnits(const VuldoGlobalRpgStateV01* state);

}  // namespace VuldoLightRuntimeV01
}  // namespace vuldo
