/*
 * Plays a loop by setting the texture of a private material and resizing the node to each frame.
 * Initialize checks the frames against the count expected for the source, records where the node's
 * bottom stands and shows a first picture. OnUpdate then derives the frame from unscaled scene
 * time, so no frame counter is carried from one update to the next.
 */
#include "scene/actors/fixed_npc_animation.h"

#include <fmt/format.h>

#include "base/error.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "scene/actors/sprite_directions.h"
#include "scene/presentation/classic_materials.h"

namespace vuldo {

namespace Sources = VuldoFixedNpcAnimationSourcesV01;
namespace Geometry = VuldoPopulationVisualGeometryV01;

VuldoFixedNpcAnimationRuntimeV01::VuldoFixedNpcAnimationRuntimeV01()
    : Component({.Update = engine::UpdateBand::Bodies}) {}

void VuldoFixedNpcAnimationRuntimeV01::Initialize(engine::Renderer* renderer, VuldoPopulationVisual binding,
                                                  std::string_view source_record_id) {
  RequireArgument(renderer != nullptr, "renderer");
  RequireArgument(binding != nullptr, "binding");
  const std::int32_t expected = Sources::ExpectedFrameCount(source_record_id);
  RequireOperation(expected != 0, "FIXED_NPC_ANIMATION_SOURCE_UNSUPPORTED:{}", source_record_id);
  const auto actual = static_cast<std::int32_t>(binding->Direction1.size());
  RequireOperation(actual == expected, "FIXED_NPC_ANIMATION_FRAME_COUNT_MISMATCH:{}:{}:{}", source_record_id,
                   actual, expected);
  RequireOperation(binding->BaseMaterial != nullptr, "FIXED_NPC_ANIMATION_MATERIAL_REQUIRED:{}",
                   source_record_id);
  // A copy, because ShowFrame changes its texture and the base material must keep its own.
  material_ = std::make_shared<engine::Material>(*binding->BaseMaterial);
  material_->SetName(binding->BaseMaterial->Name() + "__" + GetNode().Name());
  renderer->SetMaterial(material_);
  renderer_ = engine::Handle<engine::Renderer>(*renderer);
  visual_ = std::move(binding);
  fixed_sprite_height_ = Sources::UsesFixedSpriteHeight(source_record_id);
  const engine::Node& node = GetNode();
  // Read before ShowFrame resizes the node: a node at height 1.0 with scale 2.0 has its bottom at
  // 0, and a frame 1.6 high is then centred at 0.8.
  bottom_height_ = node.LocalPosition().y - node.LocalScale().y * 0.5f;
  // No frame has this number, so the ShowFrame below cannot return early, even on a second
  // Initialize.
  current_frame_ = -1;
  ShowFrame(Sources::FrameAtSourceTick(Sources::SourceTick(GetScene().Time().UnscaledTime), actual));
}

// Idle until Initialize has stored both visual and material.
void VuldoFixedNpcAnimationRuntimeV01::OnUpdate() {
  if (!visual_ || !material_ || visual_->Direction1.empty()) return;
  const auto count = static_cast<std::int32_t>(visual_->Direction1.size());
  ShowFrame(Sources::FrameAtSourceTick(Sources::SourceTick(GetScene().Time().UnscaledTime), count));
}

// Skips the work while the frame is unchanged. Frames may differ in size, so scale and height are
// set again with each texture.
void VuldoFixedNpcAnimationRuntimeV01::ShowFrame(std::int32_t frame) {
  if (frame == current_frame_) return;
  const std::shared_ptr<engine::Texture>& texture = visual_->Direction1[static_cast<std::size_t>(frame)];
  material_->SetTexture(VuldoClassicShaderNamesV01::MainTexture, texture);
  const float width = Geometry::Width(texture->Width(), visual_->WorldScale);
  const float height = fixed_sprite_height_
                           ? Geometry::StaticHeight(texture->Height(), visual_->WorldScale)
                           : Geometry::AnimatedHeight(texture->Height(), visual_->WorldScale);
  engine::Node& node = GetNode();
  node.SetLocalScale({width, height, 1});
  engine::Vec3 position = node.LocalPosition();
  position.y = bottom_height_ + height * 0.5f;
  node.SetLocalPosition(position);
  current_frame_ = frame;
}

void VuldoFixedNpcAnimationRuntimeV01::OnDestroyed() { material_.reset(); }

}  // namespace vuldo
