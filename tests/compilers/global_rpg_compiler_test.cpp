/*
 * Checks the global RPG compiler's key rules and the table helpers beneath it, without a game
 * folder. Small hand-made byte arrays go through ModuleReader, whose reads must stay inside the
 * module and name the offset when they can't. The other helpers work on JSON documents: they widen
 * effect values, replace private paths, and hand some selections to the item runtime. Each rule is
 * tested at its border, so a changed limit or error code shows up here.
 */
#include "compilers/rpg/global_rpg_compiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/reader.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "compilers/rpg/rpg_tables.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Rpg = VuldoInProcessGlobalRpgCompilerV01;
namespace Tables = VuldoGlobalRpgTablesV01;

// Keys must match exactly: backslashes, an extra folder and small letters are all refused. The
// dialogue key is supported because it is forwarded, but it isn't owned, so it stays out of the
// count of twenty.
TEST(GlobalRpgCompiler, SupportsItsTwentyDocumentsAndTheKeysItForwards) {
  const struct {
    std::string Key;
    bool Supported;
  } cases[] = {
      {"StreamingAssets/VuldoGlobalRpgV01/VULDO_RACE_REGISTRY_V01.json", true},
      {"StreamingAssets/VuldoGlobalRpgV01/VULDO_SPELLMAKER_PROFILE_V01.json", true},
      {"StreamingAssets\\VuldoGlobalRpgV01\\VULDO_RACE_REGISTRY_V01.json", false},
      {"StreamingAssets/VuldoGlobalRpgV01/Old/VULDO_RACE_REGISTRY_V01.json", false},
      {"StreamingAssets/VuldoGlobalRpgV01/vuldo_race_registry_v01.json", false},
      {"StreamingAssets/VuldoGlobalRpgV01/VULDO_ITEM_DEFINITION_REGISTRY_V01.json", false},
      {std::string(VuldoInProcessCitizenDialogueCompilerV01::AssetKey), true},
      {"  ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(Rpg::SupportsAsset(c.Key), c.Supported);
  }
  EXPECT_FALSE(Rpg::OwnsAsset(VuldoInProcessCitizenDialogueCompilerV01::AssetKey));
  EXPECT_EQ(Rpg::Keys().size(), 20u);
}

TEST(GlobalRpgCompiler, ReadsEquipmentListsOfAtMostThirtyTwoEntries) {
  // The segment of the lists begins at module offset 0x32760; both lists start 0x10 into it.
  std::vector<std::uint8_t> image(0x32800, 0);
  const auto list = [&](int entries) {
    // Wipes what the previous call left. Otherwise an old end marker could stop a longer list
    // early.
    std::fill(image.begin() + 0x32770, image.begin() + 0x32800, 0);
    for (int i = 0; i < entries; ++i) image[static_cast<std::size_t>(0x32770 + i)] = 3;
    // The marker follows the entries. With 32 entries it is at 0x32790, the last place where it
    // still counts; with 33 it comes one byte too late.
    image[static_cast<std::size_t>(0x32770 + entries)] = 0xFF;
  };
  // The reader looks at the image itself and holds no copy, so later calls of list() change what
  // it sees. The vector must not be resized while the reader is in use.
  const Tables::ModuleReader module(image);
  list(32);
  EXPECT_EQ(module.ReadFfList(0x10), std::vector<std::uint8_t>(32, 3));
  list(33);
  EXPECT_VULDO_ERROR(module.ReadFfList(0x10), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_FF_LIST_UNTERMINATED:0010");
  list(0);
  EXPECT_TRUE(module.ReadFfList(0x10).empty());
  // Offset 0 means that there is no list. The bytes at the segment's start are zeros without an
  // end marker, so reading them as a list would fail.
  EXPECT_TRUE(module.ReadFfList(0).empty());
  // A list that runs to the end of the module has no end marker.
  std::fill(image.end() - 8, image.end(), 1);
  // 0x32760 + 0x98 = 0x327F8, exactly eight bytes before the end at 0x32800. All eight are
  // entries, and the read must stop there instead of going past the module.
  EXPECT_VULDO_ERROR(module.ReadFfList(0x98), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_FF_LIST_UNTERMINATED:0098");
}

TEST(GlobalRpgCompiler, ReadsStringRunsWithTheirOwnCodes) {
  // The strings start at 0 (Fire), 5 (Ice) and 9 (Fire again), an empty one is at 14, and the byte
  // that isn't ASCII is at 15. The whole is 17 bytes long.
  std::vector<std::uint8_t> data = {'F', 'i', 'r', 'e', 0, 'I', 'c',  'e', 0,
                                    'F', 'i', 'r', 'e', 0, 0,   0x81, 0};
  const Tables::ModuleReader module(data);
  EXPECT_EQ(module.ReadCStrings(0, 2), (std::vector<std::string>{"Fire", "Ice"}));
  // After the code come the table's offset and, for a bad string, its index in the run: from 5 the
  // strings are Ice, Fire and the empty one, hence 5:2. A range error gives the count instead.
  // Offset 17 is already outside, being equal to the length.
  const struct {
    std::int64_t Offset;
    std::int32_t Count;
    std::string Code;
  } cases[] = {
      {0, 3, "CSTRING_TABLE_DUPLICATE:0"},        {5, 3, "CSTRING_LENGTH_INVALID:5:2"},
      {15, 1, "CSTRING_ASCII_INVALID:15:0"},      {17, 1, "CSTRING_TABLE_OUT_OF_RANGE:17:1"},
      {-1, 1, "CSTRING_TABLE_OUT_OF_RANGE:-1:1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    EXPECT_VULDO_ERROR(module.ReadCStrings(c.Offset, c.Count), ErrorKind::InvalidOperation,
                       "VULDO_R35_GLOBAL_RPG_" + c.Code);
  }
  // Now no zero follows offset 15. The missing end is reported although 0x81 is still there, so
  // the end is looked for before the characters are judged.
  data.back() = 'x';
  EXPECT_VULDO_ERROR(Tables::ModuleReader(data).ReadCStrings(15, 1), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_CSTRING_TERMINATOR_MISSING:15:0");
  // This read and the two below each need one byte more than there is: a word at 16 needs byte 17,
  // and four words or eight bytes from 10 also end with byte 17, while the last index is 16.
  EXPECT_VULDO_ERROR(module.ReadU16(16), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_U16_OFFSET_OUT_OF_RANGE:16");
  EXPECT_VULDO_ERROR(module.ReadWords(10, 4), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_WORD_TABLE_OUT_OF_RANGE:10:4");
  EXPECT_VULDO_ERROR(module.Slice(10, 8), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_BYTE_TABLE_OUT_OF_RANGE:10:8");
}

TEST(GlobalRpgCompiler, RefusesASpellNameThatIsNotAscii) {
  std::vector<std::uint8_t> spells(128 * 85);
  spells[52] = 'Z';
  // Above 0x7F and so not ASCII. The letter before it is valid, which shows that the check goes
  // beyond the name's first character.
  spells[53] = 0xC3;
  json::Value documents = json::Value::EmptyObject();
  EXPECT_VULDO_ERROR(Tables::BuildSpells(documents, spells), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_SPELL_NAME_ENCODING_INVALID");
}

TEST(GlobalRpgCompiler, WidensOneValueToEverySubtype) {
  // One value is repeated until the wanted count is reached, and a list that already has that
  // count is returned unchanged. Any other size is an error that gives the label, the size found
  // and the size wanted, here 2 and 3.
  EXPECT_EQ(Tables::Expand(std::vector<int>{255}, 3, "SPELL_EFFECT_RANGE:4"),
            (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(Tables::Expand(std::vector<int>{1, 2}, 2, "SPELL_EFFECT_RANGE:4"), (std::vector<int>{1, 2}));
  EXPECT_VULDO_ERROR(Tables::Expand(std::vector<int>{1, 2}, 3, "SPELL_EFFECT_TEMPLATE:7"),
                     ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_SPELL_EFFECT_TEMPLATE:7_COUNT_CHANGED:2:3");
  // The number is padded to three digits but not cut: 24 becomes 024, and 1234 stays whole.
  EXPECT_EQ(Tables::StableId("SPELL-EFFECT", 24), "VULDO-SPELL-EFFECT-024-V01");
  EXPECT_EQ(Tables::StableId("ATTRIBUTE", 1234), "VULDO-ATTRIBUTE-1234-V01");
}

TEST(GlobalRpgCompiler, MakesAPrivateAuthorityPathPublicAndRefusesOneLeftInANote) {
  const std::string resistance = "VULDO_RESISTANCE_IMMUNITY_PROFILE_V01.json";
  // From a Windows or a Unix path only the file name survives, with its letter case, behind the
  // public prefix. A value that already has the prefix must come out the same, not prefixed twice.
  const struct {
    std::string Authority;
    std::string Public;
  } cases[] = {
      {"D:\\OKW\\tables\\RESIST.TXT", "PUBLIC_AUTHORITY_ID:RESIST.TXT"},
      {"/mnt/work/tables/resist.txt", "PUBLIC_AUTHORITY_ID:resist.txt"},
      {"PUBLIC_AUTHORITY_ID:RESISTANCE_TABLES", "PUBLIC_AUTHORITY_ID:RESISTANCE_TABLES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Authority);
    json::Value document =
        json::Parse(R"({"provenance": {"authority_root": "x"}, "static_authority": "", "records": null})");
    document.Set("static_authority", c.Authority);
    Tables::SanitisePublicPaths(document, resistance);
    // The document is changed in place. The authority root is replaced by a fixed id in every
    // case, whatever it held.
    EXPECT_EQ(document.Find("static_authority")->AsString(), c.Public);
    EXPECT_EQ(document.Find("provenance")->Find("authority_root")->AsString(),
              "PUBLIC_AUTHORITY_ID:ORIGINAL_VULDO_STATIC_TABLES_V01");
    // The member keeps its place.
    EXPECT_EQ(document.Members()[1].Name, "static_authority");
  }
  json::Value no_provenance = json::Parse(R"({"records": []})");
  EXPECT_VULDO_ERROR(Tables::SanitisePublicPaths(no_provenance, resistance), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_PROVENANCE_MISSING:" + resistance);

  const json::Value documents = json::Parse(
      R"({"VULDO_ARTIFACT_REGISTRY_V01.json": {"lifecycle_links": ["a", "b", "C:\\Users\\me\\notes.txt"], "n": 3}})");
  // The search goes down through objects and arrays and names the place by member names and array
  // index: the third string is number 2. The last check shows that a path such as /usr/share is
  // let through, so not every absolute path counts as private.
  EXPECT_VULDO_ERROR(
      Tables::RequireNoPrivatePath(documents), ErrorKind::InvalidOperation,
      "VULDO_R35_GLOBAL_RPG_PRIVATE_PATH_REMAINS:/VULDO_ARTIFACT_REGISTRY_V01.json/lifecycle_links/2");
  EXPECT_NO_THROW(Tables::RequireNoPrivatePath(json::Parse(R"({"a": {"b": ["/usr/share", 1, null]}})")));
}

TEST(GlobalRpgCompiler, HandsRandomConditionAndQualityToTheItemRuntime) {
  json::Value quality = json::Parse(
      R"({"provenance": {}, "records": [{"random_selection_enabled": false}, {"random_selection_enabled": false}],
          "effect_record_routing": {"random_selection": "NONE"}, "random_quality_selection": "NONE"})");
  const std::string name = "VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01.json";
  EXPECT_VULDO_ERROR(Tables::PromoteRuntimeOwners(quality, name), ErrorKind::InvalidOperation,
                     "VULDO_R35_GLOBAL_RPG_MAGIC_QUALITY_RECORD_COUNT_CHANGED");
  // Two records were refused and six more make the eight that the profile must have. The failed
  // call left the document fit to be used again.
  for (int i = 0; i < 6; ++i)
    quality.Find("records")->Append(json::Parse(R"({"random_selection_enabled": false})"));
  Tables::PromoteRuntimeOwners(quality, name);
  EXPECT_TRUE(quality.Find("records")->Items()[7].Find("random_selection_enabled")->AsBool());
  EXPECT_EQ(quality.Find("random_quality_selection")->AsString(), "SOURCE_PROVEN_ITEM_RUNTIME_V02");
  EXPECT_EQ(quality.Find("effect_record_routing")->Find("random_selection")->AsString(),
            "SOURCE_PROVEN_ITEM_RUNTIME_V02");
  // This member wasn't in the input: the promotion adds it to the provenance.
  EXPECT_EQ(quality.Find("provenance")->Find("dynamic_loot")->AsString(),
            "SOURCE_PROVEN_KVD_LOCATION_LOOT_RUNTIME_V02");

  json::Value condition = json::Parse(R"({"provenance": {}})");
  // The same function picks its rules by file name. For the condition profile a provenance alone
  // isn't enough.
  EXPECT_VULDO_ERROR(Tables::PromoteRuntimeOwners(condition, "VULDO_ITEM_CONDITION_PROFILE_V01.json"),
                     ErrorKind::InvalidOperation, "VULDO_R35_GLOBAL_RPG_ITEM_CONDITION_OWNER_MISSING");
}

}  // namespace
}  // namespace vuldo
