// The running game and the screen it is on: the shell's session state, shared by every collaborator.
//
// `game` is empty outside a game. `ScreenState` is the one screen state of the shell and `Status` its status
// line, which many collaborators write. `ResetForSession` begins a new session: new ids, the map load
// generation back to 0, no transition in progress, and input locked until the game is entered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontend/input/input_policy.h"
#include "settings/start_screen.h"
#include "shell/attribute_trace_points.h"
#include "shell/session_state.h"

namespace vuldo {

struct VuldoNewGameStateV01;

class GameSession {
 public:
  std::shared_ptr<VuldoNewGameStateV01> game;
  VuldoGameSessionTransientStateV01 Transient;
  VuldoGameStartScreenV01 ScreenState = VuldoGameStartScreenV01::Startup;
  std::string Status;
  bool transitionInProgress = false;
  // The transition under way goes through a door whose other side is ready: a building of a settlement
  // walked into, or the street built while the player was inside. Its first frame shows the view as it
  // stands, in place of "Preparing game".
  bool transitionKeepsView = false;
  // What input acts in play; locked by every reset until the game is entered.
  VuldoGameplayInputStateV03 InputState = VuldoGameplayInputStateV03::UiPointerReleased;
  // The world map id of the map that the last completed load showed; empty before the first.
  std::string loadedWorldMapId;
  // Where creation, saving, restoring and level-up report the character's attributes; unbound, and so
  // silent, outside the development build's trace. A reset leaves it bound.
  AttributeTracePoints AttributeTrace;

  // The generation of the next map load: the session's map instance id (at least 1) for the first of a
  // session, then one more each time.
  std::int64_t NextMapGenerationId();
  std::int64_t MapLoadGeneration() const { return map_load_generation_; }

  // Begins a new session (see the file's comment). The game itself is left to the caller.
  void ResetForSession();

 private:
  std::int64_t map_load_generation_ = 0;
};

}  // namespace vuldo
