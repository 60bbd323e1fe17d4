/*
 * Keeps the HUD's texts and button flags in step with the page controller and the rig, and paints
 * the screen from those stored values. Both sources call in when their state changes, and the same
 * handlers are also run directly to fetch the current state. `buttons_` and `selection_` share one
 * index space, so whatever changes the list or a button's `Interactable` must be followed by
 * `UpdateChoosable`. Whether a panel shows is recorded only in its node's activity. A click in the
 * interface pass and a submit in the update both end in the button's `Click`.
 */
#include "tools/dev_rooms/responsive_hud.h"

#include <algorithm>

#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "engine/scene/scene.h"
#include "gameplay/body/player_rig.h"
#include "tools/dev_rooms/navigation.h"
#include "tools/dev_rooms/page_controller.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace L = DevRoomResponsiveLayoutProfile;
namespace A = DevRoomActions;

constexpr engine::Color kPanel{0.04f, 0.05f, 0.07f, 0.78f};
constexpr engine::Color kBar{0.02f, 0.02f, 0.03f, 0.85f};
constexpr engine::Color kText{0.93f, 0.93f, 0.88f, 1.0f};
constexpr engine::Color kAccent{1.0f, 0.78f, 0.3f, 1.0f};

// The index counts from zero and the text from one: index 2 of 5 pages reads "PAGE 3 / 5". A count
// of zero reads the same as a count of one.
std::string PagePart(const DevRoomPaginationState& state) {
  if (state.PageCount < 2) return "SINGLE PAGE";
  return "PAGE " + std::to_string(state.CurrentPageIndex + 1) + " / " + std::to_string(state.PageCount);
}

// Both indices count from zero and include their record, so first 4 and last 7 of 10 read "RECORDS
// 5-8 / 10". The empty case is answered first, since adding one to the indices would name a record
// that does not exist.
std::string RecordPart(const DevRoomPaginationState& state) {
  if (state.TotalRecordCount == 0) return "RECORDS 0 / 0";
  return "RECORDS " + std::to_string(state.FirstVisibleRecordIndex + 1) + "-" +
         std::to_string(state.LastVisibleRecordIndex + 1) + " / " + std::to_string(state.TotalRecordCount);
}

}  // namespace

DevRoomResponsiveHud::DevRoomResponsiveHud()
    : Component({.Update = engine::UpdateBand::Rest, .InterfacePass = true}) {}

DevRoomResponsiveHud::~DevRoomResponsiveHud() = default;

// Inactive buttons are included because the navigation panel may be hidden when the scan runs. The
// order found becomes the index that the selection uses and the order in which the buttons are
// painted.
void DevRoomResponsiveHud::ScanButtons() {
  std::vector<DevRoomInterfaceButton*> found;
  GetNode().GetComponentsInChildren(found, engine::Inactive::Include);
  buttons_.clear();
  for (DevRoomInterfaceButton* button : found) buttons_.emplace_back(*button);
}

// Buttons that have ended are left out, so a position in this list may differ from the index in
// `buttons_` and must not be used with the selection.
std::vector<DevRoomInterfaceButton*> DevRoomResponsiveHud::Buttons() const {
  std::vector<DevRoomInterfaceButton*> live;
  for (const auto& handle : buttons_)
    if (DevRoomInterfaceButton* button = handle.Get()) live.push_back(button);
  return live;
}

// Stores the handle only; the subscription to the controller's event is made in `OnCreated`.
void DevRoomResponsiveHud::FindPageController() {
  if (page_controller_) return;
  DevRoomPageController* pages = GetScene().FindComponent<DevRoomPageController>();
  if (pages == nullptr) return;
  page_controller_ = engine::Handle<DevRoomPageController>(*pages);
}

void DevRoomResponsiveHud::FindRig() {
  if (rig_) return;
  DevRoomOperatorController* rig = GetScene().FindComponent<DevRoomOperatorController>();
  if (rig != nullptr) rig_ = engine::Handle<DevRoomOperatorController>(*rig);
}

