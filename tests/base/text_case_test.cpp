/*
 * Checks case mapping, comparison and character classes for UTF-8 text. Case is mapped one code
 * point at a time, and comparing without regard to case means ordering the UTF-16 units of the
 * upper-case forms; hashing and the case-blind maps and sets have to agree with that. Hand-picked
 * tables pin the awkward pairs, each compared both ways round. The last test then holds
 * CompareIgnoreCase and CompareOrdinal to a slow reference that converts the whole texts first,
 * over pseudo-random mixtures of similar characters.
 */
#include "base/text/case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/containers/ordered_map.h"
#include "base/text/ordinal.h"
#include "base/text/unicode.h"
#include "base/text/utf.h"

namespace vuldo {
namespace {

// The comparisons are checked by sign alone, so any positive result counts as 1 and any negative
// one as -1.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(TextCase, MapsCaseCodePointByCodePoint) {
  EXPECT_EQ(ToUpper("start.mif"), "START.MIF");
  EXPECT_EQ(ToLower("Layer_TAG"), "layer_tag");
  EXPECT_EQ(ToUpper("\xC3\xA9t\xC3\xA9 \xCF\x83"), "\xC3\x89T\xC3\x89 \xCE\xA3");  // été σ
  // The literal is split because a hex escape takes every hex digit after it: written together,
  // the e would be read as part of the escape.
  EXPECT_EQ(ToUpper("stra\xC3\x9F"
                    "e"),
            "STRA\xC3\x9F"
            "E");                                              // ß has no single upper case
  EXPECT_EQ(ToUpper("\xC9\x90"), "\xE2\xB1\xAF");              // ɐ grows from two bytes to three
  EXPECT_EQ(ToUpper("\xF0\x90\x90\xA8"), "\xF0\x90\x90\x80");  // beyond U+FFFF
  EXPECT_EQ(ToUpper("a\xFF"
                    "b"),
            "A\xFF"
            "B");  // bad bytes are kept
  // No character outside ASCII becomes an ASCII letter.
  EXPECT_EQ(ToUpper("\xC4\xB1\xC5\xBF"), "\xC4\xB1\xC5\xBF");          // ı ſ
  // Unicode's own mapping gives k for the first and i for the second; both are kept, so neither
  // can match an ASCII name.
  EXPECT_EQ(ToLower("\xE2\x84\xAA\xC4\xB0"), "\xE2\x84\xAA\xC4\xB0");  // Kelvin sign, İ
}

TEST(TextCase, UpperFirstRaisesTheFirstCharacterAlone) {
  EXPECT_EQ(UpperFirst("rats and a goblin"), "Rats and a goblin");
  EXPECT_EQ(UpperFirst("\xC3\xA9p\xC3\xA9"
                       "e"),
            "\xC3\x89p\xC3\xA9"
            "e");  // épée: two bytes mapped, the rest kept
  EXPECT_EQ(UpperFirst(""), "");
  EXPECT_EQ(UpperFirst("\xFF"
                       "a"),
            "\xFF"
            "a");  // a bad first byte is kept, and so is the rest
}

TEST(TextCase, ComparesAsUpperCaseUtf16Units) {
  const struct {
    std::string_view A;
    std::string_view B;
    int Sign;
  } cases[] = {
      {"START.MIF", "start.mif", 0},
      {"AB", "A_B", -1},  // '_' sorts after the letters once they are upper case
      {"a1", "AB", -1},
      {"abc", "ABCD", -1},
      {"", "", 0},
      {"\xC3\xA9", "\xC3\x89", 0},
      {"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", 1},  // U+FF21 after a surrogate pair
      {"s", "\xC5\xBF", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " vs " + std::string(c.B));
    EXPECT_EQ(Sign(CompareIgnoreCase(c.A, c.B)), c.Sign);
    EXPECT_EQ(Sign(CompareIgnoreCase(c.B, c.A)), -c.Sign);
    EXPECT_EQ(EqualsIgnoreCase(c.A, c.B), c.Sign == 0);
    // Equal texts need equal hashes or a hash map would miss them; unequal texts may share one, so
    // nothing is asked of those.
    if (c.Sign == 0) {
      EXPECT_EQ(HashIgnoreCase(c.A), HashIgnoreCase(c.B));
    }
  }
  // Were both decoded to the same replacement character, they would compare equal.
  EXPECT_FALSE(EqualsIgnoreCase("\x80", "\x81"));  // two bad bytes are not the same character
}

TEST(TextCase, SortsTheWayTheSourceIndexListsNames) {
  std::vector<std::string> names = {"a_b", "AB", "b", "A1", "ab2"};
  std::sort(names.begin(), names.end(), IgnoreCaseLess{});
  // In upper case the second characters are 1 (0x31), B (0x42) and _ (0x5F), which gives this
  // order; comparing lower-case b (0x62) would put a_b before AB.
  EXPECT_EQ(names, (std::vector<std::string>{"A1", "AB", "ab2", "a_b", "b"}));
}

TEST(TextCase, TestsPrefixesAndSuffixesIgnoringCase) {
  EXPECT_TRUE(StartsWithIgnoreCase("VULDO-MAP-x", "vuldo-map-"));
  EXPECT_FALSE(StartsWithIgnoreCase("VULDO", "vuldo-map"));
  EXPECT_TRUE(StartsWithIgnoreCase("anything", ""));
  EXPECT_TRUE(EndsWithIgnoreCase("FILE.Mif", ".MIF"));
  EXPECT_FALSE(EndsWithIgnoreCase("MIF", ".MIF"));
  EXPECT_TRUE(EndsWithIgnoreCase("caf\xC3\xA9", "\xC3\x89"));
}

TEST(TextCase, MapsAndSetsFindKeysInAnyCaseAndByView) {
  IgnoreCaseMap<int> lengths{{"START.MIF", 10}};
  EXPECT_EQ(lengths.count(std::string_view("start.mif")), 1u);
  EXPECT_FALSE(lengths.emplace("Start.Mif", 11).second);
  IgnoreCaseSet seen{"GLOBAL.QDA"};
  EXPECT_TRUE(seen.contains(std::string_view("global.qda")));
  SortedIgnoreCaseSet sorted{"b", "A", "a_"};
  EXPECT_EQ(*sorted.begin(), "A");
  OrderedMap<std::string, int, IgnoreCaseHash, IgnoreCaseEqual> ordered;
  ordered["Beta"] = 1;
  ordered["ALPHA"] = 2;
  // Finds the entry made as Beta, so its value becomes 3 while the first spelling and the first
  // place stay.
  ordered["beta"] = 3;
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered.begin()->first, "Beta");
  EXPECT_EQ(ordered.at(std::string_view("BETA")), 3);
}

