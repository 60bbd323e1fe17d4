// The review save file: the playable record as the development review keys write and read it, and the
// load through which the shell hands over a loaded game's record.
//
// A save is refused while the weapon is being drawn, swung or put away. A load can also put the bound
// map's scene back as the record has it: the rig, the doors, containers, loose items and actors. A swing
// saved in mid-attack loads ready, and a draw or sheathe sheathed: the fresh attack has nothing running
// that would ever end them. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "engine/scene/handle.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/camera_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/items/inventory.h"
#include "rules/combat/player_attack.h"

namespace vuldo {

class VuldoFirstPersonViewmodelRuntime;

class ReviewSave {
 public:
  ReviewSave(Session& session, const std::optional<BoundMap>& map, const CameraView& view,
             Inventory& inventory, VuldoPlayerAttackRuntimeV01& attack,
             const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel)
      : session_(session),
        map_(map),
        view_(view),
        inventory_(inventory),
        attack_(attack),
        viewmodel_(viewmodel) {}

  // Where the file goes; empty for none.
  std::string ReviewSavePath;
  // The text last written or read, or handed over by the shell for a loaded game.
  std::string LastSave;

  // Writes the record to `ReviewSavePath` and keeps its text in `LastSave`; "REVIEW_SAVE_PATH_REQUIRED"
  // without a path.
  void SaveReviewState();
  // Reads the file at `ReviewSavePath` when there is one, else `LastSave`; "NO REVIEW SAVE" with neither.
  // With `restore_active_map_presentation` the rig, doors, containers, items and actors of the bound map take
  // the loaded state.
  void LoadReviewState(bool restore_active_map_presentation);

 private:
  void ProjectOntoMap(const VuldoStartingDungeonStateV01& state);

  Session& session_;
  const std::optional<BoundMap>& map_;
  const CameraView& view_;
  Inventory& inventory_;
  VuldoPlayerAttackRuntimeV01& attack_;
  const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel_;
};

}  // namespace vuldo
