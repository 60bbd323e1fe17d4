/*
 * Checks the generated wilderness against what a reader of its files would find: three INF files,
 * and seventy templates of three 64 by 64 word planes. The sample context is built once and
 * shared, and the tests read its files back through the INF reader and the RMD codec rather than
 * looking at the generator's own data. One test pins the texture and flat numbers in the INFs, one
 * the encoding of each template, and the last walks every cell and holds its words against the
 * tables of all three INFs. Counters that span templates are judged only after the loop over them
 * ends.
 */
#include "sample/maps/wilderness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "maps/wilderness/rmd_codec.h"
#include "sample/maps/read_back.h"
#include "sample/sample_context.h"
#include "sample/steps.h"
#include "source/maps/inf_parser.h"

namespace vuldo {
namespace {

// The function-local static runs the generation on the first call only; later calls, from
// whichever test, get the same const context, so no test can alter what another one reads.
const SampleContext& Generated() {
  static const SampleContext context = [] {
    SampleContext c;
    AddSampleWorldLists(c);
    AddWilderness(c);
    return c;
  }();
  return context;
}

// A missing file is recorded as a failure and yields empty metadata. ASSERT_NE is no choice here,
// since it returns without a value and this function returns one.
InfMetadata ReadInf(std::string_view name) {
  const SampleFile* file = Generated().Files.Find(std::string(name));
  EXPECT_NE(file, nullptr) << name;
  if (file == nullptr) return {};
  return ReadLooseInf(*file);
}

// The picture of texture code `code` (entry code - 1).
std::string Picture(const InfMetadata& inf, int code) {
  return inf.VoxelTextureEntries.at(static_cast<std::size_t>(code - 1)).Filename;
}

TEST(SampleWilderness, TheThreeClimatesShareTheirIndexesWithTheirOwnPictures) {
  struct Case {
    const char* Inf;
    const char* Grass;
    const char* Hedge;
    const char* LeftGate;
    const char* RightGate;
  };
  const Case cases[] = {
      {"TWN.INF", "NGRASS.IMG", "NHEDGE.IMG", "DLGT.IMG", "DRGT.IMG"},
      {"MWN.INF", "T_NGRASS.IMG", "T_NHEDGE.IMG", "T_DLGT.IMG", "T_DRGT.IMG"},
      {"DWN.INF", "TZNGRASS.IMG", "TZNHEDGE.IMG", "TZDLGT.IMG", "TZDRGT.IMG"},
  };
  // The set collapses equal sizes, so a single element at the end means that all three INFs list
  // the same number of textures.
  std::set<std::size_t> entry_counts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Inf);
    const InfMetadata inf = ReadInf(c.Inf);
    entry_counts.insert(inf.VoxelTextureEntries.size());
    EXPECT_EQ(inf.VoxelTextureEntries.at(0).Filename, c.Grass);
    EXPECT_EQ(Picture(inf, 13), c.Hedge);
    // Code 47 the left gate half, 46 the right one, 48 the town wall: none of them a menu.
    EXPECT_EQ(Picture(inf, 47), c.LeftGate);
    EXPECT_EQ(Picture(inf, 46), c.RightGate);
    EXPECT_EQ(Picture(inf, 48), "WALLB.SET");
    // This id is an entry index counted from 0, unlike the codes above, which count from 1: the
    // hedge's code 13 is entry 12, while the water is entry 13.
    EXPECT_EQ(inf.SpecialTextureIds.at("*WETCHASM"), 13);
    // Slot to code, from the table of doors; each door a file of its own.
    std::map<int, int> slots;
    std::set<std::string> pictures;
    for (const auto& [key, entry] : inf.SpecialTextureIds) {
      if (!key.starts_with("*MENU:")) continue;
      // The slot number follows the six characters of "*MENU:", and adding 1 turns the entry index
      // into a wall code: "*MENU:8" with entry 32 becomes slot 8, code 33.
      slots[std::stoi(key.substr(6))] = entry + 1;
      pictures.insert(inf.VoxelTextureEntries.at(static_cast<std::size_t>(entry)).Filename);
    }
    EXPECT_EQ(slots, (std::map<int, int>{{1, 28}, {2, 29}, {3, 30}, {4, 31}, {5, 32}, {8, 33}}));
    EXPECT_EQ(pictures.size(), 6u);
    EXPECT_EQ(inf.FlatEntries.at(8).Filename, "EQUIPMEN.IMG");
    EXPECT_EQ(inf.FlatEntries.at(8).ItemId, 3);
    EXPECT_EQ(inf.FlatEntries.at(37).Filename, "DENMOUTH.IMG");
    EXPECT_EQ(inf.FlatEntries.at(37).ItemId, std::nullopt);
    EXPECT_EQ(inf.FlatEntries.at(14).Filename, "BOATQURT.IMG");
    EXPECT_EQ(inf.FlatEntries.at(1).SourceFlatProperties, 0x41);
    EXPECT_EQ(inf.FlatEntries.at(3).SourceFlatProperties, 0x05);
    EXPECT_EQ(inf.Ceiling.Height, 100);
    // Outdoors there are no footsteps.
    EXPECT_FALSE(inf.SoundFilenames.contains(0));
    EXPECT_EQ(inf.SoundFilenames.at(22), "SWIMMING.VOC");
  }
  EXPECT_EQ(entry_counts.size(), 1u);
}

