// The untextured boxes of a level's graybox prototype: one floor or chasm tile per floor cell, one block per
// wall-like cell of the wall layer, one ceiling block per occupied ceiling cell. Each box carries its cell,
// its layer height, its size in cells, the layer value it came from and the material role by which its
// material binding is found.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "source/maps/level_structure.h"

namespace vuldo {

struct PlaceholderPrimitiveMetadata {
  // "FloorTile", "ChasmTile", "WallBlock", "DoorBlock", "EntityMarker", "CeilingBlock" ...
  std::string Kind;
  // The cell's column, the layer (0 floor, 1 walls, 2 ceiling) and the cell's row.
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Z = 0;
  double Width = 0;
  double Height = 0;
  double Depth = 0;
  std::string SourceLayer;
  std::string SourceKind;
  std::string SourceValueHex;
  // "Floor", "Chasm", "Side", "Door", "Flat" or "Ceiling".
  std::string MaterialRole;

  bool operator==(const PlaceholderPrimitiveMetadata&) const = default;
};
VULDO_FIELDS(PlaceholderPrimitiveMetadata, Kind, X, Y, Z, Width, Height, Depth, SourceLayer, SourceKind,
             SourceValueHex, MaterialRole)

struct VuldoPlaceholderSceneSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t PrimitiveCount = 0;
  std::map<std::string, std::int32_t> PrimitiveKindCounts;

  bool operator==(const VuldoPlaceholderSceneSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoPlaceholderSceneSummaryMetadata, LevelIndex, PrimitiveCount, PrimitiveKindCounts)

struct VuldoPlaceholderScenePlanMetadata {
  std::int32_t LevelIndex = 0;
  // Floor tiles, then wall-layer blocks, then ceiling blocks; each layer by row, then column.
  std::vector<PlaceholderPrimitiveMetadata> Primitives;

  VuldoPlaceholderSceneSummaryMetadata ToSummary() const;

  bool operator==(const VuldoPlaceholderScenePlanMetadata&) const = default;
};
VULDO_FIELDS(VuldoPlaceholderScenePlanMetadata, LevelIndex, Primitives)

namespace VuldoPlaceholderScenePlanner {

// One plan per structure, in order.
std::vector<VuldoPlaceholderScenePlanMetadata> Build(
    const std::vector<VuldoLevelStructureMetadata>& structures);

// "Door" for a door block, "Flat" for an entity marker, "Side" for every other wall-layer block.
std::string ResolveMap1MaterialRole(std::string_view primitive_kind);

}  // namespace VuldoPlaceholderScenePlanner

}  // namespace vuldo
