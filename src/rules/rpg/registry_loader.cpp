/*
 * Builds the rules registry from nine JSON texts, however they were obtained. The folder and path
 * entry points only gather the texts and hand them to one common loader. That loader parses each
 * document, after the overlay where one applies, turns its elements into records through small
 * reader functions, sorts the lists by id and validates the whole before returning it. The readers
 * check presence, type and range member by member; rules that span records wait for the final
 * validation.
 */
#include "rules/rpg/registry.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/reader.h"
#include "base/json/value.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

// This is 64 MiB, applied to each document separately.
constexpr std::uint64_t kMaxDocumentBytes = std::uint64_t{64} << 20;

// Indexes the text array, so the order must match `RequiredArtifactFileNames`. Moving an entry in
// one of them alone would feed a document to the wrong reader.
enum Document : std::size_t {
  kRaces,
  kAttributes,
  kClasses,
  kSpells,
  kEffects,
  kShields,
  kQualities,
  kArtifacts,
  kEquipment,
};

// Members of a rule document's elements: each must be present and fit its field.
const json::Value& Get(const json::Value& object, std::string_view name) {
  // The name in this error is the member being looked for, since the value that should hold it is
  // no object and has no name here.
  RequireData(object.IsObject(), "GLOBAL_RPG_RECORD_NOT_OBJECT:{}", name);
  const json::Value* value = object.Find(name);
  RequireData(value != nullptr, "GLOBAL_RPG_MEMBER_MISSING:{}", name);
  return *value;
}

// Reads a whole number without silent narrowing. The sign chooses the wide type, so both negative
// numbers and large unsigned ones can be read, and the range test then runs before the cast. For a
// byte field, 255 passes while 256 and -1 fail as out of range.
template <typename T>
T IntegerValue(const json::Value& value, std::string_view name) {
  RequireData(value.IsNumber() && value.IsInteger(), "GLOBAL_RPG_MEMBER_NOT_INTEGER:{}", name);
  const std::string_view text = value.NumberText();
  // Guards the `front()` call below, which needs at least one character.
  RequireData(!text.empty(), "GLOBAL_RPG_MEMBER_NOT_INTEGER:{}", name);
  if (text.front() == '-') {
    const std::int64_t number = value.AsInt64();
    RequireData(std::in_range<T>(number), "GLOBAL_RPG_MEMBER_OUT_OF_RANGE:{}", name);
    return static_cast<T>(number);
  }
  const std::uint64_t number = value.AsUInt64();
  RequireData(std::in_range<T>(number), "GLOBAL_RPG_MEMBER_OUT_OF_RANGE:{}", name);
  return static_cast<T>(number);
}

template <typename T>
T Integer(const json::Value& object, std::string_view name) {
  return IntegerValue<T>(Get(object, name), name);
}

// Accepts just JSON true and false; a 0 or 1 fails.
bool Bool(const json::Value& object, std::string_view name) {
  const json::Value& value = Get(object, name);
  RequireData(value.IsBool(), "GLOBAL_RPG_MEMBER_NOT_BOOLEAN:{}", name);
  return value.AsBool();
}

// A null gives an absent, that is empty, text.
std::string Text(const json::Value& object, std::string_view name) {
  const json::Value& value = Get(object, name);
  if (value.IsNull()) return {};
  RequireData(value.IsString(), "GLOBAL_RPG_MEMBER_NOT_TEXT:{}", name);
  return value.AsString();
}

// The result refers into the parsed document, so that document must stay alive while the elements
// are read.
const std::vector<json::Value>& Array(const json::Value& object, std::string_view name) {
  const json::Value& value = Get(object, name);
  RequireData(value.IsArray(), "GLOBAL_RPG_MEMBER_NOT_ARRAY:{}", name);
  return value.Items();
}

template <typename T>
OrderedSet<T> IntegerSet(const json::Value& object, std::string_view name) {
  OrderedSet<T> set;
  for (const json::Value& item : Array(object, name)) set.insert(IntegerValue<T>(item, name));
  return set;
}

