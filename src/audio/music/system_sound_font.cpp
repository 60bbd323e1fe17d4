/*
 * Looks for an installed General MIDI SoundFont in a fixed list of paths and places a copy of it
 * below the user's data folder, unless a large enough file is there already. A missing source or a
 * copy that fails with an Error ends in a logged warning. The target path comes back in those
 * cases too, so it does not prove that the file exists.
 */
#include "audio/music/system_sound_font.h"

#include <string_view>

#include <fmt/format.h>

#include "base/error.h"
#include "base/files/files.h"
#include "base/ids/guid.h"
#include "base/log/log.h"

namespace vuldo {
namespace {

constexpr std::uint64_t WholeSoundFontBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t LargestSoundFontBytes = std::uint64_t{1} << 30;
constexpr std::string_view SilentMusic = ": the game plays without music";
constexpr std::string_view SystemSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

}  // namespace

std::optional<std::string> FindSystemSoundFont() {
  for (std::string_view candidate : SystemSoundFonts)
    if (IsFile(std::string(candidate))) return std::string(candidate);
  return std::nullopt;
}

std::string InstallSoundFont(const std::filesystem::path& user_data_root,
                             const std::optional<std::string>& sound_font) {
  const std::filesystem::path target = user_data_root / "Runtime" / "gm.sf2";
  // A leftover of 300 KiB does not count as a SoundFont and goes on to the copy below.
  if (IsFile(target) && FileSize(target) >= WholeSoundFontBytes) return target.string();
  if (!sound_font) {
    LogWarning(
        fmt::format("ANDROID_SOUNDFONT_EXTRACT_FAILED: no General MIDI SoundFont at {} (the "
                    "timgm6mb-soundfont package installs one){}",
                    SystemSoundFonts[0], SilentMusic));
    return target.string();
  }
  try {
    CreateFolders(target.parent_path());
    // The random part keeps two installs from sharing a temporary file, and staying in the
    // target's folder lets the rename swap in a fully written copy.
    const std::filesystem::path temporary = target.string() + "." + RandomIdSource().NewId().ToHex() + ".tmp";
    WriteFile(temporary, ReadFileBytes(*sound_font, LargestSoundFontBytes));
    RenameReplacing(temporary, target);
  } catch (const Error& error) {
    LogWarning(fmt::format("ANDROID_SOUNDFONT_EXTRACT_FAILED: {}{}", error.Message(), SilentMusic));
  }
  return target.string();
}

}  // namespace vuldo
