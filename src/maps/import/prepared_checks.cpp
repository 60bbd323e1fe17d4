/*
 * Refuses a composed map whose logical levels, layer grids, overrides or supplemental files
 * disagree, and turns an accepted logical map into the MIF that stands for it.
 * BuildPreparedLogicalMif runs ValidatePreparedLogicalMap before it copies a value, so a refused
 * map yields no MIF. ValidatePreparedLayers takes the level indexes of the MIF it is given as the
 * reference for grids and interaction overrides, so that MIF must already be the one the import
 * will use. No state is kept between calls, and the first failed requirement ends the check.
 */
#include "maps/import/prepared_checks.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/request_checks.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

// Repeated indexes are kept, so comparing the result with another sorted list also catches a level
// that is listed twice.
std::vector<std::int32_t> SortedLevelIndexes(const MifMetadata& mif) {
  std::vector<std::int32_t> indexes;
  for (const MifLevelMetadata& level : mif.Levels) indexes.push_back(level.Index);
  std::sort(indexes.begin(), indexes.end());
  return indexes;
}

}  // namespace

void ValidatePreparedLogicalMap(const VuldoNormalizedMapImportRequestV02& request,
                                const VuldoPreparedLogicalMapV01& logical_map) {
  RequireData(request.SourceKind == "PROCEDURAL_MAP_INSTANCE",
              "A prepared logical-map override requires PROCEDURAL_MAP_INSTANCE ownership.");
  std::vector<std::int32_t> indexes;
  bool levels_named = true;
  for (const VuldoPreparedLogicalLevelV01& level : logical_map.Levels) {
    indexes.push_back(level.LevelIndex);
    levels_named = levels_named && !IsBlank(level.InfoReference) && !IsBlank(level.SourceIdentity);
  }
  std::sort(indexes.begin(), indexes.end());
  // After sorting, each index must equal its position: 2, 0, 1 passes, while 0, 2 and 0, 0, 1 both
  // fail at position 1.
  bool dense = true;
  for (std::size_t i = 0; i < indexes.size(); ++i)
    dense = dense && indexes[i] == static_cast<std::int32_t>(i);
  const bool has_start_level =
      std::find(indexes.begin(), indexes.end(), logical_map.StartingLevelIndex) != indexes.end();
  // An empty level list would leave both `dense` and `levels_named` true, so it needs its own
  // test.
  RequireData(logical_map.Width > 0 && logical_map.Height > 0 && !logical_map.Levels.empty() &&
                  !IsBlank(logical_map.Authority) && logical_map.StartPoints.size() == 4 && dense &&
                  levels_named && has_start_level,
              "Prepared logical-map identity, extent, levels, start points, or authority are invalid.");
  // A cell is 128 units wide. The product is taken in 64 bits so that a large width cannot
  // overflow; a width of 64 gives 8192, making 8191 the last X inside.
  const std::int64_t max_x = std::int64_t{logical_map.Width} * 128;
  const std::int64_t max_y = std::int64_t{logical_map.Height} * 128;
  for (const MifStartPointMetadata& point : logical_map.StartPoints) {
    const bool inside = point.Index >= 0 && point.Index <= 3 && point.X >= 0 && point.X < max_x &&
                        point.Y >= 0 && point.Y < max_y;
    // Each point carries its position twice, in units and in cells. The cells must be what the
    // parser would derive from the units, with a small tolerance for floating-point rounding.
    const bool consistent = std::abs(point.PrismX - MifParser::StartPointCells(point.X)) <= 0.000001 &&
                            std::abs(point.PrismY - MifParser::StartPointCells(point.Y)) <= 0.000001;
    RequireData(inside && consistent,
                "Prepared logical-map start point is outside the logical map or internally inconsistent.");
  }
}

MifMetadata BuildPreparedLogicalMif(const VuldoNormalizedMapImportRequestV02& request,
                                    const MifMetadata& primary,
                                    const VuldoPreparedLogicalMapV01& logical_map) {
  ValidatePreparedLogicalMap(request, logical_map);
  MifMetadata mif;
  mif.Filename = primary.Filename;
  // The whole header is copied first and then partly overwritten, so the fields not replaced below
  // keep the primary MIF's values. Copying later would undo the replacements.
  mif.Header = primary.Header;
  mif.Header.StartPoints = logical_map.StartPoints;
  mif.Header.StartingLevelIndex = logical_map.StartingLevelIndex;
  mif.Header.LevelCountInHeader = static_cast<std::int32_t>(logical_map.Levels.size());
  mif.Header.MapWidth = logical_map.Width;
  mif.Header.MapHeight = logical_map.Height;
  // The input may list its levels in any order. As the indexes are dense, sorting a copy makes
  // each level's position in `mif.Levels` equal to its Index.
  std::vector<VuldoPreparedLogicalLevelV01> levels = logical_map.Levels;
  std::stable_sort(levels.begin(), levels.end(),
                   [](const auto& a, const auto& b) { return a.LevelIndex < b.LevelIndex; });
  for (const VuldoPreparedLogicalLevelV01& level : levels) {
    MifLevelMetadata out;
    out.Index = level.LevelIndex;
    out.InfoReferences = {NormalizeInfoName(level.InfoReference)};
    mif.Levels.push_back(std::move(out));
  }
  mif.ParsedLevelCount = static_cast<std::int32_t>(levels.size());
  return mif;
}

