// The idle loop of a fixed character that moves (a jester, a wizard, two priests and a smith): its own copy
// of the family's material shows the frame of the current tick at 12 frames a second, resized to the frame
// with its bottom kept on the floor. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

class VuldoFixedNpcAnimationRuntimeV01 : public engine::Component {
 public:
  VuldoFixedNpcAnimationRuntimeV01();

  // Argument errors "renderer" and "binding"; "FIXED_NPC_ANIMATION_SOURCE_UNSUPPORTED:" + source for a
  // character without a loop, "FIXED_NPC_ANIMATION_FRAME_COUNT_MISMATCH:" + source + ":" + actual + ":" +
  // expected when the family's frames differ, "FIXED_NPC_ANIMATION_MATERIAL_REQUIRED:" + source without a
  // base material. Shows the current tick's frame at once.
  void Initialize(engine::Renderer* renderer, VuldoPopulationVisual binding,
                  std::string_view source_record_id);
  std::int32_t CurrentFrame() const { return current_frame_; }
  const std::shared_ptr<engine::Material>& RuntimeMaterial() const { return material_; }

 protected:
  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void ShowFrame(std::int32_t frame);

  engine::Handle<engine::Renderer> renderer_;
  VuldoPopulationVisual visual_;
  std::shared_ptr<engine::Material> material_;
  float bottom_height_ = 0;
  bool fixed_sprite_height_ = false;
  std::int32_t current_frame_ = -1;
};

}  // namespace vuldo
