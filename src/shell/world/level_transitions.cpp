// Stairs between the levels of one map, a story dungeon's exit to the world map, and the starting dungeon's
// one gate to the home town.
#include <fmt/format.h>

#include "base/error.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/controller/player_placing.h"
#include "maps/model/map_ids.h"
#include "maps/model/package.h"
#include "maps/model/transitions.h"
#include "maps/state/shift_gate.h"
#include "maps/state/transition_traces.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"
#include "shell/world/map_router.h"
#include "shell/world/transition_director.h"
#include "shell/world/world_flow_host.h"
#include "source/coordinate_bridge.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace {

namespace dungeons = VuldoWorldDungeonLocationCompilerV01;
namespace shift_gate = VuldoStartingDungeonShiftGateRuntimeV01;
using Trace = VuldoSettlementTransitionTraceV01;

constexpr std::string_view Committed = "COMMITTED:";
constexpr std::string_view FixedStoryDungeonFamily = "FIXED_STORY_DUNGEON";
constexpr std::string_view RandomDungeonFamily = "RANDOM_DUNGEON_INSTANCE";

void WriteTransitionState(VuldoPersistentMapStateV01& state, const std::string& transition_id,
                          std::string value) {
  state.TransitionStateById.insert_or_assign(transition_id, std::move(value));
  ++state.MutationSequence;
}

// The level transition of `package` on `level_id` at exactly `cell_id`, when there is one.
bool HasTransitionAtCell(const VuldoNormalizedMapPackage& package, std::string_view level_id,
                         const VuldoMapCellDestinationV01& cell) {
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions())
    if (transition.LevelId == level_id && transition.X == cell.CellX && transition.Y == cell.CellY)
      return true;
  return false;
}

}  // namespace

void TransitionDirector::ActivateLevelTransition(VuldoMapTransitionRuntimeV01& transition) {
  RequireOperation(services_.Session->game != nullptr && services_.Rig != nullptr,
                   "LEVEL_TRANSITION_PRODUCT_STATE_REQUIRED");
  VuldoWorldRuntimeStateV01& world = Game().Universal.WorldRuntime;
  MapRouter& router = *services_.Router;
  const std::int32_t heading = HeadingOfYaw(services_.Rig->GetNode().EulerAngles().y);
  const VuldoMapTransitionTriggerBindingV01 binding = transition.Binding();
  const VuldoMapCellDestinationV01 destination =
      VuldoMapTransitionDestinationRuntimeV01::ParseCell(binding.DestinationId);
  RequireOperation(destination.MapId == services_.Loader->CurrentMapId(),
                   "LEVEL_TRANSITION_MAP_OWNER_MISMATCH");

  MapLoadOrder order;
  order.MapId = destination.MapId;
  order.LevelId = destination.LevelId;
  order.ArrivalId = destination.CellId;
  VuldoProductionMapLoadResultPrismV01 result;
  if (const VuldoWildernessInteriorRuntimeMapV01* interior = router.FindWildernessInterior(destination.MapId);
      interior != nullptr && !services_.Loader->HasRegisteredMap(destination.MapId)) {
    const VuldoMapTransitionArrivalV01 arrival =
        VuldoMapTransitionDestinationRuntimeV01::ResolveArrival(interior->Package, destination);
    order.ArrivalId = arrival.ArrivalCellId;
    order.ExplicitPoint = arrival.ArrivalPoint;
    if (HasTransitionAtCell(interior->Package, destination.LevelId, destination))
      order.SuppressTransitionCellId = destination.CellId;
    result = router.LoadWildernessInterior(world, *interior, order);
  } else {
    RequireOperation(router.CanLoad(destination.MapId, world),
                     "LEVEL_TRANSITION_RUNTIME_PACKAGE_NOT_FOUND:{}", destination.MapId);
    result = router.Load(world, order);
  }
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass,
                   "LEVEL_TRANSITION_DESTINATION_LOAD_FAILED");

  services_.Audio->ClearTransientSounds();
  services_.Rig->SetSourceHeading((heading + binding.HeadingDelta512) & 511);
  WriteTransitionState(world.RequireCurrent(), binding.TransitionId,
                       std::string(Committed) + binding.DestinationId);
  TellQuestsOfArrival(*services_.Quests, result);
  services_.Session->Status = binding.Kind + " — " + destination.LevelId;
}

