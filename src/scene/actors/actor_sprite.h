// The drawn half of a population actor: a creature's one sprite, or a humanoid's body with its weapon and
// shield laid over it. Each layer has its own copy of its visual's material, so that setting a frame never
// changes another actor. Body, weapon and shield are coplanar; their sorting orders 0, 1 and 2 keep them
// from fighting. Mirroring goes through each layer's billboard. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "scene/actors/population_billboard.h"
#include "scene/actors/population_visuals.h"

namespace vuldo {

class VuldoActorSpriteV01 {
 public:
  struct Layer {
    engine::Handle<engine::Node> Object;
    engine::Handle<engine::Renderer> Renderer;
    engine::Handle<VuldoPopulationBillboardRuntime> Billboard;
    std::shared_ptr<engine::Material> Material;
  };

  // Finds the layers (the primary object's renderer and billboard, else the first under the actor), points
  // every billboard at the actor and gives each layer its own material named after `instance_id`. A humanoid
  // binding must be complete: "HUMANOID_PRESENTATION_PRODUCT_BINDING_INCOMPLETE:" + id otherwise.
  void Bind(engine::Node& actor, VuldoPopulationVisual visual, engine::Node* primary,
            const std::optional<VuldoHumanoidPresentationRuntimeBindingV01>& humanoid, engine::Node* weapon,
            engine::Node* shield, std::string_view instance_id);

  const Layer& Body() const { return body_; }
  const Layer& Weapon() const { return weapon_; }
  const Layer& Shield() const { return shield_; }
  bool HumanoidBound() const { return humanoid_.has_value(); }

  // A creature's frame of a file direction (direction 1 when that one is empty), clamped to its list, with
  // its bottom on the actor's feet.
  void ShowCreatureFrame(std::int32_t file_direction, std::int32_t frame, bool mirrored);
  // `camera_right` is the camera-facing right direction in world space, none without a camera.
  void ShowHumanoidWalk(std::int32_t file_direction, std::int32_t frame, bool mirrored,
                        std::optional<engine::Vec3> camera_right);
  void ShowHumanoidAttack(std::int32_t frame, std::optional<engine::Vec3> camera_right);
  void ShowHumanoidCorpse(std::optional<engine::Vec3> camera_right);
  void SetMirrored(bool mirrored);
  // Sets where a creature's picture stands across the floor, in the actor's own space, from where it was
  // placed: 0 at its feet, forward while it strikes; and how much bigger than its frames it is drawn, its
  // bottom kept on the floor.
  void SetCreatureOffset(float x, float z, float growth = 1.0f);

  // The last death frame of a creature: the last of direction 6, 0 without one.
  std::int32_t DeathFrameCount() const;
  const std::string& CurrentPresentationSourceAssetId() const { return source_asset_id_; }

 private:
  void Place(Layer& layer, const VuldoHumanoidPresentationComponentBindingV01& component,
             const VuldoHumanoidPresentationComponentBindingV01& anchor, std::int32_t frame, bool mirrored,
             std::optional<engine::Vec3> camera_right);
  void PlaceVisual(Layer& layer, const VuldoPopulationVisualBindingV01& visual, std::int32_t x_offset,
                   std::int32_t y_offset, const VuldoHumanoidPresentationComponentBindingV01& anchor,
                   std::int32_t frame, bool mirrored, std::optional<engine::Vec3> camera_right);
  static void SetShown(Layer& layer, bool shown);
  // Scales the creature's body to its frame's size times its growth, its bottom on the floor.
  void SizeCreature();

  engine::Handle<engine::Node> actor_;
  VuldoPopulationVisual visual_;
  std::optional<VuldoHumanoidPresentationRuntimeBindingV01> humanoid_;
  Layer body_;
  Layer weapon_;
  Layer shield_;
  std::string source_asset_id_;
  // Where the creature's picture was placed across the floor, kept at the first offset.
  std::optional<engine::Vec2> creature_foot_;
  float creature_growth_ = 1.0f;
  // The shown creature frame's own width and height, before the growth.
  engine::Vec2 creature_size_{0.0f};
  bool creature_mirrored_ = false;
};

}  // namespace vuldo
