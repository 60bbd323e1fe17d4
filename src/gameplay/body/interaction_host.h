// What aiming at the world asks of the in-world controller: the effect of each kind of target, and the few
// facts that inspection names need. The controller hands one out beside the body host; the answers are
// whether the target was used. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/math.h"
#include "rules/play/theft_state.h"

namespace vuldo {

class VuldoMapTransitionRuntimeV01;
class VuldoPopulationActorRuntime;
class VuldoPopulationInteractionRuntime;
class VuldoUniversalProductRouteV02;

class IVuldoInteractionHostV01 {
 public:
  virtual ~IVuldoInteractionHostV01() = default;

  virtual bool HandleUniversalProductRoute(VuldoUniversalProductRouteV02& route) = 0;
  virtual bool HandleInteraction(VuldoPopulationInteractionRuntime& interaction) = 0;
  virtual bool HandleStealInteraction(VuldoPopulationInteractionRuntime& interaction) = 0;
  virtual bool InteractWithActor(VuldoPopulationActorRuntime& actor) = 0;
  virtual bool InteractWithCorpse(VuldoPopulationActorRuntime& actor) = 0;
  // Whether a search of the creature's remains would find nothing: no loot, no carried stacks, no key.
  virtual bool RemainsHoldNothing(const VuldoPopulationActorRuntime& actor) const = 0;
  // Doors by their index in the map builder's door list, reached from `origin`.
  virtual bool TryOpenDoorFromReview(std::int32_t door_index, engine::Vec3 origin) = 0;
  virtual VuldoTheftTransactionReceiptV01 TryLockpickDoorFromReview(std::int32_t door_index,
                                                                    engine::Vec3 origin) = 0;
  // Whether a lock-pick of the building behind the transition was committed.
  virtual bool TryLockpickBuildingTransition(VuldoMapTransitionRuntimeV01& transition) = 0;
  virtual std::optional<std::int64_t> CurrentWorldMinute() const = 0;
  // The inspection sentence of the saved door of that stable id; none when the playable state has none.
  virtual std::optional<std::string> InspectDoorState(std::string_view door_stable_id) = 0;
  // The item catalog's classic name of an item; none without a catalog, the item or a name.
  virtual std::optional<std::string> ItemSourceName(std::string_view item_id) const = 0;
};

}  // namespace vuldo
