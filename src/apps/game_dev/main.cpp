// vuldo-dev: the game with the development flag set, and the developer scenes.

#include "apps/game/run_game.h"
#include "tools/dev_scenes.h"

namespace {

int RunDevScene(std::string_view scene, const std::string& data, const std::string& settings,
                const vuldo::engine::LoopOptions& loop) {
  return vuldo::VuldoDevScenes::Run(scene, {.Data = data, .Settings = settings, .Loop = loop});
}

}  // namespace

int main(int argc, char** argv) { return vuldo::RunGame(argc, argv, true, &RunDevScene); }
