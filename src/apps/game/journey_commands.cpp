/*
 * Registers the journey commands on the input script: walk, face and goto are handled here, while
 * the gate, fight, talk and places families register their own. A command that needs more frames
 * returns CallAgain and keeps its progress in state its handler shares, so the next call carries
 * on from there. The handlers refer to the caller's input and world pointer, so both must outlive
 * them.
 */
#include "apps/game/journey_commands.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "apps/game/journey_families.h"
#include "apps/game/journey_walker.h"
#include "base/error.h"
#include "base/text/strings.h"
#include "gameplay/controller/player_view.h"
#include "shell/map_world_session.h"
#include "shell/world/atlas_review.h"

namespace vuldo {

using engine::ScriptCommandResult;
using journey::Integers;
using journey::RequirePlay;
using journey::TurnByKeys;
using journey::Turner;
using journey::Walker;

void RegisterJourneyCommands(engine::InputScript& script, engine::ScriptedInput& input,
                             const std::shared_ptr<VuldoMapWorldSessionV01>& world,
                             JourneyControls controls) {
  // Reads the settings on each call, so a change of profile counts even in the middle of a turn;
  // with no settings function the answer is false.
  const TurnByKeys by_keys = [settings = controls.Settings] {
    return settings && settings().ControlProfile == VuldoControlProfileV01::ClassicVuldo;
  };
  // One walker serves `walk`, the gates and the fight alike.
  auto walker = std::make_shared<Walker>(input, world, by_keys, controls.Panel);
  script.Register("walk", [walker](std::string_view rest) { return walker->Step(rest); });
  journey::RegisterGateCommands(script, input, world, walker, by_keys);
  journey::RegisterFightCommand(script, input, world, by_keys, walker, controls);
  journey::RegisterTalkCommand(script, input, world, by_keys);
  journey::RegisterPlacesCommand(script, world);

  struct Facing {
    Turner Turn;
    int Frames = 0;
  };
  auto facing = std::make_shared<std::optional<Facing>>();
  script.Register("face", [&input, &world, facing, by_keys](std::string_view rest) {
    const std::int32_t target = Integers(rest, 1, "face HEADING")[0];
    RequireData(target >= 0 && target < 512, "SCRIPT_USAGE:face HEADING (0 to 511)");
    const std::int32_t heading = RequirePlay(world).View->CameraHeading();
    if (!*facing) facing->emplace();
    Facing& face = **facing;
    const bool done = face.Turn.Toward(input, by_keys(), heading, target, 1);
    // The 241st unfinished frame fails. The turn is released and dropped before the throw, or the
    // next `face` would start with a spent count.
    if (!done && ++face.Frames > 240) {
      face.Turn.Release(input);
      facing->reset();
      RequireOperation(false, "SCRIPT_FACE_TIMED_OUT:{} at {}", target, heading);
    }
    if (!done) return ScriptCommandResult::CallAgain;
    facing->reset();
    return ScriptCommandResult::Done;
  });

  script.Register("goto", [&world](std::string_view rest) {
    const std::string_view map_id = Trim(rest);
    RequireData(!map_id.empty() && map_id.find(' ') == std::string_view::npos, "SCRIPT_USAGE:goto MAP_ID");
    // No world and a world without a review fail with the same error.
    IAtlasReview* review = world ? world->AtlasReview() : nullptr;
    RequireOperation(review != nullptr, "SCRIPT_JOURNEY_GAME_REQUIRED");
    std::string result;
    RequireOperation(review->TryArriveAtMap(map_id, result), "SCRIPT_GOTO_FAILED:{}", result);
    return ScriptCommandResult::Done;
  });
}

}  // namespace vuldo
