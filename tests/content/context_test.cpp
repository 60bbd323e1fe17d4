#include "content/context.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace vuldo {
namespace {

std::shared_ptr<VuldoContentContext> ContextNamed(const std::string& name) {
  ReleaseProfile profile;
  profile.Content.RoutingIndexSha256 = name;
  return std::make_shared<VuldoContentContext>(std::move(profile));
}

std::string CurrentName() {
  return VuldoContentContext::Current().Profile().Content.RoutingIndexSha256.value_or("");
}

// Work handed to a media thread may still run when a test or a later activation installs another context and
// drops the one that handed it over.
TEST(ContentContext, WorkOnAnotherThreadRunsAgainstTheContextThatHandedItOver) {
  const std::shared_ptr<VuldoContentContext> before = VuldoContentContext::Install(ContextNamed("first"));
  std::weak_ptr<VuldoContentContext> first = VuldoContentContext::CurrentShared();
  std::optional work(InContext([](const std::string& suffix) { return CurrentName() + suffix; }));
  VuldoContentContext::Install(ContextNamed("second"));
  EXPECT_FALSE(first.expired());

  std::string seen, after;
  std::thread([&] {
    seen = (*work)("!");
    after = CurrentName();
  }).join();
  EXPECT_EQ(seen, "first!");
  EXPECT_EQ(after, "second");
  EXPECT_EQ(CurrentName(), "second");

  {
    // Scopes nest, and each puts back the one it covered.
    const VuldoContentContextScope outer(ContextNamed("outer"));
    {
      const VuldoContentContextScope inner(ContextNamed("inner"));
      EXPECT_EQ(CurrentName(), "inner");
    }
    EXPECT_EQ(CurrentName(), "outer");
  }
  EXPECT_EQ(CurrentName(), "second");

  work.reset();
  EXPECT_TRUE(first.expired());
  VuldoContentContext::Install(before);
}

}  // namespace
}  // namespace vuldo
