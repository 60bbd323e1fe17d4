/*
 * Checks how the viewport turns health readings and frame settings into a damage flash, a camera
 * rectangle and a projection matrix. Health observations come first and set a hit counter and an
 * end time, and applying a frame then reads both to shift the image. The first reading is just a
 * baseline, so tests that need a hit send a starting health before a lower one. Most camera tests
 * apply a frame at rest, keep its projection entries and compare later frames against them.
 */
#include "shell/frame/world_viewport.h"

#include <gtest/gtest.h>

#include "base/time/clock.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "shell/frame/point_scaled_world.h"

namespace vuldo {
namespace {

using Mode = VuldoDamageNotificationModeV01;

TEST(WorldViewport, OnlyADropOfHealthInTheSameGameStartsAFlashAndEachHitTurnsTheJolt) {
  WorldViewport viewport;
  // With no earlier reading to compare against, 50 is stored and no flash starts.
  viewport.ObserveOriginalDamagePresentation(1, 50, 1.0);
  EXPECT_EQ(viewport.DamagePresentationUntil(), 0.0);
  viewport.ObserveOriginalDamagePresentation(1, 44, 2.0);
  // A flash lasts 0.16 seconds from the hit: 2.0 + 0.16 = 2.16. The next hit, at 2.05, lands while
  // this one is running and moves the end to 2.21 instead of being ignored.
  EXPECT_DOUBLE_EQ(viewport.DamagePresentationUntil(), 2.16);
  viewport.ObserveOriginalDamagePresentation(1, 40, 2.05);
  EXPECT_DOUBLE_EQ(viewport.DamagePresentationUntil(), 2.21);
  EXPECT_EQ(viewport.DamagePresentationSequence(), 2);
  viewport.ObserveOriginalDamagePresentation(1, 45, 2.1);  // healing is no hit
  EXPECT_EQ(viewport.DamagePresentationSequence(), 2);
  viewport.ObserveOriginalDamagePresentation(2, 10, 2.1);  // another game, lower health
  // A changed game number clears the running flash, though 10 is far below 45. The hit counter
  // carries on from 2 and does not restart.
  EXPECT_EQ(viewport.DamagePresentationUntil(), 0.0);
  EXPECT_EQ(viewport.DamagePresentationSequence(), 2);
}

TEST(WorldViewport, TheCrossHatchShowsOnlyInItsModeWithNoPanelWithinTheFlash) {
  WorldViewport viewport;
  viewport.ObserveOriginalDamagePresentation(1, 50, 0.0);
  viewport.ObserveOriginalDamagePresentation(1, 49, 1.0);
  // The hit at 1.0 ends at 1.16, so 1.1 falls inside the flash and 1.2, used below, falls outside.
  WorldViewport::Frame frame{.DamageMode = Mode::CrossHatch, .Time = 1.1};
  EXPECT_TRUE(viewport.CrossHatchVisible(frame));
  frame.PanelOpen = true;
  EXPECT_FALSE(viewport.CrossHatchVisible(frame));
  // Assigning a whole new frame also puts PanelOpen back to its default, so time alone hides the
  // hatch here.
  frame = {.DamageMode = Mode::CrossHatch, .Time = 1.2};
  EXPECT_FALSE(viewport.CrossHatchVisible(frame));
  frame = {.DamageMode = Mode::NormalRoll, .Time = 1.1};
  EXPECT_FALSE(viewport.CrossHatchVisible(frame));
}

// Member order matters: the scene is given the clock's address and the camera is a reference into
// the scene, so the clock must be built first and destroyed after the scene.
class WorldViewportCamera : public ::testing::Test {
 protected:
  WorldViewportCamera()
      : scene(
            engine::SceneSetup{&clock, {320, 200}, [](const engine::HookError& e) { FAIL() << e.Message; }}),
        camera(scene.CreateNode("eye").AddComponent<engine::Camera>()) {
    camera.SetFieldOfView(60.0f);
  }
  ManualMonotonicClock clock;
  engine::Scene scene;
  engine::Camera& camera;
  WorldViewport viewport;
};

TEST_F(WorldViewportCamera, TheClassicFrameLeavesTheWorldAboveTheHudBand) {
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200}, false);
  const engine::Rect rect = camera.Viewport();
  EXPECT_FLOAT_EQ(rect.X, 0.0f);
  // Y counts from the bottom edge. The HUD band takes 53 of 200 rows, so the world starts at
  // 53/200 and keeps 147/200 of the height.
  EXPECT_FLOAT_EQ(rect.Y, 53.0f / 200.0f);
  EXPECT_FLOAT_EQ(rect.Width, 1.0f);
  EXPECT_FLOAT_EQ(rect.Height, 147.0f / 200.0f);