// The three word planes of one template, each stored row by row: x 5, y 2 is word 2 * 64 + 5 =
// 133.
struct Planes {
  std::array<std::vector<std::uint16_t>, 3> Words;
  std::uint16_t At(int plane, int x, int y) const {
    return Words[static_cast<std::size_t>(plane)][static_cast<std::size_t>(y * 64 + x)];
  }
};

// Reads template `number` back through the codec and copies its words out, so that the planes
// outlive the decoder's result. The codec's name for the encoding is handed over only if the
// caller passes a string for it.
Planes Decode(int number, std::string* encoding = nullptr) {
  const std::string name = SampleWilderness::WildTemplateName(number);
  const SampleFile* file = Generated().Files.Find(name);
  Planes planes;
  if (file == nullptr) {
    ADD_FAILURE() << name << " is missing";
    return planes;
  }
  const VuldoWildernessRmdDecodeResultV01 decoded = VuldoWildernessRmdCodecV01::Decode(
      {name, "archive", std::make_shared<const VuldoBytes>(file->Bytes.begin(), file->Bytes.end()),
       std::nullopt, false, std::nullopt});
  if (encoding != nullptr) *encoding = decoded.Encoding;
  for (std::size_t p = 0; p < 3; ++p)
    planes.Words[p].assign(decoded.Planes[p].Words.begin(), decoded.Planes[p].Words.end());
  return planes;
}

// The top four bits mark a flat and the low byte is its index: 0x8025 is flat 37. Any other word
// but 0 counts as a wall, which carries its code in both bytes, so 0x1C1C is code 28.
bool IsFlat(std::uint16_t word) { return (word & 0xF000) == 0x8000; }
bool IsWall(std::uint16_t word) { return word != 0 && !IsFlat(word); }
// A floor word holds its entry index in the high byte, and 0x0D is 13, the index that the INFs
// give *WETCHASM.
constexpr std::uint16_t Water = 0x0D00;

TEST(SampleWilderness, FourTemplatesAreRawGrassAndTheRestRunCoded) {
  for (int n = 1; n <= 70; ++n) {
    std::string encoding;
    const Planes planes = Decode(n, &encoding);
    EXPECT_EQ(encoding, n <= 4 ? "SOURCE_RAW_3X64X64_WORD_PLANES" : "SOURCE_SIGNED_WORD_RUN_RLE") << n;
    if (n <= 4) {
      // Three planes of 64 * 64 words at two bytes each make 24576, so a raw file has no room for
      // a header.
      EXPECT_EQ(Generated().Files.Find(SampleWilderness::WildTemplateName(n))->Bytes.size(), 24576u);
      for (const auto& plane : planes.Words) EXPECT_THAT(plane, ::testing::Each(0)) << n;
    }
  }
}

