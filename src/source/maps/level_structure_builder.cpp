/*
 * Build walks the MIF's levels, picks one INF for each, finds its three grids by level index and
 * tag, and has the cell resolver expand those that exist. ToSummary later reduces such a structure
 * to cell counts by tallying the kinds of the resolved references, so it needs neither the grids
 * nor the INF again.
 */
#include "source/maps/level_structure_builder.h"

#include "source/maps/layer_reference_resolver.h"
#include "source/maps/level_info_chooser.h"

namespace vuldo {
namespace {

// A linear scan that returns a pointer into `grids`, or null when no grid fits; Build reads it
// while the caller's vector is still alive.
const MifLayerGridMetadata* FindGrid(const std::vector<MifLayerGridMetadata>& grids, std::int32_t level_index,
                                     std::string_view layer_tag) {
  for (const MifLayerGridMetadata& grid : grids) {
    if (grid.LevelIndex == level_index && grid.LayerTag == layer_tag) return &grid;
  }
  return nullptr;
}

std::vector<LayerCellReferenceMetadata> ResolveOptionalGrid(std::int32_t level_index,
                                                            std::string_view layer_tag,
                                                            const MifLayerGridMetadata* grid,
                                                            const InfMetadata* inf) {
  // A missing layer has to stop here: it is a normal case that gives no cells, whereas the cell
  // resolver needs real dimensions.
  if (!grid) return {};
  return LayerCellResolver::ResolveCells(level_index, layer_tag, grid->Width, grid->Height, grid->Words, inf);
}

LayerKindCountsMetadata MakeKindCounts(std::string_view layer_tag,
                                       const std::vector<LayerCellReferenceMetadata>& cells) {
  LayerKindCountsMetadata counts{.LayerTag = std::string(layer_tag)};
  // Counts cells, not distinct references: three cells that share one Wall reference add 3 to
  // Wall. Each cell must hold a reference, as those from ResolveCells do.
  for (const LayerCellReferenceMetadata& cell : cells) ++counts.KindCounts[cell.Reference->Kind];
  return counts;
}

}  // namespace

VuldoLevelStructureSummaryMetadata VuldoLevelStructureMetadata::ToSummary() const {
  return {.LevelIndex = LevelIndex,
          .Width = Width,
          .Height = Height,
          .FlorCellCount = static_cast<std::int32_t>(FlorCells.size()),
          .Map1CellCount = static_cast<std::int32_t>(Map1Cells.size()),
          .Map2CellCount = static_cast<std::int32_t>(Map2Cells.size()),
          .LayerKindCounts = {MakeKindCounts("FLOR", FlorCells), MakeKindCounts("MAP1", Map1Cells),
                              MakeKindCounts("MAP2", Map2Cells)}};
}

std::vector<VuldoLevelStructureMetadata> VuldoLevelStructureBuilder::Build(
    const MifMetadata& mif, const std::vector<MifLayerGridMetadata>& layer_grids,
    const std::vector<InfMetadata>& info_metadata) {
  const LevelInfoChooser chooser(info_metadata);
  std::vector<VuldoLevelStructureMetadata> structures;
  structures.reserve(mif.Levels.size());
  for (const MifLevelMetadata& level : mif.Levels) {
    const InfMetadata* inf = chooser.ForLevel(&level);
    const MifLayerGridMetadata* flor = FindGrid(layer_grids, level.Index, "FLOR");
    const MifLayerGridMetadata* map1 = FindGrid(layer_grids, level.Index, "MAP1");
    const MifLayerGridMetadata* map2 = FindGrid(layer_grids, level.Index, "MAP2");
    // The size comes from one grid, but each layer is resolved with its own grid's dimensions, so
    // a cell count matches Width x Height just where the grids agree in size.
    const MifLayerGridMetadata* sized = flor ? flor : map1 ? map1 : map2;

    VuldoLevelStructureMetadata structure{
        .LevelIndex = level.Index,
        .Width = sized ? sized->Width : mif.Header.MapWidth,
        .Height = sized ? sized->Height : mif.Header.MapHeight,
    };
    structure.FlorCells = ResolveOptionalGrid(level.Index, "FLOR", flor, inf);
    structure.Map1Cells = ResolveOptionalGrid(level.Index, "MAP1", map1, inf);
    structure.Map2Cells = ResolveOptionalGrid(level.Index, "MAP2", map2, inf);
    structures.push_back(std::move(structure));
  }
  return structures;
}

}  // namespace vuldo
