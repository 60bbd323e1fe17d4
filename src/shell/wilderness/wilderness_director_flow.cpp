// The director's frame steps, its window shifts, the choice of windows to prepare and what it reads through
// the source session: compile authorities, windows, interiors and the routes of the map router.
#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "base/log/log.h"
#include "engine/scene/node.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/controller/player_placing.h"
#include "maps/model/map_ids.h"
#include "maps/presentation/wilderness_requirements.h"
#include "maps/state/transition_traces.h"
#include "maps/state/wilderness_terrain.h"
#include "maps/wilderness/interior_compiler.h"
#include "maps/wilderness/source_runtime.h"
#include "maps/wilderness/window_compiler.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "scene/loader/map_preparation.h"
#include "shell/game_session.h"
#include "shell/panels/panel_host.h"
#include "shell/wilderness/wilderness_director.h"
#include "shell/world/map_router.h"
#include "shell/world/world_flow_host.h"
#include "source/archive/source_session.h"
#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

namespace wild = VuldoWildernessProductRuntimeV01;
using Trace = VuldoWildernessTransitionTraceV01;

// Distance the player is held off the outer edge of the grid. HoldInsideGrid uses it as the lowest
// coordinate in block 0 and mirrors it at the far side of the last block.
constexpr std::int32_t OutermostCellCentre = 64;
// Largest coordinate inside a window, so WindowEdge - OutermostCellCentre + 1 comes to
// WindowVuldoUnits - 64.
constexpr std::int32_t WindowEdge = wild::WindowVuldoUnits - 1;

// Gives -1, 0 or 1: for -7 the comparisons are 0 and 1, and 0 - 1 is -1. The window shift turns a
// difference of blocks into a one-block step with it.
std::int32_t Sign(std::int32_t value) { return (value > 0) - (value < 0); }

// The wilderness windows of the map router: a saved game loads in one through its cache.
class WildernessWindowRoute final : public IMapRoute {
 public:
  explicit WildernessWindowRoute(WildernessDirector& director) : director_(director) {}

  // The form of the id alone decides, and the world state is not asked. A window id is therefore
  // claimed before the window has been compiled, and it is Load that obtains the window.
  bool Owns(std::string_view map_id, const VuldoWorldRuntimeStateV01&) const override {
    return wild::TryParseMapId(map_id).has_value();
  }
  VuldoProductionMapLoadResultPrismV01 Load(VuldoWorldRuntimeStateV01& world, const MapLoadOrder& order,
                                            const MapLoadIds& ids) override {
    const auto parsed = wild::TryParseMapId(order.MapId);
    RequireOperation(parsed.has_value(), "WILDERNESS_WINDOW_MAP_ID_INVALID:{}", order.MapId);
    // The window comes from the cache of the director, under the location and block numbers read
    // from the id. The request below takes its map id, location and package digest from that
    // window and not from the order.
    const WildernessWindowPtr window =
        director_.RequireWildernessWindow(parsed->LocationId, parsed->BlockX, parsed->BlockY);
    VuldoProductionMapLoadRequestV01 request;
    request.MapId = window->MapId;
    request.LocationId = window->LocationId;
    // An order without a level or an arrival falls back to the window's own level and start
    // anchor.
    request.LevelId = order.LevelId.value_or(window->LevelId);
    request.ArrivalAnchorId = order.ArrivalId.value_or(window->StartAnchorId);
    request.PackageSha256 = window->PackageSha256;
    request.GameSessionGenerationId = ids.GameSession;
    request.WorldGenerationId = ids.World;
    request.MapGenerationId = ids.Map;
    // An order may ask for the stored state on a first visit too. Restoring is requested only if
    // the world holds a state under this map id, so a window never entered is loaded as new.
    request.RestoreExistingState = order.RestoreExistingState && world.Maps.contains(window->MapId);
    request.PlacePlayerAtArrival = order.PlacePlayerAtArrival;
    request.ExplicitArrivalPoint = order.ExplicitPoint;
    request.SuppressTransitionCellId = order.SuppressTransitionCellId;
    return director_.LoadWindow(*window, world, request, order.RequireCompleteBindings);
  }

 private:
  WildernessDirector& director_;
};

}  // namespace

