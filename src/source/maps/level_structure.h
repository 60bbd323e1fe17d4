// One level of a classic map with every cell of its three layers resolved against the level's INF, and its
// summary of cell counts by kind.
//
// Built by VuldoLevelStructureBuilder (level_structure_builder.h). The developer probe hashes the summaries,
// so the summary's member names and order are part of its fingerprint.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/json/fields.h"
#include "source/maps/layer_reference.h"

namespace vuldo {

struct LayerKindCountsMetadata {
  std::string LayerTag;
  // Reference kind to number of cells, in byte order of the kind.
  std::map<std::string, std::int32_t> KindCounts;

  bool operator==(const LayerKindCountsMetadata&) const = default;
};
VULDO_FIELDS(LayerKindCountsMetadata, LayerTag, KindCounts)

struct VuldoLevelStructureSummaryMetadata {
  std::int32_t LevelIndex = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t FlorCellCount = 0;
  std::int32_t Map1CellCount = 0;
  std::int32_t Map2CellCount = 0;
  // Always three: "FLOR", "MAP1", "MAP2".
  std::vector<LayerKindCountsMetadata> LayerKindCounts;

  bool operator==(const VuldoLevelStructureSummaryMetadata&) const = default;
};
VULDO_FIELDS(VuldoLevelStructureSummaryMetadata, LevelIndex, Width, Height, FlorCellCount, Map1CellCount,
             Map2CellCount, LayerKindCounts)

struct VuldoLevelStructureMetadata {
  std::int32_t LevelIndex = 0;
  // Those of the first present grid in the order FLOR, MAP1, MAP2; else the MIF header's map size.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Row by row, Y ascending; empty when the level has no grid of that layer.
  std::vector<LayerCellReferenceMetadata> FlorCells;
  std::vector<LayerCellReferenceMetadata> Map1Cells;
  std::vector<LayerCellReferenceMetadata> Map2Cells;

  VuldoLevelStructureSummaryMetadata ToSummary() const;

  bool operator==(const VuldoLevelStructureMetadata&) const = default;
};

}  // namespace vuldo
