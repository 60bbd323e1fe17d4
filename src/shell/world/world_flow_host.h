// What the world flow (transitions, travel and the two map panels) asks of the running game around it: the
// in-game frame's messages, panels, pause and viewport, the player's synchronisation with the game state, and
// the quests' and sound's hooks. The world session implements it over the in-game frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vuldo {

class PanelHost;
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
  virtual void ApplyProductSimulationPause(bool paused) = 0;
  // The attack edge enters a new boundary with the attack button's current held state.
  virtual void EnterAttackBoundary() = 0;
  // The classic screens' pointer starts afresh, knowing whether the primary button is held, so that a press
  // held from before does not act.
  virtual void EnterClassicInputState() = 0;
  // The classic profile's narrow 3D view, or the whole screen.
  virtual void ApplyClassicWorldViewport(bool force) = 0;
  // The gameplay runtime's player into the game state, and the automap in step with it.
  virtual void SynchronizeCanonicalPlayerState() = 0;
  // The live map into the world state, and the clock presentation applied again.
  virtual void CommitCurrentMapTransitionBoundary() = 0;
  // The world clock's presentation (day phase, weather) projected and handed to the map loader.
  virtual void ApplyCurrentWorldClockPresentation() = 0;
  // The automap's compiled package and projection are dropped (another map was loaded).
  virtual void InvalidateAutomap() = 0;

  // --- Quests and sound; each does nothing until they are wired ---
  // The quest arrival at the map of a completed load; a load that did not pass is
  // "QUEST_LOCATION_EVENT_REQUIRES_COMMITTED_MAP_LOAD".
  virtual void DispatchQuestLocationArrival(const VuldoProductionMapLoadResultPrismV01& result) = 0;
  virtual void RefreshCitizenDialogueContext() = 0;
  // A named game event with its subject.
  virtual void DispatchQuestEvent(std::string_view event, std::string_view subject) = 0;
  // Transient sounds of the departed map stop.
  virtual void ClearTransientAudio() = 0;
  // A semantic sound event, such as "DOOR_OPEN".
  virtual void PlaySemanticSound(std::string_view event) = 0;
};

}  // namespace vuldo
