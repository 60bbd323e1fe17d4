#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/occlusion.h"
#include "engine/render/scene_drawing.h"
#include "render_fixture.h"
#include "scene_fixture.h"

namespace vuldo::engine::testing {
namespace {

// Sides of `axis` and `outward` among `sides`, as "across x0..x1 up y0..y1".
std::vector<std::string> SidesOf(const std::vector<OccluderSide>& sides, int axis, float outward, float at) {
  std::vector<std::string> found;
  for (const OccluderSide& side : sides)
    if (side.Axis == axis && side.Outward == outward && side.At == at)
      found.push_back(
          fmt::format("across {}..{} up {}..{}", side.Across.x, side.Across.y, side.Height.x, side.Height.y));
  return found;
}

TEST(OccluderSides, JoinWhereTheyTouchInOnePlaneAndNowhereElse) {
  const std::vector<Bounds> boxes = {
      {{0, 0, 0}, {1, 1, 1}},                          // Two ground storeys side by side,
      {{1, 0, 0}, {2, 1, 1}}, {{0, 1, 0}, {2, 2, 1}},  // one upper storey as wide over both,
      {{3, 0, 0}, {4, 1, 1}},                          // one beyond a gap,
      {{4, 0, 0}, {5, 3, 1}},                          // and a taller one touching it.
  };
  const std::vector<OccluderSide> sides = MergeOccluderSides(boxes);
  using ::testing::UnorderedElementsAre;
  EXPECT_THAT(SidesOf(sides, 2, -1.0f, 0.0f),
              UnorderedElementsAre("across 0..2 up 0..2", "across 3..4 up 0..1", "across 4..5 up 0..3"));
  // The sides between two boxes stay, each drawn toward the eye on its own side.
  EXPECT_THAT(SidesOf(sides, 0, 1.0f, 1.0f), UnorderedElementsAre("across 0..1 up 0..1"));
  EXPECT_THAT(SidesOf(sides, 0, -1.0f, 4.0f), UnorderedElementsAre("across 0..1 up 0..3"));

  EXPECT_TRUE(OccluderSide({2, 0.0f, -1.0f, {0, 2}, {0, 2}}).Faces({1, 1, -3}));
  EXPECT_FALSE(OccluderSide({2, 0.0f, -1.0f, {0, 2}, {0, 2}}).Faces({1, 1, 3}));
  EXPECT_FALSE(OccluderSide({2, 0.0f, -1.0f, {0, 2}, {0, 2}}).Faces({1, 1, 0})) << "seen edge-on";
}

class OcclusionTest : public SceneTest {
 protected:
  OcclusionTest() {
    scene.SetScreenSize({320, 200});
    // At the eye height of a street, looking along +z.
    camera = &AddCamera(scene, {0.0f, 0.5f, 0.0f});
  }

  // A front at z = 5 from x = -2 to 2 and up to 3, facing the eye.
  void Begin(std::vector<std::array<Vec3, 4>> fronts = {{{{-2, 0, 5}, {2, 0, 5}, {2, 3, 5}, {-2, 3, 5}}}}) {
    buffer.Begin(camera->Projection() * camera->WorldToCamera(), {320, 200});
    for (const auto& front : fronts) buffer.Add(front);
    buffer.Finish();
  }

