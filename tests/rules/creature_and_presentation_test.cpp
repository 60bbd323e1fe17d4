/*
 * Covers what follows a creature's successful hit, how long an invisible player stays exposed, and
 * which files and speed a spell is shown with. The random tests begin from Player, whose seed
 * fixes the draws, and the state carries its generator from call to call, so the order of calls
 * within a test decides the results. Impacts are told apart by their ResultCode, and the number of
 * draws shows how far a resolution got before it stopped.
 */
#include <gtest/gtest.h>

#include "rules/rpg/magic/creature_conditions.h"
#include "rules/rpg/magic/presentation.h"
#include "rules/rpg/magic/visibility.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace creature = VuldoCreatureConditionRuntimeV01;
namespace presentation = VuldoSpellPresentationAuthorityV01;
namespace visibility = VuldoVisibilityRuntimeV01;

// Seed 1 draws 109, 9810, 6816, 15746: as percents 0, 14, 10, 24.
VuldoGlobalRpgStateV01 Player(std::uint8_t poison_chance) {
  VuldoGlobalRpgStateV01 player;
  player.RngState = 1;
  // The save draw must fall below this entry for a condition to get through: with percents from 0
  // to 99, a chance of 100 lets each one pass and 0 none.
  player.ElementalFullDamageChance[2] = poison_chance;
  return player;
}

TEST(CreatureConditions, OnlyCreaturesWithAConditionDraw) {
  SeededIdSource ids(1);
  auto player = Player(100);
  EXPECT_EQ(creature::ResolveSuccessfulImpact(5, player, ids).ResultCode, "CREATURE_HAS_NO_CONDITION_VECTOR");
  EXPECT_EQ(player.RngConsumptionCount, 0u);
  // The first draw, percent 0, passes the chance of 10. Only then does the selector turn out to
  // hold no condition, so one draw is spent and no save is rolled.
  EXPECT_EQ(creature::ResolveSuccessfulImpact(11, player, ids).ResultCode,
            "SOURCE_SELECTOR_HAS_NO_CONDITION");
  EXPECT_EQ(player.RngConsumptionCount, 1u);
  // The second draw, 14, is above type 11's 10.
  EXPECT_EQ(creature::ResolveSuccessfulImpact(11, player, ids).ResultCode, "SOURCE_FIRST_CHANCE_FAILED");
}

TEST(CreatureConditions, APoisonSaveOfZeroKeepsEveryConditionAway) {
  SeededIdSource ids(1);
  auto player = Player(0);
  // Percent 0 passes the first chance, then 14 is not below 0, so the save stops the condition
  // after two draws.
  EXPECT_EQ(creature::ResolveSuccessfulImpact(0, player, ids).ResultCode, "SOURCE_POISON_SAVE_PREVENTED");
  EXPECT_EQ(player.RngConsumptionCount, 2u);
  auto immune = Player(100);
  // The save cannot be what stops the condition here, since its chance is 100. Immunity to
  // condition 2 does, the paralysis that creature type 2 causes in the next test.
  immune.PermanentConditionImmunities.insert(2);
  EXPECT_EQ(creature::ResolveSuccessfulImpact(2, immune, ids).ResultCode, "PERMANENT_CONDITION_IMMUNITY");
}

TEST(CreatureConditions, ParalysesForOneToSevenRoundsAndInfects) {
  SeededIdSource ids(1);
  auto player = Player(100);
  // Draws: 0 passes 10, 14 is below 100, then 6816 mod 7 = 5: six rounds.
  const auto paralysed = creature::ResolveSuccessfulImpact(2, player, ids);
  EXPECT_TRUE(paralysed.Applied);
  // One is added to the remainder, so the shortest paralysis is one round and the longest 6 + 1 =
  // 7.
  EXPECT_EQ(paralysed.ConditionRounds, 6);
  ASSERT_EQ(player.ActiveEffects.size(), 1u);
  EXPECT_EQ(player.ActiveEffects[0].SourceKind, "PARALYSIS");
  // This hit may pass or fail its first chance, and the test accepts both. What must hold either
  // way is that no second paralysis effect is stacked on the first.
  const auto again = creature::ResolveSuccessfulImpact(8, player, ids);
  EXPECT_EQ(player.ActiveEffects.size(), 1u);
  EXPECT_EQ(again.ResultCode, again.Applied ? "SOURCE_PARALYSIS_APPLIED" : "SOURCE_FIRST_CHANCE_FAILED");

  auto sick = Player(100);
  const auto infected = creature::ResolveSuccessfulImpact(0, sick, ids);
  EXPECT_EQ(infected.ResultCode, "SOURCE_DISEASE_APPLIED");
  ASSERT_TRUE(infected.OriginalDiseaseId);
  // Setting the seed back repeats the draws that just led to an infection. Without it the hit
  // could fail its first chance and never reach the check for a disease already present.
  sick.RngState = 1;
  const auto already = creature::ResolveSuccessfulImpact(0, sick, ids);
  EXPECT_EQ(already.ResultCode, "SOURCE_DISEASE_ALREADY_ACTIVE");
  EXPECT_EQ(already.OriginalDiseaseId, infected.OriginalDiseaseId);
}

