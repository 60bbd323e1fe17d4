/*
 * Checks that ShowableText puts U+FFFD (EF BF BD) in place of each control character and malformed
 * byte and keeps the rest; the bytes C2 85 are one control character and give one mark.
 */
#include "base/text/showable.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

TEST(TextShowable, ReplacesControlsAndMalformedBytesAndKeepsTheRest) {
  const struct {
    std::string_view Text;
    std::string_view Shown;
  } cases[] = {
      {"data/swords.json", "data/swords.json"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"a\nFAKE LOG LINE",
       "a\xEF\xBF\xBD"
       "FAKE LOG LINE"},
      {"\x1B[2Jx", "\xEF\xBF\xBD[2Jx"},
      {"bad\xFFname", "bad\xEF\xBF\xBDname"},
      {"\xC2\x85", "\xEF\xBF\xBD"},
      {std::string_view("nul\0x", 5), "nul\xEF\xBF\xBDx"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShowableText(c.Text), c.Shown);
}

}  // namespace
}  // namespace vuldo
