/*
 * Checks version parsing and ordering through two tables: one gives each text its normalised form
 * or a refusal, the other pairs a lower version with a higher one.
 */
#include <gtest/gtest.h>

#include "mods/manifest.h"

namespace vuldo {
namespace {

TEST(ModVersion, ParsesOnlyThreeNonNegativeNumbersWithAnOptionalPrerelease) {
  // Blanks around a number and a plus before it vanish from the form, so "1. +2 .3" becomes 1.2.3.
  // The value 2147483648 is refused, being one more than a signed 32-bit integer holds.
  const struct {
    const char* Text;
    bool Parses;
    const char* Form;
  } cases[] = {
      {"1.2.3", true, "1.2.3"},
      {" 1.2.3 ", true, "1.2.3"},
      {"1. +2 .3", true, "1.2.3"},
      {"1.2.3-beta", true, "1.2.3-beta"},
      {"1.2", false, ""},
      {"1.2.3.4", false, ""},
      {"1.2.3-", false, ""},
      {"1.2.3- ", false, ""},
      {"1.2.3+7", false, ""},
      {"v1.2.3", false, ""},
      {"", false, ""},
      {"  ", false, ""},
      {"1.2.x", false, ""},
      {"1.2.2147483648", false, ""},
      {"1..3", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const auto version = VuldoSemVerV01::TryParse(c.Text);
    ASSERT_EQ(version.has_value(), c.Parses);
    if (version) {
      EXPECT_EQ(version->ToString(), c.Form);
    }
  }
}

TEST(ModVersion, ComparesNumbersThenPutsAPrereleaseBelowItsRelease) {
  // Numbers compare by value, so 1.2.10 is above 1.2.3, and they decide before a prerelease does,
  // so 2.0.0-rc is above 1.9.9.
  const struct {
    const char* Lower;
    const char* Higher;
  } cases[] = {
      {"1.2.3-beta", "1.2.3"}, {"1.2.3-alpha", "1.2.3-beta"}, {"1.2.3", "1.2.10"},
      {"1.9.9", "2.0.0-rc"},   {"2.0.0-rc", "2.0.0"},         {"0.0.9", "0.1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Lower) + " < " + c.Higher);
    const auto lower = *VuldoSemVerV01::TryParse(c.Lower);
    const auto higher = *VuldoSemVerV01::TryParse(c.Higher);
    EXPECT_LT(lower.CompareTo(higher), 0);
    EXPECT_GT(higher.CompareTo(lower), 0);
  }
  EXPECT_EQ(*VuldoSemVerV01::TryParse("1.2.3"), *VuldoSemVerV01::TryParse(" 1.2.+3"));
}

}  // namespace
}  // namespace vuldo
