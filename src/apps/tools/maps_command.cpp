// vuldo-tools maps: compiles maps of a copy into checked, resumable attempt folders.
//
//   maps compile --set raw|settlements|interior-templates|story|procedural --out DIR --run ID [--select IDS]
//   maps compile-one --map ID --out DIR --run ID [--wilderness FILE]
//   maps starting-dungeon --out DIR
//   maps stairs --out DIR
//
// All read the copy with --data (and --description). The first two print their result as JSON and fail on a
// failed map; the third imports the starting dungeon and writes its artifact set under the dungeon's own file
// names, printing each file's digest. The fourth writes the audit of the story dungeons' special walls and
// the registry of their stairs, checked against the copy's whole-world totals, printing each file's path.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "maps/dungeons/level_transition_registry.h"
#include "maps/dungeons/story_binder.h"
#include "maps/import/starting_dungeon.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "tools/map_packages/map_atlas.h"
#include "tools/map_packages/world_catalogs.h"

namespace vuldo {
namespace {

namespace compiler = VuldoMapPackageCompilerV02;
namespace catalogs = VuldoMapPackageWorldCatalogsV01;

// One record serves all four subcommands, and several of them bind their --data, --description and
// --out to the same fields. That works because exactly one subcommand is parsed in a run; fields
// that belong to another one keep their defaults.
struct MapsOptions {
  std::string Data;
  std::string Description;
  std::string Out;
  std::string Run;
  // compile
  std::string Set;
  std::string Select;
  std::string Phases;
  bool NoValidate = false;
  bool Resume = false;
  bool Review = false;
  // compile-one
  std::string Map;
  std::string Wilderness;
};

// Splits a comma-separated option into trimmed items and drops empty ones, so "a, b," gives a and
// b. An option that was not given yields an empty list, which for --select means every map of the
// set.
std::vector<std::string> List(std::string_view text) {
  std::vector<std::string> items;
  for (const auto item : Split(text, ',', SplitOptions::RemoveEmpty | SplitOptions::TrimEntries))
    items.emplace_back(item);
  return items;
}

// Opens the copy for one command. An empty --description becomes nullopt rather than an empty
// path, so that the copy's own description is used.
VuldoMapPackageWorldV01 OpenWorld(const MapsOptions& options) {
  const std::optional<std::filesystem::path> description =
      options.Description.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.Description);
  return catalogs::Open(options.Data, description, Workers());
}

// The output folder holds the run folders and, under "normalized", the attempt folders.
VuldoMapBuildOptionsV01 BuildOptions(const MapsOptions& options) {
  VuldoMapBuildOptionsV01 build;
  build.SourceRoot = options.Data;
  build.OutputRoot = options.Out;
  build.NormalizedRoot = (std::filesystem::path(options.Out) / "normalized").string();
  build.RunId = options.Run;
  // The command line has the switch that turns validation off, so the flag is inverted here:
  // validation runs unless --no-validate was given.
  build.Validate = !options.NoValidate;
  build.CreateReview = options.Review;
  build.Resume = options.Resume;
  return build;
}

// Opens the world, builds the catalog that --set names and hands it to the compiler that fits it.
// Raw, story and interior-template maps share CompileAtlas, while settlements and procedural
// dungeons have entry points of their own that take more than a list of sources.
VuldoMapAtlasBuildSummaryV01 CompileSet(const MapsOptions& options) {
  const auto phases = List(options.Phases);
  // Checked before the world is opened, so an unsupported phase fails without reading the copy.
  compiler::RequireSupportedPhaseFlags(phases);
  const auto build = BuildOptions(options);
  const auto select = List(options.Select);
  const auto world = OpenWorld(options);
  auto source = world.BuildSource();
  // Lends the shared worker pool to the build source, which holds only a pointer to it.
  source.Workers = &Workers();
  if (options.Set == "raw") return compiler::CompileAtlas(world.Sources, build, select, source);
  // The raw set is the world's own source list, so no further catalog has to be built for it.
  if (options.Set == "settlements" || options.Set == "interior-templates") {
    // Both sets come from the same settlement catalog: the templates are derived from it, while
    // the settlements are compiled together with their locations and interiors.
    const auto settlements = catalogs::BuildSettlements(world);
    if (options.Set == "interior-templates")
      return compiler::CompileAtlas(catalogs::InteriorTemplates(settlements), build, select, source);
    return compiler::CompileSettlementAtlas(settlements.Production, settlements.Locations, build, select,
                                            &settlements.Interiors, source);
  }
  if (options.Set == "story")
    return compiler::CompileAtlas(catalogs::BuildStory(world).Production, build, select, source);
  if (options.Set == "procedural")
    return compiler::CompileProceduralDungeonAtlas(world.Sources, catalogs::BuildProcedural(world), build,
                                                   select, nullptr, source);
  // Reached only when no set name matched. Names are compared exactly, so "Raw" ends here too.
  Throw(ErrorKind::Argument, "MAPS_SET_UNKNOWN:" + options.Set, "set");
}

// Compiles a single map, found by its id among the world's source records. Only raw sources are
// searched: the settlement, story and procedural catalogs that CompileSet builds are not made
// here.
VuldoMapBuildResultV01 CompileMap(const MapsOptions& options) {
  const auto world = OpenWorld(options);
  // Points into `world.Sources`, so `world` must outlive the compile call. The loop does not stop
  // at a match; were an id listed twice, the last record would be taken.
  const VuldoWorldMapSourceRecordV01* descriptor = nullptr;
  for (const auto& record : world.Sources.Records) {
    if (record.MapId == options.Map) descriptor = &record;
  }
  RequireData(descriptor != nullptr, "MAPS_MAP_NOT_IN_COPY:{}", options.Map);
  // Declared outside the branch because `inputs` keeps a bare pointer to the request, which must
  // still be alive when CompileOne runs. Without --wilderness the pointer is left as it was
  // initialized.
  std::optional<VuldoWildernessCompositionRequestV01> wilderness;
  VuldoMapBuildInputsV01 inputs;
  if (!options.Wilderness.empty()) {
    wilderness = json::Read<VuldoWildernessCompositionRequestV01>(ReadFileText(options.Wilderness, 1 << 20));
    inputs.WildernessRequest = &*wilderness;
  }
  // Unlike CompileSet, this passes the build source on without lending it the worker pool.
  return compiler::CompileOne(world.Sources, *descriptor, BuildOptions(options), inputs, world.BuildSource());
}

// The starting dungeon imported through the copy's session under the digests its profile measured.
VuldoNormalizedMapArtifactSet WriteStartingDungeon(const MapsOptions& options) {
  // The import works through this world's session, so `world` has to stay open until the artifacts
  // are written.
  const auto world = OpenWorld(options);
  const VuldoNormalizedMapImportRequest request = VuldoRuntimeMapProviderV01::ImportRequest(
      *world.Session, VuldoStartingDungeonDigestsV01::FromProfile(world.Profile));
  return StartingDungeonNormalizedMapImporter::WriteArtifacts(
      StartingDungeonNormalizedMapImporter::ImportFromSession(request, world.Session.get()), options.Out);
}

// The stairs of the sixteen story dungeons at once: the audit of their special walls and the registry of
// their stair markers, each written under its schema's name. Returns the two paths.
std::vector<std::filesystem::path> WriteStairs(const MapsOptions& options) {
  namespace stairs = VuldoFixedMapLevelTransitionCompilerV01;
  const auto world = OpenWorld(options);
  const std::filesystem::path root(world.Session->RootPath());
  // The audit and the registry are both built from these bindings and the same sources, which
  // keeps the two documents in agreement about which dungeons they cover.
  const auto bindings = VuldoWorldDungeonLocationCompilerV01::BuildFixedStoryBindingRegistry(
      root, world.Sources, world.Profile);
  const auto audit = stairs::BuildAudit(root, world.Sources, bindings);
  const auto registry = stairs::BuildRuntimeRegistry(root, world.Sources, bindings, world.Profile);
  const std::filesystem::path out(options.Out);
  const auto audit_path =
      out / (std::string(VuldoFixedMapLevelTransitionAuditRegistryV01::AuditSchema) + ".json");
  const auto registry_path =
      out / (std::string(VuldoFixedMapLevelTransitionRuntimeRegistryV01::RuntimeSchema) + ".json");
  // Writing starts only after both documents have been built, so a failure while building either
  // leaves neither file written. A failure in the second write can still leave a new audit beside
  // an older registry.
  stairs::WriteAudit(audit, audit_path);
  stairs::WriteRuntimeRegistry(registry, registry_path, world.Profile);
  return {audit_path, registry_path};
}

// Binds the options by reference: the parser writes into `options` later, so the record must
// outlive the parse.
void AddDataOptions(CLI::App& command, MapsOptions& options) {
  command.add_option("--data", options.Data, "The copy of the classic data")->required();
  command.add_option("--description", options.Description,
                     "A release description to use instead of the copy's own VULDO-RELEASE.JSON");
}

// The options common to compile and compile-one. The other two subcommands take no run name and
// describe --out in their own words, so they call AddDataOptions directly.
void AddCopyOptions(CLI::App& command, MapsOptions& options) {
  AddDataOptions(command, options);
  command.add_option("--out", options.Out, "The folder of the runs and their attempts")->required();
  command.add_option("--run", options.Run, "The run's name; results of one run accumulate")->required();
}

ToolRun SetUp(CLI::App& command) {
  // Shared with the returned run, because the parser fills the record after this function has
  // returned and the run reads it later still.
  auto options = std::make_shared<MapsOptions>();
  // Asks for exactly one subcommand, which the run below relies on when it treats its last case as
  // the only one left.
  command.require_subcommand(1);
  CLI::App* compile = command.add_subcommand("compile", "Compile a set of maps, going on after a failed one");
  AddCopyOptions(*compile, *options);
  compile->add_option("--set", options->Set, "raw, settlements, interior-templates, story or procedural")
      ->required();
  compile->add_option("--select", options->Select,
                      "Map ids, separated by commas; every map of the set when none");
  compile->add_flag("--no-validate", options->NoValidate, "Skip the second export and the replays");
  compile->add_flag("--resume", options->Resume, "Reuse a passing attempt whose inputs are unchanged");
  compile->add_flag("--review", options->Review, "Also write each map's review descriptor");
  compile->add_option("--phases", options->Phases, "The phases asked for, separated by commas");
  CLI::App* one = command.add_subcommand("compile-one", "Compile one map of the copy");
  AddCopyOptions(*one, *options);
  one->add_option("--map", options->Map, "The map id")->required();
  one->add_option("--wilderness", options->Wilderness,
                  "A wilderness composition request to compose the map from");
  CLI::App* start = command.add_subcommand("starting-dungeon", "Write the starting dungeon's artifact set");
  AddDataOptions(*start, *options);
  start->add_option("--out", options->Out, "The folder to write the ten files to")->required();
  CLI::App* stairs =
      command.add_subcommand("stairs", "Write the audit and the registry of the story dungeons' stairs");
  AddDataOptions(*stairs, *options);
  stairs->add_option("--out", options->Out, "The folder to write the two documents to")->required();
  // Tests the subcommands one after another and returns after the one that was parsed. The handle
  // of compile-one is not captured, since it is what remains when the other three were not chosen.
  return [options, compile, start, stairs] {
    if (stairs->parsed()) {
      for (const auto& path : WriteStairs(*options)) std::fprintf(stdout, "%s\n", path.string().c_str());
      return;
    }
    if (start->parsed()) {
      const VuldoNormalizedMapArtifactSet artifacts = WriteStartingDungeon(*options);
      for (const auto& [name, sha256] : artifacts.Sha256ByFilename)
        std::fprintf(stdout, "%s  %s\n", sha256.c_str(), name.c_str());
      return;
    }
    if (compile->parsed()) {
      const auto summary = CompileSet(*options);
      // The summary is printed before its result is checked, so a partial run still shows which
      // maps were compiled. If maps a and b failed, the error then reads MAP_ATLAS_PARTIAL:a,b.
      std::fputs(compiler::ToJson(summary).c_str(), stdout);
      RequireData(summary.Result == "PASS", "MAP_ATLAS_PARTIAL:{}", Join(summary.FailedMapIds, ","));
      return;
    }
    // Only compile-one gets this far, so --map and --run are known to have been given.
    std::fputs(compiler::ToJson(CompileMap(*options)).c_str(), stdout);
  };
}

const ToolCommandRegistration registration{"maps", "Compile maps of a copy into checked attempt folders",
                                           SetUp};

}  // namespace
}  // namespace vuldo
