/*
 * Keeps flat fixture pictures upright and turned to the viewer, either one by one toward the
 * camera's position or together along its heading. A free billboard works out its own rotation
 * after each update. A batch switches billboards off, hands their yaw to the renderers and writes
 * one shared rotation when its synchronization is called. `BatchOwned` decides between the two: it
 * must be cleared before a billboard is enabled again, since enabling and updating both return
 * early while it is set.
 */
#include "scene/presentation/fixture_billboards.h"

#include <cmath>

#include "base/error.h"
#include "engine/scene/scene.h"

namespace vuldo {
// A null result is not kept as an answer: the next call asks the scene again, so a main camera
// that appears later is picked up.
const engine::Camera* ResolveActiveCamera(engine::Handle<engine::Camera>& cached,
                                          const engine::Scene& scene) {
  const engine::Camera* camera = cached.Get();
  if (camera == nullptr || !camera->IsLive()) {
    engine::Camera* main = scene.MainCamera();
    cached = main != nullptr ? engine::Handle<engine::Camera>(*main) : nullptr;
  }
  return cached.Get();
}

VuldoFixtureBillboardRuntime::VuldoFixtureBillboardRuntime()
    : Component({.AfterUpdate = engine::AfterUpdateBand::Followers}) {}

engine::Node& VuldoFixtureBillboardRuntime::FacingTransform() const {
  engine::Node* surface = FacingSurface.Get();
  return surface != nullptr ? *surface : GetNode();
}

engine::Renderer* VuldoFixtureBillboardRuntime::FixtureRenderer() const {
  return FacingTransform().GetComponent<engine::Renderer>();
}

void VuldoFixtureBillboardRuntime::OnEnabled() {
  // A boat taken out of its batch turns by itself again.
  if (BatchOwned) return;
  if (engine::Renderer* renderer = FixtureRenderer()) renderer->SetFacesCameraYaw(false);
}

void VuldoFixtureBillboardRuntime::OnAfterUpdate() {
  if (BatchOwned) return;
  if (const engine::Camera* camera = ResolveActiveCamera(active_camera_, GetScene())) Synchronize(*camera);
}

// The look direction points from the camera to the fixture. With the fixture at the origin and the
// camera at x 3, z 4, the length is 5 and the direction passed on is (-0.6, 0, -0.8). Height is
// left out, which keeps the picture upright.
void VuldoFixtureBillboardRuntime::Synchronize(const engine::Camera& camera) {
  const engine::Vec3 c = camera.GetNode().Position();
  const engine::Vec3 p = GetNode().Position();
  float dx = c.x - p.x;
  float dz = c.z - p.z;
  const float s = dx * dx + dz * dz;
  // Within 0.001 units horizontally there is no usable direction and the division would blow up,
  // so the last rotation stays.
  if (s <= 0.000001f) return;
  const float length = std::sqrt(s);
  dx /= length;
  dz /= length;
  SynchronizeFacingRotation(engine::LookRotation({-dx, 0.0f, -dz}, engine::kUp));
}

void VuldoFixtureBillboardRuntime::SynchronizeFacingRotation(engine::Quat rotation) {
  FacingTransform().SetRotation(rotation);
}

VuldoFixtureBillboardBatchRuntime* VuldoFixtureBillboardBatchRuntime::ConfigureForRoot(
    engine::Node& generated_root) {
  std::vector<VuldoFixtureBillboardRuntime*> fixtures;
  generated_root.GetComponentsInChildren<VuldoFixtureBillboardRuntime>(fixtures, engine::Inactive::Include);
  if (fixtures.empty()) return nullptr;
  auto* batch = generated_root.GetComponent<VuldoFixtureBillboardBatchRuntime>();
  if (batch == nullptr) batch = &generated_root.AddComponent<VuldoFixtureBillboardBatchRuntime>();
  batch->Configure(fixtures);
  return batch;
}

void VuldoFixtureBillboardBatchRuntime::Configure(
    std::span<VuldoFixtureBillboardRuntime* const> source_fixtures) {
  fixtures_.clear();
  for (VuldoFixtureBillboardRuntime* fixture : source_fixtures)
    fixtures_.push_back(fixture != nullptr ? engine::Handle<VuldoFixtureBillboardRuntime>(*fixture)
                                           : nullptr);
  for (VuldoFixtureBillboardRuntime* fixture : source_fixtures) {
    RequireOperation(fixture != nullptr && !fixture->IsDestroyed(), "FIXTURE_BILLBOARD_BATCH_CONTAINS_NULL");
    // Marked before anything else, so that enabling the billboard while it is owned does not clear
    // the yaw flag set below.
    fixture->BatchOwned = true;
    fixture->SetEnabled(false);
    if (engine::Renderer* renderer = fixture->FixtureRenderer()) renderer->SetFacesCameraYaw(true);
  }
  configured_fixture_count_ = static_cast<std::int32_t>(source_fixtures.size());
  // Forgetting the last direction makes the next synchronization write to the new fixtures even if
  // the camera has not turned.
  last_horizontal_forward_.reset();
  if (const engine::Camera* camera = GetScene().MainCamera()) Synchronize(*camera);
}

void VuldoFixtureBillboardBatchRuntime::OnEnabled() { last_horizontal_forward_.reset(); }

// The camera's forward already points away from the viewer, so it is not negated as in the single
// billboard.
void VuldoFixtureBillboardBatchRuntime::Synchronize(const engine::Camera& camera) {
  const engine::Vec3 f = camera.GetNode().Forward();
  const float h = f.x * f.x + f.z * f.z;
  if (h <= 0.000001f) return;
  const float length = std::sqrt(h);
  const engine::Vec3 d{f.x / length, 0.0f, f.z / length};
  if (last_horizontal_forward_) {
    const engine::Vec3 change = d - *last_horizontal_forward_;
    // The comparison is with the last applied direction, not the last seen one, so a slow turn
    // adds up until it passes about 0.0001 radians and is applied.
    if (change.x * change.x + change.y * change.y + change.z * change.z <= 0.00000001f) return;
  }
  const engine::Quat q = engine::LookRotation(d, engine::kUp);
  for (const auto& fixture : fixtures_)
    if (VuldoFixtureBillboardRuntime* billboard = fixture.Get()) billboard->SynchronizeFacingRotation(q);
  last_horizontal_forward_ = d;
  ++applied_synchronization_count_;
}

}  // namespace vuldo
