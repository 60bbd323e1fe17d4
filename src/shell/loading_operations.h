// Loading operations: work that takes a frame or more, shown as a caption on black while it runs.
//
// `Queue` is ignored while an operation is pending (its caption not empty). Otherwise the caption is set, and
// the action runs at the first frame after a frame in which the caption was painted, so that the player sees
// "Preparing game" before the wait. The caption clears as the action starts, so that the action may queue the
// next operation; an error passes on to the caller of `Pump`, which reports it.
#pragma once

#include <functional>
#include <string>

namespace vuldo {

class LoadingOperations {
 public:
  // False when one is already pending.
  bool Queue(std::string caption, std::function<void()> action);
  bool Pending() const { return !caption_.empty(); }
  const std::string& Caption() const { return caption_; }
  // The interface pass painted the caption.
  void MarkPainted() { painted_ = Pending(); }
  // Runs the pending action once its caption was painted; true when one ran.
  bool Pump();
  // Drops a pending operation without running it.
  void ResetForSession();

 private:
  std::string caption_;
  std::function<void()> action_;
  bool painted_ = false;
};

}  // namespace vuldo