// Checks the services it can't work without, then builds cache, scene preparer and streamer, and
// last of all registers itself with the router and the loader. Source, Digests, Player, Rig,
// Terrain and Provider may be null here; the methods that use them check for it and either do
// nothing or raise an error.
WildernessDirector::WildernessDirector(Services services) : services_(std::move(services)) {
  RequireArgument(services_.Session != nullptr, "session");
  RequireArgument(services_.Loader != nullptr, "loader");
  RequireArgument(services_.Router != nullptr, "router");
  RequireArgument(services_.Host != nullptr, "host");
  RequireArgument(services_.Locations != nullptr, "locations");
  RequireArgument(services_.RoutineOwner != nullptr, "routine owner");
  // The compile callbacks hold their own copies of these two, so compiling a window does not reach
  // through the director.
  const auto session = services_.Source;
  const auto digests = services_.Digests;
  // The cache has to exist first, because the preparer and the streamer are handed a plain pointer
  // to it. Its own callbacks name streamer_ and scenes_, which are still empty at this point; they
  // are looked up only when a callback runs, so none of those may run before the constructor has
  // filled them.
  windows_ = std::make_unique<WildernessWindowCache>(WildernessWindowCache::Services{
      .Pool = services_.Pool,
      .Compile =
          [session, digests](const WildernessWindowPrewarmRequest& request) {
            // A director without a source session can be constructed. The lack of one shows up as
            // this error when a window has to be compiled.
            RequireOperation(session != nullptr && digests != nullptr,
                             "WILDERNESS_RUNTIME_AUTHORITY_REQUIRED");
            return wild::CompileStreamingWindow(*session,
                                                request.Authority->Request(request.BlockX, request.BlockY),
                                                request.Authority->SettlementPackage, *digests);
          },
      .BuildAuthority = [this](std::string_view location_id) { return BuildAuthority(location_id); },
      .FailureIdentity = [this] { return FailureIdentity(); },
      .CurrentMapId =
          [this] {
            // Without a game there is no current map, which the cache is told by an empty id.
            return services_.Session->game ? services_.Session->game->Universal.WorldRuntime.CurrentMapId
                                           : "";
          },
      .AuthorityResolved =
          [this](const auto& authority) { streamer_->EnsureWildernessContinuousStreaming(*authority); },
      .WindowEvicted = [this](const std::string& map_id) { scenes_->Release(map_id); },
      .FailureRecorded = [](const std::string& identity,
                            const Error& error) { Trace::Current().Fail(error, false, true, identity); },
  });
  scenes_ = std::make_unique<WildernessScenePreparer>(WildernessScenePreparer::Services{
      .Loader = services_.Loader,
      .Windows = windows_.get(),
      .Predict = [this] { return ResolvePredictiveWildernessRuntimeMapIds(); },
      .Milliseconds = {},
  });
  streamer_ = std::make_unique<WildernessStreamer>(WildernessStreamer::Services{
      .Loader = services_.Loader,
      .Assets = services_.Assets,
      .Pool = services_.Pool,
      .DirectSourceActive = [session] { return session != nullptr; },
      .CompileSource =
          [session, digests](const VuldoWildernessRuntimeWindowRequestV01& request,
                             const std::shared_ptr<const VuldoNormalizedMapPackage>& settlement) {
            RequireOperation(session != nullptr && digests != nullptr,
                             "WILDERNESS_RUNTIME_AUTHORITY_REQUIRED");
            return wild::CompileStreamingSource(*session, request, settlement, *digests);
          },
      .PlayerPoint = [this]() -> std::optional<VuldoPoint2> {
        // No player means no point, which the streamer has to tell apart from a player standing at
        // the origin.
        if (services_.Player == nullptr) return std::nullopt;
        return services_.Player->View().PlayerPoint();
      },
      .Windows = windows_.get(),
  });
  // Registration comes last, when all three helpers exist, since the router and the loader can
  // call into the director from here on.
  services_.Router->AddRoute(std::make_shared<WildernessWindowRoute>(*this));
  services_.Router->SetWildernessWindows(this);
  services_.Router->SetInteriorSource(
      [this](std::string_view map_id, const VuldoWorldRuntimeStateV01& world) {
        return CompileInteriorFromReturnContext(map_id, world);
      });
  services_.Loader->SetWildernessGateActivationSink(this);
}

WildernessDirector::~WildernessDirector() {
  // The registrations are withdrawn only while they still point to this director. If another one
  // has taken the place in the meantime, clearing it would cut off the new owner.
  if (services_.Router->WildernessWindows() == this) services_.Router->SetWildernessWindows(nullptr);
  if (services_.Loader->WildernessGateActivationSink() == this)
    services_.Loader->SetWildernessGateActivationSink(nullptr);
}

// --- Frame steps ---

void WildernessDirector::FrameBeforeInput() {
  // The order of the steps matters: windows left behind are released before new candidates are
  // queued, and the prewarm advances after the queueing, so that it sees the requests of this same
  // frame. Scene preparation follows, and its result is kept for the window shift to read.
  streamer_->AdvanceWildernessPresentationPrewarm();
  streamer_->AdvanceWildernessContinuousStreaming();
  ReleaseWildernessLeftBehind();
  QueueWildernessPrewarmCandidates();
  windows_->AdvanceWildernessPrewarm();
  // A waiting shift has the next frame to itself.
  prepared_this_frame_ =
      !std::exchange(shift_waiting_, false) && scenes_->AdvanceWildernessRuntimePreparation();
  AdvancePendingSettlementGateActivation();
}

