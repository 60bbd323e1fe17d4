/*
 * Compiles one wilderness window, or the streaming source of a settlement's whole wilderness, from
 * checked source files and a settlement package. The overloads at the end differ only in the
 * payload form, in whether files come from a folder or a session, and in who supplies the
 * settlement; they lead to CompileWindowCore or CompileStreamingSourceCore. The window path checks
 * the request, composes the planes, picks a start cell, binds the entrances, imports the package
 * and then hashes or fingerprints it. Each step takes over the previous one's result by move, so
 * the order of the steps matters. PackageJson goes the other way and unpacks the text of a
 * canonical window.
 */
#include "maps/wilderness/window_compiler.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/pack/deflate.h"
#include "base/pack/gzip.h"
#include "base/text/strings.h"
#include "base/text/utf.h"
#include "maps/import/importer.h"
#include "maps/import/starting_dungeon.h"
#include "maps/model/canonical_json.h"
#include "maps/model/encounter_environment.h"
#include "maps/model/map_ids.h"
#include "maps/model/provenance_texts.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/wilderness/window_composer.h"
#include "maps/wilderness/window_rules.h"
#include "source/archive/source_session.h"

namespace vuldo::VuldoWildernessProductRuntimeV01 {
namespace {

constexpr std::int32_t CellUnits = 128;
// This is 1,073,741,824 bytes, the limit that PackageJson hands to the decompressor. It lies below
// the int32 maximum of 2,147,483,647, so the length of a text within it fits
// PackageJsonUtf8Length.
constexpr std::size_t MaxPackageJsonBytes = std::size_t{1} << 30;

// The id becomes part of the map id, and the start anchor id appends its own colon-separated parts
// to that. A colon inside the location id would blur where those parts begin.
bool IsLocationId(std::string_view location_id) {
  return !IsBlank(location_id) && location_id.find(':') == std::string_view::npos;
}

// The checks of a request that need no file; the normalized context.
std::string CheckRequest(const VuldoWildernessRuntimeWindowRequestV01& request, bool check_blocks) {
  RequireData(IsLocationId(request.LocationId), "WILDERNESS_LOCATION_ID_INVALID");
  // The streaming source covers the whole 64 x 64 grid, so its caller passes false and the blocks
  // may hold anything.
  if (check_blocks) {
    // A window also takes in the next block on each axis. At 62 it covers templates 62 and 63, the
    // last of the 64; 63 would reach past the grid.
    RequireInRange(request.WindowBlockX >= 0 && request.WindowBlockX <= MaxWindowBlock, "WindowBlockX");
    RequireInRange(request.WindowBlockY >= 0 && request.WindowBlockY <= MaxWindowBlock, "WindowBlockY");
  }
  // The class later selects the INF name and the encounter profile, so it is bounded here, before
  // either lookup.
  RequireData(request.ClimateClass >= 0 && request.ClimateClass <= 6,
              "WILDERNESS_CLIMATE_CLASS_OUTSIDE_SOURCE_DOMAIN");
  return NormalizeSettlementContext(request.SettlementBaseMifContext);
}

// A window has no catalogue record of its own, so one is built for it. It points at WILD.MIF in
// the archive through the blob's index and offset, while the map id and the anchor id are those of
// this one window.
VuldoWorldMapSourceRecordV01 Descriptor(std::string_view map_id,
                                        const VuldoWildernessRuntimeWindowRequestV01& request,
                                        const VuldoFileBlob& wild, std::string_view wild_sha256,
                                        std::string_view info_name, std::string_view info_sha256) {
  VuldoWorldMapSourceRecordV01 record;
  record.SourceRecordId = SourceRecordId(map_id);
  record.MapId = map_id;
  record.LocationId = request.LocationId;
  record.DisplayName = DisplayName(request.LocationId);
  record.MifName = "WILD.MIF";
  record.MifSha256 = wild_sha256;
  record.SourceContainer = "GLOBAL.QDA";
  record.ArchiveRecordIndex = wild.ArchiveRecordIndex;
  record.ArchiveOffset = wild.ArchiveOffset;
  record.MapFamily = WindowMapFamily;
  record.SourceKind = "PROCEDURAL_MAP_INSTANCE";
  record.SourceDisposition = "SOURCE_PROCEDURAL_GENERATOR_REQUIRED";
  record.PresentationProfile = "CLASSIC_ORIGINAL";
  record.PackageVersion = WindowPackageVersion;
  record.LocationBindingDisposition = "SOURCE_RUNTIME_SETTLEMENT_WILDERNESS_WINDOW";
  // The same INF name stands here as a hashed source and in the level below as the one the level
  // uses. StartLogicalMap receives that name too, so the three must change together.
  record.InfSources = {{std::string(info_name), std::string(info_sha256), std::string(ClimateInfoRole)}};
  record.Levels = {{0, WindowCellCount, WindowCellCount, {std::string(info_name)}}};
  record.EntityClassification = StartingDungeonNormalizedMapImporter::ClassicEntityClassification(false);
  record.RequirePlayerStart = true;
  record.TransitionCertification = "NOT_PRESENT";
  record.LootTableReference = WindowLootTable;
  record.EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::WildernessMode1(request.ClimateClass);
  // Derived from the map id by the same function that CompileWindowCore uses, which is what lets
  // StartingLevelId find the anchor in the finished package.
  record.PlayerStartAnchorId = StartAnchorId(map_id);
  record.PreservePlayerStartSubcell = true;
  record.AllowImplicitSingleLevelAsConcreteLocation = true;
  return record;
}

// ToImportRequest takes a catalogue as well as a record, so the descriptor is wrapped in a
// catalogue of its own. Both counts are 1 because it holds one record of one family; adding a
// record means changing them too.
VuldoWorldMapSourceCatalogV01 SingleCatalog(const VuldoWorldMapSourceRecordV01& descriptor,
                                            std::string_view global_qda_sha256) {
  VuldoWorldMapSourceCatalogV01 catalog;
  catalog.Schema = "VULDO_WORLD_MAP_SOURCE_CATALOG_V01";
  catalog.Result = "PASS";
  catalog.CatalogBuilderId = "VULDO_WORLD_MAP_SOURCE_CATALOG_BUILDER_V01";
  catalog.GlobalQdaSha256 = global_qda_sha256;
  catalog.SourceRecordCount = 1;
  catalog.FamilyCount = 1;
  catalog.Records = {descriptor};
  catalog.Validate();
  return catalog;
}

// Takes the context that CheckRequest normalized, not the request's text, which may carry a folder
// or another case. The WILD.MIF digest is the expected one in lower case, as in the descriptor.
VuldoWildernessCompositionRequestV01 CompositionRequest(std::string_view map_id,
                                                        const VuldoWildernessRuntimeWindowRequestV01& request,
                                                        std::string_view context,
                                                        const VuldoWildernessExpectedDigestsV01& digests) {
  VuldoWildernessCompositionRequestV01 composition;
  composition.Schema = VuldoWildernessMapCompositorV01::RequestSchema;
  composition.MapId = map_id;
  composition.LocationId = request.LocationId;
  composition.BaseMifName = "WILD.MIF";
  composition.BaseMifSha256 = ToLower(digests.WildMifSha256);
  composition.GeneratorSeed = request.GeneratorSeed;
  composition.SettlementBaseMifContext = context;
  composition.WindowBlockX = request.WindowBlockX;
  composition.WindowBlockY = request.WindowBlockY;
  return composition;
}

// One level, with the four start points on the centre of the start cell.
VuldoPreparedLogicalMapV01 StartLogicalMap(std::int32_t start_x, std::int32_t start_y,
                                           const std::string& info_name) {
  VuldoPreparedLogicalMapV01 logical;
  logical.Width = WindowCellCount;
  logical.Height = WindowCellCount;
  logical.StartingLevelIndex = 0;
  // Half a cell is added to reach the centre. Start cell 10 gives 10 * 128 + 64 = 1,344 units,
  // which the loop below also records as 1,344 / 128 = 10.5 cells. The four points differ only in
  // their index, 0 to 3.
  const std::int32_t ux = start_x * CellUnits + CellUnits / 2;
  const std::int32_t uy = start_y * CellUnits + CellUnits / 2;
  for (std::int32_t i = 0; i < 4; ++i)
    logical.StartPoints.push_back(
        {i, ux, uy, static_cast<double>(ux) / CellUnits, static_cast<double>(uy) / CellUnits});
  logical.Levels = {{0, info_name, "GLOBAL.QDA#" + info_name}};
  logical.Authority = MapProvenanceTexts::WildernessWindowStart;
  return logical;
}

// The package's one starting level, which must hold the window's start anchor.
std::string StartingLevelId(const VuldoNormalizedMapPackage& package, std::string_view start_anchor) {
  // This finds the first starting level, and the count below rules out a second. A package with
  // none and a package with two fail with the same message.
  const auto starting = std::find_if(package.Levels.begin(), package.Levels.end(),
                                     [](const auto& level) { return level.IsStartingLevel; });
  RequireOperation(starting != package.Levels.end() &&
                       std::count_if(package.Levels.begin(), package.Levels.end(),
                                     [](const auto& level) { return level.IsStartingLevel; }) == 1,
                   "WILDERNESS_RUNTIME_STARTING_LEVEL_NOT_SINGLE");
  // Ids are compared exactly, case included. A miss means that the import did not produce the
  // anchor named in the descriptor, and the window would have no arrival point.
  RequireData(std::any_of(package.PlayerStartAnchors.begin(), package.PlayerStartAnchors.end(),
                          [&](const auto& anchor) { return anchor.AnchorId == start_anchor; }),
              "WILDERNESS_RUNTIME_START_ANCHOR_NOT_COMPILED");
  return starting->LevelId;
}

// The one body behind the canonical and the streaming window. A null session means that files are
// read from the folder. The canonical caller passes no session, and Compose has no parameter for
// one.
VuldoWildernessRuntimeWindowV01 CompileWindowCore(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement, bool canonical,
    const IVuldoSourceSession* session, const VuldoWildernessExpectedDigestsV01& digests) {
  // The settlement is dereferenced several times below, first by ValidateSettlementPackage, so
  // null is refused before anything else.
  RequireArgument(settlement != nullptr, "settlementPackage");
  // A blank folder stays an empty path and is not resolved, so later checks such as the composer's
  // RequireFolder can still tell that it was blank.
  const std::filesystem::path root =
      IsBlank(install_folder.string()) ? std::filesystem::path() : FullPath(install_folder);
  if (session) {
    // The folder and the session must name the same place, since some calls below receive only the
    // root and others both. Case is ignored in the comparison.
    RequireData(EqualsIgnoreCase(session->RootPath(), root.string()),
                "Wilderness runtime session root does not match the requested source root.");
    // Pairs with the check after the import. Between them lie the reads of this compile, so a
    // session that stops being valid midway does not yield a window.
    session->VerifyStillValid();
  }
  const std::string context = CheckRequest(request, true);
  ValidateSettlementPackage(request, context, *settlement);
  const auto sources = ResolveSourceRuntime(root, session, digests);
  const std::string info_name(WildernessInfoName(request.ClimateClass));
  // The reference points into what `sources` holds, so `sources` has to live as long as `info` is
  // used, which is up to the binding of the entrances.
  const WildernessInfoSource& info = sources->InfoByName.at(info_name);

  // The map id comes first because the anchor, the descriptor, the composition request and the
  // entrances are all built from it.
  const std::string map_id = BuildMapId(request.LocationId, request.WindowBlockX, request.WindowBlockY);
  const std::string start_anchor = StartAnchorId(map_id);
  const auto descriptor =
      Descriptor(map_id, request, sources->Wild, ToLower(digests.WildMifSha256), info_name, info.Sha256);
  const auto catalog = SingleCatalog(descriptor, ToLower(digests.GlobalQdaSha256));

  const VuldoWildernessCompositionRequestV01 composition =
      CompositionRequest(map_id, request, context, digests);
  // Both calls lay out the same window against the same settlement. Only the streaming one accepts
  // the session.
  auto composed = canonical ? VuldoWildernessMapCompositorV01::Compose(
                                  root, composition, digests.UnpackedExecutableSha256, settlement)
                            : VuldoWildernessMapCompositorV01::ComposeStreaming(
                                  root, composition, digests.UnpackedExecutableSha256, settlement, session);

  // The start cell is worked out from the composed planes and the climate's INF, so this has to
  // run before the next statement moves the import away. Only PreparedImport is moved;
  // composed.Manifest stays whole for the fingerprint and the result.
  const auto [start_x, start_y] = ResolveDeterministicPackageAnchor(composed.PreparedImport, info.Info);
  // The composed import is not read again: the binding takes it over instead of copying it.
  VuldoPreparedMapImportV01 prepared = std::move(composed.PreparedImport);
  // The composer leaves the logical map unset. It is filled in here because the start cell is
  // known only after the planes exist.
  prepared.LogicalMap = StartLogicalMap(start_x, start_y, info_name);

  // `prepared` is given up here. From now on the import to use is bound.PreparedImport, which
  // comes back together with the entrance list.
  auto bound = VuldoWildernessInteriorProductRuntimeV01::BindEntrances(
      std::move(prepared), info.Info, map_id, request.LocationId, request.WindowBlockX, request.WindowBlockY);
  const auto& distant_land = settlement->Identity.DistantLandProfile;
  // The profile is optional in a settlement package but required for a window, so a settlement
  // without one is refused with its location id in the message.
  RequireData(distant_land.has_value(), "WILDERNESS_LOCATION_DISTANT_LAND_PROFILE_REQUIRED:{}",
              request.LocationId);
  auto import_request = VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, descriptor, root);
  // Descriptor sets no distant land, so the settlement's profile is put on the import request
  // after it has been built from the record.
  import_request.DistantLandProfile = distant_land;
  VuldoNormalizedMapPackage package =
      session ? VuldoNormalizedMapImporterV02::ImportPreparedLayersFromSession(import_request,
                                                                               &bound.PreparedImport, session)
              : VuldoNormalizedMapImporterV02::ImportPreparedLayers(import_request, &bound.PreparedImport);
  VuldoMapPackageManifestV01 manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(descriptor, package);

