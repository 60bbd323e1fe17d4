#include "maps/import/importer.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/import/cell_surfaces.h"
#include "maps/import/doors.h"
#include "maps/import/flat_anchors.h"
#include "maps/import/level_topology.h"
#include "maps/import/prepared_checks.h"
#include "maps/import/request_checks.h"
#include "maps/import/transitions_triggers.h"
#include "maps/model/ids.h"
#include "source/archive/file_provider.h"
#include "source/maps/inf_parser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/loot_table_identity.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {
namespace {

constexpr std::string_view kGlobalQda = "GLOBAL.QDA";

// Where an import reads its files: a source session, or a provider it opened on the request's folder.
class SourceFiles {
 public:
  virtual ~SourceFiles() = default;
  virtual VuldoFileBlob ReadSourceBlob(std::string_view relative_path) const = 0;
  virtual const VuldoInfKey& InfKey() const = 0;
  // The archive's path on disk, for its length.
  virtual std::filesystem::path GlobalQdaPath() const = 0;
};

class SessionFiles final : public SourceFiles {
 public:
  explicit SessionFiles(const IVuldoSourceSession& session) : session_(session) {}
  VuldoFileBlob ReadSourceBlob(std::string_view relative_path) const override {
    return VuldoSourceSessionMapReadV01::OpenBlob(session_, relative_path);
  }
  const VuldoInfKey& InfKey() const override { return session_.InfKey(); }
  std::filesystem::path GlobalQdaPath() const override {
    const QdaArchive* archive = session_.Provider().GlobalQda();
    if (archive == nullptr) return std::filesystem::path(session_.RootPath()) / kGlobalQda;
    return archive->Path();
  }

 private:
  const IVuldoSourceSession& session_;
};

class FolderFiles final : public SourceFiles {
 public:
  FolderFiles(std::shared_ptr<const VuldoFileProvider> provider, std::filesystem::path global_qda)
      : provider_(std::move(provider)), global_qda_(std::move(global_qda)) {}
  VuldoFileBlob ReadSourceBlob(std::string_view relative_path) const override {
    return provider_->ReadAllBytes(relative_path);
  }
  const VuldoInfKey& InfKey() const override { return provider_->InfKey(); }
  std::filesystem::path GlobalQdaPath() const override { return global_qda_; }

 private:
  std::shared_ptr<const VuldoFileProvider> provider_;
  std::filesystem::path global_qda_;
};

// GLOBAL.QDA directly inside the folder, its name in any case; the upper-case name when there is none.
std::filesystem::path FindGlobalQda(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (EqualsIgnoreCase(it->path().filename().string(), kGlobalQda)) return it->path();
  }
  return folder / kGlobalQda;
}

std::filesystem::path FullPath(std::string_view directory) {
  return std::filesystem::absolute(std::filesystem::path(std::string(directory))).lexically_normal();
}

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
  return info_metadata.size() == 1 ? &info_metadata.front() : nullptr;
}

// A layer's cells by position; a position outside the grid is never visited.
class LayerIndex {
 public:
  LayerIndex(const std::vector<LayerCellReferenceMetadata>& cells, std::int32_t width, std::int32_t height,
             std::string_view layer)
      : width_(width), height_(height), cells_(static_cast<std::size_t>(width) * height, nullptr) {
    for (const LayerCellReferenceMetadata& cell : cells) {
      if (cell.X < 0 || cell.Y < 0 || cell.X >= width || cell.Y >= height) continue;
      const LayerCellReferenceMetadata*& slot = cells_[Index(cell.X, cell.Y)];
      if (slot != nullptr) {
        Throw(ErrorKind::Argument, fmt::format("MAP_LAYER_CELL_DUPLICATE:{}:{},{}", layer, cell.X, cell.Y));
      }
      slot = &cell;
    }
  }
  const LayerCellReferenceMetadata* At(std::int32_t x, std::int32_t y) const { return cells_[Index(x, y)]; }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  std::int32_t width_;
  std::int32_t height_;
  std::vector<const LayerCellReferenceMetadata*> cells_;
};

