#include "gameplay/body/body_mover.h"

#include <gtest/gtest.h>

#include "body_scene.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {
namespace {

using engine::CollisionFlags;
using engine::Vec3;

// A map root at the origin (map-local = world, whole numbers at cell centres) with a floor whose top is 0.
class BodyMoverTest : public testing::BodySceneTest {
 protected:
  BodyMoverTest() : root(scene.CreateNode("GENERATED__MAP")) {
    Box({5, -0.5f, 5}, {20, 1, 20}, &root);
    dry = {0.4765625f, 0.2f, {0, 0.4765625f * 0.5f, 0}, 0.2335f, 0.01f, {0, 0.46875f, 0}};
  }

  VuldoPlayerBodyMoverV01 Mover(DevRoomOperatorController& rig) {
    return VuldoPlayerBodyMoverV01(rig.GetNode(), *rig.CharacterController(), dry);
  }

  // A flat in cell (x, y) with a small solid point collider.
  VuldoFixtureBillboardRuntime& Flat(std::int32_t x, std::int32_t y, std::string record = "TREE.IMG#flat:1") {
    engine::Node& node =
        Box({static_cast<float>(x), 0.25f, static_cast<float>(y)}, {0.2f, 0.5f, 0.2f}, &root);
    auto& flat = node.AddComponent<VuldoFixtureBillboardRuntime>();
    flat.SourceRecordId = std::move(record);
    flat.SourcePlayerPointCollider =
        engine::Handle<engine::Collider>(*node.GetComponent<engine::BoxCollider>());
    return flat;
  }

