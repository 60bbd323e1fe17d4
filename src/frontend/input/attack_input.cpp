/*
 * Turns strokes, held directions and button edges into attacks. The classic selection keeps no
 * state and measures one stroke; the modern one remembers its place in a cycle. The edge tracker
 * holds at most one attack, which must see its release before another press can begin.
 */
#include "frontend/input/attack_input.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vuldo {

namespace VuldoInputIntentRuntimeV01 {

// Only a text that is exactly one button counts; a chord or a text with a context suffix is passed
// over.
int ClassicAttackMouseButton(const std::vector<std::string>& bindings) {
  for (const std::string& text : bindings)
    if (text.size() == 6 && text.starts_with("Mouse") && text[5] >= '0' && text[5] <= '6')
      return text[5] - '0';
  return 1;
}

std::optional<VuldoAttackFamilyV02> TryClassicAttackFamilyFromFrameDelta(float dx, float dy, int width,
                                                                         int height) {
  const float shortest = kClassicStrokeShare * static_cast<float>(std::min(width, height));
  const float length = std::hypot(dx, dy);
  // Written as a negation so that a NaN length is refused too; the zero test matters when a window
  // side is 0 and the threshold with it.
  if (!(length >= shortest) || length == 0.0f) return std::nullopt;
  // Sector 0 is centred on the right and they go round counter-clockwise, 45 degrees each.
  const double turns =
      std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / (2.0 * std::numbers::pi);
  // The mask wraps negative sectors: straight down is -0.25 turns, floor(-2 + 0.5) = -2, and -2 &
  // 7 = 6, VerticalChop.
  const int sector = static_cast<int>(std::floor(turns * 8.0 + 0.5)) & 7;
  using Family = VuldoAttackFamilyV02;
  constexpr Family kSectors[8] = {Family::HorizontalLeft, Family::ForwardThrust,    Family::ForwardThrust,
                                  Family::ForwardThrust,  Family::HorizontalRight,  Family::DiagonalDownLeft,
                                  Family::VerticalChop,   Family::DiagonalDownRight};
  return kSectors[sector];
}

}  // namespace VuldoInputIntentRuntimeV01

VuldoAttackFamilyV02 VuldoModernAttackSelectionRuntimeV01::Select(float horizontal, float vertical) {
  using Family = VuldoAttackFamilyV02;
  // Vertical is tested first, so (0.9, 0.3) thrusts.
  if (vertical > kDeadZone) return Family::ForwardThrust;
  if (vertical < -kDeadZone) return Family::VerticalChop;
  if (horizontal < -kDeadZone) return Family::DiagonalDownLeft;
  if (horizontal > kDeadZone) return Family::DiagonalDownRight;
  constexpr Family kCycle[3] = {Family::HorizontalLeft, Family::HorizontalRight, Family::ForwardThrust};
  const Family family = kCycle[next_];
  next_ = (next_ + 1) % 3;
  return family;
}

void VuldoAttackInputEdgeV03::EnterBoundary(bool held) {
  active_.reset();
  ++generation_;
  waiting_for_release_ = held;
}

void VuldoAttackInputEdgeV03::Observe(bool held, std::int64_t tick) {
  if (held) return;
  waiting_for_release_ = false;
  if (active_ && active_->ReleaseTick == 0) active_->ReleaseTick = tick;
}

const VuldoPlayerAttackTransactionV03* VuldoAttackInputEdgeV03::TryBegin(bool pressed, bool held,
                                                                         std::int64_t tick,
                                                                         std::string_view weapon_id) {
  if (!pressed || !held || waiting_for_release_) return nullptr;
  // Completing an attack does not clear the way for the next; only its release tick does.
  if (active_ && active_->ReleaseTick == 0) return nullptr;
  active_ =
      VuldoPlayerAttackTransactionV03{next_transaction_++, generation_, tick, 0, std::string(weapon_id)};
  // Points into the tracker: the next attack overwrites it, and a boundary ends it.
  return &*active_;
}

void VuldoAttackInputEdgeV03::Complete(bool cancelled) {
  if (!active_) return;
  (cancelled ? active_->Cancelled : active_->Completed) = true;
}

}  // namespace vuldo
