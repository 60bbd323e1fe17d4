/*
 * Turns one map source record into a numbered attempt folder of hashed JSON artifacts and a stored
 * result that a later run may return instead of building. Control enters at CompileOne, which
 * wraps CompileUnjournaled and journals fresh builds. The inner call checks the options and
 * ownership, fingerprints the inputs, tries to resume, then claims a folder, composes, imports,
 * writes the packages and hashes them. The steps share no globals: what passes between them is the
 * Composition, the normalized package and the attempt path. The result file is written last, so an
 * attempt that fails on the way has none and cannot be resumed.
 */
#include "tools/map_packages/map_package_compiler.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/json/sinks.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "base/time/clock.h"
#include "base/time/ticks.h"
#include "maps/dungeons/random_dungeon_compositor.h"
#include "maps/import/importer.h"
#include "maps/model/artifact_set.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/settlements/interior_transitions.h"
#include "maps/settlements/map_compositor.h"
#include "maps/wilderness/window_composer.h"
#include "population/plans/population_compiler.h"
#include "source/archive/source_session.h"
#include "tools/map_packages/map_bindings.h"
#include "world/automap/automap_compiler.h"

namespace vuldo::VuldoMapPackageCompilerV02 {
namespace {

namespace fs = std::filesystem;
namespace importer = VuldoNormalizedMapImporterV02;

// A stored result is a few kilobytes; anything near this is not one.
constexpr std::uint64_t kMaxResultBytes = std::uint64_t{64} << 20;

std::string Sha256Text(std::string_view text) { return Sha256HexLower(text); }

// A text of the canonical writer, which ends in its one LF already.
void WriteJsonText(const fs::path& path, std::string_view text) {
  CreateFolders(path.parent_path());
  WriteFile(path, text);
}

// Streams the canonical form straight into the file, so a large package or plan need not be built
// as one string first; WriteJsonText is for values whose serializer already returns a text.
template <class T>
void WriteJson(const fs::path& path, const T& value) {
  CreateFolders(path.parent_path());
  json::FileSink sink(path);
  json::WriteTo(sink, value, json::Canonical);
  sink.Close();
}

template <class T>
std::string Digest(const T& value) {
  return VuldoCanonicalJsonHashV01::ComputeSha256(value);
}

// Pads to at least four digits: 7 gives "attempt-0007" and 12345 gives "attempt-12345". The same
// text names the attempt folder and ends the name of the result file.
std::string AttemptId(int number) { return fmt::format("attempt-{:04}", number); }

// The one composition of a build, run again from scratch for the dual export.
struct Composition {
  // At most one of the three is set, because Compose picks its branch with else-if. All three stay
  // empty for a map that is imported straight from its source.
  std::optional<VuldoSettlementCompositeResultV01> Settlement;
  std::optional<VuldoWildernessCompositeResultV01> Wilderness;
  std::optional<VuldoRandomDungeonCompositeResultV01> RandomDungeon;

  // The pointer leads into this object, so it is good only while the Composition lives and its
  // optionals are left alone. Null means that nothing was composed, and both Import and the review
  // descriptor branch on that.
  const VuldoPreparedMapImportV01* Prepared() const {
    if (Settlement) return &Settlement->PreparedImport;
    if (Wilderness) return &Wilderness->PreparedImport;
    if (RandomDungeon) return &RandomDungeon->PreparedImport;
    return nullptr;
  }

