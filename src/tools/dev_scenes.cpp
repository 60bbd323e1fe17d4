/*
 * Looks up a developer scene by name in one constant table and runs it, returning the runner's
 * exit code. All but the graybox go through one helper that hands a fixed key to the room host.
 */
#include "tools/dev_scenes.h"

#include <array>

#include "base/error.h"
#include "tools/dev_rooms/room_host.h"
#include "tools/graybox/graybox_play.h"

namespace vuldo::VuldoDevScenes {
namespace {

// The developer rooms, which share one run so that their portals can open one another.
int PlayRoom(std::string_view key, const VuldoDevSceneOptions& options) {
  return dev_room_catalog::DevRoomScenes::Play(key, options);
}

// The lambdas capture nothing, so they convert to the plain function pointer an entry holds. The
// array size is explicit and has to grow with a new entry.
constexpr std::array<Entry, 7> kScenes = {{
    {"graybox", "The prototype of the starting dungeon with a test player", &VuldoGrayboxPlay::Run},
    {"index", "The developer rooms' index, with a portal to each room",
     [](const VuldoDevSceneOptions& o) { return PlayRoom("index", o); }},
    {"gallery", "The developer rooms' gallery of the catalog's ready pictures, page by page",
     [](const VuldoDevSceneOptions& o) { return PlayRoom("gallery", o); }},
    {"diagnostics", "The diagnostic room of the catalog's placeholders, with filters and detail",
     [](const VuldoDevSceneOptions& o) { return PlayRoom("diagnostics", o); }},
    {"combat", "The combat chamber: step, run and replay the rat fight",
     [](const VuldoDevSceneOptions& o) { return PlayRoom("combat", o); }},
    {"map", "The starting dungeon with its overlays and its population under review",
     [](const VuldoDevSceneOptions& o) { return PlayRoom("map", o); }},
    {"proving-ground", "The magic and rules proving ground",
     [](const VuldoDevSceneOptions& o) { return PlayRoom("proving-ground", o); }},
}};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const Entry> All() { return kScenes; }

int Run(std::string_view name, const VuldoDevSceneOptions& options) {
  // Names match exactly, case included.
  for (const Entry& entry : kScenes)
    if (entry.Name == name) return entry.Run(options);
  // Throw has to leave by exception, as no return follows it.
  Throw(ErrorKind::Argument, "DEV_SCENE_UNKNOWN:" + std::string(name), "--scene");
}

}  // namespace vuldo::VuldoDevScenes
