/*
 * Sets up the proving ground's scene and chooses where its rules are read from. The room builder
 * caps the frame rate, lights the scene and makes the main camera before it adds the proving
 * ground. It passes on a loader instead of a loaded registry, so the rules are read when that
 * loader is called.
 */
#include "tools/dev_rooms/proving_ground_room.h"

#include <filesystem>

#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "engine/platform/loop.h"
#include "engine/scene/camera.h"
#include "tools/dev_rooms/room_kit.h"

namespace vuldo::dev_room_catalog {
namespace {

// The rules documents' folder below the content root's streaming assets.
std::string DataRoot(const VuldoContentRoots& roots) {
  return (std::filesystem::path(roots.ResolveStreamingAssets({})) / "VuldoGlobalRpgV01").string();
}

}  // namespace

VuldoGlobalRpgRegistryV01 LoadProvingGroundRules(VuldoContentContext& content) {
  if (!content.SourceRuntime().Active()) return VuldoGlobalRpgRegistryV01::Load(DataRoot(content.Roots()));
  // The callback resolves one document at a time, joining the folder constant and the file name
  // with no separator added.
  return VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([&content](std::string_view file) {
    return VuldoDirectContentRequestV01::RequireAsset(
               content, std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
        .ArtifactPath;
  });
}

void BuildProvingGroundRoom(engine::Scene& scene, DevRoomRun& run) {
  const auto* platform = scene.FindSystem<engine::PlatformServices>();
  // Without a platform or loop the room is still built, but with no frame cap and a null input.
  engine::Loop* loop = platform != nullptr ? platform->FindLoop() : nullptr;
  // The bench's effects run one tick a frame.
  if (loop != nullptr) loop->SetFrameRateCap(60.0);
  DevRoomKit::ApplyRoomLighting(scene);
  engine::Node& eye = scene.CreateNode("PROVING_GROUND_REVIEW_CAMERA");
  eye.SetPosition({0.0f, 2.2f, -3.5f});
  eye.SetEulerAngles({6.0f, 0.0f, 0.0f});
  auto& camera = eye.AddComponent<engine::Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetNearPlane(0.05f);
  camera.SetFarPlane(200.0f);
  camera.SetClearColor({0.05f, 0.06f, 0.09f, 1});
  camera.SetMain(true);
  // The loader holds `run` by reference, so `run` has to live until the loader has been called.
  VuldoMagicGlobalRpgProvingGroundV01::EnsureForActiveScene(
      scene, [&run] { return LoadProvingGroundRules(run.Content()); },
      loop != nullptr ? &loop->Input() : nullptr);
}

}  // namespace vuldo::dev_room_catalog
