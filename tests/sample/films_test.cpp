#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <string_view>
#include <vector>

#include "sample/generator.h"
#include "sample/pictures/master_palette.h"
#include "sample/pictures/opening.h"
#include "sample/pictures/picture_catalog.h"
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

// The scroll film ends on the blank open page, and the pages of history and the story's slides are written
// on that page: each differs from the film's last frame only on the paper between its margins, and in the
// line under the scroll that tells which keys turn the page.
TEST(SampleFilms, TheScrollOpensOntoThePageThatTheHistoryAndTheStoryAreWrittenOn) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const auto paint = [&](std::string_view name) {
    const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
    EXPECT_NE(entry, nullptr) << name;
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    return entry->Painter(input);
  };
  const SamplePainting film = paint("SCROLL.FLC");
  ASSERT_EQ(film.Frames.size(), 50u);
  const IndexedPictureToWrite& open = film.Frames.back();
  const std::int32_t left = ScrollTextLeft - 6;
  const std::int32_t right = ScrollTextRight + 6;
  std::vector<std::string> pages = {"SCROLL01.IMG", "SCROLL02.IMG", "SCROLL03.IMG"};
  for (int slide = 1; slide <= 9; ++slide) pages.push_back("INTRO0" + std::to_string(slide) + ".IMG");
  for (const std::string& name : pages) {
    SCOPED_TRACE(name);
    const IndexedPictureToWrite page = paint(name).Frames.at(0);
    ASSERT_EQ(page.Indices.size(), open.Indices.size());
    std::size_t written = 0;
    std::size_t keys = 0;
    std::size_t astray = 0;
    for (std::int32_t y = 0; y < 200; ++y) {
      for (std::int32_t x = 0; x < 320; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * 320 + x);
        if (page.Indices[i] == open.Indices[i]) continue;
        const bool on_paper = x >= left && x < right && y >= ScrollSheetTop && y < ScrollSheetBottom;
        const bool on_keys_line = y >= PageKeysTop && y < PageKeysTop + 10;
        ++(on_paper ? written : on_keys_line ? keys : astray);
      }
    }
    EXPECT_GT(written, 500u);
    // Every letter of the line leaves a few pixels.
    EXPECT_GT(keys, 3 * PageKeysText.size());
    EXPECT_EQ(astray, 0u);
  }
}

// The opening's first film and the vision tell the key that skips them on every frame, as the written pages
// do: the film on the fields under the city's wall, the vision above the face, clear of the band of words
// from row 167.
TEST(SampleFilms, TheOpeningsFirstFilmAndTheVisionTellTheKeyThatSkipsThem) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const std::uint8_t ink = RampIndex(SampleRamp::Parchment, 9);
  const struct {
    std::string_view Name;
    std::int32_t Top;
  } films[] = {{"INTRO.FLC", 186}, {"VISION.FLC", 4}, {"KESSOK.FLC", -1}};
  for (const auto& film : films) {
    SCOPED_TRACE(film.Name);
    const SamplePictureEntry* entry = FindSamplePicture(catalog, film.Name);
    ASSERT_NE(entry, nullptr);
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const SamplePainting painting = entry->Painter(input);
    for (const IndexedPictureToWrite& frame : painting.Frames) {
      // The line's light letters, in the rows that it takes or, for a film without one, anywhere.
      const std::int32_t from = film.Top >= 0 ? film.Top : 0;
      const std::int32_t to = film.Top >= 0 ? film.Top + 10 : 200;
      std::size_t letters = 0;
      for (std::int32_t y = from; y < to; ++y)
        for (std::int32_t x = 0; x < 320; ++x)
          letters += frame.Indices[static_cast<std::size_t>(y * 320 + x)] == ink;
      if (film.Top >= 0)
        EXPECT_GT(letters, 3 * FilmKeysText.size());
      else
        EXPECT_EQ(letters, 0u);
    }
  }
}

// The faces and the Cinder Stone are one painted set with a small layer that moves over it: every frame
// keeps most of the first, the layer moves enough to be seen (a mouth that opens, sparks that rise), and
// the looping faces end where they began.
TEST(SampleFilms, TheSetsMoveASmallLayerOverOneBackdrop) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  struct Case {
    std::string_view Name;
    bool Loops;
  };
  for (const Case& film : {Case{"VISION.FLC", true}, Case{"KESSOK.FLC", true}, Case{"KING.FLC", false},
                           Case{"NUKING.FLC", false}, Case{"KSOKSHLD.FLC", false}}) {
    SCOPED_TRACE(film.Name);
    const SamplePictureEntry* entry = FindSamplePicture(catalog, film.Name);
    ASSERT_NE(entry, nullptr);
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const SamplePainting painting = entry->Painter(input);
    const std::vector<std::uint8_t>& first = painting.Frames.front().Indices;
    std::size_t most_moved = 0;
    for (const IndexedPictureToWrite& frame : painting.Frames) {
      std::size_t moved = 0;
      for (std::size_t i = 0; i < first.size(); ++i) moved += frame.Indices[i] != first[i] ? 1 : 0;
      EXPECT_LT(moved, first.size() / 20);
      most_moved = std::max(most_moved, moved);
    }
    EXPECT_GT(most_moved, 150u);
    if (film.Loops) {
      EXPECT_EQ(painting.Frames.back().Indices, first);
    }
  }
}

