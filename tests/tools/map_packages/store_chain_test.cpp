/*
 * Runs the map package tools from end to end on the sample world. Map compilers write attempt
 * results below a run folder, store compilers turn these into a store, and further store compilers
 * extend, upgrade or replace its maps, reading one folder and writing a new one. The first test
 * follows one chain of stores and checks the counts reported at its links; the second takes a
 * single dungeon package through the profile upgrade, first as text and then inside a store. The
 * order of steps matters, since a stage reads what an earlier one left on disk.
 */
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "map_package_test_world.h"
#include "maps/settlements/interior_packages.h"
#include "maps/settlements/interior_transitions.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "tools/map_packages/map_atlas.h"
#include "tools/map_packages/store_compilers.h"
#include "tools/map_packages/store_format.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
namespace compiler = VuldoMapPackageCompilerV02;
namespace catalogs = VuldoMapPackageWorldCatalogsV01;
using testing::MapBuildOptions;
using testing::MapPackageWorld;
using ::testing::StartsWith;
using testing::TempDirectory;

// Only parses the catalog; a test that wants its rules checked has to call Validate on the result,
// as the chain test does.
VuldoProductionMapPackageCatalogV01 ReadCatalog(const fs::path& store) {
  return json::Read<VuldoProductionMapPackageCatalogV01>(
      ReadFileText(store / "VULDO_PRODUCTION_MAP_PACKAGE_CATALOG_V01.json", std::uint64_t{1} << 30));
}

// `run` is the upper-case form of the run id: options made with "settlements" leave their results
// under "SETTLEMENTS". The "out" part has to match the OutputRoot that MapBuildOptions sets.
fs::path Results(const fs::path& root, std::string_view run) {
  return root / "out" / "runs" / run / "results";
}

