/*
 * Proves a byte file against expected digests, splits it into a selector matrix and encounter
 * rows, and compares such a package with a registry. `Parse` hashes the raw bytes before it
 * decodes them, then has `ValidateLevelSelectorMatrix` pack and hash the decoded matrix again. The
 * lookups and the registry check work on the finished package. Each check throws at once, so later
 * steps lean on earlier ones: the two readers test no bounds because the length has already been
 * proved.
 */
#include "population/encounters/rand_encounter_table.h"

#include <algorithm>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "population/encounters/encounter_actor_factory.h"

namespace vuldo {
namespace {

using namespace VuldoRandEncounterAuthorityV01;

// An exclusive bound: selector 24 passes and 25 fails.
constexpr std::int32_t LevelCount = MaximumLevelSelector + 1;

// Tests the index against the matrix it is given, not against `TableCount`, because a package that
// was not filled by `Parse` may hold fewer tables. The returned reference is valid only while the
// matrix lives unchanged.
const std::vector<std::int32_t>& Table(const std::vector<std::vector<std::int32_t>>& matrix,
                                       std::int32_t table_index) {
  RequireInRange(table_index >= 0 && static_cast<std::size_t>(table_index) < matrix.size(), "tableIndex");
  return matrix[static_cast<std::size_t>(table_index)];
}

std::vector<std::vector<std::int32_t>> ReadSelectorMatrix(std::span<const std::uint8_t> file) {
  std::vector<std::vector<std::int32_t>> matrix(TableCount);
  for (std::int32_t t = 0; t < TableCount; ++t) {
    // Table 2 starts at byte 170 and ends at byte 254. `subspan` does not check its range, so the
    // file must hold at least `TableBytes` bytes.
    const auto table = file.subspan(static_cast<std::size_t>(t * RowsPerTable), RowsPerTable);
    matrix[static_cast<std::size_t>(t)].assign(table.begin(), table.end());
  }
  return matrix;
}

std::vector<VuldoRandEncounterRowV01> ReadRows(std::span<const std::uint8_t> file) {
  std::vector<VuldoRandEncounterRowV01> rows;
  rows.reserve(EncounterRowCount);
  for (std::int32_t i = 0; i < EncounterRowCount; ++i) {
    // Row 10 starts at 1190 + 3 * 10 = 1220, and row 84 ends at byte 1444, the last of the file.
    const std::size_t at = static_cast<std::size_t>(TableBytes + EncounterRowWidth * i);
    rows.push_back({i, file[at], file[at + 1], file[at + 2]});
  }
  return rows;
}

}  // namespace

std::int32_t VuldoRandEncounterAuthorityPackageV01::LevelSelectorAt(std::int32_t table_index,
                                                                    std::int32_t slot_index) const {
  const std::vector<std::int32_t>& table = Table(EncounterTableLevelSelectors, table_index);
  RequireInRange(slot_index >= 0 && static_cast<std::size_t>(slot_index) < table.size(), "slotIndex");
  return table[static_cast<std::size_t>(slot_index)];
}

// A table that begins 3, 5, 3, 3 gives rows 0 and 2 for level 3. The level itself has no range
// check: one that the table never holds fails with a found count of 0.
std::vector<std::int32_t> VuldoRandEncounterAuthorityPackageV01::FindFirstTwoRowIndices(
    std::int32_t table_index, std::int32_t level) const {
  const std::vector<std::int32_t>& table = Table(EncounterTableLevelSelectors, table_index);
  std::vector<std::int32_t> found;
  for (std::size_t r = 0; r < table.size() && found.size() < 2; ++r)
    if (table[r] == level) found.push_back(static_cast<std::int32_t>(r));
  RequireOperation(found.size() == 2, "RAND_DAT_LEVEL_SELECTOR_REQUIRES_TWO_ROWS:{}:{}:{}", table_index,
                   level, found.size());
  return found;
}

namespace VuldoRandEncounterAuthorityV01 {

std::string Sha256(std::span<const std::uint8_t> bytes) { return Sha256HexLower(bytes); }

VuldoRandEncounterAuthorityPackageV01 Parse(std::span<const std::uint8_t> file,
                                            const VuldoRandEncounterExpectedDigestsV01& expected) {
  // Must come first: the region slices below and both readers rely on this exact length.
  RequireOperation(file.size() == static_cast<std::size_t>(ExpectedLength), "RAND_DAT_LENGTH_INVALID");
  const std::string source_sha256 = Sha256(file);
  RequireOperation(source_sha256 == expected.ExpectedSourceSha256, "RAND_DAT_HASH_MISMATCH");
  // The whole file has matched by now, so a failure here means that the expected digests do not
  // belong together.
  RequireOperation(Sha256(file.first(TableBytes)) == expected.ExpectedLevelSelectorSha256 &&
                       Sha256(file.subspan(TableBytes)) == expected.ExpectedEncounterRowsSha256,
                   "RAND_DAT_REGION_HASH_MISMATCH");

  VuldoRandEncounterAuthorityPackageV01 package;
  package.EncounterTableLevelSelectors = ReadSelectorMatrix(file);
  // The same digest serves as declared and expected, so what this call adds is the range check and
  // proof that decoding kept the selector bytes.
  ValidateLevelSelectorMatrix(package.EncounterTableLevelSelectors, expected.ExpectedLevelSelectorSha256,
                              expected.ExpectedLevelSelectorSha256);
  package.EncounterRows = ReadRows(file);
  package.SourceSha256 = source_sha256;
  package.LevelSelectorSha256 = expected.ExpectedLevelSelectorSha256;
  package.EncounterRowsSha256 = expected.ExpectedEncounterRowsSha256;
  return package;
}

void ValidateLevelSelectorMatrix(const std::vector<std::vector<std::int32_t>>& matrix,
                                 std::string_view declared_sha256, std::string_view expected_sha256) {
  RequireOperation(matrix.size() == static_cast<std::size_t>(TableCount),
                   "RAND_DAT_LEVEL_SELECTOR_SHAPE_INVALID");
  for (const std::vector<std::int32_t>& table : matrix)
    RequireOperation(table.size() == static_cast<std::size_t>(RowsPerTable),
                     "RAND_DAT_LEVEL_SELECTOR_SHAPE_INVALID");

  std::vector<std::uint8_t> packed;
  packed.reserve(TableBytes);
  for (const std::vector<std::int32_t>& table : matrix)
    for (const std::int32_t value : table) {
      // The range is tested before narrowing to a byte. Otherwise 259 would be packed as 3 and
      // could hash like a valid matrix.
      RequireOperation(value >= 0 && value < LevelCount, "RAND_DAT_LEVEL_SELECTOR_OUT_OF_RANGE");
      packed.push_back(static_cast<std::uint8_t>(value));
    }
  const std::string digest = Sha256(packed);
  // `Sha256` gives lower-case hex and the comparison is exact, so an upper-case digest fails.
  RequireOperation(digest == expected_sha256 && digest == declared_sha256,
                   "RAND_DAT_LEVEL_SELECTOR_HASH_MISMATCH");
}

}  // namespace VuldoRandEncounterAuthorityV01

namespace VuldoRandEncounterRegistryValidationV01 {

void Validate(const VuldoRandEncounterAuthorityPackageV01& package,
              const VuldoSourceEncounterRegistryV02& registry) {
  RequireOperation(package.SchemaId == VuldoRandEncounterAuthorityPackageV01::FixedSchemaId &&
                       package.Disposition == VuldoRandEncounterAuthorityPackageV01::FixedDisposition,
                   "RAND_DAT_AUTHORITY_IDENTITY_INVALID");
  VuldoEncounterActorFactoryV01::ValidateRegistry(registry, package.LevelSelectorSha256);

  // Read as one sequence, so that two matrices of the same values split differently still agree.
  std::vector<std::int32_t> ours;
  std::vector<std::int32_t> theirs;
  for (const auto& table : package.EncounterTableLevelSelectors)
    ours.insert(ours.end(), table.begin(), table.end());
  for (const auto& table : registry.EncounterTableLevelSelectors)
    theirs.insert(theirs.end(), table.begin(), table.end());
  RequireOperation(ours == theirs, "RAND_DAT_ACCEPTED_LEVEL_SELECTOR_MISMATCH");
  // With distinct row indexes in the package, as `ReadRows` gives them, equal counts and exactly
  // one match for each row leave no registry record unmatched.
  RequireOperation(package.EncounterRows.size() == registry.Records.size(),
                   "RAND_DAT_ENCOUNTER_DENOMINATOR_MISMATCH");

  for (const VuldoRandEncounterRowV01& row : package.EncounterRows) {
    const auto matches = [&](const VuldoSourceEncounterDefinitionV02& d) {
      return d.OriginalRowIndex == row.OriginalRowIndex;
    };
    const auto found = std::find_if(registry.Records.begin(), registry.Records.end(), matches);
    // A row index must occur exactly once in the registry. The first test guards the second, since
    // `found + 1` may not be formed from the end iterator.
    RequireOperation(found != registry.Records.end() &&
                         std::find_if(found + 1, registry.Records.end(), matches) == registry.Records.end(),
                     "RAND_DAT_REGISTRY_ROW_LOOKUP_FAILED:{}", row.OriginalRowIndex);
    RequireOperation(
        found->Count == row.Count && found->EntityId == row.EntityId && found->Level == row.Level,
        "RAND_DAT_ACCEPTED_ENCOUNTER_ROW_MISMATCH");
  }
}

}  // namespace VuldoRandEncounterRegistryValidationV01
}  // namespace vuldo
