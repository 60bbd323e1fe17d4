// The canonical game and the gameplay runtime kept in step about the player.
//
// The runtime owns the live player: each frame of play its vitals become the character's, and the weapon in
// hand becomes the first-person record that saves carry. A rule that changes the character's vitals must
// hand them back to the runtime at once, or the next synchronisation undoes the change.
#pragma once

namespace vuldo {

struct VuldoNewGameStateV01;
struct GameplayParts;

// Nothing unless the runtime is enabled and holds a record. The game's record becomes the runtime's; the
// RPG health, magicka and stored fatigue take the runtime player's; the first-person record takes the
// equipped weapon, its family and action from the weapon state, and the weapon view's frame (-1 without
// one); the world minutes are mirrored into the rest camp.
void SynchronizeCanonicalPlayerState(VuldoNewGameStateV01& game, const GameplayParts& runtime);

// The runtime player's health, magicka and fatigue, with their maxima, take the character's.
void RefreshCanonicalVitalsFromRpg(VuldoNewGameStateV01& game);

}  // namespace vuldo
