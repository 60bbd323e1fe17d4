/*
 * Keeps at most one pending action with its caption, and the caption alone decides whether
 * something is pending.
 */
#include "shell/loading_operations.h"

#include <utility>

#include "base/error.h"

namespace vuldo {

bool LoadingOperations::Queue(std::string caption, std::function<void()> action) {
  if (Pending()) return false;
  RequireArgument(!caption.empty(), "caption", "LOADING_CAPTION_REQUIRED");
  caption_ = std::move(caption);
  action_ = std::move(action);
  painted_ = false;
  return true;
}

bool LoadingOperations::Pump() {
  if (!Pending() || !painted_) return false;
  // The reset below clears the member, so the action moves to a local first.
  std::function<void()> action = std::move(action_);
  ResetForSession();
  if (action) action();
  return true;
}

void LoadingOperations::ResetForSession() {
  caption_.clear();
  action_ = nullptr;
  painted_ = false;
}

}  // namespace vuldo
