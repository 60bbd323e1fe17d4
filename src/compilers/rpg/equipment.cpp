// The armour regions, class permissions, weapons and shields; the item condition tables; the material
// qualities and magic effect rows; the artifacts.

#include <algorithm>
#include <iterator>

#include "base/text/strings.h"
#include "compilers/rpg/rpg_tables.h"
#include "source/executable/kvd_module.h"
#include "source/executable/weapon_tables.h"

namespace vuldo::VuldoGlobalRpgTablesV01 {
namespace {

using json::Value;

// The position is the region id, and the same position is used in the hit thresholds and in a
// shield's coverage bytes.
constexpr const char* kRegionNames[] = {"Chest",        "Hands", "Legs", "Shoulder (L)",
                                        "Shoulder (R)", "Head",  "Foot"};
// Expected contents, not a source of data: the table is read from the module and the build stops
// when it differs. The other arrays of expected values below serve the same purpose.
constexpr std::uint8_t kHitThresholds[] = {3, 7, 10, 13, 15, 16, 19};
constexpr std::uint16_t kShieldPointers[] = {24013, 24020, 24028, 24035};
constexpr std::uint8_t kDisplayThresholds[] = {1, 5, 15, 40, 60, 75, 91};
constexpr std::uint8_t kDamageScale[] = {20, 15, 10, 10, 8, 8, 5, 3};
constexpr std::uint8_t kDoublingTypes[] = {7, 10, 12, 13, 15, 22, 23};
// The expected spell ids of artifacts 0 to 12, in artifact order. `BuildArtifacts` requires that
// the remaining three of the sixteen have no spell.
constexpr std::int32_t kExpectedArtifactSpells[] = {49, 56, 50, 48, 47, 57, 46, 51, 53, 52, 54, 55, 58};
// This and the offsets below are positions in the whole module; `SegmentLocation` turns such a
// position into a segment address for the documents.
constexpr std::int64_t kHitThresholdTable = 0x43C91;
constexpr std::int64_t kWeaponNames = VuldoWeaponTables::NamesOffset;
constexpr std::int64_t kWeaponHands = VuldoWeaponTables::HandsOffset;
constexpr std::int64_t kArmourNames = 0x3DE24;
constexpr std::int64_t kWeaponPointers = 0x36385;
constexpr std::int64_t kShieldListPointers = 0x363D1;
constexpr std::int64_t kArmourThresholds = 0x36404;
constexpr std::int64_t kShieldCoverage = 0x417C5;
constexpr std::int64_t kDisplayTable = 0x417EA;
constexpr std::int64_t kScaleTable = 0x43C76;
constexpr std::int64_t kDoublingTable = 0x43C98;
constexpr std::int64_t kMaterialNames = 0x3E03F;
constexpr std::int64_t kMaterialModifiers = 0x3E078;
constexpr std::int64_t kMaterialThresholds = 0x3E080;
constexpr std::int64_t kMaterialMultipliers = 0x3E282;
// Three parallel tables in the order that `ReadMagicRows` expects: mapping bytes, minimum level
// bytes, value words. The first two hold 14 bytes each, which is the distance between the offsets.
constexpr std::int64_t kWeaponMagic[] = {0x3DDDB, 0x3DDE9, 0x3DDF7};
constexpr std::int64_t kAlternateMagic[] = {0x3E007, 0x3E015, 0x3E023};
constexpr std::int64_t kArtifactNames = KvdArtifactNamesOffset;
constexpr std::int64_t kArtifactTypes = 0x3F0DD;
constexpr int kWeapons = VuldoWeaponTables::Count;
constexpr int kMagicRows = 14;

template <typename T, std::size_t N>
bool Equals(const std::vector<T>& values, const T (&expected)[N]) {
  // Given both ends of both ranges, `std::equal` compares the lengths too, so a list that is too
  // short or too long is unequal.
  return std::equal(values.begin(), values.end(), std::begin(expected), std::end(expected));
}

// An offset 0x12 past `Fs3276` gives "3276:0012", followed by the full module offset. The offset
// must not lie below `Fs3276`, or the segment part would be negative.
std::string SegmentLocation(std::int64_t module_offset) {
  return fmt::format("3276:{:04X} (module offset 0x{:05X})", module_offset - Fs3276, module_offset);
}

// The caller must have checked the thresholds, since `kRegionNames` has just seven entries to
// index.
Value RegionRecords(const std::vector<std::uint8_t>& thresholds) {
  Value regions = Value::EmptyArray();
  for (std::size_t r = 0; r < thresholds.size(); ++r) {
    // The thresholds are the highest roll of each region on 0 to 19, so the first share counts
    // roll 0 as well. With 3, 7, 10, 13, 15, 16, 19 the shares are 4, 4, 3, 3, 2, 1 and 3, which
    // add up to 20.
    const int share = r == 0 ? thresholds[0] + 1 : thresholds[r] - thresholds[r - 1];
    Value region = Value::EmptyObject();
    region.Add("stable_id", StableId("ARMOR-REGION", static_cast<std::int64_t>(r)));
    region.Add("original_id", static_cast<std::int64_t>(r));
    region.Add("original_name", kRegionNames[r]);
    region.Add("armor_type", static_cast<std::int64_t>(r));
    region.Add("hit_probability", fmt::format("{}/20", share));
    regions.Append(std::move(region));
  }
  return regions;
}

Value Names(const std::vector<std::string>& names, const std::vector<std::uint8_t>& ids, int base) {
  Value array = Value::EmptyArray();
  // `base` is the id of the first name: shield id 8 with base 7 takes `names[1]`. An id below the
  // base wraps to a huge index, and `at` throws.
  for (const std::uint8_t id : ids) array.Append(names.at(static_cast<std::size_t>(id - base)));
  return array;
}

// A row of one magic table. A `Mapping` of 0xFF means that the row names no spell and is known by
// its `Index` instead; any other value is the spell id.
struct MagicEffectRow {
  std::int32_t Index;
  std::uint8_t Mapping;
  std::uint8_t MinimumLevel;
  std::uint16_t ValueAddition;
};

// Row i is put together from entry i of the three tables, so the order of the offsets in `tables`
// matters: the third is read as words, the others as bytes.
std::vector<MagicEffectRow> ReadMagicRows(const ModuleReader& module, const std::int64_t (&tables)[3]) {
  const std::vector<std::uint8_t> mapping = module.Slice(tables[0], kMagicRows);
  const std::vector<std::uint8_t> levels = module.Slice(tables[1], kMagicRows);
  const std::vector<std::uint16_t> values = module.ReadWords(tables[2], kMagicRows);
  std::vector<MagicEffectRow> rows;
  for (std::size_t i = 0; i < kMagicRows; ++i)
    rows.push_back({static_cast<std::int32_t>(i), mapping[i], levels[i], values[i]});
  return rows;
}

// Keeps the mapping as it was read, 0xFF included; `RoutingRows` is where the two meanings are
// separated.
Value AuthorityRows(const std::vector<MagicEffectRow>& rows) {
  Value array = Value::EmptyArray();
  for (const MagicEffectRow& row : rows) {
    Value object = Value::EmptyObject();
    object.Add("effect_or_secondary_id", row.Mapping);
    object.Add("index", row.Index);
    object.Add("minimum_level", row.MinimumLevel);
    object.Add("value_addition", row.ValueAddition);
    array.Append(std::move(object));
  }
  return Sorted(std::move(array));
}

Value RoutingRows(const std::vector<MagicEffectRow>& rows, std::string_view family) {
  Value array = Value::EmptyArray();
  for (const MagicEffectRow& row : rows) {
    // Decides which of the two item bytes carries the id. Row 3 with mapping 12 gives spell 12,
    // +11 = 12 and +12 = 255, with a null secondary index. Row 3 with mapping 0xFF gives a null
    // spell, +11 = 0 and +12 = 3, with secondary index 3.
    const bool secondary = row.Mapping == 0xFF;
    Value object = Value::EmptyObject();
    object.Add("direct_original_spell_id", secondary ? Value(nullptr) : Value(row.Mapping));
    object.Add("family", family);
    object.Add("index", row.Index);
    object.Add("minimum_level", row.MinimumLevel);
    object.Add("record_plus_11", secondary ? 0 : row.Mapping);
    object.Add("record_plus_12", secondary ? row.Index : 255);
    object.Add("secondary_row_index", secondary ? Value(row.Index) : Value(nullptr));
    object.Add("value_addition", row.ValueAddition);
    array.Append(std::move(object));
  }
  return array;
}

}  // namespace

// Fills the equipment rules and the shield aggregation profile. Both get the same region records,
// and both draw on one list of armour names.
void BuildEquipment(Value& documents, const ModuleReader& module,
                    const std::vector<ClassAuthorityRow>& classes) {
  const std::vector<std::uint8_t> thresholds = module.Slice(kHitThresholdTable, 7);
  Require(Equals(thresholds, kHitThresholds), "ARMOR_HIT_THRESHOLD_TABLE_CHANGED");
  const Value regions = RegionRecords(thresholds);

  const std::vector<std::string> weapon_names = module.ReadCStrings(kWeaponNames, kWeapons);
  const std::vector<std::uint8_t> hands = module.Slice(kWeaponHands, kWeapons);
  const std::vector<std::string> armour_names = module.ReadCStrings(kArmourNames, 11);
  // The last four of the eleven armour names are the shields, so item type 7 is `shield_names[0]`
  // and type 10 is `shield_names[3]`.
  const std::vector<std::string> shield_names(armour_names.end() - 4, armour_names.end());

  Value permissions = Value::EmptyArray();
  for (const ClassAuthorityRow& row : classes) {
    // Pointers are two bytes wide: class 17 has its weapon pointer 34 bytes into the table. The
    // armour threshold further down is one byte per class, so its index is not doubled.
    const std::int64_t weapon_entry = kWeaponPointers + 2 * row.Index;
    const std::int64_t shield_entry = kShieldListPointers + 2 * row.Index;
    const std::uint16_t weapon_pointer = module.ReadU16(weapon_entry);
    const std::uint16_t shield_pointer = module.ReadU16(shield_entry);
    const std::vector<std::uint8_t> weapons = module.ReadFfList(weapon_pointer);
    const std::vector<std::uint8_t> shields = module.ReadFfList(shield_pointer);
    // The ids index the weapon names below. Checking them here makes a bad list fail with the
    // class in the message instead of as a range error in `Names`.
    Require(std::all_of(weapons.begin(), weapons.end(), [](std::uint8_t id) { return id < kWeapons; }),
            "CLASS_WEAPON_ID_INVALID:{}", row.Index);
    // Shield ids are item types, not positions, so the valid range starts at 7, the base that
    // `Names` subtracts.
    Require(std::all_of(shields.begin(), shields.end(), [](std::uint8_t id) { return id >= 7 && id <= 10; }),
            "CLASS_SHIELD_ID_INVALID:{}", row.Index);
    const std::int64_t threshold_entry = kArmourThresholds + row.Index;

    Value subtypes = Value::EmptyObject();
    subtypes.Add("0", "Plate");
    subtypes.Add("1", "Chain");
    subtypes.Add("2", "Leather");
    Value offsets = Value::EmptyObject();
    offsets.Add("armor_threshold", SegmentLocation(threshold_entry));
    // A class without a shield list has no list to locate, so its place is null as a weapon list's is.
    offsets.Add("shield_list",
                shield_pointer != 0 ? Value(SegmentLocation(Fs3276 + shield_pointer)) : Value(nullptr));
    offsets.Add("shield_pointer", SegmentLocation(shield_entry));
    offsets.Add("weapon_list",
                weapon_pointer != 0 ? Value(SegmentLocation(Fs3276 + weapon_pointer)) : Value(nullptr));
    offsets.Add("weapon_pointer", SegmentLocation(weapon_entry));

    Value permission = Value::EmptyObject();
    permission.Add("allowed_shield_ids", Array(shields));
    permission.Add("allowed_shield_names", Names(shield_names, shields, 7));
    permission.Add("allowed_weapon_ids", Array(weapons));
    permission.Add("allowed_weapon_names", Names(weapon_names, weapons, 0));
    permission.Add("armor_subtypes", std::move(subtypes));
    permission.Add("class_id", row.Index);
    // Decided by the pointer, not by the length of the list: a class that has a list with no
    // entries is not marked as allowed everything.
    permission.Add("empty_weapon_list_means_all", weapon_pointer == 0);
    // Marks the one class with index 17; the threshold below is still written as the table gives
    // it.
    permission.Add("knight_leather_exception", row.Index == 17);
    permission.Add("minimum_allowed_armor_subtype", module.Slice(threshold_entry, 1)[0]);
    permission.Add("original_name", row.Name);
    permission.Add("source_offsets", std::move(offsets));
    // Sorting fixes the member order of a permission, so the order of the `Add` calls above does
    // not reach the document.
    permissions.Append(Sorted(std::move(permission)));
  }

  Value weapons = Value::EmptyArray();
  for (int w = 0; w < kWeapons; ++w) {
    Value weapon = Value::EmptyObject();
    weapon.Add("hands", hands[static_cast<std::size_t>(w)]);
    weapon.Add("original_name", weapon_names[static_cast<std::size_t>(w)]);
    weapon.Add("weapon_id", w);
    weapons.Append(Sorted(std::move(weapon)));
  }

  Value& rules = Document(documents, "VULDO_EQUIPMENT_RULES_PROFILE_V01.json");
  // Copied, not moved, because the aggregation profile needs the same records at the end.
  rules.Set("records", regions);
  rules.Set("class_permissions", std::move(permissions));
  rules.Set("weapons", std::move(weapons));

  const std::vector<std::uint16_t> pointers = module.ReadWords(kShieldCoverage, 4);
  // The pointers are used as addresses right after this, so a changed table must stop the build
  // before coverage is read from the wrong place.
  Require(Equals(pointers, kShieldPointers), "SHIELD_POINTER_TABLE_CHANGED");
  Value shields = Value::EmptyArray();
  for (int t = 7; t <= 10; ++t) {
    // The pointers count from `DGroup`, which has to be added to get a module offset. Seven bytes
    // follow, one for each region.
    const std::vector<std::uint8_t> coverage =
        module.Slice(DGroup + pointers[static_cast<std::size_t>(t - 7)], 7);
    Value covered = Value::EmptyArray();
    Value markers = Value::EmptyArray();
    for (std::size_t r = 0; r < coverage.size(); ++r) {
      // The top bit marks a covered region. Read as a signed byte, a covering marker is therefore
      // negative: 0xFF is covered and is written as -1, while 0x00 is not covered and is written
      // as 0.
      if ((coverage[r] & 0x80) != 0) covered.Append(static_cast<std::int64_t>(r));
      markers.Append(static_cast<std::int8_t>(coverage[r]));
    }
    Value shield = Value::EmptyObject();
    shield.Add("stable_id", StableId("SHIELD", t));
    shield.Add("original_type", t);
    shield.Add("original_name", shield_names[static_cast<std::size_t>(t - 7)]);
    shield.Add("covered_regions", std::move(covered));
    shield.Add("coverage_markers", std::move(markers));
    // Types 7, 8, 9 and 10 contribute 5, 10, 15 and 20.
    shield.Add("defense_contribution", (t - 6) * 5);
    shields.Append(std::move(shield));
  }
  Value& aggregation = Document(documents, "VULDO_ARMOR_SHIELD_AGGREGATION_PROFILE_V01.json");
  aggregation.Set("records", std::move(shields));
  aggregation.Set("regions", regions);
}

// All three tables are checked before the profile is touched, so a changed table leaves it as it
// was.
void BuildConditions(Value& documents, const ModuleReader& module) {
  const std::vector<std::uint8_t> display = module.Slice(kDisplayTable, 7);
  Require(Equals(display, kDisplayThresholds), "CONDITION_THRESHOLD_TABLE_CHANGED");
  const std::vector<std::uint8_t> scale = module.Slice(kScaleTable, 8);
  Require(Equals(scale, kDamageScale), "CONDITION_SCALE_TABLE_CHANGED");
  const std::vector<std::uint8_t> doubling = module.Slice(kDoublingTable, 7);
  Require(Equals(doubling, kDoublingTypes), "CONDITION_SPECIAL_TYPE_TABLE_CHANGED");

  // The profile must already hold this object and the two nested ones below; this code replaces
  // single members in them and leaves the text around them alone.
  Value& condition = RequireObject(Document(documents, "VULDO_ITEM_CONDITION_PROFILE_V01.json"), "condition",
                                   "CONDITION_OBJECT_MISSING");
  RequireObject(condition, "display_thresholds", "DISPLAY_THRESHOLDS_MISSING").Set("ds_5dea", Array(display));
  Value& damage = RequireObject(condition, "generic_combat_condition_damage", "CONDITION_DAMAGE_MISSING");
  damage.Set("scale_table_ds_8276", Array(scale));
  std::vector<std::string> types;
  for (const std::uint8_t type : doubling) types.push_back(std::to_string(type));
  // The type list in the sentence comes from the table, so it reads "[7, 10, 12, 13, 15, 22, 23]"
  // and cannot drift from the checked bytes.
  damage.Set("special_double",
             fmt::format("If opposing dynamic actor type is in [{}] and item+10==2, AX=low16(AX<<1).",
                         Join(types, ", ")));
}

void BuildMagicQuality(Value& documents, const ModuleReader& module) {
  const std::vector<std::string> names = module.ReadCStrings(kMaterialNames, 8);
  const std::vector<std::uint8_t> modifiers = module.Slice(kMaterialModifiers, 8);
  const std::vector<std::uint8_t> thresholds = module.Slice(kMaterialThresholds, 7);
  // Seven thresholds cut the rolls 1 to 99 into eight ranges, and each threshold is the first roll
  // of the next quality. If they began 10, 25, the first quality would have 9 rolls (1 to 9) and
  // the second 15 (10 to 24). The last range runs from the last threshold to 99, hence the 100.
  std::vector<int> counts = {thresholds[0] - 1};
  for (std::size_t k = 1; k < thresholds.size(); ++k) counts.push_back(thresholds[k] - thresholds[k - 1]);
  counts.push_back(100 - thresholds.back());
  int sum = 0;
  for (const int count : counts) sum += count;
  // No quality may be left without a roll. That holds exactly when the thresholds rise strictly,
  // from at least 2 to at most 99, and the counts then total 99.
  Require(sum == 99 && std::all_of(counts.begin(), counts.end(), [](int count) { return count > 0; }),
          "MATERIAL_ROLL_PARTITION_INVALID");
  const std::vector<std::uint16_t> multipliers = module.ReadWords(kMaterialMultipliers, 8);
  const std::vector<MagicEffectRow> weapon_rows = ReadMagicRows(module, kWeaponMagic);
  const std::vector<MagicEffectRow> alternate_rows = ReadMagicRows(module, kAlternateMagic);

  Value records = Value::EmptyArray();
  for (std::size_t i = 0; i < 8; ++i) {
    Value record = Value::EmptyObject();
    record.Add("stable_id", StableId("MATERIAL-QUALITY", static_cast<std::int64_t>(i)));
    // Stored as a byte but meant as signed: 0xFF is written as -1.
    record.Add("combat_modifier", static_cast<std::int8_t>(modifiers[i]));
    record.Add("index", static_cast<std::int64_t>(i));
    record.Add("original_name", names[i]);
    record.Add("roll_count_out_of_99", counts[i]);
    record.Add("roll_probability", fmt::format("{}/99", counts[i]));
    record.Add("value_multiplier_before_shift2", multipliers[i]);
    // Must be present, as `PromoteRuntimeOwners` fails on a record without it.
    record.Add("random_selection_enabled", true);
    records.Append(std::move(record));
  }
  Value& profile = Document(documents, "VULDO_MAGIC_ITEM_QUALITY_PROFILE_V01.json");
  // The magic rows appear twice in this profile: here with their raw mapping, and under the
  // routing below split into direct spells and secondary rows.
  profile.Set("records", std::move(records));
  profile.Set("weapon_effect_rows", AuthorityRows(weapon_rows));
  profile.Set("alternate_effect_rows", AuthorityRows(alternate_rows));

  Value construction = Value::EmptyArray();
  construction.Append("the item record builder writes the spell or row id at item+11 and item+12");
  construction.Append("the charge setter fills the charges of a directly mapped item");
  Value routing = Value::EmptyObject();
  routing.Add("generation_function",
              "the magic item generator of the loot code, which rolls the row by minimum level");
  routing.Add("record_construction", std::move(construction));
  // `PromoteRuntimeOwners` requires this member and sets it to the same owner, so a change of
  // owner has to be made in both places.
  routing.Add("random_selection", "SOURCE_PROVEN_ITEM_RUNTIME_V02");
  routing.Add("weapon", RoutingRows(weapon_rows, "WEAPON"));
  routing.Add("alternate", RoutingRows(alternate_rows, "ALTERNATE"));
  routing.Add(
      "direct_use",
      "the item use handler loads the spell id at item+11 and casts it; the direct-charge family spends one "
      "charge each time");
  routing.Add("secondary_use",
              "0xFF map leaves item+11 at cleared zero and stores the exact row index in item+12; no "
              "narrative identity "
              "is invented");
  profile.Set("effect_record_routing", Sorted(std::move(routing)));
}

// Links artifacts to spells by name alone, with an exact match, and then compares the links with
// the expected ids before the registry is written.
void BuildArtifacts(Value& documents, const ModuleReader& module, const SpellIdsByName& spells) {
  const std::vector<std::string> names = module.ReadCStrings(kArtifactNames, 16);
  const std::vector<std::uint8_t> types = module.Slice(kArtifactTypes, 16);
  Value records = Value::EmptyArray();
  std::vector<std::optional<std::int32_t>> spell_ids;
  for (std::size_t i = 0; i < 16; ++i) {
    const auto found = spells.find(names[i]);
    std::optional<std::int32_t> spell;
    if (found != spells.end()) {
      // A name shared by two spells would leave no rule for choosing one, so it stops the build.
      Require(found->second.size() == 1, "ARTIFACT_SPELL_NAME_AMBIGUOUS:{}", i);
      spell = found->second.front();
    }
    // Added for artifacts without a spell too, so that position i stays artifact i in the checks
    // after the loop.
    spell_ids.push_back(spell);
    Value record = Value::EmptyObject();
    record.Add("stable_id", StableId("ARTIFACT", static_cast<std::int64_t>(i)));
    // Artifact ids start at 128, so the sixteen run from 128 (0x80) to 143 (0x8F).
    record.Add("artifact_id", static_cast<std::int64_t>(i + 128));
    record.Add("artifact_id_hex", Hex(static_cast<std::uint32_t>(i + 128), 2));
    record.Add("masked_name_index", static_cast<std::int64_t>(i));
    record.Add("original_name", names[i]);
    record.Add("semantic_item_type_from_ds_36dd", static_cast<std::int8_t>(types[i]));
    record.Add("quest_binding", "DEFERRED_STABLE_HOOK");
    record.Add("duplicate_prevention", "REGISTRY_IDENTITY_GUARD");
    // Null means that no spell bears the artifact's name; the authority text below then says that
    // it has a handler of its own.
    record.Add("original_spell_id", spell ? Value(*spell) : Value(nullptr));
    record.Add("spell_identity_authority",
               spell ? "EXACT_NAME_IDENTITY_IN_ORIGINAL_ARTIFACT_AND_SPELL_REGISTRIES"
                     : "DEDICATED_NON_SPELL_HANDLER");
    record.Add("authority_status", "IMPLEMENTED_EXACT");
    records.Append(std::move(record));
  }
  // An empty optional is unequal to any number, so an artifact that has lost its spell fails here
  // just like one that matched a different spell.
  for (std::size_t i = 0; i < std::size(kExpectedArtifactSpells); ++i)
    Require(spell_ids[i] == kExpectedArtifactSpells[i], "ARTIFACT_SPELL_IDENTITY_CHANGED");
  // Artifacts 13, 14 and 15 must stay without a spell; a spell that came to bear one of their
  // names would otherwise change how they are described.
  for (std::size_t i = std::size(kExpectedArtifactSpells); i < 16; ++i)
    Require(!spell_ids[i].has_value(), "NON_SPELL_ARTIFACT_IDENTITY_CHANGED");
  Document(documents, "VULDO_ARTIFACT_REGISTRY_V01.json").Set("records", std::move(records));
}

}  // namespace vuldo::VuldoGlobalRpgTablesV01
