/*
 * Makes up a small world, encodes it to file bytes and decodes those, so the fixtures pass through
 * the decoders before a test sees them. Both are function-local statics, built on the first call
 * and then shared by constant reference.
 */
#include "support/world/test_world.h"

#include <fmt/format.h>
#include <array>

#include "base/hash/sha256.h"
#include "encoders/world/city_data_writer.h"
#include "encoders/world/terrain_writer.h"
#include "source/world/city_data_decoder.h"

namespace vuldo::testing {
namespace {

std::array<CityDataProvinceToWrite, 9> Provinces() {
  std::array<CityDataProvinceToWrite, 9> provinces;
  for (int p = 0; p < 9; ++p) {
    auto& province = provinces[static_cast<std::size_t>(p)];
    province.Name = fmt::format("Realm {}", p);
    province.ContinentalX = static_cast<std::uint16_t>(p % 3 * 106);
    province.ContinentalY = static_cast<std::uint16_t>(p / 3 * 66);
    province.ContinentalWidth = 100;
    province.ContinentalHeight = 60;
    for (int s = 0; s < 48; ++s) {
      if (p == 8 && s >= 1 && s <= 31) continue;
      auto& location = province.Locations[static_cast<std::size_t>(s)];
      const bool named = p < 8 ? s <= 33 : s == 0;
      if (named) location.Name = fmt::format("Place {}-{}", p, s);
      // The columns wrap after 32 slots: slot 33 stands at x = 10 + 9 * 1 = 19 and y = 20 + 5 * 4
      // = 40.
      location.X = static_cast<std::uint16_t>(10 + 9 * (s % 32));
      location.Y = static_cast<std::uint16_t>(20 + 5 * (s / 8));
      // The cast keeps the low eight bits: slot 47 gives 329, stored as 73.
      location.Flags = static_cast<std::uint8_t>(s * 7);
    }
  }
  return provinces;
}

}  // namespace

const VuldoWorldLocationRegistryV02& TestWorldLocations() {
  static const auto registry = [] {
    const auto bytes = WriteCityData65(Provinces());
    // The digest is computed from the bytes just written, so a change to the provinces needs no
    // stored digest updated.
    return VuldoCityData65DecoderV01::Decode(bytes, Sha256HexLower(bytes));
  }();
  return registry;
}

const VuldoOriginalTravelTerrainV01& TestWorldTerrain() {
  static const auto terrain = [] {
    std::vector<std::uint8_t> families(320 * 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        families[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>((x / 40 + y / 50) % 7);
    const auto bytes = WriteTerrainImg(families);
    return VuldoOriginalTravelTerrainV01::LoadCanonical(bytes, Sha256HexLower(bytes));
  }();
  return terrain;
}

std::string TestLocationId(int province, int slot) {
  // Both numbers are padded to two digits: province 2 and slot 5 end in P02-S05.
  return fmt::format("VULDO-LOCATION-P{:02}-S{:02}", province, slot);
}

}  // namespace vuldo::testing
