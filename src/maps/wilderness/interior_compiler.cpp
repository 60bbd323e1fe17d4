/*
 * Compiles one wilderness entrance into a runtime map, either from a fixed MIF interior or from a
 * random dungeon grown from a seed. Both public overloads meet in CompileInteriorCore, which picks
 * the compiler by the entrance's kind and hands it the opened source files. Each compiler checks
 * GLOBAL.QDA first, then fills a source descriptor, adds the transition back to the parent map,
 * wraps the descriptor in a one-record catalog and imports the package from the request made of
 * it. PackageResult closes both paths: it refuses a package without the arrival anchor or an
 * interior exit, then derives the manifest, JSON and hash. Nothing is kept between calls, and a
 * session, when given, is checked before the first read and again after the import.
 */
#include "maps/wilderness/interior_compiler.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "maps/dungeons/random_dungeon_compositor.h"
#include "maps/import/importer.h"
#include "maps/import/request_checks.h"
#include "maps/import/starting_dungeon.h"
#include "maps/model/canonical_json.h"
#include "maps/model/encounter_environment.h"
#include "maps/model/provenance_texts.h"
#include "maps/providers/level_transition_markers.h"
#include "maps/providers/source_catalog_builder.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/maps/inf_parser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/loot_table_identity.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoWildernessInteriorProductRuntimeV01 {
namespace {

using VuldoNormalizedMapImporterV02::NormalizeInfoName;
// Both compilers write this kind into their exit transitions and required kinds, and PackageResult
// searches the imported package for it, so the three uses must stay the same text.
constexpr std::string_view InteriorExitKind = "INTERIOR_EXIT";
constexpr std::string_view ContactInteract = "CONTACT_INTERACT";

// The encounter subtype of an interior family.
std::int32_t EncounterSubtype(std::string_view family) {
  // The match is exact and case-sensitive. An unlisted family raises, but only once CompilePrefab
  // fills in the encounter profile, so the MIF and INF files have been parsed by then.
  if (family == "WCRYPT") return 8;
  if (family == "BS") return 2;
  if (family == "TAVERN") return 4;
  if (family == "TEMPLE") return 5;
  if (family == "TOWER") return 11;
  Throw(ErrorKind::InvalidData, "WILDERNESS_INTERIOR_KIND_UNSUPPORTED:" + std::string(family));
}

// The files of one compilation: the session's provider, or one opened on the folder.
struct InteriorFiles {
  std::filesystem::path Root;
  // Null when compiling from a folder; the compilers test it to choose between the session and
  // folder forms of the importer.
  const IVuldoSourceSession* Session = nullptr;
  // Owns the provider opened on a folder, and stays empty when a session supplies one.
  std::shared_ptr<const VuldoFileProvider> Opened;
  // Borrowed from the session or from Opened, so it must not be used after the session or the last
  // copy of this struct is gone.
  const VuldoFileProvider* Provider = nullptr;
};

// A session takes precedence: its own root path is used and the install folder is ignored, which
// is why the session overload of CompileInterior can pass an empty path. The session is verified
// before its root or provider is taken.
InteriorFiles OpenFiles(const std::filesystem::path& install_folder, const IVuldoSourceSession* session) {
  InteriorFiles files;
  files.Session = session;
  if (session) {
    session->VerifyStillValid();
    files.Root = session->RootPath();
    files.Provider = &session->Provider();
  } else {
    files.Root = FullPath(install_folder);
    files.Opened = VuldoFileProvider::Open(files.Root);
    files.Provider = files.Opened.get();
  }
  return files;
}

// Returns the provider only after the archive is present, has a hash and matches the expected
// digest. Both compilers call this before they read a source file, and their later GlobalQda()
// dereferences without a null check rely on it.
const VuldoFileProvider* RequireGlobal(const InteriorFiles& files,
                                       const VuldoWildernessExpectedDigestsV01& digests) {
  const VuldoFileProvider* provider = files.Provider;
  const QdaArchive* archive = provider->GlobalQda();
  RequireData(archive != nullptr && !archive->Sha256().empty(), "GLOBAL.QDA is required.");
  // Hex digests may come in either letter case, so the comparison ignores it.
  RequireData(EqualsIgnoreCase(archive->Sha256(), digests.GlobalQdaSha256),
              "WILDERNESS_INTERIOR_GLOBAL_QDA_IDENTITY_MISMATCH");
  return provider;
}

// Parent first, then the interior's own map id, so the return target names both the map to go back
// to and the interior being left. Prefab and dungeon exits share this one format.
std::string ReturnDestination(const VuldoWildernessInteriorEntranceV01& entrance, std::string_view parent) {
  return std::string(parent) + std::string(RuntimeReturnSeparator) + entrance.DestinationMapId;
}

// Wraps the descriptor as the catalog's only record. The values are positional, so they must
// follow the field order of the struct; the pair after the first 1 is 1, 0 for a "FIXED_MAP" and
// 0, 1 for anything else, such as the procedural dungeon.
VuldoWorldMapSourceCatalogV01 SingleCatalog(const VuldoWorldMapSourceRecordV01& descriptor,
                                            std::string_view global_qda_sha256) {
  const bool fixed = descriptor.SourceKind == "FIXED_MAP";
  VuldoWorldMapSourceCatalogV01 catalog{"VULDO_WORLD_MAP_SOURCE_CATALOG_V01",
                                        "PASS",
                                        std::string(CompilerId),
                                        ToLower(global_qda_sha256),
                                        1,
                                        fixed ? 1 : 0,
                                        fixed ? 0 : 1,
                                        1,
                                        {descriptor}};
  // A catalog leaves this function only after validation, so both the marker compiler and the
  // import request start from a validated one.
  catalog.Validate();
  return catalog;
}

VuldoWildernessInteriorRuntimeMapV01 PackageResult(const VuldoWildernessInteriorEntranceV01& entrance,
                                                   std::string_view parent,
                                                   const VuldoWorldMapSourceRecordV01& descriptor,
                                                   VuldoNormalizedMapPackage package) {
  // The imported package must contain an anchor with exactly the entrance's id, since the result
  // reports that id as the place of arrival.
  const bool arrival = std::any_of(package.PlayerStartAnchors.begin(), package.PlayerStartAnchors.end(),
                                   [&](const auto& a) { return a.AnchorId == entrance.ArrivalAnchorId; });
  // One exit on any level is enough; without one the player could enter the interior but have no
  // transition back to the parent.
  const bool exit = std::any_of(package.LevelTransitions().begin(), package.LevelTransitions().end(),
                                [](const auto& t) { return t.Kind == InteriorExitKind; });
  RequireData(arrival && exit, "WILDERNESS_INTERIOR_RUNTIME_ROUTE_INCOMPLETE");
  VuldoWildernessInteriorRuntimeMapV01 result;
  result.MapId = entrance.DestinationMapId;
  result.LocationId = entrance.DestinationLocationId;
  result.ParentMapId = parent;
  result.ArrivalAnchorId = entrance.ArrivalAnchorId;
  // The manifest and the JSON are both built from the package, so they must come before it is
  // moved into the result below.
  result.Manifest = VuldoMapPackageCompilerV02::BuildRuntimeManifest(descriptor, package);
  result.PackageJson = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
  // The hash covers the serialized JSON exactly as stored in PackageJson, so the text cannot be
  // reformatted later without the two disagreeing.
  result.PackageSha256 = Sha256HexLower(result.PackageJson);
  result.Package = std::move(package);
  result.Entrance = entrance;
  return result;
}

// The level's INF: its first INFO reference that was parsed, else the only INF there is.
const InfMetadata& ResolveLevelInfo(const MifMetadata& mif, std::int32_t level_index,
                                    const std::map<std::string, InfMetadata>& infos) {
  // References are tried in the order the MIF lists them, normalized the same way as the keys of
  // the map. The returned reference points into that map, which must outlive its use.
  for (const auto& level : mif.Levels) {
    if (level.Index != level_index) continue;
    for (const auto& reference : level.InfoReferences)
      if (const auto found = infos.find(NormalizeInfoName(reference)); found != infos.end())
        return found->second;
  }
  // With no match by name, a single INF can only be the right one. With none or with two or more,
  // the choice would be arbitrary, so it raises instead.
  RequireData(infos.size() == 1, "WILDERNESS_INTERIOR_LEVEL_INF_OWNER_AMBIGUOUS");
  return infos.begin()->second;
}

// One rule for every wall, edge or transparent wall of a level that shows one of its INF's menu textures.
std::vector<VuldoNormalizedTransitionRule> BuildPrefabExitRules(
    const VuldoWildernessInteriorEntranceV01& entrance, std::string_view parent, const MifMetadata& mif,
    const std::vector<VuldoLevelStructureMetadata>& structures,
    const std::map<std::string, InfMetadata>& infos) {
  const std::string destination = ReturnDestination(entrance, parent);
  std::vector<VuldoNormalizedTransitionRule> rules;
  // Level, X and Y of each cell that already has a rule.
  std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> seen;
  for (const auto& structure : structures) {
    const InfMetadata& inf = ResolveLevelInfo(mif, structure.LevelIndex, infos);
    std::set<std::string> menu_textures;
    // A menu key gives only an index, so the file names are found through the voxel texture
    // entries with that index. If several entries share it, all their names count. Names are held
    // in upper case to match the cell textures regardless of case.
    for (const auto& [key, index] : inf.SpecialTextureIds) {
      if (!StartsWithIgnoreCase(key, "*MENU:")) continue;
      for (const auto& entry : inf.VoxelTextureEntries)
        if (entry.Index == index) menu_textures.insert(ToUpper(entry.Filename));
    }
    // These point into the structure's own cell list, which is not changed while they are in use.
    std::vector<const LayerCellReferenceMetadata*> cells;
    for (const auto& cell : structure.Map1Cells) {
      if (!cell.Reference) continue;
      const std::string& kind = cell.Reference->Kind;
      // Other kinds of cell are skipped even if they carry a menu texture.
      if (kind != "Wall" && kind != "Edge" && kind != "TransparentWall") continue;
      if (std::any_of(cell.Reference->Textures.begin(), cell.Reference->Textures.end(), [&](const auto& t) {
            return t.Entry && menu_textures.contains(ToUpper(t.Entry->Filename));
          }))
        cells.push_back(&cell);
    }
    // Row by row, then west to east: cells (5,2), (3,2) and (9,1) as (x,y) come out as (9,1),
    // (3,2), (5,2).
    std::sort(cells.begin(), cells.end(),
              [](const auto* a, const auto* b) { return std::tie(a->Y, a->X) < std::tie(b->Y, b->X); });
    for (const auto* cell : cells) {
      const auto& textures = cell->Reference->Textures;
      // The first menu texture names the asset, so a cell showing several still gets one rule.
      const auto asset = std::find_if(textures.begin(), textures.end(), [&](const auto& t) {
        return t.Entry && menu_textures.contains(ToUpper(t.Entry->Filename));
      });
      RequireData(asset != textures.end(), "WILDERNESS_INTERIOR_EXIT_ASSET_UNRESOLVED");
      // Two rules for the same cell of the same level would make its exit ambiguous, so a repeat
      // raises.
      RequireOperation(seen.emplace(structure.LevelIndex, cell->X, cell->Y).second,
                       "WILDERNESS_INTERIOR_EXIT_REPEATED");
      VuldoNormalizedTransitionRule rule;
      rule.SourceAssetId = ToUpper(asset->Entry->Filename);
      rule.Kind = InteriorExitKind;
      rule.DestinationId = destination;
      rule.Authority = ReturnAuthority;
      rule.LevelIndex = structure.LevelIndex;
      rule.X = cell->X;
      rule.Y = cell->Y;
      rule.ActivationPolicy = ContactInteract;
      rules.push_back(std::move(rule));
    }
  }
  // Cells are already ordered within a level; this orders the levels too, whatever order the
  // structures came in. The dereferences are valid because every rule built above sets LevelIndex,
  // X and Y.
  std::stable_sort(rules.begin(), rules.end(), [](const auto& a, const auto& b) {
    return std::tie(*a.LevelIndex, *a.Y, *a.X) < std::tie(*b.LevelIndex, *b.Y, *b.X);
  });
  return rules;
}

// Works in two passes over one descriptor. The first describes the map without transitions, which
// is what the marker compiler needs to find the level stairs; the second adds the exits and stairs
// and is the one imported.
VuldoWildernessInteriorRuntimeMapV01 CompilePrefab(const InteriorFiles& files,
                                                   const VuldoWildernessInteriorEntranceV01& entrance,
                                                   const VuldoWildernessExpectedDigestsV01& digests) {
  const std::string parent = ResolveStableRuntimeParentMapId(entrance.ParentLocationId);
  const std::filesystem::path& root = files.Root;
  const auto* provider = RequireGlobal(files, digests);
  const VuldoFileBlob mif_blob = provider->ReadAllBytes(entrance.SourceMifName);
  const MifMetadata mif = MifParser::Parse(entrance.SourceMifName, mif_blob.View());
  // A MIF with parse errors, no levels or no start point is refused here, before its layers are
  // extracted.
  RequireData(mif.Errors.empty() && !mif.Levels.empty() && !mif.Header.StartPoints.empty(),
              "WILDERNESS_PREFAB_INTERIOR_SOURCE_INVALID:{}", entrance.SourceMifName);
  const auto grids = MifLayerGridExtractor::Extract(mif_blob.View());

  // Levels may share an INF; ignoring case, each name is kept once, so each file is read and
  // hashed once.
  std::set<std::string, IgnoreCaseLess> names;
  for (const auto& level : mif.Levels)
    for (const auto& reference : level.InfoReferences) names.insert(NormalizeInfoName(reference));
  std::vector<std::string> ordered(names.begin(), names.end());
  std::sort(ordered.begin(), ordered.end());
  std::vector<VuldoNormalizedSourceExpectation> expectations;
  std::map<std::string, InfMetadata> infos;
  std::vector<InfMetadata> parsed;
  for (const auto& name : ordered) {
    const VuldoFileBlob blob = provider->ReadAllBytes(name);
    expectations.push_back({name, Sha256HexLower(blob.View()), "SUPPORTING_INTERIOR_TABLE"});
    InfMetadata inf = InfParser::Parse(name, blob, provider->InfKey());
    // The copy for the structure builder must be taken before the original is moved into the map
    // on the next line.
    parsed.push_back(inf);
    infos.emplace(name, std::move(inf));
  }
  const auto structures = VuldoLevelStructureBuilder::Build(mif, grids, parsed);
  // Exit rules and descriptor levels are both made per structure, so a level without one would
  // silently lose its exits and its size.
  RequireData(structures.size() == mif.Levels.size(),
              "WILDERNESS_PREFAB_INTERIOR_LEVEL_DENOMINATOR_MISMATCH");

  VuldoWorldMapSourceRecordV01 descriptor;
  descriptor.SourceRecordId = "VULDO-SOURCE-WILDERNESS-INTERIOR:" + entrance.DestinationMapId;
  descriptor.MapId = entrance.DestinationMapId;
  descriptor.LocationId = entrance.DestinationLocationId;
  descriptor.DisplayName = entrance.InteriorFamily + " \u2014 wilderness interior";
  descriptor.MifName = ToUpper(entrance.SourceMifName);
  descriptor.MifSha256 = Sha256HexLower(mif_blob.View());
  descriptor.SourceContainer = ToUpper(mif_blob.Source);
  descriptor.ArchiveRecordIndex = mif_blob.ArchiveRecordIndex;
  descriptor.ArchiveOffset = mif_blob.ArchiveOffset;
  descriptor.MapFamily = "LOCATION_OWNED_SERVICE_INTERIOR";
  descriptor.SourceKind = "FIXED_MAP";
  descriptor.SourceDisposition = "SOURCE_ACTIVE_REQUIRED";
  descriptor.PresentationProfile = "CLASSIC_ORIGINAL";
  descriptor.PackageVersion = "V01_WILDERNESS_SOURCE_INTERIOR";
  descriptor.LocationBindingDisposition = "SOURCE_WILDERNESS_COORDINATE_OWNED_INTERIOR";
  descriptor.InfSources = expectations;
  // Each level lists only its own INF names, without repeats and sorted, while InfSources above
  // covers those of all levels.
  for (const auto& structure : structures) {
    std::set<std::string, IgnoreCaseLess> level_infos;
    for (const auto& level : mif.Levels)
      if (level.Index == structure.LevelIndex)
        for (const auto& reference : level.InfoReferences) level_infos.insert(NormalizeInfoName(reference));
    std::vector<std::string> references(level_infos.begin(), level_infos.end());
    std::sort(references.begin(), references.end());
    descriptor.Levels.push_back(
        {structure.LevelIndex, structure.Width, structure.Height, std::move(references)});
  }
  descriptor.EntityClassification = StartingDungeonNormalizedMapImporter::ClassicEntityClassification(false);
  descriptor.RequirePlayerStart = true;
  // Reads MifName and MapFamily from the descriptor, so those must be set first.
  descriptor.LootTableReference =
      VuldoLootTableIdentityV02::ResolveMapLootTableId(descriptor.MifName, descriptor.MapFamily);
  descriptor.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::InteriorMode4(
      EncounterSubtype(entrance.InteriorFamily), false, false);
  descriptor.PlayerStartAnchorId = entrance.ArrivalAnchorId;
  descriptor.PreservePlayerStartSubcell = true;
  // True only for the first catalog; it is replaced once the transition rules are in place.
  descriptor.TransitionCertification = "NOT_PRESENT";

  const auto first_catalog = SingleCatalog(descriptor, provider->GlobalQda()->Sha256());
  const VuldoFixedMapLevelTransitionCompilerV01::MarkerIdentity identity{
      entrance.DestinationMapId, entrance.DestinationLocationId, ToUpper(entrance.SourceMifName)};
  const auto markers = VuldoFixedMapLevelTransitionCompilerV01::BuildSingleMapRuntimeMarkers(
      root, first_catalog, descriptor, identity, files.Session, false);
  std::vector<VuldoNormalizedTransitionRule> stairs;
  // Markers with another disposition are dropped without an error, so an interior with no usable
  // stairs still compiles.
  for (const auto& marker : markers) {
    if (marker.Disposition != VuldoFixedMapLevelTransitionCompilerV01::ValidDisposition) continue;
    VuldoNormalizedTransitionRule rule = VuldoFixedMapLevelTransitionCompilerV01::LevelChangeRule(marker);
    stairs.push_back(std::move(rule));
  }
  auto exits = BuildPrefabExitRules(entrance, parent, mif, structures, infos);
  // Missing stairs are allowed but a missing exit is not, as the interior would then have no way
  // back.
  RequireData(!exits.empty(), "WILDERNESS_PREFAB_INTERIOR_EXIT_NOT_FOUND:{}", entrance.SourceMifName);

  // The exit kind comes first, then each stair kind once. Stairs of kinds A, B, A would give the
  // exit kind, A, B.
  descriptor.RequiredTransitionKinds = {std::string(InteriorExitKind)};
  for (const auto& rule : stairs)
    if (std::find(descriptor.RequiredTransitionKinds.begin(), descriptor.RequiredTransitionKinds.end(),
                  rule.Kind) == descriptor.RequiredTransitionKinds.end())
      descriptor.RequiredTransitionKinds.push_back(rule.Kind);
  descriptor.TransitionRules = std::move(exits);
  descriptor.TransitionRules.insert(descriptor.TransitionRules.end(), stairs.begin(), stairs.end());
  descriptor.TransitionCertification = "PASS_SOURCE_MENU_EXITS_AND_EXECUTABLE_BACKED_LEVEL_TRANSITIONS";
  // The first catalog was built before the rules were added, so a new one is made and validated
  // from the finished descriptor.
  const auto catalog = SingleCatalog(descriptor, provider->GlobalQda()->Sha256());
  const auto request = VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, descriptor, root);
  auto package = files.Session ? VuldoNormalizedMapImporterV02::ImportFromSession(request, files.Session)
                               : VuldoNormalizedMapImporterV02::Import(request);
  if (files.Session) files.Session->VerifyStillValid();
  return PackageResult(entrance, parent, descriptor, std::move(package));
}