  VuldoWildernessRuntimeWindowV01 window;
  if (canonical) {
    // The digest and the length are taken from the JSON before compression, so the compression
    // level can change without changing the package's identity. PackageJson later compares the
    // unpacked size with this length.
    const std::string json = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
    window.PackageJsonUtf8Length = static_cast<std::int32_t>(json.size());
    window.PackageSha256 = Sha256HexLower(json);
    window.CompressedPackageJson = GzipCompress(json, DeflateFastest);
    window.PackagePayloadDisposition = VuldoWildernessRuntimeWindowV01::CanonicalPayloadDisposition;
  } else {
    // The fingerprint reads the package, both manifests and the entrances, so it must be computed
    // before they are moved into the window below. The JSON bytes and their length keep their
    // defaults, empty and 0, as the streaming form requires.
    window.PackageSha256 = StreamingPackageFingerprint(package, manifest, composed.Manifest, bound.Entrances);
    window.PackagePayloadDisposition = VuldoWildernessRuntimeWindowV01::StreamingPayloadDisposition;
  }
  // Runs while `package` is still whole; it is moved into the window a few lines further down. The
  // level id is returned as a string of its own, so it survives that move.
  window.LevelId = StartingLevelId(package, start_anchor);
  if (session) session->VerifyStillValid();

