/*
 * Checks the clean-up that takes over a cinematic decode and releases what belongs to it. A
 * clean-up is armed on a decode task, runs on a worker once that task has ended, works through its
 * steps and hands a receipt to its completion. The tests wait for that receipt through
 * CleanupWaiter before they read counters or flags, because the steps run on another thread. The
 * receipt carries one bit per step in its masks, and its canonical text is what gets hashed. The
 * last test covers the ledger, which is shared by the whole process.
 */
#include "classic_ui/cinematics/terminal_cleanup.h"

#include <thread>

#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "base/workers/worker_pool.h"
#include "cinematic_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::CleanupWaiter;
using testing::CountingDisposable;
using testing::MakeCinematicFamily;
using Cleanup = VuldoDirectCinematicTerminalCleanupV07;
using Step = VuldoDirectCinematicCleanupStepV07;

// Fills the constructor's long list with nulls for what most tests don't need. Take care with the
// order: the helper takes the lease before the result, the constructor takes them the other way
// round.
std::shared_ptr<Cleanup> MakeCleanup(std::int64_t generation, std::string family,
                                     VuldoDirectCinematicDecodeTaskV07 task, const CleanupWaiter& waiter,
                                     Cleanup::Disposable lease = nullptr,
                                     Cleanup::Disposable result = nullptr,
                                     Cleanup::FaultInjector faults = nullptr) {
  return std::make_shared<Cleanup>(generation, std::move(family), task, std::move(result), nullptr, nullptr,
                                   std::move(lease), CancellationSource{}, nullptr, std::move(faults),
                                   waiter.Completion());
}

TEST(CinematicCleanup, ADecodeFinishedAfterItWasAbandonedIsTakenAndReleased) {
  const auto product = MakeCinematicFamily("INTRO", 2, 2, 3, 0, 3);
  const auto lease = std::make_shared<CountingDisposable>();
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  VuldoDirectCinematicDecodeTaskV07 task = Workers().Run([open, product] {
    open.wait();
    return product;
  });
  CleanupWaiter waiter;
  // Arm() has to return while the decode is still blocked, since the gate opens on the next line;
  // an Arm() that waited for the task would hang here. The test keeps no pointer to the clean-up,
  // so it must also live on by itself until the receipt is delivered.
  MakeCleanup(4, "INTRO", task, waiter, lease)->Arm();
  gate.set_value();

  const VuldoDirectCinematicCleanupReceipt receipt = waiter.Wait();
  ASSERT_NE(receipt, nullptr);
  EXPECT_EQ(receipt->Generation(), 4);
  EXPECT_EQ(receipt->FamilyId(), "INTRO");
  EXPECT_EQ(receipt->AttemptedMask(), FullAttemptedMask);
  EXPECT_EQ(receipt->FailedMask(), 0);
  EXPECT_TRUE(receipt->Failures().empty());
  // The product was not passed to the clean-up, which can reach it just through the task's result.
  EXPECT_TRUE(product->IsDisposed());
  EXPECT_EQ(lease->Disposals(), 1);
}

TEST(CinematicCleanup, ArmedOnAFinishedTaskItRunsOnceOnAWorker) {
  VuldoDirectCinematicDecodeTaskV07 task =
      Workers().Run([] { return std::shared_ptr<VuldoDirectCinematicFamilyProductV07>(); });
  // Makes sure that the task has ended before Arm(), so there is no later end of the task left to
  // start the clean-up.
  task.Wait();
  std::atomic<int> runs{0};
  // Starts as true so that the check below also fails if the completion never stores its answer.
  std::atomic<bool> on_main{true};
  const std::thread::id main_thread = std::this_thread::get_id();
  CleanupWaiter waiter;
  const auto cleanup = std::make_shared<Cleanup>(
      1, "SCROLL", task, nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr, nullptr,
      [&, completion = waiter.Completion()](const VuldoDirectCinematicCleanupReceipt& receipt) {
        // Both values are stored before the receipt is passed on. Wait() returns after that, so
        // the test can't read them too early.
        runs.fetch_add(1);
        on_main.store(std::this_thread::get_id() == main_thread);
        completion(receipt);
      });
  cleanup->Arm();
  ASSERT_NE(waiter.Wait(), nullptr);
  // A direct second call must find the work done and leave the count at one.
  cleanup->ObserveAndReleaseTerminalV07();
  EXPECT_EQ(runs.load(), 1);
  EXPECT_FALSE(on_main.load());
  EXPECT_VULDO_ERROR(cleanup->Arm(), ErrorKind::ObjectDisposed, "VuldoDirectCinematicTerminalCleanupV07");
}

