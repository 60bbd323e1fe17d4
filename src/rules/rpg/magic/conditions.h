// Conditions: disease, poison, paralysis and curse, and the classic disease table.
//
// A condition is an active effect with effect id 0, named by its `SourceKind` ("DISEASE", "POISON",
// "PARALYSIS", "CURSE"), or for older effects without one by its `ElementId`. A classic disease (ids 10..26)
// wears attributes and resources down once a day by thirteen modifiers rolled when it is caught (slots 0..7
// attribute percents, 8 health, 10 magicka, 12 fatigue); ids 17, 22 and 26 end after 3..17 days, the others
// last until cured. The daily pulses are the timed effects' (timed_effects.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ids/guid.h"
#include "base/random/rpg_rng.h"
#include "rules/rpg/definitions.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

namespace VuldoConditionIdentityV01 {

inline constexpr std::uint8_t Disease = 0;
inline constexpr std::uint8_t Poison = 1;
inline constexpr std::uint8_t Paralysis = 2;
inline constexpr std::uint8_t Curse = 3;
inline constexpr std::array<std::string_view, 4> Names = {"DISEASE", "POISON", "PARALYSIS", "CURSE"};

// The condition's name, "SPELL" outside 0..3.
std::string_view SourceKindFor(std::uint8_t subtype);
// The canonical condition name of an effect: its `SourceKind` ignoring case, else for an effect 0 the name of
// its `ElementId`.
std::optional<std::string_view> SourceKindOf(const VuldoActiveSpellEffectV01& effect);
bool Matches(const VuldoActiveSpellEffectV01& effect, std::uint8_t subtype);
// Matches with time left.
bool IsActive(const VuldoActiveSpellEffectV01& effect, std::uint8_t subtype);
bool HasActive(const VuldoGlobalRpgStateV01& state, std::uint8_t subtype);

}  // namespace VuldoConditionIdentityV01

namespace VuldoCreatureConditionRuntimeV01 {

inline constexpr std::uint8_t FirstDisease = 10;
inline constexpr std::uint8_t LastDisease = 26;
inline constexpr std::int32_t DiseaseIntervalMinutes = 1440;
// The duration of a disease that lasts until cured: it never counts down.
inline constexpr std::int32_t UntilCured = 2147483647;
inline constexpr std::array<std::uint8_t, 14> DiseaseRangeBoundaries = {2, 10, 5,  30, 5, 10, 1,
                                                                        5, 2,  10, 1,  5, 2,  10};

// The modifier slots that disease `disease_id` (10..26) wears down, in draw order; a slot may be listed
// twice.
const std::vector<std::uint8_t>& DiseaseAffectedSlots(std::int32_t disease_id);
// Catches classic disease `disease_id` unless the recipient has any disease effect already (time left or
// not). The duration draw of a limited disease is taken even then. The new effect, with an id of `ids`, is
// appended: it is the recipient's last effect when this returns true.
bool TryApplyOriginalDisease(VuldoGlobalRpgStateV01& recipient, std::int32_t disease_id, VuldoRpgRngV01& rng,
                             IdSource& ids);
// Minutes: 3 to 17 days for ids 17, 22 and 26 (one draw), else `UntilCured` (none).
std::int32_t ResolveDiseaseDuration(std::int32_t disease_id, VuldoRpgRngV01& rng);
// One draw for each affected slot, in the table's order; a slot listed twice keeps its second draw. Slot a
// loses a value between boundaries a and a + 1, the lower included and the higher not, so every modifier is
// a loss.
std::array<std::int32_t, 13> RollDiseaseModifiers(std::int32_t disease_id, VuldoRpgRngV01& rng);
// min + draw mod ((max - min) mod 65536), in 16 bits: a window whose bound lies below its start yields almost
// any 16-bit value.
std::uint16_t NextOriginalWordRangeExclusive(VuldoRpgRngV01& rng, std::int32_t minimum, std::int32_t maximum);
// Gives older classic disease effects (no interval, no thirteen modifiers, or a gain in an attribute slot)
// a daily pulse and fresh rolls, drawing from the state's own stream; a state without such effects keeps its
// stream untouched.
void UpgradeLegacyDiseaseEffects(VuldoGlobalRpgStateV01& state);
// What a disease effect wears down each day, in the character sheet's words, attributes first: "It wears down
// your Strength, Speed\nand health each day.", the last of three names or more on a line of its own. Five
// attributes or more are told by those spared, and the resources then go on a second line. Empty for an
// effect without its thirteen modifiers or with no loss among them.
std::string DiseaseWearText(const VuldoActiveSpellEffectV01& effect);
// The wear of the character's latest disease, as `DiseaseWearText` says it; empty when there is none.
std::string DiseaseWearText(const VuldoGlobalRpgStateV01& state);
// The same in the few words that the message box has room for beside "You have contracted a disease.", the
// attributes in the sheet's labels and the resources in words: "It saps Str, Wil and Agi daily.",
// "It saps End, Per and fatigue daily.", "It saps all but Int daily."
std::string DiseaseWearBrief(const VuldoActiveSpellEffectV01& effect);
std::string DiseaseWearBrief(const VuldoGlobalRpgStateV01& state);

}  // namespace VuldoCreatureConditionRuntimeV01
}  // namespace vuldo

namespace vuldo::VuldoMagicRuntimeV01 {

// Conditions caused by spells. Each returns 1 when it added an effect (its id recorded in `instances`), else
// 0. A creature catches the spell's own disease; anyone else draws one of the classic spell diseases, of
// which the last entry gives none.
std::int32_t AddSpellDisease(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                             std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                             VuldoRpgRngV01& rng, std::vector<Guid>& instances, IdSource& ids);
// The poison's damage a pulse is shortened by Willpower and, for an elemental spell, adjusted by one draw,
// which is taken even when the recipient is already poisoned.
std::int32_t AddPoison(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                       std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                       VuldoRpgRngV01& rng, std::vector<Guid>& instances, IdSource& ids);
std::int32_t AddCurse(const VuldoSpellEffectSlotV01& slot, const VuldoSpellDefinitionV01& spell,
                      std::uint8_t caster_stored_level, VuldoGlobalRpgStateV01& recipient,
                      std::vector<Guid>& instances, IdSource& ids);

}  // namespace vuldo::VuldoMagicRuntimeV01
