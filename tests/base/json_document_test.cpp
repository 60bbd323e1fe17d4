// Reading records straight from a checked text gives what reading them from the text's tree gives: the same
// values, or the same error.
#include "base/json/document.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/json/fields.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "support/error_matchers.h"

namespace vuldo::json_test {

struct VuldoDocPointV01 {
  std::int32_t X = 0;
  // Both a missing label and a null one leave this empty.
  std::optional<std::string> Label;
  bool operator==(const VuldoDocPointV01&) const = default;
};
VULDO_FIELDS(VuldoDocPointV01, X, Label)

struct VuldoDocShapeV01 {
  std::string Name;
  std::int32_t Needed = 0;
  std::vector<VuldoDocPointV01> Points;
  std::map<std::string, std::vector<std::int32_t>> Rows;
  std::optional<VuldoDocPointV01> Anchor;
  // [1] is refused for its length and [1,300] because 300 does not fit a byte.
  std::array<std::uint8_t, 2> Pair{};
  std::set<std::string> Tags;
  // Keeps whatever JSON stands there as a tree, with number tokens as written, such as 1.50.
  json::Value Raw;
  std::vector<std::vector<VuldoDocPointV01>> Grid;
  std::string Kept = "default";
  bool operator==(const VuldoDocShapeV01&) const = default;
};
// Needed has no fallback: an object without it is refused. Kept takes null as a wish to leave its
// default alone.
VULDO_FIELDS(VuldoDocShapeV01, Name, VULDO_FIELD(Needed, json::Required("DOC_NEEDED")), Points, Rows, Anchor,
             Pair, Tags, Raw, Grid, VULDO_FIELD(Kept, json::NullKeepsDefault))

struct Outcome {
  // Either Value is set, or Kind and Message are; Try fills them by position, so the order of the
  // three members matters.
  std::optional<VuldoDocShapeV01> Value;
  std::optional<ErrorKind> Kind;
  std::string Message;
};

// Turns a read into something comparable, so that two failures can be matched field by field. Only
// Error is caught; any other exception leaves the test as a failure.
template <class Read>
Outcome Try(Read read) {
  try {
    return {read(), std::nullopt, ""};
  } catch (const Error& error) {
    return {std::nullopt, error.Kind(), error.Message()};
  }
}

TEST(JsonDocument, ReadsEachRecordAsItsTreeDoes) {
  constexpr json::ReadOptions strict{};
  constexpr json::ReadOptions lenient{.Lenient = true};
  constexpr json::ReadOptions last{.RepeatedNames = json::Duplicates::LastWins};
  constexpr json::ReadOptions folded{.IgnoreCase = true};
  const struct {
    std::string_view Text;
    json::ReadOptions Options;
    bool Reads;
  } cases[] = {
      {R"({"name":"a\"b\u00e9","needed":1,"points":[{"x":1},{"x":2,"label":"two"},{"x":3,"label":null}],)"
       R"("rows":{"a":[1,2],"b":[]},"anchor":{"x":4},"pair":[7,8],"tags":["z","a"],)"
       R"("raw":{"k":[1.50,{"z":null}],"s":"\u00e9"},"grid":[[{"x":5}],[],[{"x":6},{"x":7}]],"kept":null})",
       strict, true},
      {R"({"needed":1,"other":{"deep":[[[1]],{"x":[]}]},"unknown":[{"a":{}}],"anchor":null})", strict, true},
      {R"({"na\u006De":"escaped name","needed":2})", strict, true},
      {"{/* a */\"needed\":1,\"points\":[{\"x\":1,},],// the end\n}", lenient, true},
      {R"({"needed":1,"points":[{"x":1}],"points":[{"x":2},{"x":3}],"grid":[[{"x":1,"x":9}]]})", last, true},
      {R"({"NEEDED":1,"Points":[{"X":4}],"RAW":[1,[2]]})", folded, true},
      {R"({"needed":1,"points":[{"x":1},{"x":"2"}]})", strict, false},
      {R"({"needed":1,"rows":{"a":[1,2],"b":[3,true]}})", strict, false},
      {R"({"needed":1,"grid":[[{"x":1}],[{"x":2,"label":7}]]})", strict, false},
      {R"({"needed":1,"pair":[1]})", strict, false},
      {R"({"needed":1,"pair":[1,300]})", strict, false},
      {R"({"needed":1,"points":{"x":1}})", strict, false},
      {R"({"needed":1,"anchor":[]})", strict, false},
      {R"({"needed":1,"tags":[["a"]]})", strict, false},
      {R"({"points":[]})", strict, false},
      {R"({"needed":1,"points":[{"x":1}],"points":[]})", strict, false},
      {R"({"needed":1,"points":[{"x":1})", strict, false},
      {R"({"needed":1})trailing)", strict, false},
      {"null", strict, false},
      {"[]", strict, false},
      {" 3 ", strict, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // The first reader works on the text directly, the second builds the whole tree and converts
    // it, with the same options in both steps.
    const Outcome text = Try([&] { return json::Read<VuldoDocShapeV01>(c.Text, c.Options); });
    const Outcome tree =
        Try([&] { return json::FromTree<VuldoDocShapeV01>(json::Parse(c.Text, c.Options), c.Options); });
    // Reads pins down the expected side, since two readers that wrongly agreed would pass the
    // comparisons below.
    EXPECT_EQ(text.Value.has_value(), c.Reads) << text.Message;
    EXPECT_EQ(text.Value, tree.Value);
    EXPECT_EQ(text.Kind, tree.Kind);
    EXPECT_EQ(text.Message, tree.Message);
  }
  // Whatever the order of reading, the first case reads whole.
  const auto shape = json::Read<VuldoDocShapeV01>(cases[0].Text);
  EXPECT_EQ(shape.Name, "a\"b\xC3\xA9");
  EXPECT_EQ(shape.Points, (std::vector<VuldoDocPointV01>{{1, {}}, {2, "two"}, {3, {}}}));
  EXPECT_EQ(shape.Rows, (std::map<std::string, std::vector<std::int32_t>>{{"a", {1, 2}}, {"b", {}}}));
  EXPECT_EQ(shape.Anchor, (VuldoDocPointV01{4, {}}));
  EXPECT_EQ(shape.Pair, (std::array<std::uint8_t, 2>{7, 8}));
  // 1.50 keeps its trailing zero because the tree holds the number as it was spelled, and the
  // accented letter goes back to an escape, now with an upper-case digit.
  EXPECT_EQ(json::Write(shape.Raw, json::StoredRecord), R"({"k":[1.50,{"z":null}],"s":"\u00E9"})");
  // An assertion that stops the test, as the next line indexes the third row.
  ASSERT_EQ(shape.Grid.size(), 3u);
  EXPECT_EQ(shape.Grid[2], (std::vector<VuldoDocPointV01>{{6, {}}, {7, {}}}));
  EXPECT_EQ(shape.Kept, "default");
}

TEST(JsonDocument, FindsTheTextAtAPath) {
  // Find walks member names from the root and returns the piece of the text at the end of the
  // path, exactly as spelled there, spaces included.
  const json::Document document(
      R"({"a": {"b": [1, 2], "c": {"d": "x"}}, "s": "{\"a\":1}", "a2": 1, "a": {"b": {"e": true}}})",
      {.RepeatedNames = json::Duplicates::LastWins});
  const struct {
    std::initializer_list<std::string_view> Path;
    std::optional<std::string_view> Text;
  } cases[] = {
      {{"a"}, R"({"b": {"e": true}})"},  // the last of a repeated name
      {{"a", "b"}, R"({"e": true})"},   {{"a", "b", "e"}, "true"},   {{"a", "c"}, std::nullopt},
      {{"s"}, R"("{\"a\":1}")"},        {{"s", "a"}, std::nullopt},  // into a string
      {{"a2", "b"}, std::nullopt},      {{"missing"}, std::nullopt}, {{}, document.Text()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text.value_or("nothing"));
    // Once the last "a" wins, the members of the first are gone: the path a, c finds nothing
    // although c stands in the text. An empty path gives the whole text.
    EXPECT_EQ(document.Find(c.Path), c.Text);
  }
  EXPECT_FALSE(document.IsNull());
  EXPECT_TRUE(json::Document(" null").IsNull());
  // A name does not reach into array elements, so the "a" inside the second element is not found.
  EXPECT_EQ(json::Document("[1, {\"a\": 2}]").Find({"a"}), std::nullopt);
  // Building the document already checks the text. Column 13 is the closing brace, just after the
  // second value.
  EXPECT_VULDO_ERROR(json::Document(R"({"a":1,"a":2})"), ErrorKind::InvalidData,
                     "JSON_DUPLICATE_NAME:line 1, column 13: a");
  EXPECT_VULDO_ERROR(json::Document("[1,]"), ErrorKind::Format,
                     "JSON_SYNTAX:line 1, column 4: unexpected ']'");
}

// Each value of an object's members is found among them at once: an object of many members, each an object,
// reads in the time that its tree takes, not in the square of their count.
TEST(JsonDocument, ReadsAnObjectOfManyMembersAsItsTreeDoesInTime) {
  std::string text = "{";
  for (int i = 0; i < 100000; ++i)
    text += (i == 0 ? "\"k" : ",\"k") + std::to_string(i) + "\":{\"x\":" + std::to_string(i) + "}";
  text += "}";
  using Points = std::map<std::string, VuldoDocPointV01>;
  // Times three runs and keeps the fastest, so that a pause of the machine in one of them does not
  // decide the result.
  const auto seconds = [](auto read) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      read();
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  };
  Points from_text;
  Points from_tree;
  const double text_seconds = seconds([&] { from_text = json::Read<Points>(text); });
  // The tree's time includes its parse, as both sides start from the same text.
  const double tree_seconds = seconds([&] { from_tree = json::FromTree<Points>(json::Parse(text)); });
  EXPECT_EQ(from_text.size(), 100000u);
  EXPECT_EQ(from_text, from_tree);
  // Ten times the tree's time leaves room for noise, while a search through all earlier members
  // for each of 100000 would take billions of steps.
  EXPECT_LT(text_seconds, 10 * tree_seconds)
      << text_seconds << " s from the text, " << tree_seconds << " s from the tree";
}

}  // namespace vuldo::json_test
