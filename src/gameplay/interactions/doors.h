// The doors of the bound map as the player meets them: opening and closing from the player's side, the
// pending door spell, the sound word of the door that moved, and what the player can tell of a lock.
//
// One routine moves a door: it sets the door's state, swings the leaf away from whoever moves it and notes
// the door's classic sound word in `LastOpenedDoorSourceWord`, which the shell reads to pick the sound.
// Opening, closing, lockpicks, bashes and creatures all go through it. Door indexes are those of the map's
// built doors. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/collision/collider.h"
#include "engine/scene/math.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "rules/play/door_magic.h"
#include "rules/play/doors.h"

namespace vuldo {

class NormalizedMapDoorSet;

class Doors {
 public:
  Doors(Session& session, const std::optional<BoundMap>& map);

  // The source word of the door that the last door operation moved; empty when it moved none.
  const std::string& LastOpenedDoorSourceWord() const { return last_source_word_; }
  void ClearLastOpenedDoorSourceWord() { last_source_word_.clear(); }

  // The bound map's built doors, or null.
  NormalizedMapDoorSet* DoorSet() const;
  std::int32_t DoorCount() const;
  // The id of a built door; the index must be valid.
  const std::string& DoorIdAt(std::int32_t index) const;
  // The playable state's record of a built door; "PLAYABLE_DOOR_STATE_MISSING:" and the id without one.
  VuldoDoorStateV01& RequireDoorState(std::int32_t index) const;
  // The index of the door whose collider is `candidate` or holds it; none for anything else.
  std::optional<std::int32_t> DoorIndexOf(const engine::Collider& candidate) const;
  bool IsGeneratedDoorCollider(const engine::Collider& candidate) const {
    return DoorIndexOf(candidate).has_value();
  }

  // The one routine that moves a door: its state, its leaf from `opener` and the sound word.
  void SetDoorOpen(std::int32_t index, bool open, engine::Vec3 opener);

  // The player uses a door: a pending door spell acts on it first; an open door closes; a closed one opens
  // when its lock lets it. The status tells the outcome, and the door's audio hears it.
  bool TryOpenDoorFromReview(std::int32_t index, engine::Vec3 opener);
  // The pending door spell acts on a door: the door redrawn when it changed, its sound word noted and heard
  // when it opened, and the result's code as the status. A spell that does not apply there changes nothing
  // and stays pending.
  VuldoDoorMagicResultV01 CastPendingDoorSpell(std::int32_t index, engine::Vec3 opener);
  // The classic sound word of the active level's one door of that id. "ACTIVE_DOOR_AUDIO_PACKAGE_REQUIRED"
  // without a map, "ACTIVE_DOOR_AUDIO_SOURCE_WORD_REQUIRED:" and the id for a blank word or no such door.
  std::string RequireActiveDoorSourceWord(std::string_view door_id) const;
  // "LOCKED" for every outcome that did not open; an opened outcome is an argument error.
  static std::string DoorFailureStatus(const VuldoDoorOpenOutcomeV01& outcome);
  // What the player can tell: open, unlocked, or the classic appraisal of the lock for the player's chance.
  std::string InspectDoorState(const VuldoDoorStateV01* door) const;

 private:
  Session& session_;
  const std::optional<BoundMap>& map_;
  std::string last_source_word_;
};

}  // namespace vuldo
