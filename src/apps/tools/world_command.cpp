// vuldo-tools world: checks on a copy's whole world.
//
//   world inputs --data DIR [--description FILE] --out DIR
//
// Writes what the graph reads beside the store: the location registry decoded from the copy's city data, and
// the starting dungeon's package and manifest, compiled from its raw map (no store holds it).
//
//   world graph --store DIR --inputs DIR --out DIR
//
// The graph loads the store, the location registry and the starting dungeon's package and manifest from the
// inputs folder (VULDO_WORLD_LOCATION_REGISTRY_V02.json and the two files of a starting-dungeon attempt), and
// writes the five reports into the out folder; on "PASS" it adds the atlas review index and a copy of the
// store's catalog beside it, on "FAIL" it exits with 1.
//
//   world soak --data DIR [--description FILE] [--user-dir DIR] [--select IDS | --sample N]
//
// The soak certifies maps as the game serves them, with no store: the named maps, or the map of every active
// location, or N of each kind of place evenly spaced in id order. It prints one result a line.
//
//   world palaces --data DIR [--description FILE] --out DIR
//
// Writes the palace registry derived from the copy's city data (VULDO_PALACE_REGISTRY_V01.json) and its
// coverage table, one line a palace (VULDO_PALACE_REGISTRY_V01.csv).
//
//   world query --index FILE [--search TEXT] [--province ID] [--class CLASS] [--family FAMILY]
//               [--disposition TEXT] [--exceptions any|with|without] [--page N] [--page-size N] [--options]
//
// The query prints one page of the atlas review index's matching entries as JSON; with --options it prints
// the distinct values of the four filter fields instead.

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "maps/model/artifact_set.h"
#include "release/copy.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"
#include "tools/map_packages/map_package_compiler.h"
#include "tools/map_packages/store_records.h"
#include "tools/map_packages/world_catalogs.h"
#include "tools/world_graph/atlas_review_runtime.h"
#include "tools/world_graph/world_graph_compiler.h"
#include "tools/world_graph/world_graph_loader.h"
#include "tools/world_graph/world_soak_driver.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoAtlasReviewRuntimeV01;

struct QueryOptions {
  std::string Index;
  VuldoAtlasReviewQueryV01 Query;
  std::int32_t Page = 0;
  std::int32_t PageSize = 14;
  bool Options = false;
};

struct FilterOptionLists {
  std::vector<std::string> ProvinceIds;
  std::vector<std::string> LocationClasses;
  std::vector<std::string> MapFamilies;
  std::vector<std::string> ValidationDispositions;
};
VULDO_FIELDS(FilterOptionLists, ProvinceIds, LocationClasses, MapFamilies, ValidationDispositions)

template <class T>
void Print(const T& value) {
  std::fputs(json::Write(value, json::Canonical).c_str(), stdout);
}

void RunQuery(const QueryOptions& o) {
  const Runtime::CheckedIndex index =
      Runtime::ParseAndValidate(ReadFileText(o.Index, std::uint64_t{1} << 30));
  if (o.Options) {
    Print(FilterOptionLists{Runtime::ProvinceOptions(index), Runtime::LocationClassOptions(index),
                            Runtime::MapFamilyOptions(index), Runtime::ValidationDispositionOptions(index)});
    return;
  }
  Print(Runtime::Query(index, o.Query, o.Page, o.PageSize));
}

struct GraphOptions {
  std::string Store;
  std::string Inputs;
  std::string Out;
};

inline constexpr std::string_view RegistryFileName = "VULDO_WORLD_LOCATION_REGISTRY_V02.json";

struct InputsOptions {
  std::string Data;
  std::string Description;
  std::string Out;
};

