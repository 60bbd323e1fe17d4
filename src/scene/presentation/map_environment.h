// A map's light, fog, sky and weather look.
//
// One environment sits on "VULDO_MAP_ENVIRONMENT_ROOT_V01" under each generated map. Outdoors it gives a flat
// exterior ambient, a directional sun, the classic sky, the weather's ground textures and a fog chosen by
// province, family, weather and daylight; indoors the profile's ambient, fog and far clip, and the player's
// light spell. Only the active owner of a scene writes the scene's render settings, camera backgrounds and
// far clips and the shaders' globals; activating another map takes ownership from it, so the old map's later
// deactivation changes nothing. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/global_values.h"
#include "engine/render/shader.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "maps/model/environment_contract.h"
#include "scene/presentation/classic_sky.h"
#include "scene/presentation/outdoor_horizon.h"
#include "scene/presentation/precipitation_overlay.h"
#include "scene/presentation/profile.h"
#include "scene/presentation/weather_surface.h"
#include "world/clock_projection_records.h"

namespace vuldo {

struct VuldoGlobalRpgStateV01;

class VuldoMapEnvironmentRuntimeV01 : public engine::Component {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_MAP_ENVIRONMENT_RUNTIME_V01";
  static constexpr std::string_view EnvironmentRootName = "VULDO_MAP_ENVIRONMENT_ROOT_V01";
  static constexpr std::string_view ExteriorSunName = "VULDO_EXTERIOR_SUN_V01";
  static constexpr std::string_view ExteriorFullBrightShaderProperty = "_VuldoExteriorFullBright";
  static constexpr std::string_view PlayerSpellLightEndShaderProperty = "_VuldoPlayerSpellLightEnd";
  static constexpr std::string_view ExteriorHorizonFogBlendShaderProperty = "_VuldoExteriorHorizonFogBlend";
  static constexpr std::string_view ExteriorDistanceFogEnabledShaderProperty =
      "_VuldoExteriorDistanceFogEnabled";
  static constexpr std::string_view SettlementSkyFogEnabledShaderProperty = "_VuldoSettlementSkyFogEnabled";
  // 1 while snow falls over the wilderness, whose sky then shows its fog as a settlement's does, else 0.
  static constexpr std::string_view OvercastSkyFogEnabledShaderProperty = "_VuldoOvercastSkyFogEnabled";
  // 1 under a dreary sky (any weather but clear), whose colour bands then turn grey, else 0.
  static constexpr std::string_view DrearySkyShaderProperty = "_VuldoDrearySky";
  static constexpr std::string_view ExteriorDistanceFogColorShaderProperty = "_VuldoExteriorDistanceFogColor";
  static constexpr std::string_view ExteriorDistanceFogStartShaderProperty = "_VuldoExteriorDistanceFogStart";
  static constexpr std::string_view ExteriorDistanceFogEndShaderProperty = "_VuldoExteriorDistanceFogEnd";
  // How far the night has fallen outdoors, 0 by day to 1 at full night (1 - the fog's daylight): outdoor
  // surfaces that light themselves fully by day dim by it. 0 indoors and after deactivation.
  static constexpr std::string_view ExteriorNightShaderProperty = "_VuldoExteriorNight";
  static constexpr float ModernSettlementFarClip = 128.0f;
  static constexpr float ModernWildernessFarClip = 2048.0f;
  static constexpr float ExteriorSunIntensity = 0.9f;

  static constexpr engine::Color ExteriorAmbientColor{0.72f, 0.72f, 0.72f, 1.0f};
  static constexpr engine::Color ExteriorSkyBackgroundColor{0.42f, 0.58f, 0.78f, 1.0f};
  static constexpr engine::Color ExteriorSunColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Degrees: about x, then about the vertical axis; set when the exterior is applied.
  static inline const engine::Vec3 ExteriorSunEuler{48.0f, -32.0f, 0.0f};
  static constexpr engine::Color DrearyAmbientColor{59 / 255.0f, 66 / 255.0f, 63 / 255.0f, 1.0f};
  static constexpr engine::Color DrearySkyBackgroundColor{70 / 255.0f, 74 / 255.0f, 78 / 255.0f, 1.0f};
  static constexpr engine::Color OutdoorDungeonFogColor{139 / 255.0f, 139 / 255.0f, 150 / 255.0f, 1.0f};
  static constexpr engine::Color InteriorBackgroundColor{0.055f, 0.09f, 0.13f, 1.0f};
  static constexpr engine::Color OriginalRainColor{79 / 255.0f, 79 / 255.0f, 91 / 255.0f, 1.0f};
  static constexpr engine::Color OriginalSnowColor{212 / 255.0f, 232 / 255.0f, 248 / 255.0f, 1.0f};

  // The sky is made with `shaders`, which outlives the environment.
  explicit VuldoMapEnvironmentRuntimeV01(const engine::ShaderLibrary& shaders);

