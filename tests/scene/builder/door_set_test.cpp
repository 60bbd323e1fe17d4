/*
 * Builds doors from a package's descriptors under a moved root and drives them through frames.
 * Opening and closing only set a door going; each frame then moves its progress between 0 and 1
 * and poses the leaf, while a snap poses it at once. The collider is the rule watched throughout:
 * it goes off only at full opening and is on again as soon as the door closes. Doors are addressed
 * by their place among those built, not by their place in the package.
 */
#include "scene/builder/door_set.h"

#include <gtest/gtest.h>

#include "scene/builder/surface_materials.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// Every door is stored as "OPEN", so that a builder acting on the stored state would show up in
// the tests.
VuldoNormalizedDoor Door(std::string id, std::string level, std::int32_t x, std::int32_t y, std::string type,
                         std::string orientation) {
  VuldoNormalizedDoor door;
  door.DoorId = std::move(id);
  door.LevelId = std::move(level);
  door.X = x;
  door.Y = y;
  door.DoorType = std::move(type);
  door.Orientation = std::move(orientation);
  door.EndpointA = "A";
  door.EndpointB = "B";
  door.InitialState = "OPEN";
  return door;
}

// Doors built with the classic profile and no compiler: unit cubes sized as classic leaves.
class DoorSet : public testing::SceneTest {
 protected:
  DoorSet() {
    auto package = std::make_shared<VuldoNormalizedMapPackage>();
    package->DoorDescriptors = {
        Door("M:L000:door:003:004", "M:L000", 3, 4, "Swinging", "PASSAGE_NORTH_SOUTH"),
        Door("M:L000:door:006:002", "M:L000", 6, 2, "sliding", "PASSAGE_EAST_WEST"),
        Door("M:L001:door:001:001", "M:L001", 1, 1, "Raising", "PASSAGE_NORTH_SOUTH"),
        Door("M:L000:door:008:008", "M:L000", 8, 8, "Portcullis", "PASSAGE_NORTH_SOUTH"),
    };
    // The members below are already constructed when this body runs, so the package and profile
    // reach the door set only through the context it shares.
    context.Package = package;
    context.Profile = &profile;
    // A root moved off the origin, so that openers must be brought into the doors' space.
    root.SetPosition({10.0f, 0.0f, 20.0f});
  }

  // Door indexes follow the descriptors of the chosen level: with M:L001 left out, the Portcullis
  // is door 2, not 3.
  void Build(std::string_view level = "M:L000") { doors.BuildDoors(*context.Package, root, level); }
  engine::Node& Leaf(int i) { return *doors.Doors()[static_cast<std::size_t>(i)].Leaf.Get(); }
  bool Solid(int i) { return doors.Doors()[static_cast<std::size_t>(i)].Collider->Enabled(); }
  // A point of the doors' space in world space.
  engine::Vec3 World(float x, float z) { return root.TransformPoint({x, 0.5f, z}); }

  VuldoMapPresentationProfileV01 profile;
  MapSceneBuildContext context;
  // The declaration order matters: the materials take the context, and the door set takes both.
  MapSurfaceMaterials materials{context};
  NormalizedMapDoorSet doors{context, materials};
  engine::Node& root = scene.CreateNode("GENERATED__M");
};

TEST_F(DoorSet, BuildsTheRequestedLevelsDoorsClosedInTheirCells) {
  Build();
  ASSERT_EQ(doors.DoorCount(), 3);
  EXPECT_EQ(doors.IndexOfDoor("M:L000:door:006:002"), 1);
  EXPECT_EQ(doors.IndexOfDoor("M:L001:door:001:001"), -1);
  EXPECT_EQ(Leaf(0).Parent()->Name(), "GENERATED_DOORS");
  EXPECT_EQ(Leaf(0).Name(), "M:L000:door:003:004");
  EXPECT_EQ(Leaf(0).LocalPosition(), (engine::Vec3{3.0f, 0.390625f, 4.0f}));
  EXPECT_EQ(Leaf(0).LocalScale(), (engine::Vec3{1.0f, 0.78125f, 0.03125f}));
  EXPECT_NEAR(Leaf(1).LocalEulerAngles().y, 90.0f, 1e-4f);
  // The leaf will move, so its renderer must not be marked as unmoving.
  EXPECT_FALSE(Leaf(0).GetComponent<engine::Renderer>()->Unmoving());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(doors.IsDoorOpen(i));
    EXPECT_TRUE(Solid(i));
  }
  // The stored initial state is only recorded.
  EXPECT_EQ(doors.Doors()[0].InitialState, "OPEN");

  // An empty level id takes all levels. The count is 4 and not 7, so a second build replaces the
  // first one's records.
  doors.BuildDoors(*context.Package, scene.CreateNode("GENERATED__M2"), "");
  EXPECT_EQ(doors.DoorCount(), 4);
}