VuldoRaceDefinitionV01 ReadRace(const json::Value& record) {
  VuldoRaceDefinitionV01 race{Text(record, "stable_id"),
                              Integer<std::int32_t>(record, "original_id"),
                              Text(record, "original_name"),
                              {}};
  for (const json::Value& variant : Array(record, "variants")) {
    // Each variant carries its own object of attribute name to encoded byte. The name is passed on
    // as the label, so a bad value is reported under its attribute.
    const json::Value& baselines = Get(variant, "encoded_attribute_baselines");
    RequireData(baselines.IsObject(), "GLOBAL_RPG_MEMBER_NOT_OBJECT:encoded_attribute_baselines");
    EncodedAttributeMap map;
    for (const json::Member& member : baselines.Members())
      map.insert_or_assign(member.Name, IntegerValue<std::uint8_t>(member.Value, member.Name));
    race.VariantBaselines.push_back(std::move(map));
  }
  return race;
}

// The values are matched to fields by position, so this order must follow the declaration of the
// record. A braced list is also evaluated from left to right, so when several members are bad the
// first in this order is reported. The same holds for the other readers written this way.
VuldoClassDefinitionV01 ReadClass(const json::Value& record) {
  return {Text(record, "stable_id"),
          Integer<std::int32_t>(record, "original_id"),
          Text(record, "original_name"),
          Integer<std::uint8_t>(record, "full_class_code"),
          Integer<std::uint8_t>(record, "hit_die_table_byte"),
          Integer<std::uint8_t>(record, "magicka_dispatch_table_byte"),
          Integer<std::uint16_t>(record, "experience_threshold_seed_u16"),
          Bool(record, "bit_0x20")};
}

VuldoSpellEffectSlotV01 ReadSlot(const json::Value& slot) {
  return {Integer<std::int32_t>(slot, "slot"),    Integer<std::uint8_t>(slot, "effect_id"),
          Integer<std::uint8_t>(slot, "subtype"), Integer<std::uint8_t>(slot, "auxiliary_selector"),
          Integer<std::uint16_t>(slot, "P0"),     Integer<std::uint16_t>(slot, "P1"),
          Integer<std::uint16_t>(slot, "P2"),     Integer<std::uint16_t>(slot, "P3"),
          Integer<std::uint16_t>(slot, "P4"),     Integer<std::uint16_t>(slot, "P5")};
}

VuldoSpellDefinitionV01 ReadSpell(const json::Value& record) {
  VuldoSpellDefinitionV01 spell{
      Text(record, "stable_id"),
      Integer<std::uint8_t>(record, "spell_id"),
      Text(record, "original_name"),
      static_cast<VuldoSpellTargetV01>(Integer<std::uint8_t>(record, "target_range_id")),
      static_cast<VuldoSpellElementV01>(Integer<std::uint8_t>(record, "element_id")),
      Integer<std::uint16_t>(record, "stored_point_cost_u16"),
      Integer<std::uint8_t>(record, "behavior_flags_low"),
      Integer<std::uint8_t>(record, "behavior_flags_high"),
      {}};
  // The number of slots is not checked here; validation later requires three for each spell.
  for (const json::Value& slot : Array(record, "effect_slots")) spell.Effects.push_back(ReadSlot(slot));
  return spell;
}

VuldoSpellmakerSubtypeDefinitionV01 ReadSubtype(const json::Value& record) {
  constexpr std::string_view kCoefficients = "coefficient_triplet_C0_C1_C2";
  std::vector<std::uint16_t> coefficients;
  for (const json::Value& item : Array(record, kCoefficients))
    coefficients.push_back(IntegerValue<std::uint16_t>(item, kCoefficients));
  // Must come before the indexing below. It fails as an index error, unlike the data errors around
  // it. Entries after the third must still be valid 16-bit numbers but are otherwise ignored.
  Require(coefficients.size() >= 3, ErrorKind::IndexOutOfRange, "GLOBAL_RPG_COEFFICIENT_TRIPLET_SHORT");
  return {Integer<std::uint8_t>(record, "subtype_id"),
          Text(record, "original_name"),
          Integer<std::uint8_t>(record, "formula_id"),
          Integer<std::uint16_t>(record, "minimum_target_u16"),
          coefficients[0],
          coefficients[1],
          coefficients[2],
          Integer<std::int32_t>(record, "description_template_id")};
}

