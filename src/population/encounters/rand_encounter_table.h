// RAND.DAT, the classic random-encounter table, read from the player's copy and proved to be the supported
// release.
//
// The file is 1,445 bytes: 14 level-selector tables of 85 bytes (byte r of table t, at 85·t + r, is the
// encounter level that table t gives to row r, 0..24), then 85 rows of three bytes (count, entity id, level).
// The expected digests of the file and of its two regions belong to the copy, so the caller hands them in
// from the release profile. Every failure is an invalid-operation error whose message is one of the
// "RAND_DAT_" codes below; no partial package is returned.
//
// The rest of the game uses the table as an encounter registry: the registry loader turns each row into a
// definition and checks the result with the encounter factory's `ValidateRegistry`, which in turn checks the
// registry's selector matrix with `ValidateLevelSelectorMatrix` here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "population/encounters/encounter_registry.h"

namespace vuldo {

// The three lower-case SHA-256 digests of the supported RAND.DAT, from the release profile.
struct VuldoRandEncounterExpectedDigestsV01 {
  std::string ExpectedSourceSha256;         // the whole file
  std::string ExpectedLevelSelectorSha256;  // bytes 0..1189
  std::string ExpectedEncounterRowsSha256;  // bytes 1190..1444

  bool operator==(const VuldoRandEncounterExpectedDigestsV01&) const = default;
};

struct VuldoRandEncounterRowV01 {
  std::int32_t OriginalRowIndex = 0;  // 0..84, the row's place in the file
  std::int32_t Count = 0;             // byte 0: how many actors the row brings, before the spawn's limit
  std::int32_t EntityId = 0;          // byte 1, read as the encounter registry reads it
  std::int32_t Level = 0;             // byte 2

  bool operator==(const VuldoRandEncounterRowV01&) const = default;
};

struct VuldoRandEncounterAuthorityPackageV01 {
  static constexpr std::string_view FixedSchemaId = "VULDO_RAND_DAT_AUTHORITY_V01";
  // The table drives population, never item loot.
  static constexpr std::string_view FixedDisposition = "ENCOUNTER_POPULATION_AUTHORITY_NOT_ITEM_LOOT";

  std::string SchemaId{FixedSchemaId};
  std::string SourceSha256;
  std::string LevelSelectorSha256;
  std::string EncounterRowsSha256;
  std::string Disposition{FixedDisposition};
  std::vector<std::vector<std::int32_t>> EncounterTableLevelSelectors;  // [table][row index]
  std::vector<VuldoRandEncounterRowV01> EncounterRows;                  // in file order

  // The level that table `table_index` gives to row `slot_index`. Out-of-range indexes are argument errors
  // naming "tableIndex" or "slotIndex".
  std::int32_t LevelSelectorAt(std::int32_t table_index, std::int32_t slot_index) const;

  // The first two rows, ascending, to which the table gives `level`. Fewer than two fail with
  // "RAND_DAT_LEVEL_SELECTOR_REQUIRES_TWO_ROWS:" table ":" level ":" found.
  std::vector<std::int32_t> FindFirstTwoRowIndices(std::int32_t table_index, std::int32_t level) const;

  bool operator==(const VuldoRandEncounterAuthorityPackageV01&) const = default;
};

namespace VuldoRandEncounterAuthorityV01 {

inline constexpr std::string_view SchemaId = VuldoRandEncounterAuthorityPackageV01::FixedSchemaId;
inline constexpr std::int32_t TableCount = 14;
inline constexpr std::int32_t RowsPerTable = 85;
inline constexpr std::int32_t EncounterRowCount = 85;
inline constexpr std::int32_t EncounterRowWidth = 3;
inline constexpr std::int32_t TableBytes = TableCount * RowsPerTable;                               // 1190
inline constexpr std::int32_t ExpectedLength = TableBytes + EncounterRowCount * EncounterRowWidth;  // 1445
inline constexpr std::int32_t MaximumLevelSelector = 24;

// Checks, in order: the length ("RAND_DAT_LENGTH_INVALID", before any digest), the whole file's digest
// ("RAND_DAT_HASH_MISMATCH"), the two regions' digests ("RAND_DAT_REGION_HASH_MISMATCH") and the selector
// matrix, then returns the package.
VuldoRandEncounterAuthorityPackageV01 Parse(std::span<const std::uint8_t> file,
                                            const VuldoRandEncounterExpectedDigestsV01& expected);

// Lower-case hex SHA-256.
std::string Sha256(std::span<const std::uint8_t> bytes);

// 14 tables ("RAND_DAT_LEVEL_SELECTOR_SHAPE_INVALID") of 85 values 0..24
// ("RAND_DAT_LEVEL_SELECTOR_OUT_OF_RANGE") whose bytes, table after table, hash to both the expected and the
// declared digest, compared exactly ("RAND_DAT_LEVEL_SELECTOR_HASH_MISMATCH").
void ValidateLevelSelectorMatrix(const std::vector<std::vector<std::int32_t>>& matrix,
                                 std::string_view declared_sha256, std::string_view expected_sha256);

}  // namespace VuldoRandEncounterAuthorityV01

namespace VuldoRandEncounterRegistryValidationV01 {

// For callers that hold both a parsed file and a registry: the package's identity
// ("RAND_DAT_AUTHORITY_IDENTITY_INVALID"), the registry's own check (its errors pass through, with the
// package's selector digest as the expected one), then the matrices
// ("RAND_DAT_ACCEPTED_LEVEL_SELECTOR_MISMATCH"), the row count ("RAND_DAT_ENCOUNTER_DENOMINATOR_MISMATCH")
// and each row against the definition of its index
// ("RAND_DAT_ACCEPTED_ENCOUNTER_ROW_MISMATCH"). The first disagreement ends the check.
void Validate(const VuldoRandEncounterAuthorityPackageV01& package,
              const VuldoSourceEncounterRegistryV02& registry);

}  // namespace VuldoRandEncounterRegistryValidationV01
}  // namespace vuldo
