// Loads that no transition starts: the return from the final palace to the capital once the campaign is
// complete, and the development build's review of any registered map and arrival there.
#include <algorithm>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "base/log/log.h"
#include "gameplay/controller/player_placing.h"
#include "maps/model/map_ids.h"
#include "maps/settlements/exact_source_index.h"
#include "maps/state/transition_traces.h"
#include "newgame/game_state.h"
#include "scene/loader/map_loader.h"
#include "shell/frame/automap_tracker.h"
#include "shell/game_session.h"
#include "shell/panels/panel_host.h"
#include "shell/session_interfaces.h"
#include "source/world/world_locations.h"

#include "shell/world/map_router.h"
#include "shell/world/transition_director.h"
#include "shell/world/world_flow_host.h"

namespace vuldo {
namespace {

namespace palace = VuldoQuestPalaceMapCompilerV01;

// An id the registry does not list gives false. An interior's own id is one such case, and
// ArrivalLocationOf then looks for the settlement around it.
bool IsLocation(const VuldoWorldLocationRegistryV02& registry, std::string_view location_id) {
  return std::ranges::any_of(registry.Locations,
                             [&](const auto& place) { return place.LocationId == location_id; });
}

}  // namespace

// Asks only, and changes nothing. TryBeginMainQuestEndingReturn uses it to decide whether to
// start, and RunEndingReturn uses it again as its precondition. Without a game or a player the
// answer is false rather than an error.
bool TransitionDirector::MainQuestEndingReturnRequired() const {
  const GameSession& session = *services_.Session;
  if (session.game == nullptr || services_.Player == nullptr) return false;
  const VuldoNewGameStateV01& game = *session.game;
  if (!game.QuestRuntime().MainCampaign.CampaignComplete) return false;
  const VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  // The loader's map and the map recorded in the world state must both be the palace, so a state
  // in which only one of them names it starts nothing.
  if (services_.Loader->CurrentMapId() != palace::MapId || world.CurrentMapId != palace::MapId) return false;
  const auto state = world.Maps.find(std::string(palace::MapId));
  // The marker in the palace's saved state is what makes the return happen once: RunEndingReturn
  // writes it after the city has loaded, and from then on this is false. A palace with no saved
  // state also gives false.
  return state != world.Maps.end() &&
         !state->second.TransitionStateById.contains(std::string(EndingReturnMarker));
}

// True means that a transition is under way, whether this call started it or found one running.
// False means that no return is needed, or that it has already failed in this game.
bool TransitionDirector::TryBeginMainQuestEndingReturn() {
  GameSession& session = *services_.Session;
  // A failed return leaves the marker unwritten, so the requirement stays true. The remembered
  // game serial is what stops each further call from starting the same failing load again.
  if (!MainQuestEndingReturnRequired() || failed_ending_return_game_ == GameSerial()) return false;
  if (session.transitionInProgress) return true;
  // The flag, the pause and the input lock are set before the routine starts, because the routine
  // first waits a frame. A second call during that wait finds the flag and stops at the check
  // above.
  session.transitionInProgress = true;
  services_.Host->ApplySimulationPause(true);
  session.InputState = VuldoGameplayInputStateV03::TransitionInputLocked;
  session.ScreenState = VuldoGameStartScreenV01::Transition;
  session.Status = "RETURNING TO CASTREL CITY";
  // The serial is taken now and handed over by value, so the routine can tell after its wait
  // whether the game it was started for is still the one in play.
  routines_.Start(*services_.RoutineOwner, ReturnFromMainQuestEnding(GameSerial()));
  return true;
}

// Waits one frame, runs the load to its end without suspending again, and reopens play through a
// scope guard whether the load passed or failed.
engine::Routine TransitionDirector::ReturnFromMainQuestEnding(std::uint64_t expected_game) {
  GameSession& session = *services_.Session;
  co_await engine::NextFrame();
  // If the game changed during the wait, the routine leaves before the guard exists, so it does
  // not touch the flags, screen or pause of the game that took its place.
  if (GameSerial() != expected_game) co_return;
  // Reopens play at the end of the routine. It does nothing when the routines are being dropped or
  // the game has changed, since the session's state is then no longer this routine's to set.
  const auto closing = [this, &session, expected_game] {
    if (routines_.Dropping() || GameSerial() != expected_game) return;
    session.transitionInProgress = false;
    session.ScreenState = VuldoGameStartScreenV01::Gameplay;
    // The guard runs this while the scope is being left, where an exception must not escape, so an
    // Error ends in the log. The flag and the screen state are set before the try and hold even
    // when a host call throws.
    try {
      services_.Host->Panels().CloseSourcePanel();
      services_.Host->RefitWorldViewport();
      services_.Host->ApplySimulationPause(false);
    } catch (const Error& error) {
      LogError("MAIN_QUEST_ENDING_CLOSING_FAILED:" + error.Message());
    }
  };
  const ScopeGuard guard(closing);
  try {
    RunEndingReturn();
  } catch (const Error& error) {
    // Recorded by serial and not as a plain flag, so that a failure in one game does not block the
    // return in a game with another serial.
    failed_ending_return_game_ = expected_game;
    LogError("MAIN_QUEST_ENDING_RETURN_FAILED:" + detail::ErrorChainText(error));
    session.Status = "ENDING RETURN FAILED: " + error.Message();
    services_.Host->AddSystemMessage(EndingReturnFailedMessage);
  }
}

// Does the return in one go: it saves the palace, loads the city, and only after a passed load
// changes the world map, the return context and the marker. Failures are thrown as Error, and
// ReturnFromMainQuestEnding turns them into a log line and a message to the player.
void TransitionDirector::RunEndingReturn() {
  // Checked again because a frame has passed since TryBeginMainQuestEndingReturn looked.
  RequireOperation(MainQuestEndingReturnRequired(), "MAIN_QUEST_ENDING_RETURN_STATE_REQUIRED");
  VuldoNewGameStateV01& game = Game();
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  // The palace's state has to be taken before the load replaces the map. The marker is later added
  // to the palace's entry in the same world state.
  services_.Loader->CaptureCurrentState(world);
  MapLoadOrder order;
  order.MapId = palace::CastrelCityMapId;
  const VuldoProductionMapLoadResultPrismV01 result = services_.Router->Load(world, order);
  // A pass alone is not enough: the result must also name the city, and the unload must have left
  // nothing behind. A throw here comes before the marker is written.
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass &&
                       result.MapId == palace::CastrelCityMapId && result.UnloadResidueCount == 0,
                   "MAIN_QUEST_ENDING_CITY_LOAD_FAILED");
  services_.Audio->ClearTransientSounds();
  game.Universal.WorldMap.CurrentLocationId = result.LocationId;
  game.Universal.WorldMap.State = VuldoWorldMapStateV01::Closed;
  services_.Session->loadedWorldMapId = result.MapId;
  services_.Host->Automap().ResetForSession();
  ClearDepartedMapDescriptiveText();

