/*
 * Hands out rising map load generations and puts the shared session state back to its start.
 */
#include "shell/game_session.h"

#include <algorithm>

#include "base/numbers/checked.h"

namespace vuldo {

std::int64_t GameSession::NextMapGenerationId() {
  std::int64_t candidate = std::max<std::int64_t>(1, Transient.MapInstanceGenerationId());
  // With instance id 5 and no load yet the result is 5; the next call gives 6 though the id is
  // still 5.
  if (map_load_generation_ >= candidate) candidate = CheckedAdd<std::int64_t>(map_load_generation_, 1);
  map_load_generation_ = candidate;
  return candidate;
}

void GameSession::ResetForSession() {
  Transient.BeginSession();
  map_load_generation_ = 0;
  transitionInProgress = false;
  transitionKeepsView = false;
  loadedWorldMapId.clear();
  InputState = VuldoGameplayInputStateV03::TransitionInputLocked;
}

}  // namespace vuldo
