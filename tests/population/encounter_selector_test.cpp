#include "population/encounters/encounter_selector.h"

#include <gtest/gtest.h>

#include "encounter_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRandEncounterRollsV01;
using VuldoRandEncounterSelectorV01::Select;

// The generator's state after `draws` draws from `seed`.
std::uint32_t After(std::uint32_t seed, int draws) {
  for (int i = 0; i < draws; ++i) seed *= 7143469u;
  return seed;
}

TEST(EncounterRolls, CappedRollsTakeOneDrawBelowNineAndNeverReachTheirMaximum) {
  VuldoRandEncounterRngV01 rng{12345};
  EXPECT_EQ(RollCappedInclusive(rng, 0), 0);
  EXPECT_EQ(rng.State, 12345u);
  EXPECT_EQ(rng.ConsumptionCount, 0u);

  for (std::uint32_t seed = 1; seed < 4000; seed += 2) {
    VuldoRandEncounterRngV01 eight{seed};
    const std::int32_t roll = RollCappedInclusive(eight, 8);
    ASSERT_GE(roll, 0);
    ASSERT_LT(roll, 8);
    ASSERT_EQ(eight.ConsumptionCount, 1u);
    VuldoRandEncounterRngV01 one{seed};
    const std::int32_t mirrored = RollMirrored(one, 1);
    ASSERT_TRUE(mirrored == 0 || mirrored == 1);
    ASSERT_EQ(one.ConsumptionCount, 1u);
  }
}

