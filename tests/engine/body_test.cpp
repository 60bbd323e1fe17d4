// Bodies walking at 30 and at 144 frames a second: floors, walls, steps, doors, swimmers.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/collision/body.h"
#include "engine/collision/collision_world.h"
#include "scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::engine {
namespace {

constexpr float kFloor = 1.0f / 64.0f;

class Bodies : public testing::SceneTest, public ::testing::WithParamInterface<int> {
 protected:
  double Step() const { return 1.0 / GetParam(); }

  BoxCollider& Box(Vec3 center, Vec3 size, float yaw = 0.0f) {
    Node& node = scene.CreateNode("box");
    node.SetPosition(center);
    node.SetEulerAngles({0.0f, yaw, 0.0f});
    auto& box = node.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
  }
  // Cells of floor with their tops at `top`, from (x0, z0) to (x1, z1).
  void FloorOfBoxes(int x0, int z0, int x1, int z1, float top = 0.0f) {
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) Box({x + 0.5f, top - kFloor * 0.5f, z + 0.5f}, {1, kFloor, 1});
  }
  MeshCollider& FloorOfTriangles(int cells, float top = 0.0f) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indexes;
    for (int x = 0; x <= cells; ++x)
      for (int z = 0; z <= cells; ++z) positions.push_back({x - cells * 0.5f, top, z - cells * 0.5f});
    const auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(x * (cells + 1) + z); };
    for (int x = 0; x < cells; ++x) {
      for (int z = 0; z < cells; ++z)
        indexes.insert(indexes.end(),
                       {at(x, z), at(x, z + 1), at(x + 1, z + 1), at(x, z), at(x + 1, z + 1), at(x + 1, z)});
    }
    mesh->SetPositions(positions);
    mesh->SetSubmesh(0, Topology::Triangles, indexes);
    auto& collider = scene.CreateNode("floor").AddComponent<MeshCollider>();
    collider.SetMesh(mesh);
    return collider;
  }
  Body& Walker(Vec3 feet, float height = 1.0f, float radius = 0.25f) {
    Node& node = scene.CreateNode("walker");
    node.SetPosition(feet);
    Body& body = node.AddComponent<Body>();
    body.SetHeight(height);
    body.SetRadius(radius);
    body.SetCenter({0, height * 0.5f, 0});
    return body;
  }
  // Walks for `seconds` at `velocity` with a gravity-like push down of 2 units a second, as the game does.
  struct Walk {
    int Frames = 0;
    int Sides = 0;
    int Grounded = 0;
    double Distance = 0.0;
  };
  Walk WalkFor(Body& body, Vec3 velocity, double seconds) {
    Walk walk;
    const int frames = static_cast<int>(std::lround(seconds * GetParam()));
    for (int i = 0; i < frames; ++i) {
      const Vec3 before = body.GetNode().Position();
      const Vec3 motion = (velocity + Vec3(0, -2, 0)) * static_cast<float>(Step());
      const CollisionFlags flags = body.Move(motion);
      walk.Sides += Has(flags, CollisionFlags::Sides);
      walk.Grounded += body.IsGrounded();
      walk.Distance += glm::length(body.GetNode().Position() - before);
      ++walk.Frames;
    }
    return walk;
  }
};

INSTANTIATE_TEST_SUITE_P(FrameRates, Bodies, ::testing::Values(30, 144));

TEST_P(Bodies, AFreeMoveLandsOnExactlyStartPlusMotion) {
  Body& body = Walker({3.1f, 7.3f, -2.9f});
  for (const Vec3 motion : {Vec3(0.001f, 0, 0), Vec3(1e-7f, -3e-7f, 2e-6f), Vec3(0.3f, 0.2f, -0.1f)}) {
    const Vec3 expected = body.GetNode().Position() + motion;
    EXPECT_EQ(body.Move(motion), CollisionFlags::None);
    EXPECT_EQ(body.GetNode().Position(), expected);
  }
}

TEST_P(Bodies, ResingOnTheFloorADownwardSkinMoveReportsBelowAndKeepsTheFeet) {
  FloorOfBoxes(-2, -2, 2, 2);
  Body& body = Walker({0.5f, 0.0f, 0.5f});
  EXPECT_EQ(body.Move({0, -body.Skin(), 0}), CollisionFlags::Below);
  EXPECT_EQ(body.GetNode().Position(), Vec3(0.5f, 0.0f, 0.5f));
  EXPECT_TRUE(body.IsGrounded());
  // Falling onto it from above ends exactly on the top.
  body.GetNode().SetPosition({0.5f, 0.3f, 0.5f});
  EXPECT_EQ(body.Move({0.01f, -0.5f, 0}), CollisionFlags::Below);
  EXPECT_EQ(body.GetNode().Position().y, 0.0f);
}

