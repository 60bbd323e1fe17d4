// Projections, picking and the view volume, from the screen size alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::engine {
namespace {

using ::testing::ElementsAre;

class Cameras : public testing::SceneTest {
 protected:
  Cameras() {
    eye.SetPosition({2, 1, 3});
    eye.SetEulerAngles({10, 30, 0});
  }
  Node& eye = scene.CreateNode("eye");
  Camera& camera = eye.AddComponent<Camera>();
};

// The distance from `point` to the line of `ray`.
float Miss(const Ray& ray, Vec3 point) {
  const Vec3 offset = point - ray.Origin;
  return glm::length(offset - ray.Direction * glm::dot(offset, ray.Direction));
}

TEST_F(Cameras, DefaultProjectionIsOpenGlPerspectiveAddressedByRowAndColumn) {
  camera.SetFieldOfView(90);
  camera.SetViewport({0, 0, 0.5f, 1});
  // 320 by 400 pixels.
  EXPECT_FLOAT_EQ(camera.Aspect(), 0.8f);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(0, 0), 1.25f);
  // Row 3 is w: w = -z in camera space.
  EXPECT_FLOAT_EQ(camera.ProjectionAt(3, 2), -1.0f);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(3, 3), 0.0f);
  camera.SetAspect(2.0f);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(0, 0), 0.5f);
  camera.SetProjectionAt(0, 0, 7.0f);
  camera.SetFieldOfView(60);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(0, 0), 7.0f);
  camera.ResetProjection();
  EXPECT_NEAR(camera.ProjectionAt(1, 1), 1.7320508f, 1e-6f);
  EXPECT_VULDO_ERROR(camera.ProjectionAt(4, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST_F(Cameras, ViewportPointsMeasureAcrossTheViewportWithDepthInFront) {
  camera.SetViewport({0.5f, 0.25f, 0.5f, 0.5f});
  EXPECT_EQ(camera.PixelRect(), (Rect{320, 100, 320, 200}));
  const Vec3 ahead = eye.Position() + eye.Forward() * 5.0f;
  const Vec3 viewport = camera.WorldToViewportPoint(ahead);
  EXPECT_NEAR(viewport.x, 0.5f, 1e-5f);
  EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
  EXPECT_NEAR(viewport.z, 5.0f, 1e-4f);
  EXPECT_LT(camera.WorldToViewportPoint(eye.Position() - eye.Forward()).z, 0.0f);
  // Right of the eye is right on screen, and up is up.
  EXPECT_GT(camera.WorldToViewportPoint(ahead + eye.Right()).x, 0.5f);
  EXPECT_GT(camera.WorldToViewportPoint(ahead + eye.Up()).y, 0.5f);
  const Vec3 screen = camera.WorldToScreenPoint(ahead);
  EXPECT_NEAR(screen.x, 480.0f, 1e-3f);
  EXPECT_NEAR(screen.y, 200.0f, 1e-3f);
}

TEST_F(Cameras, ARayThroughAProjectedPointFindsItUnderAShearedAndSqueezedProjection) {
  // As the game fits its world view: focal scale, then a squeeze of row 1 into the top of the screen, then a
  // sideways and vertical jolt.
  const float s = 0.735f;
  const float t = 1.0f - s;
  Mat4 p = camera.Projection();
  p[0][0] *= 1.3f;
  p[1][1] *= 1.3f;
  for (int column = 0; column < 4; ++column) p[column][1] = s * p[column][1] + t * p[column][3];
  p[2][0] += 0.016f;
  p[2][1] -= 0.016f * 0.45f;
  camera.SetProjection(p);
  for (const Vec3 target : {Vec3(2.5f, 1.2f, 9.0f), Vec3(-1.0f, 0.0f, 6.0f), Vec3(4.0f, 2.0f, 4.5f)}) {
    SCOPED_TRACE(::testing::PrintToString(target));
    const Vec3 screen = camera.WorldToScreenPoint(target);
    ASSERT_GT(screen.z, 0.0f);
    const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
    EXPECT_LT(Miss(ray, target), 1e-4f);
    EXPECT_GT(glm::dot(target - ray.Origin, ray.Direction), 0.0f);
  }
}

TEST_F(Cameras, FrustumPlanesFollowTheMatrixInForce) {
  eye.SetPosition({0, 0, 0});
  eye.SetEulerAngles({0, 0, 0});
  camera.SetFieldOfView(90);
  camera.SetAspect(1);
  camera.SetFarPlane(100);
  const struct {
    Bounds Box;
    bool Visible;
  } cases[] = {
      {Bounds::FromCenterSize({0, 0, 10}, {1, 1, 1}), true},
      {Bounds::FromCenterSize({0, 0, -10}, {1, 1, 1}), false},
      {Bounds::FromCenterSize({20, 0, 10}, {1, 1, 1}), false},
      // Straddling the left plane.
      {Bounds::FromCenterSize({-10, 0, 10}, {1, 1, 1}), true},
      {Bounds::FromCenterSize({0, 0, 150}, {1, 1, 1}), false},
  };
  const auto planes = camera.FrustumPlanes();
  for (const auto& c : cases) EXPECT_EQ(Camera::IntersectsFrustum(planes, c.Box), c.Visible);
  // Squeezed into the top half of the screen, the view reaches down to y = -3w behind the lower half.
  const Bounds low = Bounds::FromCenterSize({0, -15, 10}, {1, 1, 1});
  EXPECT_FALSE(Camera::IntersectsFrustum(planes, low));
  Mat4 p = camera.Projection();
  for (int column = 0; column < 4; ++column) p[column][1] = 0.5f * p[column][1] + 0.5f * p[column][3];
  camera.SetProjection(p);
  EXPECT_TRUE(Camera::IntersectsFrustum(camera.FrustumPlanes(), low));
  EXPECT_FALSE(
      Camera::IntersectsFrustum(camera.FrustumPlanes(), Bounds::FromCenterSize({0, 32, 10}, {1, 1, 1})));
}

TEST_F(Cameras, TheSceneListsLiveCamerasByDepthAndNamesTheMainOne) {
  Node& other = scene.CreateNode("other");
  Camera& back = other.AddComponent<Camera>();
  back.SetDepth(-1);
  EXPECT_THAT(scene.Cameras(), ElementsAre(&back, &camera));
  EXPECT_EQ(scene.MainCamera(), nullptr);
  camera.SetMain(true);
  EXPECT_EQ(scene.MainCamera(), &camera);
  eye.SetActive(false);
  EXPECT_THAT(scene.Cameras(), ElementsAre(&back));
  EXPECT_EQ(scene.MainCamera(), nullptr);
}

}  // namespace
}  // namespace vuldo::engine