  // Argument "mapId" "MAP_ENVIRONMENT_MAP_ID_REQUIRED" for a blank id. Outdoors it makes the sun, disabled,
  // once.
  void Configure(std::string_view map_id, const VuldoMapEnvironmentPolicyV01& environment_policy);
  // Outdoors, the ground beyond the map's edge on "VULDO_OUTDOOR_HORIZON_ROOT_V01"; indoors nothing.
  // "OUTDOOR_HORIZON_ALREADY_CONFIGURED" for a second call; the horizon's own failures pass through.
  void ConfigureOutdoorHorizon(const VuldoNormalizedMapPackage& package,
                               const VuldoPresentationAssetCatalogV01& catalog,
                               const VuldoMapPresentationProfileV01& profile);
  // Takes ownership from any other environment of the scene and applies the exterior or the interior.
  // "MAP_ENVIRONMENT_NOT_CONFIGURED" before `Configure`; an outdoor family without a far clip fails with
  // "OUTDOOR_FAR_CLIP_MAP_FAMILY_INVALID:<family>" once the owner and the globals have been switched.
  void Activate(const VuldoMapPresentationProfileV01& classic_profile);
  // Indoors nothing. Outdoors the sky, then the weather's palettes and ground (only when the weather
  // changed), then the fog.
  void ApplyWorldClock(const VuldoWorldClockProjectionV02& projection);
  // While owner and active: indoors the light spell's end radius in cells, else 0.
  void ApplyPlayerSpellLight(const VuldoGlobalRpgStateV01* player);
  // Gives up being active; the owner also resets the five light and fog flags.
  void Deactivate();
  // Finds the weather surfaces under the map's root before its first weather, for a map built out of sight:
  // that weather then only applies them, unless a surface has joined the scene or gone, or a node has moved
  // to another parent, since.
  void GatherWeatherSurfaces();

  // 2,048 in the wilderness, 128 in the three settlement families.
  float EffectiveOutdoorFarClip() const { return ResolveOutdoorFarClip(MapFamilyId); }
  static float ResolveOutdoorFarClip(std::string_view map_family_id);
  static VuldoMapEnvironmentRuntimeV01* ActiveOwner(const engine::Scene& scene);
  static std::string ActiveMapId(const engine::Scene& scene);

  std::string MapId;
  std::string MapFamilyId;
  std::string EnvironmentProfileId;
  std::string EnvironmentCategory;
  bool IsOutdoor = false;
  // Set before activation for a dungeon under the open sky.
  bool SourceOutdoorDungeonSky = false;
  bool IsEnvironmentActive = false;
  bool WorldClockHookBound = false;
  bool WeatherHookBound = false;
  std::int64_t LastWorldMinutes = -1;
  std::string LastDayPhase = "UNBOUND";
  std::string LastWeatherHookId = "UNBOUND";
  std::string LastWeatherVisual = "UNBOUND";
  std::string ActiveWeatherPaletteResourceId = "NONE";
  std::int32_t LastWeatherDisplayCode = -1;
  std::int32_t ActiveWeatherPrecipitationCount = 0;
  std::int32_t ActiveWeatherPrecipitationPaletteIndex = -1;
  std::string ActiveWeatherSurfaceState = "UNBOUND";
  std::string LastProvinceId;
  bool ExteriorFogActive = false;
  std::string ExteriorFogReason = "NONE";
  float ExteriorFogBlend = 0.0f;
  float ExteriorHorizonFogBlend = 0.0f;
  std::int32_t WeatherSurfaceBindingCount = 0;
  std::int32_t ActivationCount = 0;
  std::int32_t DeactivationCount = 0;
  // Outdoors only; published as the scene's directional light.
  std::optional<VuldoExteriorSunLightV01> ExteriorSun;
  std::string ClassicSkyResult = "NOT_CONFIGURED";

  VuldoClassicSkyRuntimeV01* ClassicSky() const { return classic_sky_.Get(); }
  VuldoOutdoorHorizonRuntimeV01* OutdoorHorizon() const { return outdoor_horizon_.Get(); }

 protected:
  void OnDisabled() override;
  // Falling rain or snow over the view while this is the active outdoor environment, under every other
  // interface layer.
  void OnInterfacePass() override;

 private:
  void Relinquish();
  void ApplyExterior();
  void ApplyInterior(const VuldoMapPresentationProfileV01& profile);
  void EnsureClassicSky();
  void ApplyWeatherPresentation(const VuldoOriginalWeatherPresentationV01& weather, VuldoDayPhaseV02 phase);
  void ApplyWeatherSurfaces(VuldoOriginalWeatherVisualV01 visual);
  engine::Node& WeatherSurfaceRoot();
  void CollectWeatherSurfaces();
  void ApplyExteriorFog(const VuldoWorldClockProjectionV02& projection);
  void SetCameras(engine::Color background, float far_clip);
  void SetDistanceFog(engine::Color color, float start, float end);
  void ClearDistanceFog();
  void PublishSun();
  engine::GlobalValues& Globals();

  const engine::ShaderLibrary& shaders_;
  std::optional<VuldoMapEnvironmentPolicyV01> policy_;
  engine::Handle<VuldoClassicSkyRuntimeV01> classic_sky_;
  engine::Handle<VuldoOutdoorHorizonRuntimeV01> outdoor_horizon_;
  engine::Handle<engine::Node> weather_surface_root_;
  std::vector<engine::Handle<VuldoWeatherSurfaceRuntimeV01>> weather_surfaces_;
  // Set by `GatherWeatherSurfaces` until the next weather, with the scene's counts of joined surfaces and
  // of nodes gone to another parent then.
  bool weather_surfaces_ahead_ = false;
  std::uint64_t weather_surfaces_joined_ = 0;
  std::uint64_t weather_surfaces_reparented_ = 0;
  std::array<VuldoPrecipitationBlockV01, VuldoPrecipitationOverlayV01::MaxBlocks> blocks_{};
  // The distance fog's last log line: the clock applies every few seconds, and the line is written again
  // only when it reads differently.
  std::string last_fog_log_;
};

}  // namespace vuldo
