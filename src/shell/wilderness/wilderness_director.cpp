/*
 * Carries the player through wilderness gates, from a settlement out to a wilderness window and
 * back. A touch enters TryActivateWildernessGate; on the way out the window's scene has to be
 * prepared first, so an early touch is kept in pending_ and AdvancePendingSettlementGateActivation
 * tries the gate again once the scene is held. An accepted touch locks play and starts the
 * ActivateWildernessGate routine, which brings in the other side a frame later, and
 * HandBackGameplay unlocks play when the routine ends. The way out leaves a return context in the
 * world state under the window's map id, and the way back looks it up there.
 */
#include "shell/wilderness/wilderness_director.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "base/log/log.h"
#include "engine/collision/collider.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/controller/player_placing.h"
#include "maps/model/map_ids.h"
#include "maps/state/transition_traces.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/transition_runtime.h"
#include "scene/loader/map_loader.h"
#include "shell/frame/automap_tracker.h"
#include "shell/game_session.h"
#include "shell/panels/panel_host.h"
#include "shell/save_slots.h"
#include "shell/session_interfaces.h"
#include "shell/world/map_router.h"
#include "shell/world/street_ahead.h"
#include "shell/world/world_flow_host.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

namespace wild = VuldoWildernessProductRuntimeV01;
using Trace = VuldoWildernessTransitionTraceV01;
using Direction = VuldoWildernessGateDirectionV01;

// The node itself counts as below the root. A null root gives false, because the walk ends before
// null could be compared with null.
bool IsBelow(const engine::Node& node, const engine::Node* root) {
  for (const engine::Node* at = &node; at != nullptr; at = at->Parent())
    if (at == root) return true;
  return false;
}

std::string_view DirectionName(Direction direction) {
  return direction == Direction::SettlementToWilderness ? "SettlementToWilderness" : "WildernessToSettlement";
}

// For phases whose work is already done when the trace reaches them. Phases that can fail call
// Enter and Pass apart, around their work, so that an error falls into the phase that was entered.
void PassPhase(std::string_view phase) {
  Trace::Current().Enter(phase);
  Trace::Current().Pass(phase);
}

}  // namespace

bool WildernessDirector::IsWildernessGateEntrant(const engine::Collider& collider) {
  if (services_.Rig == nullptr) return false;
  return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(&services_.Rig->GetNode(),
                                                                         &collider);
}

// Tests each pointer before the one reached through it, so it can be asked while no map is loaded;
// the loader itself must exist. Both the touch and the pending wait ask it before they use the
// generator's root.
bool WildernessDirector::Ready() const {
  const VuldoProductionMapLoaderV01* loader = services_.Loader;
  return services_.Session->game != nullptr && loader->CurrentGenerator() != nullptr &&
         loader->CurrentGenerator()->GeneratedRoot() != nullptr && services_.Player != nullptr &&
         services_.Rig != nullptr;
}

VuldoNewGameStateV01& WildernessDirector::Game() const {
  RequireOperation(services_.Session->game != nullptr, "WORLD_FLOW_GAME_REQUIRED");
  return *services_.Session->game;
}

// The mask keeps the heading within 0 to 511, so 520 becomes 8. Callers read it before a load and
// give it to CompleteWildernessLoad afterwards, so the player comes out facing the way he went in.
std::int32_t WildernessDirector::PlayerFacing() const {
  return services_.Player != nullptr ? (services_.Player->View().CameraHeading() & 511) : 0;
}

void WildernessDirector::AddMessage(std::string_view text) { services_.Host->AddSystemMessage(text); }

