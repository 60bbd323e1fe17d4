/*
 * Saves the live map into the game's world state before the clock presentation is applied again,
 * and forwards a load's arrival to the quests after checking its result.
 */
#include "shell/world/world_flow_host.h"

#include "base/error.h"
#include "newgame/game_state.h"
#include "scene/loader/map_loader.h"
#include "shell/game_session.h"
#include "shell/session_interfaces.h"

namespace vuldo {

void CommitCurrentMap(GameSession& session, VuldoProductionMapLoaderV01& loader, IWorldFlowHost& host) {
  if (session.game == nullptr) return;
  loader.CaptureCurrentState(session.game->Universal.WorldRuntime);
  host.ApplyCurrentWorldClockPresentation();
}

void TellQuestsOfArrival(IQuestEvents& quests, const VuldoProductionMapLoadResultPrismV01& result) {
  // The quests hear of an arrival only once its map is committed.
  RequireOperation(result.Result == VuldoProductionMapLoadResultPrismV01::Pass,
                   "QUEST_LOCATION_EVENT_REQUIRES_COMMITTED_MAP_LOAD");
  // The ids come from the load result itself, so the event names the map that was loaded.
  quests.DispatchLocationArrival(result.MapId, result.LocationId, result.LevelId, false);
}

}  // namespace vuldo