VuldoEffectDefinitionV01 ReadEffect(const json::Value& record) {
  VuldoEffectDefinitionV01 effect{Text(record, "stable_id"),
                                  Integer<std::uint8_t>(record, "original_id"),
                                  Text(record, "original_name"),
                                  Integer<std::int32_t>(record, "spellmaker_dispatch_raw"),
                                  Bool(record, "element_selector_required"),
                                  {}};
  for (const json::Value& subtype : Array(record, "spellmaker_subtypes"))
    effect.Subtypes.push_back(ReadSubtype(subtype));
  // Sorted so that a subtype's position can equal its id, which validation then demands.
  std::stable_sort(effect.Subtypes.begin(), effect.Subtypes.end(),
                   [](const auto& a, const auto& b) { return a.OriginalId < b.OriginalId; });
  return effect;
}

VuldoShieldDefinitionV01 ReadShield(const json::Value& record) {
  return {Text(record, "stable_id"), Integer<std::uint8_t>(record, "original_type"),
          Text(record, "original_name"), Integer<std::int32_t>(record, "defense_contribution"),
          IntegerSet<std::int32_t>(record, "covered_regions")};
}

VuldoMagicQualityDefinitionV01 ReadQuality(const json::Value& record) {
  return {Text(record, "stable_id"), Integer<std::uint8_t>(record, "index"), Text(record, "original_name"),
          Integer<std::int32_t>(record, "combat_modifier"),
          Integer<std::int32_t>(record, "value_multiplier_before_shift2")};
}

// One source byte fills one of two optional fields, and the other stays empty. In row 7, a 255
// sets the secondary row index to 7, the row's own index, while a 12 sets the direct spell id to
// 12.
VuldoMagicEffectRowDefinitionV01 ReadEffectRow(const json::Value& record, const char* family) {
  VuldoMagicEffectRowDefinitionV01 row{family,
                                       Integer<std::uint8_t>(record, "index"),
                                       Integer<std::uint8_t>(record, "minimum_level"),
                                       Integer<std::uint16_t>(record, "value_addition"),
                                       std::nullopt,
                                       std::nullopt};
  const auto effect_or_secondary = Integer<std::uint8_t>(record, "effect_or_secondary_id");
  if (effect_or_secondary == 255) {
    row.SecondaryRowIndex = row.Index;
  } else {
    row.DirectOriginalSpellId = effect_or_secondary;
  }
  return row;
}

// Links an artifact to the spell of exactly the same name, as the document holds no spell id for
// it. No match leaves the link empty, and two matches fail the load. The spells must therefore be
// read first, and since both documents may pass through the overlay, a changed name on either side
// changes the link.
VuldoArtifactDefinitionV01 ReadArtifact(const json::Value& record,
                                        const std::vector<VuldoSpellDefinitionV01>& spells) {
  VuldoArtifactDefinitionV01 artifact{Text(record, "stable_id"),
                                      Integer<std::uint8_t>(record, "artifact_id"),
                                      Text(record, "original_name"),
                                      Integer<std::int32_t>(record, "semantic_item_type_from_ds_36dd"),
                                      std::nullopt,
                                      Text(record, "authority_status")};
  for (const VuldoSpellDefinitionV01& spell : spells) {
    if (spell.OriginalName != artifact.OriginalName) continue;
    RequireOperation(!artifact.OriginalSpellId.has_value(), "GLOBAL_RPG_ARTIFACT_SPELL_AMBIGUOUS:{}",
                     artifact.OriginalName);
    artifact.OriginalSpellId = spell.OriginalId;
  }
  return artifact;
}

VuldoWeaponDefinitionV01 ReadWeapon(const json::Value& record) {
  return {Integer<std::uint8_t>(record, "weapon_id"), Text(record, "original_name"),
          Integer<std::uint8_t>(record, "hands")};
}

VuldoClassEquipmentPermissionV01 ReadPermission(const json::Value& record) {
  return {Integer<std::int32_t>(record, "class_id"),
          IntegerSet<std::uint8_t>(record, "allowed_weapon_ids"),
          Bool(record, "empty_weapon_list_means_all"),
          IntegerSet<std::uint8_t>(record, "allowed_shield_ids"),
          Integer<std::uint8_t>(record, "minimum_allowed_armor_subtype"),
          Bool(record, "knight_leather_exception")};
}

