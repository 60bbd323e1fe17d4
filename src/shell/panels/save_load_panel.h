// The SAVELOAD panel: the ten save slots with save, load, delete and exit, the overwrite question before a
// used slot is saved over, and the typed confirmation of a delete.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry/native_rect.h"
#include "classic_ui/interface_input.h"
#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class ISessionCommands;

// The slots as the shell keeps them.
class ISaveLoadWorld {
 public:
  virtual ~ISaveLoadWorld() = default;
  virtual std::string SlotLabel(std::int32_t slot) = 0;
  virtual bool SlotExists(std::int32_t slot) const = 0;
  // Starts the typed confirmation of deleting a used slot; the typing is the shell's. Delete pressed with the
  // pointer asks for the word on the on-screen keyboard at once (`keyboard`).
  virtual void BeginDeleteSave(std::int32_t slot, bool keyboard) = 0;
  virtual bool DeletePending() const = 0;
  // A press on the pending confirmation: the pointer has no keys, so the on-screen keyboard comes up.
  virtual void ShowDeleteKeyboard() = 0;
  // What has been typed so far. A wrong word ends the confirmation, so no rejection is ever shown.
  virtual std::string DeleteEntry() const = 0;
  // The one selected slot of the game, 0 to 9: the one this screen saves into and loads, and the one that
  // the save and load keys of play use.
  virtual std::int32_t SelectedSaveSlot() const = 0;
  virtual void SelectSaveSlot(std::int32_t slot) = 0;
};

class SaveLoadPanel final : public IPanel {
 public:
  enum class Action : std::int32_t { Save = 0, Load = 1, Delete = 2, Exit = 3 };
  static constexpr std::int32_t ActionCount = 4;
  // Above the actions while neither question shows: the keys that choose a slot and run the framed action.
  static constexpr std::string_view KeysLine =
      "Up/Down: slot   Left/Right: action   Return: do it   Esc: back";

  // The hit rectangle of an action button along the bottom of the screen.
  static VuldoNativeRectV01 ActionRectangle(Action action);

  // All must outlive the panel.
  SaveLoadPanel(ISaveLoadWorld& world, ISessionCommands& commands, IPanelMenuInput& menu)
      : world_(world), commands_(commands), menu_(menu) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  void OnClosed() override;

  // The input of one interface call; `point` is the logical point of a primary press, if any.
  void HandleInput(PanelHost& host, std::optional<VuldoClassicPointV01> point);

  std::int32_t SelectedSlot() const { return world_.SelectedSaveSlot(); }
  Action FocusedAction() const { return static_cast<Action>(action_index_); }
  // Focuses the action that the screen was opened for: the pause screen's Save or Load.
  void FocusAction(Action action) { action_index_ = static_cast<std::int32_t>(action); }
  bool OverwritePending() const { return overwrite_pending_; }
  PanelFocusState FocusState() const override { return {.OverwritePending = overwrite_pending_}; }
  bool OverwriteYesSelected() const { return overwrite_yes_selected_; }

 private:
  // Saves at once into an empty slot; a used one asks first, with Yes highlighted.
  void RequestSave();
  void Save();

  ISaveLoadWorld& world_;
  ISessionCommands& commands_;
  IPanelMenuInput& menu_;
  std::int32_t action_index_ = 0;
  bool overwrite_pending_ = false;
  bool overwrite_yes_selected_ = true;
};

}  // namespace vuldo