// Plans a shift from the player's position and starts it once the destination is compiled and its
// scene prepared. Until then it returns false and play goes on in the old window, so it is meant
// to be called again. True means the shift was carried out or at least attempted:
// ActivateWildernessWindowShift reports its own failures and returns nothing.
bool WildernessDirector::TryBeginWildernessWindowShift() {
  GameSession& session = *services_.Session;
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  if (session.transitionInProgress || session.game == nullptr || services_.Player == nullptr ||
      services_.Rig == nullptr)
    return false;
  const std::string map_id = loader.CurrentMapId();
  // Settlements and interiors have no neighbouring windows to shift to.
  if (!wild::TryParseMapId(map_id)) return false;
  const VuldoPoint2 player = services_.Player->View().PlayerPoint();
  const VuldoMapPositionV01 position{player.X, player.Y};
  std::optional<VuldoWildernessWindowShiftV01> shift;
  try {
    shift = wild::TryPlanWindowShift(map_id, position);
  } catch (const Error& error) {
    // The planner signals the edge of the grid by this message code. Other errors are not part of
    // normal play and go on to the caller.
    if (error.Message() != wild::SourceGridBoundaryReachedCode) throw;
    // The outer edge of the grid: the player is held inside the window, and may still shift along the
    // other axis.
    const VuldoMapPositionV01 held = HoldInsideGrid(map_id, position);
    // Game state and player body are both moved, as later steps read one or the other. A player
    // who is already within the limits is left alone, which avoids rewriting the transform each
    // frame.
    if (held != position) {
      Game().Dungeon.Player.Position = {held.X, held.Y};
      services_.Player->RestorePlayerTransform({held.X, held.Y}, PlayerFacing());
    }
    // Only the plan uses this position. A coordinate that points off the grid is replaced by a
    // neutral one, so that the second call can decide on the other axis alone.
    VuldoMapPositionV01 along = held;
    const auto window = wild::TryParseMapId(map_id);
    // Only the outermost blocks have no neighbour: below the lower bound in block 0 and above the
    // upper bound in block MaxWindowBlock. In block 3 the same coordinates are an ordinary shift
    // and are left as they are.
    const auto off_grid = [](std::int32_t block, std::int32_t coordinate) {
      return (block == 0 && coordinate < wild::OriginalWindowLowerCoordinate) ||
             (block == wild::MaxWindowBlock && coordinate > wild::OriginalWindowUpperCoordinate);
    };
    if (off_grid(window->BlockX, held.X)) along.X = wild::WindowShiftVuldoUnits;
    if (off_grid(window->BlockY, held.Y)) along.Y = wild::WindowShiftVuldoUnits;
    // This call is already inside the handler, so an error from it leaves the method.
    shift = wild::TryPlanWindowShift(map_id, along);
    if (!shift) return false;
    // The wrapped position was worked out from the replaced coordinate. On an axis whose block
    // stays the same the player's real coordinate is put back. For example, at BlockX 0 with X
    // held at 64 and a shift along Y, the plan was made with X at WindowShiftVuldoUnits, and
    // without this line the player would jump there.
    if (shift->DestinationBlockX == shift->SourceBlockX) shift->WrappedPosition.X = held.X;
    if (shift->DestinationBlockY == shift->SourceBlockY) shift->WrappedPosition.Y = held.Y;
  }
  if (!shift) return false;
  // Queueing and advancing at once lets a destination that was not predicted start compiling in
  // this call, without waiting for the next frame step.
  windows_->TryQueueWildernessWindowPrewarm(shift->LocationId, shift->DestinationBlockX,
                                            shift->DestinationBlockY, true);
  windows_->AdvanceWildernessPrewarm();
  // A recorded failure stops the shift before anything is locked. The player stays in the old
  // window and sees the reason in the status line.
  if (const WildernessFailure failure = windows_->Failure(shift->DestinationMapId)) {
    session.Status = "WILDERNESS PREPARATION FAILED: " + failure->Message();
    return false;
  }
  if (const WildernessWindowPtr window = windows_->TryGetCachedWildernessWindow(shift->DestinationMapId))
    scenes_->Start(window);
  // A compiled window is not enough: the scene must be ready as well, because the activation only
  // commits a prepared scene and never builds one itself.
  if (!scenes_->Holds(shift->DestinationMapId)) {
    session.Status = Preparing;
    return false;
  }
  scenes_->TouchPreparedWildernessRuntime(shift->DestinationMapId);
  // The frame step has already spent time on scene preparation, so the commit is put off to keep
  // both out of one frame. shift_waiting_ makes the next FrameBeforeInput skip preparation, which
  // leaves prepared_this_frame_ false, and the following attempt gets past this check.
  if (prepared_this_frame_) {
    shift_waiting_ = true;
    session.Status = Preparing;
    return false;
  }
  // From here on the game is locked and paused. The scope guard in ActivateWildernessWindowShift
  // hands gameplay back, so that method has to follow these steps.
  session.transitionInProgress = true;
  services_.Host->ApplySimulationPause(true);
  session.InputState = VuldoGameplayInputStateV03::TransitionInputLocked;
  services_.Host->EnterAttackBoundary();
  session.Status = Preparing;
  // The two generation numbers tell the activation whether it still deals with the session and
  // character that began the shift.
  ActivateWildernessWindowShift(*shift, session.Transient.GameSessionGenerationId(),
                                session.Transient.CharacterGenerationId());
  return true;
}

// Clamps a position only on the sides where the grid ends. In block 0 a coordinate of 10 becomes
// 64 and 200 stays 200; in block MaxWindowBlock the upper limit is WindowVuldoUnits - 64. Blocks
// in between are not clamped, since the player may leave them by a shift.
VuldoMapPositionV01 WildernessDirector::HoldInsideGrid(std::string_view window_map_id,
                                                       VuldoMapPositionV01 position) {
  const auto window = wild::TryParseMapId(window_map_id);
  // An id that is not a window has no grid edge, and the position is returned as it came.
  if (!window) return position;
  const auto hold = [](std::int32_t block, std::int32_t coordinate) {
    if (block == 0) coordinate = std::max(coordinate, OutermostCellCentre);
    if (block == wild::MaxWindowBlock)
      coordinate = std::min(coordinate, WindowEdge - OutermostCellCentre + 1);
    return coordinate;
  };
  return {hold(window->BlockX, position.X), hold(window->BlockY, position.Y)};
}

