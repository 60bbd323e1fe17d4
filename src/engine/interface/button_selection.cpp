/*
 * Keeps one optional index into the panel's list of choosable flags. Select and Move check the
 * flag before they set it and SetChoosable checks it again, so a selection never points at a
 * button that cannot be chosen.
 */
#include "engine/interface/button_selection.h"

namespace vuldo::engine {

void ButtonSelection::SetChoosable(std::vector<bool> choosable) {
  choosable_ = std::move(choosable);
  // The selection is a position: if the list is reordered, it stays on the same index.
  if (selected_ && !CanChoose(*selected_)) selected_.reset();
}

void ButtonSelection::Select(std::optional<std::size_t> index) {
  if (index && CanChoose(*index))
    selected_ = index;
  else
    selected_.reset();
}

bool ButtonSelection::SelectFirst() {
  // Without a selection, Move starts at the last button and so tries index 0 first.
  selected_.reset();
  Move(1);
  return selected_.has_value();
}

void ButtonSelection::Move(int step) {
  const std::size_t count = choosable_.size();
  if (count == 0 || step == 0) return;
  // From no selection, one step forward lands on the first and one back on the last.
  std::size_t at = selected_ ? *selected_ : (step > 0 ? count - 1 : 0);
  for (std::size_t tried = 0; tried < count; ++tried) {
    // Only the sign of `step` counts. Adding `count` first keeps the unsigned index from going
    // below zero.
    at = step > 0 ? (at + 1) % count : (at + count - 1) % count;
    if (choosable_[at]) {
      selected_ = at;
      return;
    }
  }
  selected_.reset();
}

std::optional<std::size_t> ButtonSelection::Update(const InputState& input) {
  const bool back = input.KeyWentDown("Up") || input.KeyWentDown("Left") ||
                    input.ControllerWentDown(ControllerButton::DpadUp) ||
                    input.ControllerWentDown(ControllerButton::DpadLeft);
  const bool forward = input.KeyWentDown("Down") || input.KeyWentDown("Right") ||
                       input.ControllerWentDown(ControllerButton::DpadDown) ||
                       input.ControllerWentDown(ControllerButton::DpadRight);
  if (back != forward) Move(back ? -1 : 1);
  // Read after the move, so pressing both in one frame submits the newly selected button.
  const bool submit = input.KeyWentDown("Return") || input.KeyWentDown("Space") ||
                      input.ControllerWentDown(ControllerButton::South);
  if (submit && selected_ && CanChoose(*selected_)) return selected_;
  return std::nullopt;
}

}  // namespace vuldo::engine
