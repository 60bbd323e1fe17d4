// The launcher: the pages that come before play and the settings that the pause menu opens again.
//
// Its home lists Play, Display, Controls, Audio, Rebinding, Data, Mods (only before play) and Quit. Display,
// Controls and Audio have a row a setting, Rebinding a row an intent, Data the path, the install check and
// forgetting the path, and Mods a row a discovered mod with reload. Every page is the classic service menu on
// black: the arrows or the pad select, confirm or right steps a setting onward and left back, Escape goes
// back a page. Every change applies the settings at once (the volumes, the running game and the launcher
// file), and a change of a control setting also writes the controls file.
//
// Rebinding: confirm on an intent's row listens for the next key, mouse button or pad button, which then
// replaces that intent's bindings under the current control profile; Escape stops listening, and Delete
// leaves the intent unbound. While it listens, the router reports nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/geometry/native_rect.h"
#include "frontend/input/intents.h"
#include "frontend/setup/data_locator.h"
#include "settings/game_settings.h"

namespace vuldo {

namespace engine {
class InputState;
class Preferences;
}  // namespace engine

class InputRouter;
class VuldoClassicGameStartRendererV01;
class VuldoModRuntimeHostV01;
class VuldoSettingsFilesV01;
struct VuldoNewGameStateV01;

enum class VuldoLauncherPageV01 : std::int32_t {
  Home = 0,
  Display = 1,
  Controls = 2,
  Audio = 3,
  Rebinding = 4,
  Data = 5,
  Mods = 6,
};
VULDO_ENUM(VuldoLauncherPageV01, Home, Display, Controls, Audio, Rebinding, Data, Mods)

// `VULDO_MODS_DIR`, else "Mods" under the user folder.
std::filesystem::path ResolveModsDirectoryPath(const std::filesystem::path& user_folder,
                                               const VuldoEnvironmentReaderV01& environment);
// `VULDO_MODS_CONFIG`, else "mods-config.json" under the user folder.
std::filesystem::path ResolveModsConfigPath(const std::filesystem::path& user_folder,
                                            const VuldoEnvironmentReaderV01& environment);

// Starts the mod host from the mods folder and the selection file, with nothing enabled by default; the
// folder is made when missing. A failure is logged as "MOD_RUNTIME_INIT_WARNING: " and its message, and the
// game goes on without it; the result says whether it started.
bool InitializeModRuntimeHost(VuldoModRuntimeHostV01& host, const std::filesystem::path& user_folder,
                              const VuldoEnvironmentReaderV01& environment);

// What the launcher works on and asks of the shell. Pointers may be null where noted.
struct VuldoLauncherServicesV01 {
  VuldoGameSettingsV01* Settings = nullptr;
  engine::Preferences* Preferences = nullptr;
  const VuldoSettingsFilesV01* Files = nullptr;
  // The remembered data path, as the launcher file keeps it.
  std::string* DataPath = nullptr;
  // The running game, or null before play.
  std::function<VuldoNewGameStateV01*()> Game;
  // Null without mods.
  VuldoModRuntimeHostV01* Mods = nullptr;
  // Initialises the mod host again from its folders.
  std::function<void()> ReloadMods;
  // The MIDI output devices by id, and a device's name to show; both may be empty.
  std::function<std::vector<std::string>()> MidiDevices;
  std::function<std::string(std::string_view id)> MidiDisplayName;
  std::function<void()> Play;
  std::function<void()> Quit;
  // Closing the settings opened from the pause menu.
  std::function<void()> Close;
  std::function<void(std::string status)> SetStatus;
  // A setting changed: the audio takes the music output and the gains.
  std::function<void()> AudioChanged;
};

class VuldoLauncherV01 {
 public:
  explicit VuldoLauncherV01(VuldoLauncherServicesV01 services);

  // Opens at the home page: before play, or from the pause menu (`from_pause`), where Play, Mods and Quit
  // give way to "Back to the game".
  void Open(bool from_pause);
  void Hide() { open_ = false; }
  bool IsOpen() const { return open_; }
  VuldoLauncherPageV01 Page() const { return page_; }
  std::int32_t Selected() const { return selected_; }
  bool Listening() const { return listening_; }
  // A line for the player (a failure, the install check, activation's missing features); empty for none.
  const std::string& Notice() const { return notice_; }
  void SetNotice(std::string notice) { notice_ = std::move(notice); }

  // The page's title and rows as drawn.
  std::string Title() const;
  std::vector<std::string> Rows() const;

  // One frame's input: menu steps from the router, and, while listening, the control that went down.
  void HandleInput(InputRouter& router, const engine::InputState& input);
  // Moves the selection by `step` rows, wrapping.
  void Move(std::int32_t step);
  // Acts on the selected row: confirm (`step` 0), or step a setting onward (+1) or back (-1). The keys'
  // left and right come here only for a row that steps; on any other they turn the menu's pages.
  void Activate(std::int32_t step);
  // Escape: stops listening, else leaves the page, else (from the pause menu) closes.
  void Back();
  // While listening: binds `binding` to the intent listened for; an empty text leaves it unbound.
  void Bind(const std::string& binding);

  // In the interface pass: black, then the page's menu; a click on a row selects and acts on it.
  void Compose(VuldoClassicGameStartRendererV01& renderer);

 private:
  struct Row;

  // The page's rows with the notice among them. Building them changes nothing; a row's action is given the
  // launcher that it changes.
  std::vector<Row> BuildRows() const;
  std::vector<Row> PageRows() const;
  std::vector<Row> HomeRows() const;
  std::vector<Row> DisplayRows() const;
  std::vector<Row> ControlsRows() const;
  std::vector<Row> AudioRows() const;
  std::vector<Row> RebindingRows() const;
  std::vector<Row> DataRows() const;
  std::vector<Row> ModsRows() const;
  void Changed(bool control_setting);
  void OpenPage(VuldoLauncherPageV01 page);

  VuldoLauncherServicesV01 services_;
  bool open_ = false;
  bool from_pause_ = false;
  VuldoLauncherPageV01 page_ = VuldoLauncherPageV01::Home;
  std::int32_t selected_ = 0;
  // Where the mouse was at the last composition, so that only its moving selects.
  std::optional<VuldoClassicPointV01> last_mouse_;
  // A page turned by the keys, -1 or +1: made when the menu is next composed, over the rows as shown.
  std::int32_t page_step_ = 0;
  bool listening_ = false;
  VuldoInputIntentV01 listening_intent_ = VuldoInputIntentV01::MoveForward;
  // The notice's row among `others` rows and it: on the home page under its first row, where the menu's
  // first page shows it, else the last.
  std::int32_t NoticeRow(std::int32_t others) const;
  std::string notice_;
};

}  // namespace vuldo
