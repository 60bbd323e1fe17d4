// The 3D world's place on the screen: the main camera fitted each gameplay frame to the world rectangle
// that the HUD profile leaves, with the classic proportions of the 320×147 view, and the damage flash.
//
// When the character loses health the world view jolts and slides back within 0.16 s: the picture is
// pushed away from an attacker at either side, only upwards by one ahead, and sideways in turns from one hit
// to the next when nobody struck; the cross-hatch mode tints the world instead. The
// camera is refitted only when something it depends on changed, or while a jolt runs and once after it.
//
// On a borderless full screen of exactly 320×200 or 640×400 the camera covers the screen, its image is
// squeezed above the HUD strip, and it renders through a raster of the chosen size scaled up with point
// sampling (`VuldoPointScaledWorldPresentationV01`, added to the camera the first time it is needed).
#pragma once

#include <cstdint>

#include "engine/scene/handle.h"
#include "settings/game_settings.h"

namespace vuldo {

namespace engine {
class Camera;
}
class VuldoPointScaledWorldPresentationV01;

class WorldViewport {
 public:
  static constexpr double FlashSeconds = 0.16;
  // The jolt's reach across the view, in normalized device coordinates, for the normal and the severe roll.
  // A reach of 0.016 moved the 1280-pixel view by ten pixels for a tenth of a second, which no one saw.
  static constexpr double NormalRollReach = 0.06;
  static constexpr double SevereRollReach = 0.12;
  // Where a blow came from, seen from the eye.
  enum class BlowSide : std::int8_t { Unknown, Left, Ahead, Right };

  // What the fitting depends on, besides the camera.
  struct Frame {
    std::int32_t ScreenWidth = 320;
    std::int32_t ScreenHeight = 200;
    VuldoHudProfileV01 HudProfile = VuldoHudProfileV01::ClassicVuldo;
    VuldoDamageNotificationModeV01 DamageMode = VuldoDamageNotificationModeV01::NormalRoll;
    bool PanelOpen = false;
    // Unscaled seconds.
    double Time = 0.0;
    // The display is a borderless full screen of exactly 320×200 or 640×400, the chosen size.
    bool PointScaled = false;
    std::int32_t ChosenWidth = 320;
    std::int32_t ChosenHeight = 200;
  };
  struct PointScaledState {
    // The camera, its component or the component's enabled state changed.
    bool Changed = false;
    bool Active = false;
  };

  // Per frame after the player state is synchronised: a drop of health in the same game starts a flash.
  // `game` is the running game's serial number; a new game never starts with one.
  // `side`: where the blow that took the health came from.
  void ObserveOriginalDamagePresentation(std::int64_t game, std::int32_t health, double unscaled_time,
                                         BlowSide side = BlowSide::Unknown);
  double DamagePresentationUntil() const { return damage_until_; }
  std::int32_t DamagePresentationSequence() const { return damage_sequence_; }
  // The cross-hatch over the world rectangle: its mode, no panel, within the flash.
  bool CrossHatchVisible(const Frame& frame) const;

  // Fits `camera` (none: nothing) to the world rectangle; `force` refits an unchanged camera.
  void ApplyClassicWorldViewport(engine::Camera* camera, const Frame& frame, bool force);
  // Looks up, adds, configures, enables or disables the point-scaled presentation of `camera`; the
  // previous camera's is disabled when the camera changes.
  PointScaledState ConfigurePointScaledWorld(engine::Camera& camera, const Frame& frame);
  // The point-scaled component of the camera last configured, null without one.
  VuldoPointScaledWorldPresentationV01* PointScaledWorldPresentation() const {
    return point_scaled_presentation_.Get();
  }
  // Adds the jolt to the camera's current projection.
  void ApplyOriginalDamagePresentation(engine::Camera* camera, const Frame& frame) const;

  void ResetForSession();

 private:
  bool JoltActive(const Frame& frame) const;
  // The jolt on the fresh projection, then what the fitting depended on.
  void RecordAppliedViewport(engine::Camera& camera, const Frame& frame);

  double damage_until_ = 0.0;
  std::int32_t damage_sequence_ = 0;
  BlowSide damage_side_ = BlowSide::Unknown;
  std::int64_t damage_game_ = -1;
  std::int32_t damage_health_ = 0;
  bool damage_camera_active_ = false;

  std::uint64_t applied_camera_ = 0;
  std::int32_t applied_width_ = 0;
  std::int32_t applied_height_ = 0;
  VuldoHudProfileV01 applied_hud_ = VuldoHudProfileV01::ClassicVuldo;
  float applied_field_of_view_ = 0.0f;
  float applied_near_ = 0.0f;
  float applied_far_ = 0.0f;

  engine::Handle<engine::Camera> point_scaled_camera_;
  engine::Handle<VuldoPointScaledWorldPresentationV01> point_scaled_presentation_;
};

}  // namespace vuldo