// The tests before the trace begins change nothing, so a touch refused there leaves no mark. True
// means that the routine has started; false also covers a touch that is kept until its scene is
// ready.
bool WildernessDirector::TryActivateWildernessGate(VuldoWildernessGateRuntimeV01& gate,
                                                   const engine::Collider& collider) {
  GameSession& session = *services_.Session;
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  if (session.transitionInProgress || !Ready()) return false;
  if (session.ScreenState != VuldoGameStartScreenV01::Gameplay || services_.Host->Panels().AnyOpen())
    return false;
  if (!IsWildernessGateEntrant(collider)) return false;
  // The ids must be those of the loaded map and level, and the gate must also hang under the
  // loaded scene's root, which refuses a gate with the same ids in some other scene.
  if (gate.MapId != loader.CurrentMapId() || gate.LevelId != loader.CurrentLevelId()) return false;
  if (!IsBelow(gate.GetNode(), loader.CurrentGenerator()->GeneratedRoot())) return false;
  // The way out opens only from a map whose id does not parse as a window, and the way back only
  // from one whose id does. In a settlement in_window is false, so a WildernessToSettlement gate
  // compares false with false and is refused.
  const bool in_window = wild::TryParseMapId(loader.CurrentMapId()).has_value();
  if ((gate.Direction == Direction::SettlementToWilderness) == in_window) return false;

  Trace::Current().Begin(loader.CurrentMapId(), Game().Universal.WorldMap.CurrentLocationId,
                         DirectionName(gate.Direction));
  PassPhase(Trace::Phase01);
  if (gate.Direction == Direction::SettlementToWilderness) {
    std::string destination;
    // The status line tells the two kinds of false apart. Preparing means that the window is on
    // its way and the touch is worth keeping; any other text means that the preparation failed,
    // and an older wait is dropped with it.
    if (!TryPrepareSettlementGateDestination(gate, destination)) {
      if (session.Status == Preparing)
        RememberPendingSettlementGateActivation(gate, collider, destination);
      else
        ClearPendingSettlementGateActivation();
      return false;
    }
  }
  ClearPendingSettlementGateActivation();
  // From here the crossing is accepted. The flag makes further touches return at the top until
  // HandBackGameplay clears it.
  session.transitionInProgress = true;
  // The other side is only committed, so the first frame shows the view as it stands: the way out's window is
  // always built before its gate opens, and the way back's town when it was built whole behind the gate.
  session.transitionKeepsView =
      gate.Direction == Direction::SettlementToWilderness ||
      (services_.Street != nullptr && services_.Street->Ready(loader.CurrentMapId()));
  services_.Host->ApplySimulationPause(true);
  session.InputState = VuldoGameplayInputStateV03::TransitionInputLocked;
  services_.Host->EnterAttackBoundary();
  session.ScreenState = VuldoGameStartScreenV01::Transition;
  session.Status = gate.Direction == Direction::SettlementToWilderness ? "ENTERING THE WILDERNESS"
                                                                       : "RETURNING TO THE SETTLEMENT";
  // Plain values, because the routine goes on after the map that owns the gate has been replaced.
  // The two ids handed over with them let the routine notice that another session has begun
  // meanwhile.
  GateCopy copy{gate.GateId, gate.MapId, gate.LevelId, gate.SourceX, gate.SourceY, gate.Direction};
  routines_.Start(*services_.RoutineOwner,
                  ActivateWildernessGate(std::move(copy), session.Transient.GameSessionGenerationId(),
                                         session.Transient.CharacterGenerationId()));
  return true;
}

