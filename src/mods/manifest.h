// The vocabulary of mods: the fixed limits, the domain, capability and patch-operation enumerations, the
// manifest of `mod.json`, versions, diagnostics and data patch records.
//
// Nothing here raises on a broken package: problems are `VuldoModDiagnosticV01` values, and a package that
// carries one of severity "ERROR" is invalid. Manifests and patch files are read leniently (comments,
// trailing commas, keys and enumeration names in any case, enumeration numbers too); the field names with
// a lower-case first letter are their keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/json/fields.h"
#include "base/json/value.h"

namespace vuldo {

namespace VuldoModApiAuthorityV01 {
inline constexpr std::string_view ManifestSchemaId = "QUORVANE_MOD_MANIFEST_V1";
inline constexpr std::int32_t ManifestSchemaVersion = 1;
inline constexpr std::string_view SaveEnvelopeSchemaId = "QUORVANE_MOD_SAVE_ENVELOPE_V1";
inline constexpr std::int32_t SaveEnvelopeSchemaVersion = 1;
inline constexpr std::string_view CurrentGameVersion = "1.0.0";
inline constexpr std::string_view PackageExtension = ".vulpak";
// The size of a package archive file.
inline constexpr std::uint64_t MaxArchiveBytes = 67108864;
// The whole content of one package.
inline constexpr std::uint64_t MaxUncompressedBytes = 268435456;
// Entries of an archive, or files of a folder.
inline constexpr std::size_t MaxArchiveEntries = 4096;
// One data patch file. The documents that patches change (the rule registries, the equipment rules, the quest
// core) are each well under this. A payload lives on as a tree, which for a list of small numbers takes many
// times its text, and the host keeps it in the package found, in the active one and in its patch index, and
// makes a value of it as it applies it: a patch of a megabyte of numbers costs some 90 MB, and of four some
// 380 MB, past the 300 MB that reading a package may take. The bound is on one file: a package of many such
// patches can still take more, which no limit on the whole package stops yet.
inline constexpr std::size_t MaxDataPatchBytes = 1048576;
// The largest value a mod may save under one key.
inline constexpr std::size_t MaxModDataBytesPerMod = 4194304;
// Ids that belong to the game itself, compared ignoring case.
inline constexpr std::string_view ReservedModIds[] = {"vuldo.core",     "vuldo.base", "quorvane.core",
                                                      "qyrnvuldo.core", "vanilla",    "base"};
}  // namespace VuldoModApiAuthorityV01

enum class VuldoModDomainV01 : std::int32_t {
  Items = 0,
  Spells = 1,
  Classes = 2,
  Races = 3,
  Actors = 4,
  Maps = 5,
  Quests = 6,
  Dialogue = 7,
  Rules = 8,
  Audio = 9,
  Textures = 10,
  Ui = 11,
  Scripts = 12,
};
VULDO_ENUM(VuldoModDomainV01, Items, Spells, Classes, Races, Actors, Maps, Quests, Dialogue, Rules, Audio,
           Textures, Ui, Scripts)

enum class VuldoModCapabilityV01 : std::int32_t {
  DataPatch = 0,
  AssetOverride = 1,
  RulesOverride = 2,
  UiOverride = 3,
  GameplayEvents = 4,
  SaveNamespace = 5,
};
VULDO_ENUM(VuldoModCapabilityV01, DataPatch, AssetOverride, RulesOverride, UiOverride, GameplayEvents,
           SaveNamespace)

enum class VuldoModPatchOperationV01 : std::int32_t { Merge = 0, Replace = 1, Add = 2, Remove = 3 };
VULDO_ENUM(VuldoModPatchOperationV01, Merge, Replace, Add, Remove)

// A version "1.2.3" or "1.2.3-beta". Build metadata ("+7") is not supported.
struct VuldoSemVerV01 {
  std::int32_t Major = 0;
  std::int32_t Minor = 0;
  std::int32_t Patch = 0;
  // Empty when there is none.
  std::string Prerelease;

