// How a population source record looks: the frames of one classic sprite file (or flat) by file direction,
// and, for a humanoid, which component files make up its walk, attack, overlays and corpse.
//
// Bindings are made once by the map's asset catalog and shared by every object that shows them; an object
// that animates sets frames only on its own copy of `BaseMaterial`.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace vuldo {

using VuldoSpriteFrames = std::vector<std::shared_ptr<engine::Texture>>;

struct VuldoPopulationVisualBindingV01 {
  static constexpr std::string_view DirectionalActor = "DIRECTIONAL_ACTOR";
  static constexpr std::string_view StaticSourceActor = "STATIC_SOURCE_ACTOR";
  static constexpr std::string_view SingleSourceFlat = "SINGLE_SOURCE_FLAT";
  static constexpr std::string_view SourceQuestItem = "SOURCE_QUEST_ITEM";
  static constexpr std::string_view FixedSourceNpc = "FIXED_SOURCE_NPC";
  static constexpr std::string_view HumanoidSourceComponent = "HUMANOID_SOURCE_COMPONENT";
  static constexpr std::string_view GeneratedCitizenDirectionalCfa = "GENERATED_CITIZEN_DIRECTIONAL_CFA";
  static constexpr std::string_view GeneratedGuard = "GENERATED_GUARD";

  static constexpr std::string_view SourceStateBound = "SOURCE_STATE_BOUND";
  static constexpr std::string_view StaticFrameZero = "STATIC_FRAME_ZERO";
  static constexpr std::string_view StaticFrameZeroUntilRuntimeState =
      "STATIC_FRAME_ZERO_UNTIL_EXACT_RUNTIME_STATE_MAPPING";

  // Unique within a catalog (ordinal).
  std::string StableVisualId;
  // The start of the source record ids that this binding serves, ignoring case.
  std::string SourcePrefix;
  // The classic file the frames come from.
  std::string SourceAssetId;
  std::string PresentationKind = std::string(DirectionalActor);
  std::string FramePlayback = std::string(SourceStateBound);
  std::shared_ptr<engine::Material> BaseMaterial;
  VuldoSpriteFrames Direction1;
  VuldoSpriteFrames Direction2;
  VuldoSpriteFrames Direction3;
  VuldoSpriteFrames Direction4;
  VuldoSpriteFrames Direction5;
  VuldoSpriteFrames Direction6;
  float WorldScale = 1;
  std::string Pivot = "BOTTOM_CENTER";
  std::string Transparency = "INDEX_0_BINARY_CUTOUT";
  std::string Lighting = "DISTANCE_LIT_CUTOUT";

  // The frames of file direction 2..6; any other number gives direction 1.
  const VuldoSpriteFrames& Direction(std::int32_t file_direction) const;
  VuldoSpriteFrames& Direction(std::int32_t file_direction);
  // The first frame of direction 1, or null.
  std::shared_ptr<engine::Texture> InitialFrame() const;
};

using VuldoPopulationVisual = std::shared_ptr<const VuldoPopulationVisualBindingV01>;

// One humanoid component file with its placement in the classic frame space.
struct VuldoHumanoidPresentationComponentBindingV01 {
  VuldoPopulationVisual Visual;
  std::int32_t SourceXOffset = 0;
  std::int32_t SourceYOffset = 0;
};

// Everything that draws one humanoid: five walk directions, the attack body with its optional weapon and
// shield overlays, and the corpse.
struct VuldoHumanoidPresentationRuntimeBindingV01 {
  std::string ResolverId;
  std::string SourceAttackAction;  // the attack action's name in upper case: "ATTACK", "BOW", ...
  std::string AuthorityStatus;
  std::vector<VuldoHumanoidPresentationComponentBindingV01> WalkDirections;
  VuldoHumanoidPresentationComponentBindingV01 AttackBody;
  std::optional<VuldoHumanoidPresentationComponentBindingV01> AttackWeaponOverlay;
  std::optional<VuldoHumanoidPresentationComponentBindingV01> ShieldOverlay;
  VuldoPopulationVisual DeathBody;

  // The first walk direction; "Humanoid presentation requires five walking directions." unless there are
  // exactly five.
  const VuldoHumanoidPresentationComponentBindingV01& Anchor() const;
};

}  // namespace vuldo