  // Entering the palace by its door kept a return context under the palace's id, which
  // ActivateInteriorExit would use up. The player has left without that door, so the context is
  // removed here.
  world.ReturnContextByDestinationMapId.erase(std::string(palace::MapId));
  VuldoPersistentMapStateV01& palace_state = world.Maps.at(std::string(palace::MapId));
  // The value has the same form as the ones the interior transitions write: the prefix followed by
  // the id of the map that was reached. Only the key's presence matters to
  // MainQuestEndingReturnRequired.
  palace_state.TransitionStateById.insert_or_assign(
      std::string(EndingReturnMarker), "LAST_COMMITTED:" + std::string(palace::CastrelCityMapId));
  // The sequence goes up with each change to a map's state, so a write to TransitionStateById has
  // to raise it too.
  ++palace_state.MutationSequence;
  // The world state is checked once the erased context and the marker are both in place, and
  // before the quests, the player and the host work from it.
  world.Validate();

  services_.Quests->RefreshCitizenDialogueContext();
  services_.Player->SynchronizePlayerTransformProjection();
  services_.Host->SynchronizeCanonicalPlayerState();
  CommitCurrentMap(*services_.Session, *services_.Loader, *services_.Host);
  TellQuestsOfArrival(*services_.Quests, result);
  services_.Session->Status = "RETURNED TO CASTREL CITY";
  // Counted last, so a return that throws at an earlier step is not counted as accepted.
  ++accepted_transition_sequence_;
}

