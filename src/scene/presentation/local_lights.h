// The lamps of a map: the classic light fixtures published to the shaders as spheres of light.
//
// One runtime sits on each generated map that has lights. While it owns the scene's light globals it writes
// up to 128 of its lights (world position and end radius) to "_VuldoLocalLights" and their number to
// "_VuldoLocalLightCount". A map with more lights than the cap publishes the ones nearest the main camera,
// chosen again at most every 0.25 s of real time and only once the camera has moved half a cell. Only one
// runtime of a scene owns the globals at a time; the owner and the cap are the scene's, not the process's.
//
// Main thread only. Publishing allocates nothing once the working arrays have grown to the light count.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo {

class VuldoClassicLocalLightRuntimeV01 : public engine::Component {
 public:
  static constexpr int ShaderCapacity = 256;
  static constexpr int MobileShaderCapacity = 128;
  static constexpr float SourceIntensityToPrismRadius = 1.28f;
  static constexpr std::string_view CountShaderProperty = "_VuldoLocalLightCount";
  static constexpr std::string_view LightsShaderProperty = "_VuldoLocalLights";
  static constexpr int MinimumActiveLights = 8;
  static constexpr double ReselectSeconds = 0.25;

  VuldoClassicLocalLightRuntimeV01();

  // Replaces the light list; publishes nothing. Checked in this order, and nothing is kept unless all pass:
  // a blank map id (argument "mapId"), lists of different lengths
  // ("SOURCE_LOCAL_LIGHT_TRANSFORM_INTENSITY_COUNT_MISMATCH"), more than 256
  // ("SOURCE_LOCAL_LIGHT_SHADER_CAPACITY_EXCEEDED:<count>:256"), then at each index a missing fixture
  // ("SOURCE_LOCAL_LIGHT_TRANSFORM_MISSING:<i>") or an intensity below 1
  // ("SOURCE_LOCAL_LIGHT_INTENSITY_INVALID:<i>").
  void Configure(std::string_view map_id, std::span<engine::Node* const> transforms,
                 std::span<const std::int32_t> source_s_values);
  // Takes the scene's light globals and publishes. "SOURCE_LOCAL_LIGHT_RUNTIME_NOT_CONFIGURED" without
  // lights; "SOURCE_LOCAL_LIGHT_ACTIVE_OWNER_CONFLICT:<owner's map id>" while another runtime owns them.
  void Activate();
  // Gives the globals up, setting the count to 0; a runtime that is not the owner touches nothing.
  void Deactivate();

  const std::string& MapId() const { return map_id_; }
  int ConfiguredLightCount() const { return configured_light_count_; }
  bool IsActiveOwner() const { return is_active_owner_; }
  // The published slots; those past the published count hold what an earlier publication left.
  const std::array<engine::Vec4, MobileShaderCapacity>& PackedLights() const { return packed_lights_; }

  // The scene's cap on published lights, 128 at first and kept within 8..128. A change republishes the owner.
  // A phone lowers it by its graphics quality; the desktop game has no such setting and keeps 128.
  static int MobileMaxActiveLights(const engine::Scene& scene);
  static void SetMobileMaxActiveLights(engine::Scene& scene, int value);
  // The runtime that owns the scene's light globals, or null.
  static VuldoClassicLocalLightRuntimeV01* ActiveOwner(const engine::Scene& scene);

  // End radius 1.28 × s and start radius half that; argument-out-of-range "sourceSValue" for s below 1.
  static float EndRadiusForSourceIntensity(std::int32_t source_s_value);
  static float StartRadiusForSourceIntensity(std::int32_t source_s_value);

 protected:
  void OnAfterUpdate() override;
  void OnDisabled() override;

 private:
  void Publish();
  bool OwnsGlobals() const;

  std::string map_id_;
  int configured_light_count_ = 0;
  bool is_active_owner_ = false;
  std::vector<engine::Handle<engine::Node>> source_transforms_;
  std::vector<std::int32_t> source_intensities_;
  std::array<engine::Vec4, MobileShaderCapacity> packed_lights_{};
  std::vector<int> sorted_light_indices_;
  std::vector<float> light_distance_squared_;
  engine::Vec3 last_mobile_sort_position_;
  double next_mobile_sort_time_ = 0.0;
};

}  // namespace vuldo
