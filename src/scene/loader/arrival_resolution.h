// Which level, arrival and point a load asks for, resolved from what its caller gave: a registered map by
// id, or the starting dungeon adopted in place. The result becomes the load request that the planner then
// checks; nothing here touches the scene.
//
// Engine-free and stateless; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "maps/model/package.h"
#include "maps/state/destinations.h"
#include "maps/state/world_state.h"

namespace vuldo {

struct VuldoLoaderArrivalV01 {
  std::string LevelId;
  // An anchor id, a cell destination id or a cell id; empty when the point alone decides.
  std::string ArrivalId;
  std::optional<VuldoMapPositionV01> ExplicitPoint;
  // The cell destination whose transition must not fire on arrival; empty when none.
  std::string SuppressTransitionCellId;
  // The choice came from the map's saved state.
  bool Saved = false;

  bool operator==(const VuldoLoaderArrivalV01&) const = default;
};

// What a registered-map load was asked for.
struct VuldoRegisteredArrivalRequestV01 {
  std::string_view MapId;
  std::optional<std::string_view> RequestedLevelId;
  std::optional<std::string_view> RequestedArrivalId;
  std::optional<VuldoMapPositionV01> ExplicitPoint;
  std::optional<std::string_view> SuppressTransitionCellId;
  bool RestoreExistingState = false;
  bool PlacePlayerAtArrival = false;
};

namespace VuldoLoaderArrivalRuntimeV01 {

// The cell of the level holding the point in source units; null outside the level.
const VuldoNormalizedCell* CellAtPoint(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                       VuldoMapPositionV01 point);

// A registered map: the requested level or the starting level; a revisit restored without placing arrives
// on its saved position; a ":cell:" arrival resolves to its walkable approach and holds back the transition
// under it; otherwise the level's single player start. Codes: "REGISTERED_MAP_TRANSITION_SUPPRESSION_
// IDENTITY_MISMATCH", "REGISTERED_MAP_TRANSITION_DESTINATION_MISMATCH", "REGISTERED_MAP_ARRIVAL_REQUIRED".
VuldoLoaderArrivalV01 ResolveRegistered(const VuldoNormalizedMapPackage& package,
                                        const VuldoRegisteredArrivalRequestV01& request,
                                        const VuldoWorldRuntimeStateV01& world);

// The starting dungeon: its saved level and arrival when restoring a visit, else the starting level's single
// player start. An explicit point is for a fresh placement only ("BOOTSTRAP_EXPLICIT_ARRIVAL_REQUIRES_FRESH_
// PLACEMENT") and arrives on the cell under it ("MAP_LOAD_EXPLICIT_ARRIVAL_CELL_NOT_FOUND"); a saved cell
// arrival restored without placing takes the saved position.
VuldoLoaderArrivalV01 ResolveBootstrap(const VuldoNormalizedMapPackage& package,
                                       const VuldoWorldRuntimeStateV01& world, bool restore_existing_state,
                                       bool place_player_at_arrival,
                                       std::optional<VuldoMapPositionV01> explicit_point);

// The single player start of the level; none or several is `code`.
const VuldoNormalizedAnchor& RequireSinglePlayerStart(const VuldoNormalizedMapPackage& package,
                                                      std::string_view level_id, std::string_view code);

}  // namespace VuldoLoaderArrivalRuntimeV01
}  // namespace vuldo
