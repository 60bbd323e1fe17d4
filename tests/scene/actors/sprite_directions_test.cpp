/*
 * Checks pure functions for sprites: the direction a viewer sees, the size of a frame in the world
 * and the frame an animated character shows at a given time. No scene is needed; the tests are
 * tables of inputs and results.
 */
#include "scene/actors/sprite_directions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

namespace View = VuldoSpriteViewDirectionV01;
namespace Npc = VuldoFixedNpcAnimationSourcesV01;
namespace Geometry = VuldoPopulationVisualGeometryV01;

TEST(SpriteDirectionsTest, ViewerAroundASpriteSeesFiveDirectionsAndThreeMirrored) {
  struct Case {
    std::int32_t heading;  // 512 a turn; 0 faces +z, 128 faces +x
    float viewer_x, viewer_z;
    View::Projection expected;
  };
  // At heading 0 a viewer at (5, 5) is 45 degrees to the side and sees direction 2; at (-5, 5) it
  // is the same picture mirrored. In the last row the viewer is almost on the sprite, too near for
  // an angle, and gets the front.
  const Case cases[] = {
      {0, 0, 5, {1, false}},   {0, 5, 5, {2, false}},    {0, 5, 0, {3, false}},   {0, 5, -5, {4, false}},
      {0, 0, -5, {5, false}},  {0, -5, -5, {4, true}},   {0, -5, 0, {3, true}},   {0, -5, 5, {2, true}},
      {128, 5, 0, {1, false}}, {128, 0, -5, {3, false}}, {256, 0, 5, {5, false}}, {0, 0.0005f, 0, {1, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(View::ProjectSourceDirection(c.heading, 0, 0, c.viewer_x, c.viewer_z), c.expected)
        << c.heading << " " << c.viewer_x << "," << c.viewer_z;
  }
}

TEST(SpriteDirectionsTest, SectorBoundariesRoundHalfToEven) {
  // A sector is 45 degrees wide: 22.5 / 45 = 0.5 goes to 0, 67.5 / 45 = 1.5 to 2, 112.5 / 45 = 2.5
  // to 2. 359 rounds to 8, which wraps to 0.
  const std::pair<float, std::int32_t> cases[] = {
      {22.5f, 0}, {22.6f, 1}, {67.5f, 2}, {112.5f, 2}, {157.5f, 4}, {337.4f, 7}, {359.0f, 0}, {360.0f, 0},
  };
  for (const auto& [angle, sector] : cases) EXPECT_EQ(View::Sector(angle), sector) << angle;
}

TEST(SpriteDirectionsTest, ACitizenKeepsItsSectorUntilFourDegreesPastTheBoundary) {
  EXPECT_EQ(View::Sector(25), 1);
  // Sector 0 ends at 22.5 and is kept up to 26.5, so 25 stays and 27 does not.
  EXPECT_TRUE(View::KeepsSector(25, 0));
  EXPECT_FALSE(View::KeepsSector(27, 0));
  EXPECT_TRUE(View::KeepsSector(335, 0));  // 25 degrees the other way, across 0
  EXPECT_FALSE(View::KeepsSector(333, 0));
  EXPECT_TRUE(View::KeepsSector(340, 7));
  EXPECT_FALSE(View::KeepsSector(0, -1));  // no sector yet
}

TEST(SpriteDirectionsTest, FramesStandInTheWorldAtOneCellPer128Pixels) {
  EXPECT_FLOAT_EQ(Geometry::Width(64, 1.5f), 0.75f);
  EXPECT_FLOAT_EQ(Geometry::StaticHeight(32, 2), 0.5f);
  // Animated frames are scaled by a further 0.78125, and so is their offset: 2 * 0.78125 = 1.5625.
  EXPECT_FLOAT_EQ(Geometry::AnimatedHeight(128, 1), 0.78125f);
  EXPECT_FLOAT_EQ(Geometry::AnimatedVerticalOffset(2), 1.5625f);
}

TEST(SpriteDirectionsTest, FixedCharactersLoopTheirOwnFrameCounts) {
  struct Case {
    std::string_view source;
    std::int32_t frames;
    bool fixed_height;
  };
  // Case and the part after # are ignored, but the extension is needed: JSTER1 alone is unknown
  // and gives 0.
  const Case cases[] = {
      {"jster1.dfa#3", 13, false}, {"WIZZ1.DFA", 11, true},  {"PREST1.DFA#0", 8, false},
      {"PREST2.DFA", 7, false},    {"Smith.dfa", 10, false}, {"RAT.DFA", 0, false},
      {"JSTER1", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Npc::ExpectedFrameCount(c.source), c.frames) << c.source;
    EXPECT_EQ(Npc::Supports(c.source), c.frames != 0) << c.source;
    EXPECT_EQ(Npc::UsesFixedSpriteHeight(c.source), c.fixed_height) << c.source;
  }
  // Twelve ticks a second, rounded down: 0.08 * 12 = 0.96 gives 0. Negative time counts as 0.
  EXPECT_EQ(Npc::SourceTick(1.0), 12);
  EXPECT_EQ(Npc::SourceTick(0.08), 0);
  EXPECT_EQ(Npc::SourceTick(-2.0), 0);
  EXPECT_EQ(Npc::FrameAtSourceTick(25, 13), 12);
  EXPECT_EQ(Npc::FrameAtSourceTick(26, 13), 0);
  EXPECT_VULDO_ERROR(Npc::FrameAtSourceTick(-1, 13), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(Npc::FrameAtSourceTick(3, 0), ErrorKind::ArgumentOutOfRange, ::testing::_);
}

}  // namespace
}  // namespace vuldo::testing
