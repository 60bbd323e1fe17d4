/*
 * Checks the table of presentation documents built into the program, from key lookup to the
 * refusal of bytes that the release profile does not pin. Build() gives both sides of the
 * comparison: its Documents are the bytes to serve, and its Measured rows become the pins in the
 * profile. A request then goes through an activated context, which must exist before any key is
 * looked at. The refusal tests alter or empty the pins and leave the documents as they are.
 */
#include "compilers/presentation/static_metadata.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json/reader.h"
#include "compilers/compiler_fixture.h"
#include "compilers/router/content_router.h"
#include "content/context.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Static = VuldoInProcessPresentationStaticMetadataV01;
using testing::Install;

const std::string kCamera =
    "Vuldo/ClassicOriginal/Presentation/Profiles/VULDO_CLASSIC_CAMERA_PROFILE_V01.json";

// A context whose profile pins the documents as they are carried.
std::shared_ptr<VuldoContentContext> Activate(Install& install) {
  // The pins must be in the profile before Activate, because the tests that change them activate
  // again to see the change.
  install.Profile.Compilers.Documents = Static::Build().Measured;
  return install.Activate();
}

// A leading slash and backslashes are normalized away, but case and blanks are not: " " + kCamera
// is unsupported. An unknown or blank key answers false and does not throw.
TEST(PresentationStaticMetadata, FindsAKeyOnlyInItsExactCase) {
  const struct {
    std::string Key;
    bool Supported;
  } cases[] = {
      {kCamera, true},
      {"/" + kCamera, true},
      {"Vuldo\\ClassicOriginal\\Presentation\\Profiles\\VULDO_CLASSIC_CAMERA_PROFILE_V01.json", true},
      {"Vuldo/ClassicOriginal/Presentation/Profiles/vuldo_classic_camera_profile_v01.json", false},
      {" " + kCamera, false},
      {"Vuldo/ClassicOriginal/Presentation/Profiles/VULDO_CLASSIC_SKY_PROFILE_V01.json", false},
      {"   ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(Static::SupportsAsset(c.Key), c.Supported);
  }
}

TEST(PresentationStaticMetadata, CarriesTwentySevenDocumentsEachNamedByItsOwnId) {
  const VuldoCompilerOutput output = Static::Build();
  ASSERT_EQ(output.Documents.size(), 27u);
  for (std::size_t i = 0; i < output.Documents.size(); ++i) {
    const VuldoCompiledDocument& document = output.Documents[i];
    SCOPED_TRACE(document.Key);
    const json::Value tree = json::Parse(std::string(document.Bytes.begin(), document.Bytes.end()));
    // Takes what follows the first slash. For a name without a slash, find gives npos, npos + 1
    // wraps to 0, and the whole name is kept.
    const std::string stem(Static::Documents[i].substr(Static::Documents[i].find('/') + 1));
    bool named = false;
    // A document needs just one of these members. When several are present, the last one in this
    // list decides.
    for (const char* id : {"profile_id", "registry_id", "contract_id", "compiler_id", "fixture_id"})
      if (const json::Value* member = tree.Find(id)) named = member->AsString() == stem;
    EXPECT_TRUE(named);
    EXPECT_EQ(document.Bytes.back(), '\n');
  }
}

TEST(PresentationStaticMetadata, ServesTheCarriedBytesThroughTheRouter) {
  Install install;
  const auto context = Activate(install);
  const VuldoCompilerOutput output = Static::Build();
  for (const VuldoCompiledDocument& document : output.Documents) {
    SCOPED_TRACE(document.Key);
    EXPECT_EQ(VuldoInProcessRegistryContentProviderV01::BuildCanonicalAsset(
                  *context, PresentationStaticProducer, document.Key),
              document.Bytes);
  }
  // RequireCanonicalAsset accepts the same leading slash as SupportsAsset, and the error below
  // repeats the refused key.
  EXPECT_EQ(Static::RequireCanonicalAsset(*context, "/" + kCamera), output.Find(kCamera)->Bytes);
  EXPECT_VULDO_ERROR(Static::RequireCanonicalAsset(*context, "Vuldo/Other.json"), ErrorKind::InvalidOperation,
                     "VULDO_PRESENTATION_STATIC_ASSET_UNSUPPORTED:Vuldo/Other.json");
}

TEST(PresentationStaticMetadata, RefusesADocumentThatTheProfileDoesNotPinOnEveryRequest) {
  Install install;
  install.Profile.Compilers.Documents = Static::Build().Measured;
  // Changing the hash alone keeps the pinned length right, so the request gets past the length
  // check and fails on the hash.
  for (ReleaseProfileDocument& row : install.Profile.Compilers.Documents)
    if (row.Key == kCamera) row.Sha256 = std::string(64, '0');
  const auto context = install.Activate();
  // The second attempt shows that a refused document is not remembered as good.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_VULDO_ERROR(Static::RequireCanonicalAsset(*context, kCamera), ErrorKind::InvalidOperation,
                       "VULDO_PRESENTATION_STATIC_SHA256_MISMATCH:" + kCamera);
  // With no row for the key, the length check is the one that reports, which shows that it comes
  // before the hash check.
  install.Profile.Compilers.Documents.clear();
  EXPECT_VULDO_ERROR(Static::RequireCanonicalAsset(*install.Activate(), kCamera), ErrorKind::InvalidOperation,
                     "VULDO_PRESENTATION_STATIC_LENGTH_MISMATCH:" + kCamera);
}

TEST(PresentationStaticMetadata, RefusesEveryRequestWithoutAnActiveSession) {
  VuldoContentContext context;
  // The key is unsupported as well, so this error proves that the session is checked before the
  // key.
  EXPECT_VULDO_ERROR(Static::RequireCanonicalAsset(context, "Vuldo/Other.json"), ErrorKind::InvalidOperation,
                     "DIRECT_SOURCE_SESSION_NOT_ACTIVE");
}

}  // namespace
}  // namespace vuldo
