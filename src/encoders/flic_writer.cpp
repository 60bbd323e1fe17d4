/*
 * Builds a FLIC animation in memory: header, optional prefix chunk and one frame chunk for each
 * frame, plus an optional ring frame. `WriteFlic` first checks the film, then walks the frames in
 * order, holding the previous frame's pixels and the palette in force, because delta and palette
 * chunks store only what differs from them. The chunk writers each return a payload, which
 * `FrameChunk` wraps with lengths and types. Payloads are built before their headers, since the
 * headers carry lengths and counts known only afterwards.
 */
#include "encoders/flic_writer.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "source/codecs/flic_format.h"

namespace vuldo {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A borrowed view of one frame: the pixels must outlive it and hold `Width` times `Height` bytes,
// row after row.
struct Canvas {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::span<const std::uint8_t> Pixels;

  std::span<const std::uint8_t> Row(std::int32_t y) const {
    return Pixels.subspan(static_cast<std::size_t>(y) * Width, Width);
  }
};

// The six-bit component that the reader scales up to `v`, if there is one.
std::optional<std::uint8_t> SixBitFor(std::uint8_t v) {
  for (std::uint32_t k = 0; k < 64; ++k) {
    // Integer division leaves gaps: 1 gives 4 and 2 gives 8, so 5 has no match. The results rise
    // with k, so at most one k fits.
    if (k * 255 / 63 == v) return static_cast<std::uint8_t>(k);
  }
  return std::nullopt;
}

// Packets of colours that differ from `before`: a skip from the end of the last packet, a count (0 meaning
// 256) and the components.
Bytes PaletteChunk(const Bytes& palette, const std::optional<Bytes>& before, FlicPaletteChunk kind) {
  ByteWriter packets;
  std::uint16_t count = 0;
  std::size_t next = 0;
  std::size_t i = 0;
  const auto changed = [&](std::size_t colour) {
    // Without an earlier palette each colour counts as changed, which gives a single packet of
    // 256. Both palettes must hold 768 bytes.
    return !before || !std::equal(palette.begin() + 3 * colour, palette.begin() + 3 * colour + 3,
                                  before->begin() + 3 * colour);
  };
  while (i < 256) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 256 && changed(end)) ++end;
    // Colours number 256, so a skip never passes 255.
    const std::size_t skip = i - next;
    // The skip counts from the end of the last packet, not from colour 0. If colours 5, 6 and 10
    // changed, the packets start with (5, 2) and (3, 1).
    packets.WriteU8(static_cast<std::uint8_t>(skip));
    packets.WriteU8(static_cast<std::uint8_t>(end - i == 256 ? 0 : end - i));
    for (std::size_t c = 3 * i; c < 3 * end; ++c) {
      // Dereferenced without a test: `RequireWritableFrame` has already refused a palette with a
      // component that six bits cannot give.
      packets.WriteU8(kind == FlicPaletteChunk::Color64 ? *SixBitFor(palette[c]) : palette[c]);
    }
    ++count;
    next = end;
    i = end;
  }
  ByteWriter out;
  out.WriteU16(count);
  out.WriteBytes(packets.Bytes());
  return std::move(out).Take();
}

// Packets of one line: repeats of 3 or more equal bytes, literals between them.
Bytes ByteRunChunk(const Canvas& canvas) {
  ByteWriter out;
  for (std::int32_t y = 0; y < canvas.Height; ++y) {
    const auto row = canvas.Row(y);
    ByteWriter packets;
    std::int32_t count = 0;
    std::size_t literal_start = 0;
    std::size_t x = 0;
    // Writes the literals still pending before `to`, in packets of at most 128, and moves
    // `literal_start` on.
    const auto flush = [&](std::size_t to) {
      while (literal_start < to) {
        const std::size_t n = std::min<std::size_t>(128, to - literal_start);
        // Here a negative count means literals and a positive one a repeat, the reverse of the
        // delta packets. The row 7 7 7 7 1 2 becomes (4, 7) and (-2, 1 2).
        packets.WriteI8(static_cast<std::int8_t>(-static_cast<std::int32_t>(n)));
        packets.WriteBytes(row.subspan(literal_start, n));
        literal_start += n;
        ++count;
      }
    };
    while (x < row.size()) {
      std::size_t run = 1;
      while (x + run < row.size() && run < 127 && row[x + run] == row[x]) ++run;
      if (run < 3) {
        x += run;
        continue;
      }
      flush(x);
      packets.WriteU8(static_cast<std::uint8_t>(run));
      packets.WriteU8(row[x]);
      ++count;
      x += run;
      literal_start = x;
    }
    flush(row.size());
    // The line's packet count is stored in one byte.
    RequireArgument(count <= 255, "film", "FLIC_LINE_TOO_BUSY");
    out.WriteU8(static_cast<std::uint8_t>(count));
    out.WriteBytes(packets.Bytes());
  }
  return std::move(out).Take();
}

