/*
 * Works out one brightness for a point from the scene globals. AtEye settles the indoor and
 * daytime cases at once, then takes the night's base light and raises it to the strongest lamp or
 * wandering light that reaches the point. Lights are compared, not added, so two overlapping pools
 * give no more than the brighter one.
 */
#include "scene/presentation/classic_light.h"

#include <algorithm>
#include <span>
#include <string_view>

#include <glm/geometric.hpp>

#include "scene/presentation/classic_shaders.h"
#include "scene/presentation/local_lights.h"
#include "scene/presentation/map_environment.h"

namespace vuldo::VuldoClassicLightV01 {
namespace {

// 1 up to `full`, falling evenly to 0 at `none`.
float Ramp(float distance_to, float full, float none) {
  // Equal or swapped radii leave no slope to divide by, so the ramp becomes a step; a lamp of
  // radius 0 ends here.
  if (none <= full) return distance_to <= full ? 1.0f : 0.0f;
  return std::clamp((none - distance_to) / (none - full), 0.0f, 1.0f);
}

// The spheres (x, y, z, end radius) of an array, as many as its count says; a count never set takes them
// all, as the renderer does.
std::span<const engine::Vec4> Spheres(const engine::GlobalValues& globals, std::string_view array,
                                      std::string_view count) {
  std::span<const engine::Vec4> spheres = globals.GetArray(array);
  // A negative count becomes 0 and one beyond the array is cut to its size, so first() stays in
  // range.
  if (const auto found = globals.Ints().find(std::string(count)); found != globals.Ints().end())
    spheres = spheres.first(std::min(spheres.size(), static_cast<std::size_t>(std::max(found->second, 0))));
  return spheres;
}

}  // namespace

float AtEye(const engine::GlobalValues& globals, engine::Vec3 eye) {
  using Environment = VuldoMapEnvironmentRuntimeV01;
  using Lamps = VuldoClassicLocalLightRuntimeV01;
  const bool outdoors = globals.GetFloat(Environment::ExteriorFullBrightShaderProperty) > 0.5f;
  const float night = std::clamp(globals.GetFloat(Environment::ExteriorNightShaderProperty), 0.0f, 1.0f);
  if (!outdoors || night <= 0.0f) return 1.0f;
  // At a night of 0.5 this gives 0.65, and 0.85 at a lamp's centre.
  float light = 1.0f + (NightNear - 1.0f) * night;
  const float lamp_light = 1.0f + (NightLamp - 1.0f) * night;
  for (const engine::Vec4& lamp : Spheres(globals, Lamps::LightsShaderProperty, Lamps::CountShaderProperty)) {
    // Squaring makes the pool fall off fast: halfway out at full night it gives 0.7 × 0.25 =
    // 0.175, less than the 0.3 already there.
    const float pool = Ramp(glm::distance(eye, engine::Vec3(lamp)), 0.0f, lamp.w);
    light = std::max(light, lamp_light * pool * pool);
  }
  for (const engine::Vec4& lamp : Spheres(globals, VuldoClassicShaderNamesV01::Wanderlights,
                                          VuldoClassicShaderNamesV01::WanderlightCount))
    light = std::max(light, Ramp(glm::distance(eye, engine::Vec3(lamp)), 0.5f * lamp.w, lamp.w));
  return light;
}

}  // namespace vuldo::VuldoClassicLightV01
