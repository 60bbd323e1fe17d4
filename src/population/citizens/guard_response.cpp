/*
 * Works out the guards that answer a killing, in steps that keep nothing between calls. The
 * countdown comes in and goes back by value, so the caller must store the state each tick returns.
 * The pickers for appearance, type, level and count take rolls already reduced and reject those
 * out of range, while the batch plan and the guard itself draw from the caller's generator and
 * move it on. A plan and an accepted placement must both exist before a guard can be built.
 * Reordering the draws changes which guards a given generator state yields.
 */
#include "population/citizens/guard_response.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/error.h"
#include "population/actors/humanoid_combat_profile.h"

namespace vuldo::VuldoGuardResponseAuthorityV01 {

VuldoGuardQueueStateV01 ArmQueue() { return {QueueDelayUpdates, true}; }

VuldoGuardQueueTickV01 AdvanceQueue(const VuldoGuardQueueStateV01& state) {
  // An idle queue passes through unchanged, so the caller may tick it on every step whether or not
  // a response is pending.
  if (!state.CallbackArmed && state.UpdatesRemaining == 0) return {state, false};
  // Idle has already returned, so this catches the mixed states: (5, false) and (0, true) both
  // fail here, and the subtraction below cannot wrap from 0 to 255.
  RequireArgument(
      state.CallbackArmed && state.UpdatesRemaining >= 1 && state.UpdatesRemaining <= QueueDelayUpdates,
      "state", "INVALID_GUARD_QUEUE_STATE");
  // A queue armed at 15 takes 14 ticks to get down to 1 and fires on the 15th. The state handed
  // back with the callback is already idle, so one arming fires once.
  if (state.UpdatesRemaining == 1) return {{0, false}, true};
  return {{static_cast<std::uint8_t>(state.UpdatesRemaining - 1), true}, false};
}

VuldoGuardAppearanceDecisionV01 EvaluateAppearance(std::int32_t player_level, std::int32_t roll_0_to_99) {
  RequireInRange(player_level >= 0, "playerLevel");
  RequireInRange(roll_0_to_99 >= 0 && roll_0_to_99 <= 99, "roll0To99");
  // Computed in 64 bits because ten times a large level would overflow 32. Level 0 gives 100,
  // which every valid roll is below; level 3 gives 70; from level 5 up the floor holds and rolls 0
  // to 49 bring guards.
  const std::int64_t chance = std::max<std::int64_t>(100 - 10 * std::int64_t{player_level}, 50);
  return {static_cast<std::int32_t>(chance), roll_0_to_99 < chance};
}

std::int32_t SelectGuardType(std::int32_t roll_0_to_99) {
  RequireInRange(roll_0_to_99 >= 0 && roll_0_to_99 <= 99, "roll0To99");
  // The last threshold, 100, lies above the highest roll admitted, which ends the loop before it
  // can run past the table. The types come up for 61, 30 and 9 rolls in 100.
  std::int32_t type = 0;
  while (TypeThresholds[static_cast<std::size_t>(type)] < roll_0_to_99) ++type;
  return type;
}

std::int32_t GuardLevel(std::int32_t city_type_index, std::int32_t guard_type,
                        std::int32_t variation_0_to_2) {
  RequireInRange(city_type_index >= 0 && city_type_index <= 2, "cityTypeIndex");
  RequireInRange(guard_type >= 0 && guard_type <= 2, "guardType");
  RequireInRange(variation_0_to_2 >= 0 && variation_0_to_2 <= 2, "variation0To2");
  // City type 0 with guard type 2 and variation 2 gives 6 + 2 + 2 = 10; city type 2 with both at 0
  // gives 4.
  return CityTypeMinimums[static_cast<std::size_t>(city_type_index)] + guard_type + variation_0_to_2;
}

std::int32_t RequestedGuardCount(std::int32_t roll_0_to_2) {
  RequireInRange(roll_0_to_2 >= 0 && roll_0_to_2 <= 2, "roll0To2");
  return roll_0_to_2 + 1;
}

VuldoGuardBatchPlanV01 CreateBatchPlan(std::int32_t city_type_index, VuldoCitizenRngV01& rng) {
  // The type is drawn first because the level builds on it. For city type 1, draws of 165, 7 and 5
  // give roll 65 and so type 1, level 5 + 1 + 1 = 7, and 2 + 1 = 3 guards.
  const std::int32_t type = SelectGuardType(rng.NextUInt16() % 100);
  const std::int32_t level = GuardLevel(city_type_index, type, rng.NextUInt16() % 3);
  const std::int32_t count = RequestedGuardCount(rng.NextUInt16() % 3);
  return {type, level, count};
}

VuldoGuardPlacementResultV01 SelectPlacement(std::int32_t origin_cell_x, std::int32_t origin_cell_y,
                                             const std::function<bool(std::int32_t, std::int32_t)>& accepts) {
  Require(static_cast<bool>(accepts), ErrorKind::ArgumentNull, "accepts");
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(PlacementOffsets.size()); ++i) {
    const auto [dx, dy] = PlacementOffsets[static_cast<std::size_t>(i)];
    // Each call scans from the upper left again, so the guards of one batch get different cells
    // only if `accepts` refuses those already taken.
    if (accepts(origin_cell_x + dx, origin_cell_y + dy)) {
      // The index doubles as the count of refusals, since every earlier candidate was turned down.
      // From origin (10, 10) with the first two refused, candidate 2 gives cell (11, 9) and 2
      // rejections.
      return {true, i, origin_cell_x + dx, origin_cell_y + dy, i};
    }
  }
  // Cell (0, 0) is a filler here, not a place; read `Placed` before using the cell.
  return {false, -1, 0, 0, static_cast<std::int32_t>(PlacementOffsets.size())};
}