// The buttons are scanned first because both state handlers walk the list. After each subscription
// the handler is called once by hand, since a listener hears only of later changes.
void DevRoomResponsiveHud::OnCreated() {
  ScanButtons();
  FindPageController();
  if (DevRoomPageController* pages = page_controller_.Get()) {
    // The listener holds a handle instead of `this`, so a call that arrives after the HUD has
    // ended finds null and does nothing.
    const engine::Handle<DevRoomResponsiveHud> self(*this);
    page_listener_ = pages->PageStateChanged.Subscribe([self](const DevRoomPaginationState& state) {
      if (DevRoomResponsiveHud* hud = self.Get()) hud->OnPageStateChanged(state);
    });
    OnPageStateChanged(pages->CurrentState());
  }
  FindRig();
  if (DevRoomOperatorController* rig = rig_.Get()) {
    // The rig's listeners cannot be removed; this one falls silent once the HUD is gone.
    const engine::Handle<DevRoomResponsiveHud> self(*this);
    rig->UiInputModeChanged.push_back([self](bool ui_mode) {
      if (DevRoomResponsiveHud* hud = self.Get()) hud->OnUiInputModeChanged(ui_mode);
    });
    rig_subscribed_ = true;
    OnUiInputModeChanged(rig->UiInputMode());
  }
  SetStatusPanelVisible(StatusPanelVisibleByDefault);
  SceneStateText = "PLAY MODE \u2022 " + GetScene().Name() + " \u2022 V01.1";
  RoomStateText = "ROOM: " + RoomDisplayName;
  // Needed when there is no page controller: `OnPageStateChanged` has not run then, and this call
  // is what turns the paging buttons off.
  RefreshButtonStates();
}

void DevRoomResponsiveHud::OnDestroyed() {
  // The controller may have ended before the HUD, in which case its listener list went with it.
  // Zero can stand for no subscription because the event's ids start at 1.
  if (DevRoomPageController* pages = page_controller_.Get())
    pages->PageStateChanged.Unsubscribe(page_listener_);
  page_listener_ = 0;
}

// The two parts are joined on one line for the top bar and on two for the side panel. The button
// flags are read from the controller and not from `state`, so the controller must already hold the
// new state when it raises the event.
void DevRoomResponsiveHud::OnPageStateChanged(const DevRoomPaginationState& state) {
  const std::string page = PagePart(state);
  const std::string records = RecordPart(state);
  PageStateText = page + " \u2022 " + records;
  NavigationPageStateText = page + "\n" + records;
  RefreshButtonStates();
}

// The two directions differ: entering the interface mode shows the side panel and selects a
// button, while leaving it changes only the text. Hiding the panel is left to
// `SetNavigationPanelVisible` and clearing the selection to `ExitUiMode`.
void DevRoomResponsiveHud::OnUiInputModeChanged(bool ui_mode) {
  InputModeText = std::string(ui_mode ? UiModeText : FirstPersonText);
  if (!ui_mode) return;
  if (engine::Node* panel = NavigationPanel.Get()) panel->SetActive(true);
  SelectFirstInteractableButton();
}

void DevRoomResponsiveHud::SetStatusPanelVisible(bool visible) {
  if (engine::Node* panel = StatusPanel.Get()) panel->SetActive(visible);
}

// Reads the panel's own flag and not its activity in the hierarchy, so the flip is right even
// while a parent node is inactive.
void DevRoomResponsiveHud::ToggleStatusPanel() {
  if (engine::Node* panel = StatusPanel.Get()) SetStatusPanelVisible(!panel->ActiveSelf());
}

// A missing panel counts as hidden, so the toggle then enters the interface mode each time.
void DevRoomResponsiveHud::ToggleNavigationPanel() {
  const engine::Node* panel = NavigationPanel.Get();
  SetNavigationPanelVisible(panel == nullptr || !panel->ActiveSelf());
}

// Ties the panel to the input mode. The panel is shown before the mode changes because only
// buttons active in the hierarchy can be selected.
void DevRoomResponsiveHud::SetNavigationPanelVisible(bool visible) {
  if (engine::Node* panel = NavigationPanel.Get()) panel->SetActive(visible);
  if (visible)
    EnterUiMode();
  else
    ExitUiMode();
}

// Showing the panel and selecting are repeated here, although the rig's notification does both, so
// that they also happen without a rig.
void DevRoomResponsiveHud::EnterUiMode() {
  if (engine::Node* panel = NavigationPanel.Get()) panel->SetActive(true);
  FindRig();
  if (DevRoomOperatorController* rig = rig_.Get()) rig->SetUiInputMode(true);
  SelectFirstInteractableButton();
}

// The panel stays as it is; a caller that wants it hidden goes through
// `SetNavigationPanelVisible(false)`.
void DevRoomResponsiveHud::ExitUiMode() {
  FindRig();
  if (DevRoomOperatorController* rig = rig_.Get()) rig->SetUiInputMode(false);
  selection_.Clear();
}

