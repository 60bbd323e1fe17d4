/*
 * Encodes bytes as run-length packets (Type02), as LZSS with flag bytes (Type04) or as an adaptive
 * bit stream with matches (Type08), and picks the scheme for a picture by number. Type04 and
 * Type08 share one loop: ask the match finder at position `i`, emit a match or a literal, then add
 * the consumed bytes to the finder before asking again. Output depends on this order, since the
 * finder must know the bytes before `i` when it is asked.
 */
#include "encoders/compression.h"

#include <algorithm>

#include "base/error.h"
#include "encoders/match_finder.h"
#include "source/codecs/type08_coding.h"

namespace vuldo {

namespace {

// Most significant bit of each byte first.
class MsbBitWriter {
 public:
  // Appends the low `count` bits of `bits`, highest first; a count of 0 adds nothing. On an empty
  // writer, Write(5, 3) gives the byte 0xA0.
  void Write(std::uint32_t bits, std::int32_t count) {
    for (std::int32_t k = count - 1; k >= 0; --k) {
      if (used_ == 0) bytes_.push_back(0);
      if ((bits >> k) & 1u) bytes_.back() |= static_cast<std::uint8_t>(0x80u >> used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // Call once, at the end: the bytes move out but `used_` is not reset.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  // Bits taken in the last byte; 0 means that the next bit opens a new one.
  std::int32_t used_ = 0;
};

// Literal runs are flushed before each repeat; a repeat needs at least 3 equal bytes to pay.
void FlushLiterals(std::span<const std::uint8_t> data, std::size_t from, std::size_t to,
                   std::vector<std::uint8_t>& out) {
  while (from < to) {
    const std::size_t count = std::min<std::size_t>(128, to - from);
    // Control bytes 0 to 127 announce 1 to 128 literals; repeats use the values above them.
    out.push_back(static_cast<std::uint8_t>(count - 1));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(from),
               data.begin() + static_cast<std::ptrdiff_t>(from + count));
    from += count;
  }
}

}  // namespace

std::vector<std::uint8_t> WriteType02(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  std::size_t literal_start = 0;
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t run = 1;
    while (i + run < data.size() && run < 128 && data[i + run] == data[i]) ++run;
    // A short run joins the pending literals, as `literal_start` stays where it is. Skipping it
    // whole misses nothing, for a run begun inside it would be shorter still.
    if (run < 3) {
      i += run;
      continue;
    }
    FlushLiterals(data, literal_start, i, out);
    // Runs of 3 to 128 become 130 to 255. Input 1 2 2 2 2 is written as 0 1 131 2.
    out.push_back(static_cast<std::uint8_t>(run + 127));
    out.push_back(data[i]);
    i += run;
    literal_start = i;
  }
  FlushLiterals(data, literal_start, data.size(), out);
  return out;
}

std::vector<std::uint8_t> WriteType04(std::span<const std::uint8_t> data) {
  constexpr std::int32_t kMaxLength = 18;
  LzMatchFinder finder(data, 4096, kMaxLength);
  std::vector<std::uint8_t> out;
  // An index rather than a pointer, because `out` may move its storage as it grows.
  std::size_t flag_at = 0;
  // Starting at 8 makes the first token open a flag byte, so empty input gives empty output.
  std::int32_t flag_bit = 8;
  std::size_t i = 0;
  while (i < data.size()) {
    if (flag_bit == 8) {
      flag_at = out.size();
      out.push_back(0);
      flag_bit = 0;
    }
    const LzMatch match = finder.Find(i);
    if (match.Length >= 3) {
      // The reference names the ring slot where the earlier bytes lie; the ring slot of output byte j is j
      // mod 4096.
      const std::uint32_t slot =
          static_cast<std::uint32_t>(i - static_cast<std::size_t>(match.Distance)) & 4095;
      // The stored position is the slot less 18, wrapped to 12 bits. At i = 10 with distance 4 the
      // slot is 6 and the stored value 4084 (0xFF4); with length 5 the bytes are 0xF4 0xF2. Four
      // bits hold the length less 3, hence the limits of 3 and 18.
      const std::uint32_t stored = (slot - 18) & 4095;
      out.push_back(static_cast<std::uint8_t>(stored & 0xFF));
      out.push_back(
          static_cast<std::uint8_t>(((stored >> 8) << 4) | static_cast<std::uint32_t>(match.Length - 3)));
      for (std::int32_t k = 0; k < match.Length; ++k) finder.Add(i++);
    } else {
      // A set bit marks a literal, lowest bit first; a match leaves its bit zero.
      out[flag_at] |= static_cast<std::uint8_t>(1u << flag_bit);
      out.push_back(data[i]);
      finder.Add(i++);
    }
    ++flag_bit;
  }
  return out;
}

std::vector<std::uint8_t> WriteType08(std::span<const std::uint8_t> data) {
  LzMatchFinder finder(data, type08::WindowSize, type08::MaxMatch);
  type08::AdaptiveSymbolTree tree;
  MsbBitWriter bits;
  const auto put_symbol = [&](std::int32_t symbol) {
    const auto code = tree.CodeOf(symbol);
    // The code must be written before the tree is promoted: a reader knows the symbol only after
    // decoding it with the old tree.
    bits.Write(code.Bits, code.Length);
    tree.Promote(symbol);
  };
  std::size_t i = 0;
  while (i < data.size()) {
    const LzMatch match = finder.Find(i);
    if (match.Length >= type08::MinMatch) {
      put_symbol(type08::MatchSymbol(match.Length));
      const auto distance = type08::CodeOfDistance(match.Distance - 1);
      bits.Write(distance.FirstByte, 8);
      bits.Write(distance.Further, distance.FurtherBits);
      for (std::int32_t k = 0; k < match.Length; ++k) finder.Add(i++);
    } else {
      put_symbol(data[i]);
      finder.Add(i++);
    }
  }
  return bits.Take();
}

std::vector<std::uint8_t> WriteCompressedPayload(std::int32_t type, std::span<const std::uint8_t> indices) {
  switch (type) {
    case 0:
      return {indices.begin(), indices.end()};
    case 2:
      return WriteType02(indices);
    case 4:
      return WriteType04(indices);
    case 8: {
      std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(indices.size() & 0xFF),
                                        static_cast<std::uint8_t>((indices.size() >> 8) & 0xFF)};
      const auto stream = WriteType08(indices);
      payload.insert(payload.end(), stream.begin(), stream.end());
      return payload;
    }
    default:
      Throw(ErrorKind::Argument, "ENCODER_COMPRESSION_UNSUPPORTED:" + std::to_string(type), "type");
  }
}

}  // namespace vuldo
