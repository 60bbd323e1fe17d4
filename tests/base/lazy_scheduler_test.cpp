#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "base/workers/lazy_scheduler.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Scheduler = VuldoLazyAudioMaterializationSchedulerV01;

// Waits up to two seconds for `done`.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(LazySchedulerTest, RunsTwoAtOnceAndTheThirdWhenOneEnds) {
  std::atomic<int> running = 0;
  std::atomic<int> most = 0;
  std::promise<void> release_first;
  std::shared_future<void> first = release_first.get_future().share();
  std::promise<void> release_rest;
  std::shared_future<void> rest = release_rest.get_future().share();
  const auto work = [&](std::shared_future<void> gate, int value) {
    return [&, gate, value] {
      most = std::max(most.load(), ++running);
      gate.wait();
      --running;
      return value;
    };
  };
  Task<int> a = Scheduler::Schedule(work(first, 1));
  Task<int> b = Scheduler::Schedule(work(rest, 2));
  Task<int> c = Scheduler::Schedule(work(rest, 3));
  ASSERT_TRUE(Eventually([&] { return running == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(running, 2);
  EXPECT_FALSE(c.IsDone());
  release_first.set_value();
  EXPECT_EQ(a.Get(), 1);
  release_rest.set_value();
  EXPECT_EQ(b.Get() + c.Get(), 5);
  EXPECT_EQ(most, 2);
}

TEST(LazySchedulerTest, FailuresAndCancellationsReleaseTheirSlots) {
  Task<int> failing = Scheduler::Schedule([]() -> int { throw Error(ErrorKind::InvalidData, "BROKEN"); });
  EXPECT_VULDO_ERROR(failing.Get(), ErrorKind::InvalidData, "BROKEN");

  CancellationSource before;
  before.Cancel();
  std::atomic<bool> ran = false;
  Task<int> skipped = Scheduler::Schedule(
      [&](const CancellationToken&) {
        ran = true;
        return 1;
      },
      before.Token());
  skipped.Wait();
  EXPECT_TRUE(skipped.IsCancelled());
  EXPECT_FALSE(ran);

  CancellationSource during;
  std::promise<void> started;
  Task<int> ignored = Scheduler::Schedule(
      [&](const CancellationToken&) {
        started.set_value();
        while (!during.IsCancellationRequested()) std::this_thread::yield();
        return 7;
      },
      during.Token());
  started.get_future().wait();
  during.Cancel();
  ignored.Wait();
  EXPECT_TRUE(ignored.IsCancelled());

  // Both slots are free again: two operations that wait for each other finish.
  std::promise<void> one;
  std::promise<void> two;
  Task<int> x = Scheduler::Schedule([&] {
    one.set_value();
    two.get_future().wait();
    return 1;
  });
  Task<int> y = Scheduler::Schedule([&] {
    two.set_value();
    one.get_future().wait();
    return 2;
  });
  EXPECT_EQ(x.Get() + y.Get(), 3);
}

TEST(LazySchedulerTest, NullOperationsFailAtOnceOrInTheirTask) {
  EXPECT_VULDO_ERROR(Scheduler::Schedule(std::function<int()>{}), ErrorKind::ArgumentNull, "ARGUMENT_NULL");
  Task<int> task = Scheduler::Schedule(std::function<int(const CancellationToken&)>{}, CancellationToken{});
  EXPECT_VULDO_ERROR(task.Get(), ErrorKind::ArgumentNull, "ARGUMENT_NULL");
}

}  // namespace
}  // namespace vuldo
