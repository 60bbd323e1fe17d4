/*
 * Checks what a creature is worth and how much health it starts with, then how dungeon records are
 * sorted into kinds. Experience and classification are plain lookups that depend on their
 * arguments alone. The health roll also advances the caller's generator, so its checks watch
 * ConsumptionCount as closely as the returned value.
 */
#include "rules/combat/creature_rewards.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace experience = VuldoCreatureExperienceAuthorityV01;
using Disposition = VuldoStartingDungeonInteractableDispositionV02;

// The share for health is a per-type factor times maximum health, kept to its low sixteen bits,
// and only then added to the base. For type 13 that is 100 x 35 = 3500 on top of 2500. Widening
// the product would change what the creatures with the most health are worth.
TEST(CreatureRewards, ExperienceIsTheBaseAndTheSixteenBitHealthShare) {
  const struct {
    std::uint8_t Type;
    std::int32_t MaximumHealth;
    std::uint32_t Expected;
  } cases[] = {
      {0, 10, 35 + 50},
      {0, 0, 35},
      // 100 x 700 = 70000 is cut to 4464 before the base is added.
      {22, 700, 50000 + 4464},
      {23, 65535, 75000},
      {13, 100, 2500 + 3500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.Type});
    EXPECT_EQ(experience::ForSpawn(c.Type, c.MaximumHealth), c.Expected);
  }
}

// Type 24 lies just past the highest accepted type in the table above, and 65536 just past the
// highest accepted health.
TEST(CreatureRewards, ExperienceRefusesUnknownTypesAndHealthOutsideSixteenBits) {
  EXPECT_VULDO_ERROR(experience::ForSpawn(24, 10), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(experience::ForSpawn(0, 65536), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(experience::ForSpawn(0, -1), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

TEST(CreatureRewards, SpawnHealthTakesOneDrawModuloTheSpan) {
  VuldoRuntimeRng rng(1);
  // The first draw from seed 1 is 109: 3 + 109 mod 8 = 8.
  EXPECT_EQ(VuldoCreatureSpawnHealthAuthorityV01::Roll(3, 10, rng), 8);
  EXPECT_EQ(rng.ConsumptionCount, 1u);
  // Equal bounds leave a span of one and a certain result, yet a number is still drawn. Skipping
  // that draw would shift later rolls from the same generator.
  EXPECT_EQ(VuldoCreatureSpawnHealthAuthorityV01::Roll(7, 7, rng), 7);
  EXPECT_EQ(rng.ConsumptionCount, 2u);
}

TEST(CreatureRewards, SpawnHealthRefusesBadBoundsWithoutDrawing) {
  VuldoRuntimeRng rng(1);
  // A minimum of zero, a reversed pair and a maximum beyond sixteen bits are each refused before
  // the generator is touched.
  for (const auto& [minimum, maximum] : {std::pair{0, 5}, std::pair{6, 5}, std::pair{1, 65536}}) {
    EXPECT_VULDO_ERROR(VuldoCreatureSpawnHealthAuthorityV01::Roll(minimum, maximum, rng),
                       ErrorKind::ArgumentOutOfRange, ::testing::_);
  }
  EXPECT_EQ(rng.ConsumptionCount, 0u);
}

TEST(CreatureRewards, ClassifiesTheStartingDungeonRecordsByTheFirstMatchingRule) {
  const struct {
    const char* Id;
    Disposition Expected;
    bool Eligible;
  } cases[] = {
      {"EQUIPMEN.IMG#flat:8", Disposition::RandomTreasureNode, true},
      {"treasre2.img#FLAT:10", Disposition::RandomTreasureNode, true},
      {"FLOR.IMG#flat:5", Disposition::ScriptedProgressionItem, true},
      // The key rule comes before the actor rule.
      {"VULDO-ACTOR-RAT-V01:RUBY-KEY", Disposition::ScriptedProgressionItem, true},
      {"RAT.DFA#3", Disposition::CorpseEntity, true},
      {"goblin.dfa#1", Disposition::CorpseEntity, true},
      {"VULDO-ACTOR-GOBLIN-V01", Disposition::CorpseEntity, true},
      {"TREASRE2.IMG#flat:1", Disposition::DecorativeFixtureNoninteractive, false},
      {"", Disposition::DecorativeFixtureNoninteractive, false},
  };
  // Letter case does not matter for matching, but SourceRecordId returns the id as it was spelled.
  // The number after "flat:" counts as a whole: 10 is treasure while 1 is decoration. An empty id
  // also falls through to decoration, and still names an authority.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Id);
    const auto classification = VuldoStartingDungeonInteractableAuthorityV02::Classify(c.Id);
    EXPECT_EQ(classification.SourceRecordId, c.Id);
    EXPECT_EQ(classification.Disposition, c.Expected);
    EXPECT_EQ(classification.InteractionEligible, c.Eligible);
    EXPECT_FALSE(classification.Authority.empty());
  }
}

}  // namespace
}  // namespace vuldo
