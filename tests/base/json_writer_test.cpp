/*
 * Checks the bytes the JSON writer produces and the calls it refuses. Text goes from a Writer
 * through a StringSink into a string, which is compared whole once Finish has been called. The
 * tests cover string escaping, number text and layout on their own, then write Value trees in the
 * named forms, where escaping, member order, indentation and the point in whole doubles come
 * together. A change to any of these forms shows up here as a difference in bytes.
 */
#include "base/json/writer.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/json/number_format.h"
#include "base/json/serialize.h"
#include "base/json/value.h"
#include "support/error_matchers.h"

namespace vuldo::json {
namespace {

using ::testing::HasSubstr;

// Writes one string as a whole document. Finish comes before out is returned, because the writer
// buffers its output.
std::string WriteString(std::string_view text, const WriteOptions& options) {
  std::string out;
  StringSink sink(out);
  Writer writer(sink, options);
  writer.String(text);
  writer.Finish();
  return out;
}

TEST(JsonWriter, EscapesEachCharacterAsItsModeSays) {
  // Escaping is left at its default, the strictest mode here: it also escapes characters such as <
  // and &, and all text beyond ASCII in the table. Without the line feed at the end, the expected
  // text is just the quoted string.
  constexpr WriteOptions strict{.Indented = false, .LineFeedAtEnd = false};
  constexpr WriteOptions minimal{.Indented = false, .Escaping = Escape::Minimal, .LineFeedAtEnd = false};
  constexpr WriteOptions guarded{.Indented = false, .Escaping = Escape::Guarded, .LineFeedAtEnd = false};
  constexpr WriteOptions lower{
      .Indented = false, .Escaping = Escape::Minimal, .LowerCaseHex = true, .LineFeedAtEnd = false};
  const struct {
    const WriteOptions& Options;
    std::string_view Text;
    std::string_view Json;
  } cases[] = {
      {strict, "plain text 123", "\"plain text 123\""},
      {strict, "\"\\/", "\"\\u0022\\\\/\""},
      {strict, "&'+<>`", "\"\\u0026\\u0027\\u002B\\u003C\\u003E\\u0060\""},
      {strict, "\b\t\n\f\r\x01\x1f", "\"\\b\\t\\n\\f\\r\\u0001\\u001F\""},
      {strict, "\x7f", "\"\\u007F\""},
      {strict, "caf\xC3\xA9", "\"caf\\u00E9\""},           // U+00E9
      {strict, "\xE2\x82\xAC", "\"\\u20AC\""},             // U+20AC
      {strict, "\xF0\x9F\x98\x80", "\"\\uD83D\\uDE00\""},  // U+1F600, as two UTF-16 units
      {minimal, "\"\\", "\"\\\"\\\\\""},
      {minimal, "&'+<>`\x7f", "\"&'+<>`\x7f\""},
      {minimal, "\x1f caf\xC3\xA9 \xF0\x9F\x98\x80", "\"\\u001F caf\xC3\xA9 \xF0\x9F\x98\x80\""},
      {guarded, "\"\x7f", "\"\\\"\\u007F\""},
      {guarded, "\xC2\x85|\xC2\xA0|\xE2\x80\x83|\xE3\x80\x80", "\"\\u0085|\\u00A0|\\u2003|\\u3000\""},
      {guarded, "\xEE\x80\x80|\xF0\x9F\x98\x80", "\"\\uE000|\\uD83D\\uDE00\""},  // private use; above U+FFFF
      {guarded, "caf\xC3\xA9 <&> \xE2\x82\xAC \xE2\x80\x8B", "\"caf\xC3\xA9 <&> \xE2\x82\xAC \xE2\x80\x8B\""},
      // The edges of each guarded range: U+009F and U+00A0 in, U+00A1 out; U+F8FF in, U+F900 and U+FFFF out.
      {guarded, "\xC2\x9F\xC2\xA0\xC2\xA1", "\"\\u009F\\u00A0\xC2\xA1\""},
      {guarded, "\xEF\xA3\xBF\xEF\xA4\x80\xEF\xBF\xBF", "\"\\uF8FF\xEF\xA4\x80\xEF\xBF\xBF\""},
      {lower, "\x1f", "\"\\u001f\""},
      {ContentHashTree, "caf\xC3\xA9\x1f", "\"caf\\u00e9\\u001f\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(WriteString(c.Text, c.Options), c.Json);
  }
}

// Long texts are scanned several bytes a step: an escaped character is found wherever it stands.
TEST(JsonWriter, EscapesACharacterAtAnyPlaceOfALongText) {
  constexpr WriteOptions strict{.Indented = false, .LineFeedAtEnd = false};
  const struct {
    std::string_view Character;
    std::string_view Escape;
  } cases[] = {{"\"", "\\u0022"}, {"\\", "\\\\"},      {"\n", "\\n"},
               {"&", "\\u0026"},  {"\x7f", "\\u007F"}, {"\xC3\xA9", "\\u00E9"}};
  for (const auto& c : cases) {
    // The text around the character has 20 letters in all, so the character moves byte by byte
    // from the very start to the very end. The two bytes of U+00E9 can thus fall on either side of
    // a scanning step.
    for (std::size_t before = 0; before <= 20; ++before) {
      SCOPED_TRACE(::testing::Message() << c.Escape << " after " << before);
      const std::string text =
          std::string(before, 'a') + std::string(c.Character) + std::string(20 - before, 'b');
      const std::string json =
          "\"" + std::string(before, 'a') + std::string(c.Escape) + std::string(20 - before, 'b') + "\"";
      EXPECT_EQ(WriteString(text, strict), json);
    }
  }
}

TEST(JsonWriter, RefusesTextThatIsNotUtf8) {
  // In order: a sequence cut short, an overlong form of "/", the surrogate U+D800, a value above
  // U+10FFFF, and a byte that UTF-8 never uses, after a valid letter.
  for (std::string_view bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\xFF"}) {
    SCOPED_TRACE(bad);
    // Minimal escaping passes text beyond ASCII through as it is, so without this check the bad
    // bytes would reach the output.
    EXPECT_VULDO_ERROR(WriteString(bad, MinimalTree), ErrorKind::Argument, HasSubstr("JSON_TEXT_NOT_UTF8"));
  }
}

// The text has the fewest digits that still read back as the same double, and never an exponent:
// 0.1 + 0.2 needs 17 digits, and 1e21 is written out with all its zeros.
TEST(JsonWriter, FormatsNumbersAsTheShortestFixedText) {
  const struct {
    double Value;
    std::string_view Text;
  } doubles[] = {
      {128, "128"},
      {0.5, "0.5"},
      {1.0 / 128, "0.0078125"},
      {100000, "100000"},
      {1e21, "1000000000000000000000"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e-7, "0.0000001"},
  };
  for (const auto& c : doubles) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(FormatDouble(c.Value), c.Text);
  }
  // A float is shortened as a float; widened to double first, 0.1f would come out as
  // 0.10000000149011612.
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(16777216.0f), "16777216");
  // The second argument adds ".0" to whole values only, so 0.5 stays as it is.
  EXPECT_EQ(FormatDouble(128, true), "128.0");
  EXPECT_EQ(FormatDouble(0.5, true), "0.5");
  // The largest double is about 1.8e308, which takes 309 digits without an exponent.
  EXPECT_EQ(FormatDouble(std::numeric_limits<double>::max()).size(), 309u);
  for (double bad :
       {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
    EXPECT_VULDO_ERROR(FormatDouble(bad), ErrorKind::InvalidOperation, HasSubstr("JSON_NUMBER_NOT_FINITE"));
  }
}

// Writes the extreme integers, a null, both empty containers and a whole double. Inside an object
// a Name has to precede each value, and each Begin needs its own End. Finish is left to the
// caller.
void WriteSample(Writer& writer) {
  writer.BeginObject();
  writer.Name("a");
  writer.Int(std::numeric_limits<std::int64_t>::min());
  writer.Name("b");
  writer.BeginArray();
  writer.UInt(std::numeric_limits<std::uint64_t>::max());
  writer.Null();
  writer.BeginObject();
  writer.EndObject();
  writer.BeginArray();
  writer.EndArray();
  writer.EndArray();
  writer.Name("c");
  writer.Double(128);
  writer.EndObject();
}

// One sequence of calls gives every layout. Empty containers stay on one line even when indented,
// and HistoricalDigest has CR LF inside the document but a bare LF at its end. PointInWholeDoubles
// changes the 128 written by Double and leaves the integers alone.
TEST(JsonWriter, LaysOutIndentedCompactAndCrLfForms) {
  const struct {
    const WriteOptions& Options;
    std::string_view Json;
  } cases[] = {
      {Canonical,
       "{\n  \"a\": -9223372036854775808,\n  \"b\": [\n    18446744073709551615,\n    null,\n    {},\n    "
       "[]\n  ],\n"
       "  \"c\": 128\n}\n"},
      {HistoricalDigest,
       "{\r\n  \"a\": -9223372036854775808,\r\n  \"b\": [\r\n    18446744073709551615,\r\n    null,\r\n    "
       "{},\r\n"
       "    []\r\n  ],\r\n  \"c\": 128\r\n}\n"},
      {Lines, "{\"a\":-9223372036854775808,\"b\":[18446744073709551615,null,{},[]],\"c\":128}\n"},
      {StoredRecord, "{\"a\":-9223372036854775808,\"b\":[18446744073709551615,null,{},[]],\"c\":128}"},
      {WriteOptions{.Indented = false, .LineFeedAtEnd = false, .PointInWholeDoubles = true},
       "{\"a\":-9223372036854775808,\"b\":[18446744073709551615,null,{},[]],\"c\":128.0}"},
  };
  for (const auto& c : cases) {
    std::string out;
    StringSink sink(out);
    Writer writer(sink, c.Options);
    WriteSample(writer);
    writer.Finish();
    EXPECT_EQ(out, c.Json);
  }
}

// A writer takes several top-level values in a row; each gets its own line feed, with no comma
// between them.
TEST(JsonWriter, WritesEachTopLevelValueOnItsOwnLine) {
  std::string out;
  StringSink sink(out);
  Writer writer(sink, Lines);
  for (int i = 0; i < 3; ++i) {
    writer.BeginArray();
    writer.Int(i);
    writer.EndArray();
  }
  writer.Finish();
  EXPECT_EQ(out, "[0]\n[1]\n[2]\n");
}

TEST(JsonWriter, StreamsLongOutputThroughItsBuffer) {
  std::string out;
  StringSink sink(out);
  Writer writer(sink, Lines);
  const std::string long_text(100000, 'x');
  writer.BeginArray();
  for (int i = 0; i < 3; ++i) writer.String(long_text);
  writer.EndArray();
  writer.Finish();
  // The whole 300011 bytes are compared, so a piece lost, repeated or out of order on the way
  // through the buffer would show.
  EXPECT_EQ(out, "[\"" + long_text + "\",\"" + long_text + "\",\"" + long_text + "\"]\n");
}

TEST(JsonWriter, RefusesMisuse) {
  std::string out;
  StringSink sink(out);
  {
    Writer writer(sink, Canonical);
    EXPECT_VULDO_ERROR(writer.Name("x"), ErrorKind::InvalidOperation, "JSON_WRITER_NAME_OUTSIDE_OBJECT");
  }
  {
    Writer writer(sink, Canonical);
    writer.BeginObject();
    // The refused calls leave the object open: after the value without a name, EndArray still
    // finds an object to close and Finish still finds the document incomplete.
    EXPECT_VULDO_ERROR(writer.Int(1), ErrorKind::InvalidOperation, "JSON_WRITER_VALUE_WITHOUT_NAME");
    EXPECT_VULDO_ERROR(writer.EndArray(), ErrorKind::InvalidOperation, "JSON_WRITER_UNBALANCED");
    EXPECT_VULDO_ERROR(writer.Finish(), ErrorKind::InvalidOperation, HasSubstr("JSON_WRITER_UNFINISHED"));
  }
}

TEST(JsonWriter, WritesTreesAsInsertedOrSortedByByte) {
  Value tree = Value::EmptyObject();
  tree.Add("b", Value::Number("1.50"));
  tree.Add("_", true);
  // Add returns a reference to the value held in the tree, so what is added to inner appears under
  // "a". It is filled before the tree gains further members.
  Value& inner = tree.Add("a", Value::EmptyObject());
  inner.Add("z", nullptr);
  inner.Add("Z", "v");
  inner.Add("9", Value::EmptyArray());
  tree.Add("B", 2);
  tree.Add("b", 3);  // a repeated name stays, after the first

  std::string out;
  StringSink sink(out);
  Writer inserted(sink, StoredRecord);
  inserted.Tree(tree);
  inserted.Finish();
  EXPECT_EQ(out, R"({"b":1.50,"_":true,"a":{"z":null,"Z":"v","9":[]},"B":2,"b":3})");

  out.clear();
  // Sorting goes by byte value at each level: B (0x42) comes before _ (0x5F) and a (0x61), and
  // inside a, 9 comes before Z and z. Equal names have to keep their order, so b with 1.50 stays
  // ahead of b with 3.
  Writer sorted(sink, CompactContentTree);
  sorted.Tree(tree);
  sorted.Finish();
  EXPECT_EQ(out, R"({"B":2,"_":true,"a":{"9":[],"Z":"v","z":null},"b":1.50,"b":3})");
}

TEST(JsonWriter, WritesATreeInEachTreeFormToItsBytes) {
  // "<", e acute, a no-break space, an emoji (two UTF-16 units) and U+001F: each escaping differs on some.
  const std::string text = "<\xC3\xA9\xC2\xA0\xF0\x9F\x98\x80\x1F";
  // Members go in as b, a, Z, and inside a as y, X. Both are the reverse of byte order, so an
  // inserted form cannot pass for a sorted one.
  Value tree = Value::EmptyObject();
  tree.Add("b", text);
  Value& inner = tree.Add("a", Value::EmptyObject());
  inner.Add("y", 128.0);
  inner.Add("X", 1);
  tree.Add("Z", Value::EmptyArray()).Append(Value::Number("1.50"));

  // The five texts differ in what they escape. raw escapes U+001F alone, and raw_lower differs
  // from it only in the case of the hex digit. guarded adds the no-break space and the emoji,
  // all_escaped everything beyond ASCII, and strict the "<" as well.
  const std::string raw = "\"<\xC3\xA9\xC2\xA0\xF0\x9F\x98\x80\\u001F\"";
  const std::string raw_lower = "\"<\xC3\xA9\xC2\xA0\xF0\x9F\x98\x80\\u001f\"";
  const std::string guarded = "\"<\xC3\xA9\\u00A0\\uD83D\\uDE00\\u001F\"";
  const std::string all_escaped = "\"<\\u00e9\\u00a0\\ud83d\\ude00\\u001f\"";
  const std::string strict = "\"\\u003C\\u00E9\\u00A0\\uD83D\\uDE00\\u001F\"";
  const auto inserted = [](const std::string& b) {
    return "{\n  \"b\": " + b +
           ",\n  \"a\": {\n    \"y\": 128,\n    \"X\": 1\n  },\n  \"Z\": [\n    1.50\n  ]\n}\n";
  };
  // y is a parameter because the form with points writes the double as 128.0; the 1.50 is the same
  // in every form, as it is kept as text.
  const auto sorted = [](const std::string& b, std::string_view y) {
    return "{\n  \"Z\": [\n    1.50\n  ],\n  \"a\": {\n    \"X\": 1,\n    \"y\": " + std::string(y) +
           "\n  },\n  \"b\": " + b + "\n}\n";
  };
  const struct {
    const char* Form;
    const WriteOptions& Options;
    std::string Json;
  } cases[] = {
      {"GuardedTree", GuardedTree, inserted(guarded)},
      {"GuardedSortedTree", GuardedSortedTree, sorted(guarded, "128")},
      {"GuardedSortedTreeWithPoints", GuardedSortedTreeWithPoints, sorted(guarded, "128.0")},
      {"MinimalTree", MinimalTree, inserted(raw)},
      {"MinimalSortedTree", MinimalSortedTree, sorted(raw, "128")},
      {"ContentTree", ContentTree, sorted(raw_lower, "128")},
      {"CompactContentTree", CompactContentTree,
       "{\"Z\":[1.50],\"a\":{\"X\":1,\"y\":128},\"b\":" + raw_lower + "}"},
      {"ContentHashTree", ContentHashTree,
       "{\"Z\":[1.50],\"a\":{\"X\":1,\"y\":128},\"b\":" + all_escaped + "}"},
      {"PatchedTree", PatchedTree, "{\"b\":" + strict + ",\"a\":{\"y\":128,\"X\":1},\"Z\":[1.50]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Form);
    EXPECT_EQ(Write(tree, c.Options), c.Json);
  }
}

TEST(JsonWriter, KeepsDoublesOfATreeApartFromIntegers) {
  Value tree = Value::EmptyArray();
  tree.Append(128.0);
  tree.Append(128);
  tree.Append(0.5);
  tree.Append(Value::Number("128"));
  tree.Append(Value::Number("1e2"));
  EXPECT_FALSE(tree.Items()[0].IsInteger());
  EXPECT_TRUE(tree.Items()[1].IsInteger());
  std::string out;
  StringSink sink(out);
  Writer plain(sink, StoredRecord);
  plain.Tree(tree);
  plain.Finish();
  EXPECT_EQ(out, "[128,128,0.5,128,1e2]");
  out.clear();
  // Only the value appended as a double gains a point. The integer 128 and the numbers given as
  // text, "128" and "1e2", are written as before, so the tree has to remember which kind each one
  // is.
  Writer pointed(sink, WriteOptions{.Indented = false, .LineFeedAtEnd = false, .PointInWholeDoubles = true});
  pointed.Tree(tree);
  pointed.Finish();
  EXPECT_EQ(out, "[128.0,128,0.5,128,1e2]");
}

}  // namespace
}  // namespace vuldo::json
