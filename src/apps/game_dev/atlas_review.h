// The atlas review window of `vuldo-dev`, on the shell of each run, and its script commands:
//
//   atlas-select MAP_ID   selects the map of the loaded index (the index is loaded first when it is not);
//                         fails when the index has no such map
//   atlas-level STEP      steps the chosen level of the selected map by STEP (-1 or 1), wrapping round
//   atlas-load            loads the selected map at the chosen level and arrival as the window's button does;
//                         fails with the shell's answer when the load is refused or fails
//
// F10 opens and closes the window, pausing the game, and a new game closes it.
#pragma once

#include <string>

#include "apps/game/run_game.h"

namespace vuldo {

// Adds the window to the hooks of a run; `atlas_index` is the index file, empty for the default one.
void AddAtlasReview(GameRunHooks& hooks, const std::string& atlas_index);

}  // namespace vuldo
