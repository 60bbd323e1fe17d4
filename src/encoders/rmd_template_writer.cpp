#include "encoders/rmd_template_writer.h"

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_writer.h"

namespace vuldo {

std::vector<std::uint8_t> WriteRawRmdTemplate(std::span<const std::uint16_t> words) {
  RequireArgument(words.size() == RmdWordCount, "words", "RMD_WORD_COUNT_INVALID");
  ByteWriter out(2 * RmdWordCount);
  for (const std::uint16_t word : words) out.WriteU16(word);
  return std::move(out).Take();
}

std::vector<std::uint8_t> WriteRunCodedRmdTemplate(std::span<const std::uint16_t> words,
                                                   std::span<const std::uint8_t> trailing) {
  RequireArgument(words.size() == RmdWordCount, "words", "RMD_WORD_COUNT_INVALID");
  RequireArgument(trailing.size() % 2 == 0, "trailing", "RMD_TRAILING_LENGTH_ODD");
  ByteWriter out;
  out.WriteU16(static_cast<std::uint16_t>(RmdWordCount));
  std::size_t literal_start = 0;
  const auto flush = [&](std::size_t to) {
    while (literal_start < to) {
      const std::size_t n = std::min<std::size_t>(0x7FFF, to - literal_start);
      out.WriteI16(static_cast<std::int16_t>(n));
      for (std::size_t k = 0; k < n; ++k) out.WriteU16(words[literal_start + k]);
      literal_start += n;
    }
  };
  std::size_t i = 0;
  while (i < words.size()) {
    std::size_t run = 1;
    while (i + run < words.size() && run < 0x8000 && words[i + run] == words[i]) ++run;
    if (run < 2) {
      ++i;
      continue;
    }
    flush(i);
    out.WriteI16(static_cast<std::int16_t>(-static_cast<std::int32_t>(run)));
    out.WriteU16(words[i]);
    i += run;
    literal_start = i;
  }
  flush(words.size());
  out.WriteBytes(trailing);
  return std::move(out).Take();
}

}  // namespace vuldo
