/*
 * Checks that billboard sprites turn with the main camera's heading while staying upright, and
 * that mirroring changes the sign of their x scale but not its size. The component is exercised by
 * running scene frames, and its rotation helper is also called directly.
 */
#include "scene/actors/population_billboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"

namespace vuldo::testing {
namespace {

class PopulationBillboardTest : public SceneTest {};

TEST_F(PopulationBillboardTest, SpritesStandUprightAlongTheCamerasFlattenedView) {
  engine::Camera& camera = AddMainCamera({2, 1.6f, 0});
  camera.GetNode().SetEulerAngles({35, 90, 0});  // looking down and towards +x
  engine::Node& sprite = scene.CreateNode("VISUAL__a");
  sprite.SetLocalScale({0.5f, 0.8f, 1});
  auto& billboard = sprite.AddComponent<VuldoPopulationBillboardRuntime>();
  engine::Node& far_sprite = scene.CreateNode("VISUAL__b");
  // Far off to one side, this sprite must still face exactly as the first does: the rotation
  // follows the camera's view direction, not the line from the camera to the sprite.
  far_sprite.SetPosition({9, 0, 7});
  far_sprite.AddComponent<VuldoPopulationBillboardRuntime>().MirrorX = true;
  Frame();

  for (const engine::Node* node : {&sprite, &far_sprite}) {
    const engine::Vec3 forward = node->Forward();
    EXPECT_NEAR(forward.x, 1, 1e-5f);
    EXPECT_NEAR(forward.y, 0, 1e-5f);
    EXPECT_NEAR(forward.z, 0, 1e-5f);
    EXPECT_NEAR(node->Up().y, 1, 1e-5f);
  }
  EXPECT_FLOAT_EQ(sprite.LocalScale().x, 0.5f);
  EXPECT_FLOAT_EQ(far_sprite.LocalScale().x, -1);

  billboard.MirrorX = true;
  Frame();
  // A second frame would undo the mirror if the sign were flipped each time.
  Frame();
  EXPECT_FLOAT_EQ(sprite.LocalScale().x, -0.5f);  // mirrored stays mirrored, its size kept
  EXPECT_FLOAT_EQ(sprite.LocalScale().y, 0.8f);
}

TEST_F(PopulationBillboardTest, ACameraLookingStraightDownTurnsSpritesByItsYaw) {
  engine::Camera& camera = AddMainCamera({0, 5, 0});
  // Looking straight down, the view has no horizontal part to flatten, so the yaw of 180 supplies
  // the heading, -z.
  camera.GetNode().SetEulerAngles({90, 180, 0});
  const engine::Quat rotation = VuldoPopulationBillboardRuntime::CameraFacingRotation(camera);
  const engine::Vec3 forward = rotation * engine::Vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 0, 1e-4f);
  EXPECT_NEAR(forward.z, -1, 1e-4f);
}

}  // namespace
}  // namespace vuldo::testing
