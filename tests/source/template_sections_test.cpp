/*
 * Checks how template text is cut into labelled sections and how each section is cut into items.
 * Marker lines open sections, ampersands separate items, and white space is folded inside an item.
 * The same text is parsed with hexadecimal and decimal markers to show what the digit choice
 * changes.
 */
#include "source/world/template_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vuldo {
namespace {

using Items = std::vector<std::string>;

TEST(TemplateSections, OpenASectionOnlyAtAWholeMarkerLine) {
  const std::string text =
      "before\r\n#0100   \r\nfirst&&second\r\nline\r\n\r\n#0101 x\r\nstill first\r\n#00aF\nthird & "
      "\n&\n#0102";
  const VuldoTemplateSections hex = ParseTemplateSections(text, VuldoTemplateMarkerDigits::Hexadecimal);
  // "before" precedes the first marker and is dropped. The marker "#0100" still counts with blanks
  // after it, and "#0102" counts without a line end.
  ASSERT_EQ(hex.Sections.size(), 3u);
  EXPECT_EQ(hex.Sections[0].Label, "0100");
  // Two ampersands give two items; an item over several lines is one line; "#0101 x" is body text.
  EXPECT_EQ(hex.Sections[0].Items, (Items{"first", "second line #0101 x still first"}));
  EXPECT_EQ(hex.Sections[1].Label, "00aF");
  // The pieces after "third" hold only white space, so they yield no items.
  EXPECT_EQ(hex.Sections[1].Items, (Items{"third"}));
  EXPECT_EQ(hex.Sections[2].Label, "0102");
  EXPECT_TRUE(hex.Sections[2].Items.empty());
  EXPECT_EQ(hex.Find("0101"), nullptr);
  EXPECT_FALSE(hex.RepeatedLabel().has_value());

  // With decimal markers "#00aF" is body text of the section before it.
  const VuldoTemplateSections decimal = ParseTemplateSections(text, VuldoTemplateMarkerDigits::Decimal);
  ASSERT_EQ(decimal.Sections.size(), 2u);
  EXPECT_EQ(decimal.Sections[0].Items.back(), "second line #0101 x still first #00aF third");
}

TEST(TemplateSections, DecodeTheCodePageAndCountTheNoBreakSpaceAsWhiteSpace) {
  const std::vector<std::uint8_t> bytes = {'#',  '0', '1', '0', '0', '\n', 'C', 'a', 'f', 0x82, 0xFF,
                                           0xFF, 'x', '&', '#', '1', '\n', '#', '0', '1', '0',  '0'};
  const VuldoTemplateSections sections = ParseTemplateFile(bytes, VuldoTemplateMarkerDigits::Hexadecimal);
  ASSERT_EQ(sections.Sections.size(), 2u);
  // Byte 0x82 decodes to é, and the two 0xFF bytes become no-break spaces that fold into one
  // blank. "#1" follows an ampersand on the same line, so it stays an item.
  EXPECT_EQ(sections.Sections[0].Items, (Items{"Caf\u00e9 x", "#1"}));
  EXPECT_EQ(sections.RepeatedLabel(), "0100");
  EXPECT_EQ(NormalizeText(" \t a \r\n  b\u00a0"), "a b");
}

}  // namespace
}  // namespace vuldo
