/*
 * Runs a world-map journey from request to arrival. ExecuteWorldTravel turns away requests it need
 * not run, then hands the rest to Journey, which plans, checks for a death on the road, loads the
 * destination and only then commits. The map state, the character's state and the loaded world all
 * live in the session's game, so the order of these steps decides what an error leaves behind. Two
 * values outlast a call: the id of a deferred journey, run later by RunDeferredQuestTravel, and
 * the arrival lines, which wait while a story intro is open.
 */
#include "shell/world/world_travel.h"

#include <utility>

#include "base/error.h"
#include "base/text/strings.h"
#include "gameplay/controller/player_placing.h"
#include "gameplay/controller/session.h"
#include "gameplay/rest/rest.h"
#include "newgame/game_state.h"
#include "quests/registry/quest_definitions.h"
#include "quests/story_intros.h"
#include "scene/loader/map_loader.h"
#include "shell/frame/automap_tracker.h"
#include "shell/game_session.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_host.h"
#include "shell/save_slots.h"
#include "shell/session_interfaces.h"
#include "shell/world/map_router.h"
#include "shell/world/world_flow_host.h"
#include "source/world/travel_terrain.h"
#include "source/world/world_locations.h"
#include "world/calendar/world_clock.h"
#include "world/travel/travel_runtime.h"

