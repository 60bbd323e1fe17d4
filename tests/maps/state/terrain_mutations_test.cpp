/*
 * Pins the text form of stored terrain mutations: a key made of level, x, y and layer, and a value
 * whose valid forms depend on the layer. It also covers the floor words, whose high byte tells
 * chasms from floor. Saved worlds hold these strings, so a change in format would affect existing
 * saves.
 */
#include "maps/state/terrain_mutations.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

namespace Terrain = VuldoTerrainMagicRuntimeV01;

TEST(TerrainMutations, KeysJoinFourPartsWithTheUnitSeparator) {
  const std::string key = Terrain::MutationKey("L", 3, 4, "WALL");
  EXPECT_EQ(key, std::string("L\x1f"
                             "3\x1f"
                             "4\x1f"
                             "WALL"));
  Terrain::MutationKeyParts parts;
  // Parsing reverses the joining and gives the coordinates back as numbers.
  ASSERT_TRUE(Terrain::TryParseMutationKey(key, parts));
  EXPECT_EQ(parts.LevelId, "L");
  EXPECT_EQ(parts.X, 3);
  EXPECT_EQ(parts.Y, 4);
  EXPECT_EQ(parts.Layer, "WALL");
  // Numbers may have blanks around them and a leading sign, so " +3 " is 3 and "-4" is negative.
  EXPECT_TRUE(Terrain::TryParseMutationKey("L\x1f +3 \x1f-4\x1fWALL", parts));
  EXPECT_EQ(parts.X, 3);
  EXPECT_EQ(parts.Y, -4);

  for (const std::string& bad : {std::string("L\x1f"
                                             "3\x1fWALL"),
                                 std::string("L\x1f"
                                             "3\x1f"
                                             "4\x1fWALL\x1fX")}) {
    // Three parts or five make the parse fail, and a failure also clears the output. The parts
    // still held values from the parse above, so the empty fields show a real reset.
    EXPECT_FALSE(Terrain::TryParseMutationKey(bad, parts));
    EXPECT_EQ(parts.LevelId, "");
    EXPECT_EQ(parts.Layer, "");
    EXPECT_EQ(parts.X, 0);
  }
}

TEST(TerrainMutations, StoredEntriesNeedTheirLayersValues) {
  const std::string word = Terrain::MutationKey("L", 3, 4, "FLOR_WORD_V02");
  const std::string wall = Terrain::MutationKey("L", 3, 4, "WALL");
  const std::string floor = Terrain::MutationKey("L", 3, 4, "FLOOR");
  struct Case {
    std::string key;
    std::string value;
    bool valid;
  };
  // A floor word needs exactly four hex digits in either case, without a prefix: 0B00 passes, 0F00
  // does not. The other two layers take just the upper-case PRESENT or ABSENT. A blank level, an
  // unknown layer or a coordinate that is not a number makes the key itself invalid.
  const Case cases[] = {
      {word, "0e00", true},
      {word, "0B00", true},
      {word, "0F00", false},
      {word, "E00", false},
      {word, "0x0E00", false},
      {word, "PRESENT", false},
      {wall, "PRESENT", true},
      {wall, "present", false},
      {floor, "ABSENT", true},
      {floor, "0B00", false},
      {Terrain::MutationKey(" ", 3, 4, "WALL"), "PRESENT", false},
      {Terrain::MutationKey("L", 3, 4, "CEILING"), "PRESENT", false},
      {std::string("L\x1fx\x1f"
                   "4\x1fWALL"),
       "PRESENT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Terrain::IsStoredMutationValid(c.key, c.value), c.valid);
  }
}

TEST(TerrainMutations, FloorWordsNameTheirKind) {
  // The high byte alone decides: 0x0C12 is a dry chasm just as 0x0C00 is. Words on either side of
  // 0C to 0E, such as 0x0BFF and 0x0F00, are floor.
  EXPECT_EQ(Terrain::FloorKind(0x0C12), "DryChasm");
  EXPECT_EQ(Terrain::FloorKind(0x0D00), "WetChasm");
  EXPECT_EQ(Terrain::FloorKind(0x0EFF), "LavaChasm");
  EXPECT_EQ(Terrain::FloorKind(0x0F00), "Floor");
  EXPECT_EQ(Terrain::FloorKind(0x0BFF), "Floor");
  EXPECT_FALSE(Terrain::FloorWordPresent(0x0D00));
  EXPECT_TRUE(Terrain::FloorWordPresent(0x0B00));
  // Formatting gives upper case and pads to four digits, while parsing also takes lower case.
  EXPECT_EQ(Terrain::FormatFloorWord(0x0e0a), "0E0A");
  EXPECT_EQ(Terrain::TryParseFloorWord("0e0a"), std::uint16_t{0x0E0A});
}

}  // namespace
}  // namespace vuldo
