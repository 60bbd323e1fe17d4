// Writes CITYDATA.65: nine province records, each a header and 48 location records (see
// `source/world/city_data_decoder.h`).
//
// Names are printable ASCII of at most 20 characters without trailing blanks, which the reader would drop.
// The same input gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vuldo {

struct CityDataLocationToWrite {
  std::string Name;
  std::uint16_t X = 0;
  std::uint16_t Y = 0;
  std::uint8_t Flags = 0;
};

struct CityDataProvinceToWrite {
  std::string Name;
  std::uint16_t ContinentalX = 0;
  std::uint16_t ContinentalY = 0;
  std::uint16_t ContinentalWidth = 0;
  std::uint16_t ContinentalHeight = 0;
  std::array<CityDataLocationToWrite, 48> Locations;
};

// Argument error "CITYDATA_NAME_INVALID:<name>" for a name the format cannot hold.
std::vector<std::uint8_t> WriteCityData65(const std::array<CityDataProvinceToWrite, 9>& provinces);

}  // namespace vuldo
