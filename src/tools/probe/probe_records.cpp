/*
 * Provides the shared empty catalog and reduces a texture resolution plan to its counts, keeping a
 * full copy of the decisions beside them.
 */
#include "tools/probe/probe_records.h"

namespace vuldo {

// Built once, on the first call, and alive until the program ends, so callers may keep the
// reference.
const VuldoReplacementCatalog& VuldoReplacementCatalog::Empty() {
  static const VuldoReplacementCatalog empty;
  return empty;
}

VuldoTextureResolutionSummaryMetadata VuldoTextureResolutionPlanMetadata::ToSummary() const {
  VuldoTextureResolutionSummaryMetadata summary;
  summary.Scheme = Scheme;
  summary.ResolutionCount = static_cast<std::int32_t>(Resolutions.size());
  for (const VuldoTextureResolutionMetadata& resolution : Resolutions) {
    const std::string& mode = resolution.Mode;
    summary.ReplacementCount += mode == "Replacement" ? 1 : 0;
    summary.LocalInstallFallbackInMemoryCount += mode == "LocalInstallFallbackInMemory" ? 1 : 0;
    summary.MissingCount += mode == "Missing" ? 1 : 0;
    summary.UnsupportedCount += mode == "Unsupported" ? 1 : 0;
    summary.MetadataOnlyCount += mode == "MetadataOnly" ? 1 : 0;
    ++summary.ExtensionCounts[resolution.Extension];
    ++summary.MaterialKindCounts[resolution.MaterialKind];
    // A mode outside the five names above raises none of those counters but still shows in
    // ModeCounts and ResolutionCount.
    ++summary.ModeCounts[mode];
  }
  summary.Resolutions = Resolutions;
  summary.DataBoundary =
      "metadata only; texture resolution stores filenames, modes, dimensions, parser names, and notes but no "
      "pixels, texels, palette RGB values, or Vuldo asset bytes";
  return summary;
}

}  // namespace vuldo
