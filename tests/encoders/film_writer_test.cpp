/*
 * Writes films with the FLIC writer and decodes each by two routes, one giving indexed frames with
 * palettes and one giving RGBA frames. Both results are compared with the source frames, so an
 * error in either decoder or in the writer shows as a mismatch. The helpers build patterned pixels
 * and palettes, and one film that uses each pixel chunk kind under test. The last test covers cels
 * and the films the writer must refuse.
 */
#include "encoders/flic_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "source/codecs/cinematic_family.h"
#include "source/codecs/visual_codecs.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoRuntimeVisualCodecsV01;
using Bytes = std::vector<std::uint8_t>;

// With six-bit values, each entry is one of 64 levels spread over 0 to 255 by v * 255 / 63,
// rounded down: 1 gives 4, 37 gives 149 and 63 gives 255. The other form yields bytes between
// those levels, which a Color64 chunk cannot carry.
Bytes Palette(std::uint32_t seed, bool six_bit_values) {
  Bytes palette(768);
  for (std::size_t k = 0; k < palette.size(); ++k) {
    const std::uint32_t v = (static_cast<std::uint32_t>(k) * 37 + seed * 11) % 64;
    palette[k] = static_cast<std::uint8_t>(six_bit_values ? v * 255 / 63 : (k * 5 + seed) % 256);
  }
  return palette;
}

// A drifting pattern: each frame moves a few blocks, so deltas stay small.
Bytes Pixels(std::int32_t width, std::int32_t height, std::int32_t step) {
  Bytes pixels(static_cast<std::size_t>(width * height));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // The blocks are five columns wide and move three to the left per step. In row 0 a block
      // covers columns 15 to 19 at step 0 and 12 to 16 at step 1. Its value rises from 200 to 201
      // as well, so pixels covered in both frames still change.
      const bool block = ((x + step * 3) / 5 + y / 4) % 3 == 0;
      pixels[static_cast<std::size_t>(y * width + x)] =
          static_cast<std::uint8_t>(block ? 200 + step : (x * y) % 7);
    }
  }
  return pixels;
}

// The order of kinds matters: the first frame is coded whole, since a delta needs a frame before
// it, and Unchanged needs one to repeat.
FlicFilmToWrite EveryChunkFilm(std::int32_t width, std::int32_t height) {
  FlicFilmToWrite film{width, height};
  film.PrefixChunk = true;
  film.RingFrame = true;
  const FlicPixelChunk kinds[] = {
      FlicPixelChunk::ByteRun,   FlicPixelChunk::LineDelta, FlicPixelChunk::WordDelta,
      FlicPixelChunk::Copy,      FlicPixelChunk::WordDelta, FlicPixelChunk::LineDelta,
      FlicPixelChunk::Unchanged, FlicPixelChunk::Black,     FlicPixelChunk::ByteRun};
  for (std::int32_t step = 0; step < 9; ++step) {
    FlicFrameToWrite frame;
    frame.Pixels = kinds[step];
    // Two kinds dictate their pixels. Black must be all zero, or the writer refuses it, and
    // Unchanged must equal the frame before it.
    frame.Indices = kinds[step] == FlicPixelChunk::Black ? Bytes(static_cast<std::size_t>(width * height), 0)
                    : kinds[step] == FlicPixelChunk::Unchanged ? film.Frames.back().Indices
                                                               : Pixels(width, height, step);
    if (step == 0) frame.Palette = Palette(0, false);
    if (step == 4) {
      frame.Palette = Palette(4, true);
      frame.PaletteChunk = FlicPaletteChunk::Color64;
    }
    // Flips one byte of the palette before it, the first component of colour 100 (300 / 3). A
    // palette update that loses a single colour would show here.
    if (step == 5) {
      frame.Palette = *film.Frames[4].Palette;
      (*frame.Palette)[300] ^= 0xFF;
    }
    frame.PostageStamp = step == 2;
    film.Frames.push_back(std::move(frame));
  }
  return film;
}

// Index i takes the three bytes from 3 * i, so index 200 reads bytes 600 to 602. Alpha is 255
// throughout.
Bytes ExpectedRgba(const Bytes& indices, const Bytes& palette) {
  Bytes rgba;
  for (const std::uint8_t i : indices)
    rgba.insert(rgba.end(), {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 255});
  return rgba;
}

