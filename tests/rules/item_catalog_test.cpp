/*
 * Checks that the item and creature loot registries load into typed records and that damaged ones
 * are refused with a precise error. Builders produce a valid document, a test alters one part of
 * it, and Build runs the loader, so an error can be traced to that alteration. Loading also links
 * records: an artifact weapon takes its combat values from an ordinary weapon in the same
 * registry. The adapter tests replace file access with small callbacks, which lets them play a
 * missing file, bad JSON or a file that appears on request.
 */
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "rules/items/item_registry_loader.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"

namespace vuldo {
namespace {

namespace adapter = VuldoItemPrismAdapterV01;
using testing::ArmorItemId;
using testing::ArtifactItemId;
using testing::ItemRegistryBuilder;
using testing::LootProfileRegistryBuilder;
using testing::WeaponItemId;

TEST(ItemCatalog, LoadsTheRegistryAndBindsArtifactWeapons) {
  const auto catalog = ItemRegistryBuilder().Build();
  // Stops the test here on a wrong count, before the lookups below depend on the records.
  ASSERT_EQ(catalog.Definitions().size(), 92u);
  EXPECT_EQ(catalog.RegistryId(), "VULDO_ITEM_DEFINITION_REGISTRY_V01");

  const auto& weapon = catalog.Require(WeaponItemId(6));
  EXPECT_EQ(weapon.Family, VuldoItemFamilyV01::Weapon);
  EXPECT_EQ(weapon.DamageMinimum, 4);
  EXPECT_EQ(weapon.DamageMaximum, 12);
  EXPECT_EQ(weapon.CombatReferenceId, "KVD.EXE:weapon:6:damage=4..12");
  // Weights are stored in 1/256 units, so a weight of 5 becomes 1280.
  EXPECT_EQ(weapon.WeightRaw, 5 * 256);
  EXPECT_EQ(weapon.SourceProvenance, "made for tests");

  // Artifact 0x85 fights as weapon 6.
  const auto& artifact = catalog.Require(ArtifactItemId(0x85));
  EXPECT_EQ(artifact.EquipmentSlot, VuldoEquipmentSlotV01::WeaponHand);
  // Compared with the weapon's own fields rather than with literals, so the check is that the
  // values were taken over, whatever weapon 6 holds.
  EXPECT_EQ(artifact.DamageMinimum, weapon.DamageMinimum);
  EXPECT_EQ(artifact.DamageMaximum, weapon.DamageMaximum);
  EXPECT_EQ(artifact.CombatQuality, weapon.CombatQuality);
  EXPECT_EQ(artifact.Hands, weapon.Hands);
  // The reference keeps both ends of the link: the artifact first, then the full reference of the
  // weapon it fights as.
  EXPECT_EQ(artifact.CombatReferenceId, "KVD.EXE:artifact:0x85->KVD.EXE:weapon:6:damage=4..12");

  const auto& gold = catalog.Require(testing::GoldItemId);
  // Gold has neither a value nor a weight, and both stay empty rather than becoming 0, so callers
  // must test them before use.
  EXPECT_FALSE(gold.Value.has_value());
  EXPECT_FALSE(gold.WeightRaw.has_value());
  EXPECT_TRUE(catalog.Require(ArmorItemId("plate", 8)).IsEquippable());
  // Lookup by id is case-sensitive, and an unknown id throws instead of returning an empty
  // definition.
  EXPECT_VULDO_ERROR(catalog.Require("vuldo-item-gold-v01"), ErrorKind::InvalidOperation,
                     "Unknown item definition: vuldo-item-gold-v01");
}

TEST(ItemCatalog, ReadsValuesWeightsAndNamesByTheRegistryRules) {
  ItemRegistryBuilder builder;
  auto& record = builder.Record(WeaponItemId(1));
  // A value of 0 in the registry means no value and loads as empty, while 1, set on the next
  // weapon, is kept.
  record.Set("value", 0);
  // Family and slot names are matched without regard to case, unlike item ids.
  record.Set("item_family", "weapon");
  record.Set("equipment_slot", "weaponhand");
  builder.Record(WeaponItemId(2)).Set("value", 1);
  // 0.5 * 256 is 128; 0.501953125 * 256 is 128.5, which rounds to the even 128; 0.505859375 gives 129.5 ->
  // 130.
  builder.Record(WeaponItemId(3)).Set("weight", 0.5);
  // Together with the next weight this pins rounding half to even: 128.5 goes down to 128 and
  // 129.5 goes up to 130. Rounding halves up would give 129 for the first.
  builder.Record(WeaponItemId(4)).Set("weight", 0.501953125);
  builder.Record(WeaponItemId(5)).Set("weight", 0.505859375);
  const auto catalog = builder.Build();
  EXPECT_FALSE(catalog.Require(WeaponItemId(1)).Value.has_value());
  EXPECT_EQ(catalog.Require(WeaponItemId(1)).Family, VuldoItemFamilyV01::Weapon);
  EXPECT_EQ(catalog.Require(WeaponItemId(2)).Value, 1);
  EXPECT_EQ(catalog.Require(WeaponItemId(3)).WeightRaw, 128);
  EXPECT_EQ(catalog.Require(WeaponItemId(4)).WeightRaw, 128);
  EXPECT_EQ(catalog.Require(WeaponItemId(5)).WeightRaw, 130);
}

TEST(ItemCatalog, RefusesBrokenRegistries) {
  // One way to break a valid registry. The change is a plain function pointer, so the lambdas in
  // the table cannot capture anything. The message is a std::string because some entries append an
  // artifact's id to the code.
  struct Case {
    const char* name;
    void (*change)(ItemRegistryBuilder&);
    std::string message;
  };
  // The last two cases aim at the link from artifact 0x85 to weapon 6: one gives it subtype 7,
  // which is not accepted, the other turns weapon 6 into a miscellaneous item so that no weapon
  // profile is found.
  const Case cases[] = {
      {"no records", [](auto& b) { b.Records() = json::Value::EmptyArray(); }, "Item registry is empty."},
      {"blank name", [](auto& b) { b.Record(WeaponItemId(0)).Set("source_name", " "); },
       "Item registry contains an incomplete identity."},
      {"repeated id", [](auto& b) { b.Record(WeaponItemId(1)).Set("item_definition_id", WeaponItemId(0)); },
       "Item definition IDs are duplicated."},
      {"unstackable stack", [](auto& b) { b.Record(WeaponItemId(0)).Set("maximum_quantity", 5); },
       "Item stack rules are inconsistent."},
      {"no maximum quantity",
       [](auto& b) {
         auto& members = b.Record(WeaponItemId(0)).Members();
         // Removes the member altogether, to show that an absent maximum quantity is refused just
         // like an inconsistent one.
         std::erase_if(members, [](const auto& m) { return m.Name == "maximum_quantity"; });
       },
       "Item stack rules are inconsistent."},
      {"equal damage",
       [](auto& b) {
         auto& combat = *b.Record(WeaponItemId(0)).Find("combat_stat_reference");
         // The minimum must be strictly below the maximum: 3 to 3 is refused here, and 3 to 4
         // passes at the end of the test.
         combat.Set("damage_min", 3);
         combat.Set("damage_max", 3);
       },
       "Weapon combat ranges are incomplete."},
      {"artifact weapon without a range",
       [](auto& b) { b.Record(ArtifactItemId(0x82)).Set("equipment_slot", "WeaponHand"); },
       "Artifact weapon combat ranges are incomplete."},
      {"collapsed originals",
       [](auto& b) {
         b.Record(WeaponItemId(1)).Set("original_item_id", 0);
         b.Record(WeaponItemId(1)).Set("subtype", "melee");
       },
       "Distinct original items were collapsed."},
      {"family", [](auto& b) { b.Record(WeaponItemId(0)).Set("item_family", "Sword"); },
       "ITEM_FAMILY_INVALID:Sword"},
      {"slot", [](auto& b) { b.Record(WeaponItemId(0)).Set("equipment_slot", "Tail"); },
       "ITEM_SLOT_INVALID:Tail"},
      {"artifact weapon 7", [](auto& b) { b.Record(ArtifactItemId(0x85)).Set("subtype", "7"); },
       "ARTIFACT_WEAPON_SEMANTIC_INVALID:" + ArtifactItemId(0x85)},
      {"artifact weapon missing",
       [](auto& b) { b.Record(WeaponItemId(6)).Set("item_family", "Miscellaneous"); },
       "ARTIFACT_WEAPON_PROFILE_MISSING:" + ArtifactItemId(0x85)},
  };
  for (const auto& c : cases) {
    // A new builder for every case, so one case's damage cannot cause the error expected of the
    // next.
    ItemRegistryBuilder builder;
    c.change(builder);
    EXPECT_VULDO_ERROR(builder.Build(), ErrorKind::InvalidOperation, c.message) << c.name;
  }
  // The counterpart to the equal damage case: the narrowest range that still loads, which shows
  // that the refusal comes from equality and not from setting these members.
  ItemRegistryBuilder passing;
  auto& combat = *passing.Record(WeaponItemId(0)).Find("combat_stat_reference");
  combat.Set("damage_min", 3);
  combat.Set("damage_max", 4);
  EXPECT_NO_THROW(passing.Build());
}

TEST(ItemCatalog, FailsClosedWithoutItsDocument) {
  EXPECT_VULDO_ERROR(adapter::LoadCatalog([](std::string_view) { return std::nullopt; }),
                     ErrorKind::InvalidOperation, "ITEM_REGISTRY_RESOURCE_MISSING");
  EXPECT_VULDO_ERROR(adapter::LoadCatalog([](std::string_view) { return std::string("{records"); }),
                     ErrorKind::InvalidOperation, "ITEM_REGISTRY_JSON_INVALID");
  EXPECT_VULDO_ERROR(adapter::LoadCreatureLootProfiles([](std::string_view) { return std::nullopt; }),
                     ErrorKind::InvalidOperation, "CREATURE_LOOT_REGISTRY_RESOURCE_MISSING");
  // Valid JSON is not enough: an array at the top level is reported with the same code as text
  // that does not parse.
  EXPECT_VULDO_ERROR(adapter::LoadCreatureLootProfiles([](std::string_view) { return std::string("[1]"); }),
                     ErrorKind::InvalidOperation, "CREATURE_LOOT_REGISTRY_JSON_INVALID");
}

TEST(ItemCatalog, AsksForAMissingRegistryFileOnce) {
  // The callbacks capture this by reference, so the existence check sees the file appear as soon
  // as materialize sets it.
  bool present = false;
  int requests = 0;
  const auto exists = [&](std::string_view) { return present; };
  const auto read = [](std::string_view path) { return "text of " + std::string(path); };
  const auto require = [&](std::string_view relative) {
    ++requests;
    EXPECT_EQ(relative, adapter::DirectItemRegistryRelativePath);
  };
  // The request leaves the file absent, so the result is empty after one request; the loader does
  // not keep asking.
  EXPECT_EQ(adapter::MaterializeAndLoadDirectItemRegistry("p", exists, read, require), std::nullopt);
  EXPECT_EQ(requests, 1);
  const auto materialize = [&](std::string_view) {
    ++requests;
    present = true;
  };
  // Here the request creates the file, and the same call goes on to read it.
  EXPECT_EQ(adapter::MaterializeAndLoadDirectItemRegistry("p", exists, read, materialize), "text of p");
  EXPECT_EQ(adapter::MaterializeAndLoadDirectItemRegistry("p", exists, read, materialize), "text of p");
  // One request from the failed attempt and one from the successful one. The third call found the
  // file present and asked for nothing.
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(adapter::RelativePath(adapter::ResourceId), adapter::DirectItemRegistryRelativePath);
}

TEST(CreatureLootProfiles, LoadTwentyFourProfilesWithOneFinalAdversary) {
  const auto profiles = LootProfileRegistryBuilder().Build();
  ASSERT_EQ(profiles.Profiles.size(), 24u);
  // The last profile is the single one off the standard path; the case with a second such profile
  // below is refused.
  EXPECT_FALSE(profiles.Profiles[23].StandardPathApplicable);
  ASSERT_NE(profiles.FindByTemplateId("CREATURE05"), nullptr);
  // Template ids are found whatever their letter case, unlike item definition ids, and an unknown
  // one gives a null pointer instead of an error.
  EXPECT_EQ(profiles.FindByTemplateId("creature05")->OriginalCreatureIndex, 5);
  EXPECT_EQ(profiles.FindByTemplateId("Nobody"), nullptr);

  struct Case {
    const char* name;
    void (*change)(LootProfileRegistryBuilder&);
    const char* code;
  };
  // A repeated index gives the same error as a missing profile: there are still 24 records, but
  // only 23 different indices.
  const Case cases[] = {
      {"23 profiles", [](auto& b) { b.Document().Find("profiles")->Items().pop_back(); },
       "CREATURE_LOOT_PROFILE_COUNT_INVALID"},
      {"repeated index", [](auto& b) { b.Profile(3).Set("original_creature_index", 4); },
       "CREATURE_LOOT_PROFILE_COUNT_INVALID"},
      {"two off the path", [](auto& b) { b.Profile(7).Set("standard_path_applicable", false); },
       "CREATURE_LOOT_FINAL_BOSS_DISPOSITION_INVALID"},
      {"level 0", [](auto& b) { b.Profile(2).Set("runtime_level", 0); }, "CREATURE_LOOT_PROFILE_INVALID"},
      {"no template", [](auto& b) { b.Profile(2).Set("actor_template_id", ""); },
       "CREATURE_LOOT_PROFILE_INVALID"},
  };
  for (const auto& c : cases) {
    LootProfileRegistryBuilder builder;
    c.change(builder);
    EXPECT_VULDO_ERROR(builder.Build(), ErrorKind::InvalidOperation, c.code) << c.name;
  }
}

}  // namespace
}  // namespace vuldo
