/*
 * Runs the map compiler on shared test sources and checks what it leaves on disk: attempt folders,
 * result files and the run journal. Single builds cover resuming, rebuilding and refused inputs;
 * atlas builds cover several maps in one run, where one failure must not stop the others. Tests
 * that build get their own temporary root, while the world of sources is shared, so they change
 * copies of its catalog or build source and not the world itself. The starting dungeon is also
 * built through the runtime provider, to compare ids and counts.
 */
#include "tools/map_packages/map_package_compiler.h"

#include <gtest/gtest.h>

#include <system_error>

#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/workers/worker_pool.h"
#include "map_package_test_world.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "tools/map_packages/map_atlas.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
namespace compiler = VuldoMapPackageCompilerV02;
using ::testing::HasSubstr;
using testing::MapBuildOptions;
using testing::MapPackageWorld;
using testing::SourceRecord;
using testing::TempDirectory;

// Lists whatever the map folder holds, not just valid attempts, so an exact comparison also proves
// that nothing else was left behind.
std::vector<std::string> Attempts(const fs::path& map_folder) {
  std::vector<std::string> names;
  for (const auto& entry : ListFolder(map_folder)) names.push_back(entry.Name);
  return names;
}

VuldoMapTransitionBindingPackageV01 Transitions(const VuldoMapBuildResultV01& result) {
  return json::Read<VuldoMapTransitionBindingPackageV01>(
      ReadFileText(fs::path(result.ArtifactDirectory) / "VULDO_TRANSITION_PACKAGE_V01.json", 1 << 24));
}

TEST(MapPackageCompiler, CompilesTheStartingDungeonAsTheGameDoesAndResumesIt) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  auto options = MapBuildOptions(root.Path(), "start");
  const auto& record = SourceRecord("START.MIF");
  const auto result = VuldoMapPackageWorldCatalogsV01::CompileStartingDungeon(world, options);

  // Builds the same dungeon through the runtime provider, from the same session and profile, so
  // the game's own package is the yardstick and no expected count is written here.
  const auto product = VuldoRuntimeMapProviderV01::Build(
      *world.Session, VuldoStartingDungeonDigestsV01::FromProfile(world.Profile));
  EXPECT_EQ(result.Result, "PASS");
  EXPECT_EQ(result.MapId, product.MapId);
  EXPECT_EQ(result.LevelCount, static_cast<std::int32_t>(product.Package->Levels.size()));
  EXPECT_EQ(result.CellCount, static_cast<std::int32_t>(product.Package->CellRegistry().size()));
  EXPECT_EQ(result.TransitionCount, static_cast<std::int32_t>(product.Package->LevelTransitions().size()));
  const auto transitions = Transitions(result);
  ASSERT_EQ(transitions.Transitions.size(), product.Package->LevelTransitions().size());
  EXPECT_EQ(transitions.Transitions[0].TransitionId, product.Package->LevelTransitions()[0].TransitionId);
  // This first transition leads to a choice of homeland, unlike the dungeons of the next test,
  // which open the world map.
  EXPECT_EQ(transitions.Transitions[0].DestinationKind, "RUNTIME_HOMELAND_LOCATION_SELECTION");
  // Every file of the attempt is hashed, the result file names the attempt, and the journal has its line.
  EXPECT_EQ(result.ArtifactHashes.size(), ListFolder(result.ArtifactDirectory).size());
  const fs::path run = root / "out" / "runs" / "START";
  EXPECT_TRUE(IsFile(run / "results" / (result.MapId + "--attempt-0001.json")));
  EXPECT_THAT(ReadFileText(run / compiler::JournalFileName, 1 << 20), HasSubstr("\"MAP_COMPILE_PASS\""));

  // Unchanged inputs resume, whatever the flags outside the fingerprint say.
  options.Resume = true;
  options.Validate = false;
  // This call passes the record directly, yet finds the attempt made by CompileStartingDungeon, so
  // both routes must arrive at the same fingerprint.
  const auto resumed = compiler::CompileOne(world.Sources, record, options, {}, world.BuildSource());
  EXPECT_TRUE(resumed.Resumed);
  EXPECT_EQ(resumed.AttemptId, "attempt-0001");
  const fs::path map_folder = fs::path(result.ArtifactDirectory).parent_path();
  EXPECT_EQ(Attempts(map_folder), std::vector<std::string>{"attempt-0001"});

  // An edited artifact is never resumed.
  WriteFile(fs::path(result.ArtifactDirectory) / "VULDO_LOOT_BINDING_PACKAGE_V02.json",
            std::string_view("{}\n"));
  // Resume is still on, so the changed file alone turns this into a rebuild. It takes the next
  // number and does not reuse the edited attempt.
  const auto rebuilt = compiler::CompileOne(world.Sources, record, options, {}, world.BuildSource());
  EXPECT_FALSE(rebuilt.Resumed);
  EXPECT_EQ(rebuilt.AttemptId, "attempt-0002");
  // The same inputs give the same package digest, whatever the attempt number.
  EXPECT_EQ(rebuilt.PackageSha256, result.PackageSha256);
  EXPECT_TRUE(rebuilt.DualExportByteMatch);

  // A number taken by a folder left behind, or by a file of that name, is passed over.
  options.Resume = false;
  RemoveTree(map_folder / "attempt-0001");
  WriteFile(map_folder / "attempt-0003", std::string_view("stray"));
  // The folder of 0001 is gone, 0002 exists and 0003 is a plain file, so the next attempt is 0004.
  // Filling the first gap would reuse 0001, a number the earlier result file already carries.
  EXPECT_EQ(compiler::CompileOne(world.Sources, record, options, {}, world.BuildSource()).AttemptId,
            "attempt-0004");
  EXPECT_EQ(ReadFileText(map_folder / "attempt-0003", 1 << 10), "stray");
}

