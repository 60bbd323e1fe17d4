/*
 * Checks how the 320 by 200 screen is fitted into a client area and how points and rectangles are
 * mapped between the two. The geometry cases fix the placement; the mapping cases then use one
 * 1920 by 1080 viewport in both directions.
 */
#include "classic_ui/viewport.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(ClassicViewport, FitsTheLargestCentredFourThreeRectangle) {
  // 1920x1080 gives a width of 1080 × 4 / 3 = 1440 and a left margin of 240. For 1280x800 the
  // margin is 106.67, cut to 106. 320x200 and 640x400 fill the client completely, although
  // 1280x800 has the same shape and gets bars.
  const struct {
    std::int32_t W, H;
    VuldoViewportRectangleV01 Rect;
  } cases[] = {
      {320, 200, {0, 0, 320, 200}},      {640, 400, {0, 0, 640, 400}},
      {640, 480, {0, 0, 640, 480}},      {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 800, {106, 0, 1066, 800}},  {2560, 1600, {213, 0, 2133, 1600}},
      {800, 600, {0, 0, 800, 600}},      {320, 240, {0, 0, 320, 240}},
      {1080, 1920, {0, 555, 1080, 810}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H);
    EXPECT_EQ(VuldoClassicViewportGeometryV01(c.W, c.H).ClientRect(), c.Rect);
  }
}

TEST(ClassicViewport, MapsClientPointsHalfOpen) {
  const VuldoClassicViewportV01 viewport(1920, 1080);
  // One logical pixel is 4.5 by 5.4 here, so x 960 maps to (960 - 240) / 4.5 = 160. A miss also
  // sets the output point to (-1, -1).
  const struct {
    float X, Y;
    bool Inside;
    VuldoClassicPointV01 Logical;
  } cases[] = {
      {240, 0, true, {0, 0}},       {1679.9f, 1079.9f, true, {319, 199}}, {239.9f, 500, false, {-1, -1}},
      {1680, 500, false, {-1, -1}}, {960, 540, true, {160, 100}},
  };
  for (const auto& c : cases) {
    VuldoClassicPointV01 logical;
    EXPECT_EQ(viewport.TryClientToLogical(c.X, c.Y, logical), c.Inside);
    EXPECT_EQ(logical, c.Logical);
  }
  // The offset applies to the position only: 240 + 10 × 4.5 = 285, while the size is just scaled.
  EXPECT_EQ(viewport.LogicalRect(10, 20, 1, 2), (VuldoViewportRectangleV01{285, 108, 4.5f, 10.8f}));
}

TEST(ClassicViewport, RefusesAnEmptyClientWidthFirst) {
  EXPECT_VULDO_ERROR(VuldoClassicViewportV01(0, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  // With both sizes zero the error names the width; the height is named only once the width is
  // valid.
  try {
    VuldoClassicViewportV01(0, 0);
  } catch (const Error& error) {
    EXPECT_EQ(error.Parameter(), "clientWidth");
  }
  try {
    VuldoClassicViewportV01(5, 0);
  } catch (const Error& error) {
    EXPECT_EQ(error.Parameter(), "clientHeight");
  }
}

}  // namespace
}  // namespace vuldo
