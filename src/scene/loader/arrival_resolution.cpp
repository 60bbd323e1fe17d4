/*
 * Fills one arrival record in steps, where a later rule overwrites what an earlier one chose. Both
 * resolvers start from a level, look up the map's saved state in the world when a restore is asked
 * for, and fall back on the level's player start when nothing else names a place. A saved
 * position, or a point given to the bootstrap, is looked up on the level's grid, so a point
 * without a cell ends the load here with an error code. The world and the package are read and
 * never changed.
 */
#include "scene/loader/arrival_resolution.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/package_index.h"
#include "scene/loader/product_resolver.h"
#include "source/coordinate_bridge.h"

namespace vuldo::VuldoLoaderArrivalRuntimeV01 {
namespace {

constexpr std::string_view CellMarker = ":cell:";

// Null means that the world holds no state for this map, which the callers treat as a first visit.
// The pointer refers into `world.Maps`, so it must not be kept past a change to that entry.
const VuldoPersistentMapStateV01* SavedState(const VuldoWorldRuntimeStateV01& world,
                                             std::string_view map_id) {
  const auto it = world.Maps.find(std::string(map_id));
  return it == world.Maps.end() ? nullptr : &it->second;
}

}  // namespace

const VuldoNormalizedCell* CellAtPoint(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                                       VuldoMapPositionV01 point) {
  return package.Index().CellAt(level_id, VuldoCoordinateBridgeV01::VuldoUnitsToCell(point.X),
                                VuldoCoordinateBridgeV01::VuldoUnitsToCell(point.Y));
}

// The scan goes on after the first match, since stopping there would hide a second start. Starts
// on levels A and B give A's start for level A; two starts on A fail at the second.
const VuldoNormalizedAnchor& RequireSinglePlayerStart(const VuldoNormalizedMapPackage& package,
                                                      std::string_view level_id, std::string_view code) {
  const VuldoNormalizedAnchor* found = nullptr;
  for (const VuldoNormalizedAnchor& anchor : package.PlayerStartAnchors) {
    if (anchor.LevelId != level_id) continue;
    RequireOperation(found == nullptr, "{}", code);
    found = &anchor;
  }
  RequireOperation(found != nullptr, "{}", code);
  return *found;
}

VuldoLoaderArrivalV01 ResolveRegistered(const VuldoNormalizedMapPackage& package,
                                        const VuldoRegisteredArrivalRequestV01& request,
                                        const VuldoWorldRuntimeStateV01& world) {
  VuldoLoaderArrivalV01 arrival;
  // A blank requested level counts as none, so it selects the starting level instead of failing
  // later as an unknown id.
  arrival.LevelId = request.RequestedLevelId && !IsBlank(*request.RequestedLevelId)
                        ? std::string(*request.RequestedLevelId)
                        : VuldoMapProductResolverV01::RequireStartingLevel(package).LevelId;

  // Compared with the requested or starting level, because a saved level is read further down.
  if (request.SuppressTransitionCellId && !request.SuppressTransitionCellId->empty()) {
    const auto suppressed =
        VuldoMapTransitionDestinationRuntimeV01::ParseCell(*request.SuppressTransitionCellId);
    RequireOperation(suppressed.MapId == request.MapId && suppressed.LevelId == arrival.LevelId,
                     "REGISTERED_MAP_TRANSITION_SUPPRESSION_IDENTITY_MISMATCH");
    arrival.SuppressTransitionCellId = std::string(*request.SuppressTransitionCellId);
  }
  if (request.RequestedArrivalId) arrival.ArrivalId = std::string(*request.RequestedArrivalId);
  arrival.ExplicitPoint = request.ExplicitPoint;

  // A saved state outranks the requested level, arrival and point. Without one the values chosen
  // above stand, so restoring a map never visited acts like a first load.
  if (request.RestoreExistingState && !request.PlacePlayerAtArrival) {
    if (const VuldoPersistentMapStateV01* saved = SavedState(world, request.MapId)) {
      arrival.LevelId = saved->LastLevelId;
      arrival.ExplicitPoint = saved->PlayerPosition;
      const VuldoNormalizedCell* cell = CellAtPoint(package, arrival.LevelId, saved->PlayerPosition);
      RequireOperation(cell != nullptr, "MAP_LOAD_EXPLICIT_ARRIVAL_CELL_NOT_FOUND");
      arrival.ArrivalId = cell->CellId;
      arrival.Saved = true;
    }
  }

  // This block needs placement and the restore above needs its absence, so at most one of them
  // runs. An explicit point also skips it, as the caller has then already decided where to stand.
  if (request.PlacePlayerAtArrival && !arrival.ExplicitPoint &&
      arrival.ArrivalId.find(CellMarker) != std::string::npos) {
    const auto destination = VuldoMapTransitionDestinationRuntimeV01::ParseCell(arrival.ArrivalId);
    RequireOperation(destination.MapId == request.MapId && destination.LevelId == arrival.LevelId,
                     "REGISTERED_MAP_TRANSITION_DESTINATION_MISMATCH");
    const auto resolved = VuldoMapTransitionDestinationRuntimeV01::ResolveArrival(package, destination);
    // Looked for under the destination cell itself, not under the approach cell that replaces it
    // below. A suppression named by the caller is kept.
    const bool transition_under =
        std::ranges::any_of(package.LevelTransitions(), [&](const VuldoNormalizedTransition& t) {
          return t.LevelId == destination.LevelId && t.X == destination.CellX && t.Y == destination.CellY;
        });
    if (arrival.SuppressTransitionCellId.empty() && transition_under)
      arrival.SuppressTransitionCellId = destination.CellId;
    arrival.ArrivalId = resolved.ArrivalCellId;
    arrival.ExplicitPoint = resolved.ArrivalPoint;
  }

  // A blank id with a point is left blank. A restored position has set a point by now, so it never
  // falls back to the player start.
  if (IsBlank(arrival.ArrivalId) && !arrival.ExplicitPoint)
    arrival.ArrivalId =
        RequireSinglePlayerStart(package, arrival.LevelId, "REGISTERED_MAP_ARRIVAL_REQUIRED").AnchorId;
  return arrival;
}

VuldoLoaderArrivalV01 ResolveBootstrap(const VuldoNormalizedMapPackage& package,
                                       const VuldoWorldRuntimeStateV01& world, bool restore_existing_state,
                                       bool place_player_at_arrival,
                                       std::optional<VuldoMapPositionV01> explicit_point) {
  VuldoLoaderArrivalV01 arrival;
  const VuldoPersistentMapStateV01* saved =
      restore_existing_state ? SavedState(world, package.Identity.MapId) : nullptr;
  if (saved != nullptr) {
    arrival.LevelId = saved->LastLevelId;
    arrival.ArrivalId = saved->LastArrivalAnchorId;
    arrival.Saved = true;
  } else {
    arrival.LevelId = VuldoMapProductResolverV01::RequireStartingLevel(package).LevelId;
    arrival.ArrivalId =
        RequireSinglePlayerStart(package, arrival.LevelId, "MAP_LOAD_PLAYER_START_ANCHOR_INVALID").AnchorId;
  }

  // This tests the caller's point and must come before the next step, which puts the saved
  // position into the same variable. Checked afterwards, a restored cell arrival would be refused,
  // because it has a point while restoring.
  RequireOperation(!explicit_point || (place_player_at_arrival && !restore_existing_state),
                   "BOOTSTRAP_EXPLICIT_ARRIVAL_REQUIRES_FRESH_PLACEMENT");
  // `saved` is not null when `arrival.Saved` is set. A saved anchor arrival gets no point here and
  // stays on its anchor id.
  if (arrival.Saved && !place_player_at_arrival && arrival.ArrivalId.find(CellMarker) != std::string::npos)
    explicit_point = saved->PlayerPosition;
  if (explicit_point) {
    const VuldoNormalizedCell* cell = CellAtPoint(package, arrival.LevelId, *explicit_point);
    RequireOperation(cell != nullptr, "MAP_LOAD_EXPLICIT_ARRIVAL_CELL_NOT_FOUND");
    arrival.ArrivalId = cell->CellId;
    arrival.ExplicitPoint = explicit_point;
  }
  return arrival;
}

}  // namespace vuldo::VuldoLoaderArrivalRuntimeV01
