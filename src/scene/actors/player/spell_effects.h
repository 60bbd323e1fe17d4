// The spell effects of the world: the casting hand over the view, spell missiles that fly through the map in
// classic ticks and burst where they hit, arrows, the wanderlight's ball of light, and blood splashes.
//
// The game launches effects for attacks, spells, magic items and hits, hands every missile an impact
// handler, and resets them all when a map is bound or play is reset. World effects are camera-facing sprites
// under this component's node; at most 12 fly or burst at once, blood aside. How a missile moves and what
// it hits is its flight (missile_flight.h); the hand over the view is its own overlay
// (spell_hand_overlay.h); this component draws the sprites, swaps a missile's frames for its burst and
// runs the handlers.
//
// Frames come from three lazy providers that the player presentation assets install: a spell family by its
// index, a hand by its element, and the world material made from a seed frame. Each answer is checked and
// kept. Impact handlers run inside the frame step, or inside the launch for the first step, and may launch
// or reset effects: the step walks a copy of the list, so new effects move from the next frame on. Live
// wanderlights are published to the map's lighting as "_VuldoWanderlights" and "_VuldoWanderlightCount"
// after every step. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "scene/actors/player/missile_flight.h"
#include "scene/actors/player/spell_effect_records.h"
#include "scene/actors/player/spell_hand_overlay.h"

namespace vuldo {

class VuldoHydratedPlayerPresentationAssetsV01;

class VuldoSpellVfxRuntime : public engine::Component {
 public:
  using ImpactHandler = std::function<void(const VuldoSpellVfxImpactV01&)>;
  // Whether the game holds arrows still (a paused game).
  using PausedCallback = std::function<bool()>;
  using FamilyProvider = std::function<std::optional<VuldoSpellVfxFamilyBindingV01>(std::int32_t index)>;
  using OverlayProvider =
      std::function<std::optional<VuldoSpellOverlayBindingV01>(VuldoSpellElementV01 element)>;
  using WorldMaterialProvider =
      std::function<std::shared_ptr<engine::Material>(const std::shared_ptr<engine::Texture>& seed)>;

  static constexpr std::size_t MaxActiveEffects = 12;
  static constexpr double SourceFrameSeconds = VuldoMissileFlightV01::TickSeconds;
  static constexpr float SubstepLength = VuldoMissileFlightV01::StepLength;
  static constexpr float SpawnOffset = VuldoMissileFlightV01::LaunchStepLength;
  static constexpr std::int32_t SourceTicks = 30;
  static constexpr std::int32_t WanderlightFamilyIndex = 10;
  static constexpr std::int32_t ArrowFrameCount = 6;
  static constexpr std::int32_t BloodFrameCount = 5;
  static constexpr std::int32_t BloodWidth = 51;
  static constexpr std::int32_t BloodHeight = 44;

  // With the player presentation assets of the source session it binds itself to them when created, and
  // takes the world arrow frames from them.
  explicit VuldoSpellVfxRuntime(std::shared_ptr<VuldoHydratedPlayerPresentationAssetsV01> assets = nullptr);
  ~VuldoSpellVfxRuntime() override;

  // The six world arrow frames; loaded from the assets on the first arrow when empty.
  VuldoSpriteFrames ArrowFrames;
  // The five blood frames; loaded from the assets on the first splash when empty.
  VuldoSpriteFrames BloodFrames;
  std::shared_ptr<engine::Material> WorldMaterialTemplate;
  // The map's root: bursts drop along its height. Without one, along the world's.
  engine::Handle<engine::Node> CoordinateMapRoot;
  // By family index; one empty binding per family code until loaded.
  std::vector<VuldoSpellVfxFamilyBindingV01> Families;
  // Fire, Cold, Poison, Shock, Magic.
  std::vector<VuldoSpellOverlayBindingV01> Overlays;

  // Argument errors "familyProvider", "overlayProvider" and "worldMaterialProvider" for a missing one.
  void BindLazyHydratedAssetProviders(FamilyProvider family_provider, OverlayProvider overlay_provider,
                                      WorldMaterialProvider world_material_provider);

  // Hides the hand; then shows the element's, if it has one.
  void PlayPlayerOverlay(VuldoSpellElementV01 element);
  bool CanLaunchProjectile() const { return effects_.size() < MaxActiveEffects; }
  // Whether it left. Refused for a family outside the table, at 12 effects, a distance not above 0 or a
  // direction of (almost) no length. It bursts where it met what it struck, ten classic units lower; `radius`
  // is the sphere that it sweeps, 0 for a ray.
  bool LaunchProjectile(std::int32_t family_index, engine::Vec3 origin, engine::Vec3 direction,
                        float maximum_distance, engine::Node* ignored_root, ImpactHandler on_impact,
                        float radius = 0.0f);
  bool LaunchArrow(engine::Vec3 origin, engine::Vec3 direction, engine::Node* ignored_root,
                   ImpactHandler on_impact, PausedCallback paused);
  // `radius` in classic units; refused for 0.
  bool LaunchWanderlight(std::uint16_t radius, engine::Vec3 origin, engine::Vec3 direction,
                         engine::Node* ignored_root);
  // Five frames of 51 × 44, else invalid operation "COMBAT_BLOOD_FRAME_FAMILY_INVALID". Not counted
  // against the limit of 12.
  void PlayCombatBlood(const VuldoSpriteFrames& frames, engine::Vec3 position);
  // The same with `BloodFrames`.
  void PlayCombatBlood(engine::Vec3 position);
  // Hides the hand and ends every world effect.
  void ResetPresentation();
  // Checks a fully bound set at once: invalid operation "SPELL_VFX_WORLD_MATERIAL_REQUIRED",
  // "SPELL_VFX_FAMILY_COUNT_INVALID", "SPELL_VFX_FAMILY_BINDING_INVALID:" + index,
  // "SPELL_OVERLAY_BINDING_ORDER_INVALID", "SPELL_OVERLAY_BINDING_INVALID:" + element.
  void ValidateBindings() const;

