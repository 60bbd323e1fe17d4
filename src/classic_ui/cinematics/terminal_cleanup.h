// The terminal clean-up of an abandoned cinematic decode, and the ledger of how such clean-ups went.
//
// When the cinematic runtime gives up a decode that is still running, it does not wait: it hands the task
// and everything the decode owns to one clean-up and arms it. Once the task has ended, the clean-up runs
// exactly once on a worker thread, takes the decoded family if the worker finished anyway, and releases
// everything in nine fixed steps, each attempted even when an earlier one failed. The outcome is a receipt
// with a canonical SHA-256, kept in a small process-wide ledger and passed to the completion callback.
//
// A failing step names the error by its kind: `ExceptionType` is the kind's name and `HResult` its number.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/workers/cancellation.h"
#include "classic_ui/cinematics/runtime_interfaces.h"

namespace vuldo {

// The bits are the order of the steps.
enum class VuldoDirectCinematicCleanupStepV07 : std::uint16_t {
  ObserveTask = 1,
  TransferWorkerResult = 2,
  DisposeResultFamily = 4,
  ReleaseRgba = 8,
  DisposeSourceHandle = 16,
  DisposeProviderLease = 32,
  DisposeCancellation = 64,
  ReleaseTaskReference = 128,
  ReleaseExceptionReference = 256,
};

inline constexpr std::uint16_t FullAttemptedMask = 511;

struct VuldoDirectCinematicCleanupFailureV07 {
  VuldoDirectCinematicCleanupFailureV07(VuldoDirectCinematicCleanupStepV07 step,
                                        const std::exception_ptr& error);

  VuldoDirectCinematicCleanupStepV07 Step;
  // The error kind's name ("invalid-operation"), or "exception" for an error from outside the project.
  std::string ExceptionType;
  // The error kind's number, or -1 for an error from outside the project.
  std::int32_t HResult = 0;
};

class VuldoDirectCinematicCleanupFaultReceiptV07 {
 public:
  static constexpr std::string_view Schema = "QUORVANE_0_9_0_DIRECT_CINEMATIC_CLEANUP_FAULT_V07";

  VuldoDirectCinematicCleanupFaultReceiptV07(std::int64_t generation, std::string family_id,
                                             std::uint16_t attempted_mask, std::uint16_t failed_mask,
                                             std::vector<VuldoDirectCinematicCleanupFailureV07> failures);

  std::int64_t Generation() const { return generation_; }
  const std::string& FamilyId() const { return family_id_; }
  std::uint16_t AttemptedMask() const { return attempted_mask_; }
  std::uint16_t FailedMask() const { return failed_mask_; }
  // In step order.
  const std::vector<VuldoDirectCinematicCleanupFailureV07>& Failures() const { return failures_; }
  // 64 lower-case hex digits of the SHA-256 of the receipt's canonical text.
  const std::string& CanonicalSha256() const { return canonical_sha256_; }
  // The schema, generation, family id and both masks a line each, then "step|type|code" a failure, every
  // line ended by a line feed.
  std::string CanonicalText() const;
  std::string CanonicalHash() const { return canonical_sha256_; }

 private:
  std::int64_t generation_;
  std::string family_id_;
  std::uint16_t attempted_mask_;
  std::uint16_t failed_mask_;
  std::vector<VuldoDirectCinematicCleanupFailureV07> failures_;
  std::string canonical_sha256_;
};

using VuldoDirectCinematicCleanupReceipt = std::shared_ptr<const VuldoDirectCinematicCleanupFaultReceiptV07>;

// The sixteen newest receipts of every runtime in the process, in memory only.
class VuldoDirectCinematicCleanupLedgerV07 {
 public:
  static constexpr std::size_t Capacity = 16;

  // Never fails to its caller.
  static void Record(VuldoDirectCinematicCleanupReceipt receipt) noexcept;
  // The newest receipt, or null.
  static VuldoDirectCinematicCleanupReceipt Last();
  // Oldest first.
  static std::vector<VuldoDirectCinematicCleanupReceipt> Receipts();
};

class VuldoDirectCinematicTerminalCleanupV07
    : public std::enable_shared_from_this<VuldoDirectCinematicTerminalCleanupV07> {
 public:
  using Disposable = std::shared_ptr<VuldoDirectCinematicDisposableV07>;
  // Called after each step that completed; an error it returns counts as that step's failure.
  using FaultInjector = std::function<std::exception_ptr(VuldoDirectCinematicCleanupStepV07)>;
  // Called on the worker thread once the run is over; an error it raises is swallowed.
  using Completion = std::function<void(const VuldoDirectCinematicCleanupReceipt&)>;

  // Takes ownership of everything given; checks nothing.
  VuldoDirectCinematicTerminalCleanupV07(std::int64_t generation, std::string family_id,
                                         std::optional<VuldoDirectCinematicDecodeTaskV07> task,
                                         Disposable result_family, Disposable rgba, Disposable source_handle,
                                         Disposable provider_lease,
                                         std::optional<CancellationSource> cancellation,
                                         std::exception_ptr error, FaultInjector fault_injector,
                                         Completion completion);

  // Runs the clean-up on a worker once the task has ended, never inline, also when it already has. An
  // object-disposed error naming the clean-up when it holds no task, as after its run.
  void Arm();
  // The run; a second call returns at once.
  void ObserveAndReleaseTerminalV07();

 private:
  std::atomic<std::shared_ptr<VuldoDirectCinematicDecodeTaskV07>> owned_task_;
  std::atomic<Disposable> owned_result_family_;
  std::atomic<Disposable> owned_rgba_;
  std::atomic<Disposable> owned_source_handle_;
  std::atomic<Disposable> owned_provider_lease_;
  std::atomic<std::shared_ptr<CancellationSource>> owned_cancellation_;
  std::atomic<std::shared_ptr<std::exception_ptr>> owned_exception_;
  const std::int64_t generation_;
  const std::string family_id_;
  const FaultInjector fault_injector_;
  const Completion completion_;
  std::atomic<std::int32_t> terminal_claimed_{0};
};

}  // namespace vuldo