VuldoWildernessInteriorRuntimeMapV01 CompileRandomDungeon(const InteriorFiles& files,
                                                          const VuldoWildernessInteriorEntranceV01& entrance,
                                                          std::uint32_t province_seed,
                                                          const VuldoWildernessExpectedDigestsV01& digests) {
  // The same province seed and the same block of 64 by 64 cells always give the same starting
  // state for the generator.
  const std::uint32_t seed =
      ResolveWildernessDungeonSeed(province_seed, entrance.AbsoluteX, entrance.AbsoluteY);
  const std::string parent = ResolveStableRuntimeParentMapId(entrance.ParentLocationId);
  const std::filesystem::path& root = files.Root;
  const auto* provider = RequireGlobal(files, digests);
  const VuldoFileBlob base = provider->ReadAllBytes(RandomBaseMifName);
  const VuldoFileBlob rooms = provider->ReadAllBytes(RandomTemplateMifName);
  const VuldoFileBlob info = provider->ReadAllBytes(RandomInfoName);
  const std::string base_sha = Sha256HexLower(base.View());
  const std::string info_sha = Sha256HexLower(info.View());

  VuldoRandomDungeonCompositionRequestV01 request;
  request.Schema = "VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V01";
  request.MapId = entrance.DestinationMapId;
  request.LocationId = entrance.DestinationLocationId;
  request.ArrivalAnchorId = entrance.DestinationMapId + ":arrival:WORLD_TRAVEL";
  request.BaseMifName = RandomBaseMifName;
  request.BaseMifSha256 = base_sha;
  request.TemplateMifName = RandomTemplateMifName;
  request.TemplateMifSha256 = Sha256HexLower(rooms.View());
  request.InfoName = RandomInfoName;
  request.InfoSha256 = info_sha;
  // The only input of the request that carries the province and the position into the generator;
  // the other fields are fixed names and flags, file hashes or ids of the entrance.
  request.InitialRngState = seed;
  request.HasSecondBlockRow = true;
  request.ForceFourLevels = false;
  request.FourLevelOverrideAuthority = "NOT_APPLICABLE";
  const auto composed = VuldoRandomDungeonMapCompositorV01::Compose(root, request, files.Session,
                                                                    digests.UnpackedExecutableSha256);

  // Level 0 is found by its index, not by its place in the list, and must occur exactly once. The
  // pointer reaches into the composed manifest, which lives until the end of the function.
  const VuldoRandomDungeonComposedLevelV01* first = nullptr;
  for (const auto& level : composed.Manifest.Levels) {
    if (level.LevelIndex != 0) continue;
    RequireOperation(first == nullptr, "WILDERNESS_DUNGEON_FIRST_LEVEL_REPEATED");
    first = &level;
  }
  RequireOperation(first != nullptr, "WILDERNESS_DUNGEON_FIRST_LEVEL_MISSING");
  // A copy, because the composed result is const and the exit has to be added to its transition
  // overrides.
  VuldoPreparedMapImportV01 prepared = composed.PreparedImport;
  VuldoPreparedTransitionV01 exit;
  exit.LevelIndex = 0;
  // The exit lies on the arrival cell of level 0, so the way out is where the generator lets the
  // player in.
  exit.X = first->ArrivalX;
  exit.Y = first->ArrivalY;
  exit.Kind = InteriorExitKind;
  exit.DestinationId = ReturnDestination(entrance, parent);
  exit.SourceAssetId = "STAIRUP.IMG";
  exit.Authority = std::string(ReturnAuthority) + ";" + std::string(DungeonAuthority);
  exit.ActivationPolicy = ContactInteract;
  prepared.TransitionOverrides.push_back(std::move(exit));
  // Restores one order by level, row and column after the append; where two transitions share a
  // cell, the kind decides.
  std::stable_sort(prepared.TransitionOverrides.begin(), prepared.TransitionOverrides.end(),
                   [](const auto& a, const auto& b) {
                     return std::tie(a.LevelIndex, a.Y, a.X, a.Kind) <
                            std::tie(b.LevelIndex, b.Y, b.X, b.Kind);
                   });

  VuldoWorldMapSourceRecordV01 descriptor;
  descriptor.SourceRecordId = "VULDO-SOURCE-WILDERNESS-RANDOM-DUNGEON:" + entrance.DestinationMapId;
  descriptor.MapId = entrance.DestinationMapId;
  descriptor.LocationId = entrance.DestinationLocationId;
  descriptor.DisplayName = "Wilderness dungeon";
  descriptor.MifName = RandomBaseMifName;
  descriptor.MifSha256 = base_sha;
  descriptor.SourceContainer = ToUpper(base.Source);
  descriptor.ArchiveRecordIndex = base.ArchiveRecordIndex;
  descriptor.ArchiveOffset = base.ArchiveOffset;
  descriptor.MapFamily = "RANDOM_DUNGEON_INSTANCE";
  descriptor.SourceKind = "PROCEDURAL_MAP_INSTANCE";
  descriptor.SourceDisposition = "SOURCE_PROCEDURAL_GENERATOR_REQUIRED";
  descriptor.PresentationProfile = "CLASSIC_ORIGINAL";
  descriptor.PackageVersion = "V01_WILDERNESS_RANDOM_DUNGEON";
  descriptor.LocationBindingDisposition = "SOURCE_WILDERNESS_COORDINATE_OWNED_RANDOM_DUNGEON";
  descriptor.InfSources = {{std::string(RandomInfoName), info_sha, "RANDOM_DUNGEON_ENVIRONMENT_TABLE"}};
  for (const auto& level : composed.Manifest.Levels)
    descriptor.Levels.push_back(
        {level.LevelIndex, composed.Manifest.Width, composed.Manifest.Height, {std::string(RandomInfoName)}});
  // The manifest's levels are not assumed to be in order, so the descriptor's are sorted by index.
  std::sort(descriptor.Levels.begin(), descriptor.Levels.end(),
            [](const auto& a, const auto& b) { return a.LevelIndex < b.LevelIndex; });
  descriptor.EntityClassification = StartingDungeonNormalizedMapImporter::ClassicEntityClassification(false);
  descriptor.RequirePlayerStart = true;
  // Only the way out is demanded by name here; transitions between levels come with the prepared
  // import.
  descriptor.RequiredTransitionKinds = {std::string(InteriorExitKind)};
  descriptor.TransitionCertification = "PASS_SOURCE_RANDOM_DUNGEON_CONNECTORS_AND_RUNTIME_PARENT_EXIT";
  descriptor.LootTableReference = "VULDO-LOOT-ZONE-3-DUNGEON-V01";
  descriptor.EncounterEnvironmentProfile = VuldoNormalizedEncounterEnvironmentProfilesV01::DungeonMode3();
  descriptor.PlayerStartAnchorId = entrance.ArrivalAnchorId;
  descriptor.PreservePlayerStartSubcell = true;
  descriptor.PlayerStartFacingAuthority = MapProvenanceTexts::WildernessDenHeading;
  descriptor.PlayerStartFacingCertification = "PASS_POSITION_SESSION_HEADING_CAPTURE_RESTORE";
  const auto catalog = SingleCatalog(descriptor, provider->GlobalQda()->Sha256());
  const auto import_request =
      VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, descriptor, root);
  // The prepared layers replace a plain import of the base MIF. They are passed by pointer to a
  // local, which stays alive through the call.
  auto package = files.Session
                     ? VuldoNormalizedMapImporterV02::ImportPreparedLayersFromSession(
                           import_request, &prepared, files.Session)
                     : VuldoNormalizedMapImporterV02::ImportPreparedLayers(import_request, &prepared);
  if (files.Session) files.Session->VerifyStillValid();
  return PackageResult(entrance, parent, descriptor, std::move(package));
}

}  // namespace

