// The replacement pictures of the graybox scene: the candidates of the developer's own entries, the profile
// and the texture export bridge are gathered in that order, judged against the install, and the accepted
// ones become the map from classic file to replacement path and from material key to replacement path that
// the material cache reads. Engine-free.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"
#include "tools/graybox/graybox_settings.h"
#include "tools/graybox/texture_bridge.h"
#include "tools/probe/foundation_pipeline.h"
#include "tools/probe/replacement_catalog.h"

namespace vuldo {

struct VuldoGrayboxReplacementCatalogValidationMarker {
  std::string Scheme;
  std::int32_t EntryCount = 0;
  std::int32_t AcceptedCount = 0;
  std::int32_t RejectedCount = 0;
  std::int32_t ReplacementMaterialKeyCount = 0;
  std::string ProfileScheme;
  std::string ProfileFilename;
  std::string ProfilePathSha256;
  std::int32_t ProfileEntryCount = 0;
  bool ProfileMergedWithInspectorEntries = false;
  std::string AcceptedOriginalFilenames;
  std::string RejectedEntries;
  std::string DataBoundary;
};
VULDO_FIELDS(VuldoGrayboxReplacementCatalogValidationMarker, Scheme, EntryCount, AcceptedCount, RejectedCount,
             ReplacementMaterialKeyCount, ProfileScheme, ProfileFilename, ProfilePathSha256,
             ProfileEntryCount, ProfileMergedWithInspectorEntries, AcceptedOriginalFilenames, RejectedEntries,
             DataBoundary)

struct VuldoGrayboxReplacementAudioMarker {
  std::string Scheme = "vuldo-replacement-audio-v1";
  std::int32_t LevelCount = 0;
  std::int32_t EntryCount = 0;
  std::int32_t ReplacementCount = 0;
  std::int32_t LocalInstallFallbackInMemoryCount = 0;
  std::string ReplacementFilenames;
  std::string DataBoundary =
      "Prism-builder-local audio replacement metadata only; stores sound filenames, modes, and counts but no "
      "audio samples, replacement audio bytes, original Vuldo asset bytes, full replacement paths, Prism "
      "audio "
      "assets, or proof schema changes";
};
VULDO_FIELDS(VuldoGrayboxReplacementAudioMarker, Scheme, LevelCount, EntryCount, ReplacementCount,
             LocalInstallFallbackInMemoryCount, ReplacementFilenames, DataBoundary)

// What one validation made.
struct VuldoGrayboxReplacementValidation {
  VuldoReplacementCatalogValidationPlanMetadata Plan;
  std::optional<VuldoReplacementCatalogProfileLoadPlanMetadata> Profile;
  std::optional<PrismTextureExportBridgeLoad> Bridge;
  // Catalog key to the replacement path as its candidate gave it.
  std::map<std::string, std::string> AcceptedPathByCatalogKey;
};

namespace VuldoGrayboxReplacementBinding {

// "VoxelTexture", "FlatTexture", "Sound" or empty.
std::string NormalizeReplacementKind(std::string_view kind);
// The last path segment in upper case.
std::string NormalizeReplacementFilename(std::string_view filename);
std::string MakeReplacementCatalogKey(std::string_view kind, std::string_view filename);

// Loads the profile and the bridge, validates every candidate against the install and, when the settings
// say so, fails with "Replacement catalog validation rejected ..." on any rejection.
// The settings' own non-empty catalog entries as candidates, in list order.
std::vector<VuldoReplacementPathCandidate> BuildInspectorReplacementCandidates(
    const VuldoGrayboxSettings& settings);
VuldoGrayboxReplacementValidation ValidateReplacementCatalog(const VuldoGrayboxSettings& settings);
std::string MakeReplacementCatalogValidationError(
    const std::vector<VuldoReplacementCatalogValidationEntryMetadata>& rejected);
std::map<std::string, std::string> BuildAcceptedReplacementPathsByCatalogKey(
    const VuldoReplacementCatalogValidationPlanMetadata& plan,
    const std::vector<VuldoReplacementPathCandidate>& candidates);
std::map<std::string, std::string> BuildReplacementPathsByMaterialKey(
    const VuldoFoundationRuntimeResult& runtime, const std::map<std::string, std::string>& accepted);

VuldoGrayboxReplacementCatalogValidationMarker MakeValidationMarker(
    const VuldoGrayboxReplacementValidation& v, std::int32_t material_key_count, bool merged);
VuldoGrayboxReplacementAudioMarker MakeAudioMarker(
    const std::vector<VuldoAudioReplacementPlanMetadata>& plans);

}  // namespace VuldoGrayboxReplacementBinding

}  // namespace vuldo
