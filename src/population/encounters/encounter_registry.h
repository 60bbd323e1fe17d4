// The classic random-encounter table in memory: 85 rows, each spawning some actors of one creature type or
// humanoid class, and 14 level-selector tables of 85 values that choose a row by level.
//
// A registry is read from the population compiler's document or built from the player's RAND.DAT; both meet
// the same rules, which the encounter factory checks once, when the registry is made. After that check a
// registry is only read and may be shared.
//
// Creature numbers here are classic entity ids: a creature type 1..23 (24 means class 0 in RAND.DAT), or a
// humanoid class + 24 (24..41).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoSourceEncounterDefinitionV02 {
  std::string StableId;               // "VULDO-ENCOUNTER-ROW-" + row as three digits + "-V01"
  std::int32_t OriginalRowIndex = 0;  // 0..84
  std::int32_t Count = 0;             // actors the row spawns, at least 1
  std::int32_t EntityId = 0;
  std::int32_t Level = 0;          // 0 for a creature row, 1..255 for a humanoid row
  std::string SelectorKind;        // "CREATURE_CLASS" or "HUMANOID_CLASS"
  std::string ResolvedSelectorId;  // an actor template id, or "VULDO-HUMANOID-CLASS-nnn-V01"
  std::string SelectionRule;       // "ORIGINAL_TABLE_ROW_SELECTION"
  std::string AuthorityStatus;     // "BB_MON_03_ACCEPTED"

  bool operator==(const VuldoSourceEncounterDefinitionV02&) const = default;
};
VULDO_FIELDS(VuldoSourceEncounterDefinitionV02, StableId, OriginalRowIndex, Count, EntityId, Level,
             SelectorKind, ResolvedSelectorId, SelectionRule, AuthorityStatus)

struct VuldoSourceEncounterRegistryV02 {
  static constexpr std::string_view Id = "VULDO_ENCOUNTER_REGISTRY_V02";
  static constexpr std::string_view Version = "V02";
  static constexpr std::string_view CreatureSelectorKind = "CREATURE_CLASS";
  static constexpr std::string_view HumanoidSelectorKind = "HUMANOID_CLASS";
  static constexpr std::string_view RowSelectionRule = "ORIGINAL_TABLE_ROW_SELECTION";
  static constexpr std::string_view AcceptedAuthorityStatus = "BB_MON_03_ACCEPTED";
  static constexpr std::int32_t RowCount = 85;
  static constexpr std::int32_t SelectorTableCount = 14;

  std::string RegistryId;
  std::string RegistryVersion;
  std::vector<std::string> SourceProvenance;
  // Lower-case hex SHA-256 of the selector matrix written one byte a value, table after table: the first
  // 1,190 bytes of RAND.DAT.
  std::string EncounterTableLevelSelectorsSha256;
  std::vector<std::vector<std::int32_t>> EncounterTableLevelSelectors;  // 14 tables of 85 values 0..24
  std::vector<VuldoSourceEncounterDefinitionV02> Records;               // 85 rows

  bool operator==(const VuldoSourceEncounterRegistryV02&) const = default;
};
VULDO_FIELDS(VuldoSourceEncounterRegistryV02, RegistryId, RegistryVersion, SourceProvenance,
             EncounterTableLevelSelectorsSha256, EncounterTableLevelSelectors, Records)

namespace VuldoSourceEncounterRegistryDocumentV02 {

// The registry of the population compiler's document, with its snake-case names matched exactly. The JSON
// literal null fails with "ENCOUNTER_REGISTRY_DOCUMENT_EMPTY"; absent members stay empty. Nothing else is
// checked here: the encounter factory checks the registry as a whole.
VuldoSourceEncounterRegistryV02 Read(std::string_view json_text);

}  // namespace VuldoSourceEncounterRegistryDocumentV02
}  // namespace vuldo
