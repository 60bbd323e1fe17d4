// Tasks: work handed to the worker pool (base/workers/worker_pool.h), and its result.
//
// A `Task<T>` is a handle that can be copied and dropped freely: dropping it never blocks, and the work still
// runs. The result, or the error the work raised, is kept for whoever asks:
// - `IsDone` polls, for the main thread that adopts results during its update;
// - `Wait` blocks; `Get` waits and returns the value or rethrows the error;
// - `Error` gives the kept error, `IsCancelled` tells a cancelled task;
// - `Then(f)` runs `f(task)` on the pool once the task is done, whether it succeeded or failed.
//
// Waiting never starves the pool: a thread that waits for a task nobody has started runs it itself, so tasks
// that wait for tasks finish even on a pool of one thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/workers/cancellation.h"

namespace vuldo {

template <typename T>
class Task;

namespace detail {

class PoolCore;

// The untyped life of one task: waiting for the task it continues, queued, running, done.
class TaskCore : public std::enable_shared_from_this<TaskCore> {
 public:
  enum class Stage { Waiting, Queued, Running, Done };

  TaskCore(std::shared_ptr<PoolCore> pool, CancellationToken token);
  virtual ~TaskCore() = default;
  TaskCore(const TaskCore&) = delete;
  TaskCore& operator=(const TaskCore&) = delete;

  bool IsDone() const noexcept;
  void Wait();
  // The error after the task is done, else null.
  std::exception_ptr Error() const;
  bool IsCancelled() const;

  // Queues the task on its pool.
  void Schedule();
  // Makes this task wait for `antecedent`, and queues it once that is done.
  void ContinueAfter(const std::shared_ptr<TaskCore>& antecedent);
  // The first caller wins the right to run the task.
  bool TryClaim() noexcept;
  void RunClaimed();

  const std::shared_ptr<PoolCore>& Pool() const { return pool_; }

 protected:
  // The work itself: stores its result, or throws. It fails as cancelled, without running, once the token is.
  virtual void Body() = 0;
  const CancellationToken& Token() const { return token_; }

 private:
  void OnDone(std::function<void()> callback);

  std::shared_ptr<PoolCore> pool_;
  CancellationToken token_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::atomic<Stage> stage_{Stage::Queued};
  std::shared_ptr<TaskCore> antecedent_;
  std::vector<std::function<void()>> on_done_;
  std::exception_ptr error_;
};

template <typename T>
class TaskState : public TaskCore {
 public:
  using TaskCore::TaskCore;
  const T& Value() const { return *value_; }

 protected:
  std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskCore {
 public:
  using TaskCore::TaskCore;
};

// The work of one task. It is released as soon as it has run or been cancelled, and with it what it captured.
template <typename T, typename F>
class TaskWork final : public TaskState<T> {
 public:
  TaskWork(std::shared_ptr<PoolCore> pool, CancellationToken token, F work)
      : TaskState<T>(std::move(pool), std::move(token)), work_(std::move(work)) {}

 private:
  void Body() override {
    std::optional<F> work = std::move(work_);
    work_.reset();
    this->Token().ThrowIfCancellationRequested();
    if constexpr (std::is_void_v<T>) {
      (*work)();
    } else {
      this->value_.emplace((*work)());
    }
  }

  std::optional<F> work_;
};

// Refuses new work once the pool drains.
void RequireAccepting(const PoolCore& pool);

template <typename T>
Task<T> MakeTask(std::shared_ptr<TaskState<T>> state);

}  // namespace detail

template <typename T>
class Task {
 public:
  // An empty handle; only assignment and `IsValid` may be used on it.
  Task() = default;

  bool IsValid() const noexcept { return state_ != nullptr; }
  bool IsDone() const noexcept { return state_->IsDone(); }
  void Wait() const { state_->Wait(); }

  // Waits, then returns the value or rethrows the error. A task that is about to go away gives a copy, so
  // that `pool.Run(f).Get()` never refers to a freed result.
  void Get() const requires std::is_void_v<T> { WaitAndRethrow(); }
  const auto& Get() const& requires(!std::is_void_v<T>) {
    WaitAndRethrow();
    return state_->Value();
  }
  auto Get() && requires(!std::is_void_v<T>) {
    WaitAndRethrow();
    return T(state_->Value());
  }

  std::exception_ptr Error() const { return state_->Error(); }
  bool IsCancelled() const { return state_->IsCancelled(); }

  // Runs `f(*this)` on the pool once this task is done; its result or error is the new task's.
  template <typename F>
  auto Then(F f) const -> Task<std::invoke_result_t<F&, const Task<T>&>> {
    using Result = std::invoke_result_t<F&, const Task<T>&>;
    detail::RequireAccepting(*state_->Pool());
    auto work = [f = std::move(f), done = *this]() mutable -> Result { return f(done); };
    std::shared_ptr<detail::TaskState<Result>> next =
        std::make_shared<detail::TaskWork<Result, decltype(work)>>(state_->Pool(), CancellationToken{},
                                                                   std::move(work));
    next->ContinueAfter(state_);
    return detail::MakeTask(std::move(next));
  }

 private:
  template <typename U>
  friend Task<U> detail::MakeTask(std::shared_ptr<detail::TaskState<U>> state);

  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  void WaitAndRethrow() const {
    Wait();
    if (const std::exception_ptr error = state_->Error()) std::rethrow_exception(error);
  }

  std::shared_ptr<detail::TaskState<T>> state_;
};

template <typename T>
Task<T> detail::MakeTask(std::shared_ptr<TaskState<T>> state) {
  return Task<T>(std::move(state));
}

}  // namespace vuldo
