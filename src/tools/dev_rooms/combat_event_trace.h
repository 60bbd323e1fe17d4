// The ordered trace of the combat chamber's scenario: one record for each step, with the draw it consumed,
// the formula that ran and the health, death and removal state around it.
//
// The JSON form of a record is written by hand and its bytes are the contract: the chamber replays a
// scenario from its seed and compares two traces byte for byte. A tab is not escaped, generator states are
// quoted "0x" and eight upper-case hex digits, and absent numbers are the bare word null.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuldo {

// The event types a scenario writes.
namespace CombatEventTypes {
inline constexpr const char* ScenarioInitialized = "SCENARIO_INITIALIZED";
inline constexpr const char* AttackRequested = "ATTACK_REQUESTED";
inline constexpr const char* AttackEligibilityChecked = "ATTACK_ELIGIBILITY_CHECKED";
inline constexpr const char* HitRollConsumed = "HIT_ROLL_CONSUMED";
inline constexpr const char* HitResolved = "HIT_RESOLVED";
inline constexpr const char* DamageRollConsumed = "DAMAGE_ROLL_CONSUMED";
inline constexpr const char* ArmorApplied = "ARMOR_APPLIED";
inline constexpr const char* DamageApplied = "DAMAGE_APPLIED";
inline constexpr const char* DeathResolved = "DEATH_RESOLVED";
inline constexpr const char* ActorRemoved = "ACTOR_REMOVED";
inline constexpr const char* ScenarioReset = "SCENARIO_RESET";
}  // namespace CombatEventTypes

struct CombatEventRecord {
  std::string ScenarioId;
  // The scenario id, "-SEED-" and the seed in eight upper-case hex digits.
  std::string RunId;
  // 1-based position in its trace.
  std::int32_t EventSequence = 0;
  std::int32_t SimulationTick = 0;
  std::string EventType;
  std::string ActorId;
  std::string TargetId;
  // The command's text form, or "INITIALIZE" or "RESET_SCENARIO".
  std::string Command;
  std::optional<std::uint32_t> RngStateBefore;
  // The 16-bit draw.
  std::optional<std::int32_t> RngValueConsumed;
  // For a reset: the seed the generator returns to.
  std::optional<std::uint32_t> RngStateAfter;
  std::string FormulaIdentifier;
  // key=value pairs joined by ";" where the rule has several.
  std::string FormulaInputs;
  std::string FormulaOutput;
  std::optional<std::int32_t> HealthBefore;
  std::optional<std::int32_t> HealthAfter;
  // The scenario enemy's flags when the record was made.
  bool DeathState = false;
  bool RemovalState = false;
  std::string AuthorityReference;

  bool operator==(const CombatEventRecord&) const = default;

  // One line of JSON, without whitespace, members in field order.
  std::string ToJson() const;
};

// The records in the order they were added. The trace shares each record with whoever added it, so a later
// change to the record shows in the trace.
class CombatEventTrace {
 public:
  const std::vector<std::shared_ptr<CombatEventRecord>>& Events() const { return events_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(events_.size()); }
  void Add(std::shared_ptr<CombatEventRecord> record);

  // Every record's JSON, each ended by a line feed; the empty text for an empty trace.
  std::string ToJsonLines() const;

 private:
  std::vector<std::shared_ptr<CombatEventRecord>> events_;
};

}  // namespace vuldo
