/*
 * Covers the check on the header of the wilderness requirements and the behaviour of an asset
 * session that has no store behind it. The header has to agree with the counts in the release
 * profile, and a flag decides whether its authority block is checked too. Without a store the
 * loads answer with null or an empty optional, while building a catalog throws.
 */
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/workers/worker_pool.h"
#include "scene/presentation/lazy_catalog.h"
#include "scene/presentation/presentation_assets.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Requirements = VuldoWildernessPresentationRequirementsV02;

TEST(WildernessRequirementsHeader, AcceptsOnlyThePassingHeaderThatTheReleaseProfileCounts) {
  ReleaseProfilePresentation release;
  release.WildernessRequirementCount = 196;
  release.WildernessFixtureCount = 54;
  // Only the two counts are set, so the other fields pass the check with their default values.
  const auto valid = [] {
    Requirements r;
    r.RequirementCount = 196;
    r.FixtureCount = 54;
    return r;
  };
  // Each row changes one thing in a passing pair. The row with 71 templates is the only one where
  // the callers differ: the catalog checks the authority block and the prewarm does not. A profile
  // that lacks a count is refused, not taken as a waiver.
  const struct {
    const char* Name;
    std::function<void(Requirements&, ReleaseProfilePresentation&)> Change;
    bool CatalogAccepts;
    bool PrewarmAccepts;
  } cases[] = {
      {"as counted", [](Requirements&, ReleaseProfilePresentation&) {}, true, true},
      {"one requirement fewer",
       [](Requirements& r, ReleaseProfilePresentation&) { r.RequirementCount = 195; }, false, false},
      {"failed", [](Requirements& r, ReleaseProfilePresentation&) { r.Result = "FAIL"; }, false, false},
      {"unresolved", [](Requirements& r, ReleaseProfilePresentation&) { r.UnresolvedCount = 1; }, false,
       false},
      {"71 templates", [](Requirements& r, ReleaseProfilePresentation&) { r.Authority.TemplateCount = 71; },
       false, true},
      {"profile without counts",
       [](Requirements&, ReleaseProfilePresentation& p) { p.WildernessFixtureCount.reset(); }, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Fresh copies for each row, so that no change leaks into the next.
    Requirements requirements = valid();
    ReleaseProfilePresentation profile = release;
    c.Change(requirements, profile);
    const auto check = [&](bool authority) {
      VuldoLazyMapPresentationCatalogV01::RequireWildernessHeader(requirements, profile, "CODE", authority);
    };
    if (c.CatalogAccepts)
      EXPECT_NO_THROW(check(true));
    else
      EXPECT_VULDO_ERROR(check(true), ErrorKind::InvalidData, "CODE");
    if (c.PrewarmAccepts)
      EXPECT_NO_THROW(check(false));
    else
      EXPECT_VULDO_ERROR(check(false), ErrorKind::InvalidData, "CODE");
  }
}

TEST(HydratedMapAssetSession, WithoutTheStoreHasNoProfileNoCatalogsAndNoPrewarm) {
  const engine::ShaderLibrary shaders;
  VuldoHydratedMapAssetSessionV01 assets(shaders, {});
  EXPECT_EQ(assets.LoadPresentationProfileOrResource(), nullptr);
  EXPECT_EQ(assets.LoadPresentationCatalogOrResource(), nullptr);
  EXPECT_EQ(assets.LoadStartingDungeonBindings(), nullptr);
  // An empty optional, not an exception: a prewarm with nothing to work on is no failure.
  EXPECT_EQ(assets.PrewarmSourceCompleteWildernessArtifacts(Workers()), std::nullopt);
  EXPECT_VULDO_ERROR(assets.BuildLazyMapPresentationCatalog({}), ErrorKind::InvalidOperation,
                     "HYDRATED_RUNTIME_STORE_NOT_ACTIVE");
}

}  // namespace
}  // namespace vuldo
