/*
 * Releases what an abandoned decode still owns, once its task has ended, and records how that
 * went. Arm attaches a continuation to the task, and ObserveAndReleaseTerminalV07 then takes every
 * owned item and runs a fixed table of steps, each with its own error handling. The outcome
 * becomes a receipt with a hash over its text, which goes into a bounded ledger shared by the
 * whole process and then to the completion callback. The receipt is stored before the callback
 * runs.
 */
#include "classic_ui/cinematics/terminal_cleanup.h"

#include <mutex>
#include <utility>

#include <fmt/core.h>

#include "base/error.h"
#include "base/hash/sha256.h"

namespace vuldo {
namespace {

using Step = VuldoDirectCinematicCleanupStepV07;

// The order matters: the task is observed and its result taken over before that result is
// disposed, the family goes before the lease, and the task reference is dropped only after both
// reads of it.
constexpr Step kSteps[] = {
    Step::ObserveTask,         Step::TransferWorkerResult, Step::DisposeResultFamily,
    Step::ReleaseRgba,         Step::DisposeSourceHandle,  Step::DisposeProviderLease,
    Step::DisposeCancellation, Step::ReleaseTaskReference, Step::ReleaseExceptionReference};

// The innermost cause of a task's failure.
std::exception_ptr Innermost(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& failure) {
    // Follows the chain of inner errors to its end: for A caused by B caused by C, the result is a
    // copy of C. An error without a cause keeps its original pointer.
    const Error* inner = &failure;
    while (inner->Inner()) inner = inner->Inner().get();
    return inner == &failure ? error : std::make_exception_ptr(*inner);
  } catch (...) {
    return error;
  }
}

struct LedgerState {
  std::mutex Gate;
  std::deque<VuldoDirectCinematicCleanupReceipt> Receipts;
};

// Built on first use. Clean-ups on several workers may reach it at once, so Gate must be held for
// any access to the receipts.
LedgerState& Ledger() {
  static LedgerState ledger;
  return ledger;
}

}  // namespace

VuldoDirectCinematicCleanupFailureV07::VuldoDirectCinematicCleanupFailureV07(
    VuldoDirectCinematicCleanupStepV07 step, const std::exception_ptr& error)
    : Step(step), ExceptionType("exception"), HResult(-1) {
  try {
    // Only an Error carries a kind; any other exception keeps the defaults "exception" and -1.
    std::rethrow_exception(error);
  } catch (const Error& failure) {
    ExceptionType = std::string(ErrorKindName(failure.Kind()));
    HResult = static_cast<std::int32_t>(failure.Kind());
  } catch (...) {
  }
}

// The hash reads the other members through CanonicalText, so they must be declared before it in
// the class: members are initialised in declaration order, whatever the order of this list.
VuldoDirectCinematicCleanupFaultReceiptV07::VuldoDirectCinematicCleanupFaultReceiptV07(
    std::int64_t generation, std::string family_id, std::uint16_t attempted_mask, std::uint16_t failed_mask,
    std::vector<VuldoDirectCinematicCleanupFailureV07> failures)
    : generation_(generation),
      family_id_(std::move(family_id)),
      attempted_mask_(attempted_mask),
      failed_mask_(failed_mask),
      failures_(std::move(failures)),
      canonical_sha256_(Sha256HexLower(CanonicalText())) {}

// Generation 3 of VISION without failures gives five lines: the schema, 3, VISION, the attempted
// mask and 0. Each failure adds a line of step, type and code. Any change to this layout changes
// the hash.
std::string VuldoDirectCinematicCleanupFaultReceiptV07::CanonicalText() const {
  std::string text =
      fmt::format("{}\n{}\n{}\n{}\n{}\n", Schema, generation_, family_id_, attempted_mask_, failed_mask_);
  for (const VuldoDirectCinematicCleanupFailureV07& failure : failures_)
    text += fmt::format("{}|{}|{}\n", static_cast<std::uint16_t>(failure.Step), failure.ExceptionType,
                        failure.HResult);
  return text;
}

// Drops the oldest receipts to stay within Capacity. A receipt that cannot be stored is lost
// silently, so that the clean-up still reaches its completion callback.
void VuldoDirectCinematicCleanupLedgerV07::Record(VuldoDirectCinematicCleanupReceipt receipt) noexcept {
  try {
    LedgerState& ledger = Ledger();
    const std::lock_guard lock(ledger.Gate);
    while (ledger.Receipts.size() >= Capacity) ledger.Receipts.pop_front();
    ledger.Receipts.push_back(std::move(receipt));
  } catch (...) {
  }
}

VuldoDirectCinematicCleanupReceipt VuldoDirectCinematicCleanupLedgerV07::Last() {
  LedgerState& ledger = Ledger();
  const std::lock_guard lock(ledger.Gate);
  return ledger.Receipts.empty() ? nullptr : ledger.Receipts.back();
}

std::vector<VuldoDirectCinematicCleanupReceipt> VuldoDirectCinematicCleanupLedgerV07::Receipts() {
  LedgerState& ledger = Ledger();
  const std::lock_guard lock(ledger.Gate);
  // The copy, oldest first, is made before the lock is released.
  return {ledger.Receipts.begin(), ledger.Receipts.end()};
}

