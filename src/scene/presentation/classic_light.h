// The classic light of the lit world shaders at the eye, worked out on the CPU: what is drawn over the view
// but stands where the player does, such as the weapon in hand, takes the light that a surface there would
// take. It reads the scene globals that the shaders read and follows data/classic_light.glsl, whose figures
// for the night it repeats; a change to one is a change to both. Main thread only.
#pragma once

#include "engine/render/global_values.h"
#include "engine/scene/math.h"

namespace vuldo::VuldoClassicLightV01 {

// The night outdoors near the eye, and the most that a lamp's pool gives at night.
inline constexpr float NightNear = 0.3f;
inline constexpr float NightLamp = 0.7f;

// The light, 0 to 1, at `eye`: indoors the eye's own light, always full there; outdoors the day's full
// light, dimmed by the night to three tenths, raised again within a lamp's pool or a wandering spell light.
float AtEye(const engine::GlobalValues& globals, engine::Vec3 eye);

}  // namespace vuldo::VuldoClassicLightV01
