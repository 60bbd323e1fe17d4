// Creature templates, humanoid class records and humanoid sprite component headers, as read from the
// player's classic executable and CFA files.
//
// Every record is set once, when decoded, and never changed. Creature numbers: `OriginalClassTypeId` is the
// creature index + 1 (1..24); `OriginalEncounterEntityId` of a humanoid class is its class id + 24.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vuldo {

struct VuldoSourceIntegerRangeV01 {
  std::int32_t Minimum = 0;
  std::int32_t Maximum = 0;

  bool operator==(const VuldoSourceIntegerRangeV01&) const = default;
};

// One actor template: a creature, or the template of a humanoid class.
struct VuldoSourceActorTemplateRecordV01 {
  std::string StableId;   // "VULDO-ACTOR-" + slug + "-V01" or "VULDO-HUMANOID-CLASS-nnn-V01"
  std::string ActorKind;  // "CREATURE" or "HUMANOID_CLASS"
  std::string DisplayName;
  std::string AnimationFamilyId;
  std::string OriginalAnimationResourceIdentity;
  std::string SourceFlatAssetId;
  float WorldScale = 1.0f;
  std::optional<std::int32_t> OriginalClassTypeId;
  std::optional<std::int32_t> OriginalClassId;
  std::optional<std::int32_t> OriginalClassCode;
  std::optional<std::int32_t> OriginalEncounterEntityId;
  // A creature's raw willpower from the classic table; absent for a humanoid.
  std::optional<std::uint8_t> SourceWillpowerRaw;
  // The three humanoid profile names; absent for a creature.
  std::optional<std::string> PresentationResolverId;
  std::optional<std::string> PresentationComponentRegistryId;
  std::optional<std::string> CombatGenerationProfileId;
  VuldoSourceIntegerRangeV01 HitPoints;
  VuldoSourceIntegerRangeV01 Damage;

  bool operator==(const VuldoSourceActorTemplateRecordV01&) const = default;
};

struct VuldoSourceHumanoidClassRecordV01 {
  std::string StableId;
  std::int32_t OriginalClassId = 0;  // 0..17
  std::int32_t FullClassCode = 0;    // the class code byte
  std::int32_t HitDieTableByte = 0;
  std::string CombatGenerationProfileId;
  std::string AuthorityStatus;

  bool operator==(const VuldoSourceHumanoidClassRecordV01&) const = default;
};

// The header of one humanoid CFA sprite component.
struct VuldoSourceHumanoidComponentRecordV01 {
  std::string StableId;        // "VULDO-POPULATION-CFA-" + file name without extension + "-V01"
  std::string SourceAssetId;   // the file name, upper case
  std::string ComponentGroup;  // "HUMANOID_BODY_WALK", "HUMANOID_BODY_ACTION" or "HUMANOID_WEAPON_OVERLAY"
  std::int32_t SourceXOffset = 0;
  std::int32_t SourceYOffset = 0;

  bool operator==(const VuldoSourceHumanoidComponentRecordV01&) const = default;
};

}  // namespace vuldo
