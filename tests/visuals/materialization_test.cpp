/*
 * Checks the way from an asset key to a cached PNG or an in-memory picture, and the shared
 * provider that does the work. Requests go through the content entry point, the static functions
 * or a held lease, and the provider's counters show whether sources were decoded or files written.
 * The later tests cover the lease rules: acquisitions share one provider, each must be paired with
 * a release, and a reset needs the count to be zero. The provider belongs to the current content
 * context, so a lease must return to the context it came from.
 */
#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/png/png_reader.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "encoders/still_writers.h"
#include "support/error_matchers.h"
#include "visual_copy.h"
#include "visuals/active_provider.h"
#include "visuals/provider.h"

namespace vuldo {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Bytes = std::vector<std::uint8_t>;

// Decodes the file at the returned path, so the comparison covers the PNG written to the cache and
// not only the pixels in memory.
RgbaImage ReadCachedPicture(std::string_view key) {
  const auto result = VuldoDirectContentRequestV01::RequireAsset(key);
  return DecodePngRgba(ReadFileBytes(result.ArtifactPath, 1 << 24), 1 << 24);
}

TEST(VisualMaterialization, ServesEveryPictureFormatThroughTheContentRequestAsItsDrawnPixels) {
  testing::VisualCopy copy;
  for (const testing::DrawnPicture& picture : copy.Pictures()) {
    SCOPED_TRACE(picture.Member);
    const RgbaImage image = ReadCachedPicture(picture.Key);
    EXPECT_EQ(image.Width, picture.Width);
    EXPECT_EQ(image.Height, picture.Height);
    EXPECT_EQ(image.Rgba, picture.Rgba);
  }
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
}

TEST(VisualMaterialization, ReportsEveryMemberOfAGroupAndReusesItsProvedFiles) {
  testing::VisualCopy copy;
  // The leading slash and the lower case are normalised away, as the group identifier in the
  // result shows.
  const auto first = VuldoRuntimeVisualContentProviderV01::RequireActiveGroup("/ui_source/test");
  EXPECT_EQ(first.GroupId, "UI_SOURCE/TEST");
  EXPECT_EQ(first.AssetCount, 2);
  EXPECT_EQ(first.FilesMaterialized, 2);
  // FACES frame 1 is 3 × 2 and MENU 4 × 3.
  EXPECT_EQ(first.RgbaBytes, (3 * 2 + 4 * 3) * 4);

  const VuldoVisualProviderLease provider;
  // Read after the first request has filled the cache. If the second request decoded a source
  // again, the count would move.
  const auto decodes = provider->SourceDecodeCount();
  // The byte total is the same 72 as before, (6 + 12) × 4, although this time it comes from files
  // already on disk.
  const auto second = provider->RequireGroup("UI_SOURCE/TEST", true);
  EXPECT_EQ(second.RgbaBytes, first.RgbaBytes);
  EXPECT_EQ(provider->SourceDecodeCount(), decodes);
}

TEST(VisualMaterialization, WritesACutOrAlteredCachedFileAgain) {
  testing::VisualCopy copy;
  const testing::DrawnPicture& menu = copy.Picture("MENU.IMG");
  // Creates the cached file, which must exist before it can be read and damaged below.
  VuldoDirectContentRequestV01::RequireAsset(menu.Key);
  const VuldoVisualProviderLease provider;
  const std::string path = provider->ResolveOutputPath(menu.Key);
  const Bytes good = ReadFileBytes(path, 1 << 20);
  const std::int64_t writes = provider->MaterializedPngWriteCount();
  Bytes altered = good;
  // XOR with a value other than zero changes the byte for certain, whatever it was.
  altered[altered.size() / 2] ^= 0x5a;
  // Cutting ten bytes breaks into the 12-byte end chunk, while the altered copy keeps its length.
  // A check of the file size alone would miss the second.
  for (const Bytes& damaged : {Bytes(good.begin(), good.end() - 10), altered}) {
    WriteFile(path, damaged);
    provider->RequireAsset(menu.Key, true, true);
    EXPECT_EQ(DecodePngRgba(ReadFileBytes(path, 1 << 20), 1 << 20).Rgba, menu.Rgba);
  }
  // Each damaged version caused one new write.
  EXPECT_EQ(provider->MaterializedPngWriteCount(), writes + 2);
  // A file that still proves is left alone.
  provider->RequireAsset(menu.Key, true, true);
  EXPECT_EQ(provider->MaterializedPngWriteCount(), writes + 2);
}

TEST(VisualMaterialization, RefusesAPictureWithOneChangedPixelNamingTheHashMismatch) {
  testing::VisualCopy copy;
  const testing::DrawnPicture& menu = copy.Picture("MENU.IMG");
  IndexedPictureToWrite changed{4, 3, 0, 0, {}};
  for (int i = 0; i < 12; ++i) changed.Indices.push_back(static_cast<std::uint8_t>(10 + i));
  // The sixth pixel was 10 + 5 = 15. The size and all other pixels stay the same, so only the
  // pixel hash can notice.
  changed.Indices[5] = 200;
  copy.ReplaceMember("MENU.IMG", WriteImg(changed, 0));
  // The outer error names the key and the source member, and the cause is kept inside it. Both
  // parts are matched, so neither may be dropped from the message.
  EXPECT_VULDO_ERROR(VuldoRuntimeVisualContentProviderV01::RequireActiveAsset(menu.Key),
                     ErrorKind::InvalidData,
                     AllOf(StartsWith("VISUAL_EXACT_SOURCE_MEMBER_UNRESOLVED:" + menu.Key + ":MENU.IMG:"),
                           HasSubstr("VISUAL_NORMALIZED_RGBA_HASH_MISMATCH")));
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
}

TEST(VisualMaterialization, ServesABatchInMemoryWithoutFiles) {
  testing::VisualCopy copy;
  std::vector<std::string> keys;
  for (const auto& picture : copy.Pictures()) keys.push_back(picture.Key);
  // Repeats the first key, to show that the result has one product for each requested key, in
  // request order, with repeats kept.
  keys.push_back(keys.front());
  const auto products = VuldoRuntimeVisualContentProviderV01::RequireActiveVisualProducts(keys);
  ASSERT_EQ(products.size(), keys.size());
  EXPECT_EQ(*products.back()->Rgba32, copy.Pictures().front().Rgba);
  EXPECT_EQ(products[1]->FrameIndex, 1);

  const VuldoVisualProviderLease provider;
  // The batch has already been served, yet no PNG was written for it.
  EXPECT_EQ(provider->MaterializedPngWriteCount(), 0);
  // All 257 keys are equal, so the limit applies to the length of the request and not to the
  // number of different pictures.
  EXPECT_VULDO_ERROR(VuldoRuntimeVisualContentProviderV01::RequireActiveVisualProducts(
                         std::vector<std::string>(257, keys.front())),
                     ErrorKind::ArgumentOutOfRange, "VISUAL_PRESENTATION_BATCH_TOO_LARGE");
}

TEST(ActiveVisualProvider, CountsLeasesAndRefusesAResetWhileOneIsHeld) {
  testing::VisualCopy copy;
  const auto request = VuldoActiveVisualProviderV01::ProductionRequest();
  const auto first = VuldoActiveVisualProviderV01::AcquireActiveProvider(request);
  // A second acquisition with an equal request returns the same provider and only raises the
  // count.
  const auto second = VuldoActiveVisualProviderV01::AcquireActiveProvider(request);
  EXPECT_EQ(first, second);
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 2);
  EXPECT_VULDO_ERROR(VuldoActiveVisualProviderV01::Reset(), ErrorKind::InvalidOperation,
                     "VISUAL_ACTIVE_PROVIDER_RESET_BUSY");

