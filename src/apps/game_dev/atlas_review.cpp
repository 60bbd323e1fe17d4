/*
 * Puts the atlas review window on the shell of each run and lets an input script drive the same
 * controller that the window shows. The hook makes the window, gives its controller the index
 * file, binds it to the world session and the activated copy's map provider, and then registers
 * the script commands if the run has a script. Each command either finishes at once or throws, so
 * a script does not wait on one.
 */
#include "apps/game_dev/atlas_review.h"

#include <optional>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "engine/platform/input_script.h"
#include "engine/platform/loop.h"
#include "engine/scene/node.h"
#include "release/activation.h"
#include "shell/game_start_shell.h"
#include "shell/map_world_session.h"
#include "tools/world_graph/atlas_review_window.h"

namespace vuldo {
namespace {

using engine::ScriptCommandResult;

// The handlers keep `atlas` by reference, so the controller must live for as long as the script
// can call them.
void RegisterCommands(engine::InputScript& script, VuldoAtlasReviewControllerV01& atlas) {
  script.Register("atlas-select", [&atlas](std::string_view rest) {
    const std::string_view map_id = Trim(rest);
    RequireData(!map_id.empty() && map_id.find(' ') == std::string_view::npos,
                "SCRIPT_USAGE:atlas-select MAP_ID");
    RequireOperation(atlas.SelectMap(map_id), "SCRIPT_ATLAS_SELECT_FAILED:{}", atlas.LastStatus());
    return ScriptCommandResult::Done;
  });
  script.Register("atlas-level", [&atlas](std::string_view rest) {
    const std::optional<std::int32_t> step = TryParseInteger<std::int32_t>(Trim(rest));
    RequireData(step && (*step == 1 || *step == -1), "SCRIPT_USAGE:atlas-level STEP (-1 or 1)");
    // ChangeLevel gives back nothing that is checked here, so a missing selection has to be caught
    // before the call.
    RequireOperation(atlas.SelectedProduct() != nullptr, "SCRIPT_ATLAS_SELECTION_REQUIRED");
    atlas.ChangeLevel(*step);
    return ScriptCommandResult::Done;
  });
  script.Register("atlas-load", [&atlas](std::string_view rest) {
    RequireData(Trim(rest).empty(), "SCRIPT_USAGE:atlas-load");
    RequireOperation(atlas.LoadSelectedMap(), "SCRIPT_ATLAS_LOAD_FAILED:{}", atlas.LastStatus());
    return ScriptCommandResult::Done;
  });
}

}  // namespace

void AddAtlasReview(GameRunHooks& hooks, const std::string& atlas_index) {
  // Assigns the hook outright, dropping one set earlier. The path is captured by value because the
  // hook runs after this function has returned.
  hooks.ShellMade = [atlas_index](const GameRunView& run) {
    // On the shell's own node, so that the two go together.
    auto& window =
        run.Shell->GetNode().AddComponent<VuldoAtlasReviewWindowV01>(run.Loop.Input(), true, ProgramFolder());
    VuldoAtlasReviewControllerV01& atlas = window.Model();
    atlas.IndexPathOverride = atlas_index;
    atlas.Bind(run.World->AtlasReview(), run.Activation->Context().SourceRuntime().RuntimeMapProvider());
    run.Shell->AddSessionBoundaryListener(&window);
    if (engine::InputScript* script = run.Loop.Script()) RegisterCommands(*script, atlas);
  };
}

}  // namespace vuldo