// Meant to be called again for the same gate: each call takes the work as far as it can, from the
// plan to the queued window to the scene built from it, and answers true only once scenes_ holds
// that scene. Errors do not leave it as exceptions; they end in the status line.
bool WildernessDirector::TryPrepareSettlementGateDestination(const VuldoWildernessGateRuntimeV01& gate,
                                                             std::string& destination) {
  destination.clear();
  GameSession& session = *services_.Session;
  NormalizedMapPrismGenerator* generator = services_.Loader->CurrentGenerator();
  if (session.game == nullptr || generator == nullptr || generator->LoadedPackage() == nullptr ||
      services_.Player == nullptr)
    return false;
  try {
    Trace& trace = Trace::Current();
    trace.Enter(Trace::Phase02);
    const VuldoWorldLocationDefinitionV02& location =
        services_.Locations->Require(Game().Universal.WorldMap.CurrentLocationId);
    trace.Pass(Trace::Phase02);
    trace.Enter(Trace::Phase03);
    const VuldoPoint2 player = services_.Player->View().PlayerPoint();
    // The plan depends on where the player stands as well as on the gate. Its window blocks and
    // the location id make up the destination's map id, so a touch at another spot may lead to
    // another window.
    const VuldoWildernessSettlementExitPlanV01 plan = wild::PlanSettlementExit(
        *generator->LoadedPackage(), gate.LevelId, gate.SourceX, gate.SourceY, {player.X, player.Y});
    trace.BindDestination(location.LocationId, plan.WindowBlockX, plan.WindowBlockY);
    trace.Pass(Trace::Phase03);
    destination = wild::BuildMapId(location.LocationId, plan.WindowBlockX, plan.WindowBlockY);
    trace.Enter(Trace::Phase04);
    windows_->TryQueueWildernessWindowPrewarm(location.LocationId, plan.WindowBlockX, plan.WindowBlockY,
                                              true);
    windows_->AdvanceWildernessPrewarm();
    // A failure recorded for this window is thrown with its cause attached, so it reaches the
    // player by the same catch as a plan that could not be made.
    if (const WildernessFailure failure = windows_->Failure(destination)) {
      Error error(ErrorKind::InvalidOperation, "WILDERNESS_WINDOW_PREPARATION_FAILED:" + destination);
      error.CausedBy(*failure);
      throw error;
    }
    // The scene can only be started from a window that is already cached. Until then phase 04
    // stays entered but not passed.
    if (const WildernessWindowPtr window = windows_->TryGetCachedWildernessWindow(destination)) {
      trace.Pass(Trace::Phase04);
      PassPhase(Trace::Phase05);
      scenes_->Start(window);
    }
    // Asked apart from the cache, so a scene prepared by an earlier call counts even when Start
    // did not run in this one.
    if (scenes_->Holds(destination)) {
      scenes_->TouchPreparedWildernessRuntime(destination);
      return true;
    }
    // More than a text for the player: the caller compares the status with it to decide whether to
    // keep the touch.
    session.Status = Preparing;
    return false;
  } catch (const Error& error) {
    Trace::Current().Fail(error, false, true, "WILDERNESS_PREPARATION");
    const std::string text = "WILDERNESS PREPARATION FAILED: " + error.Message();
    // A player who stays in a broken gate can cause the same failure over and over; the message is
    // added only when the status line does not already show it.
    if (session.Status != text) AddMessage(RouteRefused);
    session.Status = text;
    return false;
  }
}

void WildernessDirector::RememberPendingSettlementGateActivation(VuldoWildernessGateRuntimeV01& gate,
                                                                 const engine::Collider& entrant,
                                                                 std::string_view destination) {
  // The destination is empty when the preparation returned before its plan, while the status line
  // may still say Preparing from an earlier touch. There is nothing to wait for then.
  if (destination.empty()) return;
  const GameSession& session = *services_.Session;
  // Handles, because the wait spans frames in which the gate or the entrant may be destroyed; Get
  // then answers null. The ids stored beside them catch what the handles cannot, such as a new
  // session or a change of level.
  pending_.Gate = engine::Handle<VuldoWildernessGateRuntimeV01>(gate);
  pending_.Entrant = engine::Handle<engine::Collider>(const_cast<engine::Collider&>(entrant));
  pending_.MapId = gate.MapId;
  pending_.LevelId = gate.LevelId;
  pending_.DestinationMapId = std::string(destination);
  pending_.SessionId = session.Transient.GameSessionGenerationId();
  pending_.CharacterId = session.Transient.CharacterGenerationId();
}

// Assigning an empty gate would leave each text's block behind, emptied; the exchange lets them go.
void WildernessDirector::ClearPendingSettlementGateActivation() { std::exchange(pending_, {}); }

