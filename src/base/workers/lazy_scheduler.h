// The gate of slow media work: decoded sounds, rendered music, the complete audio registry and speech clips
// run here, never more than two at a time in the whole process, on two threads of their own. Waiting for a
// slot therefore never holds a thread of the process's pool, and a caller learns the outcome by polling the
// task it gets.
//
// An operation whose token is cancelled before it starts ends cancelled without running; one that returns
// after its token was cancelled ends cancelled too, its result discarded. At exit the gate cancels its own
// token, which queued work and long operations observe through `ShutdownToken`, and joins its threads.
#pragma once

#include <cstdint>
#include <semaphore>
#include <type_traits>
#include <utility>

#include "base/error.h"
#include "base/workers/cancellation.h"
#include "base/workers/worker_pool.h"

namespace vuldo::VuldoLazyAudioMaterializationSchedulerV01 {

inline constexpr int MaximumConcurrency = 2;

// Cancelled once the process begins to exit.
CancellationToken ShutdownToken();

// Waits until the gate has nothing queued or running: a headless frame starts so, that media work ends at the
// same frame on every machine.
void WaitIdle();
// Whether the gate has nothing queued or running as it asks.
bool Idle();
// The operations queued at the gate since it began (`WorkerPool::QueuedSoFar`).
std::uint64_t QueuedSoFar();
// Ends the gate's threads, and waits for those retired so far to end (`WorkerPool::Retire`).
void Retire();
void JoinRetired();

namespace detail {
WorkerPool& Pool();
std::counting_semaphore<MaximumConcurrency>& Slots();

template <typename F>
bool IsNull(const F& operation) {
  if constexpr (requires { operation == nullptr; }) {
    return operation == nullptr;
  } else {
    return false;
  }
}

// Holds one slot while an operation runs. The gate's own threads never wait here; a thread that waits for a
// task before it started runs it itself, and then waits here like any other.
class SlotHold {
 public:
  SlotHold() { Slots().acquire(); }
  ~SlotHold() { Slots().release(); }
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;
};
}  // namespace detail

// Runs `operation(token)` in a slot. A null operation gives a task failed with an argument-null error for
// "operation".
template <typename F>
auto Schedule(F operation, CancellationToken token)
    -> Task<std::invoke_result_t<F&, const CancellationToken&>> {
  using Result = std::invoke_result_t<F&, const CancellationToken&>;
  if (detail::IsNull(operation))
    return detail::Pool().Run(
        []() -> Result { Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "operation"); });
  return detail::Pool().Run(token, [operation = std::move(operation), token]() mutable -> Result {
    const detail::SlotHold slot;
    token.ThrowIfCancellationRequested();
    ShutdownToken().ThrowIfCancellationRequested();
    if constexpr (std::is_void_v<Result>) {
      operation(token);
      token.ThrowIfCancellationRequested();
    } else {
      Result result = operation(token);
      token.ThrowIfCancellationRequested();
      return result;
    }
  });
}

// Runs `operation()` in a slot. A null operation is an argument-null error for "operation", raised at once.
template <typename F>
auto Schedule(F operation) -> Task<std::invoke_result_t<F&>> {
  if (detail::IsNull(operation)) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "operation");
  return Schedule(
      [operation = std::move(operation)](const CancellationToken&) mutable { return operation(); },
      CancellationToken{});
}

}  // namespace vuldo::VuldoLazyAudioMaterializationSchedulerV01
