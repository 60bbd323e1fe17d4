/*
 * Decodes an 8-bit FLI or FLC film by walking its outer chunks, and the sub-chunks inside each
 * frame chunk, in file order. One canvas and one palette live through the whole walk: the
 * sub-chunk decoders change them in place, and the end of a frame chunk copies both into the
 * result. Order matters, because the delta decoders leave the pixels they do not name as earlier
 * sub-chunks left them. Bad input throws, so a caller gets the whole film or none of it.
 */
#include "source/codecs/flic_indexed.h"

#include <algorithm>
#include <memory>
#include <string>

#include "base/error.h"
#include "source/codecs/flic_format.h"
#include "source/codecs/visual_binary.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

namespace {

// Sizes stay below 2^31, so adding an offset within the file to one cannot wrap even where
// `size_t` has 32 bits.
std::size_t SizeField(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint32_t size = U32(bytes, static_cast<std::int64_t>(at));
  Require(size < 0x80000000u, ErrorKind::Overflow, "VISUAL_FLC_SIZE_OVERFLOW");
  return size;
}

// Packet counts are two's complement bytes: 0x05 stays 5 and 0xFE becomes -2. The pixel decoders
// use the sign to choose between copying and repeating.
std::int32_t SignedByte(std::uint8_t b) { return static_cast<std::int8_t>(b); }

// `canvas` must hold width × height bytes: the packet decoders check their writes against `width`
// and `height`, not against the span.
void ApplySubChunk(std::uint16_t type, std::span<const std::uint8_t> payload, std::span<std::uint8_t> canvas,
                   std::span<std::uint8_t> palette, std::int32_t width, std::int32_t height) {
  switch (type) {
    case flic::Color256:
    case flic::Color64:
      return DecodeFlicPalette(payload, palette, type == flic::Color64);
    case flic::DeltaWords:
      return DecodeFlicSs2(payload, canvas, width, height);
    case flic::DeltaLines:
      return DecodeFlicLineCompressed(payload, canvas, width, height);
    case flic::Black:
      // Only the pixels go to index 0. The palette stays, so the colour seen is whatever entry 0
      // holds.
      std::fill(canvas.begin(), canvas.end(), 0);
      return;
    case flic::ByteRun:
      return DecodeFlicByteRun(payload, canvas, width, height);
    case flic::Copy:
      // A longer payload passes, and its bytes beyond the canvas size are ignored.
      RequireData(payload.size() >= canvas.size(), "VISUAL_FLC_COPY_TRUNCATED");
      std::copy_n(payload.begin(), canvas.size(), canvas.begin());
      return;
    case flic::PostageStamp:
      // Changes neither canvas nor palette; the caller still steps over it by its size.
      return;
    default:
      Throw(ErrorKind::InvalidData, "VISUAL_FLC_CHUNK_UNSUPPORTED:" + std::to_string(type));
  }
}

}  // namespace

