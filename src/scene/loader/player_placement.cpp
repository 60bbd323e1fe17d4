/*
 * Turns a load plan, a restored state or a loaded game into a call of the placer held in the
 * loader state, and keeps the map state and the playable controller in step with the player's
 * node. MapOf first gathers what the placer needs from the builder; the placer then moves or turns
 * the node, and the controller is synchronised after that where it is done here.
 * NeedsSavedTerrainArrivalRevalidation answers whether a re-seat is called for, and
 * RevalidateSavedTerrainArrivalSupport does it. Both re-seating methods check that the map state
 * belongs to the current map and level before they move the player.
 */
#include "scene/loader/player_placement.h"

#include <algorithm>

#include "base/text/strings.h"
#include "engine/collision/body.h"
#include "maps/import/surface_rules.h"
#include "maps/model/package_index.h"
#include "maps/state/destinations.h"
#include "maps/state/load_planner.h"
#include "maps/state/terrain_magic.h"
#include "maps/state/terrain_projection.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/placement_rules.h"
#include "source/coordinate_bridge.h"

namespace vuldo {

// The floor lookups capture the terrain presenter by pointer, so the result must not be used after
// that presenter is gone. The callers here build a fresh one for each placement.
VuldoPlacementMapV01 VuldoLoaderPlayerPlacementV01::MapOf(const NormalizedMapPrismGenerator& builder) const {
  VuldoPlacementMapV01 map;
  map.GeneratedRoot = builder.GeneratedRoot();
  map.Package = builder.LoadedPackage();
  // Without a profile the vertical unit and floor thickness keep the values the struct starts
  // with.
  if (const VuldoMapPresentationProfileV01* profile = builder.Context().Profile) {
    map.VerticalUnit = profile->PrismUnitsPerOriginalVerticalUnit;
    map.FloorThickness = profile->FloorThickness;
  }
  map.UsesBatchedFloors = builder.UsesBatchedWildernessFloors();
  map.BatchedFloorCollider = builder.BatchedWildernessFloorCollider();
  // Without a presenter both lookups stay empty, which the placer tests before calling them.
  if (NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(builder)) {
    map.TypedFloor = [terrain](std::string_view level_id, std::int32_t x, std::int32_t y) {
      return terrain->TryGetTypedFloorSupport(level_id, x, y);
    };
    map.CreatedFloor = [terrain](std::string_view level_id, std::int32_t x, std::int32_t y) {
      return terrain->RequireCreatedFloorSupport(level_id, x, y);
    };
  }
  return map;
}

bool VuldoLoaderPlayerPlacementV01::PlacePlayer(NormalizedMapPrismGenerator& builder,
                                                const VuldoProductionMapLoadPlanV01& plan,
                                                const VuldoPersistentMapStateV01& state) {
  // A missing player is an ordinary outcome here, so it is caught before the placer, which treats
  // it as an error.
  if (!state_.Placer.PlayerRoot) return false;
  const VuldoMapPositionV01 point = plan.PlacePlayerAtArrival ? plan.ArrivalPoint : state.PlayerPosition;
  // The state goes along even when the point is the plan's arrival. Its LastLevelId must therefore
  // already equal the plan's level, or the placer's identity check refuses the placement.
  state_.Placer.PlaceOnSupportedFloor(MapOf(builder), plan.LevelId, point,
                                      plan.SourceBuildingPartialEdgeReturn, &state);
  return true;
}

void VuldoLoaderPlayerPlacementV01::RestorePlayerPosition(NormalizedMapPrismGenerator& builder,
                                                          const VuldoPersistentMapStateV01& state) {
  // Partial edges are allowed outright, since no plan is at hand to tell whether the restored
  // position was reached through one.
  if (state_.Placer.PlayerRoot)
    state_.Placer.PlaceOnSupportedFloor(MapOf(builder), state.LastLevelId, state.PlayerPosition, true,
                                        &state);
}

void VuldoLoaderPlayerPlacementV01::RevalidateBootstrapArrivalSupport(VuldoWorldRuntimeStateV01& world) {
  NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  // The current map must still be the very generator of the starting dungeon; a null current
  // generator is refused too.
  RequireOperation(builder != nullptr && builder == state_.BootstrapGenerator.Get(),
                   "BOOTSTRAP_ARRIVAL_REVALIDATION_CURRENT_MAP_REQUIRED");
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  RequireOperation(state.MapId == state_.CurrentMapId && state.LastLevelId == state_.CurrentLevelId,
                   "BOOTSTRAP_ARRIVAL_REVALIDATION_STATE_IDENTITY_MISMATCH");
  state_.Placer.PlaceOnSupportedFloor(MapOf(*builder), state.LastLevelId, state.PlayerPosition, false,
                                      &state);
  // Synchronising comes after the placement, so that the controller takes up the new position and
  // not the old one.
  if (state_.PlayableController != nullptr) state_.PlayableController->SynchronizePlayerTransformProjection();
}

// Shared by the question and the re-seating, so both rest on the same conditions. A missing player
// root is reported under the identity code. The reference is to the world's current state, not a
// copy.
const VuldoPersistentMapStateV01& VuldoLoaderPlayerPlacementV01::RequireSavedTerrainState(
    const VuldoWorldRuntimeStateV01& world) const {
  RequireOperation(state_.CurrentGenerator.Get() != nullptr, "SAVED_TERRAIN_CURRENT_MAP_REQUIRED");
  const VuldoPersistentMapStateV01& state = world.RequireCurrent();
  RequireOperation(static_cast<bool>(state_.Placer.PlayerRoot) && state.MapId == state_.CurrentMapId &&
                       state.LastLevelId == state_.CurrentLevelId,
                   "SAVED_TERRAIN_ARRIVAL_STATE_IDENTITY_MISMATCH");
  return state;
}

bool VuldoLoaderPlayerPlacementV01::NeedsSavedTerrainArrivalRevalidation(
    const VuldoWorldRuntimeStateV01& world) {
  const VuldoPersistentMapStateV01& state = RequireSavedTerrainState(world);
  const NormalizedMapPrismGenerator& builder = *state_.CurrentGenerator.Get();
  const std::string& level = state.LastLevelId;
  const std::int32_t x = VuldoCoordinateBridgeV01::VuldoUnitsToCell(state.PlayerPosition.X);
  const std::int32_t y = VuldoCoordinateBridgeV01::VuldoUnitsToCell(state.PlayerPosition.Y);
  // A typed floor settles the answer at once, before the package is even required.
  if (NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(builder);
      terrain != nullptr && terrain->TryGetTypedFloorSupport(level, x, y))
    return true;
  RequireOperation(builder.LoadedPackage() != nullptr, "SAVED_TERRAIN_PACKAGE_REQUIRED");
  const VuldoNormalizedMapPackage& package = *builder.LoadedPackage();
  const VuldoNormalizedSurfaceDescriptor* floor = package.Index().FloorAt(level, x, y);
  const VuldoNormalizedCell* cell = package.Index().CellAt(level, x, y);
  RequireOperation(floor != nullptr && floor->Role == "FLOOR" && cell != nullptr,
                   "PLAYER_ARRIVAL_SOURCE_FLOOR_MISSING:{}:{}:{}", level, x, y);
  if (VuldoProductionMapLoaderRuntimeV01::SavedRaisedArrivalSupport(package, *cell, state.PlayerPosition,
                                                                    state))
    return true;
  // For a cell marked "Wall", both must hold: the terrain state allows standing in the dry chasm,
  // and the saved position is recognised as lying in it.
  if (cell->MapKind == "Wall" &&
      VuldoTerrainMagicRuntimeV01::IsSourceDryChasmOccupancyAllowed(state, *cell) &&
      VuldoProductionMapLoaderRuntimeV01::IsSavedChasmArrivalCell(package, *cell, state.PlayerPosition,
                                                                  state))
    return true;
  // Remaining chasm floors skip the height test below. A wet chasm carries the player beneath its
  // floor elevation, so that test would report a player who stands correctly.
  if (VuldoNormalizedMapImporterV02::IsChasmKind(floor->Kind)) return false;
  // Passing true as the starting verdict asks just whether the terrain state closes the cell; a
  // closed one is not re-seated for its height.
  if (!VuldoTerrainMagicRuntimeV01::ResolveTraversability(state, level, x, y, true)) return false;
  const engine::Node* root = builder.GeneratedRoot();
  RequireOperation(root != nullptr, "SAVED_TERRAIN_GENERATED_ROOT_REQUIRED");
  const VuldoPlacementMapV01 map = MapOf(builder);
  const engine::Body* body = state_.Placer.PlayerRoot->GetComponent<engine::Body>();
  // The body's skin is allowed for, with 0.001 as the least margin, so a small sink within it does
  // not cause a re-seat. For a floor at 1.0 and a skin of 0.08, feet at 0.95 are accepted and feet
  // at 0.91 are not.
  const float margin = std::max(body != nullptr ? body->Skin() : 0.0f, 0.001f);
  // The floor elevation is measured in the map's own space, so the player's world position is
  // brought there before comparing.
  const float feet = root->InverseTransformPoint(state_.Placer.PlayerRoot->Position()).y;
  return feet < map.VerticalUnit * static_cast<float>(floor->FloorElevationVuldoUnits) - margin;
}

void VuldoLoaderPlayerPlacementV01::RevalidateSavedTerrainArrivalSupport(VuldoWorldRuntimeStateV01& world) {
  const VuldoPersistentMapStateV01& state = RequireSavedTerrainState(world);
  state_.Placer.PlaceOnSupportedFloor(MapOf(*state_.CurrentGenerator.Get()), state.LastLevelId,
                                      state.PlayerPosition, false, &state);
  // The turn follows the placement and precedes the synchronising, so the controller sees position
  // and heading together. The state itself is left unchanged.
  state_.Placer.TurnTo(state.PlayerFacing);
  if (state_.PlayableController != nullptr) state_.PlayableController->SynchronizePlayerTransformProjection();
}

void VuldoLoaderPlayerPlacementV01::ApplyPreservedArrivalFacing(VuldoPersistentMapStateV01& state,
                                                                std::int32_t incoming_heading) {
  RequireOperation(static_cast<bool>(state_.Placer.PlayerRoot),
                   "RANDOM_DUNGEON_INCOMING_HEADING_PLAYER_ROOT_REQUIRED");
  const std::int32_t heading = VuldoRandomDungeonArrivalFacingRuntimeV01::ResolveRequiredIncomingHeading(
      state.MapFamily, state.LastArrivalAnchorId, true, incoming_heading);
  // TurnTo returns the heading read back from the node, so equality shows that the turn took
  // effect. The value read back lies in 0 to 511, so a heading of 512 would return as 0 and be
  // refused.
  RequireOperation(state_.Placer.TurnTo(heading) == heading,
                   "RANDOM_DUNGEON_INCOMING_HEADING_TRANSFORM_COMMIT_MISMATCH");
  // Written after the check, so a turn that failed leaves the old facing in the state.
  state.PlayerFacing = heading;
  if (IVuldoMapLoaderGameplayControllerV01* controller = state_.PlayableController) {
    controller->SynchronizePlayerTransformProjection();
    const auto pose = controller->PlayerPose();
    // A controller that reports no pose passes; one that does must show the same heading.
    RequireOperation(!pose || pose->FacingHeading == heading,
                     "RANDOM_DUNGEON_INCOMING_HEADING_RUNTIME_PROJECTION_MISMATCH");
  }
}

// Looks out from the plan's arrival point, not from where the node stands, so it suits a player
// placed at that arrival. Whether the load calls for this turn is not tested here.
void VuldoLoaderPlayerPlacementV01::FaceIntoSettlement(const VuldoNormalizedMapPackage& package,
                                                       const VuldoProductionMapLoadPlanV01& plan,
                                                       VuldoPersistentMapStateV01& state) {
  const VuldoNormalizedLevel* level = package.Index().FindLevel(plan.LevelId);
  if (!state_.Placer.PlayerRoot || level == nullptr) return;
  // The state receives the heading read back from the node, so the two agree even if the turn was
  // rounded.
  state.PlayerFacing = state_.Placer.TurnTo(VuldoPlayerPlacementRulesV01::IntoSettlementHeading(
      package, *level, plan.ArrivalPoint, state.PlayerFacing));
  if (IVuldoMapLoaderGameplayControllerV01* controller = state_.PlayableController)
    controller->SynchronizePlayerTransformProjection();
}

void VuldoLoaderPlayerPlacementV01::SuppressTransitionAtCell(NormalizedMapPrismGenerator& builder,
                                                             std::string_view cell_id) const {
  const VuldoMapCellDestinationV01 cell = VuldoMapTransitionDestinationRuntimeV01::ParseCell(cell_id);
  const NormalizedMapTransitionSet* transitions = TransitionSetOf(builder);
  if (transitions == nullptr) return;
  const engine::Collider* player =
      state_.Placer.PlayerRoot ? state_.Placer.PlayerRoot->GetComponent<engine::Body>() : nullptr;
  // The loop does not stop at the first match, because several transitions may start from the same
  // cell.
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions()) {
    VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get();
    if (runtime == nullptr) continue;
    const VuldoMapTransitionTriggerBindingV01& binding = runtime->Binding();
    // The level is compared as well, since the same cell coordinates can occur on more than one
    // level.
    if (binding.LevelId == cell.LevelId && binding.SourceX == cell.CellX && binding.SourceY == cell.CellY)
      runtime->SuppressOnArrival(player);
  }
}

}  // namespace vuldo
