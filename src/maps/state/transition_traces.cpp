/*
 * Follows a map transition from phase to phase and reports it to the log. The core keeps the
 * current phase, the passed phases, the first failure and the start times, while the two trace
 * classes add the ids of the places involved and take the lock around the core's steps. Begin
 * opens a trace, Enter and Pass log while it is active, and Fail or Complete closes it. The
 * recorded values stay readable after closing, until a new trace starts.
 */
#include "maps/state/transition_traces.h"

#include <cmath>

#include <fmt/format.h>

#include "base/log/log.h"
#include "content/context.h"

namespace vuldo {
namespace detail {
namespace {

std::string_view YesNo(bool value) { return value ? "YES" : "NO"; }

// Gives the direct cause only; deeper causes appear in ErrorChainText, which follows the links to
// the end.
std::string InnerText(const Error& error) {
  if (!error.Inner()) return "NONE";
  return std::string(ErrorKindName(error.Inner()->Kind())) + ":" + error.Inner()->Message();
}

}  // namespace

std::string ErrorChainText(const Error& error) {
  std::string text;
  // Starts at the error itself and walks towards the root cause, so an error A caused by B reads
  // "A: message <- B: message".
  for (const Error* link = &error; link != nullptr; link = link->Inner().get()) {
    if (!text.empty()) text += " <- ";
    text += fmt::format("{}: {}", ErrorKindName(link->Kind()), link->Message());
  }
  return text;
}

// After this clock_ is never null, which is why the time methods use it unchecked.
TransitionTraceCore::TransitionTraceCore(std::shared_ptr<const MonotonicClock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<const SystemMonotonicClock>()) {}

// The public readers take gate_ themselves. A std::mutex cannot be locked twice by one thread, so
// code already holding it must read the fields directly, as Complete does with active_.
bool TransitionTraceCore::Active() const {
  const std::lock_guard lock(gate_);
  return active_;
}

std::string TransitionTraceCore::CurrentPhase() const {
  const std::lock_guard lock(gate_);
  return current_phase_;
}

std::string TransitionTraceCore::FirstFailure() const {
  const std::lock_guard lock(gate_);
  return first_failure_;
}

// Hands out a copy, so the caller can walk the set without the lock while phases go on being
// added.
std::set<std::string> TransitionTraceCore::PassedPhases() const {
  const std::lock_guard lock(gate_);
  return passed_;
}

void TransitionTraceCore::Start() {
  active_ = true;
  current_phase_.clear();
  first_failure_.clear();
  passed_.clear();
  // Both times begin at the same instant, so a Pass that comes before any Enter is measured from
  // the start of the transition.
  transition_start_ = phase_start_ = clock_->Now();
}

void TransitionTraceCore::Enter(std::string_view phase, std::string_view log_prefix) {
  // An inactive trace keeps its last phase, so the phase in which a failure happened can still be
  // read afterwards.
  if (!active_) return;
  current_phase_ = phase;
  phase_start_ = clock_->Now();
  LogInformation(fmt::format("{}{}", log_prefix, phase));
}

// The elapsed time runs from the latest Enter, whichever phase that named. With a start at 0 ms,
// an Enter at 100 and a Pass at 350, the line says elapsed_ms=250 total_ms=350. Passing a phase
// twice logs twice but stores it once.
void TransitionTraceCore::Pass(std::string_view phase, std::string_view log_prefix) {
  if (!active_) return;
  passed_.insert(std::string(phase));
  LogInformation(fmt::format("{}{} elapsed_ms={} total_ms={}", log_prefix, phase,
                             MillisecondsSince(phase_start_), TotalMilliseconds()));
}

bool TransitionTraceCore::RecordFailure(const std::string& record) {
  // The stored text doubles as the "already failed" mark, so a record must not be empty.
  if (!active_ || !first_failure_.empty()) return false;
  first_failure_ = record;
  LogError(record);
  active_ = false;
  return true;
}

std::int64_t TransitionTraceCore::TotalMilliseconds() const { return MillisecondsSince(transition_start_); }

std::int64_t TransitionTraceCore::MillisecondsSince(std::chrono::nanoseconds start) const {
  // Counts in fractions of a millisecond first, so that the rounding has something to work on:
  // 1,500,000 ns is 1.5 and becomes 2, where a whole-number cast would cut it to 1.
  const double milliseconds = std::chrono::duration<double, std::milli>(clock_->Now() - start).count();
  return std::llround(milliseconds);
}

}  // namespace detail

namespace {

std::string FailureStack(const Error& error) { return detail::ErrorChainText(error); }

}  // namespace

VuldoSettlementTransitionTraceV01::VuldoSettlementTransitionTraceV01(
    std::shared_ptr<const MonotonicClock> clock)
    : TransitionTraceCore(std::move(clock)) {}

VuldoSettlementTransitionTraceV01& VuldoSettlementTransitionTraceV01::Current() {
  return VuldoContentContext::Current().Slot<VuldoSettlementTransitionTraceV01>();
}

// A trace still active is replaced without a commit or failure line. Clearing the destination
// keeps the previous transition's map out of a failure logged before BindDestination.
void VuldoSettlementTransitionTraceV01::Begin(std::string_view source_map_id) {
  const std::lock_guard lock(gate_);
  Start();
  source_map_id_ = source_map_id;
  destination_map_id_.clear();
}

// Has to come after Begin, which would clear the id again.
void VuldoSettlementTransitionTraceV01::BindDestination(std::string_view destination_map_id) {
  const std::lock_guard lock(gate_);
  destination_map_id_ = destination_map_id;
}

void VuldoSettlementTransitionTraceV01::Enter(std::string_view phase) {
  const std::lock_guard lock(gate_);
  // The class name is needed to reach the core's two-argument version, which this method hides.
  // The core takes no lock itself and relies on the one held here.
  TransitionTraceCore::Enter(phase, "SHIFT_TRANSITION_PHASE_ENTER:");
}

void VuldoSettlementTransitionTraceV01::Pass(std::string_view phase) {
  const std::lock_guard lock(gate_);
  TransitionTraceCore::Pass(phase, "SHIFT_TRANSITION_PHASE_PASS:");
}

// The record is built before RecordFailure decides whether to keep it, so a later or inactive
// failure costs the formatting but changes nothing. The rollback flag is only reported; no
// rollback is started here.
void VuldoSettlementTransitionTraceV01::Fail(const Error& error, bool rollback_requested) {
  const std::lock_guard lock(gate_);
  RecordFailure(fmt::format(
      "VULDO_TRANSITION_FIRST_FAILURE\nsource_map={}\ndestination_map={}\nphase={}\nexception_type={}\n"
      "exception_message={}\ninner_exception={}\nstack={}\nrollback_requested={}",
      source_map_id_, destination_map_id_, current_phase_, ErrorKindName(error.Kind()), error.Message(),
      detail::InnerText(error), FailureStack(error), detail::YesNo(rollback_requested)));
}

void VuldoSettlementTransitionTraceV01::Complete() {
  const std::lock_guard lock(gate_);
  // Fail has already made the trace inactive, so a Complete that follows it logs no commit for a
  // failed transition.
  if (!active_) return;
  LogInformation(fmt::format("VULDO_TRANSITION_COMMIT source_map={} destination_map={} total_ms={}",
                             source_map_id_, destination_map_id_, TotalMilliseconds()));
  active_ = false;
}

std::string VuldoSettlementTransitionTraceV01::SourceMapId() const {
  const std::lock_guard lock(gate_);
  return source_map_id_;
}

std::string VuldoSettlementTransitionTraceV01::DestinationMapId() const {
  const std::lock_guard lock(gate_);
  return destination_map_id_;
}

VuldoWildernessTransitionTraceV01::VuldoWildernessTransitionTraceV01(
    std::shared_ptr<const MonotonicClock> clock)
    : TransitionTraceCore(std::move(clock)) {}

VuldoWildernessTransitionTraceV01& VuldoWildernessTransitionTraceV01::Current() {
  return VuldoContentContext::Current().Slot<VuldoWildernessTransitionTraceV01>();
}

void VuldoWildernessTransitionTraceV01::Begin(std::string_view source_map_id,
                                              std::string_view source_location_id,
                                              std::string_view direction) {
  const std::lock_guard lock(gate_);
  // A repeated Begin for the same crossing keeps the phases, the times and the source location
  // first given, even if source_location_id now differs. A changed direction starts over, and so
  // does a trace that has been closed.
  if (active_ && source_map_id_ == source_map_id && direction_ == direction) return;
  Start();
  source_map_id_ = source_map_id;
  source_location_id_ = source_location_id;
  direction_ = direction;
  destination_location_id_.clear();
  // Marks the window as not yet known: a failure before BindDestination logs
  // window_bx=-2147483648, which cannot be mistaken for block 0.
  block_x_ = block_y_ = UnboundBlock;
}

void VuldoWildernessTransitionTraceV01::BindDestination(std::string_view destination_location_id,
                                                        std::int32_t block_x, std::int32_t block_y) {
  // Stores the target even when no trace is active; a Begin that starts a new trace resets all
  // three values.
  const std::lock_guard lock(gate_);
  destination_location_id_ = destination_location_id;
  block_x_ = block_x;
  block_y_ = block_y;
}

void VuldoWildernessTransitionTraceV01::Enter(std::string_view phase) {
  const std::lock_guard lock(gate_);
  TransitionTraceCore::Enter(phase, "WILDERNESS_TRANSITION_PHASE_ENTER:");
}

void VuldoWildernessTransitionTraceV01::Pass(std::string_view phase) {
  const std::lock_guard lock(gate_);
  TransitionTraceCore::Pass(phase, "WILDERNESS_TRANSITION_PHASE_PASS:");
}

void VuldoWildernessTransitionTraceV01::Fail(const Error& error, bool rollback_requested,
                                             bool source_remained_authoritative,
                                             std::string_view dependency) {
  const std::lock_guard lock(gate_);
  // The arguments fill the placeholders by position, so a field added or moved in the text needs
  // the same change in the list below it. Both flags are the caller's statements and are written
  // out unchecked.
  RecordFailure(fmt::format(
      "VULDO_WILDERNESS_TRANSITION_FIRST_FAILURE\nsource_map={}\nsource_location={}\ndestination_location={}"
      "\n"
      "window_bx={}\nwindow_by={}\ndirection={}\nphase={}\ndependency={}\nexception_type={}\nexception_"
      "message={}\n"
      "inner_exception={}\nrollback_requested={}\nsource_remained_authoritative={}\nstack={}",
      source_map_id_, source_location_id_, destination_location_id_, block_x_, block_y_, direction_,
      current_phase_, dependency, ErrorKindName(error.Kind()), error.Message(), detail::InnerText(error),
      detail::YesNo(rollback_requested), detail::YesNo(source_remained_authoritative), FailureStack(error)));
}

// Closes the trace with the total time since Begin started it. Closing also means that the next
// Begin starts afresh, even for the same map and direction.
void VuldoWildernessTransitionTraceV01::Complete() {
  const std::lock_guard lock(gate_);
  if (!active_) return;
  LogInformation(
      fmt::format("VULDO_WILDERNESS_TRANSITION_COMMIT source_map={} destination_location={} window_bx={} "
                  "window_by={} total_ms={}",
                  source_map_id_, destination_location_id_, block_x_, block_y_, TotalMilliseconds()));
  active_ = false;
}

std::string VuldoWildernessTransitionTraceV01::SourceMapId() const {
  const std::lock_guard lock(gate_);
  return source_map_id_;
}

std::string VuldoWildernessTransitionTraceV01::SourceLocationId() const {
  const std::lock_guard lock(gate_);
  return source_location_id_;
}

std::string VuldoWildernessTransitionTraceV01::DestinationLocationId() const {
  const std::lock_guard lock(gate_);
  return destination_location_id_;
}

// Gives 0 before the first Begin, UnboundBlock from then until a destination is bound, and the
// bound block afterwards, also once the trace has closed.
std::int32_t VuldoWildernessTransitionTraceV01::WindowBlockX() const {
  const std::lock_guard lock(gate_);
  return block_x_;
}

std::int32_t VuldoWildernessTransitionTraceV01::WindowBlockY() const {
  const std::lock_guard lock(gate_);
  return block_y_;
}

std::string VuldoWildernessTransitionTraceV01::Direction() const {
  const std::lock_guard lock(gate_);
  return direction_;
}

}  // namespace vuldo
