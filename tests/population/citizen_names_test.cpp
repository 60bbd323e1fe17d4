/*
 * Checks that names are assembled from numbered word lists in a reproducible way, and that fixed
 * placements get a stable seed and gender from their text IDs. Each name function takes a seed and
 * the lists; each draw, modulo a list's length, chooses one entry. The synthetic lists label their
 * entries with list and index, so an expected string reveals both which list was used and which
 * draw chose from it. A changed order or number of draws therefore shows up as a different name.
 */
#include "population/dialogue/citizen_names.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Names = VuldoCitizenNameRuntimeV01;
using Gender = VuldoCitizenDialogueGenderV01;

// List n holds (n mod 5) + 2 entries "L<n>e<i>", so that each pick shows which draw chose it.
std::vector<std::vector<std::string>> Chunks(std::size_t lists = 58) {
  std::vector<std::vector<std::string>> chunks(lists);
  for (std::size_t n = 0; n < lists; ++n) {
    // Neighbouring lists differ in length, from 2 to 6 entries, so a draw spent on the wrong list
    // usually gives another index.
    for (std::size_t i = 0; i < n % 5 + 2; ++i) chunks[n].push_back(fmt::format("L{}e{}", n, i));
  }
  return chunks;
}

// Seed 1 draws 109, 9810, 6816, 15746, 304, 56647.
TEST(CitizenNames, BuildsHumanNamesChunkByChunkFromTheSeed) {
  const auto chunks = Chunks();
  // The draws go in order to lists of 2, 3, 6 and 2 entries: 109 mod 2 = 1, 9810 mod 3 = 0, 6816
  // mod 6 = 0, 15746 mod 2 = 0.
  EXPECT_EQ(Names::GenerateHumanName(0, Gender::Male, 1, chunks), "L0e1L1e0 L4e0L5e0");
  // The chance rule rolls 15746 mod 100 = 46, passes, and takes the next draw for its chunk.
  EXPECT_EQ(Names::GenerateHumanName(1, Gender::Female, 1, chunks), "L6e1L7e2L8e1L9e4L10e1");
  // The "sen" ending is fixed text and not a list entry: the four draws are already used up by
  // lists 11, 12, 15 and 16.
  EXPECT_EQ(Names::GenerateHumanName(2, Gender::Male, 1, chunks), "L11e1L12e2 L15e0L16e2sen");
  EXPECT_EQ(Names::GenerateHumanName(3, Gender::Neuter, 1, chunks),
            Names::GenerateHumanName(3, Gender::Female, 1, chunks));
  EXPECT_NE(Names::GenerateHumanName(3, Gender::Male, 1, chunks),
            Names::GenerateHumanName(3, Gender::Female, 1, chunks));
}

TEST(CitizenNames, SkipsTheChanceChunkOnAHighRoll) {
  // Seed 0x12345678 draws 1099, 33391, 58503, 36794: the fourth rolls 94, and no fourth chunk follows.
  std::uint32_t state = 0x12345678;
  // Repeats the generator by hand: multiply with 32-bit wraparound, then take the upper 16 bits.
  // The expected name thus doesn't depend on the code under test.
  std::vector<std::uint16_t> draws;
  for (int i = 0; i < 4; ++i) {
    state *= 7143469u;
    draws.push_back(static_cast<std::uint16_t>(state >> 16));
  }
  const auto chunks = Chunks();
  const std::string expected = fmt::format("L6e{}L7e{}L8e{}", draws[0] % 3, draws[1] % 4, draws[2] % 5);
  // Guards the premise of the test: a roll above 75 is what leaves the chunk out, whereas the 46
  // rolled by seed 1 lets it in.
  ASSERT_GT(draws[3] % 100, 75);
  EXPECT_EQ(Names::GenerateHumanName(1, Gender::Male, 0x12345678, chunks), expected);
}

