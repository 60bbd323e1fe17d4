/*
 * Builds a normalized map package from a request and its parsed sources. Levels are added in order
 * of their index to lists shared by the whole package, and topology addresses a level's cells
 * through a view that starts at its first cell in the common grid. Within a level, surfaces are
 * made in parallel with cells, doors, transitions and triggers, so the two parts write to separate
 * members. After the last level, one closing step checks the required contents, adds source
 * records and identity, sorts edges and bindings, and moves the remaining lists into the package.
 */
#include "maps/import/package_builder.h"

#include <algorithm>
#include <numeric>
#include <system_error>

#include "base/error.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "maps/import/cell_surfaces.h"
#include "maps/import/doors.h"
#include "maps/import/flat_anchors.h"
#include "maps/import/level_topology.h"
#include "maps/import/request_checks.h"
#include "maps/import/transitions_triggers.h"
#include "maps/model/ids.h"
#include "maps/model/shared_texts.h"
#include "source/maps/loot_table_identity.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

// A layer's cells by position; a position outside the level's grid is never visited.
class LayerIndex {
 public:
  // Keeps pointers into `cells`, so that vector must outlive the index and stay unchanged.
  // Positions outside the grid are skipped before the duplicate test, so two entries at the same
  // outside position raise nothing, while two inside raise an argument error.
  LayerIndex(const std::vector<LayerCellReferenceMetadata>& cells, std::int32_t width, std::int32_t height,
             std::string_view layer)
      : width_(width), cells_(static_cast<std::size_t>(width) * height, nullptr) {
    for (const LayerCellReferenceMetadata& cell : cells) {
      if (cell.X < 0 || cell.Y < 0 || cell.X >= width || cell.Y >= height) continue;
      // A reference to the stored pointer, so the assignment below fills the grid itself.
      const LayerCellReferenceMetadata*& slot = cells_[Index(cell.X, cell.Y)];
      if (slot != nullptr) {
        Throw(ErrorKind::Argument, fmt::format("MAP_LAYER_CELL_DUPLICATE:{}:{},{}", layer, cell.X, cell.Y));
      }
      slot = &cell;
    }
  }
  // Null where the layer has no entry. There is no bounds check: callers loop over the same width
  // and height that the index was built with.
  const LayerCellReferenceMetadata* At(std::int32_t x, std::int32_t y) const { return cells_[Index(x, y)]; }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  std::int32_t width_;
  std::vector<const LayerCellReferenceMetadata*> cells_;
};

// The three layers of one level.
struct LevelLayers {
  LayerIndex Flor;
  LayerIndex Map1;
  LayerIndex Map2;
};

// Any failure to read the size is reported as a missing file, not only a file that is absent. The
// error-code form keeps the standard library's own exception out of the way.
std::int64_t FileLength(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) Throw(ErrorKind::FileNotFound, "Vuldo QDA archive was not found.", path.string());
  return static_cast<std::int64_t>(size);
}

// Only the player start and transition entries depend on the arguments; the others are fixed
// texts. A package without a start or without transitions says so, whatever certification the
// request carries for them.
VuldoNormalizedCertification Certify(const VuldoNormalizedMapImportRequestV02& request, bool has_player_start,
                                     bool has_transitions) {
  VuldoNormalizedCertification certification;
  certification.SourceIdentity = "PASS";
  certification.DecodeDeterminism = "PENDING_DUAL_EXPORT";
  certification.StableIdDeterminism = "PASS";
  certification.Topology = "STRUCTURALLY_VALIDATED";
  certification.Geometry = "DESCRIPTOR_VALIDATED";
  certification.Collision = "DESCRIPTOR_VALIDATED";
  certification.Doors = "BOUNDED_FUNCTIONAL_DESCRIPTOR";
  if (!has_player_start) {
    certification.PlayerStart = "NOT_PRESENT";
  } else if (IsBlank(request.PlayerStartFacingAuthority)) {
    // Position and facing are judged apart: a start whose facing has no named authority passes on
    // position alone.
    certification.PlayerStart = "PASS_POSITION_FACING_UNRESOLVED";
  } else {
    certification.PlayerStart = request.PlayerStartFacingCertification;
  }
  certification.Transitions = has_transitions ? request.TransitionCertification : "NOT_PRESENT";
  certification.RawPayloadEmbedded = "NO";
  return certification;
}