// A packet's skip may pass 255 only through empty copies, which move the column on and write nothing.
void WriteSkip(ByteWriter& packets, std::int32_t& count, std::size_t& skip) {
  // A skip of 600 writes two empty packets and leaves 90 for the caller to store. They count as
  // packets too, so `count` must go up with them.
  while (skip > 255) {
    packets.WriteU8(255);
    packets.WriteU8(0);
    ++count;
    skip -= 255;
  }
}

// Changed runs of one line, in units of `unit` bytes (1 or 2), as (skip, count) packets; runs of equal units
// repeat.
std::int32_t DeltaPackets(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                          std::size_t unit, ByteWriter& packets) {
  std::int32_t count = 0;
  std::size_t x = 0;
  // The byte column where the reader stands after the last packet.
  std::size_t column = 0;
  const std::size_t units = after.size() / unit;
  const auto same = [&](std::size_t a, std::size_t b) {
    return std::equal(after.begin() + a * unit, after.begin() + a * unit + unit, after.begin() + b * unit);
  };
  const auto changed = [&](std::size_t u) {
    return !std::equal(after.begin() + u * unit, after.begin() + u * unit + unit, before.begin() + u * unit);
  };
  while (x < units) {
    if (!changed(x)) {
      ++x;
      continue;
    }
    // Measured in bytes even when the unit is a word, so it can be compared with `column`.
    std::size_t skip = x * unit - column;
    WriteSkip(packets, count, skip);
    // Looks only at equality within the new line, so a repeat may run over units that did not
    // change; writing them again gives the same pixels.
    std::size_t run = 1;
    while (x + run < units && run < 128 && same(x, x + run)) ++run;
    packets.WriteU8(static_cast<std::uint8_t>(skip));
    if (run >= 2) {
      packets.WriteI8(static_cast<std::int8_t>(-static_cast<std::int32_t>(run)));
      packets.WriteBytes(after.subspan(x * unit, unit));
    } else {
      // Literals stop at an unchanged unit, or before a pair of equal units so that the pair can
      // start a repeat. From a line of zeros to 0 0 5 6 6 6, in bytes, the packets are skip 2 with
      // literal 5, then skip 0 with three times 6.
      std::size_t end = x + 1;
      while (end < units && end - x < 127 && changed(end) && !(end + 1 < units && same(end, end + 1))) ++end;
      run = end - x;
      packets.WriteI8(static_cast<std::int8_t>(run));
      packets.WriteBytes(after.subspan(x * unit, run * unit));
    }
    ++count;
    x += run;
    column = x * unit;
  }
  return count;
}

Bytes LineDeltaChunk(const Canvas& before, const Canvas& after) {
  std::int32_t first = 0;
  while (first < after.Height && std::ranges::equal(before.Row(first), after.Row(first))) ++first;
  std::int32_t last = after.Height - 1;
  while (last >= first && std::ranges::equal(before.Row(last), after.Row(last))) --last;
  ByteWriter out;
  // Equal frames leave `first` at the height and `last` one below it; the chunk then holds zero
  // lines.
  if (first > last) {
    out.WriteU16(0);
    out.WriteU16(0);
    return std::move(out).Take();
  }
  out.WriteU16(static_cast<std::uint16_t>(first));
  out.WriteU16(static_cast<std::uint16_t>(last - first + 1));
  for (std::int32_t y = first; y <= last; ++y) {
    ByteWriter packets;
    const std::int32_t count = DeltaPackets(before.Row(y), after.Row(y), 1, packets);
    RequireArgument(count <= 255, "film", "FLIC_LINE_TOO_BUSY");
    out.WriteU8(static_cast<std::uint8_t>(count));
    out.WriteBytes(packets.Bytes());
  }
  return std::move(out).Take();
}

