// Joins a parsed MIF, its layer grids and its INF files into one structure a level, every cell of its FLOR,
// MAP1 and MAP2 grids resolved against the level's INF (level_info_chooser.h).
//
// No check of its own: the cell resolver's refusals of a grid pass through unchanged. A level without grids
// has the header's map size and empty layers.
#pragma once

#include <vector>

#include "source/maps/inf_metadata.h"
#include "source/maps/level_structure.h"
#include "source/maps/mif_layer_grid.h"
#include "source/maps/mif_metadata.h"

namespace vuldo::VuldoLevelStructureBuilder {

// One structure a level of `mif`, in order. `layer_grids` may hold any levels in any order; the first grid of
// a level and tag serves.
std::vector<VuldoLevelStructureMetadata> Build(const MifMetadata& mif,
                                               const std::vector<MifLayerGridMetadata>& layer_grids,
                                               const std::vector<InfMetadata>& info_metadata);

}  // namespace vuldo::VuldoLevelStructureBuilder