VuldoActorInstance CreateTransientGuard(std::string_view map_id, std::int32_t level_index,
                                        std::int64_t event_sequence,
                                        const VuldoGuardPlacementResultV01& placement,
                                        const VuldoGuardBatchPlanV01& batch, VuldoCitizenRngV01& rng,
                                        float elevation) {
  RequireArgument(placement.Placed, "placement", "GUARD_PLACEMENT_REQUIRED");
  RequireInRange(batch.GuardType >= 0 && batch.GuardType <= 2 && batch.GuardLevel >= 0 &&
                     batch.RequestedGuardCount >= 1 && batch.RequestedGuardCount <= 3,
                 "batch");

  const std::uint16_t sprite_draw = rng.NextUInt16();
  // The draw's low bit picks one of the two sprites of the type: type 1 with an odd draw gives 2 +
  // 1 + 1 = 4, GUARD04.CFA.
  const std::string sprite = fmt::format("GUARD{:02}.CFA", 2 * batch.GuardType + (sprite_draw & 1) + 1);
  // The id rests on map, level and sequence alone, so guards of one batch need a sequence each to
  // be told apart. The widths are minimums: `IsTransientGuardId` recognises sequences from 0 to
  // 99,999,999.
  const std::string stable_id =
      fmt::format("{}:L{:03}:citizen-guard:{:08}", map_id, level_index, event_sequence);
  const std::uint32_t prestate = rng.State;
  const VuldoHumanoidCombatProfileV01 profile = VuldoHumanoidCombatProfileGeneratorV01::Generate(
      stable_id, GuardClassId, batch.GuardLevel, prestate, GuardLevelAuthority, GuardCombatProfile);
  // The profile was rolled from a copy of the state, so the generator has to be moved on by hand.
  // Otherwise the next draws would repeat the numbers this guard was made from.
  rng.State = profile.ConstructorFullRngPoststate;
  rng.ConsumptionCount += profile.ConstructorFullRngConsumptionCount;

  VuldoActorInstance guard;
  guard.SchemaId = VuldoPopulationVocabularyV01::EntitySchemaId;
  guard.StableInstanceId = stable_id;
  guard.SourceRecordId = sprite;
  guard.MapId = std::string(map_id);
  guard.Level = level_index;
  guard.Cell = {placement.CellX, placement.CellY};
  guard.SubcellPosition = {0.5f, 0.5f};
  guard.Elevation = elevation;
  guard.Disposition = "GENERATED_EXACT_TRANSIENT_GUARD_RESPONSE";
  guard.AuthorityProvenance = {
      std::string(AuthorityId),
      "The guards answer a killed citizen as the classic game's guard call does: a countdown "
      "of 15 updates, a chance falling with the player's level, and a batch of one to three.",
      "Each guard is a class 16 humanoid at the city type's level, rolled by the classic "
      "humanoid constructor from the citizen generator's state."};
  guard.ActorTemplateId = "VULDO-HUMANOID-CLASS-016-V01";
  guard.ActorKind = "HUMANOID_CLASS";
  guard.OriginalClassId = GuardClassId;
  guard.OriginalClassCode = profile.FullClassCode;
  guard.PresentationResolverId = "VULDO_HUMANOID_PRESENTATION_RESOLVER_V01";
  guard.PresentationSourceAssetId = sprite;
  guard.PresentationAuthorityStatus = "SOURCE_GUARD_TYPE_VISUAL_EXACT";
  guard.CombatGenerationProfileId = std::string(GuardCombatProfile);
  guard.SourceActorLevel = batch.GuardLevel;
  guard.SourceActorLevelAuthority = std::string(GuardLevelAuthority);
  // These three cover the profile's draws alone; the sprite draw came before the prestate and is
  // not in the count.
  guard.CombatGenerationRngPrestate = prestate;
  guard.CombatGenerationRngPoststate = profile.ConstructorFullRngPoststate;
  guard.CombatGenerationRngConsumptionCount = profile.ConstructorFullRngConsumptionCount;
  guard.CombatGenerationAuthorityStatus = profile.CombatAuthorityStatus;
  guard.InitialFacingDegrees = 0;
  guard.InitialFacingAuthority = "SOURCE_GUARD_PLACEMENT_HEADING_RUNTIME_BOUND";
  guard.SpawnMode = "TRANSIENT_GUARD_RESPONSE";
  guard.ActivationState = "ACTIVE_HOSTILE_PLAYER_TARGET_BOUND";
  guard.HostilityFaction = "HOSTILE_HUMANOID";
  guard.PersistenceProfileId = "VULDO-PERSISTENCE-TRANSIENT-GUARD-NONE-V01";
  guard.LootTableReference = std::nullopt;
  guard.RespawnAuthorityState = "ORIGINAL_TRANSIENT_OFFLOAD_RECONSTRUCTED";
  for (const auto& item : profile.GeneratedEquipment)
    guard.FixedEquipmentReferences.push_back(item.ItemDefinitionId);
  guard.FixedEquipmentItems = profile.GeneratedEquipment;
  guard.GeneratedGoldAmount = profile.GeneratedGoldAmount;
  guard.GeneratedEquipmentAuthorityStatus = profile.CombatAuthorityStatus;
  return guard;
}

bool IsTransientGuardId(std::string_view stable_instance_id) {
  constexpr std::string_view Marker = ":citizen-guard:";
  constexpr std::size_t Digits = 8;
  // Shorter ids must leave here, before the unsigned subtractions below could wrap: the marker's
  // 15 characters and 8 digits need at least 23.
  if (stable_instance_id.size() < Marker.size() + Digits) return false;
  const std::string_view tail = stable_instance_id.substr(stable_instance_id.size() - Digits);
  return stable_instance_id.substr(stable_instance_id.size() - Digits - Marker.size(), Marker.size()) ==
             Marker &&
         std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace vuldo::VuldoGuardResponseAuthorityV01
