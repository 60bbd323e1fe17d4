// Who the running game is: the ids of the current session, and the actions bound to it.
//
// Every new or loaded game begins a session with new session and character ids, each greater than the last,
// so that an object or a callback stamped with older ids is recognised as stale ("the same game" is these
// numbers, never an address). The world and map instance ids grow with each session too; map loads copy
// them. A death is requested once per character and session, and binds the return to the main menu, which
// the death presentation consumes once when it ends.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

enum class VuldoSessionCinematicActionV01 : std::uint8_t { None = 0, ReturnToMainMenuAfterDeath = 1 };
VULDO_ENUM(VuldoSessionCinematicActionV01, None, ReturnToMainMenuAfterDeath)

class VuldoGameSessionTransientStateV01 {
 public:
  // Begins a new session: the session, character, world and map instance ids each grow by 1, so the first
  // session has ids of 1. The death and its action are cleared. Overflow fails before anything changes.
  void BeginSession();

  std::int64_t GameSessionGenerationId() const { return game_session_id_; }
  std::int64_t CharacterGenerationId() const { return character_id_; }
  std::int64_t WorldInstanceGenerationId() const { return world_instance_id_; }
  std::int64_t MapInstanceGenerationId() const { return map_instance_id_; }

  // True when both ids are the current ones.
  bool IsCurrent(std::int64_t session_id, std::int64_t character_id) const;
  // Marks the character dead and binds `ReturnToMainMenuAfterDeath`; false when stale or already requested.
  bool RequestDeath(std::int64_t session_id, std::int64_t character_id);
  // Consumes the bound action once when the ids are current and the action is the one bound.
  bool TryConsumeCinematic(std::int64_t session_id, std::int64_t character_id,
                           VuldoSessionCinematicActionV01 action);

 private:
  std::int64_t game_session_id_ = 0;
  std::int64_t character_id_ = 0;
  std::int64_t world_instance_id_ = 0;
  std::int64_t map_instance_id_ = 0;
  bool death_requested_ = false;
  VuldoSessionCinematicActionV01 pending_action_ = VuldoSessionCinematicActionV01::None;
};

}  // namespace vuldo
