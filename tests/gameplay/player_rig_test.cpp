/*
 * Drives the first-person body by direct calls and by simulated keys and stick, then reads back
 * its pose, pointer mode and fall speed. A rig starts out leaving its keys to an outside shell, so
 * a test that wants them read must give it an input state and call SetExternalProductInput(false).
 * Key and stick events go in after BeginFrame and take effect when Frame runs.
 */
#include "gameplay/body/player_rig.h"

#include <gtest/gtest.h>

#include "body_scene.h"
#include "engine/input/input_state.h"

namespace vuldo {
namespace {

using engine::Vec3;

class PlayerRigTest : public testing::BodySceneTest {};

TEST_F(PlayerRigTest, LookStopsAtEightyFiveDegreesEitherWay) {
  auto& rig = Rig({0, 0, 0});
  // Pitch moves against the sign of y: -1000 at sensitivity 2 asks for +2000 degrees and is held
  // at 85, and the opposite move is held at -85.
  rig.ApplyMouseLook(0.0f, -1000.0f);
  EXPECT_EQ(rig.Pitch(), 85.0f);
  EXPECT_NEAR(rig.ViewCamera()->GetNode().LocalEulerAngles().x, 85.0f, 1e-3f);
  rig.ApplyMouseLook(0.0f, 1000.0f);
  EXPECT_EQ(rig.Pitch(), -85.0f);
  // A turn of 45 look units at sensitivity 2 is 90 degrees: +Z turns toward +X.
  rig.ApplyMouseLook(45.0f, 0.0f);
  EXPECT_NEAR(rig.GetNode().Forward().x, 1.0f, 1e-5f);
}

TEST_F(PlayerRigTest, HeadingsTurnTheBodyOnTheClassicCircle) {
  auto& rig = Rig({0, 0, 0});
  // Sets a pitch of 20 degrees, -10 × -2, for the check after the loop.
  rig.ApplyMouseLook(0.0f, -10.0f);
  struct Case {
    std::int32_t Heading;
    Vec3 Forward;
  };
  // A full circle is 512 steps, so 128 is a quarter turn and 512 is 0 again. A heading of -1 is
  // 360 / 512, about 0.7 degrees, to the left, whose sine gives the -0.01227.
  for (const Case& c : {Case{0, {0, 0, 1}}, Case{512, {0, 0, 1}}, Case{128, {1, 0, 0}}, Case{256, {0, 0, -1}},
                        Case{-1, {-0.0122715f, 0, 0.9999247f}}, Case{384, {-1, 0, 0}}}) {
    rig.SetSourceHeading(c.Heading);
    const Vec3 forward = rig.GetNode().Forward();
    EXPECT_NEAR(forward.x, c.Forward.x, 1e-5f) << c.Heading;
    EXPECT_NEAR(forward.z, c.Forward.z, 1e-5f) << c.Heading;
  }
  // The pitch stays with the camera.
  EXPECT_EQ(rig.Pitch(), 20.0f);
}

TEST_F(PlayerRigTest, EveryModeSwitchIsAnnouncedAndSetsBothFlags) {
  auto& rig = Rig({0, 0, 0});
  std::vector<bool> heard;
  rig.UiInputModeChanged.push_back([&heard](bool enabled) { heard.push_back(enabled); });
  rig.SetUiInputMode(true);
  // Repeating the mode already in force is announced again, so listeners must cope with
  // duplicates.
  rig.SetUiInputMode(true);
  EXPECT_TRUE(rig.UiInputMode());
  EXPECT_FALSE(rig.CursorLocked());
  EXPECT_EQ(rig.InputMode(), "UI_CURSOR");
  rig.LockCursor();
  EXPECT_EQ(rig.InputMode(), "FIRST_PERSON");
  EXPECT_TRUE(rig.ShouldRouteWorldInteraction(false));
  EXPECT_FALSE(rig.ShouldRouteWorldInteraction(true));
  rig.ToggleUiInputMode();
  // The two repeated calls, then LockCursor, then the toggle back.
  EXPECT_EQ(heard, (std::vector<bool>{true, true, false, true}));
  EXPECT_FALSE(rig.OwnsCombatAuthority());
  EXPECT_EQ(rig.AuthorityClassification(), "DEV_ROOM_INSPECTION_TOOLING_ONLY_NO_VULDO_COMBAT_AUTHORITY");
}

TEST_F(PlayerRigTest, PhysicalProfileCapsTheStepAtNearlyHalfTheHeight) {
  auto& rig = Rig({0, 0, 0});
  rig.ConfigurePhysicalProfile(0.8f, 0.3f, 0.5f, 4.0f, -9.0f, 2.0f, false);
  const engine::Body& body = *rig.CharacterController();
  // The requested 0.5 is over the cap of 0.49 × 0.8 = 0.392. The later request for 0.1 is under it
  // and is kept as given.
  EXPECT_NEAR(body.StepOffset(), 0.392f, 1e-6f);
  // The centre sits at half the height, which keeps the feet at the node's origin.
  EXPECT_EQ(body.Center(), Vec3(0.0f, 0.4f, 0.0f));
  EXPECT_EQ(body.Radius(), 0.3f);
  EXPECT_EQ(rig.MovementSpeed(), 4.0f);
  EXPECT_EQ(rig.gravity, -9.0f);
  EXPECT_EQ(rig.interactionDistance, 2.0f);
  EXPECT_FALSE(rig.captureCursorOnStart);
  rig.ConfigurePhysicalProfile(0.8f, 0.3f, 0.1f, 4.0f, -9.0f, 2.0f, false);
  EXPECT_EQ(body.StepOffset(), 0.1f);
}

TEST_F(PlayerRigTest, TheCreationPoseIsTheEntranceUnlessOneWasGiven) {
  engine::Node& free = scene.CreateNode("free", nullptr);
  // The entrance is taken when the node becomes active, so the node stays inactive until its pose
  // is set.
  free.SetActive(false);
  free.SetPosition({3, 0, 4});
  free.SetEulerAngles({0, 90, 0});
  auto& taken = free.AddComponent<DevRoomOperatorController>();
  free.SetActive(true);
  EXPECT_EQ(taken.EntrancePosition(), Vec3(3, 0, 4));
  EXPECT_NEAR(taken.EntranceEulerAngles().y, 90.0f, 1e-4f);

  engine::Node& given = scene.CreateNode("given", nullptr);
  given.SetActive(false);
  given.SetPosition({3, 0, 4});
  auto& kept = given.AddComponent<DevRoomOperatorController>();
  // Set before activation, so it wins over the node's own position.
  kept.entrancePosition = {1, 2, 3};
  given.SetActive(true);
  EXPECT_EQ(kept.EntrancePosition(), Vec3(1, 2, 3));
}

TEST_F(PlayerRigTest, ExternalInputLeavesTheKeysToTheShell) {
  engine::InputState input;
  auto& rig = Rig({0, 0, 0});
  rig.Input = &input;
  rig.Configure(rig.ViewCamera(), {5, 0, 5}, {10, 0, 0});
  // Moved off the entrance, so that a return to it would show.
  rig.GetNode().SetPosition({1, 0, 1});
  Frame();
  const bool locked = rig.CursorLocked();
  input.BeginFrame();
  for (const char* key : {"Escape", "Tab", "R", "E"}) input.OnKeyDown(engine::KeyFromName(key), false);
  Frame();
  EXPECT_EQ(rig.CursorLocked(), locked);
  EXPECT_EQ(rig.GetNode().Position(), Vec3(1, 0, 1));

  // Standalone, R goes back to the entrance and Escape frees the pointer.
  rig.SetExternalProductInput(false);
  // No BeginFrame comes between, so the same key presses still count as new and are acted on now.
  Frame();
  EXPECT_EQ(rig.GetNode().Position(), Vec3(5, 0, 5));
  EXPECT_TRUE(rig.UiInputMode());
  EXPECT_EQ(rig.Pitch(), 10.0f);
}

TEST_F(PlayerRigTest, StandaloneWalkingReadsTheArrowsAndTheLeftStickBesideTheLetters) {
  // The box is one unit high and centred at -0.5, so its top is the ground at y = 0.
  Box({0, -0.5f, 0}, {40, 1, 40});
  engine::InputState input;
  auto& rig = Rig({0, 0, 0});
  rig.Input = &input;
  rig.SetExternalProductInput(false);
  Frame();
  ASSERT_TRUE(rig.CursorLocked());
  // Repeats the input for ten frames and returns how far the body moved, so each walk is measured
  // from where the last one ended.
  const auto walk = [&](auto press) {
    const Vec3 start = rig.GetNode().Position();
    for (int frame = 0; frame < 10; ++frame) {
      input.BeginFrame();
      press();
      Frame();
    }
    return rig.GetNode().Position() - start;
  };
  const Vec3 ahead = walk([&] { input.OnKeyDown(engine::KeyFromName("Up"), true); });
  // Released so that the key does not add forward motion to the stick's walk.
  input.OnKeyUp(engine::KeyFromName("Up"));
  EXPECT_GT(ahead.z, 0.5f);
  EXPECT_NEAR(ahead.x, 0.0f, 1e-4f);
  input.OnControllerAdded(0);
  // Full deflection on the horizontal axis; the negative sign is left.
  const Vec3 left = walk([&] { input.OnStickAxis(0, engine::Stick::Left, false, -32767); });
  EXPECT_LT(left.x, -0.5f);
  EXPECT_NEAR(left.z, 0.0f, 1e-4f);
}

TEST_F(PlayerRigTest, AGroundedStandaloneBodyRestartsItsFallFromMinusTwo) {
  Box({0, -0.5f, 0}, {10, 1, 10});
  auto& rig = Rig({0, 0.0f, 0});
  rig.SetExternalProductInput(false);
  rig.Move(0, 0, false, 0.1f, false);  // lands: grounded from now on
  ASSERT_TRUE(rig.CharacterController()->IsGrounded());
  for (int i = 0; i < 3; ++i) {
    rig.Move(0, 0, false, 0.1f, false);
    // Each step starts again from -2 and adds one step of gravity, giving -4 every time. Without
    // the restart the speed would keep growing while the body stands still.
    EXPECT_FLOAT_EQ(rig.VerticalVelocity(), -2.0f - 20.0f * 0.1f);
  }
  rig.Move(0, 0, false, 0.1f, true);
  // A jump replaces the -2 with 3.2, and the same step's gravity leaves 1.2.
  EXPECT_FLOAT_EQ(rig.VerticalVelocity(), 3.2f - 2.0f);
}

}  // namespace
}  // namespace vuldo