Bytes WordDeltaChunk(const Canvas& before, const Canvas& after) {
  const bool odd = after.Width % 2 != 0;
  // Packets work on whole words, so the last byte of an odd row is left out here and stored
  // separately.
  const std::size_t even_width = static_cast<std::size_t>(after.Width & ~1);
  ByteWriter lines;
  std::uint16_t line_count = 0;
  std::int32_t skipped = 0;
  for (std::int32_t y = 0; y < after.Height; ++y) {
    const auto was = before.Row(y);
    const auto now = after.Row(y);
    const bool last_changed = odd && was.back() != now.back();
    ByteWriter packets;
    const std::int32_t count = DeltaPackets(was.first(even_width), now.first(even_width), 2, packets);
    // An unchanged line only adds to the skip. Skips are written just before a changed line, so
    // unchanged lines at the bottom leave no trace.
    if (count == 0 && !last_changed) {
      ++skipped;
      continue;
    }
    // The top two bits tell a line's opening words apart: 00 is a packet count, 11 a negative skip
    // down to -0x4000, 10 the last byte of an odd row. A larger count would be read as one of the
    // others.
    RequireArgument(count <= 0x3FFF, "film", "FLIC_LINE_TOO_BUSY");
    while (skipped > 0) {
      const std::int32_t step = std::min(skipped, 0x4000);
      lines.WriteI16(static_cast<std::int16_t>(-step));
      skipped -= step;
    }
    // Goes before the packet count, which ends the line's opening words and is written even when
    // it is 0. A last byte of 0x2A is stored as 0x802A.
    if (last_changed) lines.WriteU16(static_cast<std::uint16_t>(0x8000 | now.back()));
    lines.WriteU16(static_cast<std::uint16_t>(count));
    lines.WriteBytes(packets.Bytes());
    ++line_count;
  }
  ByteWriter out;
  out.WriteU16(line_count);
  out.WriteBytes(lines.Bytes());
  return std::move(out).Take();
}

void WriteSubChunk(ByteWriter& out, std::uint16_t type, std::span<const std::uint8_t> payload) {
  // The length includes the sub-chunk's own header, so an empty payload still has a nonzero
  // length.
  out.WriteU32(static_cast<std::uint32_t>(flic::ChunkHeaderLength + payload.size()));
  out.WriteU16(type);
  out.WriteBytes(payload);
}

// The list may be empty: an unchanged frame with no new palette becomes a bare frame header.
Bytes FrameChunk(const std::vector<std::pair<std::uint16_t, Bytes>>& sub_chunks) {
  ByteWriter body;
  for (const auto& [type, payload] : sub_chunks) WriteSubChunk(body, type, payload);
  ByteWriter out;
  out.WriteU32(static_cast<std::uint32_t>(flic::FrameHeaderLength + body.Size()));
  out.WriteU16(flic::FrameChunk);
  out.WriteU16(static_cast<std::uint16_t>(sub_chunks.size()));
  while (out.Size() < static_cast<std::size_t>(flic::FrameHeaderLength)) out.WriteU8(0);
  out.WriteBytes(body.Bytes());
  return std::move(out).Take();
}

// Holds the checks that need one frame alone. The size comes first in importance: the canvases
// index the pixels by width and height without testing again.
void RequireWritableFrame(const FlicFilmToWrite& film, const FlicFrameToWrite& frame) {
  RequireArgument(frame.Indices.size() == static_cast<std::size_t>(film.Width) * film.Height, "film",
                  "FLIC_FRAME_SIZE_INVALID");
  // A black chunk carries no pixels, so other values would be lost silently.
  if (frame.Pixels == FlicPixelChunk::Black) {
    RequireArgument(std::ranges::all_of(frame.Indices, [](std::uint8_t v) { return v == 0; }), "film",
                    "FLIC_BLACK_FRAME_NOT_BLACK");
  }
  if (!frame.Palette) return;
  RequireArgument(frame.Palette->size() == flic::PaletteBytes, "film", "FLIC_PALETTE_LENGTH_INVALID");
  if (frame.PaletteChunk == FlicPaletteChunk::Color64) {
    RequireArgument(
        std::ranges::all_of(*frame.Palette, [](std::uint8_t v) { return SixBitFor(v).has_value(); }), "film",
        "FLIC_PALETTE_NOT_SIX_BIT");
  }
}

}  // namespace

