/*
 * Loads the terrain image only after its length, header, digest and pixel values have passed, then
 * answers lookups from its own copy of the pixels. Loading and lookup map a pixel through the same
 * table, in which a value's position is its family number.
 */
#include "source/world/travel_terrain.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"

namespace vuldo {
namespace {

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return LoadLittleEndian<std::uint16_t>(bytes, offset);
}

// The family of a pixel value, or -1.
int FamilyOf(std::uint8_t value) {
  const auto& table = VuldoOriginalTravelTerrainV01::SourceTerrainBytes;
  const auto found = std::find(table.begin(), table.end(), value);
  // The value 251 stands third in the table, so its family is 2.
  return found == table.end() ? -1 : static_cast<int>(found - table.begin());
}

}  // namespace

VuldoOriginalTravelTerrainV01 VuldoOriginalTravelTerrainV01::LoadCanonical(
    std::span<const std::uint8_t> source, const std::optional<std::string>& canonical_sha256) {
  // Comes first because the header reads and the cut at byte 12 need the full length: 12 + 320 *
  // 200 = 64012.
  RequireData(source.size() == SourceBytes, "TERRAIN_IMG_LENGTH_MISMATCH:{}:{}", source.size(), SourceBytes);
  RequireData(
      U16(source, 0) == 0 && U16(source, 2) == 0 && U16(source, 4) == Width && U16(source, 6) == Height,
      "TERRAIN_IMG_HEADER_MISMATCH");
  // The digest's presence is tested before it is read, so a missing one ends in this error.
  RequireData(canonical_sha256.has_value() && Sha256HexLower(source) == *canonical_sha256,
              "TERRAIN_IMG_SHA256_MISMATCH");
  const std::span<const std::uint8_t> pixels = source.subspan(HeaderBytes);
  RequireData(
      std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t value) { return FamilyOf(value) >= 0; }),
      "TERRAIN_IMG_UNKNOWN_SOURCE_PIXEL");
  return VuldoOriginalTravelTerrainV01(std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
}

int VuldoOriginalTravelTerrainV01::TerrainFamilyAt(std::int32_t x, std::int32_t y) const {
  // Both axes are tested before the index is formed, since x = 320, y = 0 would otherwise yield
  // the first pixel of the second row.
  if (x < 0 || x >= Width || y < 0 || y >= Height) {
    const std::string coordinate = fmt::format("TERRAIN_IMG_COORDINATE:{}:{}", x, y);
    Throw(ErrorKind::ArgumentOutOfRange, coordinate, coordinate);
  }
  // Rows lie one after another: x = 5, y = 2 is pixel 5 + 320 * 2 = 645.
  const std::uint8_t value = pixels_[static_cast<std::size_t>(x + Width * y)];
  const int family = FamilyOf(value);
  RequireData(family >= 0, "TERRAIN_IMG_PIXEL_UNMAPPED:{:02X}", value);
  return family;
}

}  // namespace vuldo
