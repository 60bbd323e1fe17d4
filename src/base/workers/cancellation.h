// Cancellation: a source that asks, tokens that are asked.
//
// A task that can be cancelled takes a `CancellationToken` and checks it at its own pace; `Cancel` on the
// source never interrupts anything by itself. A token made without a source is never cancelled. Safe from any
// thread.
#pragma once

#include <atomic>
#include <memory>

namespace vuldo {

class CancellationToken {
 public:
  CancellationToken() = default;

  bool IsCancellationRequested() const noexcept { return flag_ && flag_->load(std::memory_order_acquire); }
  // A cancelled error ("OPERATION_CANCELLED") once cancellation was asked for.
  void ThrowIfCancellationRequested() const;

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<const std::atomic<bool>> flag) : flag_(std::move(flag)) {}

  std::shared_ptr<const std::atomic<bool>> flag_;
};

class CancellationSource {
 public:
  CancellationSource() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

  CancellationToken Token() const { return CancellationToken(flag_); }
  void Cancel() noexcept { flag_->store(true, std::memory_order_release); }
  bool IsCancellationRequested() const noexcept { return flag_->load(std::memory_order_acquire); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace vuldo
