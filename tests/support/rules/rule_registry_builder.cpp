/*
 * Makes the set of rule documents that the game's rule registry loads, with invented names and
 * numbers computed from each record's id. Free functions build single records, and the constructor
 * puts each finished document at the position its file name has in the registry's list of required
 * files. That shared position ties everything together: accessors find a document by it, and the
 * texts and the written files follow the same order. Tests edit records through the accessors
 * first and then load the registry directly or write the files to a folder. References between
 * documents, such as spell to effect or class to shield, must keep pointing at ids that exist.
 */
#include "support/rules/rule_registry_builder.h"

#include <algorithm>
#include <string>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"

namespace vuldo::testing {
namespace {

// Turns a file name into its position in the list of required files, which is also its position in
// `documents_`. A name that isn't in the list is an argument error, so a misspelt name can't
// silently reach another document.
std::size_t IndexOf(std::string_view file_name) {
  const auto& names = VuldoGlobalRpgRegistryV01::RequiredArtifactFileNames;
  const auto it = std::find(names.begin(), names.end(), file_name);
  Require(it != names.end(), ErrorKind::Argument, "TEST_RULE_DOCUMENT_UNKNOWN:{}", file_name);
  return static_cast<std::size_t>(it - names.begin());
}

json::Value Document(std::string_view schema) {
  json::Value document = json::Value::EmptyObject();
  document.Add("schema_id", schema);
  return document;
}

// Calls `make` with 0 to count - 1 in order, so a record's position equals the id or index it was
// made from. The lookups by id further down rely on this and don't search.
json::Value Records(std::string_view schema, int count, auto make) {
  json::Value document = Document(schema);
  json::Value records = json::Value::EmptyArray();
  for (int i = 0; i < count; ++i) records.Append(make(i));
  document.Add("records", std::move(records));
  return document;
}

json::Value IntArray(std::initializer_list<int> values) {
  json::Value array = json::Value::EmptyArray();
  for (const int value : values) array.Append(value);
  return array;
}

const char* const kAttributes[] = {"Strength", "Intelligence", "Willpower",   "Agility",
                                   "Speed",    "Endurance",    "Personality", "Luck"};
const char* const kRaces[] = {"Ashfolk",   "Brinekin",  "Cairnborn",  "Duskling",
                              "Emberhide", "Fenwalker", "Glimmerkin", "Hollowfolk"};
const char* const kClasses[] = {"Mage",       "Darozivode", "Vudovevuri", "Zuvivire",   "Healer",
                                "Ruzavivure", "Bard",       "Pathfinder", "Tinker",     "Lampwright",
                                "Drover",     "Warden",     "Skirmisher", "Ropewalker", "Sentinel",
                                "Barbarian",  "Reaver",     "Knight"};

json::Value Attribute(int id) {
  json::Value record = json::Value::EmptyObject();
  record.Add("original_id", id);
  record.Add("original_name", kAttributes[id]);
  return record;
}

json::Value Race(int id) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "RACE_" + std::to_string(id));
  record.Add("original_id", id);
  record.Add("original_name", kRaces[id]);
  json::Value variants = json::Value::EmptyArray();
  for (int sex = 0; sex < 2; ++sex) {
    json::Value baselines = json::Value::EmptyObject();
    // The baselines lie between 70 and 109 and differ between the two variants. For race 2,
    // attribute 3 and sex 1 the sum is 14 + 15 + 3 = 32, which gives 102; race 7, attribute 7 and
    // sex 1 reach 87, which wraps to 7 and gives 77.
    for (int attribute = 0; attribute < 8; ++attribute)
      baselines.Add(kAttributes[attribute], 70 + ((id * 7 + attribute * 5 + sex * 3) % 40));
    json::Value variant = json::Value::EmptyObject();
    variant.Add("encoded_attribute_baselines", std::move(baselines));
    variants.Append(std::move(variant));
  }
  record.Add("variants", std::move(variants));
  return record;
}

