// What the world flow (transitions, travel and the two map panels) asks of the in-game frame around it: its
// messages, panels, pause and viewport, the player's synchronisation with the game state, the clock's look
// on the map and the automap. The in-game frame implements it; the flow holds the quests and sound itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vuldo {

class AutomapTracker;
class GameSession;
class IQuestEvents;
class PanelHost;
class VuldoProductionMapLoaderV01;
struct VuldoProductionMapLoadResultPrismV01;

class IWorldFlowHost {
 public:
  virtual ~IWorldFlowHost() = default;

  // A player message of the item type from the system to the player; the default duration without one.
  virtual void AddSystemMessage(std::string_view text, std::optional<std::int64_t> duration_ticks = {}) = 0;
  virtual PanelHost& Panels() = 0;
  // Opens the building notice panel with `text`, page by page.
  virtual void ShowSourceBuildingNotice(std::string_view text) = 0;
  // Freezes or resumes the world and sets the input mode.
  virtual void ApplySimulationPause(bool paused) = 0;
  // The attack edge enters a new boundary with the attack button's current held state.
  virtual void EnterAttackBoundary() = 0;
  // The classic screens' pointer starts afresh, knowing whether the primary button is held, so that a press
  // held from before does not act.
  virtual void EnterClassicInputState() = 0;
  // Fits the world view again at once: the classic profile's narrow 3D view, or the whole screen.
  virtual void RefitWorldViewport() = 0;
  // The gameplay runtime's player into the game state, and the automap in step with it.
  virtual void SynchronizeCanonicalPlayerState() = 0;
  // The world clock's presentation (day phase, weather) projected and handed to the map loader.
  virtual void ApplyCurrentWorldClockPresentation() = 0;
  // The automap kept in step with the player; another map's load drops its compiled package.
  virtual AutomapTracker& Automap() = 0;
};

// The live map into the world state, and the clock presentation applied again; nothing without a game.
void CommitCurrentMap(GameSession& session, VuldoProductionMapLoaderV01& loader, IWorldFlowHost& host);

// The quests hear of the arrival at the map of a completed load; a load that did not pass is
// "QUEST_LOCATION_EVENT_REQUIRES_COMMITTED_MAP_LOAD".
void TellQuestsOfArrival(IQuestEvents& quests, const VuldoProductionMapLoadResultPrismV01& result);

}  // namespace vuldo
