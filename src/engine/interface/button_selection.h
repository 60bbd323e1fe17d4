// A selection among the buttons of a panel, for play without a pointer: the arrow keys and a controller's
// pad move it, and Enter, Space or the controller's lower face button submits the selected button.
//
// The panel lists its buttons in order each frame with whether each can be chosen (shown and enabled), and
// draws the selected one as selected (`Painter::Button`). Moving skips the buttons that cannot be chosen and
// wraps at the ends; a selection whose button can no longer be chosen is cleared. Main thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/input/input_state.h"

namespace vuldo::engine {

class ButtonSelection {
 public:
  // The buttons as the panel lists them now.
  void SetChoosable(std::vector<bool> choosable);
  std::size_t Count() const { return choosable_.size(); }
  bool CanChoose(std::size_t index) const { return index < choosable_.size() && choosable_[index]; }

  std::optional<std::size_t> Selected() const { return selected_; }
  bool IsSelected(std::size_t index) const { return selected_ == index; }
  // Selects the button, or clears the selection for one that cannot be chosen or for none.
  void Select(std::optional<std::size_t> index);
  // The first button that can be chosen, or none; true when one was selected.
  bool SelectFirst();
  void Clear() { selected_.reset(); }

  // Moves by one choosable button, wrapping; from no selection forward selects the first and backward the
  // last.
  void Move(int step);
  // Reads the frame's presses: Up and Left (and the pad's) move back, Down and Right forward; returns the
  // selected button when a submit went down this frame.
  std::optional<std::size_t> Update(const InputState& input);

 private:
  std::vector<bool> choosable_;
  std::optional<std::size_t> selected_;
};

}  // namespace vuldo::engine