void RunInputs(const InputsOptions& o) {
  namespace Catalogs = VuldoMapPackageWorldCatalogsV01;
  const std::optional<std::filesystem::path> description =
      o.Description.empty() ? std::nullopt : std::optional<std::filesystem::path>(o.Description);
  const VuldoMapPackageWorldV01 world = Catalogs::Open(o.Data, description, Workers());
  const std::filesystem::path out(o.Out);
  std::filesystem::create_directories(out);
  const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(*world.Session, "CITYDATA.65");
  const VuldoWorldLocationRegistryV02 registry =
      VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()));
  WriteFile(out / RegistryFileName, registry.SerializeCanonical());

  // The attempt is compiled in a scratch folder inside the out folder, and only its two files are kept.
  const std::filesystem::path scratch = out / ".starting-dungeon";
  std::filesystem::remove_all(scratch);
  VuldoMapBuildOptionsV01 build;
  build.SourceRoot = o.Data;
  build.OutputRoot = scratch.string();
  build.NormalizedRoot = (scratch / "normalized").string();
  build.RunId = "WORLD-INPUTS";
  const VuldoMapBuildResultV01 result = Catalogs::CompileStartingDungeon(world, build);
  RequireData(result.Result == "PASS", "WORLD_INPUTS_STARTING_DUNGEON_FAILED:{}", result.Disposition);
  const auto naming = VuldoNormalizedMapImporterV02::DefaultArtifactNaming(result.MapId);
  const std::filesystem::path attempt(result.ArtifactDirectory);
  for (const std::string_view name :
       {std::string_view(naming.NormalizedMapFilename), VuldoMapPackageCompilerV02::ManifestFileName}) {
    std::filesystem::copy_file(attempt / name, out / name, std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(scratch);
  std::fprintf(stdout, "Wrote %s: %zu locations and the starting dungeon %s\n", out.string().c_str(),
               registry.Locations.size(), result.MapId.c_str());
}

void RunPalaces(const InputsOptions& o) {
  const std::optional<std::filesystem::path> description =
      o.Description.empty() ? std::nullopt : std::optional<std::filesystem::path>(o.Description);
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(o.Data, description);
  const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(*copy.Session, "CITYDATA.65");
  const VuldoPalaceRegistryV01 palaces = VuldoPalaceRegistryV01::Build(
      VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View())));
  const std::filesystem::path out(o.Out);
  std::filesystem::create_directories(out);
  const std::string name(VuldoPalaceRegistryV01::Schema);
  WriteFile(out / (name + ".json"), palaces.SerializeCanonical());
  WriteFile(out / (name + ".csv"), palaces.ToCoverageCsv());
  std::fprintf(stdout, "Wrote %s: %zu palaces\n", out.string().c_str(), palaces.Palaces().size());
}

void RunGraph(const GraphOptions& o) {
  namespace Compiler = VuldoCompleteWorldGraphCompilerV01;
  const std::filesystem::path inputs(o.Inputs);
  const auto naming = VuldoNormalizedMapImporterV02::DefaultArtifactNaming(Compiler::StartingDungeonMapId);
  const VuldoCompleteWorldGraphInputV01 input = VuldoCompleteWorldGraphInputLoaderV01::Load(
      o.Store, inputs / RegistryFileName, inputs / naming.NormalizedMapFilename,
      inputs / VuldoMapPackageCompilerV02::ManifestFileName);
  const VuldoCompleteWorldGraphCompilationV01 c = Compiler::Compile(input);
  const std::filesystem::path out(o.Out);
  std::filesystem::create_directories(out);
  const auto write = [&](std::string_view schema, const auto& record) {
    WriteFile(out / (std::string(schema) + ".json"), json::Write(record, json::Canonical));
  };
  write(c.LocationGraph.Schema, c.LocationGraph);
  write(c.TransitionGraph.Schema, c.TransitionGraph);
  write(c.Reciprocity.Schema, c.Reciprocity);
  write(c.OrphanMaps.Schema, c.OrphanMaps);
  write(c.OrphanTransitions.Schema, c.OrphanTransitions);
  std::fprintf(stdout, "%s: %d maps, %d transitions, %d orphan maps, %d unresolved, %d missing reciprocals\n",
               c.LocationGraph.Result.c_str(), c.LocationGraph.MapCount, c.TransitionGraph.TransitionCount,
               c.OrphanMaps.OrphanActiveMapCount, c.OrphanTransitions.UnresolvedActiveTransitionCount,
               c.Reciprocity.MissingReciprocalCount);
  RequireData(c.LocationGraph.Result == VuldoWorldGraphV01::Pass, "WORLD_GRAPH_FAIL: the reports are in {}",
              out.string());
  const std::string_view catalog = VuldoProductionMapPackageStoreFormatV01::CatalogFileName;
  WriteFile(out / VuldoAtlasReviewIndexFormatV01::FileName,
            VuldoAtlasReviewRuntimeV01::Serialize(VuldoAtlasReviewRuntimeV01::Check(c.ReviewIndex)));
  std::filesystem::copy_file(std::filesystem::path(o.Store) / catalog, out / catalog,
                             std::filesystem::copy_options::overwrite_existing);
}

struct SoakOptions {
  std::string Data;
  std::string Description;
  std::string UserDir;
  std::string Select;
  std::int32_t Sample = 0;
};

