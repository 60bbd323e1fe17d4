/*
 * Turns three animation formats into lists of indexed frames. Each decoder checks its header,
 * reserves the decoded size in a budget that lives for the whole call, and only then expands the
 * data. CIF frames stand alone, CFA unpacks its lines from one expanded stream, and DFA builds
 * each later frame from a copy of the one before. A failed check raises an error, so a caller gets
 * the full list of frames or none.
 */
#include "source/codecs/animations.h"

#include <algorithm>
#include <memory>

#include "base/error.h"
#include "source/codecs/compression.h"
#include "source/codecs/visual_binary.h"

namespace vuldo::VuldoRuntimeVisualCodecsV01 {

namespace {

// Moves the pixels into a shared read-only vector. DecodeDfa reads that vector back to start its
// next frame, so a finished frame must not change.
VuldoIndexedVisualFrameV01 TransparentFrame(std::int32_t width, std::int32_t height, std::int32_t x_offset,
                                            std::int32_t y_offset, std::vector<std::uint8_t> indices) {
  return {width,
          height,
          x_offset,
          y_offset,
          std::make_shared<const std::vector<std::uint8_t>>(std::move(indices)),
          nullptr,
          true};
}

}  // namespace

std::vector<VuldoIndexedVisualFrameV01> DecodeCif(std::span<const std::uint8_t> bytes) {
  // Empty input skips the loop and gives an empty list, not an error.
  std::vector<VuldoIndexedVisualFrameV01> frames;
  VisualDecodeBudget budget;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // The loop condition keeps `at` below the size, so this subtraction cannot wrap.
    RequireData(bytes.size() - at >= static_cast<std::size_t>(12), "VISUAL_CIF_HEADER_TRUNCATED");
    const std::int32_t x_offset = U16(bytes, at);
    const std::int32_t y_offset = U16(bytes, at + 2);
    const std::int32_t width = U16(bytes, at + 4);
    const std::int32_t height = U16(bytes, at + 6);
    // Only the low byte selects the compression; the high byte is ignored.
    const std::int32_t type = U16(bytes, at + 8) & 0xFF;
    const std::size_t payload_length = U16(bytes, at + 10);
    const std::int32_t pixels = CheckedPixels(width, height, "VISUAL_CIF_DIMENSIONS_INVALID");
    const std::size_t payload_start = at + 12;
    // Comparing with the bytes left, rather than adding to the start, keeps the test free of
    // overflow.
    RequireData(payload_length <= bytes.size() - payload_start, "VISUAL_CIF_FRAME_TRUNCATED");
    // Reserved before decompression, and summed over all frames, so many small pictures count
    // together against the limit.
    budget.Reserve(pixels);
    auto indices = DecodeCompression(type, bytes.subspan(payload_start, payload_length), pixels, "CIF");
    frames.push_back(TransparentFrame(width, height, x_offset, y_offset, std::move(indices)));
    // The next header follows the payload directly: a frame at 0 with 100 payload bytes puts it at
    // 112.
    at = payload_start + payload_length;
  }
  return frames;
}

void UnpackCfaLine(std::span<const std::uint8_t> packed, std::span<std::uint8_t> row,
                   std::int32_t bits_per_pixel, std::span<const std::uint8_t> table) {
  // This path never consults the table, so at 8 bits a pixel the table may be short or empty.
  if (bits_per_pixel == 8) {
    RequireData(packed.size() >= row.size(), "VISUAL_CFA_SCANLINE_TRUNCATED");
    std::copy_n(packed.begin(), row.size(), row.begin());
    return;
  }
  RequireData(bits_per_pixel >= 1 && bits_per_pixel <= 8, "VISUAL_CFA_BITS_PER_PIXEL_INVALID");
  const std::size_t bits = static_cast<std::size_t>(bits_per_pixel);
  const std::size_t available = packed.size() * 8;
  for (std::size_t x = 0; x < row.size(); ++x) {
    const std::size_t first = x * bits;
    // The line may be longer than the row needs; bits after the last pixel are ignored.
    RequireData(first + bits <= available, "VISUAL_CFA_PACKED_SCANLINE_TRUNCATED");
    std::uint32_t value = 0;
    // A pixel may straddle two bytes. With 3 bits a pixel, pixel 2 takes bits 6 to 8: from the
    // bytes 0x02 0x80 these are 1, 0 and 1, so the value is 5.
    for (std::size_t k = first; k < first + bits; ++k)
      value = (value << 1) | ((packed[k / 8] >> (7 - k % 8)) & 1u);
    // The table can hold fewer entries than the bit width can address, so each value is checked.
    RequireData(value < table.size(), "VISUAL_CFA_LOOKUP_INDEX_INVALID");
    row[x] = table[value];
  }
}

