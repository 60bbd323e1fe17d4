/*
 * Checks how the player's body changes between walking, swimming and climbing out of a dry chasm.
 * A traversal runtime, restored from a hand-made state, says which cells are wet or chasm, and the
 * swimming object reads it to reshape the body, lower the eye and return the motion for a frame.
 * That object keeps state between calls, so the order and number of calls matter in the sinking
 * and climbing tests.
 */
#include "gameplay/body/swimming.h"

#include <gtest/gtest.h>

#include "body_scene.h"
#include "scene/presentation/wet_traversal.h"

namespace vuldo {
namespace {

using engine::Vec3;

class SwimmingTest : public testing::BodySceneTest {
 protected:
  SwimmingTest() : root(scene.CreateNode("GENERATED__MAP")) {
    runtime = &root.AddComponent<VuldoWetChasmTraversalRuntime>();
    VuldoWetChasmTraversalStateV01 state;
    state.Profile = VuldoMapPresentationProfileV01{};
    state.WetCells = {{4, 5}};
    runtime->Restore(state);
    // These are the measurements the body must return to after a swim: radius 0.2, step offset
    // 0.2335 and the eye at 0.46875. The centre is half of the height 0.4765625.
    dry = {0.4765625f, 0.2f, {0, 0.4765625f * 0.5f, 0}, 0.2335f, 0.01f, {0, 0.46875f, 0}};
  }

