/*
 * Drives the camera profile in a small scene and reads back what it leaves on the main camera. A
 * test adds the component, hands it a camera through Configure, then sends keys through the shared
 * input state or changes the screen. The far clip is tested apart, by a static function that takes
 * only the scene and the profile.
 */
#include "scene/presentation/classic_camera_profile.h"

#include <gtest/gtest.h>

#include "scene/presentation/map_environment.h"
#include "scene/scene_fixture.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

using CameraProfile = VuldoClassicCameraProfileRuntime;

class CameraProfileTest : public SceneTest {
 protected:
  CameraProfile& AddProfile() {
    return scene.CreateNode("camera profile").AddComponent<CameraProfile>(input);
  }
  void Press(std::initializer_list<const char*> keys) {
    input.BeginFrame();
    // All the keys go down before the one Frame, so a pair counts as pressed together; releasing
    // them after it leaves them up for the next Press.
    for (const char* key : keys) input.OnKeyDown(engine::KeyFromName(key), false);
    Frame();
    for (const char* key : keys) input.OnKeyUp(engine::KeyFromName(key));
  }

  engine::InputState input;
  VuldoMapPresentationProfileV01 profile;
  engine::Camera& camera = AddMainCamera({0.0f, 0.5f, 0.0f});
};

TEST_F(CameraProfileTest, TheClassicPictureIsCentredWithBarsOnlyOnWiderScreens) {
  CameraProfile& lens = AddProfile();
  // At 1920 x 1080 a 4:3 picture is 1080 × 4 / 3 = 1440 pixels wide, 0.75 of the screen, with (1 -
  // 0.75) / 2 = 0.125 on its left. A height of zero must still give the full width.
  const struct {
    engine::ScreenSize Screen;
    float Left;
    float Width;
  } cases[] = {
      {{1920, 1080}, 0.125f, 0.75f},
      {{1024, 768}, 0.0f, 1.0f},
      {{1080, 1920}, 0.0f, 1.0f},
      {{640, 0}, 0.0f, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Screen.Width);
    scene.SetScreenSize(c.Screen);
    lens.Configure(profile, camera);
    EXPECT_NEAR(camera.Viewport().X, c.Left, 1e-6f);
    EXPECT_NEAR(camera.Viewport().Width, c.Width, 1e-6f);
    EXPECT_EQ(camera.Viewport().Height, 1.0f);
  }
  EXPECT_EQ(camera.FieldOfView(), 60.0f);
  EXPECT_EQ(camera.NearPlane(), 0.015625f);
  EXPECT_EQ(camera.FarPlane(), 32.0f);
}

TEST_F(CameraProfileTest, F5AndF6SwitchAndTogetherLeaveTheWidescreen) {
  CameraProfile& lens = AddProfile();
  Press({"F6"});
  EXPECT_EQ(lens.ActivePresentation(), "CLASSIC_ORIGINAL_4X3") << "nothing before a camera is given";

  scene.SetScreenSize({1920, 1080});
  lens.Configure(profile, camera);
  Press({"F6"});
  EXPECT_EQ(lens.ActivePresentation(), "MODERN_WIDESCREEN_WORLD_INVARIANT");
  EXPECT_FALSE(lens.ClassicMode());
  EXPECT_EQ(camera.Viewport().Width, 1.0f);
  Press({"F5"});
  EXPECT_TRUE(lens.ClassicMode());
  EXPECT_EQ(camera.Viewport().Width, 0.75f);
  // F5 has just set the classic mode, so the change shows that F6 wins over F5.
  Press({"F5", "F6"});
  EXPECT_EQ(lens.ActivePresentation(), "MODERN_WIDESCREEN_WORLD_INVARIANT");
}

TEST_F(CameraProfileTest, OutdoorsTheFarClipIsTheEnvironmentsWhenFarther) {
  engine::ShaderLibrary shaders;
  engine::Node& node = scene.CreateNode("environment");
  auto& environment = node.AddComponent<VuldoMapEnvironmentRuntimeV01>(shaders);
  const struct {
    const char* Family;
    float FarClip;
  } cases[] = {{"FIXED_STARTING_DUNGEON", 32.0f},
               {"WILDERNESS_COMPOSITION_BASE", 2048.0f},
               {"SETTLEMENT_CITY", 128.0f}};
  for (const auto& c : cases) {
    environment.Configure(c.Family, VuldoMapEnvironmentContractV01::Resolve(c.Family));
    environment.Activate(profile);
    EXPECT_EQ(CameraProfile::EffectiveFarClip(scene, profile), c.FarClip) << c.Family;
  }
  // The last case left 128, so 32 here proves the fallback to the profile's own distance.
  environment.Deactivate();
  EXPECT_EQ(CameraProfile::EffectiveFarClip(scene, profile), 32.0f);
}

}  // namespace
}  // namespace vuldo::testing
