/*
 * Drives a launcher by row text or by input frames and checks what comes out in its rows, the
 * settings, the saved files, the preferences and a running game. The fixture owns what the
 * launcher's services point to, so a test reads the results from its own members. A value is often
 * read back through a new load from disk, which tells a stored change from one that lives in
 * memory alone. The last tests turn to the mod host and to the way its folder paths are resolved.
 */
#include "frontend/launcher/launcher.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "engine/input/input_state.h"
#include "engine/platform/preferences.h"
#include "frontend/input/input_router.h"
#include "frontend/launcher/settings_files.h"
#include "mods/host/host.h"
#include "newgame/game_state.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using Page = VuldoLauncherPageV01;
using Strings = std::vector<std::string>;

class LauncherTest : public ::testing::Test {
 protected:
  // The services hold plain pointers into the fixture and callbacks that capture it, so the
  // launcher must not outlive it. Mods and ReloadMods stay unset here; the test of the Mods page
  // builds a launcher of its own.
  LauncherTest() {
    VuldoLauncherServicesV01 services;
    services.Settings = &settings;
    services.Preferences = &preferences;
    services.Files = &files;
    services.DataPath = &data_path;
    // The game is asked for through a callback, so a test can set game_running after the launcher
    // is built; until then the launcher finds no game.
    services.Game = [this] { return game_running ? &game : nullptr; };
    services.MidiDevices = [] { return Strings{"synth-a", "synth-b"}; };
    // The shown name differs from the id, so a test can tell the row's "Device synth-a" from the
    // stored "synth-a".
    services.MidiDisplayName = [](std::string_view id) { return "Device " + std::string(id); };
    services.Play = [this] { ++plays; };
    services.Quit = [this] { ++quits; };
    services.Close = [this] { ++closes; };
    launcher = std::make_unique<VuldoLauncherV01>(std::move(services));
  }

  // Selects the row that begins with `start` and acts on it.
  void Choose(std::string_view start, std::int32_t step = 0) {
    // A row's text carries its value after its name, so rows are matched by prefix: "Music Volume"
    // finds "Music Volume: 80%". The first match wins, so `start` must be long enough to single
    // out its row.
    const auto rows = launcher->Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].starts_with(start)) {
        while (launcher->Selected() != static_cast<std::int32_t>(i)) launcher->Move(1);
        // A step of 0 confirms the row, while -1 and +1 step its value down and up. The loop above
        // only moves down, so it reaches a row above the selection by wrapping past the last one.
        launcher->Activate(step);
        return;
      }
    // FAIL returns from this helper alone; the calling test records the failure and runs on.
    FAIL() << "no row " << start;
  }
  std::string RowStarting(std::string_view start) const {
    for (const std::string& row : launcher->Rows())
      if (row.starts_with(start)) return row;
    // An empty string matches no expected row, so a missing row fails the caller's comparison.
    return {};
  }

  vuldo::testing::TempDirectory folder;
  VuldoGameSettingsV01 settings;
  engine::Preferences preferences{folder / "preferences"};
  VuldoSettingsFilesV01 files{folder.Path()};
  // The tests count on there being no folder at this path, so that a check of the install finds
  // everything missing.
  std::string data_path = "/games/copy";
  VuldoNewGameStateV01 game;
  bool game_running = false;
  int plays = 0, quits = 0, closes = 0;
  // Declared last, so it is destroyed first, while the members its services point to still exist.
  std::unique_ptr<VuldoLauncherV01> launcher;
};

TEST_F(LauncherTest, TheHomePageDependsOnWhereItOpened) {
  launcher->Open(false);
  EXPECT_EQ(launcher->Rows(),
            (Strings{"Play", "Display", "Controls", "Audio", "Rebinding", "Data", "Mods", "Quit"}));
  Choose("Play");
  Choose("Quit");
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(quits, 1);

  // Opened from the game, the home page offers the way back in place of Play and leaves out Mods
  // and Quit.
  launcher->Open(true);
  EXPECT_EQ(launcher->Rows(),
            (Strings{"Back to the Game", "Display", "Controls", "Audio", "Rebinding", "Data"}));
  Choose("Display");
  EXPECT_EQ(launcher->Page(), Page::Display);
  // Back from a page selects the row that led to it, not the first row. A second Back, from the
  // home page of a running game, closes the launcher and calls Close once.
  launcher->Back();
  EXPECT_EQ(launcher->Page(), Page::Home);
  EXPECT_EQ(launcher->Rows()[static_cast<std::size_t>(launcher->Selected())], "Display");
  launcher->Back();
  EXPECT_FALSE(launcher->IsOpen());
  EXPECT_EQ(closes, 1);
}

