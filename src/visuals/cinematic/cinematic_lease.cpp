/*
 * Admits a single decode per lease and settles which of two events, the decode's end or the
 * disposal, hands the provider lease back. DecodeFamilyAsync moves the state from Active to
 * InFlight, probes the identity, launches the work and probes again in a continuation;
 * OnDecodeEnded and Dispose then agree on the release through the shared state. The mutex guards
 * the state, decode_ended_ and release_, while the worker counters are atomics. A thread-local
 * marker lets a thread notice that it is already running this lease's work.
 */
#include "visuals/cinematic/cinematic_lease.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"

namespace vuldo {
namespace {

// The lease whose owned worker the current thread runs, if any. Owned workers never hop threads.
thread_local const void* current_owned_worker_lease = nullptr;

std::string_view LifecycleName(VuldoDirectCinematicProviderLeaseV07::LeaseLifecycleV07 state) {
  using State = VuldoDirectCinematicProviderLeaseV07::LeaseLifecycleV07;
  switch (state) {
    case State::Active:
      return "Active";
    case State::InFlight:
      return "InFlight";
    case State::DisposeRequested:
      return "DisposeRequested";
    case State::Released:
      return "Released";
  }
  return "Invalid";
}

// The job does nothing but rethrow, so a refusal reaches the caller through the task and not as a
// throw from the call. It bypasses LaunchOwnedWorkerV07 and so does not count as an owned worker.
template <typename T>
Task<T> Failed(std::exception_ptr error) {
  return Workers().Run([error]() -> T { std::rethrow_exception(error); });
}

}  // namespace

VuldoDirectCinematicProviderLeaseV07::VuldoDirectCinematicProviderLeaseV07(IdentityProbe identity_probe,
                                                                           Decode decode,
                                                                           std::function<void()> release,
                                                                           std::optional<Hooks> hooks)
    : identity_probe_(std::move(identity_probe)),
      decode_(std::move(decode)),
      hooks_(std::move(hooks)),
      release_(std::move(release)) {
  // The parameters were moved from above, so the checks look at the members. If anything here
  // throws, release_ is not run: the caller still owes the provider lease.
  RequireArgument(static_cast<bool>(identity_probe_), "identityProbe");
  RequireArgument(static_cast<bool>(decode_), "decode");
  RequireArgument(static_cast<bool>(release_), "release");
  captured_identity_ = identity_probe_();
  RequireData(!IsBlank(captured_identity_), "DIRECT_CINEMATIC_PROVIDER_IDENTITY_EMPTY");
}

VuldoDirectCinematicProviderLeaseV07::~VuldoDirectCinematicProviderLeaseV07() = default;

void VuldoDirectCinematicProviderLeaseV07::ValidateIdentity() const {
  RequireData(identity_probe_() == captured_identity_, "DIRECT_CINEMATIC_PROVIDER_AUTHORITY_DRIFT");
}

// Runs on the pool thread. A refused entry throws before the marker or the active count changes,
// so it needs no matching LeaveOwnedWorker.
void VuldoDirectCinematicProviderLeaseV07::EnterOwnedWorker() {
  if (current_owned_worker_lease == this) {
    nested_owned_worker_task_starts_.fetch_add(1);
    Throw(ErrorKind::InvalidOperation, "DIRECT_CINEMATIC_NESTED_OWNED_WORKER_CONTEXT_INVALID");
  }
  current_owned_worker_lease = this;
  const std::int32_t current = active_owned_worker_tasks_.fetch_add(1) + 1;
  owned_worker_task_starts_.fetch_add(1);
  UpdatePeakOwnedWorkerTasks(current);
}

void VuldoDirectCinematicProviderLeaseV07::LeaveOwnedWorker() {
  active_owned_worker_tasks_.fetch_sub(1);
  current_owned_worker_lease = nullptr;
}

void VuldoDirectCinematicProviderLeaseV07::UpdatePeakOwnedWorkerTasks(std::int32_t current) {
  std::int32_t peak = peak_concurrent_owned_worker_tasks_.load();
  // A failed exchange reloads `peak`. With a peak of 1 and workers reporting 2 and 3, the one with
  // 2 may lose, read 3 and stop, so the peak never falls.
  while (peak < current && !peak_concurrent_owned_worker_tasks_.compare_exchange_weak(peak, current)) {
  }
}

template <typename T>
Task<T> VuldoDirectCinematicProviderLeaseV07::LaunchOwnedWorkerV07(std::function<T()> work,
                                                                   const CancellationToken& token) {
  RequireArgument(static_cast<bool>(work), "work");
  // The marker is compared with this lease, so a worker that belongs to another lease may still
  // launch here.
  if (current_owned_worker_lease == this) {
    nested_owned_worker_task_starts_.fetch_add(1);
    Throw(ErrorKind::InvalidOperation, "DIRECT_CINEMATIC_NESTED_OWNED_WORKER_LAUNCH_REJECTED");
  }
  // The job owns a shared pointer, which keeps the lease alive while the job is queued or running;
  // shared_from_this needs the lease to be held by one already.
  return Workers().Run(token, [self = shared_from_this(), work = std::move(work)]() -> T {
    self->EnterOwnedWorker();
    struct Leave {
      VuldoDirectCinematicProviderLeaseV07* Lease;
      ~Leave() { Lease->LeaveOwnedWorker(); }
    } leave{self.get()};
    return work();
  });
}

// The template's body is in this source file, so a result type used elsewhere needs its own
// instantiation here to link.
template Task<VuldoDirectCinematicProviderLeaseV07::Product>
VuldoDirectCinematicProviderLeaseV07::LaunchOwnedWorkerV07(std::function<Product()>,
                                                           const CancellationToken&);
template Task<std::int32_t> VuldoDirectCinematicProviderLeaseV07::LaunchOwnedWorkerV07(
    std::function<std::int32_t()>, const CancellationToken&);

Task<VuldoDirectCinematicProviderLeaseV07::Product> VuldoDirectCinematicProviderLeaseV07::DecodeFamilyAsync(
    std::string_view family_id, const CancellationToken& token) {
  try {
    if (hooks_ && hooks_->BeforeAdmission) hooks_->BeforeAdmission();
    {
      const std::lock_guard lock(lifecycle_gate_);
      // No path leads back to Active, so a second decode is refused even after the first has
      // ended.
      switch (lifecycle_state_) {
        case LeaseLifecycleV07::Active:
          lifecycle_state_ = LeaseLifecycleV07::InFlight;
          break;
        case LeaseLifecycleV07::DisposeRequested:
        case LeaseLifecycleV07::Released:
          Throw(ErrorKind::ObjectDisposed, "VuldoDirectCinematicProviderLeaseV07");
        case LeaseLifecycleV07::InFlight:
          Throw(ErrorKind::InvalidOperation, "DIRECT_CINEMATIC_PROVIDER_LEASE_ALREADY_IN_FLIGHT");
        default:
          Throw(ErrorKind::InvalidOperation, "DIRECT_CINEMATIC_PROVIDER_LEASE_STATE_INVALID");
      }
    }
  } catch (...) {
    // Returns without OnDecodeEnded: this call was not admitted, and recording an end here could
    // release the provider under a decode that is still running.
    return Failed<Product>(std::current_exception());
  }
  try {
    if (hooks_ && hooks_->AfterAdmission) hooks_->AfterAdmission();
    ValidateIdentity();
    // The view may be gone by the time the worker runs, so the name is copied.
    const std::string family(family_id);
    Task<Product> decoded =
        LaunchOwnedWorkerV07<Product>([this, family, token] { return decode_(family, token); }, token);
    return decoded.Then([self = shared_from_this()](const Task<Product>& done) -> Product {
      // Declared before done.Get(), so the end is also recorded when the decode failed or the
      // second identity check throws.
      struct Ended {
        VuldoDirectCinematicProviderLeaseV07* Lease;
        ~Ended() { Lease->OnDecodeEnded(); }
      } ended{self.get()};
      Product product = done.Get();
      try {
        self->ValidateIdentity();
      } catch (...) {
        // The caller will not receive this product, so it is disposed here before the drift is
        // reported.
        if (product) product->Dispose();
        throw;
      }
      return product;
    });
  } catch (...) {
    // The admission succeeded, so its end must be recorded even when the decode was not launched;
    // otherwise a later Dispose would wait for it forever.
    OnDecodeEnded();
    return Failed<Product>(std::current_exception());
  }
}

void VuldoDirectCinematicProviderLeaseV07::OnDecodeEnded() {
  std::function<void()> release;
  {
    const std::lock_guard lock(lifecycle_gate_);
    decode_ended_ = true;
    if (lifecycle_state_ == LeaseLifecycleV07::DisposeRequested) {
      lifecycle_state_ = LeaseLifecycleV07::Released;
      release = TakeReleaseUnderLock();
    }
  }
  if (release) release();
}

void VuldoDirectCinematicProviderLeaseV07::Dispose() {
  std::function<void()> release;
  {
    const std::lock_guard lock(lifecycle_gate_);
    switch (lifecycle_state_) {
      case LeaseLifecycleV07::Active:
        lifecycle_state_ = LeaseLifecycleV07::Released;
        release = TakeReleaseUnderLock();
        break;
      case LeaseLifecycleV07::InFlight:
        // With the decode over, no later call would do the release, so Dispose does it. While it
        // runs, DisposeRequested leaves that to OnDecodeEnded.
        if (decode_ended_) {
          lifecycle_state_ = LeaseLifecycleV07::Released;
          release = TakeReleaseUnderLock();
        } else {
          lifecycle_state_ = LeaseLifecycleV07::DisposeRequested;
        }
        break;
      case LeaseLifecycleV07::DisposeRequested:
      case LeaseLifecycleV07::Released:
        break;
      default:
        Throw(ErrorKind::InvalidOperation, "DIRECT_CINEMATIC_PROVIDER_LEASE_DISPOSE_STATE_INVALID");
    }
  }
  // Called after the lock is dropped, so the callback may call Snapshot or Dispose without
  // deadlocking on the non-recursive mutex.
  if (release) release();
}

std::function<void()> VuldoDirectCinematicProviderLeaseV07::TakeReleaseUnderLock() {
  std::function<void()> release = std::move(release_);
  // A moved-from std::function has an unspecified value; clearing it makes a second take return an
  // empty one, which is neither counted nor called.
  release_ = nullptr;
  if (release) release_attempts_.fetch_add(1);
  return release;
}

VuldoDirectCinematicLeaseExecutionReceiptV07 VuldoDirectCinematicProviderLeaseV07::Snapshot() const {
  // The lock makes the state and the release count agree; the worker counters change outside it
  // and may be a moment apart.
  const std::lock_guard lock(lifecycle_gate_);
  return {owned_worker_task_starts_.load(), peak_concurrent_owned_worker_tasks_.load(),
          nested_owned_worker_task_starts_.load(), release_attempts_.load(),
          std::string(LifecycleName(lifecycle_state_))};
}

}  // namespace vuldo
