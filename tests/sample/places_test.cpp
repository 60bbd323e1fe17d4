#include "sample/world/places.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/hash/sha256.h"
#include "classic_ui/screens/map_screens.h"
#include "sample/pictures/painters.h"
#include "sample/pictures/picture_catalog.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "sample/texts/main_quest.h"
#include "sample/world/place_names.h"
#include "source/world/city_data_decoder.h"
#include "source/world/continental.h"
#include "source/world/race_map_mask.h"
#include "source/world/travel_terrain.h"
#include "world/palaces/palace_registry.h"
#include "world/travel/travel_geography.h"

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

// The palace map that the game gives a settlement, by its continental position.
int PalaceVariantOf(const VuldoWorldLocationRegistryV02& registry,
                    const VuldoWorldLocationDefinitionV02& location) {
  const VuldoContinentalPointV01 point =
      Continental(registry.Provinces[static_cast<std::size_t>(location.ProvinceIndex)], location);
  return VuldoPalaceRegistryV01::ResolveTemplateVariant(point.X, point.Y, location.AuthoredFlags);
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
        ++served[family][PalaceVariantOf(registry, location) - 1];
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

// The provinces' rectangles on the continent overlap, and a place takes the weather of the lowest-numbered
// province whose rectangle holds it: every place, settlement or dungeon, must lie under its own province's
// weather, or a desert town would take its neighbour's snow.
TEST(SamplePlaces, EveryPlaceLiesUnderItsOwnProvincesWeather) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    const VuldoWorldLocationRegistryV02 registry = DecodeCityData(CityDataOf(seed));
    for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
      if (location.IsBootstrapLocation || !location.Active()) continue;
      const VuldoContinentalPointV01 point = VuldoOriginalTravelRuntimeV03::ContinentalOf(registry, location);
      const std::int32_t band = VuldoOriginalTravelRuntimeV03::FindWeatherBand(registry, point.X, point.Y);
      EXPECT_EQ(band == VuldoOriginalTravelRuntimeV03::NoProvinceWeatherBand ? -1 : band / 4,
                location.ProvinceIndex)
          << location.LocationId << " " << location.SourceName << " at " << point.X << "," << point.Y;
    }
  }
}

// The world map marks a place on the continent at its province map position scaled into its province's
// rectangle, and the rectangles overlap: every place's mark must stand on its own province's painted land,
// as the continent's masks hold it, and not on a neighbour's or in the sea.
TEST(SamplePlaces, EveryPlacesMarkStandsOnItsOwnProvincesLand) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    SampleContext context;
    context.Seed = seed;
    AddSampleWorldLists(context);
    AddCityDataAndTerrain(context);
    const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, "VELMARRA.MNU");
    SamplePaintInput input{entry, context.World, context.Random(entry.Name)};
    const SamplePainting painting = entry.Painter(input);
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(VuldoClassicRaceMapMaskV01::DataOffset);
    bytes->insert(bytes->end(), painting.Trailer->Bytes.begin(), painting.Trailer->Bytes.end());
    const VuldoClassicRaceMapMaskV01 mask(bytes);
    const VuldoWorldLocationRegistryV02 registry = DecodeCityData(context.Files);
    for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
      if (location.IsBootstrapLocation || !location.Active()) continue;
      const VuldoContinentalPointV01 point = VuldoOriginalTravelRuntimeV03::ContinentalOf(registry, location);
      EXPECT_EQ(mask.ProvinceAt(point.X, point.Y), location.ProvinceIndex)
          << location.LocationId << " " << location.SourceName << " at " << point.X << "," << point.Y;
    }
  }
}

