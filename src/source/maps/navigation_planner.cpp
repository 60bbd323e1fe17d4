/*
 * Turns the MAP1 cell references and start points of each level into flat marker lists, and
 * reduces a finished plan to its counts. Build pairs a level with its INF and runs one builder for
 * each marker kind; only the transition builder reads the INF. ToSummary works from the stored
 * lists alone, so they must be filled before it is called. The two halves are tied by the Kind
 * strings: a renamed kind must change in the transition builder and in ToSummary together.
 */
#include "source/maps/navigation_planner.h"

#include <algorithm>

#include "source/maps/level_info_chooser.h"

namespace vuldo {
namespace {

// A missing INF and a missing key both give an empty result, so the caller needs a single test for
// "this level has no such texture".
std::optional<std::int32_t> SpecialTextureId(const InfMetadata* inf, const std::string& key) {
  if (!inf) return std::nullopt;
  const auto found = inf->SpecialTextureIds.find(key);
  if (found == inf->SpecialTextureIds.end()) return std::nullopt;
  return found->second;
}

// A start point at raw 0, 0 still gets a marker, with IsSet false, so the list keeps one entry for
// each point. The bounds are half open: on a level 64 cells wide, PrismX 63.5 is inside and 64 is
// outside.
std::vector<VuldoSpawnMarkerMetadata> BuildSpawnMarkers(
    const std::vector<MifStartPointMetadata>& start_points, const VuldoLevelStructureMetadata& structure,
    std::int32_t starting_level_index) {
  std::vector<VuldoSpawnMarkerMetadata> markers;
  for (const MifStartPointMetadata& point : start_points) {
    markers.push_back({.LevelIndex = structure.LevelIndex,
                       .StartPointIndex = point.Index,
                       .RawX = point.X,
                       .RawY = point.Y,
                       .PrismX = point.PrismX,
                       .PrismZ = point.PrismY,
                       .IsSet = point.X != 0 || point.Y != 0,
                       .InBounds = point.PrismX >= 0 && point.PrismY >= 0 && point.PrismX < structure.Width &&
                                   point.PrismY < structure.Height,
                       .IsPrimary = structure.LevelIndex == starting_level_index && point.Index == 0});
  }
  return markers;
}

// Reference is dereferenced without a test, so the cell must carry one.
VuldoTransitionMarkerMetadata MakeTransition(std::string_view kind, const LayerCellReferenceMetadata& cell) {
  return {.LevelIndex = cell.LevelIndex,
          .Kind = std::string(kind),
          .X = cell.X,
          .Y = cell.Y,
          .SourceLayer = cell.LayerTag,
          .SourceKind = cell.Reference->Kind,
          .SourceValue = cell.Reference->Value,
          .SourceHexValue = cell.Reference->HexValue};
}

// Tells level changes by texture, not by cell kind. With *LEVELUP at 5 and *LEVELDOWN at 6, a wall
// whose side texture is 6 becomes "LevelDown", and one with 7 gives no marker.
std::vector<VuldoTransitionMarkerMetadata> BuildTransitionMarkers(
    const VuldoLevelStructureMetadata& structure, const InfMetadata* inf) {
  const std::optional<std::int32_t> up = SpecialTextureId(inf, "*LEVELUP");
  const std::optional<std::int32_t> down = SpecialTextureId(inf, "*LEVELDOWN");
  std::vector<VuldoTransitionMarkerMetadata> markers;
  for (const LayerCellReferenceMetadata& cell : structure.Map1Cells) {
    if (cell.Reference->Kind != "Wall") continue;
    const auto& textures = cell.Reference->Textures;
    const auto side =
        std::find_if(textures.begin(), textures.end(), [](const auto& t) { return t.Role == "Side"; });
    // The first "Side" texture decides; a wall without one, or whose side has no clamped id,
    // cannot be compared and is passed over.
    if (side == textures.end() || !side->ClampedTextureId) continue;
    // The optional is tested before its value, so an absent key matches no wall, not even one with
    // texture 0. Up is tried first: if both keys name the same texture, the wall is marked
    // "LevelUp" only.
    if (up && *up == *side->ClampedTextureId) {
      markers.push_back(MakeTransition("LevelUp", cell));
    } else if (down && *down == *side->ClampedTextureId) {
      markers.push_back(MakeTransition("LevelDown", cell));
    }
  }
  // A second pass over the same cells keeps every door behind the level changes, an order that
  // TransitionMarkers promises. Doors need no INF, so they are found even when the level has none.
  for (const LayerCellReferenceMetadata& cell : structure.Map1Cells) {
    if (cell.Reference->Kind == "Door") markers.push_back(MakeTransition("Door", cell));
  }
  return markers;
}

std::vector<VuldoItemMarkerMetadata> BuildItemMarkers(const VuldoLevelStructureMetadata& structure) {
  std::vector<VuldoItemMarkerMetadata> markers;
  for (const LayerCellReferenceMetadata& cell : structure.Map1Cells) {
    const auto& flat = cell.Reference->Flat;
    // Each link may be absent: the cell may hold no flat, the flat no INF entry, the entry no
    // item. The last test is for presence, so an item id of 0 still makes a marker.
    if (flat && flat->Entry && flat->Entry->ItemId) {
      markers.push_back({cell.LevelIndex, cell.X, cell.Y, flat->Entry->Index, *flat->Entry->ItemId});
    }
  }
  return markers;
}

}  // namespace

VuldoNavigationSummaryMetadata VuldoNavigationPlanMetadata::ToSummary() const {
  VuldoNavigationSummaryMetadata summary{.LevelIndex = LevelIndex,
                                         .IsStartingLevel = LevelIndex == StartingLevelIndex,
                                         .SpawnMarkerCount = static_cast<std::int32_t>(SpawnMarkers.size())};
  for (const VuldoSpawnMarkerMetadata& marker : SpawnMarkers) summary.NonZeroSpawnMarkerCount += marker.IsSet;
  // The primary marker is found by its flag, not by its place in the list.
  const auto primary = std::find_if(SpawnMarkers.begin(), SpawnMarkers.end(),
                                    [](const auto& marker) { return marker.IsPrimary; });
  if (primary != SpawnMarkers.end()) {
    summary.PrimarySpawnIndex = primary->StartPointIndex;
    summary.PrimarySpawnPrismX = primary->PrismX;
    summary.PrimarySpawnPrismZ = primary->PrismZ;
    summary.PrimarySpawnInBounds = primary->InBounds;
  }
  summary.TransitionMarkerCount = static_cast<std::int32_t>(TransitionMarkers.size());
  for (const VuldoTransitionMarkerMetadata& marker : TransitionMarkers) {
    summary.LevelUpTransitionCount += marker.Kind == "LevelUp";
    summary.LevelDownTransitionCount += marker.Kind == "LevelDown";
    summary.DoorTransitionCandidateCount += marker.Kind == "Door";
    // The map creates a kind at 0 when it is first met, so kinds that do not occur have no entry.
    // Two "LevelUp" and one "Door" give a total of 3 and the entries Door 1, LevelUp 2.
    ++summary.TransitionKindCounts[marker.Kind];
  }
  summary.ItemMarkerCount = static_cast<std::int32_t>(ItemMarkers.size());
  // The ordered map supplies the ascending ids that ItemIdCounts requires: items 7, 3, 7 become
  // (3, 1), (7, 2).
  std::map<std::int32_t, std::int32_t> item_counts;
  for (const VuldoItemMarkerMetadata& marker : ItemMarkers) ++item_counts[marker.ItemId];
  for (const auto& [item, count] : item_counts) summary.ItemIdCounts.push_back({item, count});
  return summary;
}

std::vector<VuldoNavigationPlanMetadata> VuldoNavigationPlanner::Build(
    const MifMetadata& mif, const std::vector<VuldoLevelStructureMetadata>& structures,
    const std::vector<InfMetadata>& info_metadata) {
  const LevelInfoChooser chooser(info_metadata);
  const std::int32_t starting = mif.Header.StartingLevelIndex;
  std::vector<VuldoNavigationPlanMetadata> plans;
  plans.reserve(structures.size());
  for (const VuldoLevelStructureMetadata& structure : structures) {
    // Levels are matched by their stored Index, not by position, so the two lists need not run in
    // step.
    const auto level = std::find_if(mif.Levels.begin(), mif.Levels.end(), [&](const MifLevelMetadata& l) {
      return l.Index == structure.LevelIndex;
    });
    const InfMetadata* inf = chooser.ForLevel(level == mif.Levels.end() ? nullptr : &*level);
    plans.push_back({.LevelIndex = structure.LevelIndex,
                     .StartingLevelIndex = starting,
                     .SpawnMarkers = structure.LevelIndex == starting
                                         ? BuildSpawnMarkers(mif.Header.StartPoints, structure, starting)
                                         : std::vector<VuldoSpawnMarkerMetadata>{},
                     .TransitionMarkers = BuildTransitionMarkers(structure, inf),
                     .ItemMarkers = BuildItemMarkers(structure)});
  }
  return plans;
}

}  // namespace vuldo
