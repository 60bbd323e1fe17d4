// Generated quests' objects in the map the player is on: the quest item to pick up, the quest actor (a
// creature or fugitive to capture or defeat, or the creature that guards a captive) and the captive to
// rescue, each for the population's generated map and level only.
//
// Projections repeat safely: projecting an object that is already in the scene confirms or rebinds it. Quest
// actors and captives become dynamic population, saved with the map as blueprints; a quest item is an
// ordinary entity that the quest flow projects again on every arrival. An object that stands for an
// objective carries a `VuldoQuestActorProductBindingV01`. Every failure is an invalid-operation error raised
// before the scene changes, except that rebinding an object may add its empty binding before it reports a
// collision. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "maps/model/package.h"
#include "quests/quest_requests.h"
#include "scene/actors/population_runtime.h"

namespace vuldo::VuldoQuestProjectionV01 {

// True when the item is on the generated level (placed now or already there), false when its level is
// another. "QUEST_ITEM_POPULATION_RUNTIME_REQUIRED", "QUEST_ITEM_PROJECTION_IDENTITY_MISMATCH",
// "QUEST_ITEM_PROJECTION_STABLE_ID_COLLISION", "QUEST_ITEM_DEEPEST_LEVEL_HAS_NO_DRY_REACHABLE_CELL" and the
// artifact target codes.
bool ProjectQuestItem(VuldoPopulationCompilerRuntimeV01& population, const VuldoNormalizedMapPackage& package,
                      const VuldoQuestItemSpawnRequestV01& request);

// The quest actor's runtime, on the map's bottom floor. A fugitive needs the player's classic level.
// "QUEST_ACTOR_POPULATION_RUNTIME_REQUIRED", "QUEST_ACTOR_PROJECTION_IDENTITY_MISMATCH",
// "QUEST_ACTOR_REQUIRES_ORIGINAL_BOTTOM_FLOOR", "QUEST_ACTOR_PROJECTION_STABLE_ID_COLLISION",
// "QUEST_GUARD_LEGACY_BINDING_COLLISION", "QUEST_ACTOR_LEVEL_HAS_NO_DRY_REACHABLE_CELL",
// "QUEST_HUMANOID_SOURCE_LEVEL_REQUIRED" and the classic target cell's codes.
VuldoPopulationActorRuntime& ProjectQuestActor(VuldoPopulationCompilerRuntimeV01& population,
                                               const VuldoNormalizedMapPackage& package,
                                               const VuldoQuestActorSpawnRequestV01& request,
                                               std::optional<std::uint8_t> player_source_level);

// The captive's interaction, beside its guard, who must have been projected first.
// "QUEST_NPC_PROJECTION_IDENTITY_MISMATCH", "QUEST_NPC_REQUIRES_ORIGINAL_BOTTOM_FLOOR",
// "QUEST_NPC_BINDING_COLLISION", "QUEST_NPC_ORIGINAL_GUARD_REQUIRED",
// "QUEST_NPC_LEVEL_HAS_NO_DRY_REACHABLE_CELL" and the classic rescue cell's code.
VuldoPopulationInteractionRuntime& ProjectQuestNpc(VuldoPopulationCompilerRuntimeV01& population,
                                                   const VuldoNormalizedMapPackage& package,
                                                   const VuldoQuestActorSpawnRequestV01& request);

}  // namespace vuldo::VuldoQuestProjectionV01
