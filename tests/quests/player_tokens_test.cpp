/*
 * Checks that player tokens in quest text are replaced by the trimmed full name or its first word,
 * that a blank name becomes Champion for both, and that an incomplete token such as %pc stays as
 * written.
 */
#include "quests/player_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vuldo {
namespace {

TEST(PlayerTokensTest, NamesThePlayerInFullAndByFirstName) {
  struct Case {
    std::string text;
    std::string name;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"Welcome, %pcn. Rest, %pcf.", "  Aldra Venn ", "Welcome, Aldra Venn. Rest, Aldra."},
      {"%pcf%pcf", "Bo", "BoBo"},
      {"Hail %pcn, %pcf!", "   ", "Hail Champion, Champion!"},
      {"No tokens; %pc alone stays.", "Aldra", "No tokens; %pc alone stays."},
      {"", "Aldra", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ResolvePlayerTokens(c.text, c.name), c.expected);
  }
}

}  // namespace
}  // namespace vuldo
