#include "shell/game_session.h"

#include "base/numbers/checked.h"

namespace vuldo {

std::int64_t GameSession::NextMapGenerationId() {
  map_load_generation_ = CheckedAdd<std::int64_t>(map_load_generation_, 1);
  return map_load_generation_;
}

void GameSession::ResetForSession() {
  Transient.BeginSession();
  map_load_generation_ = 0;
  transitionInProgress = false;
  loadedWorldMapId.clear();
  InputState = VuldoGameplayInputStateV03::TransitionInputLocked;
}

}  // namespace vuldo
