/*
 * Composes the save slot screen and turns keys or a primary press into choosing a slot, saving,
 * loading, deleting or leaving. Draw first brings the selected slot and the focused action into
 * range, composes the screen on a render event, and then hands HandleInput the press as a mapped
 * point. HandleInput tests pending delete, back, slot steps, action steps, confirm and press in
 * that order. The overwrite question is a flag of this panel that changes what those inputs mean,
 * while the selected slot and the delete confirmation are kept by the world.
 */
#include "shell/panels/save_load_panel.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/panel_screens.h"
#include "shell/panels/panel_host.h"
#include "shell/session_interfaces.h"

namespace vuldo {

using Screens = VuldoClassicPanelScreensV01;

VuldoNativeRectV01 SaveLoadPanel::ActionRectangle(Action action) {
  const auto index = static_cast<std::int32_t>(action);
  RequireInRange(index >= 0 && index < ActionCount, "action");
  // The four buttons stand side by side from the left edge: Delete, 2, begins at x 160 and Exit,
  // 3, ends at 320. The frame and the hit test both use this rectangle.
  return {80 * index, 162, 80, 38};
}

void SaveLoadPanel::OnClosed() {
  // An unanswered question does not outlive the panel, or the next opening would begin inside it.
  // The focused action is kept.
  overwrite_pending_ = false;
  overwrite_yes_selected_ = true;
}

void SaveLoadPanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  if (renderer == nullptr) return;
  // The clamped slot is written back, because the labels' highlight and a later save or load read
  // it from the world again.
  world_.SelectSaveSlot(std::clamp(world_.SelectedSaveSlot(), 0, Screens::SaveSlotCount - 1));
  action_index_ = std::clamp(action_index_, 0, ActionCount - 1);
  const bool delete_pending = world_.DeletePending();
  if (context.Pass.IsRenderEvent()) {
    std::vector<std::string> labels;
    for (std::int32_t slot = 0; slot < Screens::SaveSlotCount; ++slot)
      labels.push_back(world_.SlotLabel(slot));
    Screens screens(renderer->Screens());
    screens.ComposeSaveLoad(labels, world_.SelectedSaveSlot(), overwrite_pending_, delete_pending,
                            world_.DeleteEntry(), false);
    // What Return takes is always framed: the chosen answer of the overwrite question, else the focused
    // action, which the keys' line names the keys for.
    if (!delete_pending && overwrite_pending_) {
      renderer->HighlightControl(screens.SaveLoadFrameRectangle(
          overwrite_yes_selected_ ? Screens::SaveOverwriteYesRectangle : Screens::SaveOverwriteNoRectangle));
    } else if (!delete_pending) {
      screens.DrawSaveLoadKeys(KeysLine);
      renderer->HighlightControl(screens.SaveLoadFrameRectangle(ActionRectangle(FocusedAction())));
    }
  }
  VuldoClassicEventV01* event = context.Pass.Event;
  std::optional<VuldoClassicPointV01> point;
  if (event != nullptr && event->Kind == VuldoClassicEventKindV01::MouseDown && !event->Used) {
    VuldoClassicPointV01 at;
    const bool mapped = renderer->TryPointer(at);
    if (overwrite_pending_)
      LogInformation(fmt::format("SAVE_OVERWRITE_POINTER:button={};mapped={};point={},{};slot={}",
                                 event->Button, mapped ? "True" : "False", at.X, at.Y,
                                 world_.SelectedSaveSlot()));
    if (event->Button == 0 && mapped) {
      // A press that maps to no point of the screen is left unused for others.
      event->Used = true;
      point = at;
    }
  }
  HandleInput(context.Host, point);
}

void SaveLoadPanel::HandleInput(PanelHost& host, std::optional<VuldoClassicPointV01> point) {
  // The typing of a delete confirmation is the shell's; a press on its prompt asks for the keyboard.
  if (world_.DeletePending()) {
    // The return below comes with or without a press, so back, steps and confirm stay unread by
    // this panel while the word is typed.
    if (point) world_.ShowDeleteKeyboard();
    return;
  }
  if (menu_.ConsumeMenuBack()) {
    // Back withdraws the question and keeps the panel open; a second back closes it.
    if (overwrite_pending_)
      overwrite_pending_ = false;
    else
      host.TogglePanel(PanelId::SaveLoad);
    return;
  }
  // The slot holds still while the question shows, since Save takes whatever slot is selected when
  // Yes is given.
  if (!overwrite_pending_) {
    const std::int32_t step = menu_.ConsumeMenuNavigation();
    if (step != 0)
      world_.SelectSaveSlot(std::clamp(world_.SelectedSaveSlot() + step, 0, Screens::SaveSlotCount - 1));
  }
  if (const std::int32_t step = menu_.ConsumeMenuHorizontal(); step != 0) {
    // With two answers a step either way flips the choice. The actions wrap around: a step of -1
    // from Save gives (-1 % 4 + 4) % 4 = 3, Exit; the added 4 is needed because % keeps the minus
    // sign.
    if (overwrite_pending_)
      overwrite_yes_selected_ = !overwrite_yes_selected_;
    else
      action_index_ = ((action_index_ + step) % ActionCount + ActionCount) % ActionCount;
    return;
  }
  if (menu_.ConsumeMenuConfirm()) {
    if (overwrite_pending_) {
      if (overwrite_yes_selected_)
        Save();
      else
        overwrite_pending_ = false;
      return;
    }
    switch (FocusedAction()) {
      case Action::Save:
        RequestSave();
        break;
      case Action::Load:
        commands_.RequestLoadGame(world_.SelectedSaveSlot());
        break;
      case Action::Delete:
        world_.BeginDeleteSave(world_.SelectedSaveSlot(), false);
        break;
      case Action::Exit:
        host.TogglePanel(PanelId::SaveLoad);
        break;
    }
    return;
  }
  if (!point) return;
  // A press outside both answers is dropped and the question stays, so the slots and actions
  // beneath it cannot be hit.
  if (overwrite_pending_) {
    if (Screens::SaveOverwriteYesRectangle.Contains(*point))
      Save();
    else if (Screens::SaveOverwriteNoRectangle.Contains(*point))
      overwrite_pending_ = false;
    return;
  }
  for (std::int32_t slot = 0; slot < Screens::SaveSlotCount; ++slot) {
    if (Screens::SaveSlotRectangle(slot).Contains(*point)) {
      world_.SelectSaveSlot(slot);
      return;
    }
  }
  if (ActionRectangle(Action::Save).Contains(*point))
    RequestSave();
  else if (ActionRectangle(Action::Load).Contains(*point))
    commands_.RequestLoadGame(world_.SelectedSaveSlot());
  else if (ActionRectangle(Action::Delete).Contains(*point))
    world_.BeginDeleteSave(world_.SelectedSaveSlot(), true);
  else if (ActionRectangle(Action::Exit).Contains(*point))
    host.TogglePanel(PanelId::SaveLoad);
}

void SaveLoadPanel::RequestSave() {
  if (world_.SlotExists(world_.SelectedSaveSlot())) {
    overwrite_pending_ = true;
    // Set again for a question that follows one left on No.
    overwrite_yes_selected_ = true;
  } else {
    Save();
  }
}

void SaveLoadPanel::Save() {
  // Cleared before the save, so that the question is gone even when SaveGame throws.
  overwrite_pending_ = false;
  try {
    commands_.SaveGame(world_.SelectedSaveSlot());
  } catch (const Error&) {
    // The shell has told the failure on the status line and its error box.
  }
}

}  // namespace vuldo
