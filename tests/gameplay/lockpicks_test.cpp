// Lockpicks of doors and buildings refuse targets that the bound map does not hold, before any draw.
#include "gameplay/trade/lockpicks.h"

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "body_scene.h"
#include "newgame/universal_state.h"
#include "still_view.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Builds the lockpicks on real theft, services and doors over one session, with the map left
// unbound. The members are declared in the order they depend on one another.
class LockpicksTest : public testing::BodySceneTest {
 protected:
  LockpicksTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.Rpg = &rpg;
    session.Engines = &engines;
    // A marker text: if it is still there at the end, no refusal wrote a status.
    session.Status = "BEFORE";
  }

  Session session;
  std::optional<BoundMap> map;
  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;
  testing::StillView view;
  Services services{session, map, {}};
  Theft theft{session, map, services, view, {}};
  Doors doors{session, map};
  Lockpicks lockpicks{session, map, theft, doors, nullptr};
};

TEST_F(LockpicksTest, ATargetTheMapDoesNotHoldIsAnInvalidTargetAndDrawsNothing) {
  // A draw would change the generator's state, so an equal value afterwards proves that none was
  // made.
  const std::uint32_t generator = rpg.RngState;
  const VuldoTheftTransactionReceiptV01 door = lockpicks.TryLockpickDoorFromReview(0, {});
  EXPECT_EQ(door.TransactionId, "LOCKPICK_INVALID_TARGET");
  EXPECT_EQ(door.ResultCode, "INVALID_TARGET");
  EXPECT_EQ(door.Outcome, VuldoTheftOutcomeKindV01::InvalidTarget);

  engine::Node& node = scene.CreateNode("gate");
  // The transition exists, but on an inactive node; it must be refused just like the null pointer.
  node.SetActive(false);
  auto& transition = node.AddComponent<VuldoMapTransitionRuntimeV01>();
  for (VuldoMapTransitionRuntimeV01* target :
       {static_cast<VuldoMapTransitionRuntimeV01*>(nullptr), &transition}) {
    const VuldoTheftTransactionReceiptV01 building = lockpicks.TryLockpickBuildingTransition(target);
    EXPECT_EQ(building.TransactionId, "BUILDING_LOCKPICK_INVALID_TARGET");
    EXPECT_EQ(building.Outcome, VuldoTheftOutcomeKindV01::InvalidTarget);
  }
  // Observing has no receipt in which to report a bad target, so it raises an error.
  EXPECT_VULDO_ERROR(lockpicks.ObserveOrdinaryLockedBuilding(&transition), ErrorKind::InvalidOperation,
                     "BUILDING_LOCK_OBSERVATION_AUTHORITY_REQUIRED");
  EXPECT_EQ(session.Status, "BEFORE");
  EXPECT_EQ(rpg.RngState, generator);
  EXPECT_TRUE(engines.Theft.Receipts.empty());
  // The sequence has not moved, so the refused attempts used up no transaction number.
  EXPECT_EQ(theft.NextSequence(), 1);
}

}  // namespace
}  // namespace vuldo