  // The canonical texts of the composite manifests, for the dual export's comparison.
  std::string ManifestTexts() const {
    // Empty when nothing was composed, so two plain builds compare equal here and the dual export
    // then rests on the package digest alone.
    std::string text;
    if (Settlement) text += VuldoSettlementMapCompositorV01::SerializeCanonical(Settlement->Manifest);
    if (Wilderness) text += ToJson(Wilderness->Manifest);
    if (RandomDungeon) text += ToJson(RandomDungeon->Manifest);
    return text;
  }
};

// A missing profile is refused, but a profile that records no unpacked hash passes on as an empty
// text, leaving the compositor to deal with it.
std::string ExecutableSha256(const VuldoMapBuildSourceV01& source) {
  RequireArgument(source.Profile != nullptr, "profile", "MAP_BUILD_COMPOSITION_NEEDS_RELEASE_PROFILE");
  return source.Profile->Executable.UnpackedSha256.value_or("");
}

// Reads nothing but its arguments and keeps no state between calls, which lets RequireDualExport
// run it a second time for comparison. CheckOwnership has to come first: given two inputs, this
// chain would quietly take the earlier one.
Composition Compose(const VuldoMapBuildOptionsV01& options, const VuldoMapBuildInputsV01& inputs,
                    const VuldoMapBuildSourceV01& source) {
  Composition composition;
  if (inputs.SettlementPlan) {
    RequireArgument(source.Profile != nullptr, "profile", "MAP_BUILD_COMPOSITION_NEEDS_RELEASE_PROFILE");
    composition.Settlement = VuldoSettlementMapCompositorV01::ComposeFromSession(
        *source.Session, *inputs.SettlementPlan, *source.Profile);
  } else if (inputs.WildernessRequest) {
    composition.Wilderness = VuldoWildernessMapCompositorV01::Compose(
        options.SourceRoot, *inputs.WildernessRequest, ExecutableSha256(source));
  } else if (inputs.RandomDungeonRequest) {
    composition.RandomDungeon = VuldoRandomDungeonMapCompositorV01::Compose(
        options.SourceRoot, *inputs.RandomDungeonRequest, source.Session.get(), ExecutableSha256(source));
  }
  return composition;
}

VuldoNormalizedMapPackage Import(const VuldoNormalizedMapImportRequestV02& request,
                                 const Composition& composition, const VuldoMapBuildInputsV01& inputs,
                                 const VuldoMapBuildSourceV01& source) {
  const VuldoPreparedMapImportV01* prepared = composition.Prepared();
  // Without a composition the importer reads the layers from the source itself; otherwise it is
  // handed the prepared layers.
  if (prepared == nullptr) return importer::ImportFromSession(request, source.Session.get());
  // With an interior catalog the exterior transitions are bound into a new prepared import, and
  // the composition's own stays untouched. The bound copy is a local, so it has to outlive the
  // import call and is gone after the return.
  if (inputs.SettlementInteriorCatalog && inputs.SettlementPlan) {
    const auto bound =
        VuldoSettlementInteriorInstanceCompilerV01::BindExteriorTransitionsFromValidatedCatalog(
            *inputs.SettlementPlan, *prepared, *inputs.SettlementInteriorCatalog);
    return importer::ImportPreparedLayersFromSession(request, &bound, source.Session.get());
  }
  return importer::ImportPreparedLayersFromSession(request, prepared, source.Session.get());
}

// Refuses inputs that belong to another map before any attempt folder is made. The base MIF name
// and hash are compared in all three cases, so a plan or request made against a different base
// file fails here.
void CheckOwnership(const VuldoWorldMapSourceRecordV01& descriptor, const VuldoMapBuildInputsV01& inputs) {
  // Each comparison counts as 0 or 1: a plan together with a wilderness request gives 2 and is
  // refused, while no input at all gives 0 and is a plain import.
  const int given = (inputs.SettlementPlan != nullptr) + (inputs.WildernessRequest != nullptr) +
                    (inputs.RandomDungeonRequest != nullptr);
  RequireData(given <= 1, "One map build cannot own more than one procedural composition input.");
  RequireData(inputs.SettlementInteriorCatalog == nullptr || inputs.SettlementPlan != nullptr,
              "Settlement interior entrances require one owning settlement plan.");
  // The settlement plan is compared exactly, letter case included, while the two requests below
  // ignore case in the MIF name and hash.
  if (const auto* plan = inputs.SettlementPlan) {
    RequireData(plan->Schema == "VULDO_SETTLEMENT_LOCATION_PLAN_V03" && plan->Result == "PASS" &&
                    plan->CompilerId == "VULDO_SETTLEMENT_LOCATION_COMPILER_V03" &&
                    plan->MapId == descriptor.MapId && plan->LocationId == descriptor.LocationId &&
                    plan->BaseMifName == descriptor.MifName && plan->BaseMifSha256 == descriptor.MifSha256 &&
                    plan->ExteriorGeometryPolicy == "SOURCE_BASE_PLUS_20X20_DETAIL_LAYER_COMPOSITION_EXACT",
                "Settlement plan does not own the selected production map descriptor.");
  }
  if (const auto* request = inputs.WildernessRequest) {
    RequireData(request->Schema == "VULDO_WILDERNESS_COMPOSITION_REQUEST_V01" &&
                    request->MapId == descriptor.MapId && request->LocationId == descriptor.LocationId &&
                    EqualsIgnoreCase(request->BaseMifName, descriptor.MifName) &&
                    EqualsIgnoreCase(request->BaseMifSha256, descriptor.MifSha256) &&
                    descriptor.MapFamily == "WILDERNESS_COMPOSITION_BASE",
                "Wilderness request does not own the selected source descriptor.");
  }
  // The map id is not compared here, since a random-dungeon request may carry an id of its own,
  // which CompileUnjournaled then builds under.
  if (const auto* request = inputs.RandomDungeonRequest) {
    RequireData(request->Schema == "VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V01" &&
                    EqualsIgnoreCase(request->BaseMifName, descriptor.MifName) &&
                    EqualsIgnoreCase(request->BaseMifSha256, descriptor.MifSha256) &&
                    descriptor.MapFamily == "RANDOM_DUNGEON_COMPOSITION_BASE",
                "Random-dungeon request does not own the selected BLANK.MIF source descriptor.");
  }
}

// Digests whatever identifies a build: compiler ids, the descriptor, the global QDA hash, the
// profile and the composition input. TryResume accepts a stored result only on an equal
// fingerprint, so an input or compiler change that should force a rebuild has to alter this text.
// Paths, the run id and the Validate and CreateReview options are not part of it.
std::string Fingerprint(const VuldoWorldMapSourceCatalogV01& catalog,
                        const VuldoWorldMapSourceRecordV01& descriptor,
                        const VuldoMapBuildOptionsV01& options, const VuldoMapBuildInputsV01& inputs) {
  namespace builder = VuldoWorldMapSourceCatalogBuilderV01;
  // The line breaks keep neighbouring fields apart: without them "AB" then "C" would give the same
  // text as "A" then "BC". Changing the order or a constant here makes earlier results stop
  // matching.
  std::string text = Join(
      std::vector<std::string>{std::string(CompilerId), std::string(PresentationCompilerId),
                               "VULDO_POPULATION_COMPILER_V02", "VULDO_LOOT_COMPILER_V02",
                               "VULDO_AUTOMAP_COMPILER_V02",
                               "VULDO_AUTOMAP_COMPILER_V02_REVISION_20260809_02",
                               std::string(TransitionCompilerId), Sha256Text(builder::Serialize(descriptor)),
                               descriptor.LootTableReference, catalog.GlobalQdaSha256, options.Profile},
      "\n");
  // Adds two lines, a component id and its input's hash, so the same hash under another component
  // gives another fingerprint.
  const auto append = [&text](std::string_view component, std::string_view hash) {
    text += fmt::format("\n{}\n{}", component, hash);
  };
  if (inputs.SettlementPlan)
    append("VULDO_SETTLEMENT_MAP_COMPOSITOR_V04", Sha256Text(builder::Serialize(*inputs.SettlementPlan)));
  if (inputs.SettlementInteriorCatalog) {
    std::vector<VuldoSettlementMenuSurfaceBindingV01> surfaces;
    // Takes just the surfaces that enter an interior from this map, so a catalog change that
    // concerns another map leaves this fingerprint as it was. If none match, the empty list is
    // still hashed, and a build with a catalog differs from one without.
    for (const auto& surface : inputs.SettlementInteriorCatalog->MenuSurfaces) {
      if (surface.ParentMapId == descriptor.MapId &&
          surface.DispatchDisposition == "LOCATION_OWNED_INTERIOR_ENTRY")
        surfaces.push_back(surface);
    }
    // Sorting by binding id makes the digest independent of the order in which the catalog lists
    // its surfaces.
    std::ranges::sort(surfaces, {}, &VuldoSettlementMenuSurfaceBindingV01::SurfaceBindingId);
    append("VULDO_SETTLEMENT_INTERIOR_INSTANCE_COMPILER_V01", Sha256Text(ToJson(surfaces)));
  }
  if (inputs.WildernessRequest)
    append("VULDO_WILDERNESS_MAP_COMPOSITOR_V02", Sha256Text(builder::Serialize(*inputs.WildernessRequest)));
  if (inputs.RandomDungeonRequest)
    append("VULDO_RANDOM_DUNGEON_MAP_COMPOSITOR_V01", Sha256Text(ToJson(*inputs.RandomDungeonRequest)));
  return Sha256Text(text);
}

// Every entry of the recorded hashes names a file of the folder with that hash.
bool ArtifactsStillMatch(const VuldoMapBuildResultV01& result) {
  // The check runs from the record to the folder: a file that is missing or changed fails it,
  // while an extra file goes unnoticed. The folder path is used as stored, so artifacts moved
  // elsewhere do not match.
  if (!IsFolder(result.ArtifactDirectory)) return false;
  return std::ranges::all_of(result.ArtifactHashes, [&](const auto& entry) {
    const fs::path path = fs::path(result.ArtifactDirectory) / entry.first;
    return IsFile(path) && Sha256FileHexLower(path) == entry.second;
  });
}

// Looks through the stored results of one map and returns the first that passed, has the same
// fingerprint and still has its artifacts. Nullopt means that the caller has to build.
std::optional<VuldoMapBuildResultV01> TryResume(const fs::path& results, std::string_view map_id,
                                                std::string_view fingerprint) {
  // The separator belongs to the prefix so that one map id cannot match a longer one:
  // "M1--attempt-" does not begin "M10--attempt-0001.json".
  const std::string prefix = Safe(map_id) + "--attempt-";
  std::vector<fs::path> candidates;
  for (const FolderEntry& entry : ListFolder(results)) {
    if (!entry.IsFolder && entry.Name.starts_with(prefix) && entry.Name.ends_with(".json"))
      candidates.push_back(results / entry.Name);
  }
  // Descending names put attempt-0003 before attempt-0002, so the later of two usable attempts is
  // tried first.
  std::ranges::sort(candidates, std::greater<>());
  for (const fs::path& path : candidates) {
    const auto result =
        json::Read<std::optional<VuldoMapBuildResultV01>>(ReadFileText(path, kMaxResultBytes));
    // The cheap field comparisons come before ArtifactsStillMatch, which has to read and hash
    // every recorded file. A candidate that fails either test is passed over, and an older one may
    // still serve.
    if (!result || result->Result != "PASS" || result->InputFingerprint != fingerprint) continue;
    if (!ArtifactsStillMatch(*result)) continue;
    VuldoMapBuildResultV01 resumed = *result;
    // The flag is set on the returned copy, not in the stored file. CompileOne reads it to leave
    // out a second journal line.
    resumed.Resumed = true;
    return resumed;
  }
  return std::nullopt;
}

// The next attempt: the count of attempt folders plus one, or the next free number after it when that
// number is taken. A number is taken by creating its folder, so an attempt never writes into a folder that
// exists already: one left behind when another was removed by hand, or one that a build of another map
// with the same file-name safe id made at the same moment.
std::pair<int, fs::path> NewAttemptFolder(const fs::path& map_folder) {
  CreateFolders(map_folder);
  int count = 0;
  for (const FolderEntry& entry : ListFolder(map_folder)) {
    if (entry.IsFolder && entry.Name.starts_with("attempt-")) ++count;
  }
  // With folders attempt-0001 and attempt-0003 the count is 2, so 3 is tried first, found taken,
  // and 4 is created.
  int number = count + 1;
  while (true) {
    const fs::path folder = map_folder / AttemptId(number);
    std::error_code error;
    // The call returns true only when it made the folder itself, so testing and claiming the
    // number are one step. For a folder that exists already it returns false without an error, and
    // the loop moves on to the next number.
    if (fs::create_directory(folder, error)) return {number, folder};
    // Anything of that name, a folder or not, takes the number.
    Require(!error || error == std::errc::file_exists, ErrorKind::InputOutput,
            "Attempt folder could not be created: {}", folder.string());
    ++number;
  }
}

// Covers the files directly in the folder and skips subfolders. The map orders the entries by
// name, so two calls compare equal whatever order the listing came in.
std::map<std::string, std::string> HashFolder(const fs::path& folder) {
  std::map<std::string, std::string> hashes;
  for (const FolderEntry& entry : ListFolder(folder)) {
    if (!entry.IsFolder) hashes.emplace(entry.Name, Sha256FileHexLower(folder / entry.Name));
  }
  return hashes;
}

}  // namespace

void ValidateOptions(const VuldoMapBuildOptionsV01& options) {
  // The empty path is tested first and gives an empty message, since there is no full path to show
  // for it.
  Require(!options.SourceRoot.empty() && IsFolder(options.SourceRoot), ErrorKind::DirectoryNotFound, "{}",
          options.SourceRoot.empty() ? std::string() : FullPathText(options.SourceRoot));
  RequireData(options.Profile == ClassicProfile,
              "Only CLASSIC_ORIGINAL is accepted by the V02 map package compiler.");
  RequireArgument(!IsBlank(options.RunId) && !IsBlank(options.NormalizedRoot) && !IsBlank(options.OutputRoot),
                  "options", "Run ID, normalized root and output root are required.");
}

fs::path RunFolder(const VuldoMapBuildOptionsV01& options) {
  return FullPath(options.OutputRoot) / "runs" / Safe(options.RunId);
}

fs::path JournalPath(const VuldoMapBuildOptionsV01& options) { return RunFolder(options) / JournalFileName; }

// Opens, appends and closes for each line, so no file handle is held between builds. Append mode
// keeps the earlier lines, and binary mode keeps the line end a single LF on every platform.
void AppendJournal(const VuldoMapBuildOptionsV01& options, std::string_view line) {
  CreateFolders(RunFolder(options));
  std::FILE* file = std::fopen(JournalPath(options).c_str(), "ab");
  Require(file != nullptr, ErrorKind::InputOutput, "MAP_JOURNAL_OPEN_FAILED:{}",
          JournalPath(options).string());
  // The line break is written only when the whole line went out.
  const bool written =
      std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputc('\n', file) != EOF;
  // Closing comes before either result is tested, so a failed write does not leak the handle. Its
  // return value counts too, because buffered bytes may reach the disk only now and fail there.
  const bool closed = std::fclose(file) == 0;
  Require(written && closed, ErrorKind::InputOutput, "MAP_JOURNAL_WRITE_FAILED:{}",
          JournalPath(options).string());
}

std::string JournalTime() { return FormatIso8601({SystemWallClock().UtcNow(), 0}); }

// The time is taken when the line is made, not when the build ended, so lines written later by a
// caller carry the later time.
std::string PassJournalLine(const VuldoMapBuildResultV01& result) {
  VuldoMapCompilePassEventV01 event;
  event.Utc = JournalTime();
  event.MapId = result.MapId;
  event.AttemptId = result.AttemptId;
  event.InputFingerprint = result.InputFingerprint;
  event.Disposition = result.Disposition;
  event.ArtifactDirectory = result.ArtifactDirectory;
  return json::Write(event, json::StoredRecord);
}

VuldoMapBuildResultV01 CompileOne(const VuldoWorldMapSourceCatalogV01& catalog,
                                  const VuldoWorldMapSourceRecordV01& descriptor,
                                  const VuldoMapBuildOptionsV01& options,
                                  const VuldoMapBuildInputsV01& inputs, const VuldoMapBuildSourceV01& source,
                                  bool catalog_validated) {
  auto result = CompileUnjournaled(catalog, descriptor, options, inputs, source, catalog_validated);
  // The result file exists by now, so a pass line in the journal stands for a stored result. A
  // resumed build adds nothing.
  if (!result.Resumed) AppendJournal(options, PassJournalLine(result));
  return result;
}

namespace {

// A second composition and import give the same package and composite manifests.
void RequireDualExport(const VuldoNormalizedMapImportRequestV02& request, const Composition& composition,
                       const VuldoMapBuildInputsV01& inputs, const VuldoMapBuildSourceV01& source,
                       const VuldoMapBuildOptionsV01& options, std::string_view package_sha256,
                       std::string_view map_id) {
  // The second run has to start from Compose: importing the first composition again would not show
  // a compositor that gives different output for the same input.
  const Composition again = Compose(options, inputs, source);
  // The new package is reduced to a digest at once, and the manifest texts are built only if that
  // digest agrees.
  const bool same =
      VuldoCanonicalJsonHashV01::ComputeSha256(Import(request, again, inputs, source)) == package_sha256 &&
      again.ManifestTexts() == composition.ManifestTexts();
  RequireData(same, "Dual export mismatch for {}.", map_id);
}

// Writes the population, loot, automap and transition packages; with `validate`, each compiles the same
// again.
void WriteBindingPackages(const fs::path& attempt, const VuldoWorldMapSourceRecordV01& effective,
                          const VuldoNormalizedMapPackage& package, bool validate) {
  const auto population = VuldoPopulationCompilerV02::Compile(package);
  WriteJson(attempt / "VULDO_POPULATION_PACKAGE_V02.json", population);
  // The loot bindings are built from the population plan, so the plan has to be compiled before
  // them.
  WriteJson(attempt / "VULDO_LOOT_BINDING_PACKAGE_V02.json", BuildLootBindings(effective, population));
  const auto automap = VuldoGenericAutomapTopologyV02::Compile(package);
  WriteJson(attempt / "VULDO_AUTOMAP_PACKAGE_V02.json", automap);
  const auto transitions = BuildTransitionBindings(package);
  WriteJson(attempt / "VULDO_TRANSITION_PACKAGE_V01.json", transitions);
  // The replays run after all four files are written, so a mismatch leaves them in an attempt
  // folder that gets no result.
  if (!validate) return;
  RequireData(Digest(VuldoPopulationCompilerV02::Compile(package)) == Digest(population),
              "Population/loot binding replay mismatch for {}.", effective.MapId);
  RequireData(Digest(VuldoGenericAutomapTopologyV02::Compile(package)) == Digest(automap),
              "Automap binding replay mismatch for {}.", effective.MapId);
  RequireData(Digest(BuildTransitionBindings(package)) == Digest(transitions),
              "Transition binding replay mismatch for {}.", effective.MapId);
}

// Writes the requests and composite manifests of the settlement, wilderness or random dungeon composed.
void WriteCompositionRecords(const fs::path& attempt, const Composition& composition,
                             const VuldoMapBuildInputsV01& inputs) {
  // The input pointers are followed without a null test because Compose fills each optional only
  // when its own input was given. A caller has to pass the same inputs that made the composition.
  if (composition.Settlement) {
    WriteJsonText(attempt / "VULDO_SETTLEMENT_LOCATION_PLAN_V03.json",
                  VuldoWorldMapSourceCatalogBuilderV01::Serialize(*inputs.SettlementPlan));
    WriteJsonText(attempt / "VULDO_SETTLEMENT_COMPOSITE_MANIFEST_V02.json",
                  VuldoSettlementMapCompositorV01::SerializeCanonical(composition.Settlement->Manifest));
  }
  if (composition.Wilderness) {
    WriteJson(attempt / "VULDO_WILDERNESS_COMPOSITION_REQUEST_V01.json", *inputs.WildernessRequest);
    WriteJson(attempt / "VULDO_WILDERNESS_COMPOSITE_MANIFEST_V01.json", composition.Wilderness->Manifest);
  }
  if (composition.RandomDungeon) {
    WriteJson(attempt / "VULDO_RANDOM_DUNGEON_COMPOSITION_REQUEST_V01.json", *inputs.RandomDungeonRequest);
    WriteJson(attempt / "VULDO_RANDOM_DUNGEON_COMPOSITE_MANIFEST_V01.json",
              composition.RandomDungeon->Manifest);
  }
}

// The review tool's descriptor, which names the attempt's one normalized map file.
void WriteReviewDescriptor(const fs::path& attempt, const VuldoWorldMapSourceRecordV01& effective,
                           const Composition& composition,
                           const std::map<std::string, std::string>& artifacts) {
  std::vector<std::string> maps;
  for (const auto& [name, hash] : artifacts) {
    // The importer's schema file is left out by its exact name, so that it cannot be counted as a
    // map.
    if (Contains(name, "NORMALIZED_MAP") && name != importer::SchemaFilename) maps.push_back(name);
  }
  // None is refused as well as two or more, which also makes the front() below valid.
  RequireData(maps.size() == 1, "Review descriptor needs exactly one normalized map file for {}.",
              effective.MapId);
  VuldoMapReviewDescriptorV01 review;
  review.MapId = effective.MapId;
  review.LocationId = effective.LocationId;
  review.MapFamily = effective.MapFamily;
  review.NormalizedMap = maps.front();
  // True for a composed settlement, wilderness or dungeon, and false for a map imported straight
  // from its source.
  review.ProductionMapInstance = composition.Prepared() != nullptr;
  WriteJson(attempt / "VULDO_MAP_REVIEW_DESCRIPTOR_V01.json", review);
}

// The passing result of an attempt, with the package's counts; the caller adds its digests.
VuldoMapBuildResultV01 PassResult(const VuldoMapBuildOptionsV01& options,
                                  const VuldoWorldMapSourceRecordV01& effective,
                                  const VuldoNormalizedMapPackage& package, const std::string& attempt_id,
                                  const fs::path& attempt) {
  VuldoMapBuildResultV01 result;
  result.Schema = std::string(ResultSchema);
  result.Result = "PASS";
  result.Disposition = std::string(Disposition);
  result.CompilerId = std::string(CompilerId);
  result.RunId = options.RunId;
  result.AttemptId = attempt_id;
  result.MapId = effective.MapId;
  result.LocationId = effective.LocationId;
  // ArtifactsStillMatch opens this path later just as it is stored, so it has to lead to the
  // attempt folder itself.
  result.ArtifactDirectory = attempt.string();
  result.LevelCount = static_cast<std::int32_t>(package.Levels.size());
  result.CellCount = static_cast<std::int32_t>(package.CellRegistry().size());
  // Monster and NPC anchors are added together: 5 spawn anchors and 3 NPC anchors give 8.
  result.PopulationReferenceCount =
      static_cast<std::int32_t>(package.MonsterSpawnAnchors.size() + package.NpcAnchors.size());
  result.TransitionCount = static_cast<std::int32_t>(package.LevelTransitions().size());
  result.DualExportByteMatch = true;
  result.HashReplay = true;
  result.ReviewDescriptorCreated = options.CreateReview;
  result.Resumed = false;
  return result;
}

}  // namespace

VuldoMapBuildResultV01 CompileUnjournaled(const VuldoWorldMapSourceCatalogV01& catalog,
                                          const VuldoWorldMapSourceRecordV01& descriptor,
                                          const VuldoMapBuildOptionsV01& options,
                                          const VuldoMapBuildInputsV01& inputs,
                                          const VuldoMapBuildSourceV01& given_source,
                                          bool catalog_validated) {
  ValidateOptions(options);
  if (!catalog_validated) catalog.Validate();
  // Runs before the fingerprint and the attempt folder, so refused inputs leave no numbered folder
  // behind.
  CheckOwnership(descriptor, inputs);
  // A random dungeon with its own id gets its own map folder and results, apart from those of the
  // base record it is built on; an empty id falls back to that of the base.
  const std::string build_map_id = inputs.RandomDungeonRequest && !inputs.RandomDungeonRequest->MapId.empty()
                                       ? inputs.RandomDungeonRequest->MapId
                                       : descriptor.MapId;
  // Uses the descriptor as given, not the effective one, which for a random dungeon exists only
  // after composing. That allows the resume test before any costly work.
  const std::string fingerprint = Fingerprint(catalog, descriptor, options, inputs);

  const fs::path results = RunFolder(options) / "results";
  CreateFolders(results);
  if (options.Resume) {
    // Returns before a session is opened or a folder claimed, so a resumed build does neither.
    if (auto resumed = TryResume(results, build_map_id, fingerprint)) return *resumed;
  }
  // Works on a copy, so a session opened here serves this build alone and the caller's source
  // keeps its null.
  VuldoMapBuildSourceV01 source = given_source;
  if (!source.Session) source.Session = VuldoSourceSession::OpenValidated(options.SourceRoot);

  const fs::path map_folder =
      FullPath(options.NormalizedRoot) / "runs" / Safe(options.RunId) / "maps" / Safe(build_map_id);
  // The number is claimed before composing. If a later step fails the folder stays, and
  // NewAttemptFolder counts it next time.
  const auto [attempt_number, attempt] = NewAttemptFolder(map_folder);
  const std::string attempt_id = AttemptId(attempt_number);

  const Composition composition = Compose(options, inputs, source);
  // For a random dungeon the base record is rewritten from the request and the composite manifest;
  // other maps keep theirs. From here on the effective record describes the output, and the import
  // request takes both.
  const VuldoWorldMapSourceRecordV01 effective =
      composition.RandomDungeon ? BuildRandomDungeonDescriptor(descriptor, *inputs.RandomDungeonRequest,
                                                               composition.RandomDungeon->Manifest)
                                : descriptor;
  const std::string descriptor_sha256 =
      Sha256Text(VuldoWorldMapSourceCatalogBuilderV01::Serialize(effective));
  const auto request =
      BuildImportRequest(catalog, descriptor, effective, options.SourceRoot, inputs.SettlementPlan);
  const VuldoNormalizedMapPackage package = Import(request, composition, inputs, source);
  // The canonical texts are compared by their digests, streamed: a large package is never held as text.
  const std::string package_sha256 = VuldoCanonicalJsonHashV01::ComputeSha256(package);
  // Compares before the first artifact is written, so a mismatch leaves the attempt folder empty.
  // It costs a second composition and import, which is why it depends on the option.
  if (options.Validate)
    RequireDualExport(request, composition, inputs, source, options, package_sha256, effective.MapId);

  const auto artifacts = importer::WriteArtifacts(package, attempt.string());
  WriteBindingPackages(attempt, effective, package, options.Validate);
  WriteJson(attempt / ManifestFileName, BuildManifest(effective, package));
  WriteCompositionRecords(attempt, composition, inputs);
  if (options.CreateReview)
    WriteReviewDescriptor(attempt, effective, composition, artifacts.Sha256ByFilename);

  // Has to follow the last write into the attempt folder, since a file added later would be
  // missing from the recorded hashes.
  const auto hashes = HashFolder(attempt);
  // Reads and hashes the files a second time, so a file that changes or reads differently between
  // the two passes fails the build.
  RequireData(HashFolder(attempt) == hashes, "Artifact hash replay failed for {}.", effective.MapId);

  VuldoMapBuildResultV01 result = PassResult(options, effective, package, attempt_id, attempt);
  result.InputFingerprint = fingerprint;
  result.DescriptorSha256 = descriptor_sha256;
  result.PackageSha256 = package_sha256;
  result.ArtifactHashes = hashes;
  // Stored outside the attempt folder, so it is not among the hashed artifacts. TryResume searches
  // by the safe form of build_map_id, so the effective map id has to give the same prefix for this
  // result to be found again.
  WriteJson(results / (Safe(effective.MapId) + "--" + attempt_id + ".json"), result);
  return result;
}

}  // namespace vuldo::VuldoMapPackageCompilerV02
