// What happens when the player uses something in the world: a container, an item on the ground, a service
// keeper, a citizen, a quest item, a quest actor, a corpse or a door.
//
// Uses come from the development review ray (`TryInteract`), from the movement adapter's interaction
// routing and from a population object's own use. Commerce, quests and dialogue decide their own outcomes;
// this routes to them, opens containers (making their loot once), searches corpses and moves items out of
// the open container. Every operation reports through the status line and returns whether something
// happened. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/interactions/product_route.h"
#include "gameplay/trade/services.h"
#include "rules/items/loot_generator.h"
#include "rules/items/loot_profiles.h"
#include "scene/actors/actor_runtime.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/quests/quest_actor_binding.h"

namespace vuldo {

// The citizen conversation, as interactions need it.
class CitizenTalk {
 public:
  virtual ~CitizenTalk() = default;
  // The bound world context's city name; none while no citizen dialogue context is bound.
  virtual std::optional<std::string> WorldContextCityName() const = 0;
  // The citizen's generated name.
  virtual std::string ResolveCitizenName(const VuldoPopulationInteractionRuntime& citizen) = 0;
  // Whether a conversation opened.
  virtual bool OpenCitizenDialogue(VuldoPopulationInteractionRuntime& citizen) = 0;
};

class Interactions {
 public:
  static constexpr std::string_view QuestRescueAction = "VULDO_QUEST_RESCUE_NPC_INTERACTION_V01";
  static constexpr std::string_view CorpseSuffix = ":corpse";
  static constexpr float ReviewRayLength = 1.5f;

  struct Hooks {
    // Paralysis and the like.
    std::function<bool()> PlayerActionsSuppressed;
    std::function<CitizenTalk*()> Conversation;
    std::function<bool(VuldoPopulationInteractionRuntime& npc)> InteractWithQuestNpc;
    std::function<bool(VuldoPopulationActorRuntime& actor, VuldoQuestActorProductBindingV01& binding,
                       bool damage_committed)>
        InteractWithQuestActor;
    std::function<bool(VuldoUniversalProductRouteV02& route)> HandleUniversalProductRoute;
    // The player's own body, which a passage needs to take the player.
    std::function<const engine::Collider*()> PlayerBody;
    // After the inventory or equipment changed.
    std::function<void()> SynchronizeProductProjection;
  };

  Interactions(Session& session, const std::optional<BoundMap>& map, const PlayerView& view,
               Services& services, Doors& doors, Hooks hooks);

  // The review ray: the first route, population object or actor on the 1.5-unit eye ray, else a passage or a
  // door.
  bool TryInteract();
  bool HandleInteraction(VuldoPopulationInteractionRuntime& interaction);
  // A quest actor to capture or rescue goes to the quest flow; any other actor is searched as a corpse.
  bool InteractWithActor(VuldoPopulationActorRuntime& actor);
  bool InteractWithCorpse(VuldoPopulationActorRuntime& actor);
  // The search itself, on the actor's rules state: its key, its loot made once, the stacks it carried moved
  // into its corpse container, which becomes the open container.
  bool SearchCorpse(VuldoActorRuntimeStateV01& actor);
  // The key that a slain creature drops, once; a key that does not fit the ring is offered again.
  void GrantCreatureDefeatKey(VuldoActorRuntimeStateV01& actor);
  // Whether a search of the creature's remains, searched or not, would find nothing: no loot is made for
  // them or what was made is gone, they carry nothing and drop no key.
  bool RemainsHoldNothing(const VuldoActorRuntimeStateV01& actor) const;
  const VuldoCreatureLootProfileV01* CreatureLootProfile(std::string_view template_id) const;
  // Appends the provenance of one random loot generation to the record.
  void RecordLootProvenance(const VuldoContainerInstanceV01& container, std::uint64_t prestate,
                            const VuldoLootGenerationResultV01& result);
  // Moves items out of the open container; "NO_ACTIVE_CONTAINER" with none open.
  VuldoItemTransactionResultV01 TransferFromActiveContainer(std::string_view item_instance_id,
                                                            std::int32_t amount);
  void CloseActiveContainer() { session_.ActiveContainerId.clear(); }
  // The open container's instance, or null.
  VuldoContainerInstanceV01* ActiveContainer() const;

 private:
  bool OpenContainer(VuldoPopulationInteractionRuntime& interaction);
  bool PickUp(VuldoPopulationInteractionRuntime& interaction);
  bool Address(VuldoPopulationInteractionRuntime& interaction);
  bool TakeQuestItem(VuldoPopulationInteractionRuntime& interaction);
  bool Suppressed() const { return hooks_.PlayerActionsSuppressed && hooks_.PlayerActionsSuppressed(); }
  void CountLootGeneration();
  // The key that the slain creature would drop now; none when it has none, gave it or the ring is full.
  std::optional<std::int32_t> DefeatKeyToGrant(const VuldoActorRuntimeStateV01& actor) const;
  void Synchronize();

  Session& session_;
  const std::optional<BoundMap>& map_;
  const PlayerView& view_;
  Services& services_;
  Doors& doors_;
  Hooks hooks_;
};

}  // namespace vuldo