  viewport.ApplyClassicWorldViewport(
      &camera, {.ScreenWidth = 1920, .ScreenHeight = 1080, .HudProfile = VuldoHudProfileV01::ModernMinimal},
      false);
  EXPECT_EQ(camera.Viewport(), (engine::Rect{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(WorldViewportCamera, WithSideGuttersTheWholeScreenIsDrawnAndTheImageSqueezedToTheTop) {
  const VuldoGameplayPresentationGeometryV01 geometry(1920, 1080, VuldoHudProfileV01::ClassicVuldo);
  ASSERT_TRUE(geometry.HasClassicHudSideGutters());
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 1920, .ScreenHeight = 1080}, false);
  EXPECT_EQ(camera.Viewport(), (engine::Rect{0.0f, 0.0f, 1.0f, 1.0f}));
  const auto [s, t] = geometry.FullscreenWorldProjectionCoefficients();
  // After the divide by w, a height y becomes s × y + t. With s + t = 1 the top edge, y = 1, stays
  // in place while the bottom rises: s = 0.735 and t = 0.265 would put it at -0.47, which is 26.5%
  // of the way up.
  EXPECT_NEAR(s + t, 1.0f, 1e-6f);
  // A reference camera with the same field of view, given the geometry's aspect, supplies the
  // matrix before any squeeze.
  const engine::Mat4 plain = [&] {
    engine::Camera& other = scene.CreateNode("plain").AddComponent<engine::Camera>();
    other.SetFieldOfView(60.0f);
    other.SetAspect(geometry.WorldAspect());
    return other.Projection();
  }();
  // Row 1 became s × row 1 + t × row 3, with the focal scale applied first.
  EXPECT_NEAR(camera.ProjectionAt(1, 1), s * plain[1][1] * geometry.WorldFocalScale(), 1e-5f);
  // The two index orders differ: ProjectionAt takes row then column, while the matrix is indexed
  // column then row, so plain[2][3] is row 3 of column 2.
  EXPECT_NEAR(camera.ProjectionAt(1, 2), s * plain[2][1] + t * plain[2][3], 1e-5f);
}

TEST_F(WorldViewportCamera, AJoltShiftsTheImageAndTheFrameAfterItEndsRemovesIt) {
  viewport.ObserveOriginalDamagePresentation(1, 50, 0.0);
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200, .Time = 0.0}, false);
  const float rest_x = camera.ProjectionAt(0, 2);
  const float rest_y = camera.ProjectionAt(1, 2);
  viewport.ObserveOriginalDamagePresentation(1, 40, 1.0);  // the first hit: odd, to the right
  // Half of the 0.16 seconds has passed at 1.08, so half the strength is left. The vertical shift
  // is 0.45 of the sideways one, and a lower entry in column 2 moves the image right or up.
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200, .Time = 1.08}, false);
  constexpr auto reach = static_cast<float>(WorldViewport::NormalRollReach);
  EXPECT_NEAR(camera.ProjectionAt(0, 2), rest_x - 0.5f * reach, 1e-6f);
  EXPECT_NEAR(camera.ProjectionAt(1, 2), rest_y - 0.5f * reach * 0.45f, 1e-6f);
  // The flash ended at 1.16, yet this frame still has to rewrite the projection once, or the last
  // shift would stay in the camera.
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200, .Time = 1.2}, false);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(0, 2), rest_x);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(1, 2), rest_y);
  // Nothing changed since: the camera is left alone.
  camera.SetViewport({0.1f, 0.1f, 0.5f, 0.5f});
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200, .Time = 1.3}, false);
  EXPECT_EQ(camera.Viewport(), (engine::Rect{0.1f, 0.1f, 0.5f, 0.5f}));
  // The last argument forces a refit even though screen and jolt are unchanged, so the rectangle
  // set by hand is overwritten.
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200, .Time = 1.3}, true);
  EXPECT_NE(camera.Viewport(), (engine::Rect{0.1f, 0.1f, 0.5f, 0.5f}));
}