  window.MapId = map_id;
  window.LocationId = request.LocationId;
  window.StartAnchorId = start_anchor;
  window.WindowBlockX = request.WindowBlockX;
  window.WindowBlockY = request.WindowBlockY;
  window.SettlementBaseMifContext = context;
  window.ClimateClass = request.ClimateClass;
  window.Package = std::move(package);
  window.Manifest = std::move(manifest);
  window.CompositionManifest = std::move(composed.Manifest);
  window.InteriorEntrances = std::move(bound.Entrances);
  return window;
}

// Produces the streaming source for both folder and session callers. The session overload passes
// the session's own root as the folder, so the two agree without a comparison.
VuldoWildernessStreamingSourceV02 CompileStreamingSourceCore(
    const std::filesystem::path& install_folder, const IVuldoSourceSession* session,
    const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests) {
  RequireArgument(settlement != nullptr, "settlementPackage");
  const std::filesystem::path root =
      IsBlank(install_folder.string()) ? std::filesystem::path() : FullPath(install_folder);
  // Passing false leaves the window blocks unchecked, as nothing below reads them.
  const std::string context = CheckRequest(request, false);
  ValidateSettlementPackage(request, context, *settlement);
  if (session) session->VerifyStillValid();
  const auto sources = ResolveSourceRuntime(root, session, digests);
  const std::string info_name(WildernessInfoName(request.ClimateClass));
  const WildernessInfoSource& info = sources->InfoByName.at(info_name);
  auto composition = VuldoWildernessMapCompositorV01::PrepareStreamingSource(
      root, request.GeneratorSeed, context, ToLower(digests.WildMifSha256), settlement, session);
  // The grid must have its full number of cells and the catalogue its 70 templates, WILD001 to
  // WILD070. The check stands before the composition is moved into the source, so an incomplete
  // one never gets that far.
  RequireData(composition.Result == "PASS" &&
                  composition.TemplateGrid.TemplateIds.size() ==
                      static_cast<std::size_t>(VuldoWildernessMapCompositorV01::TemplateGridCellCount) &&
                  composition.Templates.size() == 70,
              "WILDERNESS_STREAMING_SOURCE_INVALID");
  VuldoWildernessStreamingSourceV02 source;
  source.LocationId = request.LocationId;
  source.GeneratorSeed = request.GeneratorSeed;
  source.SettlementBaseMifContext = context;
  source.ClimateClass = request.ClimateClass;
  source.ClimateInfoName = info_name;
  source.ClimateInfoSha256 = info.Sha256;
  source.ClimateInfo = info.Info;
  source.Composition = std::move(composition);
  source.SourceAuthority = MapProvenanceTexts::WildernessStreamingSource;
  // Closes the span opened by the earlier check: the source is returned only if the session still
  // holds after the last read.
  if (session) session->VerifyStillValid();
  return source;
}

}  // namespace