std::vector<std::uint8_t> WriteFlic(const FlicFilmToWrite& film) {
  RequireArgument(film.Width >= 1 && film.Width <= 4096 && film.Height >= 1 && film.Height <= 4096, "film",
                  "FLIC_DIMENSIONS_INVALID");
  RequireArgument(film.Magic == flic::MagicFlc || film.Magic == flic::MagicFli, "film", "FLIC_MAGIC_INVALID");
  RequireArgument(!film.Frames.empty() && film.Frames.size() <= 0xFFFF, "film", "FLIC_FRAME_COUNT_INVALID");
  RequireArgument(film.Frames[0].Palette.has_value(), "film", "FLIC_FIRST_PALETTE_MISSING");
  for (const FlicFrameToWrite& frame : film.Frames) RequireWritableFrame(film, frame);

  // A copy, so that the ring frame can be appended. `previous_pixels` will point into this vector,
  // which must therefore not grow once the loop below has begun.
  std::vector<FlicFrameToWrite> frames = film.Frames;
  if (film.RingFrame) {
    // Repeats the first frame after the last, with its pixels stored in full so that they do not
    // depend on the frame before. It keeps the first palette, which is written again only if a
    // later frame changed it.
    FlicFrameToWrite ring = frames.front();
    ring.Pixels = FlicPixelChunk::ByteRun;
    ring.PostageStamp = false;
    frames.push_back(std::move(ring));
  }

  ByteWriter chunks;
  if (film.PrefixChunk) {
    chunks.WriteU32(flic::ChunkHeaderLength);
    chunks.WriteU16(flic::PrefixChunk);
  }
  const Bytes black(static_cast<std::size_t>(film.Width) * film.Height, 0);
  // The first frame is compared with black, so it too may be a delta.
  const Bytes* previous_pixels = &black;
  std::optional<Bytes> palette_in_force;
  for (const FlicFrameToWrite& frame : frames) {
    std::vector<std::pair<std::uint16_t, Bytes>> sub_chunks;
    // Repeating the palette in force writes nothing. A new one goes ahead of the pixels and is
    // coded against the old, which is replaced only afterwards.
    if (frame.Palette && frame.Palette != palette_in_force) {
      const std::uint16_t type =
          frame.PaletteChunk == FlicPaletteChunk::Color64 ? flic::Color64 : flic::Color256;
      sub_chunks.emplace_back(type, PaletteChunk(*frame.Palette, palette_in_force, frame.PaletteChunk));
      palette_in_force = frame.Palette;
    }
    const Canvas before{film.Width, film.Height, *previous_pixels};
    const Canvas after{film.Width, film.Height, frame.Indices};
    switch (frame.Pixels) {
      case FlicPixelChunk::ByteRun:
        sub_chunks.emplace_back(flic::ByteRun, ByteRunChunk(after));
        break;
      case FlicPixelChunk::Copy:
        sub_chunks.emplace_back(flic::Copy, frame.Indices);
        break;
      case FlicPixelChunk::LineDelta:
        sub_chunks.emplace_back(flic::DeltaLines, LineDeltaChunk(before, after));
        break;
      case FlicPixelChunk::WordDelta:
        sub_chunks.emplace_back(flic::DeltaWords, WordDeltaChunk(before, after));
        break;
      case FlicPixelChunk::Black:
        sub_chunks.emplace_back(flic::Black, Bytes{});
        break;
      case FlicPixelChunk::Unchanged:
        // Checked here rather than up front, because it needs the previous frame.
        RequireArgument(frame.Indices == *previous_pixels, "film", "FLIC_UNCHANGED_FRAME_CHANGED");
        break;
    }
    if (frame.PostageStamp) sub_chunks.emplace_back(flic::PostageStamp, Bytes{0, 0, 0, 0});
    chunks.WriteBytes(FrameChunk(sub_chunks));
    previous_pixels = &frame.Indices;
  }

  const std::size_t file_size = flic::HeaderLength + chunks.Size();
  RequireArgument(file_size < 0x80000000u, "film", "FLIC_TOO_LARGE");
  ByteWriter out(file_size);
  out.WriteU32(static_cast<std::uint32_t>(file_size));
  out.WriteU16(film.Magic);
  // Counts the film's own frames; the ring frame is not included.
  out.WriteU16(static_cast<std::uint16_t>(film.Frames.size()));
  out.WriteU16(static_cast<std::uint16_t>(film.Width));
  out.WriteU16(static_cast<std::uint16_t>(film.Height));
  out.WriteU16(8);
  out.WriteU16(0);
  out.WriteU32(film.Speed);
  while (out.Size() < static_cast<std::size_t>(flic::HeaderLength)) out.WriteU8(0);
  out.WriteBytes(chunks.Bytes());
  return std::move(out).Take();
}

}  // namespace vuldo