// A stable sort by `key`. The order is found on indexes and each item then moved once: the items (some
// 65,000 topology edges of a city, each with several texts) are costly to move about.
template <class T, class Key>
void SortBy(std::vector<T>& items, Key key) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Keys are read while `items` is still whole; moving starts only after the sort, because a
  // moved-from item has no dependable key. Keys c, a, b give the order 1, 2, 0. Key functions for
  // texts return references, so that comparisons copy nothing.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return key(items[a]) < key(items[b]); });
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (const std::size_t index : order) sorted.push_back(std::move(items[index]));
  items = std::move(sorted);
}

// The working lists of one build, filled level by level and handed to the package at the end.
class PackageBuild {
 public:
  // Request and inputs are held by reference and must outlive the build. The header's unresolved
  // fields go in first, ahead of those that the levels add.
  PackageBuild(const VuldoNormalizedMapImportRequestV02& request, const ImportInputs& inputs,
               bool include_source_dry_chasm_layer)
      : request_(request),
        in_(inputs),
        dry_layer_(include_source_dry_chasm_layer),
        mif_authority_(ToUpper(request.MifName)) {
    package_.UnresolvedRawFieldDescriptors = BuildHeaderUnresolved(request, inputs.Mif);
  }

  // Appends one level to every list. The checks inside raise after some lists have already grown,
  // so a build that has thrown is to be dropped, not continued.
  void AddLevel(const VuldoLevelStructureMetadata& structure) {
    const std::int32_t index = structure.LevelIndex;
    const std::string level_id = LevelId(request_.MapId, index);
    // A template has no starting level, even when its header names one. It therefore gets no start
    // cell and no player start, and its regions are classified as entered by transitions.
    const bool starting =
        request_.SourceKind != "SOURCE_TEMPLATE" && index == in_.Mif.Header.StartingLevelIndex;
    const InfMetadata* inf = ResolveLevelInfo(in_.Mif, index, in_.InfoMetadata);
    // Without an INF the level record carries an empty name, while the descriptors cite
    // `UNRESOLVED.INF` as their authority.
    const std::string inf_name = inf != nullptr ? NormalizeInfoName(inf->Filename) : std::string();
    const std::string inf_authority = inf != nullptr ? inf_name : std::string("UNRESOLVED.INF");
    // The working grid treats a negative size as zero, so the loops run over nothing; the level
    // and dimension records keep the size as parsed.
    const std::int32_t width = std::max(structure.Width, 0);
    const std::int32_t height = std::max(structure.Height, 0);

    package_.Levels.push_back({.LevelId = level_id,
                               .LevelIndex = index,
                               .Width = structure.Width,
                               .Height = structure.Height,
                               .IsStartingLevel = starting,
                               .SourceInfoName = inf_name});
    package_.Dimensions.push_back(
        {.LevelId = level_id, .Width = structure.Width, .Height = structure.Height});

    // Made before the work is split, because both parts read these indexes.
    const LevelLayers layers{.Flor = LayerIndex(structure.FlorCells, width, height, "FLOR"),
                             .Map1 = LayerIndex(structure.Map1Cells, width, height, "MAP1"),
                             .Map2 = LayerIndex(structure.Map2Cells, width, height, "MAP2")};
    // `First` has to be taken before this level's cells are appended. `Cells` points at the vector
    // object rather than its storage, so the view survives the growth that follows.
    const LevelCells level{.LevelId = level_id,
                           .Width = width,
                           .Height = height,
                           .Cells = &package_.TileGrid,
                           .First = package_.TileGrid.size()};
    // The level's surfaces are made beside its cells, doors and topology, on a worker: neither part reads
    // what the other makes, and each keeps its own order. Of two failures, the cells' is raised.
    ParallelFor(Workers(), 2, [&](std::size_t part) {
      // This part writes only `surfaces_`. Whatever is added to it must stay away from `package_`,
      // `anchors_`, `cell_texts_` and `edges_`, which the other part fills at the same time.
      if (part == 1) return AddSurfaces(layers, level_id, width, height, inf_authority);
      // Comes first in this part: the topology reads the cells through `level`, and they do not
      // exist until this call has appended them.
      AddCells(layers, level_id, width, height, inf_authority);
      // `EntrancesAndExits` receives the cells' transitions first and the prepared ones after. The
      // order counts, because the automap takes the first exit it finds for the level.
      BuildPreparedTransitions(request_.MapId, level_id, index, in_.PreparedTransitions,
                               package_.EntrancesAndExits);
      // A starting level without a start point raises here. Other levels pass no start, which
      // tells the reachability step not to walk at all.
      const std::optional<CellPosition> start =
          starting ? std::optional<CellPosition>(StartCell(in_.Mif.Header.StartPoints)) : std::nullopt;
      AddTopologyAndDoors(level, structure, start, inf_authority);
      BuildTriggers(level_id, index, in_.Interactions, inf, in_.InteractionAuthority, package_.TriggerAnchors,
                    package_.InteractionDescriptors);
      BuildTargets(level_id, index, in_.Interactions, in_.InteractionAuthority,
                   package_.InteractionDescriptors);
    });
    // Waits for both parts to end, as it takes `surfaces_` from one and package lists from the
    // other.
    AddCeiling(request_.MapFamily, request_.MifName, level_id, inf, surfaces_, package_.CeilingDescriptors,
               package_.UnresolvedRawFieldDescriptors);
    // Points into `PlayerStartAnchors`, so it is used at once and not kept; a later push could
    // move the anchor.
    const VuldoNormalizedAnchor* player_start = starting ? &AddPlayerStart(level) : nullptr;
    // Last in the level, since it lists the doors, transitions and regions that the steps above
    // have added.
    package_.AutomapTopology.push_back(
        BuildAutomap(level, package_.DoorDescriptors, package_.EntrancesAndExits, regions(), player_start));
  }

