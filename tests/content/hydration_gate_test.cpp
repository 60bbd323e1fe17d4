/*
 * Checks a gate whose activation is refused outright, together with the helpers around it that
 * still have rules of their own. Those helpers compare the pointer and state documents with each
 * other and with the profile's digests, prepare text for a command line or an error message, and
 * run an external verifier. The verifier is played by small shell scripts written to a temporary
 * folder, so that a failed start, a bad exit code, a timeout and a bad verdict can each be tied to
 * its own error.
 */
#include "content/runtime/hydration_gate.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "base/json/reader.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace gate = VuldoPublicHydrationGateV01;
using ::testing::HasSubstr;

TEST(HydrationGate, ActivationAlwaysRefuses) {
  EXPECT_VULDO_ERROR(gate::VerifyAndActivate("/anything"), ErrorKind::InvalidOperation,
                     "PUBLIC_LEGACY_HYDRATED_STORE_GATE_FORBIDDEN");
}

TEST(HydrationGate, DocumentsMustMatchEachOtherAndThePinnedDigests) {
  // Each digest repeats a different letter, so a comparison against the wrong field cannot pass by
  // accident.
  ReleaseProfile profile;
  profile.Content.SourceValidationManifestSha256 = std::string(64, 'a');
  profile.Content.HydratedRuntimeRegistrySha256 = std::string(64, 'b');
  profile.Content.HydratedTargetManifestSha256 = std::string(64, 'c');
  // The same fragment goes into the pointer and the state, which makes them agree with each other
  // as well as with the profile.
  const std::string digests = "\"runtime_registry_sha256\": \"" + std::string(64, 'b') +
                              "\", \"target_manifest_sha256\": \"" + std::string(64, 'c') + "\"";
  const json::Value pointer = json::Parse(
      "{\"schema_id\": \"QUORVANE_0_9_0_HYDRATION_CURRENT_POINTER_V01\", \"version\": \"0.9.0\", "
      "\"transaction_id\": "
      "\"t1\", \"store_relative_path\": \"store-1\", " +
      digests + "}");
  // Only the mismatch count varies. Required and verified ids are both 78560, so a count of 1 is
  // the sole reason for the refusal below.
  const auto state = [&](int mismatches) {
    return json::Parse(
        "{\"schema_id\": \"QUORVANE_0_9_0_HYDRATION_STATE_V01\", \"version\": \"0.9.0\", \"result\": "
        "\"PASS\", \"transaction_id\": \"t1\", \"store_relative_path\": \"store-1\", "
        "\"source_manifest_sha256\": \"" +
        std::string(64, 'a') + "\", " + digests +
        ", \"source_directory\": \"/classic\", \"required_hydrated_content_ids\": 78560, "
        "\"verified_hydrated_content_ids\": 78560, \"normalized_hash_mismatches\": " +
        std::to_string(mismatches) + "}");
  };
  // The result is the content root joined with the store's relative path: "/content" and "store-1"
  // give "/content/store-1".
  EXPECT_EQ(gate::ValidateActivationDocuments(profile, "/content", pointer, state(0)), "/content/store-1");
  EXPECT_VULDO_ERROR(gate::ValidateActivationDocuments(profile, "/content", pointer, state(1)),
                     ErrorKind::InvalidData, "HYDRATION_STATE_ZERO_GATE_FAILED");
  // A profile without digests does not waive the comparison; the first unpinned field is reported
  // as a mismatch.
  EXPECT_VULDO_ERROR(gate::ValidateActivationDocuments(ReleaseProfile{}, "/content", pointer, state(0)),
                     ErrorKind::InvalidData, "HYDRATION_DOCUMENT_FIELD_MISMATCH:runtime_registry_sha256");
  EXPECT_EQ(gate::SourceDirectoryFromState(profile, state(0)), "/classic");
}

TEST(HydrationGate, QuotingAndBounds) {
  EXPECT_EQ(gate::QuoteArgument("word"), "\"word\"");
  // The backslash at the end of the second argument is doubled, as it would otherwise escape the
  // closing quote. Quotes are added even around a plain word.
  EXPECT_EQ(gate::JoinArguments({"a b", "c\\"}), "\"a b\" \"c\\\\\"");
  EXPECT_VULDO_ERROR(gate::QuoteArgument("a\nb"), ErrorKind::Argument,
                     "Verifier argument contains a control character.");
  // Blank detail is replaced by a marker so that an error message never ends in nothing.
  EXPECT_EQ(gate::Bound("   "), "NO_ERROR_DETAIL");
  // Trimming comes before cutting: the two spaces go first and 1024 of the 2000 letters remain.
  // Cutting first would leave only 1022.
  EXPECT_EQ(gate::Bound("  " + std::string(2000, 'x')), std::string(1024, 'x'));
}

TEST(HydrationGate, TheToolRunsWithAnArgumentListAndItsVerdictCounts) {
  testing::TempDirectory folder;
  const std::string tool = (folder / "verify.sh").string();
  // The script needs its execute permission because it is started as a program itself. Each call
  // replaces the previous script at the same path.
  const auto write_tool = [&](std::string_view body) {
    WriteFile(tool, "#!/bin/sh\n" + std::string(body) + "\n");
    ::chmod(tool.c_str(), 0755);
  };
  // The script prints PASS only if the third argument arrives as the single word "/install root",
  // so an argument list that was split at the space would fail here.
  write_tool("[ \"$1\" = verify-store ] && [ \"$3\" = '/install root' ] && echo '{\"result\": \"PASS\"}'");
  gate::VerifyCurrentStoreWithShippedTool(tool, "/install root", "reg", "target");

  // On a nonzero exit the tool's error output becomes the detail of the exception.
  write_tool("echo 'store is stale' >&2; exit 3");
  EXPECT_VULDO_ERROR(gate::VerifyCurrentStoreWithShippedTool(tool, "/i", "r", "t"), ErrorKind::InvalidData,
                     "HYDRATION_VERIFIER_REJECTED_STORE:store is stale");
  // Exit code zero is not enough: the printed document must also say PASS.
  write_tool("echo '{\"result\": \"FAIL\"}'");
  EXPECT_VULDO_ERROR(gate::VerifyOriginalSourceWithShippedTool(tool, "m", folder.Path().string()),
                     ErrorKind::InvalidData, "HYDRATION_DOCUMENT_FIELD_MISMATCH:result");
  write_tool("sleep 5");
  // The limit of 100 must run out long before the script's five seconds do.
  EXPECT_VULDO_ERROR(gate::VerifyOriginalSourceWithShippedTool(tool, "m", folder.Path().string(), 100),
                     ErrorKind::Timeout, "ORIGINAL_VULDO_VALIDATOR_TIMEOUT");
  // A tool that cannot be started is an invalid operation, kept apart from a tool that ran and
  // rejected the data.
  EXPECT_VULDO_ERROR(gate::VerifyOriginalSourceWithShippedTool((folder / "missing").string(), "m", "/"),
                     ErrorKind::InvalidOperation, "ORIGINAL_VULDO_VALIDATOR_DID_NOT_START");
}

}  // namespace
}  // namespace vuldo
