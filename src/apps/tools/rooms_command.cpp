// vuldo-tools rooms: the developer rooms' tools.
//
//   rooms catalog --data DIR [--description FILE] --out DIR
//       makes the rooms' catalog of the copy in DIR (registries, previews, catalog and its expected contract)
//       and validates it; prints the contract as JSON.
//   rooms query --catalog DIR [ID] [--family F] [--zone Z] [--page P]
//       prints the asset of an id or alias, or the assets of a family, zone or page, one JSON line each, with
//       the reasons, state words and lane of each placeholder.
//   rooms combat [--attacks N] [--replay]
//       runs the combat chamber's scenario and prints its event trace as JSON Lines.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/tools/tool_command.h"
#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "release/copy.h"
#include "tools/dev_rooms/catalog_generator.h"
#include "tools/dev_rooms/catalog_loader.h"
#include "tools/dev_rooms/combat_scenario.h"
#include "tools/dev_rooms/diagnostic_policy.h"

namespace vuldo {
namespace {

struct CombatOptions {
  // Unset means running to death, while 0 is a request of its own that makes no attack. A plain
  // number defaulting to 0 could not tell the two apart.
  std::optional<std::int32_t> Attacks;
  bool Replay = false;
};

// Runs the fixture as asked and returns its trace.
std::string RunCombat(CombatScenarioState& scenario, const CombatOptions& options) {
  if (options.Attacks) {
    // The actors and the weapon stay the same for the whole run, so one command is built and
    // submitted again for each attack.
    const CombatAttackCommand command(scenario.Player().ActorId, scenario.Enemy().ActorId,
                                      scenario.Weapon().FixtureId);
    for (std::int32_t attack = 0; attack < *options.Attacks; ++attack) scenario.SubmitAttack(command);
  } else {
    scenario.RunToDeath(CombatScenarioV01Fixture::RunToDeathBound);
  }
  // The result is a text of its own, so a later Reset of the scenario leaves it unchanged.
  return scenario.Trace().ToJsonLines();
}

// Runs the scenario once, or twice with Replay, and prints the trace of the last run. The two runs
// share one scenario object, so the comparison also covers what Reset restores.
void Combat(const CombatOptions& options) {
  CombatScenarioState scenario(CombatScenarioV01Fixture::Create());
  const std::string reference = RunCombat(scenario, options);
  std::string trace = reference;
  if (options.Replay) {
    // Without this the second run would carry on from the state the first one left. The trace has
    // to start afresh as well, because RunCombat returns the whole trace and not just the events
    // it added.
    scenario.Reset({});
    trace = RunCombat(scenario, options);
  }
  // Only the trace goes to standard output, which keeps it readable as JSON Lines; the counts and
  // the replay verdict go to standard error.
  std::fputs(trace.c_str(), stdout);
  std::fprintf(stderr, "%d events, %llu draws\n", scenario.Trace().Count(),
               static_cast<unsigned long long>(scenario.Rng().ConsumptionCount()));
  if (!options.Replay) return;
  // Compared after printing, so a diverging second trace can still be read from the output. The
  // comparison is of the whole text, so a single differing byte fails the command.
  RequireData(trace == reference, "ROOMS_COMBAT_REPLAY_DIVERGED");
  std::fprintf(stderr, "Same-seed replay: byte-identical\n");
}

struct CatalogOptions {
  std::string Data;
  std::string Description;
  std::string Out;
};

void Catalog(const CatalogOptions& options) {
  const std::optional<std::filesystem::path> description =
      options.Description.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.Description);
  // The copy is held in a local because the generator works on the provider of its session, which
  // has to stay open until Generate returns.
  const VuldoReleaseCopy copy = VuldoReleaseCopyV01::Open(options.Data, description);
  const dev_room_catalog::DevRoomCatalogGeneration generation =
      dev_room_catalog::DevRoomCatalogGenerator::Generate(copy.Session->Provider(), options.Out);
  // The contract alone goes to standard output; the summary for the reader goes to standard error,
  // so the output can be piped as JSON.
  std::fputs(json::Write(generation.Contract, json::Canonical).c_str(), stdout);
  std::fprintf(stderr,
               "%d assets, %d placeholders, %d previews; the catalog validates against its contract\n",
               generation.Contract.AssetCount, generation.Contract.PlaceholderCount, generation.PreviewCount);
}

struct QueryOptions {
  std::string Catalog;
  std::string Id;
  std::string Family;
  std::string Zone;
  std::string Page;
};

// The asset as the catalog holds it, and why it is a placeholder.
json::Value Described(const dev_room_catalog::DevRoomAssetRecord& asset) {
  namespace catalog = dev_room_catalog;
  namespace reasons = catalog::DevRoomDiagnosticReasonPolicy;
  json::Value line = json::Value::EmptyObject();
  // The record is written to text and parsed back, which nests it in the line as a JSON object
  // with the names and form of StoredRecord, not as a quoted string.
  line.Add("asset", json::Parse(json::Write(asset, json::StoredRecord)));
  json::Value classification = json::Value::EmptyObject();
  // These five fields exist for placeholders only. For any other asset they are absent, not null
  // or empty, so a consumer has to test for them; the six fields added after this block are there
  // for every asset.
  if (asset.PlaceholderRequired) {
    const catalog::DevRoomDiagnosticClassification reasons_of = reasons::Classify(asset);
    classification.Add("primary_reason", reasons_of.PrimaryReason);
    json::Value secondary = json::Value::EmptyArray();
    for (const std::string& reason : reasons_of.SecondaryReasons) secondary.Append(reason);
    classification.Add("secondary_reasons", std::move(secondary));
    classification.Add("decoder_state", reasons::DecoderState(asset));
    classification.Add("runtime_behavior_state", reasons::RuntimeBehaviorState(asset));
    classification.Add("recommended_future_lane", reasons::RecommendedFutureLane(asset));
  }
  classification.Add("prism_ready_state", reasons::PrismReadyState(asset));
  classification.Add("render_state", reasons::RenderState(asset));
  classification.Add("semantic_state", reasons::SemanticState(asset));
  classification.Add("preview_authority", reasons::PreviewAuthority(asset));
  classification.Add("exact_blocker", catalog::DevRoomPlaceholderPolicy::ExactBlocker(asset));
  classification.Add("next_validation", catalog::DevRoomPlaceholderPolicy::ExpectedNextValidation(asset));
  line.Add("classification", std::move(classification));
  return line;
}

void Query(const QueryOptions& options) {
  namespace catalog = dev_room_catalog;
  // The catalog is loaded before the selection is checked, so a folder that fails to load is
  // reported ahead of a wrong set of options.
  const catalog::DevRoomCatalogIndex index =
      catalog::DevRoomCatalogLoader::LoadFromResources(options.Catalog);
  // Each test counts as 0 or 1, so the sum is the number of selectors given. Family with zone
  // makes 2 and no selector makes 0, and both are refused; the chain below therefore never has to
  // rank one selector over another.
  const int asked =
      !options.Id.empty() + !options.Family.empty() + !options.Zone.empty() + !options.Page.empty();
  RequireArgument(asked == 1, "query", "ROOMS_QUERY_NEEDS_ONE_OF_ID_FAMILY_ZONE_PAGE");
  // Holds pointers and owns no record. The index is declared earlier in this function and so
  // outlives the list.
  std::vector<const catalog::DevRoomAssetRecord*> assets;
  if (!options.Id.empty()) {
    const catalog::DevRoomAssetRecord* asset = index.TryResolveAssetOrAlias(options.Id);
    // The lookup answers an unknown id with null, which is turned into an error here, before the
    // loop below would dereference it.
    if (asset == nullptr) Throw(ErrorKind::KeyNotFound, "ROOMS_QUERY_UNKNOWN_ID:" + options.Id);
    assets.push_back(asset);
  } else if (!options.Family.empty()) {
    // The returned family is not used. The call comes first so that an error it raises about the
    // id comes before the enumeration; the page branch does the same with its key.
    index.GetRequiredFamily(options.Family);
    assets = index.EnumerateFamily(options.Family);
  } else if (!options.Zone.empty()) {
    assets = index.EnumerateZone(options.Zone);
  } else {
    index.GetRequiredPage(options.Page);
    assets = index.EnumeratePage(options.Page);
  }
  // Without indentation each asset takes one line, which lets the output be read line by line.
  constexpr json::WriteOptions Line{.Indented = false, .Escaping = json::Escape::Minimal};
  for (const catalog::DevRoomAssetRecord* asset : assets)
    std::fputs(json::Write(Described(*asset), Line).c_str(), stdout);
  std::fprintf(stderr, "%zu assets\n", assets.size());
}

ToolRun SetUp(CLI::App& command) {
  command.require_subcommand(1);
  CLI::App* catalog =
      command.add_subcommand("catalog", "Make the rooms' catalog of a copy in a folder and validate it");
  // Each subcommand has options of its own, so the catalog's data folder and the query's catalog
  // folder cannot mix. CLI11 fills them after SetUp has returned, hence the shared ownership.
  auto catalog_options = std::make_shared<CatalogOptions>();
  catalog->add_option("--data", catalog_options->Data, "The copy of the classic data: a folder, not a ZIP")
      ->required();
  catalog->add_option("--description", catalog_options->Description,
                      "A release description to use instead of the copy's own VULDO-RELEASE.JSON");
  catalog->add_option("--out", catalog_options->Out, "The folder to write the catalog into")->required();
  CLI::App* query = command.add_subcommand("query", "Print assets of a catalog with their classification");
  auto query_options = std::make_shared<QueryOptions>();
  query->add_option("--catalog", query_options->Catalog, "A folder made by rooms catalog")->required();
  // The name has no dashes, which makes it a positional argument: the id is given bare, while the
  // other three selectors need their option names.
  query->add_option("id", query_options->Id, "An asset id or alias (a file's name)");
  query->add_option("--family", query_options->Family, "The assets of a family, by id");
  query->add_option("--zone", query_options->Zone, "The assets of a zone");
  query->add_option("--page", query_options->Page, "The assets of a page, by key");
  CLI::App* combat =
      command.add_subcommand("combat", "Run the combat chamber's scenario and print its trace");
  auto combat_options = std::make_shared<CombatOptions>();
  // The range is checked while parsing, so -1 or 100001 is refused before any scenario is created,
  // and 0 is accepted.
  combat
      ->add_option("--attacks", combat_options->Attacks, "Make this many attacks instead of running to death")
      ->check(CLI::Range(0, 100000));
  combat->add_flag("--replay", combat_options->Replay,
                   "Reset, run again from the same seed and require the same trace, byte for byte");
  // Copies the shared pointers and the subcommand pointers, not the options' values, which are
  // still unparsed here. Exactly one subcommand is required, so one of the three tests holds.
  return [=] {
    if (catalog->parsed()) Catalog(*catalog_options);
    if (query->parsed()) Query(*query_options);
    if (combat->parsed()) Combat(*combat_options);
  };
}

const ToolCommandRegistration registration{"rooms", "The developer rooms' catalog and combat scenario",
                                           SetUp};

}  // namespace
}  // namespace vuldo
