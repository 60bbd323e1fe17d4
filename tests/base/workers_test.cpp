#include "base/workers/worker_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <latch>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"
#include "support/error_matchers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vuldo {
namespace {

using ::testing::ElementsAre;

// Holds one worker busy until released, so that later tasks stay queued.
class Blocker {
 public:
  explicit Blocker(WorkerPool& pool)
      : task_(pool.Run([future = release_.get_future().share()] { future.wait(); })) {}
  ~Blocker() { Release(); }
  void Release() {
    if (!released_.exchange(true)) release_.set_value();
  }

 private:
  std::promise<void> release_;
  std::atomic<bool> released_{false};
  Task<void> task_;
};

TEST(Workers, RunsWorkAndKeepsItsResultOrError) {
  WorkerPool pool(2);
  const Task<int> sum = pool.Run([] { return 40 + 2; });
  const Task<std::string> text = pool.Run([] { return std::string("KEPT"); });
  const Task<void> failing = pool.Run([] { Throw(ErrorKind::InvalidData, "BROKEN_INPUT:7"); });
  EXPECT_EQ(sum.Get(), 42);
  EXPECT_EQ(text.Get(), "KEPT");
  EXPECT_VULDO_ERROR(failing.Get(), ErrorKind::InvalidData, "BROKEN_INPUT:7");
  EXPECT_TRUE(failing.IsDone());
  EXPECT_NE(failing.Error(), nullptr);
  EXPECT_FALSE(failing.IsCancelled());
  EXPECT_EQ(sum.Error(), nullptr);
  // The error stays for a second reader.
  EXPECT_VULDO_ERROR(failing.Get(), ErrorKind::InvalidData, "BROKEN_INPUT:7");
  // A task dropped at once still hands out a result that outlives it.
  int total = 0;
  for (const int value : pool.Run([] { return std::vector<int>{1, 2, 3}; }).Get()) total += value;
  EXPECT_EQ(total, 6);
}

TEST(Workers, PollingSeesATaskFinish) {
  WorkerPool pool(1);
  Blocker blocker(pool);
  const Task<int> task = pool.Run([] { return 1; });
  EXPECT_FALSE(task.IsDone());
  blocker.Release();
  while (!task.IsDone()) std::this_thread::yield();
  EXPECT_EQ(task.Get(), 1);
}

TEST(Workers, ADroppedTaskDoesNotBlockAndStillRuns) {
  WorkerPool pool(1);
  std::promise<void> release;
  std::atomic<bool> ran{false};
  {
    const Task<void> dropped = pool.Run([future = release.get_future(), &ran]() mutable {
      future.wait();
      ran = true;
    });
  }
  EXPECT_FALSE(ran);
  release.set_value();
  pool.WaitIdle();
  EXPECT_TRUE(ran);
}

TEST(Workers, ACancelledTaskStops) {
  WorkerPool pool(2);
  CancellationSource source;
  std::atomic<int> rounds{0};
  const Task<void> task = pool.Run(source.Token(), [&rounds](const CancellationToken& token) {
    for (;;) {
      token.ThrowIfCancellationRequested();
      ++rounds;
      std::this_thread::yield();
    }
  });
  while (rounds < 10) std::this_thread::yield();
  source.Cancel();
  EXPECT_VULDO_ERROR(task.Get(), ErrorKind::Cancelled, "OPERATION_CANCELLED");
  EXPECT_TRUE(task.IsCancelled());
}

TEST(Workers, ATaskCancelledBeforeItStartsNeverRuns) {
  WorkerPool pool(1);
  Blocker blocker(pool);
  CancellationSource source;
  std::atomic<bool> ran{false};
  const auto input = std::make_shared<int>(1);
  const Task<int> task = pool.Run(source.Token(), [&ran, input] {
    ran = true;
    return *input;
  });
  source.Cancel();
  blocker.Release();
  task.Wait();
  EXPECT_TRUE(task.IsCancelled());
  EXPECT_FALSE(ran);
  // What the work captured is let go although the task is still held.
  EXPECT_EQ(input.use_count(), 1);
}

TEST(Workers, WaitingForAQueuedTaskRunsItOnTheWaitingThread) {
  WorkerPool pool(1);
  Blocker blocker(pool);
  const Task<std::thread::id> task = pool.Run([] { return std::this_thread::get_id(); });
  // The only worker is held, so only this thread can run the task.
  EXPECT_EQ(task.Get(), std::this_thread::get_id());
}

TEST(Workers, NestedWaitsEndOnAPoolOfOneThread) {
  WorkerPool pool(1);
  const Task<int> outer = pool.Run([&pool] {
    const Task<int> inner = pool.Run([&pool] {
      const Task<int> innermost = pool.Run([] { return 1; });
      return innermost.Get() + 10;
    });
    return inner.Get() + 100;
  });
  EXPECT_EQ(outer.Get(), 111);
}

int SumTree(WorkerPool& pool, int depth) {
  if (depth == 0) return 1;
  const Task<int> left = pool.Run([&pool, depth] { return SumTree(pool, depth - 1); });
  const Task<int> right = pool.Run([&pool, depth] { return SumTree(pool, depth - 1); });
  return left.Get() + right.Get();
}

TEST(Workers, ATreeOfWaitingTasksFinishesOnTwoThreads) {
  WorkerPool pool(2);
  EXPECT_EQ(pool.Run([&pool] { return SumTree(pool, 9); }).Get(), 512);
}

TEST(Workers, ContinuationsRunAfterTheirTaskWithItsResultOrError) {
  WorkerPool pool(2);
  const Task<int> first = pool.Run([] { return 20; });
  const Task<std::string> chained =
      first.Then([](const Task<int>& done) { return done.Get() * 2; }).Then([](const Task<int>& done) {
        return std::to_string(done.Get() + 2);
      });
  EXPECT_EQ(chained.Get(), "42");

  const Task<void> failing = pool.Run([] { Throw(ErrorKind::NotSupported, "NO_SUCH_FORMAT"); });
  const Task<bool> observed = failing.Then([](const Task<void>& done) { return done.Error() != nullptr; });
  const Task<int> propagated = failing.Then([](const Task<void>& done) {
    done.Get();
    return 1;
  });
  EXPECT_TRUE(observed.Get());
  EXPECT_VULDO_ERROR(propagated.Get(), ErrorKind::NotSupported, "NO_SUCH_FORMAT");
}

TEST(Workers, WaitingForAContinuationRunsItsWholeChainWhenThePoolIsBusy) {
  WorkerPool pool(1);
  Blocker blocker(pool);
  const Task<int> chain = pool.Run([] { return 1; })
                              .Then([](const Task<int>& done) { return done.Get() + 1; })
                              .Then([](const Task<int>& done) { return done.Get() + 1; });
  EXPECT_EQ(chain.Get(), 3);
}

TEST(Workers, ParallelMapKeepsTheOrderOfItsItems) {
  WorkerPool pool(3);
  std::vector<int> items(1000);
  std::iota(items.begin(), items.end(), 0);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  const std::vector<std::string> results = ParallelMap(pool, items, [&](int item) {
    {
      const std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    return std::to_string(item * item);
  });
  ASSERT_EQ(results.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(results[i], std::to_string(i * i));
  EXPECT_GT(threads.size(), 1u);
  EXPECT_TRUE(ParallelMap(pool, std::vector<int>{}, [](int i) { return i; }).empty());
}

TEST(Workers, ParallelForRunsEveryIndexAndRethrowsTheLowestFailure) {
  WorkerPool pool(3);
  std::vector<std::atomic<int>> visits(200);
  EXPECT_VULDO_ERROR(ParallelFor(pool, visits.size(),
                                 [&](std::size_t i) {
                                   ++visits[i];
                                   if (i == 150 || i == 70)
                                     Throw(ErrorKind::InvalidData, "BAD:" + std::to_string(i));
                                 }),
                     ErrorKind::InvalidData, "BAD:70");
  for (const auto& count : visits) EXPECT_EQ(count.load(), 1);
}

TEST(Workers, ParallelLoopsInsideATaskFinishOnAPoolOfOneThread) {
  WorkerPool pool(1);
  const Task<std::vector<int>> task = pool.Run([&pool] {
    return ParallelMap(pool, std::vector<int>{1, 2, 3}, [](int i) { return i * 10; });
  });
  EXPECT_THAT(task.Get(), ElementsAre(10, 20, 30));
}

TEST(Workers, WaitIdleIncludesContinuationsOfQueuedWork) {
  WorkerPool pool(2);
  std::atomic<int> done{0};
  for (int i = 0; i < 50; ++i) {
    pool.Run([] { std::this_thread::sleep_for(std::chrono::microseconds(50)); })
        .Then([&done](const Task<void>&) { ++done; });
  }
  pool.WaitIdle();
  EXPECT_EQ(done, 50);
}

TEST(Workers, IdleOnlyOnceQueuedAndRunningWorkHasEnded) {
  WorkerPool pool(1);
  EXPECT_TRUE(pool.Idle());
  std::promise<void> started;
  std::promise<void> release;
  auto blocker = std::make_unique<Blocker>(pool);
  const Task<void> task = pool.Run([&started, finish = release.get_future()] {
    started.set_value();
    finish.wait();
  });
  EXPECT_FALSE(pool.Idle());  // queued behind the blocker
  blocker.reset();
  started.get_future().wait();
  EXPECT_FALSE(pool.Idle());  // running, with nothing queued
  release.set_value();
  task.Wait();
  pool.WaitIdle();
  EXPECT_TRUE(pool.Idle());
}

TEST(Workers, DrainFinishesWhatWasGivenThenRefusesMore) {
  auto pool = std::make_unique<WorkerPool>(2);
  std::atomic<int> done{0};
  Task<void> last;
  for (int i = 0; i < 20; ++i) {
    last = pool->Run([&done] {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
      ++done;
    });
  }
  const Task<void> continuation = last.Then([&done](const Task<void>&) { ++done; });
  pool->Drain();
  EXPECT_EQ(done, 21);
  EXPECT_VULDO_ERROR(pool->Run([] {}), ErrorKind::InvalidOperation, "WORKER_POOL_DRAINED");
  EXPECT_VULDO_ERROR(last.Then([](const Task<void>&) {}), ErrorKind::InvalidOperation, "WORKER_POOL_DRAINED");
  pool.reset();
  EXPECT_TRUE(continuation.IsDone());
}

// Counts the threads that ended after touching it.
std::atomic<int> threads_ended{0};
struct ThreadEnd {
  bool Touched = false;
  ~ThreadEnd() {
    if (Touched) ++threads_ended;
  }
};
thread_local ThreadEnd thread_end;

// Runs `count` tasks that each wait until all have started, so that each holds a thread of its own.
void OccupyThreads(WorkerPool& pool, int count) {
  auto started = std::make_shared<std::latch>(count);
  std::vector<Task<void>> tasks;
  for (int i = 0; i < count; ++i) {
    tasks.push_back(pool.Run([started] {
      thread_end.Touched = true;
      started->arrive_and_wait();
    }));
  }
  pool.WaitIdle();
  for (const Task<void>& task : tasks) task.Get();
}

TEST(Workers, RetiredThreadsEndAndFreshOnesTakeTheNextWork) {
  threads_ended = 0;
  WorkerPool pool(3);
  OccupyThreads(pool, 3);
  pool.Retire();
  pool.JoinRetired();
  EXPECT_EQ(threads_ended, 3);
  // The next work starts as many threads as it needs, up to the pool's size.
  OccupyThreads(pool, 3);
  EXPECT_EQ(pool.ThreadCount(), 3u);
  pool.Retire();
  pool.JoinRetired();
  EXPECT_EQ(threads_ended, 6);
  pool.Drain();
  EXPECT_VULDO_ERROR(pool.Run([] {}), ErrorKind::InvalidOperation, "WORKER_POOL_DRAINED");
}

TEST(Workers, RetiringLetsRunningWorkFinishAndQueuedWorkRun) {
  WorkerPool pool(1);
  auto blocker = std::make_unique<Blocker>(pool);
  std::atomic<int> done{0};
  for (int i = 0; i < 3; ++i) (void)pool.Run([&done] { ++done; });
  pool.Retire();
  blocker->Release();
  pool.WaitIdle();  // waits without running the queued tasks itself
  EXPECT_EQ(done, 3);
  blocker.reset();

  // A task may retire its own thread and wait for the retired ones.
  const Task<int> retiring = pool.Run([&pool] {
    pool.Retire();
    pool.JoinRetired();
    return 7;
  });
  pool.WaitIdle();
  EXPECT_EQ(retiring.Get(), 7);
  EXPECT_EQ(pool.Run([] { return 8; }).Get(), 8);
  pool.JoinRetired();
}

// The resident pages among the whole pages from `begin` to `end`, at most 16 MiB apart. It allocates nothing,
// which could change the pool that it looks at.
std::size_t ResidentPages(std::uintptr_t begin, std::uintptr_t end) {
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  begin = (begin + page - 1) / page * page;
  end = end / page * page;
  std::array<unsigned char, 4096> resident{};
  const std::size_t pages = std::min<std::size_t>((end - begin) / page, resident.size());
  if (mincore(reinterpret_cast<void*>(begin), pages * page, resident.data()) != 0) return pages;
  return static_cast<std::size_t>(
      std::count_if(resident.begin(), resident.begin() + pages, [](unsigned char r) { return r & 1; }));
}

TEST(Workers, AThreadOutOfWorkGivesBackTheFreeRoomAtTheTopOfItsPool) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizers' allocator, or no allocator that returns memory";
#endif
#if defined(__GLIBC__)
  // Freeing a large block raises the least free room that makes a pool shrink, unless it is set, as the game
  // sets it; this is the allocator's first figure.
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
#endif
  // 8 MiB of small blocks at the top of the worker's pool, all freed. The allocator keeps freed blocks this
  // small apart until something joins them; a trim then joins them into the free room at the top of the pool,
  // which it leaves alone.
  WorkerPool pool(1);
  const auto task = pool.Run([] {
    std::vector<void*> blocks(std::size_t{8} << 20 >> 6);
    for (void*& block : blocks) {
      block = std::malloc(48);
      std::memset(block, 1, 48);
    }
    const auto [low, high] = std::minmax_element(blocks.begin(), blocks.end());
    const std::pair range{reinterpret_cast<std::uintptr_t>(*low), reinterpret_cast<std::uintptr_t>(*high)};
    for (void* block : blocks) std::free(block);
    return std::pair{range, ResidentPages(range.first, range.second)};
  });
  // Waits without running the task here, which would allocate from this thread's pool.
  pool.WaitIdle();
  const auto [range, resident_when_freed] = task.Get();
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  const std::size_t pages = (range.second - range.first) / static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  ASSERT_GT(resident_when_freed, pages * 9 / 10);
  // The thread, out of work and not retired, gives the room back before it waits for more.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ResidentPages(range.first, range.second) > pages / 4 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_LE(ResidentPages(range.first, range.second), pages / 4);
  EXPECT_EQ(pool.ThreadCount(), 1u);
}

TEST(Workers, APoolRefusesToWaitForItselfFromItsOwnThread) {
  WorkerPool pool(1);
  const Task<void> task = pool.Run([&pool] {
    EXPECT_TRUE(pool.IsWorkerThread());
    pool.WaitIdle();
  });
  EXPECT_VULDO_ERROR(task.Get(), ErrorKind::InvalidOperation, "WORKER_POOL_WAIT_FROM_OWN_THREAD");
  EXPECT_FALSE(pool.IsWorkerThread());
  EXPECT_GE(Workers().ThreadCount(), 2u);
}

}  // namespace
}  // namespace vuldo
