// Where a palace quest's actors stand and which key a defeated monster leaves: four rules over a normalized
// map package that the quest flow, the population runtime and the controller ask for when they project quest
// actors or a monster dies.
//
// The cell rules fail with an invalid-operation error whose message is one of the "QUEST_" codes below;
// they change neither the package nor the occupied cells. Cells are found through the package's index.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "maps/model/package.h"
#include "population/plans/population_instances.h"

namespace vuldo::VuldoPopulationCompilerV02 {

using OccupiedCells = std::set<std::pair<std::int32_t, std::int32_t>>;

// Only the map's last level holds a palace quest's actors.
bool IsOriginalPalaceQuestActorLevel(std::int32_t level_index, std::int32_t level_count);

// A trigger target of the level drawn with the quest generator from `quest_seed`: the targets must be
// numbered 0..n-1 ("QUEST_ACTOR_ORIGINAL_TARGET_ORDER_REQUIRED"); a target is available off row and column
// 0, on a cell of the level whose MAP1 word is empty and that nobody occupies
// ("QUEST_ACTOR_ORIGINAL_TARGET_POOL_EXHAUSTED" when none is, before any draw); 65,536 draws that miss fail
// with "QUEST_ACTOR_ORIGINAL_TARGET_SEED_EXHAUSTED".
VuldoNormalizedCell SelectOriginalPalaceQuestTargetCell(const VuldoNormalizedMapPackage& package,
                                                        const VuldoNormalizedLevel& level,
                                                        std::uint32_t quest_seed,
                                                        const OccupiedCells& occupied);

// The first free neighbour of the guard, row by row from the north-west
// ("QUEST_NPC_ORIGINAL_GUARD_NEIGHBOR_UNAVAILABLE" when there is none).
VuldoNormalizedCell SelectOriginalPalaceRescueCell(const VuldoNormalizedMapPackage& package,
                                                   const VuldoNormalizedLevel& level,
                                                   VuldoPopulationCell guard_cell,
                                                   const OccupiedCells& occupied);

// The runtime key of the first key trigger on the cell of the monster anchor `actor_stable_id`; none for an
// unknown actor or a cell without a key trigger.
std::optional<std::int32_t> ResolveCreatureDefeatKey(const VuldoNormalizedMapPackage& package,
                                                     std::string_view actor_stable_id);

// A MAP1 word, "0x" or not, that reads as the 16-bit hex number 0.
bool IsEmptyMapWord(std::string_view map_word);

}  // namespace vuldo::VuldoPopulationCompilerV02
