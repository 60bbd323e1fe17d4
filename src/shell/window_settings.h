// The window and the display settings kept in step: a change made on the launcher's Display page ("FULL
// SCREEN", "WINDOW") makes the window full screen or resizes it, and a window resized by hand becomes the
// size that the page shows. Only the settings in memory change; they are written with the next change on
// the launcher.
#pragma once

#include <optional>

#include "engine/scene/scene.h"
#include "settings/game_settings.h"

namespace vuldo {

class WindowSettingsSync {
 public:
  struct WindowState {
    bool FullScreen = false;
    // Drawable pixels.
    engine::ScreenSize Size;
  };
  // What a frame asks of the window; nothing when the two agree.
  struct Change {
    std::optional<bool> FullScreen;
    std::optional<engine::ScreenSize> Size;

    bool operator==(const Change&) const = default;
  };

  // The window was opened from `settings`.
  explicit WindowSettingsSync(const VuldoGameSettingsV01& settings);

  // One frame. A setting changed since the last frame wins over the window; else the size of a window that is
  // not full screen goes into `settings`, no smaller than the settings' minimum.
  Change Step(VuldoGameSettingsV01& settings, const WindowState& window);

 private:
  bool full_screen_ = false;
  engine::ScreenSize size_;
};

}  // namespace vuldo
