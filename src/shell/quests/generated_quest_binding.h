// Pure functions shared by the generated quests' offers and their dialogue: how a giver is admitted, which
// choice a dialogue row or backing out means, and the stable slot of a location id, which picks a reward
// context.
#pragma once

#include <cstdint>
#include <string_view>

#include "quests/generated/generated_quest_offer.h"
#include "quests/quest_requests.h"

namespace vuldo::VuldoGeneratedQuestProductBindingV01 {

// RandomSelector for Palace and TavernWork; argument out of range ("family") for any other family.
VuldoGeneratedQuestAdmissionV01 AdmissionFor(VuldoQuestFamilyV01 family);
// The value of the choice shown at `index`: argument out of range ("index") for an index that is not one of
// the request's choices, and invalid data "QUEST_DIALOGUE_CHOICE_BINDING_COUNT_MISMATCH" for a request
// whose choice texts and values differ in number. The dialogue panel asks only for the rows it shows.
VuldoQuestDialogueChoiceV01 ChoiceAt(const VuldoQuestDialogueRequestV01& request, std::int32_t index);
// Decline when the request offers it, else Exit, else Continue; None when it offers none of them. The same
// count check as `ChoiceAt`.
VuldoQuestDialogueChoiceV01 BackChoice(const VuldoQuestDialogueRequestV01& request);
// The reward context 0..2 of a location: its stable slot of 3. An argument error ("stableLocationId") for a
// blank id.
std::int32_t ContextIndexFor(std::string_view stable_location_id);
// 32-bit FNV-1a over the value's UTF-16 code units, each upper-cased first, modulo `denominator`; the same
// for an id in any letter case.
std::uint32_t StableSourceSlot(std::string_view value, std::uint32_t denominator);

}  // namespace vuldo::VuldoGeneratedQuestProductBindingV01
