/*
 * Runs nested coroutines as a chain of promises. Awaiting links the outer promise to the inner
 * one, Step follows those links to resume the innermost frame, and await_resume unlinks it when
 * control returns. Each promise also points back to the Routine holding its handle, so Reset can
 * empty an inner Routine before destroying the outer frame.
 */
#include "engine/scene/routine.h"

#include "base/error.h"

namespace vuldo::engine {

Routine Routine::promise_type::get_return_object() { return Routine(CoroutineHandle::from_promise(*this)); }

Routine::Routine(CoroutineHandle handle) : handle_(handle) { handle_.promise().owner = this; }

Routine::Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {
  // The back pointer must follow the move, or Reset on an awaiting routine would reach the old,
  // emptied object.
  if (handle_) handle_.promise().owner = this;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, {});
    if (handle_) handle_.promise().owner = this;
  }
  return *this;
}

Routine::~Routine() { Reset(); }

void Routine::Reset() {
  if (!handle_) return;
  promise_type& promise = handle_.promise();
  // The inner routine lives in this one's frame; destroying it first makes the closing steps run innermost
  // first, and leaves its owner empty for when this frame's locals go.
  if (promise.inner != nullptr && promise.inner->owner != nullptr) promise.inner->owner->Reset();
  promise.inner = nullptr;
  std::exchange(handle_, {}).destroy();
}

void Routine::Step() {
  RequireOperation(!Done(), "ROUTINE_ALREADY_FINISHED");
  promise_type* leaf = &handle_.promise();
  leaf->started = true;
  while (leaf->inner != nullptr) leaf = leaf->inner;
  // With A awaiting B awaiting C, this resumes C; if C ends, its final suspend passes control to B
  // within the same step.
  CoroutineHandle::from_promise(*leaf).resume();
  // An inner routine's error is rethrown in its awaiter first and arrives here only if it escapes
  // the outermost one.
  if (handle_.done() && handle_.promise().error)
    std::rethrow_exception(std::exchange(handle_.promise().error, {}));
}

Routine::Awaiter Routine::operator co_await() & noexcept { return Awaiter(*this); }
Routine::Awaiter Routine::operator co_await() && noexcept { return Awaiter(*this); }

bool Routine::Awaiter::await_ready() const {
  RequireOperation(!routine_.handle_ || !routine_.handle_.promise().started || routine_.Done(),
                   "ROUTINE_AWAITED_AFTER_IT_STARTED");
  return routine_.Done();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(CoroutineHandle outer) {
  promise_type& inner = routine_.handle_.promise();
  inner.started = true;
  inner.outer = outer;
  outer_ = &outer.promise();
  outer_->inner = &inner;
  return routine_.handle_;
}

void Routine::Awaiter::await_resume() {
  // Null when the routine was already done, so nothing was suspended or linked.
  if (outer_ != nullptr) outer_->inner = nullptr;
  if (routine_.handle_ && routine_.handle_.promise().error)
    std::rethrow_exception(std::exchange(routine_.handle_.promise().error, {}));
}

}  // namespace vuldo::engine
