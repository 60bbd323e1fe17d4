/*
 * Writes each province as its name, four 16-bit values and its locations in array order, with no
 * counts or separators between them. Every name takes a field of the same width, so all records
 * are equally long.
 */
#include "encoders/world/city_data_writer.h"

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {
namespace {

namespace Layout = VuldoCityData65DecoderV01;

// The length must be checked before the copy, which would otherwise run past `field`. Shorter
// names are filled up with zero bytes, an empty one is all zeros, and one of full length has no
// terminator.
void WriteName(ByteWriter& out, const std::string& name) {
  bool valid = name.size() <= Layout::NameBytes && (name.empty() || name.back() != ' ');
  for (const char c : name) valid = valid && c >= 0x20 && c <= 0x7E;
  if (!valid) Throw(ErrorKind::Argument, "CITYDATA_NAME_INVALID:" + name, "provinces");
  std::uint8_t field[Layout::NameBytes] = {};
  std::copy(name.begin(), name.end(), field);
  out.WriteBytes(field);
}

}  // namespace

std::vector<std::uint8_t> WriteCityData65(const std::array<CityDataProvinceToWrite, 9>& provinces) {
  ByteWriter out(Layout::SourceBytes);
  for (const CityDataProvinceToWrite& province : provinces) {
    WriteName(out, province.Name);
    out.Write<std::uint16_t>(province.ContinentalX);
    out.Write<std::uint16_t>(province.ContinentalY);
    out.Write<std::uint16_t>(province.ContinentalWidth);
    out.Write<std::uint16_t>(province.ContinentalHeight);
    for (const CityDataLocationToWrite& location : province.Locations) {
      WriteName(out, location.Name);
      out.Write<std::uint16_t>(location.X);
      out.Write<std::uint16_t>(location.Y);
      out.WriteU8(location.Flags);
    }
  }
  return std::move(out).Take();
}

}  // namespace vuldo
