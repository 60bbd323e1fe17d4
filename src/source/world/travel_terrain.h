// TERRAIN.IMG: the continent as 320 x 200 pixels, each naming the terrain family of that point of the world
// map.
//
// 64012 bytes: a 12-byte header whose first four 16-bit words are 0, 0, 320 and 200, then the pixels row by
// row from the top. The seven pixel values 254, 249, 251, 253, 250, 252 and 248 are the families 0 to 6.
// Travel times and the weather read the family of a point. Immutable after loading; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

class VuldoOriginalTravelTerrainV01 {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_ORIGINAL_TRAVEL_TERRAIN_V01";
  static constexpr int Width = 320;
  static constexpr int Height = 200;
  static constexpr int HeaderBytes = 12;
  static constexpr int SourceBytes = 64012;
  static constexpr std::array<std::uint8_t, 7> SourceTerrainBytes = {254, 249, 251, 253, 250, 252, 248};

  // Loads with the identity check against `canonical_sha256`, the release profile's lower-case digest of the
  // file. Invalid data, in order: "TERRAIN_IMG_LENGTH_MISMATCH:<actual>:64012",
  // "TERRAIN_IMG_HEADER_MISMATCH", "TERRAIN_IMG_SHA256_MISMATCH" (also when the profile has no digest),
  // "TERRAIN_IMG_UNKNOWN_SOURCE_PIXEL".
  static VuldoOriginalTravelTerrainV01 LoadCanonical(std::span<const std::uint8_t> source,
                                                     const std::optional<std::string>& canonical_sha256);

  // The family 0 to 6 of a pixel; argument out of range "TERRAIN_IMG_COORDINATE:<x>:<y>" outside the image.
  int TerrainFamilyAt(std::int32_t x, std::int32_t y) const;

 private:
  explicit VuldoOriginalTravelTerrainV01(std::vector<std::uint8_t> pixels) : pixels_(std::move(pixels)) {}

  std::vector<std::uint8_t> pixels_;
};

}  // namespace vuldo
