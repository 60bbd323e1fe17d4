/*
 * Feeds hand-written JSON to the soak authority loader's two parsers and checks the typed result
 * or the error that comes back. Catalog puts one record behind a fixed sword, and Profiles
 * generates a loot registry of a chosen size. The tests add, drop or replace single members in
 * these texts, so that a refusal can be tied to one member. They share constant text alone and do
 * not depend on their order.
 */
#include "tools/world_graph/world_soak_authority.h"

#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "base/error.h"

namespace vuldo {
namespace {

namespace Loader = VuldoWorldSoakAuthorityLoaderV01;

// A weapon with a combat reference, followed by the record under test (JSON members, no braces).
std::string Catalog(std::string_view record) {
  // Doubled braces are fmt's escape for one literal brace, so the last line yields an opening
  // brace, the record and a closing brace. The sword is at index 0 of Definitions() and the record
  // at index 1.
  return fmt::format(
      R"({{"registry_id":"REG","records":[
{{"item_family":"weapon","equipment_slot":"WEAPONHAND","combat_stat_reference":{{"damage_min":3,"damage_max":12}},
"item_definition_id":"SWORD","original_record_identity":"weapon:7","original_category":1,"original_item_id":7,
"source_name":"Sword","handedness":1,"stackable":false,"maximum_quantity":1,"weight":2.5,"value":0,
"implementation_authority":["one","two"]}},
{{{}}}]}})",
      record);
}

// Ends without a comma, so that callers append further members with a leading one.
constexpr std::string_view Misc =
    R"("item_family":"Miscellaneous","equipment_slot":"None","item_definition_id":"ROPE",
"original_record_identity":"misc:1","original_category":3,"original_item_id":1,"source_name":"Rope",
"handedness":0,"stackable":true,"maximum_quantity":5)";

TEST(WorldSoakAuthority, ReadsTheDefinitionsFieldByField) {
  const std::string catalog_json =
      Catalog(std::string(Misc) + R"(,"weight":0.001953125,"value":1,"implementation_authority":"alone",
"combat_stat_reference":null,"unresolved_authority_disposition":["x",null])");
  const VuldoItemCatalogV01 catalog = Loader::ParseItemCatalog(catalog_json);
  EXPECT_EQ(catalog.RegistryId(), "REG");
  ASSERT_EQ(catalog.Definitions().size(), 2u);
  const VuldoItemDefinitionV01& sword = catalog.Definitions()[0];
  EXPECT_EQ(sword.Family, VuldoItemFamilyV01::Weapon);
  EXPECT_EQ(sword.EquipmentSlot, VuldoEquipmentSlotV01::WeaponHand);
  // Raw weights count 1/256 units: 2.5 * 256 = 640. The sword's value of 0 comes back as no value,
  // while the rope's 1 is kept.
  EXPECT_EQ(sword.WeightRaw, 640);
  EXPECT_EQ(sword.Value, std::nullopt);
  EXPECT_EQ(sword.DamageMinimum, 3);
  EXPECT_EQ(sword.DamageMaximum, 12);
  EXPECT_EQ(sword.CombatQuality, std::nullopt);
  EXPECT_EQ(sword.CombatReferenceId, "KVD.EXE:weapon:7:damage=3..12");
  EXPECT_EQ(sword.SourceProvenance, "one | two");
  EXPECT_EQ(sword.Subtype, "");
  const VuldoItemDefinitionV01& rope = catalog.Definitions()[1];
  // 0.001953125 * 256 is exactly 0.5 and becomes 1; half to even would give 0.
  EXPECT_EQ(rope.WeightRaw, 1);
  EXPECT_EQ(rope.Value, 1);
  EXPECT_EQ(rope.DamageMinimum, std::nullopt);
  EXPECT_EQ(rope.CombatReferenceId, "");
  // The rope's authority is a bare string and yields an empty provenance, whereas the sword's
  // array is joined with a bar.
  EXPECT_EQ(rope.SourceProvenance, "");
  EXPECT_EQ(rope.UnresolvedAuthority, (std::vector<std::string>{"x", ""}));
}

TEST(WorldSoakAuthority, WeightsRoundHalvesAwayFromZeroAndTheCombatIdKeepsAMissingMaximumAsZero) {
  // 2.5 units of 1/256 round to 3, away from zero (to even would give 2).
  const VuldoItemCatalogV01 catalog =
      Loader::ParseItemCatalog(Catalog(std::string(Misc) + R"(,"weight":0.009765625)"));
  EXPECT_EQ(catalog.Definitions()[1].WeightRaw, 3);
  const VuldoItemCatalogV01 no_weight = Loader::ParseItemCatalog(Catalog(Misc));
  EXPECT_EQ(no_weight.Definitions()[1].WeightRaw, 0);
  const std::string half_reference = fmt::format(
      R"({{"registry_id":"R","records":[{{{},"combat_stat_reference":{{"damage_min":3}}}}]}})", Misc);
  const VuldoItemCatalogV01 half = Loader::ParseItemCatalog(half_reference);
  // The record is misc:1, so the word weapon in the id does not come from its family or identity.
  // The absent damage_max reads 0 in the id, and DamageMaximum stays empty.
  EXPECT_EQ(half.Definitions()[0].CombatReferenceId, "KVD.EXE:weapon:1:damage=3..0");
  EXPECT_EQ(half.Definitions()[0].DamageMaximum, std::nullopt);
}

