/*
 * Checks the rectangles, scales and point mappings that follow from a client size and a HUD
 * profile. The expected values rest on a logical screen of 320 by 200, whose upper 147 rows are
 * the world view and whose lowest 53 are the HUD bar. The tests go from whole layouts to the
 * panels of the enhanced bar, then to mapping points and rectangles both ways, and last to refused
 * sizes. Every test builds its own geometry, so they share no state.
 */
#include "classic_ui/hud/presentation_geometry.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Geometry = VuldoGameplayPresentationGeometryV01;
using Profile = VuldoHudProfileV01;

// A wrong side does not end the test, so one run reports all four; 1e-3 leaves room for float
// rounding in edges such as 793.8.
void ExpectRect(const VuldoViewportRectangleV01& actual, VuldoViewportRectangleV01 expected) {
  EXPECT_NEAR(actual.X, expected.X, 1e-3);
  EXPECT_NEAR(actual.Y, expected.Y, 1e-3);
  EXPECT_NEAR(actual.Width, expected.Width, 1e-3);
  EXPECT_NEAR(actual.Height, expected.Height, 1e-3);
}

TEST(PresentationGeometry, PlacesTheClassicFrameOnTheBottomEdge) {
  const struct {
    std::int32_t W, H;
    Profile Hud;
    VuldoViewportRectangleV01 Classic, Band, World;
    // Focal is 147/200 = 0.735 divided by the world's share of the client height: 960 of 1200 rows
    // give 0.735 / 0.8 = 0.91875.
    float Aspect, Focal;
    bool Gutters;
  } cases[] = {
      {320,
       200,
       Profile::ClassicVuldo,
       {0, 0, 320, 200},
       {0, 147, 320, 53},
       {0, 0, 320, 147},
       1.81406f,
       1,
       false},
      {640,
       400,
       Profile::ClassicVuldo,
       {0, 0, 640, 400},
       {0, 294, 640, 106},
       {0, 0, 640, 294},
       1.81406f,
       1,
       false},
      {1920,
       1080,
       Profile::ClassicVuldo,
       {240, 0, 1440, 1080},
       {240, 793.8f, 1440, 286.2f},
       {0, 0, 1920, 793.8f},
       2.41875f,
       1,
       true},
      {1920,
       1080,
       Profile::ClassicEnhanced,
       {240, 0, 1440, 1080},
       {0, 793.8f, 1920, 286.2f},
       {0, 0, 1920, 793.8f},
       2.41875f,
       1,
       false},
      {1600,
       1200,
       Profile::ClassicEnhanced,
       {196.226f, 294.34f, 1207.547f, 905.66f},
       {0, 960, 1600, 240},
       {0, 0, 1600, 960},
       1.66667f,
       0.91875f,
       false},
      {1920,
       1080,
       Profile::ModernMinimal,
       {240, 0, 1440, 1080},
       {0, 1080, 0, 0},
       {0, 0, 1920, 1080},
       1.77778f,
       0.735f,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " " << static_cast<int>(c.Hud));
    const Geometry geometry(c.W, c.H, c.Hud);
    ExpectRect(geometry.ClassicClientRect(), c.Classic);
    ExpectRect(geometry.ClassicHudRect(), c.Band);
    ExpectRect(geometry.WorldRect(), c.World);
    EXPECT_NEAR(geometry.WorldAspect(), c.Aspect, 1e-4);
    EXPECT_NEAR(geometry.WorldFocalScale(), c.Focal, 1e-5);
    EXPECT_EQ(geometry.HasClassicHudSideGutters(), c.Gutters);
  }
  EXPECT_NEAR(Geometry(320, 200, Profile::ClassicVuldo).FullscreenWorldVerticalScale(), 0.735f, 1e-6);
  // The focal scale divides the tangent of the half angle: tan 30° / 0.91875 is about 0.628, the
  // tangent of 32.15°, which doubles to 64.29°.
  EXPECT_NEAR(Geometry(1600, 1200, Profile::ClassicEnhanced).WorldVerticalFieldOfView(60), 64.29f, 0.01);
  EXPECT_NEAR(Geometry(1920, 1080, Profile::ModernMinimal).WorldVerticalFieldOfView(60), 76.3f, 0.05);
}

TEST(PresentationGeometry, TilesTheEnhancedBandAcrossTheClient) {
  const Geometry geometry(1920, 1080, Profile::ClassicEnhanced);
  // At 4.5 pixels a column the bar takes 1440 of the 1920, and the other 480 make two gaps. The
  // bar is cut at columns 88 and 208: 396 + 240 + 540 + 240 + 504 = 1920.
  EXPECT_FLOAT_EQ(geometry.EnhancedGapWidth(), 240);
  ExpectRect(geometry.EnhancedVitalsRect(), {0, 793.8f, 396, 286.2f});
  ExpectRect(geometry.EnhancedSpellsRect(), {396, 793.8f, 240, 286.2f});
  ExpectRect(geometry.EnhancedActionsRect(), {636, 793.8f, 540, 286.2f});
  ExpectRect(geometry.EnhancedMapRect(), {1176, 793.8f, 240, 286.2f});
  ExpectRect(geometry.EnhancedMessagesRect(), {1416, 793.8f, 504, 286.2f});

  VuldoLogicalPointV01 logical;
  EXPECT_FALSE(geometry.TryClientToClassicLogical(500, 900, logical));  // over the spells panel
  EXPECT_EQ(logical, (VuldoLogicalPointV01{}));
  EXPECT_TRUE(geometry.TryClientToClassicLogical(1416, 793.8f, logical));
  EXPECT_NEAR(logical.X, 208, 1e-4);
  EXPECT_NEAR(logical.Y, 147, 1e-4);
  // 45 pixels into the actions panel are 10 columns at 4.5 each, counted from column 88.
  EXPECT_TRUE(geometry.TryClientToClassicLogical(636 + 45, 900, logical));
  EXPECT_NEAR(logical.X, 98, 1e-4);
}

TEST(PresentationGeometry, MapsTheWorldViewHalfOpen) {
  const Geometry geometry(1920, 1080, Profile::ClassicVuldo);
  VuldoLogicalPointV01 logical;
  // The world's bottom edge already belongs to the bar, so a point exactly on it is refused.
  EXPECT_FALSE(geometry.TryClientToWorldLogical(10, geometry.WorldRect().Height, logical));
  EXPECT_TRUE(geometry.TryClientToWorldLogical(960, 0, logical));
  EXPECT_EQ(logical, (VuldoLogicalPointV01{160, 0}));
  ExpectRect(geometry.WorldLogicalRect(160, 0, 32, 14.7f), {960, 0, 192, 79.38f});
  ExpectRect(geometry.ClassicLogicalRect(0, 147, 320, 53), {240, 793.8f, 1440, 286.2f});
  EXPECT_TRUE(geometry.ContainsClassicHud(240, 793.8f));
  EXPECT_FALSE(geometry.ContainsClassicHud(239, 900));
}

TEST(PresentationGeometry, RefusesAnEmptyClientWidthFirst) {
  try {
    Geometry(0, 0, Profile::ClassicVuldo);
    FAIL();
  } catch (const Error& error) {
    // Both sizes are zero here, so the parameter named shows which check comes first.
    EXPECT_EQ(error.Parameter(), "clientWidth");
  }
  EXPECT_VULDO_ERROR(Geometry(5, 0, Profile::ClassicVuldo), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

}  // namespace
}  // namespace vuldo
