/*
 * Checks the arithmetic that places the water, the viewport text and the modern minimal pieces on
 * the screen. Each function takes a geometry and returns a rectangle without keeping state, so the
 * cases stand alone. Most use a 320 × 200 client, where one classic unit is one pixel and the
 * expected numbers can be read directly. Larger clients then show which parts follow the classic
 * scale, and extreme inputs show where results are limited or refused.
 */
#include "classic_ui/screens/gameplay_destinations.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace destinations = VuldoClassicGameplayDestinationsV01;
using Geometry = VuldoGameplayPresentationGeometryV01;

void ExpectRect(const VuldoViewportRectangleV01& actual, float x, float y, float width, float height) {
  EXPECT_FLOAT_EQ(actual.X, x);
  EXPECT_FLOAT_EQ(actual.Y, y);
  EXPECT_FLOAT_EQ(actual.Width, width);
  EXPECT_FLOAT_EQ(actual.Height, height);
}

const Geometry kClassic(320, 200, VuldoHudProfileV01::ClassicVuldo);

TEST(GameplayDestinations, TheWaterBandFollowsThePitchFromTheClassicWaterLine) {
  ExpectRect(destinations::WaterPresentationDestination(kClassic, 0.0f, 60.0f), 0, 47, 320, 100);
  ExpectRect(destinations::WaterPresentationDestination(kClassic, 89.0f, 60.0f), 0, 0, 320, 147);
  // The pitch has to be limited before its tangent is taken: tan(120°) is negative and would send
  // the line down instead of leaving it at the top.
  const auto steep = destinations::WaterPresentationDestination(kClassic, 120.0f, 60.0f);
  ExpectRect(steep, 0, 0, 320, 147);
  ExpectRect(destinations::WaterPresentationDestination(kClassic, -89.0f, 60.0f), 0, 147, 320, 0);
  // tan(10°) / (2 tan(30°)) = 0.1527: the line rises by that share of the view.
  const auto raised = destinations::WaterPresentationDestination(kClassic, 10.0f, 60.0f);
  // 47 / 147 is the level line's share of the world view, so the raised line lies at 147 × (0.3197
  // − 0.1527), about 24.55.
  EXPECT_NEAR(raised.Y, 147.0f * (47.0f / 147.0f - 0.17633f / (2.0f * 0.57735f)), 0.01f);
  EXPECT_NO_THROW(destinations::WaterPresentationDestination(kClassic, 0.0f, 178.9f));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_VULDO_ERROR(destinations::WaterPresentationDestination(kClassic, nan, 60.0f),
                     ErrorKind::ArgumentOutOfRange, ::testing::_);
  // The field of view must be finite, above 0 and below 179; 178.9 passed just before. The catch
  // is written out because the parameter's name is checked too.
  for (const float fov : {179.0f, 0.0f, -5.0f, nan, infinity}) {
    SCOPED_TRACE(fov);
    try {
      destinations::WaterPresentationDestination(kClassic, 0.0f, fov);
      ADD_FAILURE() << "accepted";
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::ArgumentOutOfRange);
      EXPECT_EQ(error.Parameter(), "verticalFieldOfViewDegrees");
    }
  }
}

TEST(GameplayDestinations, TheImmersionOverlayStaysWithinTheWorldViewAndTheClient) {
  const VuldoViewportRectangleV01 band = destinations::WaterPresentationDestination(kClassic, 0.0f, 60.0f);
  // The overlay reaches the client's bottom at 200, not the world view's at 147: 73.5 + 126.5 =
  // 200. With true it starts 20 rows higher.
  ExpectRect(destinations::WaterImmersionOverlayDestination(band, kClassic, false), 0, 73.5f, 320, 126.5f);
  ExpectRect(destinations::WaterImmersionOverlayDestination(band, kClassic, true), 0, 53.5f, 320, 146.5f);
  // A band far above gives the whole client, and one far below gives a rectangle of no height at
  // the bottom edge.
  ExpectRect(destinations::WaterImmersionOverlayDestination({0, -500, 320, 10}, kClassic, false), 0, 0, 320,
             200);
  ExpectRect(destinations::WaterImmersionOverlayDestination({0, 1000, 320, 10}, kClassic, false), 0, 200, 320,
             0);
}