json::Value Class(int id) {
  json::Value record = json::Value::EmptyObject();
  // The first seven classes cast spells. `Equipment` uses the same limit of 7 for its permissions,
  // so both have to change together.
  const bool caster = id < 7;
  record.Add("stable_id", "CLASS_" + std::to_string(id));
  record.Add("original_id", id);
  record.Add("original_name", kClasses[id]);
  // The id fills the low bits and 0x20 marks a caster: class 3 becomes 0x23, class 9 stays 9. The
  // ids stay below 0x20, so they never touch the flag, and the separate "bit_0x20" field has to
  // agree with it.
  record.Add("full_class_code", id | (caster ? 0x20 : 0));
  // Since id * 5 modulo 10 is either 0 or 5, even classes get 6 and odd ones 11.
  record.Add("hit_die_table_byte", 6 + (id * 5) % 10);
  // Casters use their own id from 0 to 6; the other classes all hold 0xFF.
  record.Add("magicka_dispatch_table_byte", caster ? id : 0xFF);
  record.Add("experience_threshold_seed_u16", 900 + id * 50);
  record.Add("bit_0x20", caster);
  return record;
}

// One effect slot of a spell, with its six parameters spread over the fields "P0" to "P5". An
// empty parameter list gives six zeros. `SetSpellSlot` uses it too, so slots made here and slots
// set by a test have the same fields.
json::Value Slot(int slot, int effect_id, int subtype, std::array<int, 6> parameters,
                 int auxiliary_selector) {
  json::Value record = json::Value::EmptyObject();
  record.Add("slot", slot);
  record.Add("effect_id", effect_id);
  record.Add("subtype", subtype);
  record.Add("auxiliary_selector", auxiliary_selector);
  for (int p = 0; p < 6; ++p) record.Add("P" + std::to_string(p), parameters[static_cast<std::size_t>(p)]);
  return record;
}

// `Artifact` calls this as well, so that some relics carry exactly the name of a spell.
std::string SpellName(int id) { return "Spell of the " + std::to_string(id) + " Lanterns"; }

// Spell 30 has target range 0, element 0, cost 100 and effect 5.
json::Value Spell(int id) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "SPELL_" + std::to_string(id));
  record.Add("spell_id", id);
  record.Add("original_name", SpellName(id));
  record.Add("target_range_id", id % 5);
  record.Add("element_id", id % 6);
  record.Add("stored_point_cost_u16", 10 + id * 3);
  record.Add("behavior_flags_low", 0);
  record.Add("behavior_flags_high", 0);
  json::Value slots = json::Value::EmptyArray();
  // The modulo keeps the effect within the 25 that `Effects` defines. The two other slots hold
  // 0xFF, which is no id in that registry, so a spell starts with a single effect in slot 0.
  slots.Append(Slot(0, id % 25, 0, {2, 6, 1, 2, 1, 0}, 0));
  slots.Append(Slot(1, 0xFF, 0, {}, 0));
  slots.Append(Slot(2, 0xFF, 0, {}, 0));
  record.Add("effect_slots", std::move(slots));
  return record;
}

json::Value Effect(int id) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "EFFECT_" + std::to_string(id));
  record.Add("original_id", id);
  record.Add("original_name", "Effect " + std::to_string(id));
  record.Add("spellmaker_dispatch_raw", id * 2);
  // True for effects 1, 6, 11, 16 and 21.
  record.Add("element_selector_required", id % 5 == 1);
  json::Value subtypes = json::Value::EmptyArray();
  for (int j = 0; j < 6; ++j) {
    json::Value subtype = json::Value::EmptyObject();
    subtype.Add("subtype_id", j);
    subtype.Add("original_name", "Subject " + std::to_string(id) + "." + std::to_string(j));
    // Formula ids run from 1 to 17, never 0: effect 2 with subtype 4 gives 1 + 16 % 17 = 17, and
    // effect 2 with subtype 5 wraps to 1.
    subtype.Add("formula_id", 1 + (id * 6 + j) % 17);
    // The first five subtypes have minimums of 0 to 4, the last one the largest unsigned 16-bit
    // number.
    subtype.Add("minimum_target_u16", j < 5 ? j : 65535);
    subtype.Add("coefficient_triplet_C0_C1_C2", IntArray({2 + j, 1 + id % 4, 3}));
    subtype.Add("description_template_id", (id + j) % 43);
    subtypes.Append(std::move(subtype));
  }
  record.Add("spellmaker_subtypes", std::move(subtypes));
  return record;
}

