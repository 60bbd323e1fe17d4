/*
 * Builds many map packages in one run and sums up how they went. Three entry points, for plain,
 * settlement and procedural-dungeon maps, check their catalogues, turn them into candidates and
 * give Run a build function. Run calls it for each candidate, on worker threads when there is a
 * pool, while the calling thread alone appends to the journal in map-id order. A catalogue that
 * fails its checks stops the run before a map is built; a failed build costs only its own map.
 */
#include "tools/map_packages/map_atlas.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <typeinfo>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "maps/dungeons/procedural_binder.h"
#include "maps/settlements/interior_compiler.h"
#include "source/archive/source_session.h"

namespace vuldo::VuldoMapPackageCompilerV02 {
namespace {

// Index is the position in the list the candidate was made from, not in the selection. Filtering
// and sorting therefore leave it valid for looking up the record or binding later.
struct Candidate {
  std::string MapId;
  std::string LocationId;
  std::size_t Index = 0;
};

// The candidates named by the selection (all when it is empty), by map id.
std::vector<Candidate> Select(std::vector<Candidate> candidates, std::span<const std::string> selected,
                              std::string_view empty_message) {
  // Ids in the selection that match no candidate drop out without a message, and repeated ids
  // count once. With candidates A and B, the selection B, B, X leaves just B.
  if (!selected.empty()) {
    const std::set<std::string, std::less<>> wanted(selected.begin(), selected.end());
    std::erase_if(candidates, [&](const Candidate& c) { return !wanted.contains(c.MapId); });
  }
  std::ranges::stable_sort(candidates, {}, &Candidate::MapId);
  // Checked after the filter, so an empty catalogue and a selection that matches nothing end in
  // the same message.
  RequireData(!candidates.empty(), "{}", empty_message);
  return candidates;
}

// The failure's class without its namespace: "system_error", "bad_alloc".
std::string SimpleTypeName(const std::exception& error) {
  // Through a reference to a polymorphic class, typeid gives the class actually thrown, not
  // std::exception. The demangled text is allocated with malloc, so it must be released with free.
  const char* mangled = typeid(error).name();
  int status = 0;
  const std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
  // If demangling fails, the raw name is used, so the journal still has something to show.
  std::string name = status == 0 && full != nullptr ? full.get() : mangled;
  if (const auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

// What sets one kind of atlas apart inside Run. Flags left out of the initialiser stay false, as
// in CompileAtlas.
struct AtlasKind {
  std::string_view Schema;
  std::string_view FailEvent;
  bool ProductionInstances = false;
  bool JournalLocation = false;
};

// The most maps built at once: a large package is held several times over while it is checked.
constexpr std::size_t kMaxMapsAtOnce = 3;

VuldoMapAtlasBuildSummaryV01 Run(const AtlasKind& kind, const VuldoMapBuildOptionsV01& options,
                                 const std::vector<Candidate>& candidates, WorkerPool* workers,
                                 const std::function<VuldoMapBuildResultV01(const Candidate&)>& build) {
  // The folder has to exist before the first journal line and the summary are written into it.
  CreateFolders(RunFolder(options));
  VuldoMapAtlasBuildSummaryV01 summary;
  summary.Schema = std::string(kind.Schema);
  summary.CompilerId = std::string(CompilerId);
  summary.RunId = options.RunId;
  summary.SourceRecordsAttempted = static_cast<std::int32_t>(candidates.size());
  // The maps after the current one are started ahead, a few at most; each is journaled in map-id order.
  std::deque<Task<VuldoMapBuildResultV01>> ahead;
  // However the loop ends, no build started ahead outlives what it refers to.
  const ScopeGuard settle([&ahead] {
    // The guard is declared after the deque, so it runs before the deque is destroyed. Running
    // tasks hold a reference to the build function and a pointer to a candidate, both owned by the
    // caller; leaving Run earlier would let them read freed objects.
    for (const auto& task : ahead) task.Wait();
  });
  // Index of the next candidate not yet handed to the pool; the deque holds the builds from the
  // current map up to just before it.
  std::size_t started = 0;
  const auto start_ahead = [&](std::size_t current) {
    // For map 0 this starts 0, 1 and 2; for map 1 it adds only 3. Result 0 has been collected by
    // then, so at most three builds are open at a time. Without a pool nothing is started ahead.
    while (workers && started < candidates.size() && started < current + kMaxMapsAtOnce) {
      // The pointer is captured by value, because the loop moves on before the task runs. The
      // candidate list is not changed during the run, so the pointer stays good.
      const Candidate* candidate = &candidates[started++];
      ahead.push_back(workers->Run([&build, candidate] { return build(*candidate); }));
    }
  };
  // Notes the map as failed and appends one journal event. It is called from the catch handlers,
  // so an exception from the append itself is not caught there and ends the run.
  const auto journal_failure = [&](const Candidate& candidate, std::string_view exception,
                                   std::string_view message) {
    summary.FailedMapIds.push_back(candidate.MapId);
    VuldoMapCompileFailEventV01 event;
    event.Utc = JournalTime();
    event.EventType = std::string(kind.FailEvent);
    event.MapId = candidate.MapId;
    if (kind.JournalLocation) event.LocationId = candidate.LocationId;
    event.Exception = std::string(exception);
    event.Message = std::string(message);
    AppendJournal(options, json::Write(event, json::StoredRecord));
  };
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Candidate& candidate = candidates[i];
    start_ahead(i);
    try {
      VuldoMapBuildResultV01 result;
      if (workers) {
        // The front task belongs to the current candidate, because starting and collecting follow
        // the same order. It is taken off the deque before Get, so that a failure thrown there
        // leaves the next map's task in front.
        auto task = std::move(ahead.front());
        ahead.pop_front();
        result = task.Get();
      } else {
        result = build(candidate);
      }
      // A resumed package gets no new journal line. The append comes before the count, so a map
      // whose line cannot be written is counted as failed, not passed.
      if (!result.Resumed) AppendJournal(options, PassJournalLine(result));
      ++summary.Passed;
      // Resumed maps are part of Passed: three fresh builds and two resumed ones give Passed 5 and
      // Resumed 2.
      if (result.Resumed) ++summary.Resumed;
    } catch (const Error& error) {
      journal_failure(candidate, ErrorKindName(error.Kind()), error.Message());
    } catch (const std::exception& error) {
      // A failure from outside the project, such as a read the system refuses, fails only this map.
      journal_failure(candidate, SimpleTypeName(error), error.what());
    }
  }
  summary.Failed = static_cast<std::int32_t>(summary.FailedMapIds.size());
  // "PARTIAL" covers one failure as well as a run in which no map passed; the counts tell them
  // apart.
  summary.Result = summary.FailedMapIds.empty() ? "PASS" : "PARTIAL";
  summary.JournalPath = JournalPath(options).string();
  summary.ProductionMapInstancesCreated = kind.ProductionInstances ? summary.Passed : 0;
  // Written after the last map, under the name of the atlas schema, so kinds with different
  // schemas do not share a summary file in one run folder.
  WriteFile(RunFolder(options) / (std::string(kind.Schema) + ".json"), ToJson(summary));
  return summary;
}

VuldoMapBuildSourceV01 OpenSource(const VuldoMapBuildOptionsV01& options, VuldoMapBuildSourceV01 source) {
  // A session supplied by the caller is used as it is, and SourceRoot is opened only when there is
  // none. The other members of the source, such as the workers, pass through unchanged.
  if (!source.Session) source.Session = VuldoSourceSession::OpenValidated(options.SourceRoot);
  return source;
}

}  // namespace

VuldoMapAtlasBuildSummaryV01 CompileAtlas(const VuldoWorldMapSourceCatalogV01& catalog,
                                          const VuldoMapBuildOptionsV01& options,
                                          std::span<const std::string> selected_map_ids,
                                          const VuldoMapBuildSourceV01& given_source) {
  ValidateOptions(options);
  catalog.Validate();
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < catalog.Records.size(); ++i)
    candidates.push_back({catalog.Records[i].MapId, catalog.Records[i].LocationId, i});
  const auto selected =
      Select(std::move(candidates), selected_map_ids, "Atlas selection contains no source records.");
  // The source is opened after the selection has been accepted, so a selection without records
  // fails before that work is done.
  const auto source = OpenSource(options, given_source);
  return Run({AtlasSummarySchema, "MAP_COMPILE_FAIL"}, options, selected, source.Workers,
             [&](const Candidate& c) {
               // The build writes no journal line itself, since builds may finish out of order;
               // Run appends the lines in sequence. The lambda may refer to local variables
               // because Run does not return while a task is still open.
               return CompileUnjournaled(catalog, catalog.Records[c.Index], options, {}, source, true);
             });
}

VuldoMapAtlasBuildSummaryV01 CompileSettlementAtlas(
    const VuldoWorldMapSourceCatalogV01& production_catalog,
    const VuldoSettlementLocationCatalogV01& settlement_catalog, const VuldoMapBuildOptionsV01& options,
    std::span<const std::string> selected_map_ids,
    const VuldoSettlementInteriorInstanceCatalogV01* interior_catalog,
    const VuldoMapBuildSourceV01& given_source) {
  ValidateOptions(options);
  production_catalog.Validate();
  settlement_catalog.Validate();
  // The interior catalogue is optional. When given, it needs the release profile, whose World it
  // is validated against, and it must carry the same global hash and plan count as the two
  // catalogues it is used with.
  if (interior_catalog) {
    RequireArgument(given_source.Profile != nullptr, "profile",
                    "MAP_BUILD_COMPOSITION_NEEDS_RELEASE_PROFILE");
    VuldoSettlementInteriorInstanceCompilerV01::ValidateCatalog(*interior_catalog,
                                                                given_source.Profile->World);
    RequireData(interior_catalog->GlobalQdaSha256 == production_catalog.GlobalQdaSha256 &&
                    interior_catalog->SettlementPlanCount == settlement_catalog.ActivePlanCount,
                "Settlement interior catalog does not own the selected location atlas.");
  }
  // Tests the whole catalogue, even when only a few maps are selected: the counts must agree, and
  // each record needs a plan with the same map and location id. Whether a map id has a second plan
  // is tested later, in the build.
  const bool one_to_one = production_catalog.SourceRecordCount == settlement_catalog.ActivePlanCount &&
                          std::ranges::all_of(production_catalog.Records, [&](const auto& record) {
                            return std::ranges::any_of(settlement_catalog.Plans, [&](const auto& plan) {
                              return plan.MapId == record.MapId && plan.LocationId == record.LocationId;
                            });
                          });
  RequireData(one_to_one, "Settlement production catalog and location-plan catalog are not one-to-one.");
  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < production_catalog.Records.size(); ++i)
    candidates.push_back({production_catalog.Records[i].MapId, production_catalog.Records[i].LocationId, i});
  const auto selected = Select(std::move(candidates), selected_map_ids,
                               "Settlement atlas selection contains no active location records.");
  const auto source = OpenSource(options, given_source);
  return Run({SettlementAtlasSummarySchema, "SETTLEMENT_MAP_COMPILE_FAIL", true}, options, selected,
             source.Workers, [&](const Candidate& c) {
               const VuldoSettlementLocationPlanV01* plan = nullptr;
               int found = 0;
               // The loop goes on after a match so that a second plan for the same map is noticed.
               // Zero or two matches throw inside the build, which makes it a failure of this map
               // only.
               for (const auto& candidate_plan : settlement_catalog.Plans) {
                 if (candidate_plan.MapId == c.MapId) {
                   plan = &candidate_plan;
                   ++found;
                 }
               }
               RequireData(found == 1,
                           "Settlement location-plan catalog does not hold exactly one plan for {}.",
                           c.MapId);
               VuldoMapBuildInputsV01 inputs;
               inputs.SettlementPlan = plan;
               // Null when the caller gave no interior catalogue.
               inputs.SettlementInteriorCatalog = interior_catalog;
               return CompileUnjournaled(production_catalog, production_catalog.Records[c.Index], options,
                                         inputs, source, true);
             });
}