  auto other = request;
  // While a provider is active, a request for another output folder is a conflict and not a reason
  // to build a second provider.
  other.OutputAssetsRoot = (copy.SourceRoot() / "elsewhere").string();
  EXPECT_VULDO_ERROR(VuldoActiveVisualProviderV01::AcquireActiveProvider(other), ErrorKind::InvalidOperation,
                     "VISUAL_ACTIVE_PROVIDER_AUTHORITY_MISMATCH:OUTPUT_ROOT");
  // Starting again from the good request keeps a single field wrong in each case.
  other = request;
  // With 63 characters this is no digest at all. The 64 characters used next are well formed but
  // differ from the expected pin, and give a different error.
  other.MainRoutingIndexSha256 = std::string(63, 'a');
  EXPECT_VULDO_ERROR(VuldoActiveVisualProviderV01::AcquireActiveProvider(other), ErrorKind::InvalidData,
                     "VISUAL_ACTIVE_PROVIDER_MAIN_INDEX_SHA256_INVALID");
  other = request;
  other.VisualRoutingIndexSha256 = std::string(64, 'e');
  EXPECT_VULDO_ERROR(VuldoActiveVisualProviderV01::AcquireActiveProvider(other), ErrorKind::InvalidData,
                     "VISUAL_ACTIVE_PROVIDER_PRODUCTION_INDEX_PIN_MISMATCH");
  // The refused acquisitions took no lease, so only the first two need to be given back.
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 2);

  VuldoActiveVisualProviderV01::ReleaseActiveProvider();
  VuldoActiveVisualProviderV01::ReleaseActiveProvider();
  // The count is already zero, and one more release is an error and does not go negative.
  EXPECT_VULDO_ERROR(VuldoActiveVisualProviderV01::ReleaseActiveProvider(), ErrorKind::InvalidOperation,
                     "VISUAL_ACTIVE_PROVIDER_LEASE_UNDERFLOW");
  // The provider outlives its last lease: acquiring again returns the same one until Reset drops
  // it.
  EXPECT_EQ(VuldoActiveVisualProviderV01::AcquireActiveProvider(request), first);
  VuldoActiveVisualProviderV01::ReleaseActiveProvider();
  VuldoActiveVisualProviderV01::Reset();
  EXPECT_NE(VuldoActiveVisualProviderV01::AcquireActiveProvider(request), first);
  VuldoActiveVisualProviderV01::ReleaseActiveProvider();
}

