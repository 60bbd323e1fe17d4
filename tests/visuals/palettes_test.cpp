/*
 * Checks which palettes are tried for a decoded picture, and in what order. Each test fills a
 * MemorySession with small COL files whose bytes are all equal, so one number identifies a palette
 * in the result. Every file gives two candidates, its bytes as stored and then expanded from 6
 * bits. The source's member name decides which file comes first, and an optional cache keeps
 * decoded files between calls.
 */
#include "visuals/palettes.h"

#include <gtest/gtest.h>

#include "encoders/still_writers.h"
#include "support/error_matchers.h"
#include "support/memory_session.h"

namespace vuldo {
namespace {

std::vector<std::uint8_t> Filled(std::uint8_t value) { return std::vector<std::uint8_t>(768, value); }

VuldoDecodedVisualSourceV01 Source(std::string member) {
  VuldoDecodedVisualSourceV01 decoded;
  decoded.SourceMember = std::move(member);
  decoded.Format = "IMG";
  return decoded;
}

// The candidates are shared pointers, so they are copied out to compare contents and not
// addresses.
std::vector<std::vector<std::uint8_t>> Bytes(const std::vector<VuldoSharedBytes>& palettes) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& palette : palettes) out.push_back(*palette);
  return out;
}

TEST(ExpandLegacyVgaDacPalette, MultipliesByFourAndCapsAt255) {
  std::vector<std::uint8_t> palette(768, 0);
  palette[1] = 1;
  palette[2] = 63;
  palette[3] = 64;
  const auto expanded = ExpandLegacyVgaDacPalette(palette);
  EXPECT_EQ(expanded[0], 0);
  EXPECT_EQ(expanded[1], 4);
  EXPECT_EQ(expanded[2], 252);
  EXPECT_EQ(expanded[3], 255);
  // The input is left as it was; the expansion returns a new palette.
  EXPECT_EQ(palette[1], 1);
  // One byte short of 256 × 3.
  EXPECT_VULDO_ERROR(ExpandLegacyVgaDacPalette(std::vector<std::uint8_t>(767)), ErrorKind::InvalidData,
                     "VISUAL_COL_PALETTE_LENGTH_INVALID");
}

TEST(ResolvePaletteCandidates, PutsTheFramesOwnPaletteFirstThenTheFilesStoredAndExpanded) {
  testing::MemorySession session;
  session.Add("PAL.COL", WriteCol(Filled(10)));
  session.Add("CHARSHT.COL", WriteCol(Filled(20)));
  VuldoIndexedVisualFrameV01 frame;
  frame.PaletteRgb = std::make_shared<const VuldoBytes>(Filled(200));

  // The frame's own 200 comes first and is not expanded. PAL.COL follows as 10 and 40, then
  // CHARSHT.COL as 20 and 80.
  EXPECT_EQ(Bytes(ResolvePaletteCandidates(session, Source("MAP.IMG"), frame)),
            (std::vector{Filled(200), Filled(10), Filled(40), Filled(20), Filled(80)}));
  // The character sheet's pictures prefer its palette; "CHARBK" has no dot, so CHARBK03 counts.
  EXPECT_EQ(Bytes(ResolvePaletteCandidates(session, Source("CHARBK03.IMG"), {})),
            (std::vector{Filled(20), Filled(80), Filled(10), Filled(40)}));
  EXPECT_EQ(Bytes(ResolvePaletteCandidates(session, Source("EQUIP.IMG"), {})).front(), Filled(20));
}

TEST(ResolvePaletteCandidates, KeepsOneOfEqualPalettesAndFailsWithoutAny) {
  testing::MemorySession session;
  // Both files hold the same bytes, so their four candidates fall to two, and the first of each
  // pair keeps its place.
  session.Add("PAL.COL", WriteCol(Filled(100)));
  session.Add("CHARSHT.COL", WriteCol(Filled(100)));
  // 100 × 4 caps at 255 for every byte.
  EXPECT_EQ(Bytes(ResolvePaletteCandidates(session, Source("MAP.IMG"), {})),
            (std::vector{Filled(100), Filled(255)}));

  // With no palette file and no palette in the frame there is nothing to draw with, so the call
  // fails and returns no empty list.
  testing::MemorySession empty;
  EXPECT_VULDO_ERROR(ResolvePaletteCandidates(empty, Source("MAP.IMG"), {}), ErrorKind::FileNotFound,
                     "VISUAL_PALETTE_AUTHORITY_MISSING");
}

TEST(ResolvePaletteCandidates, ReadsEachPaletteFileOnceThroughACache) {
  testing::MemorySession session;
  session.Add("PAL.COL", WriteCol(Filled(10)));
  VuldoColPaletteCacheV01 cache;
  const auto first = ResolvePaletteCandidates(session, Source("MAP.IMG"), {}, &cache);
  const auto second = ResolvePaletteCandidates(session, Source("MAP.IMG"), {}, &cache);
  EXPECT_EQ(Bytes(first), (std::vector{Filled(10), Filled(40)}));
  // The same decoded palettes, not a second reading of the file.
  EXPECT_EQ(first, second);
  // A file that the session lacks is reported as no value and not as an error, which is why the
  // calls above gave only PAL.COL's two candidates.
  EXPECT_EQ(cache.Find(session, "CHARSHT.COL"), std::nullopt);
}

}  // namespace
}  // namespace vuldo
