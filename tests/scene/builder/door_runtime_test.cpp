/*
 * Checks the component for authored doors, which works on door records filled in by hand. Each
 * test hangs its leaves under one node, adds the runtime there, gives it records and a profile,
 * and then opens, toggles, resets or closes doors by index. The leaf's position, yaw, scale and
 * collider are read straight after the call, with no frame run in between.
 */
#include "scene/builder/door_runtime.h"

#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

class DoorRuntime : public testing::SceneTest {
 protected:
  // An authored leaf standing closed at (3, 0.390625, 4), turned a quarter for an east-west passage.
  NormalizedMapDoorRecord Leaf(std::string id, std::string type, std::string orientation) {
    engine::Node& leaf = scene.CreateNode(id, &doors_node);
    leaf.SetLocalPosition({3.0f, 0.390625f, 4.0f});
    // The closed yaw follows from the passage, 90 for the gate and 0 for the hatch, and is read
    // before the orientation is moved into the record.
    leaf.SetLocalEulerAngles({0.0f, VuldoDoorPoseRulesV01::ClosedYawDegrees(orientation), 0.0f});
    leaf.SetLocalScale({1.0f, 0.78125f, 0.03125f});
    NormalizedMapDoorRecord door;
    door.DoorId = std::move(id);
    door.DoorType = std::move(type);
    door.Orientation = std::move(orientation);
    door.Leaf = engine::Handle<engine::Node>(leaf);
    door.Collider = engine::Handle<engine::BoxCollider>(leaf.AddComponent<engine::BoxCollider>());
    return door;
  }

  engine::Node& doors_node = scene.CreateNode("authored doors");
};

TEST_F(DoorRuntime, OpensAtOnceToTheFullyOpenPoseAndClosesBackToWhereItStood) {
  auto& runtime = doors_node.AddComponent<NormalizedMapDoorRuntime>();
  runtime.PresentationProfile = VuldoMapPresentationProfileV01{};
  runtime.Doors = {Leaf("gate", "Swinging", "PASSAGE_EAST_WEST"),
                   Leaf("hatch", "Raising", "PASSAGE_NORTH_SOUTH")};
  EXPECT_EQ(runtime.IndexOf("hatch"), 1);
  EXPECT_EQ(runtime.IndexOf("cellar"), -1);

  runtime.Open(0);
  // The record holds only a handle; the node itself belongs to the scene.
  engine::Node& gate = *runtime.Doors[0].Leaf.Get();
  EXPECT_TRUE(runtime.IsOpen(0));
  EXPECT_FALSE(runtime.Doors[0].Collider->Enabled());
  // Hinge W/2 along -z: the centre swings to (3 - 0.5 sin 89.7, 3.5 + 0.5 cos 89.7).
  EXPECT_NEAR(gate.LocalPosition().x, 3.0f - 0.5f * 0.9999863f, 1e-5f);
  EXPECT_NEAR(gate.LocalPosition().z, 3.5f + 0.5f * 0.0052360f, 1e-5f);
  // A quarter turn less the swing: 90 - 89.7 = 0.3.
  EXPECT_NEAR(gate.LocalEulerAngles().y, 0.3f, 1e-3f);

  runtime.Toggle(1);
  EXPECT_NEAR(runtime.Doors[1].Leaf->LocalScale().y, 0.078125f, 1e-6f);
  runtime.ResetAll();
  EXPECT_FALSE(runtime.IsOpen(0));
  EXPECT_FALSE(runtime.IsOpen(1));
  EXPECT_TRUE(runtime.Doors[0].Collider->Enabled());
  // Compared exactly: closing has to give back the authored position, not one reckoned from the
  // open pose.
  EXPECT_EQ(gate.LocalPosition(), (engine::Vec3{3.0f, 0.390625f, 4.0f}));
  EXPECT_NEAR(gate.LocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(DoorRuntime, WithoutAProfileOrForAnUnknownTypeADoorCannotOpen) {
  auto& runtime = doors_node.AddComponent<NormalizedMapDoorRuntime>();
  runtime.Doors = {Leaf("gate", "Swinging", "PASSAGE_NORTH_SOUTH")};
  // The type is a known one, so the absent profile alone causes this error.
  EXPECT_VULDO_ERROR(runtime.Open(0), ErrorKind::InvalidOperation, "UNSUPPORTED_VULDO_DOOR_TYPE:Swinging");
  runtime.PresentationProfile = VuldoMapPresentationProfileV01{};
  runtime.Doors.push_back(Leaf("odd", "Portcullis", "PASSAGE_NORTH_SOUTH"));
  EXPECT_VULDO_ERROR(runtime.Open(1), ErrorKind::InvalidOperation, "UNSUPPORTED_VULDO_DOOR_TYPE:Portcullis");
  // Two doors are held, so 2 is the first index past the end.
  EXPECT_VULDO_ERROR(runtime.Close(2), ErrorKind::IndexOutOfRange, "DOOR_INDEX_OUT_OF_RANGE:2");
}

}  // namespace
}  // namespace vuldo
