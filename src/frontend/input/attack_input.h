// Which swing a stroke asks for: the classic mouse stroke, the modern pad or key selection, and the mouse
// button that swings in the classic profile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rules/combat/attack_families.h"

namespace vuldo {

namespace VuldoInputIntentRuntimeV01 {

// The shortest stroke that swings, as a share of the window's smaller side.
inline constexpr float kClassicStrokeShare = 0.06f;

// The button of the first binding "Mouse0" to "Mouse6" among `bindings`, else 1 (the right button).
int ClassicAttackMouseButton(const std::vector<std::string>& bindings);

// The swing of a stroke of (dx, dy) pixels, y up, cut into eight equal sectors around the compass: right
// swings HorizontalLeft and left HorizontalRight (the blade travels against the hand), straight down
// VerticalChop, down-left DiagonalDownLeft, down-right DiagonalDownRight, and the three upward sectors
// ForwardThrust. A stroke on an edge belongs to the sector counter-clockwise of it. None for a stroke shorter
// than the share above of the smaller window side.
std::optional<VuldoAttackFamilyV02> TryClassicAttackFamilyFromFrameDelta(float dx, float dy, int width,
                                                                         int height);

}  // namespace VuldoInputIntentRuntimeV01

// The swing of a held direction (pad stick or keys, each -1..1, y up). With no direction held, each call
// gives the next of HorizontalLeft, HorizontalRight and ForwardThrust.
class VuldoModernAttackSelectionRuntimeV01 {
 public:
  static constexpr float kDeadZone = 0.25f;

  VuldoAttackFamilyV02 Select(float horizontal, float vertical);
  void Reset() { next_ = 0; }

 private:
  int next_ = 0;
};

}  // namespace vuldo
