/*
 * Runs the settings menu as lists of rows, each a text with an action, rebuilt from the current
 * settings whenever they are needed. HandleInput turns the router's menu steps into moves,
 * activations and Back, or takes a raw key or button while a binding is awaited. Compose draws the
 * rows and handles the mouse, and it also carries out the page turn that HandleInput leaves in
 * page_step_. Most actions change the settings through services_ and then call Changed, which
 * applies them and reports trouble as a notice. The selection is an index into the rebuilt list,
 * so input and drawing must agree on the order of rows and on the notice's place.
 */
#include "frontend/launcher/launcher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/log/log.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "classic_ui/logical_canvas.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "engine/input/input_state.h"
#include "frontend/input/bindings.h"
#include "frontend/input/input_router.h"
#include "frontend/launcher/settings_files.h"
#include "mods/host/host.h"
#include "source/archive/install_locator.h"

namespace vuldo {

// Rows are thrown away after use, so an action captures what it needs by value and reaches the
// launcher through its argument, not through a captured this.
struct VuldoLauncherV01::Row {
  // What a row does to the launcher, given 0 for confirm and +1 or -1 for a step.
  using Action = std::function<void(VuldoLauncherV01& launcher, std::int32_t step)>;
  // Changes the settings by a step.
  using Change = std::function<void(VuldoGameSettingsV01& settings, std::int32_t step)>;

  // A row that acts only on confirm; left and right turn the menu's pages over it.
  static Row Confirm(std::string text, std::function<void(VuldoLauncherV01& launcher)> act) {
    return {std::move(text),
            [act = std::move(act)](VuldoLauncherV01& launcher, std::int32_t step) {
              // HandleInput already keeps sideways steps away from such rows; the test holds for
              // any other call of Activate with a step.
              if (step == 0) act(launcher);
            },
            false};
  }
  static Row Opens(std::string text, VuldoLauncherPageV01 page) {
    return Confirm(std::move(text), [page](VuldoLauncherV01& launcher) { launcher.OpenPage(page); });
  }
  // A setting's row: each step changes it and applies the settings; a control setting also writes its file.
  static Row Setting(std::string text, Change change, bool control = false) {
    // Steps keeps its default of true, so left and right reach the change as -1 and +1.
    return {std::move(text),
            [change = std::move(change), control](VuldoLauncherV01& launcher, std::int32_t step) {
              change(*launcher.services_.Settings, step);
              launcher.Changed(control);
            }};
  }
  // Takes the same way as the router's menu back, so both return to the row of the page that was
  // left.
  static Row Back() {
    return Confirm("Back", [](VuldoLauncherV01& launcher) { launcher.Back(); });
  }

