// What the magic, item and character rules report back: the outcome of a cast, a prepared cast, an area cast,
// an item use and the three steps of a level-up.
//
// Each carries an upper-snake code or telemetry text (telemetry.h) and the amounts involved, so that the
// shell, the in-world controller and the developer rooms can present and log an outcome without reaching into
// the rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ids/guid.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/definitions.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

enum class VuldoEffectResolutionV01 : std::int32_t {
  Applied = 0,
  RejectedSilenced = 1,
  RejectedNoMagicka = 2,
  RejectedInvalidTarget = 3,
  RejectedImmune = 4,
  Resisted = 5,
  Reflected = 6,
  Absorbed = 7,
  FailClosedPendingAuthority = 8,
};
VULDO_ENUM(VuldoEffectResolutionV01, Applied, RejectedSilenced, RejectedNoMagicka, RejectedInvalidTarget,
           RejectedImmune, Resisted, Reflected, Absorbed, FailClosedPendingAuthority)

// One cast on one recipient.
struct VuldoCastResultV01 {
  VuldoEffectResolutionV01 Resolution = VuldoEffectResolutionV01::Applied;
  std::int32_t MagickaCost = 0;
  std::int32_t EffectsApplied = 0;
  std::int32_t DirectHealthDelta = 0;
  // The timed effects the cast created.
  std::vector<Guid> ActiveEffectInstances;
  std::string Telemetry;
  // The light radius in classic world units when the cast lit the player's light; else 0.
  std::uint16_t WorldLightRadiusSourceUnits = 0;

  bool operator==(const VuldoCastResultV01&) const = default;
};

// A cast validated and priced, not yet resolved.
struct VuldoPreparedCastV01 {
  bool Prepared = false;
  VuldoEffectResolutionV01 Resolution = VuldoEffectResolutionV01::Applied;
  std::int32_t MagickaCost = 0;
  std::uint8_t SpellId = 0;
  VuldoSpellTargetV01 Target = VuldoSpellTargetV01::Caster;
  std::string Telemetry;
  // Returned when the prepared cast is abandoned.
  std::int32_t RefundableMagickaCost = 0;
  // The spell-point value that absorption on the recipient's side converts.
  std::int32_t IncomingSpellPointValue = 0;

  bool operator==(const VuldoPreparedCastV01&) const = default;
};

// A candidate recipient of an area spell. The state is the actor's own, changed in place by the cast.
struct VuldoAreaActorV01 {
  VuldoGlobalRpgStateV01* State = nullptr;
  // Classic world units.
  std::uint16_t WorldX = 0;
  std::uint16_t WorldY = 0;
  bool IsPlayer = false;
  bool Active = false;
  // The classic actor type.
  std::uint8_t OriginalType = 0;
};

struct VuldoAreaCastResultV01 {
  VuldoEffectResolutionV01 Resolution = VuldoEffectResolutionV01::Applied;
  std::int32_t MagickaCost = 0;
  std::int32_t RecipientsSelected = 0;
  // One per recipient, in selection order.
  std::vector<VuldoCastResultV01> RecipientResults;
  std::string Telemetry;

  bool operator==(const VuldoAreaCastResultV01&) const = default;
};

// The use of a spell-bearing item, a potion or an artifact.
struct VuldoMagicItemUseResultV01 {
  bool Used = false;
  bool ItemRemoved = false;
  std::uint16_t RemainingCondition = 0;
  std::uint16_t RemainingCharges = 0;
  std::optional<VuldoCastResultV01> CastResult;
  std::string Telemetry;

  bool operator==(const VuldoMagicItemUseResultV01&) const = default;
};

struct VuldoPreparedMagicItemUseV01 {
  bool Prepared = false;
  bool ItemRemoved = false;
  std::uint16_t RemainingCondition = 0;
  std::uint16_t RemainingCharges = 0;
  std::optional<VuldoPreparedCastV01> PreparedCast;
  std::string Telemetry;

  bool operator==(const VuldoPreparedMagicItemUseV01&) const = default;
};

struct VuldoLevelUpBeginResultV01 {
  bool Advanced = false;
  bool AllocationRequired = false;
  std::string Code;
  std::int32_t DisplayLevelBefore = 0;
  std::int32_t DisplayLevelAfter = 0;
  std::int32_t LevelsGained = 0;
  std::int32_t AllocationPoints = 0;

  bool operator==(const VuldoLevelUpBeginResultV01&) const = default;
};

struct VuldoLevelUpAdjustmentResultV01 {
  bool Applied = false;
  bool Completed = false;
  std::string Code;
  VuldoAttributeIdV01 AttributeId = VuldoAttributeIdV01::Strength;
  // A percent value.
  std::int32_t DisplayValue = 0;
  std::int32_t RemainingPoints = 0;

  bool operator==(const VuldoLevelUpAdjustmentResultV01&) const = default;
};

struct VuldoLevelUpCommitResultV01 {
  bool Committed = false;
  std::string Code;
  std::int32_t RemainingPoints = 0;

  bool operator==(const VuldoLevelUpCommitResultV01&) const = default;
};

}  // namespace vuldo
