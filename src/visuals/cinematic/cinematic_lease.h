// A cinematic lease: one decode of one family on an owned worker, checked before and after against the
// identity that the lease was made with, and the provider lease it holds given back exactly once.
//
// The lease gives its provider lease back when it is disposed before any decode, or, once it admitted a
// decode, when that decode has ended and the lease has been disposed, whichever comes later. Its one lock
// is never held while the probe, the decode, a hook or the release runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/workers/cancellation.h"
#include "base/workers/task.h"
#include "visuals/cinematic/family_product.h"

namespace vuldo {

struct VuldoDirectCinematicLeaseExecutionReceiptV07 {
  std::int32_t OwnedWorkerTaskStarts = 0;
  std::int32_t PeakConcurrentOwnedWorkerTasks = 0;
  std::int32_t NestedOwnedWorkerTaskStarts = 0;
  std::int32_t ReleaseAttempts = 0;
  // "Active", "InFlight", "DisposeRequested" or "Released".
  std::string LifecycleState;

  bool operator==(const VuldoDirectCinematicLeaseExecutionReceiptV07&) const = default;
};

class VuldoDirectCinematicProviderLeaseV07
    : public std::enable_shared_from_this<VuldoDirectCinematicProviderLeaseV07> {
 public:
  using Product = std::shared_ptr<VuldoDirectCinematicFamilyProductV07>;
  using IdentityProbe = std::function<std::string()>;
  using Decode = std::function<Product(std::string_view family_id, const CancellationToken& token)>;

  enum class LeaseLifecycleV07 : std::int32_t {
    Active = 0,
    InFlight = 1,
    DisposeRequested = 2,
    Released = 3
  };

  struct Hooks {
    std::function<void()> BeforeAdmission;
    std::function<void()> AfterAdmission;
  };

  // Argument errors naming "identityProbe", "decode" and "release" for a missing one; runs the probe once:
  // invalid data "DIRECT_CINEMATIC_PROVIDER_IDENTITY_EMPTY" for a blank identity.
  VuldoDirectCinematicProviderLeaseV07(IdentityProbe identity_probe, Decode decode,
                                       std::function<void()> release,
                                       std::optional<Hooks> hooks = std::nullopt);
  ~VuldoDirectCinematicProviderLeaseV07();
  VuldoDirectCinematicProviderLeaseV07(const VuldoDirectCinematicProviderLeaseV07&) = delete;
  VuldoDirectCinematicProviderLeaseV07& operator=(const VuldoDirectCinematicProviderLeaseV07&) = delete;

  // Always a task; a refused admission, a drift or the decode's error fails it, a cancellation cancels it.
  // The lease is held by shared pointer, and its task keeps it alive until the decode's end is recorded.
  Task<Product> DecodeFamilyAsync(std::string_view family_id, const CancellationToken& token);
  void Dispose();

  // Invalid data "DIRECT_CINEMATIC_PROVIDER_AUTHORITY_DRIFT" when the probe's identity changed.
  void ValidateIdentity() const;
  // Invalid operation "DIRECT_CINEMATIC_NESTED_OWNED_WORKER_LAUNCH_REJECTED" from inside an owned worker.
  template <typename T>
  Task<T> LaunchOwnedWorkerV07(std::function<T()> work, const CancellationToken& token);
  VuldoDirectCinematicLeaseExecutionReceiptV07 Snapshot() const;

 private:
  void EnterOwnedWorker();
  void LeaveOwnedWorker();
  void UpdatePeakOwnedWorkerTasks(std::int32_t current);
  std::function<void()> TakeReleaseUnderLock();
  void OnDecodeEnded();

  mutable std::mutex lifecycle_gate_;
  IdentityProbe identity_probe_;
  std::string captured_identity_;
  Decode decode_;
  std::optional<Hooks> hooks_;
  std::function<void()> release_;
  LeaseLifecycleV07 lifecycle_state_ = LeaseLifecycleV07::Active;
  bool decode_ended_ = false;
  std::atomic<std::int32_t> owned_worker_task_starts_{0};
  std::atomic<std::int32_t> active_owned_worker_tasks_{0};
  std::atomic<std::int32_t> peak_concurrent_owned_worker_tasks_{0};
  std::atomic<std::int32_t> nested_owned_worker_task_starts_{0};
  std::atomic<std::int32_t> release_attempts_{0};
};

}  // namespace vuldo
