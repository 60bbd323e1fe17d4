// The development attribute trace of `vuldo-dev`: the sink in the user folder, bound to the shell's trace
// points of creation, saving, restoring and level-up. The sink is switched off when the program is compiled,
// so a run binds nothing, and the game captures nothing, until that switch is turned on.
#pragma once

#include "apps/game/run_game.h"

namespace vuldo {

// Binds the sink on the shell of each run, after what the hooks did there already.
void AddAttributeTrace(GameRunHooks& hooks);

}  // namespace vuldo
