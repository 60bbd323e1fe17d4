// vuldo-dev: the game with the development flag set, the atlas review window, the attribute trace, and the
// developer scenes.

#include "apps/game/run_game.h"
#include "apps/game_dev/atlas_review.h"
#include "apps/game_dev/attribute_trace.h"
#include "shell/launch_options.h"
#include "tools/dev_scenes.h"

namespace {

int RunDevScene(std::string_view scene, const std::string& settings,
                const vuldo::VuldoLaunchOptionsV01& options, const vuldo::engine::LoopOptions& loop) {
  // The scene's options carry plain strings, so an absent copy or description is passed on as an
  // empty one.
  return vuldo::VuldoDevScenes::Run(
      scene, {.Data = options.Data ? options.Data->string() : std::string(),
              .Description = options.Description ? options.Description->string() : std::string(),
              .UserDir = options.UserDir.string(),
              .Settings = settings,
              .Loop = loop});
}

}  // namespace

int main(int argc, char** argv) {
  const vuldo::DevelopmentTools tools{
      .Scenes = &RunDevScene, .Extend = [](vuldo::GameRunHooks& hooks, const std::string& atlas_index) {
        // The order matters: the review replaces the ShellMade hook, while the trace wraps the one
        // it finds. The other way round, the trace would be lost.
        vuldo::AddAtlasReview(hooks, atlas_index);
        vuldo::AddAttributeTrace(hooks);
      }};
  // `tools` is passed by address and lives until RunGame returns.
  return vuldo::RunGame(argc, argv, true, &tools);
}
