/*
 * Decides whether original content may be loaded, and remembers that decision for the context.
 * `Capture` gathers the live state, `Evaluate` turns it into a decision, and the two gate methods
 * store or enforce the result. `MarkDirectSourceActivated` must succeed before `RequireReady` can
 * pass. The mutex covers only `state_`; capturing and evaluating run outside it.
 */
#include "content/service/boot_guard.h"

#include "base/error.h"
#include "content/context.h"

namespace vuldo {

VuldoPublicRuntimeBootSnapshotV01 VuldoBootGuard::Capture(bool legacy_hydrated_store_reachable,
                                                          bool direct_request_fallback_reachable) const {
  VuldoPublicRuntimeBootSnapshotV01 snapshot;
  VuldoSourceRuntime& runtime = context_.SourceRuntime();
  snapshot.DirectSourceRuntimeActive = runtime.Active();
  // With an inactive runtime the session is not touched and the source counts as not valid, so
  // `Evaluate` then answers CURRENT_ORIGINAL_SOURCE_REQUIRED.
  if (snapshot.DirectSourceRuntimeActive) {
    try {
      runtime.ValidatedSourceSession()->VerifyStillValid();
      // A missing provider does not make the source invalid: it leaves only its own flag false and
      // leads to TYPED_MAP_PROVIDER_REQUIRED.
      snapshot.TypedMapProviderAvailable = runtime.RuntimeMapProvider() != nullptr;
      snapshot.CurrentSourcePresentAndValid = true;
    } catch (const Error&) {
      // A changed or missing file shows only as an unmet requirement.
      snapshot.TypedMapProviderAvailable = false;
      snapshot.CurrentSourcePresentAndValid = false;
    }
  }
  snapshot.OnDemandCacheActive = context_.Roots().OnDemandCacheActive();
  snapshot.LegacyHydratedStoreReachable = legacy_hydrated_store_reachable;
  snapshot.DirectRequestFallbackReachable = direct_request_fallback_reachable;
  return snapshot;
}

void VuldoBootGuard::MarkDirectSourceActivated() {
  // Both reachability inputs are passed as false, so the last two blocks of `Evaluate` cannot
  // arise from here. A refused activation leaves `state_` as it was and may be tried again.
  const auto decision = VuldoPublicRuntimeBootGuardV01::Evaluate(Capture(false, false));
  RequireOperation(decision.CanLoadOriginalContent, "PUBLIC_DIRECT_SOURCE_ACTIVATION_REJECTED:{}",
                   decision.Disposition);
  const std::lock_guard lock(sync_);
  // Tested under the same lock as the assignment, so that a rejection from another thread is not
  // overwritten by a late activation.
  RequireOperation(state_ != BootState::Rejected, "PUBLIC_BOOT_ALREADY_REJECTED");
  state_ = BootState::DirectSourceReady;
}

void VuldoBootGuard::RequireReady() {
  {
    // The inner scope releases the lock before the re-check. `MarkRejected` below takes the same
    // non-recursive mutex, so holding it on would deadlock.
    const std::lock_guard lock(sync_);
    RequireOperation(state_ == BootState::DirectSourceReady, "PUBLIC_DIRECT_SOURCE_BOOT_NOT_AUTHORIZED");
  }
  const auto decision = VuldoPublicRuntimeBootGuardV01::Evaluate(Capture(false, false));
  if (decision.CanLoadOriginalContent) return;
  MarkRejected();
  Throw(ErrorKind::InvalidOperation, "PUBLIC_DIRECT_SOURCE_BOOT_REVALIDATION_FAILED:" + decision.Disposition);
}

void VuldoBootGuard::MarkRejected() {
  const std::lock_guard lock(sync_);
  state_ = BootState::Rejected;
}

VuldoBootGuard::BootState VuldoBootGuard::State() const {
  const std::lock_guard lock(sync_);
  return state_;
}

namespace VuldoPublicRuntimeBootGuardV01 {

VuldoPublicRuntimeBootDecisionV01 Block(std::string_view disposition) {
  return {false, std::string(disposition)};
}

// The order of the tests decides which code is reported when several requirements are unmet: a
// default snapshot fails four of them but names only the source. The last two tests are reversed,
// since there a true flag blocks.
VuldoPublicRuntimeBootDecisionV01 Evaluate(const VuldoPublicRuntimeBootSnapshotV01& snapshot) {
  if (!snapshot.CurrentSourcePresentAndValid) return Block("CURRENT_ORIGINAL_SOURCE_REQUIRED");
  if (!snapshot.DirectSourceRuntimeActive) return Block("DIRECT_SOURCE_RUNTIME_REQUIRED");
  if (!snapshot.TypedMapProviderAvailable) return Block("TYPED_MAP_PROVIDER_REQUIRED");
  if (!snapshot.OnDemandCacheActive) return Block("ON_DEMAND_CACHE_REQUIRED");
  if (snapshot.LegacyHydratedStoreReachable) return Block("LEGACY_HYDRATED_STORE_FORBIDDEN");
  if (snapshot.DirectRequestFallbackReachable) return Block("PYTHON_OR_MAPCOMPILER_FALLBACK_FORBIDDEN");
  return {true, std::string(Ready)};
}

void MarkDirectSourceActivated() { VuldoContentContext::Current().BootGuard().MarkDirectSourceActivated(); }
void RequireReady() { VuldoContentContext::Current().BootGuard().RequireReady(); }

}  // namespace VuldoPublicRuntimeBootGuardV01
}  // namespace vuldo
