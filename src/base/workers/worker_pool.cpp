#include "base/workers/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/error.h"

#if defined(__GLIBC__)
#include <cstdlib>
#endif

namespace vuldo {
namespace detail {
namespace {

// The pool whose task, or whose thread, the calling thread is running.
thread_local const PoolCore* current_pool = nullptr;

// How long a thread that ran tasks waits for the next one before it shrinks its pool.
constexpr std::chrono::milliseconds kQuietBeforeShrinking{200};

// Freeing a block of 64 kB or more makes the allocator shrink the free room at the top of the block's pool
// down to its pad, and a block that a thread allocates lies in that thread's own pool.
void ShrinkOwnPool() {
#if defined(__GLIBC__)
  void* volatile block = std::malloc(std::size_t{64} << 10);
  std::free(block);
#endif
}

}  // namespace

class PoolCore {
 public:
  explicit PoolCore(std::size_t size) : size_(size) {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < size_; ++i) StartThread();
  }

  std::size_t Size() const { return size_; }

  // Queues a task. Continuations of accepted work are queued even while the pool drains.
  void Push(std::shared_ptr<TaskCore> task) {
    {
      const std::lock_guard lock(mutex_);
      ++pending_;
      ++queued_so_far_;
      queue_.push_back(std::move(task));
      // After a retirement the threads come back as the work needs them.
      if (queue_.size() > waiting_ && threads_.size() < size_) {
        try {
          StartThread();
        } catch (...) {
          if (threads_.empty()) {
            queue_.pop_back();
            --pending_;
            throw;
          }
        }
      }
    }
    work_ready_.notify_one();
  }

  // Called once for every queued task when it is done.
  void Finished() {
    const std::lock_guard lock(mutex_);
    if (--pending_ == 0) idle_.notify_all();
    if (pending_ == 0 && draining_) work_ready_.notify_all();
  }

  bool Idle() {
    const std::lock_guard lock(mutex_);
    return pending_ == 0;
  }

  std::uint64_t QueuedSoFar() {
    const std::lock_guard lock(mutex_);
    return queued_so_far_;
  }

  void WaitIdle() {
    RequireOperation(current_pool != this, "WORKER_POOL_WAIT_FROM_OWN_THREAD");
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }

  void Retire() {
    {
      const std::lock_guard lock(mutex_);
      if (threads_.empty()) return;
      ++generation_;
      waiting_ = 0;
      for (std::thread& thread : threads_) retired_.push_back(std::move(thread));
      threads_.clear();
      // Work already queued needs threads of its own.
      while (threads_.size() < std::min(queue_.size(), size_)) StartThread();
    }
    work_ready_.notify_all();
  }

  void JoinRetired() {
    std::vector<std::thread> ending;
    {
      const std::lock_guard lock(mutex_);
      ending.swap(retired_);
    }
    const std::thread::id self = std::this_thread::get_id();
    for (std::thread& thread : ending) {
      if (thread.get_id() == self) {
        const std::lock_guard lock(mutex_);
        retired_.push_back(std::move(thread));
      } else {
        thread.join();
      }
    }
  }

  void Drain() {
    RequireOperation(current_pool != this, "WORKER_POOL_DRAIN_FROM_OWN_THREAD");
    {
      const std::lock_guard lock(mutex_);
      draining_ = true;
      accepting_.store(false);
    }
    work_ready_.notify_all();
    // A continuation queued while the pool drains may start a thread, so this takes them until none is left.
    for (;;) {
      std::vector<std::thread> ending;
      {
        const std::lock_guard lock(mutex_);
        ending.swap(retired_);
        for (std::thread& thread : threads_) ending.push_back(std::move(thread));
        threads_.clear();
      }
      if (ending.empty()) return;
      for (std::thread& thread : ending) thread.join();
    }
  }

  bool Accepting() const { return accepting_.load(); }
  bool IsCurrent() const { return current_pool == this; }

 private:
  // With the mutex held.
  void StartThread() {
    threads_.emplace_back([this, generation = generation_] {
      WorkerLoop(generation);
      ShrinkOwnPool();
    });
  }

  // A thread runs tasks until the pool retires its generation, or drains with nothing left to run. Once it
  // has had no task for a while, it shrinks its own pool: what its tasks freed may leave megabytes of free
  // room at the top of the pool, which a trim leaves alone. A thread given work often does not shrink between
  // its tasks, which would then grow the pool again page by page. Meanwhile it counts as waiting, so that
  // work queued then starts no thread.
  void WorkerLoop(std::uint64_t generation) {
    current_pool = this;
    bool ran = false;
    for (;;) {
      std::shared_ptr<TaskCore> task;
      {
        std::unique_lock lock(mutex_);
        for (;;) {
          if (generation != generation_) return;
          if (!queue_.empty()) break;
          if (draining_ && pending_ == 0) return;
          ++waiting_;
          if (ran) {
            const bool woken = work_ready_.wait_for(lock, kQuietBeforeShrinking, [&] {
              return generation != generation_ || !queue_.empty() || (draining_ && pending_ == 0);
            });
            if (!woken) {
              ran = false;
              lock.unlock();
              ShrinkOwnPool();
              lock.lock();
            }
            if (generation == generation_) --waiting_;
            continue;
          }
          work_ready_.wait(lock);
          if (generation == generation_) --waiting_;
        }
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      // A waiter may have run it already.
      if (task->TryClaim()) {
        task->RunClaimed();
        ran = true;
      }
    }
  }

  const std::size_t size_;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable idle_;
  std::deque<std::shared_ptr<TaskCore>> queue_;
  std::size_t pending_ = 0;  // queued or running
  std::uint64_t queued_so_far_ = 0;
  std::vector<std::thread> threads_;  // of the current generation
  std::vector<std::thread> retired_;  // of earlier generations, not yet joined
  std::uint64_t generation_ = 0;
  std::size_t waiting_ = 0;  // threads of the current generation waiting for work
  bool draining_ = false;
  std::atomic<bool> accepting_{true};
};

void RequireAccepting(const PoolCore& pool) { RequireOperation(pool.Accepting(), "WORKER_POOL_DRAINED"); }

TaskCore::TaskCore(std::shared_ptr<PoolCore> pool, CancellationToken token)
    : pool_(std::move(pool)), token_(std::move(token)) {}

bool TaskCore::IsDone() const noexcept { return stage_.load(std::memory_order_acquire) == Stage::Done; }

void TaskCore::Wait() {
  for (;;) {
    const Stage stage = stage_.load(std::memory_order_acquire);
    if (stage == Stage::Done) return;
    if (stage == Stage::Queued && TryClaim()) {
      RunClaimed();
      return;
    }
    if (stage == Stage::Waiting) {
      // Helps the task this one continues, which then queues this one.
      std::shared_ptr<TaskCore> antecedent;
      {
        const std::lock_guard lock(mutex_);
        antecedent = antecedent_;
      }
      if (antecedent) antecedent->Wait();
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stage_.load() != stage; });
  }
}

std::exception_ptr TaskCore::Error() const {
  if (!IsDone()) return nullptr;
  return error_;
}

bool TaskCore::IsCancelled() const {
  const std::exception_ptr error = Error();
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const vuldo::Error& e) {
    return e.Kind() == ErrorKind::Cancelled;
  } catch (...) {
    return false;
  }
}

