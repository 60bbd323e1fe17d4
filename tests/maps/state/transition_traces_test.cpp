/*
 * Drives the two transition traces with a hand-moved clock and compares the captured log, the
 * passed phases and the failure record. A trace runs from Begin through Enter and Pass to either
 * Complete or Fail; both ends make it inactive, while what it gathered stays readable. Times come
 * from the injected clock, so the expected milliseconds are exact. The last test uses the shared
 * traces behind Current instead.
 */
#include "maps/state/transition_traces.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;
using Settlement = VuldoSettlementTransitionTraceV01;
using Wilderness = VuldoWildernessTransitionTraceV01;

TEST(SettlementTransitionTrace, LogsEachPhaseWithItsTimesAndClosesWithTheCommitLine) {
  const auto clock = std::make_shared<ManualMonotonicClock>();
  Settlement trace(clock);
  testing::LogCapture log;

  // Before Begin the trace is inactive, so both calls must leave the log empty.
  trace.Enter(Settlement::Phase01);
  trace.Pass(Settlement::Phase01);
  EXPECT_TRUE(log.Messages().empty());

  trace.Begin("A");
  clock->Advance(2400us);
  // No phase entered yet: the phase time is the transition time. 2.4 ms rounds to 2.
  trace.Pass(Settlement::Phase01);
  trace.BindDestination("B");
  clock->Advance(1500us);
  trace.Enter(Settlement::Phase04);
  clock->Advance(2500us);
  // 2.5 ms rounds away from zero to 3; 6.4 ms to 6.
  trace.Pass(Settlement::Phase04);
  // 2.4 + 1.5 + 2.5 gives the total of 6.4 ms. Complete closes the trace, so the Pass after it
  // adds neither a line nor a phase.
  trace.Complete();
  trace.Pass(Settlement::Phase05);

  EXPECT_THAT(
      log.Messages(),
      ElementsAre("SHIFT_TRANSITION_PHASE_PASS:01 SHIFT_GATE_INTERACTION elapsed_ms=2 total_ms=2",
                  "SHIFT_TRANSITION_PHASE_ENTER:04 DESTINATION_MAP_PRODUCT_GENERATION",
                  "SHIFT_TRANSITION_PHASE_PASS:04 DESTINATION_MAP_PRODUCT_GENERATION elapsed_ms=3 total_ms=6",
                  "VULDO_TRANSITION_COMMIT source_map=A destination_map=B total_ms=6"));
  EXPECT_FALSE(trace.Active());
  EXPECT_EQ(trace.PassedPhases(),
            (std::set<std::string>{std::string(Settlement::Phase01), std::string(Settlement::Phase04)}));
}

TEST(SettlementTransitionTrace, RecordsOnlyTheFirstFailureWithItsCauseChain) {
  Settlement trace(std::make_shared<ManualMonotonicClock>());
  testing::LogCapture log;
  trace.Begin("A");
  trace.BindDestination("B");
  trace.Enter(Settlement::Phase07);
  Error error(ErrorKind::InvalidOperation, "MAP_LOAD_FAILED");
  error.CausedBy(Error(ErrorKind::InvalidData, "BAD_CELL"));
  // The first Fail writes the record and closes the trace; the second must neither replace the
  // record nor reach the log, or the root cause would be lost. CurrentPhase still names the phase
  // that failed.
  trace.Fail(error, true);
  trace.Fail(Error(ErrorKind::Argument, "LATER"), false);

  const std::string record =
      "VULDO_TRANSITION_FIRST_FAILURE\nsource_map=A\ndestination_map=B\nphase=07 MAP_GEOMETRY_COMPILE\n"
      "exception_type=invalid-operation\nexception_message=MAP_LOAD_FAILED\ninner_exception=invalid-data:BAD_"
      "CELL\n"
      "stack=invalid-operation: MAP_LOAD_FAILED <- invalid-data: BAD_CELL\nrollback_requested=YES";
  EXPECT_EQ(trace.FirstFailure(), record);
  EXPECT_THAT(log.Messages(), ElementsAre("SHIFT_TRANSITION_PHASE_ENTER:07 MAP_GEOMETRY_COMPILE", record));
  EXPECT_FALSE(trace.Active());
  EXPECT_EQ(trace.CurrentPhase(), Settlement::Phase07);
}

TEST(WildernessTransitionTrace, ContinuesARepeatedGateAndReportsUnboundBlocks) {
  const auto clock = std::make_shared<ManualMonotonicClock>();
  Wilderness trace(clock);
  trace.Begin("CITY", "LOC", "SettlementToWilderness");
  clock->Advance(10ms);
  trace.Pass(Wilderness::Phase01);
  // The same map, location and direction continue the running trace: phase 01 stays passed and the
  // start time is kept, which is why phase 02 below reports 10 ms and not 0.
  trace.Begin("CITY", "LOC", "SettlementToWilderness");
  EXPECT_EQ(trace.PassedPhases().size(), 1u);

  testing::LogCapture log;
  trace.Pass(Wilderness::Phase02);
  EXPECT_THAT(
      log.Messages(),
      ElementsAre(
          "WILDERNESS_TRANSITION_PHASE_PASS:02 SOURCE_LOCATION_RESOLUTION elapsed_ms=10 total_ms=10"));

  // Another direction starts a new trace, so the passed phases are cleared. Nothing is entered or
  // bound before Fail, so phase and destination are blank and both window blocks show the lowest
  // 32-bit value.
  trace.Begin("CITY", "LOC", "WildernessToSettlement");
  EXPECT_TRUE(trace.PassedPhases().empty());
  trace.Fail(Error(ErrorKind::InvalidData, "NO_WINDOW"), false, true, "WILDERNESS_PREPARATION");
  EXPECT_EQ(trace.FirstFailure(),
            "VULDO_WILDERNESS_TRANSITION_FIRST_FAILURE\nsource_map=CITY\nsource_location=LOC\ndestination_"
            "location=\n"
            "window_bx=-2147483648\nwindow_by=-2147483648\ndirection=WildernessToSettlement\nphase=\n"
            "dependency=WILDERNESS_PREPARATION\nexception_type=invalid-data\nexception_message=NO_WINDOW\n"
            "inner_exception=NONE\nrollback_requested=NO\nsource_remained_authoritative=YES\n"
            "stack=invalid-data: NO_WINDOW");

  trace.Begin("CITY", "LOC", "SettlementToWilderness");
  trace.BindDestination("LOC", 31, 30);
  trace.Complete();
  EXPECT_THAT(
      log.Messages().back(),
      "VULDO_WILDERNESS_TRANSITION_COMMIT source_map=CITY destination_location=LOC window_bx=31 window_by=30 "
      "total_ms=0");
}

TEST(TransitionTraces, EachContentContextKeepsOneOfEach) {
  Settlement& settlement = Settlement::Current();
  EXPECT_EQ(&Settlement::Current(), &settlement);
  EXPECT_EQ(&Wilderness::Current(), &Wilderness::Current());
  settlement.Begin("A");
  EXPECT_TRUE(Settlement::Current().Active());
  // Current hands out a shared trace, so it is closed here and not left active for whatever uses
  // the same context next.
  settlement.Complete();
}

}  // namespace
}  // namespace vuldo
