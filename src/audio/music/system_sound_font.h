// The system's General MIDI SoundFont, which activation copies into the user's data folder as
// "Runtime/gm.sf2". None is generated or shipped with the game.
#pragma once

#include <optional>
#include <string>

namespace vuldo {

// The first of the distribution's General MIDI SoundFonts that exists, or nothing.
std::optional<std::string> FindSystemSoundFont();

}  // namespace vuldo
