// Which local dungeon a quest sends the player to: never one the player already knows or another quest
// holds. A local dungeon index 2 to 15 is the province's location in slot 32 + index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/containers/ordered_set.h"
#include "quests/quest_rng.h"
#include "quests/quest_runtime_state.h"

namespace vuldo::VuldoQuestLocalDungeonAllocationV01 {

// The world map's reveals, the quest state's, and both destinations of artifact quests whose dungeons were
// fixed at the offer.
OrderedSet<std::string> ReservedLocationIds(const VuldoQuestRuntimeStateV01& state,
                                            const std::vector<std::string>& world_reveals);

// Draws (value mod 14) + 2 until it is not reserved, or returns the first draw when all fourteen are. Invalid
// data "QUEST_LOCAL_DUNGEON_RESERVATIONS_INVALID" for an index outside 2 to 15, and
// "QUEST_LOCAL_DUNGEON_SELECTION_DID_NOT_TERMINATE" after 65,536 draws. Every draw advances the generator.
std::int32_t Select(VuldoQuestRngV01& rng, const std::vector<std::int32_t>& reserved_indices);

}  // namespace vuldo::VuldoQuestLocalDungeonAllocationV01
