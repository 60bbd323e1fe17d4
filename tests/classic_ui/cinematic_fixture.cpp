/*
 * Builds small cinematic families with predictable pixels and implements the helpers that count
 * disposals, wait for receipts and script a decode. A scripted decode is started with BeginDecode,
 * held until the test calls Finish(), and then waited for or taken.
 */
#include "cinematic_fixture.h"

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "base/workers/worker_pool.h"

namespace vuldo::testing {

// Pixels are laid out frame by frame, row by row. The numbers are cut to a byte, so they repeat
// from 256 on.
std::shared_ptr<VuldoDirectCinematicFamilyProductV07> MakeCinematicFamily(
    const std::string& family_id, std::int32_t width, std::int32_t height, std::int32_t physical_frames,
    std::int32_t visible_first, std::int32_t visible_count) {
  auto rgba = std::make_shared<std::vector<std::uint8_t>>();
  for (std::int32_t k = 0; k < physical_frames; ++k)
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        rgba->insert(rgba->end(), {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(y),
                                   static_cast<std::uint8_t>(x), 255});
  DirectCinematicBindingV07 binding;
  binding.FamilyId = family_id;
  binding.PhysicalFrameCount = physical_frames;
  binding.VisibleFirstPhysicalIndex = visible_first;
  binding.VisibleFrameCount = visible_count;
  auto decoded = std::make_unique<VuldoDirectCinematicDecodedRgbaFamilyV07>(
      width, height, physical_frames, std::move(rgba), VuldoDirectCinematicPeakOwnedByteLedgerV07{});
  return std::make_shared<VuldoDirectCinematicFamilyProductV07>(
      binding, std::move(decoded), std::vector<VuldoDirectCinematicPhysicalFrameAuthorityV07>{}, nullptr);
}

void CountingDisposable::Dispose() {
  // Counted before the throw, so a failed disposal shows up in the count too.
  disposals_.fetch_add(1);
  if (fail_) Throw(ErrorKind::InvalidOperation, "TEST_DISPOSAL_FAILED");
}

// Gives up after ten seconds with a test failure and a null receipt, which callers must check
// before use. It may be called again, as a shared future keeps its value.
VuldoDirectCinematicCleanupReceipt CleanupWaiter::Wait() const {
  if (Future.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ADD_FAILURE() << "the clean-up never completed";
    return nullptr;
  }
  return Future.get();
}

}  // namespace vuldo::testing

namespace vuldo::testing {

ScriptedLeaseRuntime::ScriptedLeaseRuntime(std::shared_ptr<VuldoDirectCinematicFamilyProductV07> product)
    : product_(std::move(product)) {}

VuldoDirectCinematicDecodeTaskV07 ScriptedLeaseRuntime::BeginDecode(std::string_view family_id,
                                                                    const CancellationToken& token) {
  decoded_family_ = std::string(family_id);
  // The worker gets its own copies of the gate and the product. Cancellation is looked at after
  // the gate opens, so a cancelled decode also stays blocked until then, and it wins over a
  // missing product.
  task_ = Workers().Run(token, [open = open_, product = product_](const CancellationToken& token) {
    open.wait();
    token.ThrowIfCancellationRequested();
    if (!product) Throw(ErrorKind::InvalidData, "VISUAL_TEST_DECODE_FAILED");
    return product;
  });
  return *task_;
}

std::shared_ptr<IVuldoDirectCinematicFamilyProductRuntimeV07> ScriptedLeaseRuntime::TakeCompletedProduct() {
  // Needs an earlier BeginDecode, since the task is read without a check.
  return std::make_shared<VuldoDirectCinematicFamilyProductAdapterV07>(task_->Get());
}

void ScriptedLeaseRuntime::WaitDone() const {
  // Returns at once when no decode was begun; otherwise the gate must be opened first.
  if (task_) task_->Wait();
}

}  // namespace vuldo::testing