  std::string Text;
  // Null for a row that only shows.
  Action Act;
  // Whether left and right step the row; on a row that does not step, or only shows, they turn the menu's
  // pages.
  bool Steps = true;
};

namespace {

using LauncherPage = VuldoLauncherPageV01;

// An entry of the window sizes, which the Window row steps through in table order.
struct Size {
  std::int32_t Width;
  std::int32_t Height;
};
// The 16:10 steps of the classic screen, and the common 16:9 screen beside the largest.
constexpr Size kSizes[] = {{320, 200},   {640, 400},   {960, 600},  {1280, 800},
                           {1600, 1000}, {1920, 1080}, {1920, 1200}};
// The widest text that a row of the menu holds: the menu is at most 300 pixels wide, with 34 on either side.
constexpr std::int32_t kWidestRow = 232;

// Confirm steps onward and wraps; an explicit step stops at the ends.
std::int32_t StepIndex(std::int32_t index, std::int32_t count, std::int32_t step) {
  // With 7 entries, confirm at index 6 gives 0, while a step of +1 there stays at 6. The count
  // must be above zero, for the remainder and for the clamp's upper bound.
  if (step == 0) return (index + 1) % count;
  return std::clamp(index + step, 0, count - 1);
}

float StepValue(float value, float low, float high, float increment, std::int32_t step) {
  const float next = value + increment * static_cast<float>(step == 0 ? 1 : step);
  // The half increment of slack keeps float error from wrapping too early: 0.9 plus 0.1 may come
  // out a hair above 1.0 and must still land on 1.0.
  if (step == 0 && next > high + increment / 2.0f) return low;
  // Rounded to the increment, so that repeated steps land on the same values.
  return std::clamp(std::round(next / increment) * increment, low, high);
}

// Steps through the enum's listed values by position. A value that is not listed counts as the
// first, so confirm moves it to the second.
template <typename Enum>
Enum StepEnum(Enum value, std::int32_t step) {
  const auto values = EnumValues<Enum>();
  const auto at = std::find(values.begin(), values.end(), value);
  const auto index = static_cast<std::int32_t>(at == values.end() ? 0 : at - values.begin());
  return values[static_cast<std::size_t>(StepIndex(index, static_cast<std::int32_t>(values.size()), step))];
}

// PCM, then each device in turn, then PCM again.
void StepMusicOutput(VuldoGameSettingsV01& s, const std::vector<std::string>& devices) {
  // With devices A and B, PCM gives A, A gives B and B gives PCM. In PCM the stored id is ignored.
  // A stored device that is no longer listed leaves the iterator at the end, which also leads to
  // PCM.
  auto at = std::find(devices.begin(), devices.end(), s.MidiOutputDeviceId);
  if (s.MusicOutputMode == VuldoMusicOutputModeV01::Pcm)
    at = devices.begin();
  else if (at != devices.end())
    ++at;
  // With no devices at all, begin is also the end, so the output stays PCM.
  if (at == devices.end()) {
    s.MusicOutputMode = VuldoMusicOutputModeV01::Pcm;
    s.MidiOutputDeviceId.clear();
  } else {
    s.MusicOutputMode = VuldoMusicOutputModeV01::Midi;
    s.MidiOutputDeviceId = *at;
  }
}

std::string OnOff(bool value) { return value ? "On" : "Off"; }
// Rounded before the cast, as a product such as 69.99999 would otherwise show as 69%.
std::string Percent(float value) { return fmt::format("{}%", static_cast<int>(std::lround(value * 100.0f))); }
std::string Scale(float value) { return fmt::format("{:.2f}", value); }

std::string Words(std::string_view name) {
  // "ModernQeldmoorStyle" reads "Modern Qeldmoor Style".
  std::string words;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Only a capital after a lowercase letter gets a space, so a run of capitals stays whole:
    // "HUDSize" is left as it is.
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z' && name[i - 1] >= 'a' && name[i - 1] <= 'z') words += ' ';
    words += name[i];
  }
  return words;
}

}  // namespace

std::filesystem::path ResolveModsDirectoryPath(const std::filesystem::path& user_folder,
                                               const VuldoEnvironmentReaderV01& environment) {
  // A variable that is set but blank counts as not set, so it cannot turn the folder into an empty
  // path.
  if (auto value = environment("VULDO_MODS_DIR"); value && !IsBlank(*value)) return *value;
  return user_folder / "Mods";
}

// Decided apart from the mods folder: either variable can be set without the other.
std::filesystem::path ResolveModsConfigPath(const std::filesystem::path& user_folder,
                                            const VuldoEnvironmentReaderV01& environment) {
  if (auto value = environment("VULDO_MODS_CONFIG"); value && !IsBlank(*value)) return *value;
  return user_folder / "mods-config.json";
}

// Standard exceptions become a logged warning and a false result, so a caller can go on without
// mods. Anything not derived from std::exception still passes through.
bool InitializeModRuntimeHost(VuldoModRuntimeHostV01& host, const std::filesystem::path& user_folder,
                              const VuldoEnvironmentReaderV01& environment) {
  try {
    const std::filesystem::path folder = ResolveModsDirectoryPath(user_folder, environment);
    // Comes before the host is given the folder, since a first start may have none yet.
    CreateFolders(folder);
    host.InitializeFromDirectories(folder.string(), ResolveModsConfigPath(user_folder, environment).string(),
                                   false);
    return true;
  } catch (const std::exception& error) {
    LogWarning(std::string("MOD_RUNTIME_INIT_WARNING: ") + error.what());
    return false;
  }
}

// These four are used without a further test by the pages and by Changed. The other services may
// be unset and are tested where they are called; the mod rows, which use Mods directly, are built
// only when it is set.
VuldoLauncherV01::VuldoLauncherV01(VuldoLauncherServicesV01 services) : services_(std::move(services)) {
  RequireArgument(services_.Settings != nullptr && services_.Preferences != nullptr &&
                      services_.Files != nullptr && services_.DataPath != nullptr,
                  "services", "The launcher needs its settings, preferences, files and data path.");
}

// Starts on Home whatever page was open before. The flag chooses between "Play" and "Back to the
// Game", leaves out Mods and Quit, and lets Back on Home close the launcher.
void VuldoLauncherV01::Open(bool from_pause) {
  open_ = true;
  from_pause_ = from_pause;
  listening_ = false;
  OpenPage(LauncherPage::Home);
}

