// The player's movement rules: walking and running speed, run fatigue, load, levitation, climbing and water.
//
// Pure functions of their arguments; the first-person controller calls them each frame and keeps the state
// (fatigue remainder, levitation state) between frames. Weights are whole classic weight units
// (`SourceWholeWeightUnits`), not the raw item weight, which is in 1/256 units.
#pragma once

#include <cstdint>

namespace vuldo {

namespace VuldoOriginalClimbCapabilityV01 {

// Full class code 201 or race 6.
constexpr bool HasEnhancedCapability(std::int32_t full_class_code, std::int32_t race_id) {
  return full_class_code == 201 || race_id == 6;
}
// How high the player climbs, in classic units: 24 with the enhanced capability, else 6.
constexpr std::int32_t VerticalAllowanceVuldoUnits(std::int32_t full_class_code, std::int32_t race_id) {
  return HasEnhancedCapability(full_class_code, race_id) ? 24 : 6;
}

}  // namespace VuldoOriginalClimbCapabilityV01

struct VuldoOriginalLevitationTraversalStateV01 {
  // 0..7.
  std::int32_t Phase = 0;
  // Eye height in classic units; 60 at rest.
  std::int32_t VerticalVuldoUnits = 60;
  bool MovementDirty = false;
  // Set once the height has come down to 70 or less, and kept.
  bool CollisionDescentLatch = false;

  bool operator==(const VuldoOriginalLevitationTraversalStateV01&) const = default;
};

// One classic levitation tick (16 a second). The eye bobs by a signed phase table that sums to 0 and is
// lifted by 8 whenever it would sink below rest height, so it settles between 67 and 71 units.
namespace VuldoOriginalLevitationTraversalV01 {

inline constexpr std::int32_t RestHeight = 60;
inline constexpr std::int32_t PhaseOffsets[8] = {1, 2, 1, 0, -1, -2, -1, 0};

// The initial state, active or not.
VuldoOriginalLevitationTraversalStateV01 Reconstruct(bool active);
// Inactive gives the initial state. A phase outside 0..7 is an argument error ("state").
VuldoOriginalLevitationTraversalStateV01 Advance(const VuldoOriginalLevitationTraversalStateV01& state,
                                                 bool active);

}  // namespace VuldoOriginalLevitationTraversalV01

struct VuldoPlayerMovementIntentV02 {
  float Strafe = 0;
  float Forward = 0;
  bool Run = false;
  bool Wet = false;
  std::int32_t SelectedSpeedTier = 8;
  // Moves at the fastest tier whatever is selected.
  bool MaximumSpeedOverride = false;
  std::int32_t RaceId = -1;
};

struct VuldoPlayerMovementStepV02 {
  // The direction in the player's own frame, each -1..1, at most length 1.
  float LocalX = 0;
  float LocalZ = 0;
  // Scene units a second.
  float Speed = 0;
  bool Running = false;
  // No fatigue left.
  bool Exhausted = false;
  std::int32_t SourceMovementRate = 0;
  std::uint8_t EncumbranceModifierEncoded = 0;

  bool operator==(const VuldoPlayerMovementStepV02&) const = default;
};

namespace VuldoPlayerMovementRuntimeV02 {

// The step for this frame. The rate is ((256 - load modifier) * ((speed * 5) >> 6) >> 8) + 20 and the base
// speed rate * 2 / 30; the tier scales it in eighths, running by 1.75, water by 0.25 (0.5 for race 7). A
// tier outside 1..8 is an argument-out-of-range error ("SelectedSpeedTier").
VuldoPlayerMovementStepV02 Resolve(const VuldoPlayerMovementIntentV02& intent, std::int32_t current_fatigue,
                                   std::uint8_t speed_encoded, std::uint8_t encumbrance_modifier_encoded);
// Whether a flat standing in a cell blocks a point (classic units), by the point's place in its cell.
bool SourceFlatBlocksPlayerPoint(std::int32_t flat_cell_x, std::int32_t flat_cell_y, std::int32_t point_x,
                                 std::int32_t point_y);

}  // namespace VuldoPlayerMovementRuntimeV02

namespace VuldoRunFatigueRuntimeV02 {

inline constexpr double DeductionIntervalSeconds = 10;
inline constexpr std::int32_t UnitsPerInterval = 11;
inline constexpr double IntervalTolerance = 1e-6;

// Fatigue after `delta_seconds`: 11 units for every whole 10 seconds, moving or not, and 11 * (1 + extra)
// while running and moving. Seconds short of the next 10 stay in `remainder_seconds`, so the cost does not
// depend on how the time is cut into frames. The result is clamped to 0..maximum. Fatigue above the maximum,
// and negative fatigue, maximum, delta, remainder or extra, are argument errors.
std::int32_t Advance(std::int32_t current, std::int32_t maximum, bool running, bool moving,
                     double delta_seconds, double& remainder_seconds, std::int32_t run_extra_deductions);

}  // namespace VuldoRunFatigueRuntimeV02

namespace VuldoSourceMovementAuthorityV03 {

// The load modifier of a carried weight (whole units) for an encoded strength, with s its percentage: 0 up
// to 1.5 s, 255 for s of 0 or above 2 s, else min(255, (w - 3s/2) * 256 / max(1, 3s/4)) in truncating
// integers. A negative weight is an argument-out-of-range error ("carriedWeight").
std::uint8_t EncumbranceModifier(std::uint8_t strength_encoded, std::int32_t carried_weight);
// Whole weight units of a stack: max(0, weight_raw) / 256 times the quantity. A negative quantity is an
// argument-out-of-range error ("quantity"); a product beyond 32 bits an overflow.
std::int32_t SourceWholeWeightUnits(std::int32_t weight_raw, std::int32_t quantity);

}  // namespace VuldoSourceMovementAuthorityV03

namespace VuldoWaterPlayerAuthorityV01 {

// Turning speed in water: a quarter (half for race 7) for analogue turns.
constexpr float AnalogTurnMultiplier(bool wet, std::int32_t race_id) {
  return !wet ? 1.0f : race_id == 7 ? 0.5f : 0.25f;
}
// Half for classic key turns, except for race 7.
constexpr float ClassicTurnMultiplier(bool wet, std::int32_t race_id) {
  return wet && race_id != 7 ? 0.5f : 1.0f;
}
// Attacks and spells begin only dry or on a boat; the attack and spell paths pass `on_boat` false.
constexpr bool CanBeginPlayerOffense(bool wet, bool on_boat) { return !wet || on_boat; }
// Touch, ranged, area around the caster and area ranged: target kinds 1..4.
constexpr bool IsOffensiveSpellTarget(std::int32_t target_kind) {
  return target_kind >= 1 && target_kind <= 4;
}

}  // namespace VuldoWaterPlayerAuthorityV01

namespace VuldoMovementSpeedTierRuntimeV01 {

inline constexpr std::int32_t SlowestTier = 1;
inline constexpr std::int32_t FastestTier = 8;

// One tier faster (slower when the wheel is inverted), within 1..8.
std::int32_t Increase(std::int32_t tier, bool inverted_wheel);
// One tier slower (faster when the wheel is inverted), within 1..8.
std::int32_t Decrease(std::int32_t tier, bool inverted_wheel);

}  // namespace VuldoMovementSpeedTierRuntimeV01

}  // namespace vuldo
