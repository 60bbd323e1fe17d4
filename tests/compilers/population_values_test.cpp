/*
 * These tests hold the helpers behind the population documents to exact output and exact error
 * codes. Values built or parsed as JSON go through Pretty and are compared as whole texts, so
 * member order, number form and the final newline all count. Further tests read tables from a
 * small byte array at chosen offsets, and the last two check which asset keys and component file
 * names the graph knows. The tests share no state, and a failed read is expected to name the
 * member or offset at fault.
 */
#include "compilers/population/population_values.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/reader.h"
#include "compilers/population/population_graph.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Population = VuldoInProcessPopulationGraphCompilerV01;

std::string Text(const VuldoBytes& bytes) { return {bytes.begin(), bytes.end()}; }

json::Value Row(std::string_view id) {
  json::Value row = json::Value::EmptyObject();
  row.Add("stable_id", id);
  return row;
}

TEST(PopulationValues, WritesMembersSortedDoublesWithAPointAndNullsAsNull) {
  json::Value document = json::Value::EmptyObject();
  // The members go in unsorted, and 3.0 beside the integer 3 shows that a double keeps its point
  // when it is whole.
  document.Add("b", 3.0);
  document.Add("A", 3);
  document.Add("a_b", 0.5);
  document.Add("ab", nullptr);
  document.Add("c", std::int64_t{3});
  document.Add("d", -20.0);
  // Parsed numbers keep the spelling of their source: 1e2 comes out as 1e2, not as 100 or 100.0.
  document.Add("e", json::Parse("[0, 0.0, 1e2]"));
  // The order is by character code, not alphabetical: "A" comes before the small letters, and
  // "a_b" before "ab" because the underscore (0x5F) is less than "b" (0x62).
  EXPECT_EQ(Text(Population::Pretty(document)),
            "{\n  \"A\": 3,\n  \"a_b\": 0.5,\n  \"ab\": null,\n  \"b\": 3.0,\n  \"c\": 3,\n  \"d\": -20.0,\n"
            "  \"e\": [\n    0,\n    0.0,\n    1e2\n  ]\n}\n");
}

TEST(PopulationValues, ARegistrySortsItsRecordsByStableIdAndNeedsOne) {
  const json::Value registry = Population::Registry("VULDO_X_REGISTRY_V01", {Row("B-1"), Row("A-2")}, {"s"});
  EXPECT_EQ(Text(Population::Pretty(registry)),
            "{\n  \"records\": [\n    {\n      \"stable_id\": \"A-2\"\n    },\n    {\n      \"stable_id\": "
            "\"B-1\"\n    }\n  ],\n  \"registry_id\": \"VULDO_X_REGISTRY_V01\",\n  \"registry_version\": "
            "\"V01\",\n  \"source_provenance\": [\n    \"s\"\n  ]\n}\n");
  // A record without a stable_id has nothing to sort by, so the whole registry is refused and the
  // code ends in the missing member's name.
  EXPECT_VULDO_ERROR(Population::Registry("R", {json::Value::EmptyObject()}, {}), ErrorKind::InvalidData,
                     "POPULATION_STRING_MISSING:stable_id");
}

TEST(PopulationValues, ReadsSubcellsAsUnitDoubles) {
  const json::Value anchor = json::Parse(R"({"subcell_x": 0, "subcell_y": 0.999})");
  // The integer 0 is read as a double and written 0.0. The range includes 0 and excludes 1, so
  // 0.999 passes and 1.0 below does not.
  EXPECT_EQ(Text(Population::Pretty(Population::Subcell(anchor))), "{\n  \"x\": 0.0,\n  \"y\": 0.999\n}\n");
  // Three kinds of fault stay apart: a number outside the range, a value that is no number (the
  // text "0.5" is not converted), and a missing member. Null counts as missing.
  const struct {
    const char* Anchor;
    const char* Code;
  } faults[] = {
      {R"({"subcell_x": 1.0, "subcell_y": 0})", "POPULATION_SUBCELL_INVALID:subcell_x"},
      {R"({"subcell_x": -0.25, "subcell_y": 0})", "POPULATION_SUBCELL_INVALID:subcell_x"},
      {R"({"subcell_x": 0, "subcell_y": "0.5"})", "POPULATION_NUMBER_INVALID:subcell_y"},
      {R"({"subcell_x": 0, "subcell_y": {}})", "POPULATION_NUMBER_INVALID:subcell_y"},
      {R"({"subcell_x": 0})", "POPULATION_NUMBER_MISSING:subcell_y"},
      {R"({"subcell_x": null, "subcell_y": 0})", "POPULATION_NUMBER_MISSING:subcell_x"},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.Anchor);
    EXPECT_VULDO_ERROR(Population::Subcell(json::Parse(fault.Anchor)), ErrorKind::InvalidData, fault.Code);
  }
}

