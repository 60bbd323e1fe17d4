// The player's weapon or bare hands over the first-person view: full-screen 320×200 frames of the classic
// weapon animations, played at 16 frames a second for drawing, sheathing, the six swings and the bow.
//
// The game starts the sequences and polls their completion to move its weapon state on; the HUD configures
// the layout each time it draws and then calls `DrawInHud`. Until the HUD has done so once, the viewmodel
// draws itself in the interface pass. Frames are asked of the lazy family provider the first time a family
// is needed and kept; a family must hold its exact frame count, every frame 320×200. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interface/painter.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "rules/combat/attack_families.h"
#include "rules/play/player_state.h"
#include "scene/actors/player/viewmodel_geometry.h"
#include "scene/actors/population_visuals.h"
#include "settings/game_settings.h"

namespace vuldo {

class VuldoHydratedPlayerPresentationAssetsV01;

class VuldoFirstPersonViewmodelRuntime : public engine::Component {
 public:
  // Frames of a family, by its name; none when the family cannot be had.
  using FamilyProvider = std::function<std::optional<VuldoSpriteFrames>(std::string_view family)>;

  static constexpr int PresentationGuiDepth = 50;
  static constexpr std::int32_t LogicalWorldHeight = 147;
  static constexpr std::int32_t UnarmedVisibleBottomLogicalRow = 146;
  static constexpr std::int32_t ClassicWeaponHorizontalOffsetLogicalPixels = 0;
  static constexpr double SourceFramesPerSecond = 16.0;
  static constexpr float ModernMinimalScaleMultiplier =
      VuldoFirstPersonViewmodelGeometryV01::ModernMinimalScaleMultiplier;
  static constexpr std::int32_t FrameWidth = 320;
  static constexpr std::int32_t FrameHeight = 200;

  // With the player presentation assets of the source session, it binds itself to them when created and
  // takes the race 1 hands from them; without, a provider is bound by hand and the hands stay as they are.
  explicit VuldoFirstPersonViewmodelRuntime(
      std::shared_ptr<VuldoHydratedPlayerPresentationAssetsV01> assets = nullptr);

  VuldoSpriteFrames UnarmedFrames;
  VuldoSpriteFrames StaffFrames;
  VuldoSpriteFrames SwordFrames;
  VuldoSpriteFrames AxeFrames;
  VuldoSpriteFrames MaceFrames;
  VuldoSpriteFrames HammerFrames;
  // The classic cursor arrows, not a weapon.
  VuldoSpriteFrames ArrowFrames;
  VuldoSpriteFrames BowFrames;

  // -1: nothing shown.
  std::int32_t CurrentFrame = -1;
  std::string CurrentFamily = "SHEATHED";
  // "SHEATHED", "DRAWING", "READY", "SHEATHING", "HIDDEN", "BOW_RELEASE" or "ATTACK_" + the swing's name in
  // upper case.
  std::string CurrentState = "SHEATHED";
  bool Visible = false;

  // Argument error "provider" for none.
  void BindLazyHydratedFamilyProvider(FamilyProvider provider);
  // The family's frames, loaded through the provider when still empty. Invalid operation
  // "VIEWMODEL_PRESENTATION_FAMILY_UNOWNED:", "VIEWMODEL_LAZY_HYDRATED_FAMILY_PROVIDER_REQUIRED:",
  // "VIEWMODEL_LAZY_HYDRATED_FAMILY_RESULT_NULL:" and "VIEWMODEL_PRESENTATION_FAMILY_INVALID:", each with the
  // family's name.
  const VuldoSpriteFrames& RequireFamilyFrames(std::string_view family);

  // "UNARMED", "STAFF", "SWORD", "AXE", "MACE", "HAMMER" or "BOW".
  static std::string ResolveFamily(std::string_view weapon_item_id);
  static std::int32_t IdleFrame(std::string_view family);

  void PlayReady(std::string_view weapon_item_id);
  void PlaySheath(std::string_view weapon_item_id);
  void PlayAttack(std::string_view weapon_item_id, VuldoAttackFamilyV02 attack_family);
  // The older five-valued swing intent.
  void PlayAttack(std::string_view weapon_item_id, VuldoAttackIntent intent);
  // Nothing is drawn until the reload time (at least 0.001 s) has passed; then the bow is ready.
  void PlayBowRelease(float reload_seconds);
  // Without animating: ready and showing the idle frame for ReadyIdle, hidden for every other state.
  void RestoreState(std::string_view weapon_item_id, VuldoWeaponState weapon_state);
  void Hide(std::string_view weapon_item_id) { RestoreState(weapon_item_id, VuldoWeaponState::Sheathed); }

  // True once after a draw or a sheathing has completed.
  bool ConsumeReadyCompletion();
  bool ConsumeSheathCompletion();

  // Advances the sequence by the frame time; the component's update calls it.
  void Step(double frame_seconds);

  // The HUD's settings for this draw; the scale is clamped to 0.75..2.5. From the first call on, the HUD
  // draws the viewmodel.
  void ConfigurePresentation(VuldoHudProfileV01 hud_profile, float requested_ui_scale, bool suppress);
  void ConfigureAppearance(bool female, std::int32_t race_id);
  // Draws the current frame stretched into its rectangle of a screen of `screen`, with alpha blending, in
  // the light that falls where the player stands.
  void DrawInHud(engine::Painter& painter, engine::ScreenSize screen);
  // That light, 0 to 1, at the scene's main camera: dark at night outdoors, lit by a lamp's pool, full
  // indoors where the eye's own light falls, and full without a camera.
  float Light() const;

  // Frame 0..8 of the classic cursor arrows; null for any other index.
  std::shared_ptr<engine::Texture> ClassicCursorFrame(std::int32_t index);

  VuldoAttackFamilyV02 CurrentAttackFamily() const { return attack_family_; }
  std::int32_t SequenceIndex() const { return sequence_index_; }
  std::int32_t SequenceLength() const { return static_cast<std::int32_t>(sequence_.size()); }
  bool PresentationSuppressed() const { return suppressed_; }
  bool LazyHydratedFamilyProviderBound() const { return static_cast<bool>(provider_); }
  std::int32_t LazyFamilyMaterializationCount() const { return materializations_; }
  // How many of the seven families from "UNARMED" to "ARROWS" have frames; the bow is not counted.
  std::int32_t LoadedFamilyCount() const;
  VuldoHudProfileV01 HudProfile() const { return hud_profile_; }
  float UiScale() const { return ui_scale_; }

 protected:
  void OnCreated() override;
  void OnFirstUpdate() override;
  void OnUpdate() override;
  void OnInterfacePass() override;

 private:
  VuldoSpriteFrames* FamilyField(std::string_view family);
  void Begin(std::string family, std::string state, std::vector<std::int32_t> sequence);
  void Finish();

  std::shared_ptr<VuldoHydratedPlayerPresentationAssetsV01> assets_;
  float bow_reload_seconds_ = 1;
  VuldoAttackFamilyV02 attack_family_ = VuldoAttackFamilyV02::ForwardThrust;
  std::int32_t sequence_index_ = -1;
  std::vector<std::int32_t> sequence_;
  double elapsed_ = 0;
  bool ready_completion_pending_ = false;
  bool sheath_completion_pending_ = false;
  VuldoHudProfileV01 hud_profile_ = VuldoHudProfileV01::ClassicVuldo;
  float ui_scale_ = 1;
  bool suppressed_ = false;
  bool composed_by_hud_ = false;
  bool female_ = false;
  std::int32_t race_id_ = -1;
  FamilyProvider provider_;
  std::int32_t materializations_ = 0;
};

}  // namespace vuldo