TEST(EncounterRolls, DiceRollsReduceModuloAndFoldBackAboveTheCentre) {
  // From 12345 the draws are 34893, 59839, 116, ...
  VuldoRandEncounterRngV01 rng{12345};
  EXPECT_EQ(RangeExclusive(rng, 5, 12), 5 + 34893 % 7);
  // Twelve is two dice of 0..6: 59839 mod 7 = 3 and 116 mod 7 = 4.
  EXPECT_EQ(RollCappedInclusive(rng, 12), 7);
  VuldoRandEncounterRngV01 mirror{After(12345, 1)};
  EXPECT_EQ(RollMirrored(mirror, 6), 12 - 7);

  VuldoRandEncounterRngV01 refused{12345};
  EXPECT_VULDO_ERROR(RangeExclusive(refused, 5, 5), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(RollCappedInclusive(refused, -1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(RollMirrored(refused, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(RollMirrored(refused, 1 << 30), ErrorKind::Overflow, "ARITHMETIC_OVERFLOW:RollMirrored");
  EXPECT_EQ(refused.ConsumptionCount, 0u);
}

struct SelectCase {
  const char* Name;
  std::uint32_t Seed;
  std::int32_t StoredLevel;
  bool Floor;
  std::int32_t Centre;
  std::int32_t Level;
  std::int32_t First;
  std::int32_t Second;
  std::int32_t Bit;
  int Draws;
};

TEST(EncounterSelector, DrawsALevelAroundTheCharacterAndTakesOneOfItsTwoRows) {
  // Table 0 of the fixture gives row r the level r mod 25.
  const SelectCase cases[] = {
      // 34893 & 3 = 1: centre 6; dice 3 + 4 = 7 folds to 5; 11637 & 1 = 1.
      {"level 4", 12345, 4, false, 6, 5, 5, 30, 1, 4},
      // Centre 3; 59839 mod 6 = 1 is level 1, which the floor leaves; 116 & 1 = 0.
      {"resting at level 1", 12345, 1, true, 3, 1, 1, 26, 0, 3},
      // Centre 21: seven dice of 0..6 give 18; the floor makes 30 - 57895 mod 3 = 29, above the table's
      // levels, so the highest level with two rows, 24; 15931 & 1 = 1.
      {"resting at level 30", 12345, 30, true, 21, 24, 24, 49, 1, 10},
      // 327 & 3 = 3: centre 4; 29430 mod 8 = 6 folds to 2; a stored level of 0 redraws it as
      // 20449 mod 3 = 1; 47239 & 1 = 1.
      {"no stored level", 3, 0, false, 4, 1, 1, 26, 1, 4},
      // With state 0 every draw is 0: centre 1, level 0 becomes 1 and nothing more is drawn.
      {"generator at 0", 0, 0, false, 1, 1, 1, 26, 0, 3},
  };
  const VuldoAcceptedEncounterRegistryV01 registry = testing::SmallAcceptedRegistry();
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoRandEncounterRngV01 rng{c.Seed, 100};
    const VuldoRandEncounterSelectionV01 s = Select(registry, 0, c.StoredLevel, c.Floor, rng);
    EXPECT_EQ(s.SelectorId, "VULDO_RAND_ENCOUNTER_SELECTOR_V01");
    EXPECT_EQ(s.StoredPlayerLevel, c.StoredLevel);
    EXPECT_EQ(s.InitialTargetCenter, c.Centre);
    EXPECT_EQ(s.AcceptedTargetCenter, c.Centre);
    EXPECT_EQ(s.SelectedLevel, c.Level);
    EXPECT_EQ(s.FirstMatchingRowIndex, c.First);
    EXPECT_EQ(s.SecondMatchingRowIndex, c.Second);
    EXPECT_EQ(s.ChoiceBit, c.Bit);
    EXPECT_EQ(s.Definition.OriginalRowIndex, c.Bit == 0 ? c.First : c.Second);
    EXPECT_EQ(s.RngPrestate, c.Seed);
    EXPECT_EQ(s.RngPoststate, After(c.Seed, c.Draws));
    EXPECT_EQ(s.RngPoststate, rng.State);
    EXPECT_EQ(s.RngConsumptionCount, static_cast<std::uint64_t>(c.Draws));
    EXPECT_EQ(rng.ConsumptionCount, 100u + c.Draws);
  }
}

TEST(EncounterSelector, KeepsEveryRestingLevelWithinTheTable) {
  const VuldoAcceptedEncounterRegistryV01 registry = testing::SmallAcceptedRegistry();
  for (const std::int32_t stored : {10, 24, 25, 27, 30, 255}) {
    for (std::uint32_t seed = 1; seed < 400; seed += 2) {
      VuldoRandEncounterRngV01 rng{seed};
      const VuldoRandEncounterSelectionV01 s = Select(registry, 5, stored, true, rng);
      ASSERT_GE(s.InitialTargetCenter, std::min(stored + 1, 20)) << stored;
      ASSERT_LE(s.InitialTargetCenter, std::min(stored + 1, 20) + 3) << stored;
      // The floor keeps the level within two of the stored one, and at most at 24.
      ASSERT_GE(s.SelectedLevel, std::min(stored - 2, 24)) << stored << " " << seed;
      ASSERT_LE(s.SelectedLevel, 24);
    }
  }
}

TEST(EncounterSelector, FailsRatherThanHangWhenTheGeneratorCannotReachHalfTheCentre) {
  const VuldoAcceptedEncounterRegistryV01 registry = testing::SmallAcceptedRegistry();
  // State 0: centre 6, and every level roll is 0, below half the centre.
  VuldoRandEncounterRngV01 stuck{0};
  EXPECT_VULDO_ERROR(Select(registry, 0, 5, false, stuck), ErrorKind::InvalidOperation,
                     "RAND_ENCOUNTER_LEVEL_DID_NOT_TERMINATE");
}

TEST(EncounterSelector, RefusesBadArgumentsAndLevelsWithFewerThanTwoRows) {
  const VuldoRandEncounterAuthorityPackageV01 package = testing::SmallPackage();
  VuldoSourceEncounterRegistryV02 thin = testing::RegistryOf(package);
  // Level 5 keeps only row 5 of table 0 (rows 30, 55 and 80 move to level 6). The digest follows the matrix.
  for (const int row : {30, 55, 80}) thin.EncounterTableLevelSelectors[0][row] = 6;
  std::vector<std::uint8_t> packed;
  for (const auto& table : thin.EncounterTableLevelSelectors)
    for (const std::int32_t value : table) packed.push_back(static_cast<std::uint8_t>(value));
  const std::string digest = VuldoRandEncounterAuthorityV01::Sha256(packed);
  thin.EncounterTableLevelSelectorsSha256 = digest;
  const auto accepted = VuldoAcceptedEncounterRegistryV01::Accept(thin, digest);

  VuldoRandEncounterRngV01 rng{12345};
  EXPECT_VULDO_ERROR(Select(accepted, 0, 4, false, rng), ErrorKind::InvalidOperation,
                     "RAND_ENCOUNTER_LEVEL_REQUIRES_TWO_SOURCE_ROWS:0:5:1");
  // The three draws before the failure stay taken.
  EXPECT_EQ(rng.ConsumptionCount, 3u);

  VuldoRandEncounterRngV01 untouched{12345};
  EXPECT_VULDO_ERROR(Select(accepted, 14, 4, false, untouched), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Select(accepted, 0, 256, false, untouched), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_EQ(untouched.ConsumptionCount, 0u);
}

}  // namespace
}  // namespace vuldo