TEST(MapPackageCompiler, ProceduralAndStoryDungeonsOpenTheWorldMap) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  const auto registry = VuldoMapPackageWorldCatalogsV01::BuildProcedural(world);
  const std::vector<std::string> procedural = {registry.Bindings.front().DestinationMapId};
  const auto summary = compiler::CompileProceduralDungeonAtlas(world.Sources, registry,
                                                               MapBuildOptions(root.Path(), "procedural"),
                                                               procedural, nullptr, world.BuildSource());
  EXPECT_EQ(summary.Result, "PASS");
  EXPECT_EQ(summary.ProductionMapInstancesCreated, 1);

  const auto story = VuldoMapPackageWorldCatalogsV01::BuildStory(world);
  const std::vector<std::string> story_map = {story.Production.Records.front().MapId};
  EXPECT_EQ(compiler::CompileAtlas(story.Production, MapBuildOptions(root.Path(), "story"), story_map,
                                   world.BuildSource())
                .Result,
            "PASS");

  for (const auto& [run, map_id] :
       {std::pair{"PROCEDURAL", procedural[0]}, std::pair{"STORY", story_map[0]}}) {
    const fs::path results = root / "out" / "runs" / run / "results";
    const auto result =
        json::Read<VuldoMapBuildResultV01>(ReadFileText(results / (map_id + "--attempt-0001.json"), 1 << 24));
    const auto bindings = Transitions(result);
    // One match is enough, because a dungeon can have stairs between its levels as well as the
    // exit to the world map.
    EXPECT_TRUE(std::ranges::any_of(bindings.Transitions, [](const auto& binding) {
      return binding.DestinationKind == "RUNTIME_WORLD_MAP_OPEN";
    })) << map_id;
  }
}

