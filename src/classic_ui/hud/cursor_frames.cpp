/*
 * Turns a pointer position and a cursor frame index into the screen rectangle to draw, and places
 * the mouse-look mark in the world view. Both paths take their size from UniformScale, so the
 * cursor and the mark grow in step. ResolveDestination looks up the frame, scales its source size
 * to whole pixels, then shifts the rectangle by its pivot. Nothing is kept between calls.
 */
#include "classic_ui/hud/cursor_frames.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"

namespace vuldo::VuldoClassicCursorPresentationRuntimeV01 {

const VuldoClassicCursorFrameDefinitionV01& RequireFrame(std::int32_t frame_index) {
  RequireInRange(frame_index >= 0 && frame_index < static_cast<std::int32_t>(Frames.size()), "frameIndex");
  return Frames[static_cast<std::size_t>(frame_index)];
}

float UniformScale(const VuldoGameplayPresentationGeometryV01& geometry) {
  const VuldoViewportRectangleV01& classic = geometry.ClassicClientRect();
  // The smaller ratio keeps the art's proportions: a 1280x1000 classic rectangle gives min(4, 5) =
  // 4.
  return std::max(1.0f, std::min(classic.Width / 320.0f, classic.Height / 200.0f));
}

std::int32_t PivotXOffset(VuldoClassicCursorPivotV01 pivot, std::int32_t width) {
  switch (pivot) {
    case VuldoClassicCursorPivotV01::TopLeft:
    case VuldoClassicCursorPivotV01::MiddleLeft:
    case VuldoClassicCursorPivotV01::BottomLeft:
      return 0;
    case VuldoClassicCursorPivotV01::Top:
    case VuldoClassicCursorPivotV01::Middle:
    case VuldoClassicCursorPivotV01::Bottom:
      return -(width / 2);
    // The three right-hand pivots land here, as would a value outside the enum.
    default:
      return -width;
  }
}

std::int32_t PivotYOffset(VuldoClassicCursorPivotV01 pivot, std::int32_t height) {
  switch (pivot) {
    case VuldoClassicCursorPivotV01::TopLeft:
    case VuldoClassicCursorPivotV01::Top:
    case VuldoClassicCursorPivotV01::TopRight:
      return 0;
    case VuldoClassicCursorPivotV01::MiddleLeft:
    case VuldoClassicCursorPivotV01::Middle:
    case VuldoClassicCursorPivotV01::MiddleRight:
      return -(height / 2);
    default:
      return -height;
  }
}

VuldoViewportRectangleV01 ResolveDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                             std::int32_t frame_index, float pointer_x, float pointer_y) {
  const VuldoClassicCursorFrameDefinitionV01& frame = RequireFrame(frame_index);
  const float scale = UniformScale(geometry);
  // The pivot offset is taken from this truncated size, not the source size, so the pivot stays on
  // the pointer at any scale: at 2.5 the 12x12 middle frame becomes 30x30 and moves by -15.
  const std::int32_t width =
      std::max(1, static_cast<std::int32_t>(scale * static_cast<float>(frame.SourceWidth)));
  const std::int32_t height =
      std::max(1, static_cast<std::int32_t>(scale * static_cast<float>(frame.SourceHeight)));
  return {pointer_x + static_cast<float>(PivotXOffset(frame.Pivot, width)),
          pointer_y + static_cast<float>(PivotYOffset(frame.Pivot, height)), static_cast<float>(width),
          static_cast<float>(height)};
}

VuldoViewportRectangleV01 ViewMarkDestination(const VuldoGameplayPresentationGeometryV01& geometry) {
  const VuldoViewportRectangleV01& world = geometry.WorldRect();
  // At scale 2.5 the side is floor(7.5) = 7.
  const float side = std::floor(UniformScale(geometry) * static_cast<float>(ViewMarkSize));
  // On whole pixels, so that the dot keeps its crisp edge.
  return {std::floor(world.X + (world.Width - side) * 0.5f),
          std::floor(world.Y + (world.Height - side) * 0.5f), side, side};
}

float ViewMarkEdge(const VuldoGameplayPresentationGeometryV01& geometry) {
  // At scale 1 the edge is 1 of the mark's 3 pixels, which leaves one in the centre.
  return std::max(1.0f, std::floor(UniformScale(geometry) * 0.5f));
}

}  // namespace vuldo::VuldoClassicCursorPresentationRuntimeV01
