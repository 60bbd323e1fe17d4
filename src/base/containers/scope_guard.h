// Runs a step when the scope ends, however it ends, unless dismissed first.
//
//   ScopeGuard remove_partial([&] { std::filesystem::remove(temporary); });
//   WriteAll(temporary, bytes);
//   remove_partial.Dismiss();
//
// The step runs from a destructor, so an error that escapes it ends the program: it must not throw.
#pragma once

#include <utility>

namespace vuldo {

template <typename Step>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Step step) : step_(std::move(step)) {}
  ~ScopeGuard() {
    if (active_) step_();
  }
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;

  void Dismiss() noexcept { active_ = false; }

 private:
  Step step_;
  bool active_ = true;
};

}  // namespace vuldo
