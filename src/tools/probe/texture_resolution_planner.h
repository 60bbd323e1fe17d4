// How a scene built from the player's copy would get each probed texture: from an accepted replacement,
// from the copy itself in memory, or not at all, with the kind of material and the palette source. Works on
// metadata alone and never fails on a texture that cannot be used: the reason is in the mode, the palette
// strategy and the mode's note. Stateless.
#pragma once

#include <string_view>
#include <vector>

#include "tools/probe/probe_records.h"

namespace vuldo::VuldoTextureResolutionPlanner {

inline constexpr std::string_view Scheme = "vuldo-texture-resolution-v1";

// One resolution per texture record, sorted by extension, file name ignoring case, then mode.
VuldoTextureResolutionPlanMetadata Build(const std::vector<VuldoTextureFileMetadata>& texture_metadata,
                                         const std::vector<VuldoPaletteFileMetadata>& palette_metadata,
                                         const VuldoReplacementCatalog& replacement_catalog);

}  // namespace vuldo::VuldoTextureResolutionPlanner
