// The probe of one map of a player's copy: every reader and planner of this folder run in a fixed order over
// the folder, the map and the executable, giving the plans from which the graybox scene is built and a report
// that describes what was looked at by its metadata alone, with a fingerprint by which two runs compare.
//
// The pipeline keeps no state and writes nothing. The host name and the time are handed in, so that nothing
// else in the report depends on the machine or the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "base/time/ticks.h"
#include "source/archive/qda_archive.h"
#include "source/archive/source_file.h"
#include "source/maps/inf_metadata.h"
#include "source/maps/layer_reference.h"
#include "source/maps/level_structure.h"
#include "source/maps/mif_interactions.h"
#include "source/maps/mif_layer_grid.h"
#include "source/maps/mif_metadata.h"
#include "source/maps/navigation_plan.h"
#include "tools/probe/asset_dependencies.h"
#include "tools/probe/graybox_mesh_buffers.h"
#include "tools/probe/graybox_scene_planner.h"
#include "tools/probe/material_binding_planner.h"
#include "tools/probe/placeholder_scene_planner.h"
#include "tools/probe/probe_records.h"
#include "tools/probe/replacement_planners.h"
#include "tools/probe/scene_adapter.h"

namespace vuldo {

// What one run found, without any asset bytes.
struct ProbeReport {
  std::string Host;
  DateTimeOffset GeneratedUtc;
  std::string DataBoundary;
  std::string VuldoDirectory;
  FileMetadata StartMif;
  MifMetadata Mif;
  std::vector<MifLayerGridSummaryMetadata> LayerGridSummaries;
  std::vector<VuldoLevelStructureSummaryMetadata> LevelStructureSummaries;
  std::vector<VuldoPlaceholderSceneSummaryMetadata> PlaceholderSceneSummaries;
  std::vector<VuldoNavigationSummaryMetadata> NavigationSummaries;
  std::vector<VuldoPrismSceneAdapterSummaryMetadata> PrismSceneAdapterSummaries;
  std::vector<VuldoMeshChunkSummaryMetadata> MeshChunkSummaries;
  std::vector<VuldoGrayboxSceneSummaryMetadata> GrayboxSceneSummaries;
  std::vector<VuldoGrayboxMeshBufferSummaryMetadata> GrayboxMeshBufferSummaries;
  std::vector<VuldoAssetDependencySummaryMetadata> AssetDependencySummaries;
  std::vector<VuldoAssetAvailabilitySummaryMetadata> AssetAvailabilitySummaries;
  std::vector<MifInteractionSummaryMetadata> InteractionSummaries;
  std::vector<MifTriggerBindingSummaryMetadata> TriggerBindingSummaries;
  // One record a distinct INF reference, a missing one included; the INF records of those found, in the same
  // order, so the second list can be the shorter.
  std::vector<FileMetadata> ReferencedInfoFiles;
  std::vector<InfMetadata> InfoMetadata;
  std::vector<LayerReferenceMetadata> LayerReferences;
  std::vector<VuldoTextureFileMetadata> TextureMetadata;
  std::vector<VuldoPaletteFileMetadata> PaletteMetadata;
  // The summary of the run's one texture resolution plan.
  std::vector<VuldoTextureResolutionSummaryMetadata> TextureResolutionSummaries;
  std::vector<VuldoMaterialBindingSummaryMetadata> MaterialBindingSummaries;
  VuldoReportFingerprintMetadata ReportFingerprint;
  // Always filled by the pipeline, with a missing file record when the executable is absent.
  std::optional<VuldoExecutableMetadata> Executable;
  // Absent when the copy has no GLOBAL.QDA.
  std::optional<QdaMetadata> Qda;

  bool operator==(const ProbeReport&) const = default;
};
VULDO_FIELDS(ProbeReport, Host, GeneratedUtc, DataBoundary, VuldoDirectory, StartMif, Mif, LayerGridSummaries,
             LevelStructureSummaries, PlaceholderSceneSummaries, NavigationSummaries,
             PrismSceneAdapterSummaries, MeshChunkSummaries, GrayboxSceneSummaries,
             GrayboxMeshBufferSummaries, AssetDependencySummaries, AssetAvailabilitySummaries,
             InteractionSummaries, TriggerBindingSummaries, ReferencedInfoFiles, InfoMetadata,
             LayerReferences, TextureMetadata, PaletteMetadata, TextureResolutionSummaries,
             MaterialBindingSummaries, ReportFingerprint, Executable, Qda)

// The report with the plans of the same run. Only the folder, the two names and the report are written as
// JSON; the plans are for the scene builder.
struct VuldoFoundationRuntimeResult {
  std::string VuldoDirectory;
  std::string MifName;
  std::string ExeName;
  std::vector<VuldoPrismSceneAdapterPlanMetadata> PrismScenePlans;
  std::vector<VuldoMeshChunkPlanMetadata> MeshChunkPlans;
  std::vector<VuldoGrayboxScenePlanMetadata> GrayboxScenePlans;
  std::vector<VuldoGrayboxMeshBufferPlanMetadata> GrayboxMeshBufferPlans;
  // Always exactly one plan.
  std::vector<VuldoTextureResolutionPlanMetadata> TextureResolutionPlans;
  std::vector<VuldoMaterialBindingPlanMetadata> MaterialBindingPlans;
  std::vector<VuldoAudioReplacementPlanMetadata> AudioReplacementPlans;
  ProbeReport Report;

  bool operator==(const VuldoFoundationRuntimeResult&) const = default;
};
VULDO_FIELDS(VuldoFoundationRuntimeResult, VuldoDirectory, MifName, ExeName, Report)

// Who ran the probe and when; the only parts of a report not taken from the copy and the arguments.
struct VuldoProbeRunStamp {
  std::string Host;
  DateTimeOffset GeneratedUtc;
};

namespace VuldoFoundationPipeline {

inline constexpr std::string_view DataBoundary = "metadata only; no asset bytes are included in this report";
inline constexpr std::int32_t ChunkSize = 16;

// This machine's name and the current UTC time.
VuldoProbeRunStamp StampNow();

// The full run. Errors of the stages pass through unchanged: the folder's, file-not-found for the map, and
// the parsers'. A missing INF or executable is recorded, not raised. The catalog is a reference, so an absent
// catalog cannot be passed and is not checked.
VuldoFoundationRuntimeResult BuildRuntime(std::string_view vuldo_directory,
                                          const VuldoReplacementCatalog& replacement_catalog,
                                          std::string_view mif_name, std::string_view exe_name,
                                          const VuldoProbeRunStamp& stamp);
// The same with no replacements.
VuldoFoundationRuntimeResult BuildRuntime(std::string_view vuldo_directory, std::string_view mif_name,
                                          std::string_view exe_name, const VuldoProbeRunStamp& stamp);

ProbeReport BuildReport(std::string_view vuldo_directory, const VuldoReplacementCatalog& replacement_catalog,
                        std::string_view mif_name, std::string_view exe_name,
                        const VuldoProbeRunStamp& stamp);
ProbeReport BuildReport(std::string_view vuldo_directory, std::string_view mif_name,
                        std::string_view exe_name, const VuldoProbeRunStamp& stamp);

}  // namespace VuldoFoundationPipeline
}  // namespace vuldo