TEST_F(LauncherTest, ChangesStepTheirSettingAndAreStoredEverywhere) {
  game_running = true;
  launcher->Open(false);
  Choose("Audio");
  EXPECT_EQ(RowStarting("Music Volume"), "Music Volume: 80%");
  // One step is ten points: 80% goes to 70% and then to 60%.
  Choose("Music Volume", -1);
  Choose("Music Volume", -1);
  EXPECT_EQ(RowStarting("Music Volume"), "Music Volume: 60%");
  EXPECT_FLOAT_EQ(settings.MusicVolume, 0.6f);
  EXPECT_FLOAT_EQ(game.Settings.MusicVolume, 0.6f) << "the running game holds a copy";
  EXPECT_FLOAT_EQ(files.Load().Settings.MusicVolume, 0.6f);
  // A new Preferences object reads the folder again, so this passes only if the value was written.
  // The fallback of 0.0 differs from 0.6, so a missing key would show.
  EXPECT_FLOAT_EQ(engine::Preferences(folder / "preferences").GetFloat(kMusicVolumePreference, 0.0f), 0.6f);

  // The ends hold for a step, and confirm wraps.
  Choose("Master Volume", +1);
  EXPECT_EQ(RowStarting("Master Volume"), "Master Volume: 100%");
  Choose("Master Volume");
  EXPECT_EQ(RowStarting("Master Volume"), "Master Volume: 0%");

  // The music output: PCM, each device, PCM again.
  EXPECT_EQ(RowStarting("Music Output"), "Music Output: PCM");
  // One row serves both the mode and the device and changes its name with them, so the prefix to
  // choose changes from "Music Output" to "MIDI". With two devices the cycle is PCM, synth-a,
  // synth-b, PCM.
  Choose("Music Output");
  EXPECT_EQ(RowStarting("MIDI"), "MIDI: Device synth-a");
  Choose("MIDI");
  EXPECT_EQ(settings.MidiOutputDeviceId, "synth-b");
  Choose("MIDI");
  EXPECT_EQ(settings.MusicOutputMode, VuldoMusicOutputModeV01::Pcm);
  // Going back to PCM also clears the device id, so no stale device is kept beside the PCM mode.
  EXPECT_TRUE(settings.MidiOutputDeviceId.empty());
}

TEST_F(LauncherTest, DisplayAndControlRowsCycleWithinTheirRanges) {
  launcher->Open(false);
  Choose("Display");
  Choose("HUD");
  EXPECT_EQ(settings.HudProfile, VuldoHudProfileV01::ClassicEnhanced);
  Choose("HUD");
  EXPECT_EQ(settings.HudProfile, VuldoHudProfileV01::ModernMinimal);
  Choose("Window", +1);
  EXPECT_EQ(RowStarting("Window"), "Window: 1600 x 1000");
  // The common 16:9 screen lies between the two largest, and the end holds.
  Choose("Window", +1);
  EXPECT_EQ(RowStarting("Window"), "Window: 1920 x 1080");
  Choose("Window", +1);
  Choose("Window", +1);
  EXPECT_EQ(RowStarting("Window"), "Window: 1920 x 1200");
  // The height is checked because both of the last two sizes are 1920 wide; only 1200 against 1080
  // tells them apart.
  EXPECT_EQ(settings.Height, 1200);
  Choose("Interface Scale", -1);
  EXPECT_EQ(RowStarting("Interface Scale"), "Interface Scale: 0.75");
  // 0.75 is the lower end, so another step down leaves it there.
  Choose("Interface Scale", -1);
  EXPECT_FLOAT_EQ(settings.UiScale, 0.75f);
  launcher->Back();

  Choose("Controls");
  Choose("Speed", +1);
  EXPECT_EQ(settings.SelectedMovementSpeedTier, 8) << "the fastest tier is the last";
  Choose("Speed");
  EXPECT_EQ(settings.SelectedMovementSpeedTier, 1);
  Choose("Invert Mouse");
  // Load merges the launcher file and the controls file, so a value shows here whichever of the
  // two holds it.
  const auto loaded = files.Load().Settings;
  EXPECT_EQ(loaded.SelectedMovementSpeedTier, 1) << "control settings go to the controls file";
  EXPECT_TRUE(loaded.InvertMouseY);
}