TEST(TextOrdinal, OrdersByUtf16Unit) {
  // In UTF-8 bytes U+FF21 starts with EF and U+1F600 with F0, so a plain byte comparison would
  // order that pair the other way round.
  const struct {
    std::string_view A;
    std::string_view B;
    int Sign;
  } cases[] = {
      {"a", "b", -1},
      {"B", "a", -1},
      {"ab", "abc", -1},
      {"same", "same", 0},
      {"\xEF\xBC\xA1", "\xF0\x9F\x98\x80", 1},   // U+FF21 after U+1F600: D83D is below FF21
      {"\xED\x9F\xBF", "\xF0\x9F\x98\x80", -1},  // U+D7FF before it
      {"x\xE2\x82\xAC", "x\xE2\x82\xAD", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.A) + " vs " + std::string(c.B));
    EXPECT_EQ(Sign(CompareOrdinal(c.A, c.B)), c.Sign);
    EXPECT_EQ(Sign(CompareOrdinal(c.B, c.A)), -c.Sign);
  }
}

TEST(Unicode, ClassifiesLettersDigitsAndWhiteSpaceOfEveryScript) {
  const struct {
    char32_t CodePoint;
    bool Letter;
    bool Digit;
    bool Space;
  } cases[] = {
      {'a', true, false, false},     {'Z', true, false, false},     {'5', false, true, false},
      {'_', false, false, false},    {' ', false, false, true},     {'\t', false, false, true},
      {0x85, false, false, true},    {0xA0, false, false, true},    {0x3000, false, false, true},
      {0x200B, false, false, false},  // zero-width space is not white space
      {0xE9, true, false, false},    {0x4E2D, true, false, false},  {0x0663, false, true, false},  // ٣
      {0xFF10, false, true, false},  {0x00B2, false, false, false},  // superscript two is no decimal digit
      {0x10400, true, false, false},
  };
  for (const auto& c : cases) {
    // The cast is needed because C++20 does not let a char32_t be written to a narrow stream.
    SCOPED_TRACE(static_cast<std::uint32_t>(c.CodePoint));
    EXPECT_EQ(IsLetter(c.CodePoint), c.Letter);
    EXPECT_EQ(IsDecimalDigit(c.CodePoint), c.Digit);
    EXPECT_EQ(IsWhiteSpace(c.CodePoint), c.Space);
  }
}

// Texts drawn from characters whose order differs between UTF-8 bytes, code points and UTF-16 units, or that
// change length when their case changes.
std::vector<std::string> MixedTexts() {
  const char32_t alphabet[] = {'a',   'B',    'b',    '_',    '1',    0xE9,    0xC9,    0x3C3,   0x3A3,
                               0x250, 0x2C6F, 0xFF21, 0xFF41, 0xE000, 0x1F600, 0x10428, 0x10400, 0xD7FF};
  std::vector<std::string> texts;
  // A fixed start makes each run draw the same texts, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 300; ++i) {
    std::string text;
    state = state * 1103515245u + 12345u;
    // The top four bits give 0 to 15, and the remainder by 5 a length of 0 to 4; empty texts come
    // up a little more often, from 0, 5, 10 and 15.
    const int length = static_cast<int>(state >> 28) % 5;
    for (int k = 0; k < length; ++k) {
      state = state * 1103515245u + 12345u;
      // The low bits of such a generator repeat after short cycles, so the index is taken from the
      // upper half.
      AppendUtf8(text, alphabet[(state >> 16) % std::size(alphabet)]);
    }
    texts.push_back(text);
  }
  return texts;
}

TEST(TextCase, AgreesWithComparingTheUtf16UnitsOfTheUpperCaseTexts) {
  const std::vector<std::string> texts = MixedTexts();
  // All 300 by 300 pairs are compared, so each text also meets itself and each pair is seen in
  // both orders.
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const std::u16string upper_a = ToUtf16(ToUpper(a));
      const std::u16string upper_b = ToUtf16(ToUpper(b));
      const int expected = Sign(upper_a.compare(upper_b));
      ASSERT_EQ(Sign(CompareIgnoreCase(a, b)), expected) << a << " vs " << b;
      ASSERT_EQ(Sign(CompareOrdinal(a, b)), Sign(ToUtf16(a).compare(ToUtf16(b)))) << a << " vs " << b;
      if (expected == 0) {
        ASSERT_EQ(HashIgnoreCase(a), HashIgnoreCase(b)) << a << " vs " << b;
      }
    }
  }
}

}  // namespace
}  // namespace vuldo
