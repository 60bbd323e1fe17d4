/*
 * Exercises the path narrative data takes from text to usable values: JSON is written in a fixed
 * form and its hashes are checked, an index becomes a route table, quest files are cut into
 * separate texts, and placeholders in a JSON tree are replaced by those texts. The input is built
 * inside the tests, so nothing is read from disk. Refusals are compared by error kind and by code,
 * and several codes end with the offending key, section or ordinal, which makes that wording part
 * of the contract.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/reader.h"
#include "quests/narrative/narrative_json.h"
#include "quests/narrative/narrative_routes.h"
#include "quests/narrative/quest_source_text.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace njson = VuldoNarrativeJsonV01;
namespace parser = VuldoQuestSourceTextParserV01;
namespace routes = VuldoNarrativeRoutesV01;

// The view carries its own length, so NUL bytes inside the text reach the parser; the artifact
// test depends on that.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(NarrativeJson, SortsMembersAndKeepsAccentsUnlessHashed) {
  const json::Value value = json::Parse(R"({"b": 1, "a": []})");
  // Pretty indents by two spaces, keeps an empty array on one line and ends with a newline.
  // Compact has no whitespace at all.
  EXPECT_EQ(njson::Pretty(value), "{\n  \"a\": [],\n  \"b\": 1\n}\n");
  EXPECT_EQ(njson::Compact(value, false), R"({"a":[],"b":1})");

  // The accent is two UTF-8 bytes. Pretty leaves them alone, while Compact with true writes the
  // escape for U+00E9 instead, so the flag changes the bytes that a digest would cover.
  const json::Value accent = json::Parse("{\"t\": \"caf\xC3\xA9\"}");
  EXPECT_EQ(njson::Pretty(accent), "{\n  \"t\": \"caf\xC3\xA9\"\n}\n");
  EXPECT_EQ(njson::Compact(accent, true), R"({"t":"caf\u00e9"})");
}

TEST(NarrativeJson, AHashIsFirstARequiredStringThenSixtyFourHexDigits) {
  const std::string upper(64, 'A');
  // Upper-case digits are accepted and come back in lower case, so hashes can later be compared as
  // plain strings.
  EXPECT_EQ(njson::RequireHash(json::Parse(R"({"h": ")" + upper + R"("})"), "h"), std::string(64, 'a'));
  // A missing member, a number and a blank string all fail as "string required"; only a real
  // string gets as far as the hash check. The last entry has the right length, 63 + 1 = 64, and
  // fails because g is not a hex digit.
  const struct {
    std::string Document;
    std::string Code;
  } failures[] = {
      {R"({})", "NARRATIVE_METADATA_STRING_REQUIRED:h"},
      {R"({"h": 7})", "NARRATIVE_METADATA_STRING_REQUIRED:h"},
      {R"({"h": "  "})", "NARRATIVE_METADATA_STRING_REQUIRED:h"},
      {R"({"h": "abc"})", "NARRATIVE_METADATA_HASH_INVALID:h"},
      {R"({"h": ")" + std::string(63, 'a') + R"(g"})", "NARRATIVE_METADATA_HASH_INVALID:h"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.Document);
    EXPECT_VULDO_ERROR(njson::RequireHash(json::Parse(failure.Document), "h"), ErrorKind::InvalidData,
                       failure.Code);
  }
}

TEST(NarrativeRoutes, NormalizesKeysAndFindsRoutesIgnoringCase) {
  // The kind is raised to upper case and joined to the trimmed key by a line feed. That separator
  // is why a key containing a line feed is refused below: it could be read as a different kind and
  // key.
  EXPECT_EQ(routes::RouteKey("quest_core", routes::NormalizeKey("  R50 ")), "QUEST_CORE\nR50");
  EXPECT_VULDO_ERROR(routes::NormalizeKey("R5\n0"), ErrorKind::Argument, "NARRATIVE_CONTENT_KEY_INVALID");
  EXPECT_VULDO_ERROR(routes::NormalizeKey("   "), ErrorKind::Argument, "NARRATIVE_CONTENT_KEY_INVALID");

  const std::string hash(64, 'a');
  // Builds an index of two routes in which only the second key varies. The second route has a hash
  // member that is not 64 digits long, and the first writes its kind in lower case.
  const auto index = [&](std::string_view second_key) {
    return json::Parse(
        R"({"schema_id": "QUORVANE_0_9_0_ON_DEMAND_NARRATIVE_INDEX_V01", "version": "0.9.0",
      "routes": [{"narrative_kind": "quest_core", "narrative_key": "R50", "route_sha256": ")" +
        hash + R"(", "artifact_relative_path": "q/r50.json", "expected_registry_normalized_sha256": ")" +
        hash + R"("}, {"narrative_kind": "QUEST_LOGICAL", "narrative_key": ")" + std::string(second_key) +
        R"(", "route_sha256": ")" + hash +
        R"(", "artifact_relative_path": "q/x.json", "expected_entries_sha256": "short"}]})");
  };
  // The second argument is the number of routes the index has to hold; passing 3 for the same two
  // routes is refused further down.
  const VuldoNarrativeRouteTableV01 table = routes::ReadRouteTable(index("stage-1"), 2);
  const VuldoNarrativeRouteV01& core = table.at(routes::RouteKey("QUEST_CORE", "r50"));
  EXPECT_EQ(core.Kind, "QUEST_CORE");
  EXPECT_EQ(core.ExpectedHashes, std::vector<std::string>{hash});
  // The index states no count for this route, yet it reads as 1.
  EXPECT_EQ(core.ExpectedCount, 1);
  // The value "short" is left out of the expected hashes without failing the load, so an empty
  // list is a state that users of the table must handle.
  EXPECT_TRUE(table.at(routes::RouteKey("QUEST_LOGICAL", "STAGE-1")).ExpectedHashes.empty());

  EXPECT_VULDO_ERROR(routes::ReadRouteTable(index("stage-1"), 3), ErrorKind::InvalidData,
                     "NARRATIVE_CONTENT_INDEX_ROUTE_COUNT_CHANGED");
  // Takes the second route from two indexes whose keys are "a" and "A". The count of 2 is correct,
  // so the load gets past that check and fails because the keys differ only in case.
  const json::Value twice = json::Parse(R"({"schema_id": "QUORVANE_0_9_0_ON_DEMAND_NARRATIVE_INDEX_V01",
    "version": "0.9.0", "routes": [)" + njson::Compact(index("a").Find("routes")->Items()[1], false) +
                                        "," + njson::Compact(index("A").Find("routes")->Items()[1], false) +
                                        "]}");
  EXPECT_VULDO_ERROR(routes::ReadRouteTable(twice, 2), ErrorKind::InvalidData,
                     "NARRATIVE_CONTENT_INDEX_ROUTE_DUPLICATE");
}

TEST(QuestSourceText, SplitsTemplateSectionsAtTheirHeadersOnly) {
  // A header is a line of # and four digits, with trailing blanks and a carriage return allowed.
  // Neither #0043b nor ##0044 qualifies, so both stay in the text of 0042, and the expected total
  // is 2.
  const auto sections =
      parser::ParseTemplate(Bytes("#0042   \r\nfirst & & second\n#0043b\nstill 42\n##0044\n#0045\nx"), 2);
  // An ampersand separates entries and the empty piece between two of them is dropped. Line breaks
  // inside an entry become single spaces.
  EXPECT_EQ(sections.at("0042"), (std::vector<std::string>{"first", "second #0043b still 42 ##0044"}));
  EXPECT_EQ(sections.at("0045"), std::vector<std::string>{"x"});
  // The expected count of 1 equals the number of distinct ids, so the repeated header has to be
  // caught by itself and not through the total.
  EXPECT_VULDO_ERROR(parser::ParseTemplate(Bytes("#0001\na\n#0001\nb"), 1), ErrorKind::InvalidData,
                     "QUEST_TEMPLATE_DUPLICATE_SECTION:0001");
  // The code ends with the number of sections found, 1, and not with the 605 expected.
  EXPECT_VULDO_ERROR(parser::ParseTemplate(Bytes("#0001\na"), 605), ErrorKind::InvalidData,
                     "QUEST_TEMPLATE_SECTION_COUNT_CHANGED:1");
}

TEST(QuestSourceText, SplitsArtifactTextsAtNulAndDungeonsAtHashLines) {
  // The length of 18 must be given, since a string built from the bare literal would stop at the
  // first NUL. The empty text between the two adjacent NULs yields no entry, and neither does the
  // end after the last one.
  EXPECT_EQ(parser::ParseArtifactTexts(Bytes(std::string("one\r\n  two\0\0three\0", 18))),
            (std::vector<std::string>{"one two", "three"}));

  // Joins eight blocks, Hall A to Hall H, with a # line before each one but the first. The first
  // line of a block is its name and the rest are its description.
  std::string dungeons;
  for (int i = 0; i < 8; ++i)
    dungeons += (i ? "#\n" : "") + std::string("Hall ") + char('A' + i) + "\n  lore\nmore \n";
  const auto lines = parser::ParseDungeonDescriptionLines(Bytes(dungeons));
  EXPECT_EQ(lines.at("Hall C"), (std::vector<std::string>{"lore", "more"}));
  // Two blocks are also too few, so this shows that a repeated name is reported ahead of the wrong
  // count.
  EXPECT_VULDO_ERROR(parser::ParseDungeonDescriptionLines(Bytes("Hall\nx\n#\nHall\ny\n")),
                     ErrorKind::InvalidData, "QUEST_DUNGEON_DESCRIPTION_DUPLICATE:Hall");
  EXPECT_VULDO_ERROR(parser::ParseDungeonDescriptionLines(Bytes("Hall\nx\n")), ErrorKind::InvalidData,
                     "QUEST_DUNGEON_DESCRIPTION_COUNT_CHANGED");
}

TEST(QuestSourceText, ExpandsPlaceholdersAndRefusesBadBindings) {
  VuldoQuestSourceTextV01 text;
  // The entry at 0 has a label followed by text, the one at 1 has no text after its label, and the
  // one at 2 has no label. The failure table below picks them by these ordinals.
  text.Template["2000"] = {"#2000a   Go north.", "#2001", "plain"};
  text.Ksktemp = "The end.";
  text.Artfact1 = {"offer"};
  json::Value tree = json::Parse(R"({"a": {"$vuldo_source_text": {"kind": "TEMPLATE", "section": "2000",
      "ordinal": 0, "projection": "QUEST_ENTRY"}}, "b": [{"$vuldo_source_text": {"kind": "KSKTEMP"}}],
      "c": {"$vuldo_source_text": {"kind": "ARTFACT1", "ordinal": 0}, "other": 1}, "d": null})");
  // Expansion changes the tree in place and goes down through objects and arrays; the null under d
  // is passed over.
  parser::ExpandQuestNode(tree, text);
  // The QUEST_ENTRY projection removes the leading label "#2000a" and the blanks after it.
  EXPECT_EQ(tree.Find("a")->AsString(), "Go north.");
  EXPECT_EQ(tree.Find("b")->Items()[0].AsString(), "The end.");
  // An object counts as a placeholder only when the marker is its sole member. Here "other" stands
  // beside it, so the object is kept as it was.
  EXPECT_EQ(tree.Find("c")->Find("$vuldo_source_text")->Find("kind")->AsString(), "ARTFACT1");

  // The kind of error matters as well as the code: a bad template ordinal is InvalidData, an
  // artifact ordinal past the end is IndexOutOfRange, and an unknown dungeon name is KeyNotFound.
  const struct {
    std::string Spec;
    ErrorKind Kind;
    std::string Code;
  } failures[] = {
      {R"({"kind": "TEMPLATE", "section": "2000", "ordinal": 1, "projection": "QUEST_ENTRY"})",
       ErrorKind::InvalidData, "QUEST_ENTRY_PROJECTION_INVALID:2000"},
      {R"({"kind": "TEMPLATE", "section": "2000", "ordinal": 3})", ErrorKind::InvalidData,
       "QUEST_TEMPLATE_BINDING_INVALID:2000:3"},
      {R"({"kind": "TEMPLATE", "section": "2000"})", ErrorKind::InvalidData,
       "NARRATIVE_METADATA_INTEGER_REQUIRED:ordinal"},
      {R"({"kind": "TEMPLATE", "section": "2000", "ordinal": 2, "projection": "UPPER"})",
       ErrorKind::InvalidData, "QUEST_TEMPLATE_PROJECTION_UNKNOWN:UPPER"},
      {R"({"kind": "POEM"})", ErrorKind::InvalidData, "QUEST_SOURCE_TEXT_KIND_UNKNOWN:POEM"},
      {R"({"kind": null})", ErrorKind::InvalidData, "QUEST_SOURCE_TEXT_KIND_MISSING"},
      {R"({"kind": "ARTFACT1", "ordinal": 1})", ErrorKind::IndexOutOfRange,
       "QUEST_ARTIFACT_TEXT_MISSING:ARTFACT1:1"},
      {R"({"kind": "DUNGEON_DESCRIPTION", "name": "Nowhere"})", ErrorKind::KeyNotFound,
       "QUEST_DUNGEON_DESCRIPTION_MISSING:Nowhere"},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.Spec);
    EXPECT_VULDO_ERROR(parser::Resolve(json::Parse(failure.Spec), text), failure.Kind, failure.Code);
  }
}

TEST(QuestSourceText, ResolvesPointersWithEscapedTokens) {
  const json::Value root = json::Parse(R"({"a/b": 1, "~1": 2, "list": [10, 20], "n": 3})");
  EXPECT_EQ(parser::ResolvePointer(root, "/a~1b").AsInt64(), 1);
  // The token ~01 must become ~1 and go no further. Decoding ~0 before ~1 would turn it into a
  // slash and miss the member.
  EXPECT_EQ(parser::ResolvePointer(root, "/~01").AsInt64(), 2);
  EXPECT_EQ(parser::ResolvePointer(root, "/list/1").AsInt64(), 20);
  // Comparing addresses shows that the empty pointer yields the root itself, not a copy.
  EXPECT_EQ(&parser::ResolvePointer(root, ""), &root);
  EXPECT_VULDO_ERROR(parser::ResolvePointer(root, "list"), ErrorKind::InvalidData,
                     "QUEST_JSON_POINTER_INVALID:list");
  // Stepping into a number is a different failure from a missing element: /n/0 has no container to
  // search, while /list/2 is one past the end of a list of two.
  EXPECT_VULDO_ERROR(parser::ResolvePointer(root, "/n/0"), ErrorKind::InvalidData,
                     "QUEST_JSON_POINTER_NOT_CONTAINER:/n/0");
  EXPECT_VULDO_ERROR(parser::ResolvePointer(root, "/list/2"), ErrorKind::KeyNotFound,
                     "QUEST_JSON_POINTER_MISSING:/list/2");
}

}  // namespace
}  // namespace vuldo