json::Value Effects() {
  json::Value document = Records("VULDO_SPELL_EFFECT_REGISTRY_V01", 25, Effect);
  json::Value rows = json::Value::EmptyArray();
  for (int id = 0; id < 25; ++id) {
    json::Value row = json::Value::EmptyObject();
    row.Add("effect_id", id);
    json::Value compatible = json::Value::EmptyArray();
    // Each effect lists the 24 others and leaves out itself, so the matrix is symmetric.
    for (int other = 0; other < 25; ++other)
      if (other != id) compatible.Append(other);
    row.Add("compatible_effect_ids", std::move(compatible));
    rows.Append(std::move(row));
  }
  json::Value matrix = json::Value::EmptyObject();
  matrix.Add("rows", std::move(rows));
  document.Add("compatibility_matrix", std::move(matrix));
  return document;
}

// The index must be 0 to 3, because it picks a letter from a text of four. Types 7 to 10 are the
// shield ids that `Equipment` permits.
json::Value Shield(int index) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "SHIELD_" + std::to_string(index));
  record.Add("original_type", 7 + index);
  record.Add("original_name", std::string("Shield ") + "ABCD"[index]);
  record.Add("defense_contribution", 1 + index);
  json::Value regions = json::Value::EmptyArray();
  // A larger shield covers more regions, counted from 0: shield 0 covers 0 and 1, shield 3 covers
  // 0 to 4.
  for (int region = 0; region <= index + 1; ++region) regions.Append(region);
  record.Add("covered_regions", std::move(regions));
  return record;
}

json::Value Quality(int id) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "QUALITY_" + std::to_string(id));
  record.Add("index", id);
  record.Add("original_name", "Quality " + std::to_string(id));
  record.Add("combat_modifier", id);
  record.Add("value_multiplier_before_shift2", 4 + id * 2);
  return record;
}

json::Value EffectRow(int index, int effect_or_secondary) {
  json::Value record = json::Value::EmptyObject();
  record.Add("index", index);
  record.Add("minimum_level", index * 2);
  record.Add("value_addition", 100 + index * 10);
  record.Add("effect_or_secondary_id", effect_or_secondary);
  return record;
}

json::Value Qualities() {
  json::Value document = Records("VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01", 8, Quality);
  json::Value weapon_rows = json::Value::EmptyArray();
  // The ids are 10, 11, 12 and 255 here, and 255, 21 and 22 in the alternate rows. 255 thus ends
  // one table and starts the other, and code that takes it for an ordinary row position shows up
  // in either.
  for (int i = 0; i < 4; ++i) weapon_rows.Append(EffectRow(i, i == 3 ? 255 : 10 + i));
  json::Value alternate_rows = json::Value::EmptyArray();
  for (int i = 0; i < 3; ++i) alternate_rows.Append(EffectRow(i, i == 0 ? 255 : 20 + i));
  document.Add("weapon_effect_rows", std::move(weapon_rows));
  document.Add("alternate_effect_rows", std::move(alternate_rows));
  return document;
}