TEST(MapAtlas, GoesOnAfterAFailedMapAndJournalsInMapIdOrder) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  const auto& start = SourceRecord("START.MIF");
  auto catalog = VuldoMapPackageWorldCatalogsV01::Cut(world.Sources, {});
  // A record whose MIF digest no longer matches the copy, sorted before the starting dungeon.
  auto& broken = *std::ranges::find_if(catalog.Records, [&](const auto& r) { return r.MapId < start.MapId; });
  // broken is a reference into the catalog, so this spoils the very record that is compiled below.
  broken.MifSha256 = std::string(64, '0');
  // With broken below the start map and this one above it, the id order is broken, start, other.
  // The selection lists them differently, so a journal that followed the selection would fail the
  // checks below.
  const auto& other =
      *std::ranges::find_if(catalog.Records, [&](const auto& r) { return r.MapId > start.MapId; });
  // Repeats build once.
  const std::vector<std::string> selection = {other.MapId, start.MapId, broken.MapId, start.MapId};
  const auto options = MapBuildOptions(root.Path(), "partial");
  // Three workers may finish the maps in any order, so the journal must be ordered by map id and
  // not by completion.
  WorkerPool workers(3);
  auto source = world.BuildSource();
  source.Workers = &workers;
  const auto summary = compiler::CompileAtlas(catalog, options, selection, source);
  EXPECT_EQ(summary.Result, "PARTIAL");
  // Four ids were selected, but the repeated start map counts once.
  EXPECT_EQ(summary.SourceRecordsAttempted, 3);
  EXPECT_EQ(summary.Passed, 2);
  EXPECT_EQ(summary.Failed, 1);
  EXPECT_EQ(summary.FailedMapIds, std::vector<std::string>{broken.MapId});
  const auto journal = ReadFileText(compiler::JournalPath(options), 1 << 20);
  const auto fail = journal.find("\"event_type\":\"MAP_COMPILE_FAIL\",\"map_id\":\"" + broken.MapId + "\"");
  const auto first = journal.find("\"event_type\":\"MAP_COMPILE_PASS\",\"map_id\":\"" + start.MapId + "\"");
  const auto second = journal.find("\"event_type\":\"MAP_COMPILE_PASS\",\"map_id\":\"" + other.MapId + "\"");
  ASSERT_NE(fail, std::string::npos);
  // find returns npos, the largest value, when the text is absent. A missing second would satisfy
  // first < second, so it needs this check; a missing first fails that comparison by itself.
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(fail, first);
  EXPECT_LT(first, second);
  EXPECT_THAT(journal, HasSubstr("\"exception\":\"invalid-data\""));
  EXPECT_TRUE(IsFile(compiler::RunFolder(options) / "VULDO_MAP_ATLAS_BUILD_SUMMARY_V01.json"));

  // Running it again with resume builds nothing new.
  auto again = options;
  // Run id and catalog stay the same; the broken map is left out because it has no passed attempt
  // to resume.
  again.Resume = true;
  const std::vector<std::string> passed = {start.MapId, other.MapId};
  const auto resumed = compiler::CompileAtlas(catalog, again, passed, source);
  EXPECT_EQ(resumed.Passed, 2);
  EXPECT_EQ(resumed.Resumed, 2);

  // A selection that names nothing of the catalog fails before the run folder is made.
  const std::vector<std::string> none = {"NO-SUCH-MAP"};
  EXPECT_VULDO_ERROR(compiler::CompileAtlas(catalog, MapBuildOptions(root.Path(), "empty"), none),
                     ErrorKind::InvalidData, "Atlas selection contains no source records.");
  EXPECT_FALSE(IsFolder(root / "out" / "runs" / "EMPTY"));
}

TEST(MapPackageCompiler, RefusesInputsThatDoNotOwnTheMapBeforeAnyFolder) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  const auto options = MapBuildOptions(root.Path(), "owned");
  // These stay empty, because the refusals depend on which inputs are given together and on which
  // map they belong to. The inputs hold pointers, so the objects must live until the loop ends.
  const VuldoWildernessCompositionRequestV01 wilderness;
  const VuldoRandomDungeonCompositionRequestV01 dungeon;
  const VuldoSettlementInteriorInstanceCatalogV01 interiors;
  const VuldoSettlementLocationPlanV01 plan;
  const struct {
    VuldoMapBuildInputsV01 Inputs;
    std::string Message;
  } cases[] = {
      {{.WildernessRequest = &wilderness, .RandomDungeonRequest = &dungeon},
       "One map build cannot own more than one procedural composition input."},
      {{.SettlementInteriorCatalog = &interiors},
       "Settlement interior entrances require one owning settlement plan."},
      {{.SettlementPlan = &plan}, "Settlement plan does not own the selected production map descriptor."},
      {{.RandomDungeonRequest = &dungeon},
       "Random-dungeon request does not own the selected BLANK.MIF source descriptor."},
  };
  // The dungeon request of the first case would also fail as in the last case. The expected
  // message shows that the number of inputs is checked before ownership.
  for (const auto& c : cases) {
    EXPECT_VULDO_ERROR(compiler::CompileOne(world.Sources, SourceRecord("START.MIF"), options, c.Inputs),
                       ErrorKind::InvalidData, c.Message);
  }
  EXPECT_FALSE(IsFolder(root / "normalized"));

  auto bad = options;
  bad.Profile = "MODERN";
  EXPECT_VULDO_ERROR(compiler::CompileOne(world.Sources, SourceRecord("START.MIF"), bad),
                     ErrorKind::InvalidData,
                     "Only CLASSIC_ORIGINAL is accepted by the V02 map package compiler.");
  bad = options;
  // A blank run id counts as missing, and this is an argument error, where the wrong profile is
  // invalid data.
  bad.RunId = " ";
  EXPECT_VULDO_ERROR(compiler::CompileOne(world.Sources, SourceRecord("START.MIF"), bad), ErrorKind::Argument,
                     "Run ID, normalized root and output root are required.");
}