TEST_P(Bodies, CrossesFloorsOfBoxesAndOfTrianglesWithoutSnagging) {
  for (const bool triangles : {false, true}) {
    SCOPED_TRACE(triangles);
    Scene& s = scene;
    for (Node* root = s.FirstRoot(); root != nullptr; root = s.FirstRoot()) s.Destroy(*root);
    Frame();
    if (triangles) {
      FloorOfTriangles(24);
    } else {
      FloorOfBoxes(-12, -12, 12, 12);
    }
    Body& body = Walker({-10.0f, 0.0f, -9.7f});
    const Walk walk = WalkFor(body, {5.0f, 0, 4.0f}, 3.0);
    EXPECT_EQ(walk.Sides, 0);
    EXPECT_EQ(walk.Grounded, walk.Frames);
    EXPECT_EQ(body.GetNode().Position().y, 0.0f);
    EXPECT_NEAR(body.GetNode().Position().x, -10.0f + 15.0f, 0.01f);
    EXPECT_NEAR(body.GetNode().Position().z, -9.7f + 12.0f, 0.01f);
  }
}

TEST_P(Bodies, SlidesAlongARowOfWallsAndRestsSquareAgainstOne) {
  FloorOfBoxes(-6, -6, 6, 6);
  // A row of wall boxes along z = 2, face at z = 1.99.
  for (int x = -6; x < 6; ++x) Box({x + 0.5f, 1.0f, 2.0f}, {1, 2, 0.02f});
  Body& body = Walker({-5.0f, 0.0f, 1.5f});
  const Walk slide = WalkFor(body, {4.0f, 0, 3.0f}, 2.0);
  const Vec3 at = body.GetNode().Position();
  EXPECT_NEAR(at.x, -5.0f + 8.0f, 0.05f);
  EXPECT_LE(at.z, 1.99f - 0.25f);
  EXPECT_GE(at.z, 1.99f - 0.25f - 0.001f);
  EXPECT_GT(slide.Sides, 0);
  EXPECT_EQ(slide.Grounded, slide.Frames);
  // Pushed square into the wall: it hardly moves, stays grounded and reports sides each frame.
  for (int i = 0; i < 20; ++i) {
    const Vec3 before = body.GetNode().Position();
    const CollisionFlags flags = body.Move(Vec3(0, -2, 7) * static_cast<float>(Step()));
    EXPECT_LT(glm::length(body.GetNode().Position() - before), 0.0002f);
    EXPECT_TRUE(Has(flags, CollisionFlags::Sides));
    EXPECT_TRUE(body.IsGrounded());
  }
  // Level along the row that it touches: no snag on the seams between the wall boxes, and no "sides".
  const Walk along = WalkFor(body, {-4.0f, 0, 0}, 1.0);
  EXPECT_EQ(along.Sides, 0);
  EXPECT_NEAR(body.GetNode().Position().x, -5.0f + 8.0f - 4.0f, 0.05f);
  // Straight up along the wall that it touches, with nothing in the way.
  const Vec3 before = body.GetNode().Position();
  EXPECT_EQ(body.Move({0, 0.5f, 0}), CollisionFlags::None);
  EXPECT_EQ(body.GetNode().Position(), before + Vec3(0, 0.5f, 0));
}