  // Moves the lists out, so it can be called once only, after the last level. The checks run
  // first, and a package that lacks required contents fails before any archive size is read.
  VuldoNormalizedMapPackage Finish() {
    CheckRequiredContents();
    // Before the identity step, which takes the primary source from the first record and copies
    // the whole list.
    AddSourceRecords();
    AddIdentityAndProvenance();
    // Sorted by id, so the edge order in the package does not depend on how the fill ran. It has
    // to wait for the last level, because the reachability step still reads `edges_`.
    SortBy(edges_, [](const auto& edge) -> const SharedText& { return edge.EdgeId; });
    package_.TopologyGraph.Edges = std::move(edges_);
    package_.SurfaceBindings = std::move(surfaces_.Bindings);
    SortBy(package_.SurfaceBindings,
           [](const auto& binding) -> const std::string& { return binding.SurfaceBindingId; });
    // One call covers all levels; it groups the floors by level itself.
    package_.FloorDescriptors = AssignLiquidRegions(std::move(surfaces_.Floors));
    package_.WallDescriptors = std::move(surfaces_.Walls);
    package_.CollisionDescriptors = std::move(surfaces_.Collisions);
    // The surface lists grew by doubling, and a package is kept for as long as its map is cached: a
    // wilderness window with a few walls holds some 16,600 collisions in room for 32,768.
    package_.FloorDescriptors.shrink_to_fit();
    package_.WallDescriptors.shrink_to_fit();
    package_.CollisionDescriptors.shrink_to_fit();
    // Runs once surfaces, edges and records are in place. The monster, NPC, item, loot and quest
    // anchors join the package only afterwards and are not covered by it.
    ShareRepeatedTexts(package_);
    package_.MonsterSpawnAnchors = std::move(anchors_.Monsters);
    package_.NpcAnchors = std::move(anchors_.Npcs);
    package_.ItemAnchors = std::move(anchors_.Items);
    package_.LootAnchors = std::move(anchors_.Loot);
    package_.QuestAnchors = std::move(anchors_.Quests);
    // Presence is judged from the finished lists, not from what the request asked for.
    package_.CertificationStatus =
        Certify(request_, !package_.PlayerStartAnchors.empty(), !package_.EntrancesAndExits.empty());
    // With no bindings the package's field keeps its default instead of being given an empty list.
    if (!anchors_.TemplatePopulation.empty()) {
      SortBy(anchors_.TemplatePopulation,
             [](const auto& binding) -> const std::string& { return binding.BindingId; });
      package_.TemplatePopulationBindings = std::move(anchors_.TemplatePopulation);
    }
    return std::move(package_);
  }

 private:
  // Regions live in the package from the start, unlike edges, and the indexes in a `RegionByCell`
  // count from the beginning of this list across all levels.
  std::vector<VuldoNormalizedRegion>& regions() { return package_.TopologyGraph.Regions; }

