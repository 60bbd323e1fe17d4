// The set-up screen: asks for the player's copy of the classic data when none is known, and activates it.
//
// The player types a folder or a ZIP into the field, or drops one on the window. Then, on a thread of its
// own, a ZIP is unpacked into the user folder and the release pack is found or built, while the screen shows
// the builder's step and count; the activation itself happens on the main thread, in `Poll`. A failure shows
// "Validation failed: " and its message and asks again. Once activated, the screen holds the activation and
// the folder to remember.
//
// Drawn with the engine's window widgets, in the interface pass's repaint. Main thread only, apart from the
// work it starts.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/workers/cancellation.h"
#include "release/activation.h"

namespace vuldo {

namespace engine {
class Painter;
}

class VuldoDataSetupScreenV01 {
 public:
  // The two halves of an activation: the long one, run off the main thread, and the one that installs the
  // content, run on it. Both fail with "Validation failed: " and the message.
  struct Activator {
    std::function<VuldoReleaseCopyWithPack(const VuldoReleaseActivationRequest& request)> FindOrBuildPack;
    std::function<std::unique_ptr<VuldoReleaseActivation>(VuldoReleaseCopyWithPack copy,
                                                          const VuldoReleaseActivationRequest& request)>
        Activate;
  };
  // The release's own activation.
  static Activator ReleaseActivator();

  enum class Phase : std::uint8_t { Asking, Working, Activated };

  // `request` gives the user folder, the description and the options; its source root, progress and
  // cancellation are the screen's.
  VuldoDataSetupScreenV01(VuldoReleaseActivationRequest request, Activator activator);
  ~VuldoDataSetupScreenV01();
  VuldoDataSetupScreenV01(const VuldoDataSetupScreenV01&) = delete;
  VuldoDataSetupScreenV01& operator=(const VuldoDataSetupScreenV01&) = delete;

  // Starts on a folder or ZIP; ignored while working or once activated, and for a blank path.
  void Submit(const std::string& path);
  // The first file or folder dropped this frame, if any, is submitted.
  void OnDropped(const std::vector<std::string>& paths);
  // Takes the outcome of the work, activating on this thread; call once a frame.
  void Poll();
  // Waits for the work to end and takes its outcome; for runs that must not go on without data.
  void WaitAndPoll();

  Phase CurrentPhase() const { return phase_; }
  // "Validation failed: " and the message of the last failure; empty when none.
  const std::string& Message() const { return message_; }
  // The builder's step and count while working.
  std::string ProgressText() const;
  std::string& TypedPath() { return typed_; }
  // The folder of the activated copy (for a ZIP, where it was unpacked).
  const std::filesystem::path& ActivatedFolder() const { return activated_folder_; }
  // The activation, once; null before or after.
  std::unique_ptr<VuldoReleaseActivation> TakeActivation() { return std::move(activation_); }

  // In the repaint: the window with the field and its button, or the progress.
  void Draw(engine::Painter& painter, float screen_width, float screen_height);

 private:
  struct Work;

  void Join();

  VuldoReleaseActivationRequest request_;
  Activator activator_;
  Phase phase_ = Phase::Asking;
  std::string typed_;
  std::string message_;
  std::filesystem::path activated_folder_;
  std::unique_ptr<VuldoReleaseActivation> activation_;
  std::shared_ptr<Work> work_;
  std::thread thread_;
  CancellationSource cancellation_;
};

}  // namespace vuldo