// Walked squarely at a box's outside corner, the body slides off round it as one a little off its middle
// does; walked squarely into a face, an inside corner or a round pillar, as a person stands, it stops.
TEST_P(Bodies, SlidesOffAnOutsideCornerMetSquarelyButStopsInAFaceOrAnInsideCorner) {
  struct Case {
    const char* what;
    Vec3 velocity;
    bool passes;
  };
  const Case cases[] = {{"box edge", {2, 0, 2}, true},
                        {"pillar", {0, 0, 2}, false},
                        {"face", {0, 0, 2}, false},
                        {"inside corner", {2, 0, 2}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Node* root = scene.FirstRoot(); root != nullptr; root = scene.FirstRoot()) scene.Destroy(*root);
    Frame();
    FloorOfBoxes(-4, -4, 3, 3);
    const std::string_view what = c.what;
    // Each stands with its near side at the origin, across the way from (-1.5, -1.5) or from (0, -1.5).
    if (what == "box edge") Box({0.5f, 1, 0.5f}, {1, 2, 1});
    if (what == "face") Box({0, 1, 0.5f}, {4, 2, 1});
    if (what == "inside corner") {
      Box({-1, 1, 0.5f}, {4, 2, 1});
      Box({0.5f, 1, -1}, {1, 2, 4});
    }
    if (what == "pillar") {
      Node& pillar = scene.CreateNode("pillar");
      pillar.SetPosition({0, 1, 0.2f});
      pillar.AddComponent<CapsuleCollider>().SetRadius(0.2f);
    }
    const Vec3 start = c.velocity.x > 0 ? Vec3(-1.5f, 0, -1.5f) : Vec3(0, 0, -1.5f);
    Body& body = Walker(start);
    WalkFor(body, c.velocity, 2.0);
    const Vec3 at = body.GetNode().Position();
    if (c.passes) {
      EXPECT_GT(std::max(at.x, at.z), 1.0f) << "slid on past its far side";
    } else {
      EXPECT_NEAR(at.z, -0.25f, 0.001f) << "rests against it";
      EXPECT_NEAR(at.x, c.velocity.x > 0 ? -0.25f : 0.0f, 0.001f);
    }
  }
}

TEST_P(Bodies, StepsOntoATopAtTheStepOffsetButNotAbove) {
  for (const float rise : {0.25f, 0.2501f, 0.1f}) {
    SCOPED_TRACE(rise);
    for (Node* root = scene.FirstRoot(); root != nullptr; root = scene.FirstRoot()) scene.Destroy(*root);
    Frame();
    FloorOfBoxes(-3, -3, 6, 3);
    // A platform from x = 1 on, its top `rise` above the floor.
    Box({3.5f, rise * 0.5f, 0.0f}, {5, rise, 6});
    Body& body = Walker({-1.0f, 0.0f, 0.0f});
    WalkFor(body, {3.0f, 0, 0}, 2.0);
    const Vec3 at = body.GetNode().Position();
    if (rise <= 0.25f) {
      EXPECT_EQ(at.y, rise);
      EXPECT_GT(at.x, 2.0f);
    } else {
      EXPECT_EQ(at.y, 0.0f);
      EXPECT_NEAR(at.x, 1.0f - 0.25f, 0.001f);
    }
  }
}

TEST_P(Bodies, AnOffsetOfZeroClimbsNothingAndACeilingShortensTheLift) {
  FloorOfBoxes(-3, -3, 6, 3);
  Box({3.5f, 0.05f, 0.0f}, {5, 0.1f, 6});
  // A ceiling at 0.78125 over everything.
  Box({1.5f, 0.78125f + 0.5f, 0.0f}, {12, 1, 8});
  Body& creature = Walker({-1.0f, 0.0f, 0.0f}, 0.625f, 0.2f);
  creature.SetStepOffset(0.0f);
  WalkFor(creature, {3.0f, 0, 0}, 1.0);
  // Its round bottom meets the edge 0.1 up, short of the face, and climbs nothing.
  EXPECT_EQ(creature.GetNode().Position().y, 0.0f);
  EXPECT_NEAR(creature.GetNode().Position().x, 1.0f - std::sqrt(0.2f * 0.2f - 0.1f * 0.1f), 0.001f);
  creature.SetStepOffset(0.25f);
  WalkFor(creature, {3.0f, 0, 0}, 1.0);
  EXPECT_EQ(creature.GetNode().Position().y, 0.1f);
  EXPECT_GT(creature.GetNode().Position().x, 2.0f);
}

TEST_P(Bodies, ABodyWhoseCentreIsPastALedgeSlidesOffIt) {
  FloorOfBoxes(-3, -3, 3, 3, -1.0f);
  Box({-1.5f, -0.5f, 0.0f}, {3, 1, 6});
  // Centre 0.1 past the ledge at x = 0, resting on its edge.
  Body& body = Walker({0.1f, 0.0f, 0.0f});
  body.GetNode().SetPosition({0.1f, 0.25f - std::sqrt(0.25f * 0.25f - 0.1f * 0.1f) - 0.0001f, 0.0f});
  WalkFor(body, {0, 0, 0}, 2.0);
  EXPECT_EQ(body.GetNode().Position().y, -1.0f);
  EXPECT_GT(body.GetNode().Position().x, 0.25f);
}

