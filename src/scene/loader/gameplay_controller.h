// What the map loader asks of the in-world gameplay controller: the part of the game that runs on whichever
// map is current. The loader binds it to each map it makes current, unbinds it when none is, has it write
// its live state into the map's persistent state before the map is left, and reads the player's pose back
// from it. The loader works without one; every call is then skipped.
//
// Main thread only. The loader calls these inside a commit or adoption, between deactivating the old map and
// unloading it, so an implementation must not load or unload maps from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "maps/state/destinations.h"
#include "maps/state/world_state.h"
#include "population/citizens/citizen_records.h"
#include "world/clock_projection_records.h"

namespace vuldo {

class NormalizedMapPrismGenerator;
class VuldoPopulationCompilerRuntimeV01;

// Where the controller's game state has the player: a point in source units (128 a cell) and a heading of
// the 512-step circle.
struct VuldoLoaderPlayerPoseV01 {
  VuldoMapPositionV01 Position;
  std::int32_t FacingHeading = 0;

  bool operator==(const VuldoLoaderPlayerPoseV01&) const = default;
};

class IVuldoMapLoaderGameplayControllerV01 {
 public:
  virtual ~IVuldoMapLoaderGameplayControllerV01() = default;

  // Binds the gameplay runtime to the map now current. `citizen_handoff` holds the citizens that walk over
  // from an adjacent wilderness window, or is null.
  virtual void BindActiveMapRuntime(NormalizedMapPrismGenerator& builder,
                                    VuldoPopulationCompilerRuntimeV01& population,
                                    VuldoPersistentMapStateV01& state, bool restore_existing_state,
                                    bool enable_controller_after_bind,
                                    const std::vector<VuldoCitizenStateV01>* citizen_handoff) = 0;
  virtual void UnbindActiveMapRuntime() = 0;
  // Writes the live gameplay state of the bound map into its persistent state.
  virtual void CaptureActiveMapState(VuldoPersistentMapStateV01& state) = 0;
  // Aligns the game state's player with the player root's position and rotation.
  virtual void SynchronizePlayerTransformProjection() = 0;
  // The live citizens rebased into the destination when it is the adjacent window of the same wilderness;
  // none otherwise. Into a neighbouring window the creatures near the player leave the current map as well;
  // the next bind takes them in.
  virtual std::optional<std::vector<VuldoCitizenStateV01>> CaptureWildernessCitizenHandoff(
      std::string_view destination_map_id, std::int32_t destination_level_index) = 0;
  virtual void ApplyWorldClockProjection(const VuldoWorldClockProjectionV02& projection) = 0;
  // None before the controller's first bind.
  virtual std::optional<VuldoLoaderPlayerPoseV01> PlayerPose() const = 0;
};

}  // namespace vuldo
