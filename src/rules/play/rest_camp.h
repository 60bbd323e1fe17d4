// Resting and camping, hour by hour: each hour applies one step of the recovery rules, advances the timed
// effects and the rest's clock by 60 minutes, and then asks whether a random encounter interrupts. A rest
// that runs its course clears the map's corpses.
//
// `Begin` may refuse at once (cancelled, dead, in a city without a room, enemies near, a bad duration): every
// refusal is a completed sequence with its outcome and message, never an error. The rest panel advances an
// open sequence one hour at a time; `Execute` runs it to its end. The sequence keeps references to the
// registry, the character and the map state, which must outlive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "rules/play/map_state.h"
#include "rules/play/rest_camp_state.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

class VuldoRestCampSequenceV01 {
 public:
  VuldoRestCampSequenceV01(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                           VuldoStartingDungeonStateV01& dungeon, VuldoRestCampRequestV02 request);

  bool IsComplete() const { return result_.has_value(); }
  std::int32_t CompletedHours() const { return completed_hours_; }
  std::int32_t RequestedRecoveryHours() const { return requested_recovery_hours_; }
  const std::optional<VuldoRestCampResultV02>& Result() const { return result_; }

  // Rests at most one hour. On a complete sequence it is the invalid-operation error
  // "REST_SEQUENCE_ALREADY_COMPLETE".
  VuldoRestCampStepV01 AdvanceHour();
  VuldoRestCampResultV02 RunToCompletion();

 private:
  // The checks before the first hour; the first that applies completes the sequence.
  void RefuseAtBegin();
  bool DeathCheck();
  void CopyVitalsToPlayer();
  void CompleteSuccessfully();
  void Complete(VuldoRestOutcomeV02 outcome, bool executed, std::string message,
                std::optional<std::int32_t> interruption_hour = std::nullopt,
                std::vector<std::string> removed_corpses = {});

  const VuldoGlobalRpgRegistryV01& registry_;
  VuldoGlobalRpgStateV01& rpg_;
  VuldoStartingDungeonStateV01& dungeon_;
  VuldoRestCampRequestV02 request_;
  std::int64_t starting_world_minutes_;
  std::int32_t starting_health_;
  std::int32_t starting_magicka_;
  std::int32_t starting_fatigue_;
  std::int32_t requested_recovery_hours_;
  std::int32_t completed_hours_ = 0;
  std::optional<VuldoRestCampResultV02> result_;
};

namespace VuldoRestCampRuntimeV02 {

inline constexpr std::uint16_t RecoveryTicksPerHour = 1;
inline constexpr std::int32_t MinutesPerHour = 60;
// A rest until fully healed ends after this many hours at the latest.
inline constexpr std::int32_t MaximumFullRecoveryHours = 240;
// The refusal of a camp's hours outside 1 to 24, which the rest panel also gives for hours it cannot take.
inline constexpr std::string_view InvalidDurationMessage = "Choose a rest duration.";

VuldoRestCampSequenceV01 Begin(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                               VuldoStartingDungeonStateV01& dungeon, const VuldoRestCampRequestV02& request);
VuldoRestCampResultV02 Execute(const VuldoGlobalRpgRegistryV01& registry, VuldoGlobalRpgStateV01& rpg,
                               VuldoStartingDungeonStateV01& dungeon, const VuldoRestCampRequestV02& request);

}  // namespace VuldoRestCampRuntimeV02

}  // namespace vuldo
