/*
 * Holds the table of rooms and runs them: `Play` builds the first room into a loop's scene and
 * steps the loop to its end, and `LoadSceneAlone` asks that loop to rebuild its scene as another
 * room. Both go through `Build`, which leaves the run in the scene's host system, where a later
 * load finds it. The activated copy and the map resources belong to the run and not to a scene, so
 * they outlast each change of room.
 */
#include "tools/dev_rooms/room_host.h"

#include <array>
#include <string>

#include "base/error.h"
#include "base/files/temporary_folder.h"
#include "engine/platform/loop.h"
#include "release/activation.h"
#include "tools/dev_rooms/combat_room.h"
#include "tools/dev_rooms/diagnostics_room.h"
#include "tools/dev_rooms/gallery_room.h"
#include "tools/dev_rooms/index_room.h"
#include "tools/dev_rooms/map_room.h"
#include "tools/dev_rooms/proving_ground_room.h"

namespace vuldo::dev_room_catalog {
namespace {

// The lookups return pointers into this table and a pending reload keeps one, which its static
// storage allows. They take the first match, so keys and scene names must each stay unique.
constexpr std::array<DevRoomSceneEntry, 6> kRooms = {{
    {"index", "index", "INDEX", "The rooms' index, with a portal to each room", &BuildIndexRoom},
    {"gallery", "gallery", "GALLERY", "The ready exhibits of the catalog, page by page", &BuildGalleryRoom},
    {"diagnostics", "diagnostics", "DIAGNOSTICS",
     "Every placeholder of the catalog, four to a page, with diagnostic filters", &BuildDiagnosticsRoom},
    {"combat", "combat", "COMBAT CHAMBER", "The combat chamber, stepping and replaying the rat fight",
     &BuildCombatRoom},
    {"map", "map", "MAP ROOM", "The starting dungeon with its overlays and its population under review",
     &BuildMapRoom},
    {"proving-ground", VuldoMagicGlobalRpgProvingGroundV01::SceneName, "PROVING GROUND",
     "The rules' proving ground for spells, defences, items and saves", &BuildProvingGroundRoom},
}};

// The name, the frame cap and the run are set before the room's own builder, which may read or
// override them. Setting the cap for every room keeps one room's cap from carrying over to the
// next.
void Build(const DevRoomSceneEntry& room, DevRoomRun& run, engine::Scene& scene) {
  scene.SetName(std::string(room.SceneName));
  // A room that wants a cap of its own sets it as it is built.
  if (auto* platform = scene.FindSystem<engine::PlatformServices>(); platform && platform->FindLoop())
    platform->FindLoop()->SetFrameRateCap(run.Options().Loop.FrameRateCap);
  scene.System<DevRoomHost>().Run = &run;
  room.Build(scene, run);
}

}  // namespace

// Only a reference is kept, so the caller's options must outlive the run.
DevRoomRun::DevRoomRun(const VuldoDevSceneOptions& options) : options_(options) {}

// The map resources were made from the activation and go first. Both go before the temporary
// folder, which as a member is destroyed after this body.
DevRoomRun::~DevRoomRun() {
  map_resources_.reset();
  activation_.reset();
}

VuldoContentContext& DevRoomRun::Content() { return Activation().Context(); }

DevRoomMapResources& DevRoomRun::MapResources() {
  if (!map_resources_) map_resources_ = std::make_unique<DevRoomMapResources>(Activation());
  return *map_resources_;
}

// Activates on the first call and returns the kept result afterwards. If the activation throws,
// nothing is kept, and the next call tries again in the same temporary folder.
const VuldoReleaseActivation& DevRoomRun::Activation() {
  if (activation_) return *activation_;
  RequireArgument(!options_.Data.empty(), "--data", "DEV_ROOM_DATA_REQUIRED");
  std::filesystem::path user = options_.UserDir;
  if (user.empty()) {
    if (!temporary_user_folder_) temporary_user_folder_.emplace("vuldo-dev-rooms-");
    user = temporary_user_folder_->Path();
  }
  VuldoReleaseActivationRequest request;
  request.SourceRoot = options_.Data;
  request.UserDataRoot = user;
  if (!options_.Description.empty()) request.DescriptionFile = options_.Description;
  activation_ = VuldoReleaseActivationV01::ActivateCopy(request);
  return *activation_;
}

namespace DevRoomScenes {

std::span<const DevRoomSceneEntry> All() { return kRooms; }

const DevRoomSceneEntry* FindByName(std::string_view scene_name) {
  for (const DevRoomSceneEntry& room : kRooms)
    if (room.SceneName == scene_name) return &room;
  return nullptr;
}

const DevRoomSceneEntry* FindByKey(std::string_view key) {
  for (const DevRoomSceneEntry& room : kRooms)
    if (room.Key == key) return &room;
  return nullptr;
}

bool LoadSceneAlone(engine::Scene& current, std::string_view scene_name) {
  const DevRoomSceneEntry* room = FindByName(scene_name);
  const DevRoomHost* host = current.FindSystem<DevRoomHost>();
  const engine::PlatformServices* platform = current.FindSystem<engine::PlatformServices>();
  if (room == nullptr || host == nullptr || host->Run == nullptr || platform == nullptr ||
      platform->FindLoop() == nullptr)
    return false;
  // The reload captures the run itself and not the host, because the host ends with the old scene
  // before the new one is built.
  DevRoomRun* run = host->Run;
  platform->FindLoop()->ReloadScene([room, run](engine::Scene& scene) { Build(*room, *run, scene); });
  return true;
}

int Play(std::string_view key, const VuldoDevSceneOptions& options) {
  const DevRoomSceneEntry* room = FindByKey(key);
  if (room == nullptr) Throw(ErrorKind::Argument, "DEV_SCENE_UNKNOWN:" + std::string(key), "--scene");
  // A copy, so the caller's options stay unchanged. A size equal to the default counts as not
  // chosen, so asking for exactly that size also gives 1600 x 900.
  engine::LoopOptions loop_options = options.Loop;
  loop_options.Title = "Vuldo developer rooms";
  // The rooms' HUD is laid out for at least 1366 x 768.
  if (loop_options.Size == engine::LoopOptions{}.Size) loop_options.Size = {1600, 900};
  // Declared before the loop and so destroyed after it: the scene's components may still use the
  // run's content while they end.
  DevRoomRun run(options);
  engine::Loop loop(loop_options);
  Build(*room, run, loop.GetScene());
  while (loop.Step()) {
  }
  return loop.ExitCode();
}

}  // namespace DevRoomScenes
}  // namespace vuldo::dev_room_catalog