VuldoWildernessRuntimeWindowV01 CompileWindow(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests) {
  return CompileWindowCore(install_folder, request, settlement, true, nullptr, digests);
}

VuldoWildernessRuntimeWindowV01 CompileStreamingWindow(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests) {
  return CompileWindowCore(install_folder, request, settlement, false, nullptr, digests);
}

// The session supplies both the root and the reads, so the root comparison in the core is between
// two forms of one path.
VuldoWildernessRuntimeWindowV01 CompileStreamingWindow(
    const IVuldoSourceSession& session, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests) {
  return CompileWindowCore(session.RootPath(), request, settlement, false, &session, digests);
}

VuldoWildernessStreamingSourceV02 CompileStreamingSource(
    const std::filesystem::path& install_folder, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests) {
  return CompileStreamingSourceCore(install_folder, nullptr, request, settlement, digests);
}

VuldoWildernessStreamingSourceV02 CompileStreamingSource(
    const IVuldoSourceSession& session, const VuldoWildernessRuntimeWindowRequestV01& request,
    const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement,
    const VuldoWildernessExpectedDigestsV01& digests) {
  return CompileStreamingSourceCore(session.RootPath(), &session, request, settlement, digests);
}

// The digests and the settlement come from the same cache, so the files are checked against the
// profile that the settlement was resolved under.
VuldoWildernessRuntimeWindowV01 CompileWindow(VuldoWildernessSettlementCacheV01& settlements,
                                              const std::filesystem::path& install_folder,
                                              const VuldoWildernessRuntimeWindowRequestV01& request) {
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(settlements.Profile());
  return CompileWindow(install_folder, request, settlements.Resolve(install_folder, request), digests);
}

