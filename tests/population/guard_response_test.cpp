/*
 * Checks how a violent act against a citizen turns into hostile guards: an appearance roll against
 * the player's level, a queue that counts down before it fires, a batch plan, a cell near the
 * victim and finally the actor instances. The plan and the guard creation draw from a citizen
 * generator handed in by the caller, so its state and consumption count show which steps drew. The
 * first tests take the steps one by one; AnswerAKilling then chains them into a whole response.
 */
#include "population/citizens/guard_response.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "population/citizens/citizen_movement.h"

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Guards = VuldoGuardResponseAuthorityV01;

TEST(GuardQueue, FiresOnTheFifteenthAdvanceAndThenStaysIdle) {
  VuldoGuardQueueStateV01 state = Guards::ArmQueue();
  EXPECT_EQ(state, (VuldoGuardQueueStateV01{15, true}));
  // Fourteen advances take the counter from 15 to 1 without a callback, and the fifteenth, below,
  // both fires and disarms the queue.
  for (int i = 0; i < 14; ++i) {
    const auto tick = Guards::AdvanceQueue(state);
    EXPECT_FALSE(tick.InvokeCallback);
    state = tick.State;
  }
  EXPECT_EQ(state, (VuldoGuardQueueStateV01{1, true}));
  EXPECT_EQ(Guards::AdvanceQueue(state), (VuldoGuardQueueTickV01{{0, false}, true}));
  // An idle queue may be advanced again: it stays at zero and does not fire a second time.
  EXPECT_EQ(Guards::AdvanceQueue({0, false}), (VuldoGuardQueueTickV01{{0, false}, false}));
  // Valid states are armed with 1 to 15 left, or idle with 0. The three here break that by
  // counting too high, by being armed with nothing left and by being idle with steps left.
  for (const VuldoGuardQueueStateV01 bad :
       {VuldoGuardQueueStateV01{16, true}, VuldoGuardQueueStateV01{0, true},
        VuldoGuardQueueStateV01{3, false}}) {
    EXPECT_VULDO_ERROR(Guards::AdvanceQueue(bad), ErrorKind::Argument, "INVALID_GUARD_QUEUE_STATE");
  }
}

