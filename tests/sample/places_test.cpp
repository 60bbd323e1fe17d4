#include "sample/world/places.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "base/hash/sha256.h"
#include "sample/steps.h"
#include "sample/world/place_names.h"
#include "source/world/city_data_decoder.h"
#include "source/world/travel_terrain.h"

namespace vuldo {
namespace {

// The world lists and the city data and terrain of one seed, without the rest of the world.
SampleFileSet CityDataOf(std::uint32_t seed) {
  SampleContext context;
  context.Seed = seed;
  AddSampleWorldLists(context);
  AddCityDataAndTerrain(context);
  return std::move(context.Files);
}

VuldoWorldLocationRegistryV02 DecodeCityData(const SampleFileSet& files) {
  const SampleFile* city_data = files.Find("CITYDATA.65");
  EXPECT_NE(city_data, nullptr);
  return VuldoCityData65DecoderV01::Decode(city_data->Bytes, Sha256HexLower(city_data->Bytes));
}

TEST(SamplePlaces, EverySeedGivesTheSlotsThatTheGameCountsAndServesEveryPalace) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const VuldoWorldLocationRegistryV02 registry = DecodeCityData(CityDataOf(seed));
    int active = 0, named = 0, settlements = 0;
    int served[3][3] = {};
    std::set<std::string> reduced;
    std::map<int, std::vector<std::pair<int, int>>> positions;
    std::set<std::pair<int, int>> raw;
    for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
      if (location.IsBootstrapLocation || !location.Active()) continue;
      ++active;
      if (!location.SourceName.empty()) {
        ++named;
        EXPECT_FALSE(BrokenPlaceNameRule(location.SourceName)) << location.SourceName;
        EXPECT_TRUE(reduced.insert(ReducedPlaceName(location.SourceName)).second) << location.SourceName;
      }
      if (location.SourceSlot < 32) {
        ++settlements;
        const int family = location.SourceSlot < 8 ? 0 : location.SourceSlot < 16 ? 1 : 2;
        ++served[family][SamplePalaceVariant(location.WorldX, location.WorldY, location.AuthoredFlags) - 1];
      }
      EXPECT_TRUE(SamplePositionFits(location.WorldX, location.WorldY));
      EXPECT_TRUE(raw.emplace(location.WorldX, location.WorldY).second);
      for (const auto& [x, y] : positions[location.ProvinceIndex]) {
        EXPECT_FALSE(std::abs(x - location.WorldX) < 18 && std::abs(y - location.WorldY) < 13)
            << location.LocationId;
      }
      positions[location.ProvinceIndex].emplace_back(location.WorldX, location.WorldY);
    }
    EXPECT_EQ(active, 401);
    EXPECT_EQ(named, 273);
    EXPECT_EQ(settlements, 257);
    for (const auto& palace_family : served) {
      for (int count : palace_family) EXPECT_GE(count, 2);
    }
  }
}

TEST(SamplePlaces, TheSeedMovesMinorPlacesButNotTheStoryNames) {
  const VuldoWorldLocationRegistryV02 one = DecodeCityData(CityDataOf(1));
  const VuldoWorldLocationRegistryV02 two = DecodeCityData(CityDataOf(2));
  int moved = 0;
  for (std::size_t i = 0; i < one.Locations.size(); ++i) {
    const auto& a = one.Locations[i];
    const auto& b = two.Locations[i];
    if (a.SourceSlot == 0 || a.SourceSlot == 32 || a.SourceSlot == 33) {
      EXPECT_EQ(a.SourceName, b.SourceName);
    } else if (a.SourceName != b.SourceName) {
      ++moved;
    }
  }
  EXPECT_GT(moved, 200);
  EXPECT_EQ(one.Locations[8 * 48].SourceName, "Castrel");
}

TEST(SamplePlaces, EveryPalaceMapServesTwoSettlementsAndClimatesCoverAllThreeGroups) {
  const SampleFileSet files = CityDataOf(1);
  const VuldoWorldLocationRegistryV02 registry = DecodeCityData(files);
  const SampleFile* terrain_file = files.Find("TERRAIN.IMG");
  ASSERT_NE(terrain_file, nullptr);
  const auto terrain =
      VuldoOriginalTravelTerrainV01::LoadCanonical(terrain_file->Bytes, Sha256HexLower(terrain_file->Bytes));
  int served[3][3] = {};
  std::set<int> climates;
  for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
    if (location.IsBootstrapLocation || !location.Active() || location.SourceSlot >= 32) continue;
    const int family = location.SourceSlot < 8 ? 0 : location.SourceSlot < 16 ? 1 : 2;
    ++served[family][SamplePalaceVariant(location.WorldX, location.WorldY, location.AuthoredFlags) - 1];
    climates.insert(VuldoOriginalTravelTerrainV01::SourceTerrainBytes[terrain.TerrainFamilyAt(
        location.WorldX, location.WorldY)]);
  }
  for (const auto& family : served) {
    for (int count : family) EXPECT_GE(count, 2);
  }
  EXPECT_TRUE(climates.contains(253));
  EXPECT_TRUE(climates.contains(249) || climates.contains(250));
  EXPECT_TRUE(climates.contains(248) || climates.contains(251) || climates.contains(254));
}

TEST(SamplePlaceNames, RefusesNamesThatCannotBeSaidOrStored) {
  const struct {
    const char* Name;
    bool Good;
  } cases[] = {
      {"Castrel", true},        {"Wenral Stilts", true},
      {"Ulthren Hollow", true}, {"Ishdah Well", true},
      {"Takpta", false},        {"Mirmir", false},
      {"Briiol", false},        {"Vosssel", false},
      {"Aeiou", false},         {"A Very Long Name Indeed", false},
      {"Castrel ", false},      {"9Gates", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(!BrokenPlaceNameRule(c.Name).has_value(), c.Good);
  }
}

TEST(SamplePlaceNames, JoinedChunksMayRepeatASyllableButKeepEveryOtherRule) {
  EXPECT_TRUE(BrokenPlaceNameRule("Mirara").has_value());
  EXPECT_FALSE(BrokenJoinRule("Mirara").has_value());
  EXPECT_TRUE(BrokenJoinRule("Haldstead").has_value());
  EXPECT_TRUE(BrokenJoinRule("Mistwater").has_value());
}

}  // namespace
}  // namespace vuldo
