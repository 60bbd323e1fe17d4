/*
 * These tests check how a JSON document becomes an encounter registry. Reading only maps member
 * names to fields: absent members stay empty and short tables are taken as they are. Whether the
 * registry is complete and consistent is a separate check, so small documents are enough here.
 */
#include "population/encounters/encounter_registry.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(EncounterRegistryDocument, ReadsSnakeCaseMembersAndLeavesAbsentListsEmpty) {
  const auto registry = VuldoSourceEncounterRegistryDocumentV02::Read(R"({
    "registry_id": "VULDO_ENCOUNTER_REGISTRY_V02", "registry_version": "V02",
    "source_provenance": ["BB-MON-03"],
    "encounter_table_level_selectors": [[0, 24], [3]],
    "records": [{"stable_id": "VULDO-ENCOUNTER-ROW-041-V01", "original_row_index": 41, "count": 2,
                 "entity_id": 41, "level": 7, "selector_kind": "HUMANOID_CLASS",
                 "resolved_selector_id": "VULDO-HUMANOID-CLASS-017-V01",
                 "selection_rule": "ORIGINAL_TABLE_ROW_SELECTION", "authority_status": "BB_MON_03_ACCEPTED"}]
  })");
  EXPECT_EQ(registry.RegistryId, "VULDO_ENCOUNTER_REGISTRY_V02");
  EXPECT_EQ(registry.SourceProvenance, std::vector<std::string>{"BB-MON-03"});
  // The two lists differ in length and neither has 85 entries, yet both are read unchanged, so a
  // reader's result cannot be assumed to have the full shape.
  EXPECT_EQ(registry.EncounterTableLevelSelectors, (std::vector<std::vector<std::int32_t>>{{0, 24}, {3}}));
  ASSERT_EQ(registry.Records.size(), 1u);
  EXPECT_EQ(registry.Records[0].OriginalRowIndex, 41);
  EXPECT_EQ(registry.Records[0].Level, 7);
  EXPECT_EQ(registry.Records[0].ResolvedSelectorId, "VULDO-HUMANOID-CLASS-017-V01");
  EXPECT_TRUE(registry.EncounterTableLevelSelectorsSha256.empty());

  // One member is enough for a document to be read, and the id is not compared with the expected
  // one at this stage.
  const auto bare = VuldoSourceEncounterRegistryDocumentV02::Read(R"({"registry_id": "X"})");
  EXPECT_TRUE(bare.Records.empty());
  EXPECT_TRUE(bare.EncounterTableLevelSelectors.empty());
}

TEST(EncounterRegistryDocument, RefusesNullAndNamesInAnotherCase) {
  // The text null is valid JSON but holds no registry, so it is an error and not an empty
  // registry.
  EXPECT_VULDO_ERROR(VuldoSourceEncounterRegistryDocumentV02::Read("null"), ErrorKind::InvalidData,
                     "ENCOUNTER_REGISTRY_DOCUMENT_EMPTY");
  // Names are matched exactly: an upper-case member is unknown and leaves the id empty.
  const auto registry = VuldoSourceEncounterRegistryDocumentV02::Read(R"({"REGISTRY_ID": "X"})");
  EXPECT_TRUE(registry.RegistryId.empty());
}

}  // namespace
}  // namespace vuldo
