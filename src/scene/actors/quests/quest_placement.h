// Where a generated quest's objects stand in a map and the records that place them: the quest item to pick
// up, the creature or fugitive to capture or defeat, the guard of a captive and the captive to rescue.
//
// Pure: everything is worked out from the map package, the quest's request, the population plan and the
// cells that the game's dynamic population already holds. A cell is chosen on the level's largest dry,
// reachable ground, as far as possible from the reserved cells (player starts, entrances and exits, the
// plan's actors and, for a captive, its other objects). Failures are invalid-operation errors with the
// codes given below; nothing is changed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "maps/model/package.h"
#include "population/actors/actor_records.h"
#include "population/plans/palace_quest_cells.h"
#include "population/plans/population_instances.h"
#include "quests/quest_requests.h"

namespace vuldo::VuldoQuestPlacementV01 {

using Cells = VuldoPopulationCompilerV02::OccupiedCells;

inline constexpr std::string_view QuestItemDisposition = "GENERATED_SOURCE_QUEST_ITEM";
inline constexpr std::string_view TargetDisposition = "GENERATED_SOURCE_QUEST_TARGET_ACTOR";
inline constexpr std::string_view GuardDisposition = "GENERATED_SOURCE_QUEST_GUARD";
inline constexpr std::string_view FugitiveDisposition = "GENERATED_SOURCE_QUEST_FUGITIVE";
inline constexpr std::string_view CaptiveDisposition = "GENERATED_SOURCE_QUEST_CAPTIVE";
inline constexpr std::string_view TargetSpawnMode = "GENERATED_QUEST_TARGET";
inline constexpr std::string_view GuardSpawnMode = "GENERATED_QUEST_GUARD";
inline constexpr std::string_view NoRespawn = "QUEST_STATE_OWNED_NO_RESPAWN";
inline constexpr std::string_view QuestRuntimeOwned = "QUEST_RUNTIME_OWNED";
inline constexpr std::string_view FugitiveSuffix = ":FUGITIVE";

// "<map>:L<nnn>:quest-actor:<id>", with ":FUGITIVE" for a humanoid fugitive.
std::string QuestActorStableId(std::string_view map_id, std::int32_t level_index, std::string_view actor_id,
                               bool fugitive);
// "<map>:L<nnn>:quest-npc:<id>".
std::string CaptiveStableId(std::string_view map_id, std::int32_t level_index, std::string_view actor_id);

// The level whose id is `level_id`, or null.
const VuldoNormalizedLevel* FindLevel(const VuldoNormalizedMapPackage& package, std::string_view level_id);
// The level with the largest index, the first of them on ties; null for none.
const VuldoNormalizedLevel* DeepestLevel(const VuldoNormalizedMapPackage& package);

// The level's player starts and entrances and exits.
Cells ItemReservedCells(const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level);
// The cells of the dynamic actors and entities on the level (by level index).
Cells Occupancy(const std::map<std::string, VuldoActorInstance, std::less<>>& dynamic_actors,
                const std::map<std::string, VuldoEntityInstance, std::less<>>& dynamic_entities,
                std::int32_t level_index);
// The item's reserved cells, the plan's actors on the level, for a captive also the plan's entities and
// containers, and the occupancy.
Cells ActorReservedCells(const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level,
                         const VuldoPopulationCompilationPlanV01& plan, const Cells& occupancy, bool captive);

// A dry cell of the level's reachable regions (the largest region when none is reachable with doors open),
// not reserved, farthest (|dx| + |dy|) from the nearest reserved cell, then of larger Y, then of larger X.
// `failure` when there is none.
VuldoPopulationCell DryReachableCell(const VuldoNormalizedMapPackage& package,
                                     const VuldoNormalizedLevel& level, const Cells& reserved,
                                     std::string_view failure);
// The cell of the level's last classic trigger target: "ARTIFACT_QUEST_ORIGINAL_TARGET_ORDER_REQUIRED"
// unless the targets are numbered 0..n-1, "ARTIFACT_QUEST_SOURCE_TARGET_CELL_MISSING" without its cell.
VuldoPopulationCell ArtifactTargetCell(const VuldoNormalizedMapPackage& package,
                                       const VuldoNormalizedLevel& level);

// The records, at the centre of `cell`, standing at `elevation`
// (`VuldoPopulationCompilerV02::CellElevation`).
VuldoEntityInstance QuestItemRecord(const VuldoQuestItemSpawnRequestV01& request,
                                    const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                    float elevation);
// A creature to capture or defeat, or the guard of a captive when the request is no objective target.
VuldoActorInstance QuestCreatureRecord(const VuldoQuestActorSpawnRequestV01& request,
                                       const VuldoSourceActorTemplateRecordV01& actor_template,
                                       const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                       float elevation);
// A humanoid fugitive generated for the player's classic level.
VuldoActorInstance FugitiveRecord(const VuldoNormalizedMapPackage& package,
                                  const VuldoQuestActorSpawnRequestV01& request,
                                  const VuldoSourceActorTemplateRecordV01& actor_template,
                                  const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                  std::uint8_t player_source_level);
// Turns a quest actor into a captive's guard: hostile, spawned as a guard.
void ApplyGuardVariant(VuldoActorInstance& actor);
VuldoEntityInstance CaptiveRecord(const VuldoQuestActorSpawnRequestV01& request,
                                  const VuldoNormalizedLevel& level, VuldoPopulationCell cell,
                                  float elevation);

}  // namespace vuldo::VuldoQuestPlacementV01