TEST(CitizenNames, NamesSnakesAndQuestCreatures) {
  const auto chunks = Chunks();
  // A purely multiplicative generator never leaves state 0, so each draw is 0 and picks the first
  // entry.
  EXPECT_EQ(Names::GenerateSnakeName(0, chunks), "L47e0L48e0L49e0");
  // Entries 1, 1 and 2 match draws 109, 6816 and 15746 over lists of 4, 5 and 6. The second draw,
  // 9810, picks no chunk; it would have given L48e0.
  EXPECT_EQ(Names::GenerateQuestCreatureName(8, 1, chunks), "L47e1L48e1L49e2");
  EXPECT_EQ(Names::GenerateQuestCreatureName(21, 1, chunks), "L50e1L52e2L53e1");
  // Type 22 rolls 9 first: the prefix and a space.
  EXPECT_EQ(Names::GenerateQuestCreatureName(22, 1, chunks), "L54e0 L55e0L56e2L57e0");
  EXPECT_EQ(Names::GenerateQuestCreatureName(32, 1, chunks), "L55e1L56e0L57e0");
  // Quest types run from 8 to 32 inclusive; 7 and 33 are the nearest values outside.
  EXPECT_VULDO_ERROR(Names::GenerateQuestCreatureName(7, 1, chunks), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Names::GenerateQuestCreatureName(33, 1, chunks), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
}

TEST(CitizenNames, RefusesMissingOrEmptyLists) {
  // With 40 lists the last index is 39, and the error names the first one needed, 41. The type
  // itself is checked separately: 7 is the highest accepted, 8 and -1 are out of range.
  EXPECT_VULDO_ERROR(Names::GenerateHumanName(7, Gender::Male, 1, Chunks(40)), ErrorKind::InvalidOperation,
                     "CITIZEN_NAME_CHUNK_REQUIRED:41");
  EXPECT_VULDO_ERROR(Names::GenerateHumanName(8, Gender::Male, 1, Chunks()), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  EXPECT_VULDO_ERROR(Names::GenerateHumanName(-1, Gender::Male, 1, Chunks()), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  auto chunks = Chunks();
  // An empty list counts as missing, since a draw modulo zero entries has no result. Snake names
  // report one error for the whole group; quest names give the index of the list.
  chunks[48].clear();
  EXPECT_VULDO_ERROR(Names::GenerateSnakeName(1, chunks), ErrorKind::InvalidOperation,
                     "CITIZEN_SNAKE_NAME_CHUNKS_REQUIRED");
  EXPECT_VULDO_ERROR(Names::GenerateQuestCreatureName(8, 1, chunks), ErrorKind::InvalidOperation,
                     "QUEST_NAME_CHUNK_REQUIRED:48");
  EXPECT_VULDO_ERROR(Names::GenerateSnakeName(1, Chunks(49)), ErrorKind::InvalidOperation,
                     "CITIZEN_SNAKE_NAME_CHUNKS_REQUIRED");
}

TEST(FixedPlacement, SeedsFromTheUpperCasedIdsAndGendersFromTheRecord) {
  EXPECT_EQ(Names::StableFixedPlacementSeed("a", "b"), 32524);
  EXPECT_EQ(Names::StableFixedPlacementSeed("A", "B"), 32524);
  // The order of the two IDs matters, so swapping them gives another seed, while letter case does
  // not.
  EXPECT_EQ(Names::StableFixedPlacementSeed("b", "a"), 21058);
  EXPECT_VULDO_ERROR(Names::StableFixedPlacementSeed(" ", ""), ErrorKind::Argument,
                     "Stable fixed-placement identity is required.");
  EXPECT_VULDO_ERROR(Names::StableFixedPlacementSeed("a", "\t"), ErrorKind::Argument,
                     "Fixed-placement source record is required.");

  EXPECT_EQ(Names::FixedPresentationGender("woman_guard#2"), Gender::Female);
  EXPECT_EQ(Names::FixedPresentationGender("WOMAN"), Gender::Female);
  // Only the text before the "#" decides, so WOMAN after it has no effect.
  EXPECT_EQ(Names::FixedPresentationGender("GUARD#WOMAN"), Gender::Male);
  EXPECT_EQ(Names::FixedPresentationGender("MAN#1"), Gender::Male);
  EXPECT_VULDO_ERROR(Names::FixedPresentationGender(""), ErrorKind::Argument,
                     "Fixed-placement source record is required.");
}

}  // namespace
}  // namespace vuldo
