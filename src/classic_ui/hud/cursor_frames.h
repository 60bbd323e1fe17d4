// The nine directional cursor frames of the gameplay pointer over the 3D view, cut from the 320×200 cursor
// sheet, and where a frame is drawn for a pointer: scaled with the classic screen, never below its classic
// size, and hung from its pivot. Integer divisions truncate toward zero.
#pragma once

#include <array>
#include <cstdint>

#include "classic_ui/hud/presentation_geometry.h"

namespace vuldo {

enum class VuldoClassicCursorPivotV01 : std::int32_t {
  TopLeft = 0,
  Top = 1,
  TopRight = 2,
  MiddleLeft = 3,
  Middle = 4,
  MiddleRight = 5,
  BottomLeft = 6,
  Bottom = 7,
  BottomRight = 8,
};

struct VuldoClassicCursorFrameDefinitionV01 {
  // A rectangle of the sheet, y from the top.
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  std::int32_t SourceWidth = 0;
  std::int32_t SourceHeight = 0;
  VuldoClassicCursorPivotV01 Pivot = VuldoClassicCursorPivotV01::TopLeft;

  bool operator==(const VuldoClassicCursorFrameDefinitionV01&) const = default;
};

namespace VuldoClassicCursorPresentationRuntimeV01 {

inline constexpr std::int32_t SourceTextureWidth = 320;
inline constexpr std::int32_t SourceTextureHeight = 200;
inline constexpr std::int32_t CentreCrossFrame = 4;

// Frames 3 and 5 hang from their bottom corners and frames 6 and 8 from their middle sides.
inline constexpr std::array<VuldoClassicCursorFrameDefinitionV01, 9> Frames{{
    {146, 44, 13, 9, VuldoClassicCursorPivotV01::TopLeft},
    {196, 46, 9, 13, VuldoClassicCursorPivotV01::Top},
    {235, 43, 13, 9, VuldoClassicCursorPivotV01::TopRight},
    {150, 72, 14, 8, VuldoClassicCursorPivotV01::BottomLeft},
    {194, 73, 12, 12, VuldoClassicCursorPivotV01::Middle},
    {230, 71, 14, 8, VuldoClassicCursorPivotV01::BottomRight},
    {151, 96, 13, 9, VuldoClassicCursorPivotV01::MiddleLeft},
    {197, 97, 9, 13, VuldoClassicCursorPivotV01::Bottom},
    {230, 95, 13, 9, VuldoClassicCursorPivotV01::MiddleRight},
}};

// Argument-out-of-range "frameIndex" outside 0 to 8.
const VuldoClassicCursorFrameDefinitionV01& RequireFrame(std::int32_t frame_index);
float UniformScale(const VuldoGameplayPresentationGeometryV01& geometry);
std::int32_t PivotXOffset(VuldoClassicCursorPivotV01 pivot, std::int32_t width);
std::int32_t PivotYOffset(VuldoClassicCursorPivotV01 pivot, std::int32_t height);
// Where the frame is drawn for a pointer at client (x, y).
VuldoViewportRectangleV01 ResolveDestination(const VuldoGameplayPresentationGeometryV01& geometry,
                                             std::int32_t frame_index, float pointer_x, float pointer_y);
// The mouse-look mark at the middle of the 3D view, where the eye's aim meets the screen: a dot of
// `ViewMarkSize` classic pixels square, edge included, on whole pixels. It is no cursor frame, so that it
// never reads as the interaction cursor's cross.
inline constexpr std::int32_t ViewMarkSize = 3;
VuldoViewportRectangleV01 ViewMarkDestination(const VuldoGameplayPresentationGeometryV01& geometry);
// The width of the mark's dark edge, in client pixels.
float ViewMarkEdge(const VuldoGameplayPresentationGeometryV01& geometry);

}  // namespace VuldoClassicCursorPresentationRuntimeV01
}  // namespace vuldo
