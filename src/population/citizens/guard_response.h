// The city guard's answer to a killed citizen, by the classic rules.
//
// The controller drives it in this order: after a killing hit that queues a response it draws one value and
// asks `EvaluateAppearance` with the player's stored level and that draw mod 100; when guards appear and no
// encounter actor or guard is active it arms the queue and remembers the victim's cell; every citizen step
// it advances the queue; when the callback fires it draws a batch plan with the settlement's city type, and
// places each guard around the origin cell, stopping at the first that finds no free cell. A whole response
// takes one appearance draw, three plan draws, and the draws of each guard.
//
// Placement can run out in a tight spot: callers must expect a result that is not placed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "population/citizens/citizen_records.h"
#include "population/citizens/guard_records.h"
#include "population/plans/population_instances.h"

namespace vuldo::VuldoGuardResponseAuthorityV01 {

inline constexpr std::string_view AuthorityId = "BB-NPC-02-GUARD-POST-ADMISSION-V01";
inline constexpr std::uint8_t QueueDelayUpdates = 15;
inline constexpr std::uint8_t GuardClassId = 16;
// The classic flat of the guard sprite; no rule here reads it.
inline constexpr std::uint16_t GuardSpriteFlat = 192;
// Upper bounds of the type roll of guard types 0, 1 and 2.
inline constexpr std::array<std::int32_t, 3> TypeThresholds = {60, 90, 100};
// Base guard level of city types 0, 1 and 2.
inline constexpr std::array<std::int32_t, 3> CityTypeMinimums = {6, 5, 4};
// Candidate cells around the origin, row by row from the upper left; the origin is the fifth.
inline constexpr std::array<std::pair<std::int32_t, std::int32_t>, 9> PlacementOffsets = {
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
inline constexpr std::string_view GuardLevelAuthority = "SOURCE_GUARD_CITY_TYPE_LEVEL_TABLE_EXACT";
inline constexpr std::string_view GuardCombatProfile = "VULDO_HUMANOID_COMBAT_GENERATION_PROFILE_V02";

// (15, armed).
VuldoGuardQueueStateV01 ArmQueue();
// Counts an armed queue down; the step from 1 fires the callback and leaves the queue idle. Argument
// "INVALID_GUARD_QUEUE_STATE" ("state") for a state that is neither idle nor armed with 1 to 15.
VuldoGuardQueueTickV01 AdvanceQueue(const VuldoGuardQueueStateV01& state);
// Chance max(100 - 10 x level, 50); guards appear when the roll is below it. Out of range ("playerLevel",
// "roll0To99").
VuldoGuardAppearanceDecisionV01 EvaluateAppearance(std::int32_t player_level, std::int32_t roll_0_to_99);
// Rolls 0..60 give type 0, 61..90 type 1, 91..99 type 2.
std::int32_t SelectGuardType(std::int32_t roll_0_to_99);
// The city type's base level + guard type + variation: 4 to 10.
std::int32_t GuardLevel(std::int32_t city_type_index, std::int32_t guard_type, std::int32_t variation_0_to_2);
// roll + 1: one to three guards.
std::int32_t RequestedGuardCount(std::int32_t roll_0_to_2);
// Three draws: type (mod 100), level variation (mod 3), count (mod 3). An invalid city type fails after the
// second draw, which the generator keeps.
VuldoGuardBatchPlanV01 CreateBatchPlan(std::int32_t city_type_index, VuldoCitizenRngV01& rng);
// The first of the nine cells around the origin that `accepts` (cell X, cell Y) takes.
VuldoGuardPlacementResultV01 SelectPlacement(std::int32_t origin_cell_x, std::int32_t origin_cell_y,
                                             const std::function<bool(std::int32_t, std::int32_t)>& accepts);

// The hostile guard that answers at a placed cell: one draw for its sprite (GUARD01.CFA to GUARD06.CFA by
// type), then the humanoid combat profile of class 16 at the plan's level from the generator's state, whose
// constructor poststate and draws the generator then takes over. Its id is map id + ":L" + level in three
// digits + ":citizen-guard:" + event sequence in eight. Argument errors before any draw:
// "GUARD_PLACEMENT_REQUIRED"
// ("placement") and out of range ("batch"); errors of the profile generator pass through after the sprite
// draw.
VuldoActorInstance CreateTransientGuard(std::string_view map_id, std::int32_t level_index,
                                        std::int64_t event_sequence,
                                        const VuldoGuardPlacementResultV01& placement,
                                        const VuldoGuardBatchPlanV01& batch, VuldoCitizenRngV01& rng,
                                        float elevation);
// The id is one that `CreateTransientGuard` gives: it ends in ":citizen-guard:" and eight digits.
bool IsTransientGuardId(std::string_view stable_instance_id);

}  // namespace vuldo::VuldoGuardResponseAuthorityV01
