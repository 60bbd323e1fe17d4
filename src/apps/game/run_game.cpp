#include "apps/game/run_game.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/game/development_commands.h"
#include "apps/game/game_run.h"
#include "apps/game/random_play.h"
#include "audio/content/audio_provider.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/time/clock.h"
#include "base/time/ticks.h"
#include "base/workers/lazy_scheduler.h"
#include "base/workers/worker_pool.h"
#include "classic_ui/cinematics/cinematic_screens.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "engine/interface/interface_pass.h"
#include "engine/platform/loop.h"
#include "engine/scene/node.h"
#include "frontend/setup/setup_screen.h"
#include "newgame/game_state.h"
#include "quests/narrative/narrative_provider.h"
#include "release/activation.h"
#include "shell/audio/audio_driver.h"
#include "shell/audio/game_speech.h"
#include "shell/crash_diagnostics.h"
#include "shell/frame_stats.h"
#include "shell/game_start_shell.h"
#include "shell/launch_options.h"
#include "shell/map_world_session.h"
#include "shell/mod_overlays.h"
#include "shell/quests/quest_flow.h"
#include "shell/script_state.h"
#include "shell/settings_store.h"
#include "shell/window_settings.h"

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

// The last error that the log holds, for the diagnostics file.
std::string LastLoggedError() {
  const std::vector<LogEvent> events = ProcessLog().RecentEvents();
  for (auto event = events.rbegin(); event != events.rend(); ++event)
    if (event->Level == LogLevel::Error) return event->Message;
  return "an error escaped a frame";
}

// Keeps the window and the display settings in step, every frame of a windowed run.
class WindowSettingsHost final : public engine::Component {
 public:
  WindowSettingsHost(engine::Window& window, SettingsStore& store)
      : Component(engine::ComponentSchedule{.Update = engine::UpdateBand::Driver}),
        window_(window),
        store_(store),
        sync_(store.Settings()) {}

 protected:
  void OnUpdate() override {
    const WindowSettingsSync::Change change =
        sync_.Step(store_.MutableSettings(), {window_.FullScreen(), window_.DrawableSize()});
    if (change.FullScreen) window_.SetFullScreen(*change.FullScreen);
    if (change.Size) window_.SetWindowedSize(*change.Size);
  }

 private:
  engine::Window& window_;
  SettingsStore& store_;
  WindowSettingsSync sync_;
};

// Waits, when it goes, until the workers and the media gate have nothing left to run.
struct WorkDrain {
  WorkDrain() = default;
  WorkDrain(const WorkDrain&) = delete;
  WorkDrain& operator=(const WorkDrain&) = delete;
  ~WorkDrain() {
    VuldoLazyAudioMaterializationSchedulerV01::WaitIdle();
    Workers().WaitIdle();
  }
};

// The set-up screen over the scene until a copy has activated; then it hands the activation on. A headless
// run waits for the work in the frame that started it, so that a script meets the same frames everywhere.
class DataSetupHost final : public engine::Component {
 public:
  DataSetupHost(VuldoDataSetupScreenV01& setup, const engine::InputState& input, bool wait_for_work,
                std::function<void(std::unique_ptr<VuldoReleaseActivation>)> activated)
      : Component(engine::ComponentSchedule{.Update = engine::UpdateBand::Driver, .InterfacePass = true}),
        setup_(setup),
        input_(input),
        wait_for_work_(wait_for_work),
        activated_(std::move(activated)) {}

 protected:
  void OnUpdate() override {
    setup_.OnDropped(input_.DroppedFiles());
    if (wait_for_work_)
      setup_.WaitAndPoll();
    else
      setup_.Poll();
    if (setup_.CurrentPhase() != VuldoDataSetupScreenV01::Phase::Activated) return;
    SetEnabled(false);
    activated_(setup_.TakeActivation());
  }
  void OnInterfacePass() override {
    engine::InterfacePass& pass = GetScene().System<engine::InterfacePass>();
    if (!pass.IsRepaint()) return;
    const engine::ScreenSize screen = GetScene().Screen();
    setup_.Draw(pass.Paint(), static_cast<float>(screen.Width), static_cast<float>(screen.Height));
  }

