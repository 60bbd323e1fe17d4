// What aiming at the world does in play: interactions, theft and lock-picks, doors and product routes take
// the targets, and the session record answers the world minute, saved doors and item names.
//
// A thin view over the controller's collaborators; it holds nothing of its own. Main thread only.
#pragma once

#include "gameplay/body/interaction_host.h"

namespace vuldo {

class Doors;
class Interactions;
class Lockpicks;
class ProductRoutes;
class Theft;
struct Session;

class AimHost final : public IVuldoInteractionHostV01 {
 public:
  // Every collaborator outlives the host.
  struct Collaborators {
    const Session& Record;
    ProductRoutes& Routes;
    Interactions& Uses;
    Theft& Stealing;
    Lockpicks& Picks;
    Doors& Doorways;
  };

  explicit AimHost(Collaborators collaborators) : c_(collaborators) {}

  bool HandleUniversalProductRoute(VuldoUniversalProductRouteV02& route) override;
  bool HandleInteraction(VuldoPopulationInteractionRuntime& interaction) override;
  bool HandleStealInteraction(VuldoPopulationInteractionRuntime& interaction) override;
  bool InteractWithActor(VuldoPopulationActorRuntime& actor) override;
  bool InteractWithCorpse(VuldoPopulationActorRuntime& actor) override;
  bool RemainsHoldNothing(const VuldoPopulationActorRuntime& actor) const override;
  bool TryOpenDoorFromReview(std::int32_t door_index, engine::Vec3 origin) override;
  VuldoTheftTransactionReceiptV01 TryLockpickDoorFromReview(std::int32_t door_index,
                                                            engine::Vec3 origin) override;
  bool TryLockpickBuildingTransition(VuldoMapTransitionRuntimeV01& transition) override;
  // None without a record.
  std::optional<std::int64_t> CurrentWorldMinute() const override;
  std::optional<std::string> InspectDoorState(std::string_view door_stable_id) override;
  std::optional<std::string> ItemSourceName(std::string_view item_id) const override;

 private:
  Collaborators c_;
};

}  // namespace vuldo