TEST(ActiveVisualProvider, GivesALeaseBackToTheContextItWasTakenFromAfterANewActivation) {
  testing::VisualCopy copy;
  // Keeps the context alive, so that it can be installed again after being replaced.
  const std::shared_ptr<VuldoContentContext> leased_from = VuldoContentContext::CurrentShared();
  auto lease = std::make_unique<VuldoVisualProviderLease>();
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 1);

  // From here the current context is a new one that never handed out a lease. Releasing against it
  // would be an underflow, so the lease has to remember its own context.
  VuldoContentContext::Install(std::make_shared<VuldoContentContext>());
  EXPECT_NO_THROW(lease.reset());
  // LeaseCount reads the current context, so the old one must be back before its count can be
  // checked.
  VuldoContentContext::Install(leased_from);
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
  // Reset refuses while a lease is held, so its success confirms that the lease was returned.
  EXPECT_NO_THROW(VuldoActiveVisualProviderV01::Reset());
}

TEST(ActiveVisualProvider, RefusesAFirstAcquisitionWhoseIndexIsMissing) {
  testing::VisualCopy copy;
  auto request = VuldoActiveVisualProviderV01::ProductionRequest();
  // With the file gone there is nothing to hash, and this is reported as a hash mismatch, not as a
  // missing file.
  RemoveFile(request.VisualRoutingIndexPath);
  EXPECT_VULDO_ERROR(VuldoActiveVisualProviderV01::AcquireActiveProvider(request), ErrorKind::InvalidData,
                     "VISUAL_ACTIVE_PROVIDER_VISUAL_INDEX_HASH_MISMATCH");
  // An acquisition that fails leaves no lease behind.
  EXPECT_EQ(VuldoActiveVisualProviderV01::LeaseCount(), 0);
}

}  // namespace
}  // namespace vuldo