json::Value Artifact(int index) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", "ARTIFACT_" + std::to_string(index));
  record.Add("artifact_id", 128 + index);
  // Even indexes take the names of spells 48 to 62, which exist among the 64 spells made here; odd
  // ones get a name of their own. Tests thus have relics that match a spell by name and relics
  // that don't.
  record.Add("original_name", index % 2 == 0 ? SpellName(48 + index) : "Relic " + std::to_string(index));
  record.Add("semantic_item_type_from_ds_36dd", index % 4);
  record.Add("authority_status", "IMPLEMENTED_EXACT");
  return record;
}

json::Value Equipment() {
  json::Value document = Document("VULDO_EQUIPMENT_RULES_PROFILE_V01");
  json::Value weapons = json::Value::EmptyArray();
  for (int id = 0; id < 18; ++id) {
    json::Value weapon = json::Value::EmptyObject();
    weapon.Add("weapon_id", id);
    weapon.Add("original_name", "Weapon " + std::to_string(id));
    weapon.Add("hands", id >= 12 ? 2 : 1);
    weapons.Append(std::move(weapon));
  }
  json::Value permissions = json::Value::EmptyArray();
  for (int id = 0; id < 18; ++id) {
    json::Value permission = json::Value::EmptyObject();
    permission.Add("class_id", id);
    // Spellcasters keep to staves and daggers (weapons 0 and 1), the others wield everything.
    permission.Add("allowed_weapon_ids", id < 7 ? IntArray({0, 1}) : IntArray({}));
    // Goes with the empty weapon list above and must be set exactly where that list is empty,
    // since this flag is what makes an empty list mean every weapon.
    permission.Add("empty_weapon_list_means_all", id >= 7);
    // Casters may carry only the smallest shield, type 7; the other classes may carry all four
    // types that `Shield` makes.
    permission.Add("allowed_shield_ids", id < 7 ? IntArray({7}) : IntArray({7, 8, 9, 10}));
    permission.Add("minimum_allowed_armor_subtype", id < 7 ? 2 : 0);
    // Set for class 17 alone, the last entry of `kClasses`.
    permission.Add("knight_leather_exception", id == 17);
    permissions.Append(std::move(permission));
  }
  document.Add("weapons", std::move(weapons));
  document.Add("class_permissions", std::move(permissions));
  return document;
}

json::Value& Record(json::Value& document, int index) {
  auto& records = document.Find("records")->Items();
  // The sign is tested before the cast, as a negative index would otherwise become a huge unsigned
  // one.
  Require(index >= 0 && static_cast<std::size_t>(index) < records.size(), ErrorKind::ArgumentOutOfRange,
          "TEST_RULE_RECORD_MISSING:{}", index);
  return records[static_cast<std::size_t>(index)];
}

}  // namespace

RuleRegistryBuilder::RuleRegistryBuilder() {
  // The order of these assignments doesn't matter, because each looks up its own position. The
  // full qualification does: inside this class, names such as `Race` and `Spell` mean the member
  // accessors and hide the free functions that make the records.
  documents_[IndexOf("VULDO_RACE_REGISTRY_V01.json")] =
      Records("VULDO_RACE_REGISTRY_V01", 8, ::vuldo::testing::Race);
  documents_[IndexOf("VULDO_ATTRIBUTE_REGISTRY_V01.json")] =
      Records("VULDO_ATTRIBUTE_REGISTRY_V01", 8, Attribute);
  documents_[IndexOf("VULDO_CLASS_REGISTRY_V01.json")] =
      Records("VULDO_CLASS_REGISTRY_V01", 18, ::vuldo::testing::Class);
  documents_[IndexOf("VULDO_SPELL_REGISTRY_V01.json")] =
      Records("VULDO_SPELL_REGISTRY_V01", 64, ::vuldo::testing::Spell);
  documents_[IndexOf("VULDO_SPELL_EFFECT_REGISTRY_V01.json")] = Effects();
  documents_[IndexOf("VULDO_ARMOR_SHIELD_AGGREGATION_PROFILE_V01.json")] =
      Records("VULDO_ARMOR_SHIELD_AGGREGATION_PROFILE_V01", 4, Shield);
  documents_[IndexOf("VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01.json")] = Qualities();
  documents_[IndexOf("VULDO_ARTIFACT_REGISTRY_V01.json")] =
      Records("VULDO_ARTIFACT_REGISTRY_V01", 16, ::vuldo::testing::Artifact);
  documents_[IndexOf("VULDO_EQUIPMENT_RULES_PROFILE_V01.json")] = Equipment();
}