  // Row by row: each position's cell, the flats of its FLOR and MAP1 words, its transitions.
  void AddCells(const LevelLayers& layers, const std::string& level_id, std::int32_t width,
                std::int32_t height, const std::string& inf_authority) {
    // The loops below must push exactly one cell per position, rows outermost: topology finds x,y
    // at `First + y * width + x`, and a skipped or reordered cell would shift every one after it.
    package_.TileGrid.reserve(package_.TileGrid.size() + static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const LayerCellReferenceMetadata* f = layers.Flor.At(x, y);
        const LayerCellReferenceMetadata* m = layers.Map1.At(x, y);
        package_.TileGrid.push_back(BuildCell(level_id, x, y, f, m, dry_layer_, cell_texts_));
        // FLOR before MAP1 at each position, which fixes the order in which anchors are collected.
        // Either word may be null.
        AddFlatAnchor(request_, level_id, x, y, f, mif_authority_, inf_authority, anchors_);
        AddFlatAnchor(request_, level_id, x, y, m, mif_authority_, inf_authority, anchors_);
        // Transitions are looked for in the MAP1 word only.
        AddTransitions(request_, level_id, x, y, m, package_.EntrancesAndExits);
      }
    }
  }

  // Row by row: each position's floor, wall and upper wall.
  void AddSurfaces(const LevelLayers& layers, const std::string& level_id, std::int32_t width,
                   std::int32_t height, const std::string& inf_authority) {
    // A position has at most one floor: room for the level's floors at once, so that a city's thousands of
    // them are not moved about as the list grows, growing by half at least over the levels.
    std::vector<VuldoNormalizedSurfaceDescriptor>& floors = surfaces_.Floors;
    // Counts what is already listed plus one floor per position. With 4,000 floors in room for
    // 4,096, a 16 by 16 level needs 4,256, and the reserve takes 6,144, the old room and half
    // again, so that many small levels do not each force a move.
    const std::size_t room =
        floors.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (floors.capacity() < room) floors.reserve(std::max(room, floors.capacity() + floors.capacity() / 2));
    const std::string combined_authority = mif_authority_ + " plus " + inf_authority;
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        // The only step that reads MAP2, for the upper walls.
        AddFloorAndWallDescriptors(request_.MapId, request_.MapFamily, level_id, x, y, layers.Flor.At(x, y),
                                   layers.Map1.At(x, y), layers.Map2.At(x, y), combined_authority, surfaces_,
                                   dry_layer_);
      }
    }
  }

  // Flood fill, then doors with the regions they add, then region ids on cells, then reachability.
  void AddTopologyAndDoors(const LevelCells& level, const VuldoLevelStructureMetadata& structure,
                           std::optional<CellPosition> start, const std::string& inf_authority) {
    // Noted before the fill, so that the reachability step classifies this level's regions and
    // leaves those of earlier levels alone.
    const std::size_t first_region = regions().size();
    RegionByCell region_by_cell = BuildRegions(level, start, regions(), edges_);
    // Takes the region indexes, regions and edges by the same lists the fill wrote, so it must run
    // after the fill and before both steps below.
    BuildDoors(level, structure.Map1Cells, region_by_cell, regions(), in_.Interactions, structure.LevelIndex,
               mif_authority_, inf_authority, request_.SourceKind, package_.DoorDescriptors, edges_,
               package_.InteractionDescriptors, package_.UnresolvedRawFieldDescriptors);
    // Only now are the regions complete; ids written before the door step would miss the regions
    // it adds.
    AssignRegionIds(level, region_by_cell, regions());
    // Needs the door edges in `edges_`: without them each room behind a door would count as
    // unreachable.
    MarkReachableRegions(level, region_by_cell, edges_, regions(), first_region, start);
  }

  // Needs the level's cells in the grid. The reference returned is valid until another player
  // start is pushed.
  const VuldoNormalizedAnchor& AddPlayerStart(const LevelCells& level) {
    VuldoNormalizedAnchor anchor = BuildPlayerStart(request_, level.LevelId, in_.Mif);
    const VuldoNormalizedCell* cell = level.At(anchor.X, anchor.Y);
    // A start outside the grid gives a null cell and fails with the same message. The test asks
    // for walkable with doors open, so a start in a doorway passes, while a cell walkable only
    // when wet does not.
    RequireData(cell != nullptr && cell->WalkableWhenDoorOpen,
                "Player start {},{} is not on a walkable cell.", anchor.X, anchor.Y);
    package_.PlayerStartAnchors.push_back(std::move(anchor));
    return package_.PlayerStartAnchors.back();
  }

  // Each check applies only if the request asks for it. A template that requires a player start
  // fails with a count of 0, because no level of it is a starting level. Transition kinds must
  // match exactly, including case.
  void CheckRequiredContents() const {
    if (request_.RequirePlayerStart) {
      RequireData(package_.PlayerStartAnchors.size() == 1,
                  "Required exactly one source player start, decoded {}.",
                  package_.PlayerStartAnchors.size());
    }
    for (const std::string& kind : request_.RequiredTransitionKinds) {
      const bool found = std::any_of(package_.EntrancesAndExits.begin(), package_.EntrancesAndExits.end(),
                                     [&](const VuldoNormalizedTransition& t) { return t.Kind == kind; });
      RequireData(found, "Required transition kind {} was not decoded.", kind);
    }
  }

  // The MIF, the INFs in request order, the archive, and the further sources by name.
  void AddSourceRecords() {
    std::vector<VuldoNormalizedSourceRecord>& records = package_.SourceRecords;
    // The MIF has to stay first: identity and provenance take the primary source from the front of
    // this list.
    records.push_back(SourceRecord(request_.MifName, "PRIMARY_MAP", request_.ExpectedMifSha256, in_.MifBlob));
    // Blobs are keyed by normalized name, so the request's spelling is normalized before the
    // lookup.
    for (const VuldoNormalizedSourceExpectation& expectation : request_.InfSources) {
      records.push_back(SourceRecord(expectation.Filename, expectation.Role, expectation.Sha256,
                                     in_.InfBlobs.at(NormalizeInfoName(expectation.Filename))));
    }
    // The archive is neither opened nor hashed here. Its digest is the one the request expects, in
    // lower case, and only its length comes from the disk.
    records.push_back({.SourceId = "VULDO_ORIGINAL/GLOBAL.QDA",
                       .Role = "ASSET_BINDING_CONTAINER",
                       .Sha256 = ToLower(request_.ExpectedGlobalQdaSha256),
                       .Length = FileLength(in_.GlobalQdaPath),
                       .RecordIndex = std::nullopt,
                       .Offset = 0});
    // Pointers are sorted because the inputs are read-only and keep their own order.
    std::vector<const VuldoPreparedMapSupplementalSourceV01*> supplemental;
    for (const auto& source : in_.SupplementalSources) supplemental.push_back(&source);
    SortBy(supplemental, [](const auto* source) -> const std::string& { return source->Filename; });
    for (const auto* source : supplemental) {
      records.push_back(SourceRecord(source->Filename, source->Role, source->Sha256, source->Blob));
    }
    // Sorting views brings equal ids side by side without disturbing the records' order. The views
    // stay valid because no record is added after this point.
    std::vector<std::string_view> ids;
    for (const auto& record : records) ids.push_back(record.SourceId);
    std::sort(ids.begin(), ids.end());
    RequireData(std::adjacent_find(ids.begin(), ids.end()) == ids.end(),
                "Normalized map provenance contains duplicate source identities.");
  }

  // Depends on the source records: with an empty list there would be no front record to read.
  void AddIdentityAndProvenance() {
    VuldoNormalizedMapIdentity& identity = package_.Identity;
    identity.MapId = request_.MapId;
    identity.SchemaId = std::string(kNormalizedMapPackageSchemaId);
    identity.DisplayName = request_.DisplayName;
    identity.PackageVersion = request_.PackageVersion;
    identity.SourceKind = request_.SourceKind;
    identity.MapFamily = request_.MapFamily;
    // A reference given in the request takes precedence and goes through `Require`; a blank one is
    // replaced by the table resolved from the MIF name and map family.
    identity.LootTableReference = std::string(
        !IsBlank(request_.LootTableReference)
            ? VuldoLootTableIdentityV02::Require(request_.LootTableReference)
            : VuldoLootTableIdentityV02::ResolveMapLootTableId(request_.MifName, request_.MapFamily));
    identity.EncounterEnvironmentProfile = request_.EncounterEnvironmentProfile;
    identity.DistantLandProfile = request_.DistantLandProfile;
    VuldoNormalizedMapProvenance& provenance = package_.Provenance;
    provenance.DecoderId = "QYRN_VULDO_FOUNDATION_NORMALIZED_MAP_IMPORTER_V02";
    provenance.PrimarySource = package_.SourceRecords.front().SourceId;
    provenance.PrimarySha256 = package_.SourceRecords.front().Sha256;
    // A copy, so the package holds the list twice and a later change to one would not reach the
    // other.
    provenance.SourceRecords = package_.SourceRecords;
    provenance.DataBoundary = request_.DataBoundary;
  }

  const VuldoNormalizedMapImportRequestV02& request_;
  const ImportInputs& in_;
  const bool dry_layer_;
  const std::string mif_authority_;
  // Filled by the cell part of a level and by the steps outside the parallel run; the surface part
  // must not write to it.
  VuldoNormalizedMapPackage package_;
  // Written by the surface part while the cell part runs, so the cell part must leave it alone
  // until both have ended.
  SurfaceLists surfaces_;
  // The texts that the cells repeat; the surfaces keep theirs in `surfaces_`, made beside the cells.
  RepeatedTexts cell_texts_;
  FlatAnchorLists anchors_;
  // Gathers the edges of all levels, unsorted, until the package is finished.
  std::vector<VuldoNormalizedTopologyEdge> edges_;
};

}  // namespace

