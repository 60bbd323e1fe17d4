// A street citizen: a five-direction sprite that the game walks by the classic citizen rules. It turns its
// file direction to the viewer (holding a direction until the view is four degrees past the sector's edge,
// so that it does not flicker on the boundary), steps its walk frames as the rules move it, and lies down as
// a corpse when killed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/collision/body.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "population/citizens/citizen_records.h"
#include "scene/actors/interaction_runtime.h"
#include "scene/actors/population_billboard.h"
#include "scene/actors/population_visuals.h"
#include "scene/actors/sprite_directions.h"

namespace vuldo {

class VuldoCitizenRuntimeV01 : public engine::Component {
 public:
  VuldoCitizenRuntimeV01();

  engine::Handle<engine::Node> CoordinateMapRoot;
  // Shared with the game's citizen step.
  std::shared_ptr<VuldoCitizenStateV01> State;
  VuldoPopulationVisual LivingVisual;
  VuldoPopulationVisual CorpseVisual;
  bool SimulationFrozen = false;
  std::string CurrentPresentation = "UNINITIALIZED";
  std::int32_t CurrentFileDirection = 1;
  bool CurrentMirrored = false;

  // Finds the sprite child "VISUAL__" + id with its renderer and billboard, the body and the interaction,
  // shapes the body and shows the living sprite. Once.
  void InitializeProjection();
  // Ignored for a corpse and while frozen.
  void ApplyMovement(const VuldoCitizenMovementDecisionV01& decision, float elevation);
  void ApplyViolence(const VuldoCitizenViolenceResultV01& result);
  void RebindLivingVisual(VuldoPopulationVisual visual);
  void SetFrozen(bool frozen) { SimulationFrozen = frozen; }

  std::string StableCitizenId() const;
  bool IsAlive() const;
  float CollisionRadiusWorld() const;
  engine::Vec3 TargetPoint() const;
  std::int32_t CurrentLogicalSector() const { return sector_; }

  // Follows the viewer; called each frame after the update, also directly with a camera.
  void UpdateViewDirection(const engine::Camera& camera);

 protected:
  void OnAfterUpdate() override;
  void OnDestroyed() override;

 private:
  void ApplyLivingPresentation();
  void ApplyVisual(const VuldoPopulationVisualBindingV01& visual,
                   const std::shared_ptr<engine::Texture>& texture);
  void ApplyLivingFrame(std::int32_t frame);
  void SetMirrored(bool mirrored);

  engine::Handle<engine::Renderer> renderer_;
  engine::Handle<VuldoPopulationBillboardRuntime> billboard_;
  engine::Handle<engine::Body> body_;
  engine::Handle<VuldoPopulationInteractionRuntime> interaction_;
  engine::Handle<engine::Node> presentation_;
  engine::Handle<engine::Camera> active_camera_;
  std::shared_ptr<engine::Material> material_;
  bool initialized_ = false;
  // -1 unknown, 0..7, or -2 while the flags force the front.
  std::int32_t sector_ = -1;
};

}  // namespace vuldo
