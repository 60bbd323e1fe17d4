// The encounter actor factory: the structural check of an encounter registry and of its rows.
//
// A registry is checked once, when it is made, and then kept as a `VuldoAcceptedEncounterRegistryV01`, which
// is immutable and may be shared between threads; the encounter rules take only accepted registries, so they
// never check or hash the whole registry again. Every failure is an invalid-operation error with the
// sentence given below; a registry that fails is not used.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "population/encounters/encounter_registry.h"

namespace vuldo {

// A registry that passed `ValidateRegistry`, with its definitions found by original row index.
class VuldoAcceptedEncounterRegistryV01 {
 public:
  // Checks `registry` against the release's selector digest and keeps it; throws as `ValidateRegistry`.
  static VuldoAcceptedEncounterRegistryV01 Accept(VuldoSourceEncounterRegistryV02 registry,
                                                  std::string_view expected_selector_sha256);

  const VuldoSourceEncounterRegistryV02& Registry() const { return *registry_; }
  // The one definition whose `OriginalRowIndex` is `row_index`; an index outside 0..84 is an argument error
  // naming "rowIndex".
  const VuldoSourceEncounterDefinitionV02& DefinitionAtRow(std::int32_t row_index) const;

 private:
  VuldoAcceptedEncounterRegistryV01() = default;

  std::shared_ptr<const VuldoSourceEncounterRegistryV02> registry_;
  std::array<std::int32_t, VuldoSourceEncounterRegistryV02::RowCount> record_of_row_{};
};

namespace VuldoEncounterActorFactoryV01 {

inline constexpr std::string_view FactoryId = "VULDO_ENCOUNTER_ACTOR_FACTORY_V01";
inline constexpr std::string_view RegistryId = VuldoSourceEncounterRegistryV02::Id;

// In order: the registry id ("Encounter registry identity mismatch."), 85 records ("Accepted BB_MON_03
// encounter denominator must contain 85 rows."), the selector matrix and its declared digest (the codes of
// `VuldoRandEncounterAuthorityV01::ValidateLevelSelectorMatrix`), distinct stable ids and row indexes
// ("Encounter source rows must have unique stable and original identities."), then every row.
void ValidateRegistry(const VuldoSourceEncounterRegistryV02& registry,
                      std::string_view expected_selector_sha256);

// One row: well formed with the accepted authority ("Encounter source row is malformed or lacks accepted
// authority: " + id); a creature row has entity 0..23, level 0 and an actor template ("Creature encounter row
// disagrees with the source selector domain: " + id); a humanoid row has entity 24..41, level 1..255 and the
// class's own selector id ("Humanoid encounter row disagrees with the source class/level domain: " + id);
// any other kind fails with "Encounter selector kind is unsupported: " + kind.
void ValidateDefinition(const VuldoSourceEncounterDefinitionV02& definition);

}  // namespace VuldoEncounterActorFactoryV01
}  // namespace vuldo
