/*
 * Keeps the ids of the running session and the one cinematic action bound to it. BeginSession
 * moves the ids on, which makes each request stamped with the older ones stale; RequestDeath and
 * TryConsumeCinematic both ask IsCurrent first and change nothing when it says no.
 */
#include "shell/session_state.h"

#include "base/numbers/checked.h"

namespace vuldo {

void VuldoGameSessionTransientStateV01::BeginSession() {
  // All four sums are worked out before the first member is written, so an overflow in any of them
  // leaves the old session whole.
  const std::int64_t session = CheckedAdd<std::int64_t>(game_session_id_, 1);
  const std::int64_t character = CheckedAdd<std::int64_t>(character_id_, 1);
  const std::int64_t world = CheckedAdd<std::int64_t>(world_instance_id_, 1);
  const std::int64_t map = CheckedAdd<std::int64_t>(map_instance_id_, 1);
  game_session_id_ = session;
  character_id_ = character;
  world_instance_id_ = world;
  map_instance_id_ = map;
  death_requested_ = false;
  pending_action_ = VuldoSessionCinematicActionV01::None;
}

bool VuldoGameSessionTransientStateV01::IsCurrent(std::int64_t session_id, std::int64_t character_id) const {
  return session_id == game_session_id_ && character_id == character_id_;
}

bool VuldoGameSessionTransientStateV01::RequestDeath(std::int64_t session_id, std::int64_t character_id) {
  if (!IsCurrent(session_id, character_id) || death_requested_) return false;
  death_requested_ = true;
  pending_action_ = VuldoSessionCinematicActionV01::ReturnToMainMenuAfterDeath;
  return true;
}

bool VuldoGameSessionTransientStateV01::TryConsumeCinematic(std::int64_t session_id,
                                                            std::int64_t character_id,
                                                            VuldoSessionCinematicActionV01 action) {
  // None is refused by name, because an idle state holds None too and would otherwise match it.
  if (!IsCurrent(session_id, character_id) || action == VuldoSessionCinematicActionV01::None ||
      pending_action_ != action)
    return false;
  pending_action_ = VuldoSessionCinematicActionV01::None;
  return true;
}

}  // namespace vuldo
