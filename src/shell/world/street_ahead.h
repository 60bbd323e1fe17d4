// The town that the player has just left, built out of sight while the player stays where its way back is, a
// slice a frame, so that the way back commits it instead of building the whole town in its frame.
//
// A door into a building of a settlement starts it for the level that the player left, and so does a gate
// out into the wilderness, for the window behind the gate. Each frame of play it steps the map loader's map
// built ahead for at most 2 ms (16 work units a step, the budget checked after each step), or until the
// build waits for a part that a worker makes. The load through the door out, or through the gate back, takes
// it, and finishes what is left of it first. Once the player stands anywhere but in the building or the
// window, what is left of it is released, so that a map left by other means keeps no town.
//
// A worker builds the town's navigation grid from its package meanwhile, so that the citizens made at the
// commit find it built. Once the town is built, the scene's drawing takes its renderers ahead within the same
// share of each frame: it places them in its sets and merges their chunks, unseen until the commit shows
// them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/workers/task.h"
#include "maps/state/world_state.h"

namespace vuldo {

class NavigationGrid;
class VuldoProductionMapLoaderV01;
struct VuldoNormalizedMapPackage;
class WorkerPool;

class StreetAhead {
 public:
  static constexpr std::int32_t BatchSize = 16;
  static constexpr double BudgetMilliseconds = 2.0;

  // `milliseconds` is a monotonic clock; the system's steady clock when empty. Without `pool` the grid is
  // left to the commit.
  explicit StreetAhead(VuldoProductionMapLoaderV01& loader, WorkerPool* pool = nullptr,
                       std::function<double()> milliseconds = {});

  // The player has just entered `here_map_id` from level `level_id` of the registered map `street_map_id`.
  // A street that cannot be built ahead is left to the way back, which meets its failure.
  void Start(std::string_view here_map_id, std::string_view street_map_id, std::string_view level_id,
             const VuldoWorldRuntimeStateV01& world);
  // Each frame of play: `build` is false when the frame's share of building out of sight is spent, and then
  // the street is only let go if the player has left.
  void Frame(bool build = true);
  // A session's end: nothing is held.
  void Reset();

  // The street left for `here_map_id` is built whole, so that the way back only commits it.
  bool Ready(std::string_view here_map_id);
  // The navigation grid of the town built ahead when `package` is its package, waiting for the worker if it
  // is still building; null otherwise, or when the build failed.
  std::shared_ptr<const NavigationGrid> BuiltNavigation(const VuldoNormalizedMapPackage& package) const;

 private:
  double Now() const;

  VuldoProductionMapLoaderV01& loader_;
  WorkerPool* pool_;
  std::function<double()> milliseconds_;
  // The building or window that the player is in while the street is built.
  std::string here_map_id_;
  std::shared_ptr<const VuldoNormalizedMapPackage> package_;
  Task<std::shared_ptr<const NavigationGrid>> navigation_;
};

}  // namespace vuldo
