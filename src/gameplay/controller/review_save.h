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

  // Writes the record to `path` and keeps its text in `last_save`; "REVIEW_SAVE_PATH_REQUIRED" without a
  // path.
  void Save(const std::string& path, std::string& last_save);
  // Reads the file at `path` when there is one, else `last_save`; "NO REVIEW SAVE" with neither.
  void Load(const std::string& path, std::string& last_save, bool restore_active_map_presentation);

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
