/*
 * Turns a frame's movement intent, load and fatigue into a direction and speed, and steps
 * levitation, run fatigue and the speed tier. The load modifier is computed from strength and
 * whole weight units and then passed to the step resolver, which lowers the movement rate with it.
 * The resolver only decides whether the player runs; the fatigue cost is charged separately from
 * the flags and seconds passed in. Nothing is stored here: new state is returned, except the
 * fatigue remainder, which is updated through its reference. Arithmetic is mostly integer with
 * truncation or shifts, so the order of operations is part of the result.
 */
#include "rules/movement/movement.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "base/numbers/checked.h"
#include "rules/rpg/rule_math.h"

namespace vuldo {

namespace VuldoOriginalLevitationTraversalV01 {

VuldoOriginalLevitationTraversalStateV01 Reconstruct(bool) { return {}; }

// From rest the heights run 62, 63, 63, 62, 60, then 59, which is lifted to 67; after that the
// cycle stays within 67..71. The first step from rest lands at 62 and so already sets the latch.
VuldoOriginalLevitationTraversalStateV01 Advance(const VuldoOriginalLevitationTraversalStateV01& state,
                                                 bool active) {
  if (!active) return Reconstruct(false);
  RequireArgument(state.Phase >= 0 && state.Phase <= 7, "state", "LEVITATION_PHASE_OUT_OF_RANGE");
  VuldoOriginalLevitationTraversalStateV01 next = state;
  // The phase moves on before the table is read, so the first step from phase 0 adds the offset of
  // phase 1, which is 2.
  next.Phase = (state.Phase + 1) % 8;
  next.VerticalVuldoUnits = state.VerticalVuldoUnits + PhaseOffsets[next.Phase];
  if (next.VerticalVuldoUnits < RestHeight) next.VerticalVuldoUnits += 8;
  next.MovementDirty = true;
  next.CollisionDescentLatch = state.CollisionDescentLatch || next.VerticalVuldoUnits <= 70;
  return next;
}

}  // namespace VuldoOriginalLevitationTraversalV01

namespace VuldoPlayerMovementRuntimeV02 {

VuldoPlayerMovementStepV02 Resolve(const VuldoPlayerMovementIntentV02& intent, std::int32_t current_fatigue,
                                   std::uint8_t speed_encoded, std::uint8_t encumbrance_modifier_encoded) {
  // The override replaces the selected tier before the range check, so a selected tier outside the
  // range passes while it is on.
  const std::int32_t tier = intent.MaximumSpeedOverride ? 8 : intent.SelectedSpeedTier;
  RequireInRange(tier >= 1 && tier <= 8, "SelectedSpeedTier",
                 "Movement speed tier is outside the original linear profile.");
  float x = std::clamp(intent.Strafe, -1.0f, 1.0f);
  float z = std::clamp(intent.Forward, -1.0f, 1.0f);
  // A NaN input would spread through the length into both axes, so it counts as no input on its
  // own axis.
  if (std::isnan(x)) x = 0;
  if (std::isnan(z)) z = 0;
  const float length = std::sqrt(x * x + z * z);
  // Only directions longer than 1 are scaled: full forward and strafe become about 0.707 each,
  // while a half-pushed stick keeps its smaller values.
  if (length > 1.0f) {
    x /= length;
    z /= length;
  }
  VuldoPlayerMovementStepV02 step;
  step.LocalX = x;
  step.LocalZ = z;
  const bool wants_to_move = std::fabs(x) > 0.0001f || std::fabs(z) > 0.0001f;
  step.Running = wants_to_move && intent.Run && current_fatigue > 0 && !intent.Wet;
  // Scales the encoded speed to 0..19: 64 gives 320 >> 6 = 5 and 255 gives 19.
  const std::int32_t speed_step = (speed_encoded * 5) >> 6;
  // The rate stays within 20..39, since even a modifier of 255 leaves the fixed 20. Encoded speed
  // 64 without load gives 25, a base of about 1.67, and at tier 8 running about 2.92.
  step.SourceMovementRate = (((256 - encumbrance_modifier_encoded) * speed_step) >> 8) + 20;
  step.EncumbranceModifierEncoded = encumbrance_modifier_encoded;
  const float base = static_cast<float>(step.SourceMovementRate) * 2.0f / 30.0f;
  const float tier_share = static_cast<float>(tier) / 8.0f;
  // Running was ruled out above when wet, so the water and running factors never combine.
  const float factor = intent.Wet ? (intent.RaceId == 7 ? 0.5f : 0.25f) : (step.Running ? 1.75f : 1.0f);
  step.Speed = tier_share * base * factor;
  step.Exhausted = current_fatigue < 1;
  return step;
}

// Cells are 128 units wide and split into 16 steps of 8. The point's step is shifted by 11 for a
// neighbouring cell, then tested against a diamond around the middle, 7.5. With the flat in the
// next cell to the right, step 15 becomes 4 and, at a middle y step of 7, gives 7 + 1 = 8 and
// blocks; step 14 gives 10 and does not.
bool SourceFlatBlocksPlayerPoint(std::int32_t flat_cell_x, std::int32_t flat_cell_y, std::int32_t point_x,
                                 std::int32_t point_y) {
  // Arithmetic shifts floor, so points left of or below the origin fall in the cells they lie in.
  const std::int64_t dx = std::int64_t{flat_cell_x} - (point_x >> 7);
  const std::int64_t dy = std::int64_t{flat_cell_y} - (point_y >> 7);
  if (dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
  const std::int64_t sx = ((point_x >> 3) & 15) - 11 * dx;
  const std::int64_t sy = ((point_y >> 3) & 15) - 11 * dy;
  if (sx < 0 || sx > 15 || sy < 0 || sy > 15) return false;
  return std::abs(2 * sx - 15) + std::abs(2 * sy - 15) < 10;
}

}  // namespace VuldoPlayerMovementRuntimeV02

namespace VuldoRunFatigueRuntimeV02 {

// With 9.5 seconds left over and 1 more, one interval is charged and 0.5 kept: 11 units, or 33
// when running and moving with 2 extra deductions. The checks come before the remainder is
// written, so a rejected call leaves it as it was.
std::int32_t Advance(std::int32_t current, std::int32_t maximum, bool running, bool moving,
                     double delta_seconds, double& remainder_seconds, std::int32_t run_extra_deductions) {
  RequireInRange(current >= 0, "current");
  RequireInRange(maximum >= 0 && current <= maximum, "maximum");
  RequireInRange(delta_seconds >= 0 && std::isfinite(delta_seconds), "deltaSeconds");
  RequireInRange(remainder_seconds >= 0 && std::isfinite(remainder_seconds), "remainderSeconds");
  RequireInRange(run_extra_deductions >= 0, "runExtraDeductions");
  const double elapsed = remainder_seconds + delta_seconds;
  // Frames summed to ten seconds may fall a rounding short of it: such a sum counts as the whole interval.
  const double intervals = std::floor((elapsed + IntervalTolerance) / DeductionIntervalSeconds);
  remainder_seconds = elapsed - intervals * DeductionIntervalSeconds;
  // A sum accepted through the tolerance leaves a tiny negative rest, which the next call's own
  // check would reject.
  if (remainder_seconds < 0) remainder_seconds = 0;
  const std::int64_t per_interval =
      std::int64_t{UnitsPerInterval} * (running && moving ? 1 + std::int64_t{run_extra_deductions} : 1);
  const double deduction = intervals * static_cast<double>(per_interval);
  // Compared as doubles before the cast, since a very long delta could give a deduction that does
  // not fit in 32 bits.
  if (deduction >= static_cast<double>(current)) return 0;
  return current - static_cast<std::int32_t>(deduction);
}

}  // namespace VuldoRunFatigueRuntimeV02

namespace VuldoSourceMovementAuthorityV03 {

// At 50 percent a weight of 75 gives 0, 100 gives 25 * 256 / 37 = 172 and 101 gives 255. Zero
// weight gives 0 even at 0 percent, because that test comes first.
std::uint8_t EncumbranceModifier(std::uint8_t strength_encoded, std::int32_t carried_weight) {
  RequireInRange(carried_weight >= 0, "carriedWeight");
  const std::int64_t s = VuldoGlobalRpgMathV01::EncodedToPercentUnsigned(strength_encoded);
  const std::int64_t w = carried_weight;
  if (2 * w <= 3 * s) return 0;
  if (s == 0 || w > 2 * s) return 255;
  const std::int64_t scaled = (w - 3 * s / 2) * 256 / std::max<std::int64_t>(1, 3 * s / 4);
  // The cap matters for small percentages: at 1 percent a weight of 2 scales to 256, which would
  // wrap to 0 in a byte.
  return static_cast<std::uint8_t>(std::min<std::int64_t>(255, scaled));
}

// The fraction is dropped per item, before multiplying: ten items of raw weight 200 weigh 0, not
// 7.
std::int32_t SourceWholeWeightUnits(std::int32_t weight_raw, std::int32_t quantity) {
  RequireInRange(quantity >= 0, "quantity");
  return CheckedMultiply(std::max(0, weight_raw) / 256, quantity);
}

}  // namespace VuldoSourceMovementAuthorityV03

namespace VuldoMovementSpeedTierRuntimeV01 {

// The clamp holds the tier at either end instead of wrapping, and also pulls a tier from outside
// the range back into it.
std::int32_t Increase(std::int32_t tier, bool inverted_wheel) {
  return std::clamp(tier + (inverted_wheel ? -1 : 1), SlowestTier, FastestTier);
}

std::int32_t Decrease(std::int32_t tier, bool inverted_wheel) {
  return std::clamp(tier + (inverted_wheel ? 1 : -1), SlowestTier, FastestTier);
}

}  // namespace VuldoMovementSpeedTierRuntimeV01

}  // namespace vuldo
