// The stand-in painter: a framed box in a few indexes at the entry's true size and frame count, for a file
// that has no painter of its own yet.

#include <algorithm>

#include "sample/pictures/master_palette.h"
#include "sample/pictures/picture_catalog.h"

namespace vuldo {
namespace {

IndexedPictureToWrite Box(std::int32_t width, std::int32_t height, std::uint8_t fill, std::uint8_t edge) {
  IndexedPictureToWrite frame{.Width = width, .Height = height};
  frame.Indices.assign(static_cast<std::size_t>(width * height), fill);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) frame.Indices[y * width + x] = edge;
    }
  }
  return frame;
}

std::vector<std::uint8_t> GreyPalette(std::int32_t top) {
  std::vector<std::uint8_t> palette(768);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i / 3 * top / 255);
  return palette;
}

}  // namespace

SamplePainting PaintStandIn(SamplePaintInput& input) {
  const SamplePictureEntry& entry = input.Entry;
  SamplePainting painting;
  const std::int32_t frames = entry.Kind == SamplePictureKind::Flc ? entry.Frames - 1 : entry.Frames;
  for (std::int32_t i = 0; i < frames; ++i) {
    painting.Frames.push_back(Box(entry.Width, entry.Height, static_cast<std::uint8_t>(20 + i % 8), 30));
  }
  // A picture that carries its own palette carries the master one, so that what the game draws through it
  // (the creation pop-ups remapped onto it, the automap's title and cells) keeps its colours.
  if (entry.EmbeddedPalette) {
    const auto& master = SampleMasterPalette();
    painting.SixBitPalette = std::vector<std::uint8_t>(master.begin(), master.end());
  }
  if (entry.Kind == SamplePictureKind::Flc) {
    painting.FilmPalettes.resize(painting.Frames.size());
    painting.FilmPalettes.front() = GreyPalette(255);
  }
  return painting;
}

}  // namespace vuldo