  Camera* camera = nullptr;
  OcclusionBuffer buffer;
};

TEST_F(OcclusionTest, HidesOnlyWhatLiesWhollyBehindAFront) {
  Begin();
  const struct {
    const char* what;
    Bounds box;
    bool hidden;
  } cases[] = {
      {"behind it", {{-1, 0, 8}, {1, 1, 9}}, true},
      {"far behind it, as high as it seen from the eye", {{-1, 0, 30}, {1, 10, 31}}, true},
      {"in front of it", {{-1, 0, 2}, {1, 1, 3}}, false},
      {"rising over it", {{-1, 0, 8}, {1, 10, 9}}, false},
      {"peeking past its end", {{3, 0, 8}, {4, 1, 9}}, false},
      {"behind it by less than the depth buffer tells", {{-1, 0, 5.00001f}, {1, 1, 6}}, false},
      {"reaching the eye", {{-1, 0, -1}, {1, 1, 9}}, false},
      {"out of view beside it", {{-40, 0, 8}, {-39, 1, 9}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(buffer.Hides(c.box), c.hidden) << c.what;
}

TEST_F(OcclusionTest, AGapBetweenTwoFrontsShowsWhatLiesBeyondIt) {
  Begin({{{{-2, 0, 5}, {-0.01f, 0, 5}, {-0.01f, 3, 5}, {-2, 3, 5}}},
         {{{0.01f, 0, 5}, {2, 0, 5}, {2, 3, 5}, {0.01f, 3, 5}}}});
  EXPECT_FALSE(buffer.Hides({{-0.005f, 0, 20}, {0.005f, 1, 21}}));
  EXPECT_TRUE(buffer.Hides({{-1.5f, 0, 20}, {-1, 1, 21}}));
}

TEST_F(OcclusionTest, AFrontReachingBehindTheEyeHidesByWhatLiesInView) {
  // A street's row of fronts from behind the eye to far ahead, on its right.
  Begin({{{{1, 0, -20}, {1, 0, 60}, {1, 3, 60}, {1, 3, -20}}}});
  EXPECT_TRUE(buffer.Hides({{3, 0, 10}, {5, 2, 12}}));
  EXPECT_FALSE(buffer.Hides({{-3, 0, 10}, {-1, 2, 12}})) << "across the street";
  // Nothing beyond the far plane hides anything: the driver draws none of it.
  Begin({{{{-2, 0, 3000}, {2, 0, 3000}, {2, 3, 3000}, {-2, 3, 3000}}}});
  EXPECT_TRUE(buffer.Empty());
}

class OccludedDrawingTest : public SceneTest {
 protected:
  OccludedDrawingTest() { scene.SetScreenSize({320, 200}); }

  std::size_t Triangles() {
    Frame();
    return scene.System<SceneDrawing>().Build().Triangles;
  }

  Renderer& Box(const std::shared_ptr<Material>& material, Vec3 at, Vec3 size = Vec3(1.0f)) {
    Renderer& renderer = AddRenderer(scene, Mesh::UnitCube(), material, at, size);
    renderer.SetUnmoving(true);
    return renderer;
  }
};

TEST_F(OccludedDrawingTest, LeavesOutTheChunkPartsHiddenBehindOpaqueOccluders) {
  AddCamera(scene, {8.0f, 0.5f, -4.0f});
  const auto wall = ColorMaterial({1, 1, 1, 1});
  const auto ground = ColorMaterial({0, 1, 0, 1});
  // A row of fronts along x at z = 1, three high, each an occluder.
  std::vector<Renderer*> fronts;
  for (int x = -8; x < 24; ++x) {
    fronts.push_back(&Box(wall, {x + 0.5f, 1.5f, 1.5f}, {1, 3, 1}));
    fronts.back()->SetOccluder(true);
  }
  const std::size_t row = fronts.size() * 12;
  // Behind it, in two parts of 16 cells beyond: a low box, hidden, and a tower that rises over the row.
  Box(ground, {8.5f, 0.5f, 20.5f});
  Box(ground, {8.5f, 20.0f, 40.5f}, {1, 40, 1});
  SceneDrawing& drawing = scene.System<SceneDrawing>();
  EXPECT_EQ(Triangles(), row + 12u) << "the tower alone of what lies behind";
  drawing.SetOccluding(false);
  EXPECT_EQ(Triangles(), row + 24u);
  drawing.SetOccluding(true);

  // A surface with a depth bias may come forward past the row, so it is drawn.
  const auto biased = ColorMaterial({0, 0, 1, 1});
  biased->SetDepthBias(1.0f);
  Box(biased, {9.5f, 0.5f, 20.5f});
  EXPECT_EQ(Triangles(), row + 24u);

  // A row with holes hides nothing, and neither does a front that stopped being an occluder.
  const auto holes = ColorMaterial({1, 1, 1, 1}, kCutOutQueue);
  for (Renderer* front : fronts) front->SetMaterial(holes);
  EXPECT_EQ(Triangles(), row + 36u);
  for (Renderer* front : fronts) front->SetMaterial(wall);
  EXPECT_EQ(Triangles(), row + 24u);
  for (Renderer* front : fronts) front->SetOccluder(false);
  EXPECT_EQ(Triangles(), row + 36u);
}

}  // namespace
}  // namespace vuldo::engine::testing
