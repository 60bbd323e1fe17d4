/*
 * Draws one of 32 destination slots in the home province, derives a packed selector and three
 * string ids from the pair, and later commits the one-way passage there. `Preselect` fills the
 * state, `ResolvePlan` checks it against the location registry and copies it into a plan, and
 * `Commit` compares that plan with the state once the destination map has been committed. These
 * three share only the state passed to them and run `Validate` on it before use, so a damaged or
 * half-filled state fails early.
 */
#include "maps/state/shift_gate.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/random/rpg_rng.h"
#include "source/world/world_locations.h"

namespace vuldo {
namespace VuldoStartingDungeonShiftGateIdentityV01 {

// Eight provinces of 32 slots fill 0 to 255 without gaps: province 3, slot 5 gives 5 + 96 = 101.
// Both range checks are needed to keep the value unique, since slot 32 of province 0 would equal
// slot 0 of province 1.
std::int32_t PackDestinationSelector(std::int32_t home_province_index, std::int32_t source_selector) {
  RequireInRange(home_province_index >= 0 && home_province_index <= 7, "homeProvinceIndex");
  RequireInRange(source_selector >= 0 && source_selector <= 31, "sourceSelector");
  return source_selector + 32 * home_province_index;
}

std::int32_t ValidatePackedSelector(std::int32_t packed_selector) {
  RequireInRange(packed_selector >= 0 && packed_selector <= 255, "packedSelector");
  return packed_selector;
}

std::int32_t HomeProvinceFromPackedSelector(std::int32_t packed_selector) {
  return ValidatePackedSelector(packed_selector) / 32;
}

// The low five bits hold the slot and the division by 32 gives the province, so 101 splits back
// into slot 5 and province 3.
std::int32_t SourceSlotFromPackedSelector(std::int32_t packed_selector) {
  return ValidatePackedSelector(packed_selector) & 31;
}

std::string LocationId(std::int32_t home_province_index, std::int32_t source_selector) {
  // Called only for its range checks; the packed value is dropped.
  PackDestinationSelector(home_province_index, source_selector);
  return fmt::format("VULDO-LOCATION-P{:02}-S{:02}", home_province_index, source_selector);
}

std::string MapId(std::int32_t home_province_index, std::int32_t source_selector) {
  PackDestinationSelector(home_province_index, source_selector);
  return fmt::format("VULDO-MAP-LOCATION-P{:02}-S{:02}", home_province_index, source_selector);
}

// Has no range check of its own because `MapId` makes it.
std::string ArrivalAnchorId(std::int32_t home_province_index, std::int32_t source_selector) {
  return MapId(home_province_index, source_selector) + ":arrival:WORLD_TRAVEL";
}

}  // namespace VuldoStartingDungeonShiftGateIdentityV01

namespace Identity = VuldoStartingDungeonShiftGateIdentityV01;

// Accepts three shapes of state: blank, preselected, and preselected with a commit. The two flags
// choose which rules apply.
void VuldoStartingDungeonShiftGateStateV01::Validate() const {
  RequireOperation(SchemaId == RequiredSchema, "SHIFT_GATE_STATE_SCHEMA_MISMATCH");
  if (!DestinationPreselected) {
    // Unset numbers are -1 because 0 is a valid province, slot and packed selector.
    RequireOperation(HomeProvinceIndex == -1 && SourceSelector == -1 && PackedDestinationSelector == -1 &&
                         DestinationLocationId.empty() && DestinationMapId.empty() &&
                         DestinationArrivalAnchorId.empty() && !ActivationCommitted &&
                         !StartingDungeonReturnForbidden && CommittedTransitionId.empty() &&
                         TransactionSequence == 0,
                     "SHIFT_GATE_UNINITIALIZED_STATE_DIRTY");
    return;
  }
  const std::int32_t packed = Identity::PackDestinationSelector(HomeProvinceIndex, SourceSelector);
  // The ids are rebuilt from the two indices and compared, so the stored copies cannot drift from
  // them. The selection must have cost exactly one draw: a counter of 41 before requires 42 after.
  RequireOperation(
      packed == PackedDestinationSelector &&
          DestinationLocationId == Identity::LocationId(HomeProvinceIndex, SourceSelector) &&
          DestinationMapId == Identity::MapId(HomeProvinceIndex, SourceSelector) &&
          DestinationArrivalAnchorId == Identity::ArrivalAnchorId(HomeProvinceIndex, SourceSelector) &&
          RngConsumptionAfterSelection == RngConsumptionBeforeSelection + 1,
      "SHIFT_GATE_PRESELECTION_INVARIANT_FAILED");
  if (ActivationCommitted) {
    RequireOperation(StartingDungeonReturnForbidden && TransactionSequence == 1 &&
                         CommittedTransitionId == Identity::TransitionId,
                     "SHIFT_GATE_COMMIT_INVARIANT_FAILED");
  } else {
    RequireOperation(
        !StartingDungeonReturnForbidden && CommittedTransitionId.empty() && TransactionSequence == 0,
        "SHIFT_GATE_UNCOMMITTED_STATE_DIRTY");
  }
}

namespace VuldoStartingDungeonShiftGateRuntimeV01 {
namespace {

// Refusals carry the destination ids too; for a blank state they are empty and the sequence is 0.
VuldoStartingDungeonShiftGateResultV01 Result(const VuldoStartingDungeonShiftGateStateV01& state,
                                              bool committed, std::string_view code) {
  return {committed,
          std::string(code),
          state.DestinationLocationId,
          state.DestinationMapId,
          state.DestinationArrivalAnchorId,
          state.TransactionSequence};
}

}  // namespace

// Works on a copy of the state, so the caller must keep the returned one, while `rng` itself
// advances. If the last check fails, the caller's state is unchanged but the draw is spent.
VuldoStartingDungeonShiftGateStateV01 Preselect(std::int32_t race_id, VuldoRpgRngV01& rng,
                                                VuldoStartingDungeonShiftGateStateV01 state) {
  RequireInRange(race_id >= 0 && race_id <= 7, "raceId");
  state.Validate();
  // A repeated call returns the earlier choice without drawing, so the destination stays fixed and
  // the generator's sequence is not shifted. The race must still be the one that chose it.
  if (state.DestinationPreselected) {
    RequireOperation(race_id == state.HomeProvinceIndex, "SHIFT_GATE_PRESELECTION_OWNER_MISMATCH");
    return state;
  }
  // Both values must be read before the draw, which changes them.
  state.RngPrestate = rng.State;
  state.RngConsumptionBeforeSelection = rng.ConsumptionCount;
  const std::int32_t selector = rng.NextBelow(32);
  state.RngPoststate = rng.State;
  state.RngConsumptionAfterSelection = rng.ConsumptionCount;
  state.HomeProvinceIndex = race_id;
  state.SourceSelector = selector;
  state.PackedDestinationSelector = Identity::PackDestinationSelector(race_id, selector);
  state.DestinationLocationId = Identity::LocationId(race_id, selector);
  state.DestinationMapId = Identity::MapId(race_id, selector);
  state.DestinationArrivalAnchorId = Identity::ArrivalAnchorId(race_id, selector);
  // Set before `Validate`, which would otherwise apply the blank-state rules and reject the filled
  // fields.
  state.DestinationPreselected = true;
  state.Validate();
  return state;
}

VuldoStartingDungeonShiftGatePlanV01 ResolvePlan(const VuldoStartingDungeonShiftGateStateV01& state,
                                                 const VuldoWorldLocationRegistryV02& registry,
                                                 std::string_view transition_id) {
  state.Validate();
  // `Validate` also accepts a blank state, so this needs its own check.
  RequireOperation(state.DestinationPreselected, "SHIFT_GATE_DESTINATION_NOT_PRESELECTED");
  RequireOperation(transition_id == Identity::TransitionId, "SHIFT_GATE_TRANSITION_ID_MISMATCH");
  RequireOperation(!state.ActivationCommitted, "SHIFT_GATE_ALREADY_COMMITTED");
  const VuldoWorldLocationDefinitionV02& location = registry.Require(state.DestinationLocationId);
  // The registry entry must be active, named, not a bootstrap location, and agree with the state
  // on province, slot, map and arrival anchor.
  RequireOperation(location.Active() && !location.IsBootstrapLocation &&
                       location.ProvinceIndex == state.HomeProvinceIndex &&
                       location.SourceSlot == state.SourceSelector && !location.SourceName.empty() &&
                       location.DestinationMapId == state.DestinationMapId &&
                       location.ArrivalAnchorId == state.DestinationArrivalAnchorId,
                   "SHIFT_GATE_DESTINATION_REGISTRY_MISMATCH");
  return {std::string(Identity::TransitionId),
          std::string(Identity::DestinationAlgorithmId),
          state.HomeProvinceIndex,
          state.SourceSelector,
          state.PackedDestinationSelector,
          state.DestinationLocationId,
          state.DestinationMapId,
          state.DestinationArrivalAnchorId,
          location.SourceName,
          1};
}

// An earlier commit or an uncommitted destination map is reported in the result and leaves the
// state unchanged; a plan that differs from the state is a failure. The earlier commit is tested
// first, so a repeated call reports it whatever the map flag says.
VuldoStartingDungeonShiftGateResultV01 Commit(VuldoStartingDungeonShiftGateStateV01& state,
                                              const VuldoStartingDungeonShiftGatePlanV01& plan,
                                              bool destination_map_committed) {
  state.Validate();
  if (state.ActivationCommitted) return Result(state, false, "SHIFT_GATE_ALREADY_COMMITTED");
  if (!destination_map_committed) return Result(state, false, "SHIFT_GATE_DESTINATION_LOAD_NOT_COMMITTED");
  RequireOperation(plan.TransitionId == Identity::TransitionId &&
                       plan.DestinationAlgorithmId == Identity::DestinationAlgorithmId &&
                       plan.HomeProvinceIndex == state.HomeProvinceIndex &&
                       plan.SourceSelector == state.SourceSelector &&
                       plan.PackedDestinationSelector == state.PackedDestinationSelector &&
                       plan.DestinationLocationId == state.DestinationLocationId &&
                       plan.DestinationMapId == state.DestinationMapId &&
                       plan.DestinationArrivalAnchorId == state.DestinationArrivalAnchorId &&
                       plan.ProposedTransactionSequence == 1,
                   "SHIFT_GATE_PLAN_STATE_MISMATCH");
  // These four fields must change together, since `Validate` rejects any mix of them. The sequence
  // goes from 0 to 1 and no further.
  state.ActivationCommitted = true;
  state.StartingDungeonReturnForbidden = true;
  state.CommittedTransitionId = plan.TransitionId;
  state.TransactionSequence = 1;
  state.Validate();
  return Result(state, true, "SHIFT_GATE_COMMITTED");
}

}  // namespace VuldoStartingDungeonShiftGateRuntimeV01
}  // namespace vuldo
