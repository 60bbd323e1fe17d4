// The view camera in the classic 4:3 picture or over the whole screen, switched with F5 and F6.
//
// "CLASSIC_ORIGINAL_4X3" keeps the classic vertical field of view in a centred 4:3 viewport, with bars at
// the sides of a wider screen; "MODERN_WIDESCREEN_WORLD_INVARIANT" keeps the same vertical field of view over
// the whole screen, so a wider screen shows more at the sides. Both take the profile's near clip and a far
// clip that grows outdoors with the active map environment. A developer's tool: the game saves on F5, so it
// never carries this. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input_state.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "scene/presentation/profile.h"

namespace vuldo {

class VuldoClassicCameraProfileRuntime : public engine::Component {
 public:
  static constexpr std::string_view ClassicPresentation = "CLASSIC_ORIGINAL_4X3";
  static constexpr std::string_view WidescreenPresentation = "MODERN_WIDESCREEN_WORLD_INVARIANT";

  // Reads F5 and F6 from `input`, which outlives it.
  explicit VuldoClassicCameraProfileRuntime(const engine::InputState& input);

  // Keeps both and applies the classic presentation.
  void Configure(const VuldoMapPresentationProfileV01& profile, engine::Camera& camera);
  // Both do nothing before `Configure`, and re-apply every value when the presentation is already shown.
  void ApplyClassic();
  void ApplyWidescreen();

  // The profile's far clip, or the active outdoor environment's when that is farther. An outdoor family
  // without a far clip fails as the environment does.
  static float EffectiveFarClip(const engine::Scene& scene, const VuldoMapPresentationProfileV01& profile);

  bool ClassicMode() const { return classic_mode_; }
  const std::string& ActivePresentation() const { return active_presentation_; }

 protected:
  void OnUpdate() override;

 private:
  void ApplyLens();

  const engine::InputState& input_;
  std::optional<VuldoMapPresentationProfileV01> profile_;
  engine::Handle<engine::Camera> camera_;
  bool classic_mode_ = true;
  std::string active_presentation_{ClassicPresentation};
};

}  // namespace vuldo