// Moves a kept touch on, and has three outcomes: the wait is dropped when its conditions no longer
// hold, it stays while the scene is still missing, or it is cleared and the gate is tried again.
void WildernessDirector::AdvancePendingSettlementGateActivation() {
  VuldoWildernessGateRuntimeV01* gate = pending_.Gate.Get();
  engine::Collider* entrant = pending_.Entrant.Get();
  if (gate == nullptr || entrant == nullptr) {
    // With no wait the handles and the text are all empty and nothing needs doing. A text without
    // both handles means that one of the objects is gone, so the remains are cleared.
    if (!pending_.DestinationMapId.empty()) ClearPendingSettlementGateActivation();
    return;
  }
  GameSession& session = *services_.Session;
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  const engine::Collider* gate_collider = gate->GetNode().GetComponent<engine::Collider>();
  // Repeats the tests of the first touch, since each may have changed during the wait, and adds
  // the recorded session, map and level. The order matters: Ready() stands before the operands
  // that go through the generator, and && stops at the first false.
  const bool holds = !session.transitionInProgress && Ready() &&
                     session.ScreenState == VuldoGameStartScreenV01::Gameplay &&
                     !services_.Host->Panels().AnyOpen() &&
                     session.Transient.IsCurrent(pending_.SessionId, pending_.CharacterId) &&
                     loader.CurrentMapId() == pending_.MapId && loader.CurrentLevelId() == pending_.LevelId &&
                     gate->MapId == pending_.MapId && gate->LevelId == pending_.LevelId &&
                     IsBelow(gate->GetNode(), loader.CurrentGenerator()->GeneratedRoot()) &&
                     IsWildernessGateEntrant(*entrant) && gate_collider != nullptr;
  if (!holds) {
    ClearPendingSettlementGateActivation();
    return;
  }
  // Measures from the entrant's centre to the nearest point of the gate's bounds; an offset of (3,
  // 0, 4) is a distance of 5. Beyond PendingGateReach the wait ends, so a player who has walked
  // off is not taken through when the scene becomes ready.
  const engine::Vec3 centre = entrant->WorldBounds().Center();
  const engine::Vec3 closest = gate_collider->ClosestPointOnBounds(centre);
  const engine::Vec3 apart = closest - centre;
  if (std::sqrt(apart.x * apart.x + apart.y * apart.y + apart.z * apart.z) > PendingGateReach) {
    ClearPendingSettlementGateActivation();
    return;
  }
  // Fetched before the clear, which empties the map id it is looked up by.
  if (const WildernessFailure failure = windows_->Failure(pending_.DestinationMapId)) {
    ClearPendingSettlementGateActivation();
    session.Status = "WILDERNESS PREPARATION FAILED: " + failure->Message();
    AddMessage(RouteRefused);
    return;
  }
  // Not ready yet: pending_ stays as it is and the next call asks again.
  if (!scenes_->Holds(pending_.DestinationMapId)) return;
  // Cleared before the gate is tried, so that anything the new attempt records in pending_ is not
  // wiped afterwards. The local pointers stay usable, since only the handles are emptied.
  ClearPendingSettlementGateActivation();
  gate->TryActivateFromInteraction(entrant);
}

