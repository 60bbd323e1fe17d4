// The rules bench of the magic and rules proving ground: a caster and a target made from the rules registry,
// and the operations that a developer drives by keys: cycle race, class and spell, cast, give the target a
// defence, prove a race's immunity to paralysis, equip shields, set an item's condition and magic quality,
// use a direct magic item, register artifacts, build a custom spell through its 85-byte record, and save and
// reload the caster's rule state.
//
// Free of the engine: the proving ground's stage (proving_ground.h) shows what it does. Operations that need
// the registry, the caster or the target do nothing (and return none) without it; errors of the rules and of
// file access pass through and leave the fields not yet set unchanged. The counters only grow.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ids/guid.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/results.h"
#include "rules/rpg/rule_state.h"

namespace vuldo {

class VuldoProvingGroundRulesBench {
 public:
  static constexpr std::string_view ReviewSaveName = "vuldo-global-rpg-review-save-v01.json";
  // The review custom spell's name.
  static constexpr std::string_view ReviewCustomSpellName = "REVIEW EMBER";
  static constexpr std::string_view ReadyStatus = "READY \u2014 WASD MOVE \u2022 RIGHT MOUSE OR ARROWS LOOK";
  // Percent of a maximum of 100, by `ConditionBandIndex`.
  static constexpr std::int32_t ConditionTable[8] = {0, 3, 10, 30, 50, 70, 85, 100};
  static constexpr std::uint8_t SpellResistanceEffect = 24;
  static constexpr std::uint8_t AbsorptionEffect = 22;
  static constexpr std::uint8_t ReflectionEffect = 23;
  static constexpr std::int32_t TargetClassId = 16;
  static constexpr std::int32_t ParalysisSpellId = 42;
  static constexpr std::int32_t ParalysisImmuneRaceId = 4;

  // What a cast did, for the stage's effect.
  struct CastOutcome {
    VuldoCastResultV01 Result;
    VuldoSpellDefinitionV01 Spell;
    bool SelfCast = false;
  };

  // The review save lives in `temporary_folder`.
  explicit VuldoProvingGroundRulesBench(std::filesystem::path temporary_folder);

  std::int32_t RaceId = 0;
  std::int32_t ClassId = 0;
  std::int32_t SpellId = 61;
  std::uint32_t Seed = 424242;
  bool WeaponEquipped = false;
  bool Widescreen = false;
  std::int32_t ShieldTypeIndex = 0;
  std::string Status = "INITIALIZING";
  std::string LastCast = "NONE";
  std::string LastSaveHash = "NONE";
  std::int32_t CastCount = 0;
  std::int32_t SaveCount = 0;
  std::int32_t LoadCount = 0;
  std::int32_t ResetCount = 0;
  std::int32_t CustomSpellCount = 0;
  std::int32_t ConditionBandIndex = 7;
  std::int32_t QualityId = 0;
  std::int32_t ArtifactIndex = 0;

  bool RegistryLoaded() const { return registry_.has_value(); }
  const VuldoGlobalRpgRegistryV01* Registry() const { return registry_ ? &*registry_ : nullptr; }
  VuldoGlobalRpgStateV01* Caster() { return caster_ ? &*caster_ : nullptr; }
  VuldoGlobalRpgStateV01* Target() { return target_ ? &*target_ : nullptr; }
  const std::filesystem::path& ReviewSavePath() const { return review_save_path_; }

  void SetRegistry(VuldoGlobalRpgRegistryV01 registry) { registry_ = std::move(registry); }

  void ResetState();
  void NextRace();
  void NextClass();
  void NextSpell();
  std::optional<CastOutcome> CastSelectedSpell();
  void ApplyDefenseCase(std::uint8_t effect_id);
  void ClearDefenseCases();
  std::optional<CastOutcome> ShowConditionImmunity();
  void CycleShield();
  void CycleCondition();
  void NextQuality();
  std::optional<VuldoMagicItemUseResultV01> UseDirectMagicItem();
  void NextArtifact();
  void CreateReviewCustomSpell();
  void SaveReviewState();
  void LoadReviewState();
  void ToggleWeapon();
  void ToggleWidescreen();
  // One tick of timed effects for the caster and the target, each only while it has any.
  void AdvanceEffects();

  // The lines of the overlay's lower panel; empty without registry, caster and target.
  std::vector<std::string> DescribeState() const;

 private:
  VuldoGlobalRpgStateV01 NewTarget(std::int32_t race_id) const;
  VuldoRpgItemStateV01* FirstItemWithoutShield();

  std::filesystem::path review_save_path_;
  std::optional<VuldoGlobalRpgRegistryV01> registry_;
  std::optional<VuldoGlobalRpgStateV01> caster_;
  std::optional<VuldoGlobalRpgStateV01> target_;
  SeededIdSource ids_{424242};
};

}  // namespace vuldo