std::uint32_t ResolveWildernessDungeonSeed(std::uint32_t province_seed, std::int32_t absolute_x,
                                           std::int32_t absolute_y) {
  // Negative coordinates are refused because the casts below would turn them into huge unsigned
  // values and a misleading index.
  RequireInRange(absolute_x >= 0 && absolute_y >= 0, "absoluteX");
  // The block row times 64 plus the block column, kept to 16 bits. For x 200 and y 130, y gives
  // 130 & 0xFFC0 = 128 and x gives 200 >> 6 = 3, so the index is 131. From x 4096 on, the column
  // spills into the next row: x 4096, y 0 gives 64, the same as x 0, y 64.
  const auto template_index = static_cast<std::uint32_t>(
      ((static_cast<std::uint32_t>(absolute_y) & 0xFFC0u) + (static_cast<std::uint32_t>(absolute_x) >> 6)) &
      0xFFFFu);
  // Unsigned addition, so a large province seed wraps past 32 bits instead of overflowing.
  return province_seed + template_index;
}

// A null session means the folder is used. The kind is compared exactly, and an unknown one raises
// before any file is opened.
VuldoWildernessInteriorRuntimeMapV01 CompileInteriorCore(const std::filesystem::path& install_folder,
                                                         const IVuldoSourceSession* session,
                                                         const VuldoWildernessInteriorEntranceV01& entrance,
                                                         std::uint32_t province_seed,
                                                         const VuldoWildernessExpectedDigestsV01& digests) {
  // A prefab has no random part, so the province seed is not used or checked on this path.
  if (entrance.InteriorKind == PrefabKind)
    return CompilePrefab(OpenFiles(install_folder, session), entrance, digests);
  // The results of the two early calls are dropped; CompileRandomDungeon computes both values
  // again, so only their errors matter here.
  if (entrance.InteriorKind == RandomDungeonKind) {
    // The seed and the parent are checked before any file is read.
    ResolveWildernessDungeonSeed(province_seed, entrance.AbsoluteX, entrance.AbsoluteY);
    ResolveStableRuntimeParentMapId(entrance.ParentLocationId);
    return CompileRandomDungeon(OpenFiles(install_folder, session), entrance, province_seed, digests);
  }
  Throw(ErrorKind::InvalidData, "WILDERNESS_INTERIOR_KIND_UNSUPPORTED:" + entrance.InteriorKind);
}

VuldoWildernessInteriorRuntimeMapV01 CompileInterior(const std::filesystem::path& install_folder,
                                                     const VuldoWildernessInteriorEntranceV01& entrance,
                                                     std::uint32_t province_seed,
                                                     const VuldoWildernessExpectedDigestsV01& digests) {
  return CompileInteriorCore(install_folder, nullptr, entrance, province_seed, digests);
}

VuldoWildernessInteriorRuntimeMapV01 CompileInterior(const IVuldoSourceSession& session,
                                                     const VuldoWildernessInteriorEntranceV01& entrance,
                                                     std::uint32_t province_seed,
                                                     const VuldoWildernessExpectedDigestsV01& digests) {
  // The session is borrowed for the length of the call and is not stored in the result.
  return CompileInteriorCore({}, &session, entrance, province_seed, digests);
}

}  // namespace vuldo::VuldoWildernessInteriorProductRuntimeV01
