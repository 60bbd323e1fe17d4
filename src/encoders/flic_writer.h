// Writes films (FLC) and CEL files that both film paths read alike.
//
// The first frame must set all 256 colours, since the indexed path starts from a black palette and the direct
// path from a grey one. Each frame chooses how its pixels are stored; the deltas are worked out against the
// frame before. Copy chunks are exactly the canvas, byte-run lines carry exact packet counts, and the chunks
// end at the header's file size. Refusals are argument errors; the same film gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vuldo {

enum class FlicPixelChunk : std::uint8_t {
  ByteRun,    // type 15: the whole frame, run-length coded line by line
  Copy,       // type 16: the whole frame as it stands
  LineDelta,  // type 12: changed lines against the frame before
  WordDelta,  // type 7: changed pixel pairs against the frame before
  Black,      // type 13: every pixel 0
  Unchanged,  // no pixel chunk
};

enum class FlicPaletteChunk : std::uint8_t {
  Color256,  // type 4: components 0 to 255
  Color64,  // type 11: components 0 to 63, scaled up by the reader; only values it can give back are accepted
};

struct FlicFrameToWrite {
  std::vector<std::uint8_t> Indices;
  // 768 components (red, green, blue) from 0 to 255, in force from this frame; only the colours that change
  // are written.
  std::optional<std::vector<std::uint8_t>> Palette;
  FlicPixelChunk Pixels = FlicPixelChunk::ByteRun;
  FlicPaletteChunk PaletteChunk = FlicPaletteChunk::Color256;
  // Adds a postage-stamp chunk, which readers pass over.
  bool PostageStamp = false;
};

struct FlicFilmToWrite {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint16_t Magic = 0xAF12;
  // The delay between frames: milliseconds in a FLC film, seventieths of a second in a FLI film.
  std::uint32_t Speed = 0;
  // A prefix chunk before the first frame.
  bool PrefixChunk = false;
  // Appends the ring frame, which turns the last frame back into the first; the header counts the frames
  // without it.
  bool RingFrame = false;
  std::vector<FlicFrameToWrite> Frames;
};

std::vector<std::uint8_t> WriteFlic(const FlicFilmToWrite& film);

}  // namespace vuldo
