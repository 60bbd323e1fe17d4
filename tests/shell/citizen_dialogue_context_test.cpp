// What a town's citizens are told of their town: its kind, province, home city, ruler, local race and the
// weather quarter, and nothing outside a settlement.
#include "shell/quests/citizen_dialogue_context.h"

#include <gtest/gtest.h>

#include "base/random/rpg_rng.h"
#include "newgame/game_state.h"
#include "rules/rpg/registry.h"
#include "support/rules/rule_registry_builder.h"
#include "support/world/test_world.h"
#include "world/palaces/palace_registry.h"
#include "world/travel/travel_geography.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

using testing::TestLocationId;
using testing::TestWorldLocations;

// Asks BuildCitizenDialogueFacts for the facts of one location at a time and compares them with
// the registries and the weather they should agree with. Each test goes through FactsAt, which
// moves the player and then builds the facts; an empty optional means that there is nothing to
// tell. The palaces are built once, from the unaltered test world, even when a test passes its own
// changed copy of the locations.
class CitizenDialogueContextTest : public ::testing::Test {
 protected:
  CitizenDialogueContextTest() : palaces_(VuldoPalaceRegistryV01::Build(TestWorldLocations())) {
    game_.CharacterName = "Aldra Venn";
    game_.Rpg.RaceId = 3;
    game_.Rpg.SexVariant = true;
    VuldoRpgRngV01 rng(77);
    // The fixed seed gives the same weather on every run, and it must be set up here because the
    // town test compares the facts with WeatherByBand.
    VuldoOriginalWeatherRuntimeV01::Initialize(game_.Universal.WorldMap, rng);
  }

  // The locations are a parameter so that a test can pass an altered world. The call leaves
  // CurrentLocationId changed in the shared game state.
  std::optional<Conversation::WorldFacts> FactsAt(const VuldoWorldLocationRegistryV02& locations,
                                                  const std::string& location_id) {
    game_.Universal.WorldMap.CurrentLocationId = location_id;
    return BuildCitizenDialogueFacts(game_, {.Locations = &locations,
                                             .Palaces = &palaces_,
                                             .Rules = &testing::TestRuleRegistry(),
                                             .RulerSpeaker = [](const VuldoPalaceDefinitionV01& palace) {
                                               // The speaker's line carries the title in front of
                                               // the name, while the town test expects RulerName to
                                               // be "Orla Brenn" alone, so the builder has to take
                                               // the title off.
                                               return palace.RulerTitle + " Orla Brenn";
                                             }});
  }

  VuldoNewGameStateV01 game_;
  VuldoPalaceRegistryV01 palaces_;
};

TEST_F(CitizenDialogueContextTest, ATownKnowsItsProvinceHomeCityRulerAndWeatherQuarter) {
  const VuldoWorldLocationRegistryV02& world = TestWorldLocations();
  const std::optional<Conversation::WorldFacts> facts = FactsAt(world, TestLocationId(2, 9));
  ASSERT_TRUE(facts.has_value());
  const VuldoWorldLocationDefinitionV02& town = world.Require(TestLocationId(2, 9));
  const VuldoPalaceDefinitionV01& palace = palaces_.Require(town.LocationId);
  EXPECT_EQ(facts->PlayerFullName, "Aldra Venn");
  EXPECT_TRUE(facts->PlayerIsFemale);
  EXPECT_EQ(facts->PlayerRaceId, 3);
  EXPECT_EQ(facts->PlayerRaceName, testing::TestRuleRegistry().Race(3).OriginalName);
  EXPECT_EQ(facts->CityName, "Place 2-9");
  EXPECT_EQ(facts->CityType, "town");
  EXPECT_EQ(facts->ProvinceName, "Realm 2");
  EXPECT_EQ(facts->HomeCityName, "Place 2-0");
  EXPECT_EQ(facts->RulerTitle, palace.RulerTitle);
  EXPECT_EQ(facts->RulerName, "Orla Brenn");
  EXPECT_EQ(facts->LocalRaceId, 2);
  EXPECT_EQ(facts->ProvinceIndex, 2);
  EXPECT_EQ(facts->CitySeed, town.SourceSeed());
  EXPECT_EQ(facts->SourceMapId, town.DestinationMapId);
  // The expected quarter is worked out from the town's point on the continent, so the check still
  // holds if the test world's geography moves.
  const VuldoContinentalPointV01 point = VuldoOriginalTravelRuntimeV03::ContinentalOf(world, town);
  EXPECT_EQ(facts->CityQuarter, VuldoOriginalTravelRuntimeV03::WeatherBand(world, point.X, point.Y));
  ASSERT_EQ(facts->WeatherByQuarter.size(), 36u);
  EXPECT_EQ(facts->WeatherByQuarter[5], game_.Universal.WorldMap.WeatherByBand[5]);
}

TEST_F(CitizenDialogueContextTest, TheCentralProvinceSpeaksWithTheFirstRacesNames) {
  const std::optional<Conversation::WorldFacts> facts = FactsAt(TestWorldLocations(), TestLocationId(8, 0));
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->CityType, "city");
  // Province 2 gives race 2, but province 8 gives race 0, so the local race cannot simply be
  // copied from the province index.
  EXPECT_EQ(facts->LocalRaceId, 0);
  EXPECT_EQ(facts->ProvinceIndex, 8);
}

TEST_F(CitizenDialogueContextTest, OutsideASettlementThereIsNothingToTell) {
  const VuldoWorldLocationRegistryV02& world = TestWorldLocations();
  EXPECT_FALSE(FactsAt(world, TestLocationId(2, 32)).has_value());
  EXPECT_FALSE(FactsAt(world, std::string(VuldoBootstrapLocationId)).has_value());
  EXPECT_FALSE(FactsAt(world, "VULDO-LOCATION-NOWHERE").has_value());
}

TEST_F(CitizenDialogueContextTest, AProvinceWithoutACityStateIsItsTownsOwnHome) {
  // A copy by value, so the demotion below does not reach the world that the other tests read.
  VuldoWorldLocationRegistryV02 world = TestWorldLocations();
  // Turning each city state of province 4 into a town leaves the province with no home city to
  // find, and the town's own name has to stand in.
  for (VuldoWorldLocationDefinitionV02& location : world.Locations)
    if (location.ProvinceIndex == 4 && location.LocationClass == VuldoWorldLocationClassV02::CityState)
      location.LocationClass = VuldoWorldLocationClassV02::Town;
  const std::optional<Conversation::WorldFacts> facts = FactsAt(world, TestLocationId(4, 20));
  ASSERT_TRUE(facts.has_value());
  EXPECT_EQ(facts->HomeCityName, "Place 4-20");
}

}  // namespace
}  // namespace vuldo