TEST_F(WorldViewportCamera, TheSecondHitJoltsTheOtherWayAndASevereRollTwiceAsFar) {
  viewport.ObserveOriginalDamagePresentation(1, 50, 0.0);
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200}, false);
  const float rest_x = camera.ProjectionAt(0, 2);
  viewport.ObserveOriginalDamagePresentation(1, 45, 1.0);
  // Two drops at the same instant count as two hits, making the counter 2. The frame at 1.0 has no
  // elapsed time, so the reach is not reduced.
  viewport.ObserveOriginalDamagePresentation(1, 40, 1.0);  // even: to the left, full strength at once
  viewport.ApplyClassicWorldViewport(
      &camera, {.ScreenWidth = 320, .ScreenHeight = 200, .DamageMode = Mode::SevereRoll, .Time = 1.0}, false);
  EXPECT_NEAR(camera.ProjectionAt(0, 2), rest_x + static_cast<float>(WorldViewport::SevereRollReach), 1e-6f);
  viewport.ApplyClassicWorldViewport(&camera,
                                     {.ScreenWidth = 320,
                                      .ScreenHeight = 200,
                                      .DamageMode = Mode::SevereRoll,
                                      .PanelOpen = true,
                                      .Time = 1.0},
                                     false);
  EXPECT_FLOAT_EQ(camera.ProjectionAt(0, 2), rest_x);  // never under a panel
}

TEST_F(WorldViewportCamera, ABlowFromASidePushesThePictureAwayAndOneFromAheadOnlyUp) {
  using Side = WorldViewport::BlowSide;
  struct Case {
    Side From;
    // Expected change of the projection entry in row 0, column 2; negative moves the picture
    // right.
    float Sideways;
  };
  constexpr auto reach = static_cast<float>(WorldViewport::NormalRollReach);
  std::int32_t health = 50;
  viewport.ObserveOriginalDamagePresentation(1, health, 0.0);
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200}, false);
  const float rest_x = camera.ProjectionAt(0, 2);
  const float rest_y = camera.ProjectionAt(1, 2);
  // Sides win over the turns of the sequence, whichever turn it is.
  for (const Case& c : {Case{Side::Left, -reach}, Case{Side::Left, -reach}, Case{Side::Right, reach},
                        Case{Side::Ahead, 0.0f}, Case{Side::Unknown, -reach}, Case{Side::Unknown, reach}}) {
    // Health must fall on every pass to count as a hit, and the equal times keep each jolt at full
    // strength.
    viewport.ObserveOriginalDamagePresentation(1, --health, 1.0, c.From);
    viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 320, .ScreenHeight = 200, .Time = 1.0},
                                       false);
    EXPECT_NEAR(camera.ProjectionAt(0, 2), rest_x + c.Sideways, 1e-6f) << static_cast<int>(c.From);
    EXPECT_NEAR(camera.ProjectionAt(1, 2), rest_y - reach * 0.45f, 1e-6f);
  }
}

