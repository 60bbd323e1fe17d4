#include "gameplay/body/eye.h"

#include <gtest/gtest.h>

#include "body_scene.h"

namespace vuldo {
namespace {

using engine::Vec3;

class EyeTest : public testing::BodySceneTest {};

void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Whether the view stands on the body's axis or behind it, the player's eye and the pointer's reach start
// on the axis, turned and looking up or down as the rig may be, and the pointer still meets what the view
// shows under it.
TEST_F(EyeTest, TheBodysEyeStaysOnItsAxisWhereverTheViewStands) {
  for (const float set_back : {0.0f, 0.15f}) {
    auto& rig = Rig({2.5f, 0.0f, 3.5f});
    rig.SetSourceHeading(128);
    rig.ApplyMouseLook(10.0f, -8.0f);
    engine::Camera& view = *rig.ViewCamera();
    view.GetNode().SetLocalPosition({0.0f, 0.46875f, -set_back});
    const Vec3 axis_eye = rig.GetNode().TransformPoint({0.0f, 0.46875f, 0.0f});
    const Vec3 facing = rig.GetNode().Forward();
    ExpectNear(BodyEyePoint(view), axis_eye, "eye");
    // The view itself stands behind the eye, across the body's facing.
    EXPECT_NEAR(glm::dot(axis_eye - view.GetNode().Position(), facing), set_back, 1e-5f);

    for (const engine::Vec2 screen : {engine::Vec2{160, 100}, engine::Vec2{20, 30}, engine::Vec2{300, 140}}) {
      const engine::Ray seen = view.ScreenPointToRay(screen);
      const engine::Ray pointer = PointerRay(view, screen);
      ExpectNear(engine::Normalized(pointer.Direction), engine::Normalized(seen.Direction), "direction");
      const Vec3 off_line = glm::cross(pointer.Origin - seen.Origin, engine::Normalized(seen.Direction));
      ExpectNear(off_line, {0, 0, 0}, "on the seen ray");
      if (set_back > 0.0f) {
        EXPECT_NEAR(glm::dot(pointer.Origin - axis_eye, facing), 0.0f, 1e-5f);
      }
    }
  }
}

}  // namespace
}  // namespace vuldo
