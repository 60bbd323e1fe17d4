/*
 * Turns an opened copy into the map catalogs that a caller asks for by set name. Open comes first:
 * the session, profile and raw source catalog it puts into one world value are what the builders
 * read, and they take that value as const. The settlement and story builders run in stages, each
 * stage taking the catalogs of the one before. SetCatalog chooses a builder and caches nothing, so
 * asking twice builds twice. Cut narrows a finished catalog and makes its counts agree with the
 * records left.
 */
#include "tools/map_packages/world_catalogs.h"

#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/dungeons/level_transition_registry.h"
#include "maps/dungeons/procedural_binder.h"
#include "maps/dungeons/story_binder.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "maps/settlements/interior_compiler.h"
#include "maps/settlements/interior_transitions.h"
#include "maps/settlements/location_catalog.h"
#include "release/builder.h"
#include "release/copy.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"

namespace vuldo {

// The result holds the address of this object's own Profile, so use it only while this world stays
// alive and in place; Session is handed over from the shared pointer.
VuldoMapBuildSourceV01 VuldoMapPackageWorldV01::BuildSource() const { return {Session, &Profile}; }

namespace VuldoMapPackageWorldCatalogsV01 {
namespace {

// Returns a reference into the world's profile, valid as long as that world. The digest is
// optional there, and its absence is reported under its own code before the dereference.
const std::string& CityDataSha256(const VuldoMapPackageWorldV01& world) {
  const auto& digest = world.Profile.Files.CityDataSha256;
  RequireData(digest.has_value(), "MAP_PACKAGE_PROFILE_LACKS_CITY_DATA_DIGEST");
  return *digest;
}

}  // namespace

VuldoMapPackageWorldV01 Open(const std::filesystem::path& data,
                             const std::optional<std::filesystem::path>& description, WorkerPool& workers) {
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(data, description);
  const VuldoReleaseStepContext context{&workers, {}, {}};
  // The build returns its files by name in memory; only the profile is taken from them, and the
  // rest goes when this function returns.
  const auto files = VuldoReleaseBuilderV01::Build(copy, {.WholeWorld = true}, context);
  const auto profile = files.find(std::string(ReleaseProfileFileName));
  RequireData(profile != files.end(), "MAP_PACKAGE_RELEASE_PROFILE_MISSING");
  VuldoMapPackageWorldV01 world;
  world.Session = copy.Session;
  // The view covers the bytes held by the files map, which is why that map is a named local that
  // outlives the call.
  world.Profile = ReadReleaseProfile(
      std::string_view(reinterpret_cast<const char*>(profile->second.data()), profile->second.size()));
  // The raw catalog comes from the same session that the world keeps, so records and later reads
  // refer to one opened copy.
  world.Sources = VuldoWorldMapSourceCatalogBuilderV01::Build(*world.Session);
  return world;
}

// The order of the four steps is fixed by their inputs: Locations feeds both Production and
// Interiors, and Interiors feeds InteriorProduction.
VuldoMapPackageSettlementCatalogsV01 BuildSettlements(const VuldoMapPackageWorldV01& world) {
  const std::filesystem::path root(world.Session->RootPath());
  const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(*world.Session, "CITYDATA.65");
  // The digest is computed here from the very bytes being decoded, whereas the procedural builder
  // takes the one recorded in the profile.
  const auto registry = VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  VuldoMapPackageSettlementCatalogsV01 catalogs;
  catalogs.Locations =
      VuldoSettlementLocationCompilerV01::BuildCatalog(root, registry, world.Sources, world.Profile);
  catalogs.Production =
      VuldoSettlementLocationCompilerV01::BuildProductionMapCatalog(catalogs.Locations, world.Sources);
  catalogs.Interiors = VuldoSettlementInteriorInstanceCompilerV01::BuildCatalog(root, catalogs.Locations,
                                                                                world.Sources, world.Profile);
  catalogs.InteriorProduction = VuldoSettlementInteriorInstanceCompilerV01::BuildProductionMapCatalog(
      catalogs.Interiors, world.Sources, world.Profile.World);
  return catalogs;
}

VuldoWorldMapSourceCatalogV01 InteriorTemplates(const VuldoMapPackageSettlementCatalogsV01& settlements) {
  SortedIgnoreCaseMap<std::string> smallest;
  for (const auto& interior : settlements.Interiors.InteriorInstances) {
    auto [it, added] = smallest.emplace(interior.SourceMifName, interior.InteriorMapId);
    // Ids compare as text, not as numbers: of "X9" and "X10" under one MIF name, "X10" is kept,
    // because '1' sorts before '9'.
    if (!added && interior.InteriorMapId < it->second) it->second = interior.InteriorMapId;
  }
  std::vector<std::string> ids;
  for (const auto& [mif, map_id] : smallest) ids.push_back(map_id);
  // The ids stand in MIF name order, but Cut keeps the catalog's order. Each id must have a record
  // in InteriorProduction, or Cut fails.
  return Cut(settlements.InteriorProduction, ids);
}

VuldoProceduralDungeonLocationBindingRegistryV01 BuildProcedural(const VuldoMapPackageWorldV01& world) {
  return VuldoWorldDungeonLocationCompilerV01::BuildProceduralDungeonBindingRegistry(
      world.Session->RootPath(), world.Sources, CityDataSha256(world));
}

VuldoMapPackageStoryCatalogsV01 BuildStory(const VuldoMapPackageWorldV01& world) {
  const std::filesystem::path root(world.Session->RootPath());
  VuldoMapPackageStoryCatalogsV01 story;
  story.Bindings = VuldoWorldDungeonLocationCompilerV01::BuildFixedStoryBindingRegistry(root, world.Sources,
                                                                                        world.Profile);
  // The transitions need the finished bindings, and the production catalog needs both. They serve
  // only as this intermediate and are not returned.
  const auto transitions = VuldoFixedMapLevelTransitionCompilerV01::BuildRuntimeRegistry(
      root, world.Sources, story.Bindings, world.Profile);
  story.Production = VuldoWorldDungeonLocationCompilerV01::BuildFixedStoryProductionCatalog(
      story.Bindings, world.Sources, transitions, world.Profile);
  return story;
}

// Set names match exactly, case included. Both settlement sets run the whole settlement build,
// even though just one catalog of it is returned.
VuldoWorldMapSourceCatalogV01 SetCatalog(const VuldoMapPackageWorldV01& world, std::string_view set) {
  if (set == "raw") return world.Sources;
  if (set == "settlements") return BuildSettlements(world).Production;
  if (set == "interior-templates") return InteriorTemplates(BuildSettlements(world));
  if (set == "story") return BuildStory(world).Production;
  if (set == "procedural") {
    // The bindings and the production catalog are given the same city data digest and the same
    // sources; the override state passed is the empty one.
    return VuldoWorldDungeonLocationCompilerV01::BuildProceduralDungeonProductionCatalog(
        BuildProcedural(world), world.Sources, CityDataSha256(world),
        VuldoProceduralDungeonFourLevelOverrideStateV01::Empty());
  }
  Throw(ErrorKind::Argument, "MAP_SET_UNKNOWN:" + std::string(set), "set");
}

VuldoMapBuildResultV01 CompileStartingDungeon(const VuldoMapPackageWorldV01& world,
                                              const VuldoMapBuildOptionsV01& options) {
  // Searches the raw records by map id and takes the first match, an iterator into world.Sources
  // that the compiler call then dereferences.
  const auto record =
      std::ranges::find(world.Sources.Records, VuldoRuntimeMapProviderV01::StartingDungeonMapId,
                        &VuldoWorldMapSourceRecordV01::MapId);
  RequireData(record != world.Sources.Records.end(), "MAP_PACKAGE_STARTING_DUNGEON_ABSENT");
  return VuldoMapPackageCompilerV02::CompileOne(world.Sources, *record, options, {}, world.BuildSource());
}

VuldoWorldMapSourceCatalogV01 Cut(const VuldoWorldMapSourceCatalogV01& catalog,
                                  std::span<const std::string> map_ids) {
  // This return comes before any recount, so an empty selection hands back the catalog with the
  // counts it already had.
  if (map_ids.empty()) return catalog;
  // The set drops repeated ids and sorts them, so the ids in the error text are distinct and in
  // ordinal order. Matching is case-sensitive.
  const std::set<std::string, std::less<>> wanted(map_ids.begin(), map_ids.end());
  std::vector<std::string> unknown;
  for (const std::string& id : wanted) {
    if (std::ranges::none_of(catalog.Records, [&](const auto& record) { return record.MapId == id; }))
      unknown.push_back(id);
  }
  RequireData(unknown.empty(), "MAP_CATALOG_SELECTION_UNKNOWN:{}", Join(unknown, ","));
  VuldoWorldMapSourceCatalogV01 cut = catalog;
  // Erasing in place keeps the catalog's order: from records A, B, C the selection C, A, C leaves
  // A, C.
  std::erase_if(cut.Records, [&](const auto& record) { return !wanted.contains(record.MapId); });
  cut.SourceRecordCount = static_cast<std::int32_t>(cut.Records.size());
  cut.FixedMapCount = static_cast<std::int32_t>(std::ranges::count_if(
      cut.Records, [](const auto& record) { return record.SourceKind == "FIXED_MAP"; }));
  // Whatever is not "FIXED_MAP" counts as a template: five records with three fixed maps give two.
  cut.TemplateCount = cut.SourceRecordCount - cut.FixedMapCount;
  std::set<std::string, std::less<>> families;
  for (const auto& record : cut.Records) families.insert(record.MapFamily);
  cut.FamilyCount = static_cast<std::int32_t>(families.size());
  return cut;
}

}  // namespace VuldoMapPackageWorldCatalogsV01
}  // namespace vuldo
