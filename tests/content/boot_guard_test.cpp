#include "content/service/boot_guard.h"

#include <gtest/gtest.h>

#include "content/context.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace guard = VuldoPublicRuntimeBootGuardV01;

TEST(BootGuard, EvaluateNamesTheFirstUnmetRequirement) {
  const struct {
    VuldoPublicRuntimeBootSnapshotV01 Snapshot;
    std::string_view Disposition;
  } cases[] = {
      {{false, false, false, false, true, true}, "CURRENT_ORIGINAL_SOURCE_REQUIRED"},
      {{true, false, true, true, false, false}, "DIRECT_SOURCE_RUNTIME_REQUIRED"},
      {{true, true, false, true, false, false}, "TYPED_MAP_PROVIDER_REQUIRED"},
      {{true, true, true, false, false, false}, "ON_DEMAND_CACHE_REQUIRED"},
      {{true, true, true, true, true, true}, "LEGACY_HYDRATED_STORE_FORBIDDEN"},
      {{true, true, true, true, false, true}, "PYTHON_OR_MAPCOMPILER_FALLBACK_FORBIDDEN"},
      {{true, true, true, true, false, false}, "CURRENT_DIRECT_SOURCE_TYPED_PROVIDER_READY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Disposition);
    const auto decision = guard::Evaluate(c.Snapshot);
    EXPECT_EQ(decision.Disposition, c.Disposition);
    EXPECT_EQ(decision.CanLoadOriginalContent, c.Disposition == guard::Ready);
  }
}

TEST(BootGuard, NothingPassesBeforeActivationAndActivationNeedsTheSource) {
  VuldoContentContext context;
  VuldoBootGuard& boot = context.BootGuard();
  EXPECT_VULDO_ERROR(boot.RequireReady(), ErrorKind::InvalidOperation,
                     "PUBLIC_DIRECT_SOURCE_BOOT_NOT_AUTHORIZED");
  EXPECT_VULDO_ERROR(boot.MarkDirectSourceActivated(), ErrorKind::InvalidOperation,
                     "PUBLIC_DIRECT_SOURCE_ACTIVATION_REJECTED:CURRENT_ORIGINAL_SOURCE_REQUIRED");
  EXPECT_EQ(boot.State(), VuldoBootGuard::BootState::NotActivated);
  boot.MarkRejected();
  EXPECT_VULDO_ERROR(boot.RequireReady(), ErrorKind::InvalidOperation,
                     "PUBLIC_DIRECT_SOURCE_BOOT_NOT_AUTHORIZED");
}

}  // namespace
}  // namespace vuldo
