/*
 * Forwards each aiming action to the collaborator that carries it out and returns its answer, with
 * no state or rules of its own. The queries read the session record, or the item catalog it points
 * to, and answer none when there is nothing to report.
 */
#include "gameplay/controller/aim_host.h"

#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/interactions/interactions.h"
#include "gameplay/interactions/product_routes.h"
#include "gameplay/trade/lockpicks.h"
#include "gameplay/trade/theft.h"
#include "rules/items/item_definition.h"

namespace vuldo {

bool AimHost::HandleUniversalProductRoute(VuldoUniversalProductRouteV02& route) {
  return c_.Routes.HandleUniversalProductRoute(&route);
}

bool AimHost::HandleInteraction(VuldoPopulationInteractionRuntime& interaction) {
  return c_.Uses.HandleInteraction(interaction);
}

bool AimHost::HandleStealInteraction(VuldoPopulationInteractionRuntime& interaction) {
  return c_.Stealing.HandleStealInteraction(&interaction);
}

bool AimHost::InteractWithActor(VuldoPopulationActorRuntime& actor) {
  return c_.Uses.InteractWithActor(actor);
}

bool AimHost::InteractWithCorpse(VuldoPopulationActorRuntime& actor) {
  return c_.Uses.InteractWithCorpse(actor);
}

// An actor without a foundation state answers false, so unknown remains are not reported as empty.
bool AimHost::RemainsHoldNothing(const VuldoPopulationActorRuntime& actor) const {
  return actor.FoundationState() != nullptr && c_.Uses.RemainsHoldNothing(*actor.FoundationState());
}

bool AimHost::TryOpenDoorFromReview(std::int32_t door_index, engine::Vec3 origin) {
  return c_.Doorways.TryOpenDoorFromReview(door_index, origin);
}

VuldoTheftTransactionReceiptV01 AimHost::TryLockpickDoorFromReview(std::int32_t door_index,
                                                                   engine::Vec3 origin) {
  return c_.Picks.TryLockpickDoorFromReview(door_index, origin);
}

// Only the receipt's committed flag is passed on; a caller that needs the rest of the receipt
// cannot get it here.
bool AimHost::TryLockpickBuildingTransition(VuldoMapTransitionRuntimeV01& transition) {
  return c_.Picks.TryLockpickBuildingTransition(&transition).Committed;
}

std::optional<std::int64_t> AimHost::CurrentWorldMinute() const {
  // None keeps a missing record apart from a real minute 0.
  if (!c_.Record.HasState()) return std::nullopt;
  return c_.Record.CanonicalWorldMinutes;
}

// Searches the saved doors by id. An unknown id and a missing record give the same answer, none.
std::optional<std::string> AimHost::InspectDoorState(std::string_view door_stable_id) {
  if (!c_.Record.HasState()) return std::nullopt;
  for (const VuldoDoorStateV01& door : c_.Record.State->Doors)
    if (door.StableDoorId == door_stable_id) return c_.Doorways.InspectDoorState(&door);
  return std::nullopt;
}

// Needs only the catalog, so it can answer without a saved state. An empty name counts as none,
// which spares callers from showing a blank.
std::optional<std::string> AimHost::ItemSourceName(std::string_view item_id) const {
  const VuldoItemDefinitionV01* item = c_.Record.ItemCatalog ? c_.Record.ItemCatalog->Find(item_id) : nullptr;
  if (item == nullptr || item->SourceName.empty()) return std::nullopt;
  return item->SourceName;
}

}  // namespace vuldo