TEST_F(WorldViewportCamera, ABorderlessClassicScreenRendersTheWorldThroughARasterOfItsSize) {
  engine::SceneDrawing& drawing = scene.System<engine::SceneDrawing>();
  const WorldViewport::Frame wide{.ScreenWidth = 1280, .ScreenHeight = 800};
  viewport.ApplyClassicWorldViewport(&camera, wide, false);
  EXPECT_EQ(camera.GetNode().GetComponent<VuldoPointScaledWorldPresentationV01>(), nullptr)
      << "no component until the point-scaled view is needed";
  EXPECT_EQ(drawing.RasterSize(camera), std::nullopt);

  const WorldViewport::Frame small{
      .ScreenWidth = 640, .ScreenHeight = 400, .PointScaled = true, .ChosenWidth = 640, .ChosenHeight = 400};
  viewport.ApplyClassicWorldViewport(&camera, small, false);
  const auto* presentation = camera.GetNode().GetComponent<VuldoPointScaledWorldPresentationV01>();
  ASSERT_NE(presentation, nullptr);
  EXPECT_EQ(viewport.PointScaledWorldPresentation(), presentation);
  EXPECT_TRUE(presentation->Enabled());
  EXPECT_EQ(drawing.RasterSize(camera), (engine::ScreenSize{640, 400}));
  // The camera covers the screen and the image is squeezed above the HUD strip.
  EXPECT_EQ(camera.Viewport(), (engine::Rect{0.0f, 0.0f, 1.0f, 1.0f}));
  const VuldoGameplayPresentationGeometryV01 geometry(640, 400, VuldoHudProfileV01::ClassicVuldo);
  EXPECT_LT(geometry.FullscreenWorldProjectionCoefficients().first, 1.0f);

  // Leaving the mode disables the component and refits the camera in the same call, with the same screen.
  viewport.ApplyClassicWorldViewport(&camera, {.ScreenWidth = 640, .ScreenHeight = 400}, false);
  // The component is disabled but stays on the node, so the pointer taken earlier is still valid.
  EXPECT_FALSE(presentation->Enabled());
  EXPECT_EQ(drawing.RasterSize(camera), std::nullopt);
  // At 640 by 400 the rectangle's share is the same as at 320 by 200: 294 of 400 rows is 147/200.
  EXPECT_FLOAT_EQ(camera.Viewport().Height, 147.0f / 200.0f);
  viewport.ApplyClassicWorldViewport(&camera, small, false);
  EXPECT_EQ(camera.GetNode().GetComponent<VuldoPointScaledWorldPresentationV01>(), presentation)
      << "enabled again, not added twice";
  EXPECT_EQ(drawing.RasterSize(camera), (engine::ScreenSize{640, 400}));

  // Another main camera: the old one's raster is given up.
  engine::Camera& other = scene.CreateNode("other").AddComponent<engine::Camera>();
  // The screen and mode are the same as in the previous call, so the change of camera alone must
  // move the raster over.
  viewport.ApplyClassicWorldViewport(&other, small, false);
  EXPECT_FALSE(presentation->Enabled());
  EXPECT_EQ(drawing.RasterSize(camera), std::nullopt);
  EXPECT_EQ(drawing.RasterSize(other), (engine::ScreenSize{640, 400}));
}

TEST_F(WorldViewportCamera, ThePointScaledRasterIsAtLeastOnePixel) {
  auto& presentation = camera.GetNode().AddComponent<VuldoPointScaledWorldPresentationV01>();
  EXPECT_EQ(presentation.RasterWidth(), 320);
  EXPECT_EQ(presentation.RasterHeight(), 200);
  // Width 1 sits on the lower limit and is kept, while -4 is raised to 1. The drawing system
  // reports the new size with no viewport call in between.
  presentation.Configure(1, -4);
  EXPECT_EQ(presentation.RasterWidth(), 1);
  EXPECT_EQ(presentation.RasterHeight(), 1);
  EXPECT_EQ(scene.System<engine::SceneDrawing>().RasterSize(camera), (engine::ScreenSize{1, 1}));
}

}  // namespace
}  // namespace vuldo
