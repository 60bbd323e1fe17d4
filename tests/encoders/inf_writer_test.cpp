/*
 * Checks the INF writer in three ways: against the exact text it should give, by parsing its
 * output back, and by texts it must refuse. One full fixture serves the last two; the parse test
 * shows that it is valid, so each refusal comes from the one change made to it. A new part of the
 * format belongs in that fixture, or neither test will touch it.
 */
#include "encoders/maps/inf_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "source/maps/inf_parser.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The text is copied byte for byte into shared storage that the blob holds, so a temporary string
// may be passed.
InfMetadata Parse(const std::string& text) {
  const VuldoFileBlob blob{"A.INF", "loose", std::make_shared<const VuldoBytes>(text.begin(), text.end()),
                           {},      false,   {}};
  return InfParser::Parse("A.INF", blob, VuldoInfKey{});
}

// Sounds and texts are listed out of number order (2 before 0, 5 before 1), so the tests also show
// that they are found by id and not by position.
InfToWrite FullInf() {
  return {
      .Floors = {{.Filename = "CEIL.IMG", .Ceiling = InfCeilingToWrite{120, 2, true}},
                 {.Filename = "FLOOR.SET", .SetCount = 3, .SpecialKeys = {"*BOXCAP:1"}}},
      .Walls = {{.Filename = "STAIRS.IMG", .SpecialKeys = {"*LEVELUP", "*BOXSIDE:2"}},
                {.Filename = "DOWN.IMG", .SpecialKeys = {"*LEVELDOWN", "*MENU:4", "*WETCHASM"}}},
      .Flats = {{.Filename = "TREE.IMG",
                 .MinusPrefix = true,
                 .YOffset = -8,
                 .LightIntensity = 40,
                 .Properties = 3},
                {.Filename = "CHEST.IMG", .ItemId = 7}},
      .Sounds = {{2, "DOOR.VOC"}, {0, "DRIP.VOC"}},
      .Texts = {
          {.TextId = 5, .KeyId = 13, .Lines = {"^What walks on four legs?", "~An old tale.", "Plain words."}},
          {.TextId = 1, .Lines = {"The gate is shut."}}}};
}

TEST(InfWriter, WritesSectionsAsText) {
  const InfToWrite to_write{
      .Floors = {{.Filename = "CEIL.IMG", .Ceiling = InfCeilingToWrite{120, 2, true}}},
      .Walls = {{.Filename = "STAIRS.SET", .SetCount = 2, .SpecialKeys = {"*BOXSIDE:2"}}},
      .Flats = {{.Filename = "CHEST.IMG", .MinusPrefix = true, .ItemId = 7, .LightIntensity = 4}},
      .Sounds = {{2, "DOOR.VOC"}},
      .Texts = {{.TextId = 5, .KeyId = 3, .Lines = {"^Riddle?"}}}};
  // In the text a key such as *BOXSIDE:2 has a space for its colon and stands on the line before
  // its texture. A set count becomes #2, the light S:4 and a true ceiling flag 1. Lines end in CR
  // LF, the last one included.
  EXPECT_EQ(WriteInf(to_write),
            "@FLOORS\r\n*CEILING 120 2 1\r\nCEIL.IMG\r\n"
            "@WALLS\r\n*BOXSIDE 2\r\nSTAIRS.SET #2\r\n"
            "@FLATS\r\n*ITEM 7\r\n-CHEST.IMG S:4\r\n"
            "@SOUND\r\nDOOR.VOC 2\r\n"
            "@TEXT\r\n*TEXT 5\r\n+3\r\n^Riddle?\r\n");
}