struct CoreInputs {
  VuldoFileBlob MifBlob;
  IgnoreCaseMap<VuldoFileBlob> InfBlobs;
  MifMetadata Mif;
  std::vector<InfMetadata> InfoMetadata;
  std::vector<VuldoLevelStructureMetadata> Structures;
  std::vector<MifInteractionMetadata> Interactions;
  std::vector<VuldoPreparedMapSupplementalSourceV01> SupplementalSources;
  std::vector<VuldoPreparedTransitionV01> PreparedTransitions;
  std::string InteractionAuthority;
  std::filesystem::path GlobalQdaPath;
};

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
    certification.PlayerStart = "PASS_POSITION_FACING_UNRESOLVED";
  } else {
    certification.PlayerStart = request.PlayerStartFacingCertification;
  }
  certification.Transitions = has_transitions ? request.TransitionCertification : "NOT_PRESENT";
  certification.RawPayloadEmbedded = "NO";
  return certification;
}

std::int64_t FileLength(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) Throw(ErrorKind::FileNotFound, "Vuldo QDA archive was not found.", path.string());
  return static_cast<std::int64_t>(size);
}

VuldoNormalizedMapPackage BuildPackage(const VuldoNormalizedMapImportRequestV02& request,
                                       const CoreInputs& in, bool include_source_dry_chasm_layer) {
  const MifMetadata& mif = in.Mif;
  std::vector<const VuldoLevelStructureMetadata*> structures;
  for (const auto& structure : in.Structures) structures.push_back(&structure);
  std::stable_sort(structures.begin(), structures.end(),
                   [](const auto* a, const auto* b) { return a->LevelIndex < b->LevelIndex; });

  VuldoNormalizedMapPackage package;
  package.UnresolvedRawFieldDescriptors = BuildHeaderUnresolved(request, mif);
  SurfaceLists surfaces;
  FlatAnchorLists anchors;
  std::vector<VuldoNormalizedTopologyEdge> edges;
  std::vector<VuldoNormalizedRegion>& regions = package.TopologyGraph.Regions;
  const std::string mif_authority = ToUpper(request.MifName);

  for (const VuldoLevelStructureMetadata* structure : structures) {
    const std::int32_t index = structure->LevelIndex;
    const std::string level_id = LevelId(request.MapId, index);
    const bool starting = request.SourceKind != "SOURCE_TEMPLATE" && index == mif.Header.StartingLevelIndex;
    const InfMetadata* inf = ResolveLevelInfo(mif, index, in.InfoMetadata);
    const std::string inf_name = inf != nullptr ? NormalizeInfoName(inf->Filename) : std::string();
    const std::string inf_authority = inf != nullptr ? inf_name : std::string("UNRESOLVED.INF");
    const std::string combined_authority = mif_authority + " plus " + inf_authority;

    package.Levels.push_back({.LevelId = level_id,
                              .LevelIndex = index,
                              .Width = structure->Width,
                              .Height = structure->Height,
                              .IsStartingLevel = starting,
                              .SourceInfoName = inf_name});
    package.Dimensions.push_back(
        {.LevelId = level_id, .Width = structure->Width, .Height = structure->Height});

    const std::int32_t width = std::max(structure->Width, 0);
    const std::int32_t height = std::max(structure->Height, 0);
    const LayerIndex flor(structure->FlorCells, width, height, "FLOR");
    const LayerIndex map1(structure->Map1Cells, width, height, "MAP1");
    const LayerIndex map2(structure->Map2Cells, width, height, "MAP2");
    const std::size_t first_cell = package.TileGrid.size();
    package.TileGrid.reserve(first_cell + static_cast<std::size_t>(width) * height);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const LayerCellReferenceMetadata* f = flor.At(x, y);
        const LayerCellReferenceMetadata* m = map1.At(x, y);
        const LayerCellReferenceMetadata* u = map2.At(x, y);
        package.TileGrid.push_back(BuildCell(level_id, x, y, f, m, include_source_dry_chasm_layer));
        AddFloorAndWallDescriptors(request.MapId, request.MapFamily, level_id, x, y, f, m, u,
                                   combined_authority, surfaces, include_source_dry_chasm_layer);
        AddFlatAnchor(request, level_id, x, y, f, mif_authority, inf_authority, anchors);
        AddFlatAnchor(request, level_id, x, y, m, mif_authority, inf_authority, anchors);
        AddTransitions(request, level_id, x, y, m, package.EntrancesAndExits);
      }
    }
    BuildPreparedTransitions(request.MapId, level_id, index, in.PreparedTransitions,
                             package.EntrancesAndExits);

    const LevelCells level{.LevelId = level_id,
                           .Width = width,
                           .Height = height,
                           .Cells = &package.TileGrid,
                           .First = first_cell};
    const std::optional<CellPosition> start =
        starting ? std::optional<CellPosition>(StartCell(mif.Header.StartPoints)) : std::nullopt;
    const std::size_t first_region = regions.size();
    RegionByCell region_by_cell = BuildRegions(level, start, regions, edges);
    BuildDoors(level, structure->Map1Cells, region_by_cell, regions, in.Interactions, index, mif_authority,
               inf_authority, request.SourceKind, package.DoorDescriptors, edges,
               package.InteractionDescriptors, package.UnresolvedRawFieldDescriptors);
    AssignRegionIds(level, region_by_cell);
    MarkReachableRegions(level, region_by_cell, edges, regions, first_region, start);
    BuildTriggers(level_id, index, in.Interactions, inf, in.InteractionAuthority, package.TriggerAnchors,
                  package.InteractionDescriptors);
    BuildTargets(level_id, index, in.Interactions, in.InteractionAuthority, package.InteractionDescriptors);
    AddCeiling(request.MapFamily, request.MifName, level_id, inf, surfaces, package.CeilingDescriptors,
               package.UnresolvedRawFieldDescriptors);

    const VuldoNormalizedAnchor* player_start = nullptr;
    if (starting) {
      VuldoNormalizedAnchor anchor = BuildPlayerStart(request, level_id, mif);
      const VuldoNormalizedCell* cell = level.At(anchor.X, anchor.Y);
      RequireData(cell != nullptr && cell->WalkableWhenDoorOpen,
                  "Player start {},{} is not on a walkable cell.", anchor.X, anchor.Y);
      package.PlayerStartAnchors.push_back(std::move(anchor));
      player_start = &package.PlayerStartAnchors.back();
    }
    package.AutomapTopology.push_back(
        BuildAutomap(level, package.DoorDescriptors, package.EntrancesAndExits, regions, player_start));
  }

  if (request.RequirePlayerStart) {
    RequireData(package.PlayerStartAnchors.size() == 1,
                "Required exactly one source player start, decoded {}.", package.PlayerStartAnchors.size());
  }
  for (const std::string& kind : request.RequiredTransitionKinds) {
    const bool found = std::any_of(package.EntrancesAndExits.begin(), package.EntrancesAndExits.end(),
                                   [&](const VuldoNormalizedTransition& t) { return t.Kind == kind; });
    RequireData(found, "Required transition kind {} was not decoded.", kind);
  }

  std::vector<VuldoNormalizedSourceRecord>& records = package.SourceRecords;
  records.push_back(SourceRecord(request.MifName, "PRIMARY_MAP", request.ExpectedMifSha256, in.MifBlob));
  for (const VuldoNormalizedSourceExpectation& expectation : request.InfSources) {
    records.push_back(SourceRecord(expectation.Filename, expectation.Role, expectation.Sha256,
                                   in.InfBlobs.at(NormalizeInfoName(expectation.Filename))));
  }
  records.push_back({.SourceId = "VULDO_ORIGINAL/GLOBAL.QDA",
                     .Role = "ASSET_BINDING_CONTAINER",
                     .Sha256 = ToLower(request.ExpectedGlobalQdaSha256),
                     .Length = FileLength(in.GlobalQdaPath),
                     .RecordIndex = std::nullopt,
                     .Offset = 0});
  std::vector<const VuldoPreparedMapSupplementalSourceV01*> supplemental;
  for (const auto& source : in.SupplementalSources) supplemental.push_back(&source);
  std::stable_sort(supplemental.begin(), supplemental.end(),
                   [](const auto* a, const auto* b) { return a->Filename < b->Filename; });
  for (const auto* source : supplemental) {
    records.push_back(SourceRecord(source->Filename, source->Role, source->Sha256, source->Blob));
  }
  std::vector<std::string_view> ids;
  for (const auto& record : records) ids.push_back(record.SourceId);
  std::sort(ids.begin(), ids.end());
  RequireData(std::adjacent_find(ids.begin(), ids.end()) == ids.end(),
              "Normalized map provenance contains duplicate source identities.");

  package.Identity.MapId = request.MapId;
  package.Identity.SchemaId = std::string(kNormalizedMapPackageSchemaId);
  package.Identity.DisplayName = request.DisplayName;
  package.Identity.PackageVersion = request.PackageVersion;
  package.Identity.SourceKind = request.SourceKind;
  package.Identity.MapFamily = request.MapFamily;
  package.Identity.LootTableReference =
      std::string(!IsBlank(request.LootTableReference)
                      ? VuldoLootTableIdentityV02::Require(request.LootTableReference)
                      : VuldoLootTableIdentityV02::ResolveMapLootTableId(request.MifName, request.MapFamily));
  package.Identity.EncounterEnvironmentProfile = request.EncounterEnvironmentProfile;
  package.Identity.DistantLandProfile = request.DistantLandProfile;
  package.Provenance.DecoderId = "QYRN_VULDO_FOUNDATION_NORMALIZED_MAP_IMPORTER_V02";
  package.Provenance.PrimarySource = records.front().SourceId;
  package.Provenance.PrimarySha256 = records.front().Sha256;
  package.Provenance.SourceRecords = records;
  package.Provenance.DataBoundary = request.DataBoundary;

  std::stable_sort(edges.begin(), edges.end(),
                   [](const auto& a, const auto& b) { return a.EdgeId < b.EdgeId; });
  package.TopologyGraph.Edges = std::move(edges);
  package.SurfaceBindings = std::move(surfaces.Bindings);
  std::stable_sort(package.SurfaceBindings.begin(), package.SurfaceBindings.end(),
                   [](const auto& a, const auto& b) { return a.SurfaceBindingId < b.SurfaceBindingId; });
  package.FloorDescriptors = AssignLiquidRegions(std::move(surfaces.Floors));
  package.WallDescriptors = std::move(surfaces.Walls);
  package.CollisionDescriptors = std::move(surfaces.Collisions);
  package.MonsterSpawnAnchors = std::move(anchors.Monsters);
  package.NpcAnchors = std::move(anchors.Npcs);
  package.ItemAnchors = std::move(anchors.Items);
  package.LootAnchors = std::move(anchors.Loot);
  package.QuestAnchors = std::move(anchors.Quests);
  package.CertificationStatus =
      Certify(request, !package.PlayerStartAnchors.empty(), !package.EntrancesAndExits.empty());
  if (!anchors.TemplatePopulation.empty()) {
    std::stable_sort(anchors.TemplatePopulation.begin(), anchors.TemplatePopulation.end(),
                     [](const auto& a, const auto& b) { return a.BindingId < b.BindingId; });
    package.TemplatePopulationBindings = std::move(anchors.TemplatePopulation);
  }
  return package;
}

