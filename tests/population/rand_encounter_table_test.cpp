/*
 * Parses a binary encounter file and checks the order in which bad input is refused. The file
 * holds 14 tables of 85 level bytes, 1190 in all, followed by 85 rows of three bytes, which makes
 * 1445. Parse checks the length, then the digest of the file, then those of its two regions, and
 * then the level range. Later tests alter parsed packages directly to exercise the matrix check,
 * the row lookup and the comparison with an encounter registry.
 */
#include "population/encounters/rand_encounter_table.h"

#include <gtest/gtest.h>

#include "encounter_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRandEncounterAuthorityV01;
using testing::DigestsOf;
using testing::SmallRandDat;

TEST(RandEncounterTable, ReadsTablesOneAfterAnotherAndRowBytesUnsigned) {
  std::vector<std::uint8_t> file = SmallRandDat();
  // Row 84 starts at byte 1190 + 252 = 1442. A count of 0xFF must read as 255, not as -1. The
  // digests are taken after this change, as Parse would otherwise refuse the file.
  file[1190 + 3 * 84 + 0] = 0xFF;  // the count of the last row
  const VuldoRandEncounterAuthorityPackageV01 package = Parse(file, DigestsOf(file));

  EXPECT_EQ(package.SchemaId, "VULDO_RAND_DAT_AUTHORITY_V01");
  EXPECT_EQ(package.Disposition, "ENCOUNTER_POPULATION_AUTHORITY_NOT_ITEM_LOOT");
  EXPECT_EQ(package.SourceSha256, DigestsOf(file).ExpectedSourceSha256);
  ASSERT_EQ(package.EncounterTableLevelSelectors.size(), 14u);
  // Table 1, row 0 is byte 85, which the fixture sets to (0 + 1) mod 25.
  EXPECT_EQ(package.LevelSelectorAt(1, 0), 1);
  // This is byte 13 * 85 + 84 = 1189, the last one before the rows begin. Its value is 97 mod 25 =
  // 22.
  EXPECT_EQ(package.LevelSelectorAt(13, 84), (84 + 13) % 25);
  ASSERT_EQ(package.EncounterRows.size(), 85u);
  EXPECT_EQ(package.EncounterRows[84], (VuldoRandEncounterRowV01{84, 255, 24 + 44 % 18, 1 + 84 % 10}));
  EXPECT_EQ(package.EncounterRows[3], (VuldoRandEncounterRowV01{3, 4, 4, 0}));
}

