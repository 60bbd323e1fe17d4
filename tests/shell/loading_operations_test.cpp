/*
 * Checks that one queued action at a time waits for its caption to be painted, then runs once from
 * Pump; the order is Queue, MarkPainted, Pump.
 */
#include "shell/loading_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"

namespace vuldo {
namespace {

TEST(LoadingOperations, RunsOnceTheCaptionWasPaintedAndRefusesASecondMeanwhile) {
  LoadingOperations operations;
  std::vector<std::string> ran;
  ASSERT_TRUE(operations.Queue("Preparing game", [&] { ran.push_back("first"); }));
  // The refused action is dropped, not kept for later: only "first" ever runs.
  EXPECT_FALSE(operations.Queue("Loading", [&] { ran.push_back("second"); }));
  EXPECT_EQ(operations.Caption(), "Preparing game");
  // Pumping before the paint runs nothing and keeps the operation.
  EXPECT_FALSE(operations.Pump());
  operations.MarkPainted();
  EXPECT_TRUE(operations.Pump());
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  EXPECT_FALSE(operations.Pending());
  EXPECT_FALSE(operations.Pump());
}

TEST(LoadingOperations, AnActionMayQueueTheNextAndAFailureStillClears) {
  LoadingOperations operations;
  int second = 0;
  // Queuing from inside a running action works only because its slot is already free by then.
  operations.Queue("One", [&] { operations.Queue("Two", [&] { ++second; }); });
  operations.MarkPainted();
  operations.Pump();
  EXPECT_EQ(operations.Caption(), "Two");
  // The caption of the new operation was not painted yet.
  EXPECT_FALSE(operations.Pump());
  operations.MarkPainted();
  operations.Pump();
  EXPECT_EQ(second, 1);

  operations.Queue("Broken", [] { Throw(ErrorKind::InvalidData, "SAVE_BROKEN"); });
  operations.MarkPainted();
  // The error passes through Pump to the caller, and the slot is still emptied.
  EXPECT_THROW(operations.Pump(), Error);
  EXPECT_FALSE(operations.Pending());
}

TEST(LoadingOperations, AResetDropsThePendingOperation) {
  LoadingOperations operations;
  bool ran = false;
  operations.Queue("Loading", [&] { ran = true; });
  operations.MarkPainted();
  // The paint was already marked, so only the reset can keep the action from running.
  operations.ResetForSession();
  EXPECT_FALSE(operations.Pump());
  EXPECT_FALSE(ran);
  // A paint before anything was queued does not count for the next one.
  operations.MarkPainted();
  operations.Queue("Again", [&] { ran = true; });
  EXPECT_FALSE(operations.Pump());
}

}  // namespace
}  // namespace vuldo
