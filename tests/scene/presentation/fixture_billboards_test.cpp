/*
 * Checks the two ways a fixture picture is turned about the vertical axis. A free billboard turns
 * itself each frame along its own bearing from the camera; one taken into a batch is disabled, and
 * the batch gives all its fixtures the direction of the view. The last test hands a fixture back
 * from the batch to its own control, which takes several steps.
 */
#include "scene/presentation/fixture_billboards.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using engine::Vec3;
using Billboard = VuldoFixtureBillboardRuntime;
using Batch = VuldoFixtureBillboardBatchRuntime;

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class BillboardTest : public SceneTest {
 protected:
  // The renderer goes either on the fixture's node or on a child. With a child, FacingSurface must
  // name it, so that only the picture turns and the fixture's own node keeps its rotation.
  Billboard& AddFixture(engine::Node& parent, Vec3 position, bool picture_on_child = false) {
    engine::Node& node = scene.CreateNode("fixture", &parent);
    node.SetPosition(position);
    engine::Node& picture = picture_on_child ? scene.CreateNode("picture", &node) : node;
    picture.AddComponent<engine::Renderer>();
    Billboard& billboard = node.AddComponent<Billboard>();
    if (picture_on_child) billboard.FacingSurface = engine::Handle<engine::Node>(picture);
    return billboard;
  }

  engine::Camera& camera = AddMainCamera({0.0f, 0.5f, 0.0f});
  engine::Node& root = scene.CreateNode("generated");
};

TEST_F(BillboardTest, FreeBillboardsTurnAwayFromTheCameraEachOnItsOwnBearing) {
  Billboard& left = AddFixture(root, {-3.0f, 0.0f, 3.0f});
  Billboard& right = AddFixture(root, {3.0f, 0.0f, 3.0f}, true);
  // This fixture stands straight below the camera. The horizontal offset is zero and gives no
  // bearing, so its yaw of 40 must be left alone.
  Billboard& below = AddFixture(root, {0.0f, -5.0f, 0.0f});
  below.GetNode().SetEulerAngles({0.0f, 40.0f, 0.0f});
  Frame();
  const float half = std::sqrt(0.5f);
  // From the camera at x = 0, z = 0 the offset is (-3, 3) on the ground, which normalises to
  // (-0.707, 0.707); the difference in height is ignored.
  ExpectNear(left.FacingTransform().Forward(), {-half, 0.0f, half});
  ExpectNear(right.FacingTransform().Forward(), {half, 0.0f, half});
  ExpectNear(right.GetNode().Forward(), {0.0f, 0.0f, 1.0f});
  ExpectNear(below.GetNode().EulerAngles(), {0.0f, 40.0f, 0.0f});
}

TEST_F(BillboardTest, ARootWithoutFixturesGetsNoBatchAndASecondCallReusesIt) {
  EXPECT_EQ(Batch::ConfigureForRoot(root), nullptr);
  EXPECT_EQ(root.GetComponent<Batch>(), nullptr);

  Billboard& tree = AddFixture(root, {1.0f, 0.0f, 4.0f});
  Billboard& hidden = AddFixture(root, {2.0f, 0.0f, 4.0f});
  // An inactive fixture must still be counted and owned, or it would turn by other rules than its
  // neighbours once it is shown.
  hidden.GetNode().SetActive(false);
  Batch* batch = Batch::ConfigureForRoot(root);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(batch->ConfiguredFixtureCount(), 2);
  EXPECT_EQ(Batch::ConfigureForRoot(root), batch);
  for (Billboard* billboard : {&tree, &hidden}) {
    EXPECT_TRUE(billboard->BatchOwned);
    EXPECT_FALSE(billboard->Enabled());
    EXPECT_TRUE(billboard->FixtureRenderer()->FacesCameraYaw());
  }
}

TEST_F(BillboardTest, ABatchTurnsAllFixturesAlikeOnlyWhenTheViewTurns) {
  Billboard& left = AddFixture(root, {-3.0f, 0.0f, 3.0f});
  Billboard& right = AddFixture(root, {3.0f, 0.0f, 3.0f});
  Batch& batch = *Batch::ConfigureForRoot(root);
  // ConfigureForRoot has already synchronised once, so the counts in the table start from 1.
  EXPECT_EQ(batch.AppliedSynchronizationCount(), 1);
  ExpectNear(left.GetNode().Forward(), {0.0f, 0.0f, 1.0f});
  ExpectNear(right.GetNode().Forward(), {0.0f, 0.0f, 1.0f});

  // The rows run in order and each builds on the last applied direction. A yaw of 0.005 degrees is
  // about 8.7e-5 radians, or 7.6e-9 squared, just under the limit. In the last row the tilt
  // disappears once the direction is flattened to the ground and normalised, so nothing is
  // applied.
  const struct {
    Vec3 Euler;
    int Count;
    Vec3 Forward;
  } turns[] = {
      {{90.0f, 0.0f, 0.0f}, 1, {0.0f, 0.0f, 1.0f}},   // straight down: kept
      {{0.0f, 0.005f, 0.0f}, 1, {0.0f, 0.0f, 1.0f}},  // a change below 1e-8 squared: kept
      {{0.0f, 90.0f, 0.0f}, 2, {1.0f, 0.0f, 0.0f}},
      {{30.0f, 90.0f, 0.0f}, 2, {1.0f, 0.0f, 0.0f}},  // tilting alone changes no bearing
  };
  for (const auto& turn : turns) {
    camera.GetNode().SetEulerAngles(turn.Euler);
    batch.Synchronize(camera);
    EXPECT_EQ(batch.AppliedSynchronizationCount(), turn.Count);
    ExpectNear(left.GetNode().Forward(), turn.Forward);
    ExpectNear(right.GetNode().Forward(), turn.Forward);
  }
}

TEST_F(BillboardTest, ABoatTakenOutOfTheBatchTurnsByItselfAgain) {
  Billboard& boat = AddFixture(root, {3.0f, 0.0f, 3.0f});
  Billboard& tree = AddFixture(root, {-3.0f, 0.0f, 3.0f});
  Batch& batch = *Batch::ConfigureForRoot(root);

  // The boat is released before the batch is configured anew: it gives up the ownership mark, is
  // enabled again and leaves the root. Configure with the remaining list then clears the camera
  // yaw on the boat's renderer, and the next frame turns it along its own bearing.
  boat.BatchOwned = false;
  boat.SetEnabled(true);
  boat.GetNode().SetParent(nullptr);
  std::vector<Billboard*> rest = {&tree};
  batch.Configure(rest);
  EXPECT_FALSE(boat.FixtureRenderer()->FacesCameraYaw());
  Frame();
  const float half = std::sqrt(0.5f);
  ExpectNear(boat.GetNode().Forward(), {half, 0.0f, half});
  EXPECT_TRUE(tree.BatchOwned);
  EXPECT_EQ(batch.ConfiguredFixtureCount(), 1);

  // A null entry is refused with an error, not skipped.
  std::vector<Billboard*> with_gap = {&tree, nullptr};
  EXPECT_VULDO_ERROR(batch.Configure(with_gap), ErrorKind::InvalidOperation,
                     "FIXTURE_BILLBOARD_BATCH_CONTAINS_NULL");
}

}  // namespace
}  // namespace vuldo::testing
