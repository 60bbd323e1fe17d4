#include "source/maps/inf_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "source/maps/inf_key_recovery.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr VuldoInfKey kKey = {0x11, 0xA2, 0x33, 0xF4, 0x05, 0x96, 0x27, 0xE8};

VuldoFileBlob Blob(std::string_view text, std::string_view source = "loose") {
  return {"T.INF",
          std::string(source),
          std::make_shared<const VuldoBytes>(text.begin(), text.end()),
          std::nullopt,
          false,
          std::nullopt};
}

InfMetadata ParseText(std::string_view text) { return InfParser::Parse("T.INF", Blob(text), kKey); }

VuldoBytes Scrambled(std::string_view text) {
  VuldoBytes bytes(text.begin(), text.end());
  ApplyInfScramble(bytes, kKey);
  return bytes;
}

constexpr std::string_view kDungeonInf =
    "@FLOORS\r\n"
    "*CEILING 120 2 1\r\n"
    "CEIL1.IMG\r\n"
    "floor2.img\r\n"
    "*BOXCAP 3\r\n"
    "STONE.SET #4\r\n"
    "@walls\r\n"
    "*LEVELUP\r\n"
    "*BOXSIDE 2\r\n"
    "WALL.IMG\r\n"
    "*levelup\r\n"
    "*LEVELDOWN\r\n"
    "BRICK.SET # x\r\n"
    "*MENU 5\r\n"
    "MENU.IMG #0\r\n"
    "*UNKNOWN 7\r\n"
    "@FLATS\r\n"
    "*ITEM 7\r\n"
    "-TREE.IMG F:3 S:40 Y:-8 note\r\n"
    "lamp.img s:2\r\n"
    "@SOUND\r\n"
    "door.voc 2\r\n"
    "nonumber.voc\r\n"
    "@TEXT\r\n"
    "~orphan lore\r\n"
    "plain outside\r\n"
    "*TEXT 5\r\n"
    "+3\r\n"
    "^riddle\r\n"
    "Some lore\r\n"
    "*text 2\r\n"
    "~lore two\r\n"
    "@OTHER\r\n"
    "anything\r\n";

TEST(InfParser, ReadsEverySectionOfAMapCompanion) {
  const InfMetadata inf = ParseText(kDungeonInf);

  EXPECT_EQ(inf.Filename, "T.INF");
  EXPECT_EQ(inf.LineCount, 34);
  EXPECT_THAT(inf.SectionLineCounts, ElementsAre(Pair("@FLATS", 4), Pair("@FLOORS", 6), Pair("@OTHER", 2),
                                                 Pair("@SOUND", 3), Pair("@TEXT", 9), Pair("@WALLS", 10)));
  EXPECT_THAT(inf.DirectiveCounts, ElementsAre(Pair("*BOXCAP", 1), Pair("*BOXSIDE", 1), Pair("*CEILING", 1),
                                               Pair("*ITEM", 1), Pair("*LEVELDOWN", 1), Pair("*LEVELUP", 2),
                                               Pair("*MENU", 1), Pair("*TEXT", 2), Pair("*UNKNOWN", 1)));

  EXPECT_EQ(inf.VoxelTextureEntryCount, 8);
  EXPECT_THAT(inf.VoxelTextureEntries,
              ElementsAre(TextureEntryMetadata{0, "CEIL1.IMG", {}}, TextureEntryMetadata{1, "FLOOR2.IMG", {}},
                          TextureEntryMetadata{2, "STONE.SET", 0}, TextureEntryMetadata{3, "STONE.SET", 1},
                          TextureEntryMetadata{4, "STONE.SET", 2}, TextureEntryMetadata{5, "STONE.SET", 3},
                          TextureEntryMetadata{6, "WALL.IMG", {}}, TextureEntryMetadata{7, "BRICK.SET", {}}));
  EXPECT_THAT(inf.VoxelTextureFilenames,
              ElementsAre("BRICK.SET", "CEIL1.IMG", "FLOOR2.IMG", "MENU.IMG", "STONE.SET", "WALL.IMG"));
  EXPECT_THAT(inf.SpecialTextureIds,
              ElementsAre(Pair("*BOXCAP:3", 2), Pair("*BOXSIDE:2", 6), Pair("*CEILING", 0),
                          Pair("*LEVELDOWN", 7), Pair("*LEVELUP", 7), Pair("*MENU:5", 8)));
  EXPECT_EQ(inf.Ceiling, (InfCeilingMetadata{120, 2, true, "CEIL1.IMG"}));
  EXPECT_THAT(inf.BoxCapIds, ElementsAre(3));
  EXPECT_THAT(inf.BoxSideIds, ElementsAre(2));
  EXPECT_THAT(inf.MenuIds, ElementsAre(5));

  EXPECT_EQ(inf.FlatTextureEntryCount, 2);
  EXPECT_THAT(inf.FlatEntries, ElementsAre(FlatEntryMetadata{0, "TREE.IMG", 7, 3, 40, -8, true},
                                           FlatEntryMetadata{1, "LAMP.IMG", {}, {}, 2, {}, false}));
  EXPECT_THAT(inf.FlatTextureFilenames, ElementsAre("LAMP.IMG", "TREE.IMG"));
  EXPECT_THAT(inf.SoundFilenames, ElementsAre(Pair(2, "DOOR.VOC")));

  EXPECT_EQ(inf.TextBlockCount, 2);
  EXPECT_THAT(inf.TextIds, ElementsAre(2, 5));
  EXPECT_THAT(inf.KeyTextIds, ElementsAre(5));
  EXPECT_THAT(inf.KeyDefinitions, ElementsAre(InfKeyMetadata{5, 3, 2}));
  EXPECT_THAT(inf.RiddleTextIds, ElementsAre(5));
  EXPECT_THAT(inf.LoreTextIds, ElementsAre(2, 5));
  EXPECT_EQ(inf.KeyCount, 1);
  EXPECT_EQ(inf.RiddleCount, 1);
  EXPECT_EQ(inf.LoreTextCount, 3);
}

