/*
 * Decodes the text one sequence at a time and encodes it again, so each malformed sequence or
 * control character comes out as U+FFFD.
 */
#include "base/text/showable.h"

#include "base/text/unicode.h"
#include "base/text/utf.h"

namespace vuldo {

std::string ShowableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t position = 0;
  while (position < text.size()) {
    const std::optional<char32_t> code_point = TryNextCodePoint(text, position);
    AppendUtf8(out, code_point && !IsControl(*code_point) ? *code_point : kReplacementCharacter);
  }
  return out;
}

}  // namespace vuldo
