/*
 * Checks that a text counts as digits only when it is not empty and holds nothing but ASCII 0 to
 * 9; an Arabic digit fails.
 */
#include "base/text/digits.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

TEST(TextDigits, AcceptsOnlyPlainDecimalDigits) {
  const struct {
    std::string_view Text;
    bool Digits;
  } cases[] = {
      {"0", true},   {"00120031", true}, {"", false},   {"12a", false},
      {"-1", false}, {" 7", false},      {"+3", false}, {"\xd9\xa3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAsciiDigits(c.Text), c.Digits) << c.Text;
}

}  // namespace
}  // namespace vuldo
