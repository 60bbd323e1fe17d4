#include "sample/pictures/picture_catalog.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <set>

#include "base/text/case.h"
#include "classic_ui/compositor.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/map_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "population/dialogue/conversation.h"
#include "sample/generator.h"
#include "sample/maps/settlement_kit.h"
#include "sample/maps/start_dungeon.h"
#include "sample/pictures/faces.h"
#include "sample/pictures/kit.h"
#include "sample/pictures/master_palette.h"
#include "source/codecs/compression.h"
#include "source/codecs/visual_codecs.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace codecs = VuldoRuntimeVisualCodecsV01;

SampleWorldLists World() {
  SampleWorldLists world;
  const std::array<const char*, SampleCreatureCount> stems = {
      "RAT",    "GOBLIN",  "LIZMAN",  "WOLF",   "SNOWOLF", "ORC",     "SKELET", "MINOTAR",
      "SPIDER", "GHOUL",   "HOUND",   "GHOST",  "ZOMBIE",  "TROLL",   "WRAITH", "HOMUNC",
      "ICEGOL", "STONGOL", "IRONGOL", "DAEMON", "MEDUSA",  "VAMPIRE", "LICH",   "MORVEK"};
  for (int i = 0; i < SampleCreatureCount; ++i) world.CreatureStems[i] = stems[i];
  world.CreatureFlats = SampleCreatureFlats();
  return world;
}

// What the game's decoders give back must be what was painted: size, offsets, pixels and palette.
void ExpectDecodesAsPainted(const SamplePictureEntry& entry, const SamplePainting& painting,
                            const std::vector<std::uint8_t>& bytes) {
  if (entry.Kind == SamplePictureKind::Raw) {
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(entry.Width * entry.Height * entry.Frames));
    return;
  }
  const VuldoDecodedVisualSourceV01 decoded = codecs::Decode(entry.Name, bytes);
  const auto& frames = *decoded.Frames;
  // A film ends on its ring frame, which turns it back into the first.
  const bool film = entry.Kind == SamplePictureKind::Flc;
  ASSERT_EQ(frames.size(), painting.Frames.size() + (film ? 1 : 0));
  ASSERT_EQ(static_cast<std::int32_t>(frames.size()), entry.Frames);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const IndexedPictureToWrite& painted = painting.Frames[i < painting.Frames.size() ? i : 0];
    EXPECT_EQ(frames[i].Width, painted.Width);
    EXPECT_EQ(frames[i].Height, painted.Height);
    EXPECT_EQ(*frames[i].Indices, painted.Indices);
    const bool placed = entry.Kind != SamplePictureKind::RawImg && entry.Kind != SamplePictureKind::Set &&
                        entry.Kind != SamplePictureKind::Rci && entry.Kind != SamplePictureKind::Flc;
    if (placed && entry.Kind != SamplePictureKind::Cif) {
      EXPECT_EQ(frames[i].XOffset, entry.XOffset);
      EXPECT_EQ(frames[i].YOffset, entry.YOffset);
    }
    if (entry.Kind == SamplePictureKind::Cif) {
      EXPECT_EQ(frames[i].XOffset, painted.XOffset);
      EXPECT_EQ(frames[i].YOffset, painted.YOffset);
    }
  }
  if (entry.EmbeddedPalette) {
    ASSERT_NE(frames[0].PaletteRgb, nullptr);
    EXPECT_EQ(*frames[0].PaletteRgb, codecs::ScaleSixBitPalette(*painting.SixBitPalette));
  }
}

TEST(SamplePictureCatalog, EveryEntryIsWrittenAtItsSizeAndDecodesAsPainted) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  std::set<std::string> names;
  for (const SamplePictureEntry& entry : catalog) {
    SCOPED_TRACE(entry.Name);
    EXPECT_TRUE(names.insert(ToUpper(entry.Name)).second);
    ASSERT_NE(entry.Painter, nullptr);
    if (entry.Place == SampleFilePlace::Archive) {
      EXPECT_LE(entry.Name.size(), 12u);
    }
    // A frame placed on the screen lies wholly inside it.
    EXPECT_LE(entry.XOffset + entry.Width, 320);
    EXPECT_LE(entry.YOffset + entry.Height, 200);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const SamplePainting painting = entry.Painter(input);
    const std::vector<std::uint8_t> bytes = EncodeSamplePicture(entry, painting);
    ExpectDecodesAsPainted(entry, painting, bytes);
  }
}