TEST_F(LauncherTest, ARebindingListensForTheNextControlAndSurvivesARestart) {
  engine::InputState input;
  InputRouter router(input);
  launcher->Open(false);
  Choose("Rebinding");
  // Confirming an action's row binds nothing yet; it starts listening, and the row shows a prompt
  // in place of its controls.
  Choose("Jump");
  EXPECT_TRUE(launcher->Listening());
  EXPECT_EQ(RowStarting("Jump"), "Jump: Press a key");

  input.BeginFrame();
  input.OnKeyDown('g', false);
  // The order within a frame matters: the state begins its frame and takes the key, then the
  // router reads the state, and only then does the launcher ask the router. The frame number rises
  // with each call.
  router.BeginFrame(1, 1.0 / 60, settings, VuldoBindingContextV01::Menu);
  launcher->HandleInput(router, input);
  EXPECT_FALSE(launcher->Listening());
  EXPECT_FALSE(router.Capturing());
  EXPECT_EQ(RowStarting("Jump"), "Jump: G");
  // The key arrives as 'g' but is stored under the name "G". BindingsFor returns a pointer, which
  // is null where the profile holds no override for the action.
  EXPECT_EQ(*files.Load().Settings.Rebindings.BindingsFor("ModernQeldmoorStyle", "Jump"), Strings{"G"});

  // A pad button binds too; Escape stops listening and changes nothing; Delete unbinds.
  Choose("Inspect");
  input.BeginFrame();
  input.OnControllerAdded(0);
  // The pad is added in the same frame as its first press, and that press still binds.
  input.OnControllerButton(0, engine::ControllerButton::North, true);
  router.BeginFrame(2, 1.0 / 60, settings, VuldoBindingContextV01::Menu);
  launcher->HandleInput(router, input);
  EXPECT_EQ(RowStarting("Inspect"), "Inspect: Pad North");
  Choose("Use or Talk");
  input.BeginFrame();
  input.OnKeyDown(engine::KeyFromName("Escape"), false);
  router.BeginFrame(3, 1.0 / 60, settings, VuldoBindingContextV01::Menu);
  launcher->HandleInput(router, input);
  EXPECT_FALSE(launcher->Listening());
  // The page names actions and controls in words.
  EXPECT_EQ(RowStarting("Use or Talk"), "Use or Talk: E, Pad South in Play");
  // While the launcher listens, Escape ends the listening only; it does not also leave the page.
  EXPECT_EQ(launcher->Page(), Page::Rebinding);
  Choose("Use or Talk");
  // Binding an empty name clears the action, which its row shows as "-". The call is made directly
  // here, without a key event.
  launcher->Bind("");
  EXPECT_EQ(RowStarting("Use or Talk"), "Use or Talk: -");

  Choose("Reset All");
  EXPECT_EQ(RowStarting("Jump"), "Jump: Space, Pad North");
  EXPECT_EQ(RowStarting("Move Back"), "Move Back: S, Left Stick Down");
  // Resetting removes the overrides and does not write the defaults out as bindings: the row shows
  // Space and Pad North again, yet the file has no entry for Jump.
  EXPECT_EQ(files.Load().Settings.Rebindings.BindingsFor("ModernQeldmoorStyle", "Jump"), nullptr);
}

TEST_F(LauncherTest, TheDataPageChecksAndForgetsThePath) {
  launcher->Open(false);
  Choose("Data");
  EXPECT_EQ(launcher->Rows()[0], "Data: /games/copy");
  Choose("Check the Install");
  // The check does not stop at the missing directory; it gathers everything it lacks into one
  // notice.
  EXPECT_EQ(launcher->Notice(), "Missing: directory, START.MIF, GLOBAL.QDA, KVD.EXE|V.EXE");
  Choose("Forget the Data Path");
  EXPECT_TRUE(data_path.empty());
  // The path must go from the file as well as from memory, or the next start would bring it back.
  EXPECT_EQ(files.Load().DataPath, "");
  EXPECT_EQ(launcher->Rows()[0], "Data: None remembered");

  // The page's notice stays on the page: home keeps its rows, and so its pages, with Data on the first.
  launcher->Back();
  EXPECT_EQ(launcher->Notice(), "");
  EXPECT_EQ(launcher->Rows(),
            (Strings{"Play", "Display", "Controls", "Audio", "Rebinding", "Data", "Mods", "Quit"}));
  EXPECT_EQ(launcher->Selected(), 5);
}

