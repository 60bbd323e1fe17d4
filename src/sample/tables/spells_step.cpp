// The standard spells: SPELLS.LST and SPELLSG.65 with their 128 records, the empty custom list SPELLS.65,
// and SPELLMKR.TXT, which describes each spellmaker formula in a sentence.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "base/text/parse.h"
#include "base/text/strings.h"
#include "sample/executable/spell_effect_tables.h"
#include "sample/executable/table_data.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "source/rules/spell_record.h"

namespace vuldo {
namespace {

// The two source texts. The parsing helpers below name SpellsFile in their failures, and
// SpellmakerText names SpellmakerFile, so an error points at the file to edit.
constexpr std::string_view SpellsFile = "spells.txt";
constexpr std::string_view SpellmakerFile = "spellmaker.txt";
// The encoded list has 128 records, but the text fills just ids 0 to 63. Records 64 to 127 stay as
// ReadSpells default-constructs them.
constexpr std::size_t RecordCount = 128;
constexpr std::size_t NamedCount = 64;
constexpr std::size_t CustomRecordCount = 32;
constexpr std::size_t TemplateCount = 43;
constexpr int TargetCount = 5;

// Spells that potions, charged items and artifacts cast, and what each must be.
constexpr int CasterSpells[] = {0, 5, 13, 14, 15, 23, 18, 21, 24, 33, 37, 38, 45, 60};
// Order matters: entry i is the spell of artifact i. CheckSpells compares spell 49 with the first
// artifact's name and spell 56 with the second's, so a reordered list breaks the pairing.
constexpr int ArtifactSpells[] = {49, 56, 50, 48, 47, 57, 46, 51, 53, 52, 54, 55, 58};
constexpr int CreatureSpells[] = {6, 12, 16, 20, 28, 32, 35, 42, 63};
// The level of the lich and the villain, above every other creature's: a creature casts at its level.
constexpr int HighestCreatureLevel = 20;
// The most a creature's spell strikes for: a first-level bolt's worth, which never grows with the creature.
constexpr int CreatureSpellMostHarm = 12;
constexpr std::uint16_t ArtifactSpellMaxCost = 100;
// Spells 61 and 62 must cost exactly this. The failure text in CheckSpells writes the number out,
// as it does for PoorGuildCost, so a new value has to be entered in both places.
constexpr std::uint16_t StartingSpellCost = 10;
constexpr std::uint16_t PoorGuildCost = 375;

// Exactly four effect/subtype pairs count: 2/1, 2/2, 6/0 and 6/1. CheckSpells expects to find
// four, so a pair added here changes that number too.
bool IsTerrain(int effect, int subtype) {
  return (effect == 2 && (subtype == 1 || subtype == 2)) || (effect == 6 && (subtype == 0 || subtype == 1));
}

// Reads a decimal number, or a hexadecimal one after "0x" with lower-case digits, and rejects what
// lies outside minimum to maximum, both included. "0x1f" goes from 0 to 1 to 1 * 16 + 15 = 31. The
// `where` text goes into the failure message.
int Number(std::string_view text, int minimum, int maximum, std::string_view where) {
  const std::string_view trimmed = Trim(text);
  std::optional<int> value;
  if (trimmed.starts_with("0x")) {
    int parsed = 0;
    for (char c : trimmed.substr(2)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      // The size test comes before the multiplication, so parsed never exceeds 0xFFFF * 16 + 15
      // and the int cannot overflow. Both a bad digit and an overlong number become -1, which
      // leaves value empty.
      parsed = digit < 0 || parsed > 0xFFFF ? -1 : parsed * 16 + digit;
      if (parsed < 0) break;
    }
    if (parsed >= 0) value = parsed;
  } else {
    value = TryParseInteger<int>(trimmed);
  }
  // has_value comes first because value() on an empty optional throws, which would hide the
  // message that names the spell.
  const bool in_range = value.has_value() && value.value() >= minimum && value.value() <= maximum;
  RequireSampleData(in_range, SpellsFile,
                    fmt::format("{}: {} lies outside {} to {}", where, trimmed, minimum, maximum));
  return value.value();
}

// Reads one effect, written as "effect/subtype" and six numbers. In "4/0 8 8 0 0 1 0" parts[0]
// holds the ids and parts[1] to parts[6] become P0 to P5. Repeated spaces are dropped before the
// parts are counted.
VuldoClassicSpellSlotV01 ReadSlot(std::string_view text, std::string_view where) {
  std::vector<std::string_view> parts;
  for (std::string_view part : Split(Trim(text), ' ')) {
    if (!part.empty()) parts.push_back(part);
  }
  RequireSampleData(parts.size() == 7, SpellsFile,
                    std::string(where) + ": an effect needs effect/subtype and six parameters");
  const std::vector<std::string_view> ids = Split(parts[0], '/');
  RequireSampleData(ids.size() == 2, SpellsFile, std::string(where) + ": effect/subtype expected");
  VuldoClassicSpellSlotV01 slot;
  // The effect is bounded before it serves as an index into the subtype counts. Subtypes run from
  // 0, so an effect with a count of 3 accepts 0, 1 and 2.
  const int effect = Number(ids[0], 0, SampleEffectCount - 1, where);
  const int subtype = Number(ids[1], 0, 255, where);
  RequireSampleData(subtype < SampleEffectSubtypeCounts[effect], SpellsFile,
                    fmt::format("{}: effect {} has no subtype {}", where, effect, subtype));
  slot.EffectId = static_cast<std::uint8_t>(effect);
  slot.Subtype = static_cast<std::uint8_t>(subtype);
  for (std::size_t k = 0; k < 6; ++k)
    slot.Parameters[k] = static_cast<std::uint16_t>(Number(parts[k + 1], 0, 65535, where));
  if (effect == 9 || effect == 11)
    RequireSampleData(slot.Parameters[1] > 0, SpellsFile,
                      std::string(where) + ": a drain or boost needs P1 above 0");
  if (IsTerrain(effect, subtype))
    RequireSampleData(slot.Parameters[0] > 0, SpellsFile,
                      std::string(where) + ": a terrain effect needs P0 above 0");
  return slot;
}

// Each line holds id; name; cost; target; element; flags; effects, with one to three effects
// parted by commas. The result has RecordCount entries, and a spell's index is its id.
std::vector<VuldoClassicSpellRecordV01> ReadSpells() {
  std::vector<VuldoClassicSpellRecordV01> spells(RecordCount);
  std::set<std::string> names;
  std::size_t named = 0;
  for (std::string_view line : Split(SampleDataText(SpellsFile), '\n')) {
    if (Trim(line).empty() || line.starts_with('#')) continue;
    const std::vector<std::string_view> fields = Split(line, ';');
    RequireSampleData(fields.size() == 7, SpellsFile, fmt::format("a line without seven fields: {}", line));
    const int id = Number(fields[0], 0, NamedCount - 1, "id");
    // The id must equal the number of spells read so far. Gaps, repeats and swapped lines
    // therefore fail at the first wrong line, and a 65th spell already fails the range in Number.
    RequireSampleData(id == static_cast<int>(named), SpellsFile, fmt::format("spell {} out of order", id));
    const std::string where = fmt::format("spell {}", id);
    VuldoClassicSpellRecordV01& spell = spells[id];
    spell.Name = std::string(Trim(fields[1]));
    // The insertion is part of the test: insert reports false in second when the name is already
    // there. The earlier conditions short-circuit, so an empty or overlong name never enters the
    // set.
    RequireSampleData(!spell.Name.empty() && spell.Name.size() <= 31 && names.insert(spell.Name).second,
                      SpellsFile, where + ": its name is empty, too long or given twice");
    spell.Cost = static_cast<std::uint16_t>(Number(fields[2], 1, 32767, where));
    spell.TargetRange = static_cast<std::uint8_t>(Number(fields[3], 0, TargetCount - 1, where));
    spell.Element = static_cast<std::uint8_t>(Number(fields[4], 0, 5, where));
    spell.BehaviorFlagsLow = static_cast<std::uint8_t>(Number(Trim(fields[5]), 0, 255, where));
    const std::vector<std::string_view> slots = Split(fields[6], ',');
    RequireSampleData(!slots.empty() && slots.size() <= 3, SpellsFile, where + ": one to three effects");
    // Slots fill from the front. Those past the last given effect keep their default contents.
    for (std::size_t s = 0; s < slots.size(); ++s) spell.Slots[s] = ReadSlot(slots[s], where);
    ++named;
  }
  RequireSampleData(named == NamedCount, SpellsFile, fmt::format("{} spells, not {}", named, NamedCount));
  return spells;
}

// The promises that other rules make about particular spells, and the spread that the spellmaker needs.
void CheckSpells(const std::vector<VuldoClassicSpellRecordV01>& spells,
                 const std::vector<std::string>& artifacts) {
  for (int id : CasterSpells)
    RequireSampleData(spells[id].TargetRange == 0, SpellsFile,
                      fmt::format("spell {} is drunk, so it targets the caster", id));
  for (std::size_t i = 0; i < std::size(ArtifactSpells); ++i) {
    const VuldoClassicSpellRecordV01& spell = spells[ArtifactSpells[i]];
    RequireSampleData(spell.Name == artifacts[i], SpellsFile,
                      fmt::format("spell {} must carry the name of artifact {}", ArtifactSpells[i], i));
    RequireSampleData(
        spell.Cost <= ArtifactSpellMaxCost, SpellsFile,
        fmt::format("spell {} drains its artifact: at most {}", ArtifactSpells[i], ArtifactSpellMaxCost));
  }
  for (int id : CreatureSpells) {
    for (const VuldoClassicSpellSlotV01& slot : spells[id].Slots) {
      if (slot.EffectId != 4 && slot.EffectId != 1) continue;
      // Harm is measured at the highest level, as P1 plus P3 for each full P4 levels. With P1 4,
      // P3 2 and P4 5 there are 20 / 5 = 4 steps, so 4 + 2 * 4 = 12 just passes; a P3 of 3 gives
      // 16 and fails. The max keeps a P4 of 0 from dividing by zero.
      const int steps = HighestCreatureLevel / std::max<int>(1, slot.Parameters[4]);
      const bool mild = slot.Parameters[1] + slot.Parameters[3] * steps <= CreatureSpellMostHarm;
      RequireSampleData(mild, SpellsFile,
                        fmt::format("spell {} is cast by creatures: at most {} harm at level {}", id,
                                    CreatureSpellMostHarm, HighestCreatureLevel));
    }
  }
  RequireSampleData(
      spells[42].Slots[0].EffectId == 0 && spells[42].Slots[0].Subtype == 2 && spells[42].TargetRange == 1,
      SpellsFile, "spell 42 paralyses by touch");
  RequireSampleData(spells[61].Cost == StartingSpellCost && spells[62].Cost == StartingSpellCost, SpellsFile,
                    "the starting spells 61 and 62 cost 10");
  RequireSampleData(spells[61].TargetRange == 2 && spells[61].Slots[0].EffectId == 4 &&
                        spells[61].Slots[0].Parameters[0] >= 8,
                    SpellsFile, "spell 61 is a bolt that kills a goblin");
  // These gather facts over the named spells in one pass; the requirements on the whole set follow
  // the loop. Records from 64 on are left out, as they hold no spell.
  std::size_t cheap = 0;
  std::set<int> effects;
  std::set<int> targets;
  std::set<std::pair<int, int>> terrain;
  for (std::size_t id = 0; id < NamedCount; ++id) {
    if (spells[id].Cost <= PoorGuildCost) ++cheap;
    targets.insert(spells[id].TargetRange);
    for (const VuldoClassicSpellSlotV01& slot : spells[id].Slots) {
      // An unused slot holds this marker, not an effect number, so it must be passed over before
      // EffectId indexes the least targets or counts as an effect in use.
      if (slot.EffectId == VuldoClassicSpellRecordV01::EmptyEffect) continue;
      RequireSampleData(spells[id].TargetRange >= SampleEffectLeastTargets[slot.EffectId], SpellsFile,
                        fmt::format("spell {} reaches less far than its effect {} needs", id, slot.EffectId));
      effects.insert(slot.EffectId);
      if (IsTerrain(slot.EffectId, slot.Subtype)) terrain.emplace(slot.EffectId, slot.Subtype);
    }
  }
  // Doubling the count avoids a rounded half: 32 of the 64 spells are enough, 31 are not.
  RequireSampleData(cheap * 2 >= NamedCount, SpellsFile, "fewer than half of the spells cost 375 or less");
  RequireSampleData(effects.size() == SampleEffectCount - std::size(SampleInertEffects), SpellsFile,
                    "the spells leave an effect unused");
  // ReadSpells admits targets 0 to 4 only, so five distinct values mean that each one occurs.
  RequireSampleData(targets.size() == TargetCount, SpellsFile, "the spells leave a target unused");
  RequireSampleData(terrain.size() == 4, SpellsFile, "the spells leave a terrain subtype unused");
}

// Copies the formula texts, leaving out comments and empty lines, and checks ids and tokens on the
// way. A '#' followed by a digit, such as "#12", is a template's id and is kept; a '#' followed by
// something else starts a comment.
std::string SpellmakerText() {
  const std::string_view text = SampleDataText(SpellmakerFile);
  std::string out;
  std::set<int> ids;
  for (std::string_view line : Split(text, '\n')) {
    if (line.empty() || (line.starts_with('#') && !line.starts_with("#0") &&
                         !(line.size() > 1 && line[1] >= '0' && line[1] <= '9')))
      continue;
    if (line.starts_with('#')) {
      const std::optional<int> id = TryParseInteger<int>(line.substr(1));
      RequireSampleData(id && *id >= 0 && *id < static_cast<int>(TemplateCount) && ids.insert(*id).second,
                        SpellmakerFile, fmt::format("a template id out of range or given twice: {}", line));
    } else {
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '%') continue;
        // The character after '%' must exist and be in this list, so a '%' at the end of a line
        // fails. The bounds test has to come before line[i + 1] is read.
        RequireSampleData(i + 1 < line.size() &&
                              std::string_view("%012345abcef").find(line[i + 1]) != std::string_view::npos,
                          SpellmakerFile, fmt::format("a token that no template may use: {}", line));
        // Steps over the token's second character. Without this the second '%' of "%%" would be
        // taken for the start of another token.
        ++i;
      }
    }
    out += std::string(line) + "\r\n";
  }
  // Ids are distinct and lie in 0 to 42, so a count of 43 proves that none is missing.
  RequireSampleData(ids.size() == TemplateCount, SpellmakerFile,
                    fmt::format("{} templates, not {}", ids.size(), TemplateCount));
  return out;
}

}  // namespace

// The spells are read and checked before the first file is added, so a broken promise in
// spells.txt stops the step with no spell file written.
void AddStandardSpells(SampleContext& context) {
  const std::vector<VuldoClassicSpellRecordV01> spells = ReadSpells();
  // Artifacts 128 to 140 cast the spells that share their names.
  const SampleExecutableTables tables = SampleExecutableTables::Load();
  CheckSpells(spells, tables.Strings("artifacts", 16));

  const std::vector<std::uint8_t> list = VuldoClassicSpellRecordCodecV01::EncodeList(spells);
  // Both files get the same bytes from one encoding, so they cannot drift apart.
  context.Files.Add("SPELLS.LST", list, SampleFilePlace::Loose);
  context.Files.Add("SPELLSG.65", list, SampleFilePlace::Loose);
  context.Files.Add("SPELLS.65",
                    std::vector<std::uint8_t>(CustomRecordCount * VuldoClassicSpellRecordV01::Size, 0),
                    SampleFilePlace::Loose);
  context.Files.AddText("SPELLMKR.TXT", SpellmakerText(), SampleFilePlace::Loose);
}

}  // namespace vuldo
