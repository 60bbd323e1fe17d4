/*
 * Turns the player's touch on a door, stair, exit or gate into a change of map.
 * TryActivateMapTransition checks the touch, locks input, pauses the simulation and starts the
 * ActivateMapTransition routine, which waits one frame, runs the handler for the transition's kind
 * and commits the new map. A guard made before that wait gives control back after success and
 * failure alike. The session's transitionInProgress flag holds off a second touch meanwhile, and
 * the session and character generation ids taken at the start tell the routine whether its game is
 * still the running one.
 */
#include "shell/world/transition_director.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/containers/scope_guard.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/numbers/rounding.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "engine/scene/component.h"
#include "gameplay/body/inspection_names.h"
#include "gameplay/body/player_rig.h"
#include "gameplay/controller/player_placing.h"
#include "gameplay/trade/lockpicks.h"
#include "maps/model/map_ids.h"
#include "maps/model/transitions.h"
#include "maps/state/shift_gate.h"
#include "maps/state/transition_traces.h"
#include "newgame/game_state.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_host.h"
#include "shell/save_slots.h"
#include "shell/session_interfaces.h"
#include "shell/world/map_router.h"
#include "shell/world/street_ahead.h"
#include "shell/world/world_flow_host.h"
#include "source/coordinate_bridge.h"
#include "world/calendar/world_clock.h"