void TransitionDirector::ActivateFixedStoryDungeonExit(VuldoMapTransitionRuntimeV01& transition) {
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  NormalizedMapPrismGenerator* generator = loader.CurrentGenerator();
  RequireOperation(services_.Session->game != nullptr && generator != nullptr &&
                       generator->LoadedPackage() != nullptr && services_.Player != nullptr &&
                       services_.Rig != nullptr,
                   "FIXED_STORY_DUNGEON_EXIT_STATE_REQUIRED");
  const VuldoNormalizedMapPackage& package = *generator->LoadedPackage();
  const std::string& map_id = package.Identity.MapId;
  const std::string& family = package.Identity.MapFamily;
  const VuldoMapTransitionTriggerBindingV01& binding = transition.Binding();
  const bool story = family == FixedStoryDungeonFamily ||
                     (family == RandomDungeonFamily &&
                      dungeons::IsWorldBoundProceduralDungeon(map_id, loader.CurrentLocationId()));
  RequireOperation(story && binding.TransitionId.starts_with(map_id + ":") &&
                       binding.DestinationId == dungeons::FixedStoryWorldMapExitDestinationId(map_id) &&
                       binding.SourceApproachX >= 0 && binding.SourceApproachY >= 0,
                   "FIXED_STORY_DUNGEON_EXIT_IDENTITY_INVALID");

  VuldoNewGameStateV01& game = Game();
  const VuldoCoordinateBridgePointV01 centre = VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(
      binding.SourceApproachX, binding.SourceApproachY);
  game.Dungeon.Player.Position = {centre.X, centre.Y};
  services_.Player->RestoreCanonicalPlayerTransformProjection();

  VuldoWorldMapRuntimeStateV01& map = game.Universal.WorldMap;
  map.SelectedProvinceId.clear();
  map.State = VuldoWorldMapStateV01::ContinentalMap;
  map.SelectedLocationId.clear();
  map.SearchText.clear();
  map.SearchResultIndex = 0;
  services_.Session->Status = "DUNGEON EXIT — WORLD MAP";
}

void TransitionDirector::ActivateStartingDungeonShiftGate(std::string_view transition_id) {
  RequireOperation(services_.Session->game != nullptr && services_.Locations != nullptr,
                   "SHIFT_GATE_PRODUCT_STATE_REQUIRED");
  VuldoNewGameStateV01& game = Game();
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  VuldoStartingDungeonShiftGateStateV01& gate = game.Universal.ShiftGate;
  Trace& trace = Trace::Current();
  trace.Enter(Trace::Phase02);
  const VuldoStartingDungeonShiftGatePlanV01 plan =
      shift_gate::ResolvePlan(gate, *services_.Locations, transition_id);
  trace.BindDestination(plan.DestinationMapId);

  const std::size_t level_mark = transition_id.find(":L");
  RequireOperation(level_mark != std::string_view::npos && level_mark > 0,
                   "SHIFT_GATE_SOURCE_MAP_ID_INVALID");
  const std::string source_map_id(transition_id.substr(0, level_mark));
  const auto source = world.Maps.find(source_map_id);
  RequireOperation(!game.Dungeon.ExitActivated && !gate.ActivationCommitted &&
                       world.CurrentMapId == source_map_id && source != world.Maps.end() &&
                       source->second.IsLoaded &&
                       !source->second.TransitionStateById.contains(std::string(transition_id)),
                   "SHIFT_GATE_SOURCE_STATE_NOT_ACTIVATABLE");

  const VuldoWorldLocationDefinitionV02& destination =
      services_.Locations->Require(plan.DestinationLocationId);
  trace.Pass(Trace::Phase02);
  trace.Enter(Trace::Phase03);
  RequireOperation(services_.Loader->HasRegisteredMap(plan.DestinationMapId),
                   "SHIFT_GATE_DESTINATION_NOT_REGISTERED");
  trace.Pass(Trace::Phase03);

  MapLoadOrder order;
  order.MapId = plan.DestinationMapId;
  order.ArrivalId = plan.DestinationArrivalAnchorId;
  const VuldoProductionMapLoadResultPrismV01 result = services_.Router->Load(world, order);
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass,
                   "SHIFT_GATE_DESTINATION_LOAD_FAILED");

  trace.Enter(Trace::Phase16);
  services_.Audio->ClearTransientSounds();
  const VuldoStartingDungeonShiftGateResultV01 committed = shift_gate::Commit(gate, plan, true);
  const bool exit_activated = game.Dungeon.ActivateExit(plan.DestinationAlgorithmId);
  RequireOperation(committed.Committed && exit_activated, "SHIFT_GATE_PRODUCT_COMMIT_FAILED");
  WriteTransitionState(world.Maps.at(source_map_id), std::string(transition_id),
                       fmt::format("{}{}:{}", Committed, plan.DestinationLocationId, plan.DestinationMapId));

  VuldoWorldMapRuntimeStateV01& map = game.Universal.WorldMap;
  map.CurrentLocationId = plan.DestinationLocationId;
  map.SelectedProvinceId = destination.ProvinceId;
  map.SelectedLocationId = plan.DestinationLocationId;
  map.State = VuldoWorldMapStateV01::Closed;
  services_.Quests->Dispatch("PlayerExitedStartingDungeon", "");
  TellQuestsOfArrival(*services_.Quests, result);
  trace.Pass(Trace::Phase16);
  services_.Session->Status = "SHIFT GATE ARRIVAL — " + plan.DestinationSourceName;
}

}  // namespace vuldo
