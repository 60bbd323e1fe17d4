// The saved form of the playable map state, and the checks it must pass both ways.
//
// The document is camelCase JSON, indented, enumerations by name, absent values as null, 64-bit integers
// exact. Reading matches keys exactly, ignores unknown ones and keeps the constructor's value of a missing
// member; a null where no absence is allowed is invalid data. Every refusal is an invalid-operation error
// with its fixed message, and a document that fails is rejected whole.
//
// Loot records carry the item runtime's current generation ids, so a save fails unless they match; the ids
// change only through `RebindLootProvenance`, which keeps where the loot was first made in the origin ids.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/play/map_state.h"

namespace vuldo::VuldoStartingDungeonPersistenceV01 {

// `Validate`; with `production_validation`, a review-only loadout or stack is refused with "Review-only
// loadout cannot enter an accepted production save.".
std::string Save(const VuldoStartingDungeonStateV01& state, bool production_validation);
// The text null is "Save payload was empty.". An older save without a key inventory version gets version 1
// when it holds no keys and the legacy 0 otherwise; doors' keys are reconciled to the full numbering.
VuldoStartingDungeonStateV01 Load(std::string_view text);
// Schema, loot count, the item runtime's shape, the rest camp, door keys, loot records, actor generators and
// unique stable ids, in that order; the first failure ends it.
void Validate(const VuldoStartingDungeonStateV01& state);
void ValidateLootProvenance(const VuldoStartingDungeonStateV01& state);
// Either id below 1 is "LOOT_RUNTIME_GENERATION_REQUIRED", before anything changes.
void RebindLootProvenance(VuldoStartingDungeonStateV01& state, std::int64_t game_session_generation_id,
                          std::int64_t map_generation_id);

}  // namespace vuldo::VuldoStartingDungeonPersistenceV01