TEST_F(DoorSet, AClassicDoorOpensIn47FramesAndStaysSolidUntilFullyOpen) {
  Build();
  // This opener stands at (13, 0.5, 23) in the world. Compared with the door's local z of 4 as it
  // is, it would count as south of the door instead of north.
  doors.OpenDoorAwayFrom(0, World(3.0f, 3.0f));
  EXPECT_TRUE(doors.IsDoorOpen(0));
  EXPECT_TRUE(doors.IsDoorAnimating(0));
  for (int frame = 1; frame <= 46; ++frame) Frame(1.0 / 60.0);
  // 46 frames give 46 / 60 / 0.7692308 = 0.9967, just short of open; the 47th passes 1 and is held
  // there.
  EXPECT_LT(doors.DoorAnimationProgressAt(0), 1.0f);
  EXPECT_TRUE(Solid(0));
  Frame(1.0 / 60.0);
  EXPECT_EQ(doors.DoorAnimationProgressAt(0), 1.0f);
  EXPECT_FALSE(Solid(0));
  EXPECT_FALSE(doors.DoorAnimationActive());
  // Opened from the north, the leaf swings south about its west jamb.
  EXPECT_NEAR(Leaf(0).LocalPosition().z, 4.5f, 1e-4f);
  // The yaw of -89.7 reads back within a full turn, as 270.3.
  EXPECT_NEAR(Leaf(0).LocalEulerAngles().y, 360.0f - 89.7f, 1e-3f);
}

TEST_F(DoorSet, ClosingMidwayIsSolidAtOnceAndReopeningStaysSolidUntilTheEnd) {
  Build();
  doors.OpenDoor(0);
  // Each frame is a fifth of the opening time, about 0.154 s, which stays under the clamp on long
  // frames.
  Frame(0.2 * 0.7692308);
  Frame(0.2 * 0.7692308);
  EXPECT_NEAR(doors.DoorAnimationProgressAt(0), 0.4f, 1e-5f);
  EXPECT_TRUE(Solid(0));
  doors.CloseDoor(0);
  EXPECT_TRUE(Solid(0));
  // A frame of 0.3 s takes off 0.39, so closing from 0.4 needs a second one for the last 0.01.
  Frame(0.3);
  Frame(0.3);
  EXPECT_EQ(doors.DoorAnimationProgressAt(0), 0.0f);
  EXPECT_EQ(Leaf(0).LocalPosition(), (engine::Vec3{3.0f, 0.390625f, 4.0f}));
  doors.OpenDoor(0);
  // Each frame adds 0.325: three reach 0.975, still solid, and the fourth opens the door fully.
  Frame(0.25);
  Frame(0.25);
  Frame(0.25);
  EXPECT_TRUE(Solid(0));
  Frame(0.25);
  EXPECT_FALSE(Solid(0));
}

