/*
 * Pins how UTF-8 is decoded, validated, encoded and converted to and from UTF-16, above all for
 * malformed input. Broken input becomes U+FFFD instead of an error, and the tables fix how many
 * replacements each kind of damage yields. Byte strings are written as escapes, so expected
 * results do not depend on the source encoding.
 */
#include "base/text/utf.h"

#include <gtest/gtest.h>

#include <vector>

namespace vuldo {
namespace {

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  for (const char32_t c : CodePoints(text)) out.push_back(c);
  return out;
}

TEST(Utf, DecodesEachMalformedSequenceAsOneReplacement) {
  // A cut-off but so far valid start such as E2 82 gives one replacement for both bytes. Where the
  // second byte is already impossible after its lead, as in E0 80, each byte gives its own. Some
  // literals are split because a hex escape would otherwise swallow the following letter.
  const struct {
    std::string_view Text;
    std::vector<char32_t> CodePoints;
  } cases[] = {
      {"A\xC3\xA9", {'A', 0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xE2\x82"
       "A",
       {0xFFFD, 'A'}},                                         // truncated, then a character
      {"\xE2\x82", {0xFFFD}},                                  // truncated at the end
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong lead, then a stray continuation
      {"\xE0\x80\xAF", {0xFFFD, 0xFFFD, 0xFFFD}},              // overlong three-byte form
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // above U+10FFFF
      {"\xFF"
       "a",
       {0xFFFD, 'a'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.Text)));
    EXPECT_EQ(Decode(c.Text), c.CodePoints);
  }
}

TEST(Utf, ValidatesOnlyWellFormedText) {
  EXPECT_TRUE(IsValidUtf8(""));
  EXPECT_TRUE(IsValidUtf8("plain \xC3\xA9 \xEF\xBF\xBD \xF0\x9F\x98\x80"));  // U+FFFD itself is a character
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));
  EXPECT_FALSE(IsValidUtf8("a\x80"));
  // These bytes would encode the surrogate U+DFFF; after ED the second byte may not exceed 9F.
  EXPECT_FALSE(IsValidUtf8("\xED\xBF\xBF"));
}

TEST(Utf, CountsAndConvertsUtf16Units) {
  const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // A, é, €, U+1F600
  const std::u16string units = ToUtf16(text);
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D, and its lower ten, 0x200,
  // give DE00.
  EXPECT_EQ(units, (std::u16string{u'A', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16Length(text), 5u);
  EXPECT_EQ(FromUtf16(units), text);
  EXPECT_EQ(Utf16Length("\xE2\x82"), 1u);  // one replacement
  // The high surrogate has no partner, so it alone is replaced and the x after it survives.
  EXPECT_EQ(FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(FromUtf16(std::u16string{0xDE00, 0xD83D}),
            "\xEF\xBF\xBD\xEF\xBF\xBD");  // pair in the wrong order
}

TEST(Utf, TakesAPrefixOfWholeCharactersByUtf16Units) {
  const std::string text = "ab\xC3\xA9\xF0\x9F\x98\x80z";  // a, b, é, U+1F600 (two units), z
  // A limit of 4 would cut the surrogate pair of U+1F600, so the prefix stops after three units; 5
  // lets the pair in whole.
  const struct {
    std::size_t Units;
    std::string_view Prefix;
  } cases[] = {
      {0, ""},   {2, "ab"},  {3, "ab\xC3\xA9"}, {4, "ab\xC3\xA9"}, {5, "ab\xC3\xA9\xF0\x9F\x98\x80"},
      {6, text}, {99, text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Units);
    EXPECT_EQ(Utf16Prefix(text, c.Units), c.Prefix);
  }
}

TEST(Utf, EncodesEveryLength) {
  // Both sides of each change in length are covered: 7F/80, 7FF/800 and FFFF/10000. A surrogate
  // and a value above 10FFFF are written as U+FFFD.
  const struct {
    char32_t CodePoint;
    std::string_view Utf8;
  } cases[] = {
      {0x24, "\x24"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    // The cast makes the trace print a number; C++20 deletes stream output of char32_t to narrow
    // streams.
    SCOPED_TRACE(static_cast<std::uint32_t>(c.CodePoint));
    std::string out;
    AppendUtf8(out, c.CodePoint);
    EXPECT_EQ(out, c.Utf8);
  }
}

}  // namespace
}  // namespace vuldo