TEST(CinematicCleanup, FailedAndCancelledDecodesAreNoFailuresOfTheCleanup) {
  CancellationSource cancelled;
  // Cancelled before the task is created, so this decode ends without a product, as the throwing
  // one does. The clean-up still attempts all its steps and counts neither outcome as a failure of
  // its own.
  cancelled.Cancel();
  const VuldoDirectCinematicDecodeTaskV07 tasks[] = {
      Workers().Run(
          cancelled.Token(),
          [](const CancellationToken&) { return std::shared_ptr<VuldoDirectCinematicFamilyProductV07>(); }),
      Workers().Run([]() -> std::shared_ptr<VuldoDirectCinematicFamilyProductV07> {
        Throw(ErrorKind::InvalidData, "VISUAL_TEST_DECODE_FAILED");
      }),
  };
  for (const auto& task : tasks) {
    CleanupWaiter waiter;
    const auto lease = std::make_shared<CountingDisposable>();
    MakeCleanup(2, "VISION", task, waiter, lease)->Arm();
    const auto receipt = waiter.Wait();
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->AttemptedMask(), FullAttemptedMask);
    EXPECT_EQ(receipt->FailedMask(), 0);
    EXPECT_EQ(lease->Disposals(), 1);
  }
}

TEST(CinematicCleanup, AFailingStepIsListedAndTheLaterStepsStillRun) {
  VuldoDirectCinematicDecodeTaskV07 task =
      Workers().Run([] { return std::shared_ptr<VuldoDirectCinematicFamilyProductV07>(); });
  // This lease throws when disposed, which gives a real failure at step 32; the injector below
  // adds an artificial one at step 128.
  const auto lease = std::make_shared<CountingDisposable>(true);
  const auto source_handle = std::make_shared<CountingDisposable>();
  std::vector<Step> after_lease;
  CleanupWaiter waiter;
  const auto cleanup = std::make_shared<Cleanup>(
      9, "INTRO", task, nullptr, nullptr, source_handle, lease, CancellationSource{}, nullptr,
      [&](Step step) -> std::exception_ptr {
        // Each step is one bit, in running order, so a value above 32 means a step after the
        // lease's disposal. The list is filled on the worker and read after the receipt has
        // arrived.
        if (static_cast<std::uint16_t>(step) > 32) after_lease.push_back(step);
        if (step == Step::ReleaseTaskReference)
          return std::make_exception_ptr(Error(ErrorKind::Timeout, "TEST_FAULT"));
        return nullptr;
      },
      waiter.Completion());
  cleanup->Arm();
  const auto receipt = waiter.Wait();
  ASSERT_NE(receipt, nullptr);
  EXPECT_EQ(receipt->FailedMask(), 32 | 128);
  ASSERT_EQ(receipt->Failures().size(), 2u);
  EXPECT_EQ(receipt->Failures()[0].Step, Step::DisposeProviderLease);
  EXPECT_EQ(receipt->Failures()[0].ExceptionType, "invalid-operation");
  EXPECT_EQ(receipt->Failures()[1].ExceptionType, "timeout");
  const std::string text = receipt->CanonicalText();
  // The failed mask is 32 + 128 = 160. Skipping the five characters of "\n160\n" leads to the
  // first failure's line, which must be that of step 32.
  EXPECT_EQ(text.substr(text.find("\n160\n") + 5, 3), "32|");
  EXPECT_EQ(after_lease, (std::vector<Step>{Step::DisposeCancellation, Step::ReleaseTaskReference,
                                            Step::ReleaseExceptionReference}));
  EXPECT_EQ(source_handle->Disposals(), 1);
  EXPECT_EQ(lease->Disposals(), 1);
}