namespace vuldo {
namespace {

namespace travel = VuldoOriginalTravelRuntimeV03;

}  // namespace

// The intro is looked up by the stage's location id, but the lore by its display name. ArrivalText
// gates the intro even when the lore comes from the files.
std::optional<StoryLocationIntro> StoryLocationIntroOf(const VuldoQuestStageDefinitionV01& stage,
                                                       const VuldoFileProvider* files) {
  namespace intros = VuldoStoryLocationIntroRuntimeV01;
  if (IsBlank(stage.ArrivalText)) return std::nullopt;
  const std::optional<VuldoStoryLocationIntroDefinitionV01> intro = intros::TryResolve(stage.MainLocationId);
  if (!intro) return std::nullopt;
  return StoryLocationIntro{.Title = stage.MainLocationName,
                            .ImageSource = intro->SourceName,
                            .Lore = files != nullptr
                                        ? intros::ReadOriginalLore(*files, stage.MainLocationName)
                                        : stage.ArrivalText};
}

// Only these five are required here. Terrain is checked when a journey is requested, so the object
// can exist without it.
WorldTravel::WorldTravel(Services services) : services_(std::move(services)) {
  RequireArgument(services_.Session != nullptr, "session");
  RequireArgument(services_.Loader != nullptr, "loader");
  RequireArgument(services_.Router != nullptr, "router");
  RequireArgument(services_.Host != nullptr, "host");
  RequireArgument(services_.Locations != nullptr, "locations");
}

void WorldTravel::ExecuteWorldTravel(const VuldoWorldLocationDefinitionV02& destination,
                                     bool allow_quest_interception) {
  GameSession& session = *services_.Session;
  // This stands outside the try below, so its error reaches the caller instead of becoming a
  // travel message.
  RequireOperation(session.game != nullptr && services_.Terrain != nullptr,
                   "WORLD_TRAVEL_PRODUCT_STATE_REQUIRED");
  VuldoWorldMapRuntimeStateV01& map = session.game->Universal.WorldMap;
  // Compares location ids before any planning, so choosing the current place costs no time and
  // never reaches the interceptor.
  if (map.CurrentLocationId == destination.LocationId) {
    map.State = VuldoWorldMapStateV01::LocationInformation;
    session.Status = "WORLD TRAVEL - ALREADY AT " + destination.DisplayName();
    services_.Host->AddSystemMessage(AlreadyHere);
    return;
  }
  // The flag is tested first: a deferred journey passes false, so the interceptor is not asked
  // again and cannot defer it a second time.
  if (allow_quest_interception && services_.InterceptTravel &&
      services_.InterceptTravel(destination.LocationId)) {
    // Keeps the id rather than the reference; RunDeferredQuestTravel looks the definition up
    // again. A later interception overwrites it, so at most one journey waits.
    deferred_location_id_ = destination.LocationId;
    map.State = VuldoWorldMapStateV01::Closed;
    services_.Host->Panels().CloseSourcePanel();
    session.Status = "KESSOK ENCOUNTER — TRAVEL DEFERRED UNTIL PLAYBACK";
    return;
  }
  try {
    Journey(destination);
  } catch (const Error& error) {
    // Returns the map to the location's information after a failure. The game is tested again
    // before it is touched.
    if (session.game != nullptr)
      session.game->Universal.WorldMap.State = VuldoWorldMapStateV01::LocationInformation;
    session.Status = "WORLD TRAVEL FAILED: " + error.Message();
    services_.Host->AddSystemMessage(MadeForAnotherWorld(error.Message()) ? AnotherWorldPlaceText
                                                                          : TravelFailed);
  }
}

// Throws on a failed postcondition or commit; ExecuteWorldTravel catches it. The plan is made once
// and passed to both kinds of commit, so the clock and effects below use the same figures.
void WorldTravel::Journey(const VuldoWorldLocationDefinitionV02& destination) {
  GameSession& session = *services_.Session;
  VuldoNewGameStateV01& game = *session.game;
  VuldoWorldMapRuntimeStateV01& map = game.Universal.WorldMap;
  const VuldoOriginalTravelPlanV03 plan =
      travel::Plan(map, game.Rpg, *services_.Locations, *services_.Terrain, destination.LocationId);
  const std::optional<VuldoOriginalTravelInterruptionV03> death =
      travel::ProjectLethalInterruption(map, game.Rpg, plan);

  // Death is settled before the destination is tested or loaded, so a fatal journey ends here with
  // the current map still loaded.
  if (death) {
    const VuldoOriginalTravelCommitResultV03 committed =
        travel::CommitInterrupted(map, game.Rpg, plan, *death);
    RequireOperation(committed.Committed, "WORLD_TRAVEL_INTERRUPTION_COMMIT_FAILED:{}", committed.Code);
    if (services_.Rests != nullptr) {
      // Effects run only up to the moment of death, not to the planned arrival. Day effects take
      // the start and end clock readings, spell effects the minutes between; the vitals are
      // projected after both.
      services_.Rests->AdvanceClassDayEffects(plan.ExpectedWorldMinutes, death->ProjectedWorldMinutes);
      services_.Rests->AdvanceActorSpellEffects(death->MinutesAdvanced);
      services_.Record->ProjectCanonicalVitalsToPlayable();
    }
    RefreshWorldClockPresentation();
    services_.Host->Panels().CloseSourcePanel();
    services_.Host->SynchronizeCanonicalPlayerState();
    services_.Host->AddSystemMessage(DiedOnTheRoad);
    session.Status = "WORLD TRAVEL INTERRUPTED BY DEATH";
    return;
  }

  // Refusing here comes before the capture and the load, so neither the world state nor the clock
  // has changed.
  if (!services_.Router->CanLoad(plan.DestinationMapId, game.Universal.WorldRuntime)) {
    services_.Host->AddSystemMessage(DestinationUnavailable);
    map.State = VuldoWorldMapStateV01::LocationInformation;
    return;
  }
  // Held locally until the journey has succeeded, so an error on the way leaves no arrival lines
  // pending. Without an Arrival callback the list stays empty.
  std::vector<std::string> arrival;
  if (services_.Arrival)
    arrival = services_.Arrival(destination.DisplayName(),
                                VuldoOriginalWorldClockRuntimeV01::FormatDateTime(plan.ProjectedWorldMinutes),
                                plan.FinalTravelDays);

  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  // Must precede Load, while the map being left is still there to capture.
  services_.Loader->CaptureCurrentState(world);
  MapLoadOrder order;
  order.MapId = plan.DestinationMapId;
  order.ArrivalId = plan.DestinationArrivalAnchorId;
  const VuldoProductionMapLoadResultPrismV01 result = services_.Router->Load(world, order);
  // A pass alone is not enough: map and location must match the plan and nothing of the old map
  // may remain. Otherwise the commit below is not reached.
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass &&
                       result.MapId == plan.DestinationMapId &&
                       result.LocationId == plan.DestinationLocationId && result.UnloadResidueCount == 0,
                   "WORLD_TRAVEL_DESTINATION_LOAD_POSTCONDITION_FAILED");

