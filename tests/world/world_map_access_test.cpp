/*
 * Pins down when travel is permitted and what a committed trip changes. Access depends on four
 * flags and, in a separate check, on the name of the map family. Two generations of travel code
 * then work on the same runtime state: a committed trip moves the player and reports the minutes
 * spent, while an ordinary refusal comes back as a code in the result.
 */
#include "world/travel/world_map_access.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"
#include "support/world/test_world.h"
#include "world/travel/earlier_travel.h"

namespace vuldo {
namespace {

namespace Access = VuldoWorldMapAccessRuntimeV02;
using C = VuldoWorldMapAccessCodeV02;

TEST(WorldMapAccess, TheFirstDenialWins) {
  // The rows show the order of the flags: place permits travel, monsters near, in water, on a
  // boat. The third row sets both water and boat, and water wins. Refusals for place and for water
  // share one message, so the code is what tells them apart.
  const struct {
    VuldoWorldMapAccessContextV02 Context;
    C Code;
    const char* Message;
  } cases[] = {
      {{false, true, true, true}, C::DeniedFromHere, "You cannot travel from here."},
      {{true, true, true, false}, C::DeniedHostileNearby, "You cannot travel when monsters are near..."},
      {{true, false, true, true}, C::DeniedInWater, "You cannot travel from here."},
      {{true, false, false, true}, C::DeniedOnBoat, "You cannot travel from a boat..."},
      {{true, false, false, false}, C::Allowed, ""},
  };
  for (const auto& c : cases) {
    const auto result = Access::Evaluate(c.Context);
    EXPECT_EQ(result, (VuldoWorldMapAccessResultV02{c.Code, c.Message}));
    EXPECT_EQ(result.Allowed(), c.Code == C::Allowed);
  }
}

TEST(WorldMapAccess, OnlySettlementsAndTheWildernessPermitTravel) {
  for (const char* family :
       {"SETTLEMENT_CITY", "SETTLEMENT_TOWN", "SETTLEMENT_VILLAGE", "WILDERNESS_COMPOSITION_BASE"})
    EXPECT_TRUE(Access::SourceMapFamilyPermitsTravel(family)) << family;
  // Family names match exactly: the lower-case spelling of a permitted one is refused, as is an
  // empty name.
  for (const char* family : {"settlement_city", "", "STARTING_DUNGEON", "PALACE_INTERIOR"})
    EXPECT_FALSE(Access::SourceMapFamilyPermitsTravel(family)) << family;
}

TEST(EarlierTravel, MovesAtAFixedPaceOfTheProvinceMap) {
  VuldoWorldLocationRegistryV01 registry;
  registry.Locations = {{"A", "P", "Alder", 0, 0},
                        {"B", "P", "Birch", 3, 0},
                        {"C", "P", "Cedar", 100, 40},
                        {"D", "Q", "alder field", 0, 0}};
  // Minutes are not plain distance times a rate: ten a unit would give 30 for these 3 units, not
  // 60.
  EXPECT_EQ(VuldoTravelTransactionV01::EstimateMinutes(registry.Locations[0], registry.Locations[1]), 60);
  EXPECT_EQ(VuldoTravelTransactionV01::EstimateMinutes(registry.Locations[0], registry.Locations[2]), 1200);

  VuldoWorldMapRuntimeStateV01 state;
  state.CurrentLocationId = "A";
  state.WorldMinutes = 1000;
  state.SourcePitTicksSinceMinute = 7;
  // The clock goes from 1000 to 1000 + 1200 = 2200. Ticks already counted towards the next minute
  // are kept, so the trip adds whole minutes without resetting them.
  const auto result = VuldoTravelTransactionV01::Commit(state, registry, "C", "EVENT");
  EXPECT_EQ(result, (VuldoTravelResultV01{true, "TRAVEL_COMMITTED", 1200, "A", "C", 1}));
  EXPECT_EQ(state.WorldMinutes, 2200);
  EXPECT_EQ(state.State, VuldoWorldMapStateV01::Arrival);
  EXPECT_EQ(state.SelectedProvinceId, "P");
  EXPECT_EQ(state.SourcePitTicksSinceMinute, 7);
  // The player now stands at C, so the same trip is refused with 0 minutes, and the last number of
  // the result stays at 1.
  EXPECT_EQ(VuldoTravelTransactionV01::Commit(state, registry, "C", ""),
            (VuldoTravelResultV01{false, "ALREADY_AT_DESTINATION", 0, "C", "C", 1}));
  // No location has the id Z, yet the error is the one for ids that are not unique. It is thrown,
  // unlike the refusal above.
  EXPECT_VULDO_ERROR(VuldoTravelTransactionV01::Commit(state, registry, "Z", ""), ErrorKind::InvalidOperation,
                     "WORLD_LOCATION_NOT_UNIQUE:Z");

  // The search ignores case, so "ALD" finds Alder. "alder field" would match as well, but it lies
  // in province Q.
  const auto found = registry.Search("P", "ALD");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->LocationId, "A");
}

TEST(EarlierTravel, TheSecondGenerationTravelsOnlyToRevealedPlaces) {
  const auto& world = testing::TestWorldLocations();
  VuldoWorldMapRuntimeStateV01 state;
  state.CurrentLocationId = testing::TestLocationId(0, 32);
  // The story dungeon where the player stands is not revealed: even a trip to it is refused as such.
  EXPECT_EQ(VuldoTravelTransactionV02::Commit(state, world, testing::TestLocationId(0, 32), "").Code,
            "DESTINATION_NOT_REVEALED_OR_TRAVELABLE");
  // This place counts as revealed although the state was given no revealed ids here, so the check
  // for standing there already is reached.
  state.CurrentLocationId = testing::TestLocationId(0, 0);
  EXPECT_EQ(VuldoTravelTransactionV02::Commit(state, world, testing::TestLocationId(0, 0), "").Code,
            "ALREADY_AT_DESTINATION");
  // (10, 20) to (19, 20) on the province map: 9 apart, 90 minutes.
  const auto result = VuldoTravelTransactionV02::Commit(state, world, testing::TestLocationId(0, 1), "E");
  EXPECT_TRUE(result.Committed);
  EXPECT_EQ(result.MinutesAdvanced, 90);
  EXPECT_EQ(state.CurrentLocationId, testing::TestLocationId(0, 1));
}

}  // namespace
}  // namespace vuldo
