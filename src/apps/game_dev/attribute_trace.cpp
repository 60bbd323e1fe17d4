/*
 * Wraps the shell hook so that the one set earlier runs first, then builds a trace sink for the
 * user folder and binds it to the session's trace points. The bound callback shares ownership of
 * the sink, which keeps it alive after the hook returns. A sink that reports itself disabled is
 * dropped unbound.
 */
#include "apps/game_dev/attribute_trace.h"

#include <memory>
#include <string_view>
#include <utility>

#include "base/time/clock.h"
#include "shell/game_start_shell.h"
#include "tools/world_graph/development_traces.h"

namespace vuldo {

namespace {

constexpr std::string_view kBuildIdentity = "vuldo-dev";

}  // namespace

void AddAttributeTrace(GameRunHooks& hooks) {
  hooks.ShellMade = [made = std::move(hooks.ShellMade)](const GameRunView& run) {
    // No earlier hook may have been set, and calling an empty std::function throws.
    if (made) made(run);
    constexpr DevelopmentTraceSwitch kDevelopmentBuild{
        .CompileTimeEnabled = VuldoDevelopmentAttributeTraceV01::CompileTimeEnabled,
        .DevelopmentBuild = true};
    auto sink = std::make_shared<VuldoDevelopmentAttributeTraceV01>(
        run.Shell->UserFolder().string(), kBuildIdentity, true, DevelopmentTraceLineWriter{},
        kDevelopmentBuild);
    if (!sink->Enabled()) return;
    run.Shell->Session().AttributeTrace.Bind(
        sink->BuildIdentity(), std::make_shared<SystemWallClock>(),
        [sink](const VuldoAttributeTraceEventV01& event, std::string_view transaction) {
          sink->Emit(event, transaction);
        });
  };
}

}  // namespace vuldo
