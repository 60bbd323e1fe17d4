/*
 * Holds the out-of-line half of the transition trigger: binding, arming changes, geometric tests,
 * and the building access and lock-pick requests. Bind must succeed before the rest is useful,
 * because the other methods read the copied binding_ and not the package record. The activation
 * templates in the header use IsSourceApproachCell and FacesWall to decide whether a special wall
 * may be tried, then read armed_ and requires_exit_ in one gate. The chosen building face is kept
 * in selected_, which feeds the return placement until the next successful Bind clears it.
 */
#include "scene/builder/transition_trigger.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

namespace Vocabulary = VuldoMapTransitionVocabularyV01;

// The direction of one cardinal step from the transition cell to its approach, or empty.
std::string_view StepDirection(std::int32_t dx, std::int32_t dy) {
  // An offset that matches no table entry yields an empty view, which Bind takes as a badly placed
  // approach.
  for (const auto& step : Vocabulary::Directions)
    if (step.DeltaX == dx && step.DeltaY == dy) return step.Direction;
  return {};
}

// The comparison is exact. A policy added here also needs a branch in OnContact, OnInteraction or
// OnForwardCollision, otherwise it would bind and then have no way to fire.
bool IsSupportedPolicy(std::string_view policy) {
  return policy == Vocabulary::ContactTriggerOnEnter || policy == Vocabulary::ContactInteract ||
         policy == Vocabulary::ForwardCollisionSpecialWall;
}

// Scaled to length 1, or zero when not longer than the engine's normalising limit.
VuldoMapGroundDirectionV01 Normalized(float x, float z) {
  const float length = std::sqrt(x * x + z * z);
  // Returning zero avoids a division by a near-zero length. In FacesWall a zero vector makes the
  // dot product 0, which is below the required cosine, so the test fails.
  if (length <= 0.00001f) return {};
  return {x / length, z / length};
}

}  // namespace

// Suppression is tested first because SuppressUntilPlayerExit also clears armed_; in the other
// order a suppressed trigger would be reported as Spent.
VuldoMapTransitionArmingV01 VuldoMapTransitionTriggerV01::Arming() const {
  if (requires_exit_) return VuldoMapTransitionArmingV01::Suppressed;
  return armed_ ? VuldoMapTransitionArmingV01::Ready : VuldoMapTransitionArmingV01::Spent;
}

void VuldoMapTransitionTriggerV01::Bind(const VuldoNormalizedTransition& transition) {
  // The values are positional and must follow the field order of the binding struct. Neighbours
  // such as X and Y share a type, so a swap would compile unnoticed.
  binding_ = {transition.TransitionId,
              transition.LevelId,
              transition.X,
              transition.Y,
              transition.Kind,
              transition.DestinationId,
              transition.SourceAssetId,
              transition.Authority,
              transition.ActivationPolicy,
              transition.SourceApproachX.value_or(-1),
              transition.SourceApproachY.value_or(-1),
              transition.SourceApproachDirection,
              transition.AdditionalSourceApproaches.value_or(std::vector<VuldoSourceApproachCellV01>{}),
              transition.HeadingDelta512,
              transition.ReciprocityPolicy,
              transition.BuildingAccess};
  const std::string& id = binding_.TransitionId;

  RequireOperation(IsSupportedPolicy(binding_.ActivationPolicy),
                   "MAP_TRANSITION_ACTIVATION_POLICY_UNSUPPORTED:{}", binding_.ActivationPolicy);
  if (IsSpecialWall()) {
    // The direction is derived from the two cells and then compared with the declared one, so a
    // record cannot name one side and place its approach on another. An approach left at -1, -1
    // beside a source at 3, 5 gives the offset -4, -6, which is no single step and is refused.
    const std::string_view expected = StepDirection(binding_.SourceApproachX - binding_.SourceX,
                                                    binding_.SourceApproachY - binding_.SourceY);
    // The additional approaches are passed as the original optional, not the flattened copy, so
    // the validator can still tell an absent list from an empty one.
    const bool valid = !expected.empty() &&
                       VuldoSourceApproachCellV01::AreValidAdditionalApproaches(
                           binding_.SourceX, binding_.SourceY, binding_.SourceApproachX,
                           binding_.SourceApproachY, transition.AdditionalSourceApproaches) &&
                       binding_.SourceApproachDirection == expected && binding_.HeadingDelta512 == 256 &&
                       (binding_.ReciprocityPolicy == Vocabulary::ReciprocalMarkerRequired ||
                        binding_.ReciprocityPolicy == Vocabulary::SourceValidOneWay);
    RequireOperation(valid, "MAP_TRANSITION_SOURCE_WALL_METADATA_INVALID:{}", id);
  } else {
    // Extra approach cells belong to the special-wall policy. An absent list became an empty
    // vector above, so both forms pass here.
    RequireOperation(binding_.AdditionalSourceApproaches.empty(),
                     "MAP_TRANSITION_SOURCE_WALL_METADATA_INVALID:{}", id);
  }
  if (binding_.BuildingAccess) {
    binding_.BuildingAccess->Validate();
    // The closing colon makes the prefix exact: for building "b7" the destination must begin with
    // "b7:arrival:", and "b71:arrival:" does not match.
    const std::string owner = binding_.BuildingAccess->BuildingInstanceId + ":arrival:";
    RequireOperation(binding_.Kind == Vocabulary::InteriorEnter && binding_.DestinationId.starts_with(owner),
                     "MAP_TRANSITION_BUILDING_ACCESS_OWNER_INVALID:{}", id);
  }

  // Reached after every check has passed. An unused lock-pick authorization and a chosen face
  // belong to the former binding, so they are dropped with it.
  lockpick_authorized_ = false;
  armed_ = true;
  requires_exit_ = false;
  selected_ = {};
}