TEST(GuardRolls, ComeLessOftenForStrongerPlayersAndGrowWithTheCity) {
  const struct {
    std::int32_t Level, Roll, Chance;
    bool Appears;
  } appearances[] = {
      {0, 99, 100, true}, {3, 70, 70, false}, {3, 69, 70, true}, {5, 49, 50, true}, {30, 50, 50, false},
  };
  // The roll has to be strictly below the chance: at level 3 the chance is 70, so 69 brings guards
  // and 70 does not. The chance is the same 50 at levels 5 and 30.
  for (const auto& a : appearances) {
    SCOPED_TRACE(a.Level);
    EXPECT_EQ(Guards::EvaluateAppearance(a.Level, a.Roll),
              (VuldoGuardAppearanceDecisionV01{a.Chance, a.Appears}));
  }
  EXPECT_VULDO_ERROR(Guards::EvaluateAppearance(-1, 0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Guards::EvaluateAppearance(0, 100), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");

  EXPECT_EQ(Guards::SelectGuardType(0), 0);
  EXPECT_EQ(Guards::SelectGuardType(60), 0);
  EXPECT_EQ(Guards::SelectGuardType(61), 1);
  EXPECT_EQ(Guards::SelectGuardType(90), 1);
  EXPECT_EQ(Guards::SelectGuardType(91), 2);
  EXPECT_EQ(Guards::SelectGuardType(99), 2);
  EXPECT_EQ(Guards::GuardLevel(2, 0, 0), 4);
  EXPECT_EQ(Guards::GuardLevel(0, 2, 2), 10);
  EXPECT_VULDO_ERROR(Guards::GuardLevel(3, 0, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_EQ(Guards::RequestedGuardCount(2), 3);
  EXPECT_VULDO_ERROR(Guards::RequestedGuardCount(3), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(GuardRolls, DrawsTheBatchPlanInThreeDraws) {
  // 0x12345678 draws 1099, 33391, 58503: type 2 (roll 99), level 5 + 2 + 1 = 8, one guard.
  VuldoCitizenRngV01 rng(0x12345678, 0);
  EXPECT_EQ(Guards::CreateBatchPlan(1, rng), (VuldoGuardBatchPlanV01{2, 8, 1}));
  EXPECT_EQ(rng.State, 0xE48728D8u);
  EXPECT_EQ(rng.ConsumptionCount, 3u);

  VuldoCitizenRngV01 bad_city(0x12345678, 0);
  EXPECT_VULDO_ERROR(Guards::CreateBatchPlan(3, bad_city), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  // The city index is refused only after two draws, and these are not given back, so a caller
  // cannot treat the generator as untouched after this error.
  EXPECT_EQ(bad_city.ConsumptionCount, 2u);
}

TEST(GuardPlacement, TakesTheFirstAcceptedCellAroundTheOrigin) {
  // The candidates are the 3 x 3 block around the origin, numbered 0 at (9, 19), 4 at the origin
  // itself and 8 at (11, 21). The last field counts the cells refused before the result, so it
  // equals the index on success and is 9 when all are refused.
  EXPECT_EQ(Guards::SelectPlacement(10, 20, [](std::int32_t, std::int32_t) { return true; }),
            (VuldoGuardPlacementResultV01{true, 0, 9, 19, 0}));
  EXPECT_EQ(
      Guards::SelectPlacement(10, 20, [](std::int32_t x, std::int32_t y) { return x == 10 && y == 20; }),
      (VuldoGuardPlacementResultV01{true, 4, 10, 20, 4}));
  EXPECT_EQ(
      Guards::SelectPlacement(10, 20, [](std::int32_t x, std::int32_t y) { return x == 11 && y == 21; }),
      (VuldoGuardPlacementResultV01{true, 8, 11, 21, 8}));
  EXPECT_EQ(Guards::SelectPlacement(10, 20, [](std::int32_t, std::int32_t) { return false; }),
            (VuldoGuardPlacementResultV01{false, -1, 0, 0, 9}));
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

namespace Guards = VuldoGuardResponseAuthorityV01;

constexpr VuldoGuardPlacementResultV01 PlacedAt{true, 4, 12, 7, 4};

TEST(TransientGuard, TakesItsSpriteByTypeAndItsProfileFromTheGenerator) {
  // State 1 draws 109 (odd): type 2 wears GUARD06; state 2 draws 218 (even): type 0 wears GUARD01.
  VuldoCitizenRngV01 odd(1, 10);
  const auto captain = Guards::CreateTransientGuard("TOWN", 0, 12, PlacedAt, {2, 8, 1}, odd, 1.25f);
  EXPECT_EQ(captain.SourceRecordId, "GUARD06.CFA");
  EXPECT_EQ(captain.PresentationSourceAssetId, "GUARD06.CFA");
  EXPECT_EQ(captain.StableInstanceId, "TOWN:L000:citizen-guard:00000012");
  EXPECT_EQ(captain.Cell, (VuldoPopulationCell{12, 7}));
  EXPECT_EQ(captain.SubcellPosition, (VuldoPopulationSubcell{0.5f, 0.5f}));
  EXPECT_EQ(captain.Elevation, 1.25f);
  EXPECT_EQ(captain.ActorTemplateId, "VULDO-HUMANOID-CLASS-016-V01");
  EXPECT_EQ(captain.OriginalClassId, 16);
  EXPECT_EQ(captain.SourceActorLevel, 8);
  EXPECT_EQ(captain.SpawnMode, "TRANSIENT_GUARD_RESPONSE");
  EXPECT_EQ(captain.HostilityFaction, "HOSTILE_HUMANOID");
  EXPECT_EQ(captain.ActivationState, "ACTIVE_HOSTILE_PLAYER_TARGET_BOUND");
  EXPECT_FALSE(captain.LootTableReference.has_value());
  ASSERT_EQ(captain.AuthorityProvenance.size(), 3u);
  EXPECT_EQ(captain.AuthorityProvenance[0], "BB-NPC-02-GUARD-POST-ADMISSION-V01");

  // The profile starts after the sprite draw, and the generator continues after the profile.
  EXPECT_EQ(captain.CombatGenerationRngPrestate, 7143469u);
  // One draw from state 1 leaves 1 * 7143469, which is the profile's prestate. The count starts at
  // 10 here to show that creation adds to it and does not reset it.
  EXPECT_EQ(odd.State, captain.CombatGenerationRngPoststate);
  EXPECT_EQ(odd.ConsumptionCount, 10u + 1u + captain.CombatGenerationRngConsumptionCount);
  ASSERT_FALSE(captain.FixedEquipmentItems.empty());
  ASSERT_EQ(captain.FixedEquipmentReferences.size(), captain.FixedEquipmentItems.size());
  for (std::size_t i = 0; i < captain.FixedEquipmentItems.size(); ++i) {
    EXPECT_EQ(captain.FixedEquipmentReferences[i], captain.FixedEquipmentItems[i].ItemDefinitionId);
  }

  VuldoCitizenRngV01 even(2, 0);
  EXPECT_EQ(Guards::CreateTransientGuard("TOWN", 3, 1, PlacedAt, {0, 4, 1}, even, 0).SourceRecordId,
            "GUARD01.CFA");
}

TEST(TransientGuard, RefusesAnUnplacedGuardOrABadPlanBeforeDrawing) {
  VuldoCitizenRngV01 rng(1, 0);
  EXPECT_VULDO_ERROR(Guards::CreateTransientGuard("TOWN", 0, 1, {}, {0, 4, 1}, rng, 0), ErrorKind::Argument,
                     "GUARD_PLACEMENT_REQUIRED");
  for (const VuldoGuardBatchPlanV01 bad :
       {VuldoGuardBatchPlanV01{3, 4, 1}, VuldoGuardBatchPlanV01{0, -1, 1}, VuldoGuardBatchPlanV01{0, 4, 0},
        VuldoGuardBatchPlanV01{0, 4, 4}}) {
    EXPECT_VULDO_ERROR(Guards::CreateTransientGuard("TOWN", 0, 1, PlacedAt, bad, rng, 0),
                       ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  }
  // One generator serves all five refused calls, so a zero here covers each of them.
  EXPECT_EQ(rng.ConsumptionCount, 0u);
}

// The whole answer to a killing by a first-level character, as the controller drives it.
std::vector<VuldoActorInstance> AnswerAKilling(std::uint32_t state) {
  VuldoCitizenRngV01 rng(state, 0);
  VuldoCitizenStateV01 victim;
  victim.Identity = std::make_shared<const VuldoCitizenIdentityV01>();
  // A cell is 128 units wide, so this is the middle of cell (10, 6); the shift by 7 further down
  // gets the cell back, as 1344 >> 7 = 10.
  victim.X = 10 * 128 + 64;
  victim.Y = 6 * 128 + 64;
  const auto hit =
      VuldoCitizenAuthorityV01::ApplyViolence(victim, VuldoCitizenViolenceOutcomeV01::LethalHit, rng);
  if (!hit.QueueGuardResponse) return {};
  // At level 0 the chance is 100, so any roll passes, but the draw still has to be made here
  // because the plan continues from the same generator.
  if (!Guards::EvaluateAppearance(0, rng.NextUInt16() % 100).Appears) return {};

  auto queue = Guards::ArmQueue();
  bool fired = false;
  while (!fired) {
    const auto tick = Guards::AdvanceQueue(queue);
    queue = tick.State;
    fired = tick.InvokeCallback;
  }
  const auto plan = Guards::CreateBatchPlan(1, rng);
  std::vector<VuldoActorInstance> guards;
  for (std::int32_t i = 0; i < plan.RequestedGuardCount; ++i) {
    // Cells held by guards already in this batch are refused, so no two guards share one. With at
    // most two earlier guards and nine candidates, a free cell is left each time.
    const auto placement =
        Guards::SelectPlacement(victim.X >> 7, victim.Y >> 7, [&](std::int32_t x, std::int32_t y) {
          for (const auto& guard : guards) {
            if (guard.Cell == VuldoPopulationCell{x, y}) return false;
          }
          return true;
        });
    if (!placement.Placed) break;
    guards.push_back(Guards::CreateTransientGuard("TOWN", 0, i, placement, plan, rng, 0));
  }
  return guards;
}

TEST(TransientGuard, AnswersAKillingWithOneToThreeEquippedGuardsTheSameEachTime) {
  std::set<std::size_t> sizes;
  for (const std::uint32_t state : {1u, 0x12345678u, 0xBEEFu, 77u, 0xFFFFFFFFu, 4242u}) {
    SCOPED_TRACE(state);
    const auto guards = AnswerAKilling(state);
    ASSERT_GE(guards.size(), 1u);  // level 0 always calls them
    ASSERT_LE(guards.size(), 3u);
    sizes.insert(guards.size());
    for (const auto& guard : guards) {
      EXPECT_EQ(guard.ActorKind, "HUMANOID_CLASS");
      EXPECT_FALSE(guard.FixedEquipmentItems.empty());
      EXPECT_TRUE(guard.PresentationSourceAssetId.starts_with("GUARD0"));
      EXPECT_LE(std::abs(guard.Cell.X - 10), 1);
      EXPECT_LE(std::abs(guard.Cell.Y - 6), 1);
    }
    EXPECT_EQ(AnswerAKilling(state), guards);
  }
  // At least two different batch sizes have to turn up over the six states, so a fixed count would
  // fail here.
  EXPECT_GT(sizes.size(), 1u);
}

}  // namespace
}  // namespace vuldo