// Orders the levels by index through pointers, leaving the inputs as they are; equal indexes keep
// their input order. Cells, regions and level records all follow this order, so sources listed as
// levels 2, 0, 1 are built as 0, 1, 2.
VuldoNormalizedMapPackage BuildPackage(const VuldoNormalizedMapImportRequestV02& request,
                                       const ImportInputs& inputs, bool include_source_dry_chasm_layer) {
  std::vector<const VuldoLevelStructureMetadata*> structures;
  for (const auto& structure : inputs.Structures) structures.push_back(&structure);
  SortBy(structures, [](const auto* structure) { return structure->LevelIndex; });
  PackageBuild build(request, inputs, include_source_dry_chasm_layer);
  for (const VuldoLevelStructureMetadata* structure : structures) build.AddLevel(*structure);
  return build.Finish();
}

// Goes through the level's references in order and returns the first loaded INF that matches by
// normalized name, ignoring case. With references A.INF and B.INF and only B.INF and C.INF loaded,
// the result is B.INF. The pointer leads into `info_metadata`, which must outlive its use.
const InfMetadata* ResolveLevelInfo(const MifMetadata& mif, std::int32_t level_index,
                                    const std::vector<InfMetadata>& info_metadata) {
  const auto level = std::find_if(mif.Levels.begin(), mif.Levels.end(),
                                  [&](const MifLevelMetadata& l) { return l.Index == level_index; });
  if (level != mif.Levels.end()) {
    for (const std::string& reference : level->InfoReferences) {
      const std::string name = NormalizeInfoName(reference);
      for (const InfMetadata& inf : info_metadata) {
        if (EqualsIgnoreCase(NormalizeInfoName(inf.Filename), name)) return &inf;
      }
    }
  }
  // Without a match a sole INF serves the level whatever its name, even if the level is not in the
  // MIF's list. With none or several loaded the choice would be arbitrary, so the result is null.
  return info_metadata.size() == 1 ? &info_metadata.front() : nullptr;
}