void ValidatePreparedLayers(const VuldoNormalizedMapImportRequestV02& request, const MifMetadata& mif,
                            const VuldoPreparedMapImportV01& prepared) {
  RequireData(!IsBlank(prepared.CompilerId) && !IsBlank(prepared.Authority),
              "Prepared map input requires explicit compiler and authority identities.");
  // The total alone is not enough: two levels need six grids, but those could be split four and
  // two. The tag check for each level below settles that.
  RequireData(prepared.LayerGrids.size() == 3 * mif.Levels.size(),
              "Prepared map input must provide FLOR, MAP1, and MAP2 for every level.");
  // Holds each level once, in the order its first grid appears, so failures are reported in grid
  // order. The groups point into `prepared.LayerGrids` and own nothing.
  std::vector<std::int32_t> order;
  std::map<std::int32_t, std::vector<const MifLayerGridMetadata*>> groups;
  for (const MifLayerGridMetadata& grid : prepared.LayerGrids) {
    auto& group = groups[grid.LevelIndex];
    if (group.empty()) order.push_back(grid.LevelIndex);
    group.push_back(&grid);
  }
  for (const std::int32_t level : order) {
    const auto& group = groups[level];
    std::vector<std::string> tags;
    for (const auto* grid : group) tags.push_back(grid->LayerTag);
    std::sort(tags.begin(), tags.end());
    // Both lists are in alphabetical order, so a missing, repeated, unknown or differently cased
    // tag makes them unequal. A tag added here must keep the expected list sorted.
    RequireData(tags == std::vector<std::string>{"FLOR", "MAP1", "MAP2"},
                "Prepared level {} does not contain exactly FLOR, MAP1, and MAP2.", level);
    for (const auto* grid : group) {
      // The declared count must match both the area and the words held: a 64 by 64 grid needs 4096
      // of each. The area is computed in 64 bits to avoid overflow.
      RequireData(grid->Width > 0 && grid->Height > 0 &&
                      std::int64_t{grid->Width} * grid->Height == grid->WordCount &&
                      static_cast<std::int64_t>(grid->Words.size()) == grid->WordCount,
                  "Prepared level {} contains an invalid layer grid.", level);
    }
    // A group is created only when a grid is put in it, so `front()` always exists. One shared
    // extent lets a cell coordinate mean the same place in all three layers.
    for (const auto* grid : group) {
      RequireData(grid->Width == group.front()->Width && grid->Height == group.front()->Height,
                  "Prepared level {} layers do not share one logical extent.", level);
    }
  }
  std::vector<std::int32_t> grid_levels = order;
  std::sort(grid_levels.begin(), grid_levels.end());
  const std::vector<std::int32_t> mif_levels = SortedLevelIndexes(mif);
  // Each grid level occurs once in the left list, so this fails for a level without grids, for
  // grids of an unknown level and for an index the MIF repeats.
  RequireData(grid_levels == mif_levels, "Prepared layer level identities do not match the primary MIF.");
  RequireData(request.SourceKind != "PROCEDURAL_MAP_INSTANCE" || prepared.LogicalMap.has_value(),
              "A procedural map instance requires an explicit prepared logical map.");
  // Absent overrides are skipped, but a list that is present must have exactly one record for each
  // level; an empty list fails as soon as the map has a level.
  if (prepared.InteractionOverrides) {
    std::vector<std::int32_t> levels;
    for (const MifInteractionMetadata& group : *prepared.InteractionOverrides)
      levels.push_back(group.LevelIndex);
    std::sort(levels.begin(), levels.end());
    RequireData(levels == mif_levels, "Prepared interaction level identities do not match the logical map.");
  }
  for (const VuldoPreparedTransitionV01& transition : prepared.TransitionOverrides) {
    // MAP1 supplies the bounds, though the layers of a level have been shown to share one extent.
    // The pointer stays null when the transition names an unknown level, and the null test must
    // come first in the condition below.
    const MifLayerGridMetadata* map1 = nullptr;
    for (const MifLayerGridMetadata& grid : prepared.LayerGrids) {
      if (grid.LevelIndex == transition.LevelIndex && grid.LayerTag == "MAP1") {
        map1 = &grid;
        break;
      }
    }
    RequireData(map1 != nullptr && transition.X >= 0 && transition.Y >= 0 && transition.X < map1->Width &&
                    transition.Y < map1->Height && !IsBlank(transition.Kind) &&
                    !IsBlank(transition.DestinationId) && !IsBlank(transition.SourceAssetId) &&
                    !IsBlank(transition.Authority),
                "Prepared transition identity or coordinate is invalid.");
    if (transition.BuildingAccess) {
      transition.BuildingAccess->Validate();
      // The separator after the building's id keeps similar ids apart: id "B7" accepts
      // "B7:arrival:1" but not "B70:arrival:1".
      RequireData(transition.Kind == "INTERIOR_ENTER" &&
                      transition.DestinationId.starts_with(transition.BuildingAccess->BuildingInstanceId +
                                                           ":arrival:"),
                  "Building-access metadata is not owned by its exact interior entrance.");
    }
  }
  IgnoreCaseSet names;
  for (const VuldoPreparedMapSupplementalSourceV01& source : prepared.SupplementalSources) {
    RequireData(names.insert(source.Filename).second,
                "Prepared map input contains duplicate supplemental source filenames.");
  }
  for (const VuldoPreparedMapSupplementalSourceV01& source : prepared.SupplementalSources) {
    // Only the digest's length is tested here. A character that is not a hex digit fails in
    // RequireHash, because no computed digest can equal it.
    RequireData(!IsBlank(source.Filename) && !IsBlank(source.Role) && source.Sha256.size() == 64,
                "Prepared supplemental source identity is incomplete.");
    RequireHash(source.Blob.View(), source.Sha256, source.Filename);
    RequireData(!EqualsIgnoreCase(source.Filename, request.MifName),
                "Primary MIF cannot be repeated as a supplemental source.");
  }
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