TEST(InfParser, RecordReadsBackFromItsJson) {
  const InfMetadata inf = ParseText(kDungeonInf);
  const std::string text = json::Write(inf, json::Canonical);
  EXPECT_THAT(text, ::testing::HasSubstr("\"special_texture_ids\": {\n    \"*BOXCAP:3\": 2,"));
  EXPECT_EQ(json::Read<InfMetadata>(text), inf);
}

TEST(InfParser, AnEmptyFileHasDefaults) {
  const InfMetadata inf = ParseText("");
  EXPECT_EQ(inf.LineCount, 0);
  EXPECT_TRUE(inf.SectionLineCounts.empty());
  EXPECT_TRUE(inf.VoxelTextureEntries.empty());
  EXPECT_EQ(inf.Ceiling, (InfCeilingMetadata{100, {}, false, {}}));
  EXPECT_EQ(inf.DecodedSha256, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  EXPECT_EQ(inf.File, Blob("").ToMetadata());
}

TEST(InfParser, UnscramblesArchiveMembersOnly) {
  const VuldoBytes stored = Scrambled(kDungeonInf);
  const VuldoFileBlob member{"T.INF", "global.qda", std::make_shared<const VuldoBytes>(stored), 12, false, 3};
  const InfMetadata from_archive = InfParser::Parse("T.INF", member, kKey);
  const InfMetadata loose = ParseText(kDungeonInf);

  EXPECT_EQ(from_archive.File.Sha256, Sha256Hex(stored));
  EXPECT_EQ(from_archive.DecodedSha256, Sha256Hex(kDungeonInf));
  EXPECT_EQ(from_archive.VoxelTextureEntries, loose.VoxelTextureEntries);
  EXPECT_EQ(from_archive.SpecialTextureIds, loose.SpecialTextureIds);
  EXPECT_EQ(from_archive.FlatEntries, loose.FlatEntries);

  // The same scrambled bytes as a loose file are taken as they stand.
  const VuldoFileBlob loose_scrambled{"T.INF", "loose", std::make_shared<const VuldoBytes>(stored),
                                      {},      false,   {}};
  EXPECT_EQ(InfParser::Parse("T.INF", loose_scrambled, kKey).DecodedSha256, Sha256Hex(stored));
}

TEST(InfParser, ReadsWordsStrictly) {
  // Carriage returns vanish wherever they stand; a byte above 127 reads as "?".
  InfMetadata inf = ParseText("@WA\rLLS\nWALL\r.IMG\nW\xE9.IMG\n");
  EXPECT_THAT(inf.SectionLineCounts, ElementsAre(Pair("@WALLS", 3)));
  EXPECT_THAT(inf.VoxelTextureFilenames, ElementsAre("W?.IMG", "WALL.IMG"));

  inf = ParseText("*CEILING 120,2,1\nA.IMG\n");
  EXPECT_EQ(inf.Ceiling, (InfCeilingMetadata{100, {}, false, "A.IMG"}));

  inf = ParseText("A.SET #99999999999\nB.SET # +2 \nC.SET #-2\n*CEILING\n# only a comment-like set\n");
  EXPECT_THAT(inf.VoxelTextureEntries,
              ElementsAre(TextureEntryMetadata{0, "A.SET", {}}, TextureEntryMetadata{1, "B.SET", 0},
                          TextureEntryMetadata{2, "B.SET", 1}));
  EXPECT_EQ(inf.VoxelTextureEntryCount, 1);
  // A texture line without a name still takes the ceiling's file name, empty, and binds nothing.
  EXPECT_EQ(inf.Ceiling.TextureFilename, "");
  EXPECT_FALSE(inf.SpecialTextureIds.contains("*CEILING"));

  inf = ParseText("*LEVELUP\nFLOOR.IMG\n@TEXT\n*TEXT 1\n+13\n");
  EXPECT_TRUE(inf.SpecialTextureIds.empty());
  EXPECT_THAT(inf.KeyDefinitions, ElementsAre(InfKeyMetadata{1, 13, 0}));
}

TEST(InfParser, RefusesMalformedFlatsAndKeys) {
  const struct {
    std::string_view Text;
    std::string_view Message;
  } cases[] = {
      {"@FLATS\nTREE.IMG Q:3", "Unknown INF flat modifier 'Q:3' in T.INF."},
      {"@FLATS\nTREE.IMG S:-1", "Negative INF S modifier for TREE.IMG in T.INF."},
      {"@FLATS\nTREE.IMG S:", "Malformed INF flat modifier 'S:' in T.INF."},
      {"@FLATS\nTREE.IMG XS:1", "Malformed INF flat modifier 'XS:1' in T.INF."},
      {"@FLATS\ntree.img Y:1 y:2", "Duplicate INF Y modifier for TREE.IMG in T.INF."},
      {"@FLATS\nTREE.IMG S:1 s:-2", "Duplicate INF S modifier for TREE.IMG in T.INF."},
      {"@FLATS\n--TREE.IMG F:1 F:2", "Duplicate INF F modifier for TREE.IMG in T.INF."},
      {"@TEXT\n+3", "INF key definition has no owning *TEXT block in T.INF."},
      {"@TEXT\n*TEXT 5\n+0", "Malformed INF key definition '+0' in T.INF."},
      {"@TEXT\n*TEXT 5\n+ 3 4", "Malformed INF key definition '+ 3 4' in T.INF."},
      {"@TEXT\n*TEXT 5\n  +  ", "Malformed INF key definition '+' in T.INF."},
      {"@TEXT\n*TEXT 5\n+3\n+4", "Duplicate INF key text index 5 in T.INF."},
      {"@FLOORS\nA.SET #65536\nB.IMG", "The INF texture table of T.INF would pass 65536 entries."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_VULDO_ERROR(ParseText(c.Text), ErrorKind::InvalidData, std::string(c.Message));
  }
}

TEST(InfKeyRecovery, FindsTheKeyFromTheMembersAlone) {
  const std::string second =
      "@FLOORS\r\nFLOOR.IMG\r\n@WALLS\r\nWALL.SET #8\r\n@TEXT\r\n*TEXT 1\r\nThe door is locked. Find the "
      "key.\r\n";
  const VuldoBytes a = Scrambled(kDungeonInf);
  const VuldoBytes b = Scrambled(second);
  EXPECT_EQ(RecoverInfKey({a, b}), kKey);
  EXPECT_EQ(RecoverInfKey({}), VuldoInfKey{});
  EXPECT_TRUE(IsInfMemberName("start.inf"));
  EXPECT_FALSE(IsInfMemberName("START.MIF"));
}

TEST(InfKeyRecovery, RefusesMembersThatAreNoInfText) {
  const VuldoBytes prose =
      Scrambled("This is a letter, not a map. It has no sections at all, only words and stops.");
  EXPECT_VULDO_ERROR(RecoverInfKey({prose}), ErrorKind::InvalidData, ::testing::HasSubstr("@FLOORS"));
}

}  // namespace
}  // namespace vuldo
