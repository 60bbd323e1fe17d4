// The street outside the building that the player is in, built out of sight while the player is inside, a
// slice a frame, so that the door out commits it instead of building the whole town in its frame.
//
// A door into a building of a settlement starts it for the level that the player left. Each frame of play
// it steps the map loader's map built ahead for at most 2 ms (16 work units a step, the budget checked after
// each step), or until the build waits for a part that a worker makes. The load through the door out takes
// it, and finishes what is left of it first. Once the player stands anywhere but in the building, what is
// left of it is released, so that a building left by other means keeps no town. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "maps/state/world_state.h"

namespace vuldo {

class VuldoProductionMapLoaderV01;

class StreetAhead {
 public:
  static constexpr std::int32_t BatchSize = 16;
  static constexpr double BudgetMilliseconds = 2.0;

  // `milliseconds` is a monotonic clock; the system's steady clock when empty.
  explicit StreetAhead(VuldoProductionMapLoaderV01& loader, std::function<double()> milliseconds = {});

  // The player has just entered `interior_map_id` from level `level_id` of the registered map
  // `street_map_id`. A street that cannot be built ahead is left to the door out, which meets its failure.
  void Start(std::string_view interior_map_id, std::string_view street_map_id, std::string_view level_id,
             const VuldoWorldRuntimeStateV01& world);
  // Each frame of play.
  void Frame();
  // A session's end: nothing is held.
  void Reset();

  const std::string& InteriorMapId() const { return interior_map_id_; }
  // The street outside `interior_map_id` is built whole, so that the door out only commits it.
  bool Ready(std::string_view interior_map_id);

 private:
  double Now() const;

  VuldoProductionMapLoaderV01& loader_;
  std::function<double()> milliseconds_;
  std::string interior_map_id_;
};

}  // namespace vuldo
