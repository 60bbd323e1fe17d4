// Every picture that the pack routes comes through the content request path of an activated copy: the
// visual provider finds, among its palettes and transparencies, the pixels whose hash the release measured.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/workers/worker_pool.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/request_result.h"
#include "release/index.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

TEST(ReleaseServedPictures, EveryRoutedPictureDecodesToTheMeasuredPixels) {
  const testing::ActivatedSample sample;
  VuldoContentContext& context = sample.Context();
  const json::Value index = json::Parse(
      ReadFileText(testing::SamplePackFolder() / VuldoReleaseIndexWriterV01::MainIndexPath(), 64 << 20));
  std::vector<std::string> keys;
  for (const json::Member& asset : index.Find("assets")->Members())
    if (asset.Value.Find("route_kind")->AsString() == "IN_PROCESS_SOURCE_INDEX") keys.push_back(asset.Name);
  // The sample routes some 4,400 pictures and raw files.
  ASSERT_GT(keys.size(), 4000u);
  WorkerPool pool(3);
  std::vector<Task<std::string>> tasks;
  for (const std::string& key : keys)
    tasks.push_back(pool.Run([&context, key] {
      try {
        return VuldoDirectContentRequestV01::RequireAsset(context, key).Result;
      } catch (const std::exception& error) {
        return std::string(error.what());
      }
    }));
  std::size_t failures = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string result = tasks[i].Get();
    if (result == "PASS") continue;
    if (++failures <= 10) ADD_FAILURE() << keys[i] << ": " << result;
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace vuldo
