// Routines: work spread over frames, written as C++20 coroutines.
//
//   Routine OpenGate(Handle<Node> gate) {
//     const GateGuard closing{...};   // its destructor is the closing step, which also runs when stopped
//     co_await NextFrame();
//     Routine fade = FadeOut();
//     co_await fade;                  // runs `fade` to its end, then goes on in the step in which it ended
//     if (Node* node = gate.Get()) node->SetActive(false);
//   }
//
// A routine is owned by a component (`Component::StartRoutine`) or stepped by hand (`Step`) with no scene at
// all, and may be dropped half done. Starting it runs its first step at once. `co_await NextFrame()` suspends
// it; the scene resumes it in the routines phase of the NEXT frame, after that frame's updates, never in the
// frame in which it waited. Awaiting another routine starts that one at once; an error that escapes the inner
// one is thrown out of the `co_await` in the outer one.
//
// Stopping a routine, or dropping it, destroys its frames innermost first, so the destructors of its locals
// (a scope guard) run as its closing step. Closing steps must not throw.
//
// GCC 12 frees a temporary aggregate or lambda inside a `co_await` expression twice, without a warning: name
// it first, as `fade` above, and never write `co_await FadeOut()` or `co_await Wait{...}` with such a
// temporary. `NextFrame()` is safe, being trivial.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace vuldo::engine {

class Routine {
 public:
  struct promise_type;
  using CoroutineHandle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept;
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  // True for a routine that ran to its end, or for an empty one.
  bool Done() const { return !handle_ || handle_.done(); }
  // Runs the routine until its next wait or its end. An error that escapes it is thrown here, and it is then
  // done. Stepping a routine that is done is an invalid-operation error.
  void Step();
  // Destroys the routine's frames, innermost first, running their closing steps.
  void Reset();

  class Awaiter;
  // `co_await routine` inside another routine.
  Awaiter operator co_await() & noexcept;
  Awaiter operator co_await() && noexcept;

  struct promise_type {
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct Final {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(CoroutineHandle self) noexcept {
          const std::coroutine_handle<> outer = self.promise().outer;
          return outer ? outer : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return Final{};
    }
    void unhandled_exception() { error = std::current_exception(); }
    void return_void() {}

    Routine* owner = nullptr;
    // The routine this one awaits, and the one that awaits this one.
    promise_type* inner = nullptr;
    std::coroutine_handle<> outer;
    std::exception_ptr error;
    bool started = false;
  };

  class Awaiter {
   public:
    explicit Awaiter(Routine& routine) : routine_(routine) {}
    bool await_ready() const;
    std::coroutine_handle<> await_suspend(CoroutineHandle outer);
    void await_resume();

   private:
    Routine& routine_;
    promise_type* outer_ = nullptr;
  };

 private:
  explicit Routine(CoroutineHandle handle);

  CoroutineHandle handle_;
};

// `co_await NextFrame()`: wait for the next frame's routines phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::CoroutineHandle) const noexcept {}
  void await_resume() const noexcept {}
};

}  // namespace vuldo::engine