 private:
  VuldoDataSetupScreenV01& setup_;
  const engine::InputState& input_;
  bool wait_for_work_;
  std::function<void(std::unique_ptr<VuldoReleaseActivation>)> activated_;
};

// The game's audio over the loop's mixer: the copy's audio registry, the scene's clocks, and the creatures'
// vocal draws seeded by the run's seed or the wall clock.
std::shared_ptr<AudioDriver> MakeAudio(engine::Loop& loop, const VuldoLaunchOptionsV01& options,
                                       const GameSpeech& speech,
                                       std::function<void(const std::string&)> status) {
  AudioDriverServices audio;
  audio.Voice = speech.Hooks;
  audio.Mixer = &loop.GetMixer();
  audio.Clocks.Unscaled = [&loop] { return loop.GetScene().Time().UnscaledTime; };
  audio.Clocks.Real = [&loop] { return loop.GetScene().RealTime(); };
  audio.Registry = [] { return VuldoRuntimeAudioContentProviderV01::RequireStartupRegistry(); };
  audio.Status = std::move(status);
  const auto seed = options.Seed ? static_cast<std::uint32_t>(*options.Seed)
                                 : static_cast<std::uint32_t>(SystemWallClock().UtcNow());
  // An odd state never falls into the generator's fixed point.
  audio.Draws = VuldoRpgRngV01(seed * 2u + 1u);
  return std::make_shared<AudioDriver>(std::move(audio));
}

// Activates the copy that the command line names, or the one remembered, before the window opens. A copy
// named on the command line is this run's or none; a remembered one that fails asks again.
void ActivateKnownCopy(VuldoDataSetupScreenV01& setup, const VuldoLaunchOptionsV01& options,
                       const SettingsStore& store, const VuldoEnvironmentReaderV01& environment) {
  const std::string known =
      ChooseDataSource(options.Data ? options.Data->string() : std::string(), store.DataPath(), environment)
          .Path;
  if (known.empty()) return;
  setup.Submit(known);
  setup.WaitAndPoll();
  RequireOperation(setup.CurrentPhase() == VuldoDataSetupScreenV01::Phase::Activated || !options.Data, "{}",
                   setup.Message());
}

// The loop's options: the window's size and full screen from the settings, unless the run gives a size.
engine::LoopOptions LoopOptionsForRun(const VuldoLaunchOptionsV01& options,
                                      const VuldoGameSettingsV01& settings) {
  engine::LoopOptions loop_options = launch::LoopOptionsFor(options);
  if (!options.Size) {
    loop_options.Size = {settings.Width, settings.Height};
    loop_options.FullScreen = settings.Fullscreen && !options.Headless;
  }
  return loop_options;
}

// The screens' renderer over the interface's resources, which reach the game's mod host through `mod_hooks`.
std::shared_ptr<VuldoClassicGameStartRendererV01> MakeRenderer(
    const std::shared_ptr<ModHostClassicHooks>& mod_hooks) {
  auto resources = std::make_shared<VuldoClassicUiResourcesV01>(
      std::make_shared<VuldoHydratedGameStartAssetsV01>(), mod_hooks);
  resources->Load();
  return std::make_shared<VuldoClassicGameStartRendererV01>(resources, nullptr, mod_hooks);
}

// The story's speech. A copy without the story's texts has no speech either; the launcher has said so.
GameSpeech SpeechFor(const VuldoReleaseActivation& activation) {
  try {
    return MakeGameSpeech(activation.Profile());
  } catch (const Error& failure) {
    LogInformation("SPEECH_UNAVAILABLE:" + failure.Message());
  }
  return {};
}