// The two header values are listed on every import, as decimal text. For a map id of m1 the first
// field's id is `unresolved:m1:mhdr:unknown1`.
std::vector<VuldoNormalizedUnresolvedField> BuildHeaderUnresolved(
    const VuldoNormalizedMapImportRequestV02& request, const MifMetadata& mif) {
  const std::string source = ToUpper(request.MifName) + "@MHDR";
  const std::string prefix = "unresolved:" + request.MapId;
  std::vector<VuldoNormalizedUnresolvedField> fields;
  fields.push_back({prefix + ":mhdr:unknown1", source, "unknown1", std::to_string(mif.Header.Unknown1),
                    "field meaning not established", "binary-layout/runtime correlation"});
  fields.push_back({prefix + ":mhdr:unknown2", source, "unknown2", std::to_string(mif.Header.Unknown2),
                    "field meaning not established", "binary-layout/runtime correlation"});
  // The same blank test decides the player start's certification, so a package that reports its
  // facing as unresolved also lists the field here.
  if (IsBlank(request.PlayerStartFacingAuthority)) {
    fields.push_back({prefix + ":player-facing", source, "player_start_facing", "NOT_ENCODED_IN_SELECTED_MIF",
                      "no accepted original-facing evidence found",
                      "controlled original-runtime checkpoint heading capture"});
  }
  // The request's own fields follow the built-in ones in the order given, with no check for
  // repeated ids.
  fields.insert(fields.end(), request.AdditionalUnresolvedFields.begin(),
                request.AdditionalUnresolvedFields.end());
  return fields;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