engine::Routine WildernessDirector::ActivateWildernessGate(GateCopy gate, std::int64_t expected_session,
                                                           std::int64_t expected_character) {
  GameSession& session = *services_.Session;
  // The closing step, also when the routine is stopped while it waits; nothing is handed back once the
  // director or the session goes.
  const auto closing = [this, expected_session, expected_character] {
    if (!routines_.Dropping()) HandBackGameplay(expected_session, expected_character);
  };
  // Set up before the first wait, so each way out of the routine, the early co_return included,
  // runs the closing step.
  const ScopeGuard guard(closing);
  co_await engine::NextFrame();
  // The wait gave other code a frame to run, so the session, the player and the rig are tested
  // again before anything is loaded.
  if (!session.Transient.IsCurrent(expected_session, expected_character) || session.game == nullptr ||
      services_.Player == nullptr || services_.Rig == nullptr)
    co_return;
  std::optional<Error> failure;
  if (gate.Direction == Direction::SettlementToWilderness) {
    // The nested routine takes this string by reference. It lives in this routine's own frame,
    // which stays in place while entry is awaited.
    std::string window_map_id;
    engine::Routine entry;
    try {
      entry = ActivateSettlementToWilderness(gate, window_map_id);
    } catch (const Error& error) {
      failure = error;
    }
    // If making the nested routine already threw, entry holds nothing to wait for.
    if (!failure) {
      // An error of the nested routine is thrown out of the wait.
      try {
        co_await entry;
      } catch (const Error& error) {
        failure = error;
      }
    }
  } else {
    try {
      ActivateWildernessToSettlement(gate);
    } catch (const Error& error) {
      failure = error;
    }
  }
  if (!failure) {
    try {
      // Reached only when the load of either direction went through. The number goes up before the
      // steps below, so it counts the crossing even if one of them throws.
      ++accepted_transition_sequence_;
      services_.Player->SynchronizePlayerTransformProjection();
      services_.Host->SynchronizeCanonicalPlayerState();
      CommitCurrentMap(*services_.Session, *services_.Loader, *services_.Host);
    } catch (const Error& error) {
      failure = error;
    }
  }
  // Errors from each stage above are gathered in one optional, so the log, the status line and the
  // message are written in one place. The guard still hands play back after this.
  if (failure) {
    LogError("WILDERNESS_TRANSITION_FAILED:" + failure->Message());
    session.Status = "WILDERNESS TRANSITION FAILED: " + failure->Message();
    AddMessage(MadeForAnotherWorld(failure->Message()) ? AnotherWorldPlaceText : RouteRefused);
  }
}

// The two flags are reset even for a stale session, so that no later crossing is blocked by them.
// The screen, the panels and the pause are left alone then, because they belong to the newer
// session.
void WildernessDirector::HandBackGameplay(std::int64_t expected_session, std::int64_t expected_character) {
  GameSession& session = *services_.Session;
  session.transitionInProgress = false;
  session.transitionKeepsView = false;
  if (!session.Transient.IsCurrent(expected_session, expected_character) || session.game == nullptr) return;
  try {
    session.ScreenState = VuldoGameStartScreenV01::Gameplay;
    services_.Host->Panels().CloseSourcePanel();
    services_.Quests->RefreshCitizenDialogueContext();
    services_.Host->RefitWorldViewport();
    // Lifted last, after the panel is closed and the viewport fitted, so the simulation does not
    // move while those are being put right.
    services_.Host->ApplySimulationPause(false);
  } catch (const Error& error) {
    // Logged and not passed on, because this runs from a scope guard, where an error must not
    // escape.
    LogError("WILDERNESS_TRANSITION_CLOSING_FAILED:" + error.Message());
  }
}