TEST(SamplePictureCatalog, FixedFilesHaveTheirLengthsAndCounts) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  struct Case {
    const char* Name;
    std::size_t Length;
  };
  // Worked from the formats: a header of 12 bytes before an uncompressed payload, raw members at their size.
  const Case cases[] = {
      {"COMPASS.IMG", 658},    {"NEWPOP.IMG", 20'012},    {"SCROLL.CIF", 3'600}, {"PARCH.CIF", 3'600},
      {"P1.IMG", 16'960},      {"SLIDER.IMG", 2'023},     {"DITHER.IMG", 800},   {"VULDORW.IMG", 256},
      {"WALL_D05.IMG", 4'096}, {"WATERANI.RCI", 160'000}, {"WALLB.SET", 20'480},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const SamplePictureEntry* entry = FindSamplePicture(catalog, c.Name);
    ASSERT_NE(entry, nullptr);
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const std::vector<std::uint8_t> bytes = EncodeSamplePicture(*entry, entry->Painter(input));
    EXPECT_EQ(bytes.size(), c.Length);
  }
  std::size_t humanoids = 0;
  std::size_t film_chunks = 0;
  for (const SamplePictureEntry& entry : catalog) {
    if (entry.Name.size() > 2 && std::isdigit(static_cast<unsigned char>(entry.Name[0])) &&
        std::isdigit(static_cast<unsigned char>(entry.Name[1])) && entry.Name.ends_with(".CFA")) {
      ++humanoids;
    }
    if (entry.Kind == SamplePictureKind::Flc) film_chunks += static_cast<std::size_t>(entry.Frames);
  }
  EXPECT_EQ(humanoids, 111u);
  EXPECT_EQ(film_chunks, 1'038u);
  for (const std::string& stem : world.CreatureStems) {
    for (int file = 1; file <= 6; ++file) {
      EXPECT_NE(FindSamplePicture(catalog, stem + std::to_string(file) + ".CFA"), nullptr) << stem << file;
    }
  }
  EXPECT_EQ(FindSamplePicture(catalog, "RAT1.CFA")->Frames, 12);
  EXPECT_EQ(FindSamplePicture(catalog, "HOMUNC2.CFA")->Frames, 6);
  EXPECT_EQ(FindSamplePicture(catalog, "GOBLIN6.CFA")->Frames, 3);
  EXPECT_EQ(FindSamplePicture(catalog, "MORVEK.DFA"), nullptr);
}

// The sizes and frame counts that the game relies on; every entry is written at its own by the check above.
TEST(SamplePictureCatalog, FixedFilesHaveTheirSizesAndFrameCounts) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  struct Case {
    const char* Name;
    std::int32_t Width, Height, Frames;
  };
  const Case cases[] = {
      {"KEY.IMG", 21, 7, 1},        {"EQUIPMEN.IMG", 84, 72, 1},  {"TREASRE2.IMG", 87, 31, 1},
      {"BAGAGE1.IMG", 97, 49, 1},   {"ROOTS1.IMG", 34, 76, 1},    {"ROOTS2.IMG", 36, 88, 1},
      {"CHAINS1.IMG", 25, 61, 1},   {"CHAINS2.IMG", 28, 86, 1},   {"WATERANI.RCI", 320, 100, 5},
      {"LAVAANI.RCI", 320, 100, 5}, {"FLOORA.SET", 64, 64, 4},    {"FLOORB.SET", 64, 64, 4},
      {"WALLA.SET", 64, 64, 3},     {"WALLB.SET", 64, 64, 5},     {"WALLD.SET", 64, 64, 5},
      {"DWB01.SET", 64, 64, 2},     {"INTA.SET", 64, 64, 3},      {"INTB.SET", 64, 64, 3},
      {"INTC.SET", 64, 64, 2},      {"NOBD.SET", 64, 64, 2},      {"TAVA.SET", 64, 64, 3},
      {"TAVB.SET", 64, 64, 3},      {"P1.IMG", 320, 53, 1},       {"COMPASS.IMG", 38, 17, 1},
      {"SLIDER.IMG", 289, 7, 1},    {"VULDORW.IMG", 16, 16, 1},   {"DITHER.IMG", 8, 100, 1},
      {"DITHER2.IMG", 8, 100, 1},   {"POPUP2.IMG", 200, 123, 1},  {"UPDOWN.IMG", 8, 16, 1},
      {"BOATQURT.IMG", 127, 22, 1}, {"BOATSIDE.IMG", 127, 23, 1}, {"BOATPROL.IMG", 320, 78, 1},
      {"BLOODEXP.CFA", 51, 44, 5},  {"SCROLL.CIF", 78, 46, 1},    {"CHARBK01.IMG", 320, 200, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const SamplePictureEntry* entry = FindSamplePicture(catalog, c.Name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Width, c.Width);
    EXPECT_EQ(entry->Height, c.Height);
    EXPECT_EQ(entry->Frames, c.Frames);
  }
  // Frame counts alone, where the frames of a CIF or film may be smaller than the entry.
  const std::pair<const char*, std::int32_t> counts[] = {
      {"STATUS.CIF", 5},    {"ARROWS.CIF", 9},   {"0EQUIP.CIF", 43}, {"1EQUIP.CIF", 43}, {"FACES00.CIF", 10},
      {"FACESF17.CIF", 10}, {"SWORD.CIF", 33},   {"AXE.CIF", 33},    {"HAND.CIF", 13},   {"ARROWHLF.CFA", 2},
      {"ARROW02.CFA", 6},   {"VOLCANO2.DFA", 7}, {"MOON01.DFA", 37}, {"MOON02.DFA", 37}, {"WALK.FLC", 391},
  };
  for (const auto& [name, frames] : counts) {
    const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->Frames, frames) << name;
  }
}

TEST(SamplePictureCatalog, APaintingOfTheWrongShapeIsRefused) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& set = *FindSamplePicture(catalog, "FLOORA.SET");
  SamplePaintInput input{set, world, SampleRandom(1, set.Name)};
  SamplePainting painting = set.Painter(input);
  painting.Frames.pop_back();
  EXPECT_THROW(EncodeSamplePicture(set, painting), Error);
  painting = set.Painter(input);
  painting.Frames[0].Width = 32;
  EXPECT_THROW(EncodeSamplePicture(set, painting), Error);
}

TEST(SamplePictureCatalog, TheGeneratorWritesFilmsAndTheLastWallSetLooseAndTheRestInTheArchive) {
  const SampleFileSet files = GenerateSampleWorld(1);
  EXPECT_NE(files.Find("WALK.FLC"), nullptr);
  EXPECT_NE(files.Find("WALLB.SET"), nullptr);
  EXPECT_EQ(files.Find("FLOORA.SET"), nullptr);
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleHud, TheCompassWindowIsClearAndTheStripRepeatsAfterATurn) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const auto paint = [&](std::string_view name) {
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    return entry.Painter(input).Frames.front();
  };
  // The clear window is the strip, which is drawn 32 columns wide from the bezel's column 3 and 7 rows from
  // its row 7, so the view never shows through the compass.
  const IndexedPictureToWrite compass = paint("COMPASS.IMG");
  for (std::int32_t y = 0; y < compass.Height; ++y) {
    for (std::int32_t x = 0; x < compass.Width; ++x) {
      const bool window = x >= 3 && x < 35 && y >= 7 && y < 14;
      EXPECT_EQ(compass.Indices[y * compass.Width + x] == 0, window) << x << "," << y;
    }
  }
  const IndexedPictureToWrite slider = paint("SLIDER.IMG");
  for (std::int32_t y = 0; y < slider.Height; ++y) {
    for (std::int32_t x = 0; x + 256 < slider.Width; ++x) {
      EXPECT_EQ(slider.Indices[y * slider.Width + x], slider.Indices[y * slider.Width + x + 256])
          << x << "," << y;
    }
  }
  // The bar is opaque: the view never shows through it.
  const IndexedPictureToWrite bar = paint("P1.IMG");
  EXPECT_EQ(std::count(bar.Indices.begin(), bar.Indices.end(), 0), 0);
}

// The ink pixels of `picture` in columns [from, to) with index `ink`, moved so that the leftmost column and
// the top row are 0.
std::set<std::pair<std::int32_t, std::int32_t>> InkPixels(const IndexedPictureToWrite& picture,
                                                          std::int32_t from, std::int32_t to,
                                                          std::uint8_t ink) {
  std::vector<std::pair<std::int32_t, std::int32_t>> found;
  for (std::int32_t x = from; x < to; ++x)
    for (std::int32_t y = 0; y < picture.Height; ++y)
      if (picture.Indices[y * picture.Width + x] == ink) found.push_back({x, y});
  std::int32_t left = to, top = picture.Height;
  for (const auto& [x, y] : found) left = std::min(left, x), top = std::min(top, y);
  std::set<std::pair<std::int32_t, std::int32_t>> pixels;
  for (const auto& [x, y] : found) pixels.insert({x - left, y - top});
  return pixels;
}

// What a label in columns [from, to) of a strip reads: each run of ink columns is one letter, matched against
// the small face's N, E, S and W; '?' for a run that is none of them, and "?" for a label in two inks.
std::string ReadLabel(const IndexedPictureToWrite& strip, std::int32_t from, std::int32_t to,
                      const std::set<std::uint8_t>& inks) {
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Small);
  std::set<std::uint8_t> used;
  std::vector<bool> inked(static_cast<std::size_t>(std::max(0, to - from)));
  for (std::int32_t x = from; x < to; ++x)
    for (std::int32_t y = 0; y < strip.Height; ++y)
      if (const std::uint8_t index = strip.Indices[y * strip.Width + x]; inks.contains(index)) {
        used.insert(index);
        inked[static_cast<std::size_t>(x - from)] = true;
      }
  if (used.size() != 1) return "?";
  std::string read;
  for (std::int32_t x = from; x < to;) {
    if (!inked[static_cast<std::size_t>(x - from)]) {
      ++x;
      continue;
    }
    std::int32_t end = x;
    while (end < to && inked[static_cast<std::size_t>(end - from)]) ++end;
    char letter = '?';
    for (const char candidate : {'N', 'E', 'S', 'W'}) {
      PictureCanvas canvas(8, strip.Height, 0);
      DrawFaceText(canvas, face, std::string_view(&candidate, 1), 0, 0, 1);
      if (InkPixels(canvas.Picture(), 0, 8, 1) == InkPixels(strip, x, end, *used.begin())) letter = candidate;
    }
    read += letter;
    x = end;
  }
  return read;
}