// Pushes one flag for each handle, with false for a button that has ended, so flag i always
// belongs to `buttons_[i]`. With the second of three buttons gone the flags are true, false, true;
// skipping it would shift the third onto the wrong index.
void DevRoomResponsiveHud::UpdateChoosable() {
  std::vector<bool> choosable;
  for (const auto& handle : buttons_) {
    const DevRoomInterfaceButton* button = handle.Get();
    choosable.push_back(button != nullptr && button->GetNode().ActiveInHierarchy() && button->Enabled() &&
                        button->Interactable);
  }
  selection_.SetChoosable(std::move(choosable));
}

void DevRoomResponsiveHud::SelectFirstInteractableButton() {
  UpdateChoosable();
  selection_.SelectFirst();
}

// The bounds check covers a selection made before a rescan that left a shorter list.
DevRoomInterfaceButton* DevRoomResponsiveHud::SelectedButton() const {
  const auto selected = selection_.Selected();
  return selected && *selected < buttons_.size() ? buttons_[*selected].Get() : nullptr;
}

// Without a page controller all four paging actions are off. Every other navigation button is
// switched on at each refresh, so an `Interactable` set to false elsewhere does not last; a button
// without a navigation component keeps its flag.
void DevRoomResponsiveHud::RefreshButtonStates() {
  const DevRoomPageController* pages = page_controller_.Get();
  for (DevRoomInterfaceButton* button : Buttons()) {
    const auto* navigation = button->GetNode().GetComponent<DevRoomUiNavigationButton>();
    if (navigation == nullptr) continue;
    const std::string_view action = navigation->Action;
    if (action == A::PreviousPage || action == A::FirstPage)
      button->Interactable = pages != nullptr && pages->CanGoPrevious();
    else if (action == A::NextPage || action == A::LastPage)
      button->Interactable = pages != nullptr && pages->CanGoNext();
    else
      button->Interactable = true;
  }
  // The selection keeps its own copy of the flags, which the loop above may have made stale.
  UpdateChoosable();
}

DevRoomInterfaceButton* DevRoomResponsiveHud::GetButtonForAction(std::string_view action) const {
  for (DevRoomInterfaceButton* button : Buttons())
    if (const auto* n = button->GetNode().GetComponent<DevRoomUiNavigationButton>(); n && n->Action == action)
      return button;
  return nullptr;
}

// Compares `TargetValue` and not `TargetScene`, so among buttons that differ only in their scene
// the first one scanned is returned.
DevRoomInterfaceButton* DevRoomResponsiveHud::GetButtonForActionAndTarget(std::string_view action,
                                                                          std::string_view target) const {
  for (DevRoomInterfaceButton* button : Buttons())
    if (const auto* n = button->GetNode().GetComponent<DevRoomUiNavigationButton>();
        n && n->Action == action && n->TargetValue == target)
      return button;
  return nullptr;
}

// Fetches the state again instead of waiting for a notification, and scans for buttons only if
// none are known. A missing rig counts as first-person mode. In the interface mode this also moves
// the selection back to the first button that can be chosen.
void DevRoomResponsiveHud::RefreshDisplayedState() {
  if (buttons_.empty()) ScanButtons();
  FindPageController();
  if (const DevRoomPageController* pages = page_controller_.Get()) OnPageStateChanged(pages->CurrentState());
  RoomStateText = "ROOM: " + RoomDisplayName;
  FindRig();
  const DevRoomOperatorController* rig = rig_.Get();
  OnUiInputModeChanged(rig != nullptr && rig->UiInputMode());
}

// F1 works in both input modes; the selection reads keys only while the rig is in the interface
// mode.
void DevRoomResponsiveHud::OnUpdate() {
  if (Input == nullptr) return;
  if (Input->KeyWentDown("F1")) ToggleStatusPanel();
  const DevRoomOperatorController* rig = rig_.Get();
  if (rig == nullptr || !rig->UiInputMode()) return;
  // Nodes and flags may have changed since the last frame, so the choices are renewed before the
  // input can submit one.
  UpdateChoosable();
  if (const auto submitted = selection_.Update(*Input))
    if (DevRoomInterfaceButton* button = buttons_[*submitted].Get()) button->Click();
}

