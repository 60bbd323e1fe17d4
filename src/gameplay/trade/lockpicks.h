// Picking the locks of the bound map's doors and of buildings' entrances, and the glance at a locked
// building that costs the character one draw. Each attempt is a theft transaction; a noticed one raises
// the guard alarm. A door whose lock gives opens at once; entering a building after a picked lock is the
// movement adapter's business. Main thread only.
#pragma once

#include <optional>

#include "engine/scene/math.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/trade/theft.h"
#include "scene/builder/transition_runtime.h"

namespace vuldo {

class Lockpicks {
 public:
  Lockpicks(Session& session, const std::optional<BoundMap>& map, Theft& theft, Doors& doors,
            std::function<void()> synchronize_product_projection);

  // "LOCKPICK_INVALID_TARGET" for a door that is not there; the status shows the receipt's code, followed
  // by " — DOOR OPEN" when the door opened.
  VuldoTheftTransactionReceiptV01 TryLockpickDoorFromReview(std::int32_t index, engine::Vec3 opener);
  // "BUILDING_LOCKPICK_INVALID_TARGET" for an entrance of no building of this map.
  VuldoTheftTransactionReceiptV01 TryLockpickBuildingTransition(VuldoMapTransitionRuntimeV01* transition);
  // The player tries a locked building's door in the ordinary way: one draw of the character's generator.
  // "BUILDING_LOCK_OBSERVATION_AUTHORITY_REQUIRED" unless the lock may be picked now.
  void ObserveOrdinaryLockedBuilding(VuldoMapTransitionRuntimeV01* transition);

 private:
  // Whether the transition is one of the bound map's built passages.
  bool IsMapTransition(const VuldoMapTransitionRuntimeV01& transition) const;
  void Synchronize();

  Session& session_;
  const std::optional<BoundMap>& map_;
  Theft& theft_;
  Doors& doors_;
  std::function<void()> synchronize_;
};

}  // namespace vuldo