std::vector<VuldoIndexedVisualFrameV01> DecodeFlic(std::span<const std::uint8_t> bytes) {
  RequireData(bytes.size() >= static_cast<std::size_t>(flic::HeaderLength), "VISUAL_FLC_HEADER_TRUNCATED");
  const std::size_t file_size = SizeField(bytes, 0);
  const std::uint16_t magic = U16(bytes, 4);
  const std::int32_t header_frames = U16(bytes, 6);
  const std::int32_t width = U16(bytes, 8);
  const std::int32_t height = U16(bytes, 10);
  const std::int32_t depth = U16(bytes, 12);
  // From here `file_size` bounds the walk, not the buffer, so bytes after the declared size are
  // ignored.
  RequireData((magic == flic::MagicFli || magic == flic::MagicFlc) && file_size <= bytes.size() &&
                  header_frames != 0 && depth == 8,
              "VISUAL_FLC_HEADER_INVALID");
  const std::int32_t pixels = CheckedPixels(width, height, "VISUAL_FLC_DIMENSIONS_INVALID");

  VisualDecodeBudget budget;
  // The working canvas and palette count against the budget as well as each frame's copies: a 320
  // × 200 film reserves 64000 + 768 = 64768 bytes here and again per frame.
  budget.Reserve(pixels + flic::PaletteBytes);
  std::vector<std::uint8_t> canvas(static_cast<std::size_t>(pixels));
  std::vector<std::uint8_t> palette(flic::PaletteBytes);
  std::vector<VuldoIndexedVisualFrameV01> frames;

  // `p` is the chunk being read and `e` the end of the last one accepted. A file size under 134
  // has no room for a chunk, so the loop is skipped and the frame count check fails, the header's
  // count being non-zero.
  std::size_t p = flic::HeaderLength;
  std::size_t e = flic::HeaderLength;
  if (file_size >= flic::HeaderLength + flic::ChunkHeaderLength) {
    while (true) {
      const std::size_t s = SizeField(bytes, p);
      const std::uint16_t type = U16(bytes, p + 4);
      // A size of 0 would hold the walk at the same place for ever, and one below 6 would not
      // cover the chunk's own header. `file_size - p` cannot wrap, because at least 6 bytes are
      // known to follow `p`.
      RequireData(s >= static_cast<std::size_t>(flic::ChunkHeaderLength) && s <= file_size - p,
                  "VISUAL_FLC_OUTER_CHUNK_INVALID");
      if (type != flic::PrefixChunk) {
        RequireData(type == flic::FrameChunk, "VISUAL_FLC_OUTER_CHUNK_UNSUPPORTED:{}", type);
        RequireData(s >= static_cast<std::size_t>(flic::FrameHeaderLength),
                    "VISUAL_FLC_FRAME_HEADER_INVALID");
        const std::size_t chunk_end = p + s;
        const std::int32_t sub_chunks = U16(bytes, p + 6);
        std::size_t q = p + flic::FrameHeaderLength;
        // With no sub-chunks the frame simply repeats the canvas and palette as they stand.
        for (std::int32_t k = 0; k < sub_chunks; ++k) {
          RequireData(q + flic::ChunkHeaderLength <= chunk_end, "VISUAL_FLC_SUBCHUNK_HEADER_TRUNCATED");
          const std::size_t z = SizeField(bytes, q);
          const std::uint16_t sub_type = U16(bytes, q + 4);
          // `z` counts its own header: a size of 20 gives a 14-byte payload and moves `q` by 20.
          RequireData(z >= static_cast<std::size_t>(flic::ChunkHeaderLength) && z <= chunk_end - q,
                      "VISUAL_FLC_SUBCHUNK_INVALID");
          ApplySubChunk(sub_type, bytes.subspan(q + flic::ChunkHeaderLength, z - flic::ChunkHeaderLength),
                        canvas, palette, width, height);
          q += z;
        }
        // Reserved before the copies are made. The copies are needed because the next frame chunk
        // goes on changing the same canvas and palette.
        budget.Reserve(pixels + flic::PaletteBytes);
        frames.push_back({width, height, 0, 0, std::make_shared<const std::vector<std::uint8_t>>(canvas),
                          std::make_shared<const std::vector<std::uint8_t>>(palette), false});
      }
      // The next chunk starts at `p + s` and not at `q`, so bytes left after the last sub-chunk
      // are stepped over. One to five bytes left at the end of the file cannot hold a chunk
      // header; the loop stops and the `e == file_size` check rejects them.
      e = p + s;
      if (e + flic::ChunkHeaderLength > file_size) break;
      p = e;
    }
  }
  const std::size_t count = frames.size();
  RequireData(e == file_size && (count == static_cast<std::size_t>(header_frames) ||
                                 count == static_cast<std::size_t>(header_frames) + 1),
              "VISUAL_FLC_FRAME_COUNT_MISMATCH:{}:{}", count, header_frames);
  return frames;
}

