/*
 * BuildRuntime opens the folder, reads the map and passes one ProbeReport through a chain of
 * stages that fill it. The later stages read what the earlier ones put there: the parsed map names
 * the INF files, the INF records feed the level plans, the asset summaries name the textures, and
 * the texture records feed the material and scene plans. The order of the calls is therefore
 * fixed, and the fingerprint comes after them all. Full plans travel beside the report, which gets
 * their summaries. The other overloads of BuildRuntime and BuildReport end in the same run.
 */
#include "tools/probe/foundation_pipeline.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <utility>

#include "base/text/case.h"
#include "base/time/clock.h"
#include "source/archive/file_provider.h"
#include "source/maps/inf_parser.h"
#include "source/maps/layer_reference_resolver.h"
#include "source/maps/level_info_chooser.h"
#include "source/maps/level_structure_builder.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"
#include "source/maps/navigation_planner.h"
#include "tools/probe/executable_analyzer.h"
#include "tools/probe/palette_metadata_reader.h"
#include "tools/probe/report_fingerprint.h"
#include "tools/probe/texture_metadata_reader.h"
#include "tools/probe/texture_resolution_planner.h"

namespace vuldo::VuldoFoundationPipeline {
namespace {

// Gives an empty string when the system call fails.
std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The call gets one byte less than the buffer holds. A name cut to fit may come back without a
  // terminator, and the last byte, zero from the start, then ends the string.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// Keeps the order and the count, so summary i describes record i. Works for any record type whose
// const ToSummary returns a value.
template <class Record>
auto Summaries(const std::vector<Record>& records) {
  // The call inside decltype is never run, it only names the type, so an empty list is fine here.
  std::vector<decltype(records.front().ToSummary())> summaries;
  summaries.reserve(records.size());
  for (const Record& record : records) summaries.push_back(record.ToSummary());
  return summaries;
}

// A relative folder is resolved against the current directory. Dots are removed from the text
// alone, without following symbolic links.
std::string AbsoluteDirectory(std::string_view vuldo_directory) {
  std::filesystem::path path =
      std::filesystem::absolute(std::filesystem::path(vuldo_directory)).lexically_normal();
  // A trailing slash leaves the path without a filename, so "/games/vuldo/" is cut to
  // "/games/vuldo" and both spellings give the same text. The root has no filename either and is
  // kept as it is.
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path.string();
}

// The INF references of every level in level order, repeats dropped ignoring case (the first spelling wins).
std::vector<std::string> DistinctInfoReferences(const MifMetadata& mif) {
  std::vector<std::string> references;
  // The insert succeeds only for a new name: "A.INF" followed by "a.inf" keeps just "A.INF".
  IgnoreCaseSet seen;
  for (const MifLevelMetadata& level : mif.Levels)
    for (const std::string& reference : level.InfoReferences)
      if (seen.insert(reference).second) references.push_back(reference);
  return references;
}

// The voxel and then the flat texture names of each level, repeats dropped ignoring case.
std::vector<std::string> PaletteCandidates(
    const std::vector<VuldoAssetDependencySummaryMetadata>& summaries) {
  std::vector<std::string> candidates;
  // One set serves all levels and both lists, so a name that is a voxel texture in one level and a
  // flat one in another appears once, at its first place.
  IgnoreCaseSet seen;
  for (const VuldoAssetDependencySummaryMetadata& summary : summaries) {
    for (const auto* names : {&summary.VoxelTextureFilenames, &summary.FlatTextureFilenames})
      for (const std::string& name : *names)
        if (seen.insert(name).second) candidates.push_back(name);
  }
  return candidates;
}

// The executable is read from the folder itself, under its spelling on disk whatever the letter case of
// `exe_name`; one that is only an archive member counts as missing.
std::optional<VuldoExecutableMetadata> AnalyzeExecutable(const VuldoFileProvider& provider,
                                                         std::string_view vuldo_directory,
                                                         std::string_view exe_name) {
  // Without a loose file the name is joined to the folder as given, and Analyze then records that
  // path as missing if no file is there.
  const std::filesystem::path exe_path = provider.LoosePath(exe_name).value_or(
      std::filesystem::path(vuldo_directory) / std::filesystem::path(exe_name));
  // The record carries the name as the caller wrote it, not the spelling found on disk.
  return VuldoExecutableAnalyzer::Analyze(exe_path, exe_name);
}

// The start map's layer grids and interactions, which its levels are planned from.
struct StartMapLayers {
  std::vector<MifLayerGridMetadata> LayerGrids;
  std::vector<MifInteractionMetadata> Interactions;
};

// Parses the start map into the report and returns its layers.
StartMapLayers ReadStartMap(const VuldoFileBlob& mif_blob, ProbeReport& report) {
  // The map parser and both extractors read the same bytes through this view, so the blob has to
  // outlive them.
  const std::span<const std::uint8_t> mif_bytes = mif_blob.View();
  report.StartMif = mif_blob.ToMetadata();
  report.Mif = MifParser::Parse(mif_blob.RelativePath, mif_bytes);
  StartMapLayers layers{MifLayerGridExtractor::Extract(mif_bytes),
                        MifInteractionExtractor::Extract(mif_bytes)};
  // The report gets summaries only; the full grids and interactions go back to the caller, for
  // PlanLevels.
  report.LayerGridSummaries = Summaries(layers.LayerGrids);
  report.InteractionSummaries = Summaries(layers.Interactions);
  return layers;
}

// Reads the INF file of each reference, noting the ones the copy lacks.
void ReadInfoFiles(const VuldoFileProvider& provider, ProbeReport& report) {
  // Needs the parsed map in the report, so ReadStartMap has to run first.
  for (const std::string& reference : DistinctInfoReferences(report.Mif)) {
    // The normalized name is used for the read and for the records, whether or not the file is
    // found.
    const std::string info_name = LevelInfoChooser::NormalizeInfoName(reference);
    if (std::optional<VuldoFileBlob> blob = provider.TryReadAllBytes(info_name)) {
      report.ReferencedInfoFiles.push_back(blob->ToMetadata());
      // Only files that were found are added here. If the second of three references is missing,
      // the lists end with 3 and 2 entries, and the third INF sits at index 2 in one and index 1
      // in the other. The two must not be paired by index.
      report.InfoMetadata.push_back(InfParser::Parse(info_name, *blob, provider.InfKey()));
    } else {
      report.ReferencedInfoFiles.push_back(FileMetadata::Missing(info_name));
    }
  }
}

// What the scene planners build on; the rest of the level plans is summarized in the report.
struct LevelPlans {
  std::vector<VuldoPlaceholderScenePlanMetadata> Placeholders;
  std::vector<VuldoNavigationPlanMetadata> Navigation;
};

// Plans each level's structure, placeholder scene, navigation and assets, and binds its triggers and layers.
LevelPlans PlanLevels(const VuldoFileProvider& provider, const StartMapLayers& layers, ProbeReport& report) {
  // Refers into the report while other fields of it are written; the map itself is not changed
  // here.
  const MifMetadata& mif = report.Mif;
  // Comes first, because the placeholder, navigation and manifest builders all take the
  // structures.
  const std::vector<VuldoLevelStructureMetadata> structures =
      VuldoLevelStructureBuilder::Build(mif, layers.LayerGrids, report.InfoMetadata);
  LevelPlans plans{VuldoPlaceholderScenePlanner::Build(structures),
                   VuldoNavigationPlanner::Build(mif, structures, report.InfoMetadata)};
  const std::vector<VuldoAssetDependencyManifestMetadata> manifests =
      VuldoAssetDependencyManifestBuilder::Build(mif, structures, layers.Interactions, report.InfoMetadata);
  // Availability is checked for the summaries of the manifests, which need the structures and
  // interactions, so this has to follow both steps.
  const std::vector<VuldoAssetAvailabilityReportMetadata> availability =
      VuldoAssetAvailabilityChecker::Build(provider, Summaries(manifests));
  report.TriggerBindingSummaries =
      MifTriggerBindingAnalyzer::Analyze(layers.Interactions, report.InfoMetadata);
  // The structures, manifests and availability records end with this function; only their
  // summaries live on. The placeholder and navigation plans are returned whole, because PlanScenes
  // builds on them.
  report.LevelStructureSummaries = Summaries(structures);
  report.PlaceholderSceneSummaries = Summaries(plans.Placeholders);
  report.NavigationSummaries = Summaries(plans.Navigation);
  report.AssetDependencySummaries = Summaries(manifests);
  report.AssetAvailabilitySummaries = Summaries(availability);
  report.LayerReferences = LayerReferenceResolver::Resolve(mif, report.InfoMetadata);
  return plans;
}

// Reads the textures and palettes that the levels name.
void InspectTextures(const VuldoFileProvider& provider, std::string_view vuldo_directory,
                     ProbeReport& report) {
  // Both candidate lists come from the asset summaries, so PlanLevels has to run before this. The
  // palette names have their repeats dropped here, while the texture names are handed to Add as
  // each level lists them, together with the kind of list they come from.
  const std::vector<std::string> palette_candidates = PaletteCandidates(report.AssetDependencySummaries);
  VuldoTextureCandidates texture_candidates;
  for (const VuldoAssetDependencySummaryMetadata& summary : report.AssetDependencySummaries) {
    texture_candidates.Add(summary.VoxelTextureFilenames, "VoxelTexture");
    texture_candidates.Add(summary.FlatTextureFilenames, "FlatTexture");
  }
  report.TextureMetadata = VuldoTextureMetadataReader::Inspect(provider, texture_candidates);
  report.PaletteMetadata = VuldoPaletteMetadataReader::Inspect(std::filesystem::path(vuldo_directory),
                                                               provider, palette_candidates);
}

// The texture, material, audio, scene, chunk and graybox plans, with their summaries in the report.
VuldoFoundationRuntimeResult PlanScenes(const LevelPlans& plans,
                                        const VuldoReplacementCatalog& replacement_catalog,
                                        ProbeReport& report) {
  VuldoFoundationRuntimeResult result;
  // The braces make a list of exactly one plan, which covers the textures of all levels.
  result.TextureResolutionPlans = {VuldoTextureResolutionPlanner::Build(
      report.TextureMetadata, report.PaletteMetadata, replacement_catalog)};
  // Has to be filled before the next step, since the material planner reads these summaries from
  // the report and not the plan itself.
  report.TextureResolutionSummaries = Summaries(result.TextureResolutionPlans);
  result.MaterialBindingPlans =
      VuldoMaterialBindingPlanner::Build(report.LayerReferences, report.TextureResolutionSummaries);
  report.MaterialBindingSummaries = Summaries(result.MaterialBindingPlans);
  // Depends on the asset summaries and the catalog, not on the textures. These plans go into the
  // result alone, with no summary in the report.
  result.AudioReplacementPlans =
      VuldoAudioReplacementPlanner::Build(report.AssetDependencySummaries, replacement_catalog);
  // From here each step feeds the next: the prism scenes take the materials, the chunks are cut
  // from the prism scenes, and both graybox planners take scenes and chunks together.
  result.PrismScenePlans =
      VuldoPrismSceneAdapter::Build(plans.Placeholders, plans.Navigation, result.MaterialBindingPlans);
  result.MeshChunkPlans = VuldoMeshChunkPlanner::Build(result.PrismScenePlans, ChunkSize);
  result.GrayboxScenePlans = VuldoGrayboxScenePlanner::Build(result.PrismScenePlans, result.MeshChunkPlans);
  result.GrayboxMeshBufferPlans =
      VuldoGrayboxMeshBufferPlanner::Build(result.PrismScenePlans, result.MeshChunkPlans);
  report.PrismSceneAdapterSummaries = Summaries(result.PrismScenePlans);
  report.MeshChunkSummaries = Summaries(result.MeshChunkPlans);
  report.GrayboxSceneSummaries = Summaries(result.GrayboxScenePlans);
  report.GrayboxMeshBufferSummaries = Summaries(result.GrayboxMeshBufferPlans);
  return result;
}

// The host, the time, the boundary text and the folder are not passed on, so runs on different
// machines or from different folders can still compare as equal. The map enters through its file
// record and the summaries, not as the parsed record. A field added to ProbeReport has no effect
// on the fingerprint until it is passed here too.
VuldoReportFingerprintMetadata Fingerprint(const ProbeReport& report) {
  return VuldoReportFingerprintBuilder::Build(
      report.StartMif, report.ReferencedInfoFiles, report.InfoMetadata, report.LayerGridSummaries,
      report.LevelStructureSummaries, report.PlaceholderSceneSummaries, report.NavigationSummaries,
      report.PrismSceneAdapterSummaries, report.MeshChunkSummaries, report.GrayboxSceneSummaries,
      report.GrayboxMeshBufferSummaries, report.AssetDependencySummaries, report.AssetAvailabilitySummaries,
      report.InteractionSummaries, report.TriggerBindingSummaries, report.LayerReferences,
      report.TextureMetadata, report.PaletteMetadata, report.TextureResolutionSummaries,
      report.MaterialBindingSummaries, report.Executable, report.Qda);
}

}  // namespace

VuldoFoundationRuntimeResult BuildRuntime(std::string_view vuldo_directory,
                                          const VuldoReplacementCatalog& replacement_catalog,
                                          std::string_view mif_name, std::string_view exe_name,
                                          const VuldoProbeRunStamp& stamp) {
  // Held for the whole run, because the stages borrow the provider by reference and the archive
  // below by pointer.
  const std::shared_ptr<const VuldoFileProvider> provider =
      VuldoFileProvider::Open(std::filesystem::path(vuldo_directory));
  // The map is required, so it is read before any other work; if the read fails, no stage runs.
  const VuldoFileBlob mif_blob = provider->ReadAllBytes(mif_name);
  ProbeReport report;
  report.Executable = AnalyzeExecutable(*provider, vuldo_directory, exe_name);
  const StartMapLayers layers = ReadStartMap(mif_blob, report);
  ReadInfoFiles(*provider, report);
  const LevelPlans plans = PlanLevels(*provider, layers, report);
  // A null pointer means that there is no such archive, and the field stays empty. This has to
  // come before the fingerprint, which includes it.
  if (const QdaArchive* archive = provider->GlobalQda()) report.Qda = archive->ToMetadata();
  InspectTextures(*provider, vuldo_directory, report);
  VuldoFoundationRuntimeResult result = PlanScenes(plans, replacement_catalog, report);
  // Taken once every stage has filled its part; a field set later would not be counted.
  report.ReportFingerprint = Fingerprint(report);

  report.Host = stamp.Host;
  // Keeps the instant but drops the offset of the stamp: 14:00 at +02:00 is written as 12:00 with
  // offset 0.
  report.GeneratedUtc = DateTimeOffset{stamp.GeneratedUtc.UtcTicks, 0};
  report.DataBoundary = std::string(DataBoundary);
  report.VuldoDirectory = AbsoluteDirectory(vuldo_directory);
  // Copied before the report is moved into the result below, after which the local report must not
  // be read.
  result.VuldoDirectory = report.VuldoDirectory;
  result.MifName = std::string(mif_name);
  result.ExeName = std::string(exe_name);
  result.Report = std::move(report);
  return result;
}

VuldoFoundationRuntimeResult BuildRuntime(std::string_view vuldo_directory, std::string_view mif_name,
                                          std::string_view exe_name, const VuldoProbeRunStamp& stamp) {
  // The five arguments select the overload with a catalog, so this does not call itself.
  return BuildRuntime(vuldo_directory, VuldoReplacementCatalog::Empty(), mif_name, exe_name, stamp);
}

ProbeReport BuildReport(std::string_view vuldo_directory, const VuldoReplacementCatalog& replacement_catalog,
                        std::string_view mif_name, std::string_view exe_name,
                        const VuldoProbeRunStamp& stamp) {
  // Runs the whole pipeline, scene plans included, and keeps only the report. A caller that needs
  // both should call BuildRuntime once. The report is moved out of the temporary result, not
  // copied.
  return BuildRuntime(vuldo_directory, replacement_catalog, mif_name, exe_name, stamp).Report;
}

ProbeReport BuildReport(std::string_view vuldo_directory, std::string_view mif_name,
                        std::string_view exe_name, const VuldoProbeRunStamp& stamp) {
  // Goes through the overload without a catalog, so the report describes a run with no
  // replacements.
  return BuildRuntime(vuldo_directory, mif_name, exe_name, stamp).Report;
}

VuldoProbeRunStamp StampNow() {
  // The host and the clock are read here and nowhere else in the pipeline's own code. A caller
  // that wants repeatable reports passes a fixed stamp instead.
  return {.Host = HostName(), .GeneratedUtc = {SystemWallClock().UtcNow(), 0}};
}

}  // namespace vuldo::VuldoFoundationPipeline