TEST_P(Bodies, WalksOutOfADoorThatClosedOnItButNotDeeper) {
  FloorOfBoxes(-3, -3, 3, 3);
  Body& body = Walker({0.0f, 0.0f, 0.0f});
  // The door turns solid around the body's front half.
  Box({0.0f, 1.0f, 0.2f}, {2, 2, 1.0f / 32.0f});
  const Vec3 start = body.GetNode().Position();
  body.Move(Vec3(0, -2, 3) * static_cast<float>(Step()));
  EXPECT_LE(body.GetNode().Position().z, start.z + 1e-6f);
  const Walk out = WalkFor(body, {0, 0, -3.0f}, 0.5);
  EXPECT_NEAR(body.GetNode().Position().z, start.z - 1.5f, 0.01f);
  EXPECT_EQ(out.Grounded, out.Frames);
}

TEST_P(Bodies, ACitizenPlacedOnThePlayerMayMoveAnyWayButDeeper) {
  FloorOfBoxes(-3, -3, 3, 3);
  Body& player = Walker({0.0f, 0.0f, 0.0f});
  Body& citizen = Walker({0.1f, 0.0f, 0.0f});
  // Deeper in is refused; along and away are not, and nothing is pushed.
  citizen.Move(Vec3(-1, 0, 0) * static_cast<float>(Step()));
  EXPECT_EQ(citizen.GetNode().Position().x, 0.1f);
  const Walk away = WalkFor(citizen, {2.0f, 0, 1.0f}, 0.5);
  EXPECT_NEAR(citizen.GetNode().Position().x, 1.1f, 0.01f);
  EXPECT_NEAR(citizen.GetNode().Position().z, 0.5f, 0.01f);
  EXPECT_EQ(away.Grounded, away.Frames);
  EXPECT_EQ(player.GetNode().Position(), Vec3(0.0f));
}

TEST_P(Bodies, ASwimmerAtFullStridePassesNoThinEdge) {
  Node& node = scene.CreateNode("swimmer");
  node.SetPosition({0, -0.0390625f, 0});
  Body& swimmer = node.AddComponent<Body>();
  swimmer.SetRadius(1.0f / 64.0f);
  swimmer.SetHeight(1.0f / 32.0f);
  swimmer.SetStepOffset(0.0f);
  swimmer.SetCenter({0, 0.3f + 1.0f / 64.0f, 0});
  // An edge 0.02 thick across the way, at the swimmer's height.
  Box({0.0f, 0.3f, 1.0f}, {4, 0.4f, 0.02f});
  for (int i = 0; i < GetParam(); ++i) swimmer.Move(Vec3(0, 0, 16.8f) * static_cast<float>(Step()));
  EXPECT_LT(node.Position().z, 1.0f - 0.01f - 1.0f / 64.0f + 1e-6f);
}

TEST_P(Bodies, BodiesBlockEachOtherAndIgnoreFlagsAffectMovesOnly) {
  FloorOfBoxes(-3, -3, 3, 3);
  Body& a = Walker({-1.0f, 0.0f, 0.0f});
  Body& b = Walker({1.0f, 0.0f, 0.0f});
  WalkFor(a, {3.0f, 0, 0}, 1.0);
  EXPECT_NEAR(a.GetNode().Position().x, 1.0f - 0.5f, 0.001f);
  BoxCollider& crate = Box({-2.0f, 0.5f, 0.0f}, {1, 1, 1});
  a.SetIgnored(crate, true);
  a.SetIgnored(b, true);
  EXPECT_TRUE(a.IsIgnored(crate));
  // The teleport keeps the flags.
  a.SetEnabled(false);
  a.GetNode().SetPosition({-1.0f, 0.0f, 0.0f});
  a.SetEnabled(true);
  EXPECT_TRUE(a.IsIgnored(b));
  WalkFor(a, {-3.0f, 0, 0}, 0.5);
  EXPECT_NEAR(a.GetNode().Position().x, -2.5f, 0.01f);
  std::vector<Collider*> buffer(8);
  const std::size_t count =
      CollisionWorld::Of(scene).OverlapSphere({-2.0f, 0.5f, 0.0f}, 0.1f, buffer, Triggers::Ignore);
  EXPECT_EQ(count, 1u);
  a.SetEnabled(false);
  EXPECT_FALSE(CollisionWorld::Of(scene).Raycast({{-5.0f, 0.5f, 3.0f}, {0, 0, -1}}, 10.0f, Triggers::Ignore));
  EXPECT_VULDO_ERROR(a.Move({1, 0, 0}), ErrorKind::InvalidOperation, "BODY_NOT_LIVE:walker");
}

}  // namespace
}  // namespace vuldo::engine