TEST(RandEncounterTable, RefusesTheWrongLengthThenTheWrongDigests) {
  const std::vector<std::uint8_t> good = SmallRandDat();
  const VuldoRandEncounterExpectedDigestsV01 expected = DigestsOf(good);
  std::vector<std::uint8_t> changed = good;
  // Byte 700 lies in table 8, row 20. The change spoils the digest of the selectors as well as
  // that of the whole file, and the error for the whole file is the one reported.
  changed[700] ^= 1;

  VuldoRandEncounterExpectedDigestsV01 wrong_rows = expected;
  wrong_rows.ExpectedEncounterRowsSha256 = std::string(64, '0');
  VuldoRandEncounterExpectedDigestsV01 wrong_selectors = expected;
  wrong_selectors.ExpectedLevelSelectorSha256 = std::string(64, '0');

  // The two files of wrong length do not match the digests either, so they also show that the
  // length is checked first. The unchanged file with one wrong region digest gets past the
  // whole-file check and fails at the regions.
  const struct {
    std::vector<std::uint8_t> File;
    VuldoRandEncounterExpectedDigestsV01 Expected;
    const char* Code;
  } cases[] = {
      {std::vector<std::uint8_t>(good.begin(), good.end() - 1), expected, "RAND_DAT_LENGTH_INVALID"},
      {[&] {
         auto longer = good;
         longer.push_back(0);
         return longer;
       }(),
       expected, "RAND_DAT_LENGTH_INVALID"},
      {changed, expected, "RAND_DAT_HASH_MISMATCH"},
      {good, wrong_rows, "RAND_DAT_REGION_HASH_MISMATCH"},
      {good, wrong_selectors, "RAND_DAT_REGION_HASH_MISMATCH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_VULDO_ERROR(Parse(c.File, c.Expected), ErrorKind::InvalidOperation, c.Code);
  }
}

TEST(RandEncounterTable, RefusesASelectorOutsideTheLevelsEvenWithMatchingDigests) {
  std::vector<std::uint8_t> file = SmallRandDat();
  // This is table 2, row 5. Levels run from 0 to 24, so 25 is the first value outside. Since the
  // digests are computed from the altered file, only the range check can refuse it.
  file[85 * 2 + 5] = 25;
  EXPECT_VULDO_ERROR(Parse(file, DigestsOf(file)), ErrorKind::InvalidOperation,
                     "RAND_DAT_LEVEL_SELECTOR_OUT_OF_RANGE");
}

TEST(RandEncounterTable, HashesTheEmptyInputAsPublished) {
  // A known answer that does not depend on the fixture. It also fixes the output as lower-case
  // hex, which matters because digests are compared as exact text.
  EXPECT_EQ(Sha256({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(RandEncounterTable, ChecksTheSelectorMatrixShapeRangeAndBothDigests) {
  const VuldoRandEncounterAuthorityPackageV01 package = testing::SmallPackage();
  const auto& matrix = package.EncounterTableLevelSelectors;
  const std::string digest = package.LevelSelectorSha256;
  std::string upper = digest;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, and char may be signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  auto thirteen = matrix;
  thirteen.pop_back();
  auto short_table = matrix;
  short_table[4].pop_back();
  auto negative = matrix;
  negative[0][0] = -1;
  auto changed = matrix;
  // The first two values of table 0 trade places. Shape and range remain valid, so nothing but the
  // digest can reveal the change.
  std::swap(changed[0][0], changed[0][1]);

  // The misshapen and negative matrices would fail the digest too, so their codes show that shape
  // and range are checked before it. The last case has a declared digest that fits the matrix but
  // differs from the expected one: both have to agree.
  const struct {
    const char* Name;
    std::vector<std::vector<std::int32_t>> Matrix;
    std::string Declared;
    std::string Expected;
    const char* Code;  // null when the matrix is accepted
  } cases[] = {
      {"supported", matrix, digest, digest, nullptr},
      {"thirteen tables", thirteen, digest, digest, "RAND_DAT_LEVEL_SELECTOR_SHAPE_INVALID"},
      {"a table of 84", short_table, digest, digest, "RAND_DAT_LEVEL_SELECTOR_SHAPE_INVALID"},
      {"a negative level", negative, digest, digest, "RAND_DAT_LEVEL_SELECTOR_OUT_OF_RANGE"},
      {"values moved", changed, digest, digest, "RAND_DAT_LEVEL_SELECTOR_HASH_MISMATCH"},
      {"declared in upper case", matrix, upper, digest, "RAND_DAT_LEVEL_SELECTOR_HASH_MISMATCH"},
      {"another release", matrix, digest, std::string(64, '0'), "RAND_DAT_LEVEL_SELECTOR_HASH_MISMATCH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Code == nullptr) {
      EXPECT_NO_THROW(ValidateLevelSelectorMatrix(c.Matrix, c.Declared, c.Expected));
    } else {
      EXPECT_VULDO_ERROR(ValidateLevelSelectorMatrix(c.Matrix, c.Declared, c.Expected),
                         ErrorKind::InvalidOperation, c.Code);
    }
  }
}

TEST(RandEncounterTable, FindsTheFirstTwoRowsOfALevel) {
  VuldoRandEncounterAuthorityPackageV01 package = testing::SmallPackage();
  // Table 2 gives level 0 to rows 23, 48 and 73.
  EXPECT_EQ(package.FindFirstTwoRowIndices(2, 0), (std::vector<std::int32_t>{23, 48}));
  package.EncounterTableLevelSelectors[2][48] = 1;
  package.EncounterTableLevelSelectors[2][73] = 1;
  // Only row 23 still has level 0. The numbers after the code are the table, the level and the
  // count of rows found, here 2, 0 and 1.
  EXPECT_VULDO_ERROR(package.FindFirstTwoRowIndices(2, 0), ErrorKind::InvalidOperation,
                     "RAND_DAT_LEVEL_SELECTOR_REQUIRES_TWO_ROWS:2:0:1");
  // No row has level 30. The level itself is not refused as out of range: it is reported as having
  // too few rows, with a count of 0.
  EXPECT_VULDO_ERROR(package.FindFirstTwoRowIndices(2, 30), ErrorKind::InvalidOperation,
                     "RAND_DAT_LEVEL_SELECTOR_REQUIRES_TWO_ROWS:2:30:0");
  // Tables run from 0 to 13 and rows from 0 to 84. An index outside them is a different kind of
  // error from a level with too few rows.
  EXPECT_VULDO_ERROR(package.FindFirstTwoRowIndices(14, 0), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(package.LevelSelectorAt(-1, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(package.LevelSelectorAt(0, 85), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
}

TEST(RandEncounterRegistryValidation, AcceptsTheRegistryOfItsOwnFileAndNamesTheFirstDisagreement) {
  const VuldoRandEncounterAuthorityPackageV01 package = testing::SmallPackage();
  const VuldoSourceEncounterRegistryV02 registry = testing::RegistryOf(package);
  // The unchanged pair must pass first, otherwise the failures below could not be put down to the
  // single changes.
  EXPECT_NO_THROW(VuldoRandEncounterRegistryValidationV01::Validate(package, registry));

  auto foreign = package;
  foreign.Disposition = "ITEM_LOOT";
  auto broken_registry = registry;
  broken_registry.RegistryId = "OTHER";
  auto other_count = registry;
  other_count.Records[17].Count += 1;
  auto other_matrix = package;
  // Table 3, row 3 holds 6 mod 25 = 6 before this, so writing 0 is a real change that stays within
  // the valid levels.
  other_matrix.EncounterTableLevelSelectors[3][3] = 0;

  // The cases follow the order of the checks: package identity, the registry's own validity, the
  // selectors, then the rows. A row count that is off by one is enough to be refused.
  const struct {
    const char* Name;
    VuldoRandEncounterAuthorityPackageV01 Package;
    VuldoSourceEncounterRegistryV02 Registry;
    const char* Code;
  } cases[] = {
      // The identity comes before the registry, which is broken too.
      {"foreign package", foreign, broken_registry, "RAND_DAT_AUTHORITY_IDENTITY_INVALID"},
      {"broken registry", package, broken_registry, "Encounter registry identity mismatch."},
      {"other matrix", other_matrix, registry, "RAND_DAT_ACCEPTED_LEVEL_SELECTOR_MISMATCH"},
      {"other count", package, other_count, "RAND_DAT_ACCEPTED_ENCOUNTER_ROW_MISMATCH"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_VULDO_ERROR(VuldoRandEncounterRegistryValidationV01::Validate(c.Package, c.Registry),
                       ErrorKind::InvalidOperation, c.Code);
  }
}

}  // namespace
}  // namespace vuldo
