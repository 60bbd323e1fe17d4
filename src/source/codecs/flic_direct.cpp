/*
 * Applies film sub-chunks to a canvas of palette indices and a palette, both owned by the caller.
 * DecodeDirectFlicChunkV07 works out the payload's end and picks a decoder by type; the decoders
 * read through DirectCursor, and the line-based ones get their runs of pixels from CanvasRun.
 * Delta chunks touch only the pixels they name, so the canvas must still hold the preceding
 * picture and chunks must be applied in film order. A chunk that fails midway leaves the changes
 * made up to then.
 */
#include "source/codecs/flic_direct.h"

#include <algorithm>
#include <string>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/numbers/checked.h"
#include "source/codecs/flic_format.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

namespace {

// A cursor over one payload that checks each read against the payload's end.
class DirectCursor {
 public:
  // `end` must lie within `source`, because Byte and Bytes compare with `end` alone.
  DirectCursor(std::span<const std::uint8_t> source, std::int64_t cursor, std::int64_t end)
      : source_(source), cursor_(cursor), end_(end) {}

  std::uint8_t Byte() {
    RequireDirectRangeV07(cursor_, 1, end_);
    return source_[static_cast<std::size_t>(cursor_++)];
  }
  // Reads the byte as two's complement: 0xFD is −3. The run decoders take their kind of run from
  // the sign.
  std::int32_t SignedByte() { return static_cast<std::int8_t>(Byte()); }
  std::uint16_t Word() {
    RequireDirectRangeV07(cursor_, 2, end_);
    const std::uint16_t word = ReadUInt16V07(source_, cursor_);
    cursor_ += 2;
    return word;
  }
  // `count` bytes from the cursor, which then passes them.
  std::span<const std::uint8_t> Bytes(std::int64_t count) {
    RequireDirectRangeV07(cursor_, count, end_);
    const auto bytes = source_.subspan(static_cast<std::size_t>(cursor_), static_cast<std::size_t>(count));
    cursor_ += count;
    return bytes;
  }

 private:
  std::span<const std::uint8_t> source_;
  std::int64_t cursor_;
  std::int64_t end_;
};

// Checks the columns only, so a caller must have made sure of `row` first. With width 320, row 2
// and x 10 the run starts at index 650, and it cannot spill into the next row.
std::span<std::uint8_t> CanvasRun(std::span<std::uint8_t> canvas, std::int64_t row, std::int64_t x,
                                  std::int64_t count, std::int32_t width) {
  RequireDirectCanvasRangeV07(x, count, width);
  return canvas.subspan(static_cast<std::size_t>(row * width + x), static_cast<std::size_t>(count));
}

}  // namespace

// The limit is computed signed: a source shorter than two bytes makes it negative and fails, where
// an unsigned size would wrap.
std::uint16_t ReadUInt16V07(std::span<const std::uint8_t> source, std::int64_t offset) {
  RequireData(offset >= 0 && offset <= static_cast<std::int64_t>(source.size()) - 2,
              "DIRECT_CINEMATIC_FLC_U16_RANGE_INVALID");
  return LoadLittleEndian<std::uint16_t>(source, static_cast<std::size_t>(offset));
}

std::uint32_t ReadUInt32V07(std::span<const std::uint8_t> source, std::int64_t offset) {
  RequireData(offset >= 0 && offset <= static_cast<std::int64_t>(source.size()) - 4,
              "DIRECT_CINEMATIC_FLC_U32_RANGE_INVALID");
  return LoadLittleEndian<std::uint32_t>(source, static_cast<std::size_t>(offset));
}

// Subtracts `count` from `end` instead of adding it to `offset`, so a huge offset cannot overflow
// the sum. An empty range right at the end passes.
void RequireDirectRangeV07(std::int64_t offset, std::int64_t count, std::int64_t end) {
  RequireData(offset >= 0 && count >= 0 && offset <= end - count,
              "DIRECT_CINEMATIC_FLC_PAYLOAD_RANGE_INVALID");
}

void RequireDirectCanvasRangeV07(std::int64_t x, std::int64_t count, std::int64_t width) {
  RequireData(x >= 0 && count >= 0 && x <= width - count, "DIRECT_CINEMATIC_FLC_CANVAS_RANGE_INVALID");
}

void ThrowIfCancelled(const std::stop_token& token) {
  if (token.stop_requested()) [[unlikely]]
    Throw(ErrorKind::Cancelled, "OPERATION_CANCELLED");
}

