// The documents of an activated copy come through the content request path with the bytes that its pack pins.

#include <gtest/gtest.h>

#include <string>

#include "compilers/population/population_graph.h"
#include "compilers/router/content_router.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/request_result.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

// The population documents are built only while the starting dungeon is the active map, which no map load
// has made it here.
TEST(ReleaseServedDocuments, EveryDocumentButThePopulationsIsServedWithItsPinnedBytes) {
  const testing::ActivatedSample sample;
  VuldoContentContext& context = sample.Context();
  for (const VuldoCompilerKey& key : VuldoInProcessRegistryContentProviderV01::Keys()) {
    if (VuldoInProcessPopulationGraphCompilerV01::SupportsAsset(key.Key)) continue;
    SCOPED_TRACE(key.Key);
    EXPECT_EQ(VuldoDirectContentRequestV01::RequireAsset(context, key.Key).Result, "PASS");
  }
}

}  // namespace
}  // namespace vuldo
