/*
 * Serves the rest, level-up and death panels from the session, the gameplay runtime, the quests,
 * the audio and the commands. A rest is begun once, held here as a sequence and advanced by
 * further calls, each finished hour carrying the world clock, the effects and the weather along.
 * Many of the answers fall back to nothing, zero or an empty value when a link is null, but the
 * steps of a rest rely on the conditions that CanRest tests.
 */
#include "shell/frame/panel_worlds.h"

#include <limits>

#include "base/error.h"
#include "engine/scene/component.h"
#include "gameplay/controller/session.h"
#include "gameplay/rest/rest.h"
#include "newgame/game_state.h"
#include "scene/loader/map_loader.h"
#include "shell/frame/canonical_player_state.h"
#include "shell/game_session.h"
#include "shell/hud/message_log.h"
#include "shell/session_interfaces.h"
#include "world/calendar/canonical_world_time.h"
#include "world/weather/weather.h"

namespace vuldo {

VuldoNewGameStateV01* GameplayPanelWorlds::Game() const { return links_.Session->game.get(); }

void GameplayPanelWorlds::ResetForSession() {
  // A sequence left over from the last game would pass the check in AdvanceRestHour, which asks
  // only whether one is held.
  rest_.reset();
  descriptive_text_.clear();
}

void GameplayPanelWorlds::SetStatus(std::string_view status) { links_.Session->Status = status; }

void GameplayPanelWorlds::ShowSystemMessage(std::string_view text) {
  if (links_.Messages != nullptr) links_.Messages->AddMessage(text);
}

void GameplayPanelWorlds::ApplySimulationPause(bool paused) {
  if (links_.Pause) links_.Pause(paused);
}

// --- The rest ---

bool GameplayPanelWorlds::CanRest() const { return runtime_.Rests != nullptr && Game() != nullptr; }

// Call it only when CanRest holds, as the game and the rests are used unchecked. An empty return
// means that the sequence is under way and waits for AdvanceRestHour; a result means that it was
// complete at once.
std::optional<VuldoRestCampResultV02> GameplayPanelWorlds::BeginRest(VuldoRestModeV02 mode,
                                                                     std::int32_t hours) {
  VuldoNewGameStateV01& game = *Game();
  const VuldoGlobalRpgRegistryV01* registry = links_.Registry ? links_.Registry() : nullptr;
  RequireOperation(registry != nullptr, "REST_REGISTRY_REQUIRED");
  // The camp takes the world clock's time before the sequence is made, or the rest could start
  // from an older minute.
  game.MirrorWorldTimeToRestCamp();
  rest_.emplace(runtime_.Rests->BeginRest(*registry, game.Rpg, mode, hours, std::nullopt));
  if (!rest_->IsComplete()) return std::nullopt;
  RequireOperation(rest_->Result().has_value(), "REST_SEQUENCE_RESULT_MISSING");
  return rest_->Result();
}

bool GameplayPanelWorlds::RefusesAnyRest() {
  // The rest asks the town's rooms at the rest camp's minute, which follows the world clock.
  Game()->MirrorWorldTimeToRestCamp();
  const Rest& rest = *runtime_.Rests;
  // Either reason is enough to refuse, and the hostile check is skipped when the town already
  // refuses.
  return rest.InCityWithoutActiveInnRoom() || rest.HasHostileNearPlayer();
}

VuldoRestCampStepV01 GameplayPanelWorlds::AdvanceRestHour() {
  RequireOperation(rest_.has_value(), "ACTIVE_REST_SEQUENCE_MISSING");
  VuldoNewGameStateV01& game = *Game();
  Rest& rests = *runtime_.Rests;
  // Taken before the rest moves, because the commit below brings the world clock forward. If the
  // commit takes it from 600 to 660, the class effects and the weather both get 600 and 660.
  const std::int64_t before = game.Universal.WorldMap.WorldMinutes;
  const VuldoRestCampStepV01 step = rests.AdvanceRest(&*rest_);
  // A step that finishes no hour leaves the clock, the weather and the map's look alone, yet the
  // vitals are still refreshed after it.
  if (step.AdvancedHour) {
    rests.AdvanceActorSpellEffects(60);
    game.CommitRestTime();
    const std::int64_t after = game.Universal.WorldMap.WorldMinutes;
    // This comes after the commit because it needs the clock's new minute, while the spell effects
    // above need only the hour's 60 minutes.
    rests.AdvanceClassDayEffects(before, after);
    VuldoOriginalWeatherRuntimeV01::AdvanceAcrossTime(game.Universal.WorldMap, game.Rpg, before, after);
    // Last in the hour, so that the map is shown at the committed time.
    ApplyClockPresentation();
  }
  // The rest rules changed the character; the runtime's player follows.
  RefreshCanonicalVitalsFromRpg(game);
  return step;
}

std::string GameplayPanelWorlds::InterruptionNotice() const {
  return runtime_.Rests != nullptr ? runtime_.Rests->InterruptionNotice() : std::string();
}

void GameplayPanelWorlds::ApplyClockPresentation() {
  VuldoNewGameStateV01* game = Game();
  VuldoProductionMapLoaderV01* loader = links_.World != nullptr ? links_.World->Loader() : nullptr;
  const VuldoWorldLocationRegistryV02* locations = links_.Locations ? links_.Locations() : nullptr;
  if (game == nullptr || loader == nullptr || locations == nullptr) return;
  loader->ApplyWorldClockPresentation(game->ProjectClock(*locations, links_.World->Terrain()));
}

void GameplayPanelWorlds::DispatchPlayerRested() {
  if (links_.Quests != nullptr) links_.Quests->Dispatch(PlayerRested, "");
}

// --- The level-up ---

VuldoGlobalRpgStateV01* GameplayPanelWorlds::Rpg() {
  VuldoNewGameStateV01* game = Game();
  // The pointer reaches into the game itself: changes made through it change the character, and it
  // must not be kept after the game ends.
  return game != nullptr ? &game->Rpg : nullptr;
}

const VuldoGlobalRpgRegistryV01& GameplayPanelWorlds::Registry() const {
  const VuldoGlobalRpgRegistryV01* registry = links_.Registry ? links_.Registry() : nullptr;
  // Unlike most lookups here, a missing registry fails instead of giving an empty answer, since a
  // reference has to be returned.
  RequireOperation(registry != nullptr, "LEVEL_UP_REGISTRY_REQUIRED");
  return *registry;
}

VuldoCharacterCreationChoiceV01 GameplayPanelWorlds::SheetChoice() const {
  VuldoCharacterCreationChoiceV01 choice;
  // Without a game the choice goes back with its default values.
  if (const VuldoNewGameStateV01* game = Game()) {
    choice.Name = game->CharacterName;
    choice.RaceId = game->Rpg.RaceId;
    choice.ClassId = game->Rpg.ClassId;
    choice.SexVariant = game->SexVariant;
    choice.PortraitId = game->PortraitId;
  }
  return choice;
}

bool GameplayPanelWorlds::MayLevelUp() const {
  const VuldoNewGameStateV01* game = Game();
  // Only the gameplay component is tested for null, so whoever binds the runtime must supply the
  // record and the rests with it.
  if (runtime_.Gameplay == nullptr || game == nullptr || !runtime_.Gameplay->Enabled() ||
      !runtime_.Record->HasState())
    return false;
  // Life is asked of both the runtime's player and the character's rules, so either one showing
  // death is enough to refuse.
  return game->Dungeon.Player.Alive && game->Rpg.Health > 0 && !runtime_.Rests->HasHostileNearPlayer();
}

void GameplayPanelWorlds::RefreshVitalsFromRpg() {
  if (VuldoNewGameStateV01* game = Game()) RefreshCanonicalVitalsFromRpg(*game);
}

void GameplayPanelWorlds::EnterInputBoundary() {
  if (links_.InputBoundary) links_.InputBoundary();
}

std::int32_t GameplayPanelWorlds::InventoryItemCount() const {
  const vuldo::Session* record = runtime_.Record;
  return record != nullptr && record->HasState()
             ? static_cast<std::int32_t>(record->State->ItemRuntime.Inventory.Items.size())
             : 0;
}

std::int64_t GameplayPanelWorlds::SessionId() const {
  return links_.Session->Transient.GameSessionGenerationId();
}

AttributeTracePoints& GameplayPanelWorlds::AttributeTrace() { return links_.Session->AttributeTrace; }

// --- The death ---

bool GameplayPanelWorlds::RequestDeath() {
  const VuldoGameSessionTransientStateV01& ids = links_.Session->Transient;
  // The ids are read at the moment of the call, so the request names the present game and
  // character. With no game, no request is made.
  return Game() != nullptr &&
         links_.Session->Transient.RequestDeath(ids.GameSessionGenerationId(), ids.CharacterGenerationId());
}

bool GameplayPanelWorlds::ConsumeReturnToMainMenu() {
  VuldoGameSessionTransientStateV01& ids = links_.Session->Transient;
  return ids.TryConsumeCinematic(ids.GameSessionGenerationId(), ids.CharacterGenerationId(),
                                 VuldoSessionCinematicActionV01::ReturnToMainMenuAfterDeath);
}

void GameplayPanelWorlds::PutControlsAtRest() {
  if (links_.ControlsAtRest) links_.ControlsAtRest();
}

bool GameplayPanelWorlds::OnBootstrapMap() const {
  VuldoProductionMapLoaderV01* loader = links_.World != nullptr ? links_.World->Loader() : nullptr;
  // The loader's map decides while it has a name; otherwise the game's stored map does. Having no
  // game at all counts as the bootstrap map.
  if (loader != nullptr && !loader->CurrentMapId().empty())
    return VuldoProductionMapLoaderV01::IsBootstrapMap(loader->CurrentMapId());
  const VuldoNewGameStateV01* game = Game();
  return game == nullptr ||
         VuldoProductionMapLoaderV01::IsBootstrapMap(game->Universal.WorldRuntime.CurrentMapId);
}

const VuldoOriginalSpeechSectionDefinitionV01* GameplayPanelWorlds::DeathSpeechSection(
    std::string_view section_id) {
  return links_.Quests != nullptr ? links_.Quests->SpeechSection(section_id) : nullptr;
}

std::optional<DeathFilm> GameplayPanelWorlds::FindDeathFilm(std::string_view source_name) {
  return links_.Quests != nullptr ? links_.Quests->FindFilm(source_name) : std::nullopt;
}

std::string GameplayPanelWorlds::CharacterName() const {
  const VuldoNewGameStateV01* game = Game();
  return game != nullptr ? game->CharacterName : std::string();
}

void GameplayPanelWorlds::ReleaseCursor() {
  if (links_.ReleaseCursor) links_.ReleaseCursor();
}

void GameplayPanelWorlds::StartDeathSpeech(const VuldoOriginalSpeechSectionDefinitionV01& section,
                                           std::string_view music_event_id) {
  if (links_.Quests != nullptr) links_.Quests->StartDeathSpeech(section, music_event_id);
}

void GameplayPanelWorlds::StopVoice() {
  if (links_.Audio != nullptr) links_.Audio->StopVoice();
}

bool GameplayPanelWorlds::VoiceCarriesTime() const {
  // A voice with a length of 0.0 seconds or one that has failed cannot carry the time, even with
  // audio present.
  return links_.Audio != nullptr && links_.Audio->VoiceSequenceSeconds() > 0.0 &&
         !links_.Audio->VoiceFailed();
}

double GameplayPanelWorlds::VoiceElapsedSeconds() const {
  // 0.0 is also the answer without audio, so the number alone does not show that a voice is
  // running; VoiceCarriesTime does.
  return links_.Audio != nullptr ? links_.Audio->VoiceElapsedSeconds() : 0.0;
}

// Both leave a death for the main menu, and its words stay with the game that ended.
void GameplayPanelWorlds::EndGameToMainMenu() {
  links_.Session->Status.clear();
  if (links_.Commands != nullptr) links_.Commands->EndGame();
}

void GameplayPanelWorlds::ReturnToMainMenu() {
  // Gameplay input drives only an enabled runtime, so this stops the player's control before the
  // menu opens. EndGameToMainMenu leaves the runtime as it is.
  if (runtime_.Gameplay != nullptr) runtime_.Gameplay->SetEnabled(false);
  links_.Session->Status.clear();
  if (links_.Commands != nullptr) links_.Commands->OpenMainMenu();
}

bool GameplayPanelWorlds::HasCompatibleSave() const {
  return links_.Commands != nullptr && links_.Commands->LatestCompatibleSlot().has_value();
}

void GameplayPanelWorlds::LoadLatestSave() {
  if (links_.Commands == nullptr) return;
  // The slot is looked up again rather than taken from HasCompatibleSave, so if none is found now,
  // nothing is loaded.
  if (const std::optional<std::int32_t> slot = links_.Commands->LatestCompatibleSlot())
    links_.Commands->RequestLoadGame(*slot);
}

}  // namespace vuldo
