/*
 * Decides a citizen's next step or stop, applies hits, and carries citizens across a shift of the
 * wilderness window. Move validates the angle, lets Stands decide whether the player holds the
 * citizen, and otherwise centres it in its lane before turning or stepping. Move and
 * RebaseAdjacentWildernessWindow leave their input alone and return new values, whereas
 * ApplyViolence changes the citizen and may advance the shared generator. Angles have 512 steps,
 * with 0 toward +Y and 128 toward +X.
 */
#include "population/citizens/citizen_movement.h"

#include <algorithm>
#include <cstdlib>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/numbers/checked.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "population/citizens/citizen_pool.h"

namespace vuldo::VuldoCitizenAuthorityV01 {
namespace {

// All conditions must hold together; drawing a weapon or turning invisible sets the citizen
// walking again at any distance.
bool Stands(const VuldoCitizenStateV01& citizen, std::int32_t player_x, std::int32_t player_y,
            const VuldoCitizenControlV01& control) {
  const std::int32_t distance = ApproximateDistance(citizen.X, citizen.Y, player_x, player_y);
  // One of the three is enough: an active cursor holds the citizen even while the player moves.
  const bool player_not_walking_on =
      control.InteractionCursorActive || !control.PrimaryActionPressed || control.PlayerTargetMoveSpeed == 0;
  return distance < InteractionDistanceExclusive && player_not_walking_on && !control.PlayerWeaponDrawn &&
         !control.PlayerInvisible;
}

}  // namespace

// Move relies on this check, since its switch treats whatever is not 0, 128 or 256 as 384.
void ValidateCardinal(std::uint16_t angle) {
  RequireInRange(angle == 0 || angle == 128 || angle == 256 || angle == 384, "angle");
}

VuldoCitizenMovementDecisionV01 Move(const VuldoCitizenStateV01& citizen, std::int32_t player_x,
                                     std::int32_t player_y, const VuldoCitizenControlV01& control,
                                     bool collision_detected, std::uint16_t collision_turn_random) {
  ValidateCardinal(citizen.Angle);
  if (Stands(citizen, player_x, player_y, control)) {
    // A frame of 6 or more is kept, so repeated calls do not restart a standing citizen's frame;
    // walking frames 0 to 5 jump to 6. Position and angle stay untouched, without the centring
    // done below.
    return {citizen.X,
            citizen.Y,
            citizen.Angle,
            std::max(citizen.Frame, StandingFrame),
            static_cast<std::uint16_t>(citizen.Flags | IdleFlag),
            true,
            false};
  }

  VuldoCitizenMovementDecisionV01 decision{citizen.X,
                                           citizen.Y,
                                           citizen.Angle,
                                           citizen.Frame < StandingFrame ? citizen.Frame : std::uint8_t{0},
                                           static_cast<std::uint16_t>(citizen.Flags & ~IdleFlag),
                                           false,
                                           false};
  // The coordinate across the walking direction is snapped to the cell centre, which keeps
  // citizens in lanes and puts them in the right lane after a turn.
  const bool along_x = citizen.Angle == 128 || citizen.Angle == 384;
  if (along_x) {
    decision.Y = CenterOnCell(citizen.Y);
  } else {
    decision.X = CenterOnCell(citizen.X);
  }
  // From a cell centre, steps of 16 visit 64, 80, 96, 112, 0, 16, 32 and 48 within a cell; only 64
  // lies in the window, so a turn can happen once per cell.
  const std::int32_t within_cell = (along_x ? decision.X : decision.Y) & 127;
  if (collision_detected && within_cell >= CollisionWindowMinimum && within_cell <= CollisionWindowMaximum) {
    // Bit 15 of the draw picks the side. Adding 384 is a turn of -128 modulo 512, and the mask
    // wraps 384 + 128 to 0. A turn uses up the update: the citizen does not step as well.
    const bool clockwise = static_cast<std::int16_t>(collision_turn_random) >= 0;
    decision.Angle = static_cast<std::uint16_t>((citizen.Angle + (clockwise ? 128 : 384)) & 511);
    decision.TurnedForObstacle = true;
    return decision;
  }
  switch (citizen.Angle) {
    case 0:
      decision.Y += MovementStep;
      break;
    case 128:
      decision.X += MovementStep;
      break;
    case 256:
      decision.Y -= MovementStep;
      break;
    default:
      decision.X -= MovementStep;
      break;
  }
  return decision;
}

std::uint16_t CardinalHeadingToward(std::int32_t actor_x, std::int32_t actor_y, std::int32_t target_x,
                                    std::int32_t target_y, std::uint16_t unchanged_when_coincident) {
  // Equal points must be caught first, because zero differences would otherwise end in 256 below.
  if (actor_x == target_x && actor_y == target_y) return unchanged_when_coincident;
  const std::int64_t dx = std::int64_t{target_x} - actor_x;
  const std::int64_t dy = std::int64_t{target_y} - actor_y;
  if (std::llabs(dx) > std::llabs(dy)) return dx > 0 ? 128 : 384;
  // Here dy cannot be 0. Differences of 5 and -5 tie, so Y decides and the answer is 256.
  return dy >= 1 ? 0 : 256;
}

// Frames 0 to 5 form the cycle, so 5 returns to 0 and the standing frame 6 is never reached.
std::uint8_t AdvanceWalkingFrame(std::uint8_t frame) { return static_cast<std::uint8_t>((frame + 1) % 6); }

VuldoCitizenViolenceResultV01 ApplyViolence(VuldoCitizenStateV01& citizen,
                                            VuldoCitizenViolenceOutcomeV01 outcome, VuldoCitizenRngV01& rng) {
  // Returning before any draw keeps the random sequence unchanged and stops a second hit from
  // rerolling a corpse's gold.
  if (outcome == VuldoCitizenViolenceOutcomeV01::None ||
      citizen.Disposition == VuldoCitizenDispositionV01::Corpse) {
    return {outcome, citizen.Disposition, false, citizen.CorpseGold, ToUpper(EnumName(citizen.Disposition))};
  }
  if (outcome == VuldoCitizenViolenceOutcomeV01::NonlethalHit) {
    citizen.Disposition = VuldoCitizenDispositionV01::Fleeing;
    citizen.Flags = static_cast<std::uint16_t>(citizen.Flags & ~IdleFlag);
    return {outcome, VuldoCitizenDispositionV01::Fleeing, false, 0, "BLOOD_AND_FLIGHT"};
  }
  citizen.Disposition = VuldoCitizenDispositionV01::Corpse;
  citizen.Frame = CorpseFrame;
  citizen.Flags = static_cast<std::uint16_t>(citizen.Flags & ~LivingFlag);
  // The low two bits give 0 to 3, so a draw of 7 yields 4 gold. This is the one draw in the
  // function.
  const std::uint16_t draw = rng.NextUInt16();
  citizen.CorpseGold = (draw & 3) + 1;
  return {outcome, VuldoCitizenDispositionV01::Corpse, true, citizen.CorpseGold,
          "SOURCE_CORPSE_FLAT_69_FRAME_255"};
}

std::vector<VuldoCitizenStateV01> RebaseAdjacentWildernessWindow(
    std::span<const VuldoCitizenStateV01> citizens, std::string_view destination_map_id,
    std::int32_t destination_level_index, std::int32_t block_delta_x, std::int32_t block_delta_y,
    std::int32_t window_shift_vuldo_units) {
  RequireArgument(!IsBlank(destination_map_id), "destinationMapId", "Destination map ID is required.");
  RequireInRange(destination_level_index >= 0, "destinationLevelIndex");
  // The sum rules out both a zero shift and a diagonal one.
  RequireInRange(std::llabs(block_delta_x) + std::llabs(block_delta_y) == 1, "blockDeltaX",
                 "Citizen handoff requires one cardinal wilderness-window shift.");
  RequireInRange(window_shift_vuldo_units > 0, "windowShiftVuldoUnits");

  std::vector<VuldoCitizenStateV01> moved;
  moved.reserve(citizens.size());
  for (const auto& citizen : citizens) {
    RequireOperation(citizen.Identity != nullptr, "WILDERNESS_CITIZEN_HANDOFF_STATE_INVALID");
    // The identity is const and may be shared with other states, so a changed copy replaces it and
    // the input keeps its old ID. The pool ordinal carries over.
    VuldoCitizenIdentityV01 identity = *citizen.Identity;
    identity.StableCitizenId =
        CitizenStableId(destination_map_id, destination_level_index, identity.PoolOrdinal);
    VuldoCitizenStateV01 copy = citizen;
    copy.Identity = std::make_shared<const VuldoCitizenIdentityV01>(std::move(identity));
    // With a delta of 1 and a shift of 8192, X 9000 becomes 808; the axis with delta 0 is
    // unchanged.
    copy.X = CheckedSubtract(citizen.X, CheckedMultiply(block_delta_x, window_shift_vuldo_units));
    copy.Y = CheckedSubtract(citizen.Y, CheckedMultiply(block_delta_y, window_shift_vuldo_units));
    moved.push_back(std::move(copy));
  }
  return moved;
}

}  // namespace vuldo::VuldoCitizenAuthorityV01
