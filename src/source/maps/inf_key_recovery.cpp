#include "source/maps/inf_key_recovery.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/case.h"

namespace vuldo {
namespace {

bool IsTextByte(unsigned byte) {
  return byte == '\t' || byte == '\r' || byte == '\n' || (byte >= 32 && byte <= 126);
}
bool IsBlankOrStop(unsigned byte) { return byte == ' ' || byte == '.'; }

// Whether the text holds a line whose first word is @FLOORS or @WALLS, in any case.
bool HoldsSectionLine(std::span<const std::uint8_t> text) {
  std::size_t line_start = 0;
  while (line_start < text.size()) {
    std::size_t end = line_start;
    while (end < text.size() && text[end] != '\n') ++end;
    std::size_t word = line_start;
    while (word < end && (text[word] == ' ' || text[word] == '\t' || text[word] == '\r' ||
                          text[word] == '\v' || text[word] == '\f')) {
      ++word;
    }
    std::size_t word_end = word;
    while (word_end < end && text[word_end] > ' ') ++word_end;
    const std::string first(text.begin() + static_cast<std::ptrdiff_t>(word),
                            text.begin() + static_cast<std::ptrdiff_t>(word_end));
    if (EqualsIgnoreCase(first, "@FLOORS") || EqualsIgnoreCase(first, "@WALLS")) return true;
    line_start = end + 1;
  }
  return false;
}

}  // namespace

VuldoInfKey RecoverInfKey(const std::vector<std::span<const std::uint8_t>>& members) {
  VuldoInfKey key{};
  if (members.empty()) return key;

  // The scrambling of byte i depends on i only through i mod 256, so one count of (i mod 256, byte) pairs
  // serves every candidate, however large the archive.
  std::vector<std::uint64_t> counts(256 * 256, 0);
  for (const auto& member : members) {
    for (std::size_t i = 0; i < member.size(); ++i) ++counts[(i & 0xFF) * 256 + member[i]];
  }

  for (unsigned position = 0; position < 8; ++position) {
    std::uint64_t best_text = 0;
    std::uint64_t best_blanks = 0;
    unsigned best = 0;
    for (unsigned candidate = 0; candidate < 256; ++candidate) {
      std::uint64_t text = 0;
      std::uint64_t blanks = 0;
      for (unsigned offset = position; offset < 256; offset += 8) {
        const unsigned mask = (candidate + offset) & 0xFF;
        const std::uint64_t* row = &counts[offset * 256];
        for (unsigned stored = 0; stored < 256; ++stored) {
          if (row[stored] == 0) continue;
          const unsigned plain = stored ^ mask;
          if (IsTextByte(plain)) text += row[stored];
          if (IsBlankOrStop(plain)) blanks += row[stored];
        }
      }
      if (candidate == 0 || text > best_text || (text == best_text && blanks > best_blanks)) {
        best_text = text;
        best_blanks = blanks;
        best = candidate;
      }
    }
    key[position] = static_cast<std::uint8_t>(best);
  }

  const bool readable =
      std::any_of(members.begin(), members.end(), [&](std::span<const std::uint8_t> member) {
        std::vector<std::uint8_t> plain(member.begin(), member.end());
        ApplyInfScramble(plain, key);
        return HoldsSectionLine(plain);
      });
  RequireData(
      readable,
      "The INF key of GLOBAL.QDA cannot be recovered: no INF member holds an @FLOORS or @WALLS line.");
  return key;
}

}  // namespace vuldo
