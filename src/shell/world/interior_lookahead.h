// The interior behind the door that the player walks up to, made ahead on a worker.
//
// Entering a building makes the interior's map product from the classic data in the frame that enters it,
// unless the content service already holds it. Each frame of play this looks for the door into an interior
// that the player stands before and faces (`DoorAhead`), and has a worker ask the map provider for that
// interior's product the way the load will ask for it, with the interior's saved state when it has one.
// The load then finds the product made, or joins the work still running, instead of making it in its frame.
//
// The load still asks the provider itself: the content service hands it the product made ahead only when
// its request is the same one (the same source session, decoder and map, and for a saved palace the same
// palace file), and makes its own otherwise. Only the latest door's product is held, and none once the
// player turns away or walks off, so walking down a street keeps at most one interior. Main thread only;
// the worker touches nothing but its own copies and the provider, which any thread may ask.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/workers/task.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/state/world_state.h"
#include "scene/loader/gameplay_controller.h"

namespace vuldo {

class VuldoProductionMapLoaderV01;
class WorkerPool;

class InteriorLookahead {
 public:
  // How far from a door's cell the player may stand, in cells each way, for its interior to be made ahead.
  static constexpr std::int32_t Reach = 2;
  // How far the player's heading may turn from the door's direction, in steps of the 512-step circle.
  static constexpr std::int32_t FacingTolerance = 64;

  // A door into an interior on a level of the current map: its cell and the interior's map id.
  struct Door {
    std::string LevelId;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::string MapId;
  };

  InteriorLookahead(std::shared_ptr<const IVuldoRuntimeMapProviderV01> provider, WorkerPool& pool);

  // The interior behind the nearest door of `level_id` within `Reach` cells of the player's cell that the
  // player, at `pose` (classic units), faces within `FacingTolerance`; the first of equally near doors;
  // none when no door is so placed.
  static const Door* DoorAhead(const std::vector<Door>& doors, std::string_view level_id,
                               const VuldoLoaderPlayerPoseV01& pose);

  // Each frame of play: starts the product of the door ahead when it changed, and lets go of the last one
  // when there is no door ahead.
  void Frame(const VuldoProductionMapLoaderV01& loader, const std::optional<VuldoLoaderPlayerPoseV01>& pose,
             const VuldoWorldRuntimeStateV01& world);
  // A session's end: nothing is held, and the next map's doors are listed again.
  void Reset();

  // The interior whose product is being made or was made; empty for none.
  const std::string& MapId() const { return map_id_; }
  // The product made ahead, waiting for the work to end; null for none or when it failed.
  VuldoRuntimeMapProductPtr Product() const;

 private:
  // The doors of the current map, listed again after each load.
  void ListDoors(const VuldoProductionMapLoaderV01& loader);
  // Lets go of the product made ahead.
  void Drop();

  std::shared_ptr<const IVuldoRuntimeMapProviderV01> provider_;
  WorkerPool& pool_;
  // The load whose doors `doors_` holds, by the loader's count of completed loads.
  std::int32_t listed_load_ = -1;
  std::vector<Door> doors_;
  std::string map_id_;
  Task<VuldoRuntimeMapProductPtr> product_;
};

}  // namespace vuldo
