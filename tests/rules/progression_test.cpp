/*
 * Checks experience awards for defeated actors and the read-only projections of defence, status
 * and abilities. AwardActorDefeat changes two objects together: the player's experience and the
 * set of award keys in the engine state, which is what stops a second payment. The projections
 * take a character state and return summaries with sorted lists.
 */
#include "rules/play/universal/progression.h"

#include <gtest/gtest.h>

#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using vuldo::testing::TestRuleRegistry;
namespace progression = VuldoUniversalProgressionRuntimeV02;

// Sets the class explicitly because the level threshold depends on it; the 900 used further down
// belongs to class 0.
VuldoGlobalRpgStateV01 Player() {
  VuldoGlobalRpgStateV01 player;
  player.ClassId = 0;
  return player;
}

TEST(Progression, AnActorIsRewardedOnceWithoutATransactionId) {
  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 player = Player();
  const auto first =
      progression::AwardActorDefeat(engines, TestRuleRegistry(), player, "RAT", 85, std::nullopt);
  EXPECT_TRUE(first.Committed);
  EXPECT_EQ(first.Code, "EXPERIENCE_AWARDED");
  EXPECT_EQ(first.ExperienceBefore, 0u);
  EXPECT_EQ(first.ExperienceAfter, 85u);
  EXPECT_EQ(player.Experience, 85u);

  // A blank transaction id counts as none, so the key is again the actor's own id, RAT, and the
  // award is refused. Were the blank taken as a new key, the rat would pay twice.
  const auto second = progression::AwardActorDefeat(engines, TestRuleRegistry(), player, "RAT", 85, " ");
  EXPECT_FALSE(second.Committed);
  EXPECT_EQ(second.Code, "ALREADY_AWARDED");
  EXPECT_EQ(player.Experience, 85u);
}

TEST(Progression, EachDefeatTransactionIsRewardedOnce) {
  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 player = Player();
  // With a transaction id that id is the key, so the same troll can pay once for each of its
  // defeats: 10 + 10 = 20.
  for (const char* defeat : {"TROLL:ORIGINAL-DEFEAT:1", "TROLL:ORIGINAL-DEFEAT:2"}) {
    const auto award =
        progression::AwardActorDefeat(engines, TestRuleRegistry(), player, "TROLL", 10, defeat);
    EXPECT_TRUE(award.Committed);
    EXPECT_EQ(award.ActorStableId, "TROLL");
  }
  EXPECT_EQ(player.Experience, 20u);
  EXPECT_TRUE(engines.ExperienceAwardedActorIds.contains("TROLL:ORIGINAL-DEFEAT:2"));
  // The bare actor id must stay out of the set when a transaction was given.
  EXPECT_FALSE(engines.ExperienceAwardedActorIds.contains("TROLL"));
}

TEST(Progression, NoExperienceOrNoActorIsRefusedWithoutRecordingTheKey) {
  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 player = Player();
  EXPECT_EQ(progression::AwardActorDefeat(engines, TestRuleRegistry(), player, "RAT", 0, std::nullopt).Code,
            "SOURCE_EXPERIENCE_REQUIRED");
  EXPECT_EQ(progression::AwardActorDefeat(engines, TestRuleRegistry(), player, " ", 5, std::nullopt).Code,
            "SOURCE_EXPERIENCE_REQUIRED");
  // A refused call must leave no key behind, or a later valid award for the same actor would be
  // turned away as already paid.
  EXPECT_TRUE(engines.ExperienceAwardedActorIds.empty());
}

TEST(Progression, CrossingTheFirstThresholdMakesALevelUpDueWithoutRaisingTheLevel) {
  // Class 0's first threshold is its seed, 900.
  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 player = Player();
  EXPECT_EQ(progression::AwardActorDefeat(engines, TestRuleRegistry(), player, "A", 899, std::nullopt).Code,
            "EXPERIENCE_AWARDED");
  // 899 stays one short of the threshold; 1 more makes exactly 900, which is enough. The award
  // merely reports that a level-up is due: the stored level stays 0, shown as 1.
  const auto award = progression::AwardActorDefeat(engines, TestRuleRegistry(), player, "B", 1, std::nullopt);
  EXPECT_EQ(award.Code, "EXPERIENCE_AWARDED_LEVEL_UP_DUE");
  EXPECT_EQ(award.DisplayLevelBefore, 1);
  EXPECT_EQ(award.DisplayLevelAfter, 1);
  EXPECT_EQ(player.StoredLevel, 0);
}

