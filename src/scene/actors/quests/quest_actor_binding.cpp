/*
 * Copies a checked spawn request onto the component, refusing one whose objective does not settle
 * an actor.
 */
#include "scene/actors/quests/quest_actor_binding.h"

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {

void VuldoQuestActorProductBindingV01::Bind(const VuldoQuestActorSpawnRequestV01& request) {
  using Kind = VuldoGeneratedQuestObjectiveKindV01;
  const bool settles_an_actor = request.ObjectiveKind == Kind::CaptureTargetActor ||
                                request.ObjectiveKind == Kind::RescueTargetActor ||
                                request.ObjectiveKind == Kind::DefeatTargetActor;
  // The check comes before the first assignment, so a refused request leaves an earlier binding
  // whole instead of mixing two quests.
  RequireOperation(!IsBlank(request.QuestId) && !IsBlank(request.StableActorId) && settles_an_actor,
                   "QUEST_ACTOR_PRODUCT_BINDING_INVALID");
  QuestId = request.QuestId;
  SemanticActorId = request.StableActorId;
  ObjectiveKind = request.ObjectiveKind;
}

}  // namespace vuldo