// Reads an array member into a list in document order. The reader decides the record type; the
// call inside `decltype` is not evaluated, so it never runs on the root. The records own their
// values, which lets callers pass a temporary document.
template <typename Read>
auto ReadList(const json::Value& root, std::string_view member, Read read) {
  std::vector<decltype(read(root))> records;
  for (const json::Value& element : Array(root, member)) records.push_back(read(element));
  return records;
}

// Stable, so records with equal ids keep their document order.
template <typename Record, typename Id>
void SortById(std::vector<Record>& records, Id Record::*id) {
  std::stable_sort(records.begin(), records.end(),
                   [id](const Record& a, const Record& b) { return a.*id < b.*id; });
}

// Requires consecutive ids from `first` and so catches gaps and repeats in a sorted list: 0, 1, 1,
// 3 fails at the second 1, where 2 is expected. An empty list passes, so the counts are checked
// separately.
template <typename Ids>
void RequireOrder(const Ids& ids, std::int64_t first, std::string_view label) {
  std::int64_t expected = first;
  for (const auto id : ids) {
    RequireData(static_cast<std::int64_t>(id) == expected, "Original {} order changed.", label);
    ++expected;
  }
}

// Widens the ids so that byte and 32-bit ids go through the same check.
template <typename Record, typename Id>
std::vector<std::int64_t> IdsOf(const std::vector<Record>& records, Id Record::*id) {
  std::vector<std::int64_t> ids;
  for (const Record& record : records) ids.push_back(static_cast<std::int64_t>(record.*id));
  return ids;
}

// Tests the finished registry against the fixed shape of the classic data. It expects the lists to
// be sorted already, because it compares ids with positions. The first rule broken ends the load.
void Validate(const VuldoGlobalRpgRegistryV01& registry) {
  RequireData(registry.Attributes.size() == 8 && registry.Races.size() == 8 &&
                  registry.Classes.size() == 18 && registry.Spells.size() == 64 &&
                  registry.Effects.size() == 25 && registry.Shields.size() == 4 &&
                  registry.Qualities.size() == 8 && registry.Artifacts.size() == 16 &&
                  registry.Weapons.size() == 18 && registry.ClassEquipmentPermissions.size() == 18,
              "Global RPG registry cardinality mismatch.");
  RequireOrder(IdsOf(registry.Races, &VuldoRaceDefinitionV01::OriginalId), 0, "race");
  RequireOrder(IdsOf(registry.Classes, &VuldoClassDefinitionV01::OriginalId), 0, "class");
  RequireOrder(IdsOf(registry.Spells, &VuldoSpellDefinitionV01::OriginalId), 0, "spell");
  RequireOrder(IdsOf(registry.Effects, &VuldoEffectDefinitionV01::OriginalId), 0, "effect");
  // The map's keys are copied and sorted for the test, so the order of the rows in the document
  // does not matter and the map itself stays untouched.
  std::vector<std::int64_t> compatibility_keys;
  for (const auto& [key, compatible] : registry.EffectCompatibility) compatibility_keys.push_back(key);
  std::sort(compatibility_keys.begin(), compatibility_keys.end());
  RequireData(compatibility_keys.size() == 25, "Original effect compatibility order changed.");
  RequireOrder(compatibility_keys, 0, "effect compatibility");
  for (const auto& [key, compatible] : registry.EffectCompatibility)
    for (const std::uint8_t id : compatible)
      RequireData(id <= 24, "Spellmaker compatibility matrix contains an unknown effect ID.");
  for (const VuldoEffectDefinitionV01& effect : registry.Effects) {
    bool valid = !effect.Subtypes.empty();
    // The loop stops at the first bad subtype because `valid` is part of its condition. An effect
    // with no subtypes is invalid from the start. A minimum target must be 0 to 4 or the special
    // value for none.
    for (std::size_t j = 0; valid && j < effect.Subtypes.size(); ++j) {
      const auto& subtype = effect.Subtypes[j];
      valid = subtype.OriginalId == j && subtype.FormulaId >= 1 && subtype.FormulaId <= 17 &&
              (subtype.MinimumTarget <= 4 ||
               subtype.MinimumTarget == VuldoSpellmakerSubtypeDefinitionV01::NoMinimumTarget);
    }
    RequireData(valid, "Spellmaker subtype authority is incomplete or invalid.");
  }
  RequireOrder(IdsOf(registry.Qualities, &VuldoMagicQualityDefinitionV01::OriginalId), 0, "quality");
  // Artifact ids start at 128; with the count of 16 checked above, they must run to 143.
  RequireOrder(IdsOf(registry.Artifacts, &VuldoArtifactDefinitionV01::ArtifactId), 128, "artifact");
  RequireOrder(IdsOf(registry.Weapons, &VuldoWeaponDefinitionV01::OriginalId), 0, "weapon");
  RequireOrder(IdsOf(registry.ClassEquipmentPermissions, &VuldoClassEquipmentPermissionV01::ClassId), 0,
               "class equipment permission");
  for (const VuldoSpellDefinitionV01& spell : registry.Spells)
    RequireData(spell.Effects.size() == 3, "Every original spell requires three effect slots.");
}