// --- The development review ---

void TransitionDirector::SetAtlasReviewInterfaceOpen(bool open) {
  RequireOperation(services_.Development, "ATLAS_REVIEW_DEVELOPMENT_BUILD_REQUIRED");
  GameSession& session = *services_.Session;
  // Only opening depends on the state of play. Closing goes ahead in a development build whatever
  // the screen, so the pause can be lifted again.
  if (open)
    RequireOperation(session.ScreenState == VuldoGameStartScreenV01::Gameplay && session.game != nullptr &&
                         !session.transitionInProgress,
                     "ATLAS_REVIEW_GAMEPLAY_STATE_REQUIRED");
  // This flag keeps the two development loads apart: TryLoadAtlasReviewMap needs it set, and
  // TryArriveAtMap needs it clear.
  atlas_review_open_ = open;
  services_.Host->EnterClassicInputState();
  services_.Host->EnterAttackBoundary();
  services_.Host->ApplySimulationPause(open);
  session.Status = open ? "DEVELOPMENT ATLAS REVIEW OPEN" : "DEVELOPMENT ATLAS REVIEW CLOSED";
}

// Loads a map for looking at only. Unlike TryArriveAtMap, it does not commit the map, tell the
// quests of an arrival or raise the transition count. A refusal fills only `result_text`; a load
// that was tried also sets the session's status.
bool TransitionDirector::TryLoadAtlasReviewMap(std::string_view map_id,
                                               std::optional<std::string_view> level_id,
                                               std::optional<std::string_view> arrival_id,
                                               std::optional<VuldoMapPositionV01> explicit_point,
                                               std::string& result_text) {
  GameSession& session = *services_.Session;
  if (!services_.Development) {
    result_text = "ATLAS LOAD DENIED — DEVELOPMENT BUILD REQUIRED";
    return false;
  }
  if (!atlas_review_open_ || session.game == nullptr ||
      session.ScreenState != VuldoGameStartScreenV01::Gameplay || session.transitionInProgress) {
    result_text = "ATLAS LOAD DENIED — REVIEW INTERFACE NOT ACTIVE";
    return false;
  }
  try {
    MapLoadOrder order;
    order.MapId = std::string(map_id);
    // An absent level, arrival or point leaves that field of the order as it was constructed.
    if (level_id) order.LevelId = std::string(*level_id);
    if (arrival_id) order.ArrivalId = std::string(*arrival_id);
    order.ExplicitPoint = explicit_point;
    const VuldoProductionMapLoadResultPrismV01 result = LoadForDevelopment(order, false);
    result_text =
        "ATLAS LOAD PASS — " + result.MapId + " / " + result.LevelId + " / " + result.ArrivalAnchorId;
    session.Status = result_text;
    return true;
  } catch (const Error& error) {
    result_text = "ATLAS LOAD FAILED — " + error.Message();
    session.Status = result_text;
    return false;
  }
}

// Brings the player to a map as real play would, with the quests told and the story intro offered.
// It needs the review to be closed, and reports refusals and failures in the same way as the
// review load.
bool TransitionDirector::TryArriveAtMap(std::string_view map_id, std::string& result_text) {
  GameSession& session = *services_.Session;
  if (!services_.Development) {
    result_text = "ARRIVAL DENIED — DEVELOPMENT BUILD REQUIRED";
    return false;
  }
  if (atlas_review_open_ || session.game == nullptr ||
      session.ScreenState != VuldoGameStartScreenV01::Gameplay || session.transitionInProgress) {
    result_text = "ARRIVAL DENIED — PLAY REQUIRED";
    return false;
  }
  try {
    MapLoadOrder order;
    order.MapId = std::string(map_id);
    const VuldoProductionMapLoadResultPrismV01 result = LoadForDevelopment(order, true);
    // This refers to the live id, read after LoadForDevelopment has had its chance to set it. It
    // still holds the former id when the new map leads to no location.
    const std::string& location_id = Game().Universal.WorldMap.CurrentLocationId;
    services_.Audio->ClearTransientSounds();
    ClearDepartedMapDescriptiveText();
    CommitCurrentMap(*services_.Session, *services_.Loader, *services_.Host);
    ++accepted_transition_sequence_;
    TellQuestsOfArrival(*services_.Quests, result);
    // The intro callback is optional, and an empty location id has no intro to begin, so either
    // one skips the call.
    if (!location_id.empty() && services_.TryBeginStoryLocationIntro)
      services_.TryBeginStoryLocationIntro(location_id);
    result_text = "ARRIVED — " + result.MapId + " / " + result.LevelId + " / " + result.ArrivalAnchorId;
    session.Status = result_text;
    return true;
  } catch (const Error& error) {
    result_text = "ARRIVAL FAILED — " + error.Message();
    session.Status = result_text;
    return false;
  }
}