std::vector<VuldoIndexedVisualFrameV01> DecodeCfa(std::span<const std::uint8_t> bytes) {
  RequireData(bytes.size() >= static_cast<std::size_t>(CfaHeaderLength), "VISUAL_CFA_HEADER_TRUNCATED");
  const std::int32_t width = U16(bytes, 0);
  const std::int32_t height = U16(bytes, 2);
  const std::int64_t bytes_per_line = U16(bytes, 4);
  const std::int32_t x_offset = U16(bytes, 6);
  const std::int32_t y_offset = U16(bytes, 8);
  const std::int32_t bits_per_pixel = bytes[10];
  const std::int64_t frame_count = bytes[11];
  const std::size_t header_length = U16(bytes, 12);
  const std::int32_t pixels = CheckedPixels(width, height, "VISUAL_CFA_DIMENSIONS_INVALID");
  // A header length below the file size leaves at least one byte for the coded stream.
  RequireData(bytes_per_line != 0 && frame_count != 0 &&
                  header_length >= static_cast<std::size_t>(CfaHeaderLength) && header_length < bytes.size(),
              "VISUAL_CFA_HEADER_INVALID");
  // The table fills the space between the fixed header and the stream: a header length of 92 gives
  // 16 entries. Anything past 256 entries is skipped.
  const auto table =
      bytes.subspan(CfaHeaderLength, std::min<std::size_t>(256, header_length - CfaHeaderLength));

  // The largest product, 255 × 65535 × 65535, fits easily in 64 bits. The test after it makes the
  // cast to 32 bits below lossless.
  const std::int64_t expected = frame_count * bytes_per_line * height;
  Require(expected < (std::int64_t{1} << 31), ErrorKind::Overflow, "VISUAL_CFA_STREAM_LENGTH_OVERFLOW");
  VisualDecodeBudget budget;
  // The packed lines and the unpacked frames are both charged, since both are in memory at once.
  budget.Reserve(expected);
  budget.Reserve(frame_count * pixels);
  // Runs may cross line and frame borders, so the stream is expanded in one piece. A run that
  // passes the end is an error here, not cut.
  const std::vector<std::uint8_t> lines =
      DecodeRleExact(bytes.subspan(header_length), static_cast<std::int32_t>(expected), true);

  std::vector<VuldoIndexedVisualFrameV01> frames;
  frames.reserve(static_cast<std::size_t>(frame_count));
  const auto stream = std::span<const std::uint8_t>(lines);
  const std::size_t stride = static_cast<std::size_t>(bytes_per_line);
  for (std::int64_t f = 0; f < frame_count; ++f) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(pixels));
    for (std::int32_t r = 0; r < height; ++r) {
      const std::size_t line = static_cast<std::size_t>(f * height + r) * stride;
      UnpackCfaLine(stream.subspan(line, stride),
                    std::span(indices).subspan(static_cast<std::size_t>(r) * width, width), bits_per_pixel,
                    table);
    }
    frames.push_back(TransparentFrame(width, height, x_offset, y_offset, std::move(indices)));
  }
  return frames;
}

std::vector<VuldoIndexedVisualFrameV01> DecodeDfa(std::span<const std::uint8_t> bytes) {
  RequireData(bytes.size() >= static_cast<std::size_t>(DfaHeaderLength), "VISUAL_DFA_HEADER_TRUNCATED");
  const std::int32_t delta_count = U16(bytes, 0);
  // The offsets are signed here, unlike those of CIF and CFA.
  const std::int32_t x_offset = I16(bytes, 2);
  const std::int32_t y_offset = I16(bytes, 4);
  const std::int32_t width = U16(bytes, 6);
  const std::int32_t height = U16(bytes, 8);
  const std::size_t first_length = U16(bytes, 10);
  const std::int32_t pixels = CheckedPixels(width, height, "VISUAL_DFA_DIMENSIONS_INVALID");
  RequireData(first_length != 0 && DfaHeaderLength + first_length <= bytes.size(),
              "VISUAL_DFA_FIRST_FRAME_INVALID");

  VisualDecodeBudget budget;
  budget.Reserve(pixels);
  std::vector<VuldoIndexedVisualFrameV01> frames;
  // The first frame is complete in itself and is the base of all patches. A last run that is too
  // long is cut to the picture.
  frames.push_back(
      TransparentFrame(width, height, x_offset, y_offset,
                       DecodeRleExact(bytes.subspan(DfaHeaderLength, first_length), pixels, false)));
  std::size_t position = DfaHeaderLength + first_length;
  for (std::int32_t d = 0; d < delta_count; ++d) {
    // `position` never passes the file size, because each chunk end is checked before it is
    // stored, so the subtraction cannot wrap.
    RequireData(bytes.size() - position >= 4, "VISUAL_DFA_DELTA_HEADER_TRUNCATED");
    const std::size_t length = U16(bytes, position);
    const std::size_t patch_count = U16(bytes, position + 2);
    // The length counts from after its own field and so includes the patch count. At position 100
    // with length 8 the chunk ends at 110 and patches start at 104: room for one patch with 4
    // header bytes and 2 pixels.
    const std::size_t chunk_end = position + 2 + length;
    RequireData(length >= 2 && chunk_end <= bytes.size(), "VISUAL_DFA_DELTA_LENGTH_INVALID");

    budget.Reserve(pixels);
    // Pixels that no patch touches keep the previous frame's value. A delta without patches
    // repeats that frame.
    std::vector<std::uint8_t> indices(*frames.back().Indices);
    std::size_t p = position + 4;
    for (std::size_t k = 0; k < patch_count; ++k) {
      RequireData(p + 4 <= chunk_end, "VISUAL_DFA_PATCH_HEADER_TRUNCATED");
      const std::size_t destination = U16(bytes, p);
      const std::size_t count = U16(bytes, p + 2);
      // Both ends are checked before the copy: the target within the picture and the source within
      // this chunk. The destination counts pixels from the picture's start, so one patch may run
      // over several rows.
      RequireData(destination + count <= indices.size() && p + 4 + count <= chunk_end,
                  "VISUAL_DFA_PATCH_RANGE_INVALID");
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(p + 4), count,
                  indices.begin() + static_cast<std::ptrdiff_t>(destination));
      p += 4 + count;
    }
    // The patches must use up the chunk exactly; spare bytes are an error.
    RequireData(p == chunk_end, "VISUAL_DFA_DELTA_BOUNDARY_MISMATCH");
    frames.push_back(TransparentFrame(width, height, x_offset, y_offset, std::move(indices)));
    position = chunk_end;
  }
  RequireData(position == bytes.size(), "VISUAL_DFA_TRAILING_BYTES");
  return frames;
}

}  // namespace vuldo::VuldoRuntimeVisualCodecsV01
