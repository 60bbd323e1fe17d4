// Records of the guard response to a killed citizen: the arrival countdown, the appearance roll, the batch
// plan and the placement around the spot of the crime. Guards are transient: they live while the map stays
// loaded and are never saved.
#pragma once

#include <array>
#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

// The countdown: (0, false) is idle, (n, true) with n = 1..15 is armed.
struct VuldoGuardQueueStateV01 {
  std::uint8_t UpdatesRemaining = 0;
  bool CallbackArmed = false;

  bool operator==(const VuldoGuardQueueStateV01&) const = default;
};

struct VuldoGuardQueueTickV01 {
  VuldoGuardQueueStateV01 State;
  bool InvokeCallback = false;

  bool operator==(const VuldoGuardQueueTickV01&) const = default;
};

struct VuldoGuardAppearanceDecisionV01 {
  std::int32_t Chance = 0;  // percent
  bool Appears = false;

  bool operator==(const VuldoGuardAppearanceDecisionV01&) const = default;
};

struct VuldoGuardBatchPlanV01 {
  std::int32_t GuardType = 0;  // 0..2
  std::int32_t GuardLevel = 0;
  std::int32_t RequestedGuardCount = 0;  // 1..3

  bool operator==(const VuldoGuardBatchPlanV01&) const = default;
};

struct VuldoGuardPlacementResultV01 {
  bool Placed = false;
  std::int32_t CandidateOrdinal = -1;  // 0..8, or -1 when nothing was accepted
  std::int32_t CellX = 0;
  std::int32_t CellY = 0;
  std::int32_t RejectedCandidates = 0;

  bool operator==(const VuldoGuardPlacementResultV01&) const = default;
};

// What the classic game, and so this one, has not around citizens and guards: guards only come and fight.
enum class VuldoOriginalAbsentNpcFeatureV01 : std::int32_t {
  CitizenSchedule = 0,
  CitizenPersistentLifecycleRecord = 1,
  ServiceNpcAttackability = 2,
  Surrender = 3,
  Arrest = 4,
  SubmitResistCancel = 5,
  Fine = 6,
  Jail = 7,
  Confiscation = 8,
  CrimeReputation = 9,
  PersistentWantedState = 10,
  OffenseSeverityStacking = 11,
};
VULDO_ENUM(VuldoOriginalAbsentNpcFeatureV01, CitizenSchedule, CitizenPersistentLifecycleRecord,
           ServiceNpcAttackability, Surrender, Arrest, SubmitResistCancel, Fine, Jail, Confiscation,
           CrimeReputation, PersistentWantedState, OffenseSeverityStacking)

namespace VuldoOriginalAbsentNpcFeaturesV01 {

inline constexpr const char* AuthorityId = "KVD-UNPACKED-EXACT-NEGATIVE-CONSUMER-AUDIT-V01";

// Every absent feature, in the order of its number.
constexpr std::array<VuldoOriginalAbsentNpcFeatureV01, 12> All() {
  std::array<VuldoOriginalAbsentNpcFeatureV01, 12> all{};
  for (std::int32_t i = 0; i < 12; ++i)
    all[static_cast<std::size_t>(i)] = static_cast<VuldoOriginalAbsentNpcFeatureV01>(i);
  return all;
}

}  // namespace VuldoOriginalAbsentNpcFeaturesV01
}  // namespace vuldo
