#include "audio/music/system_sound_font.h"

#include <string_view>

#include "base/error.h"
#include "base/files/files.h"
#include "base/ids/guid.h"
#include "base/log/log.h"

namespace vuldo {
namespace {

constexpr std::uint64_t WholeSoundFontBytes = std::uint64_t{1} << 20;
constexpr std::uint64_t LargestSoundFontBytes = std::uint64_t{1} << 30;

}  // namespace

std::optional<std::string> FindSystemSoundFont() {
  constexpr std::string_view candidates[] = {
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
  };
  for (std::string_view candidate : candidates)
    if (IsFile(std::string(candidate))) return std::string(candidate);
  return std::nullopt;
}

std::string InstallSoundFont(const std::filesystem::path& user_data_root) {
  const std::filesystem::path target = user_data_root / "Runtime" / "gm.sf2";
  if (IsFile(target) && FileSize(target) >= WholeSoundFontBytes) return target.string();
  const std::optional<std::string> system = FindSystemSoundFont();
  try {
    RequireOperation(system.has_value(), "SOUNDFONT_NOT_INSTALLED");
    CreateFolders(target.parent_path());
    const std::filesystem::path temporary = target.string() + "." + RandomIdSource().NewId().ToHex() + ".tmp";
    WriteFile(temporary, ReadFileBytes(*system, LargestSoundFontBytes));
    RenameReplacing(temporary, target);
  } catch (const Error& error) {
    LogWarning("ANDROID_SOUNDFONT_EXTRACT_FAILED: " + error.Message());
  }
  return target.string();
}

}  // namespace vuldo
