// The magic and rules proving ground: the rules bench (proving_ground_bench.h) on a stage of primitive
// shapes with a target figure, driven by keys, with an overlay of the key map, the last status and the
// characters' state.
//
// It lives only in the scene named `SceneName`. Each frame it moves the free review camera, runs the
// operation of each key pressed this frame, in a fixed order, and then advances the caster's and the
// target's timed effects by one tick each: the bench runs its timed effects at one tick a frame, so a
// defence case lasts 30 frames. A cast shows a short-lived shape where it struck; the target figure turns
// from blue to dark red as its health falls.
//
// Keys: F1 race, F2 class, F3 spell, Space cast, 1 resistance, 2 absorption, 3 reflection, 0 clear, I
// immunity, H shield, C condition, M quality, E magic item, U artifact, K custom spell, T weapon, F6 save,
// F7 load, F8 reset, F5 widescreen; W, A, S, D move, the right mouse button or the arrows look.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/render/material.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "tools/dev_rooms/proving_ground_bench.h"

namespace vuldo {

class VuldoMagicGlobalRpgProvingGroundV01 : public engine::Component {
 public:
  static constexpr std::string_view ProvingGroundId = "VULDO_MAGIC_AND_GLOBAL_RPG_PROVING_GROUND_V01";
  static constexpr std::string_view SceneName = "VuldoMagicAndGlobalRpgProvingGroundV01";
  static constexpr std::string_view ReviewSaveName = VuldoProvingGroundRulesBench::ReviewSaveName;
  static constexpr double EffectSeconds = 1.25;

  using RegistryLoader = std::function<VuldoGlobalRpgRegistryV01()>;

  // `load_registry` gives the rules registry when the component starts; the review save goes to the
  // system's temporary folder.
  VuldoMagicGlobalRpgProvingGroundV01(RegistryLoader load_registry, const engine::InputState* input);

  // In the proving-ground scene, puts the component on the object named `ProvingGroundId` (made when
  // missing) unless one exists; elsewhere nothing. Returns the component, or null.
  static VuldoMagicGlobalRpgProvingGroundV01* EnsureForActiveScene(engine::Scene& scene,
                                                                   RegistryLoader load_registry,
                                                                   const engine::InputState* input);

  VuldoProvingGroundRulesBench Bench;

  bool RegistryLoaded() const { return Bench.RegistryLoaded(); }
  const std::vector<engine::Handle<engine::Node>>& ProofObjects() const { return proof_objects_; }
  const std::shared_ptr<engine::Material>& TargetMaterial() const { return target_material_; }

  // The keyed operations with what the stage shows of them.
  void ResetState();
  void NextRace();
  void NextClass();
  void CastSelectedSpell();
  void ShowConditionImmunity();
  void RefreshTargetPresentation();
  // The frame's key presses, in their fixed order.
  void HandleKeys(const engine::InputState& input);

 protected:
  void OnCreated() override;
  void OnUpdate() override;
  void OnInterfacePass() override;

 private:
  void Initialize();
  void CreatePresentation();
  void SpawnEffect(const VuldoSpellDefinitionV01& spell, VuldoEffectResolutionV01 resolution, bool self_cast);
  void UpdateManualCamera();
  engine::Node& CreatePart(std::string name, const std::shared_ptr<engine::Mesh>& mesh, engine::Vec3 position,
                           engine::Vec3 scale, const std::shared_ptr<engine::Material>& material,
                           engine::Node* parent = nullptr,
                           std::optional<engine::Vec3> rotation = std::nullopt);
  void CreateWorldLabel(std::string text, engine::Vec3 position, float character_size, engine::Color color);

  RegistryLoader load_registry_;
  const engine::InputState* input_;
  std::vector<engine::Handle<engine::Node>> proof_objects_;
  std::shared_ptr<engine::Material> floor_material_;
  std::shared_ptr<engine::Material> target_material_;
  std::shared_ptr<engine::Material> effect_material_;
  // The position of the overlay's scroll view.
  engine::Vec2 scroll_{0.0f};
  engine::Handle<engine::Camera> review_camera_;
  float review_yaw_ = 0.0f;
  float review_pitch_ = 0.0f;
};

}  // namespace vuldo
