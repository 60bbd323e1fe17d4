/*
 * Checks the registry of item definitions that is read from fixed places in the unpacked KVD
 * image. The helpers write a small set of known names and numbers into a zeroed image, and the
 * first test follows them into the JSON records. Records come in a fixed order of families, so the
 * tests address them by index. The last test takes the same tables through a packed executable, a
 * session and the router, and expects the same bytes as a direct build.
 */
#include "compilers/items/item_definition_registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/reader.h"
#include "compilers/compiler_fixture.h"
#include "compilers/router/content_router.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

namespace Items = VuldoItemDefinitionRegistryV01;
using Router = VuldoInProcessRegistryContentProviderV01;
using ::testing::HasSubstr;
using testing::Install;
using testing::Put;

// Names lie end to end with one zero between them and no padding: "Chain 0" takes eight bytes, so
// "Chain 1" starts at offset + 8. A longer name moves all that follow.
void PutRun(VuldoBytes& image, std::int64_t offset, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    Put(image, offset, name);
    offset += static_cast<std::int64_t>(name.size()) + 1;
  }
}

// The numbers keep the names of a run distinct, which the registry demands: a repeated name makes
// the build fail.
std::vector<std::string> Numbered(std::string_view stem, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(std::string(stem) + std::to_string(i));
  return names;
}

