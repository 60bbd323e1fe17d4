// Putting the player's root on the floor of a built map, and turning it to a heading.
//
// Placement proves that the arrival cell may be stood on (placement_rules.h), finds the floor collider that
// carries the point, moves the root so that its feet, the origin of its body, stand exactly on the floor,
// and proves with a short move down that the body stands there. The body's enabled state is always put back.
// Colliders answer queries from the call that makes them live, so this works in the very call that
// activated the map. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/collision/collider.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "maps/state/destinations.h"
#include "maps/state/world_state.h"
#include "scene/loader/placement_rules.h"

namespace vuldo {

// What placement needs of the map it places onto.
struct VuldoPlacementMapV01 {
  engine::Node* GeneratedRoot = nullptr;
  std::shared_ptr<const VuldoNormalizedMapPackage> Package;
  // The presentation profile's vertical unit and floor thickness, or the defaults without a compiler.
  float VerticalUnit = VuldoPlayerPlacementRulesV01::DefaultVerticalUnit;
  float FloorThickness = VuldoPlayerPlacementRulesV01::DefaultFloorThickness;
  bool UsesBatchedFloors = false;
  engine::MeshCollider* BatchedFloorCollider = nullptr;
  // The floor that magic typed onto a cell, with its box, when it stands active; none when the map has no
  // terrain presenter.
  std::function<std::optional<std::pair<VuldoNormalizedSurfaceDescriptor, engine::Node*>>(
      std::string_view level_id, std::int32_t x, std::int32_t y)>
      TypedFloor;
  // The floor that magic made over a chasm, with its box.
  std::function<std::pair<VuldoNormalizedSurfaceDescriptor, engine::Node*>(std::string_view level_id,
                                                                           std::int32_t x, std::int32_t y)>
      CreatedFloor;
};

class VuldoPlayerPlacerV01 {
 public:
  // Carries the player's body; placement needs it.
  engine::Handle<engine::Node> PlayerRoot;

  // Places the root on the floor of the cell of `point` (source units) on `level_id`, or fails with the
  // code of the first check that refuses; see the header of placement_rules.h for which cells count.
  void PlaceOnSupportedFloor(const VuldoPlacementMapV01& map, std::string_view level_id,
                             VuldoMapPositionV01 point, bool allow_partial_edge,
                             const VuldoPersistentMapStateV01* saved);

  // Turns the root about the vertical axis to the heading's yaw; returns the heading the yaw reads back as.
  std::int32_t TurnTo(std::int32_t heading);
};

}  // namespace vuldo
