#include "population/encounters/encounter_actor_factory.h"

#include <set>
#include <string>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "population/encounters/rand_encounter_table.h"

namespace vuldo {
namespace {

using Registry = VuldoSourceEncounterRegistryV02;

constexpr std::int32_t HumanoidEntityBase = 24;
constexpr std::int32_t HumanoidClassCount = 18;

bool IsWellFormed(const VuldoSourceEncounterDefinitionV02& d) {
  return !IsBlank(d.StableId) && !IsBlank(d.ResolvedSelectorId) && d.Count >= 1 && d.OriginalRowIndex >= 0 &&
         d.OriginalRowIndex < Registry::RowCount && d.SelectionRule == Registry::RowSelectionRule &&
         d.AuthorityStatus == Registry::AcceptedAuthorityStatus;
}

bool IsCreatureRow(const VuldoSourceEncounterDefinitionV02& d) {
  return d.EntityId >= 0 && d.EntityId < HumanoidEntityBase && d.Level == 0 &&
         std::string_view(d.ResolvedSelectorId).starts_with("VULDO-ACTOR-");
}

bool IsHumanoidRow(const VuldoSourceEncounterDefinitionV02& d) {
  const std::int32_t class_id = d.EntityId - HumanoidEntityBase;
  return class_id >= 0 && class_id < HumanoidClassCount && d.Level >= 1 && d.Level <= 255 &&
         d.ResolvedSelectorId == fmt::format("VULDO-HUMANOID-CLASS-{:03}-V01", class_id);
}

}  // namespace

VuldoAcceptedEncounterRegistryV01 VuldoAcceptedEncounterRegistryV01::Accept(
    VuldoSourceEncounterRegistryV02 registry, std::string_view expected_selector_sha256) {
  VuldoEncounterActorFactoryV01::ValidateRegistry(registry, expected_selector_sha256);
  VuldoAcceptedEncounterRegistryV01 accepted;
  // The check leaves exactly one record for each row index 0..84.
  for (std::size_t i = 0; i < registry.Records.size(); ++i)
    accepted.record_of_row_[static_cast<std::size_t>(registry.Records[i].OriginalRowIndex)] =
        static_cast<std::int32_t>(i);
  accepted.registry_ = std::make_shared<const VuldoSourceEncounterRegistryV02>(std::move(registry));
  return accepted;
}

const VuldoSourceEncounterDefinitionV02& VuldoAcceptedEncounterRegistryV01::DefinitionAtRow(
    std::int32_t row_index) const {
  RequireInRange(row_index >= 0 && row_index < Registry::RowCount, "rowIndex");
  return registry_->Records[static_cast<std::size_t>(record_of_row_[static_cast<std::size_t>(row_index)])];
}

namespace VuldoEncounterActorFactoryV01 {

void ValidateRegistry(const VuldoSourceEncounterRegistryV02& registry,
                      std::string_view expected_selector_sha256) {
  RequireOperation(registry.RegistryId == RegistryId, "Encounter registry identity mismatch.");
  RequireOperation(registry.Records.size() == static_cast<std::size_t>(Registry::RowCount),
                   "Accepted BB_MON_03 encounter denominator must contain 85 rows.");
  VuldoRandEncounterAuthorityV01::ValidateLevelSelectorMatrix(registry.EncounterTableLevelSelectors,
                                                              registry.EncounterTableLevelSelectorsSha256,
                                                              expected_selector_sha256);

  std::set<std::string_view> stable_ids;
  std::set<std::int32_t> row_indexes;
  for (const VuldoSourceEncounterDefinitionV02& d : registry.Records) {
    const bool unique = stable_ids.insert(d.StableId).second && row_indexes.insert(d.OriginalRowIndex).second;
    RequireOperation(unique, "Encounter source rows must have unique stable and original identities.");
  }
  for (const VuldoSourceEncounterDefinitionV02& d : registry.Records) ValidateDefinition(d);
}

void ValidateDefinition(const VuldoSourceEncounterDefinitionV02& d) {
  RequireOperation(IsWellFormed(d), "Encounter source row is malformed or lacks accepted authority: {}",
                   d.StableId);
  if (d.SelectorKind == Registry::CreatureSelectorKind) {
    RequireOperation(IsCreatureRow(d), "Creature encounter row disagrees with the source selector domain: {}",
                     d.StableId);
  } else if (d.SelectorKind == Registry::HumanoidSelectorKind) {
    RequireOperation(IsHumanoidRow(d),
                     "Humanoid encounter row disagrees with the source class/level domain: {}", d.StableId);
  } else {
    Throw(ErrorKind::InvalidOperation, "Encounter selector kind is unsupported: " + d.SelectorKind);
  }
}

}  // namespace VuldoEncounterActorFactoryV01
}  // namespace vuldo
