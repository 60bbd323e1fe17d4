// Quest targets in the bound map: the quest actor to defeat, capture or rescue and the captive to set free,
// projected when the player arrives and kept in the map's persistent state until their objective is done,
// and the player's captures and rescues told to the quest flow.
//
// A projected actor or captive is dynamic population: it survives leaving and coming back through its
// blueprint, saved state and corpse container until it is consumed. A committed objective never fires
// again. A failure in the middle of a consumption leaves the steps before it done. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/map_state_store.h"
#include "gameplay/controller/session.h"
#include "quests/quest_requests.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/quests/quest_actor_binding.h"

namespace vuldo {

class QuestProjection {
 public:
  struct Hooks {
    // Paralysis and the like.
    std::function<bool()> PlayerActionsSuppressed;
    // After actors joined or left the population.
    std::function<void()> RefreshActiveActorBindings;
  };

  QuestProjection(Session& session, const std::optional<BoundMap>& map, const MapStateStore& store,
                  Hooks hooks);

  // "QUEST_ACTOR_ACTIVE_MAP_RUNTIME_REQUIRED" without a complete binding. Projecting again keeps one state
  // and one corpse and rewrites the persistent entries.
  VuldoPopulationActorRuntime& ProjectQuestActor(const VuldoQuestActorSpawnRequestV01& request);
  // "QUEST_NPC_ACTIVE_MAP_RUNTIME_REQUIRED" without a complete binding.
  VuldoPopulationInteractionRuntime& ProjectQuestNpc(const VuldoQuestActorSpawnRequestV01& request);
  // A capture or rescue: when the quest flow takes it the actor is consumed.
  bool InteractWithQuestActor(VuldoPopulationActorRuntime& actor, VuldoQuestActorProductBindingV01& binding,
                              bool damage_committed);
  // The actor leaves the map and its persistent state for good.
  void ConsumeQuestActor(std::string_view stable_id);
  // A captive set free: "QUEST_NPC_CANONICAL_PREIMAGE_REQUIRED" when its blueprint is not saved.
  bool InteractWithQuestNpc(VuldoPopulationInteractionRuntime& npc);

 private:
  void Refresh();

  Session& session_;
  const std::optional<BoundMap>& map_;
  const MapStateStore& store_;
  Hooks hooks_;
};

}  // namespace vuldo
