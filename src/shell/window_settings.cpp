/*
 * Each call of Step compares settings and window with the flag and size last agreed, then either
 * asks the window to change or copies its size into the settings.
 */
#include "shell/window_settings.h"

#include <algorithm>

namespace vuldo {

WindowSettingsSync::WindowSettingsSync(const VuldoGameSettingsV01& settings)
    : full_screen_(settings.Fullscreen), size_{settings.Width, settings.Height} {}

WindowSettingsSync::Change WindowSettingsSync::Step(VuldoGameSettingsV01& settings,
                                                    const WindowState& window) {
  Change change;
  if (settings.Fullscreen != full_screen_) {
    full_screen_ = settings.Fullscreen;
    change.FullScreen = full_screen_;
  }
  const engine::ScreenSize wanted{settings.Width, settings.Height};
  if (wanted != size_) {
    size_ = wanted;
    change.Size = size_;
    return change;
  }
  // A window just asked to change mode, or reporting a zero size, must not overwrite the stored
  // size.
  if (change.FullScreen || window.FullScreen || window.Size.Width <= 0 || window.Size.Height <= 0 ||
      window.Size == size_)
    return change;
  // Both copies get the raised size, so the next call sees no changed setting.
  size_ = {std::max(window.Size.Width, VuldoGameSettingsV01::MinimumWidth),
           std::max(window.Size.Height, VuldoGameSettingsV01::MinimumHeight)};
  settings.Width = size_.Width;
  settings.Height = size_.Height;
  return change;
}

}  // namespace vuldo