// A face lit from one side closes both eyes alike: each lid takes the tone of the cheek under its eye.
// Lids of one tone on both sides read as a shaded lid on the dark side and a bare line on the lit one. The
// eyes lie in boxes of 18 × 9 from (136, 72) and (166, 72), and close on the seventh frame.
TEST(SampleFilms, TheFacesCloseBothEyesAlike) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  constexpr std::int32_t EyeY = 72, Blink = 6;
  for (const std::string_view name : {"VISION.FLC", "KESSOK.FLC", "KING.FLC"}) {
    SCOPED_TRACE(name);
    const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
    ASSERT_NE(entry, nullptr);
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const SamplePainting painting = entry->Painter(input);
    ASSERT_GT(painting.Frames.size(), static_cast<std::size_t>(Blink));
    const IndexedPictureToWrite& open = painting.Frames.front();
    const IndexedPictureToWrite& shut = painting.Frames[Blink];
    const auto at = [](const IndexedPictureToWrite& frame, std::int32_t x, std::int32_t y) {
      return frame.Indices[static_cast<std::size_t>(y * frame.Width + x)];
    };
    for (const std::int32_t eye_x : {136, 166}) {
      SCOPED_TRACE(eye_x);
      // The open eye's white and iris are gone from the lid.
      EXPECT_NE(at(shut, eye_x + 9, EyeY + 4), at(open, eye_x + 9, EyeY + 4));
      const std::uint8_t lid = at(shut, eye_x + 9, EyeY + 4);
      const std::uint8_t cheek = at(shut, eye_x + 9, EyeY + 12);
      EXPECT_EQ(lid / SampleRampLength, cheek / SampleRampLength);
      EXPECT_LE(std::abs(lid % SampleRampLength - cheek % SampleRampLength), 1);
    }
  }
}

// Words over a film lie on a band that the game lays itself, on rows 167 to 198: the films and the opening's
// pictures paint their picture on under it, so that where no words are shown no dark strip stands. The
// last row, which the band leaves in view, is black in every film that the game shows words over, and
// painted in the opening's films, which have none.
TEST(SampleFilms, ThePicturesGoOnUnderTheRowsOfTheWords) {
  const SampleWorldLists world;
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  std::vector<std::string> stills = {"QUOTE.IMG", "SCROLL01.IMG", "SCROLL02.IMG", "SCROLL03.IMG"};
  for (int slide = 1; slide <= 9; ++slide) stills.push_back("INTRO0" + std::to_string(slide) + ".IMG");
  // The share of a row that its commonest index fills, from 0 to 100: 100 for a row of one colour.
  const auto commonest = [](const IndexedPictureToWrite& picture, std::int32_t y) {
    std::vector<std::int32_t> counts(256);
    for (std::int32_t x = 0; x < 320; ++x) ++counts[picture.Indices[static_cast<std::size_t>(y * 320 + x)]];
    return *std::max_element(counts.begin(), counts.end()) * 100 / 320;
  };
  std::int32_t seen = 0;
  for (const SamplePictureEntry& entry : catalog) {
    const bool film = IsFilm(entry.Name);
    if (!film && std::find(stills.begin(), stills.end(), entry.Name) == stills.end()) continue;
    SCOPED_TRACE(entry.Name);
    ++seen;
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite picture = entry.Painter(input).Frames.at(0);
    ASSERT_EQ(picture.Width, 320);
    ASSERT_EQ(picture.Height, 200);
    std::int32_t most = 0;
    for (std::int32_t y = 167; y < 199; ++y) most = std::max(most, commonest(picture, y));
    EXPECT_LT(most, 95);
    const bool words = film && entry.Name != "INTRO.FLC" && entry.Name != "SCROLL.FLC";
    const auto last = picture.Indices.begin() + 199 * 320;
    const bool black =
        std::all_of(last, last + 320, [](std::uint8_t index) { return index == SamplePaletteIndex::Black; });
    EXPECT_EQ(black, words);
    if (!words) {
      EXPECT_LT(commonest(picture, 199), 95);
    }
  }
  EXPECT_EQ(seen, 17 + 13);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// The seer's slide: the stars lie behind her, so her hair and face are the same under every sky.
TEST(SampleFilms, TheSeersHairAndFaceHideTheStars) {
  constexpr int SeerSlide = 4;
  const auto inside = [](std::int32_t x, std::int32_t y, double cx, double cy, double rx, double ry) {
    const double dx = (x + 0.5 - cx) / rx;
    const double dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy < 0.8;
  };
  const auto paint = [](std::uint32_t seed) {
    SampleRandom random(seed, "seer");
    return StoryVignette(SeerSlide, random).Picture();
  };
  const IndexedPictureToWrite first = paint(1);
  for (std::uint32_t seed = 2; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const IndexedPictureToWrite other = paint(seed);
    ASSERT_EQ(other.Indices.size(), first.Indices.size());
    std::int32_t differ = 0;
    for (std::int32_t y = 0; y < StoryVignetteHeight; ++y)
      for (std::int32_t x = 0; x < StoryVignetteWidth; ++x) {
        // The face, and the crown of hair round it.
        if (!inside(x, y, 108, 40, 12, 16) && !inside(x, y, 108, 33, 16, 15)) continue;
        const auto i = static_cast<std::size_t>(y * StoryVignetteWidth + x);
        if (other.Indices[i] != first.Indices[i]) ++differ;
      }
    EXPECT_EQ(differ, 0);
  }
}

}  // namespace
}  // namespace vuldo