  // Trims the text; each number is a non-negative 32-bit decimal that may carry blanks and a plus sign. A
  // text that is no version gives nothing, never an error.
  static std::optional<VuldoSemVerV01> TryParse(std::string_view text);
  // Negative, zero or positive. Numbers first; then no prerelease sorts above any, and two prereleases
  // compare ordinally.
  int CompareTo(const VuldoSemVerV01& other) const;
  std::string ToString() const;

  bool operator==(const VuldoSemVerV01& other) const { return CompareTo(other) == 0; }
};

struct VuldoModDependencyV01 {
  std::string Id;
  // Both bounds are inclusive.
  std::string MinVersion = "0.0.0";
  std::optional<std::string> MaxVersion;

  bool operator==(const VuldoModDependencyV01&) const = default;
};
VULDO_FIELDS(VuldoModDependencyV01, Id, MinVersion, MaxVersion)

struct VuldoModManifestV01 {
  std::string SchemaId = std::string(VuldoModApiAuthorityV01::ManifestSchemaId);
  std::int32_t SchemaVersion = 1;
  std::string Id;
  std::string Version = "1.0.0";
  std::string Name;
  std::string Author;
  std::string Description;
  std::string License = "MIT";
  std::string Provenance = "independent";
  std::string MinGameVersion = "1.0.0";
  std::optional<std::string> MaxGameVersion;
  std::vector<VuldoModDependencyV01> Dependencies;
  std::vector<std::string> Conflicts;
  std::vector<std::string> LoadAfter;
  std::vector<std::string> LoadBefore;
  std::vector<VuldoModCapabilityV01> Capabilities;
  std::vector<VuldoModDomainV01> Domains;
  // The package path of a script mod's entry code, and the entry type's full name inside it.
  std::optional<std::string> EntryAssembly;
  std::optional<std::string> EntryType;

  bool HasCapability(VuldoModCapabilityV01 capability) const;

  bool operator==(const VuldoModManifestV01&) const = default;
};
VULDO_FIELDS(VuldoModManifestV01, SchemaId, SchemaVersion, Id, Version, Name, Author, Description, License,
             Provenance, MinGameVersion, MaxGameVersion, Dependencies, Conflicts, LoadAfter, LoadBefore,
             Capabilities, Domains, EntryAssembly, EntryType)

// The one form in which a mod problem is reported.
struct VuldoModDiagnosticV01 {
  std::string Code;
  std::string Severity = "ERROR";
  std::string ModId;
  std::string Message;

  bool IsError() const;

  bool operator==(const VuldoModDiagnosticV01&) const = default;
};
VULDO_FIELDS(VuldoModDiagnosticV01, Code, Severity, ModId, Message)

// True when any diagnostic has severity "ERROR", in any case.
bool AnyModErrors(const std::vector<VuldoModDiagnosticV01>& diagnostics);

struct VuldoModDataPatchRecordV01 {
  VuldoModDomainV01 Domain = VuldoModDomainV01::Items;
  std::string TargetId;
  VuldoModPatchOperationV01 Operation = VuldoModPatchOperationV01::Merge;
  // Absent when the record has no "payload" key; a JSON `null` payload is present, and is applied as an
  // absent value.
  std::optional<json::Value> Payload;

  bool operator==(const VuldoModDataPatchRecordV01&) const = default;
};
// The payload is left out: a field list cannot tell an absent payload from a `null` one, so the package
// reader reads it by hand.
VULDO_FIELDS(VuldoModDataPatchRecordV01, Domain, TargetId, Operation)

// The form of a data patch file. A record that names no domain, or `Items`, takes the file's.
struct VuldoModDataPatchFileV01 {
  VuldoModDomainV01 Domain = VuldoModDomainV01::Items;
  std::vector<VuldoModDataPatchRecordV01> Patches;
};
// The records are read one by one, for their payloads.
VULDO_FIELDS(VuldoModDataPatchFileV01, Domain)

}  // namespace vuldo