// Each packet skips some entries and then sets a run of them; entries outside the runs keep their
// colours. `index` carries on between packets: skip 2, count 3 sets entries 2 to 4, and the next
// skip counts from 5.
void DecodeFlicPalette(std::span<const std::uint8_t> payload, std::span<std::uint8_t> palette, bool six_bit) {
  RequireData(payload.size() >= 2, "VISUAL_FLC_PALETTE_TRUNCATED");
  const std::int32_t packets = U16(payload, 0);
  std::size_t pos = 2;
  std::size_t index = 0;
  for (std::int32_t k = 0; k < packets; ++k) {
    RequireData(payload.size() - pos >= 2, "VISUAL_FLC_PALETTE_PACKET_TRUNCATED");
    index += payload[pos];
    // A count byte of 0 stands for 256, which passes the range check only when `index` is still 0.
    const std::size_t count = payload[pos + 1] == 0 ? 256 : payload[pos + 1];
    pos += 2;
    RequireData(index + count <= 256 && payload.size() - pos >= count * 3,
                "VISUAL_FLC_PALETTE_PACKET_RANGE_INVALID");
    for (std::size_t c = 0; c < count * 3; ++c) {
      const std::uint32_t v = payload[pos + c];
      // Six-bit values above 63 are held at 63 so that the result fits a byte. The division rounds
      // down: 32 becomes 32 * 255 / 63 = 129.
      palette[index * 3 + c] =
          static_cast<std::uint8_t>(six_bit ? std::min<std::uint32_t>(v, 63) * 255 / 63 : v);
    }
    index += count;
    pos += count * 3;
  }
}

// Changes chosen rows in two-byte units. `lines` counts the rows that carry packets, not those
// skipped, and `y` moves on separately.
void DecodeFlicSs2(std::span<const std::uint8_t> payload, std::span<std::uint8_t> canvas, std::int32_t width,
                   std::int32_t height) {
  RequireData(payload.size() >= 2, "VISUAL_FLC_SS2_HEADER_TRUNCATED");
  const std::int32_t lines = U16(payload, 0);
  std::size_t pos = 2;
  std::int64_t y = 0;
  const auto word_left = [&] { return payload.size() - pos >= 2; };
  // Does no check of its own, so each use must follow a successful `word_left()`.
  const auto next_word = [&] {
    const std::int16_t word = I16(payload, static_cast<std::int64_t>(pos));
    pos += 2;
    return word;
  };
  for (std::int32_t line = 0; line < lines; ++line) {
    RequireData(y < height && word_left(), "VISUAL_FLC_SS2_LINE_TRUNCATED");
    std::int32_t packets = 0;
    while (true) {
      const std::int16_t word = next_word();
      const std::uint16_t bits = static_cast<std::uint16_t>(word);
      // The top two bits tell what a word is. Both set means skip rows: 0xFFFE is -2, so `y` grows
      // by 2. The row and the next word are then checked again before either is used.
      if ((bits & 0xC000) == 0xC000) {
        y -= word;
        RequireData(y < height && word_left(), "VISUAL_FLC_SS2_LINE_TRUNCATED");
        continue;
      }
      // Only the top bit set means the low byte is the row's last pixel, which packets writing
      // pairs can miss when the width is odd. The packet count follows in the next word.
      if ((bits & 0xC000) == 0x8000) {
        canvas[static_cast<std::size_t>(y * width + width - 1)] = static_cast<std::uint8_t>(bits & 0xFF);
        RequireData(word_left(), "VISUAL_FLC_SS2_PACKET_COUNT_TRUNCATED");
        packets = next_word();
      } else {
        packets = word;
      }
      break;
    }
    std::int64_t x = 0;
    const std::size_t row = static_cast<std::size_t>(y * width);
    for (std::int32_t k = 0; k < packets; ++k) {
      RequireData(payload.size() - pos >= 2, "VISUAL_FLC_SS2_PACKET_TRUNCATED");
      x += payload[pos];
      const std::int32_t c = SignedByte(payload[pos + 1]);
      pos += 2;
      // Zero or more copies that many words, so a count of 3 takes 6 bytes. A negative count
      // repeats one word: skip 3 and count 0xFE write the pair twice, to columns 3 to 6.
      if (c >= 0) {
        const std::size_t bytes = 2 * static_cast<std::size_t>(c);
        RequireData(payload.size() - pos >= bytes && x + static_cast<std::int64_t>(bytes) <= width,
                    "VISUAL_FLC_SS2_LITERAL_RANGE_INVALID");
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(pos), bytes,
                    canvas.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x)));
        pos += bytes;
        x += static_cast<std::int64_t>(bytes);
      } else {
        RequireData(payload.size() - pos >= 2 && x + 2 * static_cast<std::int64_t>(-c) <= width,
                    "VISUAL_FLC_SS2_REPEAT_RANGE_INVALID");
        for (std::int32_t r = 0; r < -c; ++r) {
          canvas[row + static_cast<std::size_t>(x)] = payload[pos];
          canvas[row + static_cast<std::size_t>(x) + 1] = payload[pos + 1];
          x += 2;
        }
        pos += 2;
      }
    }
    ++y;
  }
}

