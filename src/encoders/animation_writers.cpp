/*
 * Turns indexed pictures into the bytes of three animation layouts. CIF frames are independent,
 * each with its own header, while CFA and DFA first check that all frames share the shape of frame
 * 0, because their single header describes every frame. CFA maps indices to table positions, packs
 * the rows and compresses them as one stream; DFA stores frame 0 whole and then compares each
 * frame with the one before it. Sizes and counts are checked before they are narrowed to their
 * fields, so an oversized value is refused instead of being cut.
 */
#include "encoders/animation_writers.h"

#include <algorithm>
#include <array>

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "encoders/compression.h"
#include "source/codecs/animations.h"

namespace vuldo {

namespace {

// The limit depends on how the caller stores the count: CFA has one byte, so 255, while DFA stores
// the count less one in 16 bits, so 65,536. The test for no frames comes first because `frames[0]`
// is read below.
void RequireSameShape(std::span<const IndexedPictureToWrite> frames, std::size_t max_frames) {
  RequireArgument(!frames.empty() && frames.size() <= max_frames, "frames", "ANIMATION_FRAME_COUNT_INVALID");
  for (const IndexedPictureToWrite& frame : frames) {
    RequireWritablePicture(frame);
    RequireArgument(frame.Width == frames[0].Width && frame.Height == frames[0].Height &&
                        frame.XOffset == frames[0].XOffset && frame.YOffset == frames[0].YOffset,
                    "frames", "ANIMATION_FRAME_SHAPE_MISMATCH");
  }
}

// The bytes of one packed line, most significant bit first.
void PackLine(std::span<const std::uint8_t> values, std::int32_t bits, std::size_t stride,
              std::vector<std::uint8_t>& out) {
  // The line is appended as zeros and only set bits are written, so unused bits at the end stay 0.
  // The stride must have room for all the values. At 2 bits, the values 1, 2, 3 are 01 10 11 and
  // give the byte 0x6C.
  const std::size_t start = out.size();
  out.resize(start + stride, 0);
  std::size_t bit = 0;
  for (const std::uint8_t value : values) {
    for (std::int32_t k = bits - 1; k >= 0; --k, ++bit) {
      if ((value >> k) & 1) out[start + bit / 8] |= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    }
  }
}

// One DFA delta: runs of changed bytes, a gap of fewer than 4 unchanged bytes joined to the run, since a new
// patch costs 4.
std::vector<std::uint8_t> WriteDelta(std::span<const std::uint8_t> before,
                                     std::span<const std::uint8_t> after) {
  ByteWriter patches;
  std::uint16_t count = 0;
  std::size_t i = 0;
  while (i < after.size()) {
    if (before[i] == after[i]) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    std::size_t last_changed = i;
    // Looks up to 4 bytes past the last change. Changes at 10 and 14 become one patch of 5 bytes,
    // costing 9 with its header instead of 10; changes at 10 and 15 stay two patches. The last
    // condition keeps a length within 16 bits, and a longer run goes on in a new patch.
    while (end < after.size() && end - last_changed < 5 && end - i < 0xFFFF) {
      if (before[end] != after[end]) last_changed = end;
      ++end;
    }
    const std::size_t length = last_changed + 1 - i;
    // Only the start of a patch has to fit 16 bits, so a patch may run past offset 0xFFFF.
    RequireArgument(i <= 0xFFFF && count < 0xFFFF, "frames", "DFA_PATCH_OUT_OF_RANGE");
    patches.WriteU16(static_cast<std::uint16_t>(i));
    patches.WriteU16(static_cast<std::uint16_t>(length));
    patches.WriteBytes(after.subspan(i, length));
    ++count;
    i = last_changed + 1;
  }
  RequireArgument(patches.Size() + 2 <= 0xFFFF, "frames", "DFA_DELTA_TOO_LARGE");
  ByteWriter chunk;
  // The size counts the 2-byte patch count but not itself. Two identical frames give a chunk with
  // size 2 and count 0.
  chunk.WriteU16(static_cast<std::uint16_t>(patches.Size() + 2));
  chunk.WriteU16(count);
  chunk.WriteBytes(patches.Bytes());
  return std::move(chunk).Take();
}

}  // namespace

std::vector<std::uint8_t> WriteCif(std::span<const IndexedPictureToWrite> frames, std::int32_t compression) {
  // The layout stores no frame count, so only an empty list is refused and there is no upper
  // limit.
  RequireArgument(!frames.empty(), "frames", "ANIMATION_FRAME_COUNT_INVALID");
  ByteWriter out;
  for (const IndexedPictureToWrite& frame : frames) {
    RequireWritablePicture(frame);
    const std::vector<std::uint8_t> payload = WriteCompressedPayload(compression, frame.Indices);
    RequireArgument(payload.size() <= 0xFFFF, "frames", "CIF_PAYLOAD_TOO_LARGE");
    for (const std::int32_t field : {frame.XOffset, frame.YOffset, frame.Width, frame.Height, compression,
                                     static_cast<std::int32_t>(payload.size())}) {
      out.WriteU16(static_cast<std::uint16_t>(field));
    }
    out.WriteBytes(payload);
  }
  return std::move(out).Take();
}

std::vector<std::uint8_t> WriteCfa(std::span<const IndexedPictureToWrite> frames,
                                   std::int32_t bits_per_pixel) {
  RequireSameShape(frames, 255);
  RequireArgument(bits_per_pixel >= 1 && bits_per_pixel <= 8, "bits_per_pixel", "CFA_BITS_PER_PIXEL_INVALID");
  const IndexedPictureToWrite& first = frames[0];

  std::vector<std::uint8_t> table;
  // Maps a picture index to its place in the table, with -1 for an index not met yet. The indices
  // 7, 3, 7, 9 make the table 7, 3, 9, and 9 is then packed as 2.
  std::array<std::int32_t, 256> packed_value;
  packed_value.fill(-1);
  if (bits_per_pixel < 8) {
    for (const IndexedPictureToWrite& frame : frames) {
      for (const std::uint8_t index : frame.Indices) {
        if (packed_value[index] >= 0) continue;
        packed_value[index] = static_cast<std::int32_t>(table.size());
        table.push_back(index);
      }
    }
    // A table position that needs more than `bits_per_pixel` bits would lose its high bits in
    // `PackLine`.
    RequireArgument(table.size() <= (std::size_t{1} << bits_per_pixel), "frames", "CFA_TOO_MANY_COLOURS");
  }
  // Rounds each row up to whole bytes: 10 pixels at 3 bits are 30 bits, so 4 bytes.
  const std::size_t stride = (static_cast<std::size_t>(first.Width) * bits_per_pixel + 7) / 8;
  RequireArgument(stride <= 0xFFFF, "frames", "CFA_LINE_TOO_LONG");

  std::vector<std::uint8_t> lines;
  std::vector<std::uint8_t> values(static_cast<std::size_t>(first.Width));
  for (const IndexedPictureToWrite& frame : frames) {
    for (std::int32_t r = 0; r < first.Height; ++r) {
      const auto row =
          std::span(frame.Indices).subspan(static_cast<std::size_t>(r) * first.Width, first.Width);
      // At 8 bits the stride equals the width and the table is empty, so the indices are stored as
      // they are.
      if (bits_per_pixel == 8) {
        lines.insert(lines.end(), row.begin(), row.end());
        continue;
      }
      std::transform(row.begin(), row.end(), values.begin(),
                     [&](std::uint8_t index) { return static_cast<std::uint8_t>(packed_value[index]); });
      PackLine(values, bits_per_pixel, stride, lines);
    }
  }

  ByteWriter out;
  for (const std::int32_t field :
       {first.Width, first.Height, static_cast<std::int32_t>(stride), first.XOffset, first.YOffset}) {
    out.WriteU16(static_cast<std::uint16_t>(field));
  }
  out.WriteU8(static_cast<std::uint8_t>(bits_per_pixel));
  out.WriteU8(static_cast<std::uint8_t>(frames.size()));
  // The distance from the start of the file to the compressed lines, which follow the header and
  // the table.
  out.WriteU16(static_cast<std::uint16_t>(VuldoRuntimeVisualCodecsV01::CfaHeaderLength + table.size()));
  while (out.Size() < static_cast<std::size_t>(VuldoRuntimeVisualCodecsV01::CfaHeaderLength)) out.WriteU8(0);
  out.WriteBytes(table);
  out.WriteBytes(WriteType02(lines));
  return std::move(out).Take();
}

std::vector<std::uint8_t> WriteDfa(std::span<const IndexedPictureToWrite> frames) {
  RequireSameShape(frames, 0x10000);
  const IndexedPictureToWrite& first = frames[0];
  // A larger offset would turn negative when read back as a signed 16-bit number.
  RequireArgument(first.XOffset <= 0x7FFF && first.YOffset <= 0x7FFF, "frames", "DFA_OFFSET_INVALID");
  const std::vector<std::uint8_t> first_frame = WriteType02(first.Indices);
  RequireArgument(first_frame.size() <= 0xFFFF, "frames", "DFA_FIRST_FRAME_TOO_LARGE");

  ByteWriter out;
  // The first field counts the deltas that follow, not the frames, so a single picture stores 0.
  for (const std::int32_t field :
       {static_cast<std::int32_t>(frames.size() - 1), first.XOffset, first.YOffset, first.Width, first.Height,
        static_cast<std::int32_t>(first_frame.size())}) {
    out.WriteU16(static_cast<std::uint16_t>(field));
  }
  out.WriteBytes(first_frame);
  // Each delta builds on the frame just before it, so the chunks only make sense when applied in
  // order from frame 0.
  for (std::size_t k = 1; k < frames.size(); ++k)
    out.WriteBytes(WriteDelta(frames[k - 1].Indices, frames[k].Indices));
  return std::move(out).Take();
}

}  // namespace vuldo
