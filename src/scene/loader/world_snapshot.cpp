/*
 * Writes a saved world state back into the live object member by member and then validates the
 * result.
 */
#include "scene/loader/world_snapshot.h"

#include <utility>

namespace vuldo::VuldoWorldStateSnapshotV01 {

void Restore(VuldoWorldRuntimeStateV01& destination, VuldoWorldRuntimeStateV01 snapshot) {
  // Clone copies the whole state but this list is explicit, so a member left out of it would keep
  // its value from the failed change.
  destination.SchemaId = std::move(snapshot.SchemaId);
  destination.CurrentMapId = std::move(snapshot.CurrentMapId);
  destination.CurrentLocationId = std::move(snapshot.CurrentLocationId);
  destination.CurrentLevelId = std::move(snapshot.CurrentLevelId);
  destination.CurrentArrivalAnchorId = std::move(snapshot.CurrentArrivalAnchorId);
  destination.Lifecycle = snapshot.Lifecycle;
  destination.LoadSequence = snapshot.LoadSequence;
  destination.Maps = std::move(snapshot.Maps);
  destination.ReturnContextByDestinationMapId = std::move(snapshot.ReturnContextByDestinationMapId);
  // Runs last because it must see all members restored together.
  destination.Validate();
}

}  // namespace vuldo::VuldoWorldStateSnapshotV01
