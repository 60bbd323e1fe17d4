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

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

template <class Record>
auto Summaries(const std::vector<Record>& records) {
  std::vector<decltype(records.front().ToSummary())> summaries;
  summaries.reserve(records.size());
  for (const Record& record : records) summaries.push_back(record.ToSummary());
  return summaries;
}

std::string AbsoluteDirectory(std::string_view vuldo_directory) {
  std::filesystem::path path =
      std::filesystem::absolute(std::filesystem::path(vuldo_directory)).lexically_normal();
  if (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path.string();
}

// The INF references of every level in level order, repeats dropped ignoring case (the first spelling wins).
std::vector<std::string> DistinctInfoReferences(const MifMetadata& mif) {
  std::vector<std::string> references;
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
  IgnoreCaseSet seen;
  for (const VuldoAssetDependencySummaryMetadata& summary : summaries) {
    for (const auto* names : {&summary.VoxelTextureFilenames, &summary.FlatTextureFilenames})
      for (const std::string& name : *names)
        if (seen.insert(name).second) candidates.push_back(name);
  }
  return candidates;
}

}  // namespace

VuldoFoundationRuntimeResult BuildRuntime(std::string_view vuldo_directory,
                                          const VuldoReplacementCatalog& replacement_catalog,
                                          std::string_view mif_name, std::string_view exe_name,
                                          const VuldoProbeRunStamp& stamp) {
  const std::shared_ptr<const VuldoFileProvider> provider =
      VuldoFileProvider::Open(std::filesystem::path(vuldo_directory));
  const VuldoFileBlob mif_blob = provider->ReadAllBytes(mif_name);
  // The executable is read from the folder itself, under its spelling on disk whatever the letter case of
  // `exe_name`; one that is only an archive member counts as missing.
  const std::filesystem::path exe_path = provider->LoosePath(exe_name).value_or(
      std::filesystem::path(vuldo_directory) / std::filesystem::path(exe_name));
  std::optional<VuldoExecutableMetadata> executable = VuldoExecutableAnalyzer::Analyze(exe_path, exe_name);

  const std::span<const std::uint8_t> mif_bytes = mif_blob.View();
  MifMetadata mif = MifParser::Parse(mif_blob.RelativePath, mif_bytes);
  const std::vector<MifLayerGridMetadata> layer_grids = MifLayerGridExtractor::Extract(mif_bytes);
  const std::vector<MifInteractionMetadata> interactions = MifInteractionExtractor::Extract(mif_bytes);

  std::vector<FileMetadata> referenced_info_files;
  std::vector<InfMetadata> info_metadata;
  for (const std::string& reference : DistinctInfoReferences(mif)) {
    const std::string info_name = LevelInfoChooser::NormalizeInfoName(reference);
    if (std::optional<VuldoFileBlob> blob = provider->TryReadAllBytes(info_name)) {
      referenced_info_files.push_back(blob->ToMetadata());
      info_metadata.push_back(InfParser::Parse(info_name, *blob, provider->InfKey()));
    } else {
      referenced_info_files.push_back(FileMetadata::Missing(info_name));
    }
  }

  const std::vector<VuldoLevelStructureMetadata> structures =
      VuldoLevelStructureBuilder::Build(mif, layer_grids, info_metadata);
  const std::vector<VuldoPlaceholderScenePlanMetadata> placeholder_plans =
      VuldoPlaceholderScenePlanner::Build(structures);
  const std::vector<VuldoNavigationPlanMetadata> navigation_plans =
      VuldoNavigationPlanner::Build(mif, structures, info_metadata);
  const std::vector<VuldoAssetDependencyManifestMetadata> manifests =
      VuldoAssetDependencyManifestBuilder::Build(mif, structures, interactions, info_metadata);
  const std::vector<VuldoAssetAvailabilityReportMetadata> availability =
      VuldoAssetAvailabilityChecker::Build(*provider, Summaries(manifests));
  std::vector<MifTriggerBindingSummaryMetadata> trigger_bindings =
      MifTriggerBindingAnalyzer::Analyze(interactions, info_metadata);

  FileMetadata start_mif = mif_blob.ToMetadata();
  std::optional<QdaMetadata> qda;
  if (const QdaArchive* archive = provider->GlobalQda()) qda = archive->ToMetadata();

  ProbeReport report;
  report.LayerGridSummaries = Summaries(layer_grids);
  report.LevelStructureSummaries = Summaries(structures);
  report.PlaceholderSceneSummaries = Summaries(placeholder_plans);
  report.NavigationSummaries = Summaries(navigation_plans);
  report.AssetDependencySummaries = Summaries(manifests);
  report.AssetAvailabilitySummaries = Summaries(availability);
  report.InteractionSummaries = Summaries(interactions);

  std::vector<LayerReferenceMetadata> layer_references = LayerReferenceResolver::Resolve(mif, info_metadata);
  const std::vector<std::string> palette_candidates = PaletteCandidates(report.AssetDependencySummaries);

  VuldoTextureCandidates texture_candidates;
  for (const VuldoAssetDependencySummaryMetadata& summary : report.AssetDependencySummaries) {
    texture_candidates.Add(summary.VoxelTextureFilenames, "VoxelTexture");
    texture_candidates.Add(summary.FlatTextureFilenames, "FlatTexture");
  }
  std::vector<VuldoTextureFileMetadata> texture_metadata =
      VuldoTextureMetadataReader::Inspect(*provider, texture_candidates);
  std::vector<VuldoPaletteFileMetadata> palette_metadata = VuldoPaletteMetadataReader::Inspect(
      std::filesystem::path(vuldo_directory), *provider, palette_candidates);

  VuldoFoundationRuntimeResult result;
  result.TextureResolutionPlans = {
      VuldoTextureResolutionPlanner::Build(texture_metadata, palette_metadata, replacement_catalog)};
  report.TextureResolutionSummaries = Summaries(result.TextureResolutionPlans);
  result.MaterialBindingPlans =
      VuldoMaterialBindingPlanner::Build(layer_references, report.TextureResolutionSummaries);
  report.MaterialBindingSummaries = Summaries(result.MaterialBindingPlans);
  result.AudioReplacementPlans =
      VuldoAudioReplacementPlanner::Build(report.AssetDependencySummaries, replacement_catalog);
  result.PrismScenePlans =
      VuldoPrismSceneAdapter::Build(placeholder_plans, navigation_plans, result.MaterialBindingPlans);
  result.MeshChunkPlans = VuldoMeshChunkPlanner::Build(result.PrismScenePlans, ChunkSize);
  result.GrayboxScenePlans = VuldoGrayboxScenePlanner::Build(result.PrismScenePlans, result.MeshChunkPlans);
  result.GrayboxMeshBufferPlans =
      VuldoGrayboxMeshBufferPlanner::Build(result.PrismScenePlans, result.MeshChunkPlans);
  report.PrismSceneAdapterSummaries = Summaries(result.PrismScenePlans);
  report.MeshChunkSummaries = Summaries(result.MeshChunkPlans);
  report.GrayboxSceneSummaries = Summaries(result.GrayboxScenePlans);
  report.GrayboxMeshBufferSummaries = Summaries(result.GrayboxMeshBufferPlans);

  report.ReportFingerprint = VuldoReportFingerprintBuilder::Build(
      start_mif, referenced_info_files, info_metadata, report.LayerGridSummaries,
      report.LevelStructureSummaries, report.PlaceholderSceneSummaries, report.NavigationSummaries,
      report.PrismSceneAdapterSummaries, report.MeshChunkSummaries, report.GrayboxSceneSummaries,
      report.GrayboxMeshBufferSummaries, report.AssetDependencySummaries, report.AssetAvailabilitySummaries,
      report.InteractionSummaries, trigger_bindings, layer_references, texture_metadata, palette_metadata,
      report.TextureResolutionSummaries, report.MaterialBindingSummaries, executable, qda);

  report.Host = stamp.Host;
  report.GeneratedUtc = DateTimeOffset{stamp.GeneratedUtc.UtcTicks, 0};
  report.DataBoundary = std::string(DataBoundary);
  report.VuldoDirectory = AbsoluteDirectory(vuldo_directory);
  report.StartMif = std::move(start_mif);
  report.Mif = std::move(mif);
  report.TriggerBindingSummaries = std::move(trigger_bindings);
  report.ReferencedInfoFiles = std::move(referenced_info_files);
  report.InfoMetadata = std::move(info_metadata);
  report.LayerReferences = std::move(layer_references);
  report.TextureMetadata = std::move(texture_metadata);
  report.PaletteMetadata = std::move(palette_metadata);
  report.Executable = std::move(executable);
  report.Qda = std::move(qda);

  result.VuldoDirectory = report.VuldoDirectory;
  result.MifName = std::string(mif_name);
  result.ExeName = std::string(exe_name);
  result.Report = std::move(report);
  return result;
}

VuldoFoundationRuntimeResult BuildRuntime(std::string_view vuldo_directory, std::string_view mif_name,
                                          std::string_view exe_name, const VuldoProbeRunStamp& stamp) {
  return BuildRuntime(vuldo_directory, VuldoReplacementCatalog::Empty(), mif_name, exe_name, stamp);
}

ProbeReport BuildReport(std::string_view vuldo_directory, const VuldoReplacementCatalog& replacement_catalog,
                        std::string_view mif_name, std::string_view exe_name,
                        const VuldoProbeRunStamp& stamp) {
  return BuildRuntime(vuldo_directory, replacement_catalog, mif_name, exe_name, stamp).Report;
}

ProbeReport BuildReport(std::string_view vuldo_directory, std::string_view mif_name,
                        std::string_view exe_name, const VuldoProbeRunStamp& stamp) {
  return BuildRuntime(vuldo_directory, mif_name, exe_name, stamp).Report;
}

VuldoProbeRunStamp StampNow() {
  return {.Host = HostName(), .GeneratedUtc = {SystemWallClock().UtcNow(), 0}};
}

}  // namespace vuldo::VuldoFoundationPipeline
