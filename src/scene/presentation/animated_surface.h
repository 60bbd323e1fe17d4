// Water and lava that move: a map's own copy of the shared water (or lava) material, put on every slot of the
// map that uses it, whose texture steps through the animation's frames by real time.
//
// One texture change on one material animates every such surface of the map, and merged geometry is never
// rebuilt for it. Real time keeps running while the game is paused, so the water does too. Two maps alive at
// once each have their own copy. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"

namespace vuldo {

class VuldoAnimatedSurfaceRuntime final : public engine::Component {
 public:
  static constexpr std::string_view WaterResourceIdentity = "WATERANI.RCI";
  static constexpr std::string_view LavaResourceIdentity = "LAVAANI.RCI";
  static constexpr std::string_view RuntimeMaterialSuffix = "__MAP_LOCAL_ANIMATED_SURFACE";
  static constexpr std::string_view MainTextureProperty = "_MainTex";

  VuldoAnimatedSurfaceRuntime();

  // Takes the material and frames, puts the map's copy on every slot under this node that holds `material`,
  // and restarts at frame 0. A later call keeps the copy already made. Nothing is checked here.
  void Configure(std::shared_ptr<engine::Material> material,
                 std::vector<std::shared_ptr<engine::Texture>> frames, float frame_duration,
                 std::string resource_identity);
  // Frame 0 from now.
  void ResetAnimation();
  // Puts the copy on the slots under `surface_root` that hold the target material, and shows the current
  // frame there at once. Invalid operation "ANIMATED_SURFACE_MATERIAL_REQUIRED" before `Configure`.
  void AdoptGeneratedSurface(engine::Node& surface_root);
  // Argument out of range "frame" outside the frames.
  void SetFrame(int frame);

  const std::string& ResourceIdentity() const { return resource_identity_; }
  const std::shared_ptr<engine::Material>& TargetMaterial() const { return target_material_; }
  const std::vector<std::shared_ptr<engine::Texture>>& Frames() const { return frames_; }
  float FrameDuration() const { return frame_duration_; }
  int CurrentFrame() const { return current_frame_; }
  std::size_t BoundRendererSlotCount() const { return bindings_.size(); }
  // The map's copy, or null before `Configure`.
  const std::shared_ptr<engine::Material>& RuntimeMaterial() const { return runtime_material_; }

 protected:
  void OnEnabled() override;
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void ApplyFrame(const std::shared_ptr<engine::Texture>& texture);
  struct RendererBinding {
    engine::Handle<engine::Renderer> Target;
    std::size_t MaterialIndex = 0;
  };

  void CacheRendererBindings();
  void InstallRuntimeMaterial();
  double Now() const;

  std::string resource_identity_{WaterResourceIdentity};
  std::shared_ptr<engine::Material> target_material_;
  std::vector<std::shared_ptr<engine::Texture>> frames_;
  float frame_duration_ = 0.08f;
  int current_frame_ = 0;
  std::vector<RendererBinding> bindings_;
  std::shared_ptr<engine::Material> runtime_material_;
  double reset_epoch_ = 0.0;
};

}  // namespace vuldo
