/*
 * Checks that the module cache hands out one unpacked image per session and compares the digests
 * of both the stored file and the image. An unpacked module is then used to read the palace and
 * travel notices. The last test covers compiled output, which is measured when added and later
 * compared with its measured row. Each cache test builds its own install, whose session and
 * profile have to describe the same bytes for a lookup to succeed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/hash/sha256.h"
#include "compilers/compiled_document.h"
#include "compilers/compiler_fixture.h"
#include "source/archive/source_session.h"
#include "source/executable/kvd_module.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::Install;

TEST(KvdModuleCache, UnpacksOnceForEachSessionAndChecksBothIdentities) {
  Install install;
  const auto session = install.Session();
  const VuldoKvdModuleCache cache;
  const VuldoSharedBytes module = cache.RequireNormalizedKvdModule(*session, install.Profile);
  EXPECT_EQ(*module, install.Image);
  // Comparing pointers, not contents, shows that the second call returned the same buffer; a
  // second unpacking would give equal bytes at another address.
  EXPECT_EQ(cache.RequireNormalizedKvdModule(*session, install.Profile).get(), module.get());

  // Another copy: one changed byte of the stored file is refused, and the earlier module stays cached.
  Install other;
  // The image has to be changed and written before the session is opened, because the checks below
  // expect that session to see the changed copy.
  other.Image[10] = 1;
  other.Write();
  const auto other_session = other.Session();
  EXPECT_VULDO_ERROR(cache.RequireNormalizedKvdModule(*other_session, install.Profile),
                     ErrorKind::InvalidData, "REGISTRY_KVD_PACKED_IDENTITY_MISMATCH");
  EXPECT_EQ(cache.RequireNormalizedKvdModule(*session, install.Profile).get(), module.get());
  // The stored file matches but the image does not.
  ReleaseProfile image_differs = other.Profile;
  // Only the unpacked digest is taken from the first install. The packed digest still matches, so
  // the lookup gets past the first check and fails on the second.
  image_differs.Executable.UnpackedSha256 = install.Profile.Executable.UnpackedSha256;
  EXPECT_VULDO_ERROR(cache.RequireNormalizedKvdModule(*other_session, image_differs), ErrorKind::InvalidData,
                     "REGISTRY_KVD_MODULE_IDENTITY_MISMATCH");
  // An absent measurement never matches.
  EXPECT_VULDO_ERROR(cache.RequireNormalizedKvdModule(*other_session, ReleaseProfile{}),
                     ErrorKind::InvalidData, "REGISTRY_KVD_PACKED_IDENTITY_MISMATCH");
  // The same session was refused three times above, yet succeeds with its own profile: a refusal
  // leaves nothing behind that blocks a later call.
  EXPECT_EQ(*cache.RequireNormalizedKvdModule(*other_session, other.Profile), other.Image);
}

TEST(KvdModuleCache, ServesTheNoticesFromTheModule) {
  Install install;
  const auto session = install.Session();
  // The cache is a temporary that is gone after this statement, so the returned pointer has to
  // keep the module alive for the checks below.
  const VuldoSharedBytes module = VuldoKvdModuleCache{}.RequireNormalizedKvdModule(*session, install.Profile);
  EXPECT_EQ(RequirePalaceClosedNotice(*session, *module), "The palace is closed.");
  // The carriage return ends the second string and is trimmed before the one space; days 0 is allowed.
  EXPECT_EQ(RequireTravelArrivalNotice(*session, *module, "Rimvale", "9:00  the first day", 0),
            (std::vector<std::string>{"You arrive at Rimvale", "On 9:00  the first day", "after 0 days."}));
  // A place name of one space is not empty but still counts as not given.
  EXPECT_VULDO_ERROR(RequireTravelArrivalNotice(*session, *module, " ", "x", 1), ErrorKind::Argument,
                     "TRAVEL_ARRIVAL_VALUES_REQUIRED");
  EXPECT_VULDO_ERROR(RequireTravelArrivalNotice(*session, *module, "Rimvale", "x", -1), ErrorKind::Argument,
                     "TRAVEL_ARRIVAL_VALUES_REQUIRED");
}

TEST(CompilerOutput, MeasuresEachDocumentAndChecksItAgainstItsRow) {
  VuldoCompilerOutput output;
  output.Add("A/B.json", Bytes{'{', '}', '\n'});
  ASSERT_EQ(output.Measured.size(), 1u);
  const ReleaseProfileDocument& row = output.Measured.front();
  EXPECT_EQ(row.Length, 3);
  EXPECT_EQ(row.Sha256, Sha256HexLower(std::string_view("{}\n")));
  ASSERT_NE(output.Find("A/B.json"), nullptr);
  // Document names are matched by case, unlike the input file names at the end of this test.
  EXPECT_EQ(output.Find("a/b.json"), nullptr);

  RequireMeasuredDocument(&row, output.Documents.front().Bytes, "OUT");
  // These bytes are also 3 long, so the length check passes and the digest decides. The error
  // carries the digest of the bytes received, not of the row.
  EXPECT_VULDO_ERROR(RequireMeasuredDocument(&row, Bytes{'[', ']', '\n'}, "OUT"), ErrorKind::InvalidData,
                     "OUT_SHA256_MISMATCH:" + Sha256HexLower(std::string_view("[]\n")));
  // Without a row even the length cannot match, so the error gives the received length, 1.
  EXPECT_VULDO_ERROR(RequireMeasuredDocument(nullptr, Bytes{'x'}, "OUT"), ErrorKind::InvalidData,
                     "OUT_LENGTH_MISMATCH:1");

  VuldoCompilerInputs inputs;
  inputs.Files["RAND.DAT"] = std::make_shared<const VuldoBytes>(Bytes{7});
  // The file is stored in upper case and found in lower case.
  EXPECT_EQ(inputs.File("rand.dat"), Bytes{7});
  EXPECT_VULDO_ERROR(inputs.File("PAL.COL"), ErrorKind::InvalidData, "COMPILER_INPUT_MISSING:PAL.COL");
}

}  // namespace
}  // namespace vuldo