TEST(GameplayDestinations, DescriptiveTextShrinksOnlyAbove640Pixels) {
  const Geometry wide(640, 400, VuldoHudProfileV01::ClassicVuldo);
  ExpectRect(destinations::ViewportTextDestination(wide, destinations::DescriptiveViewportTextRectangle), 44,
             40, 552, 104);
  const Geometry hd(1920, 1080, VuldoHudProfileV01::ModernMinimal);
  // At 4.5 × 5.4 pixels a unit the 276 × 52 text shrinks to three quarters: 276 × 4.5 × 0.75 =
  // 931.5. It stays centred, 339 + (1242 − 931.5) / 2 = 494.25, while its top remains at 20 × 5.4
  // = 108.
  ExpectRect(destinations::ViewportTextDestination(hd, destinations::DescriptiveViewportTextRectangle),
             494.25f, 108, 931.5f, 210.6f);
  const Geometry just_wider(641, 400, VuldoHudProfileV01::ModernMinimal);
  EXPECT_FLOAT_EQ(
      destinations::ViewportTextDestination(just_wider, destinations::DescriptiveViewportTextRectangle).Width,
      just_wider.ClassicScaleX() * 276.0f * 0.75f);
  // One row less in height than the descriptive rectangle makes this an ordinary one, which gets
  // the plain world mapping.
  const VuldoNativeRectV01 other{22, 20, 276, 51};
  EXPECT_EQ(destinations::ViewportTextDestination(wide, other), wide.WorldLogicalRect(22, 20, 276, 51));
}

TEST(GameplayDestinations, TheModernMinimalPiecesScaleWithTheInterface) {
  ExpectRect(destinations::ModernMinimalStatusDestination(kClassic, 1.0f), 14, 157, 68, 29);
  // The interface scale is held between 0.75 and 2.5, so 3 gives 68 × 2.5 = 170 and 0.1 gives 68 ×
  // 0.75 = 51. The margin of 14 scales as well, and the top follows from the bottom: 200 − 35 −
  // 72.5 = 92.5.
  ExpectRect(destinations::ModernMinimalStatusDestination(kClassic, 3.0f), 35, 92.5f, 170, 72.5f);
  ExpectRect(destinations::ModernMinimalStatusDestination(kClassic, 0.1f), 10.5f, 167.75f, 51, 21.75f);
  // Classic scales below 1 count as 1, so k is the scale itself.
  const Geometry small(256, 160, VuldoHudProfileV01::ModernMinimal);
  const auto status = destinations::ModernMinimalStatusDestination(small, 1.0f);
  EXPECT_FLOAT_EQ(status.Width, 68.0f);
  EXPECT_FLOAT_EQ(status.Height, 29.0f * (small.ClassicScaleY() / small.ClassicScaleX()));

  ExpectRect(destinations::ModernMinimalCompassDestination(kClassic, 1.0f), 141, 10, 38, 17);
  const Geometry hd(1920, 1080, VuldoHudProfileV01::ModernMinimal);
  // Both sides use the column scale, 38 × 4.5 = 171 and 17 × 4.5 = 76.5, but the top margin
  // follows only the interface scale and stays 10. The left edge is floored: (1920 − 171) / 2 =
  // 874.5 becomes 874.
  ExpectRect(destinations::ModernMinimalCompassDestination(hd, 1.0f), 874, 10, 171, 76.5f);
  ExpectRect(destinations::ModernMinimalCompassDestination(kClassic, 2.5f),
             std::floor((320.0f - 95.0f) / 2.0f), 25, 95, 42.5f);
}

}  // namespace
}  // namespace vuldo