void TaskCore::Schedule() {
  {
    const std::lock_guard lock(mutex_);
    stage_.store(Stage::Queued, std::memory_order_release);
  }
  changed_.notify_all();
  pool_->Push(std::static_pointer_cast<TaskCore>(shared_from_this()));
}

void TaskCore::ContinueAfter(const std::shared_ptr<TaskCore>& antecedent) {
  {
    const std::lock_guard lock(mutex_);
    stage_.store(Stage::Waiting);
    antecedent_ = antecedent;
  }
  // The antecedent keeps this task alive until it is queued; the queue keeps it until it runs.
  antecedent->OnDone([next = shared_from_this()] { next->Schedule(); });
}

bool TaskCore::TryClaim() noexcept {
  Stage expected = Stage::Queued;
  return stage_.compare_exchange_strong(expected, Stage::Running, std::memory_order_acq_rel);
}

void TaskCore::RunClaimed() {
  const PoolCore* const outer_pool = std::exchange(current_pool, pool_.get());
  std::exception_ptr error;
  try {
    Body();
  } catch (...) {
    error = std::current_exception();
  }
  current_pool = outer_pool;
  std::vector<std::function<void()>> on_done;
  {
    const std::lock_guard lock(mutex_);
    error_ = std::move(error);
    stage_.store(Stage::Done, std::memory_order_release);
    on_done.swap(on_done_);
    antecedent_.reset();
  }
  changed_.notify_all();
  for (auto& callback : on_done) callback();
  pool_->Finished();
}

void TaskCore::OnDone(std::function<void()> callback) {
  {
    const std::lock_guard lock(mutex_);
    if (stage_.load() != Stage::Done) {
      on_done_.push_back(std::move(callback));
      return;
    }
  }
  callback();
}

}  // namespace detail

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) Throw(ErrorKind::Cancelled, "OPERATION_CANCELLED");
}

WorkerPool::WorkerPool(std::size_t threads) : core_(MakeCore(threads)) {}

std::shared_ptr<detail::PoolCore> WorkerPool::MakeCore(std::size_t threads) {
  RequireArgument(threads >= 1, "threads");
  return std::make_shared<detail::PoolCore>(threads);
}

WorkerPool::~WorkerPool() { Drain(); }

std::size_t WorkerPool::ThreadCount() const { return core_->Size(); }

bool WorkerPool::IsWorkerThread() const { return core_->IsCurrent(); }

bool WorkerPool::Idle() const { return core_->Idle(); }

std::uint64_t WorkerPool::QueuedSoFar() const { return core_->QueuedSoFar(); }

void WorkerPool::WaitIdle() { core_->WaitIdle(); }

void WorkerPool::Retire() { core_->Retire(); }

void WorkerPool::JoinRetired() { core_->JoinRetired(); }

void WorkerPool::Drain() { core_->Drain(); }

WorkerPool& Workers() {
  static WorkerPool pool([] {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::max<std::size_t>(2, cores > 1 ? cores - 1 : 1);
  }());
  return pool;
}

void ParallelFor(WorkerPool& pool, std::size_t count, const std::function<void(std::size_t)>& body) {
  struct Loop {
    std::atomic<std::size_t> Next{0};
    std::mutex Mutex;
    std::size_t FailedIndex = std::numeric_limits<std::size_t>::max();
    std::exception_ptr Error;
  } loop;
  const auto work = [&loop, &body, count] {
    for (std::size_t i = loop.Next++; i < count; i = loop.Next++) {
      try {
        body(i);
      } catch (...) {
        const std::lock_guard lock(loop.Mutex);
        if (i < loop.FailedIndex) {
          loop.FailedIndex = i;
          loop.Error = std::current_exception();
        }
      }
    }
  };

  const std::size_t helpers = std::min(pool.ThreadCount(), count) - (count > 0);
  std::vector<Task<void>> tasks;
  tasks.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) tasks.push_back(pool.Run(work));
  work();
  // A helper that has not started by now is run here and finds nothing left.
  for (const Task<void>& task : tasks) task.Wait();
  if (loop.Error) std::rethrow_exception(loop.Error);
}

}  // namespace vuldo