// One settlement with its interiors, one procedural and one story dungeon, through the whole chain.
TEST(MapPackageStoreChain, BuildsAWorldStoreOfEachKindOfMap) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  const auto source = world.BuildSource();
  const auto settlements = catalogs::BuildSettlements(world);
  // A list of one id narrows the run to a single settlement, which keeps the chain short. The same
  // list later cuts the catalog, so that the store expects just the map that was compiled.
  const std::vector<std::string> settlement = {settlements.Production.Records.front().MapId};
  ASSERT_EQ(compiler::CompileSettlementAtlas(settlements.Production, settlements.Locations,
                                             MapBuildOptions(root.Path(), "settlements"), settlement,
                                             &settlements.Interiors, source)
                .Result,
            "PASS");
  const auto templates = catalogs::InteriorTemplates(settlements);
  ASSERT_EQ(templates.Records.size(), 16u);
  // The empty id list takes in the whole catalog, so all 16 templates are compiled; the shared
  // store needs them as the packages its interiors point to.
  ASSERT_EQ(compiler::CompileAtlas(templates, MapBuildOptions(root.Path(), "templates"), {}, source).Result,
            "PASS");
  const auto registry = catalogs::BuildProcedural(world);
  const std::vector<std::string> dungeon = {registry.Bindings.front().DestinationMapId};
  ASSERT_EQ(compiler::CompileProceduralDungeonAtlas(
                world.Sources, registry, MapBuildOptions(root.Path(), "procedural"), dungeon, nullptr, source)
                .Result,
            "PASS");
  const auto story = catalogs::BuildStory(world);
  const std::vector<std::string> story_map = {story.Production.Records.front().MapId};
  ASSERT_EQ(compiler::CompileAtlas(story.Production, MapBuildOptions(root.Path(), "story"), story_map, source)
                .Result,
            "PASS");

  // The store is checked against the catalog it is given, so the settlement catalog is cut to the
  // one map with a result; the interiors are then added to the combined catalog beside it.
  const auto direct = catalogs::Cut(settlements.Production, settlement);
  const auto combined = VuldoSettlementInteriorInstanceCompilerV01::BuildCombinedProductionMapCatalog(
      direct, settlements.InteriorProduction);
  const auto shared = VuldoProductionMapPackageStoreCompilerV02::BuildSharedSettlementInteriors(
      Results(root.Path(), "SETTLEMENTS"), direct, Results(root.Path(), "TEMPLATES"), settlements.Interiors,
      world.Profile.World, combined, root / "shared");
  // 16 templates plus the one settlement make 17; interiors that share a template add no package
  // of their own.
  EXPECT_EQ(shared.StoredPackageIdentityCount, 17);
  const auto procedural = VuldoProductionMapPackageStoreCompilerV03::ExtendWithDirectMaps(
      root / "shared", Results(root.Path(), "PROCEDURAL"),
      catalogs::Cut(catalogs::SetCatalog(world, "procedural"), dungeon), root / "procedural");
  // One direct map brings two files, its package and its manifest.
  EXPECT_EQ(procedural.AddedManifestedFileCount, 2);
  const auto upgraded = VuldoProductionMapPackageStoreCompilerV04::UpgradeEncounterProfiles(
      root / "procedural", root / "upgraded");
  // Freshly compiled packages already hold the profile the upgrade would give them, so none is
  // rewritten. The 18 packages are the 17 of the shared store and the procedural dungeon.
  EXPECT_EQ(upgraded.UpdatedPhysicalPackageCount, 0);
  EXPECT_EQ(upgraded.PhysicalPackageCount, 18);
  EXPECT_EQ(upgraded.MaterializationProbeCount, 32);
  // The story dungeon joins after the upgrade, because the upgrade refuses a store that holds one,
  // as checked further down.
  const auto story_expected = catalogs::Cut(story.Production, story_map);
  const auto final_store = VuldoProductionMapPackageStoreCompilerV03::ExtendWithDirectMaps(
      root / "upgraded", Results(root.Path(), "STORY"), story_expected, root / "world");
  // The two maps added to the shared store are the procedural and the story dungeon.
  EXPECT_EQ(final_store.FinalMapCount, shared.PackagedMapCount + 2);

  const auto catalog = ReadCatalog(root / "world");
  catalog.Validate();
  // A materialized interior carries its own ids and rebuilds from its shared template.
  const auto interior = std::ranges::find_if(catalog.Entries, [](const auto& e) {
    // Skips an entry that is its own template: its ids would be the same with or without
    // projection, so it would prove nothing.
    return e.Materialization && e.Materialization->Descriptor->TemplateMapId != e.MapId;
  });
  ASSERT_NE(interior, catalog.Entries.end());
  for (const auto& level : interior->LevelIds) EXPECT_THAT(level, StartsWith(interior->MapId + ":"));
  namespace files = VuldoPackageStoreFilesV01;
  // The package is stored compressed and the manifest as plain text, so only the package is
  // decoded before both go to the materializer.
  const auto package = files::StrictUtf8(VuldoProductionMapPackageStoreCompilerV01::DecodeGzip(ReadFileBytes(
                                             root / "world" / interior->PackageRelativePath, 1u << 30)),
                                         "NOT_UTF8");
  const auto manifest = ReadFileText(root / "world" / interior->ManifestRelativePath, 1u << 30);
  const auto made = VuldoSettlementInteriorPackageMaterializerV01::Materialize(
      package, manifest, *interior->Materialization->Descriptor);
  // The catalog recorded its level ids when the store was built; materializing again must give the
  // same ids, or a reader would look up levels that the package does not have.
  EXPECT_EQ(made.LevelIds, interior->LevelIds);

  // The upgrade refuses a store that holds a story dungeon.
  EXPECT_VULDO_ERROR(
      VuldoProductionMapPackageStoreCompilerV04::UpgradeEncounterProfiles(root / "world", root / "again"),
      ErrorKind::InvalidData,
      StartsWith("Production package-store profile upgrade failed; retained staging directory: "));

  // Replacing the story dungeon with a later build of it changes that map's entry alone.
  auto options = MapBuildOptions(root.Path(), "story-again");
  // The new run id gives this build its own results folder, STORY-AGAIN, so the replacement cannot
  // pick up an attempt of the first story run.
  ASSERT_EQ(compiler::CompileAtlas(story.Production, options, story_map, source).Result, "PASS");
  const auto replaced = VuldoProductionMapPackageStoreCompilerV03::ReplaceDirectMaps(
      root / "world", Results(root.Path(), "STORY-AGAIN"), story_expected, root / "replaced");
  EXPECT_EQ(replaced.ReplacedMapCount, 1);
  // A replacement swaps a map's files one for one, so the number of manifested files stays that of
  // the base.
  EXPECT_EQ(replaced.FinalManifestedFileCount, replaced.BaseManifestedFileCount);
  const auto after = ReadCatalog(root / "replaced");
  // Must end the test on a mismatch, since the loop below uses one index for both catalogs.
  // Comparing by index also checks that the entries kept their order.
  ASSERT_EQ(after.Entries.size(), catalog.Entries.size());
  for (std::size_t i = 0; i < after.Entries.size(); ++i) {
    if (after.Entries[i].MapId != story_map[0]) {
      EXPECT_EQ(after.Entries[i], catalog.Entries[i]);
    }
  }
  // Extending with a map the base holds is refused before anything is written.
  EXPECT_VULDO_ERROR(VuldoProductionMapPackageStoreCompilerV03::ExtendWithDirectMaps(
                         root / "world", Results(root.Path(), "STORY-AGAIN"), story_expected, root / "twice"),
                     ErrorKind::InvalidData,
                     "Direct-map extension collides with existing map IDs: " + story_map[0]);
  EXPECT_FALSE(fs::exists(root / "twice"));
}