bool VuldoMapTransitionTriggerV01::IsSourceApproachCell(
    const std::optional<VuldoCoordinateBridgeCellV01>& cell) const {
  // OnForwardCollision dereferences its cell after this method has returned true, so a missing
  // cell must give false.
  if (!cell) return false;
  if (cell->X == binding_.SourceApproachX && cell->Y == binding_.SourceApproachY) return true;
  return std::any_of(binding_.AdditionalSourceApproaches.begin(), binding_.AdditionalSourceApproaches.end(),
                     [&](const VuldoSourceApproachCellV01& a) { return a.X == cell->X && a.Y == cell->Y; });
}

bool VuldoMapTransitionTriggerV01::FacesWall(VuldoCoordinateBridgeCellV01 from,
                                             VuldoMapGroundDirectionV01 forward) const {
  // Compares squared lengths to save a root: the limit 0.000001 stands for a ground length of
  // 0.001.
  if (forward.X * forward.X + forward.Z * forward.Z <= MinimumGroundLengthSquared) return false;
  const VuldoMapGroundDirectionV01 facing = Normalized(forward.X, forward.Z);
  // Map Y runs along ground Z. From cell 4, 5 towards a wall at 5, 5 the direction is 1, 0; a
  // facing of 0.8, 0.6 gives 0.8 and passes, while 0.6, 0.8 gives 0.6 and fails.
  const VuldoMapGroundDirectionV01 to_wall = Normalized(static_cast<float>(binding_.SourceX - from.X),
                                                        static_cast<float>(binding_.SourceY - from.Y));
  return facing.X * to_wall.X + facing.Z * to_wall.Z >= ForwardFacingCosine;
}

void VuldoMapTransitionTriggerV01::SelectInteractionApproach(std::string_view transition_id,
                                                             std::string_view level_id,
                                                             std::string_view direction,
                                                             std::int32_t approach_x, std::int32_t approach_y,
                                                             std::string_view approach_cell_id) {
  // The approach coordinates are stored without a check here; TryResolveSelectedReciprocalReturn
  // turns negative ones away later.
  const bool valid = transition_id == binding_.TransitionId && level_id == binding_.LevelId &&
                     Vocabulary::FindDirection(direction) != nullptr && !IsBlank(approach_cell_id);
  RequireOperation(valid, "BUILDING_INTERACTION_APPROACH_IDENTITY_INVALID:{}", binding_.TransitionId);
  selected_ = {approach_x, approach_y, std::string(direction), std::string(approach_cell_id)};
  // Choosing a face counts as a fresh intent, so a player who arrived on the entrance need not
  // step off first. A spent trigger has requires_exit_ false and stays spent.
  if (IsPolicy(Vocabulary::ContactInteract) && requires_exit_) Rearm();
}

std::optional<VuldoBuildingReturnPlacementV01>
VuldoMapTransitionTriggerV01::TryResolveSelectedReciprocalReturn() const {
  if (selected_.X < 0 || selected_.Y < 0 || selected_.Direction.empty() || selected_.ApproachCellId.empty())
    return std::nullopt;
  return VuldoBuildingEntranceApproachResolverV01::ResolveReciprocalReturnPlacement(
      selected_.X, selected_.Y, selected_.Direction, selected_.ApproachCellId);
}

VuldoBuildingAccessDecisionV01 VuldoMapTransitionTriggerV01::EvaluateBuildingAccess(
    std::int64_t world_minutes) const {
  // Guards the dereference of the optional binding below.
  RequireOperation(binding_.BuildingAccess.has_value(), "MAP_TRANSITION_BUILDING_ACCESS_NOT_BOUND:{}",
                   binding_.TransitionId);
  return VuldoBuildingAccessPolicyRuntimeV01::Evaluate(*binding_.BuildingAccess, world_minutes);
}

void VuldoMapTransitionTriggerV01::ArmOneShotBuildingLockpickAuthorization(
    std::optional<std::int64_t> world_minutes) {
  // The has_value test must stay first, since the second operand dereferences the binding. The
  // time may be absent and is handed on as it is.
  RequireOperation(
      binding_.BuildingAccess.has_value() &&
          VuldoBuildingAccessPolicyRuntimeV01::CanAttemptLockpick(*binding_.BuildingAccess, world_minutes),
      "MAP_TRANSITION_BUILDING_LOCKPICK_AUTHORITY_INVALID:{}", binding_.TransitionId);
  lockpick_authorized_ = true;
}

bool VuldoMapTransitionTriggerV01::ConsumeOneShotBuildingLockpickAuthorization() {
  // Reads and clears in one step, so a second call returns false until the authorization is armed
  // again.
  return std::exchange(lockpick_authorized_, false);
}

void VuldoMapTransitionTriggerV01::SuppressUntilPlayerExit() {
  // Both flags change together: requires_exit_ alone would block firing, but armed_ is cleared too
  // so that Armed() agrees with the gate.
  armed_ = false;
  requires_exit_ = true;
}

void VuldoMapTransitionTriggerV01::RearmAfterFailedActivation() {
  // A failure report that arrives while the player still stands on an arrival trigger must not
  // lift the suppression. The accepted count keeps the failed activation.
  if (!requires_exit_) armed_ = true;
}

// Apart from Bind, this is where requires_exit_ is cleared; leaving the trigger, leaving the
// approach cells and choosing a face all end here.
void VuldoMapTransitionTriggerV01::Rearm() {
  armed_ = true;
  requires_exit_ = false;
}

}  // namespace vuldo