// Every word of every template resolves in all three INFs; the rim is open and dry; flats, buildings and
// water stay within their bounds; every door has an open cell in front.
TEST(SampleWilderness, EveryTemplateKeepsItsRimOpenAndItsWordsKnown) {
  std::vector<InfMetadata> infs;
  for (std::string_view name : SampleWilderness::InfNames) infs.push_back(ReadInf(name));
  std::set<int> menu_codes_seen;
  int den_flats = 0, boats_by_water = 0;
  for (int n = 1; n <= 70; ++n) {
    SCOPED_TRACE(n);
    const Planes t = Decode(n);
    int flats = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const std::uint16_t floor = t.At(0, x, y), map1 = t.At(1, x, y), map2 = t.At(2, x, y);
        // Three cells deep on each side: 0 to 2 and 61 to 63. With no flat or wall there, the
        // looks at neighbouring cells further down stay inside the plane.
        const bool rim = x < 3 || y < 3 || x >= 61 || y >= 61;
        if (rim) {
          EXPECT_EQ(map1, 0) << x << "," << y;
          EXPECT_NE(floor, Water) << x << "," << y;
        }
        EXPECT_EQ(floor & 0xFF, 0) << x << "," << y;
        for (const InfMetadata& inf : infs) {
          // Floors hold an index from 0 and must stay below the count, while walls hold a code
          // from 1 and may equal it.
          EXPECT_LT(floor >> 8, static_cast<int>(inf.VoxelTextureEntries.size()));
          for (const std::uint16_t word : {map1, map2}) {
            if (IsFlat(word)) {
              EXPECT_LT(word & 0xFF, static_cast<int>(inf.FlatEntries.size()));
              EXPECT_NE(inf.FlatEntries.at(word & 0xFF).ItemId, 1) << "a key flat";
            } else if (word != 0) {
              EXPECT_EQ(word >> 8, word & 0xFF) << "not a wall word: " << word;
              EXPECT_LE(word & 0xFF, static_cast<int>(inf.VoxelTextureEntries.size()));
            }
          }
        }
        // Only the flats of the second plane count towards the limit of 100; those of the third
        // are just checked for a known index.
        if (IsFlat(map1)) {
          ++flats;
          if ((map1 & 0xFF) == 37) ++den_flats;
          // A boat floats on water beside a bank to board it from.
          if ((map1 & 0xFF) == 14 && floor == Water &&
              (t.At(0, x, y - 1) != Water || t.At(0, x, y + 1) != Water || t.At(0, x - 1, y) != Water ||
               t.At(0, x + 1, y) != Water))
            ++boats_by_water;
        }
        const int code = map1 & 0xFF;
        if (IsWall(map1) && code >= 28 && code <= 33) {
          menu_codes_seen.insert(code);
          bool open_front = false;
          // Each direction is tried with its opposite. A side counts as the front if it is empty
          // and the cell behind the door is empty or a wall that is no door, so a door backed by
          // another door or by a flat fails on that side.
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const std::uint16_t front = t.At(1, x + dx, y + dy), behind = t.At(1, x - dx, y - dy);
            const int behind_code = behind & 0xFF;
            if (front == 0 && (behind == 0 || (IsWall(behind) && (behind_code < 28 || behind_code > 33))))
              open_front = true;
          }
          EXPECT_TRUE(open_front) << "door at " << x << "," << y;
        }
      }
    }
    EXPECT_LE(flats, 100);
    // No water wider than 16 cells, along either axis.
    for (int a = 0; a < 64; ++a) {
      // Lengths of the current runs of water along row a and column a; a dry cell sets them back
      // to 0, so the seventeenth wet cell in a row is the first to fail.
      int across = 0, down = 0;
      for (int b = 0; b < 64; ++b) {
        across = t.At(0, b, a) == Water ? across + 1 : 0;
        down = t.At(0, a, b) == Water ? down + 1 : 0;
        EXPECT_LE(across, 16);
        EXPECT_LE(down, 16);
      }
    }
    // At most two buildings: solid masses of nine cells or more, hedges aside.
    std::vector<bool> seen(64 * 64, false);
    int buildings = 0;
    for (int start = 0; start < 64 * 64; ++start) {
      const auto solid = [&](int i) {
        return IsWall(t.Words[1][static_cast<std::size_t>(i)]) &&
               (t.Words[1][static_cast<std::size_t>(i)] & 0xFF) != 13;
      };
      if (seen[static_cast<std::size_t>(start)] || !solid(start)) continue;
      // Flood fill over the four straight neighbours, so masses that touch only at a corner count
      // apart. Cells are marked when pushed, not when popped, which keeps one reached from two
      // sides from being counted twice.
      std::vector<int> stack = {start};
      seen[static_cast<std::size_t>(start)] = true;
      int size = 0;
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++size;
        for (const int j : {i - 1, i + 1, i - 64, i + 64}) {
          // Indexes one apart may lie in different rows: 63 ends row 0 and 64 starts row 1, so
          // such a step is refused.
          if (j < 0 || j >= 64 * 64 || (std::abs(j - i) == 1 && j / 64 != i / 64)) continue;
          if (seen[static_cast<std::size_t>(j)] || !solid(j)) continue;
          seen[static_cast<std::size_t>(j)] = true;
          stack.push_back(j);
        }
      }
      // The comparison adds 1 or 0: a mass of eight cells is passed over, one of nine is a
      // building.
      buildings += size >= 9;
    }
    EXPECT_LE(buildings, 2);
  }
  // All five kinds of building and both kinds of den, and a boat on the marsh's water.
  EXPECT_EQ(menu_codes_seen, (std::set<int>{28, 29, 30, 31, 32, 33}));
  EXPECT_GE(den_flats, 1);
  EXPECT_GE(boats_by_water, 1);
  int marsh_water = 0;
  const Planes marsh = Decode(56);
  for (const std::uint16_t floor : marsh.Words[0]) marsh_water += floor == Water;
  EXPECT_GT(marsh_water, 200);
}

}  // namespace
}  // namespace vuldo
