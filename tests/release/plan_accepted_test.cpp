// The starting dungeon that an activated copy serves is the one its pack's binding plan was made for.

#include <gtest/gtest.h>

#include <set>

#include "base/files/files.h"
#include "content/context.h"
#include "maps/presentation/binding_plan.h"
#include "maps/providers/runtime_map_product.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

TEST(ReleaseBindingPlan, TheServedStartingDungeonPassesThePacksPlan) {
  const testing::ActivatedSample sample;
  const VuldoExactRuntimeMapBindingPlanV01 plan = ReadBindingPlan(
      ReadFileText(testing::SamplePackFolder() / VuldoExactRuntimeMapBindingPlanV01::PackPath, 16 << 20));
  const auto product = sample.Context().SourceRuntime().RuntimeMapProvider()->Require(
      VuldoRuntimeMapProviderV01::StartingDungeonMapId);
  const std::vector<VuldoExactRuntimeMapBindingRouteV01>& routes = plan.Require(product.get());

  // The sample's dungeon is drawn as the classic one is, with a route of its own for its diagonal wall: 26
  // routes of 21 textures.
  std::set<std::string> textures;
  std::set<std::string> ids;
  std::size_t listed = 0;
  for (const VuldoExactRuntimeMapBindingRouteV01& route : routes) {
    textures.insert(route.TextureIdentity);
    ids.insert(route.StableReferenceIds.begin(), route.StableReferenceIds.end());
    listed += route.StableReferenceIds.size();
  }
  EXPECT_EQ(routes.size(), 26u);
  EXPECT_EQ(textures.size(), 21u);
  EXPECT_EQ(ids.size(), listed) << "an id lies in two routes";
  const ReleaseProfilePresentation& profile = sample.Activation().Profile().Presentation;
  EXPECT_EQ(profile.StartingDungeonBindingCount, 26);
  EXPECT_EQ(profile.StartingDungeonTextureCount, 21);
}

}  // namespace
}  // namespace vuldo
