/*
 * Replaces each family number by its byte from the terrain table and hands the resulting picture
 * to `WriteImg` with compression 0 and no palette.
 */
#include "encoders/world/terrain_writer.h"

#include "base/error.h"
#include "encoders/still_writers.h"
#include "source/world/travel_terrain.h"

namespace vuldo {

std::vector<std::uint8_t> WriteTerrainImg(std::span<const std::uint8_t> families) {
  using Terrain = VuldoOriginalTravelTerrainV01;
  RequireArgument(families.size() == Terrain::Width * Terrain::Height, "families",
                  "TERRAIN_FAMILIES_SIZE_INVALID");
  IndexedPictureToWrite picture{Terrain::Width, Terrain::Height, 0, 0, {}};
  picture.Indices.reserve(families.size());
  for (const std::uint8_t family : families) {
    // The family is the index into the table, so it must be checked before the lookup.
    RequireArgument(family < Terrain::SourceTerrainBytes.size(), "families", "TERRAIN_FAMILY_INVALID");
    picture.Indices.push_back(Terrain::SourceTerrainBytes[family]);
  }
  return WriteImg(picture, 0);
}

}  // namespace vuldo
