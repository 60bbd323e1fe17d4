#include "gameplay/controller/camera_view.h"

#include <optional>

#include <gtest/gtest.h>

#include "body_scene.h"

namespace vuldo {
namespace {

class CameraViewTest : public testing::BodySceneTest {};

// The aim sweep starts inside the player's body and passes over everything the rig carries, so that a
// collider of the rig in front of the eye hides nothing behind it.
TEST_F(CameraViewTest, TheAimSweepLooksPastThePlayersOwnColliders) {
  DevRoomOperatorController& rig = Rig({0.0f, 0.0f, 0.0f});
  engine::Handle<engine::Camera> camera(*rig.ViewCamera());
  const std::optional<BoundMap> unbound;
  const CameraView view(camera, unbound, rig);
  const float forward = rig.GetNode().Forward().z;
  // Something the player carries, just in front of the eye, and a wall beyond it.
  Box({0.0f, 0.46875f, 0.45f * forward}, {0.3f, 0.3f, 0.05f}, &rig.GetNode());
  engine::Node& wall = Box({0.0f, 0.5f, 1.2f * forward}, {2.0f, 2.0f, 0.1f});

  for (const float reach : {1.6f, 12.0f}) {
    const std::optional<engine::RayHit> hit = view.AimSphere(0.12f, reach, false);
    ASSERT_TRUE(hit) << reach;
    EXPECT_EQ(&hit->Collider->GetNode(), &wall) << reach;
  }
  EXPECT_FALSE(view.AimSphere(0.12f, 0.9f, false)) << "the wall is out of reach";
}

}  // namespace
}  // namespace vuldo
