// A small RAND.DAT and the encounter registry made from it.
//
// Table t gives row r the level (r + t) mod 25, so every table gives every level 0..24 three or four rows,
// the first at row (level - t) mod 25. Rows 0..39 are creatures (entity 1 + r mod 23, level 0, count
// 1 + r mod 4); rows 40..84 humanoids of class (r - 40) mod 18 at level 1 + r mod 10.
#pragma once

#include <cstdint>
#include <vector>

#include <fmt/core.h>

#include "population/encounters/encounter_actor_factory.h"
#include "population/encounters/rand_encounter_table.h"

namespace vuldo::testing {

// Splits creature rows from humanoid rows both in the file bytes and in the definitions made from
// them, so the two always agree.
inline constexpr std::int32_t FirstHumanoidRow = 40;

// The layout is 14 tables of 85 level bytes, 1190 in all, followed by 85 records of three bytes,
// 255 more, for 1445 bytes.
inline std::vector<std::uint8_t> SmallRandDat() {
  std::vector<std::uint8_t> file;
  for (int t = 0; t < 14; ++t)
    for (int r = 0; r < 85; ++r) file.push_back(static_cast<std::uint8_t>((r + t) % 25));
  for (int r = 0; r < 85; ++r) {
    const bool creature = r < FirstHumanoidRow;
    // Each record is count, entity, level, in that order. Row 45 gives 1 + 45 mod 4 = 2, 24 + 5 =
    // 29 and 1 + 5 = 6.
    file.push_back(static_cast<std::uint8_t>(1 + r % 4));
    file.push_back(static_cast<std::uint8_t>(creature ? 1 + r % 23 : 24 + (r - FirstHumanoidRow) % 18));
    file.push_back(static_cast<std::uint8_t>(creature ? 0 : 1 + r % 10));
  }
  return file;
}

// Digests the whole file, the level bytes and the records separately. The split at 1190 must
// follow the layout above.
inline VuldoRandEncounterExpectedDigestsV01 DigestsOf(const std::vector<std::uint8_t>& file) {
  const std::span<const std::uint8_t> bytes(file);
  return {VuldoRandEncounterAuthorityV01::Sha256(bytes),
          VuldoRandEncounterAuthorityV01::Sha256(bytes.first(1190)),
          VuldoRandEncounterAuthorityV01::Sha256(bytes.subspan(1190))};
}

// The row number, not the entity, decides the kind. Humanoid ids carry the class in three digits:
// entity 29 of row 45 becomes class 005.
inline VuldoSourceEncounterDefinitionV02 DefinitionOf(const VuldoRandEncounterRowV01& row) {
  const bool creature = row.OriginalRowIndex < FirstHumanoidRow;
  VuldoSourceEncounterDefinitionV02 d;
  d.StableId = fmt::format("VULDO-ENCOUNTER-ROW-{:03}-V01", row.OriginalRowIndex);
  d.OriginalRowIndex = row.OriginalRowIndex;
  d.Count = row.Count;
  d.EntityId = row.EntityId;
  d.Level = row.Level;
  d.SelectorKind = creature ? "CREATURE_CLASS" : "HUMANOID_CLASS";
  d.ResolvedSelectorId = creature ? fmt::format("VULDO-ACTOR-KIND{}-V01", row.EntityId)
                                  : fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", row.EntityId - 24);
  d.SelectionRule = "ORIGINAL_TABLE_ROW_SELECTION";
  d.AuthorityStatus = "BB_MON_03_ACCEPTED";
  return d;
}

// Takes the level matrix and its digest from the same package, so they match until a test changes
// one of them.
inline VuldoSourceEncounterRegistryV02 RegistryOf(const VuldoRandEncounterAuthorityPackageV01& package) {
  VuldoSourceEncounterRegistryV02 registry;
  registry.RegistryId = "VULDO_ENCOUNTER_REGISTRY_V02";
  registry.RegistryVersion = "V02";
  registry.EncounterTableLevelSelectors = package.EncounterTableLevelSelectors;
  registry.EncounterTableLevelSelectorsSha256 = package.LevelSelectorSha256;
  for (const VuldoRandEncounterRowV01& row : package.EncounterRows)
    registry.Records.push_back(DefinitionOf(row));
  return registry;
}

// The expected digests are computed from the very bytes being parsed, so the fixture can change
// without any stored digest to update.
inline VuldoRandEncounterAuthorityPackageV01 SmallPackage() {
  const std::vector<std::uint8_t> file = SmallRandDat();
  return VuldoRandEncounterAuthorityV01::Parse(file, DigestsOf(file));
}

inline VuldoSourceEncounterRegistryV02 SmallRegistry() { return RegistryOf(SmallPackage()); }

// Uses one package for both the registry and the digest it is accepted against.
inline VuldoAcceptedEncounterRegistryV01 SmallAcceptedRegistry() {
  const VuldoRandEncounterAuthorityPackageV01 package = SmallPackage();
  return VuldoAcceptedEncounterRegistryV01::Accept(RegistryOf(package), package.LevelSelectorSha256);
}

}  // namespace vuldo::testing
