#include "scene/builder/door_pose.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Rules = VuldoDoorPoseRulesV01;

// The classic leaf: 1 wide, 0.78125 high, swinging by -89.7 degrees, keeping a tenth in view.
const VuldoDoorLeafDimensionsV01 kClassic{};

// cos and sin of 89.7 degrees, to the digits the tolerance below needs.
constexpr float kCos = 0.0052360f;
constexpr float kSin = 0.9999863f;

void ExpectNear(const VuldoDoorPoseV01& actual, const VuldoDoorPoseV01& expected) {
  EXPECT_NEAR(actual.Position.X, expected.Position.X, 1e-5f);
  EXPECT_NEAR(actual.Position.Y, expected.Position.Y, 1e-5f);
  EXPECT_NEAR(actual.Position.Z, expected.Position.Z, 1e-5f);
  EXPECT_NEAR(actual.YawDegrees, expected.YawDegrees, 1e-4f);
  EXPECT_NEAR(actual.Scale.X, expected.Scale.X, 1e-6f);
  EXPECT_NEAR(actual.Scale.Y, expected.Scale.Y, 1e-6f);
  EXPECT_NEAR(actual.Scale.Z, expected.Scale.Z, 1e-6f);
}

VuldoDoorPoseV01 Closed(bool east_west) {
  return {{3.0f, 0.390625f, 4.0f}, east_west ? 90.0f : 0.0f, {1.0f, 0.78125f, 0.03125f}};
}

TEST(DoorPose, EastWestPassagesAreTheTwoNamedOrientationsOnly) {
  const struct {
    const char* Orientation;
    bool EastWest;
  } cases[] = {
      {"PASSAGE_EAST_WEST", true},
      {"PASSAGE_EAST_WEST_SOURCE_ISOLATED", true},
      {"PASSAGE_NORTH_SOUTH", false},
      {"passage_east_west", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Orientation);
    EXPECT_EQ(Rules::IsEastWestPassage(c.Orientation), c.EastWest);
    EXPECT_EQ(Rules::ClosedYawDegrees(c.Orientation), c.EastWest ? 90.0f : 0.0f);
  }
}