// Gives the live document, so a change made through it, or through the accessors below that build
// on it, lands in the next `Texts()`.
json::Value& RuleRegistryBuilder::Document(std::string_view file_name) {
  return documents_[IndexOf(file_name)];
}

json::Value& RuleRegistryBuilder::Race(int id) {
  return Record(Document("VULDO_RACE_REGISTRY_V01.json"), id);
}
json::Value& RuleRegistryBuilder::Class(int id) {
  return Record(Document("VULDO_CLASS_REGISTRY_V01.json"), id);
}
json::Value& RuleRegistryBuilder::Spell(int id) {
  return Record(Document("VULDO_SPELL_REGISTRY_V01.json"), id);
}
json::Value& RuleRegistryBuilder::Effect(int id) {
  return Record(Document("VULDO_SPELL_EFFECT_REGISTRY_V01.json"), id);
}
json::Value& RuleRegistryBuilder::Artifact(int index) {
  return Record(Document("VULDO_ARTIFACT_REGISTRY_V01.json"), index);
}
json::Value& RuleRegistryBuilder::Permission(int class_id) {
  auto& permissions = Document("VULDO_EQUIPMENT_RULES_PROFILE_V01.json").Find("class_permissions")->Items();
  return permissions.at(static_cast<std::size_t>(class_id));
}

// Replaces the whole slot, so nothing of the old one remains. The slot must be 0 to 2, which `at`
// checks, and its number is written into the record as well, so that field and position stay
// equal.
void RuleRegistryBuilder::SetSpellSlot(int spell_id, int slot, int effect_id, int subtype,
                                       std::array<int, 6> parameters, int auxiliary_selector) {
  auto& slots = Spell(spell_id).Find("effect_slots")->Items();
  slots.at(static_cast<std::size_t>(slot)) =
      ::vuldo::testing::Slot(slot, effect_id, subtype, parameters, auxiliary_selector);
}

// Writes each document afresh at its own position; texts taken earlier don't follow later edits.
VuldoGlobalRpgRegistryV01::DocumentTexts RuleRegistryBuilder::Texts() const {
  VuldoGlobalRpgRegistryV01::DocumentTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = json::Write(documents_[i], json::MinimalTree);
  return texts;
}

// The overlay goes to the loader beside the texts and leaves the builder's documents as they are,
// so one builder can be loaded with several overlays.
VuldoGlobalRpgRegistryV01 RuleRegistryBuilder::Build(const RuleDocumentOverlay& overlay) const {
  return VuldoGlobalRpgRegistryV01::LoadFromTexts(Texts(), overlay);
}

// Pairs text i with file name i, which is right only because both follow the order of the required
// names. Overlays play no part here: the files hold the builder's own documents.
void RuleRegistryBuilder::WriteFolder(const std::filesystem::path& folder) const {
  const auto texts = Texts();
  for (std::size_t i = 0; i < texts.size(); ++i)
    WriteFile(folder / VuldoGlobalRpgRegistryV01::RequiredArtifactFileNames[i], texts[i]);
}

const VuldoGlobalRpgRegistryV01& TestRuleRegistry() {
  // Loaded once, on the first call, and shared from then on, so tests that need different rules
  // build their own registry.
  static const VuldoGlobalRpgRegistryV01 registry = RuleRegistryBuilder().Build();
  return registry;
}

}  // namespace vuldo::testing
