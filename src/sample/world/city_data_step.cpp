// CITYDATA.65 and TERRAIN.IMG: the world's places and the land they stand on.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "encoders/world/city_data_writer.h"
#include "encoders/world/terrain_writer.h"
#include "sample/steps.h"
#include "source/world/travel_terrain.h"

namespace vuldo {
namespace {

// Each province's terrain pixel, by its landscape in world.md: 248, 251 and 254 are temperate, 249 and 250
// mountains, 252 and 253 desert.
constexpr std::array<std::uint8_t, SampleProvinceCount> ProvinceTerrain = {
    249,  // Corvath: pine hills
    252,  // Sundral: steppe and mesas
    250,  // Frelund: moors and fells
    251,  // Qeldmoor: fens
    254,  // Pellucia: bays and vineyards
    248,  // Lirrafen: forest
    253,  // Kharoun: dunes
    251,  // Vossmere: marsh lowlands
    248,  // Castrel: farmland
};

int FamilyOf(std::uint8_t pixel) {
  const auto& bytes = VuldoOriginalTravelTerrainV01::SourceTerrainBytes;
  return static_cast<int>(std::find(bytes.begin(), bytes.end(), pixel) - bytes.begin());
}

// The province that owns a continental point: of the rectangles that hold it, the one whose centre is
// nearest; outside them all, the nearest centre.
int ProvinceAt(const SampleWorldLists& world, int x, int y) {
  int best = 0;
  long best_distance = -1;
  bool best_inside = false;
  for (int p = 0; p < SampleProvinceCount; ++p) {
    const SampleProvince& province = world.Provinces[p];
    const bool inside = x >= province.X && x < province.X + province.Width && y >= province.Y &&
                        y < province.Y + province.Height;
    const long dx = 2L * x - (2L * province.X + province.Width);
    const long dy = 2L * y - (2L * province.Y + province.Height);
    const long distance = dx * dx + dy * dy;
    if ((inside && !best_inside) ||
        (inside == best_inside && (best_distance < 0 || distance < best_distance))) {
      best = p;
      best_distance = distance;
      best_inside = inside;
    }
  }
  return best;
}

std::vector<std::uint8_t> TerrainFamilies(const SampleWorldLists& world) {
  constexpr int Width = VuldoOriginalTravelTerrainV01::Width;
  constexpr int Height = VuldoOriginalTravelTerrainV01::Height;
  std::vector<std::uint8_t> families(Width * Height);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x)
      families[y * Width + x] = static_cast<std::uint8_t>(FamilyOf(ProvinceTerrain[ProvinceAt(world, x, y)]));
  }
  // A settlement's climate is read at its position on its own province map, as if that were continental:
  // every place's pixel carries its province's terrain. Positions are unique across the world, so no two
  // stamps meet.
  for (const SamplePlace& place : world.Places)
    families[place.Y * Width + place.X] =
        static_cast<std::uint8_t>(FamilyOf(ProvinceTerrain[place.Province]));
  return families;
}

std::array<CityDataProvinceToWrite, SampleProvinceCount> CityDataProvinces(const SampleWorldLists& world) {
  std::array<CityDataProvinceToWrite, SampleProvinceCount> provinces;
  for (int p = 0; p < SampleProvinceCount; ++p) {
    const SampleProvince& province = world.Provinces[p];
    provinces[p].Name = province.Name;
    provinces[p].ContinentalX = province.X;
    provinces[p].ContinentalY = province.Y;
    provinces[p].ContinentalWidth = province.Width;
    provinces[p].ContinentalHeight = province.Height;
  }
  for (const SamplePlace& place : world.Places)
    provinces[place.Province].Locations[place.Slot] = {place.Name, place.X, place.Y, place.Flags};
  return provinces;
}

}  // namespace

void AddCityDataAndTerrain(SampleContext& context) {
  context.Files.Add("CITYDATA.65", WriteCityData65(CityDataProvinces(context.World)), SampleFilePlace::Loose);
  context.Files.Add("TERRAIN.IMG", WriteTerrainImg(TerrainFamilies(context.World)), SampleFilePlace::Loose);
}

}  // namespace vuldo
