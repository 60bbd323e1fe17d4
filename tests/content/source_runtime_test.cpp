/*
 * Covers how a source session's identity and cache folder name are derived from pinned digests,
 * and how the runtime moves from inactive to active. The identity tests only hash text, so made-up
 * digests serve them. The activation tests need real folders, which ContentCopy provides. A
 * runtime is inactive until Activate succeeds; after that it keeps its values, and its accessors
 * and content service work from the one validated session.
 */
#include "content/runtime/direct_source_runtime.h"

#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "content/content_fixture.h"
#include "content/runtime/source_identity.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace identity = VuldoPublicDirectSourceGateV01;

// Each digest repeats its own digit, so swapping two fields or changing their order would give a
// different identity.
ReleaseProfile PinnedProfile() {
  ReleaseProfile profile;
  profile.Files.GlobalQdaSha256 = std::string(64, '1');
  profile.Files.StartMifSha256 = std::string(64, '2');
  profile.Files.KvdExeSha256 = std::string(64, '3');
  profile.Content.SourceValidationManifestSha256 = std::string(64, '4');
  profile.Content.RoutingIndexSha256 = std::string(64, '5');
  profile.Content.VisualRoutingIndexSha256 = std::string(64, '6');
  return profile;
}

TEST(SourceIdentity, IsTheDigestOfFiveLinesAndMovesWithEachDigest) {
  const ReleaseProfile profile = PinnedProfile();
  // The order is a fixed heading, then the digests of the manifest, StartMif, GlobalQda and
  // KvdExe, with line breaks between them and none at the end. Any change to this layout changes
  // every identity.
  const std::string text = "QUORVANE_0_9_0_SOURCE_SESSION_IDENTITY_V01\n" + std::string(64, '4') + "\n" +
                           std::string(64, '2') + "\n" + std::string(64, '1') + "\n" + std::string(64, '3');
  EXPECT_EQ(identity::ComputeSourceSessionIdentity(profile), Sha256HexLower(text));
  // The folder name hashes the identity together with both routing digests and keeps the first 12
  // hex digits, so it is 14 characters long with its "c/" prefix.
  EXPECT_EQ(
      identity::CacheFolderName(profile),
      "c/" + Sha256HexLower(Sha256HexLower(text) + "\n" + std::string(64, '5') + "\n" + std::string(64, '6'))
                 .substr(0, 12));

  ReleaseProfile changed = profile;
  // The identity stands for the source alone, so a new routing index leaves it as it is but moves
  // the cache to another folder, away from results made with the old routes.
  changed.Content.VisualRoutingIndexSha256 = std::string(64, '7');
  EXPECT_EQ(identity::ComputeSourceSessionIdentity(changed), identity::ComputeSourceSessionIdentity(profile));
  EXPECT_NE(identity::CacheFolderName(changed), identity::CacheFolderName(profile));
  changed.Files.KvdExeSha256 = std::string(64, '8');
  EXPECT_NE(identity::ComputeSourceSessionIdentity(changed), identity::ComputeSourceSessionIdentity(profile));
  // A missing digest must stop the computation and be named; hashing an empty line instead would
  // give an identity that looks valid.
  changed.Files.KvdExeSha256.reset();
  EXPECT_VULDO_ERROR(identity::ComputeSourceSessionIdentity(changed), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_SESSION_IDENTITY_DIGEST_MISSING:KvdExeSha256");
}

TEST(SourceRuntime, AccessorsFailBeforeActivation) {
  // Each accessor has its own error code, so a failure tells which value was asked for too early.
  VuldoSourceRuntime runtime;
  EXPECT_FALSE(runtime.Active());
  EXPECT_VULDO_ERROR(runtime.ExternalSourceRoot(), ErrorKind::InvalidOperation,
                     "DIRECT_SOURCE_RUNTIME_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(runtime.SourceIdentityRoot(), ErrorKind::InvalidOperation,
                     "DIRECT_ORIGINAL_SOURCE_RUNTIME_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(runtime.SourceSessionIdentity(), ErrorKind::InvalidOperation,
                     "DIRECT_SOURCE_SESSION_IDENTITY_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(runtime.ValidatedSourceProvider(), ErrorKind::InvalidOperation,
                     "DIRECT_SOURCE_PROVIDER_NOT_ACTIVE");
  EXPECT_VULDO_ERROR(runtime.RuntimeMapProvider(), ErrorKind::InvalidOperation,
                     "DIRECT_RUNTIME_MAP_PROVIDER_NOT_ACTIVE");
}

TEST(SourceRuntime, ActivationChecksItsValuesAndRepeatsOnlyWithTheSame) {
  testing::ContentCopy copy;
  const std::string source = copy.SourceRoot().string();
  const std::string cache = copy.UserRoot().string();
  const std::string id(64, 'a');
  VuldoSourceRuntime runtime;
  // The identity must already be in lower case; it is refused here, not converted.
  EXPECT_VULDO_ERROR(runtime.Activate({source, cache, source, std::string(64, 'A'), nullptr, nullptr}),
                     ErrorKind::InvalidData, "DIRECT_SOURCE_SESSION_IDENTITY_INVALID");
  EXPECT_VULDO_ERROR(runtime.Activate({source, cache, cache, id, nullptr, nullptr}), ErrorKind::InvalidData,
                     "DIRECT_SOURCE_IDENTITY_ROOT_MISMATCH");
  // The missing folder also differs from the identity root, yet the missing root is what gets
  // reported, so existence is checked before the two are compared.
  EXPECT_VULDO_ERROR(runtime.Activate({source + "/missing", cache, source, id, nullptr, nullptr}),
                     ErrorKind::DirectoryNotFound, "DIRECT_SOURCE_ACTIVATION_ROOT_MISSING");
  // Refused attempts leave nothing behind, and the same runtime can still be activated below.
  EXPECT_FALSE(runtime.Active());

  runtime.Activate({source, cache, source, id, nullptr, nullptr});
  // A trailing slash or "/." names the same folder, so this counts as a repeat and changes
  // nothing. The next call names another cache folder and is refused, because values already
  // handed out would no longer hold.
  runtime.Activate({source + "/", cache + "/.", source, id, nullptr, nullptr});
  EXPECT_VULDO_ERROR(runtime.Activate({source, source, source, id, nullptr, nullptr}),
                     ErrorKind::InvalidOperation, "DIRECT_SOURCE_RUNTIME_ALREADY_ACTIVE");
  EXPECT_EQ(runtime.OnDemandCacheRoot(), cache);
  const auto service = runtime.RuntimeContentService();
  // The session reports the identity given to Activate, here 64 times the letter a, and not one
  // worked out from the files.
  EXPECT_EQ(service->SourceSession().Identity(), id);
  EXPECT_EQ(service->SourceSession().GlobalQdaSha256(), runtime.ValidatedSourceSession()->GlobalQdaSha256());
}

TEST(SourceRuntime, AnOpenSessionOfTheSameFolderIsReusedAndOneOfAnotherRefused) {
  testing::ContentCopy copy;
  testing::ContentCopy other;
  const std::string source = copy.SourceRoot().string();
  const std::string cache = copy.UserRoot().string();
  const std::string id(64, 'a');
  const auto session = VuldoSourceSession::OpenValidated(source);
  VuldoSourceRuntime runtime;
  // The open session is valid in itself but belongs to another folder, so accepting it would serve
  // files from a root other than the one activated.
  EXPECT_VULDO_ERROR(runtime.Activate({source, cache, source, id, nullptr,
                                       VuldoSourceSession::OpenValidated(other.SourceRoot().string())}),
                     ErrorKind::Argument, "DIRECT_SOURCE_OPEN_SESSION_ROOT_MISMATCH");
  EXPECT_FALSE(runtime.Active());
  runtime.Activate({source, cache, source, id, nullptr, session});
  // Compares the pointers: the session passed in is used itself, and the folder is not opened and
  // validated a second time.
  EXPECT_EQ(runtime.ValidatedSourceSession(), session);
}

}  // namespace
}  // namespace vuldo
