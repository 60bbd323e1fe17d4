// Conditions that creatures carry in their blows: after a creature's hit on the player lands, whether it also
// infects or paralyses. Every draw comes from the player's stream.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ids/guid.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

enum class VuldoCreatureConditionExposureKindV01 : std::uint8_t { None = 0, Disease = 1, Paralysis = 2 };

struct VuldoCreatureConditionExposureResultV01 {
  VuldoCreatureConditionExposureKindV01 Kind = VuldoCreatureConditionExposureKindV01::None;
  // The creature carries a condition.
  bool Eligible = false;
  bool Applied = false;
  std::optional<std::uint8_t> OriginalDiseaseId;
  std::int32_t ConditionRounds = 0;
  std::string ResultCode;

  bool operator==(const VuldoCreatureConditionExposureResultV01&) const = default;
};

namespace VuldoCreatureConditionRuntimeV01 {

struct Profile {
  std::uint8_t RuntimeActorType = 0;
  // Percent.
  std::int32_t ChanceThreshold = 0;
  VuldoCreatureConditionExposureKindV01 Kind = VuldoCreatureConditionExposureKindV01::None;
  std::vector<std::uint8_t> DiseaseIds;
};

// The seven creature types that carry a condition.
const std::vector<Profile>& Profiles();

// After a creature's successful hit on the player. A new condition effect takes its id from `ids`.
VuldoCreatureConditionExposureResultV01 ResolveSuccessfulImpact(std::uint8_t runtime_actor_type,
                                                                VuldoGlobalRpgStateV01& player,
                                                                IdSource& ids);
VuldoCreatureConditionExposureResultV01 Result(VuldoCreatureConditionExposureKindV01 kind, bool eligible,
                                               bool applied, std::optional<std::uint8_t> disease_id,
                                               std::int32_t rounds, std::string_view code);

}  // namespace VuldoCreatureConditionRuntimeV01
}  // namespace vuldo
