// Diagnostic traces of one map transition at a time: which numbered phase it reached, how long each took,
// and its first failure. The shell begins a trace when the player triggers a transition, the shell and the
// map loader mark phases as entered and passed, and a commit line closes it. The settlement trace follows
// ordinary transitions (building doors, the starting dungeon's gate); the wilderness trace follows crossings
// between a settlement and its wilderness windows. The loader marks both at its common phases; only the one
// begun for the transition is active and writes to the log.
//
// A trace only logs and never fails. Each lives in the content context (`Current`) and reads the clock it
// was given; milliseconds are rounded half away from zero.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/time/clock.h"

namespace vuldo {

namespace detail {

// What both traces keep of the transition they follow.
class TransitionTraceCore {
 public:
  explicit TransitionTraceCore(std::shared_ptr<const MonotonicClock> clock);

  bool Active() const;
  std::string CurrentPhase() const;
  std::string FirstFailure() const;
  std::set<std::string> PassedPhases() const;

 protected:
  // Called with the lock held.
  void Start();
  void Enter(std::string_view phase, std::string_view log_prefix);
  void Pass(std::string_view phase, std::string_view log_prefix);
  // Stores and logs the record and ends the trace; false when it is inactive or already failed.
  bool RecordFailure(const std::string& record);
  std::int64_t TotalMilliseconds() const;

  mutable std::mutex gate_;
  bool active_ = false;
  std::string current_phase_;
  std::string first_failure_;

 private:
  std::int64_t MillisecondsSince(std::chrono::nanoseconds start) const;

  std::shared_ptr<const MonotonicClock> clock_;
  std::set<std::string> passed_;
  std::chrono::nanoseconds transition_start_{0};
  std::chrono::nanoseconds phase_start_{0};
};

// The error's kind name and message, then those of each error that caused it.
std::string ErrorChainText(const Error& error);

}  // namespace detail

class VuldoSettlementTransitionTraceV01 final : public detail::TransitionTraceCore {
 public:
  static constexpr std::string_view Phase01 = "01 SHIFT_GATE_INTERACTION";
  static constexpr std::string_view Phase02 = "02 DESTINATION_IDENTITY_RESOLUTION";
  static constexpr std::string_view Phase03 = "03 DESTINATION_RUNTIME_PROVIDER_RESOLUTION";
  static constexpr std::string_view Phase04 = "04 DESTINATION_MAP_PRODUCT_GENERATION";
  static constexpr std::string_view Phase05 = "05 PRESENTATION_CATALOG_BUILD";
  static constexpr std::string_view Phase06 = "06 POPULATION_CATALOG_BUILD";
  static constexpr std::string_view Phase07 = "07 MAP_GEOMETRY_COMPILE";
  static constexpr std::string_view Phase08 = "08 ENVIRONMENT_COMPILE";
  static constexpr std::string_view Phase09 = "09 POPULATION_COMPILE";
  static constexpr std::string_view Phase10 = "10 DESTINATION_RUNTIME_REGISTRATION";
  static constexpr std::string_view Phase11 = "11 ARRIVAL_POINT_RESOLUTION";
  static constexpr std::string_view Phase12 = "12 PLAYER_PLACEMENT";
  static constexpr std::string_view Phase13 = "13 DESTINATION_ACTIVATION";
  static constexpr std::string_view Phase14 = "14 OLD_MAP_DEACTIVATION";
  static constexpr std::string_view Phase15 = "15 OLD_MAP_UNLOAD";
  static constexpr std::string_view Phase16 = "16 TRANSITION_COMMIT";
  static constexpr std::string_view Phase17 = "17 POST_COMMIT_STABILITY";

  // A null clock is the system's monotonic clock.
  explicit VuldoSettlementTransitionTraceV01(std::shared_ptr<const MonotonicClock> clock = nullptr);
  // The trace of the current content context.
  static VuldoSettlementTransitionTraceV01& Current();

  // Always starts a new trace.
  void Begin(std::string_view source_map_id);
  // Whether or not a trace is active.
  void BindDestination(std::string_view destination_map_id);
  void Enter(std::string_view phase);
  void Pass(std::string_view phase);
  // Only the first failure of a transition is recorded; it ends the trace.
  void Fail(const Error& error, bool rollback_requested);
  void Complete();

  std::string SourceMapId() const;
  std::string DestinationMapId() const;

 private:
  std::string source_map_id_;
  std::string destination_map_id_;
};

class VuldoWildernessTransitionTraceV01 final : public detail::TransitionTraceCore {
 public:
  static constexpr std::string_view Phase01 = "01 ROUTE_INTERACTION";
  static constexpr std::string_view Phase02 = "02 SOURCE_LOCATION_RESOLUTION";
  static constexpr std::string_view Phase03 = "03 EXIT_OR_RETURN_PLAN";
  static constexpr std::string_view Phase04 = "04 SOURCE_SESSION_VALIDATION";
  static constexpr std::string_view Phase05 = "05 WINDOW_PRODUCT_COMPILE";
  static constexpr std::string_view Phase06 = "06 PRESENTATION_CLOSURE_BUILD";
  static constexpr std::string_view Phase07 = "07 PRISM_GEOMETRY_PREPARATION";
  static constexpr std::string_view Phase08 = "08 ENVIRONMENT_PREPARATION";
  static constexpr std::string_view Phase09 = "09 POPULATION_PREPARATION";
  static constexpr std::string_view Phase10 = "10 RUNTIME_BINDING_VALIDATION";
  static constexpr std::string_view Phase11 = "11 ARRIVAL_RESOLUTION";
  static constexpr std::string_view Phase12 = "12 DESTINATION_COMMIT";
  static constexpr std::string_view Phase13 = "13 STREAMING_RUNTIME_BIND";
  static constexpr std::string_view Phase14 = "14 RETURN_CONTEXT_COMMIT";
  static constexpr std::string_view Phase15 = "15 NEIGHBOR_PREWARM";
  static constexpr std::string_view Phase16 = "16 POST_COMMIT_STABILITY";
  static constexpr std::int32_t UnboundBlock = INT32_MIN;

  explicit VuldoWildernessTransitionTraceV01(std::shared_ptr<const MonotonicClock> clock = nullptr);
  static VuldoWildernessTransitionTraceV01& Current();

  // Continues a trace already active for the same source map and direction; otherwise starts a new one.
  // `direction` is "SettlementToWilderness" or "WildernessToSettlement".
  void Begin(std::string_view source_map_id, std::string_view source_location_id, std::string_view direction);
  void BindDestination(std::string_view destination_location_id, std::int32_t block_x, std::int32_t block_y);
  void Enter(std::string_view phase);
  void Pass(std::string_view phase);
  // `dependency` names what failed: "DESTINATION_PREFLIGHT", "DESTINATION_COMMIT", "WILDERNESS_PREPARATION"
  // or the neighbour window whose prewarm failed.
  void Fail(const Error& error, bool rollback_requested, bool source_remained_authoritative,
            std::string_view dependency);
  void Complete();

  std::string SourceMapId() const;
  std::string SourceLocationId() const;
  std::string DestinationLocationId() const;
  std::int32_t WindowBlockX() const;
  std::int32_t WindowBlockY() const;
  std::string Direction() const;

 private:
  std::string source_map_id_;
  std::string source_location_id_;
  std::string destination_location_id_;
  std::int32_t block_x_ = 0;
  std::int32_t block_y_ = 0;
  std::string direction_;
};

}  // namespace vuldo
