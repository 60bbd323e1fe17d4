// The creatures' side of magic: each actor's own character record, which lets the spell rules treat a
// creature as they treat the player, the candidates an area spell may reach, and the write-back of what a
// spell did to those records into the creatures themselves (pain, death, healing, their generator).
//
// A record is made on an actor's first need and kept with the universal engine state, so a creature keeps
// its drained magicka, effects and health across saves. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/session.h"
#include "rules/combat/actor_state.h"
#include "rules/play/universal/progression.h"
#include "rules/rpg/results.h"

namespace vuldo {

class VuldoPopulationActorRuntime;

class ActorMagic {
 public:
  struct Hooks {
    // Whether a damaged quest target was captured (and left the map).
    std::function<bool(VuldoActorRuntimeStateV01&)> TryCaptureQuestActorAfterDamage;
    // Key, quest objective and experience of a defeated creature.
    std::function<void(VuldoActorRuntimeStateV01&)> AwardDefeatExperience;
  };

  ActorMagic(Session& session, const std::optional<BoundMap>& map, Hooks hooks);

  // The actor's character record, made on first need: a humanoid of the live generation profile from its
  // regenerated combat profile, any other actor with encoded 128 for every attribute but its own agility,
  // speed and willpower. Every call refreshes the level of a humanoid and the health and actor type from the
  // rules state. "UNIVERSAL_PRODUCT_STATE_NOT_BOUND" without engines and registry.
  VuldoGlobalRpgStateV01& ActorMagicState(VuldoPopulationActorRuntime& actor);
  // The player first, then every active, living creature of the bound map in roster order. Making a record
  // moves the others: a record reference taken before this call is not used after it.
  // "UNIVERSAL_PRODUCT_STATE_NOT_BOUND" without a character, or with creatures and no engines.
  std::vector<VuldoAreaActorV01> MagicAreaCandidates();
  // What spells did to the creatures' records reaches the creatures: lost health as magical pain, gained
  // health up to the maximum, and the record's generator; a creature that died of it is captured when it is
  // a quest target, else gives its experience.
  void SynchronizeMagicRecipients();
  // "UNIVERSAL_PRODUCT_STATE_NOT_BOUND" without the registry and the character.
  VuldoCharacterAbilityProjectionV02 CurrentCharacterAbilities() const;

  // Ids for the timed effects that casts create.
  IdSource& Ids() { return session_.EffectIds; }

 private:
  Session& session_;
  const std::optional<BoundMap>& map_;
  Hooks hooks_;
};

}  // namespace vuldo
