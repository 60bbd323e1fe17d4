// Where the logical 320×200 screen lies on the client area, and how client points map onto it.
//
// Exactly 320×200 and 640×400 fill the client at a scale of 1 or 2; every other client shows the largest
// centred rectangle of the classic 4:3 display aspect, with position and size floored. Everything is
// computed in 32-bit floats: in double, 1080 × 4/3 falls just short of 1440 and the picture moves a pixel.
// Client coordinates have their origin at the top left, y down, in device pixels.
#pragma once

#include <cstdint>

#include "base/geometry/native_rect.h"

namespace vuldo {

struct VuldoViewportRectangleV01 {
  float X = 0.0f;
  float Y = 0.0f;
  float Width = 0.0f;
  float Height = 0.0f;

  float XMax() const { return X + Width; }
  float YMax() const { return Y + Height; }
  // Half-open: the right and bottom edges are outside.
  bool Contains(float x, float y) const { return X <= x && x < X + Width && Y <= y && y < Y + Height; }

  bool operator==(const VuldoViewportRectangleV01&) const = default;
};

// A point of the logical screen that keeps its fraction.
struct VuldoLogicalPointV01 {
  float X = 0.0f;
  float Y = 0.0f;

  bool operator==(const VuldoLogicalPointV01&) const = default;
};

class VuldoClassicViewportGeometryV01 {
 public:
  static constexpr std::int32_t LogicalWidth = 320;
  static constexpr std::int32_t LogicalHeight = 200;
  static constexpr float PhysicalAspect = 4.0f / 3.0f;

  // Argument-out-of-range "clientWidth" or "clientHeight" below 1, the width checked first.
  VuldoClassicViewportGeometryV01(std::int32_t client_width, std::int32_t client_height);

  const VuldoViewportRectangleV01& ClientRect() const { return client_rect_; }
  float ScaleX() const { return client_rect_.Width / LogicalWidth; }
  float ScaleY() const { return client_rect_.Height / LogicalHeight; }

  // A logical rectangle in client pixels, fractions kept.
  VuldoViewportRectangleV01 LogicalRect(float x, float y, float width, float height) const;
  // The logical pixel under a client point, clamped to the screen; false and (−1, −1) outside it.
  bool TryClientToLogical(float client_x, float client_y, VuldoClassicPointV01& logical) const;

  bool operator==(const VuldoClassicViewportGeometryV01&) const = default;

 private:
  VuldoViewportRectangleV01 client_rect_;
};

// The drawing layer's name for the same rule.
using VuldoClassicViewportV01 = VuldoClassicViewportGeometryV01;

}  // namespace vuldo
