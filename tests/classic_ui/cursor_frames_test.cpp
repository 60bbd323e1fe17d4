/*
 * Checks where each cursor frame lands for a pointer position: its size is scaled and truncated,
 * then shifted left and up by its pivot.
 */
#include "classic_ui/hud/cursor_frames.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace cursor = VuldoClassicCursorPresentationRuntimeV01;

TEST(CursorFrames, HangEachFrameFromItsPivotAtTheClassicScale) {
  // 1920×1080 classic: a 1440×1080 frame, scale min(4.5, 5.4) = 4.5.
  const VuldoGameplayPresentationGeometryV01 large(1920, 1080, VuldoHudProfileV01::ClassicVuldo);
  // 100 / 200 would give a scale of at most 0.5, yet frame 1 keeps its 9 × 13 pixels: the scale
  // never drops below 1 here.
  const VuldoGameplayPresentationGeometryV01 small(200, 100, VuldoHudProfileV01::ClassicVuldo);
  const struct {
    const VuldoGameplayPresentationGeometryV01* Geometry;
    std::int32_t Frame;
    VuldoViewportRectangleV01 Destination;
  } cases[] = {
      {&large, 4, {100 - 27, 200 - 27, 54, 54}},  // 12 × 4.5
      {&large, 0, {100, 200, 58, 40}},            // 13 × 4.5 = 58.5 and 9 × 4.5 = 40.5, truncated
      {&large, 8, {100 - 58, 200 - 20, 58, 40}}, {&large, 7, {100 - 20, 200 - 58, 40, 58}},
      {&small, 1, {100 - 4, 200, 9, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Frame);
    EXPECT_EQ(cursor::ResolveDestination(*c.Geometry, c.Frame, 100, 200), c.Destination);
  }
  // Half of 13 is 6.5, truncated to 6 before the sign.
  EXPECT_EQ(cursor::PivotXOffset(VuldoClassicCursorPivotV01::Top, 13), -6);
  EXPECT_VULDO_ERROR(cursor::RequireFrame(9), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

}  // namespace
}  // namespace vuldo
