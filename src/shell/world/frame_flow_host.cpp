/*
 * Carries the world flow's requests to the objects that do the work, mostly by a single call to
 * the in-game frame. The session, frame and loader are checked once at construction, and the
 * methods then use them without checking. The quests and the sound are optional, and requests for
 * them are dropped when they are absent. Two methods add something of their own: the map commit
 * writes the loaded map's state into the game, and the quest arrival insists on a passed load.
 */
#include "shell/world/frame_flow_host.h"

#include "base/error.h"
#include "newgame/game_state.h"
#include "scene/loader/map_loader.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"

namespace vuldo {

FrameFlowHost::FrameFlowHost(Services services) : services_(std::move(services)) {
  RequireArgument(services_.Session != nullptr, "session");
  RequireArgument(services_.Frame != nullptr, "frame");
  RequireArgument(services_.Loader != nullptr, "loader");
}

// The duration is handed on as given, so an absent one is left to the message list to settle.
void FrameFlowHost::AddSystemMessage(std::string_view text, std::optional<std::int64_t> duration_ticks) {
  services_.Frame->Messages().AddMessage(text, VuldoPlayerMessageTypeV03::Item, 0, "SYSTEM", "PLAYER",
                                         duration_ticks);
}

PanelHost& FrameFlowHost::Panels() { return services_.Frame->Panels(); }

void FrameFlowHost::ShowSourceBuildingNotice(std::string_view text) {
  services_.Frame->ShowSourceBuildingNotice(text);
}

void FrameFlowHost::ApplyProductSimulationPause(bool paused) {
  services_.Frame->ApplySimulationPause(paused);
}

void FrameFlowHost::EnterAttackBoundary() { services_.Frame->EnterAttackBoundary(); }

void FrameFlowHost::EnterClassicInputState() { services_.Frame->EnterClassicInputState(); }

// Only a forced request refits the viewport; with `force` false the call does nothing.
void FrameFlowHost::ApplyClassicWorldViewport(bool force) {
  if (force) services_.Frame->RefitWorldViewport();
}

void FrameFlowHost::SynchronizeCanonicalPlayerState() { services_.Frame->SynchronizeCanonicalPlayerState(); }

// Without a game there is no world state to capture into, so the call returns quietly. Otherwise
// the loader's current map is written into the game's world state first, and the clock's
// presentation is applied after it.
void FrameFlowHost::CommitCurrentMapTransitionBoundary() {
  GameSession& session = *services_.Session;
  if (session.game == nullptr) return;
  services_.Loader->CaptureCurrentState(session.game->Universal.WorldRuntime);
  ApplyCurrentWorldClockPresentation();
}

void FrameFlowHost::ApplyCurrentWorldClockPresentation() {
  services_.Frame->ApplyCurrentWorldClockPresentation();
}

void FrameFlowHost::InvalidateAutomap() { services_.Frame->Automap().ResetForSession(); }

void FrameFlowHost::DispatchQuestLocationArrival(const VuldoProductionMapLoadResultPrismV01& result) {
  // The quests hear of an arrival only once its map is committed.
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass,
                   "QUEST_LOCATION_EVENT_REQUIRES_COMMITTED_MAP_LOAD");
  if (services_.Quests != nullptr)
    services_.Quests->DispatchLocationArrival(result.MapId, result.LocationId, result.LevelId, false);
}

void FrameFlowHost::RefreshCitizenDialogueContext() {
  if (services_.Quests != nullptr) services_.Quests->RefreshCitizenDialogueContext();
}

void FrameFlowHost::DispatchQuestEvent(std::string_view event, std::string_view subject) {
  if (services_.Quests != nullptr) services_.Quests->Dispatch(event, subject);
}

void FrameFlowHost::ClearTransientAudio() {
  if (services_.Audio != nullptr) services_.Audio->ClearTransientSounds();
}

void FrameFlowHost::PlaySemanticSound(std::string_view event) {
  if (services_.Audio != nullptr) services_.Audio->PlaySemanticSound(event);
}

}  // namespace vuldo
