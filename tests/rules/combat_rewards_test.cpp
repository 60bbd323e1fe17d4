// The player's blows, the creature's reward and the experience award together, as the controller runs them.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "rules/combat/creature_rewards.h"
#include "rules/combat/enemy_ai.h"
#include "rules/combat/player_attack.h"
#include "rules/combat/regeneration.h"
#include "rules/play/universal/progression.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using testing::TestRuleRegistry;

// Swings until the actor falls; returns the swings taken.
int SwingUntilDefeated(VuldoPlayerStateV01& player, const VuldoActorRuntimeStatePtr& actor,
                       VuldoRuntimeRng& rng) {
  // The attack runtime is new for each call, so a second fight with the same player does not reuse
  // the first one's runtime.
  VuldoPlayerAttackRuntimeV01 attack;
  VuldoOpenCollision open;
  VuldoPlayerAttackRequestV01 request;
  request.Family = VuldoAttackFamilyV02::HorizontalLeft;
  request.DamageMinimumInclusive = 4;
  request.DamageMaximumExclusive = 8;
  // The bound turns a fight that makes no progress into a failed test instead of an endless loop.
  // Swings count from 1, so the 0 returned after the loop cannot be taken for a win.
  for (int swing = 1; swing <= 100; ++swing) {
    EXPECT_TRUE(attack.Request(player, request));
    // One tick of 0.5 has to resolve the swing just requested. The result may be empty, so that is
    // checked before index 0 is read; with a single actor passed in, the first impact is enough.
    const auto impacts = attack.TickMany(player, {actor}, 0.5, open, rng);
    if (!impacts.empty() && impacts[0].TargetDefeated) return swing;
  }
  ADD_FAILURE() << "the actor never fell";
  return 0;
}

TEST(CombatRewards, AKilledRatIsRewardedOnce) {
  // The same seeded generator rolls the health and then the swings, so an extra draw between them
  // would change the fight.
  VuldoRuntimeRng rng(0x2468ACE1u);
  auto rat = std::make_shared<VuldoActorRuntimeStateV01>();
  rat->StableInstanceId = "MAP:L000:anchor:rat";
  rat->MaximumHealth = VuldoCreatureSpawnHealthAuthorityV01::Roll(8, 12, rng);
  rat->Health = rat->MaximumHealth;
  rat->SourceExperienceReward = VuldoCreatureExperienceAuthorityV01::ForSpawn(0, rat->MaximumHealth);
  // A rat of 8..12 health is worth 35 + 5 per point.
  EXPECT_EQ(rat->SourceExperienceReward, 35u + 5u * static_cast<std::uint32_t>(rat->MaximumHealth));

  VuldoPlayerStateV01 player;
  player.WeaponState = VuldoWeaponState::ReadyIdle;
  rat->Position = {player.Position.X + 100, player.Position.Y};
  EXPECT_GT(SwingUntilDefeated(player, rat, rng), 0);
  EXPECT_EQ(rat->State, VuldoAiState::Dead);

  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 character;
  namespace progression = VuldoUniversalProgressionRuntimeV02;
  // Both awards carry the same actor id and no transaction id, and the second must add nothing: a
  // rat of 10 health is worth 35 + 50 = 85, and the total stays 85, not 170.
  for (int defeat = 0; defeat < 2; ++defeat) {
    progression::AwardActorDefeat(engines, TestRuleRegistry(), character, rat->StableInstanceId,
                                  rat->SourceExperienceReward, std::nullopt);
  }
  EXPECT_EQ(character.Experience, rat->SourceExperienceReward);
}

TEST(CombatRewards, ATrollKnockedDownTwiceIsRewardedForEachDefeat) {
  namespace regeneration = VuldoOriginalMonsterRegenerationRuntimeV01;
  VuldoRuntimeRng rng(0x13579BDFu);
  auto troll = std::make_shared<VuldoActorRuntimeStateV01>();
  troll->StableInstanceId = "MAP:L000:anchor:troll";
  troll->OriginalDynamicActorType = regeneration::TrollType;
  troll->MaximumHealth = troll->Health = 20;
  troll->SourceExperienceReward = VuldoCreatureExperienceAuthorityV01::ForSpawn(13, 20);
  VuldoPlayerStateV01 player;
  player.WeaponState = VuldoWeaponState::ReadyIdle;
  troll->Position = {100, 0};

  VuldoUniversalRuleStateV01 engines;
  VuldoGlobalRpgStateV01 character;
  for (int defeat = 1; defeat <= 2; ++defeat) {
    SCOPED_TRACE(defeat);
    SwingUntilDefeated(player, troll, rng);
    // An assertion, because the transaction id below is built from this count and would be wrong
    // without it.
    ASSERT_EQ(troll->OriginalRegenerationDefeatSequence, defeat);
    // The count makes the ids differ, ending in ":1" and then ":2", so the second defeat of the
    // same actor is paid as well.
    const std::string transaction = fmt::format("{}:ORIGINAL-DEFEAT:{}", troll->StableInstanceId,
                                                troll->OriginalRegenerationDefeatSequence);
    EXPECT_TRUE(VuldoUniversalProgressionRuntimeV02::AwardActorDefeat(
                    engines, TestRuleRegistry(), character, troll->StableInstanceId,
                    troll->SourceExperienceReward, transaction)
                    .Committed);

    VuldoDeterministicEnemyAiV01::CommitCorpse(*troll);
    // It heals a point every 20 seconds, the first after one, and stands up three calls after a heal.
    bool revived = false;
    // Forty one-second steps leave room for the heal and the calls after it. The loop stops at the
    // revival, so the next round fights a standing troll.
    for (int step = 0; step < 40 && !revived; ++step) revived = regeneration::Advance(*troll, 1.0).Revived;
    ASSERT_TRUE(revived);
    EXPECT_TRUE(troll->Alive());
  }
  // 2500 + 35 x 20 for each defeat.
  EXPECT_EQ(character.Experience, 2u * 3200u);
}

}  // namespace
}  // namespace vuldo