  engine::Node& root;
  VuldoPlayerDryBodyV01 dry;
};

TEST_F(BodyMoverTest, AFlatStopsTheDryPlayerAtItsClassicBlockingArea) {
  auto& rig = Rig({4.3f, 0, 5});
  Flat(5, 5);
  Flat(5, 7, "BOATSIDE.IMG#flat:0");
  auto mover = Mover(rig);
  mover.RebindSourceFlatColliders(&root);
  EXPECT_EQ(mover.SourceFlatCount(), 1u);
  bool struck = false;
  for (int i = 0; i < 20; ++i)
    struck = Has(mover.MoveWithClearance({0.02f, -0.01f, 0}, true, false).Flags, CollisionFlags::Sides);
  // Cell 4 is blocked by the flat of cell 5 from sub-cell 15, 120 classic units in: x = 4 + 56/128.
  EXPECT_TRUE(struck);
  EXPECT_GT(rig.GetNode().Position().x, 4.40f);
  EXPECT_LT(rig.GetNode().Position().x, 4.4375f);
  EXPECT_TRUE(mover.SourceFlatPointMode());
}

TEST_F(BodyMoverTest, ABlockedDiagonalSlidesAlongTheFreeAxis) {
  auto& rig = Rig({4.40f, 0, 5});
  Flat(5, 5);
  auto mover = Mover(rig);
  mover.RebindSourceFlatColliders(&root);
  mover.SetSourceFlatPointMode(true);
  const Vec3 start = rig.GetNode().Position();
  EXPECT_EQ(mover.ResolveSourceFlatMotion(start, {0.05f, -0.1f, 0.02f}), Vec3(0, -0.1f, 0.02f));
  // Straight at it, only the clear half of the samples is kept.
  EXPECT_EQ(mover.ResolveSourceFlatMotion(start, {0.05f, 0, 0}), Vec3(0.025f, 0, 0));
  EXPECT_EQ(mover.SourceFlatClearFraction(start, {0.01f, 0, 0}), 1.0f);
  // Swimming: no point test, and the flat's collider stops the body instead.
  mover.SetSourceFlatPointMode(false);
  EXPECT_EQ(mover.ResolveSourceFlatMotion(start, {0.05f, 0, 0}), Vec3(0.05f, 0, 0));
}

TEST_F(BodyMoverTest, InactiveOrDisabledFlatsNeverBlock) {
  auto& rig = Rig({4.40f, 0, 5});
  auto& hidden = Flat(5, 5);
  auto& off = Flat(5, 3);
  hidden.GetNode().SetActive(false);
  off.SourcePlayerPointCollider->SetEnabled(false);
  auto mover = Mover(rig);
  mover.RebindSourceFlatColliders(&root);
  EXPECT_EQ(mover.SourceFlatCount(), 2u);
  mover.SetSourceFlatPointMode(true);
  EXPECT_FALSE(mover.SourceFlatBlocksPoint({5, 0, 5}));
  EXPECT_FALSE(mover.SourceFlatBlocksPoint({5, 0, 3}));
  hidden.GetNode().SetActive(true);
  EXPECT_TRUE(mover.SourceFlatBlocksPoint({5, 0, 5}));
}

TEST_F(BodyMoverTest, LeavingPointModeRestoresTheIgnoreFlagsFoundOnEntry) {
  auto& rig = Rig({2, 0, 2});
  auto& a = Flat(5, 5);
  auto& b = Flat(7, 5);
  engine::Body& body = *rig.CharacterController();
  body.SetIgnored(*a.SourcePlayerPointCollider.Get(), true);
  auto mover = Mover(rig);
  mover.RebindSourceFlatColliders(&root);
  mover.SetSourceFlatPointMode(true);
  EXPECT_TRUE(body.IsIgnored(*b.SourcePlayerPointCollider.Get()));
  mover.SetSourceFlatPointMode(false);
  EXPECT_TRUE(body.IsIgnored(*a.SourcePlayerPointCollider.Get()));
  EXPECT_FALSE(body.IsIgnored(*b.SourcePlayerPointCollider.Get()));
}

TEST_F(BodyMoverTest, TheDryBodySlidesAlongAWall) {
  auto& rig = Rig({4, 0, 4});
  Box({4, 0.5f, 4.6f}, {4, 1, 0.2f}, &root);  // its near face at z = 4.5
  auto mover = Mover(rig);
  mover.RebindSourceFlatColliders(&root);
  bool struck = false;
  for (int i = 0; i < 30; ++i)
    struck |= Has(mover.MoveWithClearance({0.02f, -0.01f, 0.02f}, true, false).Flags, CollisionFlags::Sides);
  const Vec3 at = rig.GetNode().Position();
  EXPECT_TRUE(struck);
  EXPECT_NEAR(at.x, 4.6f, 1e-3f);
  EXPECT_LE(at.z, 4.5f - 0.2f + 1e-3f);
  EXPECT_GT(at.z, 4.29f);
  EXPECT_TRUE(mover.RaisedSupportCapsuleIsClear({0, 0, 0}, true));
  EXPECT_FALSE(mover.RaisedSupportCapsuleIsClear({0, 0, 0.1f}, true));
}

TEST_F(BodyMoverTest, RaisedPlatformsUpToAQuarterCellAreSteppedOnto) {
  struct Case {
    float Top;
    bool Lifted;
  };
  for (const Case& c : {Case{0.25f, true}, Case{0.2501f, false}, Case{0.0000005f, false}, Case{0.1f, true}}) {
    engine::Node& holder = scene.CreateNode("runtime root");
    auto& runtime = holder.AddComponent<VuldoWetChasmTraversalRuntime>();
    VuldoWetChasmTraversalStateV01 state;
    state.RaisedSurfaceCells = {{5, 5}};
    state.RaisedSurfaceValues = {c.Top};
    runtime.Restore(state);
    auto& rig = Rig({4.6f, 0, 5});
    auto mover = Mover(rig);
    EXPECT_EQ(mover.CommitSourceRaisedSupportStep(runtime, {0.05f, 0, 0}), c.Lifted) << c.Top;
    EXPECT_EQ(rig.GetNode().Position().y, c.Lifted ? c.Top : 0.0f) << c.Top;
    EXPECT_EQ(rig.GetNode().Position().x, 4.6f);
    scene.Destroy(rig.GetNode());
    scene.Destroy(holder);
  }
}

}  // namespace
}  // namespace vuldo
