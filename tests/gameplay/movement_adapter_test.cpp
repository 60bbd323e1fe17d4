/*
 * Drives the adapter that turns movement input into steps of a player rig standing in a small
 * physics scene. Each test builds a rig and an adapter, sets conditions such as paralysis or
 * fatigue on a fake host, and calls Move with a chosen time step. The results are read from the
 * adapter, the rig's node and the host, which also receives the fatigue spent. The state lasts
 * from one Move to the next, so the order of calls within a test matters.
 */
#include "gameplay/body/movement_adapter.h"

#include <gtest/gtest.h>

#include "body_scene.h"
#include "rules/play/player_state.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using engine::Vec3;

class MovementAdapterTest : public testing::BodySceneTest {
 protected:
  // The box is 1 high and centred at -0.5, so the top of the floor lies at y = 0.
  MovementAdapterTest() { Box({0, -0.5f, 0}, {40, 1, 40}); }

  // The adapter is given the addresses of the rig, host and routes, which belong to the fixture
  // and its scene and so outlive it.
  VuldoGameStartGameplayAdapterV06 Adapter(DevRoomOperatorController& rig, std::int32_t class_id = 0,
                                           std::int32_t race_id = 0) {
    return VuldoGameStartGameplayAdapterV06(&rig, &host, class_id, race_id, &routes);
  }

  testing::FakeBodyHost host;
  VuldoTextStateMapV01 routes;
};

TEST_F(MovementAdapterTest, ConstructionNeedsARigWithABodyAndAHost) {
  auto& rig = Rig({0, 0, 0});
  EXPECT_THROW(VuldoGameStartGameplayAdapterV06(nullptr, &host, 0, 0, nullptr), Error);
  EXPECT_THROW(VuldoGameStartGameplayAdapterV06(&rig, nullptr, 0, 0, nullptr), Error);
  // A controller on a node without a body: the rig exists, yet it must be refused.
  engine::Node& bodiless = scene.CreateNode("bodiless");
  auto& bare = bodiless.AddComponent<DevRoomOperatorController>();
  EXPECT_THROW(VuldoGameStartGameplayAdapterV06(&bare, &host, 0, 0, nullptr), Error);

  // The route is entered before construction, as OnBoat is read without any Move in between.
  routes.insert_or_assign("PLAYER_ON_BOAT", "true");
  auto adapter = Adapter(rig, 9, 3);
  EXPECT_TRUE(adapter.OnBoat());
  EXPECT_EQ(adapter.FullClassCode(), 201);
  EXPECT_TRUE(adapter.EnhancedClimbCapability());
  EXPECT_EQ(adapter.SourceClimbAllowanceVuldoUnits(), 24);
  EXPECT_EQ(adapter.LastSourceMovementRate(), 30);
  // The dry body is what the scene gave; the step is min(0.49 x height, 0.25).
  EXPECT_EQ(adapter.DryBody().StepOffset, 0.2335f);
  // 0.4765625 * 0.49 is about 0.2335, below the cap of 0.25, so the height decides.
  EXPECT_NEAR(rig.CharacterController()->StepOffset(), 0.4765625f * 0.49f, 1e-7f);
}

TEST_F(MovementAdapterTest, AParalysedPlayerOffTheGroundStillFalls) {
  auto& rig = Rig({0, 1.0f, 0});
  auto adapter = Adapter(rig);
  host.Paralysed = true;
  const auto step = adapter.Move(1, 1, false, 0.1f, true, 8, false);
  EXPECT_EQ(step.LocalX, 0.0f);
  EXPECT_EQ(step.LocalZ, 0.0f);
  EXPECT_FALSE(adapter.LastJumpAccepted());
  // Gravity of 20 over 0.1 s gives -2. The new speed is used for the same step, so the fall is 2 *
  // 0.1 = 0.2.
  EXPECT_FLOAT_EQ(adapter.VerticalVelocity(), -2.0f);
  EXPECT_FLOAT_EQ(rig.GetNode().Position().y, 1.0f - 0.2f);
  EXPECT_EQ(rig.GetNode().Position().x, 0.0f);
}

TEST_F(MovementAdapterTest, AJumpNeedsGroundAndFatigue) {
  auto& rig = Rig({0, 0.0f, 0});
  auto adapter = Adapter(rig);
  adapter.Move(0, 0, false, 0.05f, false, 8, false);  // settles on the floor
  host.Player.Fatigue = 0;
  adapter.Move(0, 0, false, 0.05f, true, 8, false);
  EXPECT_FALSE(adapter.LastJumpAccepted());
  host.Player.Fatigue = 1;
  adapter.Move(0, 0, false, 0.05f, true, 8, false);
  EXPECT_TRUE(adapter.LastJumpAccepted());
  // The jump starts at 3.2 and loses 20 * 0.05 = 1 in the same step. The remaining 2.2 lifts the
  // rig by 0.11, just over the 0.1 checked next.
  EXPECT_FLOAT_EQ(adapter.VerticalVelocity(), 3.2f - 20.0f * 0.05f);
  EXPECT_GT(rig.GetNode().Position().y, 0.1f);
}

