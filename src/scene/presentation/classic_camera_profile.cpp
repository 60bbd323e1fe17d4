/*
 * Sets a camera's lens and viewport for one of two presentations, at configuration and again on a
 * key press. Both share the same lens and differ only in the viewport. Values are computed when a
 * presentation is applied, so a later change of screen size or environment shows only after the
 * next one.
 */
#include "scene/presentation/classic_camera_profile.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "scene/presentation/map_environment.h"

namespace vuldo {

VuldoClassicCameraProfileRuntime::VuldoClassicCameraProfileRuntime(const engine::InputState& input)
    : Component({.Update = engine::UpdateBand::Rest}), input_(input) {}

void VuldoClassicCameraProfileRuntime::Configure(const VuldoMapPresentationProfileV01& profile,
                                                 engine::Camera& camera) {
  // Both are stored before applying, since ApplyClassic returns early without a profile or a live
  // camera.
  profile_ = profile;
  camera_ = engine::Handle<engine::Camera>(camera);
  ApplyClassic();
}

float VuldoClassicCameraProfileRuntime::EffectiveFarClip(const engine::Scene& scene,
                                                         const VuldoMapPresentationProfileV01& profile) {
  const VuldoMapEnvironmentRuntimeV01* environment = VuldoMapEnvironmentRuntimeV01::ActiveOwner(scene);
  if (environment == nullptr || !environment->IsOutdoor) return profile.FarClip;
  // The environment can only extend the view: with a profile clip of 500, an outdoor 800 gives 800
  // and an outdoor 300 leaves 500.
  return std::max(profile.FarClip, environment->EffectiveOutdoorFarClip());
}

// Callers must have checked the profile and the camera, as both are dereferenced here unchecked.
void VuldoClassicCameraProfileRuntime::ApplyLens() {
  engine::Camera& camera = *camera_.Get();
  camera.SetFieldOfView(profile_->ClassicVerticalFov);
  camera.SetNearPlane(profile_->NearClip);
  camera.SetFarPlane(EffectiveFarClip(GetScene(), *profile_));
}

void VuldoClassicCameraProfileRuntime::ApplyClassic() {
  if (!profile_ || camera_.Get() == nullptr) return;
  active_presentation_ = std::string(ClassicPresentation);
  classic_mode_ = true;
  ApplyLens();
  const engine::ScreenSize screen = GetScene().Screen();
  // A screen without height takes the profile's aspect, which avoids a division by zero and gives
  // full width.
  const float aspect =
      screen.Height < 1 ? profile_->DisplayCorrectedAspect : float(screen.Width) / float(screen.Height);
  // With a profile aspect of 4:3, a 1920x1080 screen gives a width of 0.75 starting at 0.125. A
  // narrower screen such as 1280x1024 is capped at 1 and gets no bars.
  const float width = std::min(profile_->DisplayCorrectedAspect / aspect, 1.0f);
  camera_.Get()->SetViewport({(1.0f - width) / 2.0f, 0.0f, width, 1.0f});
}

void VuldoClassicCameraProfileRuntime::ApplyWidescreen() {
  if (!profile_ || camera_.Get() == nullptr) return;
  active_presentation_ = std::string(WidescreenPresentation);
  classic_mode_ = false;
  ApplyLens();
  camera_.Get()->SetViewport({0.0f, 0.0f, 1.0f, 1.0f});
}

void VuldoClassicCameraProfileRuntime::OnUpdate() {
  if (input_.KeyWentDown("F5")) ApplyClassic();
  // Read after F5, so widescreen stays when both keys go down in one update.
  if (input_.KeyWentDown("F6")) ApplyWidescreen();
}

}  // namespace vuldo
