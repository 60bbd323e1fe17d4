// The journey commands' families, each registered by its own file: the gates, the fight, the talk and the
// places list. The walker they share is made once, by the `walk` command's registration.
#pragma once

#include <memory>

#include "apps/game/journey_commands.h"
#include "apps/game/journey_steering.h"

namespace vuldo::journey {

class Walker;

// `gate` and `enter`.
void RegisterGateCommands(engine::InputScript& script, engine::ScriptedInput& input,
                          const std::shared_ptr<VuldoMapWorldSessionV01>& world,
                          std::shared_ptr<Walker> walker, TurnByKeys by_keys);
// `fight`.
void RegisterFightCommand(engine::InputScript& script, engine::ScriptedInput& input,
                          const std::shared_ptr<VuldoMapWorldSessionV01>& world, TurnByKeys by_keys,
                          std::shared_ptr<Walker> walker, JourneyControls controls);
// `talk`.
void RegisterTalkCommand(engine::InputScript& script, engine::ScriptedInput& input,
                         const std::shared_ptr<VuldoMapWorldSessionV01>& world, TurnByKeys by_keys);
// `places`.
void RegisterPlacesCommand(engine::InputScript& script,
                           const std::shared_ptr<VuldoMapWorldSessionV01>& world);

}  // namespace vuldo::journey
