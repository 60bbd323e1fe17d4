// The game's programs, `vuldo` and `vuldo-dev`: one command line, one run. `vuldo-dev` sets the development
// flag. A program that measures the game runs it through `RunGameWith`, with hooks into the run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/platform/loop_options.h"

namespace vuldo {

namespace engine {
class Loop;
struct LoopOptions;
}  // namespace engine
class VuldoGameStartShellV01;
class VuldoMapWorldSessionV01;
struct VuldoLaunchOptionsV01;
class VuldoReleaseActivation;

// The run as a hook sees it: the shell, the world and the activated copy are null until the copy has
// activated.
struct GameRunView {
  engine::Loop& Loop;
  VuldoGameStartShellV01* Shell = nullptr;
  VuldoMapWorldSessionV01* World = nullptr;
  const VuldoReleaseActivation* Activation = nullptr;
};

// What a measuring program adds to a run: a change to the loop's options before the loop is made, a call
// once the shell is made (before its first frame, its script commands registered), a call once the loop and
// its script commands are made, and one after each frame that ran.
struct GameRunHooks {
  std::function<void(engine::LoopOptions&)> Configure;
  std::function<void(const GameRunView&)> ShellMade;
  std::function<void(const GameRunView&)> Started;
  std::function<void(const GameRunView&)> Frame;
};

// Plays the developer scene `scene` with the run's options (the copy, its description, the user folder, which
// is the default one when none was given), its settings file and the loop's options, for `vuldo-dev
// --scene`; the game itself has none.
using DevSceneRunner = int (*)(std::string_view scene, const std::string& settings,
                               const VuldoLaunchOptionsV01& options, const engine::LoopOptions& loop);

// What `vuldo-dev` adds to the game: its developer scenes, and its tools over a run, which `Extend` adds to
// the run's hooks given the command line's `--atlas-index` file (empty for the default).
struct DevelopmentTools {
  DevSceneRunner Scenes = nullptr;
  std::function<void(GameRunHooks& hooks, const std::string& atlas_index)> Extend;
};

int RunGame(int argc, char** argv, bool development, const DevelopmentTools* tools = nullptr);

// One run of the game from parsed options; errors escape.
int RunGameWith(const VuldoLaunchOptionsV01& options, const char* program, const GameRunHooks& hooks);

}  // namespace vuldo