// The canvas must hold width × height bytes and the palette 768, as the decoders index both on
// that basis.
void DecodeDirectFlicChunkV07(std::span<const std::uint8_t> source, std::int64_t payload_offset,
                              std::int64_t payload_length, std::uint16_t type, std::span<std::uint8_t> canvas,
                              std::span<std::uint8_t> palette, std::int32_t width, std::int32_t height,
                              const std::stop_token& token) {
  const std::int64_t end = CheckedNarrow<std::int32_t>(CheckedAdd(payload_offset, payload_length));
  switch (type) {
    case flic::Color256:
    case flic::Color64:
      return DecodeDirectPaletteV07(source, payload_offset, end, palette, type == flic::Color64);
    case flic::DeltaWords:
      return DecodeDirectSs2V07(source, payload_offset, end, canvas, width, height, token);
    case flic::DeltaLines:
      return DecodeDirectLineCompressedV07(source, payload_offset, end, canvas, width, height, token);
    case flic::Black:
      // The payload is not read, whatever its length.
      std::fill(canvas.begin(), canvas.end(), 0);
      return;
    case flic::ByteRun:
      return DecodeDirectByteRunV07(source, payload_offset, end, canvas, width, height, token);
    case flic::Copy: {
      // An exact length means that the copy replaces the whole canvas and cannot write beyond it.
      RequireData(payload_length == static_cast<std::int64_t>(canvas.size()),
                  "DIRECT_CINEMATIC_FLC_COPY_LENGTH_INVALID");
      const auto pixels = DirectCursor(source, payload_offset, end).Bytes(payload_length);
      std::copy(pixels.begin(), pixels.end(), canvas.begin());
      return;
    }
    // Accepted and skipped, so that a film carrying one does not fail as unsupported.
    case flic::PostageStamp:
      return;
    default:
      Throw(ErrorKind::InvalidData, "DIRECT_CINEMATIC_FLC_CHUNK_UNSUPPORTED:" + std::to_string(type));
  }
}

// Each packet holds a number of entries to skip, a count and the colours, three bytes each. The
// index carries over between packets: skip 10 and count 2 write palette bytes 30 to 35, and the
// next skip starts from entry 12. Entries that are passed over keep their colours.
void DecodeDirectPaletteV07(std::span<const std::uint8_t> source, std::int64_t cursor, std::int64_t end,
                            std::span<std::uint8_t> palette, bool six_bit) {
  DirectCursor in(source, cursor, end);
  const std::int32_t packets = in.Word();
  std::int64_t index = 0;
  for (std::int32_t k = 0; k < packets; ++k) {
    index += in.Byte();
    const std::uint8_t count_byte = in.Byte();
    // A byte cannot hold 256, so 0 stands for it; that fits only when the index is still 0.
    const std::int64_t count = count_byte == 0 ? 256 : count_byte;
    RequireData(index + count <= 256, "DIRECT_CINEMATIC_FLC_PALETTE_RANGE_INVALID");
    const auto components = in.Bytes(count * 3);
    for (std::size_t c = 0; c < components.size(); ++c) {
      const std::uint32_t v = components[c];
      // Six-bit 32 becomes 129, as the division rounds down; values above 63 count as 63.
      palette[static_cast<std::size_t>(index * 3) + c] =
          static_cast<std::uint8_t>(six_bit ? std::min<std::uint32_t>(v, 63) * 255 / 63 : v);
    }
    index += count;
  }
}