VuldoMapAtlasBuildSummaryV01 CompileProceduralDungeonAtlas(
    const VuldoWorldMapSourceCatalogV01& source_catalog,
    const VuldoProceduralDungeonLocationBindingRegistryV01& registry, const VuldoMapBuildOptionsV01& options,
    std::span<const std::string> selected_map_ids,
    const VuldoProceduralDungeonFourLevelOverrideStateV01* given_state,
    const VuldoMapBuildSourceV01& given_source) {
  namespace locations = VuldoWorldDungeonLocationCompilerV01;
  ValidateOptions(options);
  source_catalog.Validate();
  registry.Validate(registry.CityDataSha256);
  // Without a given state the empty override state is used. The same state goes into the
  // production catalogue and into each map's request, so the two are worked out from equal inputs.
  const auto& state = given_state ? *given_state : VuldoProceduralDungeonFourLevelOverrideStateV01::Empty();
  state.Validate();
  // This catalogue serves only the one-to-one check below; the builds themselves start from the
  // base record.
  const auto production = locations::BuildProceduralDungeonProductionCatalog(registry, source_catalog,
                                                                             registry.CityDataSha256, state);
  std::vector<Candidate> candidates;
  // Index points into the registry's bindings here, not into the records of a source catalogue as
  // in the other two atlases.
  for (std::size_t i = 0; i < registry.Bindings.size(); ++i)
    candidates.push_back({registry.Bindings[i].DestinationMapId, registry.Bindings[i].LocationId, i});
  const auto selected =
      Select(std::move(candidates), selected_map_ids,
             "Procedural-dungeon atlas selection contains no active world-location records.");
  // Only the selected candidates are compared, by map id and location id together.
  const bool one_to_one = std::ranges::all_of(selected, [&](const Candidate& c) {
    return std::ranges::any_of(production.Records, [&](const auto& record) {
      return record.MapId == c.MapId && record.LocationId == c.LocationId;
    });
  });
  RequireData(one_to_one, "Procedural-dungeon production catalog and binding registry are not one-to-one.");
  const VuldoWorldMapSourceRecordV01* base = nullptr;
  for (const auto& record : source_catalog.Records) {
    // The name is matched without regard to case, and the search runs to the end so that a second
    // match is refused. After the loop, base refers to exactly one record.
    if (EqualsIgnoreCase(record.MifName, locations::ProceduralBaseMifName)) {
      RequireData(base == nullptr, "Procedural-dungeon source catalog holds more than one {} record.",
                  locations::ProceduralBaseMifName);
      base = &record;
    }
  }
  RequireData(base != nullptr, "Procedural-dungeon source catalog holds no {} record.",
              locations::ProceduralBaseMifName);
  const auto source = OpenSource(options, given_source);
  return Run({ProceduralAtlasSummarySchema, "PROCEDURAL_DUNGEON_MAP_COMPILE_FAIL", true, true}, options,
             selected, source.Workers, [&](const Candidate& c) {
               // The request is made anew for each map, from that map's binding. The inputs keep
               // only its address, so it must live until CompileUnjournaled returns, which this
               // scope ensures.
               const auto request = locations::BuildProceduralDungeonCompositionRequest(
                   registry.Bindings[c.Index], registry, source_catalog, registry.CityDataSha256, state);
               VuldoMapBuildInputsV01 inputs;
               inputs.RandomDungeonRequest = &request;
               // All the dungeons are compiled from the same base record; what makes one differ
               // from another comes in through its request.
               return CompileUnjournaled(source_catalog, *base, options, inputs, source, true);
             });
}

void RequireSupportedPhaseFlags(std::span<const std::string> phases) {
  static const SortedIgnoreCaseSet supported = {"PRESENTATION", "POPULATION", "LOOT", "AUTOMAP",
                                                "TRANSITIONS"};
  SortedIgnoreCaseSet unsupported;
  std::vector<std::string> names;
  for (const std::string& phase : phases) {
    // The set drops names that differ only in case, while the list keeps the first spelling met.
    // The phases "loot", "Foo", "FOO" and "bar" leave Foo and bar, reported as "bar, Foo".
    if (!supported.contains(phase) && unsupported.insert(phase).second) names.push_back(phase);
  }
  std::ranges::stable_sort(names, [](const auto& a, const auto& b) { return CompareIgnoreCase(a, b) < 0; });
  // An empty list of phases passes. Otherwise the unsupported names are reported together in one
  // error, so the caller sees them all at once.
  Require(names.empty(), ErrorKind::NotSupported,
          "Requested atlas phases are not connected at the current world-build stage and fail closed: {}",
          Join(names, ", "));
}

}  // namespace vuldo::VuldoMapPackageCompilerV02
