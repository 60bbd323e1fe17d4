/*
 * Turns damage already dealt to a creature into its consequences for character records, quests and
 * progression. Everything is looked up by the stable instance id: the live actor in the bound map,
 * whose node may carry a quest binding, and the character record in the engines. Both quest paths
 * check that the objective is not yet committed before they report anything. A defeat runs key,
 * quest and experience in that order, and only the experience needs the registry, the character
 * and the engines.
 */
#include "gameplay/combat/defeats.h"

#include <optional>
#include <string>

#include "fmt/format.h"
#include "newgame/universal_state.h"
#include "rules/play/universal/progression.h"
#include "rules/rpg/rule_state.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/quests/quest_actor_binding.h"

namespace vuldo {

Defeats::Defeats(Session& session, BoundMap& map, Hooks hooks)
    : session_(session), map_(map), hooks_(std::move(hooks)) {}

VuldoPopulationActorRuntime* Defeats::FindActor(std::string_view stable_instance_id) const {
  for (const auto& handle : map_.Actors)
    if (VuldoPopulationActorRuntime* actor = handle.Get();
        actor != nullptr && actor->StableInstanceId() == stable_instance_id)
      return actor;
  return nullptr;
}

void Defeats::SynchronizePhysicalRecipientHealth(const VuldoActorRuntimeStateV01& target) const {
  if (session_.Engines == nullptr) return;
  auto& records = session_.Engines->ActorRpgStates;
  // Uses find so that an actor without a record stays without one; indexing could add an empty
  // record that other code would take for real.
  const auto found = records.find(target.StableInstanceId);
  if (found == records.end()) return;
  found->second.Health = target.Health;
  found->second.Derived.MaximumHealth = target.MaximumHealth;
}

VuldoQuestActorProductInteractionV01 Defeats::QuestActorInteraction(
    const VuldoPopulationActorRuntime& actor, const VuldoQuestActorProductBindingV01& binding,
    std::string_view map_id, bool defeated, bool damage_committed) {
  VuldoQuestActorProductInteractionV01 interaction;
  interaction.QuestId = binding.QuestId;
  interaction.SemanticActorId = binding.SemanticActorId;
  interaction.RuntimeStableActorId = actor.StableInstanceId();
  interaction.MapId = std::string(map_id);
  interaction.ObjectiveKind = binding.ObjectiveKind;
  interaction.Defeated = defeated;
  interaction.DamageCommitted = damage_committed;
  interaction.OriginalClassId = actor.Simulation.SourceOriginalClassId;
  // An actor without a foundation state leaves both health fields at their defaults.
  if (const auto& state = actor.FoundationState()) {
    interaction.Health = state->Health;
    interaction.MaximumHealth = state->MaximumHealth;
  }
  return interaction;
}

bool Defeats::TryCaptureQuestActorAfterDamage(const VuldoActorRuntimeStateV01& target) {
  VuldoPopulationActorRuntime* actor = FindActor(target.StableInstanceId);
  if (actor == nullptr || !hooks_.InteractWithQuestActor) return false;
  auto* binding = actor->GetNode().GetComponent<VuldoQuestActorProductBindingV01>();
  if (binding == nullptr || binding->ObjectiveCommitted ||
      binding->ObjectiveKind != VuldoGeneratedQuestObjectiveKindV01::CaptureTargetActor)
    return false;
  // Negative class ids belong to creatures, which cannot be captured.
  if (actor->Simulation.SourceOriginalClassId < 0) return false;
  // The half is an integer division and the test is strict: with a maximum of 25 the half is 12,
  // so 11 is low enough and 12 is not.
  if (target.MaximumHealth <= 0 || target.Health >= target.MaximumHealth / 2) return false;
  return hooks_.InteractWithQuestActor(*actor, *binding, true);
}

void Defeats::AwardDefeatExperience(VuldoActorRuntimeStateV01& defeated) {
  if (hooks_.GrantCreatureDefeatKey) hooks_.GrantCreatureDefeatKey(defeated);

  if (VuldoPopulationActorRuntime* actor = FindActor(defeated.StableInstanceId)) {
    auto* binding = actor->GetNode().GetComponent<VuldoQuestActorProductBindingV01>();
    // The handler's answer becomes the flag, so an objective it refuses stays open.
    if (binding != nullptr && !binding->ObjectiveCommitted &&
        binding->ObjectiveKind == VuldoGeneratedQuestObjectiveKindV01::DefeatTargetActor &&
        session_.Quests.QuestActorInteractionHandler)
      binding->ObjectiveCommitted = session_.Quests.QuestActorInteractionHandler(
          QuestActorInteraction(*actor, *binding, map_.MapId, true, false));
  }

  if (session_.Registry == nullptr || session_.Rpg == nullptr || session_.Engines == nullptr) return;
  std::optional<std::string> transaction;
  // These two types can fall more than once, so the defeat's sequence number goes into the
  // transaction id: the second fall of A7 gives A7:ORIGINAL-DEFEAT:2. Others pass no transaction
  // of their own.
  const bool rises_again = defeated.OriginalDynamicActorType == 13 || defeated.OriginalDynamicActorType == 21;
  if (rises_again && defeated.OriginalRegenerationDefeatSequence >= 1)
    transaction = fmt::format("{}:ORIGINAL-DEFEAT:{}", defeated.StableInstanceId,
                              defeated.OriginalRegenerationDefeatSequence);
  const VuldoExperienceAwardResultV02 award = VuldoUniversalProgressionRuntimeV02::AwardActorDefeat(
      *session_.Engines, *session_.Registry, *session_.Rpg, defeated.StableInstanceId,
      defeated.SourceExperienceReward,
      transaction ? std::optional<std::string_view>(*transaction) : std::nullopt);
  // An award that was not committed must leave the count alone, because the messages read a rise
  // in it as a fall.
  if (!award.Committed) return;
  ++RewardedDefeatCount;
  // Only the level reached is named: going from 3 to 5 reports level 5 once.
  RewardStatus = award.DisplayLevelAfter > award.DisplayLevelBefore
                     ? fmt::format(fmt::runtime(GameplayStatus::LevelAdvanced), award.DisplayLevelAfter)
                     : fmt::format(fmt::runtime(GameplayStatus::ExperienceGained), award.ExperienceAwarded);
  session_.Status = RewardStatus;
}

}  // namespace vuldo