// Moves the arrival away from the seam just crossed, and only along an axis whose block changed.
// Going from block 4 to block 5 in X, the player enters at the low side, so X is raised to at
// least low; going back it is lowered to at most high. A player already further in keeps the exact
// position.
VuldoMapPositionV01 WildernessDirector::CollisionSafeWildernessArrival(
    const VuldoWildernessWindowShiftV01& shift) {
  VuldoMapPositionV01 arrival = shift.WrappedPosition;
  const std::int32_t low = wild::OriginalWindowLowerCoordinate + WildernessSeamArrivalInsetVuldoUnits;
  const std::int32_t high = wild::OriginalWindowUpperCoordinate - WildernessSeamArrivalInsetVuldoUnits;
  if (shift.DestinationBlockX > shift.SourceBlockX) arrival.X = std::max(arrival.X, low);
  if (shift.DestinationBlockX < shift.SourceBlockX) arrival.X = std::min(arrival.X, high);
  if (shift.DestinationBlockY > shift.SourceBlockY) arrival.Y = std::max(arrival.Y, low);
  if (shift.DestinationBlockY < shift.SourceBlockY) arrival.Y = std::min(arrival.Y, high);
  return arrival;
}

// Carries out a planned shift: stores the state of the old window, commits the prepared scene of
// the new one and moves the return context over. Errors of the loader and of the checks are caught
// here and turned into a status text and a message.
void WildernessDirector::ActivateWildernessWindowShift(const VuldoWildernessWindowShiftV01& shift,
                                                       std::int64_t expected_session,
                                                       std::int64_t expected_character) {
  GameSession& session = *services_.Session;
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  const auto closing = [this, expected_session, expected_character] {
    HandBackGameplay(expected_session, expected_character);
  };
  // Evaluated anew at each call, because the steps in between may end the game or replace the
  // player.
  const auto live = [&] {
    return session.Transient.IsCurrent(expected_session, expected_character) && session.game != nullptr &&
           services_.Player != nullptr && services_.Rig != nullptr;
  };
  // Set before the first check, so that the early returns and the error path also hand gameplay
  // back.
  const ScopeGuard guard(closing);
  if (!live()) return;
  // Declared outside the try block so that the handler can put the player back. It stays empty if
  // the failure comes before the position was read.
  std::optional<VuldoPoint2> departure;
  try {
    VuldoNewGameStateV01& game = Game();
    VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
    // The way back out of the wilderness is filed under the id of the window the player is in. It
    // is copied before the load and filed again under the new window afterwards; without that, the
    // player would lose it at the first seam.
    std::optional<VuldoMapReturnContextV01> way_back;
    if (const auto found = world.ReturnContextByDestinationMapId.find(shift.SourceMapId);
        found != world.ReturnContextByDestinationMapId.end()) {
      found->second.Validate(shift.SourceMapId, world);
      way_back = found->second;
    }
    // Facing and position are read while the old window is still loaded, before the steps below
    // change them.
    const std::int32_t facing = PlayerFacing();
    departure = services_.Player->View().PlayerPoint();
    windows_->TryQueueWildernessWindowPrewarm(shift.LocationId, shift.DestinationBlockX,
                                              shift.DestinationBlockY, true);
    const WildernessWindowPtr window = windows_->TryGetCachedWildernessWindow(shift.DestinationMapId);
    // Checked before the player is moved or the world is written, so a destination that has gone
    // missing since the shift was planned costs nothing but the attempt.
    RequireOperation(window != nullptr && scenes_->Holds(shift.DestinationMapId),
                     "WILDERNESS_SHIFT_DESTINATION_NOT_PREPARED");
    if (!live()) return;
    session.Status = "TRAVERSING THE WILDERNESS";

    const VuldoMapPositionV01 arrival = CollisionSafeWildernessArrival(shift);
    // From here until the commit the player's position is in the coordinates of the new window
    // while the old one is still loaded. The handler at the end undoes this if the commit does not
    // happen.
    game.Dungeon.Player.Position = {arrival.X, arrival.Y};
    services_.Player->RestoreCanonicalPlayerTransformProjection();
    // The old window's state has to be captured while it is still the current map. The terrain is
    // synchronized after that, so that the view built for the destination includes what was just
    // captured.
    loader.CaptureCurrentState(world);
    VuldoTerrainMagicRuntimeV01::SynchronizeWildernessWindows(world);
    const VuldoPersistentMapStateV01 view =
        VuldoTerrainMagicRuntimeV01::WildernessTerrainView(world, window->MapId);
    // The cell is looked up with the terrain view, so that it reflects the changed terrain and not
    // just the package as compiled.
    const std::string cell = MapRouter::CellIdAt(window->Package, window->LevelId, arrival, &view);
    const MapLoadIds ids = services_.Router->NextIds();
    VuldoProductionMapLoadRequestV01 request;
    request.MapId = window->MapId;
    request.LocationId = window->LocationId;
    request.LevelId = window->LevelId;
    request.PackageSha256 = window->PackageSha256;
    // The anchor names the arrival cell, while ExplicitArrivalPoint below carries the exact point
    // within it.
    request.ArrivalAnchorId = cell;
    request.GameSessionGenerationId = ids.GameSession;
    request.WorldGenerationId = ids.World;
    request.MapGenerationId = ids.Map;
    request.RestoreExistingState = world.Maps.contains(window->MapId);
    request.PlacePlayerAtArrival = true;
    request.ExplicitArrivalPoint = arrival;
    // A window without a stored state has nothing to restore its terrain from. The changes found
    // by the view are then passed along with the request, or the ground would appear untouched.
    if (!request.RestoreExistingState && !view.TerrainMutationByKey.empty())
      request.InitialTerrainMutations = view.TerrainMutationByKey;
    // Taking the scene hands it over to this method. The check that follows covers a scene that
    // was held a moment ago but can no longer be had.
    const std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared =
        scenes_->TakePreparedWildernessRuntime(shift.DestinationMapId);
    RequireOperation(prepared != nullptr, "WILDERNESS_PREPARED_RUNTIME_NOT_AVAILABLE");
    const VuldoProductionMapLoadResultPrismV01 result =
        loader.CommitPreparedPackage(*prepared, world, request);
    RequireWildernessLoadResult(result, shift.DestinationMapId);
    if (way_back) {
      // The destination and both generation numbers are renewed, and they are read after the
      // commit so that they belong to the world as it now stands. The place the context leads back
      // to is unchanged.
      VuldoMapReturnContextV01 copy = *way_back;
      copy.DestinationMapId = shift.DestinationMapId;
      copy.GameSessionGenerationId = session.Transient.GameSessionGenerationId();
      copy.WorldGenerationId = session.Transient.WorldInstanceGenerationId();
      world.KeepReturnContext(shift.DestinationMapId, copy);
    }
    world.Validate();
    // The direction of travel in whole blocks: from 4,7 to 5,7 it is {1, 0}. It gives the
    // predictor a heading at once, before the player has moved in the new window.
    const VuldoPoint2 step{Sign(shift.DestinationBlockX - shift.SourceBlockX),
                           Sign(shift.DestinationBlockY - shift.SourceBlockY)};
    predictor_.Seed(WildernessPredictor::PreferredWildernessRuntimeDirection({arrival.X, arrival.Y}, step),
                    shift.DestinationMapId, {arrival.X, arrival.Y});
    CompleteWildernessLoad(
        shift.DestinationMapId, facing,
        fmt::format("WILDERNESS WINDOW {:02},{:02}", shift.DestinationBlockX, shift.DestinationBlockY));
    // The blocks beyond the window are drawn with it from the frame that commits it.
    streamer_->BindLoadedWindow();
    // Reached only after the load was accepted and completed, so failed attempts are not counted.
    ++accepted_transition_sequence_;
    services_.Player->SynchronizePlayerTransformProjection();
    services_.Host->SynchronizeCanonicalPlayerState();
    CommitCurrentMap(*services_.Session, *services_.Loader, *services_.Host);
  } catch (const Error& error) {
    LogError("WILDERNESS_TRAVERSAL_FAILED:" + error.Message());
    session.Status = "WILDERNESS TRAVERSAL FAILED: " + error.Message();
    AddMessage(RouteBlocked);
    // The departure point is valid only in the old window. If the commit has already made another
    // map current, those coordinates would mean a different place, and the player is left where
    // the load put them.
    if (departure && session.game != nullptr && services_.Player != nullptr &&
        loader.CurrentMapId() == shift.SourceMapId) {
      session.game->Dungeon.Player.Position = *departure;
      services_.Player->RestoreCanonicalPlayerTransformProjection();
    }
  }
}

