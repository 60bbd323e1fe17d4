// The collaborators that live with one bound map: the defeats of its creatures, what the player's strikes
// do to its doors, chests and people, the player's combat on it, its creature slots and encounters, what a
// rest may meet there, and its street. A bind makes them together and an unbind or a reset drops them
// together; each holds the bound map it was made with. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/handle.h"
#include "gameplay/actors/encounters.h"
#include "gameplay/actors/navigation.h"
#include "gameplay/combat/defeats.h"
#include "gameplay/combat/player_combat.h"
#include "gameplay/combat/strike_consequences.h"
#include "gameplay/combat/weapon_wear.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/map_state_store.h"
#include "gameplay/controller/player_view.h"
#include "gameplay/controller/session.h"
#include "gameplay/interactions/doors.h"
#include "gameplay/people/street.h"
#include "rules/combat/player_attack.h"

namespace vuldo {

class VuldoFirstPersonViewmodelRuntime;
class VuldoSpellVfxRuntime;

class MapPlay {
 public:
  struct Hooks {
    // Rebuilds the roster and binds new actors to the game, after actors were made or removed.
    std::function<void()> RefreshActors;
    // Hands the player the door key that a dead creature carries, once.
    std::function<void(VuldoActorRuntimeStateV01&)> GrantCreatureDefeatKey;
    // A capture or rescue told to the quest flow; true when it took the actor.
    std::function<bool(VuldoPopulationActorRuntime&, VuldoQuestActorProductBindingV01&,
                       bool damage_committed)>
        InteractWithQuestActor;
    // The node of the player's body; null without a camera.
    std::function<engine::Node*()> PlayerCollisionRoot;
    // Where the player's body stands: the body above the camera, else the camera's parent, else the camera,
    // else the controller's own node.
    std::function<engine::Vec3()> PlayerBodyPosition;
    // The map family whose guards answer a noticed theft; empty takes the bound package's own.
    std::function<std::string()> TheftGuardFamily;
    // After the player's gold changed.
    std::function<void()> SynchronizeProductProjection;
    // Ends a talk with a street citizen.
    std::function<void()> CloseCitizenDialogue;
    // The release's digest of the encounter selector matrix; empty takes the registry's own.
    std::string ExpectedSelectorSha256;
  };

  // Everything given must outlive this.
  MapPlay(Session& session, BoundMap& map, Navigation& navigation, const PlayerView& view,
          const MapStateStore& store, Doors& doors, WeaponWear& wear, VuldoPlayerAttackRuntimeV01& attack,
          const engine::Handle<VuldoFirstPersonViewmodelRuntime>& viewmodel,
          const engine::Handle<VuldoSpellVfxRuntime>& vfx, Hooks hooks);
  MapPlay(const MapPlay&) = delete;
  MapPlay& operator=(const MapPlay&) = delete;

  Defeats& GetDefeats() { return defeats_; }
  StrikeConsequences& GetStrikes() { return strikes_; }
  PlayerCombat& GetCombat() { return combat_; }
  Encounters& GetEncounters() { return encounters_; }
  EncounterRestSource& GetRestEncounters() { return rest_encounters_; }
  Street& GetStreet() { return street_; }

 private:
  Hooks hooks_;
  // In the order of need; the later ones are dropped first.
  Defeats defeats_;
  StrikeConsequences strikes_;
  PlayerCombat combat_;
  Encounters encounters_;
  EncounterRestSource rest_encounters_;
  Street street_;
};

}  // namespace vuldo