// The label strip's labels, each a run of ink columns with at most two blank columns inside it: the columns
// it spans, [from, to).
std::vector<std::pair<std::int32_t, std::int32_t>> Labels(const IndexedPictureToWrite& strip,
                                                          const std::set<std::uint8_t>& inks) {
  std::vector<std::pair<std::int32_t, std::int32_t>> labels;
  for (std::int32_t x = 0; x < strip.Width; ++x) {
    bool ink = false;
    for (std::int32_t y = 0; y < strip.Height; ++y)
      ink = ink || inks.contains(strip.Indices[y * strip.Width + x]);
    if (!ink) continue;
    if (!labels.empty() && x - labels.back().second <= 2)
      labels.back().second = x + 1;
    else
      labels.push_back({x, x + 1});
  }
  return labels;
}

// Every way of finding one's way names each heading alike: the compass strip over the view, the automap (its
// facing mark, where it draws a place and the letters of its rose: north up, west on the left), the townsfolk
// asked the way, and the starting dungeon's texts that point somewhere. A strip with two letters swapped, a
// map drawn mirrored or a text that names the art's side instead of the world's fails here.
TEST(SampleHud, TheCompassTheAutomapTheTownsfolkAndTheDungeonNameEveryHeadingAlike) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "SLIDER.IMG");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const IndexedPictureToWrite slider = entry.Painter(input).Frames.front();
  // Whatever is not the strip's ground is the ink of its names.
  std::set<std::uint8_t> inks(slider.Indices.begin(), slider.Indices.end());
  inks.erase(slider.Indices[0]);
  // The columns of the strip that the compass's window shows, counted from the left of the 32 it is given:
  // the bezel's clear columns, the strip lying 3 columns in from the bezel's left; the pointer stands over
  // column 16.
  const SamplePictureEntry& bezel_entry = *FindSamplePicture(catalog, "COMPASS.IMG");
  SamplePaintInput bezel_input{bezel_entry, world, SampleRandom(1, bezel_entry.Name)};
  const IndexedPictureToWrite bezel = bezel_entry.Painter(bezel_input).Frames.front();
  std::int32_t window_from = 32, window_to = 0;
  for (std::int32_t x = 3; x < 3 + 32; ++x) {
    if (bezel.Indices[static_cast<std::size_t>(10 * bezel.Width + x)] != 0) continue;
    window_from = std::min(window_from, x - 3);
    window_to = std::max(window_to, x - 3 + 1);
  }
  constexpr std::int32_t Pointer = 16;
  ASSERT_LT(window_from, Pointer);
  ASSERT_GT(window_to, Pointer);
  // A label cut by an end of the strip shows whole a turn away.
  std::vector<std::pair<std::int32_t, std::int32_t>> labels = Labels(slider, inks);
  std::erase_if(labels,
                [&slider](const auto& label) { return label.first == 0 || label.second == slider.Width; });
  namespace where = VuldoCitizenConversationAuthorityV01;
  // A level of 50 x 50 cells on the automap at six pixels a cell.
  VuldoAutomapProjectionV02 map;
  map.MapWidth = map.MapHeight = 50;
  map.Zoom = 3.0f;
  const auto on_map = [&map](std::int32_t x, std::int32_t y) {
    return VuldoClassicMapScreensV01::AutomapCellPixelCenter(map, x, y);
  };

  // Each heading with its name, a place five cells (or three on each axis) that way from cell (10, 10), and
  // the way it lies on the automap's page.
  struct Case {
    std::int32_t Heading;
    std::string_view Name, Letters;
    std::int32_t Dx, Dy, PageX, PageY;
  };
  const Case cases[] = {{256, "north", "N", 0, -5, 0, -1}, {320, "northeast", "NE", -3, -3, 1, -1},
                        {384, "east", "E", -5, 0, 1, 0},   {448, "southeast", "SE", -3, 3, 1, 1},
                        {0, "south", "S", 0, 5, 0, 1},     {64, "southwest", "SW", 3, 3, -1, 1},
                        {128, "west", "W", 5, 0, -1, 0},   {192, "northwest", "NW", 3, -3, -1, -1}};
  const auto sign = [](std::int32_t v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(where::WhereIsDirection(10 * 128 + 64, 10 * 128 + 64, 10 + c.Dx, 10 + c.Dy), c.Name);
    const VuldoClassicPointV01 from = on_map(10, 10);
    const VuldoClassicPointV01 to = on_map(10 + c.Dx, 10 + c.Dy);
    EXPECT_EQ(sign(to.X - from.X), c.PageX);
    EXPECT_EQ(sign(to.Y - from.Y), c.PageY);
    const VuldoClassicPointV01 facing = VuldoClassicMapScreensV01::HeadingVector(c.Heading);
    EXPECT_EQ(sign(facing.X), c.PageX);
    EXPECT_EQ(sign(facing.Y), c.PageY);
  }

  // The sixteen points of the compass, each a sixteenth of the turn from the last.
  constexpr std::array<std::string_view, 16> points = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                       "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
  const auto point_heading = [](std::size_t point) {
    return (256 + 32 * static_cast<std::int32_t>(point)) % 512;
  };
  for (const Case& c : cases) EXPECT_EQ(points[(c.Heading - 256 + 512) % 512 / 32], c.Letters) << c.Name;
  // Each point stands once in a turn of the strip.
  std::multiset<std::string> read_once;
  for (const auto& [from, to] : labels)
    if (from >= 16 && from < 16 + 256) read_once.insert(ReadLabel(slider, from, to, inks));
  EXPECT_EQ(read_once, std::multiset<std::string>(points.begin(), points.end()));

  // At every heading the window as drawn shows one label and no ink besides: whole, as the strip holds it,
  // within 8 columns of the pointer, inside the bezel's clear columns, and naming the sixteenth of the turn
  // that the heading lies in (either one on the line between two, to the column: a column is two headings).
  // A second name beside it, or a piece of one that the edge cuts (a cut "SSW" reading "SW"), fails here.
  for (std::int32_t heading = 0; heading < 512; ++heading) {
    SCOPED_TRACE(heading);
    const std::int32_t left = VuldoClassicCompositorV01::CompassSourceX(heading);
    const std::array<std::uint8_t, 32 * 7> shown =
        VuldoClassicCompositorV01::CompassWindow(slider.Indices, heading);
    IndexedPictureToWrite drawn{.Width = 32, .Height = 7};
    drawn.Indices.assign(shown.begin(), shown.end());
    const std::vector<std::pair<std::int32_t, std::int32_t>> seen = Labels(drawn, inks);
    ASSERT_EQ(seen.size(), 1u);
    const auto [from, to] = std::pair{left + seen[0].first, left + seen[0].second};
    ASSERT_NE(std::ranges::find(labels, std::pair{from, to}), labels.end())
        << "a piece of " << ReadLabel(drawn, seen[0].first, seen[0].second, inks);
    for (std::int32_t x = from; x < to; ++x)
      for (std::int32_t y = 0; y < 7; ++y)
        EXPECT_EQ(drawn.Indices[static_cast<std::size_t>(y * 32 + x - left)],
                  slider.Indices[static_cast<std::size_t>(y * slider.Width + x)]);
    EXPECT_LE(std::abs(from + to - 1 - 2 * (left + Pointer)), 2 * 8 + 1);
    EXPECT_GE(from, left + window_from);
    EXPECT_LE(to, left + window_to);
    const std::string read = ReadLabel(slider, from, to, inks);
    bool named = false;
    for (std::size_t point = 0; point < points.size(); ++point) {
      const std::int32_t apart = std::abs(((heading - point_heading(point)) % 512 + 512 + 256) % 512 - 256);
      if (apart <= 17 && read == points[point]) named = true;
    }
    EXPECT_TRUE(named) << read;
  }

  // The dungeon's texts name their heading as the automap draws the step that way from each of their cells:
  // within an eighth of a turn.
  for (const SampleStartDungeon::DirectionHint& hint : SampleStartDungeon::DirectionHints()) {
    SCOPED_TRACE(hint.Text);
    const Case* named = nullptr;
    for (const Case& c : cases)
      if (hint.Text.find(fmt::format(" {} ", c.Name)) != std::string::npos ||
          hint.Text.find(fmt::format(" {}.", c.Name)) != std::string::npos)
        named = &c;
    ASSERT_NE(named, nullptr);
    ASSERT_NE(std::abs(hint.StepX) + std::abs(hint.StepY), 0);
    for (const SampleStartDungeon::DirectionHint::Cell& cell : hint.Cells) {
      const VuldoClassicPointV01 from = on_map(cell.X, cell.Y);
      const VuldoClassicPointV01 to = on_map(cell.X + hint.StepX, cell.Y + hint.StepY);
      const double page = std::atan2(to.Y - from.Y, to.X - from.X);
      const double way = std::atan2(named->PageY, named->PageX);
      const double apart = std::abs(std::remainder(page - way, 2 * std::numbers::pi));
      EXPECT_LE(apart, std::numbers::pi / 8 + 1e-9) << cell.X << "," << cell.Y;
    }
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleDungeonFlats, StandOnTheFloorOrHangFromTheCeilingOnAClearGround) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  struct Case {
    const char* Name;
    bool Hangs;
  };
  const Case cases[] = {{"EQUIPMEN.IMG", false}, {"TREASRE2.IMG", false}, {"BAGAGE1.IMG", false},
                        {"ROOTS1.IMG", true},    {"ROOTS2.IMG", true},    {"CHAINS1.IMG", true},
                        {"CHAINS2.IMG", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, c.Name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite frame = entry.Painter(input).Frames.front();
    const auto row_drawn = [&](std::int32_t y) {
      return std::any_of(frame.Indices.begin() + y * frame.Width,
                         frame.Indices.begin() + (y + 1) * frame.Width,
                         [](std::uint8_t index) { return index != 0; });
    };
    EXPECT_TRUE(row_drawn(c.Hangs ? 0 : frame.Height - 1));
    // The corners away from where it rests are clear.
    EXPECT_EQ(frame.Indices[c.Hangs ? (frame.Height - 1) * frame.Width : 0], 0);
  }
}