// A line may open with control words, told apart by their top two bits, before its packet count.
// `lines` counts the lines that carry packets, so rows that are skipped do not use it up.
void DecodeDirectSs2V07(std::span<const std::uint8_t> source, std::int64_t cursor, std::int64_t end,
                        std::span<std::uint8_t> canvas, std::int32_t width, std::int32_t height,
                        const std::stop_token& token) {
  DirectCursor in(source, cursor, end);
  const std::int32_t lines = in.Word();
  std::int64_t y = 0;
  for (std::int32_t line = 0; line < lines; ++line) {
    std::int32_t packets = 0;
    while (true) {
      ThrowIfCancelled(token);
      const std::uint16_t word = in.Word();
      if ((word & 0xC000) == 0xC000) {
        // The word is negative as a signed number, so subtracting it moves down: 0xFFFD is −3 and
        // skips three rows. y can only grow, which is why no lower bound is tested.
        y -= static_cast<std::int16_t>(word);
        continue;
      }
      if ((word & 0xC000) == 0x8000) {
        // Checked here as well as below, since this write comes before the general height check.
        RequireData(y < height, "DIRECT_CINEMATIC_FLC_SS2_LINE_INVALID");
        // Packets write pixels in pairs, so the last pixel of an odd width needs this way of its
        // own.
        canvas[static_cast<std::size_t>(y * width + width - 1)] = static_cast<std::uint8_t>(word & 0xFF);
        ThrowIfCancelled(token);
        // The word after a last-pixel word is taken as the count without looking at its top bits;
        // a negative count draws nothing.
        packets = static_cast<std::int16_t>(in.Word());
      } else {
        packets = word;
      }
      break;
    }
    // Skips may run past the bottom unpunished; only drawing a line there fails.
    RequireData(y < height, "DIRECT_CINEMATIC_FLC_SS2_HEIGHT_INVALID");
    std::int64_t x = 0;
    for (std::int32_t k = 0; k < packets; ++k) {
      x += in.Byte();
      const std::int32_t c = in.SignedByte();
      if (c >= 0) {
        const auto pairs = in.Bytes(2 * static_cast<std::int64_t>(c));
        const auto run = CanvasRun(canvas, y, x, 2 * static_cast<std::int64_t>(c), width);
        std::copy(pairs.begin(), pairs.end(), run.begin());
        x += 2 * c;
      } else {
        // A negative count repeats one pair: at x 4, a count of −3 with the pair 7, 9 fills
        // columns 4 to 9 and leaves x at 10. The run is always even in length, so `r + 1` stays
        // inside it.
        const auto pair = in.Bytes(2);
        const auto run = CanvasRun(canvas, y, x, 2 * static_cast<std::int64_t>(-c), width);
        for (std::size_t r = 0; r < run.size(); r += 2) {
          run[r] = pair[0];
          run[r + 1] = pair[1];
        }
        // c is negative, so this moves x forward.
        x -= 2 * c;
      }
    }
    ++y;
  }
}

// Changes one block of consecutive rows; a row with nothing to change still has its packet count,
// 0.
void DecodeDirectLineCompressedV07(std::span<const std::uint8_t> source, std::int64_t cursor,
                                   std::int64_t end, std::span<std::uint8_t> canvas, std::int32_t width,
                                   std::int32_t height, const std::stop_token& token) {
  DirectCursor in(source, cursor, end);
  const std::int32_t first_line = in.Word();
  const std::int32_t lines = in.Word();
  const std::int32_t room = std::max(0, height - first_line);
  for (std::int32_t k = 0; k < lines; ++k) {
    ThrowIfCancelled(token);
    RequireData(k < room, "DIRECT_CINEMATIC_FLC_LC_HEIGHT_INVALID");
    const std::int64_t y = first_line + k;
    const std::int32_t packets = in.Byte();
    std::int64_t x = 0;
    for (std::int32_t p = 0; p < packets; ++p) {
      x += in.Byte();
      const std::int32_t c = in.SignedByte();
      // Zero or more copies that many bytes and a negative count repeats one, the reverse of the
      // byte-run decoder.
      if (c >= 0) {
        const auto bytes = in.Bytes(c);
        const auto run = CanvasRun(canvas, y, x, c, width);
        std::copy(bytes.begin(), bytes.end(), run.begin());
        x += c;
      } else {
        const std::uint8_t value = in.Byte();
        const auto run = CanvasRun(canvas, y, x, -c, width);
        std::fill(run.begin(), run.end(), value);
        x -= c;
      }
    }
  }
}

// Rebuilds the whole canvas from the top row down, without relying on what it held. Here a
// negative count copies: −3 takes three bytes as they are, and 3 repeats the next byte three
// times.
void DecodeDirectByteRunV07(std::span<const std::uint8_t> source, std::int64_t cursor, std::int64_t end,
                            std::span<std::uint8_t> canvas, std::int32_t width, std::int32_t height,
                            const std::stop_token& token) {
  DirectCursor in(source, cursor, end);
  for (std::int64_t y = 0; y < height; ++y) {
    ThrowIfCancelled(token);
    const std::int32_t packets = in.Byte();
    std::int64_t x = 0;
    for (std::int32_t p = 0; p < packets; ++p) {
      const std::int32_t c = in.SignedByte();
      if (c < 0) {
        const auto bytes = in.Bytes(-c);
        const auto run = CanvasRun(canvas, y, x, -c, width);
        std::copy(bytes.begin(), bytes.end(), run.begin());
        x -= c;
      } else {
        // Read even when c is 0, so an empty run still uses up its value byte.
        const std::uint8_t value = in.Byte();
        const auto run = CanvasRun(canvas, y, x, c, width);
        std::fill(run.begin(), run.end(), value);
        x += c;
      }
    }
    // Too wide a row has already failed in CanvasRun, so this catches the short one, which would
    // leave old pixels at its right edge.
    RequireData(x == width, "DIRECT_CINEMATIC_FLC_BRUN_WIDTH_INVALID");
  }
}

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
