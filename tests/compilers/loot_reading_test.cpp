/*
 * Tests the readers that the loot compilers share: packed strings, little-endian numbers, required
 * JSON members and the length and digest check on an input. A reader either returns the whole
 * result or throws an error whose code names the fault, often with the position or digest found.
 * The zone tests then read a small table out of a module and accept only the supported contents.
 * The last test turns creature names into the form used in ids.
 */
#include "compilers/loot/loot_reading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/hash/sha256.h"
#include "compilers/loot/loot_zones.h"
#include "source/executable/kvd_module.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Reading = VuldoLootGraphReadingV01;
namespace Zones = VuldoLootZonesV01;

// Copies the whole view, zero bytes included, which the packed string tests rely on.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(LootReading, ReadsPackedStringsAndNamesTheFirstBadOne) {
  // The length 12 is given because a string made from the literal alone would stop at the first
  // zero. Starting at offset 1 skips the "x".
  EXPECT_EQ(Reading::ReadCStringTable(Bytes(std::string("xIron\0Steel\0", 12)), 1, 2),
            (std::vector<std::string>{"Iron", "Steel"}));

  // One byte over the longest string allowed, and properly terminated, so the length is the only
  // fault.
  const std::string too_long = std::string(97, 'a') + '\0';
  // The number in a code counts strings from 0, so 1 means the second. Two literals are split
  // after the hex escape because the "e" that follows is itself a hex digit and would be read as
  // part of the escape.
  const struct {
    std::string Data;
    std::int32_t Count;
    std::string Code;
  } cases[] = {
      {std::string("Iron\0\0", 6), 2, "LOOT_GRAPH_CSTRING_INVALID:1"},
      {std::string("Iron\0Ste", 8), 2, "LOOT_GRAPH_CSTRING_INVALID:1"},
      {std::string("ab\0", 3) + too_long, 2, "LOOT_GRAPH_CSTRING_INVALID:1"},
      {std::string("Iron\0St\x7f"
                   "el\0",
                   11),
       2, "LOOT_GRAPH_CSTRING_ASCII_INVALID:1"},
      {std::string("Iron\0St\x01"
                   "el\0",
                   11),
       2, "LOOT_GRAPH_CSTRING_ASCII_INVALID:1"},
      {std::string("Iron\0Iron\0", 10), 2, "LOOT_GRAPH_CSTRING_DUPLICATE"},
      // Every string is judged before repeats are: the unterminated third one is the fault.
      {std::string("Iron\0Iron\0Oak", 13), 3, "LOOT_GRAPH_CSTRING_INVALID:2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_VULDO_ERROR(Reading::ReadCStringTable(Bytes(c.Data), 0, c.Count), ErrorKind::InvalidData, c.Code);
  }
  // 96 bytes is the longest string.
  EXPECT_EQ(Reading::ReadCStringTable(Bytes(std::string(96, 'b') + '\0'), 0, 1).front().size(), 96u);
}

TEST(LootReading, ReadsWordsAndIntegersOnlyInsideTheData) {
  const std::vector<std::uint8_t> data = {0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x7F};
  EXPECT_EQ(Reading::ReadWords(data, 0, 3), (std::vector<std::uint16_t>{0x1234, 0xFFFF, 0x7FFF}));
  // Bytes 2 to 5 are FF FF FF 7F, lowest first, which is the largest signed 32-bit number. The
  // read at offset 0 has FF FF on top and comes out negative.
  EXPECT_EQ(Reading::ReadInt32(data, 2), 0x7FFFFFFF);
  EXPECT_EQ(Reading::ReadInt32(data, 0), static_cast<std::int32_t>(0xFFFF1234));
  // Four words need 8 bytes of the 6, and one word at offset 5 would need a byte past the end. A
  // negative offset or count is refused as well, not taken as an empty table.
  for (const auto& [offset, count] : {std::pair{0, 4}, std::pair{5, 1}, std::pair{-1, 1}, std::pair{0, -1}})
    EXPECT_VULDO_ERROR(Reading::ReadWords(data, offset, count), ErrorKind::InvalidData,
                       "LOOT_GRAPH_WORD_TABLE_OUT_OF_RANGE");
  // Four bytes from offset 3 would end at index 6, one past the last.
  for (const int offset : {3, -1})
    EXPECT_VULDO_ERROR(Reading::ReadInt32(data, offset), ErrorKind::InvalidData,
                       "LOOT_GRAPH_INT32_OUT_OF_RANGE");
}

