#include "scene/actors/player/viewmodel_geometry.h"

#include <tuple>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Geometry = VuldoFirstPersonViewmodelGeometryV01;
using enum VuldoAttackFamilyV02;

void ExpectRect(const VuldoViewportRectangleV01& rect, float x, float y, float width, float height) {
  EXPECT_NEAR(rect.X, x, 1e-3f);
  EXPECT_NEAR(rect.Y, y, 1e-3f);
  EXPECT_NEAR(rect.Width, width, 1e-3f);
  EXPECT_NEAR(rect.Height, height, 1e-3f);
}

// 1280 × 720: the viewport is 960 × 720 at x 160; the classic HUD band starts at 720 × 147/200 = 529.2.
TEST(ViewmodelGeometry, StandsAClassicFrameOnTheHudBandOrOnTheScreensBottom) {
  const struct {
    std::string_view Family;
    bool Attacking;
    VuldoAttackFamilyV02 Swing;
    VuldoHudProfileV01 Hud;
    float X, Y;
  } cases[] = {
      // A sword at rest stands at the right, away from the viewport, so it stands on the screen's bottom:
      // 720 − 0.735 × 720.
      {"SWORD", false, ForwardThrust, VuldoHudProfileV01::ClassicVuldo, 320, 190.8f},
      // Thrusting, it is centred and stands on the band: 529.2 − 529.2.
      {"SWORD", true, ForwardThrust, VuldoHudProfileV01::ClassicVuldo, 160, 0},
      // The enhanced band spans the screen, so there are no gutters.
      {"SWORD", false, ForwardThrust, VuldoHudProfileV01::ClassicEnhanced, 320, 0},
      {"AXE", false, VerticalChop, VuldoHudProfileV01::ClassicVuldo, 320, 0},
      {"AXE", true, HorizontalLeft, VuldoHudProfileV01::ClassicVuldo, 0, 0},
      {"AXE", true, DiagonalDownLeft, VuldoHudProfileV01::ClassicVuldo, 0, 0},
      {"AXE", true, HorizontalRight, VuldoHudProfileV01::ClassicVuldo, 320, 0},
      {"MACE", true, VerticalChop, VuldoHudProfileV01::ClassicVuldo, 160, 0},
      // The bare hand keeps the viewport's left and lifts row 146: 529.2 − 0.73 × 720.
      {"UNARMED", true, HorizontalLeft, VuldoHudProfileV01::ClassicVuldo, 160, 3.6f},
      {"BOW", false, ForwardThrust, VuldoHudProfileV01::ClassicVuldo, 160, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Family) + (c.Attacking ? " attacking" : " at rest"));
    ExpectRect(Geometry::ClassicDestinationRect(1280, 720, c.Family, c.Attacking, c.Swing, c.Hud), c.X, c.Y,
               960, 720);
  }
}

TEST(ViewmodelGeometry, WidensAModernFrameToOneAndAHalfViewportsWithinTheScreen) {
  // min(1.5 × 960, 1280) = 1280 wide, 720 × 1280 / 960 = 960 high, 720 − 0.735 × 960 from the top.
  ExpectRect(Geometry::ModernMinimalDestinationRect(1280, 720, "SWORD"), 0, 14.4f, 1280, 960);
  // 640 × 480: 960 would pass the screen, so 640 × 480 standing 0.73 × 480 above the bottom.
  ExpectRect(Geometry::ModernMinimalDestinationRect(640, 480, "UNARMED"), 0, 129.6f, 640, 480);
  // A tall screen 400 × 800: viewport 400 × 300, 1.5 × 400 > 400, so 400 × 300 at 800 − 220.5.
  ExpectRect(Geometry::ModernMinimalDestinationRect(400, 800, "STAFF"), 0, 579.5f, 400, 300);
  for (const auto& [width, height, parameter] :
       {std::tuple{0, 10, "screenWidth"}, std::tuple{10, 0, "screenHeight"}}) {
    try {
      Geometry::ModernMinimalDestinationRect(width, height, "SWORD");
      ADD_FAILURE() << parameter;
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::Argument);
      EXPECT_EQ(error.Parameter(), parameter);
    }
  }
}

TEST(ViewmodelGeometry, MapsTheWorldViewIntoTheClassicViewport) {
  ExpectRect(Geometry::WorldViewportRect(640, 400), 0, 0, 640, 294);
  ExpectRect(Geometry::WorldViewportRect(1280, 720), 160, 0, 960, 529.2f);
  ExpectRect(Geometry::ClassicFrameDestinationRect(1280, 720), 160, 0, 960, 720);
}

}  // namespace
}  // namespace vuldo
