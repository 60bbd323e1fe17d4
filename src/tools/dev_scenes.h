// The developer scenes that `vuldo-dev --scene NAME` plays instead of the game, by name.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/platform/loop_options.h"

namespace vuldo {

struct VuldoDevSceneOptions {
  // The folder of the player's copy of the classic data, and its release description or empty.
  std::string Data;
  std::string Description;
  // The folder of the game's own data for this user.
  std::string UserDir;
  // A scene's own settings file, or empty.
  std::string Settings;
  engine::LoopOptions Loop;
};

namespace VuldoDevScenes {

using Runner = int (*)(const VuldoDevSceneOptions& options);

struct Entry {
  std::string_view Name;
  std::string_view Summary;
  Runner Run;
};

std::span<const Entry> All();
// The scene's exit code. An unknown name is an argument error "DEV_SCENE_UNKNOWN:" with the name.
int Run(std::string_view name, const VuldoDevSceneOptions& options);

}  // namespace VuldoDevScenes
}  // namespace vuldo
