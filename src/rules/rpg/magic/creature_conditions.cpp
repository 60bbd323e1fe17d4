/*
 * Turns a creature type into a profile and runs the hit through a chain of gates, ending in a new
 * paralysis or disease effect on the player or in a result code naming the gate that stopped it.
 * The gates are the profile's chance, permanent immunity, running poison resistance and a save
 * against the poison chance. The draws for chance, save and condition come from one stream in that
 * order, and a refusal leaves the later ones untaken, so moving a gate changes the rolls that
 * follow.
 */
#include "rules/rpg/magic/creature_conditions.h"

#include <algorithm>

#include "rules/rpg/character_stream.h"
#include "rules/rpg/magic/conditions.h"
#include "rules/rpg/magic/effect_support.h"

namespace vuldo::VuldoCreatureConditionRuntimeV01 {
namespace {

using Kind = VuldoCreatureConditionExposureKindV01;
namespace condition = VuldoConditionIdentityV01;

// Index of poison in `ElementalFullDamageChance`; paralysis and disease alike are saved against
// it.
constexpr std::size_t kPoisonElement = 2;

}  // namespace

const std::vector<Profile>& Profiles() {
  static const std::vector<Profile> profiles = {
      {0, 5, Kind::Disease, {11, 13, 14, 15, 16, 18, 19, 21}},
      {2, 10, Kind::Paralysis, {}},
      {8, 15, Kind::Paralysis, {}},
      {9, 10, Kind::Disease, {11, 12, 13, 14, 15, 18, 19, 21, 23}},
      {11, 10, Kind::None, {}},
      {12, 10, Kind::Disease, {11, 12, 13, 14, 15, 16, 18, 19}},
      {21, 5, Kind::Disease, {20, 22}},
  };
  return profiles;
}

VuldoCreatureConditionExposureResultV01 Result(VuldoCreatureConditionExposureKindV01 kind, bool eligible,
                                               bool applied, std::optional<std::uint8_t> disease_id,
                                               std::int32_t rounds, std::string_view code) {
  return {kind, eligible, applied, disease_id, rounds, std::string(code)};
}

VuldoCreatureConditionExposureResultV01 ResolveSuccessfulImpact(std::uint8_t runtime_actor_type,
                                                                VuldoGlobalRpgStateV01& player,
                                                                IdSource& ids) {
  const auto& profiles = Profiles();
  const auto profile = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& p) {
    return p.RuntimeActorType == runtime_actor_type;
  });
  // Leaves before the stream is opened, so a type without a profile takes no draw.
  if (profile == profiles.end())
    return Result(Kind::None, false, false, std::nullopt, 0, "CREATURE_HAS_NO_CONDITION_VECTOR");

  CharacterStream stream(player);
  VuldoRpgRngV01& rng = stream.Rng();
  const auto refused = [&](std::string_view code) {
    return Result(profile->Kind, true, false, std::nullopt, 0, code);
  };
  // A roll equal to the threshold passes: with 5, rolls 0 to 5 go on and 6 is refused. Type 11
  // takes this draw too, although its profile holds no condition.
  if (rng.NextBelow(100) > profile->ChanceThreshold) return refused("SOURCE_FIRST_CHANCE_FAILED");
  if (profile->Kind == Kind::None) return refused("SOURCE_SELECTOR_HAS_NO_CONDITION");
  const std::uint8_t subtype = profile->Kind == Kind::Disease ? condition::Disease : condition::Paralysis;
  if (player.PermanentConditionImmunities.contains(subtype)) return refused("PERMANENT_CONDITION_IMMUNITY");
  const bool resisting =
      std::any_of(player.ActiveEffects.begin(), player.ActiveEffects.end(), [](const auto& e) {
        return e.EffectId == 10 && e.ElementId == VuldoMagicRuntimeV01::PoisonResistanceSubtype &&
               e.RemainingTicks > 0;
      });
  if (resisting) return refused("ACTIVE_POISON_RESISTANCE");
  const std::int32_t save = rng.NextBelow(100);
  const auto& chances = player.ElementalFullDamageChance;
  // A table too short to hold the poison entry gives 0, and then the save always prevents the
  // condition. With 30, rolls 0 to 29 let it through.
  const std::int32_t chance = chances.size() > kPoisonElement ? chances[kPoisonElement] : 0;
  if (save >= chance) return refused("SOURCE_POISON_SAVE_PREVENTED");

  if (profile->Kind == Kind::Paralysis) {
    // Drawn even when the player is already paralysed; that effect keeps its own count while the
    // result reports this one. The added 1 turns a draw of 0 into one round.
    const std::int32_t rounds = rng.NextOriginalRangeExclusive(0, 7) + 1;
    const bool paralysed =
        std::any_of(player.ActiveEffects.begin(), player.ActiveEffects.end(),
                    [](const auto& e) { return condition::Matches(e, condition::Paralysis); });
    if (!paralysed) {
      VuldoActiveSpellEffectV01 effect;
      effect.InstanceId = ids.NewId();
      effect.EffectId = 0;
      effect.ResourceSubtype = condition::Paralysis;
      effect.ElementId = condition::Paralysis;
      effect.RemainingTicks = rounds;
      effect.ConditionRoundsRemaining = rounds;
      effect.SourceKind = condition::Names[condition::Paralysis];
      player.ActiveEffects.push_back(std::move(effect));
    }
    return Result(Kind::Paralysis, true, true, std::nullopt, rounds, "SOURCE_PARALYSIS_APPLIED");
  }
  // A Disease profile needs at least one id, since the size of its list bounds both the draw and
  // the index.
  const auto disease = profile->DiseaseIds[static_cast<std::size_t>(
      rng.NextBelow(static_cast<std::int32_t>(profile->DiseaseIds.size())))];
  const bool applied = TryApplyOriginalDisease(player, disease, rng, ids);
  return Result(Kind::Disease, true, applied, disease, 0,
                applied ? "SOURCE_DISEASE_APPLIED" : "SOURCE_DISEASE_ALREADY_ACTIVE");
}

}  // namespace vuldo::VuldoCreatureConditionRuntimeV01
