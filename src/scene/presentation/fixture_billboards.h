// Fixtures that face the viewer: trees, boats and the other flat pictures of a map turn about the vertical
// axis, never tilting.
//
// A free billboard turns its facing surface toward the camera's position after each frame's update. A batch
// on the generated map root takes over every billboard under it: their renderers are flagged to take the
// camera's yaw as they are drawn, so a turn of the camera costs no work per fixture, and the billboards'
// own turning stops. A boat the player boards is freed again by clearing `BatchOwned` and enabling it.
// Main thread only; neither component owns what it refers to.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"

namespace vuldo {

// The cached camera while it is live, else the scene's main camera, which is then cached.
const engine::Camera* ResolveActiveCamera(engine::Handle<engine::Camera>& cached, const engine::Scene& scene);

class VuldoFixtureBillboardRuntime final : public engine::Component {
 public:
  VuldoFixtureBillboardRuntime();

  std::string StableFixtureId;
  std::string SourceRecordId;
  // True while a batch turns it; it then does not turn itself.
  bool BatchOwned = false;
  // The child that carries the picture when the collider sits on the fixture's own node.
  engine::Handle<engine::Node> FacingSurface;
  // The box of a solid fixture, for the player's collisions.
  engine::Handle<engine::Collider> SourcePlayerPointCollider;

  // The facing surface, or this node.
  engine::Node& FacingTransform() const;
  // The renderer on `FacingTransform`, or null.
  engine::Renderer* FixtureRenderer() const;

  // Turns the facing surface toward `camera`'s position; nothing when the camera stands right above.
  void Synchronize(const engine::Camera& camera);
  void SynchronizeFacingRotation(engine::Quat rotation);

 protected:
  void OnEnabled() override;
  void OnAfterUpdate() override;

 private:
  engine::Handle<engine::Camera> active_camera_;
};

class VuldoFixtureBillboardBatchRuntime : public engine::Component {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_FIXTURE_BILLBOARD_BATCH_RUNTIME_V01";

  // Takes over every billboard under `generated_root`, inactive ones included, through the batch on that root
  // (added when missing). Null, adding nothing, when there is none.
  static VuldoFixtureBillboardBatchRuntime* ConfigureForRoot(engine::Node& generated_root);

  // Each billboard becomes batch-owned and disabled, its renderer facing the camera's yaw; then the batch
  // turns their nodes once to the main camera's viewing direction. Invalid operation
  // "FIXTURE_BILLBOARD_BATCH_CONTAINS_NULL" at the first absent entry, those before it already taken.
  void Configure(std::span<VuldoFixtureBillboardRuntime* const> source_fixtures);

  // Turns every fixture's node to `camera`'s horizontal viewing direction, when it has changed since the
  // last time and the camera does not look straight up or down.
  void Synchronize(const engine::Camera& camera);

  std::int32_t ConfiguredFixtureCount() const { return configured_fixture_count_; }
  std::int32_t AppliedSynchronizationCount() const { return applied_synchronization_count_; }

 protected:
  void OnEnabled() override;

 private:
  std::vector<engine::Handle<VuldoFixtureBillboardRuntime>> fixtures_;
  std::int32_t configured_fixture_count_ = 0;
  std::int32_t applied_synchronization_count_ = 0;
  std::optional<engine::Vec3> last_horizontal_forward_;
};

}  // namespace vuldo
