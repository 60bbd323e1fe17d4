// A walking body against the built geometry: walls, raised platforms, tables and a settlement's edge.
#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "engine/collision/body.h"

namespace vuldo {
namespace {

using engine::Vec3;

struct BuiltCollisionTest : testing::BuilderTest {
  // A body of the classic player's size with its feet at (x, 0, z).
  engine::Body& Walker(float x, float z) {
    engine::Node& node = scene.CreateNode("walker");
    node.SetPosition({x, 0.001f, z});
    auto& body = node.AddComponent<engine::Body>();
    body.SetRadius(0.2f);
    body.SetHeight(0.4765625f);
    body.SetStepOffset(0.25f);
    body.SetCenter({0.0f, 0.4765625f / 2.0f, 0.0f});
    return body;
  }

  // Walks in small steps, falling a little each step, as play does.
  static Vec3 Walk(engine::Body& body, Vec3 direction, int steps) {
    for (int i = 0; i < steps; ++i) body.Move(direction * 0.05f + Vec3(0.0f, -0.02f, 0.0f));
    return body.GetNode().Position();
  }

  static VuldoNormalizedSurfaceDescriptor& AddRaised(VuldoNormalizedMapPackage& package, std::int32_t x,
                                                     std::int32_t y, std::int32_t offset, std::int32_t size,
                                                     std::string binding) {
    testing::AddWall(package, x, y, "Raised");
    VuldoNormalizedSurfaceDescriptor& raised = package.WallDescriptors.back();
    raised.OriginalVerticalOffsetVuldoUnits = offset;
    raised.OriginalVerticalSizeVuldoUnits = size;
    raised.SurfaceBindingId = std::move(binding);
    return raised;
  }
};

TEST_F(BuiltCollisionTest, AWallStopsABodyAtItsFaceAndALowPlatformIsSteppedOnto) {
  VuldoNormalizedMapPackage package = testing::FlatPackage(6, 3);
  testing::AddWall(package, 3, 1);
  // 16 classic units high: an eighth of a cell, under the step offset.
  AddRaised(package, 3, 0, 0, 16, "platform:L1");
  Build(package);

  engine::Body& blocked = Walker(0.0f, 1.0f);
  const Vec3 stop = Walk(blocked, {1.0f, 0.0f, 0.0f}, 100);
  EXPECT_NEAR(stop.x, 2.5f - 0.2f, 0.01f);

  engine::Body& climber = Walker(0.0f, 0.0f);
  const Vec3 top = Walk(climber, {1.0f, 0.0f, 0.0f}, 62);
  EXPECT_GT(top.x, 3.0f);
  EXPECT_NEAR(top.y, 0.125f, 0.01f);
}

TEST_F(BuiltCollisionTest, ATableBlocksUpToTheCeilingWhateverItsHeight) {
  VuldoNormalizedMapPackage package = testing::FlatPackage(6, 1);
  VuldoNormalizedSurfaceBinding table;
  table.SurfaceBindingId = "table:L1";
  table.LevelId = "L1";
  table.TextureIdentity = "TABLE.IMG#frame:0";
  package.SurfaceBindings.push_back(table);
  // A table top from 40 to 48 classic units: above the step, with open space beneath.
  AddRaised(package, 3, 0, 40, 8, "table:L1");
  Build(package);
  const auto* collider = Surface("wall:L1:3:0").GetComponent<engine::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  // From the floor to the ceiling at 100 units, over a box 0.1 high (the floor thickness) centred at
  // 0.3515625.
  const float size = 0.1f, offset = 40.0f / 128.0f, ceiling = 100.0f / 128.0f;
  EXPECT_NEAR(collider->Size().y, ceiling / size, 1e-4);
  EXPECT_NEAR(collider->Center().y, (ceiling / 2.0f - offset - size / 2.0f) / size, 1e-4);

  engine::Body& body = Walker(0.0f, 0.0f);
  EXPECT_NEAR(Walk(body, {1.0f, 0.0f, 0.0f}, 100).x, 2.5f - 0.2f, 0.01f);
}

TEST_F(BuiltCollisionTest, ASettlementsEdgeHoldsABodyInside) {
  Build(testing::FlatPackage(4, 4, "SETTLEMENT_VILLAGE"));
  engine::Body& body = Walker(1.0f, 1.0f);
  EXPECT_NEAR(Walk(body, {-1.0f, 0.0f, 0.0f}, 100).x, -0.5f + 0.2f, 0.01f);
  EXPECT_NEAR(Walk(body, {0.0f, 0.0f, 1.0f}, 200).z, 3.5f - 0.2f, 0.01f);
}

}  // namespace
}  // namespace vuldo
