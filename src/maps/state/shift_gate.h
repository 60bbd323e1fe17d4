// The starting dungeon's one exit: a gate that sends the player to a location of the home province, drawn
// once when the character is made and kept in the save so that it never changes.
//
// Uninitialized, then `Preselect` (one draw of the classic generator), then `ResolvePlan` when the player
// uses the gate, then `Commit` once the destination map has loaded. There is no way back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoRpgRngV01;
class VuldoWorldLocationRegistryV02;

namespace VuldoStartingDungeonShiftGateIdentityV01 {

inline constexpr std::string_view TransitionId =
    "VULDO-MAP-STARTING-DUNGEON-0001:L000:transition:dungeon-exit:46:48";
inline constexpr std::string_view DestinationAlgorithmId =
    "VULDO-STARTING-DUNGEON-SHIFT-GATE-HOMELAND-DESTINATION-V01";
inline constexpr std::string_view SourceVisual = "GATE.IMG";
inline constexpr std::string_view SourceMap = "START.MIF";
inline constexpr std::string_view SourceInfo = "START.INF";

// Selector + 32 * province: bits 5-7 the province (0..7), bits 0-4 the slot (0..31).
std::int32_t PackDestinationSelector(std::int32_t home_province_index, std::int32_t source_selector);
std::int32_t ValidatePackedSelector(std::int32_t packed_selector);
std::int32_t HomeProvinceFromPackedSelector(std::int32_t packed_selector);
std::int32_t SourceSlotFromPackedSelector(std::int32_t packed_selector);
// "VULDO-LOCATION-P03-S07", "VULDO-MAP-LOCATION-P03-S07" and
// "VULDO-MAP-LOCATION-P03-S07:arrival:WORLD_TRAVEL".
std::string LocationId(std::int32_t home_province_index, std::int32_t source_selector);
std::string MapId(std::int32_t home_province_index, std::int32_t source_selector);
std::string ArrivalAnchorId(std::int32_t home_province_index, std::int32_t source_selector);

}  // namespace VuldoStartingDungeonShiftGateIdentityV01

struct VuldoStartingDungeonShiftGateStateV01 {
  static constexpr std::string_view RequiredSchema = "VULDO_STARTING_DUNGEON_SHIFT_GATE_STATE_V01";

  std::string SchemaId = std::string(RequiredSchema);
  bool DestinationPreselected = false;
  std::int32_t HomeProvinceIndex = -1;
  std::int32_t SourceSelector = -1;
  std::int32_t PackedDestinationSelector = -1;
  std::string DestinationLocationId;
  std::string DestinationMapId;
  std::string DestinationArrivalAnchorId;
  // The generator around the draw; recorded, never compared.
  std::uint32_t RngPrestate = 0;
  std::uint32_t RngPoststate = 0;
  std::uint64_t RngConsumptionBeforeSelection = 0;
  std::uint64_t RngConsumptionAfterSelection = 0;
  bool ActivationCommitted = false;
  // Set with the commit: the starting dungeon is not entered again.
  bool StartingDungeonReturnForbidden = false;
  std::string CommittedTransitionId;
  std::int64_t TransactionSequence = 0;

  bool operator==(const VuldoStartingDungeonShiftGateStateV01&) const = default;

  void Validate() const;
};
VULDO_FIELDS(VuldoStartingDungeonShiftGateStateV01, SchemaId, DestinationPreselected, HomeProvinceIndex,
             SourceSelector, PackedDestinationSelector, DestinationLocationId, DestinationMapId,
             DestinationArrivalAnchorId, RngPrestate, RngPoststate, RngConsumptionBeforeSelection,
             RngConsumptionAfterSelection, ActivationCommitted, StartingDungeonReturnForbidden,
             CommittedTransitionId, TransactionSequence)

struct VuldoStartingDungeonShiftGatePlanV01 {
  std::string TransitionId;
  std::string DestinationAlgorithmId;
  std::int32_t HomeProvinceIndex = 0;
  std::int32_t SourceSelector = 0;
  std::int32_t PackedDestinationSelector = 0;
  std::string DestinationLocationId;
  std::string DestinationMapId;
  std::string DestinationArrivalAnchorId;
  // The destination's classic name, shown on arrival.
  std::string DestinationSourceName;
  std::int64_t ProposedTransactionSequence = 1;
  bool operator==(const VuldoStartingDungeonShiftGatePlanV01&) const = default;
};

struct VuldoStartingDungeonShiftGateResultV01 {
  bool Committed = false;
  std::string Code;
  std::string DestinationLocationId;
  std::string DestinationMapId;
  std::string DestinationArrivalAnchorId;
  std::int64_t TransactionSequence = 0;
  bool operator==(const VuldoStartingDungeonShiftGateResultV01&) const = default;
};

namespace VuldoStartingDungeonShiftGateRuntimeV01 {

// Draws the destination for race `race_id` (0..7) from `rng` once; a state already drawn for the race is
// returned untouched.
VuldoStartingDungeonShiftGateStateV01 Preselect(std::int32_t race_id, VuldoRpgRngV01& rng,
                                                VuldoStartingDungeonShiftGateStateV01 state = {});
VuldoStartingDungeonShiftGatePlanV01 ResolvePlan(const VuldoStartingDungeonShiftGateStateV01& state,
                                                 const VuldoWorldLocationRegistryV02& registry,
                                                 std::string_view transition_id);
VuldoStartingDungeonShiftGateResultV01 Commit(VuldoStartingDungeonShiftGateStateV01& state,
                                              const VuldoStartingDungeonShiftGatePlanV01& plan,
                                              bool destination_map_committed);

}  // namespace VuldoStartingDungeonShiftGateRuntimeV01

}  // namespace vuldo
