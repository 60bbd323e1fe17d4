// The automap view of one level: the revealed cells with their look of the moment (doors opened, terrain
// changed by magic), the player, the view's pan and zoom, the counts of revealed and hidden cells, and the
// player's notes. It reads the compiled package, the normalized package and the map's persistent state and
// changes none of them.
//
// The compiled package is validated first, whoever compiled or read it. With a view
// radius only the square window around the player is walked; the whole-level counts are kept in a
// `VuldoAutomapLevelCountsV02` that the caller holds and are counted again only when the revealed set grew.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "maps/model/package.h"
#include "maps/state/world_state.h"
#include "world/automap/automap_package.h"
#include "world/automap/automap_records.h"

namespace vuldo {

// The whole-level counts of the last projection, and what they were counted from.
struct VuldoAutomapLevelCountsV02 {
  std::string MapId;
  std::string LevelId;
  std::size_t GradeCount = 0;
  std::size_t ExploredCount = 0;
  std::int64_t MutationSequence = -1;
  std::int32_t RevealedCellCount = 0;
  std::int32_t HiddenWalkableCellCount = 0;
};

namespace VuldoGenericAutomapTopologyV02 {

// The package's own invalid data (`VuldoAutomapPackageV02::Validate`); invalid operation
// "AUTOMAP_PROJECTION_OWNER_MISMATCH" when the packages and the state belong to different
// maps; key not found for an unknown level; the coordinate bridge's failure; an argument error for two
// compiled cells at one place of the window.
VuldoAutomapProjectionV02 Project(const VuldoNormalizedMapPackage& normalized,
                                  const VuldoAutomapPackageV02& automap, std::string_view level_id,
                                  const VuldoPersistentMapStateV01& persistent_state, std::int32_t player_x,
                                  std::int32_t player_y, std::int32_t player_facing,
                                  const std::vector<VuldoAutomapAnnotationProjectionV02>* annotations,
                                  float pan_x, float pan_y, float zoom,
                                  std::optional<std::int32_t> view_radius = std::nullopt,
                                  VuldoAutomapLevelCountsV02* counts = nullptr);
// The level's stored grades of 7, 14 or 21, and grade 21 for explored ids without one.
std::unordered_map<std::string, std::uint8_t> RevealGradesForLevel(
    const VuldoAutomapLevelPackageV02& level, const VuldoPersistentMapStateV01& persistent_state);
// 0 for a value that is not finite; then within -dimension..dimension.
float ClampPan(float value, std::int32_t dimension);
// A town's map, whose projection is in settlement mode.
bool IsSettlement(const VuldoNormalizedMapPackage& normalized);

}  // namespace VuldoGenericAutomapTopologyV02
}  // namespace vuldo