// --- Prediction ---

void WildernessDirector::ReleaseWildernessLeftBehind() {
  GameSession& session = *services_.Session;
  if (session.transitionInProgress || session.game == nullptr) return;
  const std::string& location_id = Game().Universal.WorldMap.CurrentLocationId;
  if (location_id.empty()) return;
  // Stays false when the lookup below throws, which leads to the ordinary cache limit. The task
  // returned by KeepWildernessWindows is dropped, as a frame step does not wait for the freeing;
  // ReleaseBeforeLoad makes the same call and may wait.
  bool in_settlement = false;
  try {
    in_settlement =
        services_.Loader->CurrentMapId() == services_.Locations->Require(location_id).DestinationMapId;
  } catch (const Error&) {
    // A location the registry does not know has no settlement: its windows are only bounded.
  }
  (void)windows_->KeepWildernessWindows(location_id,
                                        in_settlement ? WildernessWindowCache::WildernessSettlementWindowLimit
                                                      : WildernessWindowCache::WildernessWindowCacheLimit);
}

// Asks for windows the player is likely to need next: in a settlement the one window behind the
// preferred gate, in the wilderness the candidates of the predictor. On other maps nothing is
// queued.
void WildernessDirector::QueueWildernessPrewarmCandidates() {
  GameSession& session = *services_.Session;
  if (session.transitionInProgress || session.game == nullptr || services_.Player == nullptr ||
      services_.Terrain == nullptr)
    return;
  const std::string location_id = Game().Universal.WorldMap.CurrentLocationId;
  if (location_id.empty()) return;
  try {
    const VuldoWorldLocationDefinitionV02& location = services_.Locations->Require(location_id);
    if (location.IsBootstrapLocation || !location.Active()) return;
    const std::string& current = services_.Loader->CurrentMapId();
    if (current == location.DestinationMapId) {
      if (const auto preferred = wild::TryParseMapId(ResolvePreferredWildernessRuntimeMapId()))
        windows_->TryQueueWildernessWindowPrewarm(preferred->LocationId, preferred->BlockX, preferred->BlockY,
                                                  true);
      return;
    }
    const auto window = wild::TryParseMapId(current);
    // A window of another location than the current one is not used as a starting point, so its
    // neighbours are not compiled.
    if (!window || window->LocationId != location_id) return;
    windows_->TouchWildernessWindow(current);
    std::vector<std::string> candidates =
        predictor_.PrewarmCandidates(current, services_.Player->View().PlayerPoint());
    // Walked from last to first, so the predictor's first candidate is the last one queued. The
    // candidates must be window ids, as the parsed result is used directly.
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      const auto neighbour = wild::TryParseMapId(*it);
      windows_->TryQueueWildernessWindowPrewarm(neighbour->LocationId, neighbour->BlockX, neighbour->BlockY,
                                                true);
    }
  } catch (const Error& error) {
    // The failure is filed under the location and not under a window, because errors here come
    // from the location or the prediction as a whole.
    const std::string identity = std::string(WildernessWindowCache::AuthorityFailurePrefix) + location_id;
    windows_->RecordWildernessPrewarmFailure(identity, error);
  }
}