// An empty overlay is tested first, because calling an empty `std::function` throws.
std::string Overlaid(const RuleDocumentOverlay& overlay, VuldoRuleDocumentOverlayV01 document,
                     const std::string& text) {
  return overlay ? overlay(document, text) : text;
}

}  // namespace

VuldoGlobalRpgRegistryV01 VuldoGlobalRpgRegistryV01::LoadFromTexts(const DocumentTexts& texts,
                                                                   const RuleDocumentOverlay& overlay) {
  using Overlay = VuldoRuleDocumentOverlayV01;
  VuldoGlobalRpgRegistryV01 registry;

  // The ids serve just to sort the names. The registry keeps the names alone, so from then on a
  // name's position stands for its attribute.
  struct Attribute {
    std::int32_t Id;
    std::string Name;
  };
  auto attributes = ReadList(json::Parse(texts[kAttributes]), "records", [](const json::Value& record) {
    return Attribute{Integer<std::int32_t>(record, "original_id"), Text(record, "original_name")};
  });
  SortById(attributes, &Attribute::Id);
  for (Attribute& attribute : attributes) registry.Attributes.push_back(std::move(attribute.Name));

  registry.Races =
      ReadList(json::Parse(Overlaid(overlay, Overlay::Races, texts[kRaces])), "records", ReadRace);
  registry.Classes =
      ReadList(json::Parse(Overlaid(overlay, Overlay::Classes, texts[kClasses])), "records", ReadClass);
  SortById(registry.Classes, &VuldoClassDefinitionV01::OriginalId);
  registry.Spells =
      ReadList(json::Parse(Overlaid(overlay, Overlay::Spells, texts[kSpells])), "records", ReadSpell);

  // Kept in a variable because two parts are read from it: the effect records and the
  // compatibility matrix.
  const json::Value effects = json::Parse(texts[kEffects]);
  registry.Effects = ReadList(effects, "records", ReadEffect);
  SortById(registry.Effects, &VuldoEffectDefinitionV01::OriginalId);
  for (const json::Value& row : Array(Get(effects, "compatibility_matrix"), "rows")) {
    const auto key = Integer<std::uint8_t>(row, "effect_id");
    const bool added =
        registry.EffectCompatibility.try_emplace(key, IntegerSet<std::uint8_t>(row, "compatible_effect_ids"))
            .second;
    // `try_emplace` leaves an existing row as it is and reports false, so a second row for one
    // effect fails the load and does not replace or extend the first. This is raised as an
    // argument error.
    Require(added, ErrorKind::Argument, "GLOBAL_RPG_COMPATIBILITY_ROW_DUPLICATE:{}", key);
  }

  registry.Shields = ReadList(json::Parse(texts[kShields]), "records", ReadShield);

  const json::Value qualities = json::Parse(texts[kQualities]);
  registry.Qualities = ReadList(qualities, "records", ReadQuality);
  // The weapon rows must be appended before the alternate rows, as the registry promises that
  // order. Both go into one list and are told apart by the family passed to the reader.
  for (const json::Value& row : Array(qualities, "weapon_effect_rows"))
    registry.MagicEffectRows.push_back(ReadEffectRow(row, VuldoMagicEffectRowDefinitionV01::WeaponFamily));
  for (const json::Value& row : Array(qualities, "alternate_effect_rows"))
    registry.MagicEffectRows.push_back(ReadEffectRow(row, VuldoMagicEffectRowDefinitionV01::AlternateFamily));

  registry.Artifacts =
      ReadList(json::Parse(Overlaid(overlay, Overlay::Artifacts, texts[kArtifacts])), "records",
               [&](const json::Value& record) { return ReadArtifact(record, registry.Spells); });

  // One document supplies both the weapons and the class permissions, so the overlay is called
  // once for the two lists.
  const json::Value equipment = json::Parse(Overlaid(overlay, Overlay::EquipmentRules, texts[kEquipment]));
  registry.Weapons = ReadList(equipment, "weapons", ReadWeapon);
  registry.ClassEquipmentPermissions = ReadList(equipment, "class_permissions", ReadPermission);

  // The remaining lists are sorted before validation, which would otherwise reject a document that
  // merely has its records in another order. Shields and magic effect rows are left in document
  // order.
  SortById(registry.Races, &VuldoRaceDefinitionV01::OriginalId);
  SortById(registry.Spells, &VuldoSpellDefinitionV01::OriginalId);
  SortById(registry.Qualities, &VuldoMagicQualityDefinitionV01::OriginalId);
  SortById(registry.Artifacts, &VuldoArtifactDefinitionV01::ArtifactId);
  SortById(registry.Weapons, &VuldoWeaponDefinitionV01::OriginalId);
  SortById(registry.ClassEquipmentPermissions, &VuldoClassEquipmentPermissionV01::ClassId);

  // Nothing is returned before this passes, so a caller never holds a registry that failed a
  // check.
  Validate(registry);
  return registry;
}

