#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "sample/generator.h"
#include "source/codecs/cinematic_family.h"
#include "source/codecs/visual_codecs.h"

namespace vuldo {
namespace {

namespace codecs = VuldoRuntimeVisualCodecsV01;

bool IsFilm(std::string_view name) { return name.size() > 4 && name.substr(name.size() - 4) == ".FLC"; }

// A film is read two ways, to indices and palettes and straight to RGBA: every film of the world must look
// the same both ways, frame by frame.
TEST(SampleFilms, EveryFilmGivesTheSamePixelsByBothPaths) {
  const SampleFileSet files = GenerateSampleWorld(1);
  std::int32_t films = 0;
  for (const SampleFile& file : files.Files()) {
    if (!IsFilm(file.Name)) continue;
    SCOPED_TRACE(file.Name);
    const auto indexed = codecs::Decode(file.Name, file.Bytes);
    const auto& frames = *indexed.Frames;
    // The RGBA path holds every frame at once within its owned-byte limit, which the longest films pass.
    const std::int64_t rgba_bytes =
        static_cast<std::int64_t>(frames.size()) * frames[0].Width * frames[0].Height * 4;
    if (rgba_bytes > codecs::DirectCinematicOwnedBufferLimitV07 / 2) continue;
    ++films;
    const auto direct = codecs::DecodeDirectFlicFamilyV07(
        file.Bytes, static_cast<std::int32_t>(frames.size()), codecs::DirectCinematicOwnedBufferLimitV07, {});
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(direct->BytesPerFrame()));
    for (std::size_t f = 0; f < frames.size(); ++f) {
      direct->CopyPhysicalFrameRgba(static_cast<std::int32_t>(f), rgba);
      const auto& indices = *frames[f].Indices;
      const auto& palette = *frames[f].PaletteRgb;
      std::size_t mismatches = 0;
      std::size_t first = indices.size();
      for (std::size_t i = 0; i < indices.size(); ++i) {
        const std::size_t colour = 3 * static_cast<std::size_t>(indices[i]);
        if (rgba[4 * i] != palette[colour] || rgba[4 * i + 1] != palette[colour + 1] ||
            rgba[4 * i + 2] != palette[colour + 2] || rgba[4 * i + 3] != 255) {
          if (mismatches++ == 0) first = i;
        }
      }
      ASSERT_EQ(mismatches, 0u) << "frame " << f << ", first at pixel " << first << " of index "
                                << static_cast<int>(indices[first]) << ": red "
                                << static_cast<int>(rgba[4 * first]) << " against "
                                << static_cast<int>(palette[3 * indices[first]]);
    }
  }
  EXPECT_GT(films, 0);
}

}  // namespace
}  // namespace vuldo