  services_.Audio->ClearTransientSounds();
  const VuldoOriginalTravelCommitResultV03 committed = travel::Commit(map, game.Rpg, plan, true);
  RequireOperation(committed.Committed, "WORLD_TRAVEL_FOUNDATION_COMMIT_FAILED:{}", committed.Code);
  if (services_.Rests != nullptr) {
    services_.Rests->AdvanceClassDayEffects(plan.ExpectedWorldMinutes, plan.ProjectedWorldMinutes);
    services_.Rests->AdvanceActorSpellEffects(plan.MinutesAdvanced);
    services_.Record->ProjectCanonicalVitalsToPlayable();
  }
  RefreshWorldClockPresentation();

  session.loadedWorldMapId = plan.DestinationMapId;
  services_.Host->Automap().ResetForSession();
  services_.Quests->RefreshCitizenDialogueContext();
  if (services_.Player != nullptr) services_.Player->SynchronizePlayerTransformProjection();
  services_.Host->SynchronizeCanonicalPlayerState();
  services_.Host->RefitWorldViewport();
  // The map is closed before the quest events and the intro, so this close cannot hit a panel they
  // open.
  map.State = VuldoWorldMapStateV01::Closed;
  services_.Host->Panels().CloseSourcePanel();

  // Set before the calls that may open the story intro; if it is open,
  // PresentTravelArrivalMessages returns and the lines stay here for a later call.
  pending_arrival_ = std::move(arrival);
  services_.Quests->Dispatch("PlayerTraveled", result.LocationId, result.MapId, result.LevelId);
  TellQuestsOfArrival(*services_.Quests, result);
  if (services_.TryBeginStoryLocationIntro) services_.TryBeginStoryLocationIntro(result.LocationId);
  PresentTravelArrivalMessages();
  session.Status = "WORLD TRAVEL ARRIVAL — " + destination.DisplayName();
}

// Call after a commit has moved the clock: the rest camp's copy of the time is updated before the
// host presents it. Requires a running game.
void WorldTravel::RefreshWorldClockPresentation() {
  GameSession& session = *services_.Session;
  session.game->MirrorWorldTimeToRestCamp();
  services_.Host->ApplyCurrentWorldClockPresentation();
}

void WorldTravel::PresentTravelArrivalMessages() {
  if (!pending_arrival_ || services_.Host->Panels().IsOpen(PanelId::StoryIntro)) return;
  std::string joined;
  for (const std::string& line : *pending_arrival_) {
    services_.Host->AddSystemMessage(line, ArrivalMessageTicks);
    // Blank lines are still sent as messages but left out of the notice: "A", "" and "B" give
    // three messages and one notice with A and B parted by an empty line.
    if (IsBlank(line)) continue;
    if (!joined.empty()) joined += "\n\n";
    joined += line;
  }
  // Cleared after the loop that reads it and before the notice is shown, so the same lines are not
  // presented twice.
  pending_arrival_.reset();
  if (!joined.empty()) services_.Host->ShowSourceBuildingNotice(joined);
}

bool WorldTravel::RunDeferredQuestTravel() {
  if (deferred_location_id_.empty()) return false;
  // Emptied before the journey runs, so a failure is not retried on the next call.
  const std::string location_id = std::exchange(deferred_location_id_, {});
  try {
    // The lookup and the state check in ExecuteWorldTravel throw outside its own try; this catch
    // reports them the same way.
    ExecuteWorldTravel(services_.Locations->Require(location_id), false);
  } catch (const Error& error) {
    services_.Session->Status = "WORLD TRAVEL FAILED: " + error.Message();
    services_.Host->AddSystemMessage(MadeForAnotherWorld(error.Message()) ? AnotherWorldPlaceText
                                                                          : TravelFailed);
  }
  // True means a deferred journey was taken up, even if it failed.
  return true;
}

// Drops both waiting values, so neither a deferred journey nor arrival lines carry over into
// another session.
void WorldTravel::ResetForSession() {
  deferred_location_id_.clear();
  pending_arrival_.reset();
}

}  // namespace vuldo