TEST(InfWriter, EveryPartReadsBack) {
  const InfMetadata inf = Parse(WriteInf(FullInf()));
  // Numbers run on from floors to walls, and a set takes one for each of its images: CEIL.IMG is
  // 0, the three of FLOOR.SET are 1 to 3, so the walls start at 4.
  EXPECT_THAT(
      inf.VoxelTextureEntries,
      ElementsAre(TextureEntryMetadata{0, "CEIL.IMG", {}}, TextureEntryMetadata{1, "FLOOR.SET", 0},
                  TextureEntryMetadata{2, "FLOOR.SET", 1}, TextureEntryMetadata{3, "FLOOR.SET", 2},
                  TextureEntryMetadata{4, "STAIRS.IMG", {}}, TextureEntryMetadata{5, "DOWN.IMG", {}}));
  // Each key leads to the texture it was written before. For a set that is the first image, so
  // *BOXCAP:1 gives 1. One texture may carry several keys, as 5 does here.
  EXPECT_THAT(
      inf.SpecialTextureIds,
      ElementsAre(Pair("*BOXCAP:1", 1), Pair("*BOXSIDE:2", 4), Pair("*CEILING", 0), Pair("*LEVELDOWN", 5),
                  Pair("*LEVELUP", 4), Pair("*MENU:4", 5), Pair("*WETCHASM", 5)));
  EXPECT_EQ(inf.Ceiling, (InfCeilingMetadata{120, 2, true, "CEIL.IMG"}));
  EXPECT_THAT(inf.FlatEntries, ElementsAre(FlatEntryMetadata{0, "TREE.IMG", {}, 3, 40, -8, true},
                                           FlatEntryMetadata{1, "CHEST.IMG", 7, {}, {}, {}, false}));
  EXPECT_THAT(inf.SoundFilenames, ElementsAre(Pair(0, "DRIP.VOC"), Pair(2, "DOOR.VOC")));
  EXPECT_THAT(inf.KeyDefinitions, ElementsAre(InfKeyMetadata{5, 13, 0}));
  EXPECT_THAT(inf.TextIds, ElementsAre(1, 5));
  // Text 5 is a riddle because of its line starting with ^. It is listed as lore as well, since it
  // also has other lines.
  EXPECT_THAT(inf.RiddleTextIds, ElementsAre(5));
  EXPECT_THAT(inf.LoreTextIds, ElementsAre(1, 5));
  // The fixture has four text lines, and the riddle line is not counted.
  EXPECT_EQ(inf.LoreTextCount, 3);
}

TEST(InfWriter, RefusesWhatWouldReadBackOtherwise) {
  // Starts from a new copy of the full fixture each time, so the changes never add up.
  const auto with = [](auto change) {
    InfToWrite to_write = FullInf();
    change(to_write);
    return to_write;
  };
  // Most of these would be taken for other syntax when read back: # starts a set count, a leading
  // - is the flat prefix, and text lines starting with +, * or @ look like a key, a command or a
  // section. The *text case shows that leading spaces and lower case do not hide a command.
  const InfToWrite cases[] = {
      with([](InfToWrite& s) { s.Floors[0].Filename = "TWO WORDS"; }),
      with([](InfToWrite& s) { s.Floors[0].Filename = "A#B"; }),
      with([](InfToWrite& s) { s.Walls[0].Filename = "-DASH.IMG"; }),
      with([](InfToWrite& s) { s.Flats[0].Filename = ""; }),
      with([](InfToWrite& s) { s.Floors[1].SpecialKeys = {"*LEVELUP"}; }),
      with([](InfToWrite& s) { s.Walls[0].SpecialKeys = {"*BOXSIDE:x"}; }),
      with([](InfToWrite& s) { s.Walls[0].SpecialKeys = {"*CEILING"}; }),
      with([](InfToWrite& s) {
        // The middle value is missing while the last is set. The values are told apart only by
        // position, so the 1 for true would be read as the second value.
        s.Floors[0].Ceiling = InfCeilingToWrite{100, {}, true};
      }),
      with([](InfToWrite& s) { s.Flats[1].LightIntensity = -1; }),
      with([](InfToWrite& s) { s.Texts[0].KeyId = 0; }),
      with([](InfToWrite& s) { s.Texts[0].Lines = {"+4"}; }),
      with([](InfToWrite& s) { s.Texts[0].Lines = {" *text 9"}; }),
      with([](InfToWrite& s) { s.Texts[0].Lines = {"@WALLS"}; }),
      with([](InfToWrite& s) { s.Texts[0].Lines = {"two\nlines"}; }),
      with([](InfToWrite& s) { s.Texts[0].Lines = {"   "}; }),
      with([](InfToWrite& s) { s.Texts[0].Lines = {"Caf\xC3\xA9"}; }),
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(WriteInf(cases[i]), Error);
  }
}

}  // namespace
}  // namespace vuldo