// The wall clock: the launch options' fixed one where they fix it, the system's otherwise.
std::shared_ptr<const WallClock> ClockFor(const VuldoLaunchOptionsV01& options) {
  if (const std::optional<std::int64_t> fixed = launch::FixedWallClockTicks(options))
    return std::make_shared<FixedWallClock>(*fixed);
  return std::make_shared<SystemWallClock>();
}

// The quests over the copy's story, its texts' pages and the game's audio and clocks.
std::shared_ptr<QuestFlow> MakeQuests(GameRun& game, const VuldoReleaseActivation& activation,
                                      const ShellServices& services, AudioDriver* audio) {
  return std::make_shared<QuestFlow>(QuestFlowServices{
      // The quest registry is read as the game's active mods patch it.
      .MakeNarrative =
          [profile = activation.Profile(), &game] {
            return MakeReleaseNarrative(profile, game.Shell != nullptr ? &game.Shell->Mods() : nullptr);
          },
      .SubtitlePages = &VuldoClassicCinematicScreensV01::SourceCinematicSubtitlePages,
      .Audio = audio,
      .RealTime = [&loop = game.Loop] { return loop.GetScene().RealTime(); },
      .MakeDescriptiveTexts = [] { return VuldoNarrativeContentProviderV01::DescriptiveTextRegistry(); },
      .DescriptivePages =
          [renderer = services.Renderer](std::string_view text) {
            return VuldoClassicDialogueScreensV01(renderer->Screens().Boxes())
                .SourceDescriptiveTextPages(text);
          },
      .Clock = services.Clock});
}

// Makes the game's shell over the activated copy: its screens, world, speech, audio, clock and quests.
void StartShell(GameRun& game, const VuldoLaunchOptionsV01& options,
                const std::shared_ptr<SettingsStore>& store, const std::filesystem::path& user,
                VuldoReleaseActivation& activation) {
  engine::Loop& loop = game.Loop;
  // The screens and every dialogue reach the game's mod host, bound once the shell that owns it is made.
  auto mod_hooks = std::make_shared<ModHostClassicHooks>();
  SetDialogueOverride(activation.Context(), mod_hooks);
  ShellServices services;
  services.Renderer = MakeRenderer(mod_hooks);
  services.Input = &loop.Input();
  services.System = &loop.Input();
  services.Store = store;
  services.Content = &activation.Context();
  services.UserFolder = user;
  services.Development = options.Development;
  services.MissingFeatures = activation.MissingFeatures();
  services.Quit = [&game] {
    if (game.Quit)
      game.Quit();
    else
      game.Loop.Quit();
  };
  game.World = std::make_shared<VuldoMapWorldSessionV01>(loop.GetScene(), activation);
  services.World = game.World;
  services.Seed =
      options.Seed ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*options.Seed)) : std::nullopt;
  const GameSpeech speech = SpeechFor(activation);
  std::shared_ptr<AudioDriver> audio = MakeAudio(loop, options, speech, [&game](const std::string& message) {
    if (game.Shell) game.Shell->Session().Status = message;
  });
  const GameplayParts& gameplay = *game.World->Gameplay();
  audio->BindWorld({.Record = gameplay.Record,
                    .View = gameplay.View,
                    .Hostiles = gameplay.Rests,
                    .Doorways = gameplay.Doorways,
                    .Enemies = gameplay.Enemies,
                    .Map = gameplay.Map,
                    .Combat = gameplay.Combat,
                    .Enabled = [component = gameplay.Gameplay] { return component->Enabled(); }});
  services.Audio = audio;
  services.Clock = ClockFor(options);
  services.Quests = MakeQuests(game, activation, services, audio.get());
  game.Shell = &loop.GetScene().CreateNode("shell").AddComponent<VuldoGameStartShellV01>(std::move(services));
  mod_hooks->Bind(&game.Shell->Mods());
}

