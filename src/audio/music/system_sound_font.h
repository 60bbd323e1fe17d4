// The system's General MIDI SoundFont, which activation copies into the user's data folder as
// "Runtime/gm.sf2". None is generated or shipped with the game; without one, music is silent and sounds and
// speech still play.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vuldo {

// The first of the distribution's General MIDI SoundFonts that exists, or nothing.
std::optional<std::string> FindSystemSoundFont();

// Copies `sound_font` (the system's own unless told otherwise) to "Runtime/gm.sf2" below `user_data_root`,
// unless a file of at least 1 MiB is there already, and returns that path. With no SoundFont to copy, or a
// copy that fails, it logs the warning "ANDROID_SOUNDFONT_EXTRACT_FAILED", saying what to install, and
// returns the path all the same: the game then plays without music.
std::string InstallSoundFont(const std::filesystem::path& user_data_root,
                             const std::optional<std::string>& sound_font = FindSystemSoundFont());

}  // namespace vuldo