TEST(WorldSoakAuthority, RefusesWhatTheSoakCannotTrust) {
  const std::string misc(Misc);
  // Cuts from the member's opening quote through the next comma, which keeps the JSON well formed.
  // The member must be present and not last, and its value must hold no comma; for an absent name
  // erase throws std::out_of_range.
  const auto without = [&](std::string_view member) {
    std::string text = misc;
    const std::size_t at = text.find(member);
    const std::size_t comma = text.find(',', at);
    text.erase(at, comma - at + 1);
    return text;
  };
  // Where a bad value is put in front, the good member is cut, so that the record holds no
  // duplicate key.
  const struct {
    std::string Record;
    std::string Message;
  } cases[] = {
      {R"("item_family":"Wand",)" + without(R"("item_family")"), "WORLD_SOAK_ITEM_FAMILY_INVALID"},
      {R"("equipment_slot":"Tail",)" + without(R"("equipment_slot")"), "WORLD_SOAK_ITEM_SLOT_INVALID"},
      {without(R"("item_definition_id")"), "WORLD_SOAK_JSON_PROPERTY_MISSING:item_definition_id"},
      {R"("source_name":null,)" + without(R"("source_name")"), "WORLD_SOAK_JSON_STRING_NULL:source_name"},
      {without(R"("stackable")"), "WORLD_SOAK_JSON_PROPERTY_MISSING:stackable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Record);
    try {
      Loader::ParseItemCatalog(Catalog(c.Record));
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.Kind(), ErrorKind::InvalidData);
      EXPECT_EQ(std::string(e.Message()), c.Message);
    }
  }
  EXPECT_THROW(Loader::ParseItemCatalog(Catalog(misc + R"(,"weight":1e10)")), Error);
  // Strict JSON: a trailing comma is refused.
  EXPECT_THROW(Loader::ParseItemCatalog(Catalog(misc + ",")), Error);
}

std::string Profiles(int count, bool with_final_adversary_off_path) {
  std::string profiles;
  for (int i = 0; i < count; ++i) {
    if (i > 0) profiles += ",";
    // Index 23 exists from a count of 24 on, so the flag changes nothing in a shorter registry.
    const bool standard = !(with_final_adversary_off_path && i == 23);
    profiles += fmt::format(
        R"({{"creature_id":"C{0}","actor_template_id":"T{0}","original_creature_index":{0},"runtime_level":{1},
"gold_percent":10,"magic_item_percent":2,"non_magic_equipment_percent":5,"magic_equipment_percent":1,
"standard_path_applicable":{2}}})",
        i, i + 1, standard ? "true" : "false");
  }
  return R"({"registry_id":"LOOT","profiles":[)" + profiles + "]}";
}

TEST(WorldSoakAuthority, ReadsAndValidatesTheCreatureProfiles) {
  const VuldoCreatureLootProfileRegistryV01 registry = Loader::ParseCreatureProfiles(Profiles(24, true));
  EXPECT_EQ(registry.RegistryId, "LOOT");
  ASSERT_EQ(registry.Profiles.size(), 24u);
  EXPECT_EQ(registry.Profiles[5].ActorTemplateId, "T5");
  EXPECT_EQ(registry.Profiles[5].RuntimeLevel, 6);
  EXPECT_EQ(registry.Profiles[5].GoldPercent, 10);
  EXPECT_FALSE(registry.Profiles[23].StandardPathApplicable);
  // The inner catch checks the message and must rethrow, or EXPECT_THROW would see no exception.
  EXPECT_THROW(
      {
        try {
          Loader::ParseCreatureProfiles(Profiles(23, false));
        } catch (const Error& e) {
          EXPECT_EQ(std::string(e.Message()), "CREATURE_LOOT_PROFILE_COUNT_INVALID");
          throw;
        }
      },
      Error);
  std::string missing = Profiles(24, true);
  // Removes the first match, so profile C0 alone loses its gold_percent. The comma goes too, which
  // leaves valid JSON: the refusal comes from the absent member and not from the syntax.
  missing.erase(missing.find(R"("gold_percent":10,)"), std::string_view(R"("gold_percent":10,)").size());
  EXPECT_THROW(Loader::ParseCreatureProfiles(missing), Error);
}

}  // namespace
}  // namespace vuldo