// Every cell of a wall shows the same tile, stacked and side by side. A crack that ran from the tile's top to
// its foot would join the ones above and below into one upright line on each cell, which seen along a wall
// aslant is a row of thin streaks: the cracked stone's crack keeps off the top and foot and spans less than
// half the tile's height, leaning as it goes.
TEST(SampleDungeonTiles, TheCracksOfACrackedWallKeepToTheMiddleOfTheTileAndLean) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const std::string_view name : {"WALLB.SET", "WALLD.SET"}) {
    SCOPED_TRACE(name);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite tile = entry.Painter(input).Frames.at(4);
    std::int32_t top = tile.Height;
    std::int32_t bottom = -1;
    std::int32_t left = tile.Width;
    std::int32_t right = -1;
    std::int32_t cracked = 0;
    for (std::int32_t y = 0; y < tile.Height; ++y)
      for (std::int32_t x = 0; x < tile.Width; ++x)
        if (tile.Indices[y * tile.Width + x] / SampleRampLength == static_cast<int>(SampleRamp::Ink)) {
          ++cracked;
          top = std::min(top, y), bottom = std::max(bottom, y);
          left = std::min(left, x), right = std::max(right, x);
        }
    ASSERT_GT(cracked, 20) << "the tile has a crack";
    EXPECT_GE(top, 8);
    EXPECT_LT(bottom, tile.Height - 8);
    EXPECT_LT(bottom - top + 1, tile.Height / 2);
    // Across a quarter of the tile at least (a crack that wraps round the side counts as wide).
    EXPECT_GE(right - left + 1, tile.Width / 4);
  }
}

// A stair's wall shows a flight between side walls that goes on into the dark: up the picture for the way
// up, down it for the way down; the near end is stone steps, the far end dark, and between the walls at the
// far end stands no step, which even stripes across the whole tile would not show.
TEST(SampleDungeonTiles, TheStairsClimbOrFallIntoTheDarkBetweenTheirWalls) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const auto& [name, up] : {std::pair{"STAIRUP.IMG", true}, std::pair{"STAIRDWN.IMG", false}}) {
    SCOPED_TRACE(name);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite tile = entry.Painter(input).Frames.at(0);
    const auto ramp = [&](std::int32_t x, std::int32_t y) {
      return static_cast<SampleRamp>(tile.Indices[y * tile.Width + x] / SampleRampLength);
    };
    const std::int32_t far = up ? 2 : tile.Height - 3;
    const std::int32_t near = up ? tile.Height - 2 : 1;
    for (std::int32_t x = tile.Width / 2 - 8; x < tile.Width / 2 + 8; ++x) {
      EXPECT_EQ(ramp(x, far), SampleRamp::Ink) << x;
      EXPECT_EQ(ramp(x, near), SampleRamp::Stone) << x;
    }
    // The side walls stand at both edges the whole way.
    for (std::int32_t y = 0; y < tile.Height; ++y) {
      EXPECT_EQ(ramp(0, y), SampleRamp::Stone) << y;
      EXPECT_EQ(ramp(tile.Width - 1, y), SampleRamp::Stone) << y;
    }
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleCreatures, StandOnTheBottomRowAndMoveAsTheyWalkAndStrike) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const std::string& stem : world.CreatureStems) {
    for (int file = 1; file <= 6; ++file) {
      const std::string name = stem + std::to_string(file) + ".CFA";
      SCOPED_TRACE(name);
      const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
      SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
      const SamplePainting painting = entry.Painter(input);
      for (const IndexedPictureToWrite& frame : painting.Frames) {
        const auto bottom = frame.Indices.begin() + (frame.Height - 1) * frame.Width;
        EXPECT_TRUE(std::any_of(bottom, frame.Indices.end(), [](std::uint8_t index) { return index != 0; }));
      }
      if (file < 6) {
        EXPECT_NE(painting.Frames[0].Indices, painting.Frames[3].Indices) << "the walk moves";
      }
      if (file == 1) {
        EXPECT_NE(painting.Frames[8].Indices, painting.Frames[10].Indices) << "the attack moves";
      }
      if (stem == "GHOST" || stem == "WRAITH") {
        // Shades of shadow in 1 to 13, red eyes in 14 and 15.
        for (const IndexedPictureToWrite& frame : painting.Frames) {
          for (std::uint8_t index : frame.Indices) EXPECT_LE(index, 15);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleScreens, TheDitherRampsRunFromTheZenithToTheHorizonAndBack) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const char* name : {"DITHER.IMG", "DITHER2.IMG"}) {
    SCOPED_TRACE(name);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite ramp = entry.Painter(input).Frames.front();
    ASSERT_EQ(ramp.Indices.size(), 800u);
    for (std::uint8_t value : ramp.Indices) {
      EXPECT_GE(value, 1);
      EXPECT_LE(value, 8);
    }
    for (std::int32_t x = 0; x < 8; ++x) {
      EXPECT_EQ(ramp.Indices[x], 8);
      EXPECT_EQ(ramp.Indices[50 * 8 + x], 1);
    }
    // Rising away from the horizon on both sides: over a whole dither cell of four rows the sum never
    // falls.
    const auto cell_sum = [&](std::int32_t y) {
      return std::accumulate(ramp.Indices.begin() + y * 8, ramp.Indices.begin() + (y + 4) * 8, 0);
    };
    for (std::int32_t y = 50; y + 4 < 100; ++y) EXPECT_LE(cell_sum(y), cell_sum(y + 1)) << y;
    for (std::int32_t y = 1; y + 3 <= 50; ++y) EXPECT_LE(cell_sum(y), cell_sum(y - 1)) << y;
  }
}

// The game's pointer over the panels and screens is brass with a dark edge: painted white it was taken for
// the system's arrow, and the player thought that the game had lost its own pointer.
TEST(SampleScreens, ThePointerIsTheInterfacesGoldWithADarkEdge) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "VULDORW.IMG");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const IndexedPictureToWrite pointer = entry.Painter(input).Frames.front();
  const auto& palette = SampleMasterPalette();
  std::int32_t lit = 0, edge = 0;
  for (const std::uint8_t index : pointer.Indices) {
    if (index == 0) continue;
    const std::int32_t r = palette[index * 3u], g = palette[index * 3u + 1], b = palette[index * 3u + 2];
    if (std::max({r, g, b}) < 20) {
      ++edge;
      continue;
    }
    ++lit;
    // Six bits a channel: gold runs well above its blue; a white or a grey does not.
    EXPECT_GE(r - b, 16) << "index " << int{index} << ": " << r << ", " << g << ", " << b;
    EXPECT_GE(g - b, 12) << "index " << int{index} << ": " << r << ", " << g << ", " << b;
  }
  EXPECT_GE(lit, 40);
  EXPECT_GE(edge, 20);
}

