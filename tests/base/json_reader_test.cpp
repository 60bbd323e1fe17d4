/*
 * Checks what the JSON reader accepts, how it reports what it refuses, and which text it hands
 * out. Parse builds a whole Value tree, while ParseRootMembers, ForEachRootMember and
 * ForEachElement also give slices of the source. The tests tie these together: the root members of
 * a text have to fail with the same message whether read as values or in pieces, and a slice read
 * alone has to equal the value in the tree.
 */
#include "base/json/reader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json/serialize.h"
#include "base/json/value.h"
#include "support/error_matchers.h"

namespace vuldo::json {
namespace {

using ::testing::HasSubstr;

// Gives arrays nested depth levels deep, the innermost one empty: Nested(2) is "[[]]".
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, RefusesMalformedTextAndSaysWhere) {
  const struct {
    std::string Text;
    ErrorKind Kind;
    std::string Message;
  } cases[] = {
      {"", ErrorKind::Format, "JSON_SYNTAX:line 1, column 1: unexpected end of text"},
      {"[1 2]", ErrorKind::Format, "JSON_SYNTAX:line 1, column 4: unexpected '2'"},
      {"{\"a\":1,}", ErrorKind::Format, "JSON_SYNTAX:line 1, column 8: unexpected '}'"},
      {"[1,\n 2,\n ]", ErrorKind::Format, "JSON_SYNTAX:line 3, column 2: unexpected ']'"},
      {"// note\n[1]", ErrorKind::Format, "JSON_SYNTAX:line 1, column 1: unexpected '/'"},
      {"{} x", ErrorKind::Format, "JSON_TRAILING_DATA:line 1, column 4"},
      {"[1] [2]", ErrorKind::Format, "JSON_TRAILING_DATA:line 1, column 5"},
      {"[\"\xC3\"]", ErrorKind::Format, "JSON_SYNTAX:line 1, column 3: unexpected byte 0xC3"},
      {"[01]", ErrorKind::Format, "JSON_SYNTAX:line 1, column 3"},
      {"{\"a\":1,\n\"a\":2}", ErrorKind::InvalidData, "JSON_DUPLICATE_NAME:line 2, column 6: a"},
      {Nested(65), ErrorKind::Format, "JSON_TOO_DEEP:line 1, column 65"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_VULDO_ERROR(Parse(c.Text), c.Kind, HasSubstr(c.Message));
  }
  // Depth 64 is the last one accepted; 65 levels fail at column 65, on the first bracket too many.
  EXPECT_EQ(Parse(Nested(64)).Items().size(), 1u);
}

TEST(JsonReader, FindsRepeatedNamesInLargeObjectsAndIgnoringCase) {
  std::string text = "{";
  // Each member ends in a comma, so every case below has to supply the 31st member and the closing
  // brace.
  for (int i = 0; i < 30; ++i) text += "\"k" + std::to_string(i) + "\":0,";
  EXPECT_EQ(Parse(text + "\"other\":1}").Members().size(), 31u);
  EXPECT_VULDO_ERROR(Parse(text + "\"k7\":1}"), ErrorKind::InvalidData, HasSubstr(": k7"));
  EXPECT_VULDO_ERROR(Parse(text + "\"K7\":1}", {.IgnoreCase = true}), ErrorKind::InvalidData,
                     HasSubstr(": K7"));
  EXPECT_EQ(Parse(text + "\"K7\":1}").Members().size(), 31u);
  EXPECT_EQ(Parse(text + "\"k7\":1}", {.RepeatedNames = Duplicates::Keep}).Members().size(), 31u);
}

// The limit is inclusive: the 5 bytes of "[1,2]" pass at MaxBytes 5 and fail at 4.
TEST(JsonReader, RefusesTextOverTheLimitBeforeReadingIt) {
  EXPECT_VULDO_ERROR(Parse("[1,2]", {.MaxBytes = 4}), ErrorKind::InvalidData,
                     "JSON_TOO_LARGE:5 bytes, over 4");
  EXPECT_EQ(Parse("[1,2]", {.MaxBytes = 5}).Items().size(), 2u);
}

TEST(JsonReader, SkipsAByteOrderMarkAndSurroundingWhiteSpace) {
  EXPECT_EQ(Parse("\xEF\xBB\xBF {\"a\": true} \r\n\t"), Parse("{\"a\":true}"));
  EXPECT_VULDO_ERROR(Parse("\xEF\xBB\xBF\xEF\xBB\xBF{}"), ErrorKind::Format, HasSubstr("JSON_SYNTAX"));
}

TEST(JsonReader, AllowsCommentsAndTrailingCommasOnlyWhenLenient) {
  const std::string text = "// mod\n{\"a\": [1, 2,], /* why */ \"b\": {\"c\": 3,},}";
  EXPECT_THROW(Parse(text), Error);
  const Value tree = Parse(text, {.Lenient = true});
  EXPECT_EQ(Write(tree, StoredRecord), R"({"a":[1,2],"b":{"c":3}})");
}

TEST(JsonReader, KeepsNumberTextOrderRepeatedNamesAndNull) {
  const std::string text =
      R"({"z":1.50,"a":-0,"big":123456789012345678901234567890,"e":1E5,"f":1e-7,"n":null,"z":"again",)"
      R"("s":"\u00e9\n","t":[true,false,{}]})";
  const Value tree = Parse(text, {.RepeatedNames = Duplicates::Keep});
  EXPECT_EQ(Write(tree, {.Indented = false, .Escaping = Escape::Minimal, .LineFeedAtEnd = false}),
            "{\"z\":1.50,\"a\":-0,\"big\":123456789012345678901234567890,\"e\":1E5,\"f\":1e-7,\"n\":null,"
            "\"z\":\"again\",\"s\":\"\xC3\xA9\\n\",\"t\":[true,false,{}]}");
  EXPECT_EQ(tree.Find("z")->AsString(), "again");  // the last of a repeated name
  // A member that holds null is still found; only an absent name gives a null pointer, which the
  // next line must not follow.
  ASSERT_NE(tree.Find("n"), nullptr);
  EXPECT_TRUE(tree.Find("n")->IsNull());
  EXPECT_EQ(tree.Find("absent"), nullptr);
  // IsInteger goes by how the number is written: the 30 digits of big count as an integer although
  // AsInt64 overflows on them, and 1E5 does not although its value is whole.
  EXPECT_TRUE(tree.Find("big")->IsInteger());
  EXPECT_FALSE(tree.Find("e")->IsInteger());
  EXPECT_VULDO_ERROR(tree.Find("big")->AsInt64(), ErrorKind::Overflow, HasSubstr("JSON_INTEGER_RANGE"));
  EXPECT_VULDO_ERROR(tree.Find("z")->AsInt64(), ErrorKind::InvalidOperation,
                     "JSON_WRONG_TYPE:expected a 64-bit integer, found a string");
  EXPECT_DOUBLE_EQ(tree.Find("e")->AsDouble(), 100000);
}

TEST(JsonReader, GivesBackTheSameCanonicalBytes) {
  const std::string text =
      "{\n  \"id\": 18446744073709551615,\n  \"ratio\": 0.0078125,\n  \"name\": \"\\u003Cdoor\\u003E\",\n"
      "  \"cells\": [\n    {\n      \"x\": -9223372036854775808,\n      \"wet\": false\n    },\n    []\n  "
      "],\n"
      "  \"empty\": {}\n}\n";
  EXPECT_EQ(Write(Parse(text), Canonical), text);
}

TEST(JsonReader, ReadsIntegersExactlyOverSixtyFourBits) {
  const Value tree = Parse("[18446744073709551615,-9223372036854775808,9007199254740993]");
  EXPECT_EQ(tree.Items()[0].AsUInt64(), 18446744073709551615u);
  EXPECT_EQ(tree.Items()[1].AsInt64(), INT64_MIN);
  // This is 2^53 + 1; a reader going through double would give 9007199254740992.
  EXPECT_EQ(tree.Items()[2].AsInt64(), 9007199254740993);  // not representable as a double
  EXPECT_VULDO_ERROR(tree.Items()[1].AsUInt64(), ErrorKind::Overflow, HasSubstr("JSON_INTEGER_RANGE"));
}

TEST(JsonReader, GivesEachRootMemberAsWritten) {
  const std::string text =
      "\xEF\xBB\xBF{ \"price\" : 1.50, \"name\": \"a\\\"b\", // the list\n"
      "  \"list\": [ 1, {\"x\": \"]\"} /* } */ ], \"flag\":true , }";
  // Text runs from the first to the last byte of a value: the spaces around 1.50 are dropped,
  // those inside the list are kept.
  const std::vector<WrittenMember> members = ParseRootMembers(text, {.Lenient = true});
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(members[0].Name, "price");
  EXPECT_EQ(members[0].Text, "1.50");
  EXPECT_EQ(members[1].Name, "name");
  EXPECT_EQ(members[1].Text, "\"a\\\"b\"");
  EXPECT_EQ(members[1].Value.AsString(), "a\"b");
  // Neither the bracket in the string nor the brace in the comment may end the value early.
  EXPECT_EQ(members[2].Text, "[ 1, {\"x\": \"]\"} /* } */ ]");
  EXPECT_EQ(members[3].Text, "true");
  EXPECT_VULDO_ERROR(ParseRootMembers("[1]"), ErrorKind::InvalidData,
                     "JSON_WRONG_TYPE:expected an object, found an array");
  const auto ignore = [](std::string_view, std::string_view) {};
  EXPECT_VULDO_ERROR(ForEachRootMember("[1]", {}, ignore), ErrorKind::InvalidData,
                     "JSON_WRONG_TYPE:expected an object, found an array");
  EXPECT_VULDO_ERROR(ForEachElement("{}", [](std::size_t, std::string_view) {}), ErrorKind::InvalidData,
                     "JSON_WRONG_TYPE:expected an array, found an object");
}

TEST(JsonReader, ChecksTheWholeTextBeforeHandingOutAMember) {
  int handed = 0;
  const auto count = [&](std::string_view, std::string_view) { ++handed; };
  // In this text and the next two, member a is whole and stands before the fault, so a reader that
  // checked as it went would already have handed it out.
  EXPECT_VULDO_ERROR(ForEachRootMember(R"({"a": 1, "b": [{"c": 1, "c": 2}]})", {}, count),
                     ErrorKind::InvalidData, HasSubstr("JSON_DUPLICATE_NAME:"));
  EXPECT_VULDO_ERROR(ForEachRootMember(R"({"a": 1, "b": [1,]})", {}, count), ErrorKind::Format,
                     HasSubstr("JSON_SYNTAX:"));
  EXPECT_VULDO_ERROR(ForEachRootMember(R"({"a": 1} x)", {}, count), ErrorKind::Format,
                     HasSubstr("JSON_TRAILING_DATA:"));
  EXPECT_VULDO_ERROR(ForEachRootMember("{\"a\": " + Nested(80) + "}", {}, count), ErrorKind::Format,
                     HasSubstr("JSON_TOO_DEEP:"));
  EXPECT_EQ(handed, 0);
  ForEachRootMember(R"({"a\u0062": [], "c": {}})", {}, [&](std::string_view name, std::string_view value) {
    EXPECT_EQ(name, handed++ == 0 ? "ab" : "c");
    EXPECT_EQ(value, name == "ab" ? "[]" : "{}");
  });
  EXPECT_EQ(handed, 2);
}

// Damages the sample with one to three edits a round and reads the result both strictly and
// leniently. The fixed seed gives the same texts on every run, so a failure can be repeated.
TEST(JsonReader, DamagedTextFailsCleanlyOrGivesMemberTextsThatReadAlone) {
  const std::string sample =
      "{\"a\": [1, -2.5e3, true, null, {\"b\": \"x\\u00e9\\n\"}], // note\n \"c\": {\"d\": [[]], /* x */ "
      "\"e\": 0},}";
  std::uint32_t state = 12345;
  const auto next = [&] { return state = state * 1103515245u + 12345u; };
  int parsed = 0;
  for (int round = 0; round < 5000; ++round) {
    std::string text = sample;
    for (int edits = 1 + next() % 3; edits > 0; --edits) {
      // The low bits of this kind of generator repeat after few steps, so they are shifted out.
      // The size cannot reach zero: the sample is far longer than three bytes, and an edit removes
      // at most one.
      const std::size_t at = (next() >> 8) % text.size();
      switch (next() % 3) {
        case 0:
          text[at] = static_cast<char>(next() >> 16);
          break;
        case 1:
          text.erase(at, 1);
          break;
        default:
          // The remainder stays below 10, so the literal's terminating zero is never picked.
          text.insert(at, 1, "{}[]\",:/*\\"[(next() >> 16) % 10]);
      }
    }
    for (const bool lenient : {false, true}) {
      const ReadOptions options{.Lenient = lenient, .RepeatedNames = Duplicates::Keep};
      std::vector<WrittenMember> members;
      std::vector<std::pair<std::string, std::string>> pieces;
      std::string tree_error;
      std::string piece_error;
      try {
        members = ParseRootMembers(text, options);
      } catch (const Error& error) {
        tree_error = error.Message();
      }
      try {
        ForEachRootMember(text, options, [&](std::string_view name, std::string_view value) {
          pieces.emplace_back(name, value);
        });
      } catch (const Error& error) {
        piece_error = error.Message();
      }
      // Read in pieces, a text fails exactly as it fails read whole.
      ASSERT_EQ(piece_error, tree_error) << text;
      if (!tree_error.empty()) continue;
      ++parsed;
      ASSERT_EQ(pieces.size(), members.size());
      for (std::size_t i = 0; i < members.size(); ++i) {
        const WrittenMember& member = members[i];
        // The slice needs the options of the whole text, as it may itself hold comments, trailing
        // commas or repeated names.
        ASSERT_EQ(Parse(member.Text, options), member.Value) << text << "\n" << member.Text;
        EXPECT_EQ(pieces[i].first, member.Name);
        EXPECT_EQ(pieces[i].second, member.Text);
        if (!member.Value.IsArray()) continue;
        std::vector<Value> items;
        // The walk is given no options, so it has to cope by itself with comments and trailing
        // commas left from a lenient read.
        ForEachElement(member.Text, [&](std::size_t index, std::string_view element) {
          EXPECT_EQ(index, items.size());
          items.push_back(Parse(element, options));
        });
        EXPECT_EQ(items, member.Value.Items()) << member.Text;
      }
    }
  }
  EXPECT_GT(parsed, 100);  // the damage leaves enough documents whole to test the member texts
}

}  // namespace
}  // namespace vuldo::json
