/*
 * Checks the canonical JSON of the composite manifest and the payload mark on a runtime window.
 * Optional parts are written as null when absent, not left out, so the text keeps the same
 * members.
 */
#include "maps/wilderness/composition_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "maps/model/canonical_json.h"
#include "maps/wilderness/streaming_source.h"
#include "maps/wilderness/window.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(WildernessCompositionRecords, WriteTheirCanonicalNamesAndAnAbsentSettlementAsNull) {
  VuldoWildernessCompositeManifestV01 manifest;
  manifest.TemplateGrid.TemplateIdsSha256 = "ab";
  const std::string bare = VuldoNormalizedMapImporterV02::SerializeCanonical(manifest);
  EXPECT_THAT(bare, HasSubstr("\"generated_settlement\": null"));
  EXPECT_THAT(bare, HasSubstr("\"template_ids_sha256\": \"ab\""));
  // The fields of an absent settlement must not appear anywhere.
  EXPECT_THAT(bare, Not(HasSubstr("retained_a_type_wall_count")));

  // Once the settlement exists, a count of 0 is written as 0, while its unset disposition still
  // becomes null.
  manifest.GeneratedSettlement.emplace().RetainedATypeWallCount = 0;
  const std::string settled = VuldoNormalizedMapImporterV02::SerializeCanonical(manifest);
  EXPECT_THAT(settled, HasSubstr("\"retained_a_type_wall_count\": 0"));
  EXPECT_THAT(settled, HasSubstr("\"settlement_payload_disposition\": null"));
  EXPECT_TRUE(settled.ends_with("}\n"));
}

TEST(WildernessCompositionRecords, AWindowIsCanonicalUntilItIsMarkedStreaming) {
  VuldoWildernessRuntimeWindowV01 window;
  // An unmarked window counts as canonical; only the streaming mark set below changes the answer.
  EXPECT_TRUE(window.HasCanonicalPackagePayload());
  window.PackagePayloadDisposition = VuldoWildernessRuntimeWindowV01::StreamingPayloadDisposition;
  EXPECT_FALSE(window.HasCanonicalPackagePayload());
}

}  // namespace
}  // namespace vuldo