TEST(FilmWriter, EveryChunkTypeGivesTheSamePixelsByBothPaths) {
  // The odd width 33 leaves a last column without a partner when pixels are coded in pairs, and
  // width 1 has no full pair at all.
  for (const auto& [width, height] : {std::pair{64, 40}, std::pair{33, 7}, std::pair{1, 3}}) {
    SCOPED_TRACE(width);
    const FlicFilmToWrite film = EveryChunkFilm(width, height);
    const Bytes bytes = WriteFlic(film);
    const auto indexed = Decode("INTRO.FLC", bytes);
    // The ring frame counts as a frame here, hence one more than was given.
    ASSERT_EQ(indexed.Frames->size(), film.Frames.size() + 1);

    const auto direct = DecodeDirectFlicFamilyV07(bytes, static_cast<std::int32_t>(film.Frames.size() + 1),
                                                  DirectCinematicOwnedBufferLimitV07, {});
    Bytes rgba(static_cast<std::size_t>(direct->BytesPerFrame()));
    // Kept outside the loop because a frame without a palette of its own goes on using the last
    // one set.
    Bytes palette;
    for (std::size_t f = 0; f <= film.Frames.size(); ++f) {
      SCOPED_TRACE(f);
      // The extra last frame is the ring frame, which must lead back to the first: at f = 9 both
      // pixels and palette are those of frame 0.
      const FlicFrameToWrite& source = f < film.Frames.size() ? film.Frames[f] : film.Frames.front();
      if (source.Palette) palette = *source.Palette;
      const auto& frame = (*indexed.Frames)[f];
      EXPECT_EQ(*frame.Indices, source.Indices);
      EXPECT_EQ(*frame.PaletteRgb, palette);
      direct->CopyPhysicalFrameRgba(static_cast<std::int32_t>(f), rgba);
      EXPECT_EQ(rgba, ExpectedRgba(source.Indices, palette));
    }
  }
}

TEST(FilmWriter, CarriesLongSkipsOnThroughEmptyPackets) {
  // On a 320-wide canvas a lone change at column 301 lies past the 255 that one packet's skip can hold.
  for (const FlicPixelChunk delta : {FlicPixelChunk::LineDelta, FlicPixelChunk::WordDelta}) {
    FlicFilmToWrite film{320, 2};
    film.Frames.push_back({Bytes(640, 1), Palette(2, false)});
    Bytes changed(640, 1);
    // This is row 1, column 301. Reaching it takes more than one skip, such as 255 + 46, and row 0
    // has no change at all.
    changed[320 + 301] = 9;
    film.Frames.push_back({changed, std::nullopt, delta});
    const Bytes bytes = WriteFlic(film);
    const auto indexed = Decode("WIDE.FLC", bytes);
    EXPECT_EQ(*(*indexed.Frames)[1].Indices, changed);
    const auto direct = DecodeDirectFlicFamilyV07(bytes, 2, DirectCinematicOwnedBufferLimitV07, {});
    Bytes rgba(static_cast<std::size_t>(direct->BytesPerFrame()));
    direct->CopyPhysicalFrameRgba(1, rgba);
    EXPECT_EQ(rgba, ExpectedRgba(changed, *film.Frames[0].Palette));
  }
}

TEST(FilmWriter, WritesCelsAndRefusesWhatFilmsCannotHold) {
  FlicFilmToWrite cel{4, 2};
  cel.Magic = 0xAF11;
  cel.Frames.push_back({Bytes(8, 3), Palette(1, false)});
  const auto source = Decode("A.CEL", WriteFlic(cel));
  EXPECT_EQ(source.Format, "CEL");
  EXPECT_EQ(*source.Frames->front().Indices, Bytes(8, 3));

  FlicFilmToWrite no_palette{4, 2};
  no_palette.Frames.push_back({Bytes(8, 3)});
  EXPECT_VULDO_ERROR(WriteFlic(no_palette), ErrorKind::Argument, "FLIC_FIRST_PALETTE_MISSING");
  FlicFilmToWrite not_six_bit = cel;
  not_six_bit.Frames[0].PaletteChunk = FlicPaletteChunk::Color64;
  (*not_six_bit.Frames[0].Palette)[0] = 1;
  EXPECT_VULDO_ERROR(WriteFlic(not_six_bit), ErrorKind::Argument, "FLIC_PALETTE_NOT_SIX_BIT");
  FlicFilmToWrite not_black = cel;
  not_black.Frames[0].Pixels = FlicPixelChunk::Black;
  EXPECT_VULDO_ERROR(WriteFlic(not_black), ErrorKind::Argument, "FLIC_BLACK_FRAME_NOT_BLACK");
}

}  // namespace
}  // namespace vuldo
