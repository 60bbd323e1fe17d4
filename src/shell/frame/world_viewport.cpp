/*
 * Fits the camera to the screen and shows damage as a fading shift of its projection.
 * ObserveOriginalDamagePresentation keeps the flash's end and side; ApplyClassicWorldViewport
 * settles the point-scaled component, returns early while nothing differs from the last recorded
 * fit, and otherwise rebuilds the projection, adds the jolt and records what it used. Observe the
 * health before fitting, or a hit shows a frame late.
 */
#include "shell/frame/world_viewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "classic_ui/hud/presentation_geometry.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"
#include "shell/frame/point_scaled_world.h"

namespace vuldo {
namespace {

// The tolerance is 1e-6 up to magnitude 1 and grows with the values above it: around 1000 it is
// 0.001.
bool Near(float a, float b) { return std::abs(a - b) <= 1e-6f * std::max({1.0f, std::abs(a), std::abs(b)}); }

}  // namespace

void WorldViewport::ObserveOriginalDamagePresentation(std::int64_t game, std::int32_t health,
                                                      double unscaled_time, BlowSide side) {
  if (game != damage_game_) {
    // Health of another game is no measure for this one, so its first reading ends a running flash
    // and starts none.
    damage_until_ = 0.0;
  } else if (health < damage_health_) {
    ++damage_sequence_;
    damage_until_ = unscaled_time + FlashSeconds;
    damage_side_ = side;
  }
  damage_game_ = game;
  damage_health_ = health;
}

bool WorldViewport::CrossHatchVisible(const Frame& frame) const {
  return frame.DamageMode == VuldoDamageNotificationModeV01::CrossHatch && !frame.PanelOpen &&
         frame.Time < damage_until_;
}

bool WorldViewport::JoltActive(const Frame& frame) const {
  return !frame.PanelOpen && frame.Time < damage_until_ &&
         frame.DamageMode != VuldoDamageNotificationModeV01::CrossHatch;
}

WorldViewport::PointScaledState WorldViewport::ConfigurePointScaledWorld(engine::Camera& camera,
                                                                         const Frame& frame) {
  PointScaledState state{.Active = frame.PointScaled};
  if (point_scaled_camera_.Get() != &camera) {
    // The old camera's component is switched off before its handle is replaced, since nothing here
    // could reach it afterwards.
    if (VuldoPointScaledWorldPresentationV01* previous = point_scaled_presentation_.Get())
      previous->SetEnabled(false);
    point_scaled_camera_ = engine::Handle<engine::Camera>(camera);
    VuldoPointScaledWorldPresentationV01* found =
        camera.GetNode().GetComponent<VuldoPointScaledWorldPresentationV01>();
    point_scaled_presentation_ = nullptr;
    if (found != nullptr)
      point_scaled_presentation_ = engine::Handle<VuldoPointScaledWorldPresentationV01>(*found);
    state.Changed = true;
  }
  VuldoPointScaledWorldPresentationV01* presentation = point_scaled_presentation_.Get();
  if (state.Active && presentation == nullptr) {
    presentation = &camera.GetNode().AddComponent<VuldoPointScaledWorldPresentationV01>();
    point_scaled_presentation_ = engine::Handle<VuldoPointScaledWorldPresentationV01>(*presentation);
    state.Changed = true;
  }
  if (presentation == nullptr) return state;
  // The size is set before enabling, so that a component switched on again starts with the chosen
  // raster and not its last one.
  if (state.Active) presentation->Configure(frame.ChosenWidth, frame.ChosenHeight);
  if (presentation->Enabled() != state.Active) {
    presentation->SetEnabled(state.Active);
    state.Changed = true;
  }
  return state;
}

void WorldViewport::ApplyClassicWorldViewport(engine::Camera* camera, const Frame& frame, bool force) {
  if (camera == nullptr) return;
  // This runs ahead of the early return because a change here also decides whether the projection
  // must be rebuilt.
  const PointScaledState point_scaled = ConfigurePointScaledWorld(*camera, frame);
  const bool jolt = JoltActive(frame);
  const bool jolt_before = damage_camera_active_;
  damage_camera_active_ = jolt;
  // The jolt of the previous frame counts too: without that last refit its remaining offset would
  // stay in the projection.
  if (!jolt && !jolt_before && !force && !point_scaled.Changed && camera->Serial() == applied_camera_ &&
      frame.ScreenWidth == applied_width_ && frame.ScreenHeight == applied_height_ &&
      frame.HudProfile == applied_hud_ && Near(camera->FieldOfView(), applied_field_of_view_) &&
      Near(camera->NearPlane(), applied_near_) && Near(camera->FarPlane(), applied_far_))
    return;

  const VuldoGameplayPresentationGeometryV01 geometry(std::max(1, frame.ScreenWidth),
                                                      std::max(1, frame.ScreenHeight), frame.HudProfile);
  camera->SetAspect(geometry.WorldAspect());
  // Starting from a fresh projection keeps the scaling, squeeze and jolt of earlier fits from
  // piling up.
  camera->ResetProjection();
  engine::Mat4 projection = camera->Projection();
  projection[0][0] *= geometry.WorldFocalScale();
  projection[1][1] *= geometry.WorldFocalScale();
  if (geometry.HasClassicHudSideGutters() || point_scaled.Active) {
    // The camera covers the screen and its image is squeezed into the top of it: y' = s y + t w.
    const auto [s, t] = geometry.FullscreenWorldProjectionCoefficients();
    // The matrix is indexed column first, so this mixes the w row into the y row. After the divide
    // y becomes s y + t: with s and t both 0.5, the range -1 to 1 lands in 0 to 1.
    for (int column = 0; column < 4; ++column)
      projection[column][1] = s * projection[column][1] + t * projection[column][3];
    camera->SetViewport({0.0f, 0.0f, 1.0f, 1.0f});
  } else {
    const auto& world = geometry.WorldRect();
    const auto width = static_cast<float>(geometry.ClientWidth());
    const auto height = static_cast<float>(geometry.ClientHeight());
    // The rectangle's Y counts down from the top and the viewport's up from the bottom. A 320×147
    // rectangle at the top of a 320×200 screen gives y = (200 - 147) / 200 = 0.265 and height
    // 0.735.
    camera->SetViewport({world.X / width, (height - (world.Y + world.Height)) / height, world.Width / width,
                         world.Height / height});
  }
  camera->SetProjection(projection);
  RecordAppliedViewport(*camera, frame);
}

void WorldViewport::RecordAppliedViewport(engine::Camera& camera, const Frame& frame) {
  // The jolt comes after SetProjection, which would overwrite it.
  ApplyOriginalDamagePresentation(&camera, frame);
  applied_camera_ = camera.Serial();
  applied_width_ = frame.ScreenWidth;
  applied_height_ = frame.ScreenHeight;
  applied_hud_ = frame.HudProfile;
  applied_field_of_view_ = camera.FieldOfView();
  applied_near_ = camera.NearPlane();
  applied_far_ = camera.FarPlane();
}

void WorldViewport::ApplyOriginalDamagePresentation(engine::Camera* camera, const Frame& frame) const {
  if (camera == nullptr || !JoltActive(frame)) return;
  // Falls from 1 at the hit to 0 at the end. With 0.08 s left it is 0.5, so the normal roll shifts
  // 0.03 sideways and 0.0135 vertically.
  const double f = std::clamp((damage_until_ - frame.Time) / FlashSeconds, 0.0, 1.0);
  const double b =
      frame.DamageMode == VuldoDamageNotificationModeV01::SevereRoll ? SevereRollReach : NormalRollReach;
  // A positive term moves the picture to the left, away from an attacker on the right.
  float toward = damage_sequence_ % 2 != 0 ? -1.0f : 1.0f;
  // Only an unknown side keeps the alternating sign: -1 for the first hit, 1 for the second.
  if (damage_side_ == BlowSide::Left) toward = -1.0f;
  if (damage_side_ == BlowSide::Right) toward = 1.0f;
  if (damage_side_ == BlowSide::Ahead) toward = 0.0f;
  const auto sideways = static_cast<float>(f * b);
  const auto down = static_cast<float>(f * b * 0.45);
  // These elements multiply the view depth, which the perspective divide cancels, so near and far
  // things shift alike.
  camera->SetProjectionAt(0, 2, camera->ProjectionAt(0, 2) + toward * sideways);
  camera->SetProjectionAt(1, 2, camera->ProjectionAt(1, 2) - down);
}

void WorldViewport::ResetForSession() {
  damage_until_ = 0.0;
  // With -1 the next observed game counts as new, and the zero serial below makes the next fit run
  // in full. The hit count carries on.
  damage_game_ = -1;
  damage_camera_active_ = false;
  applied_camera_ = 0;
}

}  // namespace vuldo
