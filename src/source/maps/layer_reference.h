// One word of a map layer interpreted against the level's INF: its kind, the textures it uses with the INF
// entries they point at, the flat it places, its door type or facing, and a note that explains any fallback.
//
// The interpretation is in layer_reference_resolver.h. Texture numbers are reduced modulo 64 before they
// index the INF's voxel texture table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "source/maps/inf_metadata.h"

namespace vuldo {

// The size of the texture number space.
inline constexpr std::int32_t TotalVoxelTextureIds = 64;

struct TextureReferenceMetadata {
  // "Floor", "Chasm", "Side", "Ceiling" or "Door".
  std::string Role;
  // As taken from the word or the INF's special texture map; may be negative or 64 and above.
  std::int32_t TextureId = 0;
  // TextureId modulo 64; absent for a negative id.
  std::optional<std::int32_t> ClampedTextureId;
  std::optional<TextureEntryMetadata> Entry;
  std::optional<std::string> Note;

  bool operator==(const TextureReferenceMetadata&) const = default;
};
VULDO_FIELDS(TextureReferenceMetadata, Role, TextureId, ClampedTextureId, Entry, Note)

struct FlatReferenceMetadata {
  std::int32_t FlatIndex = 0;
  std::optional<FlatEntryMetadata> Entry;
  std::optional<std::string> Note;

  bool operator==(const FlatReferenceMetadata&) const = default;
};
VULDO_FIELDS(FlatReferenceMetadata, FlatIndex, Entry, Note)

struct LayerReferenceMetadata {
  std::int32_t LevelIndex = 0;
  std::string LayerTag;
  std::int32_t Value = 0;
  // "0x" and at least four upper-case hex digits: 0x8A01.
  std::string HexValue;
  // 1 for a cell; the word's frequency in a whole-map resolution.
  std::int32_t Count = 0;
  std::string Kind;
  std::vector<TextureReferenceMetadata> Textures;
  std::optional<FlatReferenceMetadata> Flat;
  // Doors: "Swinging", "Sliding", "Raising" or "SplittingFallback".
  std::optional<std::string> DoorType;
  // Edges: "PositiveZ", "NegativeX", "NegativeZ", "PositiveX"; diagonals: "LeftDiagonal", "RightDiagonal".
  std::optional<std::string> Facing;
  std::optional<std::string> Note;

  bool operator==(const LayerReferenceMetadata&) const = default;
};
VULDO_FIELDS(LayerReferenceMetadata, LevelIndex, LayerTag, Value, HexValue, Count, Kind, Textures, Flat,
             DoorType, Facing, Note)

// One cell of a grid. Cells of one level and layer that hold the same word share one reference.
struct LayerCellReferenceMetadata {
  std::int32_t LevelIndex = 0;
  std::string LayerTag;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::shared_ptr<const LayerReferenceMetadata> Reference;

  bool operator==(const LayerCellReferenceMetadata& other) const {
    return LevelIndex == other.LevelIndex && LayerTag == other.LayerTag && X == other.X && Y == other.Y &&
           (Reference == other.Reference || (Reference && other.Reference && *Reference == *other.Reference));
  }
};

}  // namespace vuldo
