// Ids of new timed effects: the run's seed fixes them, and ids that live effects hold are passed over.
#include <gtest/gtest.h>

#include "gameplay/controller/session.h"
#include "newgame/universal_state.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {
namespace {

TEST(EffectIdSourceTest, FollowsTheSeedAndPassesOverTheIdsThatLiveEffectsHold) {
  SeededIdSource expected(7);
  const Guid first = expected.NewId();
  const Guid second = expected.NewId();
  const Guid third = expected.NewId();
  const Guid fourth = expected.NewId();

  Session fresh;
  fresh.EffectIds.FixSeed(7);
  EXPECT_EQ(fresh.EffectIds.NewId(), first);

  // A loaded save's character holds the seed's first id and a creature its second: a new run with the same
  // seed passes over both.
  VuldoGlobalRpgStateV01 character;
  character.ActiveEffects.push_back(VuldoActiveSpellEffectV01{.InstanceId = first});
  VuldoUniversalEngineStateV01 engines;
  engines.ActorRpgStates["rat"].ActiveEffects.push_back(VuldoActiveSpellEffectV01{.InstanceId = second});
  Session loaded;
  loaded.Rpg = &character;
  loaded.Engines = &engines;
  loaded.EffectIds.FixSeed(7);
  EXPECT_EQ(loaded.EffectIds.NewId(), third);
  EXPECT_EQ(loaded.EffectIds.NewId(), fourth);

  // Without a fixed seed the ids come from the system.
  Session unseeded;
  EXPECT_NE(unseeded.EffectIds.NewId(), unseeded.EffectIds.NewId());
}

}  // namespace
}  // namespace vuldo