// A page opens on its first row with no binding awaited. Back puts its own selection in
// afterwards, so it has to call this first.
void VuldoLauncherV01::OpenPage(VuldoLauncherPageV01 page) {
  page_ = page;
  selected_ = 0;
  listening_ = false;
  // A notice speaks of the page that raised it. Carried home it would stand under Play and push Data onto
  // the second page, where the notice itself is out of sight.
  notice_.clear();
}

// Called after a setting has been changed in memory. An empty status means there is nothing to
// report; an older notice is then left standing until it is confirmed or the page changes.
void VuldoLauncherV01::Changed(bool control_setting) {
  VuldoNewGameStateV01* game = services_.Game ? services_.Game() : nullptr;
  std::string status = ApplyAudioSettingsToRuntime(*services_.Settings, *services_.Preferences, game,
                                                   *services_.Files, *services_.DataPath);
  // Told even when the status reports trouble, because the settings in memory have changed by
  // then.
  if (services_.AudioChanged) services_.AudioChanged();
  // The control file is written only if the first step reported nothing; otherwise its result
  // would replace the earlier message.
  if (control_setting && status.empty())
    status = services_.Files->SavePersistentControlSettings(*services_.Settings);
  if (!status.empty()) {
    notice_ = status;
    if (services_.SetStatus) services_.SetStatus(status);
  }
}

