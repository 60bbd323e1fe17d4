/*
 * Tests the gate that decides whether original content may be loaded. Evaluate is a plain function
 * from a snapshot of six flags to a disposition, while the guard held by a context takes its facts
 * from that context and remembers a state. The guard moves from NotActivated to ready only after
 * the source runtime and then the cache root are active. A rejection is final for that context.
 */
#include "content/service/boot_guard.h"

#include <gtest/gtest.h>

#include "content/content_fixture.h"
#include "content/context.h"
#include "content/ondemand/cache_store.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace guard = VuldoPublicRuntimeBootGuardV01;

// The flags are tested in the order in which they are declared: the first four must be true and
// the last two false. In the first row all six are wrong and only the source is named; in the
// fifth both forbidden flags are set and the legacy store wins. A new flag in the middle would
// shift the meaning of each row here.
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
  // A refused activation changes no state, so the caller may try again once the requirement is
  // met.
  EXPECT_EQ(boot.State(), VuldoBootGuard::BootState::NotActivated);
  boot.MarkRejected();
  // Rejected and never activated give the same message here; only a later activation attempt tells
  // them apart.
  EXPECT_VULDO_ERROR(boot.RequireReady(), ErrorKind::InvalidOperation,
                     "PUBLIC_DIRECT_SOURCE_BOOT_NOT_AUTHORIZED");
}

TEST(BootGuard, ActivationWaitsForTheCacheAndThenRepeatsHarmlessly) {
  testing::ContentCopy copy;
  VuldoContentContext context;
  const std::string source = copy.SourceRoot().string();
  const std::string cache = (copy.UserRoot() / "c").string();
  const std::string identity(64, 'e');
  // The cache folder is claimed for this identity before the source runtime is activated with the
  // same one.
  VuldoDirectContentRequestV01::EnsurePreparedCache(context, cache, identity);
  context.SourceRuntime().Activate({source, cache, source, identity, testing::StandInMapProviders, nullptr});
  // The source and the map providers are in place by now, so the cache root is the one requirement
  // left to name.
  EXPECT_VULDO_ERROR(context.BootGuard().MarkDirectSourceActivated(), ErrorKind::InvalidOperation,
                     "PUBLIC_DIRECT_SOURCE_ACTIVATION_REJECTED:ON_DEMAND_CACHE_REQUIRED");
  EXPECT_EQ(context.BootGuard().State(), VuldoBootGuard::BootState::NotActivated);
  context.Roots().ActivateOnDemandCache(cache);
  context.BootGuard().MarkDirectSourceActivated();
  context.BootGuard().MarkDirectSourceActivated();
  context.BootGuard().RequireReady();
  context.BootGuard().MarkRejected();
  EXPECT_VULDO_ERROR(context.BootGuard().MarkDirectSourceActivated(), ErrorKind::InvalidOperation,
                     "PUBLIC_BOOT_ALREADY_REJECTED");
}

}  // namespace
}  // namespace vuldo