TEST(DoorPose, ASwingingDoorOpensAwayFromEitherSide) {
  // Hinge W/2 along -x (north-south passage) or +z (east-west passage); the leaf's centre moves to the far
  // side of the opener and the leaf ends 89.7 degrees turned.
  const struct {
    const char* Name;
    bool EastWest;
    VuldoDoorVectorV01 Opener;
    float Direction;
    VuldoDoorPoseV01 Open;
  } cases[] = {
      {"north-south, opened from the north",
       false,
       {3.0f, 0.5f, 3.0f},
       1.0f,
       {{2.5f + 0.5f * kCos, 0.390625f, 4.0f + 0.5f * kSin}, -89.7f, {1.0f, 0.78125f, 0.03125f}}},
      {"north-south, opened from the south",
       false,
       {3.0f, 0.5f, 5.0f},
       -1.0f,
       {{2.5f + 0.5f * kCos, 0.390625f, 4.0f - 0.5f * kSin}, 89.7f, {1.0f, 0.78125f, 0.03125f}}},
      {"east-west, opened from the west",
       true,
       {2.0f, 0.5f, 4.0f},
       1.0f,
       {{3.0f + 0.5f * kSin, 0.390625f, 4.5f - 0.5f * kCos}, 90.0f - 89.7f, {1.0f, 0.78125f, 0.03125f}}},
      {"east-west, opened from the east",
       true,
       {4.0f, 0.5f, 4.0f},
       -1.0f,
       {{3.0f - 0.5f * kSin, 0.390625f, 4.5f - 0.5f * kCos}, 90.0f + 89.7f, {1.0f, 0.78125f, 0.03125f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const VuldoDoorPoseV01 closed = Closed(c.EastWest);
    const float direction = Rules::SwingDirectionAwayFrom(c.EastWest, kClassic, closed.Position, c.Opener);
    EXPECT_EQ(direction, c.Direction);
    ExpectNear(Rules::PoseAt("Swinging", c.EastWest, closed, kClassic, 1.0f, direction, 1.0f), c.Open);
  }
}

TEST(DoorPose, AnOpenerAtTheLeafsCentreTiesTowardPlusOne) {
  // From the leaf's own centre both swings carry it equally far.
  EXPECT_EQ(Rules::SwingDirectionAwayFrom(false, kClassic, {3.0f, 0.0f, 4.0f}, {3.0f, 0.0f, 4.0f}), 1.0f);
}

TEST(DoorPose, SlidingRaisingAndSplittingLeavesShrinkToTheVisibleFraction) {
  // k = 0.1 at full opening: a sliding leaf keeps a tenth of its width and its centre moves 0.45 W along its
  // own x axis; a raising leaf keeps a tenth of its height and rises 0.45 H; a splitting leaf narrows in
  // place.
  const struct {
    const char* Type;
    bool EastWest;
    float Slide;
    VuldoDoorPoseV01 Open;
  } cases[] = {
      {"Sliding", false, 1.0f, {{3.45f, 0.390625f, 4.0f}, 0.0f, {0.1f, 0.78125f, 0.03125f}}},
      {"Sliding", false, -1.0f, {{2.55f, 0.390625f, 4.0f}, 0.0f, {0.1f, 0.78125f, 0.03125f}}},
      // Turned a quarter, the leaf's x axis runs along -z.
      {"Sliding", true, 1.0f, {{3.0f, 0.390625f, 3.55f}, 90.0f, {0.1f, 0.78125f, 0.03125f}}},
      {"Raising", false, 1.0f, {{3.0f, 0.390625f + 0.3515625f, 4.0f}, 0.0f, {1.0f, 0.078125f, 0.03125f}}},
      {"raising", true, -1.0f, {{3.0f, 0.390625f + 0.3515625f, 4.0f}, 90.0f, {1.0f, 0.078125f, 0.03125f}}},
      {"SPLITTINGFALLBACK", false, -1.0f, {{3.0f, 0.390625f, 4.0f}, 0.0f, {0.1f, 0.78125f, 0.03125f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Type << " " << c.EastWest << " " << c.Slide);
    ExpectNear(Rules::PoseAt(c.Type, c.EastWest, Closed(c.EastWest), kClassic, 1.0f, 1.0f, c.Slide), c.Open);
    // Beyond full opening nothing but a swing goes further.
    ExpectNear(Rules::PoseAt(c.Type, c.EastWest, Closed(c.EastWest), kClassic, 1.5f, 1.0f, c.Slide), c.Open);
  }
}

TEST(DoorPose, HalfwayIsLinearInTheOpening) {
  // k = 1 + 0.5 (0.1 - 1) = 0.55.
  ExpectNear(Rules::PoseAt("Raising", false, Closed(false), kClassic, 0.5f, 1.0f, 1.0f),
             {{3.0f, 0.390625f + 0.45f * 0.390625f, 4.0f}, 0.0f, {1.0f, 0.55f * 0.78125f, 0.03125f}});
  EXPECT_NEAR(Rules::PoseAt("Swinging", false, Closed(false), kClassic, 0.5f, -1.0f, 1.0f).YawDegrees, 44.85f,
              1e-4f);
}

TEST(DoorPose, TheSlideGoesAgainstTheSideOfTheOpener) {
  const struct {
    bool EastWest;
    VuldoDoorVectorV01 Opener;
    float Direction;
  } cases[] = {
      {false, {3.0f, 0.0f, 3.0f}, 1.0f},   // north of a north-south door
      {false, {3.0f, 0.0f, 5.0f}, -1.0f},  // south of it
      {false, {3.0f, 0.0f, 4.0f}, -1.0f},  // on it
      {true, {2.0f, 0.0f, 4.0f}, 1.0f},    // west of an east-west door
      {true, {4.0f, 0.0f, 4.0f}, -1.0f},   // east of it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.EastWest << " " << c.Opener.X << "," << c.Opener.Z);
    EXPECT_EQ(Rules::SlideDirectionFrom(c.EastWest, {3.0f, 0.0f, 4.0f}, c.Opener), c.Direction);
  }
}

TEST(DoorPose, AnUnknownTypeOrAMissingProfileFailsOnlyWhenShownOpen) {
  const VuldoDoorPoseV01 closed = Closed(false);
  EXPECT_EQ(Rules::PoseAt("Portcullis", false, closed, kClassic, 0.0f, 1.0f, 1.0f), closed);
  EXPECT_EQ(Rules::PoseAt("Swinging", false, closed, std::nullopt, 0.0f, 1.0f, 1.0f), closed);
  EXPECT_VULDO_ERROR(Rules::PoseAt("Portcullis", false, closed, kClassic, 0.01f, 1.0f, 1.0f),
                     ErrorKind::InvalidOperation, "UNSUPPORTED_VULDO_DOOR_TYPE:Portcullis");
  EXPECT_VULDO_ERROR(Rules::PoseAt("Swinging", false, closed, std::nullopt, 1.0f, 1.0f, 1.0f),
                     ErrorKind::InvalidOperation, "UNSUPPORTED_VULDO_DOOR_TYPE:Swinging");
  EXPECT_VULDO_ERROR(Rules::StandaloneOpenPose("Sliding", false, closed, std::nullopt),
                     ErrorKind::InvalidOperation, "UNSUPPORTED_VULDO_DOOR_TYPE:Sliding");
}

TEST(DoorPose, TheAuthoredComponentOpensOneWayAboutItsOwnHinge) {
  // Always +SwingDegrees; an east-west hinge W/2 along -z; a slide toward the leaf's negative x.
  ExpectNear(
      Rules::StandaloneOpenPose("Swinging", true, Closed(true), kClassic),
      {{3.0f - 0.5f * kSin, 0.390625f, 3.5f + 0.5f * kCos}, 90.0f - 89.7f, {1.0f, 0.78125f, 0.03125f}});
  ExpectNear(Rules::StandaloneOpenPose("Swinging", false, Closed(false), kClassic),
             Rules::PoseAt("Swinging", false, Closed(false), kClassic, 1.0f, 1.0f, 1.0f));
  ExpectNear(Rules::StandaloneOpenPose("Sliding", false, Closed(false), kClassic),
             {{2.55f, 0.390625f, 4.0f}, 0.0f, {0.1f, 0.78125f, 0.03125f}});
  ExpectNear(Rules::StandaloneOpenPose("Raising", false, Closed(false), kClassic),
             Rules::PoseAt("Raising", false, Closed(false), kClassic, 1.0f, 1.0f, 1.0f));
}

TEST(DoorPose, AClassicDoorOpensIn47FramesAt60PerSecond) {
  const float step = (1.0f / 60.0f) / 0.7692308f;
  float progress = 0.0f;
  int frames = 0;
  while (progress != 1.0f && frames < 100) {
    progress = Rules::StepToward(progress, 1.0f, step);
    ++frames;
  }
  EXPECT_EQ(frames, 47);
  // One long frame opens it at once; closing from 0.4 goes back by the step.
  EXPECT_EQ(Rules::StepToward(0.0f, 1.0f, 0.8f / 0.7692308f), 1.0f);
  EXPECT_FLOAT_EQ(Rules::StepToward(0.4f, 0.0f, 0.1f), 0.3f);
  EXPECT_EQ(Rules::StepToward(0.05f, 0.0f, 0.1f), 0.0f);
}

}  // namespace
}  // namespace vuldo