// Commits the prepared window in place of the settlement. What is needed of the settlement, its
// ids, its state and the player's position, is read before CommitPreparedPackage, since the
// loader's current map is the window afterwards.
engine::Routine WildernessDirector::ActivateSettlementToWilderness(GateCopy gate,
                                                                   std::string& window_map_id) {
  GameSession& session = *services_.Session;
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  NormalizedMapPrismGenerator* generator = loader.CurrentGenerator();
  RequireOperation(session.game != nullptr && generator != nullptr && generator->LoadedPackage() != nullptr &&
                       services_.Player != nullptr && services_.Rig != nullptr,
                   "WILDERNESS_SETTLEMENT_ENTRY_STATE_REQUIRED");
  VuldoNewGameStateV01& game = Game();
  const VuldoWorldLocationDefinitionV02& location =
      services_.Locations->Require(game.Universal.WorldMap.CurrentLocationId);
  // The location on the world map must be the one whose own map is loaded; otherwise the window
  // would be built for a different place than the one the player leaves.
  RequireOperation(!location.IsBootstrapLocation && location.DestinationMapId == loader.CurrentMapId(),
                   "WILDERNESS_SETTLEMENT_LOCATION_IDENTITY_MISMATCH");
  const VuldoPoint2 player = services_.Player->View().PlayerPoint();
  const VuldoMapPositionV01 position{player.X, player.Y};
  // Planned afresh, as a frame has passed since the touch. If the player's point now led to
  // another window, its scene would have to be held too, or the requirement below stops the
  // crossing before anything is replaced.
  const VuldoWildernessSettlementExitPlanV01 plan = wild::PlanSettlementExit(
      *generator->LoadedPackage(), gate.LevelId, gate.SourceX, gate.SourceY, position);
  window_map_id = wild::BuildMapId(location.LocationId, plan.WindowBlockX, plan.WindowBlockY);
  windows_->TryQueueWildernessWindowPrewarm(location.LocationId, plan.WindowBlockX, plan.WindowBlockY, true);
  const WildernessWindowPtr window = windows_->TryGetCachedWildernessWindow(window_map_id);
  RequireOperation(window != nullptr && scenes_->Holds(window_map_id),
                   "WILDERNESS_GATE_DESTINATION_NOT_PREPARED");
  const VuldoWildernessGateArrivalV01 arrival = wild::ResolveSettlementExitArrival(window->Package, plan);
  PassPhase(Trace::Phase11);
  const std::int32_t facing = PlayerFacing();
  const std::string source_map_id = loader.CurrentMapId();
  const std::string source_level_id = loader.CurrentLevelId();
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  services_.Player->SynchronizePlayerTransformProjection();
  // Stores the settlement's state in the world while it is still the loaded map, so the way back
  // can restore it. The player's projection is synchronised first, so the captured state is up to
  // date.
  loader.CaptureCurrentState(world);

  const MapLoadIds ids = services_.Router->NextIds();
  VuldoProductionMapLoadRequestV01 request;
  request.MapId = window->MapId;
  request.LocationId = window->LocationId;
  request.LevelId = window->LevelId;
  request.PackageSha256 = window->PackageSha256;
  request.ArrivalAnchorId = arrival.ArrivalCellId;
  request.GameSessionGenerationId = ids.GameSession;
  request.WorldGenerationId = ids.World;
  request.MapGenerationId = ids.Map;
  // True only when the world already has a state for this window, so a first visit starts from the
  // package alone. It has to be asked before the commit, which is given the same world.
  request.RestoreExistingState = world.Maps.contains(window->MapId);
  request.PlacePlayerAtArrival = true;
  request.ExplicitArrivalPoint = arrival.ArrivalPoint;
  // Taking can still come back empty although Holds was true above, so the pointer is tested
  // before it is dereferenced.
  const std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared =
      scenes_->TakePreparedWildernessRuntime(window_map_id);
  RequireOperation(prepared != nullptr, "WILDERNESS_PREPARED_RUNTIME_NOT_AVAILABLE");
  const VuldoProductionMapLoadResultPrismV01 result = loader.CommitPreparedPackage(*prepared, world, request);
  RequireWildernessLoadResult(result, window_map_id);
  // The window is drawn in the frame after its commit, so it takes the world's hour for its sky first.
  services_.Host->ApplyCurrentWorldClockPresentation();
  PassPhase(Trace::Phase12);

  VuldoMapReturnContextV01 context;
  context.DestinationMapId = window_map_id;
  context.SourceMapId = source_map_id;
  context.SourceLocationId = location.LocationId;
  context.SourceLevelId = source_level_id;
  context.SourceTransitionId = gate.GateId;
  context.SourcePosition = position;
  context.SourceFacing = facing & 511;
  context.PreserveCurrentFacingOnReturn = false;
  context.GameSessionGenerationId = session.Transient.GameSessionGenerationId();
  context.WorldGenerationId = session.Transient.WorldInstanceGenerationId();
  // Kept under the window's id, which is the MapId of the gate that leads back.
  // ActivateWildernessToSettlement finds it by that key and puts the player at SourcePosition.
  world.KeepReturnContext(window_map_id, context);
  world.Validate();
  PassPhase(Trace::Phase14);
  // The way back is the gate beside the arrival: the town is built again out of sight meanwhile.
  if (services_.Street != nullptr)
    services_.Street->Start(window_map_id, source_map_id, source_level_id, world);

  // The predictor starts from the side on which the player left the settlement and from his
  // arrival point, so it has a direction before he has taken a step in the window.
  predictor_.Seed(WildernessPredictor::WildernessBoundaryDirection(plan.BoundarySide), window_map_id,
                  {arrival.ArrivalPoint.X, arrival.ArrivalPoint.Y});
  CompleteWildernessLoad(window_map_id, facing, "WILDERNESS ENTRY — " + location.SourceName);
  // The blocks beyond the window are drawn with it from the frame that commits it.
  streamer_->BindLoadedWindow();
  PassPhase(Trace::Phase13);
  Trace::Current().Enter(Trace::Phase15);
  // Queued once the window is bound and the predictor seeded.
  QueueWildernessPrewarmCandidates();
  Trace::Current().Pass(Trace::Phase15);
  co_await engine::NextFrame();

  // A frame has passed since the commit. Both the loader and the world state must still name this
  // window before the trace is closed as complete.
  RequireOperation(loader.CurrentMapId() == window_map_id && world.CurrentMapId == window_map_id,
                   "WILDERNESS_POST_COMMIT_STABILITY_FAILED:{}", window_map_id);
  PassPhase(Trace::Phase16);
  Trace::Current().Complete();
}

