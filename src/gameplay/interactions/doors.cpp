/*
 * Opens, closes and inspects the doors of the bound map, keeping each door's saved state and its
 * scene counterpart in agreement. A door is addressed by its index in the scene's door set; its
 * stable id leads from there to the record's state and to the package's descriptor. Using a door
 * tries a pending spell first, then closes it or tries its lock. Each attempt on a valid index
 * clears the last source word, which is filled again only when a door has moved.
 */
#include "gameplay/interactions/doors.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/scene/node.h"
#include "rules/play/door_magic.h"
#include "rules/play/thieving.h"
#include "rules/rpg/rule_state.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"

namespace vuldo {

Doors::Doors(Session& session, const std::optional<BoundMap>& map) : session_(session), map_(map) {}

// Looked up afresh at each call; null when no map is bound, the builder is gone or it has no door
// set.
NormalizedMapDoorSet* Doors::DoorSet() const {
  if (!map_) return nullptr;
  const NormalizedMapPrismGenerator* builder = map_->Builder.Get();
  return builder != nullptr ? DoorSetOf(*builder) : nullptr;
}

std::int32_t Doors::DoorCount() const {
  const NormalizedMapDoorSet* doors = DoorSet();
  return doors != nullptr ? doors->DoorCount() : 0;
}

const std::string& Doors::DoorIdAt(std::int32_t index) const {
  // Without a door set the count is 0, so every index fails here and the dereference below never
  // meets null.
  RequireInRange(index >= 0 && index < DoorCount(), "index");
  return DoorSet()->Doors()[static_cast<std::size_t>(index)].DoorId;
}

// Matches by id, so the record's doors need not stand in the door set's order. The reference
// points into the record and lasts only as long as its door list is unchanged.
VuldoDoorStateV01& Doors::RequireDoorState(std::int32_t index) const {
  const std::string& id = DoorIdAt(index);
  for (VuldoDoorStateV01& door : session_.RequireState().Doors)
    if (door.StableDoorId == id) return door;
  Throw(ErrorKind::InvalidOperation, "PLAYABLE_DOOR_STATE_MISSING:" + id);
}

std::optional<std::int32_t> Doors::DoorIndexOf(const engine::Collider& candidate) const {
  const NormalizedMapDoorSet* doors = DoorSet();
  if (doors == nullptr) return std::nullopt;
  const std::vector<NormalizedMapDoorRecord>& records = doors->Doors();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const engine::BoxCollider* collider = records[i].Collider.Get();
    if (collider == nullptr) continue;
    // A hit counts on the door's own collider or on anything in a node beneath it.
    if (collider == &candidate || candidate.GetNode().IsDescendantOf(collider->GetNode()))
      return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

// The record is looked up first, which also rejects a bad index before the door set is used.
// Closing refreshes the source word just as opening does.
void Doors::SetDoorOpen(std::int32_t index, bool open, engine::Vec3 opener) {
  VuldoDoorStateV01& door = RequireDoorState(index);
  door.Open = open;
  DoorSet()->SetDoorOpenFromPosition(index, open, opener);
  last_source_word_ = RequireActiveDoorSourceWord(door.StableDoorId);
}

bool Doors::TryOpenDoorFromReview(std::int32_t index, engine::Vec3 opener) {
  if (DoorSet() == nullptr || index < 0 || index >= DoorCount()) return false;
  last_source_word_.clear();
  VuldoDoorStateV01& door = RequireDoorState(index);
  const auto tell_audio = [this](std::string_view text) {
    if (session_.DoorAudioEventHandler) session_.DoorAudioEventHandler(text);
  };

  // A handled spell ends the use, even when it changed nothing; the key and lock are then not
  // tried.
  if (const VuldoDoorMagicResultV01 spell = CastPendingDoorSpell(index, opener); spell.Handled)
    return spell.Changed;

  std::string message;
  // Closing asks nothing of the lock; only opening can be refused.
  if (door.Open) {
    SetDoorOpen(index, false, opener);
    message = GameplayStatus::DoorClosed;
  } else {
    const VuldoDoorOpenOutcomeV01 outcome = door.TryOpenWithOutcome(session_.RequireState().Player);
    // A refusal leaves the scene door alone, sends no sound event, and is counted as an answer.
    if (!outcome.Opened()) {
      session_.Answer(DoorFailureStatus(outcome));
      return false;
    }
    SetDoorOpen(index, true, opener);
    message = outcome.RequiredKeyId ? GameplayStatus::DoorKeyAccepted : GameplayStatus::DoorOpen;
  }
  session_.Status = message;
  tell_audio(message);
  return true;
}

// An unusable index or a missing character gives an unhandled result instead of an error, so an
// ordinary use can carry on.
VuldoDoorMagicResultV01 Doors::CastPendingDoorSpell(std::int32_t index, engine::Vec3 opener) {
  if (DoorSet() == nullptr || index < 0 || index >= DoorCount() || session_.Rpg == nullptr)
    return {false, false, false, "NO_PENDING_DOOR_SPELL"};
  last_source_word_.clear();
  VuldoDoorStateV01& door = RequireDoorState(index);
  // The rule works on the record's own door, so the scene is afterwards moved to match
  // `door.Open`.
  const VuldoDoorMagicResultV01 spell = VuldoDoorMagicRuntimeV01::SelectDoor(*session_.Rpg, door);
  if (!spell.Handled) return spell;
  if (spell.Changed) DoorSet()->SetDoorOpenFromPosition(index, door.Open, opener);
  // A spell that changes the door without opening it leaves the source word empty.
  if (spell.Opened) last_source_word_ = RequireActiveDoorSourceWord(door.StableDoorId);
  session_.ProjectCanonicalVitalsToPlayable();
  session_.Status = spell.Code;
  // A door that a spell opened or locked sounds at once: a cast's own status line follows straight after.
  if (spell.Changed && session_.DoorAudioEventHandler) session_.DoorAudioEventHandler(spell.Code);
  return spell;
}

// Exactly one descriptor must match both id and level: the same id on another level is ignored,
// and a duplicate on this level is an error.
std::string Doors::RequireActiveDoorSourceWord(std::string_view door_id) const {
  RequireOperation(map_ && map_->Builder.Get() != nullptr && map_->Package != nullptr,
                   "ACTIVE_DOOR_AUDIO_PACKAGE_REQUIRED");
  const VuldoNormalizedDoor* found = nullptr;
  std::int32_t matches = 0;
  for (const VuldoNormalizedDoor& door : map_->Package->DoorDescriptors)
    if (door.DoorId == door_id && door.LevelId == map_->LevelId) {
      found = &door;
      ++matches;
    }
  // The count is tested first, so `found` is read only when it was set.
  RequireOperation(matches == 1 && !IsBlank(found->OriginalSourceWord),
                   "ACTIVE_DOOR_AUDIO_SOURCE_WORD_REQUIRED:{}", door_id);
  return found->OriginalSourceWord;
}

// Every kind of refusal gives the same text; passing an opened outcome is a caller's error.
std::string Doors::DoorFailureStatus(const VuldoDoorOpenOutcomeV01& outcome) {
  RequireArgument(!outcome.Opened(), "outcome", "An opened door does not own a failure message.");
  return std::string(GameplayStatus::DoorLocked);
}

std::string Doors::InspectDoorState(const VuldoDoorStateV01* door) const {
  RequireArgument(door != nullptr, "door");
  if (door->Open) return std::string(GameplayStatus::DoorIsOpen);
  if (!door->Locked) return std::string(GameplayStatus::DoorIsUnlocked);
  // Appraisal needs a character and a lock level of at least 1; otherwise the plain locked text is
  // given. The last argument turns true at level 20: 19 passes false.
  if (session_.Rpg != nullptr && door->LockLevel && *door->LockLevel >= 1)
    return std::string(VuldoOriginalThievingRuntimeV01::LockAppraisalMessage(*session_.Rpg, *door->LockLevel,
                                                                             *door->LockLevel > 19));
  return std::string(GameplayStatus::DoorIsLocked);
}

}  // namespace vuldo
