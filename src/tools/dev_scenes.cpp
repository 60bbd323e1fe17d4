#include "tools/dev_scenes.h"

#include <array>

#include "base/error.h"
#include "tools/graybox/graybox_play.h"

namespace vuldo::VuldoDevScenes {
namespace {

constexpr std::array<Entry, 1> kScenes = {{
    {"graybox", "The prototype of the starting dungeon with a test player", &VuldoGrayboxPlay::Run},
}};

}  // namespace

std::span<const Entry> All() { return kScenes; }

int Run(std::string_view name, const VuldoDevSceneOptions& options) {
  for (const Entry& entry : kScenes)
    if (entry.Name == name) return entry.Run(options);
  Throw(ErrorKind::Argument, "DEV_SCENE_UNKNOWN:" + std::string(name), "--scene");
}

}  // namespace vuldo::VuldoDevScenes
