#include "scene/actors/actor_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/time/clock.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo::testing {
namespace {

namespace Animation = VuldoActorAnimationV01;
using State = VuldoAiState;
using Frame = Animation::SpriteFrame;

TEST(ActorAnimationTest, CreaturesShowTheirStatesFrames) {
  struct Case {
    State state;
    bool moved;
    float time;
    std::int32_t attack_frame;
    VuldoSpriteViewDirectionV01::Projection view;
    std::int32_t death_frames;
    Frame expected;
  };
  const Case cases[] = {
      {State::Pursue, true, 0.3f, 0, {3, true}, 4, {3, 3, true, false}},
      {State::Pursue, true, 0.55f, 0, {2, false}, 4, {0, 2, false, false}},  // 6.6 frames wrap to 0
      {State::Pursue, false, 0.3f, 0, {4, true}, 4, {0, 4, true, false}},
      {State::DormantOrIdle, false, 2.0f, 0, {5, false}, 4, {0, 5, false, false}},
      {State::AttackImpact, false, 0.1f, 3, {3, true}, 4, {8, 1, false, false}},
      {State::AttackRecovery, false, 0.1f, 12, {3, true}, 4, {11, 1, false, false}},
      {State::Dead, false, 0.2f, 0, {3, true}, 4, {2, 6, false, false}},
      {State::Dead, false, 0.25f, 0, {3, true}, 4, {3, 6, false, false}},  // last frame, not yet its time
      {State::Dead, false, 0.34f, 0, {3, true}, 4, {3, 6, false, true}},
      {State::Dead, false, 0.05f, 0, {3, true}, 0, {0, 6, false, false}},
      {State::Dead, false, 0.09f, 0, {3, true}, 0, {0, 6, false, true}},
      {State::CorpseOrRemnant, false, 5.0f, 0, {3, true}, 4, {3, 6, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Animation::ForCreature(c.state, c.moved, c.time, c.attack_frame, c.view, c.death_frames, 3),
              c.expected)
        << static_cast<int>(c.state) << " at " << c.time;
  }
}

TEST(ActorAnimationTest, ACreaturesPictureLeapsFurthestAtTheImpactAndStandsOtherwise) {
  EXPECT_EQ(Animation::CreatureLungeShare(State::Pursue, 10), 0.0f);
  EXPECT_EQ(Animation::CreatureLungeShare(State::PositionForAttack, 10), 0.0f);
  EXPECT_EQ(Animation::CreatureLungeShare(State::AttackImpact, 10), 1.0f);
  // The wind-up comes forward and the recovery falls back, each short of the impact.
  EXPECT_LT(Animation::CreatureLungeShare(State::AttackWindup, 8),
            Animation::CreatureLungeShare(State::AttackWindup, 9));
  EXPECT_LT(Animation::CreatureLungeShare(State::AttackWindup, 9), 1.0f);
  EXPECT_GT(Animation::CreatureLungeShare(State::AttackRecovery, 11),
            Animation::CreatureLungeShare(State::AttackRecovery, 12));
  EXPECT_GT(Animation::CreatureLungeShare(State::AttackRecovery, 12), 0.0f);
}

TEST(ActorAnimationTest, ALivingCreaturesPictureStandsNoShallowerThanTheBottomOfTheView) {
  struct Case {
    const char* Where;
    float Distance;
    float Ahead;
    float Share;
    bool Held;
    float Shown;
  };
  const float abeam = Animation::CreaturePictureFarthestHold;
  for (const Case& c : {
           Case{"two cells ahead, standing", 2.0f, 1.0f, 0.0f, true, 2.0f},
           Case{"at the feet, straight ahead", 0.3f, 1.0f, 0.0f, true, 0.82f},
           Case{"on the eye's own spot", 0.0f, 1.0f, 0.0f, true, 0.82f},
           // 60 degrees off the line of sight, 0.82 deep would be 1.64 off: held at the farthest, 1.4.
           Case{"close, well to a side", 0.5f, 0.5f, 0.0f, true, abeam},
           Case{"close, 40 degrees off", 0.5f, 0.766f, 0.0f, true, 0.82f / 0.766f},
           Case{"beside", 0.5f, 0.0f, 0.0f, true, abeam},
           Case{"behind", 0.6f, -1.0f, 0.0f, true, abeam},
           // The leap from 1.34 comes half a cell nearer, and no nearer than the view's bottom.
           Case{"striking from its reach", 1.34f, 1.0f, 1.0f, true, 0.84f},
           Case{"striking from a cell", 1.0f, 1.0f, 1.0f, true, 0.82f},
           Case{"a corpse at the feet", 0.3f, 1.0f, 0.0f, false, 0.3f},
       }) {
    SCOPED_TRACE(c.Where);
    EXPECT_NEAR(Animation::CreaturePictureDistance(c.Distance, c.Ahead, c.Share, c.Held), c.Shown, 1e-4f);
  }
}

// A creature held deeper than it stands is drawn bigger by as much, so that it looks as near as it is: as
// deep as a picture of its own size would stand to look that big.
TEST(ActorAnimationTest, ACreatureThatStrikesLooksWithinItsReach) {
  struct Case {
    const char* Where;
    float Distance;
    float Ahead;
    float Share;
    bool Held;
    float Looks;
  };
  // Walked in to three quarters of a cell, the most that foes close to before they strike.
  const float walked_in = 96.0f / 128.0f;
  const float reach = 170.0f / 128.0f;
  for (const Case& c : {
           Case{"walked in, standing", walked_in, 1.0f, 0.0f, true, walked_in},
           // The leap comes 0.35 nearer; held at 0.82 it is drawn twice its size.
           Case{"walked in, at the impact", walked_in, 1.0f, 1.0f, true, 0.41f},
           Case{"walked in, 40 degrees off, at the impact", walked_in, 0.766f, 1.0f, true,
                0.82f / 0.766f / 2},
           Case{"from its reach, at the impact", reach, 1.0f, 1.0f, true, reach - 0.5f},
           Case{"from its reach, standing", reach, 1.0f, 0.0f, true, reach},
           // Nearer than half the depth it is held at, it grows no more.
           Case{"at the feet", 0.3f, 1.0f, 0.0f, true, 0.41f},
           Case{"a corpse at the feet", 0.3f, 1.0f, 0.0f, false, 0.3f},
       }) {
    SCOPED_TRACE(c.Where);
    const float shown = Animation::CreaturePictureDistance(c.Distance, c.Ahead, c.Share, c.Held);
    const float growth = Animation::CreaturePictureGrowth(c.Distance, c.Ahead, c.Share, c.Held);
    EXPECT_GE(growth, 1.0f);
    EXPECT_LE(growth, Animation::CreaturePictureLargestGrowth);
    EXPECT_NEAR(shown / growth, c.Looks, 1e-4f);
  }
}

// The bottom of the view meets the floor deeper the more the eye looks up; level or looking down, the
// picture keeps its level depth.
TEST(ActorAnimationTest, ThePicturesNearestDepthFollowsTheEyesLookUp) {
  const float eye = 0.46875f;
  struct Case {
    const char* Where;
    float PitchUp;
    float Nearest;
  };
  for (const Case& c : {
           Case{"level", 0.0f, Animation::CreaturePictureNearestDepth},
           Case{"looking down", -20.0f, Animation::CreaturePictureNearestDepth},
           Case{"looking up 5 degrees", 5.0f, eye / std::tan(25.0f * std::numbers::pi_v<float> / 180.0f)},
           Case{"looking up 12 degrees", 12.0f, eye / std::tan(18.0f * std::numbers::pi_v<float> / 180.0f)},
           Case{"looking up as far as the view's half height", 30.0f, Animation::CreaturePictureDeepestHold},
           Case{"looking at the ceiling", 80.0f, Animation::CreaturePictureDeepestHold},
       }) {
    SCOPED_TRACE(c.Where);
    EXPECT_NEAR(Animation::CreaturePictureNearestDepthFor(eye, 60.0f, c.PitchUp), c.Nearest, 1e-4f);
  }
  // Held deeper, a creature at the feet stands at that depth, and one well to a side no nearer than it.
  const float deep = Animation::CreaturePictureNearestDepthFor(eye, 60.0f, 16.0f);
  EXPECT_GT(deep, Animation::CreaturePictureFarthestHold);
  EXPECT_FLOAT_EQ(Animation::CreaturePictureDistance(0.3f, 1.0f, 0.0f, true, deep), deep);
  EXPECT_FLOAT_EQ(Animation::CreaturePictureDistance(0.3f, 0.2f, 0.0f, true, deep), deep);
}

// A rat bites from the player's feet while the eye looks level or a little up: its picture shows whole in
// the world view above the interface, which is the camera's viewport here (60 degrees high, 1280 x 588).
TEST(ActorAnimationTest, ARatAtTheFeetShowsWholeWhileTheEyeLooksUpALittle) {
  ManualMonotonicClock clock;
  engine::Scene scene(
      engine::SceneSetup{&clock, {1280, 588}, [](const engine::HookError& e) { FAIL() << e.Message; }});
  engine::Node& eye = scene.CreateNode("eye");
  engine::Camera& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetNearPlane(0.015625f);
  camera.SetAspect(1280.0f / 588.0f);
  const float eye_height = 0.46875f;
  const float rat_height = 0.2f;
  eye.SetPosition({0.0f, eye_height, 0.0f});
  for (const float pitch_up : {0.0f, 3.0f, 8.0f, 14.0f}) {
    SCOPED_TRACE(pitch_up);
    eye.SetEulerAngles({-pitch_up, 0.0f, 0.0f});
    ASSERT_NEAR(std::asin(eye.Forward().y) * 180.0f / std::numbers::pi_v<float>, pitch_up, 1e-3f);
    const float nearest = Animation::CreaturePictureNearestDepthFor(eye_height, 60.0f, pitch_up);
    const float shown = Animation::CreaturePictureDistance(0.4f, 1.0f, 0.0f, true, nearest);
    const engine::Vec3 feet = camera.WorldToViewportPoint({0.0f, 0.0f, shown});
    const engine::Vec3 ears = camera.WorldToViewportPoint({0.0f, rat_height, shown});
    EXPECT_GE(feet.y, -1e-3f) << "the feet under the interface";
    EXPECT_LE(ears.y, 1.0f);
    EXPECT_GT(feet.z, 0.0f);
  }
}

TEST(ActorAnimationTest, HumanoidPiecesSitOnTheirAnchor) {
  EXPECT_EQ(Animation::HumanoidWalkFrame(State::Pursue, true, 0.45f), 5);
  EXPECT_EQ(Animation::HumanoidWalkFrame(State::Pain, true, 0.45f), 0);
  EXPECT_EQ(Animation::HumanoidAttackFrame(9), 1);
  EXPECT_EQ(Animation::HumanoidAttackFrame(3), 0);
  EXPECT_EQ(Animation::HumanoidAttackFrame(11), 2);
  // Centres 20 + 10 and 30 + 5 pixels from the left: 5 pixels to the left of the anchor's.
  EXPECT_FLOAT_EQ(Animation::ComponentHorizontalOffset(40, 10, 60, 5, false), -0.0390625f);
  EXPECT_FLOAT_EQ(Animation::ComponentHorizontalOffset(40, 10, 60, 5, true), 0.0390625f);
  // Bottoms at 20 + 30 and 4 + 70: 24 pixels up, squashed.
  EXPECT_FLOAT_EQ(Animation::ComponentVerticalOffset(30, 20, 70, 4), 0.146484375f);
}

}  // namespace
}  // namespace vuldo::testing
