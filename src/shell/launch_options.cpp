/*
 * Turns command-line text, environment values and parsed options into checked settings for a run.
 * The functions share no state, and the environment is reached only through the reader passed in.
 * Input that cannot be used ends in a named error instead of being replaced by a default.
 */
#include "shell/launch_options.h"

#include "base/error.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "base/time/ticks.h"
#include "settings/game_settings.h"

namespace vuldo {

namespace VuldoLaunchOptionsRuntimeV01 {
namespace {

// A value of nothing but white space counts as unset, but a usable one is returned untrimmed.
std::optional<std::string> NonBlank(const VuldoEnvironmentReaderV01& environment, std::string_view name) {
  std::optional<std::string> value = environment(name);
  if (!value || Trim(*value).empty()) return std::nullopt;
  return value;
}

}  // namespace

engine::ScreenSize ParseWindowSize(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, 'x');
  std::optional<int> width;
  std::optional<int> height;
  // Exactly two parts are needed: "800x600" gives 800 and 600, while "800" or "800x600x2" leaves
  // both numbers empty and fails the check below.
  if (parts.size() == 2) {
    width = TryParseInteger<int>(parts[0]);
    height = TryParseInteger<int>(parts[1]);
  }
  RequireArgument(width && height && *width >= VuldoGameSettingsV01::MinimumWidth &&
                      *height >= VuldoGameSettingsV01::MinimumHeight,
                  "size", "WINDOW_SIZE_INVALID");
  return {*width, *height};
}

std::filesystem::path DefaultUserFolder(const VuldoEnvironmentReaderV01& environment) {
  if (const auto data_home = NonBlank(environment, "XDG_DATA_HOME")) {
    const std::filesystem::path folder(*data_home);
    if (folder.is_absolute()) return folder / "vuldo";
  }
  const auto home = NonBlank(environment, "HOME");
  RequireOperation(home.has_value() && std::filesystem::path(*home).is_absolute(), "USER_FOLDER_UNKNOWN");
  return std::filesystem::path(*home) / ".local" / "share" / "vuldo";
}

std::optional<std::int64_t> FixedWallClockTicks(const VuldoLaunchOptionsV01& options) {
  // A seed alone is not enough: without the development flag or headless mode the clock keeps
  // running.
  if (!options.Seed || !(options.Development || options.Headless)) return std::nullopt;
  return UnixEpochTicks + static_cast<std::int64_t>(*options.Seed) * TicksPerSecond;
}

engine::LoopOptions LoopOptionsFor(const VuldoLaunchOptionsV01& options) {
  engine::LoopOptions loop;
  loop.Title = options.Development ? "Vuldo (development)" : "Vuldo";
  // Without a requested size the loop options keep their own default.
  if (options.Size) loop.Size = *options.Size;
  loop.Headless = options.Headless;
  loop.Script = options.Script;
  loop.WavFile = options.Wav;
  loop.Development = options.Development;
  loop.CountUndrawnFrames = !options.Stats.empty();
  // The statistics time each drawn frame until the driver has finished it.
  loop.FinishDrawnFrames = !options.Stats.empty();
  return loop;
}

}  // namespace VuldoLaunchOptionsRuntimeV01
}  // namespace vuldo
