// Custom spells kept with a character: the 85-byte classic record of each (source/rules/spell_record.h), the
// list of at most 32 of them in the rule state, and the spell ids by which the spellbook, favourites and
// casting name standard and custom spells.
//
// Ids 0..63 are standard spells, known while in the spellbook; 0x80 + slot is the custom spell at that place
// of the list, known while its record is not all zero. A deleted spell leaves 85 zero bytes, so places never
// shift.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "rules/rpg/spellmaker/pricing.h"
#include "source/rules/spell_record.h"

namespace vuldo::VuldoSpellmakerRuntimeV01 {

inline constexpr std::uint8_t CustomSpellIdBase = 0x80;
inline constexpr std::size_t CustomSpellRecordSize = VuldoClassicSpellRecordV01::Size;

// An invalid specification fails as `CreateCustomSpell` does.
std::array<std::uint8_t, CustomSpellRecordSize> SerializeCustomSpell(
    const VuldoGlobalRpgRegistryV01& registry, const VuldoCustomSpellSpecificationV01& specification);
// Invalid data "Custom spell record must be exactly 85 bytes." for another length; a record that does not
// validate fails with its codes. A name byte above 127 reads as "?"; the point cost is taken as recorded.
VuldoCustomSpellSpecificationV01 DeserializeCustomSpell(const VuldoGlobalRpgRegistryV01& registry,
                                                        std::span<const std::uint8_t> record);
// The custom spell as casting and the spellbook take spells; `custom_slot` 0..31.
VuldoSpellDefinitionV01 ToSpellDefinition(const VuldoCustomSpellSpecificationV01& specification,
                                          std::int32_t custom_slot);
// Invalid operation "SPELL_NOT_KNOWN" or "CUSTOM_SPELL_NOT_KNOWN" for an id the owner does not know.
VuldoSpellDefinitionV01 ResolveKnownSpell(const VuldoGlobalRpgRegistryV01& registry,
                                          const VuldoGlobalRpgStateV01& owner, std::uint8_t spell_id);
// The spellbook's spells in order, then the custom spells by place, each once.
std::vector<VuldoSpellDefinitionV01> KnownSpells(const VuldoGlobalRpgRegistryV01& registry,
                                                 const VuldoGlobalRpgStateV01& owner);
// The first empty place, else the end of a list shorter than 32, else -1.
std::int32_t FindAvailableCustomSpellSlot(const VuldoGlobalRpgStateV01& owner);
// Clears a custom spell and forgets its id in the spellbook and favourites; only ids 0x80..0x9F
// ("ONLY_CREATED_SPELLS_CAN_BE_DELETED"), and only a known one. Nothing changes when it fails.
void DeleteCustomSpell(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& owner,
                       std::uint8_t spell_id);

}  // namespace vuldo::VuldoSpellmakerRuntimeV01
