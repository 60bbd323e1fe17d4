#include "audio/music/system_sound_font.h"

#include <string_view>

#include "base/files/files.h"

namespace vuldo {

std::optional<std::string> FindSystemSoundFont() {
  constexpr std::string_view candidates[] = {
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
  };
  for (std::string_view candidate : candidates)
    if (IsFile(std::string(candidate))) return std::string(candidate);
  return std::nullopt;
}

}  // namespace vuldo
