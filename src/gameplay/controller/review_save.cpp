/*
 * Turns the session's record into save text and back, keeping the latest text in `LastSave` as
 * well as on disk. A load swaps the new record into the session first, then optionally pushes it
 * out to the bound map, and last settles the attack and the weapon view. That order matters
 * because the later steps work from the swapped-in record. Doors, interactions and actors are
 * matched to the record by stable id, not by position in a list.
 */
#include "gameplay/controller/review_save.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/error.h"
#include "base/files/files.h"
#include "gameplay/controller/status_texts.h"
#include "rules/play/map_persistence.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/builder/door_set.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"

namespace vuldo {
namespace {

// 64 shifted left by 20 bits is 67,108,864, the limit handed to `ReadFileText`.
constexpr std::uint64_t ReadLimit = std::uint64_t{64} << 20;

}  // namespace

void ReviewSave::SaveReviewState() {
  const VuldoStartingDungeonStateV01& state = session_.RequireState();
  const VuldoWeaponState weapon = state.Player.WeaponState;
  // Sheathed and ReadyIdle pass this test. A refusal changes only the status line: file and
  // `LastSave` keep the earlier save.
  if (weapon == VuldoWeaponState::Readying || weapon == VuldoWeaponState::Attacking ||
      weapon == VuldoWeaponState::Recovery || weapon == VuldoWeaponState::Sheathing) {
    session_.Status = std::string(GameplayStatus::SaveBlocked);
    return;
  }
  std::string text = VuldoStartingDungeonPersistenceV01::Save(state, false);
  RequireOperation(!ReviewSavePath.empty(), "REVIEW_SAVE_PATH_REQUIRED");
  WriteFile(ReviewSavePath, text);
  // Assigned after the write, so an exception from the path check or from `WriteFile` leaves the
  // previous text in place.
  LastSave = std::move(text);
  session_.Status = std::string(GameplayStatus::ReviewSaveWrittenPrefix) + ReviewSavePath;
}

void ReviewSave::LoadReviewState(bool restore_active_map_presentation) {
  // An existing file replaces text already in `LastSave`; with an empty path the text set by the
  // shell is what gets loaded.
  if (!ReviewSavePath.empty() && IsFile(ReviewSavePath)) LastSave = ReadFileText(ReviewSavePath, ReadLimit);
  if (LastSave.empty()) {
    session_.Status = std::string(GameplayStatus::NoReviewSave);
    return;
  }
  // Parsed into a separate object first, so an exception here leaves the session's current record
  // in place.
  auto loaded =
      std::make_shared<VuldoStartingDungeonStateV01>(VuldoStartingDungeonPersistenceV01::Load(LastSave));
  session_.State = loaded;
  session_.ReseedFromState();
  VuldoStartingDungeonStateV01& state = *loaded;
  if (restore_active_map_presentation) ProjectOntoMap(state);

  attack_ = VuldoPlayerAttackRuntimeV01{};
  // A reference into the session's record, so the corrected state is also what later saves and the
  // weapon view see.
  VuldoWeaponState& weapon = state.Player.WeaponState;
  if (weapon == VuldoWeaponState::Readying || weapon == VuldoWeaponState::Sheathing)
    weapon = VuldoWeaponState::Sheathed;
  // A saved swing has no attack running after the load to end it, so it comes back ready rather than stuck.
  if (weapon == VuldoWeaponState::Attacking || weapon == VuldoWeaponState::Recovery)
    weapon = VuldoWeaponState::ReadyIdle;
  if (VuldoFirstPersonViewmodelRuntime* view = viewmodel_.Get())
    view->RestoreState(state.Player.EquippedWeaponId, weapon);
  session_.Status = std::string(restore_active_map_presentation ? GameplayStatus::ReviewLoadRestored
                                                                : GameplayStatus::LoadStateHydrated);
}

void ReviewSave::ProjectOntoMap(const VuldoStartingDungeonStateV01& state) {
  view_.RestorePlayerTransform(state.Player.Position, state.Player.FacingHeading);
  // With no map bound the load ends its projection here, having addressed only the rig.
  if (!map_) return;
  if (map_->Builder) {
    if (NormalizedMapDoorSet* doors = DoorSetOf(*map_->Builder.Get())) {
      for (std::int32_t i = 0; i < doors->DoorCount(); ++i) {
        const std::string& id = doors->Doors()[static_cast<std::size_t>(i)].DoorId;
        const auto door = std::find_if(state.Doors.begin(), state.Doors.end(),
                                       [&](const auto& d) { return d.StableDoorId == id; });
        RequireOperation(door != state.Doors.end(), "REVIEW_LOAD_DOOR_STATE_MISSING:{}", id);
        doors->SetDoorOpen(i, door->Open);
      }
    }
  }
  for (VuldoPopulationInteractionRuntime* interaction : map_->Interactions()) {
    const std::string& id = interaction->StableInstanceId;
    if (interaction->Kind == VuldoPopulationInteractionKind::Container) {
      // Reset comes before the lookup, so a container the record doesn't know stays in its reset
      // state.
      interaction->ResetInteraction();
      if (const VuldoContainerInstanceV01* container = state.ItemRuntime.FindContainer(id))
        interaction->ProjectContainer(*container);
    } else if (interaction->Kind == VuldoPopulationInteractionKind::FixedItem) {
      const auto item = std::find_if(state.WorldItems.begin(), state.WorldItems.end(),
                                     [&](const auto& i) { return i.StableInstanceId == id; });
      RequireOperation(item != state.WorldItems.end(), "REVIEW_LOAD_WORLD_ITEM_STATE_MISSING:{}", id);
      interaction->GetNode().SetActive(!item->PickedUp);
    }
  }
  for (VuldoPopulationActorRuntime* actor : map_->LiveActors()) {
    const auto saved = std::find_if(state.Actors.begin(), state.Actors.end(), [&](const auto& a) {
      return a != nullptr && a->StableInstanceId == actor->StableInstanceId();
    });
    // Unlike doors and fixed items, an actor absent from the record is no error and is left as it
    // stands.
    if (saved == state.Actors.end()) continue;
    const bool removed = (*saved)->State == VuldoAiState::Removed;
    actor->GetNode().SetActive(!removed);
    // A removed actor is only switched off; the others are switched on before their state is
    // restored.
    if (!removed) actor->RestoreFoundationState(saved->get());
  }
  inventory_.RebuildDroppedWorldPresentation();
}

}  // namespace vuldo
