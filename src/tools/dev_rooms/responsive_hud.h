// The HUD of a developer room, drawn over the 3D view: a top bar with the scene's state, a status panel, a
// navigation side panel of buttons and a bottom bar naming the input mode, all scaled to the screen.
//
// It follows the room's page controller (page and record texts, which paging buttons take clicks) and the
// rig's input mode: in the interface mode the side panel shows and its buttons take clicks, arrows and a
// controller's pad move a selection among them, and Enter, Space or the pad's lower face button presses the
// selected one. F1 shows or hides the status panel. The panels are nodes, so that they show and hide with
// their activity; the buttons are the `DevRoomInterfaceButton`s below the HUD's node.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/interface/button_selection.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "tools/dev_rooms/room_events.h"

namespace vuldo {
class DevRoomOperatorController;
}

namespace vuldo::dev_room_catalog {

class DevRoomPageController;
struct DevRoomPaginationState;

// A button of a room's HUD: its text and whether it takes clicks now. The HUD draws it while its node is
// active; the scene binds `OnClick`.
class DevRoomInterfaceButton : public engine::Component {
 public:
  std::string Text;
  bool Interactable = true;
  std::function<void()> OnClick;

  void Click() {
    if (OnClick) OnClick();
  }
};

class DevRoomResponsiveHud : public engine::Component {
 public:
  static constexpr std::string_view UiModeText =
      "INPUT: UI CURSOR \u2022 CLICK / ARROWS / CONTROLLER + SUBMIT \u2022 TAB RETURN";
  static constexpr std::string_view FirstPersonText = "INPUT: FIRST-PERSON \u2022 TAB OR ESC FOR SIDE MENU";

  DevRoomResponsiveHud();
  ~DevRoomResponsiveHud() override;

  // Scene data.
  engine::Handle<engine::Node> StatusPanel;
  engine::Handle<engine::Node> NavigationPanel;
  std::string SceneStateText;
  std::string PageStateText;
  std::string NavigationPageStateText;
  std::string RoomStateText;
  std::string InputModeText;
  std::string RoomDisplayName;
  bool StatusPanelVisibleByDefault = true;
  // Pixels at the top of the screen left to a room's own overlay: the HUD lies below them.
  float TopInset = 0.0f;
  // The input that F1 and the selection read; none reads nothing.
  const engine::InputState* Input = nullptr;

  void OnPageStateChanged(const DevRoomPaginationState& state);
  void OnUiInputModeChanged(bool ui_mode);
  void SetStatusPanelVisible(bool visible);
  // Flips the status panel's visibility; nothing without one.
  void ToggleStatusPanel();
  void ToggleNavigationPanel();
  void SetNavigationPanelVisible(bool visible);
  void EnterUiMode();
  void ExitUiMode();
  void SelectFirstInteractableButton();
  void RefreshButtonStates();
  DevRoomInterfaceButton* GetButtonForAction(std::string_view action) const;
  DevRoomInterfaceButton* GetButtonForActionAndTarget(std::string_view action, std::string_view target) const;
  void RefreshDisplayedState();

  std::vector<DevRoomInterfaceButton*> Buttons() const;
  const engine::ButtonSelection& Selection() const { return selection_; }
  // The selected button, or null.
  DevRoomInterfaceButton* SelectedButton() const;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnUpdate() override;
  void OnInterfacePass() override;

 private:
  void ScanButtons();
  void FindPageController();
  void FindRig();
  // Which buttons can be chosen now: shown and taking clicks.
  void UpdateChoosable();

  std::vector<engine::Handle<DevRoomInterfaceButton>> buttons_;
  engine::Handle<DevRoomPageController> page_controller_;
  DevRoomListenerId page_listener_ = 0;
  engine::Handle<DevRoomOperatorController> rig_;
  bool rig_subscribed_ = false;
  engine::ButtonSelection selection_;
};

}  // namespace vuldo::dev_room_catalog