VuldoDirectCinematicTerminalCleanupV07::VuldoDirectCinematicTerminalCleanupV07(
    std::int64_t generation, std::string family_id, std::optional<VuldoDirectCinematicDecodeTaskV07> task,
    Disposable result_family, Disposable rgba, Disposable source_handle, Disposable provider_lease,
    std::optional<CancellationSource> cancellation, std::exception_ptr error, FaultInjector fault_injector,
    Completion completion)
    : generation_(generation),
      family_id_(std::move(family_id)),
      fault_injector_(std::move(fault_injector)),
      completion_(std::move(completion)) {
  // An invalid task is treated as none, which later makes Arm raise. Values that are not pointers
  // are wrapped in shared pointers so that they too can be taken by atomic exchange.
  if (task && task->IsValid()) owned_task_.store(std::make_shared<VuldoDirectCinematicDecodeTaskV07>(*task));
  owned_result_family_.store(std::move(result_family));
  owned_rgba_.store(std::move(rgba));
  owned_source_handle_.store(std::move(source_handle));
  owned_provider_lease_.store(std::move(provider_lease));
  if (cancellation) owned_cancellation_.store(std::make_shared<CancellationSource>(*cancellation));
  if (error) owned_exception_.store(std::make_shared<std::exception_ptr>(error));
}

// The object must already be owned by a shared_ptr, because the continuation gets its reference
// from shared_from_this.
void VuldoDirectCinematicTerminalCleanupV07::Arm() {
  const std::shared_ptr<VuldoDirectCinematicDecodeTaskV07> task = owned_task_.load();
  Require(task != nullptr, ErrorKind::ObjectDisposed, "VuldoDirectCinematicTerminalCleanupV07");
  // The continuation holds the clean-up until it has run; its own task is dropped at once.
  task->Then([self = shared_from_this()](const VuldoDirectCinematicDecodeTaskV07&) {
    self->ObserveAndReleaseTerminalV07();
  });
}

void VuldoDirectCinematicTerminalCleanupV07::ObserveAndReleaseTerminalV07() {
  // The first caller claims the release and later ones return, so the steps and the completion run
  // once even if both the continuation and a direct call arrive.
  if (terminal_claimed_.exchange(1) == 1) return;

  std::shared_ptr<VuldoDirectCinematicDecodeTaskV07> task = owned_task_.exchange(nullptr);
  Disposable result_family = owned_result_family_.exchange(nullptr);
  Disposable rgba = owned_rgba_.exchange(nullptr);
  Disposable source_handle = owned_source_handle_.exchange(nullptr);
  Disposable provider_lease = owned_provider_lease_.exchange(nullptr);
  std::shared_ptr<CancellationSource> cancellation = owned_cancellation_.exchange(nullptr);
  std::shared_ptr<std::exception_ptr> held_error = owned_exception_.exchange(nullptr);
  std::exception_ptr retained = held_error ? *held_error : nullptr;
  Disposable transferred;

  const auto dispose = [](Disposable& item) {
    // The item is emptied before its disposal, so one that raises is not disposed a second time.
    if (const Disposable taken = std::exchange(item, nullptr)) taken->Dispose();
  };
  const auto run_step = [&](Step step) {
    switch (step) {
      case Step::ObserveTask:
        // A direct call, made when arming failed, may find the task still running; its result is
        // then left unread. A decode error is only held in a local and does not count as a failed
        // step in the receipt.
        if (task && task->IsDone()) {
          if (task->IsCancelled()) {
            retained = std::make_exception_ptr(
                Error(ErrorKind::Cancelled, "DIRECT_CINEMATIC_TERMINAL_TASK_CANCELED"));
          } else if (const std::exception_ptr failure = task->Error()) {
            retained = Innermost(failure);
          }
        }
        break;
      case Step::TransferWorkerResult:
        if (task && task->IsDone() && !task->Error() && task->Get() != nullptr)
          transferred = std::make_shared<VuldoDirectCinematicFamilyProductAdapterV07>(task->Get());
        // With no family handed in, the worker's result takes that place and the next step
        // disposes it. Otherwise it stays in transferred until the loop is over.
        if (!result_family) result_family = std::exchange(transferred, nullptr);
        break;
      case Step::DisposeResultFamily:
        dispose(result_family);
        break;
      case Step::ReleaseRgba:
        dispose(rgba);
        break;
      case Step::DisposeSourceHandle:
        dispose(source_handle);
        break;
      case Step::DisposeProviderLease:
        dispose(provider_lease);
        break;
      case Step::DisposeCancellation:
        // Gives up this reference to the source without requesting cancellation.
        cancellation.reset();
        break;
      case Step::ReleaseTaskReference:
        task.reset();
        break;
      case Step::ReleaseExceptionReference:
        retained = nullptr;
        break;
    }
  };

  std::uint16_t attempted = 0;
  std::uint16_t failed = 0;
  std::vector<VuldoDirectCinematicCleanupFailureV07> failures;
  for (const Step step : kSteps) {
    // Marked before the step runs, so a step that raises appears in both masks, and the loop goes
    // on to the next one.
    attempted |= static_cast<std::uint16_t>(step);
    try {
      run_step(step);
      // The injector is asked after the step's work, so an injected fault marks the step as failed
      // although its resource is already released.
      if (fault_injector_)
        if (const std::exception_ptr fault = fault_injector_(step)) std::rethrow_exception(fault);
    } catch (...) {
      failed |= static_cast<std::uint16_t>(step);
      failures.emplace_back(step, std::current_exception());
    }
  }
  // A product handed over and also finished by the worker: the worker's copy is still ours to release.
  if (transferred) {
    // This disposal is outside the step table, so an error here does not show in the receipt.
    try {
      transferred->Dispose();
    } catch (...) {
    }
  }

  const auto receipt = std::make_shared<const VuldoDirectCinematicCleanupFaultReceiptV07>(
      generation_, family_id_, attempted, failed, std::move(failures));
  // Stored first, so code that sees the effect of the completion, such as a lowered in-flight
  // count, can already look the receipt up.
  VuldoDirectCinematicCleanupLedgerV07::Record(receipt);
  if (completion_) {
    try {
      completion_(receipt);
    } catch (...) {
    }
  }
}

}  // namespace vuldo