// Returns the one window the player is heading for, or an empty string if there is none. In a
// window it is the neighbour in the preferred direction, in the location's settlement the window
// behind a gate.
std::string WildernessDirector::ResolvePreferredWildernessRuntimeMapId() {
  if (services_.Session->game == nullptr || services_.Player == nullptr) return {};
  VuldoNewGameStateV01& game = Game();
  const std::string& location_id = game.Universal.WorldMap.CurrentLocationId;
  if (location_id.empty()) return {};
  const VuldoPoint2 position = game.Dungeon.Player.Position;
  const std::string current = services_.Loader->CurrentMapId();
  // The heading has to be observed before the cache is asked, since a stored selection counts only
  // for the same map, position and heading.
  const VuldoPoint2 heading = predictor_.ObserveWildernessTraversalHeading(current, position);
  if (const auto cached = predictor_.CachedSelection(current, position, heading)) return *cached;
  std::string target;
  if (const auto window = wild::TryParseMapId(current)) {
    if (window->LocationId == location_id) {
      const VuldoPoint2 direction =
          WildernessPredictor::PreferredWildernessRuntimeDirection(position, heading);
      // A zero direction means no neighbour is preferred, and a neighbour that can't be resolved
      // gives an empty target too.
      if (direction != VuldoPoint2{})
        target = WildernessPredictor::TryResolveWildernessNeighborMapId(location_id, window->BlockX,
                                                                        window->BlockY, direction)
                     .value_or(std::string());
    }
  } else {
    const VuldoWorldLocationDefinitionV02& location = services_.Locations->Require(location_id);
    if (current == location.DestinationMapId)
      target = ResolvePreferredSettlementWildernessRuntimeMapId(location_id, position).value_or("");
  }
  // An empty target is stored as well, so that having no window to prepare is also recorded as a
  // result.
  predictor_.StoreSelection(current, position, heading, target);
  if (!target.empty() && scenes_->Holds(target)) scenes_->TouchPreparedWildernessRuntime(target);
  return target;
}

std::optional<std::string> WildernessDirector::ResolvePreferredSettlementWildernessRuntimeMapId(
    std::string_view location_id, VuldoPoint2 position) {
  NormalizedMapPrismGenerator* generator = services_.Loader->CurrentGenerator();
  // While a settlement is being loaded or torn down there may be no package or scene to search,
  // and so no preferred gate.
  if (generator == nullptr || generator->LoadedPackage() == nullptr || generator->GeneratedRoot() == nullptr)
    return std::nullopt;
  const std::string& map_id = services_.Loader->CurrentMapId();
  // The scene tree is searched only when the predictor has no gates stored for this map. What is
  // stored are level and cell numbers, not component pointers, so the list does not depend on the
  // scene objects staying alive.
  if (predictor_.CachedGates(map_id) == nullptr) {
    std::vector<VuldoWildernessGateRuntimeV01*> found;
    // Inactive objects are included, so a gate that is switched off at the moment of the search is
    // not missed for as long as the list is kept.
    generator->GeneratedRoot()->GetComponentsInChildren(found, engine::Inactive::Include);
    std::vector<WildernessSettlementGateCell> gates;
    for (const VuldoWildernessGateRuntimeV01* gate : found)
      if (gate->Direction == VuldoWildernessGateDirectionV01::SettlementToWilderness)
        gates.push_back({gate->LevelId, gate->SourceX, gate->SourceY});
    predictor_.StoreGates(map_id, std::move(gates));
  }
  return WildernessPredictor::SettlementGateWindowMapId(*generator->LoadedPackage(), location_id,
                                                        *predictor_.CachedGates(map_id), position);
}

// Used by the scene preparer to choose what to build. Inside a window the predictor may name
// several; elsewhere the result holds the preferred window or nothing.
std::vector<std::string> WildernessDirector::ResolvePredictiveWildernessRuntimeMapIds() {
  if (services_.Session->game == nullptr) return {};
  const std::string current = services_.Loader->CurrentMapId();
  if (wild::TryParseMapId(current))
    return predictor_.PredictInWindow(current, Game().Dungeon.Player.Position);
  std::string preferred = ResolvePreferredWildernessRuntimeMapId();
  if (preferred.empty()) return {};
  return {std::move(preferred)};
}

// --- Through the source session ---