TEST_F(MovementAdapterTest, RunningIsFasterAndCostsElevenTimesThirtyOneEveryTenSeconds) {
  auto& rig = Rig({0, 0.0f, 0});
  auto adapter = Adapter(rig);
  host.Player.MaximumFatigue = host.Player.Fatigue = 1000;
  // A step of zero time gives the speed without moving the rig or spending fatigue.
  const float walking = adapter.Move(0, 1, false, 0.0f, false, 8, false).Speed;
  const auto running = adapter.Move(0, 1, true, 0.0f, false, 8, false);
  EXPECT_TRUE(running.Running);
  EXPECT_NEAR(running.Speed, walking * 1.75f, 1e-4f);
  // 100 steps of 0.1 s make the ten seconds after which 11 * 31 = 341 fatigue must be gone.
  for (int i = 0; i < 100; ++i) adapter.Move(0, 1, true, 0.1f, false, 8, false);
  EXPECT_EQ(host.Player.Fatigue, 1000 - 11 * 31);
  // One synchronization for each Move: the two of zero time and the hundred of the run.
  EXPECT_EQ(host.Synchronized, 102);
  // The player went forward the whole time: +Z at heading 0.
  EXPECT_GT(rig.GetNode().Position().z, 5.0f);
}

TEST_F(MovementAdapterTest, LevitationBobsTheEyeOnClassicTicks) {
  auto& rig = Rig({0, 0.0f, 0});
  auto adapter = Adapter(rig);
  host.Levitating = true;
  // 0.13 s holds two whole ticks, 0.125 s; the remaining 0.005 s must not cause a third.
  adapter.Move(0, 0, false, 0.13f, false, 8, false);
  EXPECT_TRUE(adapter.LevitationActive());
  // Two ticks of 1/16 s: from rest (60) by the phase table and the lift below rest.
  VuldoOriginalLevitationTraversalStateV01 expected = VuldoOriginalLevitationTraversalV01::Reconstruct(false);
  expected = VuldoOriginalLevitationTraversalV01::Advance(expected, true);
  expected = VuldoOriginalLevitationTraversalV01::Advance(expected, true);
  EXPECT_EQ(adapter.LevitationState(), expected);
  // At rest, 60 / 128 = 0.46875, so the eye differs from that height only by the distance from 60.
  EXPECT_NEAR(adapter.CurrentEyeLocalY(), 0.46875f + (expected.VerticalVuldoUnits - 60) / 128.0f, 1e-6f);
  const float y = rig.GetNode().Position().y;
  adapter.Move(0, 0, false, 0.1f, false, 8, false);
  EXPECT_EQ(rig.GetNode().Position().y, y);  // no gravity
  host.Levitating = false;
  adapter.Move(0, 0, false, 0.01f, false, 8, false);
  // The eye returns to rest in the first step without levitation, not gradually.
  EXPECT_EQ(adapter.CurrentEyeLocalY(), 0.46875f);
}

TEST_F(MovementAdapterTest, TheWaterOverlayRunsFiveFrames) {
  struct Case {
    double Elapsed;
    int Frame;
  };
  // At 0.08 s a frame, 0.79 s is in step 9, and 9 mod 5 = 4; 0.85 s is in step 10, which wraps to
  // 0. Negative time gives frame 0.
  for (const Case& c : {Case{0.79, 4}, Case{0.85, 0}, Case{-1, 0}, Case{0.0, 0}, Case{0.16, 2}})
    EXPECT_EQ(VuldoGameStartGameplayAdapterV06::SourceWaterPresentationFrameAt(c.Elapsed, 0.08), c.Frame)
        << c.Elapsed;
  EXPECT_THROW(VuldoGameStartGameplayAdapterV06::SourceWaterPresentationFrameAt(1, 0), Error);
}

TEST_F(MovementAdapterTest, ATierOutsideTheProfileFails) {
  auto& rig = Rig({0, 0.0f, 0});
  auto adapter = Adapter(rig);
  // The other tests pass 8 in this place; 9 must raise an error and not be clamped.
  EXPECT_THROW(adapter.Move(0, 1, false, 0.1f, false, 9, false), Error);
}

}  // namespace
}  // namespace vuldo