  engine::Node& root;
  VuldoWetChasmTraversalRuntime* runtime = nullptr;
  VuldoPlayerDryBodyV01 dry;
};

TEST_F(SwimmingTest, TheSwimmingBodyFloatsTwentyUnitsAboveTheWetSurface) {
  EXPECT_FLOAT_EQ(VuldoPlayerSwimmingV01::WetBodyWorldY(*runtime), -5.0f / 128.0f);
  runtime->SetUsesSourceWildernessWater(true);
  // The wilderness setting lowers the body by 20/128, or 0.15625.
  EXPECT_FLOAT_EQ(VuldoPlayerSwimmingV01::WetBodyWorldY(*runtime), -25.0f / 128.0f);
}

TEST_F(SwimmingTest, TheEyeSinksFromWhereItWasAndTheDryBodyComesBack) {
  auto& rig = Rig({4, -0.03f, 5});
  engine::Body& body = *rig.CharacterController();
  VuldoPlayerBodyMoverV01 mover(rig.GetNode(), body, dry);
  VuldoPlayerSwimmingV01 swimming(rig.GetNode(), body, rig.ViewCamera(), dry, mover, -1, -1);
  swimming.ApplyWetBodyState(*runtime, false, 2.5);
  EXPECT_TRUE(swimming.WetBodyApplied());
  EXPECT_EQ(swimming.WetPresentationStartedAt(), 2.5);
  EXPECT_FLOAT_EQ(rig.GetNode().Position().y, -0.0390625f);
  // The eye stayed at its world height: 0.46875 - 0.03 + 0.0390625 above the new origin.
  const float eye = 0.46875f - 0.03f + 0.0390625f;
  EXPECT_NEAR(swimming.CurrentEyeLocalY(), eye, 1e-6f);
  EXPECT_EQ(body.Radius(), 0.015625f);
  EXPECT_EQ(body.Height(), 0.03125f);
  EXPECT_EQ(body.StepOffset(), 0.0f);
  // The tiny body is a sphere, its height twice its radius, and its lowest point sits at the eye.
  // Its centre therefore depends on the eye's current height.
  EXPECT_NEAR(body.Center().y, eye + 0.015625f, 1e-6f);
  // 0.1 s sinks the eye by 0.0390625; the swimmer moves at the speed given.
  const Vec3 motion = swimming.SwimmingMotion(*runtime, {1, 0, 0}, 0.5f, 0.1f);
  EXPECT_NEAR(swimming.CurrentEyeLocalY(), eye - 0.0390625f, 1e-6f);
  EXPECT_EQ(motion, Vec3(0.05f, 0, 0));
  // Sinking needs no movement. About 0.439 is left and each step takes 0.0390625, so the twelfth
  // reaches the bottom and the rest must hold at exactly 0.
  for (int i = 0; i < 20; ++i) swimming.SwimmingMotion(*runtime, {0, 0, 0}, 0.5f, 0.1f);
  EXPECT_EQ(swimming.CurrentEyeLocalY(), 0.0f);

  swimming.RestoreDryBodyState();
  EXPECT_FALSE(swimming.WetBodyApplied());
  EXPECT_EQ(body.Radius(), 0.2f);
  EXPECT_EQ(body.StepOffset(), 0.2335f);
  EXPECT_EQ(rig.ViewCamera()->GetNode().LocalPosition(), Vec3(0, 0.46875f, 0));
  // Leaving the water restores the shape and the eye but not the old height of -0.03.
  EXPECT_FLOAT_EQ(rig.GetNode().Position().y, -0.0390625f);
}

TEST_F(SwimmingTest, ASavedWetStatePutsTheEyeAtTheSwimmingHeight) {
  auto& rig = Rig({4, 0, 5});
  engine::Body& body = *rig.CharacterController();
  VuldoPlayerBodyMoverV01 mover(rig.GetNode(), body, dry);
  VuldoPlayerSwimmingV01 swimming(rig.GetNode(), body, rig.ViewCamera(), dry, mover, -1, -1);
  // With true the eye starts at 0 at once, where false would keep its world height and let it
  // sink.
  swimming.ApplyWetBodyState(*runtime, true, 0.0);
  EXPECT_EQ(swimming.CurrentEyeLocalY(), 0.0f);
}

TEST_F(SwimmingTest, TheEnhancedClimbersClimbFourTimesAsFast) {
  auto& rig = Rig({4, 0, 5});
  engine::Body& body = *rig.CharacterController();
  VuldoPlayerBodyMoverV01 mover(rig.GetNode(), body, dry);
  struct Case {
    std::int32_t FullClassCode;
    std::int32_t Race;
    float Speed;
  };
  // Class 201 or race 6 is enough alone for four times 0.78125; race 7 shows that a neighbouring
  // value gets nothing. No camera is needed to work out the speed.
  for (const Case& c :
       {Case{0, -1, 0.78125f}, Case{201, -1, 3.125f}, Case{0, 6, 3.125f}, Case{0, 7, 0.78125f}}) {
    VuldoPlayerSwimmingV01 swimming(rig.GetNode(), body, nullptr, dry, mover, c.FullClassCode, c.Race);
    EXPECT_EQ(swimming.SourceClimbSpeedPrismUnitsPerSecond(), c.Speed);
  }
}

TEST_F(SwimmingTest, PushingAgainstAChasmWallForThreeFramesStartsTheClimb) {
  VuldoWetChasmTraversalStateV01 state;
  state.Profile = VuldoMapPresentationProfileV01{};
  state.ChasmCells = {{4, 5}};
  state.TraversableCells = {{5, 5}};
  // The two lists match by position: cell (4, 5) lies at -0.5 and cell (5, 5) at 0, the heights of
  // the box tops below.
  state.FloorElevationCells = {{4, 5}, {5, 5}};
  state.FloorElevationValues = {-0.5f, 0.0f};
  runtime->Restore(state);
  Box({4, -1.0f, 5}, {1, 1, 1});  // the chasm's floor, top at -0.5
  Box({5, -0.5f, 5}, {1, 1, 1});  // the ledge, its wall at x = 4.5
  // With a radius of 0.2 the body reaches x = 4.48, just short of the wall at 4.5. It starts 0.01
  // above the floor, so the short downward move grounds it.
  auto& rig = Rig({4.28f, -0.49f, 5});
  engine::Body& body = *rig.CharacterController();
  body.Move({0, -0.05f, 0});
  ASSERT_TRUE(body.IsGrounded());
  VuldoPlayerBodyMoverV01 mover(rig.GetNode(), body, dry);
  VuldoPlayerSwimmingV01 swimming(rig.GetNode(), body, rig.ViewCamera(), dry, mover, -1, -1);
  const Vec3 east{1, 0, 0};
  EXPECT_FALSE(swimming.TryResolveDryChasmClimbMotion(*runtime, east, 1, 0.02f, 0));
  // Letting go for a frame starts the gathering again.
  EXPECT_FALSE(swimming.TryResolveDryChasmClimbMotion(*runtime, east, 0, 0.02f, 0));
  EXPECT_FALSE(swimming.TryResolveDryChasmClimbMotion(*runtime, east, 1, 0.02f, 0));
  // Only the second push since the release. Had the earlier one still counted, this would be the
  // third and would already climb.
  EXPECT_FALSE(swimming.TryResolveDryChasmClimbMotion(*runtime, east, 1, 0.02f, 0));
  const auto climb = swimming.TryResolveDryChasmClimbMotion(*runtime, east, 1, 0.02f, 0);
  ASSERT_TRUE(climb);
  EXPECT_TRUE(swimming.DryChasmClimbing());
  EXPECT_NEAR(climb->y, 0.78125f * 0.02f, 1e-7f);
  // The push toward the wall is not passed on; the climb goes straight up, 0.015625 in this frame.
  EXPECT_EQ(climb->x, 0.0f);
  // Turning away ends the climb.
  EXPECT_FALSE(swimming.TryResolveDryChasmClimbMotion(*runtime, {0, 0, 1}, 1, 0.02f, 0));
  EXPECT_FALSE(swimming.DryChasmClimbing());
}

}  // namespace
}  // namespace vuldo
