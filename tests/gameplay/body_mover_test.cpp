#include "gameplay/body/body_mover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// Walked at the middle of the south-west face of a flat's diamond, at a heading measured from square to
// that face: square on, the body stops at it; at a slant, it slides along the face and round the flat, on
// either side, and walks on past it as round a wall's corner.
TEST_F(BodyMoverTest, AFlatStopsAMoveSquareToItsFaceAndSlidesASlantedOneRoundIt) {
  struct Case {
    float Degrees;
    bool Passes;
  };
  const Case cases[] = {{0, false}, {20, true}, {45, true}, {70, true}, {-45, true}, {-70, true}};
  Flat(5, 5);
  const Vec3 centre{5, 0, 5};
  const Vec3 face = centre - Vec3{0.14f, 0, 0.14f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Degrees);
    const float heading = (45.0f + c.Degrees) * 3.14159265f / 180.0f;
    const Vec3 way{std::cos(heading), 0, std::sin(heading)};
    auto& rig = Rig(face - way * 0.4f);
    auto mover = Mover(rig);
    mover.RebindSourceFlatColliders(&root);
    // Two and a half cells at a walk of 0.02 a frame; how far it got along its way past the flat's centre.
    int held = 0;
    for (int i = 0; i < 125; ++i) {
      const Vec3 before = rig.GetNode().Position();
      mover.MoveWithClearance(way * 0.02f - Vec3{0, 0.01f, 0}, true, false);
      const Vec3 moved = rig.GetNode().Position() - before;
      if (std::hypot(moved.x, moved.z) < 0.002f) ++held;
    }
    const float past = glm::dot(rig.GetNode().Position() - centre, way);
    EXPECT_FALSE(mover.SourceFlatBlocksPoint(rig.GetNode().Position()));
    if (c.Passes) {
      EXPECT_GT(past, 0.5f) << "walked on past the flat";
      EXPECT_LT(held, 5) << "never held at the face";
    } else {
      EXPECT_LT(past, -0.15f) << "stopped at its face";
      EXPECT_GT(held, 80);
    }
    scene.Destroy(rig.GetNode());
  }
}

TEST_F(BodyMoverTest, APlayerStandingOnAFlatsGroundWalksOutOfItEveryWay) {
  Flat(5, 5);
  for (const Vec3 step :
       {Vec3{0.02f, 0, 0}, Vec3{-0.02f, 0, 0}, Vec3{0, 0, 0.02f}, Vec3{0.014f, 0, -0.014f}}) {
    auto& rig = Rig({5.05f, 0, 4.95f});
    auto mover = Mover(rig);
    mover.RebindSourceFlatColliders(&root);
    mover.SetSourceFlatPointMode(true);
    ASSERT_TRUE(mover.SourceFlatBlocksPoint(rig.GetNode().Position()));
    for (int i = 0; i < 20; ++i) mover.MoveWithClearance(step - Vec3{0, 0.01f, 0}, true, false);
    EXPECT_FALSE(mover.SourceFlatBlocksPoint(rig.GetNode().Position())) << step.x << " " << step.z;
    // Once out, the flat holds it at its edge again.
    for (int i = 0; i < 20; ++i) mover.MoveWithClearance(-step - Vec3{0, 0.01f, 0}, true, false);
    EXPECT_FALSE(mover.SourceFlatBlocksPoint(rig.GetNode().Position())) << step.x << " " << step.z;
    scene.Destroy(rig.GetNode());
  }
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

TEST(CreatureRoomTest, AStepTowardsACreatureIsHalvedWithinItsRoomAndAnyOtherStepLeadsOut) {
  using Mover = VuldoPlayerBodyMoverV01;
  const float ease = Mover::CreatureEaseSpeed * 0.1f;
  const float in = Mover::CreatureStandOff - 0.1f;
  struct Case {
    const char* Name;
    Vec3 Start;
    Vec3 Motion;
    Vec3 Expected;
  };
  // The creature stands at the origin; every step is of a tenth of a second.
  const Case cases[] = {
      {"outside its room", {-1.0f, 0, 0}, {0.05f, -0.01f, 0}, {0.05f, -0.01f, 0}},
      {"straight at it", {-in, 0, 0}, {0.05f, -0.01f, 0}, {0.025f, -0.01f, 0}},
      {"across its front", {-in, 0, 0}, {0.04f, 0, 0.03f}, {0.02f, 0, 0.03f}},
      {"standing", {-in, 0, 0}, {0, -0.01f, 0}, {-ease, -0.01f, 0}},
      {"standing at its edge", {0.02f - Mover::CreatureStandOff, 0, 0}, {0, 0, 0}, {-0.02f, 0, 0}},
      {"walking off slowly", {0, 0, in}, {0, 0, 0.01f}, {0, 0, ease}},
      {"walking off fast", {0, 0, in}, {0, 0, 0.2f}, {0, 0, 0.2f}},
  };
  const std::vector<Vec3> creatures = {{0, 0.3f, 0}};
  for (const Case& c : cases) {
    const Vec3 moved = Mover::KeepClearOfCreatures(c.Start, c.Motion, creatures, 0.1f);
    EXPECT_NEAR(moved.x, c.Expected.x, 1e-5f) << c.Name;
    EXPECT_NEAR(moved.y, c.Expected.y, 1e-5f) << c.Name;
    EXPECT_NEAR(moved.z, c.Expected.z, 1e-5f) << c.Name;
  }
}

TEST_F(BodyMoverTest, AWalkerShovesPastACreatureAndAStandingPlayerIsEasedToItsRoom) {
  auto& rig = Rig({4, 0, 5});
  auto mover = Mover(rig);
  mover.RebindSourceFlatColliders(&root);
  // A creature a little off the line of a corridor: held forward, the walk slows past it but never stops.
  const std::vector<Vec3> creatures = {{6, 0, 5.3f}};
  const float frame = 1.0f / 60.0f;
  float slowest = 1.0f;
  int frames = 0;
  while (rig.GetNode().Position().x < 8.0f && frames < 600) {
    const float before = rig.GetNode().Position().x;
    mover.MoveWithClearance({0.025f, -0.01f, 0}, true, false, creatures, frame);
    slowest = std::min(slowest, rig.GetNode().Position().x - before);
    ++frames;
  }
  EXPECT_GE(rig.GetNode().Position().x, 8.0f);
  EXPECT_GT(slowest, 0.01f);
  // Standing beside it, the player is eased out to the edge of its room and stays there.
  for (int i = 0; i < 120; ++i) mover.MoveWithClearance({0, -0.01f, 0}, true, false, {{{8.3f, 0, 5}}}, frame);
  const Vec3 at = rig.GetNode().Position();
  EXPECT_NEAR(std::hypot(at.x - 8.3f, at.z - 5.0f), VuldoPlayerBodyMoverV01::CreatureStandOff, 1e-3f);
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