void PutWord(VuldoBytes& image, std::int64_t offset, std::uint16_t word) {
  // Low byte first: 832 is 0x0340 and is stored as 0x40, 0x03.
  image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(word);
  image[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(word >> 8);
}

// Every item table of the image filled: names numbered per family, chain weights 64, 128, 768 and 832 first.
void PutItemTables(VuldoBytes& image) {
  PutRun(image, 0x3E130, Numbered("Chain ", 11));
  PutRun(image, 0x3E1D2, Numbered("Leather ", 11));
  PutRun(image, 0x3E08E, Numbered("Plate ", 11));
  const std::uint16_t chain_weights[] = {64, 128, 768, 832};
  for (int j = 0; j < 4; ++j) PutWord(image, 0x3DF15 + 2 * j, chain_weights[j]);
  image[0x3DEE9] = 120;  // chain price 0
  image[0x3DF41] = 3;    // minimum level 0
  // The run takes 10 * 6 + 8 * 7 = 116 bytes and ends before 0x3DC9E, where the hands begin. A
  // stem that is much longer would run into that table, and the writes below would then damage the
  // names.
  PutRun(image, 0x3DC04, Numbered("Axe ", 18));
  image[0x3DC9E] = 2;  // hands of weapon 0
  // Weights are in 256ths, so this is a weight of 3.
  PutWord(image, 0x3DCB0, 3 * 256);
  image[0x3DCE6] = 4;   // quality of weapon 0
  image[0x3DCFB] = 2;   // weapon 0 damage minimum
  image[0x3DCFC] = 12;  // and maximum
  PutRun(image, 0x3E2CD, Numbered("Potion ", 15));
  image[VuldoKvdModule::DGroup + 0x2A11] = 7;            // effect of potion 0
  PutWord(image, VuldoKvdModule::DGroup + 0x2A20, 350);  // value of potion 0
  // The two magic runs differ on purpose in the case of "Ring" and "ring", which the slot check
  // below depends on.
  PutRun(image, 0x3D7D1, {"Ring", "Belt", "Torc", "Bracelet"});
  PutRun(image, 0x3DA28, {"ring", "Amulet", "Mark", "Crown"});
  PutRun(image, 0x3EFF0, Numbered("Artifact ", 16));
  image[0x3F0DD] = 6;
  image[0x3F0DD + 1] = 9;
  image[0x3F0DD + 2] = 1;
}

json::Value Parse(const VuldoBytes& bytes) { return json::Parse(std::string(bytes.begin(), bytes.end())); }

TEST(ItemDefinitionRegistry, ListsEveryFamilyFromTheExecutablesTables) {
  VuldoBytes image(VuldoKvdModule::UnpackedKvdLength, 0);
  PutItemTables(image);
  const VuldoBytes bytes = Items::BuildItemDefinitionRegistry(image, std::string(64, 'a'));
  EXPECT_EQ(Items::BuildItemDefinitionRegistry(image, std::string(64, 'a')), bytes);
  const json::Value document = Parse(bytes);
  const std::vector<json::Value>& records = document.Find("records")->Items();
  // Three armour families of 11, gold, one key, 18 weapons, 15 potions, 8 magic items and 16
  // artifacts: 33 + 1 + 1 + 18 + 15 + 8 + 16 = 92. A new record in one family shifts every index
  // after it.
  ASSERT_EQ(records.size(), 92u);
  auto id = [&](std::size_t i) { return records[i].Find("item_definition_id")->AsString(); };
  EXPECT_EQ(id(0), "VULDO-ITEM-ARMOR-CHAIN-00-V01");
  EXPECT_EQ(id(11), "VULDO-ITEM-ARMOR-LEATHER-00-V01");
  EXPECT_EQ(id(22), "VULDO-ITEM-ARMOR-PLATE-00-V01");
  EXPECT_EQ(id(33), "VULDO-ITEM-GOLD-V01");
  EXPECT_EQ(id(34), "VULDO-ITEM-KEY-RUBY-V01");
  // A weapon's id contains its name, in capitals and with a hyphen for the space, so a changed
  // name in the image changes the id too.
  EXPECT_EQ(id(35), "VULDO-ITEM-WEAPON-00-AXE-0");
  EXPECT_EQ(id(53), "VULDO-ITEM-POTION-00-V01");
  EXPECT_EQ(id(68), "VULDO-ITEM-MAGIC-A-00-V01");
  // The A and B runs alternate: A0 is record 68, B0 is 69, and B1, the amulet, is 71.
  EXPECT_EQ(id(69), "VULDO-ITEM-MAGIC-B-00-V01");
  EXPECT_EQ(id(76), "VULDO-ITEM-ARTIFACT-80-V01");
  // Artifact ids count in hexadecimal from 80, so the sixteenth is 8F.
  EXPECT_EQ(id(91), "VULDO-ITEM-ARTIFACT-8F-V01");

  // Weight words 64, 128, 768 and 832.
  const struct {
    std::size_t Record;
    std::string_view Weight;
    std::int64_t Condition;
  } weights[] = {{0, "0.25", 25}, {1, "0.5", 50}, {2, "3", 300}, {3, "3.25", 300}};
  for (const auto& w : weights) {
    SCOPED_TRACE(w.Record);
    EXPECT_EQ(records[w.Record].Find("weight")->NumberText(), w.Weight);
    EXPECT_EQ(records[w.Record].Find("condition_maximum")->AsInt64(), w.Condition);
  }
  EXPECT_EQ(records[0].Find("value")->AsInt64(), 120);
  EXPECT_EQ(records[0].Find("minimum_generation_level")->AsInt64(), 3);
  // Plate starts at record 22, so 22 + 7 is the shield of that family, and 22 + 6 and 22 + 8 are
  // the pieces on either side of it.
  EXPECT_EQ(records[22 + 7].Find("race_restrictions")->Items().size(), 1u);
  EXPECT_EQ(records[22 + 8].Find("unresolved_authority_disposition")->Items().size(), 2u);
  EXPECT_EQ(records[22 + 7].Find("item_family")->AsString(), "Shield");
  EXPECT_EQ(records[22 + 6].Find("equipment_slot")->AsString(), "Feet");

  // Weapon 0, whose name in this image is "Axe 0". Its numbers are the bytes set by PutItemTables:
  // two hands, 768 / 256 = 3, quality 4 as the minimum level, and damage 2 to 12.
  const json::Value& sword = records[35];
  EXPECT_EQ(sword.Find("handedness")->AsInt64(), 2);
  EXPECT_EQ(sword.Find("weight")->NumberText(), "3");
  EXPECT_EQ(sword.Find("minimum_generation_level")->AsInt64(), 4);
  EXPECT_EQ(sword.Find("combat_stat_reference")->Find("damage_min")->AsInt64(), 2);
  EXPECT_EQ(sword.Find("combat_stat_reference")->Find("damage_max")->AsInt64(), 12);
  // The image calls it just "Axe 16", so the subtype isn't taken from the name.
  EXPECT_EQ(records[35 + 16].Find("subtype")->AsString(), "ranged");
  EXPECT_EQ(records[53].Find("value")->AsInt64(), 350);
  EXPECT_EQ(records[53].Find("combat_stat_reference")->Find("effect_id")->AsInt64(), 7);

  // Magic slots by the exact name: A0 "Ring", B0 "ring".
  EXPECT_EQ(records[68].Find("equipment_slot")->AsString(), "RingLeft");
  // Only the capital R makes a ring; the same word in small letters matches no slot.
  EXPECT_EQ(records[69].Find("equipment_slot")->AsString(), "None");
  EXPECT_EQ(records[71].Find("equipment_slot")->AsString(), "Amulet");
  // Artifact types 6, 9 and 1.
  const struct {
    std::size_t Record;
    std::string_view Slot;
    std::int64_t Hands;
  } artifacts[] = {{76, "WeaponHand", 2}, {77, "Shield", 0}, {78, "None", 0}};
  for (const auto& a : artifacts) {
    SCOPED_TRACE(a.Record);
    EXPECT_EQ(records[a.Record].Find("equipment_slot")->AsString(), a.Slot);
    EXPECT_EQ(records[a.Record].Find("handedness")->AsInt64(), a.Hands);
  }
  int stackable = 0;
  for (const json::Value& record : records) stackable += record.Find("stackable")->AsBool() ? 1 : 0;
  EXPECT_EQ(stackable, 1);
  // The largest signed 32-bit number, so a gold quantity still fits in an int.
  EXPECT_EQ(records[33].Find("maximum_quantity")->AsInt64(), 2147483647);

  EXPECT_EQ(document.Find("family_coverage")->Items().size(), 15u);
  // The hash is the caller's and is written down as given; it has nothing to do with this image.
  EXPECT_EQ(document.Find("source_hashes")->Find("unpacked_kvd_exe")->AsString(), std::string(64, 'a'));
  // Members as built, not sorted.
  const std::string text(bytes.begin(), bytes.end());
  // Sorted output would put family_coverage before registry_id, so this text must not go through
  // the router's sort.
  EXPECT_TRUE(text.starts_with("{\n  \"registry_id\": \"VULDO_ITEM_DEFINITION_REGISTRY_V01\",\n"));
  EXPECT_THAT(text, HasSubstr("{\n      \"item_definition_id\": \"VULDO-ITEM-ARMOR-CHAIN-00-V01\",\n"
                              "      \"original_record_identity\": \"KVD.EXE:armor:chain:0\",\n"));
  EXPECT_THAT(text, HasSubstr("\"family\": \"charged_items\",\n      \"status\": "
                              "\"COVERED_BY_MAGIC_AND_ARTIFACT_RUNTIME\"\n    }"));
}

TEST(ItemDefinitionRegistry, RefusesABrokenTableWhole) {
  VuldoBytes image(VuldoKvdModule::UnpackedKvdLength, 0);
  PutItemTables(image);
  // Overwrites the first eight bytes of the weapon run, so that its first two names are equal. The
  // error gives the run's start in decimal: 0x3DC04 = 252932. One bad table refuses the whole
  // registry, not only its family.
  PutRun(image, 0x3DC04, {"Axe", "Axe"});
  EXPECT_VULDO_ERROR(Items::BuildItemDefinitionRegistry(image, ""), ErrorKind::InvalidData,
                     "REGISTRY_CSTRING_DUPLICATE:252932");
  // A thousand bytes end long before the first table, so the range check must stop the read.
  EXPECT_VULDO_ERROR(Items::BuildItemDefinitionRegistry(VuldoBytes(1000, 0), ""), ErrorKind::InvalidData,
                     "REGISTRY_SOURCE_RANGE_INVALID");
}

TEST(ItemDefinitionRegistry, IsServedUnderBothKeysForTheCheckedModule) {
  Install install;
  PutItemTables(install.Image);
  // Differs from the 12 that PutItemTables sets, so finding 30 in the answer proves that the
  // record was read from this folder's executable.
  install.Image[0x3DCFC] = 30;
  // The constructor packed the image before the tables were in it. Without this call the folder
  // would still hold the old executable.
  install.Write();
  const auto context = install.Activate();
  const VuldoBytes runtime =
      Router::BuildCanonicalAsset(*context, "GLOBAL_RPG_AUTHORITY_GRAPH_V01",
                                  "itemruntime/resources/vuldo_item_definition_registry_v01.json");
  EXPECT_EQ(runtime, Router::BuildCanonicalAsset(*context, "GLOBAL_RPG_AUTHORITY_GRAPH_V01",
                                                 Items::PopulationItemDefinitionKey));
  // Besides the equal tables this requires the router to pass on the hash of the unpacked image,
  // since that hash is part of the document.
  EXPECT_EQ(runtime,
            Items::BuildItemDefinitionRegistry(install.Image, *install.Profile.Executable.UnpackedSha256));
  EXPECT_EQ(Parse(runtime)
                .Find("records")
                ->Items()[35]
                .Find("combat_stat_reference")
                ->Find("damage_max")
                ->AsInt64(),
            30);
  // The key belongs to the RPG producer, and another producer's name doesn't open it.
  EXPECT_FALSE(Router{}.Supports("GAME_START_AUTHORITY_GRAPH_V01", Items::ItemDefinitionKey));
}

}  // namespace
}  // namespace vuldo