// The equipment screen's list carries the inventory's rows in six inks: the parchment's dark ink of what may
// be equipped, the red of what may not, the sheet's light grey of what cannot be equipped and the cyan of
// magic, drawn as they are, and the orange of what is worn and the pale cyan of worn magic over a black
// shadow. Each stands apart from the list's ground by its own colour, not by its shadow alone: on light
// parchment the grey came within some 80 of the ground and only its shadow read, blurred, and on a middle tan
// the orange came within some 160. A trade and the spellbook lay their list on a dark ground of their own.
TEST(SampleScreens, TheEquipmentListsGroundLetsEveryInkRead) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "EQUIP.IMG");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const IndexedPictureToWrite screen = entry.Painter(input).Frames.front();
  const auto& palette = SampleMasterPalette();
  // The mean colour of the list, eight bits a channel.
  double ground[3] = {};
  std::int32_t count = 0;
  for (std::int32_t y = 54; y < 125; ++y)
    for (std::int32_t x = 8; x < 162; ++x) {
      const std::size_t index = screen.Indices[static_cast<std::size_t>(y * 320 + x)] * 3u;
      for (std::size_t c = 0; c < 3; ++c) ground[c] += palette[index + c] * 255.0 / 63.0;
      ++count;
    }
  for (double& c : ground) c /= count;
  // The distance of a colour from the ground, which weighs red and blue by how red the two are.
  const auto distance = [&](double r, double g, double b) {
    const double mean_red = (r + ground[0]) / 2;
    const double dr = r - ground[0], dg = g - ground[1], db = b - ground[2];
    return std::sqrt((2 + mean_red / 256) * dr * dr + 4 * dg * dg + (2 + (255 - mean_red) / 256) * db * db);
  };
  const struct {
    const char* Row;
    double R, G, B;
  } inks[] = {{"may be equipped", 85, 44, 20}, {"may not be equipped", 190, 45, 35},
              {"plain", 199, 199, 199},        {"magic", 25, 175, 205},
              {"worn", 190, 113, 0},           {"worn magic", 80, 255, 255}};
  for (const auto& ink : inks)
    EXPECT_GE(distance(ink.R, ink.G, ink.B), 180.0)
        << ink.Row << " on " << ground[0] << ", " << ground[1] << ", " << ground[2];
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleHeads, SheetHeadsEndOnTheHeadBoxCornerAndHudHeadsFitTheirBox) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (int race = 0; race < 8; ++race) {
    for (const bool female : {false, true}) {
      const std::string sheet = fmt::format("{}1{}.CIF", female ? "FACESF" : "FACES", race);
      const std::string hud = fmt::format("{}0{}.CIF", female ? "FACESF" : "FACES", race);
      SCOPED_TRACE(sheet);
      const SamplePictureEntry& sheet_entry = *FindSamplePicture(catalog, sheet);
      SamplePaintInput input{sheet_entry, world, SampleRandom(1, sheet_entry.Name)};
      const std::vector<IndexedPictureToWrite> faces = sheet_entry.Painter(input).Frames;
      for (std::int32_t portrait = 0; portrait < static_cast<std::int32_t>(faces.size()); ++portrait) {
        SCOPED_TRACE(portrait);
        const IndexedPictureToWrite& head = faces[static_cast<std::size_t>(portrait)];
        // Each head lies where the screens draw it and reaches the far corner of the head box: (271, 42) for
        // a man, (262, 40) for a woman.
        const VuldoClassicPointV01 origin = VuldoClassicUiResourcesV01::HeadOrigin(female, race, portrait);
        EXPECT_EQ(head.XOffset, origin.X);
        EXPECT_EQ(head.YOffset, origin.Y);
        EXPECT_EQ(head.XOffset + head.Width - 1, female ? 262 : 271);
        EXPECT_EQ(head.YOffset + head.Height - 1, female ? 40 : 42);
        // The neck's bottom row is centred on the body's neck, the middle of the box: x 249 or 258.
        std::int32_t left = head.Width, right = -1, bottom = -1;
        for (std::int32_t row = 0; row < head.Height; ++row)
          for (std::int32_t column = 0; column < head.Width; ++column)
            if (head.Indices[static_cast<std::size_t>(row * head.Width + column)] != 0) bottom = row;
        for (std::int32_t column = 0; column < head.Width; ++column) {
          if (head.Indices[static_cast<std::size_t>(bottom * head.Width + column)] == 0) continue;
          left = std::min(left, column);
          right = std::max(right, column);
        }
        ASSERT_GE(right, left);
        EXPECT_NEAR(head.XOffset + (left + right) / 2.0, female ? 249 : 258, 1.0);
      }
      const SamplePictureEntry& hud_entry = *FindSamplePicture(catalog, hud);
      SamplePaintInput hud_input{hud_entry, world, SampleRandom(1, hud_entry.Name)};
      const std::vector<IndexedPictureToWrite> heads = hud_entry.Painter(hud_input).Frames;
      ASSERT_EQ(heads.size(), 10u);
      for (std::size_t i = 0; i < heads.size(); ++i) {
        EXPECT_LE(heads[i].Width, 40);
        EXPECT_LE(heads[i].Height, 29);
        for (std::size_t j = 0; j < i; ++j)
          EXPECT_NE(heads[i].Indices, heads[j].Indices) << i << " and " << j;
      }
    }
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleWeapons, TheArmEndsOnTheViewsLastRowAndTheHandIsAllSkin) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const char* name : {"HAND.CIF", "SWORD.CIF", "STAFF.CIF", "HAMMER.CIF", "MACE.CIF", "AXE.CIF"}) {
    SCOPED_TRACE(name);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const SamplePainting painting = entry.Painter(input);
    bool holds_more_than_the_hand = false;
    for (const IndexedPictureToWrite& frame : painting.Frames) {
      EXPECT_EQ(frame.YOffset + frame.Height - 1, 146);
      EXPECT_GE(frame.XOffset, 0);
      EXPECT_LE(frame.XOffset + frame.Width, 320);
      for (std::uint8_t index : frame.Indices) {
        const bool skin = index >= 224 && index <= 239;
        if (index != 0 && index != RampIndex(SampleRamp::Ink, 1) && !skin) holds_more_than_the_hand = true;
      }
    }
    EXPECT_EQ(holds_more_than_the_hand, std::string_view(name) != "HAND.CIF");
  }
}