// The load shared by review and arrival. `arrival` changes only how the world map's location is
// found. It throws on failure, and both callers catch the Error and turn it into their result
// text.
VuldoProductionMapLoadResultPrismV01 TransitionDirector::LoadForDevelopment(const MapLoadOrder& order,
                                                                            bool arrival) {
  GameSession& session = *services_.Session;
  VuldoNewGameStateV01& game = Game();
  VuldoWorldRuntimeStateV01& world = game.Universal.WorldRuntime;
  services_.Loader->CaptureCurrentState(world);
  const VuldoProductionMapLoadResultPrismV01 result = services_.Router->Load(world, order);
  // Comparing with the ordered id catches a load that passed but ended on a different map.
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass &&
                       result.MapId == order.MapId && result.UnloadResidueCount == 0,
                   "ATLAS_REVIEW_PRODUCT_LOAD_POSTCONDITION_FAILED");
  session.loadedWorldMapId = result.MapId;
  // A review moves the player on the world map only to a map that is a location of its own.
  const std::string location_id = arrival ? ArrivalLocationOf(result)
                                  : IsLocation(*services_.Locations, result.LocationId) ? result.LocationId
                                                                                        : std::string();
  // An empty id leaves the world map's location alone. Reviewing an interior therefore keeps the
  // former location, while arriving in the same interior moves it to the settlement around it.
  if (!location_id.empty()) game.Universal.WorldMap.CurrentLocationId = location_id;
  services_.Host->Automap().ResetForSession();
  services_.Quests->RefreshCitizenDialogueContext();
  // The player may be absent here. The ending return has no such check because its precondition
  // already demands one.
  if (services_.Player != nullptr) services_.Player->SynchronizePlayerTransformProjection();
  services_.Host->SynchronizeCanonicalPlayerState();
  services_.Host->ApplyCurrentWorldClockPresentation();
  services_.Host->RefitWorldViewport();
  return result;
}

// Tries the map's own location first, then the settlement that holds the interior, and gives an
// empty string when neither is a registered location.
std::string TransitionDirector::ArrivalLocationOf(const VuldoProductionMapLoadResultPrismV01& result) const {
  if (IsLocation(*services_.Locations, result.LocationId)) return result.LocationId;
  // An interior is not a place of the world map: the player stands in its settlement, as on entering it
  // through its door.
  if (!services_.Settlements) return {};
  // The shared pointer keeps the index alive for the length of the lookup.
  const std::shared_ptr<const VuldoSettlementExactSourceIndexV01> index = services_.Settlements();
  if (index == nullptr) return {};
  const std::optional<VuldoSettlementInteriorInstanceV01> interior = index->TryGetInterior(result.MapId);
  // The parent id is checked against the registry as well, so the caller gets either a registered
  // location or an empty string.
  return interior && IsLocation(*services_.Locations, interior->ParentLocationId) ? interior->ParentLocationId
                                                                                  : std::string();
}

// Forgets a failed ending return, so the return can be tried again, and restarts the transition
// count. The review flag is cleared without the pause and status changes that
// SetAtlasReviewInterfaceOpen makes, so this does not lift a pause.
void TransitionDirector::ResetForSession() {
  failed_ending_return_game_ = 0;
  atlas_review_open_ = false;
  accepted_transition_sequence_ = 0;
}

}  // namespace vuldo
