#include "base/text/ordinal.h"

#include <algorithm>
#include <cstdint>

namespace vuldo {
namespace {

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

int CompareOrdinal(std::string_view a, std::string_view b) {
  const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  const bool a_done = mismatch.first == a.end();
  const bool b_done = mismatch.second == b.end();
  if (a_done || b_done) return a_done && b_done ? 0 : (a_done ? -1 : 1);

  // The texts agree up to here, so their characters start at the same offsets. Find the lead byte of the
  // character in which they differ.
  std::size_t lead = static_cast<std::size_t>(mismatch.first - a.begin());
  while (lead > 0 && IsContinuation(static_cast<std::uint8_t>(a[lead]))) --lead;
  const auto lead_a = static_cast<std::uint8_t>(a[lead]);
  const auto lead_b = static_cast<std::uint8_t>(b[lead]);
  const bool a_high_bmp = lead_a == 0xEE || lead_a == 0xEF;
  const bool b_high_bmp = lead_b == 0xEE || lead_b == 0xEF;
  const bool a_supplementary = lead_a >= 0xF0 && lead_a <= 0xF4;
  const bool b_supplementary = lead_b >= 0xF0 && lead_b <= 0xF4;
  if (a_high_bmp && b_supplementary) return 1;
  if (a_supplementary && b_high_bmp) return -1;
  return static_cast<std::uint8_t>(*mismatch.first) < static_cast<std::uint8_t>(*mismatch.second) ? -1 : 1;
}

}  // namespace vuldo
