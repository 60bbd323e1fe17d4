// Ties a population object to the quest objective it stands for: the creature or fugitive to capture or
// defeat, or the captive to rescue. The game reads it when the player captures, rescues or defeats the
// object. Main thread only.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "quests/quest_requests.h"

namespace vuldo {

class VuldoQuestActorProductBindingV01 : public engine::Component {
 public:
  std::string QuestId;
  // The request's stable actor id.
  std::string SemanticActorId;
  VuldoGeneratedQuestObjectiveKindV01 ObjectiveKind = VuldoGeneratedQuestObjectiveKindV01::None;
  // The objective was settled; kept across a rebind.
  bool ObjectiveCommitted = false;

  // Invalid operation "QUEST_ACTOR_PRODUCT_BINDING_INVALID" unless the quest and actor ids are not blank and
  // the objective is to capture, rescue or defeat.
  void Bind(const VuldoQuestActorSpawnRequestV01& request);
  // The objective is to capture or rescue the object, which the player then addresses while it lives.
  bool TakenAlive() const {
    return ObjectiveKind == VuldoGeneratedQuestObjectiveKindV01::CaptureTargetActor ||
           ObjectiveKind == VuldoGeneratedQuestObjectiveKindV01::RescueTargetActor;
  }
};

}  // namespace vuldo