TEST(CinematicCleanup, TheReceiptHashesItsCanonicalText) {
  const VuldoDirectCinematicCleanupFaultReceiptV07 clean(7, "SCROLL", 511, 0, {});
  // The text is a heading, the generation, the family, the attempted mask and the failed mask,
  // each ended by a newline. 511 has the nine lowest bits set.
  const std::string text = "QUORVANE_0_9_0_DIRECT_CINEMATIC_CLEANUP_FAULT_V07\n7\nSCROLL\n511\n0\n";
  EXPECT_EQ(clean.CanonicalText(), text);
  EXPECT_EQ(clean.CanonicalSha256(), Sha256HexLower(text));
  EXPECT_EQ(clean.CanonicalSha256(),
            VuldoDirectCinematicCleanupFaultReceiptV07(7, "SCROLL", 511, 0, {}).CanonicalHash());

  const auto failure = [](Step step, ErrorKind kind) {
    return VuldoDirectCinematicCleanupFailureV07(step, std::make_exception_ptr(Error(kind, "X")));
  };
  const VuldoDirectCinematicCleanupFailureV07 a =
      failure(Step::DisposeProviderLease, ErrorKind::InvalidOperation);
  const VuldoDirectCinematicCleanupFailureV07 b =
      failure(Step::DisposeResultFamily, ErrorKind::ObjectDisposed);
  // The mask is 4 + 32 = 36. Each failure adds a line with its step, its error's name and its
  // error's number, while the message "X" does not appear.
  const VuldoDirectCinematicCleanupFaultReceiptV07 ab(7, "SCROLL", 511, 36, {b, a});
  // Dropping the last two characters removes the "0\n" of the clean failed mask, so that the new
  // mask and the failure lines can follow.
  EXPECT_EQ(ab.CanonicalText(), text.substr(0, text.size() - 2) + "36\n" +
                                    fmt::format("4|object-disposed|{}\n32|invalid-operation|{}\n",
                                                static_cast<int>(ErrorKind::ObjectDisposed),
                                                static_cast<int>(ErrorKind::InvalidOperation)));

  // Each variant differs from the clean receipt in one respect, or in its failures and their mask
  // together. The last two hold the same failures in opposite order and must still hash
  // differently, so a receipt may not sort them.
  const std::string variants[] = {
      VuldoDirectCinematicCleanupFaultReceiptV07(8, "SCROLL", 511, 0, {}).CanonicalSha256(),
      VuldoDirectCinematicCleanupFaultReceiptV07(7, "INTRO", 511, 0, {}).CanonicalSha256(),
      VuldoDirectCinematicCleanupFaultReceiptV07(7, "SCROLL", 510, 0, {}).CanonicalSha256(),
      VuldoDirectCinematicCleanupFaultReceiptV07(7, "SCROLL", 511, 36, {a, b}).CanonicalSha256(),
      ab.CanonicalSha256(),
  };
  for (const std::string& variant : variants) EXPECT_NE(variant, clean.CanonicalSha256());
  EXPECT_NE(variants[3], variants[4]);
}

TEST(CinematicCleanup, TheLedgerKeepsTheSixteenNewestReceipts) {
  // Seventeen records are one more than the ledger holds, so 1001 drops out and 1002 becomes the
  // oldest. They also push out whatever earlier tests in this process have recorded, which keeps
  // the result independent of test order.
  for (int i = 1; i <= 17; ++i)
    VuldoDirectCinematicCleanupLedgerV07::Record(
        std::make_shared<const VuldoDirectCinematicCleanupFaultReceiptV07>(
            1000 + i, "LEDGER", 511, 0, std::vector<VuldoDirectCinematicCleanupFailureV07>{}));
  const auto receipts = VuldoDirectCinematicCleanupLedgerV07::Receipts();
  ASSERT_EQ(receipts.size(), 16u);
  EXPECT_EQ(receipts.front()->Generation(), 1002);
  EXPECT_EQ(VuldoDirectCinematicCleanupLedgerV07::Last()->Generation(), 1017);
}

}  // namespace
}  // namespace vuldo