  // The checked binding of a family, loaded when empty. Invalid operation "SPELL_VFX_FAMILY_INDEX_INVALID:",
  // "SPELL_VFX_FAMILY_PARTIALLY_BOUND:", "SPELL_VFX_LAZY_FAMILY_PROVIDER_REQUIRED",
  // "SPELL_VFX_LAZY_FAMILY_RESULT_NULL:", "SPELL_VFX_FAMILY_BINDING_INVALID:"; and
  // "SPELL_VFX_LAZY_FAMILY_IDENTITY_INVALID" when the families are not one per code in order.
  const VuldoSpellVfxFamilyBindingV01& RequireFamilyBinding(std::int32_t family_index);
  // The same for a hand: "SPELL_OVERLAY_NOT_DEFINED:", "SPELL_VFX_LAZY_OVERLAY_PROVIDER_REQUIRED",
  // "SPELL_VFX_LAZY_OVERLAY_RESULT_NULL:", "SPELL_OVERLAY_BINDING_INVALID:" (with the element's name) and
  // "SPELL_VFX_LAZY_OVERLAY_IDENTITY_INVALID".
  const VuldoSpellOverlayBindingV01& RequireOverlayBinding(VuldoSpellElementV01 element);

  // Advances the hand, every world effect and the lights; the component's update calls it.
  void Step(double frame_seconds);
  // Draws the hand into the world view of a screen of `screen`; the component's interface pass calls it.
  void DrawOverlay(engine::Painter& painter, engine::ScreenSize screen) const {
    overlay_.Draw(painter, screen);
  }

  bool OverlayActive() const { return overlay_.Active(); }
  VuldoSpellElementV01 OverlayElement() const { return overlay_.Element(); }
  std::int32_t OverlayFrameIndex() const { return overlay_.FrameIndex(); }
  std::int32_t LastFamilyIndex() const { return last_family_index_; }
  std::int32_t TotalImpactCount() const { return total_impacts_; }
  std::int32_t ActiveProjectileCount() const;
  std::int32_t ActiveExplosionCount() const;
  std::int32_t ActiveWorldVfxCount() const { return static_cast<std::int32_t>(effects_.size()); }
  bool LazyHydratedAssetProvidersBound() const;
  std::int32_t LazyFamilyMaterializationCount() const { return family_loads_; }
  std::int32_t LazyOverlayMaterializationCount() const { return overlay_loads_; }
  std::int32_t LazyWorldMaterializationCount() const { return material_loads_; }

 protected:
  void OnCreated() override;
  void OnUpdate() override;
  void OnInterfacePass() override;
  void OnDestroyed() override;

 private:
  struct ActiveWorldVfx;
  using EffectPtr = std::shared_ptr<ActiveWorldVfx>;

  void EnsureBindingIdentities();
  const std::shared_ptr<engine::Material>& RequireWorldMaterial(const std::shared_ptr<engine::Texture>& seed);
  EffectPtr CreateEffect(const VuldoSpriteFrames& frames, engine::Vec3 position, std::string_view name);
  void Launch(const EffectPtr& effect);
  void StepEffect(const EffectPtr& effect, double frame_seconds);
  void Substep(const EffectPtr& effect, float length);
  void Impact(const EffectPtr& effect, engine::Vec3 point, engine::Collider* collider);
  // Ten classic units lower, along the map's height.
  engine::Vec3 Lowered(engine::Vec3 world) const;
  void Destroy(const EffectPtr& effect);
  void PublishLights();

  std::shared_ptr<VuldoHydratedPlayerPresentationAssetsV01> assets_;
  VuldoSpellHandOverlayV01 overlay_;
  std::vector<EffectPtr> effects_;
  std::vector<engine::Vec4> lights_;
  std::int32_t last_family_index_ = -1;
  std::int32_t total_impacts_ = 0;
  FamilyProvider family_provider_;
  OverlayProvider overlay_provider_;
  WorldMaterialProvider world_material_provider_;
  std::int32_t family_loads_ = 0;
  std::int32_t overlay_loads_ = 0;
  std::int32_t material_loads_ = 0;
};

}  // namespace vuldo