TEST(PopulationValues, ReadsTextsAndWholeNumbersOfAnAnchor) {
  // "big" is 2^32, one more than 32 bits can hold, so RequireInt has to refuse it rather than cut
  // it down to 0.
  const json::Value anchor =
      json::Parse(R"({"id": "a", "x": 7, "big": 4294967296, "half": 1.5, "nil": null})");
  EXPECT_EQ(Population::RequireString(anchor, "id"), "a");
  EXPECT_EQ(Population::RequireInt(anchor, "x"), 7);
  EXPECT_VULDO_ERROR(Population::RequireString(anchor, "nil"), ErrorKind::InvalidData,
                     "POPULATION_STRING_MISSING:nil");
  EXPECT_VULDO_ERROR(Population::RequireInt(anchor, "gone"), ErrorKind::InvalidData,
                     "POPULATION_INTEGER_MISSING:gone");
  for (const char* name : {"big", "half", "id"}) {
    SCOPED_TRACE(name);
    EXPECT_VULDO_ERROR(Population::RequireInt(anchor, name), ErrorKind::InvalidData,
                       std::string("POPULATION_INTEGER_INVALID:") + name);
  }
}

TEST(PopulationValues, ExtendsAnAuthorityOnlyByAClauseItLacks) {
  EXPECT_EQ(Population::ExtendAuthority("a; b", "b"), "a; b");
  // The old text stays as it was, trailing blank included, and the new clause follows after "; ".
  EXPECT_EQ(Population::ExtendAuthority("a;b ", "c"), "a;b ; c");
  // Sharing its first word with an existing clause does not make "a b" a known one.
  EXPECT_EQ(Population::ExtendAuthority("a", "a b"), "a; a b");
  EXPECT_VULDO_ERROR(Population::ExtendAuthority("   ", "c"), ErrorKind::InvalidData,
                     "POPULATION_ANCHOR_AUTHORITY_MISSING");
}

TEST(PopulationValues, SlugsNumbersAndTokens) {
  EXPECT_EQ(Population::Slug("Fire Daemon"), "fire_daemon");
  // A run of other characters becomes one underscore, and none is left at either end. Text without
  // a letter or digit gives an empty slug, not an error.
  EXPECT_EQ(Population::Slug("  Iron--2  "), "iron_2");
  EXPECT_EQ(Population::Slug("-- !"), "");
  // The word is divided by 256: 384 / 256 = 1.5 and 2688 / 256 = 10.5. The largest word, 65535,
  // keeps all its decimals, and whole results have no point.
  const struct {
    std::uint16_t Word;
    const char* Written;
  } numbers[] = {{0, "0"}, {256, "1"}, {384, "1.5"}, {768, "3"}, {2688, "10.5"}, {65535, "255.99609375"}};
  for (const auto& number : numbers) {
    SCOPED_TRACE(number.Word);
    EXPECT_EQ(Population::NumberFromFixed256(number.Word).NumberText(), number.Written);
  }
  EXPECT_TRUE(Population::NumberFromFixed256(768).IsInteger());
  // The codes mix hexadecimal and decimal: 0x0F is 15, and its neighbour 14 already gives another
  // token.
  const struct {
    int Code;
    const char* Token;
  } tokens[] = {{0x2F, "mag"}, {0x4C, "mnk"}, {0x0F, "bar"}, {0x4D, "una"}, {229, "mag"}, {14, "una"}};
  for (const auto& token : tokens) {
    SCOPED_TRACE(token.Code);
    EXPECT_EQ(Population::DefaultHumanoidToken(token.Code), token.Token);
  }
}