// `raise`, `place X Y HEADING` and `clear-status`: the development build's commands over the run.
// The state that a script reads: the shell's once it is made, the set-up screen's before.
void RegisterRunState(engine::InputScript& script, const GameRun& game,
                      const VuldoDataSetupScreenV01& setup) {
  VuldoScriptStateRuntimeV01::Register(script, [&game, &setup] {
    if (game.Shell) return game.Shell->ScriptState(game.Loop.ErrorCount());
    VuldoScriptStateV01 state;
    state.Screen = std::string(EnumName(VuldoGameStartScreenV01::Startup));
    state.Status = setup.Message();
    state.EscapedErrors = game.Loop.ErrorCount();
    return state;
  });
}

// Writes the diagnostics file for an error that escaped a frame, and says where.
void WriteCrashDiagnostics(const GameRun& game, const char* program, const std::filesystem::path& user,
                           const std::string& home) {
  const std::int64_t now = SystemWallClock().UtcNow();
  const VuldoGameStartScreenV01 screen =
      game.Shell ? game.Shell->Session().ScreenState : VuldoGameStartScreenV01::Startup;
  const std::string map = game.Shell ? game.Shell->Session().loadedWorldMapId : std::string();
  const auto record =
      VuldoCrashDiagnosticsRuntimeV01::Compose(now, EnumName(screen), map, LastLoggedError(), home);
  const auto file = VuldoCrashDiagnosticsRuntimeV01::Write(user, now, record);
  std::fprintf(stderr, "%s: wrote %s\n", program, file.string().c_str());
}

// Runs the loop's frames until it quits, with the frames' statistics, the hook's call after each frame,
// and a diagnostics file for each frame that an error escaped.
void PlayFrames(const GameRun& game, const VuldoLaunchOptionsV01& options, const char* program,
                const std::filesystem::path& user, const std::string& home, const GameRunHooks& hooks) {
  engine::Loop& loop = game.Loop;
  FrameStatsRecorder stats;
  std::size_t errors = 0;
  bool told_script_failure = false;
  while (loop.Step()) {
    if (!options.Stats.empty()) stats.Add(loop.Counters());
    if (hooks.Frame) hooks.Frame(game.View());
    // A windowed run goes on after its script failed; the status line says why, as the terminal does.
    if (!told_script_failure && !loop.ScriptFailure().empty() && game.Shell) {
      game.Shell->Session().Status = loop.ScriptFailure();
      told_script_failure = true;
    }
    if (loop.ErrorCount() > errors) {
      errors = loop.ErrorCount();
      WriteCrashDiagnostics(game, program, user, home);
    }
  }
  if (!options.Stats.empty()) stats.Write(options.Stats);
}

}  // namespace

