// What the builders of the global rules documents share: the failure form, the readers over the unpacked
// module, the stable ids, the rows that one builder hands to another, and the builders themselves.
//
// Every builder fills members of the documents object (file name to skeleton) in place: a member that the
// skeleton has keeps its place, one that it lacks is appended.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/value.h"

namespace vuldo::VuldoGlobalRpgTablesV01 {

// Module offsets of the data segment and of the segment at paragraph 0x3276.
inline constexpr std::int64_t DGroup = 0x3BA00;
inline constexpr std::int64_t Fs3276 = 0x32760;
inline constexpr std::size_t EffectCount = 25;

// Invalid operation "VULDO_R35_GLOBAL_RPG_" + the code.
[[noreturn]] void Fail(std::string_view code);
template <typename... Args>
void Require(bool ok, fmt::format_string<Args...> code, Args&&... args) {
  if (!ok) Fail(fmt::format(code, std::forward<Args>(args)...));
}

// Little-endian readers over the module; each range fault fails with its own code.
class ModuleReader {
 public:
  explicit ModuleReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::span<const std::uint8_t> Data() const { return data_; }
  std::uint16_t ReadU16(std::int64_t offset) const;
  std::vector<std::uint16_t> ReadWords(std::int64_t offset, std::int32_t count) const;
  std::vector<std::uint8_t> Slice(std::int64_t offset, std::int32_t count) const;
  // Printable, 1 to 96 bytes, pairwise different.
  std::vector<std::string> ReadCStrings(std::int64_t offset, std::int32_t count) const;
  // The bytes up to the first 0xFF from `Fs3276` + the segment offset, at most 32; empty for offset 0.
  std::vector<std::uint8_t> ReadFfList(std::uint16_t segment_offset) const;

 private:
  std::span<const std::uint8_t> data_;
};

// A one-element list widened to `count` copies; any other list must hold `count` elements
// (label + "_COUNT_CHANGED:" + length + ":" + count).
template <typename T>
std::vector<T> Expand(const std::vector<T>& values, std::size_t count, std::string_view label) {
  if (values.size() == 1) return std::vector<T>(count, values.front());
  Require(values.size() == count, "{}_COUNT_CHANGED:{}:{}", label, values.size(), count);
  return values;
}

// "VULDO-" + kind + "-" + the number in at least three digits + "-V01".
std::string StableId(std::string_view kind, std::int64_t number);
// "0x" + the value in `digits` upper-case hex digits.
std::string Hex(std::uint32_t value, int digits);

// The skeleton of `name` ("DOCUMENT_MISSING:" + name when absent or no object).
json::Value& Document(json::Value& documents, std::string_view name);
// The member `name` of `object` as an object, else `code`.
json::Value& RequireObject(json::Value& object, std::string_view name, std::string_view code);
// A copy with every object's members in name order.
json::Value Sorted(json::Value value);
template <typename T>
json::Value Array(const std::vector<T>& values) {
  json::Value array = json::Value::EmptyArray();
  for (const T& value : values) array.Append(value);
  return array;
}

struct ClassAuthorityRow {
  std::int32_t Index = 0;
  std::string Name;
  std::uint8_t Code = 0;
  std::uint8_t HitDie = 0;
  std::uint8_t MagickaCoefficient = 0;
  std::string MagickaFormula;
  std::uint16_t ExperienceSeed = 0;
};

struct EffectCoefficient {
  std::optional<std::int32_t> SubtypeId;
  std::uint16_t Selector = 0;
  std::uint16_t Triplet[3] = {};
};

struct EffectAuthorityRow {
  std::int32_t Id = 0;
  std::string Name;
  std::vector<std::string> SubtypeNames;
  std::vector<std::uint32_t> DescriptionTemplateIds;
  std::vector<std::uint32_t> RangeConstraints;
  bool ElementSelectorRequired = false;
  std::uint8_t DispatchRaw = 0;
  std::vector<EffectCoefficient> Coefficients;
  std::vector<std::int32_t> CompatibleEffectIds;
};

// Spell name to the ids of the standard spells of that name.
using SpellIdsByName = std::map<std::string, std::vector<std::int32_t>, std::less<>>;

// Attributes, races and classes. The attribute names feed the race baselines.
std::vector<std::string> BuildAttributes(json::Value& documents, const ModuleReader& module);
void BuildRaces(json::Value& documents, const ModuleReader& module,
                const std::vector<std::string>& attributes);
std::vector<ClassAuthorityRow> BuildClasses(json::Value& documents, const ModuleReader& module);

// Spells, effects, targeting and resistance.
SpellIdsByName BuildSpells(json::Value& documents, std::span<const std::uint8_t> spell_list);
std::vector<EffectAuthorityRow> ExtractEffectRows(const ModuleReader& module);
// The subtypes of all effects, each counting at least one.
std::int32_t SubtypeTotal(const std::vector<EffectAuthorityRow>& rows);
json::Value EffectCoefficients(const EffectAuthorityRow& row);
void BuildSpellEffects(json::Value& documents, const std::vector<EffectAuthorityRow>& rows);
void BuildTargeting(json::Value& documents, const ModuleReader& module);
void BuildResistance(json::Value& documents, const ModuleReader& module,
                     const std::vector<EffectAuthorityRow>& rows);

// Equipment, conditions, magic quality and artifacts.
void BuildEquipment(json::Value& documents, const ModuleReader& module,
                    const std::vector<ClassAuthorityRow>& classes);
void BuildConditions(json::Value& documents, const ModuleReader& module);
void BuildMagicQuality(json::Value& documents, const ModuleReader& module);
void BuildArtifacts(json::Value& documents, const ModuleReader& module, const SpellIdsByName& spells);

// The spellmaker: the profile's coefficients during the build, and the join into the spell effect registry
// after the owner pass, which returns the subtypes it joined.
void BuildSpellmakerProfile(json::Value& documents, const ModuleReader& module,
                            const std::vector<EffectAuthorityRow>& rows);
std::int32_t JoinSpellmaker(json::Value& documents, const std::vector<EffectAuthorityRow>& rows);

// The passes over every document. `SanitisePublicPaths` sets the provenance root and makes a private path of
// the resistance profile's `static_authority` public; `PromoteRuntimeOwners` names the runtimes that own
// random condition, magic quality and dynamic loot; `RebuildManifest` lists the size and digest of every
// other document; `RequireNoPrivatePath` fails with "PRIVATE_PATH_REMAINS:" + the pointer of the first string
// that is still a private path.
void SanitisePublicPaths(json::Value& document, std::string_view name);
void PromoteRuntimeOwners(json::Value& document, std::string_view name);
void RebuildManifest(json::Value& documents);
void RequireNoPrivatePath(const json::Value& documents);

}  // namespace vuldo::VuldoGlobalRpgTablesV01
