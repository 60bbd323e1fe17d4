/*
 * Generates a starting loadout for each pairing of the registry's races and classes, as JSON text
 * or as the registry read from it. TestLoadoutRegistry passes the text through the registry's own
 * reader, so a change to the format that reader expects has to be followed here.
 */
#include "support/newgame/loadout_builder.h"

#include <fmt/format.h>

#include "base/json/serialize.h"
#include "base/json/value.h"

namespace vuldo::testing {

namespace {

const char* WeaponItemId(int type) {
  switch (type) {
    case 1:
      return "VULDO-ITEM-WEAPON-01-DAGGER";
    case 2:
      return "VULDO-ITEM-WEAPON-02-SHORTSWORD";
    default:
      return "VULDO-ITEM-WEAPON-03-BROADSWORD";
  }
}

}  // namespace

// Records come out race by race, with the classes in registry order inside each. Class 7 of race 2
// gets type 2, a short sword with condition 300, under the vector id
// VULDO-NEW-GAME-VECTOR-R02-C07-V01. With no races or no classes, the document has a count of 0
// and an empty list.
std::string TestLoadoutRegistryText(const VuldoGlobalRpgRegistryV01& registry) {
  json::Value records = json::Value::EmptyArray();
  for (const auto& race : registry.Races) {
    for (const auto& klass : registry.Classes) {
      // Classes 0..5 a dagger of 50 points, 6..11 a short sword of 300, the rest a broadsword of 600.
      const int type = klass.OriginalId <= 5 ? 1 : klass.OriginalId <= 11 ? 2 : 3;
      const int condition = type == 1 ? 50 : type == 2 ? 300 : 600;
      json::Value item = json::Value::EmptyObject();
      item.Add("stableInstanceId", fmt::format("VULDO-PLAYER-STARTING-WEAPON-R{:02}-C{:02}-V01",
                                               race.OriginalId, klass.OriginalId));
      item.Add("itemId", std::string(WeaponItemId(type)));
      item.Add("quantity", 1);
      item.Add("currentCondition", condition);
      item.Add("maximumCondition", condition);
      item.Add("equipped", false);
      item.Add("category", 1);
      item.Add("originalTypeId", type);
      item.Add("hands", 1);
      item.Add("charges", 0);
      // The array is made for every class, so a class without spells has an empty `spellIds` and
      // not a missing one.
      json::Value spells = json::Value::EmptyArray();
      if (klass.SpellCapable) {
        spells.Append(61);
        spells.Append(62);
      }
      json::Value record = json::Value::EmptyObject();
      record.Add("vectorId",
                 fmt::format("VULDO-NEW-GAME-VECTOR-R{:02}-C{:02}-V01", race.OriginalId, klass.OriginalId));
      record.Add("raceId", race.OriginalId);
      record.Add("classId", klass.OriginalId);
      // Add returns the array just placed in the record, and the item is appended there, in place.
      record.Add("items", json::Value::EmptyArray()).Append(std::move(item));
      record.Add("spellIds", std::move(spells));
      record.Add("goldMinimum", 50);
      record.Add("goldMaximumExclusive", 200);
      record.Add("initialExperience", 700);
      record.Add("authorityClassification", "TEST");
      records.Append(std::move(record));
    }
  }
  json::Value document = json::Value::EmptyObject();
  document.Add("schemaId", "VULDO_STARTING_LOADOUT_REGISTRY_V01");
  // The count has to be taken before the next statement moves `records` into the document.
  document.Add("recordCount", static_cast<std::int64_t>(records.Items().size()));
  document.Add("records", std::move(records));
  return json::Write(document, json::Canonical);
}

VuldoStartingLoadoutRegistryV01 TestLoadoutRegistry(const VuldoGlobalRpgRegistryV01& registry) {
  return VuldoStartingLoadoutRegistryV01::Read(TestLoadoutRegistryText(registry));
}

}  // namespace vuldo::testing
