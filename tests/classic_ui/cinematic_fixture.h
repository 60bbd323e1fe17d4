// Small decoded families and scripted lease runtimes for the cinematic tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "classic_ui/cinematics/runtime_interfaces.h"
#include "classic_ui/cinematics/terminal_cleanup.h"

namespace vuldo::testing {

// A family whose physical frame k has every pixel (k, row from the top, column, 255).
std::shared_ptr<VuldoDirectCinematicFamilyProductV07> MakeCinematicFamily(
    const std::string& family_id, std::int32_t width, std::int32_t height, std::int32_t physical_frames,
    std::int32_t visible_first, std::int32_t visible_count);

// Counts its disposals, and throws on them when asked.
class CountingDisposable final : public VuldoDirectCinematicDisposableV07 {
 public:
  explicit CountingDisposable(bool fail = false) : fail_(fail) {}
  void Dispose() override;
  int Disposals() const { return disposals_.load(); }

 private:
  bool fail_;
  std::atomic<int> disposals_{0};
};

// Waits for the receipt that a clean-up hands to its completion.
struct CleanupWaiter {
  std::shared_ptr<std::promise<VuldoDirectCinematicCleanupReceipt>> Promise =
      std::make_shared<std::promise<VuldoDirectCinematicCleanupReceipt>>();
  std::shared_future<VuldoDirectCinematicCleanupReceipt> Future = Promise->get_future().share();

  VuldoDirectCinematicTerminalCleanupV07::Completion Completion() const {
    return [promise = Promise](const VuldoDirectCinematicCleanupReceipt& receipt) {
      promise->set_value(receipt);
    };
  }
  VuldoDirectCinematicCleanupReceipt Wait() const;
};

}  // namespace vuldo::testing

namespace vuldo::testing {

// A lease runtime whose decode waits until the test releases it, then yields `Product` or fails.
class ScriptedLeaseRuntime final : public IVuldoDirectCinematicProviderLeaseRuntimeV07 {
 public:
  explicit ScriptedLeaseRuntime(std::shared_ptr<VuldoDirectCinematicFamilyProductV07> product);

  VuldoDirectCinematicDecodeTaskV07 BeginDecode(std::string_view family_id,
                                                const CancellationToken& token) override;
  std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> TakeCompletedProduct() override;
  void Dispose() override { disposals_.fetch_add(1); }

  // Lets the decode finish; every test must, or the worker waits for ever.
  void Finish() {
    std::call_once(finished_, [this] { gate_->set_value(); });
  }
  // Waits until the decode has ended.
  void WaitDone() const;
  int Disposals() const { return disposals_.load(); }
  const std::string& DecodedFamily() const { return decoded_family_; }

 private:
  std::shared_ptr<VuldoDirectCinematicFamilyProductV07> product_;
  std::shared_ptr<std::promise<void>> gate_ = std::make_shared<std::promise<void>>();
  std::shared_future<void> open_ = gate_->get_future().share();
  std::optional<VuldoDirectCinematicDecodeTaskV07> task_;
  std::string decoded_family_;
  std::once_flag finished_;
  std::atomic<int> disposals_{0};
};

}  // namespace vuldo::testing