VuldoWildernessRuntimeWindowV01 CompileStreamingWindow(
    VuldoWildernessSettlementCacheV01& settlements, const std::filesystem::path& install_folder,
    const VuldoWildernessRuntimeWindowRequestV01& request) {
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(settlements.Profile());
  return CompileStreamingWindow(install_folder, request, settlements.Resolve(install_folder, request),
                                digests);
}

// Resolve receives the whole request, but the source compiled from it is the same for any window
// blocks as far as the core is concerned, because it does not read them.
VuldoWildernessStreamingSourceV02 CompileStreamingSource(
    VuldoWildernessSettlementCacheV01& settlements, const std::filesystem::path& install_folder,
    const VuldoWildernessRuntimeWindowRequestV01& request) {
  const auto digests = VuldoWildernessExpectedDigestsV01::FromProfile(settlements.Profile());
  return CompileStreamingSource(install_folder, request, settlements.Resolve(install_folder, request),
                                digests);
}

std::string PackageJson(const VuldoWildernessRuntimeWindowV01& window) {
  // A streaming window holds no compressed bytes, so it is turned away here before the
  // decompressor is given an empty buffer.
  RequireOperation(window.HasCanonicalPackagePayload(),
                   "WILDERNESS_RUNTIME_WINDOW_HAS_NO_CANONICAL_JSON_PAYLOAD");
  const auto bytes = GzipDecompress(window.CompressedPackageJson, MaxPackageJsonBytes);
  std::string text(bytes.begin(), bytes.end());
  RequireData(IsValidUtf8(text), "WILDERNESS_PACKAGE_JSON_INVALID_UTF8");
  // Both sides count UTF-8 bytes, not characters: a letter such as é counts as 2.
  RequireData(text.size() == static_cast<std::size_t>(window.PackageJsonUtf8Length),
              "WILDERNESS_PACKAGE_JSON_LENGTH_MISMATCH");
  return text;
}

}  // namespace vuldo::VuldoWildernessProductRuntimeV01