VuldoNormalizedMapPackage ImportCore(const VuldoNormalizedMapImportRequestV02& request,
                                     const VuldoPreparedMapImportV01* prepared,
                                     const IVuldoSourceSession* source_session,
                                     bool include_source_dry_chasm_layer) {
  ValidateRequest(request);
  const std::filesystem::path directory = FullPath(request.VuldoDirectory);

  std::unique_ptr<SourceFiles> files;
  if (source_session != nullptr) {
    const std::string root =
        TrimEndingDirectorySeparatorCompat(FullPath(source_session->RootPath()).string());
    const std::string wanted = TrimEndingDirectorySeparatorCompat(directory.string());
    const bool same =
        std::filesystem::path::preferred_separator == '\\' ? EqualsIgnoreCase(root, wanted) : root == wanted;
    RequireData(same, "RUNTIME_MAP_SOURCE_SESSION_ROOT_MISMATCH");
    RequireData(source_session->Validation().IsValid(), "RUNTIME_MAP_SOURCE_SESSION_NOT_VALIDATED");
    source_session->VerifyStillValid();
    RequireHashValue(source_session->GlobalQdaSha256(), request.ExpectedGlobalQdaSha256, kGlobalQda);
    files = std::make_unique<SessionFiles>(*source_session);
  } else {
    std::filesystem::path global_qda = FindGlobalQda(directory);
    RequireHash(global_qda, request.ExpectedGlobalQdaSha256, kGlobalQda);
    files = std::make_unique<FolderFiles>(VuldoFileProvider::Open(directory), std::move(global_qda));
  }

  CoreInputs in;
  in.GlobalQdaPath = files->GlobalQdaPath();
  in.MifBlob = files->ReadSourceBlob(request.MifName);
  const std::span<const std::uint8_t> mif_bytes = in.MifBlob.View();
  RequireHash(mif_bytes, request.ExpectedMifSha256, request.MifName);
  RequireData(mif_bytes.size() >= 31, "MIF record is shorter than the minimum MHDR structure.");
  in.Mif = MifParser::Parse(in.MifBlob.RelativePath, mif_bytes);
  const bool logical = prepared != nullptr && prepared->LogicalMap.has_value();
  ValidateMif(in.Mif, logical ? std::string_view("SOURCE_TEMPLATE") : std::string_view(request.SourceKind),
              request.AllowImplicitSingleLevelAsConcreteLocation);

  std::vector<MifLayerGridMetadata> extracted;
  if (logical) {
    in.Mif = BuildPreparedLogicalMif(request, in.Mif, *prepared->LogicalMap);
    ValidateMif(in.Mif, request.SourceKind, request.AllowImplicitSingleLevelAsConcreteLocation);
  }
  if (prepared == nullptr) extracted = MifLayerGridExtractor::Extract(mif_bytes);
  const std::vector<MifLayerGridMetadata>& grids = prepared != nullptr ? prepared->LayerGrids : extracted;
  RequireData(!grids.empty(), "Decoded MIF layer grid dimensions are invalid.");
  for (const MifLayerGridMetadata& grid : grids) {
    const std::int64_t cells = std::int64_t{grid.Width} * grid.Height;
    Require(cells <= std::numeric_limits<std::int32_t>::max() &&
                cells >= std::numeric_limits<std::int32_t>::min(),
            ErrorKind::Overflow, "MAP_LAYER_GRID_SIZE_OVERFLOW");
    RequireData(cells == grid.WordCount, "Decoded MIF layer grid dimensions are invalid.");
  }
  if (prepared != nullptr) ValidatePreparedLayers(request, in.Mif, *prepared);

  for (const VuldoNormalizedSourceExpectation& expectation : request.InfSources) {
    VuldoFileBlob blob = files->ReadSourceBlob(expectation.Filename);
    RequireHash(blob.View(), expectation.Sha256, expectation.Filename);
    in.InfoMetadata.push_back(InfParser::Parse(expectation.Filename, blob, files->InfKey()));
    in.InfBlobs.emplace(NormalizeInfoName(expectation.Filename), std::move(blob));
  }
  RequireReferencedInfoCoverage(in.Mif, in.InfoMetadata);
  in.Structures = VuldoLevelStructureBuilder::Build(in.Mif, grids, in.InfoMetadata);

  if (prepared != nullptr && prepared->InteractionOverrides) {
    in.Interactions = *prepared->InteractionOverrides;
    in.InteractionAuthority = prepared->Authority;
  } else {
    in.Interactions = MifInteractionExtractor::Extract(mif_bytes);
    in.InteractionAuthority = ToUpper(request.MifName);
  }
  if (prepared != nullptr) {
    in.SupplementalSources = prepared->SupplementalSources;
    in.PreparedTransitions = prepared->TransitionOverrides;
  }
  return BuildPackage(request, in, include_source_dry_chasm_layer);
}