// Held up or swung, the sword shows its brass crossguard above the fist and a blade of several shades of
// steel, lit on one bevel and dark in its fuller, not one white bar.
TEST(SampleWeapons, EverySwordFrameShowsItsGuardAndAShadedBlade) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "SWORD.CIF");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const SamplePainting painting = entry.Painter(input);
  const auto on = [](std::uint8_t index, SampleRamp ramp) {
    return index >= RampIndex(ramp, 0) && index <= RampIndex(ramp, SampleRampLength - 1);
  };
  for (std::size_t f = 0; f < painting.Frames.size(); ++f) {
    SCOPED_TRACE(f);
    std::int32_t brass = 0;
    std::int32_t white = 0;
    std::int32_t steel = 0;
    std::set<std::uint8_t> steel_shades;
    for (const std::uint8_t index : painting.Frames[f].Indices) {
      if (on(index, SampleRamp::Brass)) ++brass;
      if (on(index, SampleRamp::Stone) || on(index, SampleRamp::Pale)) {
        ++steel;
        steel_shades.insert(index);
        if (index >= RampIndex(SampleRamp::Pale, 14)) ++white;
      }
    }
    EXPECT_GE(brass, 12);
    EXPECT_GE(steel_shades.size(), 5u);
    EXPECT_LT(white * 3, steel);
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// The sky stretches each star picture over a quad of two to three and a half degrees, some forty pixels of
// a 1280 × 800 view; a star must stay a point in the middle of that field, not fill it.
TEST(SampleSky, EachStarIsAPointInTheMiddleOfAWideClearField) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (int star = 1; star <= 8; ++star) {
    const std::string name = fmt::format("STAR{}.IMG", star);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const std::vector<IndexedPictureToWrite> frames = entry.Painter(input).Frames;
    ASSERT_EQ(frames.size(), 1u) << name;
    const IndexedPictureToWrite& picture = frames[0];
    EXPECT_GE(picture.Width, 15) << name;
    EXPECT_EQ(picture.Width, picture.Height) << name;
    const std::int32_t middle = picture.Width / 2;
    EXPECT_NE(picture.Indices[middle * picture.Width + middle], 0) << name;
    for (std::int32_t y = 0; y < picture.Height; ++y)
      for (std::int32_t x = 0; x < picture.Width; ++x)
        if (std::abs(x - middle) + std::abs(y - middle) > 1) {
          EXPECT_EQ(picture.Indices[y * picture.Width + x], 0) << name << " at " << x << "," << y;
        }
  }
}

TEST(SampleSky, TheMoonsWaxFromNothingToFullAndWaneAgain) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (std::string_view name : {"MOON01.DFA", "MOON02.DFA"}) {
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const std::vector<IndexedPictureToWrite> frames = entry.Painter(input).Frames;
    ASSERT_EQ(frames.size(), 37u) << name;
    // The lit pixels of a frame, and of its right and left halves: those off the dark ramp.
    const auto lit = [&](std::size_t frame, std::int32_t from, std::int32_t to) {
      const IndexedPictureToWrite& picture = frames[frame];
      std::int32_t count = 0;
      for (std::int32_t y = 0; y < picture.Height; ++y)
        for (std::int32_t x = from; x < to; ++x) {
          const std::uint8_t index = picture.Indices[y * picture.Width + x];
          count += index != 0 && index >= SampleRampLength;
        }
      return count;
    };
    const std::int32_t w = entry.Width;
    EXPECT_EQ(lit(0, 0, w), 0) << name;
    // A quarter of the way round the right half is lit, three quarters the left, halfway all of the disc.
    EXPECT_GT(lit(9, w / 2, w), 0) << name;
    EXPECT_EQ(lit(9, 0, w / 2 - 1), 0) << name;
    EXPECT_GT(lit(28, 0, w / 2), 0) << name;
    EXPECT_EQ(lit(28, w / 2 + 1, w), 0) << name;
    EXPECT_GT(lit(18, 0, w), lit(9, 0, w) * 3 / 2) << name;
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleDistantLands, EachClimateRisesInItsOwnRampAndItsCardsSlopeDownToTheirEnds) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const std::vector<std::pair<std::string_view, SampleRamp>> cards = {
      {"MOUNT001.IMG", SampleRamp::Stone}, {"MOUNT011.IMG", SampleRamp::Stone},
      {"DESERT1.IMG", SampleRamp::Sand},   {"DESERT4.IMG", SampleRamp::Sand},
      {"TEMP01.IMG", SampleRamp::Leaf},    {"TEMP10.IMG", SampleRamp::Leaf},
  };
  for (const auto& [name, ramp] : cards) {
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite card = entry.Painter(input).Frames.front();
    const auto at = [&](std::int32_t x, std::int32_t y) { return card.Indices[y * card.Width + x]; };
    // The sky shows above the land, and the land fills the foot.
    std::int32_t clear_top = 0;
    for (std::int32_t x = 0; x < card.Width; ++x) {
      clear_top += at(x, 0) == 0;
      EXPECT_NE(at(x, card.Height - 1), 0) << name << " " << x;
    }
    EXPECT_EQ(clear_top, card.Width) << name;
    // Most of the bottom row lies on the climate's ramp.
    std::int32_t own = 0;
    for (std::int32_t x = 0; x < card.Width; ++x)
      own += at(x, card.Height - 1) / SampleRampLength == static_cast<int>(ramp);
    EXPECT_GT(own, card.Width / 2) << name;
    // Across the seam of two cards the skyline steps no further than between any two columns of one card,
    // where the waves of whole turns make the last column lead into the first.
    const auto skyline = [&](std::int32_t x) {
      std::int32_t y = 0;
      while (at(x, y) == 0) ++y;
      return y;
    };
    std::int32_t steepest = 0;
    for (std::int32_t x = 0; x + 1 < card.Width; ++x)
      steepest = std::max(steepest, std::abs(skyline(x + 1) - skyline(x)));
    EXPECT_LE(std::abs(skyline(0) - skyline(card.Width - 1)), steepest) << name;
    EXPECT_LT(steepest, card.Height / 4) << name;
    // The cards stand at angles of their own, often with none beside them: at both ends the land comes down
    // to the foot, under the horizon (which the game puts a quarter of the card's height above its foot),
    // so that a lone card ends in a slope and not in an upright edge; between its ends it stands above the
    // horizon.
    const std::int32_t horizon = card.Height - card.Height / 4;
    EXPECT_EQ(skyline(0), card.Height - 1) << name;
    EXPECT_EQ(skyline(card.Width - 1), card.Height - 1) << name;
    std::int32_t highest = card.Height;
    for (std::int32_t x = card.Width / 4; x < card.Width - card.Width / 4; ++x)
      highest = std::min(highest, skyline(x));
    EXPECT_LT(highest, horizon - card.Height / 6) << name;
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

TEST(SampleOutdoorGround, TheClimateAndTheWeatherShowInTheGround) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  // The ramp that most of a tile lies on.
  const auto main_ramp = [&](std::string_view name) {
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite tile = entry.Painter(input).Frames.front();
    std::array<std::int32_t, 16> counts{};
    for (std::uint8_t index : tile.Indices) ++counts[index / SampleRampLength];
    return static_cast<SampleRamp>(std::ranges::max_element(counts) - counts.begin());
  };
  const std::vector<std::pair<std::string_view, SampleRamp>> cases = {
      {"NGRASS.IMG", SampleRamp::Leaf},   {"T_NGRASS.IMG", SampleRamp::Leaf},
      {"TZNGRASS.IMG", SampleRamp::Sand}, {"SGRASS.IMG", SampleRamp::Pale},
      {"NBRIDGE.IMG", SampleRamp::Wood},  {"NHEDGE.IMG", SampleRamp::Leaf},
      {"TZNROAD.IMG", SampleRamp::Sand},  {"T_NROAD.IMG", SampleRamp::Stone},
  };
  for (const auto& [name, ramp] : cases) EXPECT_EQ(main_ramp(name), ramp) << name;
}