TEST_F(LauncherTest, MenuInputComesFromTheRouter) {
  engine::InputState input;
  InputRouter router(input);
  launcher->Open(false);
  const auto frame = [&](std::int64_t number, const char* key) {
    input.BeginFrame();
    input.ReleaseAll();
    // The first frame lets go of the previous key and this second one starts with nothing held, so
    // the key counts as newly pressed even when two frames in a row send "Up".
    input.BeginFrame();
    input.OnKeyDown(engine::KeyFromName(key), false);
    router.BeginFrame(number, 1.0 / 60, settings, VuldoBindingContextV01::Menu);
    launcher->HandleInput(router, input);
  };
  frame(1, "Down");
  EXPECT_EQ(launcher->Selected(), 1);
  frame(2, "Return");
  EXPECT_EQ(launcher->Page(), Page::Display);
  frame(3, "Right");
  EXPECT_EQ(settings.HudProfile, VuldoHudProfileV01::ClassicEnhanced);
  frame(4, "Escape");
  EXPECT_EQ(launcher->Page(), Page::Home);
  // Escape left Display selected, at index 1. The first Up goes to Play at 0, and the second wraps
  // to the last row, Quit.
  frame(5, "Up");
  frame(6, "Up");
  EXPECT_EQ(launcher->Rows()[static_cast<std::size_t>(launcher->Selected())], "Quit");
}

TEST_F(LauncherTest, TheModsPageListsTogglesAndReloads) {
  VuldoModRuntimeHostV01 host;
  VuldoLoadedModPackageV01 mod;
  mod.Manifest.Id = "stronger.mages";
  mod.Manifest.Name = "Stronger mages";
  mod.Manifest.Author = "Ana";
  // The package is handed over directly, with no folder read, and nothing enables it, so its row
  // begins as Off.
  host.LoadPackagesDirectly({mod}, std::vector<std::string>{}, std::nullopt);
  int reloads = 0;
  VuldoLauncherServicesV01 services;
  services.Settings = &settings;
  services.Preferences = &preferences;
  services.Files = &files;
  services.DataPath = &data_path;
  services.Mods = &host;
  services.ReloadMods = [&] { ++reloads; };
  // This replaces the fixture's launcher, so that Choose and the other helpers act on the one that
  // knows the host.
  launcher = std::make_unique<VuldoLauncherV01>(std::move(services));
  launcher->Open(false);
  Choose("Mods");
  EXPECT_EQ(launcher->Rows()[0], "Stronger mages by Ana: Off");
  Choose("Stronger");
  EXPECT_TRUE(host.IsModEnabled("stronger.mages"));
  EXPECT_EQ(launcher->Rows()[0], "Stronger mages by Ana: On");
  Choose("Reload Mods");
  // A count of exactly one also shows that switching the mod on did not reload by itself.
  EXPECT_EQ(reloads, 1);
}

TEST_F(LauncherTest, TheModHostStartsFromItsFoldersOrWarns) {
  // A lookup that finds nothing keeps variables set on the test machine out of the result, so the
  // paths come from the given folder.
  const auto environment = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  VuldoModRuntimeHostV01 host;
  EXPECT_TRUE(InitializeModRuntimeHost(host, folder.Path(), environment));
  EXPECT_TRUE(IsFolder(folder / "Mods"));
  EXPECT_TRUE(host.DiscoveredMods().empty());

  // A file where the mods folder should be.
  vuldo::testing::TempDirectory other;
  WriteFile(other / "Mods", std::string_view("not a folder"));
  // The capture starts after the successful initialization, so the one message counted belongs to
  // the failing one.
  vuldo::testing::LogCapture log;
  EXPECT_FALSE(InitializeModRuntimeHost(host, other.Path(), environment));
  // ASSERT and not EXPECT, since the next line reads the first message.
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_TRUE(log.Messages()[0].starts_with("MOD_RUNTIME_INIT_WARNING: ")) << log.Messages()[0];
}

TEST_F(LauncherTest, ModsFoldersComeFromTheEnvironmentOrTheUserFolder) {
  const auto none = [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
  const auto set = [](std::string_view name) -> std::optional<std::string> {
    if (name == "VULDO_MODS_DIR") return std::string("/mods");
    if (name == "VULDO_MODS_CONFIG") return std::string("  ");
    return std::nullopt;
  };
  EXPECT_EQ(ResolveModsDirectoryPath("/user", none), "/user/Mods");
  EXPECT_EQ(ResolveModsConfigPath("/user", none), "/user/mods-config.json");
  EXPECT_EQ(ResolveModsDirectoryPath("/user", set), "/mods");
  // A variable holding only spaces counts as unset, so the path falls back to the user folder.
  EXPECT_EQ(ResolveModsConfigPath("/user", set), "/user/mods-config.json");
}

}  // namespace
}  // namespace vuldo
