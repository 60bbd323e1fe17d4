#include "apps/game/run_game.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "base/error.h"
#include "base/log/log.h"
#include "base/time/clock.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/renderer.h"
#include "engine/platform/loop.h"
#include "engine/scene/node.h"
#include "release/activation.h"
#include "shell/crash_diagnostics.h"
#include "shell/frame_stats.h"
#include "shell/game_start_shell.h"
#include "shell/launch_options.h"
#include "shell/script_state.h"
#include "source/archive/install_locator.h"

namespace vuldo {
namespace {

namespace launch = VuldoLaunchOptionsRuntimeV01;

int Fail(const char* program, std::string message) {
  for (char& c : message) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
  return 1;
}

// The copy for this run: `--data`, else the first usable folder that the environment names.
std::filesystem::path FindData(const VuldoLaunchOptionsV01& options, const EnvironmentLookup& environment) {
  if (options.Data) return *options.Data;
  const auto found = VuldoInstallLocator::FindFirstUsable(launch::DataFolderCandidates(environment));
  RequireOperation(found.FirstUsable.has_value(),
                   "No copy of the classic data was found; give its folder with --data DIR.");
  return found.FirstUsable->Path;
}

// The last error that the log holds, for the diagnostics file.
std::string LastLoggedError() {
  const std::vector<LogEvent> events = ProcessLog().RecentEvents();
  for (auto event = events.rbegin(); event != events.rend(); ++event)
    if (event->Level == LogLevel::Error) return event->Message;
  return "an error escaped a frame";
}

int Run(const VuldoLaunchOptionsV01& options, const char* program) {
  const EnvironmentLookup environment = ProcessEnvironment();
  const std::filesystem::path user =
      options.UserDir.empty() ? launch::DefaultUserFolder(environment) : options.UserDir;
  const std::filesystem::path data = FindData(options, environment);
  RequireOperation(std::filesystem::is_directory(data), "The copy of the classic data must be a folder: {}",
                   data.string());

  VuldoReleaseActivationRequest request;
  request.SourceRoot = data;
  request.UserDataRoot = user;
  request.DescriptionFile = options.Description;
  const std::unique_ptr<VuldoReleaseActivation> activation = VuldoReleaseActivationV01::ActivateCopy(request);

  ShellServices services;
  engine::LoopOptions loop_options = launch::LoopOptionsFor(options);
  if (!options.Size) loop_options.Size = {services.Settings.Width, services.Settings.Height};
  engine::Loop loop(loop_options);

  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  services.Renderer = std::make_shared<VuldoClassicGameStartRendererV01>(resources);
  services.Input = &loop.Input();
  services.System = &loop.Input();
  services.UserFolder = user;
  services.Development = options.Development;
  services.MissingFeatures = activation->MissingFeatures();
  services.Quit = [&loop] { loop.Quit(); };
  auto& shell = loop.GetScene().CreateNode("shell").AddComponent<VuldoGameStartShellV01>(std::move(services));
  if (engine::InputScript* script = loop.Script())
    VuldoScriptStateRuntimeV01::Register(*script, [&] { return shell.ScriptState(loop.ErrorCount()); });

  const std::string home = environment("HOME").value_or("");
  SystemWallClock wall;
  FrameStatsRecorder stats;
  std::size_t errors = 0;
  while (loop.Step()) {
    if (!options.Stats.empty()) stats.Add(loop.Counters());
    if (loop.ErrorCount() > errors) {
      errors = loop.ErrorCount();
      const std::int64_t now = wall.UtcNow();
      const GameSession& session = shell.Session();
      const auto record = VuldoCrashDiagnosticsRuntimeV01::Compose(
          now, EnumName(session.ScreenState), session.loadedWorldMapId, LastLoggedError(), home);
      const auto file = VuldoCrashDiagnosticsRuntimeV01::Write(user, now, record);
      std::fprintf(stderr, "%s: wrote %s\n", program, file.string().c_str());
    }
  }
  if (!options.Stats.empty()) stats.Write(options.Stats);
  return loop.ExitCode();
}

}  // namespace

int RunGame(int argc, char** argv, bool development) {
  const char* program = development ? "vuldo-dev" : "vuldo";
  CLI::App app(development ? "The game, with the development flag set." : "The game.", program);
  VuldoLaunchOptionsV01 options;
  options.Development = development;
  std::string data;
  std::string description;
  std::string size;
  std::uint64_t seed = 0;
  app.add_option("--data", data, "The copy of the classic data for this run (a folder)");
  app.add_option("--description", description, "The release description");
  app.add_option("--user-dir", options.UserDir, "The private data folder");
  app.add_option("--seed", seed, "Fixes every seed, every new id and the wall clock");
  app.add_option("--size", size, "The window's size for this run, WxH");
  app.add_flag("--headless", options.Headless, "Offscreen, fixed 1/60 s frames, offline audio");
  app.add_option("--script", options.Script, "The input script");
  app.add_option("--stats", options.Stats, "Writes each frame's statistics as JSON at exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }
  try {
    if (!data.empty()) options.Data = data;
    if (!description.empty()) options.Description = description;
    if (app.count("--seed") > 0) options.Seed = seed;
    if (!size.empty()) options.Size = launch::ParseWindowSize(size);
    return Run(options, program);
  } catch (const Error& error) {
    return Fail(program, error.Message());
  } catch (const std::exception& error) {
    return Fail(program, error.what());
  }
}

}  // namespace vuldo
