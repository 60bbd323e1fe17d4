// How the loot of one container was generated: the table, the generator's states and the items in order.
// The map state keeps one record for each generation and saves it under these member names.
//
// The current generation ids follow the running game session; the origin ids keep where the loot was first
// made, and are set when the map persistence first rebinds a record to a new session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json/fields.h"

namespace vuldo {

struct VuldoGeneratedLootItemProvenanceV02 {
  std::string ItemInstanceId;
  std::string ItemDefinitionId;
  std::int32_t Quantity = 0;
  std::optional<std::int32_t> CurrentCondition;
  std::optional<std::int32_t> MaximumCondition;
  // The quality id of the generated item.
  std::string MaterialOrQualityId;
  std::string MagicEffectId;
  std::optional<std::int32_t> CurrentCharges;
  std::optional<std::int32_t> MaximumCharges;
  // 0-based position in the generated list.
  std::int32_t GeneratedOrdinal = 0;

  bool operator==(const VuldoGeneratedLootItemProvenanceV02&) const = default;
};
VULDO_FIELDS(VuldoGeneratedLootItemProvenanceV02, ItemInstanceId, ItemDefinitionId, Quantity,
             CurrentCondition, MaximumCondition, MaterialOrQualityId, MagicEffectId, CurrentCharges,
             MaximumCharges, GeneratedOrdinal)

struct VuldoLootGenerationProvenanceV02 {
  static constexpr const char* Proven = "SOURCE_PROVEN";
  // Some slot of the generation failed closed.
  static constexpr const char* ProvenBounded = "SOURCE_PROVEN_BOUNDED";

  // The container whose loot was generated.
  std::string SpawnInstanceId;
  std::string GeneratingTableId;
  std::string SourceRecordId;
  std::uint64_t RngPrestate = 0;
  std::uint64_t RngPoststate = 0;
  std::uint64_t RngConsumptionCount = 0;
  // In generation order, one for each of `GeneratedItems`.
  std::vector<std::string> GeneratedItemDefinitionIds;
  std::vector<VuldoGeneratedLootItemProvenanceV02> GeneratedItems;
  std::string AuthorityStatus = Proven;
  // The item runtime's generation ids when the loot was made or last rebound.
  std::int64_t GameSessionGenerationId = 0;
  std::int64_t MapGenerationId = 0;
  std::optional<std::int64_t> OriginGameSessionGenerationId;
  std::optional<std::int64_t> OriginMapGenerationId;

  bool operator==(const VuldoLootGenerationProvenanceV02&) const = default;
};
VULDO_FIELDS(VuldoLootGenerationProvenanceV02, SpawnInstanceId, GeneratingTableId, SourceRecordId,
             RngPrestate, RngPoststate, RngConsumptionCount, GeneratedItemDefinitionIds, GeneratedItems,
             AuthorityStatus, GameSessionGenerationId, MapGenerationId, OriginGameSessionGenerationId,
             OriginMapGenerationId)

}  // namespace vuldo