std::shared_ptr<const WildernessWindowCompileAuthority> WildernessDirector::BuildAuthority(
    std::string_view location_id) {
  // Collects what all windows of one location share for compiling: settlement package, seed, base
  // map name and terrain family. An unknown, inactive or bootstrap location ends in an error, as
  // does one whose settlement map can't be provided.
  RequireOperation(
      services_.Terrain != nullptr && services_.Source != nullptr && services_.Provider != nullptr,
      "WILDERNESS_RUNTIME_AUTHORITY_REQUIRED");
  const VuldoWorldLocationDefinitionV02& location = services_.Locations->Require(location_id);
  RequireOperation(!location.IsBootstrapLocation && location.Active() &&
                       services_.Provider->CanProvide(location.DestinationMapId),
                   "WILDERNESS_LOCATION_NOT_PRODUCT_BOUND:{}", location_id);
  auto authority = std::make_shared<WildernessWindowCompileAuthority>();
  authority->LocationId = location.LocationId;
  NormalizedMapPrismGenerator* generator = services_.Loader->CurrentGenerator();
  // A settlement that is loaded already supplies its package, which spares a request to the
  // provider. The package's own map id is compared too, as the generator could hold a different
  // package from the one the loader names as current.
  if (services_.Loader->CurrentMapId() == location.DestinationMapId && generator != nullptr &&
      generator->LoadedPackage() != nullptr &&
      generator->LoadedPackage()->Identity.MapId == location.DestinationMapId) {
    authority->SettlementPackage = generator->LoadedPackage();
  } else {
    const VuldoRuntimeMapProductPtr product = RequireRegisteredProduct(location.DestinationMapId);
    authority->SettlementPackage = product->Package.Shared();
  }
  authority->GeneratorSeed = location.SourceSeed();
  if (services_.Session->game != nullptr) {
    const VuldoDosImportResumeStateV01& resume = Game().Universal.DosImportResume;
    // An imported game may carry its own generator seed. It replaces the seed of the location only
    // where the import was made, so other locations keep theirs.
    if (resume.WildernessGeneratorSeed && resume.LocationId == location.LocationId)
      authority->GeneratorSeed = *resume.WildernessGeneratorSeed;
  }
  authority->SettlementBaseMifContext = PrimaryMifName(*authority->SettlementPackage);
  authority->ClimateClass = services_.Terrain->TerrainFamilyAt(location.WorldX, location.WorldY);
  return authority;
}

// Takes the bare file name in capitals from the id of the primary map record. For example,
// "a#maps/town.mif" is cut after the last '#' to "maps/town.mif", after the last slash to
// "town.mif", and becomes "TOWN.MIF". An id without either mark is only capitalized.
std::string WildernessDirector::PrimaryMifName(const VuldoNormalizedMapPackage& package) {
  const VuldoNormalizedSourceRecord* primary = nullptr;
  for (const VuldoNormalizedSourceRecord& record : package.SourceRecords) {
    if (record.Role != "PRIMARY_MAP") continue;
    // Exactly one primary record is required. A second one fails here and none at all fails after
    // the loop, both with the same code.
    RequireOperation(primary == nullptr, "WILDERNESS_SETTLEMENT_PRIMARY_MAP_NOT_UNIQUE");
    primary = &record;
  }
  RequireOperation(primary != nullptr, "WILDERNESS_SETTLEMENT_PRIMARY_MAP_NOT_UNIQUE");
  std::string name = primary->SourceId;
  if (const std::size_t hash = name.rfind('#'); hash != std::string::npos) name = name.substr(hash + 1);
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
    name = name.substr(slash + 1);
  // Only a to z are changed, by plain arithmetic, so the result does not depend on the locale of
  // the machine.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  return name;
}

// Recorded failures are bound to the presentation requirements' version and digest, and to the source
// session.
std::string WildernessDirector::FailureIdentity() const {
  // Without a source session a fixed word takes the place of its identity, so the text has three
  // parts in either case.
  return std::string(VuldoWildernessPresentationRequirementsV02::Schema) + ":" +
         services_.RequirementsDigest + ":" +
         (services_.Source != nullptr ? services_.Source->Identity() : std::string("NON_DIRECT_SOURCE"));
}

VuldoRuntimeMapProductPtr WildernessDirector::RequireRegisteredProduct(std::string_view map_id) const {
  // Asking first gives an error that names the map id, before the provider is called for the
  // product.
  RequireOperation(services_.Provider != nullptr && services_.Provider->CanProvide(map_id),
                   "MAP_PACKAGE_NOT_REGISTERED:{}", map_id);
  return services_.Provider->Require(map_id);
}

// Tells whether a wall at the given cell of the starting level carries a gate surface. The gate
// bindings of that level are gathered first and the walls are then matched against them.
bool WildernessDirector::IsBoundSettlementGateWall(const VuldoNormalizedMapPackage& settlement,
                                                   std::int32_t x, std::int32_t y) {
  const VuldoNormalizedLevel* level = nullptr;
  for (const VuldoNormalizedLevel& candidate : settlement.Levels) {
    if (!candidate.IsStartingLevel) continue;
    // Coordinates mean something only within one level, so a settlement with two starting levels,
    // or with none, is refused.
    RequireOperation(level == nullptr, "WILDERNESS_PARENT_SETTLEMENT_LEVEL_NOT_UNIQUE");
    level = &candidate;
  }
  RequireOperation(level != nullptr, "WILDERNESS_PARENT_SETTLEMENT_LEVEL_NOT_UNIQUE");
  // The views point into the settlement's own bindings, which outlive this call; they must not be
  // kept beyond it.
  std::vector<std::string_view> gates;
  for (const VuldoNormalizedSurfaceBinding& binding : settlement.SurfaceBindings)
    if (binding.LevelId == level->LevelId && wild::IsSettlementGateAssetId(binding.SourceAssetId))
      gates.push_back(binding.SurfaceBindingId);
  return std::any_of(settlement.WallDescriptors.begin(), settlement.WallDescriptors.end(),
                     [&](const auto& wall) {
                       return wall.LevelId == level->LevelId && wall.X == x && wall.Y == y &&
                              std::find(gates.begin(), gates.end(), wall.SurfaceBindingId) != gates.end();
                     });
}

