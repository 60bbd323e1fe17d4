// The script commands that `vuldo-dev` adds to a run: `raise`, `place`, `clear-status`, the journeys'
// helpers, random play, `music-volume` and the character's commands (`experience`, `gold`, `wound`, `heal`,
// `magicka`, `learn`, `afflict`).
#pragma once

#include <memory>

namespace vuldo {

namespace engine {
class InputScript;
}  // namespace engine
struct GameRun;
class SettingsStore;

// The commands read the run's shell and world when they run, so they may be registered before either is
// made.
void RegisterDevelopmentCommands(engine::InputScript& script, GameRun& game,
                                 const std::shared_ptr<SettingsStore>& store);

}  // namespace vuldo
