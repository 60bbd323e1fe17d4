#include "shell/launch_options.h"

#include <cstdlib>
#include <system_error>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "settings/game_settings.h"

namespace vuldo {

EnvironmentLookup ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
  };
}

namespace VuldoLaunchOptionsRuntimeV01 {
namespace {

std::optional<std::string> NonBlank(const EnvironmentLookup& environment, std::string_view name) {
  std::optional<std::string> value = environment(name);
  if (!value || Trim(*value).empty()) return std::nullopt;
  return value;
}

void AddFoldersBelow(const std::filesystem::path& folder, int depth, std::vector<std::string>& out) {
  if (depth == 0) return;
  std::vector<FolderEntry> entries;
  try {
    entries = ListFolder(folder);
  } catch (const Error&) {
    return;
  }
  for (const FolderEntry& entry : entries) {
    if (!entry.IsFolder) continue;
    const std::filesystem::path child = folder / entry.Name;
    out.push_back(child.string());
    AddFoldersBelow(child, depth - 1, out);
  }
}

}  // namespace

engine::ScreenSize ParseWindowSize(std::string_view text) {
  const std::vector<std::string_view> parts = Split(text, 'x');
  std::optional<int> width;
  std::optional<int> height;
  if (parts.size() == 2) {
    width = TryParseInteger<int>(parts[0]);
    height = TryParseInteger<int>(parts[1]);
  }
  RequireArgument(width && height && *width >= VuldoGameSettingsV01::MinimumWidth &&
                      *height >= VuldoGameSettingsV01::MinimumHeight,
                  "size", "WINDOW_SIZE_INVALID");
  return {*width, *height};
}

std::filesystem::path DefaultUserFolder(const EnvironmentLookup& environment) {
  if (const auto data_home = NonBlank(environment, "XDG_DATA_HOME")) {
    const std::filesystem::path folder(*data_home);
    if (folder.is_absolute()) return folder / "vuldo";
  }
  const auto home = NonBlank(environment, "HOME");
  RequireOperation(home.has_value() && std::filesystem::path(*home).is_absolute(), "USER_FOLDER_UNKNOWN");
  return std::filesystem::path(*home) / ".local" / "share" / "vuldo";
}

std::vector<std::string> DataFolderCandidates(const EnvironmentLookup& environment) {
  std::vector<std::string> candidates;
  for (std::string_view name : DataPathVariables)
    if (auto value = NonBlank(environment, name)) candidates.push_back(*value);
  for (std::string_view name : StoreRootVariables)
    if (auto root = NonBlank(environment, name)) AddFoldersBelow(*root, StoreSearchDepth, candidates);
  return candidates;
}

engine::LoopOptions LoopOptionsFor(const VuldoLaunchOptionsV01& options) {
  engine::LoopOptions loop;
  loop.Title = options.Development ? "Vuldo (development)" : "Vuldo";
  if (options.Size) loop.Size = *options.Size;
  loop.Headless = options.Headless;
  loop.Script = options.Script;
  loop.Development = options.Development;
  loop.CountUndrawnFrames = !options.Stats.empty();
  return loop;
}

}  // namespace VuldoLaunchOptionsRuntimeV01
}  // namespace vuldo
