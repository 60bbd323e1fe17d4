/*
 * Turns the stair walls of one fixed map into runtime transition markers. A first pass checks the
 * map and INF files against their digests, plans the levels and records each stair wall with the
 * texture that its INF directive names. A second pass takes the walkable cells of the normalized
 * map, finds where each stair is entered, pairs it with the opposite stair on the next level and
 * picks the cell it leads to. The passes share marker positions: the approach lists run parallel
 * to the source markers, so those must keep their order until every runtime marker is built.
 */
#include "maps/providers/level_transition_markers.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/importer.h"
#include "maps/import/request_checks.h"
#include "maps/import/source_files.h"
#include "maps/model/package_index.h"
#include "maps/model/provenance_texts.h"
#include "maps/providers/source_catalog_builder.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/maps/inf_parser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"
#include "source/maps/navigation_planner.h"

namespace vuldo::VuldoFixedMapLevelTransitionCompilerV01 {
namespace {

using SourceMarker = VuldoFixedMapLevelTransitionSourceMarkerV01;
using RuntimeMarker = VuldoFixedMapLevelTransitionRuntimeMarkerV01;
using VuldoNormalizedMapImporterV02::NormalizeInfoName;

using Cell = MarkerCell;

// The digest is compared without regard to case, so an expectation may be written in upper or
// lower hex. Callers run this before parsing, so bytes that don't match never reach a parser.
void RequireHash(std::span<const std::uint8_t> bytes, std::string_view expected, std::string_view name) {
  const std::string actual = Sha256HexLower(bytes);
  if (!EqualsIgnoreCase(actual, expected)) {
    Throw(ErrorKind::InvalidData, fmt::format("Source identity mismatch for {}: {}.", name, actual));
  }
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  const auto text = [](const std::filesystem::path& path) {
    std::string full = FullPath(path).string();
    while (full.size() > 1 && (full.back() == '/' || full.back() == '\\')) full.pop_back();
    return full;
  };
  return EqualsIgnoreCase(text(a), text(b));
}

std::string LowerKind(std::string_view kind) { return ToLower(kind); }

// Matches on LevelIndex and not on the position in the vector, and treats both a missing and a
// repeated level as invalid data. The result refers into `structures`, so that vector must outlive
// it and stay unchanged.
const VuldoLevelStructureMetadata& StructureOf(const std::vector<VuldoLevelStructureMetadata>& structures,
                                               std::int32_t level_index) {
  const VuldoLevelStructureMetadata* found = nullptr;
  for (const auto& structure : structures) {
    if (structure.LevelIndex != level_index) continue;
    RequireData(found == nullptr, "Single fixed-map level structure is not unique: L{:03}.", level_index);
    found = &structure;
  }
  RequireData(found != nullptr, "Single fixed-map level structure is missing: L{:03}.", level_index);
  return *found;
}

bool Contains(const std::vector<Cell>& cells, Cell cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

std::string OppositeKind(std::string_view kind) { return kind == "LevelUp" ? "LevelDown" : "LevelUp"; }

}  // namespace

// Looks at the four neighbours of the wall in the order north, west, east, south, and keeps those
// that are not solid and can be walked, with or without opening a door. The order is part of the
// result: `BindApproaches` takes the first cell as the main approach. A neighbour for which the
// index has no cell is skipped, and a walled-in stair gives an empty list.
std::vector<Cell> ApproachCells(const VuldoNormalizedMapPackage& cells, std::string_view level_id,
                                Cell wall) {
  std::vector<Cell> approaches;
  for (const Cell step : {Cell{0, -1}, Cell{-1, 0}, Cell{1, 0}, Cell{0, 1}}) {
    const VuldoNormalizedCell* cell = cells.Index().CellAt(level_id, wall.X + step.X, wall.Y + step.Y);
    if (cell != nullptr && !cell->Solid && (cell->WalkableWithoutDoors || cell->WalkableWhenDoorOpen)) {
      approaches.push_back({cell->X, cell->Y});
    }
  }
  return approaches;
}

// Carries a runtime marker over into the rule form of the normalized map. A kind other than
// "LevelUp" becomes "LEVEL_DOWN". The target level is not copied as a number; it survives only
// inside DestinationId, which `RuntimeStair` fills in for stairs whose target level exists.
VuldoNormalizedTransitionRule LevelChangeRule(const VuldoFixedMapLevelTransitionRuntimeMarkerV01& marker) {
  VuldoNormalizedTransitionRule rule;
  rule.SourceAssetId = marker.SourceAssetId;
  rule.Kind = marker.Kind == "LevelUp" ? "LEVEL_UP" : "LEVEL_DOWN";
  rule.DestinationId = marker.DestinationId;
  rule.Authority = marker.Authority;
  rule.LevelIndex = marker.LevelIndex;
  rule.X = marker.X;
  rule.Y = marker.Y;
  rule.ActivationPolicy = marker.ActivationPolicy;
  rule.SourceApproachX = marker.SourceApproachX;
  rule.SourceApproachY = marker.SourceApproachY;
  rule.SourceApproachDirection = marker.SourceApproachDirection;
  rule.AdditionalSourceApproaches = marker.AdditionalSourceApproaches;
  rule.HeadingDelta512 = marker.HeadingDelta512;
  rule.ReciprocityPolicy = marker.ReciprocityPolicy;
  return rule;
}

// The delta runs from the stair wall to the approach cell, and Y grows southwards. For a wall at
// (5,7) entered from (5,6) the delta is (0,-1), which gives "N": the side of the wall the approach
// lies on, not the heading of someone walking into it.
std::string CardinalDirection(std::int32_t delta_x, std::int32_t delta_y) {
  if (delta_x == 0 && delta_y == -1) return "N";
  if (delta_x == 1 && delta_y == 0) return "E";
  if (delta_x == 0 && delta_y == 1) return "S";
  if (delta_x == -1 && delta_y == 0) return "W";
  Throw(ErrorKind::InvalidData, "Transition approach is not one cardinal cell.");
}

// Tries the destinations in a fixed order: the cell of the paired stair, then the stair's own
// coordinates on the target level, then the map's start point. The last is needed when the target
// level is smaller than the source level and the coordinates fall outside it.
MarkerCell ResolveOriginalDestinationCell(const SourceMarker& marker, const SourceMarker* reverse,
                                          const std::vector<VuldoLevelStructureMetadata>& structures,
                                          const std::vector<MifStartPointMetadata>& start_points,
                                          std::int32_t target_level, bool valid) {
  if (reverse != nullptr) return {reverse->X, reverse->Y};
  // Without a valid target there is no structure to look up, and `StructureOf` would throw, so
  // this return has to come first.
  if (!valid) return {marker.X, marker.Y};
  const VuldoLevelStructureMetadata& level = StructureOf(structures, target_level);
  if (marker.X < level.Width && marker.Y < level.Height) return {marker.X, marker.Y};
  const MifStartPointMetadata* start = nullptr;
  std::int32_t starts = 0;
  for (const MifStartPointMetadata& point : start_points) {
    // Only start point 0 counts. It is counted as well as remembered, so a map with none or with
    // two of them fails the check below.
    if (point.Index != 0) continue;
    start = &point;
    ++starts;
  }
  // The start point is in finer units than cells; the shift by 7 divides by 128, so X = 1300 falls
  // in column 10. Testing `starts == 1` first also keeps a null `start` from being read.
  const bool inside = starts == 1 && start->X >= 0 && start->Y >= 0 && (start->X >> 7) < level.Width &&
                      (start->Y >> 7) < level.Height;
  RequireData(
      inside,
      "Single fixed-map stair destination cannot be named in the destination level and the original record "
      "start point is not inside it: {}",
      marker.MarkerId);
  return {start->X >> 7, start->Y >> 7};
}

// Takes the first of the level's INF references that was loaded. If none matches, the map's INF is
// used only when there is exactly one, since a choice among several would be arbitrary. The keys
// of `infos` must have gone through `NormalizeInfoName`, as the references do here, and the result
// refers into `infos`.
const InfMetadata& ResolveLevelInfo(const MifMetadata& mif, std::int32_t level_index,
                                    const std::map<std::string, InfMetadata>& infos) {
  const MifLevelMetadata* level = nullptr;
  for (const MifLevelMetadata& candidate : mif.Levels) {
    if (candidate.Index != level_index) continue;
    RequireData(level == nullptr, "Fixed-story level is not unique: {}:L{:03}.", mif.Filename, level_index);
    level = &candidate;
  }
  RequireData(level != nullptr, "Fixed-story level is missing: {}:L{:03}.", mif.Filename, level_index);
  for (const std::string& reference : level->InfoReferences) {
    if (const auto found = infos.find(NormalizeInfoName(reference)); found != infos.end())
      return found->second;
  }
  RequireData(infos.size() == 1, "Fixed-story level has no unambiguous INF owner: {}:L{:03}.", mif.Filename,
              level_index);
  return infos.begin()->second;
}

namespace {

// Finds the record by its identifying fields first and only then compares it whole. A copy that
// keeps the ids but differs in another field, such as a digest, is therefore refused, and so is a
// catalog that lists the same record twice.
void RequireCatalogOwns(const VuldoWorldMapSourceCatalogV01& catalog,
                        const VuldoWorldMapSourceRecordV01& source) {
  const VuldoWorldMapSourceRecordV01* owned = nullptr;
  std::int32_t owners = 0;
  for (const auto& record : catalog.Records) {
    if (record.SourceRecordId != source.SourceRecordId || record.MapId != source.MapId ||
        !EqualsIgnoreCase(record.MifName, source.MifName)) {
      continue;
    }
    owned = &record;
    ++owners;
  }
  RequireData(owners == 1 && *owned == source,
              "Single fixed-map source is not byte-for-byte owned by the catalog.");
}

// Without a session the folder is opened directly. With one, its root must be the requested
// directory, or the files would come from a different copy than the one the caller named.
std::unique_ptr<VuldoNormalizedMapImporterV02::SourceFiles> OpenSourceFiles(
    const std::filesystem::path& directory, const IVuldoSourceSession* source_session) {
  if (source_session == nullptr)
    return VuldoNormalizedMapImporterV02::FolderSourceFiles(
        VuldoFileProvider::Open(directory), VuldoNormalizedMapImporterV02::FindGlobalQda(directory));
  RequireData(SameFolder(source_session->RootPath(), directory),
              "Single fixed-map transition session root does not match the requested source root.");
  source_session->VerifyStillValid();
  return VuldoNormalizedMapImporterV02::SessionSourceFiles(*source_session);
}

// The map's INFs, read in file-name order, each checked against its digest.
struct LevelInfos {
  std::map<std::string, InfMetadata> ByName;
  std::map<std::string, std::string> Sha256ByName;
  std::vector<InfMetadata> Ordered;
};

LevelInfos ReadLevelInfos(const VuldoNormalizedMapImporterV02::SourceFiles& files,
                          const VuldoWorldMapSourceRecordV01& source) {
  std::vector<VuldoNormalizedSourceExpectation> expectations = source.InfSources;
  // The copy is sorted, not the catalog's record, so the INFs are handled in the same order
  // however the catalog lists them.
  std::sort(expectations.begin(), expectations.end(),
            [](const auto& a, const auto& b) { return a.Filename < b.Filename; });
  LevelInfos infos;
  for (const VuldoNormalizedSourceExpectation& expectation : expectations) {
    const VuldoFileBlob blob = files.ReadSourceBlob(expectation.Filename);
    RequireHash(blob.View(), expectation.Sha256, expectation.Filename);
    InfMetadata inf = InfParser::Parse(expectation.Filename, blob, files.InfKey());
    // Ordered gets its copy before the move below empties `inf`. The structure and plan builders
    // use this list, while the lookups by level use the maps.
    infos.Ordered.push_back(inf);
    // Both maps share one normalized key, so an INF found through a level's reference also leads
    // to its digest.
    const std::string name = NormalizeInfoName(expectation.Filename);
    infos.ByName.insert_or_assign(name, std::move(inf));
    infos.Sha256ByName.insert_or_assign(name, expectation.Sha256);
  }
  return infos;
}

// Builds the levels' structures into `reading` and returns their navigation plans in level order.
std::vector<VuldoNavigationPlanMetadata> PlanLevels(SourceMarkerReading& reading,
                                                    std::span<const std::uint8_t> mif_bytes,
                                                    const LevelInfos& infos,
                                                    const VuldoWorldMapSourceRecordV01& source,
                                                    MarkerReadingMessages messages) {
  const std::vector<MifLayerGridMetadata> grids = MifLayerGridExtractor::Extract(mif_bytes);
  reading.Structures = VuldoLevelStructureBuilder::Build(reading.Mif, grids, infos.Ordered);
  std::vector<VuldoNavigationPlanMetadata> plans =
      VuldoNavigationPlanner::Build(reading.Mif, reading.Structures, infos.Ordered);
  if (reading.Structures.size() != source.Levels.size() || plans.size() != reading.Structures.size()) {
    Throw(ErrorKind::InvalidData,
          messages == MarkerReadingMessages::StoryAudit
              ? fmt::format("Fixed-story structure/navigation denominator failed: {}.", source.MifName)
              : fmt::format("Single fixed-map structure/navigation denominator failed: {}", source.MifName));
  }
  // The plans are put in level order because `ReadSourceMarkers` appends the stairs plan by plan,
  // which makes this the level order of the source markers.
  std::sort(plans.begin(), plans.end(),
            [](const auto& a, const auto& b) { return a.LevelIndex < b.LevelIndex; });
  return plans;
}

// Keeps only the level-changing markers of the plan and sorts them by row, column and kind, so the
// order does not depend on how the planner found them.
std::vector<VuldoTransitionMarkerMetadata> StairWallsOf(const VuldoNavigationPlanMetadata& plan) {
  std::vector<VuldoTransitionMarkerMetadata> walls;
  for (const auto& marker : plan.TransitionMarkers) {
    if (marker.Kind == "LevelUp" || marker.Kind == "LevelDown") walls.push_back(marker);
  }
  std::sort(walls.begin(), walls.end(), [](const auto& a, const auto& b) {
    return std::tie(a.Y, a.X, a.Kind) < std::tie(b.Y, b.X, b.Kind);
  });
  return walls;
}

// One level of the map with the INF that dresses it.
struct StairLevel {
  std::int32_t LevelIndex;
  const VuldoLevelStructureMetadata& Structure;
  const InfMetadata& Inf;
  std::string InfName;
  std::string InfSha256;
};

// Follows the wall to its picture in two lookups: the kind selects the directive "*LEVELUP" or
// "*LEVELDOWN", the INF gives that directive a texture index, and the voxel entry with that Index
// gives the file name. A break at either step is invalid data, as is a wall outside the level.
// Both message styles stand for the same checks.
SourceMarker StairMarker(const VuldoTransitionMarkerMetadata& wall, const StairLevel& level,
                         const MarkerIdentity& identity, const VuldoWorldMapSourceRecordV01& source,
                         MarkerReadingMessages messages) {
  const bool audit = messages == MarkerReadingMessages::StoryAudit;
  if (wall.X >= level.Structure.Width || wall.Y >= level.Structure.Height) {
    Throw(ErrorKind::InvalidData,
          audit ? fmt::format("Fixed-story transition marker is outside the source level: {}:L{:03}:{}:{}.",
                              source.MifName, level.LevelIndex, wall.X, wall.Y)
                : std::string("Single fixed-map transition marker is outside the source level."));
  }
  const std::string directive = wall.Kind == "LevelUp" ? "*LEVELUP" : "*LEVELDOWN";
  const auto texture = level.Inf.SpecialTextureIds.find(directive);
  if (texture == level.Inf.SpecialTextureIds.end()) {
    Throw(ErrorKind::InvalidData,
          audit
              ? fmt::format("Transition marker has no owning INF directive: {}:{}.", level.InfName, directive)
              : std::string("Single fixed-map transition has no owning INF directive."));
  }
  // The entry is searched by its Index field, because the texture index need not be its position
  // in the list.
  const auto entry = std::find_if(level.Inf.VoxelTextureEntries.begin(), level.Inf.VoxelTextureEntries.end(),
                                  [&](const TextureEntryMetadata& e) { return e.Index == texture->second; });
  if (entry == level.Inf.VoxelTextureEntries.end()) {
    Throw(ErrorKind::InvalidData,
          audit ? fmt::format("Transition directive resolves outside the INF voxel table: {}:{}:{}.",
                              level.InfName, directive, texture->second)
                : std::string("Single fixed-map transition resolves outside the INF voxel table."));
  }
  SourceMarker marker;
  // For map id M, a "LevelUp" wall at column 5, row 7 of level 2 gives
  // "M:L002:source-marker:levelup:05:07". Map, level, kind and cell are all in the id, so two
  // markers of one map share it only if they agree in all of these.
  marker.MarkerId = fmt::format("{}:L{:03}:source-marker:{}:{:02}:{:02}", identity.MapId, level.LevelIndex,
                                LowerKind(wall.Kind), wall.X, wall.Y);
  marker.MapId = identity.MapId;
  marker.LocationId = identity.LocationId;
  marker.SourceRecordId = source.SourceRecordId;
  marker.NumericMifName = source.MifName;
  marker.NumericMifSha256 = ToLower(source.MifSha256);
  marker.SemanticMifName = identity.SemanticMifName;
  marker.LevelIndex = level.LevelIndex;
  marker.InfName = level.InfName;
  marker.InfSha256 = ToLower(level.InfSha256);
  marker.Kind = wall.Kind;
  marker.Directive = directive;
  marker.TextureIndex = texture->second;
  marker.SourceAssetId = entry->Filename;
  marker.X = wall.X;
  marker.Y = wall.Y;
  marker.SourceLayer = wall.SourceLayer;
  marker.SourceKind = wall.SourceKind;
  marker.SourceValue = wall.SourceValue;
  // Four upper-case hex digits, zero-padded: 300 becomes "0x012C".
  marker.SourceHexValue = fmt::format("0x{:04X}", wall.SourceValue);
  marker.Authority = fmt::format("{}:MAP1:L{:03}:{:02}:{:02};{}:{}:{}:{}", source.MifName, level.LevelIndex,
                                 wall.X, wall.Y, level.InfName, directive, texture->second, entry->Filename);
  return marker;
}

// Joins what one plan needs: its structure, the INF that owns the level and that INF's digest. The
// stairs are appended to `reading.Markers`, so the calls must follow the order of the plans.
void ReadLevelStairs(SourceMarkerReading& reading, const VuldoNavigationPlanMetadata& plan,
                     const LevelInfos& infos, const MarkerIdentity& identity,
                     const VuldoWorldMapSourceRecordV01& source, MarkerReadingMessages messages) {
  const VuldoLevelStructureMetadata& structure = StructureOf(reading.Structures, plan.LevelIndex);
  const InfMetadata& inf = ResolveLevelInfo(reading.Mif, plan.LevelIndex, infos.ByName);
  const std::string inf_name = NormalizeInfoName(inf.Filename);
  const auto sha256 = infos.Sha256ByName.find(inf_name);
  RequireData(sha256 != infos.Sha256ByName.end(), "Single fixed-map level INF has no expectation: {}",
              inf_name);
  const StairLevel level{plan.LevelIndex, structure, inf, inf_name, sha256->second};
  for (const VuldoTransitionMarkerMetadata& wall : StairWallsOf(plan))
    reading.Markers.push_back(StairMarker(wall, level, identity, source, messages));
}

}  // namespace

// The order of the steps matters. The arguments and the catalog are checked before a file is
// opened, the map's digest before it is parsed, and the parsed map must be in `reading` before the
// levels are planned. A parse error or a level count that differs from the catalog record stops
// the work here, so later steps can rely on the levels matching that record.
SourceMarkerReading ReadSourceMarkers(const std::filesystem::path& vuldo_directory,
                                      const VuldoWorldMapSourceCatalogV01& catalog,
                                      const VuldoWorldMapSourceRecordV01& source,
                                      const MarkerIdentity& identity,
                                      const IVuldoSourceSession* source_session,
                                      MarkerReadingMessages messages) {
  RequireArgument(!IsBlank(vuldo_directory.string()) && !IsBlank(identity.MapId) &&
                      !IsBlank(identity.LocationId) && !IsBlank(identity.SemanticMifName),
                  "identity", "Single fixed-map transition identity is incomplete.");
  catalog.Validate();
  RequireCatalogOwns(catalog, source);
  const auto files = OpenSourceFiles(FullPath(vuldo_directory), source_session);

  SourceMarkerReading reading;
  const VuldoFileBlob mif_blob = files->ReadSourceBlob(source.MifName);
  RequireHash(mif_blob.View(), source.MifSha256, source.MifName);
  reading.Mif = MifParser::Parse(source.MifName, mif_blob.View());
  if (!reading.Mif.Errors.empty() || reading.Mif.Levels.size() != source.Levels.size()) {
    Throw(ErrorKind::InvalidData,
          messages == MarkerReadingMessages::StoryAudit
              ? fmt::format("Fixed-story MIF parse/level denominator failed: {}.", source.MifName)
              : fmt::format("Single fixed-map MIF parse/level denominator failed: {}", source.MifName));
  }

  const LevelInfos infos = ReadLevelInfos(*files, source);
  for (const VuldoNavigationPlanMetadata& plan :
       PlanLevels(reading, mif_blob.View(), infos, source, messages))
    ReadLevelStairs(reading, plan, infos, identity, source, messages);
  return reading;
}

namespace {

// The map's stairs with what the runtime step needs of each: its approach cells and the map's depth.
struct StairSet {
  const SourceMarkerReading& Reading;
  std::vector<std::vector<Cell>> Approaches;
  std::int32_t LevelCount;
  bool BindBoundaryAsWorldExit;
};

// A boundary stair (up from the first level, down from the last) is bound only as a way out to the world.
bool IsBound(const StairSet& stairs, const SourceMarker& marker) {
  if (stairs.BindBoundaryAsWorldExit) return true;
  // With three levels, "LevelUp" on level 0 and "LevelDown" on level 2 (2 + 1 is not below 3) are
  // the boundary stairs; the others are bound.
  return marker.Kind == "LevelUp" ? marker.LevelIndex > 0 : marker.LevelIndex + 1 < stairs.LevelCount;
}

// Collects the approaches of all stairs up front, because pairing has to look at the other stair's
// approaches too. A bound stair that cannot be entered from any side fails the whole map; an
// unbound one is passed over without that demand.
StairSet StairSetOf(const SourceMarkerReading& reading, const VuldoNormalizedMapPackage& cells,
                    std::string_view source_map_id, bool bind_boundary_as_world_exit) {
  StairSet stairs{reading, std::vector<std::vector<Cell>>(reading.Markers.size()),
                  static_cast<std::int32_t>(cells.Levels.size()), bind_boundary_as_world_exit};
  for (std::size_t i = 0; i < reading.Markers.size(); ++i) {
    const SourceMarker& marker = reading.Markers[i];
    if (!IsBound(stairs, marker)) continue;
    stairs.Approaches[i] = ApproachCells(cells, fmt::format("{}:L{:03}", source_map_id, marker.LevelIndex),
                                         {marker.X, marker.Y});
    RequireData(!stairs.Approaches[i].empty(),
                "Single fixed-map runtime special wall has no source approach: {}.", marker.MarkerId);
  }
  return stairs;
}

// The opposite stair on the target level: on the same cell, or else one cell aside where either stair
// is approached from the other's cell.
const SourceMarker* PartnerOf(const StairSet& stairs, std::size_t index, std::int32_t target) {
  const std::vector<SourceMarker>& markers = stairs.Reading.Markers;
  const SourceMarker& marker = markers[index];
  const std::string opposite = OppositeKind(marker.Kind);
  const SourceMarker* partner = nullptr;
  // The exact-cell match goes first and wins over any neighbour. Two matches here would have the
  // same level, kind and cell and so the same marker id, which `BuildRuntimeMarkers` rejects.
  for (const SourceMarker& other : markers) {
    if (other.LevelIndex == target && other.X == marker.X && other.Y == marker.Y && other.Kind == opposite) {
      partner = &other;
    }
  }
  if (partner != nullptr) return partner;
  // Valid stairs are bound, so both sides of a pair have their approach cells.
  const std::vector<Cell>& mine = stairs.Approaches[index];
  for (std::size_t j = 0; j < markers.size(); ++j) {
    const SourceMarker& other = markers[j];
    if (other.LevelIndex != target || other.Kind != opposite ||
        std::abs(other.X - marker.X) + std::abs(other.Y - marker.Y) != 1) {
      continue;
    }
    if (!Contains(stairs.Approaches[j], {marker.X, marker.Y}) && !Contains(mine, {other.X, other.Y}))
      continue;
    RequireData(partner == nullptr, "Single fixed-map offset transition pairing is ambiguous: {}",
                marker.MarkerId);
    partner = &other;
  }
  return partner;
}

}  // namespace

// Copies what the source marker already settles. Target level, disposition, approaches and
// policies depend on the rest of the map and are left for `RuntimeStair` to set.
VuldoFixedMapLevelTransitionRuntimeMarkerV01 FromSourceMarker(
    const VuldoFixedMapLevelTransitionSourceMarkerV01& marker) {
  RuntimeMarker runtime;
  runtime.SourceMarkerId = marker.MarkerId;
  runtime.MapId = marker.MapId;
  runtime.LocationId = marker.LocationId;
  runtime.SourceRecordId = marker.SourceRecordId;
  runtime.NumericMifName = marker.NumericMifName;
  runtime.NumericMifSha256 = marker.NumericMifSha256;
  runtime.SemanticMifName = marker.SemanticMifName;
  runtime.LevelIndex = marker.LevelIndex;
  runtime.Kind = marker.Kind;
  runtime.Directive = marker.Directive;
  runtime.SourceAssetId = marker.SourceAssetId;
  runtime.X = marker.X;
  runtime.Y = marker.Y;
  runtime.Authority = marker.Authority + std::string(MapProvenanceTexts::SpecialWallLevelChange);
  return runtime;
}

namespace {

// The first approach cell is the one the stair is entered from; any others are listed after it.
void BindApproaches(RuntimeMarker& runtime, const SourceMarker& marker, const std::vector<Cell>& approaches) {
  const Cell primary = approaches.front();
  runtime.SourceApproachX = primary.X;
  runtime.SourceApproachY = primary.Y;
  runtime.SourceApproachDirection = CardinalDirection(primary.X - marker.X, primary.Y - marker.Y);
  runtime.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
  runtime.HeadingDelta512 = SourceHeadingDelta512;
  if (approaches.size() >= 2) {
    std::vector<VuldoSourceApproachCellV01> more;
    for (std::size_t k = 1; k < approaches.size(); ++k) more.push_back({approaches[k].X, approaches[k].Y});
    runtime.AdditionalSourceApproaches = std::move(more);
  }
}

// Level numbers grow downwards, so going up subtracts one. In a map of three levels a "LevelDown"
// on level 2 aims at level 3, which does not exist: it keeps that target number but gets the
// boundary disposition and neither a transition id nor a destination id.
RuntimeMarker RuntimeStair(const StairSet& stairs, std::size_t index) {
  const SourceMarker& marker = stairs.Reading.Markers[index];
  const std::int32_t target = marker.Kind == "LevelUp" ? marker.LevelIndex - 1 : marker.LevelIndex + 1;
  const bool valid = target >= 0 && target < stairs.LevelCount;
  const SourceMarker* partner = valid ? PartnerOf(stairs, index, target) : nullptr;
  // Also called for a boundary stair, where it merely returns the stair's own cell; that value is
  // not used, because the destination id is written only for a valid target.
  const MarkerCell destination = ResolveOriginalDestinationCell(
      marker, partner, stairs.Reading.Structures, stairs.Reading.Mif.Header.StartPoints, target, valid);

  RuntimeMarker runtime = FromSourceMarker(marker);
  runtime.TargetLevelIndex = target;
  runtime.Disposition = valid ? ValidDisposition : BoundaryBlockedDisposition;
  if (valid) {
    const std::string kind_word = marker.Kind == "LevelUp" ? "level-up" : "level-down";
    runtime.TransitionId = fmt::format("{}:L{:03}:transition:{}:{:02}:{:02}", marker.MapId, marker.LevelIndex,
                                       kind_word, marker.X, marker.Y);
    runtime.DestinationId =
        fmt::format("{}:L{:03}:cell:{:02}:{:02}", marker.MapId, target, destination.X, destination.Y);
  }
  // Being bound and having a valid target are separate questions. A boundary stair bound as a
  // world exit gets its approaches here while its disposition still says that no level lies
  // beyond.
  if (IsBound(stairs, marker))
    BindApproaches(runtime, marker, stairs.Approaches[index]);
  else
    runtime.ActivationPolicy = "NOT_RUNTIME_BOUND";
  if (valid) {
    // A stair without a partner is still usable, but only one way; its destination then comes from
    // its own coordinates or the start point.
    runtime.ReciprocityPolicy = partner != nullptr ? "RECIPROCAL_MARKER_REQUIRED" : "SOURCE_VALID_ONE_WAY";
    if (partner != nullptr) runtime.ReciprocalSourceMarkerId = partner->MarkerId;
  } else {
    runtime.ReciprocityPolicy =
        stairs.BindBoundaryAsWorldExit ? "SOURCE_VALID_ONE_WAY" : "NOT_APPLICABLE_BOUNDARY_BLOCKED";
  }
  return runtime;
}

}  // namespace

// Builds one runtime marker for each source marker, unbound ones included. `source_map_id` must be
// the id under which `cells` names its levels, which can differ from the map id written in the
// markers.
std::vector<RuntimeMarker> BuildRuntimeMarkers(const SourceMarkerReading& reading,
                                               const VuldoNormalizedMapPackage& cells,
                                               std::string_view source_map_id,
                                               bool bind_boundary_as_world_exit) {
  const StairSet stairs = StairSetOf(reading, cells, source_map_id, bind_boundary_as_world_exit);
  std::vector<RuntimeMarker> out;
  // The index ties a marker to its approaches, so the markers are built in source order and only
  // the finished output is sorted.
  for (std::size_t i = 0; i < reading.Markers.size(); ++i) out.push_back(RuntimeStair(stairs, i));

  // The set holds views into the strings of `out`, so the uniqueness check has to be over before
  // the sort moves those strings.
  std::set<std::string_view> ids;
  for (const RuntimeMarker& marker : out) {
    RequireData(ids.insert(marker.SourceMarkerId).second,
                "Single fixed-map transition marker identities are not unique.");
  }
  std::sort(out.begin(), out.end(), [](const RuntimeMarker& a, const RuntimeMarker& b) {
    return std::tie(a.LevelIndex, a.Y, a.X, a.Kind) < std::tie(b.LevelIndex, b.Y, b.X, b.Kind);
  });
  return out;
}

// Runs both passes for one map. The cells come from a normalized import of the same source record,
// through the session when there is one, so the stairs and the cells they are matched with
// describe the same files.
std::vector<RuntimeMarker> BuildSingleMapRuntimeMarkers(const std::filesystem::path& vuldo_directory,
                                                        const VuldoWorldMapSourceCatalogV01& catalog,
                                                        const VuldoWorldMapSourceRecordV01& source,
                                                        const MarkerIdentity& identity,
                                                        const IVuldoSourceSession* source_session,
                                                        bool bind_boundary_as_world_exit) {
  const SourceMarkerReading reading =
      ReadSourceMarkers(vuldo_directory, catalog, source, identity, source_session);
  VuldoNormalizedMapImportRequestV02 request =
      VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, source, FullPath(vuldo_directory));
  // Only the cells of this import are used, and the stairs are being worked out here, so the
  // request asks for no transition rules or required kinds and its certification says that none
  // are present.
  request.TransitionRules.clear();
  request.RequiredTransitionKinds.clear();
  request.TransitionCertification = "NOT_PRESENT";
  const VuldoNormalizedMapPackage cells =
      source_session != nullptr ? VuldoNormalizedMapImporterV02::ImportFromSession(request, source_session)
                                : VuldoNormalizedMapImporterV02::Import(request);
  // The import names its levels after the catalog record, so `source.MapId` is passed and not
  // `identity.MapId`, which goes into the marker ids. With the wrong one the cell lookups would
  // use level ids that the package does not have.
  std::vector<RuntimeMarker> markers =
      BuildRuntimeMarkers(reading, cells, source.MapId, bind_boundary_as_world_exit);
  // The session is checked again after the last read, because the check made on opening says
  // nothing about changes during the import.
  if (source_session != nullptr) source_session->VerifyStillValid();
  return markers;
}

}  // namespace vuldo::VuldoFixedMapLevelTransitionCompilerV01