// A hedge seen up close is leaves with deep shade between them, not a lawn: in each climate in fair
// weather, a good share of its pixels lies in the shade and another on the leaves' lit tops.
TEST(SampleOutdoorGround, AHedgeShowsLeavesAndTheShadeBetweenThem) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const std::string_view name : {"NHEDGE.IMG", "T_NHEDGE.IMG", "TZNHEDGE.IMG"}) {
    const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
    ASSERT_NE(entry, nullptr) << name;
    SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
    const IndexedPictureToWrite tile = entry->Painter(input).Frames.front();
    std::size_t shade = 0;
    std::size_t lit = 0;
    for (std::uint8_t index : tile.Indices) {
      shade += index % SampleRampLength <= 2;
      lit += index % SampleRampLength >= 9;
    }
    EXPECT_GE(shade * 8, tile.Indices.size()) << name;
    EXPECT_GE(lit * 8, tile.Indices.size()) << name;
  }
}

// A town's squares and the ground before its doors are paving: in fair weather and in rain every climate's
// paving lies mostly on stone or sand, and light enough to read as stone in daylight, not as a dark net.
TEST(SampleOutdoorGround, TheTownsPavingReadsAsStone) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const char climate : SampleSettlement::Climates) {
    const std::string fair = SampleSettlement::GroundPictures(climate)[SampleSettlement::Ground::Paving];
    std::string rain = fair;
    rain[fair.starts_with("T") ? 2 : 0] = 'R';
    for (const std::string& name : {fair, rain}) {
      const SamplePictureEntry* entry = FindSamplePicture(catalog, name);
      ASSERT_NE(entry, nullptr) << name;
      SamplePaintInput input{*entry, world, SampleRandom(1, entry->Name)};
      const IndexedPictureToWrite tile = entry->Painter(input).Frames.front();
      std::array<std::int32_t, 16> counts{};
      double levels = 0;
      for (std::uint8_t index : tile.Indices) {
        ++counts[index / SampleRampLength];
        levels += index % SampleRampLength;
      }
      const auto ramp = static_cast<SampleRamp>(std::ranges::max_element(counts) - counts.begin());
      EXPECT_TRUE(ramp == SampleRamp::Stone || ramp == SampleRamp::Sand) << name;
      EXPECT_GE(levels / static_cast<double>(tile.Indices.size()), 6.0) << name;
    }
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// The doll faces the viewer: the shield is on its left arm, on the side of the screen where the game prints
// the left pauldron's rating, and the weapon in its right hand on the side of the right pauldron's. The
// ratings go by armour region: cuirass, gauntlets, greaves, left and right pauldron, helm, boots.
TEST(SampleDolls, TheShieldLiesOnTheSideOfTheLeftArmsRatingAndTheWeaponOnTheRights) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (const bool female : {false, true}) {
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, female ? "1EQUIP.CIF" : "0EQUIP.CIF");
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const SamplePainting painting = entry.Painter(input);
    // The mean column of a frame's drawn pixels, on the screen.
    const auto middle = [&](std::size_t index) {
      const IndexedPictureToWrite& frame = painting.Frames[index];
      std::int64_t sum = 0, count = 0;
      for (std::int32_t y = 0; y < frame.Height; ++y)
        for (std::int32_t x = 0; x < frame.Width; ++x)
          if (frame.Indices[y * frame.Width + x] != 0) {
            sum += frame.XOffset + x;
            ++count;
          }
      return static_cast<std::int32_t>(sum / std::max<std::int64_t>(count, 1));
    };
    const auto& ratings =
        female ? layout::FemaleRegionalArmorRatingPositions : layout::MaleRegionalArmorRatingPositions;
    const std::int32_t left_pauldron = ratings[3].X;
    const std::int32_t right_pauldron = ratings[4].X;
    const auto nearer_left = [&](std::int32_t x) {
      return std::abs(x - left_pauldron) < std::abs(x - right_pauldron);
    };
    for (std::size_t shield = 25; shield <= 28; ++shield) EXPECT_TRUE(nearer_left(middle(shield))) << shield;
    EXPECT_FALSE(nearer_left(middle(0)));
  }
}

// The equipment screen prints each region's armour rating over the doll, at the same place whatever is worn.
// No weapon in the hand reaches under a rating, with its shadow, however wide the figure: a sword held up
// from the hand once ran through the greaves' and the gauntlets' figures.
TEST(SampleDolls, EveryWeaponInTheHandLeavesTheArmourRatingsClear) {
  namespace layout = VuldoClassicInventoryLayoutV01;
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SampleFace& face = SampleFaceOf(SampleFaceKind::Text);
  std::int32_t widest = 0;
  for (std::int32_t rating = -99; rating <= 99; ++rating)
    widest = std::max(widest, face.Measure(FormatSignedStatValue(rating)));
  for (const bool female : {false, true}) {
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, female ? "1EQUIP.CIF" : "0EQUIP.CIF");
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const SamplePainting painting = entry.Painter(input);
    const auto& ratings =
        female ? layout::FemaleRegionalArmorRatingPositions : layout::MaleRegionalArmorRatingPositions;
    for (std::size_t weapon = 0; weapon <= 17; ++weapon) {
      const IndexedPictureToWrite& frame = painting.Frames.at(weapon);
      for (std::size_t region = 0; region < ratings.size(); ++region) {
        std::int32_t under = 0;
        for (std::int32_t y = ratings[region].Y; y <= ratings[region].Y + face.Height; ++y)
          for (std::int32_t x = ratings[region].X; x < ratings[region].X + widest; ++x) {
            const std::int32_t fx = x - frame.XOffset;
            const std::int32_t fy = y - frame.YOffset;
            if (fx >= 0 && fx < frame.Width && fy >= 0 && fy < frame.Height)
              under += frame.Indices[fy * frame.Width + fx] != 0 ? 1 : 0;
          }
        EXPECT_EQ(under, 0) << (female ? "woman" : "man") << ", weapon " << weapon << ", region " << region;
      }
    }
  }
}

