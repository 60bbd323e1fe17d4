// The saved form of a character's rule state, and the checked copy that all-or-nothing rules work on.
//
// The text is one indented JSON object whose keys are the records' member names in declaration order
// (rule_state.h), with the strict escaping of the native save and no final line feed. The same state always
// gives the same text, which commerce hashes to recognise an unchanged state. Loading checks every invariant
// that the rules rely on and upgrades older disease effects (drawing from the character's stream) and a
// pending key-artifact word into a door spell.
//
// `Save` checks less than `Load`: a state between the last bonus point of a level-up and its commit has a
// pending level-up with no points left, which it writes and `Load` and `CheckedCopy` refuse. The game neither
// saves nor copies at that moment.
#pragma once

#include <string>
#include <string_view>

#include "rules/rpg/rule_state.h"

namespace vuldo::VuldoGlobalRpgPersistenceV01 {

// Fails with an invalid-operation error: "RPG save schema mismatch.", "Custom spell capacity exceeded." or
// "Custom spell record length mismatch.".
std::string Save(const VuldoGlobalRpgStateV01& state);

// A new, validated state. Failures are invalid-data errors: the reader's for text that is no such document,
// else one of the fixed messages of the checks ("RPG save payload was empty.", "RPG save schema mismatch.",
// "Invalid intoxication state.", "Invalid recurring spell pulse state.", "Invalid condition deterioration
// state.", "Duplicate or empty RPG item instance identity.", "Artifact identity set does not match inventory
// state.", "Pending level-up allocation state is invalid.", "Pending Ulmara allocation state is invalid.",
// "Custom spell persistence payload is invalid.").
VuldoGlobalRpgStateV01 Load(std::string_view json);

// What `Load(Save(state))` gives, without the text: a value copy that passes the checks of both and gets the
// same upgrades. Commerce, theft, travel and artifact use work on it and assign it back on success.
VuldoGlobalRpgStateV01 CheckedCopy(const VuldoGlobalRpgStateV01& state);

}  // namespace vuldo::VuldoGlobalRpgPersistenceV01