void RequireSession(const IVuldoSourceSession* source_session) {
  if (source_session == nullptr) Throw(ErrorKind::ArgumentNull, "Value cannot be null.", "sourceSession");
}

void RequirePrepared(const VuldoPreparedMapImportV01* prepared) {
  if (prepared == nullptr) Throw(ErrorKind::ArgumentNull, "Value cannot be null.", "prepared");
}

}  // namespace

VuldoNormalizedMapPackage Import(const VuldoNormalizedMapImportRequestV02& request) {
  return ImportCore(request, nullptr, nullptr, true);
}

VuldoNormalizedMapPackage ImportFromSession(const VuldoNormalizedMapImportRequestV02& request,
                                            const IVuldoSourceSession* source_session) {
  RequireSession(source_session);
  return ImportCore(request, nullptr, source_session, true);
}

VuldoNormalizedMapPackage ImportPreDryShaftPackageForFingerprint(
    const VuldoNormalizedMapImportRequestV02& request, const IVuldoSourceSession* source_session) {
  RequireSession(source_session);
  return ImportCore(request, nullptr, source_session, false);
}

VuldoNormalizedMapPackage ImportPreparedLayers(const VuldoNormalizedMapImportRequestV02& request,
                                               const VuldoPreparedMapImportV01* prepared) {
  RequirePrepared(prepared);
  return ImportCore(request, prepared, nullptr, true);
}