// A null member and an absent one are told apart only by the nullable reader: the plain one
// reports the null "gap" as missing too.
TEST(LootReading, RequiredMembersMustBeThereAndNullOnlyWhereAllowed) {
  json::Value object = json::Value::EmptyObject();
  object.Add("name", "Iron");
  object.Add("gap", nullptr);
  object.Add("count", 7);
  // Two to the power of 40 is a valid JSON integer but does not fit in 32 bits, so reading it must
  // raise an overflow and not cut it down.
  object.Add("huge", std::int64_t{1} << 40);
  EXPECT_EQ(Reading::RequiredString(object, "name"), "Iron");
  EXPECT_EQ(Reading::RequiredInt(object, "count"), 7);
  EXPECT_TRUE(Reading::RequiredNullable(object, "gap").IsNull());
  EXPECT_VULDO_ERROR(Reading::Required(object, "gap"), ErrorKind::InvalidData,
                     "LOOT_GRAPH_REQUIRED_FIELD_MISSING:gap");
  EXPECT_VULDO_ERROR(Reading::RequiredNullable(object, "none"), ErrorKind::InvalidData,
                     "LOOT_GRAPH_REQUIRED_FIELD_MISSING:none");
  EXPECT_VULDO_ERROR(Reading::RequiredInt(object, "name"), ErrorKind::InvalidOperation,
                     ::testing::HasSubstr("JSON_WRONG_TYPE"));
  EXPECT_VULDO_ERROR(Reading::RequiredInt(object, "huge"), ErrorKind::Overflow,
                     ::testing::HasSubstr("JSON_INTEGER_RANGE"));
  // A repeated member name is refused when the object is built, rather than the second value
  // replacing the first.
  EXPECT_THROW(Reading::O({{"a", 1}, {"a", 2}}), Error);
}

TEST(LootReading, IdentityChecksTheLengthBeforeTheDigest) {
  const std::vector<std::uint8_t> bytes(1444, 7);
  const std::string digest = Sha256HexLower(bytes);
  EXPECT_VULDO_ERROR(Reading::RequireIdentity(bytes, 1445, digest, "LOOT_GRAPH_RAND_DAT"),
                     ErrorKind::InvalidData, "LOOT_GRAPH_RAND_DAT_LENGTH_MISMATCH:1444");
  // With the right length the digest decides, and the error gives the digest of the actual bytes,
  // not the expected one.
  EXPECT_VULDO_ERROR(Reading::RequireIdentity(bytes, 1444, std::string(64, '0'), "LOOT_GRAPH_RAND_DAT"),
                     ErrorKind::InvalidData, "LOOT_GRAPH_RAND_DAT_SHA256_MISMATCH:" + digest);
  // Any length passes when none is pinned; an absent digest never matches.
  EXPECT_NO_THROW(Reading::RequireIdentity(bytes, std::nullopt, digest, "LOOT_GRAPH_GLOBAL_QDA"));
  EXPECT_VULDO_ERROR(Reading::RequireIdentity(bytes, std::nullopt, std::nullopt, "LOOT_GRAPH_GLOBAL_QDA"),
                     ErrorKind::InvalidData, "LOOT_GRAPH_GLOBAL_QDA_SHA256_MISMATCH:" + digest);
}

// A module holding the supported zone table.
std::vector<std::uint8_t> ZoneModule() {
  std::vector<std::uint8_t> module(VuldoKvdModule::UnpackedKvdLength, 0);
  const std::uint8_t rows[] = {100, 60, 25,  5,  100, 60, 25,  5,  100, 60,
                               25,  5,  100, 60, 50,  25, 100, 15, 40,  5};
  // Five rows of four chances take 20 bytes, so the table ends at 264046, where the five condition
  // flags begin.
  std::copy(std::begin(rows), std::end(rows), module.begin() + 264026);
  module[264046 + 2] = 1;
  // A flag of 9 must read as true just as 1 does: what counts is whether the byte is zero.
  module[264046 + 3] = 9;
  return module;
}

TEST(LootZones, ReadsTheSupportedZoneTableAndRefusesAnyOther) {
  const Zones::VuldoLootZoneSourceV01 source = Zones::ZoneSource(ZoneModule());
  EXPECT_EQ(source.SlotChances[3], (std::array<std::int32_t, 4>{100, 60, 50, 25}));
  EXPECT_EQ(source.SlotChances[4], (std::array<std::int32_t, 4>{100, 15, 40, 5}));
  EXPECT_EQ(source.FavorableCondition, (std::array<bool, 5>{false, false, true, true, false}));

  std::vector<std::uint8_t> module = ZoneModule();
  // Changes the very last byte of the table, from 5 to 6, so a check that stopped short of the
  // final row would miss it.
  module[264026 + 19] = 6;
  EXPECT_VULDO_ERROR(Zones::ZoneSource(module), ErrorKind::InvalidData,
                     "LOOT_GRAPH_LOCATION_LOOT_ROWS_CHANGED");
  module = ZoneModule();
  // The rows are good again here, so the refusal can only come from the first flag, which has to
  // be false.
  module[264046] = 1;
  EXPECT_VULDO_ERROR(Zones::ZoneSource(module), ErrorKind::InvalidData,
                     "LOOT_GRAPH_LOCATION_CONDITION_FLAGS_CHANGED");
}

// Anything that is not a letter, such as a space or hyphen, becomes an underscore between words,
// but none is left at either end: " Hell-Hound!" gives "HELL_HOUND".
TEST(LootZones, CreatureIdNamesAreUpperCaseWithUnderscores) {
  const std::pair<std::string_view, std::string_view> cases[] = {{"Lizard Man", "LIZARD_MAN"},
                                                                 {"Kessok Morvek", "KESSOK_MORVEK"},
                                                                 {"Orc", "ORC"},
                                                                 {" Hell-Hound!", "HELL_HOUND"}};
  for (const auto& [name, id] : cases) EXPECT_EQ(Zones::CreatureIdName(name), id);
}

}  // namespace
}  // namespace vuldo