TEST(Visibility, AnInvisiblePlayerWhoHitsIsSeenForTwentyTicks) {
  auto player = Player(0);
  player.ActiveEffects.push_back({.EffectId = 15, .RemainingTicks = 100});
  EXPECT_TRUE(visibility::SuppressesEnemyTarget(player, 16));
  EXPECT_FALSE(visibility::SuppressesEnemyTarget(player, 15));
  // The hit leaves the invisibility effect in place and only starts a countdown that overrides it.
  visibility::RecordSuccessfulPhysicalHit(player);
  EXPECT_FALSE(visibility::SuppressesEnemyTarget(player, 16));
  visibility::AdvanceExposureSeconds(player, 0.5);
  EXPECT_EQ(player.InvisibilityExposureTicks, 13);
  // Half a second took 7 ticks off, 20 to 13. Ten steps of 0.05 seconds must take 7 as well, 13 to
  // 6, though each is worth less than one tick, so the fraction has to be carried between calls.
  for (int i = 0; i < 10; ++i) visibility::AdvanceExposureSeconds(player, 0.05);
  EXPECT_EQ(player.InvisibilityExposureTicks, 6);
  // Far more time than is left stops the count at zero, not below it, and the effect, which still
  // has ticks, hides the player again.
  visibility::AdvanceExposureSeconds(player, 10);
  EXPECT_EQ(player.InvisibilityExposureTicks, 0);
  EXPECT_TRUE(visibility::SuppressesEnemyTarget(player, 16));
}

TEST(Visibility, AHostileHitEndsOnlyTheNonTargetEffectsThatBreak) {
  auto player = Player(0);
  player.ActiveEffects.push_back(
      {.EffectId = 5, .RemainingTicks = 10, .SourceKind = "ORIGINAL_NON_TARGET_BREAKS_ON_HOSTILE_HIT"});
  player.ActiveEffects.push_back(
      {.EffectId = 5, .RemainingTicks = 10, .SourceKind = "ORIGINAL_NON_TARGET_RETAINED_ON_HOSTILE_HIT"});
  // Both effects share EffectId 5 and differ only in SourceKind, so the name decides which one
  // goes. The one kept still makes the player a non-target.
  visibility::RecordHostileHit(player);
  ASSERT_EQ(player.ActiveEffects.size(), 1u);
  EXPECT_TRUE(visibility::IsNonTarget(&player));
  EXPECT_FALSE(visibility::IsNonTarget(nullptr));
}

TEST(SpellPresentation, NamesTheFilesOfEachElement) {
  auto state = Player(0);
  // The bit is the scaled draw: 109 gives 0, so a poison spell shows "GD".
  EXPECT_EQ(presentation::FamilyCodeAt(presentation::ConsumeFamilyIndex(VuldoSpellElementV01::Poison, state)),
            "GD");
  EXPECT_EQ(presentation::ConsumeFamilyIndex(VuldoSpellElementV01::Fire, state), 4);
  EXPECT_EQ(state.RngConsumptionCount, 2u);
  // An element of None has a fixed family and takes no draw, so the count stays at 2.
  EXPECT_EQ(presentation::ConsumeFamilyIndex(VuldoSpellElementV01::None, state), 5);
  EXPECT_EQ(state.RngConsumptionCount, 2u);
  EXPECT_EQ(presentation::FamilyCode(VuldoSpellElementV01::Poison, 1), "AD");
  EXPECT_EQ(presentation::ProjectileFilename(11), "FX_MD.CFA");
  EXPECT_EQ(presentation::ExplosionFilename(11), "EXP_MD.CFA");
  EXPECT_EQ(presentation::OverlayGeometry(VuldoSpellElementV01::Cold).SourceFilename, "ICE.CFA");
  EXPECT_VULDO_ERROR(presentation::OverlayGeometry(VuldoSpellElementV01::None), ErrorKind::InvalidOperation,
                     "SPELL_OVERLAY_NOT_DEFINED:None");
  EXPECT_DOUBLE_EQ(presentation::ProjectilePrismUnitsPerSecond(), 75.0 / 8);
  // The variant is a single bit, so 2 is refused.
  EXPECT_VULDO_ERROR(presentation::FamilyIndex(VuldoSpellElementV01::Fire, 2), ErrorKind::ArgumentOutOfRange,
                     ::testing::_);
  EXPECT_TRUE(presentation::UsesProjectile(VuldoSpellTargetV01::AreaRanged));
  EXPECT_FALSE(presentation::UsesProjectile(VuldoSpellTargetV01::Touch));
}

}  // namespace
}  // namespace vuldo