TEST(PopulationValues, ReadsTablesOfTheModule) {
  // By offset: "Ab" at 0, "C" at 3, an empty string at 5, "x" and 0x7F from 6 with their zero at
  // 8, then two last bytes at 9 and 10 with no zero after them.
  const VuldoBytes bytes = {'A', 'b', 0, 'C', 0, 0, 'x', 0x7F, 0, 0x34, 0x12};
  EXPECT_EQ(Population::ReadCStrings(bytes, 0, 2), (std::vector<std::string>{"Ab", "C"}));
  // The empty third string is reported with the table's own offset.
  EXPECT_VULDO_ERROR(Population::ReadCStrings(bytes, 0, 3), ErrorKind::InvalidData,
                     "POPULATION_CSTRING_INVALID:0");
  // 0x7F is refused although it is below 128, and the code names offset 6, where the read began,
  // not 7, where the byte lies.
  EXPECT_VULDO_ERROR(Population::ReadCStrings(bytes, 6, 1), ErrorKind::InvalidData,
                     "POPULATION_CSTRING_NONASCII:6");
  EXPECT_VULDO_ERROR(Population::ReadCStrings(bytes, 9, 1), ErrorKind::InvalidData,
                     "POPULATION_CSTRING_INVALID:9");
  // The low byte comes first: 0x34, 0x12 is read as 0x1234.
  EXPECT_EQ(Population::U16(bytes, 9), 0x1234);
  EXPECT_EQ(Population::ReadWords(bytes, 9, 1), std::vector<std::uint16_t>{0x1234});
  // One byte is left at offset 10. A word read past the end has its own error kind, unlike the
  // string and slice readers.
  EXPECT_VULDO_ERROR(Population::ReadWords(bytes, 10, 1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  // Offset 9 plus 2 ends exactly at the array's size of 11, which is allowed; 10 plus 2 is one too
  // far.
  EXPECT_EQ(Population::Slice(bytes, 9, 2), (VuldoBytes{0x34, 0x12}));
  EXPECT_VULDO_ERROR(Population::Slice(bytes, 10, 2), ErrorKind::InvalidData,
                     "POPULATION_SLICE_OUT_OF_RANGE");
}

TEST(PopulationGraphKeys, SupportsTheThirtyThreeKeysInAnyCaseAndSeparator) {
  // A leading blank, a leading slash, backslashes and letter case do not matter, but the version
  // suffix does.
  EXPECT_TRUE(
      Population::SupportsAsset(" \\vuldo\\classicoriginal\\population\\registries\\"
                                "vuldo_item_registry_v01.json"));
  EXPECT_TRUE(
      Population::SupportsAsset("/Vuldo/ClassicOriginal/Population/Profiles/"
                                "VULDO_MOVEMENT_KINEMATICS_PROFILE_V01.json"));
  EXPECT_FALSE(
      Population::SupportsAsset("Vuldo/ClassicOriginal/Population/Registries/VULDO_ITEM_REGISTRY.json"));
  EXPECT_FALSE(
      Population::SupportsAsset("Vuldo/ClassicOriginal/Population/"
                                "Resources/VuldoCitizenDialogueCatalogV01.json"));
  EXPECT_FALSE(Population::SupportsAsset({}));
  const std::vector<VuldoCompilerKey> keys = Population::Keys();
  ASSERT_EQ(keys.size(), 33u);
  EXPECT_EQ(keys[0].Key,
            "Vuldo/ClassicOriginal/Population/VULDO_POPULATION_CANONICAL_ASSET_BUILD_MANIFEST_V01.json");
  EXPECT_EQ(keys[0].ProducerId, GlobalRpgProducer);
  // 111 is the size the next test requires of HumanoidComponentFiles.
  EXPECT_EQ(keys[0].ClassicFiles.size(), 3u + 111u);
}

TEST(PopulationGraphKeys, NamesTheHundredAndElevenHumanoidComponentFiles) {
  const std::vector<std::string> files = Population::HumanoidComponentFiles();
  ASSERT_EQ(files.size(), 111u);
  EXPECT_EQ(files.front(), "01AXE.CFA");
  EXPECT_EQ(files.back(), "15UNAWLK.CFA");
  const auto has = [&](std::string_view name) {
    return std::find(files.begin(), files.end(), name) != files.end();
  };
  // The names are not every number joined with every part: 01 has PSHLD while 11 has SHIELD
  // instead, and 02 has no AXE.
  EXPECT_TRUE(has("01PSHLD.CFA"));
  EXPECT_TRUE(has("05PLTWLK.CFA"));
  EXPECT_TRUE(has("11SHIELD.CFA"));
  EXPECT_FALSE(has("11PSHLD.CFA"));
  EXPECT_FALSE(has("12PLTWLK.CFA"));
  EXPECT_FALSE(has("02AXE.CFA"));
}

}  // namespace
}  // namespace vuldo