// Two ways back: with a return context the player is put exactly where he left the settlement;
// without one, as when he did not walk out of it, the location's own arrival anchor is used.
void WildernessDirector::ActivateWildernessToSettlement(const GateCopy& gate) {
  GameSession& session = *services_.Session;
  RequireOperation(session.game != nullptr && services_.Rig != nullptr, "WILDERNESS_RETURN_STATE_REQUIRED");
  VuldoNewGameStateV01& game = Game();
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  const auto stored = world.ReturnContextByDestinationMapId.find(gate.MapId);
  if (stored == world.ReturnContextByDestinationMapId.end()) {
    ActivateUnvisitedWildernessSettlement(gate, world);
    return;
  }
  // A copy, because the load below is given the same world to change, and the stored entry need
  // not outlast that.
  const VuldoMapReturnContextV01 context = stored->second;
  context.Validate(gate.MapId, world);
  const VuldoRuntimeMapProductPtr source = RequireRegisteredProduct(context.SourceMapId);
  const auto found = world.Maps.find(context.SourceMapId);
  // Null when the settlement has no saved state; the cell lookup takes the pointer either way.
  const VuldoPersistentMapStateV01* saved = found == world.Maps.end() ? nullptr : &found->second;
  const std::string arrival =
      MapRouter::CellIdAt(source->Package, context.SourceLevelId, context.SourcePosition, saved);
  const std::int32_t facing = PlayerFacing();
  MapLoadOrder order;
  order.MapId = context.SourceMapId;
  order.LevelId = context.SourceLevelId;
  order.ArrivalId = arrival;
  order.ExplicitPoint = context.SourcePosition;
  order.RestoreExistingState = true;
  order.PlacePlayerAtArrival = true;
  order.RequireCompleteBindings = true;
  const VuldoProductionMapLoadResultPrismV01 result = services_.Router->Load(world, order);
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass &&
                       result.MapId == context.SourceMapId && result.UnloadResidueCount == 0,
                   "WILDERNESS_SETTLEMENT_RETURN_LOAD_FAILED");
  // Written after the load has been checked, so a failed return leaves the world map at the old
  // location.
  game.Universal.WorldMap.CurrentLocationId = context.SourceLocationId;
  const VuldoWorldLocationDefinitionV02& location = services_.Locations->Require(context.SourceLocationId);
  CompleteWildernessLoad(context.SourceMapId, facing, "SETTLEMENT RETURN — " + location.SourceName);
}