namespace vuldo {
namespace {

namespace Vocabulary = VuldoMapTransitionVocabularyV01;
using Trace = VuldoSettlementTransitionTraceV01;
namespace gate_identity = VuldoStartingDungeonShiftGateIdentityV01;

// Both ids must match. The kind is not looked at, so the routine tests this before it chooses a
// handler by kind.
bool IsShiftGate(const VuldoMapTransitionTriggerBindingV01& binding) {
  return binding.TransitionId == gate_identity::TransitionId &&
         binding.DestinationId == gate_identity::DestinationAlgorithmId;
}

}  // namespace

// Fails at once when a required service is absent. Player, Rig, Street and the two building name
// callbacks may be absent and are tested where they are used.
TransitionDirector::TransitionDirector(Services services) : services_(services) {
  RequireArgument(services_.Session != nullptr, "session");
  RequireArgument(services_.Loader != nullptr, "loader");
  RequireArgument(services_.Router != nullptr, "router");
  RequireArgument(services_.Host != nullptr, "host");
  RequireArgument(services_.RoutineOwner != nullptr, "routine owner");
  RequireArgument(static_cast<bool>(services_.PalaceClosedNotice), "palace closed notice");
}

// Throws without a running game, so code that may run without one, such as
// IsFinalCastrelPalaceEntrance, tests Session->game first.
VuldoNewGameStateV01& TransitionDirector::Game() const {
  RequireOperation(services_.Session->game != nullptr, "WORLD_FLOW_GAME_REQUIRED");
  return *services_.Session->game;
}

std::uint64_t TransitionDirector::GameSerial() const {
  return services_.Session->game
             ? static_cast<std::uint64_t>(services_.Session->Transient.GameSessionGenerationId())
             : 0;
}

// --- Shared operations ---

std::string TransitionDirector::BuildingEnteredMessage(std::string_view building_name) {
  // "Brannock's Wares" gains a full stop, "Who's There?" stays as it is, and a blank name gives an
  // empty string, not a lone stop.
  std::string text(Trim(building_name));
  if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
  return text;
}

std::string TransitionDirector::ProjectBuildingAccessMessage(const VuldoBuildingAccessDecisionV01& decision) {
  static constexpr std::pair<std::string_view, std::string_view> messages[] = {
      {"CLOSED_BY_TIME_POLICY", "CLOSED"},
      {"ORDINARY_LOCKED", "LOCKED"},
      {"KEY_REQUIRED", "KEY REQUIRED"},
      {"SPECIAL_ACCESS_RESTRICTED", "ENTRY RESTRICTED"},
      {"NONENTERABLE_SOURCE_STRUCTURE", "That structure cannot be entered."},
      {"UNRESOLVED_FAIL_CLOSED", "That passage cannot be entered."},
  };
  for (const auto& [outcome, message] : messages)
    if (decision.Outcome == outcome) return std::string(message);
  // The table holds refusals only, so call this once AllowsEntry() has returned false. A new
  // refusal outcome needs its own row, or the touch ends in this error.
  throw Error(ErrorKind::InvalidOperation, "BUILDING_ACCESS_MESSAGE_OUTCOME_INVALID:" + decision.Outcome);
}

// Joins a closed sentence and an hours sentence. With hours A to B, the name "mages guild" and a
// matching family word give "The Mages Guild is closed. It is open from A to B."; without a name
// the text is "Closed. Open from A to B."
std::string TransitionDirector::ClosedBuildingMessage(const VuldoBuildingAccessBindingV01& binding,
                                                      const VuldoBuildingAccessDecisionV01& decision,
                                                      std::optional<std::string_view> building_name) {
  const bool named = building_name && !IsBlank(*building_name);
  const bool closed_today = decision.Reason == "SOURCE_EQUIPMENT_CALENDAR_CLOSURE_DAY_199";
  std::string subject = named ? std::string(Trim(*building_name)) : std::string();
  // A building known only by its family's word ("Mages Guild", "Temple") is "the" one; a name of its own
  // ("Brannock's Wares") stands as it is.
  if (const std::optional<std::string_view> word =
          VuldoInspectionNamesV01::BuildingFamilyWord(binding.BuildingFamily);
      named && word && EqualsIgnoreCase(subject, *word))
    subject = fmt::format("The {}", *word);
  std::string text = named ? subject + " is closed" : std::string("Closed");
  text += closed_today ? " today." : ".";
  // One missing bound is enough to leave the hours out; the dereferences below rely on this test.
  if (!binding.OpeningMinuteOfDay || !binding.ClosingMinuteOfDay) return text;
  const std::string hours =
      fmt::format("from {} to {}", VuldoOriginalWorldClockRuntimeV01::FormatTime(*binding.OpeningMinuteOfDay),
                  VuldoOriginalWorldClockRuntimeV01::FormatTime(*binding.ClosingMinuteOfDay));
  // The usual hours do not hold on the closure day, so they are told for other days.
  if (closed_today) return fmt::format("{} It is open {} on other days.", text, hours);
  return fmt::format("{} {} {}.", text, named ? "It is open" : "Open", hours);
}

std::string TransitionDirector::TransitionCellId(std::string_view level_id, std::int32_t x, std::int32_t y) {
  RequireOperation(!IsBlank(level_id) && x >= 0 && y >= 0, "INTERIOR_TRANSITION_CELL_INVALID");
  return fmt::format("{}:cell:{:02}:{:02}", level_id, x, y);
}

// For level "L", the id "L:transition:door:3:12" leaves "door", "3" and "12" after the prefix, and
// the result is "L:cell:03:12".
std::string TransitionDirector::TransitionCellId(std::string_view level_id, std::string_view transition_id) {
  const std::string prefix = std::string(level_id) + ":transition:";
  RequireOperation(!IsBlank(level_id) && transition_id.starts_with(prefix), "INTERIOR_TRANSITION_ID_INVALID");
  // After the prefix: the kind word, then the cell's x and y.
  const std::vector<std::string_view> parts = Split(transition_id.substr(prefix.size()), ':');
  // The coordinates are read from the end, so further fields may stand before them. At least three
  // parts ensure that the kind word is never taken for x.
  RequireOperation(parts.size() >= 3, "INTERIOR_TRANSITION_ID_INVALID");
  const std::optional<std::int32_t> x = TryParseInteger<std::int32_t>(parts[parts.size() - 2]);
  const std::optional<std::int32_t> y = TryParseInteger<std::int32_t>(parts.back());
  RequireOperation(x && y && *x >= 0 && *y >= 0, "INTERIOR_TRANSITION_COORDINATES_INVALID");
  return TransitionCellId(level_id, *x, *y);
}

std::string TransitionDirector::SourceCellId(std::string_view level_id, VuldoMapPositionV01 position) {
  RequireOperation(!IsBlank(level_id) && position.X >= 0 && position.Y >= 0,
                   "INTERIOR_RETURN_SOURCE_POSITION_INVALID");
  return TransitionCellId(level_id, VuldoCoordinateBridgeV01::VuldoUnitsToCell(position.X),
                          VuldoCoordinateBridgeV01::VuldoUnitsToCell(position.Y));
}

std::int32_t TransitionDirector::HeadingOfYaw(float yaw_degrees) {
  double yaw = static_cast<double>(yaw_degrees);
  // Floor, unlike truncation, also brings negative angles into range: for -90 it gives -1, so the
  // yaw becomes 270 and the heading 384.
  yaw -= 360.0 * std::floor(yaw / 360.0);
  yaw = std::clamp(yaw, 0.0, 360.0);
  // A yaw of 359.9 scales to about 511.86 and rounds to 512, which the mask turns into 0, the same
  // heading as a yaw of 0.
  return static_cast<std::int32_t>(RoundHalfToEven(yaw * 512.0 / 360.0)) & 511;
}

// The answer depends on the campaign's progress as well as on the door, so it is worked out at
// each use and not stored. The missing game is tested before Game(), which would throw.
bool TransitionDirector::IsFinalCastrelPalaceEntrance(const VuldoMapTransitionRuntimeV01& transition) const {
  const VuldoMapTransitionTriggerBindingV01& binding = transition.Binding();
  if (!binding.BuildingAccess || services_.Session->game == nullptr) return false;
  const VuldoMainCampaignRuntimeStateV01& campaign = Game().QuestRuntime().MainCampaign;
  return VuldoQuestPalaceMapCompilerV01::IsCastrelCityPalaceEntrance(
      services_.Loader->CurrentMapId(), binding.TransitionId, binding.DestinationId, binding.SourceAssetId,
      binding.BuildingAccess->BuildingInstanceId, binding.BuildingAccess->BuildingFamily,
      campaign.CastrelPalaceRevealed && !campaign.CampaignComplete);
}

void TransitionDirector::ClearDepartedMapDescriptiveText() {
  // The quests' presentation of the descriptive texts drops what the departed map or level queued, and its
  // riddle, in the first frame on the new one.
}

bool TransitionDirector::KeepsView(const VuldoMapTransitionRuntimeV01& transition) {
  const VuldoMapTransitionTriggerBindingV01& binding = transition.Binding();
  const std::string& current = services_.Loader->CurrentMapId();
  // A street still partly built does not count as ready, since the load would have to finish it
  // within the transition's frame.
  if (binding.Kind == Vocabulary::InteriorExit)
    return services_.Street != nullptr && services_.Street->Ready(current);
  if (binding.Kind != Vocabulary::InteriorEnter || !binding.BuildingAccess) return false;
  // A building of a settlement: its interior is small and built within the frame. A door of the
  // wilderness compiles its interior first, and the final palace is a map of its own.
  if (VuldoWildernessProductRuntimeV01::TryParseMapId(current).has_value()) return false;
  return !IsFinalCastrelPalaceEntrance(transition);
}

// Compares addresses with the current generator's records, so a transition kept from a replaced
// map is not current even if its ids match. Without a generator or a transition set nothing is
// current.
bool TransitionDirector::IsCurrentTransition(const VuldoMapTransitionRuntimeV01& transition) const {
  NormalizedMapPrismGenerator* generator = services_.Loader->CurrentGenerator();
  if (generator == nullptr) return false;
  const NormalizedMapTransitionSet* transitions = TransitionSetOf(*generator);
  if (transitions == nullptr) return false;
  for (const NormalizedMapTransitionRecord& record : transitions->Transitions())
    if (record.Runtime.Get() == &transition) return true;
  return false;
}

// --- The sink ---

bool TransitionDirector::IsMapTransitionEntrant(const engine::Collider& collider) {
  if (services_.Rig == nullptr) return false;
  return VuldoMapTransitionRuntimeV01::IsOwnedByCanonicalPlayerHierarchy(&services_.Rig->GetNode(),
                                                                         &collider);
}

// True means that the routine has been started, not that the map has changed; a later failure is
// reported by the routine itself. False leaves the player in play on the current map.
bool TransitionDirector::TryActivateMapTransition(VuldoMapTransitionRuntimeV01& transition,
                                                  const engine::Collider& collider) {
  GameSession& session = *services_.Session;
  VuldoProductionMapLoaderV01& loader = *services_.Loader;
  // The flag stays set until the routine's closing step, so contact reported again during the wait
  // starts no second routine.
  if (session.transitionInProgress || session.game == nullptr) return false;
  if (loader.CurrentGenerator() == nullptr || services_.Player == nullptr || services_.Rig == nullptr)
    return false;
  if (session.ScreenState != VuldoGameStartScreenV01::Gameplay || services_.Host->Panels().AnyOpen())
    return false;
  if (!IsMapTransitionEntrant(collider) || !transition.Trigger().Armed() || !IsCurrentTransition(transition))
    return false;
  const VuldoMapTransitionTriggerBindingV01& binding = transition.Binding();
  // A map can hold several levels, so a transition of the current map may still belong to a level
  // that the player is not on.
  if (binding.LevelId != loader.CurrentLevelId()) return false;

  VuldoNewGameStateV01& game = Game();
  if (IsFinalCastrelPalaceEntrance(transition) && !game.QuestRuntime().MainCampaign.CastrelPalaceRevealed) {
    session.Status = "CASTREL PALACE ENTRY RESTRICTED — MAIN CAMPAIGN GATE";
    services_.Host->AddSystemMessage("ENTRY RESTRICTED");
    return false;
  }

  bool lockpick_authorized = false;
  if (binding.BuildingAccess) {
    const std::int64_t minutes = game.Universal.WorldMap.WorldMinutes;
    const VuldoBuildingAccessDecisionV01 decision = transition.EvaluateBuildingAccess(minutes);
    const bool can_lockpick =
        VuldoBuildingAccessPolicyRuntimeV01::CanAttemptLockpick(*binding.BuildingAccess, minutes);
    // Consumed only where a lockpick attempt is possible, so that the single use is not spent on
    // another kind of refusal. The result is passed on to the routine because it cannot be
    // consumed twice.
    if (can_lockpick) lockpick_authorized = transition.ConsumeOneShotBuildingLockpickAuthorization();
    if (!decision.AllowsEntry() && !lockpick_authorized) {
      if (can_lockpick) {
        // The lock's difficulty is rolled for a character the runtime holds; the refusal stands either way.
        try {
          services_.Locks->ObserveOrdinaryLockedBuilding(&transition);
        } catch (const Error& error) {
          LogWarning("BUILDING_LOCK_OBSERVATION_SKIPPED:" + error.Message());
        }
      }
      session.Status = decision.Outcome + " — " + binding.TransitionId;
      const bool closed = decision.Outcome == VuldoBuildingAccessOutcomeV01::ClosedByTimePolicy;
      if (closed && binding.BuildingAccess->SourceTypeCode == 1) {
        services_.Host->ShowSourceBuildingNotice(services_.PalaceClosedNotice());
      } else if (closed) {
        // The bare word names neither the building nor when it opens, so the player is told both.
        const std::optional<std::string> name =
            services_.BuildingNameOf ? services_.BuildingNameOf(decision.BuildingInstanceId) : std::nullopt;
        services_.Host->AddSystemMessage(ClosedBuildingMessage(*binding.BuildingAccess, decision, name));
      } else {
        services_.Host->AddSystemMessage(ProjectBuildingAccessMessage(decision));
      }
      // Nothing has been locked or paused yet, so a refusal has nothing to undo.
      return false;
    }
  }

  if (IsShiftGate(binding)) {
    // The trace begins before the load, while CurrentMapId() still names the source map; the
    // routine later completes it or marks it failed.
    Trace& trace = Trace::Current();
    trace.Begin(loader.CurrentMapId());
    trace.Enter(Trace::Phase01);
    trace.Pass(Trace::Phase01);
  }
  // From here on the session is locked, and only the routine's closing step unlocks it. A return
  // added between here and Start would leave the player stuck.
  session.transitionInProgress = true;
  session.transitionKeepsView = KeepsView(transition);
  services_.Host->ApplySimulationPause(true);
  session.InputState = VuldoGameplayInputStateV03::TransitionInputLocked;
  services_.Host->EnterAttackBoundary();
  session.ScreenState = VuldoGameStartScreenV01::Transition;
  session.Status = "MAP TRANSITION — " + binding.TransitionId;
  // The routine gets a handle, not a reference, because it resumes a frame later, when the
  // transition may be gone. The generation ids let it notice a changed game in the same way.
  routines_.Start(*services_.RoutineOwner,
                  ActivateMapTransition(engine::Handle<VuldoMapTransitionRuntimeV01>(transition),
                                        session.Transient.GameSessionGenerationId(),
                                        session.Transient.CharacterGenerationId(), lockpick_authorized));
  return true;
}

engine::Routine TransitionDirector::ActivateMapTransition(
    engine::Handle<VuldoMapTransitionRuntimeV01> transition, std::int64_t expected_session,
    std::int64_t expected_character, bool lockpick_authorized) {
  GameSession& session = *services_.Session;
  // The load destroys the transition, so later steps read this copy. If the handle is already
  // empty, the copy stays at its defaults and the test after the wait reports the loss.
  VuldoMapTransitionTriggerBindingV01 binding;
  if (VuldoMapTransitionRuntimeV01* live = transition.Get()) binding = live->Binding();
  // A copy, since CurrentMapId() changes with the load; the failure path compares against it to
  // see whether the old map still stands.
  const std::string source_map_id = services_.Loader->CurrentMapId();
  bool open_world_map = false;
  // Set once a building of a settlement has been entered, so that its name is told when the citizens'
  // context knows the building.
  bool entered_building = false;
  // The captured locals are declared before the guard and so are destroyed after it, which keeps
  // these references valid when it runs.
  const auto closing = [this, &session, &open_world_map, &entered_building, &transition, expected_session,
                        expected_character] {
    // Nothing is handed back once the director or the session goes.
    if (routines_.Dropping()) return;
    // Both flags are cleared before the generation test, so that a changed session is not left
    // with a transition in progress.
    session.transitionInProgress = false;
    session.transitionKeepsView = false;
    if (!session.Transient.IsCurrent(expected_session, expected_character) || session.game == nullptr) return;
    try {
      session.ScreenState = VuldoGameStartScreenV01::Gameplay;
      services_.Host->Panels().CloseSourcePanel();
      // Comes before the name lookup, because BuildingName has an answer only once the citizens'
      // context is bound to the building.
      services_.Quests->RefreshCitizenDialogueContext();
      if (entered_building && services_.BuildingName)
        if (const std::optional<std::string> name = services_.BuildingName(); name && !IsBlank(*name))
          services_.Host->AddSystemMessage(BuildingEnteredMessage(*name));
      services_.Host->RefitWorldViewport();
      services_.Host->ApplySimulationPause(false);
      if (open_world_map) {
        // If the exit still exists, it is armed again so that it can be used once more after the
        // world map is closed.
        if (VuldoMapTransitionRuntimeV01* live = transition.Get()) live->RearmAfterFailedActivation();
        services_.Host->Panels().TogglePanel(PanelId::WorldMap);
      }
    } catch (const Error& error) {
      LogError("MAP_TRANSITION_CLOSING_FAILED:" + error.Message());
    }
  };
  const ScopeGuard guard(closing);
  // Gives the first frame a chance to be drawn before the load. The guard already exists, so
  // stopping the routine during this wait still runs the closing step.
  co_await engine::NextFrame();

  try {
    // The game may have ended or been replaced during the wait. Leaving here still runs the
    // closing step, which repeats the generation test.
    if (!session.Transient.IsCurrent(expected_session, expected_character) || session.game == nullptr ||
        services_.Player == nullptr)
      co_return;
    VuldoMapTransitionRuntimeV01* live = transition.Get();
    RequireOperation(live != nullptr, "MAP_TRANSITION_RUNTIME_LOST");
    if (IsShiftGate(binding)) {
      ActivateStartingDungeonShiftGate(binding.TransitionId);
    } else if (binding.Kind == Vocabulary::LevelUp || binding.Kind == Vocabulary::LevelDown) {
      ActivateLevelTransition(*live);
    } else if (binding.Kind == Vocabulary::DungeonExit) {
      ActivateFixedStoryDungeonExit(*live);
      open_world_map = true;
    } else if (binding.Kind == Vocabulary::InteriorEnter) {
      // The palace shares its kind with ordinary doors, so it is told apart first. It leaves
      // entered_building false, and no building name is announced for it.
      if (IsFinalCastrelPalaceEntrance(*live))
        ActivateFinalCastrelPalaceEnter(*live);
      else {
        ActivateInteriorEnter(*live, lockpick_authorized);
        entered_building = true;
      }
    } else if (binding.Kind == Vocabulary::InteriorExit) {
      ActivateInteriorExit(*live);
    } else {
      // An unknown kind is handled like any failed load: the catch below tells the player and arms
      // the transition again.
      throw Error(ErrorKind::InvalidOperation, "TRANSITION_KIND_PRODUCT_ROUTE_UNBOUND:" + binding.Kind);
    }
    ClearDepartedMapDescriptiveText();
    // Reached only when the handler has not thrown, so a refused load is not counted.
    ++accepted_transition_sequence_;
    services_.Player->SynchronizePlayerTransformProjection();
    services_.Host->SynchronizeCanonicalPlayerState();
    CommitCurrentMap(*services_.Session, *services_.Loader, *services_.Host);
    // Runs after CommitCurrentMap, since the loader, the world state and the bound map must by
    // then all name the destination. A mismatch is treated as a failed transition.
    if (Trace& trace = Trace::Current(); trace.Active()) {
      trace.Enter(Trace::Phase17);
      const std::string destination = trace.DestinationMapId();
      RequireOperation(session.game != nullptr && services_.Loader->CurrentMapId() == destination &&
                           session.game->Universal.WorldRuntime.CurrentMapId == destination &&
                           services_.BoundMapId() == destination,
                       "SHIFT_GATE_POST_COMMIT_DESTINATION_OWNERSHIP_LOST");
      trace.Pass(Trace::Phase17);
      trace.Complete();
    }
  } catch (const Error& error) {
    // An error can come after the handler has returned and these were set, for example from
    // CommitCurrentMap. Clearing them keeps the closing step from opening the world map or naming
    // a building.
    open_world_map = false;
    entered_building = false;
    Trace::Current().Fail(error, false);
    LogError("SHIFT_GATE_TRANSITION_FAILED:" + detail::ErrorChainText(error));
    session.Status = "TRANSITION FAILED: " + error.Message();
    services_.Host->AddSystemMessage(MadeForAnotherWorld(error.Message()) ? AnotherWorldPlaceText
                                                                          : PassageRefused);
    VuldoMapTransitionRuntimeV01* live = transition.Get();
    // Armed again only while both the loader and the world state still name the source map. After
    // a failure past that point the old transition is no longer the one to use.
    if (live != nullptr && services_.Loader->CurrentGenerator() != nullptr && session.game != nullptr &&
        services_.Loader->CurrentMapId() == source_map_id &&
        session.game->Universal.WorldRuntime.CurrentMapId == source_map_id && IsCurrentTransition(*live))
      live->RearmAfterFailedActivation();
  }
}

}  // namespace vuldo