TEST_F(DoorSet, ASwingingDoorOpensAwayFromEitherSideAndClosesTheWayItOpened) {
  Build();
  doors.OpenDoorAwayFrom(0, World(3.0f, 5.0f));
  EXPECT_EQ(doors.DoorSwingDirectionAt(0), -1.0f);
  doors.SnapDoorState(0, true);
  // Opened from the south, the leaf swings north: 4 - 0.5 sin 89.7 is about 3.5.
  EXPECT_NEAR(Leaf(0).LocalPosition().z, 3.5f, 1e-4f);
  // Closing from the other side keeps the old direction, or the leaf would jump across the
  // passage; only the next opening chooses again.
  doors.SetDoorOpenFromPosition(0, false, World(3.0f, 3.0f));
  EXPECT_EQ(doors.DoorSwingDirectionAt(0), -1.0f);
  doors.SetDoorOpenFromPosition(0, true, World(3.0f, 3.0f));
  EXPECT_EQ(doors.DoorSwingDirectionAt(0), 1.0f);

  // The sliding door of the east-west passage slides against the opener's side.
  doors.OpenDoorAwayFrom(1, World(5.0f, 2.0f));
  EXPECT_EQ(doors.DoorSlideDirectionAt(1), 1.0f);
  doors.SnapDoorState(1, true);
  // The centre moves 0.45 of the width along the leaf's x axis, which a yaw of 90 turns toward -z.
  EXPECT_NEAR(Leaf(1).LocalPosition().z, 2.0f - 0.45f, 1e-5f);
  EXPECT_NEAR(Leaf(1).LocalScale().x, 0.1f, 1e-6f);
}

TEST_F(DoorSet, SnappingOneDoorLeavesAnotherMoving) {
  Build();
  doors.OpenDoor(0);
  doors.SnapDoorState(1, true);
  EXPECT_TRUE(doors.DoorAnimationActive());
  EXPECT_FALSE(Solid(1));
  // Frames are clamped to 0.3 s: three of them open a classic door.
  for (int frame = 0; frame < 3; ++frame) Frame(0.3);
  EXPECT_EQ(doors.DoorAnimationProgressAt(0), 1.0f);
  // No frame follows, so closing all doors has to pose them and restore their colliders at once.
  doors.CloseAllDoors();
  EXPECT_FALSE(doors.DoorAnimationActive());
  EXPECT_TRUE(Solid(0));
  EXPECT_TRUE(Solid(1));
  EXPECT_EQ(Leaf(1).LocalPosition(), (engine::Vec3{6.0f, 0.390625f, 2.0f}));
}

TEST_F(DoorSet, AnUnknownTypeBuildsClosedAndFailsEachFrameItIsShownOpening) {
  Build();
  // The request itself succeeds; the error arises when a frame poses the leaf, once for each of
  // the two frames.
  doors.OpenDoor(2);
  Frame();
  Frame();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "UNSUPPORTED_VULDO_DOOR_TYPE:Portcullis");
  errors.clear();
  // A snap poses within the call, so here the error reaches the caller.
  EXPECT_VULDO_ERROR(doors.SnapDoorState(2, true), ErrorKind::InvalidOperation,
                     "UNSUPPORTED_VULDO_DOOR_TYPE:Portcullis");
}

TEST_F(DoorSet, AnInvalidIndexChangesNothing) {
  Build();
  // The index is checked before any state changes, so the failed call starts no animation.
  EXPECT_VULDO_ERROR(doors.OpenDoor(3), ErrorKind::IndexOutOfRange, "DOOR_INDEX_OUT_OF_RANGE:3");
  EXPECT_VULDO_ERROR(doors.IsDoorOpen(-1), ErrorKind::IndexOutOfRange, "DOOR_INDEX_OUT_OF_RANGE:-1");
  EXPECT_FALSE(doors.DoorAnimationActive());
}

TEST_F(DoorSet, WithoutAProfileALeafIsAPlainBoxThatCannotOpen) {
  context.Profile = nullptr;
  Build();
  // The plain box is 2.5 high and stands on the floor, which puts its centre at 1.25.
  EXPECT_EQ(Leaf(0).LocalScale(), (engine::Vec3{1.0f, 2.5f, 0.2f}));
  EXPECT_EQ(Leaf(0).LocalPosition().y, 1.25f);
  EXPECT_VULDO_ERROR(doors.SnapDoorState(0, true), ErrorKind::InvalidOperation,
                     "UNSUPPORTED_VULDO_DOOR_TYPE:Swinging");
  // Closed it stands as built.
  doors.SnapDoorState(0, false);
  EXPECT_TRUE(Solid(0));
}

}  // namespace
}  // namespace vuldo
