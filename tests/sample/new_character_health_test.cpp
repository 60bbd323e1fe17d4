// Every new character in the sample world, of any class, race and sex, starts with at least 26 health.
//
// Maximum health is 25 + b + max(1, roll + b), where b is the endurance bonus, (endurance - 116) / 25 in
// stored units truncated towards zero, and the roll runs from 0 to the class's hit die. Each attribute is the
// race's baseline plus four six-sided dice counted from 0, plus 1 percent: 1 to 21 percent, which is 3 to 54
// stored units. The sample's baselines lie between 110 and 150, so the weakest endurance is at least 113 and
// b is 0 or more; with a roll of 0 the least health is 25 + 0 + 1 = 26. Spending bonus points only raises
// endurance. A baseline below 89 would let b fall to -1 and health to 24.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "newgame/character_creation.h"
#include "newgame/loadout.h"
#include "newgame/portrait.h"
#include "rules/rpg/character_runtime.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_math.h"
#include "sample_rules.h"
#include "support/newgame/loadout_builder.h"

namespace vuldo {
namespace {

namespace Creation = VuldoCharacterCreationRuntimeV01;
namespace Character = VuldoCharacterRuntimeV01;

// Every attribute at the race's baseline plus `percent`.
EncodedAttributeMap Rolled(const EncodedAttributeMap& baselines, std::int32_t percent) {
  EncodedAttributeMap attributes;
  for (const auto& [name, baseline] : baselines)
    attributes[name] =
        static_cast<std::uint8_t>(baseline + VuldoGlobalRpgMathV01::PercentToEncodedSigned(percent));
  return attributes;
}

TEST(SampleNewCharacterHealth, TheWeakestRollOfEveryClassAndRaceLeavesAtLeast26) {
  const VuldoGlobalRpgRegistryV01 rules = testing::SampleRules();
  ASSERT_EQ(rules.Races.size(), 8u);
  ASSERT_EQ(rules.Classes.size(), 18u);
  const auto loadouts = testing::TestLoadoutRegistry(rules);
  std::int32_t lowest_anywhere = 1000;
  for (const VuldoRaceDefinitionV01& race : rules.Races) {
    for (std::size_t variant = 0; variant < race.VariantBaselines.size(); ++variant) {
      for (const VuldoClassDefinitionV01& character_class : rules.Classes) {
        SCOPED_TRACE(race.OriginalName + (variant ? " female " : " male ") + character_class.OriginalName);
        // The attribute dice at their least and at their most, each over a few thousand generator positions,
        // among which the hit roll of 0 comes up for every die.
        std::int32_t lowest = 1000;
        std::int32_t highest = 0;
        for (const std::int32_t percent : {1, 21}) {
          const EncodedAttributeMap attributes = Rolled(race.VariantBaselines[variant], percent);
          for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
            VuldoRpgRngV01 rng(seed);
            const std::int32_t health =
                Character::CalculateDerivedStats(character_class, attributes, rng).MaximumHealth;
            lowest = std::min(lowest, health);
            highest = std::max(highest, health);
          }
        }
        EXPECT_GE(lowest, 26);
        EXPECT_GT(highest, lowest);
        lowest_anywhere = std::min(lowest_anywhere, lowest);

        // A character made and committed through the creation screens' rules keeps its rolled health.
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
          auto draft = Creation::New(seed);
          draft.Choice.Name = "Ilsa Vorn";
          draft.Choice.RaceId = race.OriginalId;
          draft.Choice.ClassId = character_class.OriginalId;
          draft.Choice.SexVariant = variant == 1;
          draft.Choice.PortraitId = Creation::PortraitId(race.OriginalId, variant == 1, 0);
          Creation::GenerateCandidate(rules, draft);
          draft.AttributePool = 0;
          draft.Confirmed = true;
          const VuldoNewGameStateV01 game = VuldoNewGameLoadoutResolverV01::Commit(draft, loadouts, {});
          EXPECT_GE(game.Rpg.Health, 26);
          EXPECT_EQ(game.Rpg.Health, game.Rpg.Derived.MaximumHealth);
        }
      }
    }
  }
  EXPECT_EQ(lowest_anywhere, 26);
}

}  // namespace
}  // namespace vuldo