int RunGameWith(const VuldoLaunchOptionsV01& options, const char* program, const GameRunHooks& hooks) {
  const VuldoEnvironmentReaderV01 environment = ReadProcessEnvironment;
  const std::filesystem::path user =
      options.UserDir.empty() ? launch::DefaultUserFolder(environment) : options.UserDir;
  auto store = std::make_shared<SettingsStore>(user);
  store->Load();

  VuldoReleaseActivationRequest request;
  request.UserDataRoot = user;
  request.DescriptionFile = options.Description;
  VuldoDataSetupScreenV01 setup(request, VuldoDataSetupScreenV01::ReleaseActivator());
  ActivateKnownCopy(setup, options, *store, environment);

  engine::LoopOptions loop_options = LoopOptionsForRun(options, store->Settings());
  if (hooks.Configure) hooks.Configure(loop_options);
  // The activation outlives the loop, and the work that the scene left running ends before it goes: a task
  // that still reads the copy's content would find its content context gone.
  std::unique_ptr<VuldoReleaseActivation> activation;
  const WorkDrain drain;
  engine::Loop loop(loop_options);
  GameRun game{.Loop = loop, .Activation = activation};

  // The shell made after the set-up screen registers its commands on the running script.
  bool registered_state = false;
  const auto start_game = [&](std::unique_ptr<VuldoReleaseActivation> activated) {
    activation = std::move(activated);
    // The copy that activated is remembered, also one named on the command line, for the next start.
    if (const std::string failed = store->RememberDataPath(setup.ActivatedFolder()); !failed.empty())
      LogWarning(failed);
    StartShell(game, options, store, user, *activation);
    if (engine::InputScript* script = loop.Script(); script && registered_state)
      RegisterSessionScriptCommands(*script, *game.Shell);
    if (hooks.ShellMade) hooks.ShellMade(game.View());
  };
  // A size given for one run is not the settings' and stays the window's.
  if (!options.Headless && !options.Size)
    loop.GetScene().CreateNode("window settings").AddComponent<WindowSettingsHost>(loop.GetWindow(), *store);
  if (setup.CurrentPhase() == VuldoDataSetupScreenV01::Phase::Activated) {
    start_game(setup.TakeActivation());
  } else {
    loop.GetScene().CreateNode("setup").AddComponent<DataSetupHost>(setup, loop.Input(), options.Headless,
                                                                    start_game);
  }
  if (engine::InputScript* script = loop.Script()) {
    if (game.Shell) RegisterSessionScriptCommands(*script, *game.Shell);
    registered_state = true;
    if (options.Development) RegisterDevelopmentCommands(*script, game, store);
    RegisterRunState(*script, game, setup);
  }

  if (hooks.Started) hooks.Started(game.View());
  PlayFrames(game, options, program, user, environment("HOME").value_or(""), hooks);
  return loop.ExitCode();
}

int RunGame(int argc, char** argv, bool development, const DevelopmentTools* tools) {
  const char* program = development ? "vuldo-dev" : "vuldo";
  CLI::App app(development ? "The game, with the development flag set." : "The game.", program);
  VuldoLaunchOptionsV01 options;
  options.Development = development;
  std::string data;
  std::string description;
  std::string size;
  std::uint64_t seed = 0;
  app.add_option("--data", data, "The copy of the classic data for this run: a folder, or a ZIP of one");
  app.add_option("--description", description, "The release description");
  app.add_option("--user-dir", options.UserDir, "The private data folder");
  // The shipped game in a window dates its saves by the real clock, whatever its seed.
  app.add_option("--seed", seed,
                 development ? "Fixes every seed, every new id and the wall clock"
                             : "Fixes every seed and every new id; offscreen, the wall clock too");
  app.add_option("--size", size, "The window's size for this run, WxH");
  app.add_flag("--headless", options.Headless, "Offscreen, fixed 1/60 s frames, offline audio");
  app.add_option("--script", options.Script, "The input script");
  app.add_option("--stats", options.Stats, "Writes each frame's statistics as JSON at exit");
  app.add_option("--wav", options.Wav, "Writes the offline mix as WAV at exit");
  std::string scene;
  std::string scene_settings;
  std::string atlas_index;
  if (tools != nullptr && tools->Scenes != nullptr) {
    app.add_option("--scene", scene, "Plays a developer scene instead of the game (graybox)");
    app.add_option("--settings", scene_settings, "The developer scene's settings, a JSON file");
  }
  if (tools != nullptr && tools->Extend)
    app.add_option("--atlas-index", atlas_index,
                   "The atlas review index that F10 opens, with its store's catalog beside it");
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
    if (!scene.empty()) {
      if (options.UserDir.empty()) options.UserDir = launch::DefaultUserFolder(ReadProcessEnvironment);
      return tools->Scenes(scene, scene_settings, options, launch::LoopOptionsFor(options));
    }
    GameRunHooks hooks;
    if (tools != nullptr && tools->Extend) tools->Extend(hooks, atlas_index);
    return RunGameWith(options, program, hooks);
  } catch (const Error& error) {
    return Fail(program, error.Message());
  } catch (const std::exception& error) {
    return Fail(program, error.what());
  }
}

}  // namespace vuldo
