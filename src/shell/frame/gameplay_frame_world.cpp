// The frame's side of the world: a game entering it, the clock's look on the map, and the world's work of
// each minute of the clock.
#include <algorithm>

#include "base/numbers/checked.h"
#include "frontend/input/control_rules.h"
#include "gameplay/actors/encounters.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/rest/rest.h"
#include "newgame/game_state.h"
#include "scene/builder/door_set.h"
#include "scene/loader/map_loader.h"
#include "settings/game_settings.h"
#include "shell/frame/canonical_player_state.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"
#include "world/weather/weather.h"

namespace vuldo {

// The order matters: effects on the character come first, then the copy of the vitals, the
// weather, the map's look and last the encounters, whose check may leave the method early. A
// session must hold a game here, since it is used without a null check.
void GameplayFrame::AdvanceWorldMinute(const VuldoOriginalWorldClockStepV01& step) {
  VuldoNewGameStateV01& game = *services_.Session->game;
  const std::int64_t start = step.StartingWorldMinutes;
  const std::int64_t end = step.EndingWorldMinutes;
  if (parts_.Rests != nullptr) {
    vuldo::Rest& rest = *parts_.Rests;
    rest.AdvanceClassDayEffects(start, end);
    // Spell effects take a length rather than two ends: a step from minute 1439 to 1441 passes 2.
    // The narrowing is checked, so a length beyond 32 bits is not silently cut.
    rest.AdvanceActorSpellEffects(CheckedNarrow<std::int32_t>(end - start));
    // Both calls above work on the character's rules state, and the runtime's player would keep
    // its earlier vitals without this copy.
    RefreshCanonicalVitalsFromRpg(game);
  }
  // Weather waits for a step that changes the day, then gets that step's whole span.
  if (step.DayChanged)
    VuldoOriginalWeatherRuntimeV01::AdvanceAcrossTime(game.Universal.WorldMap, game.Rpg, start, end);
  VuldoProductionMapLoaderV01* loader = services_.World != nullptr ? services_.World->Loader() : nullptr;
  const VuldoWorldLocationRegistryV02* locations = services_.Locations ? services_.Locations() : nullptr;
  if (loader != nullptr && locations != nullptr)
    loader->ApplyWorldClockPresentation(game.ProjectClock(*locations, services_.World->Terrain()));
  // Encounters stay at the end because the return below would skip whatever followed it.
  Encounters* encounters = parts_.Creatures ? parts_.Creatures() : nullptr;
  if (encounters == nullptr || !encounters->CanDispatchSourceEncounter()) return;
  // A step that changes the hour dispatches twice, Hour before Minute, both with the end minute. A
  // step over several hours still dispatches each kind once.
  if (step.HourChanged)
    encounters->DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01::Hour, end, false);
  encounters->DispatchSourceEncounter(VuldoRandEncounterCallbackKindV01::Minute, end, false);
}

void GameplayFrame::ApplyCurrentWorldClockPresentation() {
  VuldoNewGameStateV01* game = services_.Session->game.get();
  VuldoProductionMapLoaderV01* loader = services_.World != nullptr ? services_.World->Loader() : nullptr;
  const VuldoWorldLocationRegistryV02* locations = services_.Locations ? services_.Locations() : nullptr;
  // A loader can come only from a world, so past this check the world is not null either.
  if (game == nullptr || loader == nullptr || locations == nullptr) return;
  loader->ApplyWorldClockPresentation(game->ProjectClock(*locations, services_.World->Terrain()));
}

void GameplayFrame::EnterWorld(const VuldoGameSettingsV01& settings, bool restoring, engine::Camera* camera,
                               std::int32_t screen_width, std::int32_t screen_height) {
  // Only the address is kept, so the settings must outlive the frame's use of them.
  settings_ = &settings;
  ApplyCurrentWorldClockPresentation();
  VuldoProductionMapLoaderV01* loader = services_.World != nullptr ? services_.World->Loader() : nullptr;
  const VuldoNewGameStateV01* game = services_.Session->game.get();
  if (services_.Quests != nullptr && game != nullptr) {
    // The dialogue context is refreshed even without a loader; the arrival needs one, as the map
    // and level ids come from it.
    services_.Quests->RefreshCitizenDialogueContext();
    if (loader != nullptr)
      services_.Quests->DispatchLocationArrival(loader->CurrentMapId(),
                                                game->Universal.WorldMap.CurrentLocationId,
                                                loader->CurrentLevelId(), restoring);
  }
  // A window of 0 x 0 is kept as 1 x 1. Size and camera are stored before the refit, which takes
  // no arguments.
  screen_width_ = std::max(1, screen_width);
  screen_height_ = std::max(1, screen_height);
  camera_ = camera != nullptr ? engine::Handle<engine::Camera>(*camera) : engine::Handle<engine::Camera>();
  RefitWorldViewport();
}

std::optional<VuldoDescriptiveRiddleResultV02> GameplayFrame::CommitRiddleAnswer(
    const VuldoDescriptiveTextEntryV01& riddle, std::string_view answer) {
  VuldoNewGameStateV01* game = services_.Session->game.get();
  NormalizedMapDoorSet* scene = parts_.Doorways != nullptr ? parts_.Doorways->DoorSet() : nullptr;
  if (game == nullptr || scene == nullptr) return std::nullopt;
  const bool correct = VuldoDescriptiveTextRuntimeV01::AnswerIsCorrect(riddle, answer);
  // Every door of the chosen list is looked up before anything is committed, so a missing one
  // fails while the map state and the doors are still unchanged.
  for (const std::string& door : correct ? riddle.CorrectDoorIds : riddle.WrongDoorIds)
    RequireOperation(scene->IndexOfDoor(door) >= 0, "DESCRIPTIVE_RIDDLE_DOOR_BINDING_MISSING:{}", door);
  VuldoPersistentMapStateV01& state = game->Universal.WorldRuntime.RequireCurrent();
  const VuldoDescriptiveRiddleResultV02 result = VuldoDescriptiveTextRuntimeV01::CommitRiddleAnswer(
      riddle, {state.MapId, state.ConsumedDescriptiveEventIds}, answer);
  bool opened = false;
  for (const std::string& door : result.DoorIds) {
    const std::int32_t index = scene->IndexOfDoor(door);
    RequireOperation(index >= 0, "DESCRIPTIVE_RIDDLE_DOOR_BINDING_MISSING:{}", door);
    // This must read the door before the next line opens it. One door found shut is enough to make
    // it true for the whole answer.
    opened = opened || !scene->IsDoorOpen(index);
    scene->SetDoorOpen(index, true);
    state.DoorOpenById.insert_or_assign(door, true);
    // The scene may hold doors past the runtime's count; those are opened in the scene and the
    // saved map state only.
    if (index < parts_.Doorways->DoorCount()) {
      VuldoDoorStateV01& runtime = parts_.Doorways->RequireDoorState(index);
      runtime.Open = true;
      runtime.Locked = false;
    }
  }
  // The sequence rises by one at most, however many doors opened. A repeated answer whose doors
  // already stand open leaves it as it was.
  if (result.FirstCorrectCommit || opened) ++state.MutationSequence;
  return result;
}

}  // namespace vuldo
