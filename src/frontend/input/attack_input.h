// Which swing a stroke asks for: the classic mouse stroke, the modern pad or key selection, and the mouse
// button that swings in the classic profile; and the edges of the attack intent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// One attack from press to release. Ticks are frame numbers.
struct VuldoPlayerAttackTransactionV03 {
  std::int64_t TransactionId = 0;
  std::int64_t InputGenerationId = 0;
  std::int64_t PressTick = 0;
  // 0 while the attack is held.
  std::int64_t ReleaseTick = 0;
  std::string WeaponId;
  bool Completed = false;
  bool Cancelled = false;

  bool operator==(const VuldoPlayerAttackTransactionV03&) const = default;
};

// The attack intent's edges: one press begins at most one attack, and a press held across a boundary (a new
// screen, a map change) acts only after it has been released.
class VuldoAttackInputEdgeV03 {
 public:
  // Drops the active attack and starts a new input generation; a still-held attack must be released first.
  void EnterBoundary(bool held);
  // On a release: ends the wait, and gives the active attack its release tick once.
  void Observe(bool held, std::int64_t tick);
  // A new attack, only on a press edge while held, when not waiting for a release and with no attack that is
  // still held.
  const VuldoPlayerAttackTransactionV03* TryBegin(bool pressed, bool held, std::int64_t tick,
                                                  std::string_view weapon_id);
  void Complete(bool cancelled);

  const std::optional<VuldoPlayerAttackTransactionV03>& Active() const { return active_; }
  std::int64_t InputGeneration() const { return generation_; }
  bool WaitingForRelease() const { return waiting_for_release_; }

 private:
  std::optional<VuldoPlayerAttackTransactionV03> active_;
  std::int64_t generation_ = 0;
  std::int64_t next_transaction_ = 1;
  bool waiting_for_release_ = false;
};

}  // namespace vuldo
