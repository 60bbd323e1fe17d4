/*
 * Checks that saving and loading in the middle of play changes nothing that follows. One state is
 * saved while poison runs and a level-up waits, and the loaded copy and the original then go
 * through the same Play. Equal states at the end show that random draws, pulse timing and pending
 * points all came through the save.
 */
#include <gtest/gtest.h>

#include "rules/rpg/character_runtime.h"
#include "rules/rpg/magic/casting.h"
#include "rules/rpg/magic/timed_effects.h"
#include "rules/rpg/persistence.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

// A poisoned character with a level-up waiting, then a day of play: a cast, pulses, the level-up's points.
void Play(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& state) {
  // Made anew with the same seed in each call, so both runs give the same ids to new effects. A
  // source shared between the calls would make the states differ.
  SeededIdSource ids(5);
  // 45 minutes leave the poison 200 - 45 = 155 to run; the 300 after the cast outlast it.
  VuldoMagicRuntimeV01::AdvanceEffects(state, 45);
  // Filled up so that the cast does not depend on what magicka the character has left.
  state.Magicka = state.Derived.MaximumMagicka;
  VuldoMagicRuntimeV01::Cast(registry, state, 20, nullptr, true, ids);  // regeneration
  VuldoMagicRuntimeV01::AdvanceEffects(state, 300);
  const auto& character_class = registry.Class(state.ClassId);
  // Goes round the eight attributes one point at a time until none remain, so the commit that
  // follows has no points left over.
  for (int attribute = 0; state.PendingLevelUp && state.PendingLevelUp->RemainingPoints > 0; ++attribute)
    VuldoCharacterRuntimeV01::AdjustPendingLevelUp(state, character_class,
                                                   static_cast<VuldoAttributeIdV01>(attribute % 8), 1);
  EXPECT_EQ(VuldoCharacterRuntimeV01::CommitPendingLevelUp(state).Code, "LEVEL_UP_ALLOCATION_COMMITTED");
  VuldoCharacterRuntimeV01::AwardExperience(state, character_class, 20000);
}

TEST(RuleStateResume, ASavedGameContinuesWithTheSameDrawsAndPulses) {
  const auto& registry = testing::TestRuleRegistry();
  auto state = VuldoCharacterRuntimeV01::CreateCharacterRpgState(registry, 2, 0, true, 99u, "p");
  // Poison: 1 health every 10 minutes for 200 minutes.
  state.ActiveEffects.push_back({.InstanceId = Guid::Parse("00000000-0000-4000-8000-000000000001"),
                                 .EffectId = 0,
                                 .ResourceSubtype = 1,
                                 .ElementId = 1,
                                 .Magnitude = -1,
                                 .RemainingTicks = 200,
                                 .PeriodicIntervalMinutes = 10,
                                 .MinutesUntilNextPulse = 1,
                                 .SourceKind = "POISON"});
  VuldoCharacterRuntimeV01::AwardExperience(state, registry.Class(0), 1000);
  ASSERT_TRUE(state.PendingLevelUp);

  // The save is taken with the poison and the level-up both open, the parts a resumed game could
  // most easily lose.
  auto resumed = VuldoGlobalRpgPersistenceV01::Load(VuldoGlobalRpgPersistenceV01::Save(state));
  ASSERT_EQ(resumed, state);
  Play(registry, state);
  Play(registry, resumed);
  EXPECT_EQ(resumed, state);
  // Guards against an empty pass: with few draws, equal states would say little about the random
  // sequence.
  EXPECT_GT(state.RngConsumptionCount, 40u);
  EXPECT_GT(state.Health, 0);
  // The experience at the end opens the next level-up.
  EXPECT_TRUE(state.PendingLevelUp);
  EXPECT_EQ(VuldoGlobalRpgPersistenceV01::Save(resumed), VuldoGlobalRpgPersistenceV01::Save(state));
}

}  // namespace
}  // namespace vuldo
