// The graybox scene played: `vuldo-dev --scene graybox --data DIR [--settings FILE]` builds the prototype in
// the loop's scene, then plays it with the test player, and takes `--script` and `--headless` as the game
// does.
//
// Script commands, besides the loop's own:
//   build, clear                 the builder's two commands: build again, or remove what was built;
//   place X Z YAW PITCH          stands the player at (X, Z) on the floor, facing YAW degrees, looking PITCH
//   down; dump FILE                    writes the scene as `vuldo-tools graybox build` prints it, with the
//   player; respawn [REASON]             `RespawnAtCheckpoint`; load-checkpoint [REASON]
//   `LoadLastCheckpoint`; class-profile ID             `ApplyPlayerClassProfile`; preview-attack MODE logs
//   `PreviewAttackDamage` of the mode; cast-at ID                   `CastProofSpellAtCombatEntity` at the
//   combat entity of that id; approach-pressure-off ID     switches that enemy's `EnableApproachPressure`
//   off; archetype ID NAME            `ApplyBehaviorArchetype` on that enemy.
// A command that names no such enemy, or runs before the scene has a player, fails the script.
#pragma once

#include "tools/dev_scenes.h"

namespace vuldo::VuldoGrayboxPlay {

int Run(const VuldoDevSceneOptions& options);

}  // namespace vuldo::VuldoGrayboxPlay