VuldoGlobalRpgRegistryV01 VuldoGlobalRpgRegistryV01::Load(std::string_view data_root,
                                                          const RuleDocumentOverlay& overlay) {
  RequireArgument(!IsBlank(data_root), "dataRoot", "GLOBAL_RPG_DATA_ROOT_EMPTY");
  const std::filesystem::path root = FullPath(std::filesystem::path(data_root));
  DocumentTexts texts;
  // Reads in the order of the file names, which is also the order of the `Document` indices used
  // by the loader.
  for (std::size_t i = 0; i < DocumentCount; ++i)
    texts[i] = ReadFileText(root / RequiredArtifactFileNames[i], kMaxDocumentBytes);
  return LoadFromTexts(texts, overlay);
}

VuldoGlobalRpgRegistryV01 VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts(
    const std::function<std::string(std::string_view file_name)>& require_artifact_path,
    const RuleDocumentOverlay& overlay) {
  Require(static_cast<bool>(require_artifact_path), ErrorKind::ArgumentNull, "ARGUMENT_NULL");
  std::array<std::filesystem::path, DocumentCount> paths;
  // The paths are settled in a loop of their own, so a bad path for the last document is found
  // before the first one is opened.
  for (std::size_t i = 0; i < DocumentCount; ++i) {
    const std::string_view name = RequiredArtifactFileNames[i];
    const std::string given = require_artifact_path(name);
    RequireData(!IsBlank(given), "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_PATH_EMPTY:{}", name);
    const std::filesystem::path path = FullPath(std::filesystem::path(given));
    std::error_code error;
    // `symlink_status` looks at the path itself and does not follow a final link, so a link is not
    // taken for a regular file. The overload with an error code reports trouble without throwing,
    // and a path that does not exist fails the same test below.
    const auto status = std::filesystem::symlink_status(path, error);
    RequireData(!error && std::filesystem::is_regular_file(status),
                "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_INVALID:{}", name);
    // Only the first `i` entries have been filled, so the search stops there. It compares the
    // paths as `FullPath` returned them, not the text the callback gave.
    RequireData(std::find(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(i), path) ==
                    paths.begin() + static_cast<std::ptrdiff_t>(i),
                "GLOBAL_RPG_AUTHENTICATED_ARTIFACT_DUPLICATE:{}", name);
    paths[i] = path;
  }
  DocumentTexts texts;
  for (std::size_t i = 0; i < DocumentCount; ++i) texts[i] = ReadFileText(paths[i], kMaxDocumentBytes);
  return LoadFromTexts(texts, overlay);
}

}  // namespace vuldo
