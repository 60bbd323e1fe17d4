// KVD.EXE: the executable whose data tables the game reads, packed as the classic file is.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/text/case.h"
#include "encoders/packed_executable_writer.h"
#include "sample/executable/executable.h"
#include "sample/executable/image_writer.h"
#include "sample/executable/spell_effect_tables.h"
#include "sample/executable/table_data.h"
#include "sample/steps.h"

namespace vuldo {
namespace {

using Image = SampleExecutableImage;

// The counts below are the image's own table sizes, not tuning values. Many tables lie end to end,
// so raising a count makes one table run into the next. With 24 creatures, the corpses (24 bytes),
// scales (48), levels (24), resistances (48) and hit points (96) fill 0x3E622 to 0x3E712 without a
// gap.
constexpr std::size_t CreatureCount = 24;
constexpr std::size_t ClassCount = 18;
constexpr std::size_t WeaponCount = 18;
// One index order serves the armour names, the leather, chain and plate piece names, and each
// price, weight, level and quality table of 11 entries.
constexpr std::size_t ArmourCount = 11;
// Class equipment lists are addressed from this segment.
constexpr std::size_t ClassListSegment = 0x32760;
// The lists are packed from here on, and the class tables hold offsets from ClassListSegment. The
// first offset is therefore 0x33000 - 0x32760 = 0x8A0, which leaves 0 free to mean that a class
// has no list.
constexpr std::size_t ClassListsStart = 0x33000;
// Zero cannot end a list, because 0 is itself a weapon number: the first class may carry weapons 1
// and 0.
constexpr std::uint8_t ListEnd = 0xFF;

// One row of the layout below. Name does double duty, as the key under which the strings are
// looked up in the loaded tables and as the label handed to the image writer, so renaming a row
// also changes the lookup.
struct StringTable {
  const char* Name;
  std::size_t Offset;
  std::size_t Count;
  // Bytes the strings may occupy from Offset. Rooms often end exactly where another table starts:
  // creatures at 0x36DBE with 336 bytes stop at 0x36F0E, where the experience seeds begin.
  std::size_t Room;
  bool Fill = false;
};

// The string tables that the data file gives word for word. A room of 0 is one the game leaves open: the
// strings need only keep clear of the next table.
constexpr StringTable StringTables[] = {
    {"creatures", 0x36DBE, 24, 336},
    {"travel notice", 0x37665, 3, 0},
    {"charged forms", 0x3D7D1, 4, 599},
    {"constant forms", 0x3DA28, 4, 476},
    {"weapons", 0x3DC04, 18, 154, true},
    {"armour", 0x3DE24, 11, 186},
    {"materials", 0x3E03F, 8, 57, true},
    {"plate pieces", 0x3E08E, 11, 151},
    {"chain pieces", 0x3E130, 11, 151},
    {"leather pieces", 0x3E1D2, 11, 165},
    {"potions", 0x3E2CD, 15, 324, true},
    {"classes", 0x3E462, 18, 158},
    {"attributes", 0x3E500, 8, 148},
    {"races", 0x3E594, 8, 65},
    {"holidays", 0x3EC61, 15, 242},
    {"artifacts", 0x3EFF0, 16, 237},
    {"effects", 0x40CC1, 25, 282},
    {"elements", 0x4106F, 6, 34},
    {"targets", 0x41091, 5, 100},
    {"male citizen files", 0x41C0A, 3, 39},
    {"female citizen files", 0x41C31, 3, 0},
    {"body tokens", 0x4239A, 7, 28},
    {"body templates", 0x423B6, 3, 39},
    {"action templates", 0x423DD, 4, 52},
    {"overlay templates", 0x42411, 12, 137},
    {"palace notice", 0x442D0, 1, 0},
};

// Stands in for a room of 0 as an upper limit of 97 bytes a string: the three travel notice
// strings get 291 bytes, which end at 0x37788, before the magicka dispatch table at 0x388B0.
constexpr std::size_t OpenRoom(std::size_t count) { return count * 97; }

// The numbers that the game itself fixes: it checks them, or its rules assume them.
constexpr std::uint8_t ClassCodes[ClassCount] = {32,  33,  34,  35, 36, 229, 230, 199, 200,
                                                 201, 202, 203, 76, 77, 14,  15,  16,  17};
constexpr std::uint8_t HitDice[ClassCount] = {6,  12, 10, 6,  8,  8,  10, 10, 8,
                                              12, 14, 8,  14, 16, 18, 30, 20, 18};
constexpr std::uint8_t WeaponHands[WeaponCount] = {2, 1, 1, 1, 1, 1, 2, 1, 1, 1, 2, 1, 2, 2, 2, 2, 2, 2};
// Each pair is written here without its stored bias; PutEquipmentTables adds 4 to both numbers.
constexpr std::uint8_t WeaponDamage[WeaponCount][2] = {{1, 8},  {1, 6},  {1, 8},  {1, 12}, {3, 12}, {2, 16},
                                                       {2, 18}, {1, 8},  {1, 10}, {3, 16}, {3, 21}, {1, 12},
                                                       {2, 14}, {3, 18}, {2, 12}, {2, 16}, {2, 8},  {2, 12}};
constexpr std::uint8_t ArmourThresholds[ClassCount] = {3, 1, 2, 1, 1, 2, 1, 2, 1, 2, 2, 2, 3, 1, 0, 1, 0, 0};
constexpr std::uint8_t CreatureLevels[CreatureCount] = {1, 2,  2,  3,  4,  4,  5,  6,  6,  7,  8,  9,
                                                        9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20};
constexpr std::uint8_t ElementBits[] = {4, 8, 64, 16, 0};
// Full addresses, too large for the 16-bit table entries, so PutMagicTables subtracts
// FormulaRoutineBase first. The order is the table's order, and the repeats of 100606 and 100655
// are separate entries that share a routine; dropping one would shift those after it.
constexpr std::uint32_t FormulaRoutines[] = {100572, 100579, 100596, 100606, 100639, 100655,
                                             100665, 100678, 100713, 100723, 100749, 100756,
                                             100773, 100786, 100808, 100606, 100655};
// Must stay within 65,535 below every routine, or the narrowing cast would cut the result. The
// present routines give 28,572 to 28,808.
constexpr std::uint32_t FormulaRoutineBase = 72000;
constexpr std::uint8_t LootZoneRows[] = {100, 60, 25,  5,  100, 60, 25,  5,  100, 60,
                                         25,  5,  100, 60, 50,  25, 100, 15, 40,  5};
constexpr std::uint8_t LootZoneFlags[] = {0, 0, 1, 1, 0};
constexpr std::uint8_t HitThresholds[] = {3, 7, 10, 13, 15, 16, 19};
// Offsets from the image's data segment, used twice: written as the pointer table, and added to
// the segment to place the four coverage tables. Each table is 7 bytes long, so neighbouring
// pointers must differ by at least 7.
constexpr std::uint16_t ShieldCoveragePointers[] = {24013, 24020, 24028, 24035};
constexpr std::uint8_t ConditionThresholds[] = {1, 5, 15, 40, 60, 75, 91};
constexpr std::uint8_t ConditionDamageScale[] = {20, 15, 10, 10, 8, 8, 5, 3};
constexpr std::uint8_t ConditionDoublingTypes[] = {7, 10, 12, 13, 15, 22, 23};
constexpr std::uint8_t MaterialThresholds[] = {11, 60, 76, 86, 92, 96, 98, 100};
// Shares its index with PotionValues and the 15 potion names, so the three must be reordered
// together.
constexpr std::uint8_t PotionEffects[] = {0, 5, 13, 255, 14, 15, 23, 60, 33, 18, 38, 37, 21, 24, 45};
constexpr std::uint16_t PotionValues[] = {25, 50, 50, 75, 75, 75, 75, 100, 100, 125, 125, 150, 200, 250, 500};
constexpr std::uint8_t BodyWeaponRemap[] = {1, 5, 2};
constexpr std::int8_t ArtifactTypes[] = {0, 0, 9, 10, 6, 6, 17, 13, 13, 3, 3, 3, 3, 1, 1, 1};
// The spell coefficient rows of the class codes 36, 34 and 229, one byte an effect.
constexpr std::uint8_t ClassCoefficients[3][25] = {
    {2, 4, 2, 1, 4, 2, 2, 0, 0, 1, 1, 1, 1, 1, 0, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2},
    {1, 1, 2, 4, 1, 2, 2, 0, 0, 1, 1, 4, 4, 2, 0, 2, 2, 2, 2, 2, 4, 1, 2, 2, 2},
    {1, 4, 2, 2, 2, 1, 2, 0, 0, 2, 2, 2, 2, 2, 2, 1, 1, 2, 1, 1, 2, 2, 2, 2, 2},
};

// The weapons and shields each class may carry; an empty list lets a class carry every weapon, or no shield.
struct ClassEquipment {
  std::vector<std::uint8_t> Weapons;
  std::vector<std::uint8_t> Shields;
};
// Indexed by class number, in the same order as ClassCodes and HitDice. The two halves are
// independent: the second class carries every weapon but only shields 7, 8 and 9.
const ClassEquipment ClassLists[ClassCount] = {
    {{1, 0}, {7}},
    {{}, {7, 8, 9}},
    {{}, {7, 8}},
    {{}, {}},
    {{1, 0, 11, 12}, {7, 8}},
    {{1, 0, 16, 2, 4}, {7}},
    {{1, 2, 3, 4, 11, 14, 16}, {7, 8, 9}},
    {{1, 2, 7, 16}, {}},
    {{}, {7, 8, 9}},
    {{1, 2, 3, 7, 16}, {}},
    {{1, 2, 3, 4, 14, 16}, {7}},
    {{}, {}},
    {{}, {}},
    {{}, {}},
    {{}, {7, 8, 9}},
    {{}, {7, 8, 9, 10}},
    {{}, {7, 8, 9, 10}},
    {{}, {7, 8, 9, 10}},
};

// The weapon every new character of the class starts with: a dagger, a shortsword or a broadsword.
std::uint8_t StartingWeapon(std::size_t class_id) { return class_id < 6 ? 1 : class_id < 12 ? 2 : 3; }

void PutStringTables(Image& image, const SampleExecutableTables& tables) {
  for (const StringTable& table : StringTables) {
    // Both the table's name and its count go into the lookup, so a row added to StringTables also
    // needs its strings in the data.
    const std::vector<std::string>& strings = tables.Strings(table.Name, table.Count);
    image.PutStrings(table.Name, table.Offset, strings, table.Room == 0 ? OpenRoom(table.Count) : table.Room,
                     table.Fill);
  }
}

void PutCreatureAnimations(Image& image, const SampleWorldLists& world) {
  std::vector<std::string> names;
  // The names follow the order of the world's creature stems, which must match the creature
  // numbering of the other tables. The 1122 bytes of room end at 0x3EC61, where the holiday names
  // start.
  for (const std::string& stem : world.CreatureStems) {
    names.push_back(ToLower(stem) + "@.cfa");
  }
  image.PutStrings("creature animations", 0x3E7FF, names, 1122);
}

void PutClassTables(Image& image, const SampleExecutableTables& tables) {
  image.PutBytes("class codes", 0x3E450, ClassCodes);
  image.PutBytes("hit dice", 0x3E5D5, HitDice);
  image.PutBytes("armour thresholds", 0x36404, ArmourThresholds);
  image.PutBytes("race baselines", 0x361C3, tables.Bytes("race_baselines", 128, 110, 150));
  image.PutWords("experience seeds", 0x36F0E, tables.Words("experience_seeds", ClassCount, 800, 1100));
  image.PutBytes("magicka dispatch", 0x388B0, tables.Bytes("magicka_dispatch", ClassCount, 0, 2));

  std::vector<std::uint16_t> weapon_pointers;
  std::vector<std::uint16_t> shield_pointers;
  std::vector<std::uint8_t> lists;
  // Appends one list with its end mark and returns its 16-bit offset from the segment, or 0 for an
  // empty list, which takes no bytes. The first class's weapons 1, 0 go to 0x33000 and give 0x8A0;
  // after their three bytes, its shield list goes to 0x33003 and gives 0x8A3.
  const auto add_list = [&](std::vector<std::uint8_t> list) -> std::uint16_t {
    if (list.empty()) return 0;
    const std::size_t offset = ClassListsStart + lists.size();
    lists.insert(lists.end(), list.begin(), list.end());
    lists.push_back(ListEnd);
    return static_cast<std::uint16_t>(offset - ClassListSegment);
  };
  for (std::size_t c = 0; c < ClassCount; ++c) {
    std::vector<std::uint8_t> weapons = ClassLists[c].Weapons;
    // The game hands out the starting weapon, so a list that leaves it out gets it added. An empty
    // list must be skipped: it stands for every weapon, and adding one would narrow the class to
    // that weapon alone.
    if (!weapons.empty() && std::find(weapons.begin(), weapons.end(), StartingWeapon(c)) == weapons.end())
      weapons.push_back(StartingWeapon(c));
    // Weapons and shields share one byte run, but each class must push exactly one entry to both
    // pointer tables, even a 0, because the tables are indexed by class.
    weapon_pointers.push_back(add_list(weapons));
    shield_pointers.push_back(add_list(ClassLists[c].Shields));
  }
  image.PutBytes("class equipment lists", ClassListsStart, lists);
  image.PutWords("class weapon pointers", 0x36385, weapon_pointers);
  image.PutWords("class shield pointers", 0x363D1, shield_pointers);
}

void PutCreatureTables(Image& image, const SampleExecutableTables& tables,
                       std::span<const std::uint8_t> rand_dat) {
  image.PutBytes("creature levels", 0x3E66A, CreatureLevels);
  image.PutWords("creature hit points", 0x3E6B2, tables.Words("creature_hit_points", 2 * CreatureCount, 1));
  image.PutBytes("creature damage", 0x3E78A, tables.Bytes("creature_damage", 2 * CreatureCount, 0));
  image.PutWords("creature scales", 0x3E63A, tables.Words("creature_scales", CreatureCount, 1));
  image.PutBytes("creature corpses", 0x3E622, tables.Bytes("creature_corpses", CreatureCount, 0, 1));
  image.PutWords("creature resistances", 0x3E682, tables.Words("creature_resistances", CreatureCount));
  // Eight attribute bytes for each creature, all 128; these do not come from the data file.
  image.PutBytes("creature attributes", 0x3628B, std::vector<std::uint8_t>(CreatureCount * 8, 128));
  // Four bytes a creature make 96, which end at 0x37665, where the travel notice starts.
  const std::vector<std::uint8_t> loot = tables.Bytes("creature_loot", 4 * CreatureCount, 0, 100);
  image.PutBytes("creature loot", 0x37605, loot);
  // This must come before the subspan below, since a shorter file would make the subtraction wrap
  // round.
  RequireData(rand_dat.size() >= 255, "SAMPLE_EXECUTABLE_ENCOUNTERS_MISSING");
  // The rows are the last 255 bytes of RAND.DAT, whatever its length: from a file of 1,000 bytes,
  // those at 745 to 999. Changes to the file's tail therefore change the executable too.
  image.PutBytes("encounter rows", 0x36CBE, rand_dat.subspan(rand_dat.size() - 255));
}

void PutEquipmentTables(Image& image, const SampleExecutableTables& tables) {
  image.PutBytes("weapon hands", 0x3DC9E, WeaponHands);
  std::vector<std::uint8_t> damage;
  // Both ends of a range are stored with 4 added, so weapon 1 with 1 to 6 becomes the bytes 5 and
  // 10.
  for (const auto& range : WeaponDamage) {
    damage.push_back(static_cast<std::uint8_t>(range[0] + 4));
    damage.push_back(static_cast<std::uint8_t>(range[1] + 4));
  }
  image.PutBytes("weapon damage", 0x3DCFB, damage);
  // The load accepts weights from 128, for the sake of weapons 1 to 3 only. The loop then holds
  // the others to 256 or more, so a weight of 200 passes for weapon 2 and fails for weapon 4.
  std::vector<std::uint16_t> weights = tables.Words("weapon_weights", WeaponCount, 128);
  for (std::size_t w = 0; w < WeaponCount; ++w) {
    if (w >= 1 && w <= 3) continue;
    RequireData(weights[w] >= 256,
                "SAMPLE_DATA_INVALID:executable_numbers.txt: weapon_weights: {} is below 256", weights[w]);
  }
  image.PutWords("weapon weights", 0x3DCB0, weights);
  image.PutBytes("weapon prices", 0x3DCD4, tables.Bytes("weapon_prices", WeaponCount, 1));
  image.PutBytes("weapon levels", 0x3DCE6, tables.Bytes("weapon_levels", WeaponCount, 1, 20));

  image.PutBytes("leather prices", 0x3DEDE, tables.Bytes("leather_prices", ArmourCount, 1));
  image.PutBytes("chain prices", 0x3DEE9, tables.Bytes("chain_prices", ArmourCount, 1));
  image.PutBytes("plate prices", 0x3DEF4, tables.Bytes("plate_prices", ArmourCount, 1));
  image.PutWords("leather weights", 0x3DEFF, tables.Words("leather_weights", ArmourCount, 256));
  image.PutWords("chain weights", 0x3DF15, tables.Words("chain_weights", ArmourCount, 256));
  image.PutWords("plate weights", 0x3DF2B, tables.Words("plate_weights", ArmourCount, 256));
  image.PutBytes("armour levels", 0x3DF41, tables.Bytes("armour_levels", ArmourCount, 1, 20));
  image.PutBytes("plate quality", 0x3E125, tables.Bytes("plate_quality", ArmourCount, 1));
  image.PutBytes("chain quality", 0x3E1C7, tables.Bytes("chain_quality", ArmourCount, 1));
  image.PutBytes("leather quality", 0x3E277, tables.Bytes("leather_quality", ArmourCount, 1));

  // These modifiers are signed, hence the range of -128 to 127, although the table is written as
  // bytes.
  image.PutBytes("material modifiers", 0x3E078, tables.Bytes("material_modifiers", 8, -128, 127));
  image.PutBytes("material thresholds", 0x3E080, MaterialThresholds);
  image.PutWords("material prices", 0x3E282, tables.Words("material_prices", 8, 4));
  image.PutBytes("weapon magic spells", 0x3DDDB, tables.Bytes("weapon_magic_spells", 14));
  image.PutBytes("weapon magic levels", 0x3DDE9, tables.Bytes("weapon_magic_levels", 14, 1, 20));
  image.PutWords("weapon magic values", 0x3DDF7, tables.Words("weapon_magic_values", 14, 1));
  image.PutBytes("alternate magic spells", 0x3E007, tables.Bytes("alternate_magic_spells", 14));
  image.PutBytes("alternate magic levels", 0x3E015, tables.Bytes("alternate_magic_levels", 14, 1, 20));
  image.PutWords("alternate magic values", 0x3E023, tables.Words("alternate_magic_values", 14, 1));

  image.PutBytes("hit thresholds", 0x43C91, HitThresholds);
  image.PutWords("shield coverage pointers", 0x417C5, ShieldCoveragePointers);
  const char* const coverage[] = {"buckler_coverage", "round_shield_coverage", "kite_shield_coverage",
                                  "tower_shield_coverage"};
  // The names in coverage and the pointers are matched by position, so the order of both must stay
  // buckler, round, kite, tower.
  for (std::size_t s = 0; s < 4; ++s)
    image.PutBytes(coverage[s], Image::DataSegment + ShieldCoveragePointers[s], tables.Bytes(coverage[s], 7));
  image.PutBytes("condition thresholds", 0x417EA, ConditionThresholds);
  image.PutBytes("condition damage scale", 0x43C76, ConditionDamageScale);
  image.PutBytes("condition doubling types", 0x43C98, ConditionDoublingTypes);
  image.PutBytes("potion effects", 0x3E411, PotionEffects);
  image.PutWords("potion values", 0x3E420, PotionValues);
  std::vector<std::uint8_t> artifact_types;
  // The cast keeps the bit pattern, so a negative type would be stored as its two's complement
  // byte, -1 as 255.
  for (std::int8_t type : ArtifactTypes) artifact_types.push_back(static_cast<std::uint8_t>(type));
  image.PutBytes("artifact types", 0x3F0DD, artifact_types);
}

void PutWorldTables(Image& image, const SampleExecutableTables& tables) {
  // Fifteen records of six bytes; record h starts at h * 6, so record 2 covers bytes 12 to 17. The
  // first byte is the service type and the sixth is the donation factor.
  const std::vector<std::uint8_t> records = tables.Bytes("holiday_records", 15 * 6);
  for (std::size_t h = 0; h < 15; ++h) {
    const std::uint8_t service = records[h * 6];
    RequireData(service >= 4 && service <= 7,
                "SAMPLE_DATA_INVALID:executable_numbers.txt: holiday_records: service type {}", service);
    // The factor is checked for service 5 alone; the other services may hold 0 there.
    if (service == 5)
      RequireData(records[h * 6 + 5] >= 1,
                  "SAMPLE_DATA_INVALID:executable_numbers.txt: holiday_records: a donation factor of 0");
  }
  const std::vector<std::uint16_t> days = tables.Words("holiday_days", 15, 0, 359);
  // Each day must be later than the one before, so two holidays on the same day are rejected as
  // well. The records and the names use the same index, so moving a holiday means moving its entry
  // in all three.
  for (std::size_t h = 1; h < days.size(); ++h)
    RequireData(days[h] > days[h - 1],
                "SAMPLE_DATA_INVALID:executable_numbers.txt: holiday_days do not rise");
  image.PutBytes("holiday records", 0x3ED53, records);
  image.PutWords("holiday days", 0x3EDAD, days);
  image.PutBytes("loot zone rows", 0x4075A, LootZoneRows);
  image.PutBytes("loot zone flags", 0x4076E, LootZoneFlags);
  image.PutBytes("body weapon remap", 0x42397, BodyWeaponRemap);
}

// Takes no loaded tables, since its numbers are all constants above. The three coefficient rows
// are 25 bytes each and lie back to back, from 0x40DDB to 0x40E26.
void PutMagicTables(Image& image) {
  image.PutBytes("element bits", 0x43744, ElementBits);
  std::vector<std::uint16_t> routines;
  for (std::uint32_t routine : FormulaRoutines)
    routines.push_back(static_cast<std::uint16_t>(routine - FormulaRoutineBase));
  image.PutWords("formula routines", 0x411C4, routines);
  image.PutBytes("class coefficients 36", 0x40DDB, ClassCoefficients[0]);
  image.PutBytes("class coefficients 34", 0x40DF4, ClassCoefficients[1]);
  image.PutBytes("class coefficients 229", 0x40E0D, ClassCoefficients[2]);
}

}  // namespace

// Loads the number and string tables, finds RAND.DAT, then has each Put function write its group
// of tables at fixed offsets into one shared image. A missing RAND.DAT fails as an invalid
// operation before anything is written; one that is too short fails later, in PutCreatureTables,
// as a data error with the same code.
std::vector<std::uint8_t> MakeSampleExecutableImage(const SampleContext& context) {
  const SampleExecutableTables tables = SampleExecutableTables::Load();
  const SampleFile* rand_dat = context.Files.Find("RAND.DAT");
  RequireOperation(rand_dat != nullptr, "SAMPLE_EXECUTABLE_ENCOUNTERS_MISSING");
  Image image;
  PutStringTables(image, tables);
  PutCreatureAnimations(image, context.World);
  PutClassTables(image, tables);
  PutCreatureTables(image, tables, rand_dat->Bytes);
  PutEquipmentTables(image, tables);
  PutWorldTables(image, tables);
  PutMagicTables(image);
  PutSpellEffectTables(image, tables);
  return image.Bytes();
}

// RAND.DAT must already be in the context when this runs, so the step that adds it has to come
// earlier.
void AddClassicExecutable(SampleContext& context) {
  context.Files.Add("KVD.EXE", WritePackedExecutable(MakeSampleExecutableImage(context), false),
                    SampleFilePlace::Loose);
}

}  // namespace vuldo
