/*
 * Keeps what a renderer draws and tells the scene's drawing when that changes. Enabling adds it to
 * `SceneDrawing` and disabling queues it to leave. Most setters store their value and then report
 * through `Changed`; the two flags that decide merging take the renderer out and add it again.
 */
#include "engine/render/renderer.h"

#include "base/error.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

Renderer::Renderer() = default;

// `drawing_` and `ahead_` are not copied, so a copy starts in no drawing.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      mesh_(other.mesh_),
      materials_(other.materials_),
      sorting_order_(other.sorting_order_),
      unmoving_(other.unmoving_),
      faces_camera_yaw_(other.faces_camera_yaw_),
      occluder_(other.occluder_) {}

Renderer::~Renderer() {
  if (ahead_ != nullptr) ahead_->LeaveAhead(*this);
  if (drawing_ != nullptr) drawing_->Remove(*this);
}

void Renderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  Changed();
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  Changed();
}

const std::shared_ptr<Material>& Renderer::GetMaterial() const {
  static const std::shared_ptr<Material> none;
  return materials_.empty() ? none : materials_.front();
}

void Renderer::SetMaterial(std::size_t submesh, std::shared_ptr<Material> material) {
  // Submeshes skipped over get null and stay undrawn: setting 2 on an empty list gives null, null,
  // material.
  if (materials_.size() <= submesh) materials_.resize(submesh + 1);
  materials_[submesh] = std::move(material);
  Changed();
}

void Renderer::SetSortingOrder(int order) {
  sorting_order_ = order;
  Changed();
}

void Renderer::SetUnmoving(bool unmoving) {
  if (unmoving_ == unmoving) return;
  if (ahead_ != nullptr) ahead_->LeaveAhead(*this);
  // `Changed` would not move a renderer between the merged and the loose ones. `Remove` nulls
  // `drawing_`, hence the local copy. One that is leaving only stores the flag, since `Add` would
  // make it live again though disabled.
  if (drawing_ != nullptr && !leaving_) {
    SceneDrawing* drawing = drawing_;
    drawing->Remove(*this);
    unmoving_ = unmoving;
    drawing->Add(*this);
  } else {
    unmoving_ = unmoving;
  }
}

void Renderer::SetFacesCameraYaw(bool faces) {
  if (faces_camera_yaw_ == faces) return;
  if (ahead_ != nullptr) ahead_->LeaveAhead(*this);
  if (drawing_ != nullptr && !leaving_) {
    SceneDrawing* drawing = drawing_;
    drawing->Remove(*this);
    faces_camera_yaw_ = faces;
    drawing->Add(*this);
  } else {
    faces_camera_yaw_ = faces;
  }
}

void Renderer::SetOccluder(bool occluder) {
  if (occluder_ == occluder) return;
  occluder_ = occluder;
  Changed();
}

Bounds Renderer::WorldBounds() const {
  if (!mesh_) return {};
  return mesh_->GetBounds().Transformed(GetNode().LocalToWorld());
}

void Renderer::OnEnabled() { GetScene().System<SceneDrawing>().Add(*this); }

void Renderer::OnDisabled() {
  // `drawing_` stays set until the leaving list is taken, so the destructor can still remove it
  // sooner.
  if (drawing_ != nullptr) drawing_->Leave(*this);
}

void Renderer::Changed() {
  if (ahead_ != nullptr) ahead_->LeaveAhead(*this);
  if (drawing_ != nullptr) drawing_->Changed(*this);
}

}  // namespace vuldo::engine