WildernessWindowPtr WildernessDirector::RequireWildernessWindow(std::string_view location_id,
                                                                std::int32_t block_x, std::int32_t block_y) {
  return windows_->Require(location_id, block_x, block_y);
}

void WildernessDirector::StartWildernessRuntimePreparation(const WildernessWindowPtr& window) {
  scenes_->Start(window);
}

VuldoProductionMapLoadResultPrismV01 WildernessDirector::LoadWindow(
    const VuldoWildernessRuntimeWindowV01& window, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request, bool require_complete_bindings) {
  // A scene prepared in the background for the window (the way back out of an interior) is committed as it
  // stands; otherwise the window is built within the call.
  if (const std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared =
          scenes_->TakePreparedWildernessRuntime(window.MapId)) {
    // A scene is built for one level. If the request names another, it can't be committed, and
    // since it has already been taken from the preparer it must be released here before the window
    // is built anew.
    if (prepared->LevelId() == request.LevelId)
      return services_.Loader->CommitPreparedPackage(*prepared, world, request);
    services_.Loader->ReleasePreparedPackage(*prepared);
  }
  return services_.Loader->Preparer().LoadVerifiedWildernessPackage(window, world, request,
                                                                    require_complete_bindings);
}

const VuldoWildernessRuntimeWindowV01& WildernessDirector::RequireWildernessWindow(std::string_view map_id) {
  const auto window = wild::TryParseMapId(map_id);
  RequireOperation(window.has_value(), "WILDERNESS_WINDOW_MAP_ID_INVALID:{}", map_id);
  // The returned reference stays valid because required_ holds the window, even if the cache drops
  // it. The next call of this overload or a session reset replaces required_, so callers must not
  // keep the reference longer.
  required_ = RequireWildernessWindow(window->LocationId, window->BlockX, window->BlockY);
  return *required_;
}

void WildernessDirector::StartWildernessRuntimePreparation(std::string_view map_id) {
  // Only a window already in the cache is prepared. For any other id the call does nothing, and in
  // particular it starts no compilation.
  if (const WildernessWindowPtr window = windows_->TryGetCachedWildernessWindow(map_id))
    scenes_->Start(window);
}

void WildernessDirector::ReleaseBeforeLoad(std::string_view map_id) {
  // Only the settlement map of a known location leads to a release. For windows, interiors and
  // other maps the loop ends without effect.
  for (const VuldoWorldLocationDefinitionV02& location : services_.Locations->Locations)
    if (location.DestinationMapId == map_id) {
      const Task<void> freeing = windows_->KeepWildernessWindows(
          location.LocationId, WildernessWindowCache::WildernessSettlementWindowLimit);
      // A load that builds the map would take memory of its own before a worker had freed the windows, so it
      // waits for them. A map built whole ahead has taken its memory already, and the load only commits it.
      const VuldoMapPreparerV01& preparer = services_.Loader->Preparer();
      const bool built_ahead = preparer.AheadMapId() == map_id && preparer.AheadFinished();
      if (freeing.IsValid() && !built_ahead) freeing.Wait();
      return;
    }
}

// Rebuilds an interior from the way the player came in: the return context names the window, and
// the window's entrances name the interior. Without a context, with a context that does not start
// in a window, or with no matching entrance it returns nothing, so the router can tell this from a
// failed compile.
std::optional<VuldoWildernessInteriorRuntimeMapV01> WildernessDirector::CompileInteriorFromReturnContext(
    std::string_view map_id, const VuldoWorldRuntimeStateV01& world) {
  const auto context = world.ReturnContextByDestinationMapId.find(std::string(map_id));
  if (context == world.ReturnContextByDestinationMapId.end()) return std::nullopt;
  const auto window = wild::TryParseMapId(context->second.SourceMapId);
  if (!window) return std::nullopt;
  // The window is required and not just looked up, since after loading a saved game inside an
  // interior it may not be in the cache yet.
  const WildernessWindowPtr compiled =
      RequireWildernessWindow(window->LocationId, window->BlockX, window->BlockY);
  for (const VuldoWildernessInteriorEntranceV01& entrance : compiled->InteriorEntrances)
    if (entrance.DestinationMapId == map_id)
      return services_.Router->CompileWildernessInterior(compiled->MapId, entrance.EntranceId, map_id);
  return std::nullopt;
}

void WildernessDirector::ResetWildernessWindowPreparationForSession() {
  // Everything that refers to the old session goes together. A gate activation still waiting would
  // otherwise be carried into the new game, and cached windows or predictions would answer for a
  // world that no longer exists.
  ClearPendingSettlementGateActivation();
  windows_->ResetForSession();
  streamer_->ResetForSession();
  scenes_->ResetForSession();
  predictor_.ResetForSession();
  // Lets go of the window last handed out by reference, which ends the validity of that reference.
  required_.reset();
  accepted_transition_sequence_ = 0;
  // A shift left waiting by the old session would otherwise make the first frame of the new one
  // skip scene preparation.
  prepared_this_frame_ = shift_waiting_ = false;
}

}  // namespace vuldo