// Each of the eighteen weapons shows as its own kind on the doll, not one blade a few pixels longer or
// shorter: a dagger in the hand once read as a broadsword.
TEST(SampleDolls, EachWeaponShowsItsOwnKindAndLength) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "0EQUIP.CIF");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const SamplePainting painting = entry.Painter(input);
  // The rows from the topmost drawn pixel of a frame to its lowest.
  const auto height = [&](std::size_t index) {
    const IndexedPictureToWrite& frame = painting.Frames.at(index);
    std::int32_t top = frame.Height, bottom = -1;
    for (std::int32_t y = 0; y < frame.Height; ++y)
      for (std::int32_t x = 0; x < frame.Width; ++x)
        if (frame.Indices[y * frame.Width + x] != 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  };
  std::set<std::vector<std::uint8_t>> pictures;
  for (std::size_t weapon = 0; weapon <= 17; ++weapon) pictures.insert(painting.Frames.at(weapon).Indices);
  EXPECT_EQ(pictures.size(), 18u);
  // Dagger 1, shortsword 2, broadsword 3, longsword 5, claymore 6; tanto 7, katana 9; staff 0.
  EXPECT_LE(2 * height(1), height(3) + 4);
  EXPECT_LT(height(1), height(2));
  EXPECT_LT(height(2), height(3));
  EXPECT_LT(height(3), height(5));
  EXPECT_LT(height(5), height(6));
  EXPECT_LE(2 * height(7), height(9) + 4);
  EXPECT_GT(height(0), height(6));
}

// Each of the four shields shows as its own kind on the doll: the buckler a small disc, the round shield a
// larger one, the kite a tall shield that narrows to a point and the tower a tall one with straight sides.
// The kite once read as an oval.
TEST(SampleDolls, EachShieldShowsItsOwnShape) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const SamplePictureEntry& entry = *FindSamplePicture(catalog, "0EQUIP.CIF");
  SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
  const SamplePainting painting = entry.Painter(input);
  struct Extent {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // The drawn pixels on the rows a quarter of the height below the top and above the bottom.
    std::int32_t Upper = 0;
    std::int32_t Lower = 0;
  };
  const auto extent = [&](std::size_t index) {
    const IndexedPictureToWrite& frame = painting.Frames.at(index);
    const auto drawn = [&](std::int32_t x, std::int32_t y) {
      return frame.Indices[y * frame.Width + x] != 0;
    };
    std::int32_t left = frame.Width, right = -1, top = frame.Height, bottom = -1;
    for (std::int32_t y = 0; y < frame.Height; ++y)
      for (std::int32_t x = 0; x < frame.Width; ++x)
        if (drawn(x, y)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    const auto row = [&](std::int32_t y) {
      std::int32_t count = 0;
      for (std::int32_t x = 0; x < frame.Width; ++x) count += drawn(x, y) ? 1 : 0;
      return count;
    };
    const std::int32_t height = bottom - top + 1;
    return Extent{right - left + 1, height, row(top + height / 4), row(bottom - height / 4)};
  };
  struct Case {
    const char* Shield;
    std::size_t Frame;
    bool Tall;
    // The least and the most that the lower row holds of the upper, in hundredths.
    std::int32_t LeastLower;
    std::int32_t MostLower;
  };
  const Case cases[] = {{"buckler", 25, false, 95, 105},
                        {"round shield", 26, false, 95, 105},
                        {"kite shield", 27, true, 0, 60},
                        {"tower shield", 28, true, 95, 105}};
  for (const Case& c : cases) {
    const Extent e = extent(c.Frame);
    EXPECT_EQ(4 * e.Height >= 5 * e.Width, c.Tall) << c.Shield << " " << e.Width << "x" << e.Height;
    if (!c.Tall) {
      EXPECT_LE(std::abs(e.Height - e.Width), 2) << c.Shield << " is round";
    }
    EXPECT_GE(100 * e.Lower, c.LeastLower * e.Upper) << c.Shield << " " << e.Upper << " over " << e.Lower;
    EXPECT_LE(100 * e.Lower, c.MostLower * e.Upper) << c.Shield << " " << e.Upper << " over " << e.Lower;
  }
  EXPECT_LT(extent(25).Width, extent(26).Width) << "the buckler is the smaller disc";
}

// The equipment screen lies over the doll, which shows where the screen is index 0; a trade's list draws
// the same screen without a doll, on black. So the right half is a wall closed round a window that holds
// every piece of either doll whole: the lists once showed a black half, the screen being empty there.
TEST(SampleDolls, TheEquipmentScreensWindowHoldsTheWholeDollInAClosedWall) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  const auto paint = [&](std::string_view name) {
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    return entry.Painter(input).Frames;
  };
  const IndexedPictureToWrite screen = paint("EQUIP.IMG").front();
  const auto clear = [&](std::int32_t x, std::int32_t y) { return screen.Indices[y * 320 + x] == 0; };
  // The wall's top row and sides, and the ledge under the feet, where the game writes what the ratings mean.
  std::int32_t open = 0;
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 171; x < 320; ++x)
      if ((y == 0 || y >= 186 || x == 171 || x == 319) && clear(x, y)) ++open;
  EXPECT_EQ(open, 0);
  for (const bool female : {false, true}) {
    const std::string sex = female ? "F" : "M";
    const std::string layers = female ? "1" : "0";
    std::vector<std::string> pieces = {sex + "SSHIRT.IMG", sex + "RSHIRT.IMG", sex + "PANTS.IMG",
                                       layers + "SLVHELM.IMG", layers + "EQUIP.CIF"};
    for (int race = 0; race < 8; ++race)
      pieces.push_back(fmt::format("{}1{}.CIF", female ? "FACESF" : "FACES", race));
    for (const std::string& piece : pieces) {
      const std::vector<IndexedPictureToWrite> frames = paint(piece);
      for (std::size_t f = 0; f < frames.size(); ++f) {
        const IndexedPictureToWrite& frame = frames[f];
        std::int32_t covered = 0;
        for (std::int32_t y = 0; y < frame.Height; ++y)
          for (std::int32_t x = 0; x < frame.Width; ++x)
            if (frame.Indices[y * frame.Width + x] != 0 && !clear(frame.XOffset + x, frame.YOffset + y))
              ++covered;
        EXPECT_EQ(covered, 0) << piece << " frame " << f;
      }
    }
  }
}

}  // namespace
}  // namespace vuldo

namespace vuldo {
namespace {

// The introduction of a story place goes on into the place when its lower right corner, (272, 183, 43, 13),
// is clicked, and the game draws its focus frame round that corner: each place's picture shows a button
// there, a brass face with a pale word, not an empty frame on the dark.
TEST(SampleStoryPlaces, TheCornerThatGoesOnIntoThePlaceIsAButton) {
  const SampleWorldLists world = World();
  const std::vector<SamplePictureEntry> catalog = MakeSamplePictureCatalog(world);
  for (int i = 0; i <= 7; ++i) {
    const std::string name = fmt::format("STORY{}.IMG", i);
    SCOPED_TRACE(name);
    const SamplePictureEntry& entry = *FindSamplePicture(catalog, name);
    SamplePaintInput input{entry, world, SampleRandom(1, entry.Name)};
    const IndexedPictureToWrite picture = entry.Painter(input).Frames.at(0);
    std::int32_t brass = 0;
    std::int32_t letters = 0;
    for (std::int32_t y = 183; y < 196; ++y)
      for (std::int32_t x = 272; x < 315; ++x) {
        const std::uint8_t index = picture.Indices[y * picture.Width + x];
        brass += index / SampleRampLength == static_cast<int>(SampleRamp::Brass);
        letters += index == SamplePaletteIndex::LightText;
      }
    EXPECT_GT(brass, 43 * 13 / 2);
    EXPECT_GT(letters, 15);
  }
}

}  // namespace
}  // namespace vuldo