void WildernessDirector::ActivateUnvisitedWildernessSettlement(const GateCopy& gate,
                                                               VuldoWorldRuntimeStateV01& world) {
  VuldoNewGameStateV01& game = Game();
  const auto window = wild::TryParseMapId(gate.MapId);
  // Without a context the window's own id has to tell which settlement lies behind the gate, and
  // it must agree with the world map's current location.
  RequireOperation(window && window->LocationId == game.Universal.WorldMap.CurrentLocationId,
                   "WILDERNESS_SETTLEMENT_RETURN_IDENTITY_INVALID");
  const VuldoWorldLocationDefinitionV02& location = services_.Locations->Require(window->LocationId);
  const VuldoRuntimeMapProductPtr settlement = RequireRegisteredProduct(location.DestinationMapId);
  // Turns the gate's cell in the window into a cell of the settlement. In the centre window the
  // shift is zero and SourceX stands as it is; two blocks further on, x is 2 *
  // WindowShiftCellCount + SourceX. The check below then demands that the settlement has a bound
  // gate wall at that cell.
  const std::int32_t x =
      (window->BlockX - wild::OriginalCenterWindowBlock) * wild::WindowShiftCellCount + gate.SourceX;
  const std::int32_t y =
      (window->BlockY - wild::OriginalCenterWindowBlock) * wild::WindowShiftCellCount + gate.SourceY;
  RequireOperation(IsBoundSettlementGateWall(settlement->Package, x, y),
                   "WILDERNESS_PARENT_SETTLEMENT_GATE_NOT_BOUND");
  const std::int32_t facing = PlayerFacing();
  // LevelId and ExplicitPoint stay unset here, as no earlier position is known; the arrival anchor
  // alone places the player.
  MapLoadOrder order;
  order.MapId = location.DestinationMapId;
  order.ArrivalId = location.ArrivalAnchorId;
  order.RestoreExistingState = true;
  order.PlacePlayerAtArrival = true;
  order.RequireCompleteBindings = true;
  const VuldoProductionMapLoadResultPrismV01 result = services_.Router->Load(world, order);
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass &&
                       result.MapId == location.DestinationMapId && result.UnloadResidueCount == 0,
                   "WILDERNESS_SETTLEMENT_RETURN_LOAD_FAILED");
  game.Universal.WorldMap.CurrentLocationId = location.LocationId;
  CompleteWildernessLoad(location.DestinationMapId, facing, "SETTLEMENT RETURN — " + location.SourceName);
}

// The shared ending of the way out and both ways back, to be called once the new map is in. It
// throws away what belonged to the old map, its sounds and the automap's tracking, and closes the
// world map.
void WildernessDirector::CompleteWildernessLoad(std::string_view map_id, std::int32_t facing,
                                                std::string status) {
  GameSession& session = *services_.Session;
  RequireOperation(session.game != nullptr && services_.Rig != nullptr,
                   "WILDERNESS_LOAD_COMPLETION_STATE_REQUIRED");
  services_.Audio->ClearTransientSounds();
  session.loadedWorldMapId = std::string(map_id);
  services_.Host->Automap().ResetForSession();
  Game().Universal.WorldMap.State = VuldoWorldMapStateV01::Closed;
  // The heading is set before the projection is synchronised, so the projection follows the new
  // heading and not the one the load left.
  services_.Rig->SetSourceHeading(facing & 511);
  if (services_.Player != nullptr) services_.Player->SynchronizePlayerTransformProjection();
  services_.Host->RefitWorldViewport();
  session.Status = std::move(status);
}

// A pass alone is not enough: the loaded map must be the expected one, and nothing of the old map
// may be left over. The two ways back test the same three things on their own results.
void WildernessDirector::RequireWildernessLoadResult(const VuldoProductionMapLoadResultPrismV01& result,
                                                     std::string_view expected_map_id) {
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass &&
                       result.MapId == expected_map_id && result.UnloadResidueCount == 0,
                   "WILDERNESS_WINDOW_LOAD_POSTCONDITION_FAILED");
}

}  // namespace vuldo