// The copy, except that the system refuses to read one file.
class RefusingSession final : public IVuldoSourceSession {
 public:
  // Keeps a shared pointer, so the wrapped session lives as long as this one even when the caller
  // replaces its own pointer.
  RefusingSession(std::shared_ptr<const IVuldoSourceSession> copy, std::string refused)
      : copy_(std::move(copy)), refused_(std::move(refused)) {}
  const std::string& RootPath() const override { return copy_->RootPath(); }
  const std::string& Identity() const override { return copy_->Identity(); }
  const std::string& GlobalQdaSha256() const override { return copy_->GlobalQdaSha256(); }
  const VuldoSourceIndex& Index() const override { return copy_->Index(); }
  const VuldoSourceValidationResult& Validation() const override { return copy_->Validation(); }
  VuldoSourceSlice Open(std::string_view path) const override {
    Refuse(path);
    return copy_->Open(path);
  }
  // Throws as well, although it could return nothing: a refused read must not look like a file
  // that does not exist.
  std::optional<VuldoSourceSlice> TryOpen(std::string_view path) const override {
    Refuse(path);
    return copy_->TryOpen(path);
  }
  void VerifyStillValid() const override { copy_->VerifyStillValid(); }
  const VuldoFileProvider& Provider() const override { return copy_->Provider(); }

 private:
  // Returns quietly for other paths. The whole path is compared, in any letter case, and the error
  // is a standard system_error and not one of the project's own kinds, which is the case the test
  // below needs.
  void Refuse(std::string_view path) const {
    if (EqualsIgnoreCase(path, refused_))
      throw std::system_error(std::make_error_code(std::errc::io_error), std::string(path));
  }
  std::shared_ptr<const IVuldoSourceSession> copy_;
  std::string refused_;
};

TEST(MapAtlas, AReadTheSystemRefusesFailsOnlyItsMap) {
  TempDirectory root;
  const auto& world = MapPackageWorld();
  const auto& start = SourceRecord("START.MIF");
  const auto catalog = VuldoMapPackageWorldCatalogsV01::Cut(world.Sources, {});
  // Picks a different MIF, since refusing START.MIF would fail both maps.
  const auto& refused =
      *std::ranges::find_if(catalog.Records, [&](const auto& r) { return r.MifName != start.MifName; });
  auto source = world.BuildSource();
  // The right side takes the old session before the assignment, so the wrapper holds it and the
  // build source then holds the wrapper.
  source.Session = std::make_shared<RefusingSession>(source.Session, refused.MifName);
  const auto options = MapBuildOptions(root.Path(), "refused");
  const std::vector<std::string> selection = {start.MapId, refused.MapId};
  const auto summary = compiler::CompileAtlas(catalog, options, selection, source);
  EXPECT_EQ(summary.Result, "PARTIAL");
  EXPECT_EQ(summary.Passed, 1);
  EXPECT_EQ(summary.FailedMapIds, std::vector<std::string>{refused.MapId});
  // The journal names this error system_error, where the spoiled digest of the earlier test is
  // named invalid-data.
  EXPECT_THAT(ReadFileText(compiler::JournalPath(options), 1 << 20),
              HasSubstr("\"map_id\":\"" + refused.MapId + "\",\"exception\":\"system_error\""));
}

TEST(MapAtlas, RefusesPhasesItDoesNotBuild) {
  // Weather and WEATHER are one phase: the message lists it once, in the first spelling. The phase
  // loot is accepted in lower case and is not listed.
  const std::vector<std::string> mixed = {"loot", "Weather", "WEATHER"};
  EXPECT_VULDO_ERROR(
      compiler::RequireSupportedPhaseFlags(mixed), ErrorKind::NotSupported,
      "Requested atlas phases are not connected at the current world-build stage and fail closed: "
      "Weather");
  const std::vector<std::string> supported = {"loot", "AUTOMAP"};
  // There is nothing to compare: the check passes when the call does not throw.
  compiler::RequireSupportedPhaseFlags(supported);
}

}  // namespace
}  // namespace vuldo
