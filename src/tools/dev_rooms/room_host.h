// The developer rooms as the scenes of one run: the table of rooms by scene name, and loading a room alone
// in place of the loaded scene, as a portal or a button of a room asks.
//
// Each room is built by a function of its own from the run's options. A load asked for from inside a frame
// (by a component of the old room) takes effect at the end of that frame; the old room's components end
// first. The new scene carries the room's scene name (`engine::Scene::Name`).
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/files/temporary_folder.h"
#include "engine/scene/scene.h"
#include "tools/dev_scenes.h"

namespace vuldo {
class VuldoContentContext;
class VuldoReleaseActivation;
}  // namespace vuldo

namespace vuldo::dev_room_catalog {

struct DevRoomMapResources;

// One run of the rooms: its options, and the player's copy, activated when a room first needs it and kept
// for the rooms that follow. Without a user folder, the run activates into a temporary one that it removes
// at the end.
class DevRoomRun {
 public:
  explicit DevRoomRun(const VuldoDevSceneOptions& options);
  ~DevRoomRun();
  DevRoomRun(const DevRoomRun&) = delete;
  DevRoomRun& operator=(const DevRoomRun&) = delete;

  const VuldoDevSceneOptions& Options() const { return options_; }
  // The activated copy; the activation's errors (no copy given, a copy that does not verify) pass through.
  VuldoContentContext& Content();
  const VuldoReleaseActivation& Activation();
  // The map room's resources, made on first use.
  DevRoomMapResources& MapResources();

 private:
  const VuldoDevSceneOptions& options_;
  std::optional<TemporaryFolder> temporary_user_folder_;
  std::unique_ptr<VuldoReleaseActivation> activation_;
  std::unique_ptr<DevRoomMapResources> map_resources_;
};

// The run that a scene of the rooms belongs to, as a system of the scene; none outside a run.
class DevRoomHost : public engine::SceneSystem {
 public:
  explicit DevRoomHost(engine::Scene& scene) { (void)scene; }

  DevRoomRun* Run = nullptr;
};

struct DevRoomSceneEntry {
  // The name that `vuldo-dev --scene` takes.
  std::string_view Key;
  // The scene's own name, which navigation targets and buttons name.
  std::string_view SceneName;
  // The text of the room's portal and button.
  std::string_view Title;
  std::string_view Summary;
  void (*Build)(engine::Scene& scene, DevRoomRun& run);
};

namespace DevRoomScenes {

std::span<const DevRoomSceneEntry> All();
// By scene name, or null.
const DevRoomSceneEntry* FindByName(std::string_view scene_name);
// By `--scene` key, or null.
const DevRoomSceneEntry* FindByKey(std::string_view key);

// Replaces the scene of the run that shows `current` with the room named `scene_name`. False, changing
// nothing, for an unknown name or a scene that no room run shows.
bool LoadSceneAlone(engine::Scene& current, std::string_view scene_name);

// Runs the rooms from the room of `--scene` key `key`; the run's exit code.
int Play(std::string_view key, const VuldoDevSceneOptions& options);

}  // namespace DevRoomScenes
}  // namespace vuldo::dev_room_catalog