// Works on one package in two states: as compiled, which the upgrade must leave alone, and with a
// fail-closed profile, which the upgrade must turn back into the compiled text byte for byte.
TEST(MapPackageProfileUpgrade, MendsAFailClosedProfileAndRefusesAPackageWithout) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  const auto registry = catalogs::BuildProcedural(world);
  const std::vector<std::string> dungeon = {registry.Bindings.front().DestinationMapId};
  compiler::CompileProceduralDungeonAtlas(world.Sources, registry, MapBuildOptions(root.Path(), "p"), dungeon,
                                          nullptr, world.BuildSource());
  // The first attempt of a map is saved as its id, two hyphens and the attempt id. The same name
  // is used further down to overwrite this record.
  const auto result = json::Read<VuldoMapBuildResultV01>(
      ReadFileText(Results(root.Path(), "P") / (dungeon[0] + "--attempt-0001.json"), 1 << 24));
  std::string package_text;
  // The package is found by the end of its file name, as the test does not spell out what comes
  // before it. With no match the text stays empty and the assertion after the loop ends the test.
  for (const auto& [name, hash] : result.ArtifactHashes) {
    if (name.ends_with("_NORMALIZED_MAP_V02.json"))
      package_text = ReadFileText(fs::path(result.ArtifactDirectory) / name, 1u << 30);
  }
  ASSERT_FALSE(package_text.empty());
  namespace v4 = VuldoProductionMapPackageStoreCompilerV04;
  const auto same = v4::UpgradePackageJson(package_text);
  EXPECT_FALSE(same.ProfileChanged);
  EXPECT_FALSE(same.CanonicalBytesChanged);

  // Changes the profile alone and writes the package back in canonical form, so the two texts
  // differ in nothing else and the mended one can be compared with the compiled one as a whole.
  auto package = VuldoNormalizedMapImporterV02::ReadPackage(package_text);
  package.Identity.EncounterEnvironmentProfile =
      VuldoNormalizedEncounterEnvironmentProfilesV01::FailClosed("TEST");
  const std::string fail_closed = VuldoNormalizedMapImporterV02::SerializeCanonical(package);
  const auto mended = v4::UpgradePackageJson(fail_closed);
  EXPECT_TRUE(mended.ProfileChanged);
  // The same mode returns in the store upgrade below, where DungeonMode3PackageCount reports one
  // such package.
  EXPECT_EQ(mended.Profile.EnvironmentMode05E6, 3);
  EXPECT_EQ(mended.PackageJson, package_text);

  // A store whose package was compiled fail-closed: the attempt rewritten as such a compile would leave it.
  auto stale = result;
  // The file, its hash in ArtifactHashes and PackageSha256 have to change together: the store
  // build refuses an artifact that no longer fits its record.
  for (auto& [name, hash] : stale.ArtifactHashes) {
    if (!name.ends_with("_NORMALIZED_MAP_V02.json")) continue;
    WriteFile(fs::path(stale.ArtifactDirectory) / name, fail_closed);
    hash = Sha256HexLower(fail_closed);
  }
  stale.PackageSha256 = Sha256HexLower(fail_closed);
  // Overwrites the first attempt instead of adding a second, so the store build has just this one
  // to select.
  WriteFile(Results(root.Path(), "P") / (dungeon[0] + "--attempt-0001.json"), compiler::ToJson(stale));
  VuldoProductionMapPackageStoreCompilerV01::Build(
      Results(root.Path(), "P"), catalogs::Cut(catalogs::SetCatalog(world, "procedural"), dungeon),
      root / "stale");
  const auto upgraded = v4::UpgradeEncounterProfiles(root / "stale", root / "mended");
  EXPECT_EQ(upgraded.UpdatedPhysicalPackageCount, 1);
  EXPECT_EQ(upgraded.DungeonMode3PackageCount, 1);
  const auto entry = ReadCatalog(root / "mended").Entries.at(0);
  // The catalog hash covers the text before compression. Together with the decoded bytes it shows
  // that mending inside a store gives the same package as mending the text directly.
  EXPECT_EQ(entry.PackageSha256, Sha256HexLower(package_text));
  EXPECT_EQ(VuldoProductionMapPackageStoreCompilerV01::DecodeGzip(
                ReadFileBytes(root / "mended" / entry.PackageRelativePath, 1u << 30)),
            VuldoPackageStoreFilesV01::ToBytes(package_text));
  // A second upgrade has nothing left to change.
  EXPECT_EQ(v4::UpgradeEncounterProfiles(root / "mended", root / "again").UpdatedPhysicalPackageCount, 0);

  // Blank text counts as a bad argument, while a JSON null is well-formed input with nothing in it
  // and so counts as invalid data.
  EXPECT_VULDO_ERROR(v4::UpgradePackageJson("  "), ErrorKind::Argument,
                     "Normalized package JSON is required.");
  EXPECT_VULDO_ERROR(v4::UpgradePackageJson("null"), ErrorKind::InvalidData, "Normalized package is null.");
  // Renames the property rather than cutting it out: the JSON stays well formed, so the refusal
  // comes from the lack of a profile and not from the parser.
  std::string stripped = package_text;
  const auto at = stripped.find("\"encounter_environment_profile\"");
  // Without this stop, a name that was not found would make the replace call throw out_of_range.
  ASSERT_NE(at, std::string::npos);
  stripped.replace(at, std::string_view("\"encounter_environment_profile\"").size(), "\"other_profile\"");
  EXPECT_VULDO_ERROR(v4::UpgradePackageJson(stripped), ErrorKind::InvalidData,
                     "Normalized package carries no encounter environment profile.");
}

}  // namespace
}  // namespace vuldo