// The list that selected_ indexes, rather than PageRows. Raising or clearing a notice shifts the
// rows after it, which matters on Home, where it stands near the top.
std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::BuildRows() const {
  std::vector<Row> rows = PageRows();
  if (!notice_.empty())
    rows.insert(rows.begin() + NoticeRow(static_cast<std::int32_t>(rows.size())),
                Row::Confirm(notice_, [](VuldoLauncherV01& launcher) { launcher.notice_.clear(); }));
  return rows;
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::PageRows() const {
  switch (page_) {
    case LauncherPage::Home:
      return HomeRows();
    case LauncherPage::Display:
      return DisplayRows();
    case LauncherPage::Controls:
      return ControlsRows();
    case LauncherPage::Audio:
      return AudioRows();
    case LauncherPage::Rebinding:
      return RebindingRows();
    case LauncherPage::Data:
      return DataRows();
    case LauncherPage::Mods:
      return ModsRows();
  }
  return {};
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::HomeRows() const {
  std::vector<Row> rows;
  if (from_pause_)
    rows.push_back(Row::Confirm("Back to the Game", [](VuldoLauncherV01& launcher) { launcher.Back(); }));
  else
    rows.push_back(Row::Confirm("Play", [](VuldoLauncherV01& launcher) {
      if (launcher.services_.Play) launcher.services_.Play();
    }));
  // The texts of these page rows must equal the enum names of their pages: Back compares the two
  // to find the row to return to.
  rows.push_back(Row::Opens("Display", LauncherPage::Display));
  rows.push_back(Row::Opens("Controls", LauncherPage::Controls));
  rows.push_back(Row::Opens("Audio", LauncherPage::Audio));
  rows.push_back(Row::Opens("Rebinding", LauncherPage::Rebinding));
  rows.push_back(Row::Opens("Data", LauncherPage::Data));
  if (!from_pause_) {
    rows.push_back(Row::Opens("Mods", LauncherPage::Mods));
    rows.push_back(Row::Confirm("Quit", [](VuldoLauncherV01& launcher) {
      if (launcher.services_.Quit) launcher.services_.Quit();
    }));
  }
  return rows;
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::DisplayRows() const {
  const VuldoGameSettingsV01& s = *services_.Settings;
  const auto size_at = std::find_if(std::begin(kSizes), std::end(kSizes), [&](Size size) {
    return size.Width == s.Width && size.Height == s.Height;
  });
  // A size outside the table counts as index 3, 1280 x 800, so right gives 1600 x 1000 and left
  // gives 960 x 600.
  const auto size_index =
      static_cast<std::int32_t>(size_at == std::end(kSizes) ? 3 : size_at - std::begin(kSizes));
  using Settings = VuldoGameSettingsV01;
  // Inside the actions, s is the live settings handed over by Row::Setting, not the const
  // reference read for the texts. The On and Off rows ignore the step, so left and right flip them
  // just as confirm does.
  return {
      Row::Setting("HUD: " + Words(EnumName(s.HudProfile)),
                   [](Settings& s, std::int32_t step) { s.HudProfile = StepEnum(s.HudProfile, step); }),
      Row::Setting("Full Screen: " + OnOff(s.Fullscreen),
                   [](Settings& s, std::int32_t) { s.Fullscreen = !s.Fullscreen; }),
      Row::Setting(fmt::format("Window: {} x {}", s.Width, s.Height),
                   [size_index](Settings& s, std::int32_t step) {
                     // The captured index matches the present size because Activate builds the
                     // rows anew before it runs an action.
                     const Size size = kSizes[StepIndex(size_index, std::size(kSizes), step)];
                     s.Width = size.Width;
                     s.Height = size.Height;
                   }),
      Row::Setting("Interface Scale: " + Scale(s.UiScale),
                   [](Settings& s, std::int32_t step) {
                     s.UiScale =
                         StepValue(s.UiScale, Settings::MinimumScale, Settings::MaximumScale, 0.25f, step);
                   }),
      Row::Setting("Text Scale: " + Scale(s.ModernTextScale),
                   [](Settings& s, std::int32_t step) {
                     s.ModernTextScale = StepValue(s.ModernTextScale, Settings::MinimumScale,
                                                   Settings::MaximumScale, 0.25f, step);
                   }),
      Row::Setting("Damage Notice: " + Words(EnumName(s.DamageNotificationMode)),
                   [](Settings& s, std::int32_t step) {
                     s.DamageNotificationMode = StepEnum(s.DamageNotificationMode, step);
                   }),
      Row::Setting("Pixelation: " + OnOff(s.PixelationEnabled),
                   [](Settings& s, std::int32_t) { s.PixelationEnabled = !s.PixelationEnabled; }),
      Row::Setting("Compass: " + OnOff(s.CompassVisible),
                   [](Settings& s, std::int32_t) { s.CompassVisible = !s.CompassVisible; }),
      Row::Setting("Frame Rate: " + OnOff(s.ShowFrameRate),
                   [](Settings& s, std::int32_t) { s.ShowFrameRate = !s.ShowFrameRate; }),
      Row::Setting("Position: " + OnOff(s.ShowCurrentPosition),
                   [](Settings& s, std::int32_t) { s.ShowCurrentPosition = !s.ShowCurrentPosition; }),
      Row::Setting("Skip Intro: " + OnOff(s.SkipIntro),
                   [](Settings& s, std::int32_t) { s.SkipIntro = !s.SkipIntro; }),
      Row::Back(),
  };
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::ControlsRows() const {
  const VuldoGameSettingsV01& s = *services_.Settings;
  using Settings = VuldoGameSettingsV01;
  constexpr bool control = true;
  return {
      Row::Setting(
          "Controls: " + Words(EnumName(s.ControlProfile)),
          [](Settings& s, std::int32_t step) { s.ControlProfile = StepEnum(s.ControlProfile, step); }),
      Row::Setting(
          "Mouse Sensitivity: " + Scale(s.MouseSensitivity),
          [](Settings& s, std::int32_t step) {
            // The range starts at 0.25, so the menu cannot bring the sensitivity down to zero.
            s.MouseSensitivity = StepValue(s.MouseSensitivity, 0.25f, 5.0f, 0.25f, step);
          },
          control),
      Row::Setting(
          "Invert Mouse: " + OnOff(s.InvertMouseY),
          [](Settings& s, std::int32_t) { s.InvertMouseY = !s.InvertMouseY; }, control),
      Row::Setting(
          "Invert Speed Wheel: " + OnOff(s.InvertMovementSpeedWheel),
          [](Settings& s, std::int32_t) { s.InvertMovementSpeedWheel = !s.InvertMovementSpeedWheel; },
          control),
      Row::Setting(
          fmt::format("Speed: {}", s.SelectedMovementSpeedTier),
          [](Settings& s, std::int32_t step) {
            // Tiers run from 1 to 8 while StepIndex counts from 0. Confirm at tier 8 passes index
            // 7, which wraps to 0 and gives tier 1; right at tier 8 stays there.
            s.SelectedMovementSpeedTier = 1 + StepIndex(s.SelectedMovementSpeedTier - 1, 8, step);
          },
          control),
      Row::Setting(
          fmt::format("Starting Speed: {}", s.DefaultMovementSpeedTier),
          [](Settings& s, std::int32_t step) {
            s.DefaultMovementSpeedTier = 1 + StepIndex(s.DefaultMovementSpeedTier - 1, 8, step);
          },
          control),
      Row::Setting("Pad Sensitivity: " + Scale(s.ControllerSensitivity),
                   [](Settings& s, std::int32_t step) {
                     s.ControllerSensitivity = StepValue(s.ControllerSensitivity, 0.25f, 5.0f, 0.25f, step);
                   }),
      Row::Back(),
  };
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::AudioRows() const {
  const VuldoGameSettingsV01& s = *services_.Settings;
  std::vector<Row> rows;
  // The action keeps a pointer to the member, not a reference to the value, and applies it to the
  // settings it is given. That lets one helper serve the four volumes.
  const auto volume = [&](const char* name, float VuldoGameSettingsV01::*value) {
    rows.push_back(Row::Setting(std::string(name) + ": " + Percent(s.*value),
                                [value](VuldoGameSettingsV01& s, std::int32_t step) {
                                  // Moves in tenths: confirm at 100% goes to 0%, while left at 0%
                                  // stays.
                                  s.*value = StepValue(s.*value, 0.0f, 1.0f, 0.1f, step);
                                }));
  };
  volume("Master Volume", &VuldoGameSettingsV01::MasterVolume);
  volume("Music Volume", &VuldoGameSettingsV01::MusicVolume);
  volume("Effects Volume", &VuldoGameSettingsV01::EffectsVolume);
  volume("Footsteps Volume", &VuldoGameSettingsV01::FootstepsVolume);
  const bool midi = s.MusicOutputMode == VuldoMusicOutputModeV01::Midi;
  // Without a naming service the raw device id is shown.
  const std::string device =
      services_.MidiDisplayName ? services_.MidiDisplayName(s.MidiOutputDeviceId) : s.MidiOutputDeviceId;
  // Built by hand, since Row::Setting hands its change only the settings and this one also needs
  // the device list. The step is not passed on: left, right and confirm all go onward.
  rows.push_back(
      {midi ? "MIDI: " + device : "Music Output: PCM", [](VuldoLauncherV01& launcher, std::int32_t) {
         const VuldoLauncherServicesV01& services = launcher.services_;
         // The devices are asked for when the row is stepped, not when it is built.
         StepMusicOutput(*services.Settings,
                         services.MidiDevices ? services.MidiDevices() : std::vector<std::string>{});
         launcher.Changed(false);
       }});
  rows.push_back(Row::Back());
  return rows;
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::RebindingRows() const {
  const VuldoGameSettingsV01& s = *services_.Settings;
  std::vector<Row> rows;
  for (const VuldoInputIntentV01 intent : EnumValues<VuldoInputIntentV01>()) {
    const auto texts = BindingTextsFor(intent, s.ControlProfile, s.Rebindings);
    // Only the row that waits for its binding reads "Press a key"; an intent with no binding shows
    // a dash.
    const bool listening = listening_ && listening_intent_ == intent;
    std::vector<std::string> shown;
    for (const std::string& text : texts) shown.push_back(BindingDisplayText(text));
    rows.push_back(Row::Confirm(std::string(IntentDisplayName(intent)) + ": " +
                                    (listening       ? std::string("Press a key")
                                     : shown.empty() ? "-"
                                                     : Join(shown, ", ")),
                                [intent](VuldoLauncherV01& launcher) {
                                  // Only arms the wait. HandleInput takes a later key or button
                                  // and hands it to Bind, which uses the intent stored here.
                                  launcher.listening_ = true;
                                  launcher.listening_intent_ = intent;
                                }));
  }
  rows.push_back(Row::Confirm("Reset All", [](VuldoLauncherV01& launcher) {
    VuldoGameSettingsV01& settings = *launcher.services_.Settings;
    // Drops the rebindings of the current profile and keeps those of the others. If the profile
    // has none, the erase does nothing.
    settings.Rebindings.Profiles.erase(std::string(EnumName(settings.ControlProfile)));
    launcher.Changed(true);
  }));
  rows.push_back(Row::Back());
  return rows;
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::DataRows() const {
  // Activate skips the null action, so confirming the path does nothing.
  return {
      {"Data: " + (services_.DataPath->empty() ? std::string("None remembered") : *services_.DataPath),
       nullptr},
      Row::Confirm("Check the Install",
                   [](VuldoLauncherV01& launcher) {
                     // Only checks and writes a notice; no setting changes, so Changed is not
                     // called.
                     const auto check = VuldoInstallLocator::Validate(*launcher.services_.DataPath,
                                                                      "START.MIF", "GLOBAL.QDA");
                     launcher.notice_ = check.IsUsable ? "Install OK: " + check.ExecutableName.value_or("")
                                                       : "Missing: " + Join(check.MissingRequirements, ", ");
                   }),
      Row::Confirm("Forget the Data Path",
                   [](VuldoLauncherV01& launcher) {
                     // Cleared before Changed runs, so that the empty path is the one applied. The
                     // notice is also set before that call: a status from Changed then replaces
                     // it, and trouble is not hidden behind the good news.
                     launcher.services_.DataPath->clear();
                     launcher.notice_ = "The next start asks for the data.";
                     launcher.Changed(false);
                   }),
      Row::Back(),
  };
}

std::vector<VuldoLauncherV01::Row> VuldoLauncherV01::ModsRows() const {
  std::vector<Row> rows;
  // Without a host the page still offers its reload and back rows.
  if (services_.Mods != nullptr) {
    const VuldoModRuntimeHostV01& host = *services_.Mods;
    for (const VuldoLoadedModPackageV01& mod : host.DiscoveredMods()) {
      // A copy, because the action built below outlives this loop's reference into the host's
      // list.
      const std::string id = mod.Manifest.Id;
      std::string diagnostic;
      // The row has space for one code, and the last one found wins: the host's own diagnostics
      // are read after the package's and so take precedence over them.
      for (const auto& item : mod.Diagnostics) diagnostic = item.Code;
      for (const auto& item : host.Diagnostics())
        if (EqualsIgnoreCase(item.ModId, id)) diagnostic = item.Code;
      std::string text =
          fmt::format("{} by {}: {}", mod.Manifest.Name.empty() ? id : mod.Manifest.Name,
                      mod.Manifest.Author.empty() ? "?" : mod.Manifest.Author, OnOff(host.IsModEnabled(id)));
      if (!diagnostic.empty()) text += " (" + diagnostic + ")";
      rows.push_back({text, [id](VuldoLauncherV01& launcher, std::int32_t step) {
                        try {
                          // Confirm switches the mod on or off; left and right move it in the load
                          // order. The selection is not changed here, so it keeps to its place in
                          // the list rather than to the mod.
                          if (step == 0)
                            launcher.services_.Mods->ToggleModEnabled(id);
                          else
                            launcher.services_.Mods->MoveModInLoadOrder(id, step);
                        } catch (const Error& error) {
                          // An Error ends as a notice and the menu goes on; other exceptions leave
                          // Activate.
                          launcher.notice_ = "Mod selection not saved: " + error.Message();
                        }
                      }});
    }
  }
  rows.push_back(Row::Confirm("Reload Mods", [](VuldoLauncherV01& launcher) {
    // The row is there even when the service is not set; confirming it then does nothing.
    if (!launcher.services_.ReloadMods) return;
    try {
      launcher.services_.ReloadMods();
    } catch (const Error& error) {
      launcher.notice_ = "Mods not reloaded: " + error.Message();
    }
  }));
  rows.push_back(Row::Back());
  return rows;
}

// Takes the number of rows without the notice. On Home the notice comes second, under the first
// row; elsewhere it comes last, so after 12 rows it has index 12. BuildRows and Compose both ask
// here, and must pass the same number to agree on the place.
std::int32_t VuldoLauncherV01::NoticeRow(std::int32_t others) const {
  return page_ == LauncherPage::Home ? std::min(1, others) : others;
}

std::string VuldoLauncherV01::Title() const {
  switch (page_) {
    case LauncherPage::Home:
      return from_pause_ ? "Settings" : "Vuldo";
    case LauncherPage::Display:
      return "Display";
    case LauncherPage::Controls:
      return "Controls";
    case LauncherPage::Audio:
      return "Audio";
    case LauncherPage::Rebinding:
      // Names the profile because the bindings listed, and those that "Reset All" drops, belong to
      // it alone.
      return "Rebinding: " + Words(EnumName(services_.Settings->ControlProfile));
    case LauncherPage::Data:
      return "Data";
    case LauncherPage::Mods:
      return "Mods";
  }
  return {};
}

// Keeps the order of BuildRows, so an index found in these texts is valid as a selection.
std::vector<std::string> VuldoLauncherV01::Rows() const {
  std::vector<std::string> texts;
  for (const Row& row : BuildRows()) texts.push_back(row.Text);
  return texts;
}

void VuldoLauncherV01::Move(std::int32_t step) {
  const auto count = static_cast<std::int32_t>(BuildRows().size());
  // The remainder keeps the sign in C++, so the count is added before a second one. With eight
  // rows, up from row 0 gives -1, then 7.
  selected_ = ((selected_ + step) % count + count) % count;
}

void VuldoLauncherV01::Activate(std::int32_t step) {
  // Held here for the whole call: the action may open another page or clear the notice without
  // destroying the function that is running.
  auto rows = BuildRows();
  // The list may have become shorter since the selection was made, for instance when a notice was
  // cleared.
  if (selected_ >= static_cast<std::int32_t>(rows.size())) selected_ = 0;
  if (const Row::Action& act = rows[static_cast<std::size_t>(selected_)].Act) act(*this, step);
}

// Undoes one level at a time: first the wait for a binding, then the page, then the launcher
// itself if it was opened from the pause. On Home before play it does nothing.
void VuldoLauncherV01::Back() {
  if (listening_) {
    listening_ = false;
    return;
  }
  if (page_ != LauncherPage::Home) {
    // Kept now, because OpenPage overwrites page_.
    const auto left = page_;
    OpenPage(LauncherPage::Home);
    // Come back to the row of the page that was left.
    const auto rows = Rows();
    // If no text matches, the first row stays selected, as OpenPage left it.
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == EnumName(left)) selected_ = static_cast<std::int32_t>(i);
    return;
  }
  if (from_pause_) {
    // Closed before the service is called, so that Close finds the launcher no longer open.
    open_ = false;
    if (services_.Close) services_.Close();
  }
}

// Replaces all bindings of the awaited intent with one, or with none when the text is empty. An
// empty text leaves an empty list stored under the profile, not a missing entry.
void VuldoLauncherV01::Bind(const std::string& binding) {
  if (!listening_) return;
  // Also what ends the button loops in HandleInput, so one wait takes one binding.
  listening_ = false;
  VuldoGameSettingsV01& s = *services_.Settings;
  // The map's operator[] creates the profile and intent entries on their first rebinding.
  auto& bindings =
      s.Rebindings
          .Profiles[std::string(EnumName(s.ControlProfile))][std::string(EnumName(listening_intent_))];
  bindings.clear();
  if (!binding.empty()) bindings.push_back(binding);
  Changed(true);
}

void VuldoLauncherV01::HandleInput(InputRouter& router, const engine::InputState& input) {
  if (!open_) return;
  // While a binding is awaited the router's menu steps are not read at all, so the pressed key
  // cannot also move or confirm a row.
  if (listening_) {
    router.SetCapturing(true);
    for (const engine::InterfaceEvent& event : input.Events()) {
      // Repeats are passed over, so that the key that chose the row is not bound merely by being
      // held down.
      if (event.Kind != engine::InterfaceEventKind::KeyDown || event.Key == 0 || event.Repeat) continue;
      const std::string name = engine::KeyName(event.Key);
      // Escape gives up the wait, as Back does no more than that while listening; Delete and
      // Backspace unbind. These three keys therefore cannot be bound here.
      if (name == "Escape")
        Back();
      else if (name == "Delete" || name == "Backspace")
        Bind("");
      else if (!name.empty())
        Bind(name);
      // Only the first fresh key press counts. One without a name ends the loop as well, but the
      // wait goes on.
      break;
    }
    // The test of listening_ stops the loop once a button is taken, and skips it when a key came
    // first. Keys thus go before mouse buttons, and those before the pad.
    for (int button = 0; listening_ && button < engine::kMouseButtonCount; ++button)
      if (input.MouseWentDown(button)) Bind(fmt::format("Mouse{}", button));
    for (int button = 0; listening_ && button < engine::kControllerButtonCount; ++button) {
      const auto pad = static_cast<engine::ControllerButton>(button);
      if (input.ControllerWentDown(pad)) Bind(std::string(engine::ControllerButtonName(pad)));
    }
    // Bind or Back may have ended the wait above; capture is then released in this same call.
    router.SetCapturing(listening_);
    return;
  }
  // Returns at once, so that a step or confirm read in the same call does not act on the page just
  // reached.
  if (router.ConsumeSourceMenuBack()) {
    Back();
    return;
  }
  // Read before the sideways step and the confirm, so both act on the newly selected row.
  if (const int step = router.ConsumeSourceMenuNavigation(); step != 0) Move(step);
  // A row that does not step leaves the direction in page_step_ for Compose, where the wrapped
  // lines and the menu's paging are known.
  if (const int step = router.ConsumeSourceMenuHorizontal(); step != 0) {
    const auto rows = BuildRows();
    const bool steps = selected_ >= 0 && selected_ < static_cast<std::int32_t>(rows.size()) &&
                       rows[static_cast<std::size_t>(selected_)].Act &&
                       rows[static_cast<std::size_t>(selected_)].Steps;
    if (steps)
      Activate(step);
    else
      page_step_ = step;
  }
  if (router.ConsumeSourceMenuConfirm()) Activate(0);
}

// Handles the mouse as well as the drawing, since the rectangles of the rows are worked out here.
// A page turn comes first, then the pointer over the rows, then the menu itself.
void VuldoLauncherV01::Compose(VuldoClassicGameStartRendererV01& renderer) {
  if (!open_) return;
  renderer.ComposeBlack();
  const std::string title = Title();
  const std::vector<std::string> texts = Rows();
  const auto count = static_cast<std::int32_t>(texts.size());
  selected_ = std::clamp(selected_, 0, count - 1);
  // The notice is wrapped to the widest row that the menu holds and shown over as many rows;
  // each of them stands for it. `row_of` is the launcher's row of each row shown.
  std::vector<std::string> rows;
  std::vector<std::int32_t> row_of;
  for (std::int32_t i = 0; i < count; ++i) {
    // With a notice up, count includes it, so count - 1 is the number of other rows that NoticeRow
    // expects.
    const bool notice = !notice_.empty() && i == NoticeRow(count - 1);
    const std::vector<std::string> lines =
        notice ? VuldoClassicLogicalCanvasV01::WrappedLines(renderer.Compositor().Font("VULDOFNT"),
                                                            texts[static_cast<std::size_t>(i)], kWidestRow)
               : std::vector<std::string>{texts[static_cast<std::size_t>(i)]};
    // If the notice is row 1 and wraps to three lines, row_of begins 0, 1, 1, 1, 2, and a click on
    // any of the three lines reaches the notice.
    for (const std::string& line : lines) {
      rows.push_back(line);
      row_of.push_back(i);
    }
  }
  // Finds the first shown line of the selected row, so a wrapped notice is marked at its top line.
  const auto shown_selected =
      static_cast<std::int32_t>(std::find(row_of.begin(), row_of.end(), selected_) - row_of.begin());
  VuldoClassicDialogueScreensV01 menu(renderer.Screens().Boxes());
  // The launcher moves its own selection, page by page, with the keys and the pad; the mouse selects the
  // row it moves onto and activates the row it presses. No row is a target of the menu focus, which would
  // keep to the rows of one page.
  VuldoClassicScreenInputV01& input = renderer.Input();
  VuldoClassicPassV01& pass = input.Pass();
  VuldoClassicPointV01 mouse;
  const bool over = input.TryMousePoint(mouse);
  // Where the pointer rests when the launcher opens is no move: the first row stays selected.
  const bool moved = over && last_mouse_ && *last_mouse_ != mouse;
  // Stored only after the comparison above, and kept while the pointer is away, so a return at
  // another point counts as a move.
  if (over) last_mouse_ = mouse;
  // A press already used elsewhere is left alone.
  const bool pressed = pass.Event != nullptr && pass.Event->IsMouseDown(0) && !pass.Event->Used;
  // A press on the paging row turns the page, back on its left half and on on its right, as a citizen's
  // menu does; so do left and right on a row that does not step. Pages are of the rows as shown.
  const VuldoNativeRectV01 pager = menu.CitizenDialoguePageRectangle(title, rows);
  // Taken and reset together, so one sideways step turns one page. A press on the paging row
  // replaces it, and without a paging row it is dropped.
  std::int32_t turn = std::exchange(page_step_, 0);
  if (pressed && over && pager.Width > 0 && pager.Contains(mouse)) {
    pass.MarkUsed();
    turn = mouse.X < pager.X + pager.Width / 2 ? -1 : 1;
  }
  if (turn != 0 && pager.Width > 0) {
    constexpr std::int32_t page = VuldoClassicDialogueScreensV01::CitizenDialoguePageSize;
    const std::int32_t shown = std::clamp(shown_selected - shown_selected % page + turn * page, 0,
                                          static_cast<std::int32_t>(rows.size()) - 1);
    selected_ = row_of[static_cast<std::size_t>(shown)];
  }
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(rows.size()); ++i) {
    // shown_selected still dates from before any page turn, so the rectangles and the drawing
    // below use the same page; a new selection shows on the next call.
    const VuldoNativeRectV01 rect = menu.ServiceMenuChoiceRectangle(title, rows, i, shown_selected);
    if (rect.Width <= 0 || !over || !rect.Contains(mouse)) continue;
    // Only a moving pointer selects, so one that rests on a row does not take the selection back
    // from the keys or the pad.
    if (moved) selected_ = row_of[static_cast<std::size_t>(i)];
    if (pressed) {
      pass.MarkUsed();
      selected_ = row_of[static_cast<std::size_t>(i)];
      // The action may have changed the page, the notice or the settings, so the rows gathered
      // above are not used after it.
      Activate(0);
      return;
    }
  }
  menu.OverlayServiceMenu(title, rows, shown_selected, 1.0f);
}

}  // namespace vuldo