// The world map draws each place's icon centred on its position over the province map, and the "Local Map"
// and "World Map" tabs and the three buttons over both: an icon under one of them is hidden from a player
// who has not searched for it. The province map's picture writes the province's name on a plate, which an
// icon, or the ticks round the place where the player stands, would cover.
TEST(SamplePlaces, NoPlacesIconLiesUnderTheWorldMapsTabsButtonsOrNamePlate) {
  namespace maps = VuldoClassicMapLayoutV01;
  const VuldoNativeRectV01 covers[] = {
      maps::MapLocalTabRectangle, maps::MapWorldTabRectangle, maps::WorldMapSearchButtonRectangle,
      maps::WorldMapTravelButtonRectangle, maps::WorldMapExitButtonRectangle};
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    SampleContext context;
    context.Seed = seed;
    AddSampleWorldLists(context);
    AddCityDataAndTerrain(context);
    const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(context.World);
    std::vector<std::pair<int, int>> icon_sizes;
    for (const char* name : {"CITY.IMG", "TOWN.IMG", "VILLAGE.IMG", "DUNGEON.IMG"}) {
      const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
      SamplePaintInput input{entry, context.World, context.Random(entry.Name)};
      const SamplePainting painting = entry.Painter(input);
      icon_sizes.emplace_back(painting.Frames.at(0).Width, painting.Frames.at(0).Height);
    }
    std::array<VuldoNativeRectV01, SampleProvinceCount> plates;
    for (int province = 0; province < SampleProvinceCount; ++province)
      plates[static_cast<std::size_t>(province)] = SampleProvinceNamePlate(
          context.World.Provinces[static_cast<std::size_t>(province)].Name, province, context.World.Places);
    const VuldoWorldLocationRegistryV02 registry = DecodeCityData(context.Files);
    for (const VuldoWorldLocationDefinitionV02& location : registry.Locations) {
      if (location.IsBootstrapLocation || !location.Active()) continue;
      SCOPED_TRACE(fmt::format("{} {} at {},{}", location.LocationId, location.SourceName, location.WorldX,
                               location.WorldY));
      const auto [width, height] = icon_sizes.at(static_cast<std::size_t>(location.LocationClass));
      const VuldoNativeRectV01 icon{location.WorldX - width / 2, location.WorldY - height / 2, width, height};
      for (const VuldoNativeRectV01& cover : covers) EXPECT_FALSE(icon.Overlaps(cover));
      const VuldoNativeRectV01& plate = plates.at(static_cast<std::size_t>(location.ProvinceIndex));
      EXPECT_FALSE(icon.Overlaps(plate));
      for (const VuldoNativeRectV01& tick :
           VuldoClassicMapScreensV01::YouAreHereTicks(location.WorldX, location.WorldY, {}))
        EXPECT_FALSE(tick.Overlaps(plate));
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
    ++served[family][PalaceVariantOf(registry, location) - 1];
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

// The giver of a ruler's stage is the ruler whom the game seats in that city's palace: a lord's city has a
// man on its throne and a lady's a woman, on every seed, and the move that seats them leaves every other
// place where it was.
TEST(SamplePlaces, EveryRulerGiverRulesAPalaceOfTheGiversSex) {
  std::array<std::optional<bool>, SampleStageCount> unmoved;
  const std::array<std::optional<bool>, SampleStageCount> male = SampleRulerGiversMale();
  EXPECT_EQ(std::ranges::count(male, std::optional<bool>(true)), 2);
  EXPECT_EQ(std::ranges::count(male, std::optional<bool>(false)), 1);
  int moved = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    SampleContext context;
    context.Seed = seed;
    AddSampleWorldLists(context);
    AddCityDataAndTerrain(context);
    const SampleMainQuest quest = MakeSampleMainQuest(context.World);
    const VuldoPalaceRegistryV01 palaces = VuldoPalaceRegistryV01::Build(DecodeCityData(context.Files));
    for (const SampleMainStage& stage : quest.Stages) {
      if (stage.GiverRole != "RULER") continue;
      const VuldoPalaceDefinitionV01& palace =
          palaces.Require(fmt::format("VULDO-LOCATION-P{:02}-S00", stage.Number - 1));
      EXPECT_EQ(palace.LocationName, stage.GiverCity);
      const bool lord = stage.GiverName.starts_with("Lord ");
      EXPECT_TRUE(lord || stage.GiverName.starts_with("Lady ")) << stage.GiverName;
      EXPECT_EQ(palace.RulerIsMale, lord) << stage.GiverName << " in " << palace.RulerTitle;
    }

    const std::vector<SamplePlace> drawn = MakeSamplePlaces(seed, context.World.Provinces, unmoved);
    ASSERT_EQ(drawn.size(), context.World.Places.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      const SamplePlace& a = drawn[i];
      const SamplePlace& b = context.World.Places[i];
      EXPECT_EQ(a.Flags, b.Flags);
      if (a.X == b.X && a.Y == b.Y) continue;
      ++moved;
      EXPECT_EQ(a.Slot, 0);
      EXPECT_TRUE(male[a.Province].has_value()) << a.Name;
    }
  }
  // About half the cities of the three rulers stand wrong as drawn.
  EXPECT_GT(moved, 6);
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