TEST(Progression, RegionalDefenceCountsOnlyWornUnbrokenPieces) {
  VuldoGlobalRpgStateV01 state;
  // Builds an item that differs just in what decides whether it counts: region, worn or not,
  // condition and shield type. Without a shield type it is plain armour.
  const auto piece = [](std::string id, std::int32_t region, bool equipped, std::uint16_t condition,
                        std::optional<std::uint8_t> shield = std::nullopt) {
    VuldoRpgItemStateV01 item;
    item.StableInstanceId = std::move(id);
    item.ArmorRegion = region;
    item.Equipped = equipped;
    item.CurrentCondition = condition;
    item.MaximumCondition = 100;
    item.ShieldType = shield;
    item.ArmorContribution = 10;
    return item;
  };
  // BROKEN-GREAVES drops out for condition 0 and PACKED because it isn't worn. SHIELD has both a
  // region and a shield type, so it appears in both lists; BUCKLER has region -1 and appears among
  // the shields alone.
  state.Items = {piece("HELM", 0, true, 50), piece("BROKEN-GREAVES", 5, true, 0),
                 piece("PACKED", 1, false, 50), piece("SHIELD", 6, true, 50, 8),
                 piece("BUCKLER", -1, true, 50, 7)};
  const auto projection = VuldoRegionalDefenseProductProjectionV02::Project(TestRuleRegistry(), state);
  EXPECT_EQ(projection.RegionalArmor.size(), 7u);
  EXPECT_EQ(projection.EquippedArmorInstanceIds, (std::vector<std::string>{"HELM", "SHIELD"}));
  // BUCKLER comes first although it was added last: the ids are sorted, not kept in item order.
  EXPECT_EQ(projection.EquippedShieldInstanceIds, (std::vector<std::string>{"BUCKLER", "SHIELD"}));
}

TEST(Progression, GameplayStatusListsEachEffectOnceAndReadsTheFlagEffects) {
  VuldoGlobalRpgStateV01 state;
  // Effect 15 is active twice and the effects are out of order, so the expected {15, 17} checks
  // both sorting and the removal of duplicates.
  for (const std::uint8_t effect : {17, 15, 15})
    state.ActiveEffects.push_back({.EffectId = effect, .RemainingTicks = 5});
  const auto status = VuldoGameplayStatusProductProjectionV02::Project(state);
  EXPECT_EQ(status.ActiveEffectIds, (std::vector<std::uint8_t>{15, 17}));
  EXPECT_TRUE(status.Invisible);
  EXPECT_TRUE(status.LightActive);
  EXPECT_FALSE(status.LevitationActive);
  EXPECT_FALSE(status.Silenced);
  EXPECT_FALSE(status.Intoxicated);

  state.ActiveEffects.push_back({.EffectId = 21});
  // Intoxication has its own effect list, apart from ActiveEffects, and the projection has to read
  // both.
  state.Intoxication.ActiveEffects.push_back({.InstanceId = "DRUNK:1", .Strength = 1, .RemainingMinutes = 5});
  const auto silenced = VuldoGameplayStatusProductProjectionV02::Project(state);
  EXPECT_TRUE(silenced.Silenced);
  EXPECT_TRUE(silenced.Intoxicated);
}

TEST(Progression, AbilitiesSortTheImmunitySets) {
  VuldoGlobalRpgStateV01 state;
  state.ClassId = 3;
  state.PermanentImmunities = {4, 1, 3};
  state.PermanentConditionImmunities = {2, 0};
  const auto abilities = VuldoCharacterAbilityProductProjectionV02::Project(TestRuleRegistry(), state);
  EXPECT_EQ(abilities.ClassId, 3);
  // Class 3 can cast, even though the recovery tests show that it regains no magicka by resting.
  EXPECT_TRUE(abilities.SpellCapable);
  EXPECT_EQ(abilities.PermanentImmunities, (std::vector<std::uint8_t>{1, 3, 4}));
  EXPECT_EQ(abilities.PermanentConditionImmunities, (std::vector<std::uint8_t>{0, 2}));
  EXPECT_EQ(abilities.ElementalFullDamageChance, state.ElementalFullDamageChance);
}

}  // namespace
}  // namespace vuldo
