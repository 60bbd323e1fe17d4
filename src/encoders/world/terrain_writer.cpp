#include "encoders/world/terrain_writer.h"

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "source/world/travel_terrain.h"

namespace vuldo {

std::vector<std::uint8_t> WriteTerrainImg(std::span<const std::uint8_t> families) {
  using Terrain = VuldoOriginalTravelTerrainV01;
  constexpr std::size_t pixel_count = Terrain::Width * Terrain::Height;
  RequireArgument(families.size() == pixel_count, "families", "TERRAIN_FAMILIES_SIZE_INVALID");

  ByteWriter out(Terrain::SourceBytes);
  out.Write<std::uint16_t>(0);
  out.Write<std::uint16_t>(0);
  out.Write<std::uint16_t>(Terrain::Width);
  out.Write<std::uint16_t>(Terrain::Height);
  out.Write<std::uint16_t>(0);  // compression type 0, no palette
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(pixel_count));
  for (const std::uint8_t family : families) {
    RequireArgument(family < Terrain::SourceTerrainBytes.size(), "families", "TERRAIN_FAMILY_INVALID");
    out.WriteU8(Terrain::SourceTerrainBytes[family]);
  }
  return std::move(out).Take();
}

}  // namespace vuldo
