/*
 * Turns one pointer position and a held flag into a fresh directional input, keeping no state
 * between calls.
 */
#include "frontend/input/pointer_zones.h"

namespace vuldo::VuldoClassicDirectionalInputRuntimeV01 {

VuldoClassicDirectionalInputV01 Resolve(float x, float y, bool pointer_held) {
  VuldoClassicDirectionalInputV01 input;
  input.PointerHeld = pointer_held;
  input.PointerInWorld = x >= 0.0f && x < kWorldWidth && y >= 0.0f && y < kWorldHeight;
  if (!input.PointerInWorld) return input;
  const int column = x < 141.0f ? 0 : x < 179.0f ? 1 : 2;
  const int row = y < 49.0f ? 0 : y < 119.0f ? 1 : 2;
  // At x 200, y 60 the column is 2 and the row 1, so the frame is 5, held or not.
  input.ArrowFrame = row * 3 + column;
  if (!pointer_held) return input;
  const float side = static_cast<float>(column - 1);
  if (row == 0) input.Vertical = 1.0f;
  if (row == 2 && column == 1) input.Vertical = -1.0f;
  if (row < 2) input.Turn = side;
  if (row == 2) input.Horizontal = side;
  return input;
}

}  // namespace vuldo::VuldoClassicDirectionalInputRuntimeV01