VuldoNormalizedMapPackage ImportPreparedLayersFromSession(const VuldoNormalizedMapImportRequestV02& request,
                                                          const VuldoPreparedMapImportV01* prepared,
                                                          const IVuldoSourceSession* source_session) {
  RequirePrepared(prepared);
  RequireSession(source_session);
  return ImportCore(request, prepared, source_session, true);
}

VuldoNormalizedMapImportRequestV02 WithSessionDigests(VuldoNormalizedMapImportRequestV02 request,
                                                      const IVuldoSourceSession& source_session) {
  request.ExpectedGlobalQdaSha256 = ToLower(source_session.GlobalQdaSha256());
  request.ExpectedMifSha256 = Sha256BytesLower(source_session.Open(request.MifName).Memory);
  for (VuldoNormalizedSourceExpectation& expectation : request.InfSources) {
    expectation.Sha256 = Sha256BytesLower(source_session.Open(expectation.Filename).Memory);
  }
  return request;
}

std::vector<VuldoNormalizedUnresolvedField> BuildHeaderUnresolved(
    const VuldoNormalizedMapImportRequestV02& request, const MifMetadata& mif) {
  const std::string source = ToUpper(request.MifName) + "@MHDR";
  const std::string prefix = "unresolved:" + request.MapId;
  std::vector<VuldoNormalizedUnresolvedField> fields;
  fields.push_back({prefix + ":mhdr:unknown1", source, "unknown1", std::to_string(mif.Header.Unknown1),
                    "field meaning not established", "binary-layout/runtime correlation"});
  fields.push_back({prefix + ":mhdr:unknown2", source, "unknown2", std::to_string(mif.Header.Unknown2),
                    "field meaning not established", "binary-layout/runtime correlation"});
  if (IsBlank(request.PlayerStartFacingAuthority)) {
    fields.push_back({prefix + ":player-facing", source, "player_start_facing", "NOT_ENCODED_IN_SELECTED_MIF",
                      "no accepted original-facing evidence found",
                      "controlled original-runtime checkpoint heading capture"});
  }
  fields.insert(fields.end(), request.AdditionalUnresolvedFields.begin(),
                request.AdditionalUnresolvedFields.end());
  return fields;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