// Changes one unbroken range of rows in single bytes. A row with a packet count of 0 uses one byte
// and keeps its pixels.
void DecodeFlicLineCompressed(std::span<const std::uint8_t> payload, std::span<std::uint8_t> canvas,
                              std::int32_t width, std::int32_t height) {
  RequireData(payload.size() >= 4, "VISUAL_FLC_LC_HEADER_TRUNCATED");
  const std::int32_t first_line = U16(payload, 0);
  const std::int32_t lines = U16(payload, 2);
  std::size_t pos = 4;
  for (std::int32_t line = first_line; line < first_line + lines; ++line) {
    RequireData(line < height && pos < payload.size(), "VISUAL_FLC_LC_LINE_INVALID");
    const std::int32_t packets = payload[pos++];
    const std::size_t row = static_cast<std::size_t>(line) * static_cast<std::size_t>(width);
    std::int64_t x = 0;
    for (std::int32_t k = 0; k < packets; ++k) {
      RequireData(payload.size() - pos >= 2, "VISUAL_FLC_LC_PACKET_TRUNCATED");
      x += payload[pos];
      const std::int32_t c = SignedByte(payload[pos + 1]);
      pos += 2;
      // Here a positive count copies and a negative one repeats, the reverse of
      // `DecodeFlicByteRun`. In the repeat branch `c` is negative, so `x - c` moves right: from 10
      // with -4 it reaches 14.
      if (c >= 0) {
        RequireData(x + c <= width && payload.size() - pos >= static_cast<std::size_t>(c),
                    "VISUAL_FLC_LC_LITERAL_RANGE_INVALID");
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(pos), c,
                    canvas.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x)));
        pos += static_cast<std::size_t>(c);
        x += c;
      } else {
        RequireData(x - c <= width && pos < payload.size(), "VISUAL_FLC_LC_REPEAT_RANGE_INVALID");
        std::fill_n(canvas.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x)), -c,
                    payload[pos]);
        ++pos;
        x -= c;
      }
    }
  }
}

// Codes every row from the top, with no skips, so the result does not depend on the earlier
// canvas.
void DecodeFlicByteRun(std::span<const std::uint8_t> payload, std::span<std::uint8_t> canvas,
                       std::int32_t width, std::int32_t height) {
  std::size_t pos = 0;
  for (std::int32_t y = 0; y < height; ++y) {
    RequireData(pos < payload.size(), "VISUAL_FLC_BRUN_LINE_TRUNCATED");
    const std::int32_t packets = payload[pos++];
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::int32_t x = 0;
    // Stops as soon as the row is full, even if the packet count promises more; the next row's
    // count is then read from the current position.
    for (std::int32_t k = 0; k < packets && x < width; ++k) {
      RequireData(pos < payload.size(), "VISUAL_FLC_BRUN_PACKET_TRUNCATED");
      const std::int32_t c = SignedByte(payload[pos++]);
      // Negative copies and positive repeats: 0xFD takes the next 3 bytes as they are, while 3
      // writes the next byte three times. A count of 0 uses up its value byte and writes nothing.
      if (c < 0) {
        RequireData(payload.size() - pos >= static_cast<std::size_t>(-c) && x - c <= width,
                    "VISUAL_FLC_BRUN_LITERAL_RANGE_INVALID");
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(pos), -c,
                    canvas.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x)));
        pos += static_cast<std::size_t>(-c);
        x -= c;
      } else {
        RequireData(pos < payload.size() && x + c <= width, "VISUAL_FLC_BRUN_REPEAT_RANGE_INVALID");
        std::fill_n(canvas.begin() + static_cast<std::ptrdiff_t>(row + static_cast<std::size_t>(x)), c,
                    payload[pos]);
        ++pos;
        x += c;
      }
    }
    // Packets that run out early would leave old pixels at the end of the row, so a short row is
    // an error.
    RequireData(x == width, "VISUAL_FLC_BRUN_LINE_WIDTH_MISMATCH");
  }
}

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
