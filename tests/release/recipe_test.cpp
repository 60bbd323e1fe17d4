/*
 * Checks the recipe parser on inline text: which rows and empty fields it accepts, and that it
 * refuses a malformed row with an error that gives the row's line.
 */
#include "release/recipe.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(ReleaseRecipe, ReadsRowsAndSkipsCommentsAndEmptyLines) {
  const std::vector<VuldoReleaseRecipeRow> rows = ParseReleaseRecipe(
      "# interface\n"
      "\n"
      "named\t{UI}{STEM}{ID}__frame_{NNN}.png\tMENU\t\t\tOPAQUE\t320x200\tUI_SOURCE/{STEM}\r\n"
      "raw\t{UI}{FILE}.bytes\tNEWPOP.IMG\t\t\t\t\tGAME_START/AUTHORITY\n"
      "named\t{UI}{STEM}{ID}__frame_{NNN}.png\tPOPUP2\t1\tSTORED\tOPAQUE\t\tUI_SOURCE/{STEM}\n");
  ASSERT_EQ(rows.size(), 3u);
  // The empty frame count reads as 0, and the carriage return at the end of this row does not stay
  // in the last field.
  EXPECT_EQ(rows[0], (VuldoReleaseRecipeRow{"named", "{UI}{STEM}{ID}__frame_{NNN}.png", "MENU", 0, "",
                                            "OPAQUE", "320x200", "UI_SOURCE/{STEM}"}));
  EXPECT_EQ(rows[1].Kind, "raw");
  // A raw row may leave its transparency empty; a picture row may not, as the next test shows.
  EXPECT_EQ(rows[1].Transparency, "");
  EXPECT_EQ(rows[2].Frames, 1);
  EXPECT_EQ(rows[2].Palette, "STORED");
}

TEST(ReleaseRecipe, RefusesARowOfAnotherShapeByItsLine) {
  const std::string_view bad[] = {
      "named\tkey\tMENU\t\t\tOPAQUE\t320x200",   // seven fields
      "drawn\tkey\tMENU\t\t\tOPAQUE\t\t",        // unknown kind
      "named\tkey\tMENU\t\t\tSEETHROUGH\t\t",    // unknown transparency
      "named\tkey\tMENU\t\t\t\t\t",              // a picture needs a transparency
      "named\tkey\tMENU\t-1\t\tOPAQUE\t\t",      // negative count
      "named\tkey\tMENU\t\tBRIGHT\tOPAQUE\t\t",  // unknown palette
      "named\tkey\tMENU\t\t\tOPAQUE\t320\t",     // canvas without a height
      "named\t\tMENU\t\t\tOPAQUE\t\t",           // no key
  };
  for (std::string_view row : bad)
    EXPECT_VULDO_ERROR(ParseReleaseRecipe("# first\n" + std::string(row) + "\n"), ErrorKind::InvalidData,
                       "RELEASE_RECIPE_ROW_INVALID:2")
        << row;
}

}  // namespace
}  // namespace vuldo
