// The offline map package compiler: one map source record into a numbered attempt folder of checked
// artifacts (the normalized package and its registries, population plan, loot, automap and transition
// bindings, manifest), a build result beside the run, and a line in the run's progress journal.
//
// Layout of a run R (the file-name safe run id) and a map M (its safe map id):
//   <OutputRoot>/runs/R/results/M--attempt-NNNN.json       one result per passing attempt
//   <OutputRoot>/runs/R/VULDO_MAP_ATLAS_PROGRESS_V01.jsonl  the journal, appended to
//   <NormalizedRoot>/runs/R/maps/M/attempt-NNNN/            the attempt's artifacts
// An attempt folder is never written again once its result exists; a new build takes the next free number.
// With `Resume`, a passing result with the same input fingerprint whose artifacts still hash as recorded is
// returned instead of a build. Two builds of one map in one run must not run at once.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "maps/dungeons/random_dungeon_records.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog.h"
#include "maps/settlements/interior_records.h"
#include "maps/settlements/location_plan.h"
#include "maps/wilderness/composition_records.h"
#include "source/release_profile.h"
#include "tools/map_packages/map_build_records.h"

namespace vuldo {

class IVuldoSourceSession;
class WorkerPool;

// What a run reads the copy through, opened once: the validated session over `SourceRoot`, and the copy's
// release profile, which the compositions need. Either may be absent: a missing session is opened by the
// build that needs it, and a composition without a profile is refused. With workers an atlas builds a few
// maps at a time on them.
struct VuldoMapBuildSourceV01 {
  std::shared_ptr<const IVuldoSourceSession> Session;
  const ReleaseProfile* Profile = nullptr;
  WorkerPool* Workers = nullptr;
};

// The composition input of one build: at most one of the three, the interior catalog only with a plan.
struct VuldoMapBuildInputsV01 {
  const VuldoSettlementLocationPlanV01* SettlementPlan = nullptr;
  const VuldoWildernessCompositionRequestV01* WildernessRequest = nullptr;
  const VuldoRandomDungeonCompositionRequestV01* RandomDungeonRequest = nullptr;
  const VuldoSettlementInteriorInstanceCatalogV01* SettlementInteriorCatalog = nullptr;
};

namespace VuldoMapPackageCompilerV02 {

inline constexpr std::string_view JournalFileName = "VULDO_MAP_ATLAS_PROGRESS_V01.jsonl";
inline constexpr std::string_view ManifestFileName = "VULDO_MAP_PACKAGE_MANIFEST_V01.json";
inline constexpr std::string_view Disposition = "AUTO_ACCEPTED_BOUNDED";
inline constexpr std::string_view ClassicProfile = "CLASSIC_ORIGINAL";

// The options' failures, in order: directory-not-found with the full path of a missing `SourceRoot`;
// invalid data "Only CLASSIC_ORIGINAL is accepted by the V02 map package compiler."; argument "Run ID,
// normalized root and output root are required.".
void ValidateOptions(const VuldoMapBuildOptionsV01& options);

// Builds one map. `catalog` owns `descriptor`; with `catalog_validated` the caller has validated it already.
// Every failure is an error; one after the attempt folder was made leaves that folder without a result.
VuldoMapBuildResultV01 CompileOne(const VuldoWorldMapSourceCatalogV01& catalog,
                                  const VuldoWorldMapSourceRecordV01& descriptor,
                                  const VuldoMapBuildOptionsV01& options,
                                  const VuldoMapBuildInputsV01& inputs = {},
                                  const VuldoMapBuildSourceV01& source = {}, bool catalog_validated = false);

// `CompileOne` without its journal line, which the caller appends with `PassJournalLine`: an atlas that
// builds several maps at once journals them in map-id order.
VuldoMapBuildResultV01 CompileUnjournaled(const VuldoWorldMapSourceCatalogV01& catalog,
                                          const VuldoWorldMapSourceRecordV01& descriptor,
                                          const VuldoMapBuildOptionsV01& options,
                                          const VuldoMapBuildInputsV01& inputs,
                                          const VuldoMapBuildSourceV01& source, bool catalog_validated);
// The "MAP_COMPILE_PASS" line of a result just built.
std::string PassJournalLine(const VuldoMapBuildResultV01& result);

// The run's folder: <OutputRoot>/runs/<Safe(RunId)>.
std::filesystem::path RunFolder(const VuldoMapBuildOptionsV01& options);
std::filesystem::path JournalPath(const VuldoMapBuildOptionsV01& options);
// Appends one compact JSON line, making the run folder when missing.
void AppendJournal(const VuldoMapBuildOptionsV01& options, std::string_view line);
// The current UTC time as the journal writes it: "2026-12-29T01:02:03.5+00:00".
std::string JournalTime();

// The JSON form of every artifact and record of the compiler: the one canonical writer.
template <class T>
std::string ToJson(const T& value);

}  // namespace VuldoMapPackageCompilerV02
}  // namespace vuldo

#include "maps/model/canonical_json.h"

template <class T>
std::string vuldo::VuldoMapPackageCompilerV02::ToJson(const T& value) {
  return VuldoNormalizedMapImporterV02::SerializeCanonical(value);
}
