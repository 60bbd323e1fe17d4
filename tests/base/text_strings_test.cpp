/*
 * Checks trimming, splitting, joining, replacing and the choice between a and an. White space is
 * judged by Unicode character and not by byte, so a trim may take three bytes at once and must
 * leave a broken byte alone. Several cases fix what empty input gives.
 */
#include "base/text/article.h"
#include "base/text/strings.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Pieces = std::vector<std::string_view>;

TEST(TextStrings, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(Trim("  START.MIF \t\r\n"), "START.MIF");
  EXPECT_EQ(Trim("\xC2\xA0x\xE3\x80\x80"), "x");  // no-break space, ideographic space
  EXPECT_EQ(TrimStart("  a b  "), "a b  ");
  EXPECT_EQ(TrimEnd("  a b  "), "  a b");
  EXPECT_EQ(Trim("\xE2\x80\x8B"
                 "a"),
            "\xE2\x80\x8B"
            "a");                        // zero-width space stays
  EXPECT_EQ(TrimEnd("a\xC2"), "a\xC2");  // a broken last byte is not space
  EXPECT_EQ(Trim(" \t "), "");
}

TEST(TextStrings, BlankMeansEmptyOrOnlyWhiteSpace) {
  EXPECT_TRUE(IsBlank(""));
  EXPECT_TRUE(IsBlank(" \t\xC2\xA0\xE2\x80\xA8"));
  EXPECT_FALSE(IsBlank(" . "));
}

TEST(TextStrings, SplitsKeepingOrRemovingEmptyPieces) {
  EXPECT_EQ(Split("a,,b", ','), (Pieces{"a", "", "b"}));
  // Without RemoveEmpty, n separators give n + 1 pieces, so an empty text gives one empty piece
  // and not an empty list.
  EXPECT_EQ(Split("", ','), (Pieces{""}));
  EXPECT_EQ(Split(",a,", ','), (Pieces{"", "a", ""}));
  EXPECT_EQ(Split("maps//x.mif/", '/', SplitOptions::RemoveEmpty), (Pieces{"maps", "x.mif"}));
  EXPECT_EQ(Split(" a ; ;b ", ';', SplitOptions::TrimEntries), (Pieces{"a", "", "b"}));
  // Trimming comes before the test for emptiness, so the middle piece, a single space, is removed
  // as well.
  EXPECT_EQ(Split(" a ; ;b ", ';', SplitOptions::TrimEntries | SplitOptions::RemoveEmpty),
            (Pieces{"a", "b"}));
  EXPECT_EQ(Split("k::v::", "::"), (Pieces{"k", "v", ""}));
  EXPECT_EQ(Split("a:b", ""), (Pieces{"a:b"}));
}

TEST(TextStrings, JoinsAndReplaces) {
  EXPECT_EQ(Join(std::vector<std::string>{"a", "b", "c"}, ", "), "a, b, c");
  EXPECT_EQ(Join(std::vector<std::string>{}, ","), "");
  EXPECT_EQ(JoinInWords(std::vector<std::string>{}), "");
  EXPECT_EQ(JoinInWords(std::vector<std::string>{"the north"}), "the north");
  EXPECT_EQ(JoinInWords(std::vector<std::string_view>{"a Rat", "a Goblin"}), "a Rat and a Goblin");
  EXPECT_EQ(JoinInWords(std::vector<std::string>{"a", "b", "c", "d"}), "a, b, c and d");
  EXPECT_EQ(ReplaceAll("a\\b\\\\c", "\\", "/"), "a/b//c");
  EXPECT_EQ(ReplaceAll("aaa", "aa", "b"), "ba");  // left to right, not overlapping
  EXPECT_EQ(ReplaceAll("abc", "x", "y"), "abc");
  // An empty text to replace would match between any two characters, so it is refused with an
  // error; an empty separator in Split instead leaves the text whole.
  EXPECT_VULDO_ERROR(ReplaceAll("abc", "", "y"), ErrorKind::Argument, "REPLACED_TEXT_EMPTY");
  EXPECT_TRUE(Contains("VULDO-MAP", "-MAP"));
}

// The first letter decides whether it is upper or lower case, and an empty text gets a.
TEST(TextStrings, ChoosesTheArticleByTheFirstLetter) {
  EXPECT_EQ(IndefiniteArticle("Acrobat"), "an");
  EXPECT_EQ(IndefiniteArticle("oathblade", true), "An");
  EXPECT_EQ(IndefiniteArticle("Knight"), "a");
  EXPECT_EQ(IndefiniteArticle("Seer", true), "A");
  EXPECT_EQ(IndefiniteArticle(""), "a");
}

}  // namespace
}  // namespace vuldo
