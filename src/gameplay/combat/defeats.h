// What a creature's defeat gives the player: the door key it carried, the quest objective it stood for, and
// its experience, once per defeat. And the health that a blow left a creature with, copied into the
// creature's character record for the magic that reads it.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "gameplay/quests/quest_interactions.h"
#include "rules/combat/actor_state.h"

namespace vuldo {

class VuldoQuestActorProductBindingV01;

class Defeats {
 public:
  struct Hooks {
    // Hands the player the door key that a dead creature carries, once.
    std::function<void(VuldoActorRuntimeStateV01&)> GrantCreatureDefeatKey;
    // A capture or rescue told to the quest flow; true when it took the actor.
    std::function<bool(VuldoPopulationActorRuntime&, VuldoQuestActorProductBindingV01&,
                       bool damage_committed)>
        InteractWithQuestActor;
  };

  Defeats(Session& session, BoundMap& map, Hooks hooks);

  // The creature's character record, when it has one, takes its health and maximum health.
  void SynchronizePhysicalRecipientHealth(const VuldoActorRuntimeStateV01& target) const;
  // The key, the quest's defeat objective, and the experience: "LEVEL ADVANCED — LEVEL {0}" when the level
  // rose, else "EXPERIENCE GAINED — {0}". A creature that rises again earns it once per defeat.
  void AwardDefeatExperience(VuldoActorRuntimeStateV01& defeated);
  // The defeats that earned experience so far. The status of the blow that felled a creature gives way to
  // the experience's in the same frame, so the player's messages watch this count to tell the fall.
  std::int64_t RewardedDefeatCount = 0;
  // The status that the last of them set. A spell's impact replaces it in the same frame, so the player's
  // messages tell the experience from here.
  std::string RewardStatus;
  // A humanoid quest target to capture that a blow or a spell left below half its maximum health is
  // captured: true when the quest flow took it.
  bool TryCaptureQuestActorAfterDamage(const VuldoActorRuntimeStateV01& target);

  // What the quest flow is told of a quest actor.
  static VuldoQuestActorProductInteractionV01 QuestActorInteraction(
      const VuldoPopulationActorRuntime& actor, const VuldoQuestActorProductBindingV01& binding,
      std::string_view map_id, bool defeated, bool damage_committed);

 private:
  VuldoPopulationActorRuntime* FindActor(std::string_view stable_instance_id) const;

  Session& session_;
  BoundMap& map_;
  Hooks hooks_;
};

}  // namespace vuldo
