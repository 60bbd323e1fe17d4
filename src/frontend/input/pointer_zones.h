// The classic mouse movement: where the pointer lies in the world view says which way to walk.
//
// The 320x147 world view is cut into 3x3 zones (columns at x 141 and 179, rows at y 49 and 119, logical
// pixels, y down). The arrow frame is row x 3 + column, the pointer's look shown over the view, and -1
// outside it. While the pointer is held in the view: the top row walks forward and the bottom row back,
// the left and right columns of the top two rows turn, and the bottom corners step aside.
#pragma once

#include <cstdint>

namespace vuldo {

struct VuldoClassicDirectionalInputV01 {
  // Strafe, -1 left .. +1 right.
  float Horizontal = 0.0f;
  // Walk, +1 forward .. -1 back.
  float Vertical = 0.0f;
  // -1 left .. +1 right.
  float Turn = 0.0f;
  std::int32_t ArrowFrame = -1;
  bool PointerInWorld = false;
  bool PointerHeld = false;

  bool PointerHasPriority() const { return PointerInWorld && PointerHeld; }
  bool operator==(const VuldoClassicDirectionalInputV01&) const = default;
};

namespace VuldoClassicDirectionalInputRuntimeV01 {

inline constexpr float kWorldWidth = 320.0f;
inline constexpr float kWorldHeight = 147.0f;

// `x`, `y`: the pointer in logical pixels, y down.
VuldoClassicDirectionalInputV01 Resolve(float x, float y, bool pointer_held);

}  // namespace VuldoClassicDirectionalInputRuntimeV01
}  // namespace vuldo
