/*
 * Carries the player's state between the gameplay runtime's record and the game's other records.
 * Synchronising first brings the game's dungeon record level with the runtime's, then fills the
 * RPG vitals and first-person hands from it. Refreshing goes the other way, from the RPG vitals to
 * the dungeon player.
 */
#include "shell/frame/canonical_player_state.h"

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "gameplay/controller/session.h"
#include "gameplay/magic/spellcasting.h"
#include "newgame/game_state.h"
#include "rules/play/first_person.h"
#include "scene/actors/player/viewmodel.h"
#include "shell/session_interfaces.h"

namespace vuldo {
namespace {

// Recovery still counts as the attack; any state not named here gives Ready.
VuldoFirstPersonActionV01 ActionOf(VuldoWeaponState state) {
  switch (state) {
    case VuldoWeaponState::Sheathed:
      return VuldoFirstPersonActionV01::Sheathed;
    case VuldoWeaponState::Attacking:
    case VuldoWeaponState::Recovery:
      return VuldoFirstPersonActionV01::Attack;
    default:
      return VuldoFirstPersonActionV01::Ready;
  }
}

}  // namespace

void SynchronizeCanonicalPlayerState(VuldoNewGameStateV01& game, const GameplayParts& runtime) {
  // Only Gameplay is tested for null: where it is set and enabled, Record must be set too.
  if (runtime.Gameplay == nullptr || !runtime.Gameplay->Enabled() || !runtime.Record->HasState()) return;
  const VuldoStartingDungeonStateV01& record = runtime.Record->RequireState();
  // The runtime works on the game's own record; one it made afresh becomes the game's.
  if (&record != &game.Dungeon) game.Dungeon = record;
  const VuldoPlayerStateV01& player = game.Dungeon.Player;
  game.Rpg.Health = player.Health;
  game.Rpg.Magicka = player.Magicka;
  game.Rpg.FatigueStored = player.Fatigue;
  VuldoFirstPersonSessionStateV01& hands = game.Universal.FirstPerson;
  hands.EquippedItemDefinitionId = player.EquippedWeaponId;
  if (runtime.Spells->SpellPresentationActive()) {
    // A cast keeps its action while its presentation lasts; a spell in hand is ready.
    hands.Family = VuldoFirstPersonFamilyV01::Spell;
    // Only a cast already under way is kept; an Attack left from the weapon becomes SpellReady.
    if (hands.Action != VuldoFirstPersonActionV01::SpellCast)
      hands.Action = VuldoFirstPersonActionV01::SpellReady;
  } else {
    hands.Family = VuldoFirstPersonEquipmentResolverV01::Resolve(player.EquippedWeaponId);
    hands.Action = ActionOf(player.WeaponState);
  }
  const VuldoFirstPersonViewmodelRuntime* view =
      runtime.WeaponView != nullptr ? runtime.WeaponView->Get() : nullptr;
  hands.Frame = view != nullptr ? view->CurrentFrame : -1;
  game.MirrorWorldTimeToRestCamp();
}

// If a rule raises RPG health from 20 to 35, this puts 35 on the player; otherwise the next
// synchronisation would write 20 back.
void RefreshCanonicalVitalsFromRpg(VuldoNewGameStateV01& game) {
  ProjectCanonicalVitals(game.Rpg, game.Dungeon.Player);
}

}  // namespace vuldo
