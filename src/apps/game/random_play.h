// The development build's random play, which hunts for faults by playing the game with random input:
//
//   wander SEED FRAMES   for FRAMES frames presses, holds and releases random keys, clicks and drags the
//                        mouse, turns, and presses the pad's buttons and sticks, in whatever screen or panel
//                        the game shows; now and then it saves the game to slot 8 and loads it back. A
//                        quit that the input asks for returns to the last save instead, and a run that stays
//                        out of play too long is put back there. It fails at the first frame that an error
//                        escaped, that left the player outside the level's cells or with no ground below,
//                        or whose save did not load.
//
// The same seed and the same game give the same input, frame for frame.
#pragma once

#include <functional>
#include <memory>

#include "engine/platform/input_script.h"

namespace vuldo {

namespace engine {
class Loop;
}
class VuldoGameStartShellV01;
class VuldoMapWorldSessionV01;

// Where a quit goes while random play runs: it calls the hook instead of ending the run.
using QuitHook = std::function<void()>;

// `shell` and `world` may be empty when the command is registered; it waits for a game while they are.
void RegisterRandomPlay(engine::InputScript& script, engine::Loop& loop, VuldoGameStartShellV01* const& shell,
                        const std::shared_ptr<VuldoMapWorldSessionV01>& world, QuitHook& quit_hook);

}  // namespace vuldo
