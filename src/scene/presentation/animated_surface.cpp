/*
 * Animates a surface by changing the main texture of one private copy of its material. The copy
 * replaces the original in the material slots of the renderers below the node, and the bindings
 * record which slots those are. Configure and OnEnabled both find the slots, install the copy and
 * restart the animation, in that order; OnUpdate then picks the frame from the time since the
 * restart. Surfaces generated later join through AdoptGeneratedSurface and share the same copy.
 */
#include "scene/presentation/animated_surface.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

std::vector<engine::Renderer*> RenderersUnder(const engine::Node& root) {
  std::vector<engine::Renderer*> renderers;
  root.GetComponentsInChildren<engine::Renderer>(renderers, engine::Inactive::Include);
  return renderers;
}

}  // namespace

VuldoAnimatedSurfaceRuntime::VuldoAnimatedSurfaceRuntime()
    : Component({.Update = engine::UpdateBand::Rest}) {}

double VuldoAnimatedSurfaceRuntime::Now() const { return GetScene().Time().UnscaledTime; }

void VuldoAnimatedSurfaceRuntime::Configure(std::shared_ptr<engine::Material> material,
                                            std::vector<std::shared_ptr<engine::Texture>> frames,
                                            float frame_duration, std::string resource_identity) {
  resource_identity_ = std::move(resource_identity);
  target_material_ = std::move(material);
  frames_ = std::move(frames);
  frame_duration_ = frame_duration;
  // Must run before the install, which visits only renderers listed in the bindings.
  CacheRendererBindings();
  InstallRuntimeMaterial();
  ResetAnimation();
}

void VuldoAnimatedSurfaceRuntime::OnEnabled() {
  // Nothing to show until Configure has supplied a material.
  if (!target_material_) return;
  CacheRendererBindings();
  InstallRuntimeMaterial();
  ResetAnimation();
}

void VuldoAnimatedSurfaceRuntime::OnDestroyed() { runtime_material_.reset(); }

void VuldoAnimatedSurfaceRuntime::CacheRendererBindings() {
  bindings_.clear();
  // Before the install the slots hold the original, afterwards the copy, so the search looks for
  // whichever is in place. This lets a later enable find its slots again.
  const std::shared_ptr<engine::Material>& bound = runtime_material_ ? runtime_material_ : target_material_;
  if (!bound) return;
  for (engine::Renderer* renderer : RenderersUnder(GetNode())) {
    const auto& materials = renderer->Materials();
    for (std::size_t j = 0; j < materials.size(); ++j)
      if (materials[j] == bound) bindings_.push_back({engine::Handle<engine::Renderer>(*renderer), j});
  }
}

void VuldoAnimatedSurfaceRuntime::InstallRuntimeMaterial() {
  // The copy is made once and kept until the component is destroyed; later calls return here.
  if (runtime_material_ || !target_material_) return;
  runtime_material_ = std::make_shared<engine::Material>(*target_material_);
  runtime_material_->SetName(target_material_->Name() + std::string(RuntimeMaterialSuffix));
  // Bindings are per slot, so a renderer with two matching slots is listed twice. This list makes
  // it handled once, with all its slots swapped in a single SetMaterials.
  std::vector<engine::Renderer*> done;
  for (const RendererBinding& binding : bindings_) {
    engine::Renderer* renderer = binding.Target.Get();
    if (renderer == nullptr || std::find(done.begin(), done.end(), renderer) != done.end()) continue;
    done.push_back(renderer);
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->Materials();
    bool changed = false;
    for (auto& material : materials)
      if (material == target_material_) {
        material = runtime_material_;
        changed = true;
      }
    if (changed) renderer->SetMaterials(std::move(materials));
  }
  // The copy now exists, so this pass records the slots that hold it.
  CacheRendererBindings();
}

void VuldoAnimatedSurfaceRuntime::ResetAnimation() {
  reset_epoch_ = Now();
  // SetFrame(0) would fail its range check with no frames, so only the index is reset in that
  // case.
  if (target_material_ && !frames_.empty())
    SetFrame(0);
  else
    current_frame_ = 0;
}

void VuldoAnimatedSurfaceRuntime::SetFrame(int frame) {
  RequireInRange(frame >= 0 && std::size_t(frame) < frames_.size(), "frame");
  current_frame_ = frame;
  ApplyFrame(frames_[frame]);
}

void VuldoAnimatedSurfaceRuntime::ApplyFrame(const std::shared_ptr<engine::Texture>& texture) {
  // Every bound slot shows the one copy, so one change animates them all.
  if (runtime_material_) runtime_material_->SetTexture(MainTextureProperty, texture);
}

void VuldoAnimatedSurfaceRuntime::OnUpdate() {
  if (!target_material_ || frames_.empty() || frame_duration_ <= 0.0f) return;
  // Counts whole frame durations since the reset and wraps them. With 4 frames of 0.25 s, 1.6 s
  // gives floor(6.4) = 6, and 6 % 4 shows frame 2. The wrap is done in long long, before the
  // narrowing to int.
  const auto step = static_cast<long long>(std::floor((Now() - reset_epoch_) / double(frame_duration_)));
  const int frame = static_cast<int>(step % static_cast<long long>(frames_.size()));
  if (frame != current_frame_) SetFrame(frame);
}

void VuldoAnimatedSurfaceRuntime::AdoptGeneratedSurface(engine::Node& surface_root) {
  RequireOperation(target_material_ != nullptr, "ANIMATED_SURFACE_MATERIAL_REQUIRED");
  InstallRuntimeMaterial();
  // Drops entries whose renderer is gone before new ones are added.
  std::erase_if(bindings_, [](const RendererBinding& binding) { return binding.Target.Get() == nullptr; });
  for (engine::Renderer* renderer : RenderersUnder(surface_root)) {
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->Materials();
    bool changed = false;
    for (std::size_t j = 0; j < materials.size(); ++j) {
      if (materials[j] != target_material_) continue;
      materials[j] = runtime_material_;
      changed = true;
      // A slot may already be listed from an earlier pass, so renderer and index are compared
      // together to keep one entry per slot.
      const bool bound = std::any_of(bindings_.begin(), bindings_.end(), [&](const RendererBinding& b) {
        return b.Target.Get() == renderer && b.MaterialIndex == j;
      });
      if (!bound) bindings_.push_back({engine::Handle<engine::Renderer>(*renderer), j});
    }
    if (changed) renderer->SetMaterials(std::move(materials));
  }
  // Applies the current frame directly and leaves the epoch alone, so adopting a surface does not
  // restart the animation.
  if (!frames_.empty()) ApplyFrame(frames_[current_frame_]);
}

}  // namespace vuldo
