// The start-up boot guard: the gate that every heavy user of the player's data passes first.
//
// Activation is recorded once, after the direct source runtime and the on-demand cache are up; from then on
// each `RequireReady` re-checks that the source is still valid, the map provider present and the cache
// active. A failed re-check rejects the boot for the rest of the context's life. `Capture` reads the inputs;
// `Evaluate`, a pure function, names the first unmet requirement.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "content/service/boot_records.h"

namespace vuldo {

class VuldoContentContext;

class VuldoBootGuard {
 public:
  enum class BootState : std::uint8_t { NotActivated = 0, DirectSourceReady = 1, Rejected = 2 };

  explicit VuldoBootGuard(VuldoContentContext& context) : context_(context) {}

  // Invalid operation "PUBLIC_DIRECT_SOURCE_ACTIVATION_REJECTED:<disposition>" when not ready, then
  // "PUBLIC_BOOT_ALREADY_REJECTED" once rejected.
  void MarkDirectSourceActivated();
  // Invalid operation "PUBLIC_DIRECT_SOURCE_BOOT_NOT_AUTHORIZED" before activation or after a rejection;
  // "PUBLIC_DIRECT_SOURCE_BOOT_REVALIDATION_FAILED:<disposition>" when the re-check fails, which rejects.
  void RequireReady();
  VuldoPublicRuntimeBootSnapshotV01 Capture(bool legacy_hydrated_store_reachable,
                                            bool direct_request_fallback_reachable) const;
  void MarkRejected();
  BootState State() const;

 private:
  VuldoContentContext& context_;
  mutable std::mutex sync_;
  BootState state_ = BootState::NotActivated;
};

namespace VuldoPublicRuntimeBootGuardV01 {

inline constexpr std::string_view Ready = "CURRENT_DIRECT_SOURCE_TYPED_PROVIDER_READY";

VuldoPublicRuntimeBootDecisionV01 Evaluate(const VuldoPublicRuntimeBootSnapshotV01& snapshot);
VuldoPublicRuntimeBootDecisionV01 Block(std::string_view disposition);

// Over the current content context.
void MarkDirectSourceActivated();
void RequireReady();

}  // namespace VuldoPublicRuntimeBootGuardV01
}  // namespace vuldo