void RunSoak(const SoakOptions& o) {
  VuldoWorldSoakDriverV01::Request request;
  request.Data = o.Data;
  if (!o.Description.empty()) request.Description = o.Description;
  request.UserDir = o.UserDir;
  for (const auto id : Split(o.Select, ',', SplitOptions::RemoveEmpty | SplitOptions::TrimEntries))
    request.Select.emplace_back(id);
  request.Sample = o.Sample;
  VuldoWorldSoakDriverV01::Run(request, [](const VuldoWorldSoakMapResultV01& result) {
    std::fputs(json::Write(result, json::Lines).c_str(), stdout);
    std::fflush(stdout);
  });
}

ToolRun SetUp(CLI::App& command) {
  auto o = std::make_shared<QueryOptions>();
  auto g = std::make_shared<GraphOptions>();
  auto i = std::make_shared<InputsOptions>();
  auto s = std::make_shared<SoakOptions>();
  auto p = std::make_shared<InputsOptions>();
  command.require_subcommand(1);
  CLI::App* inputs = command.add_subcommand("inputs", "Write the location registry and the starting dungeon");
  inputs->add_option("--data", i->Data, "The copy of the classic data")->required();
  inputs->add_option("--description", i->Description,
                     "A release description to use instead of the copy's own VULDO-RELEASE.JSON");
  inputs->add_option("--out", i->Out, "The folder for the three files")->required();
  CLI::App* graph =
      command.add_subcommand("graph", "Prove that the world hangs together; write the atlas index");
  graph->add_option("--store", g->Store, "The map package store")->required();
  graph->add_option("--inputs", g->Inputs, "The folder of the location registry and the starting dungeon")
      ->required();
  graph->add_option("--out", g->Out, "The folder for the reports and the index")->required();
  CLI::App* soak =
      command.add_subcommand("soak", "Certify maps through load, loot, save, restore and unload");
  soak->add_option("--data", s->Data, "The copy of the classic data")->required();
  soak->add_option("--description", s->Description,
                   "A release description to use instead of the copy's own VULDO-RELEASE.JSON");
  soak->add_option("--user-dir", s->UserDir, "The folder of the packs and caches; a temporary one when none");
  CLI::Option* select = soak->add_option("--select", s->Select, "Map ids, separated by commas");
  soak->add_option("--sample", s->Sample, "Of each kind of place, this many maps")
      ->check(CLI::PositiveNumber)
      ->excludes(select);
  CLI::App* palaces = command.add_subcommand("palaces", "Write the palace registry and its coverage table");
  palaces->add_option("--data", p->Data, "The copy of the classic data")->required();
  palaces->add_option("--description", p->Description,
                      "A release description to use instead of the copy's own VULDO-RELEASE.JSON");
  palaces->add_option("--out", p->Out, "The folder for the two files")->required();
  CLI::App* query = command.add_subcommand("query", "Filter and page through an atlas review index");
  query->add_option("--index", o->Index, "The atlas review index")->required();
  query->add_option("--search", o->Query.Search,
                    "Text searched in ids, family, source kind, template and path");
  query->add_option("--province", o->Query.ProvinceId, "Province id");
  query->add_option("--class", o->Query.LocationClass, "Location class");
  query->add_option("--family", o->Query.MapFamily, "Map family");
  query->add_option("--disposition", o->Query.ValidationDisposition, "Validation disposition");
  const std::map<std::string, VuldoAtlasReviewExceptionFilterV01> filters{
      {"any", VuldoAtlasReviewExceptionFilterV01::Any},
      {"with", VuldoAtlasReviewExceptionFilterV01::WithExceptions},
      {"without", VuldoAtlasReviewExceptionFilterV01::WithoutExceptions}};
  query->add_option("--exceptions", o->Query.ExceptionFilter, "any, with or without")
      ->transform(CLI::CheckedTransformer(filters, CLI::ignore_case));
  query->add_option("--page", o->Page, "Zero-based page, clamped to the pages there are");
  query->add_option("--page-size", o->PageSize, "Entries a page, 1 to 100")->check(CLI::Range(1, 100));
  query->add_flag("--options", o->Options, "Print the filter fields' distinct values instead of a page");
  return [o, g, i, s, p, graph, inputs, soak, palaces] {
    if (soak->parsed()) {
      RunSoak(*s);
    } else if (palaces->parsed()) {
      RunPalaces(*p);
    } else if (inputs->parsed()) {
      RunInputs(*i);
    } else if (graph->parsed()) {
      RunGraph(*g);
    } else {
      RunQuery(*o);
    }
  };
}

const ToolCommandRegistration registration{"world", "Check a copy's whole world and browse its atlas index",
                                           SetUp};

}  // namespace
}  // namespace vuldo
