// The classic sky of outdoor maps, all from the player's files: the dithered colour gradient of DITHER.IMG
// and DITHER2.IMG through DAYTIME.COL, the sun, 160 stars in eight batches and two moons in 32 phases.
//
// Built once by `Configure` in the sky root's local space, a unit sphere that follows the camera after each
// frame's update and is scaled to its far plane. The world clock places the sun, turns the stars, picks the
// moons' phases and repaints the gradient once a world minute; weather other than clear hides sun, moons and
// stars. Nothing is random: the stars come from a fixed hash stream, the rest from the clock. The decoded
// pictures are kept for the source session, so a later outdoor map decodes nothing again. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "visuals/fixed_visuals.h"
#include "world/clock_projection_records.h"

namespace vuldo {

// The directional light of an outdoor map, which the sky aims and dims by daylight.
struct VuldoExteriorSunLightV01 {
  bool Enabled = false;
  engine::Quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float Intensity = 0.9f;
};

struct VuldoSeasonalScheduleV01 {
  float DawnStart = 0.0f;
  float DawnEnd = 0.0f;
  float DuskStart = 0.0f;
  float DuskEnd = 0.0f;
  std::int32_t DayOfYear = 0;
};

class VuldoClassicSkyRuntimeV01 : public engine::Component {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_CLASSIC_SKY_RUNTIME_V01";
  static constexpr std::string_view RootName = "VULDO_CLASSIC_SKY_ROOT_V01";
  static constexpr int OriginalGradientTileCount = 150;
  static constexpr int ClassicStarCount = 160;
  static constexpr int ClassicMoonFrameCount = 37;
  static constexpr int ClassicMoonPhaseCount = 32;

  explicit VuldoClassicSkyRuntimeV01(const engine::ShaderLibrary& shaders);

  // Builds the dome, sun, stars and moons from the active source session. Invalid operation
  // "CLASSIC_SKY_ALREADY_CONFIGURED", "CLASSIC_SKY_GRADIENT_AUTHORITY_INVALID:<member>",
  // "CLASSIC_SKY_OPAQUE_SHADER_MISSING" and "CLASSIC_SKY_TRANSPARENT_SHADER_MISSING"; the decoders' errors
  // pass through.
  void Configure();
  // Nothing before `Configure` has succeeded. `sun` may be null.
  void ApplyWorldClock(const VuldoWorldClockProjectionV02& projection, VuldoExteriorSunLightV01* sun);
  void SetEnvironmentActive(bool active);
  void SetClearWeather(bool clear);
  void RefreshVisibility();

  const std::string& Result() const { return result_; }
  std::int64_t LastWorldMinutes() const { return last_world_minutes_; }
  const std::string& LastGradientSource() const { return last_gradient_source_; }
  bool EnvironmentActive() const { return environment_active_; }
  bool ClearWeather() const { return clear_weather_; }
  std::int32_t SourceStarTextureCount() const { return std::int32_t(star_materials_.size()); }
  bool SunVisible() const { return sun_visible_; }
  bool StarsVisible() const { return stars_visible_; }
  std::int32_t VisibleMoonCount() const { return visible_moon_count_; }
  float LastDaylightFactor() const { return last_daylight_factor_; }
  const VuldoSeasonalScheduleV01& LastSchedule() const { return last_schedule_; }
  float LastDawnStartHour() const { return last_schedule_.DawnStart; }
  float LastDawnEndHour() const { return last_schedule_.DawnEnd; }
  float LastDuskStartHour() const { return last_schedule_.DuskStart; }
  float LastDuskEndHour() const { return last_schedule_.DuskEnd; }
  std::int32_t LastDayOfYear() const { return last_schedule_.DayOfYear; }
  std::int32_t LastMoonFrameIndex() const { return last_moon_frame_index_; }
  std::int32_t LastSecondMoonFrameIndex() const { return last_second_moon_frame_index_; }
  // The dome's texture, 8 × 100, rows from the bottom.
  const std::shared_ptr<engine::Texture>& GradientTexture() const { return gradient_texture_; }

  static VuldoSeasonalScheduleV01 ResolveSeasonalSchedule(std::int32_t day_index);
  static float DaylightFactor(float hour, const VuldoSeasonalScheduleV01& schedule);
  static std::int32_t ResolveMoonFrame(std::int32_t day_index, std::int32_t phase_offset) {
    return (day_index + phase_offset) & 31;
  }
  static std::uint32_t Mix(std::uint32_t x);
  static float Unit(std::uint32_t x) { return float(x & 0xFFFFFFu) / 16777216.0f; }
  // The star batch of texture `texture_index` of `texture_count`, in the dome's space.
  static std::shared_ptr<engine::Mesh> CreateStarBatch(int texture_index, int texture_count);
  static std::shared_ptr<engine::Mesh> CreateInwardSphere(int segments, int rings);
  // Among the live cameras, the first of the greatest depth.
  static engine::Camera* HighestDepthCamera(const engine::Scene& scene);

  // The decoded pictures of one source session, shared by the skies of its maps.
  struct Sources;

 protected:
  void OnAfterUpdate() override;

 private:
  void UpdateGradient(float day_fraction, float daylight);
  // The sun, star and moon recipe: `texture` times a white colour whose alpha fades it, in the sky-object
  // queue.
  static std::shared_ptr<engine::Material> NewTransparentMaterial(
      const std::shared_ptr<const engine::Shader>& shader, std::string name,
      std::shared_ptr<engine::Texture> texture);
  engine::Node& NewMeshObject(std::string name, engine::Node& parent, std::shared_ptr<engine::Mesh> mesh,
                              std::shared_ptr<engine::Material> material);

  const engine::ShaderLibrary& shaders_;
  std::string result_ = "NOT_CONFIGURED";
  std::int64_t last_world_minutes_ = -1;
  std::string last_gradient_source_ = "UNBOUND";
  bool environment_active_ = false;
  bool clear_weather_ = true;
  bool sun_visible_ = false;
  bool stars_visible_ = false;
  std::int32_t visible_moon_count_ = 0;
  float last_daylight_factor_ = 0.0f;
  VuldoSeasonalScheduleV01 last_schedule_;
  std::int32_t last_moon_frame_index_ = -1;
  std::int32_t last_second_moon_frame_index_ = -1;
  std::int32_t last_logged_hour_ = -1;

  std::shared_ptr<const Sources> sources_;
  std::shared_ptr<engine::Texture> gradient_texture_;
  std::shared_ptr<engine::Material> gradient_material_;
  engine::Handle<engine::Renderer> dome_;
  engine::Handle<engine::Node> sun_;
  std::shared_ptr<engine::Material> sun_material_;
  engine::Handle<engine::Node> star_root_;
  std::vector<std::shared_ptr<engine::Material>> star_materials_;
  std::vector<engine::Handle<engine::Node>> moons_;
  std::vector<std::shared_ptr<engine::Material>> moon_materials_;
  std::vector<std::vector<std::shared_ptr<engine::Texture>>> moon_frames_;
};

}  // namespace vuldo