void DevRoomResponsiveHud::OnInterfacePass() {
  engine::InterfacePass* pass = GetScene().FindSystem<engine::InterfacePass>();
  if (pass == nullptr || !pass->IsRepaint()) return;
  engine::Painter& painter = pass->Paint();
  const engine::ScreenSize screen = GetScene().Screen();
  const float s = L::ScaleFor(screen.Width, screen.Height);
  const float width = static_cast<float>(screen.Width);
  const float height = static_cast<float>(screen.Height);
  const float margin = L::EdgeMargin * s;
  const float text = 20.0f * s;
  // Already in pixels, so unlike the other measures it is not multiplied by the scale.
  const float inset = TopInset;
  const float top = inset + L::TopBarHeight * s;

  painter.FillRect({0, inset, width, top - inset}, kBar);
  // Half of the space left over goes above the text: a bar 40 high with text 20 high starts the
  // text 10 below the bar's top.
  const float bar_text_y = inset + (top - inset - text) * 0.5f;
  painter.Label({margin, bar_text_y, width * 0.5f, text * 1.4f}, SceneStateText, text, kAccent);
  const float page_width = painter.TextWidth(PageStateText, text);
  painter.Label({width - margin - page_width, bar_text_y, page_width + 4, text * 1.4f}, PageStateText, text,
                kText);
  const float bottom = L::BottomBarHeight * s;
  painter.FillRect({0, height - bottom, width, bottom}, kBar);
  painter.Label({margin, height - bottom + (bottom - text) * 0.5f, width - 2 * margin, text * 1.4f},
                InputModeText, text, kText);

  if (const engine::Node* status = StatusPanel.Get(); status != nullptr && status->ActiveInHierarchy()) {
    const engine::ScreenRect panel{margin, top + margin, L::StatusPanelWidth * s, L::StatusPanelHeight * s};
    painter.FillRect(panel, kPanel);
    const float pad = 16.0f * s;
    painter.WrappedBox(
        {panel.X + pad, panel.Y + pad, panel.Width - 2 * pad, panel.Height - 2 * pad},
        RoomStateText + "\n\n" + SceneStateText + "\n\n" + PageStateText + "\n\nF1 STATUS \u2022 TAB MENU",
        text, kText);
  }

  const engine::Node* navigation = NavigationPanel.Get();
  if (navigation == nullptr || !navigation->ActiveInHierarchy()) return;
  // Holds indices into `buttons_` and not pointers, because the selection is asked by index when
  // each button is painted.
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    if (const auto* button = buttons_[i].Get(); button != nullptr && button->GetNode().ActiveInHierarchy())
      shown.push_back(i);
  const auto count = static_cast<float>(shown.size());
  const float pad = 12.0f * s;
  const float gap = 6.0f * s;
  const float minimum = L::MinimumButtonHeight * s;
  const float page_block = NavigationPageStateText.empty() ? 0.0f : text * 2.8f;
  // The panel grows past its own height when its buttons need it, down to the bottom bar's margin; only
  // there do the buttons grow thinner than the minimum.
  const float panel_top = top + margin;
  // At scale 1 with a minimum of 40, three buttons and a page text need 24 + 56 + 120 + 12 = 212.
  // The `max` keeps the gaps from counting as -1 when no button is shown.
  const float needed = 2 * pad + page_block + count * minimum + std::max(0.0f, count - 1) * gap;
  const float panel_height = std::min(std::max(L::NavigationPanelHeight * s, needed),
                                      height - L::BottomBarHeight * s - margin - panel_top);
  const float panel_width = L::NavigationPanelWidth * s;
  const engine::ScreenRect panel{width - margin - panel_width, panel_top, panel_width, panel_height};
  painter.FillRect(panel, kPanel);
  float y = panel.Y + pad;
  if (!NavigationPageStateText.empty())
    painter.WrappedBox({panel.X + pad, y, panel.Width - 2 * pad, text * 3}, NavigationPageStateText, text,
                       kText);
  y += page_block;
  // The button height below divides by the count, so an empty list must leave here, after the
  // panel and its page text are painted.
  if (shown.empty()) return;
  const float room = panel.Y + panel.Height - pad - y;
  // Shares the room left after the gaps, up to a quarter above the minimum. With room 200, gap 6
  // and four buttons the share is (200 - 18) / 4 = 45.5, which stands under a cap of 50 for a
  // minimum of 40.
  const float button_height = std::min(minimum * 1.25f, (room - gap * (count - 1)) / count);
  // Shrinks the text along with thin buttons: a height of 30 allows at most 13.5.
  const float button_text = std::min(text, button_height * 0.45f);
  for (const std::size_t i : shown) {
    DevRoomInterfaceButton* button = buttons_[i].Get();
    const engine::ScreenRect rect{panel.X + pad, y, panel.Width - 2 * pad, button_height};
    if (painter.Button(rect, button->Text, button_text, kText, button->Interactable && button->Enabled(),
                       selection_.IsSelected(i)))
      button->Click();
    y += rect.Height + gap;
  }
}

}  // namespace vuldo::dev_room_catalog
