/*
 * Builds a complete item registry and a set of creature loot profiles as JSON documents in memory,
 * then runs them through the game's own loader. Each constructor fills its document with records
 * computed from small tables and index formulas, so the same index gives the same numbers on each
 * run. A test may change the document through the accessors before it asks for text, a source or a
 * loaded result, because each of these is made from the document as it stands at the call. The two
 * functions at the end hold one unchanged catalog and one unchanged profile registry for the whole
 * test process.
 */
#include "support/rules/item_registry_builder.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/json/serialize.h"

namespace vuldo::testing {

namespace {

constexpr const char* kMaterials[] = {"chain", "leather", "plate"};
// Runs parallel to `kArmorNames`: entry j of both describes armour index j. The last four entries
// are the shields, which all share one slot.
constexpr const char* kArmorSlots[] = {"Torso", "Hands",  "Legs",   "LeftPauldron", "RightPauldron", "Head",
                                       "Feet",  "Shield", "Shield", "Shield",       "Shield"};
constexpr const char* kArmorNames[] = {"Breastplate",    "Gloves",      "Leggings",    "Left Shoulder",
                                       "Right Shoulder", "Helmet",      "Boots",       "Small Shield",
                                       "Wide Shield",    "Tall Shield", "Great Shield"};
constexpr const char* kWeaponNames[] = {"Knife",       "Short Blade", "Sabre",     "Long Blade",  "Hand Axe",
                                        "Great Blade", "Battle Pick", "Club",      "Spiked Club", "Maul",
                                        "Flail",       "Spear",       "Light Axe", "Great Axe",   "Stave",
                                        "Halberd",     "Light Bow",   "Heavy Bow"};
// Two entries for each index, list A first and list B second, so the entry is 2 * index + (B ? 1 :
// 0). Index 2 gives "Belt" for A and "Ring" for B.
constexpr const char* kMagicSlots[] = {"Bracelet", "Ring", "Amulet", "Torc",
                                       "Belt",     "Ring", "Charm",  "Amulet"};
// Semantic item types of the artifacts 0x80..0x8F; 0x84..0x88 are read as weapon ids.
constexpr int kArtifactTypes[] = {0, 3, 9, 10, 0, 6, 9, 13, 17, 3, 0, 1, 2, 4, 5, 7};

json::Value Strings(std::initializer_list<const char*> texts) {
  json::Value array = json::Value::EmptyArray();
  for (const char* text : texts) array.Append(text);
  return array;
}

// Lays down each field that a record has, with defaults for an item that doesn't stack and has no
// numbers. The four null fields stay null unless a caller fills them: magic items and artifacts
// keep all four, potions set only the value. Callers change the defaults with `Set` afterwards, so
// a new field belongs here to reach all six kinds of record.
json::Value NewRecord(std::string id, std::string identity, int category, int item_id, std::string name,
                      const char* family, std::string subtype, std::string material, const char* slot,
                      int hands) {
  json::Value record = json::Value::EmptyObject();
  record.Add("item_definition_id", std::move(id));
  record.Add("original_record_identity", std::move(identity));
  record.Add("original_category", category);
  record.Add("original_item_id", item_id);
  record.Add("source_name", std::move(name));
  record.Add("item_family", family);
  record.Add("subtype", std::move(subtype));
  record.Add("material", std::move(material));
  record.Add("equipment_slot", slot);
  record.Add("handedness", hands);
  record.Add("weight", nullptr);
  record.Add("value", nullptr);
  record.Add("condition_maximum", nullptr);
  record.Add("minimum_generation_level", nullptr);
  record.Add("current_condition_rule", "INITIAL_EQUALS_MAXIMUM");
  record.Add("stackable", false);
  record.Add("maximum_quantity", 1);
  record.Add("world_sprite", "VULDO-ITEM-VISUAL-UNRESOLVED-V01");
  record.Add("inventory_sprite", "VULDO-ITEM-VISUAL-UNRESOLVED-V01");
  record.Add("combat_stat_reference", json::Value::EmptyObject());
  record.Add("implementation_authority", Strings({"made for tests"}));
  record.Add("unresolved_authority_disposition", json::Value::EmptyArray());
  return record;
}

// Fills the four fields that `NewRecord` leaves null; armour and weapons are the two kinds that
// get them all.
void SetEquipmentNumbers(json::Value& record, double weight, int value, int condition, int level) {
  record.Set("weight", weight);
  record.Set("value", value);
  record.Set("condition_maximum", condition);
  record.Set("minimum_generation_level", level);
}

// Two upper-case digits, so that artifact 132 becomes "84" in its definition id and in its record
// identity.
std::string Hex(int value) { return fmt::format("{:02X}", value); }

}  // namespace

std::string ArmorItemId(std::string_view material, int index) {
  std::string upper(material);
  // The cast to unsigned char matters: `std::toupper` is undefined for a negative char value.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return fmt::format("VULDO-ITEM-ARMOR-{}-{:02}-V01", upper, index);
}

// The name is part of the id, so renaming an entry of `kWeaponNames` changes the id too. Index 3,
// "Long Blade", gives "VULDO-ITEM-WEAPON-03-LONG-BLADE". The index isn't checked and must be 0 to
// 17.
std::string WeaponItemId(int index) {
  std::string name = kWeaponNames[index];
  for (char& c : name) c = c == ' ' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return fmt::format("VULDO-ITEM-WEAPON-{:02}-{}", index, name);
}

// Weapons 2, 5, 8, 11, 14 and 17 take two hands. The constructor writes the same result into each
// weapon's handedness, so tests can compare against this function.
int WeaponHands(int index) { return index % 3 == 2 ? 2 : 1; }

std::string PotionItemId(int index) { return fmt::format("VULDO-ITEM-POTION-{:02}-V01", index); }

std::string MagicItemId(char list, int index) {
  return fmt::format("VULDO-ITEM-MAGIC-{}-{:02}-V01", list, index);
}

std::string ArtifactItemId(int artifact_id) {
  return fmt::format("VULDO-ITEM-ARTIFACT-{}-V01", Hex(artifact_id));
}

ItemRegistryBuilder::ItemRegistryBuilder() : document_(json::Value::EmptyObject()) {
  document_.Add("schema_version", 1);
  document_.Add("registry_id", "VULDO_ITEM_DEFINITION_REGISTRY_V01");
  // This reference is used to the end of the constructor, and no further member is added to
  // `document_` after it.
  json::Value& records = document_.Add("records", json::Value::EmptyArray());

  int material_index = 0;
  for (const char* material : kMaterials) {
    // j is at once the item id, the number in the definition id and the position in the name and
    // slot tables. 0 to 6 are body pieces and 7 to 10 are shields.
    for (int j = 0; j <= 10; ++j) {
      auto record = NewRecord(ArmorItemId(material, j), fmt::format("KVD.EXE:armor:{}:{}", material, j), 0, j,
                              fmt::format("{} {}", material, kArmorNames[j]), j <= 6 ? "Armor" : "Shield",
                              material, material, kArmorSlots[j], 0);
      // Each number grows with the material, and all but the level also grow with j. The plate
      // "Tall Shield" has j = 9 and material index 2: weight 12.5, value 20 + 90 + 80 = 190,
      // condition 1000 + 2250 + 1000 = 4250 and level 1 + 1 + 2 = 4.
      SetEquipmentNumbers(record, 1.5 + j + material_index, 20 + 10 * j + 40 * material_index,
                          1000 + 250 * j + 500 * material_index, 1 + j % 4 + material_index);
      records.Append(std::move(record));
    }
    ++material_index;
  }

  auto gold = NewRecord(std::string(GoldItemId), "KVD.EXE:gold", 3, 0, "Gold", "Gold", "GOLD", "", "None", 0);
  gold.Set("current_condition_rule", "SOURCE_RECORD_DEPENDENT");
  gold.Set("stackable", true);
  // The largest signed 32-bit number, so gold can pile up as far as an int reaches.
  gold.Set("maximum_quantity", 2147483647);
  records.Append(std::move(gold));
  auto key = NewRecord(std::string(RubyKeyItemId), "START.INF:ruby-key", 3, 1, "Ruby Key", "Key",
                       "PROGRESSION", "", "None", 0);
  key.Set("current_condition_rule", "SOURCE_RECORD_DEPENDENT");
  records.Append(std::move(key));

  for (int i = 0; i < 18; ++i) {
    auto record = NewRecord(WeaponItemId(i), fmt::format("KVD.EXE:weapon:{}", i), 1, i, kWeaponNames[i],
                            "Weapon", i <= 15 ? "melee" : "ranged", "", "WeaponHand", WeaponHands(i));
    // Weapon 17 gets weight 10.5, value 219, condition 6600 and level 1 + 17 / 3 = 6. Integer
    // division keeps three neighbouring weapons on one level.
    SetEquipmentNumbers(record, 2.0 + 0.5 * i, 15 + 12 * i, 1500 + 300 * i, 1 + i / 3);
    json::Value combat = json::Value::EmptyObject();
    // Must stay equal to the value set above, so that the price and the value of a weapon agree.
    // The damage range is never empty: the minimum starts at 1 and grows by half a point per
    // index, the maximum starts at 6 and grows by a whole one.
    combat.Add("base_price", 15 + 12 * i);
    combat.Add("damage_max", 6 + i);
    combat.Add("damage_min", 1 + i / 2);
    combat.Add("quality", 1 + i / 3);
    record.Set("combat_stat_reference", std::move(combat));
    records.Append(std::move(record));
  }

  for (int i = 0; i < 15; ++i) {
    // Potions 0 and 1 share category 3 and item ids 0 and 1 with gold and the ruby key. Category
    // and item id together therefore don't identify a record; the definition id does.
    auto record = NewRecord(PotionItemId(i), fmt::format("KVD.EXE:category3:potion:{}", i), 3, i,
                            fmt::format("Potion of Test {}", i), "Potion", "potion", "", "None", 0);
    record.Set("value", 10 + 5 * i);
    record.Set("current_condition_rule", "NOT_APPLICABLE");
    record.Set("world_sprite", "SOURCE_POTION_ASSET_PENDING_BINDING");
    record.Set("inventory_sprite", "SOURCE_POTION_ASSET_PENDING_BINDING");
    records.Append(std::move(record));
  }

  for (int i = 0; i < 4; ++i) {
    for (const char list : {'A', 'B'}) {
      const char* name = kMagicSlots[2 * i + (list == 'B' ? 1 : 0)];
      const std::string_view text(name);
      // Bracelets and rings go to a left-hand slot, three names are slots themselves, and the
      // remaining "Charm" can't be worn.
      const char* slot = text == "Bracelet"                                     ? "BraceletLeft"
                         : text == "Ring"                                       ? "RingLeft"
                         : text == "Amulet" || text == "Torc" || text == "Belt" ? name
                                                                                : "None";
      auto record = NewRecord(MagicItemId(list, i), fmt::format("KVD.EXE:category2:{}:{}", list, i), 2, i,
                              name, "MagicalItem", std::string(1, list), "", slot, 0);
      record.Set("current_condition_rule", "CHARGE_FAMILY_DEPENDENT");
      records.Append(std::move(record));
    }
  }

  for (int i = 0; i < 16; ++i) {
    const int n = 128 + i;
    const int type = kArtifactTypes[i];
    const char* slot = type == 0                 ? "Torso"
                       : type == 3               ? "RingLeft"
                       : type == 9 || type == 10 ? "Shield"
                                                 : "None";
    // Has to come after the choice by type, because it overrides it: artifact 132 has type 0 and
    // would otherwise be worn on the torso, and 134 has type 9 and would be a shield.
    if (n >= 132 && n <= 136) slot = "WeaponHand";
    auto record = NewRecord(ArtifactItemId(n), "KVD.EXE:artifact:0x" + Hex(n), 2, n,
                            fmt::format("Relic {}", i), "Artifact", std::to_string(type), "", slot, 0);
    record.Set("current_condition_rule", "ARTIFACT_RUNTIME");
    json::Value combat = json::Value::EmptyObject();
    combat.Add("semantic_item_type", type);
    record.Set("combat_stat_reference", std::move(combat));
    records.Append(std::move(record));
  }
  // 33 armour pieces, gold, the key, 18 weapons, 15 potions, 8 magic forms and 16 artifacts make
  // 92. Change this number together with any loop above.
  RequireOperation(records.Items().size() == 92, "TEST_ITEM_REGISTRY_SIZE");
}

json::Value& ItemRegistryBuilder::Records() { return *document_.Find("records"); }

// A linear search that returns the first match, as a reference into the document, so that edits
// through it show up in the next `Text()`. An unknown id ends in an error that names it.
json::Value& ItemRegistryBuilder::Record(std::string_view item_definition_id) {
  for (auto& record : Records().Items()) {
    if (record.Find("item_definition_id")->AsString() == item_definition_id) return record;
  }
  Throw(ErrorKind::InvalidOperation, "TEST_ITEM_RECORD_MISSING:" + std::string(item_definition_id));
}

std::string ItemRegistryBuilder::Text() const { return json::Write(document_, json::Canonical); }

VuldoItemPrismAdapterV01::RegistrySource ItemRegistryBuilder::Source() const {
  // The lambda owns a copy of the text, so the source may outlive the builder and doesn't see
  // edits made after this call. Any other id gets no text.
  return [text = Text()](std::string_view id) -> std::optional<std::string> {
    if (id == VuldoItemPrismAdapterV01::ResourceId) return text;
    return std::nullopt;
  };
}

VuldoItemCatalogV01 ItemRegistryBuilder::Build() const {
  return VuldoItemPrismAdapterV01::LoadCatalog(Source());
}

LootProfileRegistryBuilder::LootProfileRegistryBuilder() : document_(json::Value::EmptyObject()) {
  document_.Add("registry_id", "VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01");
  json::Value& profiles = document_.Add("profiles", json::Value::EmptyArray());
  for (int i = 0; i < 24; ++i) {
    json::Value profile = json::Value::EmptyObject();
    profile.Add("creature_id", fmt::format("VULDO-CREATURE-{:02}-V01", i));
    profile.Add("actor_template_id", fmt::format("Creature{:02}", i));
    profile.Add("original_creature_index", i);
    // Levels run from 1 to 20 and start again at 1 for creature 20, so creature 23 has level 4.
    profile.Add("runtime_level", 1 + i % 20);
    // Even creatures have a gold chance of 100 and odd ones 40, which gives tests both a certain
    // and an uncertain case.
    profile.Add("gold_percent", i % 2 == 0 ? 100 : 40);
    profile.Add("magic_item_percent", 10 + i);
    profile.Add("non_magic_equipment_percent", 30);
    profile.Add("magic_equipment_percent", 5);
    profile.Add("standard_path_applicable", i != 23);
    profiles.Append(std::move(profile));
  }
}

json::Value& LootProfileRegistryBuilder::Profile(int index) {
  // A negative index turns into a huge unsigned one, which the bounds check of `at` refuses.
  return document_.Find("profiles")->Items().at(static_cast<std::size_t>(index));
}

std::string LootProfileRegistryBuilder::Text() const { return json::Write(document_, json::Canonical); }

VuldoItemPrismAdapterV01::RegistrySource LootProfileRegistryBuilder::Source() const {
  return [text = Text()](std::string_view id) -> std::optional<std::string> {
    if (id == VuldoItemPrismAdapterV01::CreatureLootResourceId) return text;
    return std::nullopt;
  };
}

VuldoCreatureLootProfileRegistryV01 LootProfileRegistryBuilder::Build() const {
  return VuldoItemPrismAdapterV01::LoadCreatureLootProfiles(Source());
}

const VuldoItemCatalogV01& TestItemCatalog() {
  // Built on the first call and then shared by all callers. A test that needs other records makes
  // its own builder instead.
  static const VuldoItemCatalogV01 catalog = ItemRegistryBuilder().Build();
  return catalog;
}

const VuldoCreatureLootProfileRegistryV01& TestCreatureLootProfiles() {
  static const VuldoCreatureLootProfileRegistryV01 profiles = LootProfileRegistryBuilder().Build();
  return profiles;
}

}  // namespace vuldo::testing
