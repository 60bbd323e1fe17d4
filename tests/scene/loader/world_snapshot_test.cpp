/*
 * Clones a world state, changes the original and checks that restoring the clone brings the old
 * values back.
 */
#include "scene/loader/world_snapshot.h"

#include <gtest/gtest.h>

namespace vuldo::testing {
namespace {

TEST(WorldStateSnapshot, ARestorePutsBackEveryMemberIntoTheSameObject) {
  VuldoWorldRuntimeStateV01 world;
  world.LoadSequence = 3;
  // This plain copy does not pass through Clone, so a member that Clone missed would show up in
  // the comparison.
  const VuldoWorldRuntimeStateV01 before = world;
  const VuldoWorldRuntimeStateV01 snapshot = VuldoWorldStateSnapshotV01::Clone(world);

  world.CurrentMapId = "VULDO-MAP-LOCATION-P00-S00";
  world.CurrentLocationId = "VULDO-LOCATION-P00-S00";
  world.CurrentLevelId = "L";
  world.CurrentArrivalAnchorId = "a";
  world.Lifecycle = VuldoProductionMapLifecycleV01::Active;
  world.LoadSequence = 4;
  // The maps were empty at the snapshot, so restoring has to remove these entries, not merge them.
  world.Maps["VULDO-MAP-LOCATION-P00-S00"].MapId = "VULDO-MAP-LOCATION-P00-S00";
  world.ReturnContextByDestinationMapId["VULDO-MAP-LOCATION-P00-S00"] = {};
  const VuldoWorldRuntimeStateV01* identity = &world;

  VuldoWorldStateSnapshotV01::Restore(world, snapshot);
  EXPECT_EQ(world, before);
  EXPECT_EQ(&world, identity);
}

}  // namespace
}  // namespace vuldo::testing
