// The sample world's distances, measured with the travel rules: some trips must take three weeks or more, so
// that the long-trip roll and the quest deadlines that follow from it are exercised.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/hash/sha256.h"
#include "base/random/rpg_rng.h"
#include "sample/steps.h"
#include "source/world/city_data_decoder.h"
#include "source/world/travel_terrain.h"
#include "world/travel/travel_runtime.h"
#include "world/weather/weather.h"

namespace vuldo {
namespace {

TEST(SampleTravel, SomeTripsBetweenSettlementsTakeThreeWeeksOrMore) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    SampleContext context;
    context.Seed = seed;
    AddSampleWorldLists(context);
    AddCityDataAndTerrain(context);
    const auto& city_data = context.Files.Find("CITYDATA.65")->Bytes;
    const auto& terrain_bytes = context.Files.Find("TERRAIN.IMG")->Bytes;
    const auto registry = VuldoCityData65DecoderV01::Decode(city_data, Sha256HexLower(city_data));
    const auto terrain =
        VuldoOriginalTravelTerrainV01::LoadCanonical(terrain_bytes, Sha256HexLower(terrain_bytes));

    VuldoWorldMapRuntimeStateV01 state;
    state.WorldMinutes = 346320;
    VuldoRpgRngV01 rng(seed | 1u);
    VuldoOriginalWeatherRuntimeV01::Initialize(state, rng);

    std::vector<std::string> settlements;
    for (const auto& location : registry.Locations)
      if (location.IsTravelDestination() && location.SourceSlot < 32)
        settlements.push_back(location.LocationId);
    ASSERT_FALSE(settlements.empty());

    std::int32_t longest = 0;
    std::int32_t long_trips = 0;
    std::int64_t trips = 0;
    for (const auto& origin : settlements) {
      state.CurrentLocationId = origin;
      for (const auto& destination : settlements) {
        if (destination == origin) continue;
        const std::int32_t days =
            VuldoOriginalTravelRuntimeV03::QuestRouteDays(state, registry, terrain, destination);
        longest = std::max(longest, days);
        long_trips += days >= 21 ? 1 : 0;
        ++trips;
      }
    }
    EXPECT_GE(longest, 21);
    EXPECT_GT(long_trips, 0);
    // Neighbours stay close: not every trip is a long one.
    EXPECT_LT(long_trips, trips);
  }
}

}  // namespace
}  // namespace vuldo
