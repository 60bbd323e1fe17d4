/*
 * Switches a scene's lighting, fog, cameras and shader globals between maps and keeps an outdoor
 * map in step with the clock and weather. `Configure` stores the policy that `Activate` demands;
 * `Activate` takes the scene's owner slot, retires the previous holder and applies either the
 * exterior or the interior look. From then on each clock projection moves through the sky, the
 * weather palette and ground surfaces, the sun, and finally the fog, which reads the daylight the
 * sky has just worked out. The globals are shared by every environment of the scene, so the owner
 * slot decides whose deactivation may reset them. Precipitation is drawn separately in the
 * interface pass, from values the last clock application stored.
 */
#include "scene/presentation/map_environment.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "engine/interface/interface_pass.h"
#include "engine/interface/painter.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "rules/rpg/spellbook_texts.h"
#include "scene/presentation/exterior_fog.h"

namespace vuldo {
namespace {

using Environment = VuldoMapEnvironmentRuntimeV01;

// The scene's one active environment.
class EnvironmentOwnerSlot : public engine::SceneSystem {
 public:
  explicit EnvironmentOwnerSlot(engine::Scene&) {}
  // Held as a handle, not a raw pointer, so readers test `Get()` for null before they use the
  // owner.
  engine::Handle<Environment> Owner;
};

// Turns enum names into the upper-case text kept in the public fields, so `Night` is stored and
// compared as "NIGHT".
std::string Upper(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char matters: `std::toupper` is undefined for a negative value other than
  // EOF, which a plain char above 127 can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

engine::Color FromArray(const std::array<float, 4>& c) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

Environment::VuldoMapEnvironmentRuntimeV01(const engine::ShaderLibrary& shaders)
    : Component({.InterfacePass = true}), shaders_(shaders) {}

// These values belong to the scene's drawing system, not to this component, so a write here
// replaces what another map's environment left.
engine::GlobalValues& Environment::Globals() { return GetScene().System<engine::SceneDrawing>().Globals(); }

float Environment::ResolveOutdoorFarClip(std::string_view map_family_id) {
  if (map_family_id == "WILDERNESS_COMPOSITION_BASE") return ModernWildernessFarClip;
  if (map_family_id == "SETTLEMENT_CITY" || map_family_id == "SETTLEMENT_TOWN" ||
      map_family_id == "SETTLEMENT_VILLAGE")
    return ModernSettlementFarClip;
  // Any other family is an error, not a default distance; the return below only satisfies the
  // function's type.
  Require(false, ErrorKind::InvalidOperation, "OUTDOOR_FAR_CLIP_MAP_FAMILY_INVALID:{}", map_family_id);
  return 0.0f;
}

// Looks the slot up without asking for it to be made, so a scene where nothing was ever activated
// gives null, as does one whose owner has been given up.
Environment* Environment::ActiveOwner(const engine::Scene& scene) {
  const auto* slot = scene.FindSystem<EnvironmentOwnerSlot>();
  return slot != nullptr ? slot->Owner.Get() : nullptr;
}

// Gives an empty string when the scene has no owner.
std::string Environment::ActiveMapId(const engine::Scene& scene) {
  const Environment* owner = ActiveOwner(scene);
  return owner != nullptr ? owner->MapId : std::string();
}

void Environment::Configure(std::string_view map_id, const VuldoMapEnvironmentPolicyV01& environment_policy) {
  // Checked before any field is written, so a blank id leaves an earlier configuration as it was.
  RequireArgument(!IsBlank(map_id), "mapId", "MAP_ENVIRONMENT_MAP_ID_REQUIRED");
  policy_ = environment_policy;
  MapId = std::string(map_id);
  MapFamilyId = environment_policy.MapFamilyId;
  EnvironmentProfileId = environment_policy.EnvironmentProfileId;
  EnvironmentCategory = Upper(EnumName(environment_policy.Category));
  IsOutdoor = environment_policy.IsOutdoor();
  // An existing sun is kept when the map is configured again, together with its rotation and
  // enabled state. The new one stays dark until `ApplyExterior` turns it on.
  if (IsOutdoor && !ExteriorSun) ExteriorSun = VuldoExteriorSunLightV01{.Intensity = ExteriorSunIntensity};
}

void Environment::ConfigureOutdoorHorizon(const VuldoNormalizedMapPackage& package,
                                          const VuldoPresentationAssetCatalogV01& catalog,
                                          const VuldoMapPresentationProfileV01& profile) {
  // `IsOutdoor` is false until `Configure` has run with an outdoor policy, so a call made before
  // that returns without building anything.
  if (!IsOutdoor) return;
  RequireOperation(outdoor_horizon_.Get() == nullptr, "OUTDOOR_HORIZON_ALREADY_CONFIGURED");
  engine::Node& root =
      GetScene().CreateNode(std::string(VuldoOutdoorHorizonRuntimeV01::RootName), &GetNode());
  auto& horizon = root.AddComponent<VuldoOutdoorHorizonRuntimeV01>();
  outdoor_horizon_ = engine::Handle<VuldoOutdoorHorizonRuntimeV01>(horizon);
  horizon.Configure(package, catalog, profile);
}

void Environment::Activate(const VuldoMapPresentationProfileV01& classic_profile) {
  RequireOperation(policy_.has_value(), "MAP_ENVIRONMENT_NOT_CONFIGURED");
  EnvironmentOwnerSlot& slot = GetScene().System<EnvironmentOwnerSlot>();
  // Activating the current owner again skips the hand-over but still counts as an activation and
  // applies the whole look once more. The previous owner drops its own state before the slot
  // changes hands.
  if (Environment* previous = slot.Owner.Get(); previous != nullptr && previous != this)
    previous->Relinquish();
  slot.Owner = engine::Handle<Environment>(*this);
  IsEnvironmentActive = true;
  ++ActivationCount;
  // Clears a radius the previous map may have published; `ApplyPlayerSpellLight` sets it again for
  // this map.
  Globals().SetFloat(PlayerSpellLightEndShaderProperty, 0.0f);
  if (IsOutdoor)
    ApplyExterior();
  else
    ApplyInterior(classic_profile);
}

// Drops this environment's own active state without touching the shared globals: on a takeover the
// new owner writes them next, and `Deactivate` resets them itself when it is the owner. The policy
// is kept, so the environment can be activated again without another `Configure`.
void Environment::Relinquish() {
  IsEnvironmentActive = false;
  ++DeactivationCount;
  ActiveWeatherPrecipitationCount = 0;
  ActiveWeatherPrecipitationPaletteIndex = -1;
  if (VuldoClassicSkyRuntimeV01* sky = classic_sky_.Get()) sky->SetEnvironmentActive(false);
  if (ExteriorSun) ExteriorSun->Enabled = false;
}

void Environment::OnDisabled() { Deactivate(); }

void Environment::Deactivate() {
  auto* slot = GetScene().FindSystem<EnvironmentOwnerSlot>();
  const bool owner = slot != nullptr && slot->Owner.Get() == this;
  // Makes a late or repeated call harmless to the counter. If map B took over from map A, A was
  // already relinquished once, so A's later `OnDisabled` stops here and its `DeactivationCount`
  // stays at 1.
  if (!IsEnvironmentActive && !owner) return;
  Relinquish();
  // An environment that was active without holding the slot drops its own state, but the globals
  // belong to someone else and are left alone.
  if (!owner) return;
  slot->Owner = nullptr;
  engine::GlobalValues& globals = Globals();
  for (const std::string_view flag :
       {PlayerSpellLightEndShaderProperty, ExteriorFullBrightShaderProperty,
        ExteriorHorizonFogBlendShaderProperty, ExteriorDistanceFogEnabledShaderProperty,
        SettlementSkyFogEnabledShaderProperty, OvercastSkyFogEnabledShaderProperty,
        ExteriorNightShaderProperty, DrearySkyShaderProperty})
    globals.SetFloat(flag, 0.0f);
  globals.Lighting().LightIntensity = 0.0f;
}

// Reaches only the cameras present at the time of the call; one added later keeps its own colour
// and far plane until the next application.
void Environment::SetCameras(engine::Color background, float far_clip) {
  for (engine::Camera* camera : GetScene().Cameras()) {
    camera->SetClearColor(background);
    camera->SetFarPlane(far_clip);
  }
}

void Environment::SetDistanceFog(engine::Color color, float start, float end) {
  engine::GlobalValues& globals = Globals();
  globals.SetColor(ExteriorDistanceFogColorShaderProperty, color);
  globals.SetFloat(ExteriorDistanceFogStartShaderProperty, start);
  globals.SetFloat(ExteriorDistanceFogEndShaderProperty, end);
  globals.SetFloat(ExteriorDistanceFogEnabledShaderProperty, 1.0f);
}

// The two sky fog flags go off with the distance fog, so no sky keeps showing a fog the ground no
// longer has.
void Environment::ClearDistanceFog() {
  Globals().SetFloat(ExteriorDistanceFogEnabledShaderProperty, 0.0f);
  Globals().SetFloat(SettlementSkyFogEnabledShaderProperty, 0.0f);
  Globals().SetFloat(OvercastSkyFogEnabledShaderProperty, 0.0f);
}

// Copies the sun into the scene's lighting. A change to `ExteriorSun` has no effect on the picture
// until this runs, which is why callers that alter the sun call it afterwards. A missing or
// disabled sun publishes intensity 0, which also puts out a light left by another map.
void Environment::PublishSun() {
  engine::SceneLighting& lighting = Globals().Lighting();
  if (!ExteriorSun || !ExteriorSun->Enabled) {
    lighting.LightIntensity = 0.0f;
    return;
  }
  lighting.LightDirection = ExteriorSun->Rotation * engine::kForward;
  lighting.LightColor = ExteriorSunColor;
  lighting.LightIntensity = ExteriorSun->Intensity;
}

// Sets a clear-weather daytime base: night, dreary sky and all distance fog are reset to 0, and
// the next `ApplyWorldClock` refines them.
void Environment::ApplyExterior() {
  EnsureClassicSky();
  engine::SceneLighting& lighting = Globals().Lighting();
  lighting.Ambient = ExteriorAmbientColor;
  lighting.Fog = false;
  lighting.FogColor = ExteriorSkyBackgroundColor;
  Globals().SetFloat(ExteriorFullBrightShaderProperty, 1.0f);
  Globals().SetFloat(ExteriorHorizonFogBlendShaderProperty, 0.0f);
  Globals().SetFloat(ExteriorNightShaderProperty, 0.0f);
  Globals().SetFloat(DrearySkyShaderProperty, 0.0f);
  ClearDistanceFog();
  if (VuldoClassicSkyRuntimeV01* sky = classic_sky_.Get()) sky->SetEnvironmentActive(true);
  // The far clip is an argument and would be resolved even if the loop in `SetCameras` had nothing
  // to do. With no camera it is therefore not looked up, and an unknown family does not fail here.
  if (!GetScene().Cameras().empty()) SetCameras(ExteriorSkyBackgroundColor, EffectiveOutdoorFarClip());
  if (ExteriorSun) {
    ExteriorSun->Rotation = engine::EulerRotation(ExteriorSunEuler);
    ExteriorSun->Enabled = true;
  }
  PublishSun();
}

// Works in two forms, chosen by `SourceOutdoorDungeonSky`. An ordinary interior uses the profile's
// fog colour and no distance fog; a dungeon under the open sky is fully bright, with one grey
// shared by fog and camera background so that distant walls fade into it.
void Environment::ApplyInterior(const VuldoMapPresentationProfileV01& profile) {
  engine::SceneLighting& lighting = Globals().Lighting();
  lighting.Ambient = profile.AmbientColor;
  lighting.Fog = profile.UsePrismFogForInterior;
  lighting.FogColor = SourceOutdoorDungeonSky ? OutdoorDungeonFogColor : profile.FogColor;
  lighting.FogStart = profile.FogStart;
  lighting.FogEnd = profile.FogEnd;
  Globals().SetFloat(ExteriorFullBrightShaderProperty, SourceOutdoorDungeonSky ? 1.0f : 0.0f);
  Globals().SetFloat(ExteriorNightShaderProperty, 0.0f);
  Globals().SetFloat(DrearySkyShaderProperty, 0.0f);
  // The distance fog begins and ends at the player's light radii from the profile, not at its
  // `FogStart` and `FogEnd`, which go to the scene's lighting above.
  if (SourceOutdoorDungeonSky)
    SetDistanceFog(OutdoorDungeonFogColor, profile.PlayerLightStartRadius, profile.PlayerLightEndRadius);
  else
    ClearDistanceFog();
  SetCameras(SourceOutdoorDungeonSky ? OutdoorDungeonFogColor : InteriorBackgroundColor, profile.FarClip);
  if (ExteriorSun) ExteriorSun->Enabled = false;
  PublishSun();
}

// Creates the sky on first need and does nothing once it exists. Callers must still check the
// handle afterwards, because a failed configuration is logged and leaves it empty.
void Environment::EnsureClassicSky() {
  if (classic_sky_.Get() != nullptr || !IsOutdoor) return;
  engine::Node& root = GetScene().CreateNode(std::string(VuldoClassicSkyRuntimeV01::RootName), &GetNode());
  auto& sky = root.AddComponent<VuldoClassicSkyRuntimeV01>(shaders_);
  try {
    sky.Configure();
    // Stored only after `Configure` succeeds; a failure destroys the node and leaves the handle
    // empty, which is what allows another attempt.
    classic_sky_ = engine::Handle<VuldoClassicSkyRuntimeV01>(sky);
    ClassicSkyResult = "PASS_SOURCE_DERIVED";
  } catch (const Error& e) {
    // Tried again at every later exterior or clock application.
    ClassicSkyResult = fmt::format("FAILED:{}:{}", ErrorKindName(e.Kind()), e.what());
    LogError("VULDO_CLASSIC_SKY_CONFIGURATION_FAILED " + ClassicSkyResult);
    GetScene().Destroy(root);
  }
}

void Environment::ApplyPlayerSpellLight(const VuldoGlobalRpgStateV01* player) {
  if (ActiveOwner(GetScene()) != this || !IsEnvironmentActive) return;
  float end = 0.0f;
  if (!IsOutdoor && VuldoLightRuntimeV01::IsActive(player))
    end = float(VuldoLightRuntimeV01::EndRadiusSourceUnits(player)) * 0.0078125f;
  Globals().SetFloat(PlayerSpellLightEndShaderProperty, end);
}

void Environment::ApplyWorldClock(const VuldoWorldClockProjectionV02& projection) {
  if (!IsOutdoor) return;
  const VuldoOriginalWeatherPresentationV01& weather = projection.WeatherPresentation;
  const std::string phase = Upper(EnumName(projection.DayPhase));
  const std::string visual = Upper(EnumName(weather.Visual));
  // Must be worked out before the assignments below overwrite the remembered values. The two bound
  // flags make the first call count as a change. World minutes are left out on purpose of the
  // comparison: a clock step within the same phase and weather skips the palette and surface work
  // but still moves the sky, sun and fog.
  const bool unchanged = WorldClockHookBound && WeatherHookBound && LastDayPhase == phase &&
                         LastWeatherHookId == projection.WeatherHookId && LastWeatherVisual == visual &&
                         ActiveWeatherPaletteResourceId == weather.PaletteResourceId &&
                         LastWeatherDisplayCode == weather.DisplayCode &&
                         ActiveWeatherPrecipitationCount == weather.PrecipitationCount &&
                         ActiveWeatherPrecipitationPaletteIndex == weather.PrecipitationPaletteIndex;
  LastDayPhase = phase;
  LastWeatherHookId = projection.WeatherHookId;
  LastWeatherVisual = visual;
  ActiveWeatherPaletteResourceId = weather.PaletteResourceId;
  LastWeatherDisplayCode = weather.DisplayCode;
  ActiveWeatherPrecipitationCount = weather.PrecipitationCount;
  ActiveWeatherPrecipitationPaletteIndex = weather.PrecipitationPaletteIndex;
  LastWorldMinutes = projection.WorldMinutes;
  WorldClockHookBound = true;
  WeatherHookBound = true;

  EnsureClassicSky();
  // Without a sky the sun keeps its fixed angle, and `ApplyWeatherPresentation` decides whether it
  // shines.
  if (VuldoClassicSkyRuntimeV01* sky = classic_sky_.Get())
    sky->ApplyWorldClock(projection, ExteriorSun ? &*ExteriorSun : nullptr);
  if (!unchanged) {
    ApplyWeatherPresentation(weather, projection.DayPhase);
    ApplyWeatherSurfaces(weather.Visual);
  }
  // Comes after both steps that may change the sun, the sky's and the weather's.
  PublishSun();
  ApplyExteriorFog(projection);
}

void Environment::ApplyWeatherPresentation(const VuldoOriginalWeatherPresentationV01& weather,
                                           VuldoDayPhaseV02 phase) {
  const bool dreary = weather.PaletteResourceId == VuldoDrearyPaletteResourceId;
  engine::SceneLighting& lighting = Globals().Lighting();
  lighting.Ambient = dreary ? DrearyAmbientColor : ExteriorAmbientColor;
  lighting.Fog = false;
  const engine::Color background = dreary ? DrearySkyBackgroundColor : ExteriorSkyBackgroundColor;
  lighting.FogColor = background;
  // Changes the background only; the far plane stays as activation set it.
  for (engine::Camera* camera : GetScene().Cameras()) camera->SetClearColor(background);
  // Stands in for the missing sky: the sun shines only in clear weather outside the night phase,
  // so rain at midday turns it off.
  if (ExteriorSun && classic_sky_.Get() == nullptr)
    ExteriorSun->Enabled =
        phase != VuldoDayPhaseV02::Night && weather.Visual == VuldoOriginalWeatherVisualV01::Clear;
}

void Environment::GatherWeatherSurfaces() {
  CollectWeatherSurfaces();
  // The two counters are recorded with the list, and `ApplyWeatherSurfaces` compares them to tell
  // whether the list still holds.
  weather_surfaces_joined_ = VuldoWeatherSurfaceRuntimeV01::JoinedSoFar(GetScene());
  weather_surfaces_reparented_ = GetScene().ReparentedSoFar();
  weather_surfaces_ahead_ = true;
}

// The environment sits on its own node under the map, so the map's surfaces are found from the
// parent. Without a parent the search starts at this node.
engine::Node& Environment::WeatherSurfaceRoot() {
  return GetNode().Parent() != nullptr ? *GetNode().Parent() : GetNode();
}

// Rebuilds the list from scratch and remembers the root it was taken from, so a later move of the
// environment under another parent is noticed.
void Environment::CollectWeatherSurfaces() {
  engine::Node& root = WeatherSurfaceRoot();
  weather_surface_root_ = engine::Handle<engine::Node>(root);
  std::vector<VuldoWeatherSurfaceRuntimeV01*> found;
  VuldoWeatherSurfaceRuntimeV01::CollectBelow(root, found);
  weather_surfaces_.clear();
  for (VuldoWeatherSurfaceRuntimeV01* surface : found) weather_surfaces_.emplace_back(*surface);
}

void Environment::ApplyWeatherSurfaces(VuldoOriginalWeatherVisualV01 visual) {
  // One dead handle is enough to rebuild the list; the loop below dereferences entries without a
  // null check and relies on this.
  const bool stale = std::any_of(weather_surfaces_.begin(), weather_surfaces_.end(),
                                 [](const auto& surface) { return surface.Get() == nullptr; });
  // A list gathered ahead holds while no surface has joined the scene and no node has moved to another
  // parent since.
  const bool changed = weather_surfaces_ahead_ &&
                       (VuldoWeatherSurfaceRuntimeV01::JoinedSoFar(GetScene()) != weather_surfaces_joined_ ||
                        GetScene().ReparentedSoFar() != weather_surfaces_reparented_);
  // The counters vouch for the gathered list once only; later weather goes by the root and dead
  // handles.
  weather_surfaces_ahead_ = false;
  // The root handle is empty before the first collection, so a map that was never gathered ahead
  // collects here.
  if (weather_surface_root_.Get() != &WeatherSurfaceRoot() || stale || changed) CollectWeatherSurfaces();
  // A map shown at once has thousands of surfaces, built long before and out of the processor's caches: each
  // is fetched some way ahead of its turn, and its slots half as far.
  constexpr std::size_t fetch_ahead = 16;
  const std::size_t count = weather_surfaces_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // At i = 0 this fetches surface 16 and the slots of surface 8; at i = 8 it fetches the slots
    // of surface 16, whose object was requested eight turns earlier. The bounds checks end the
    // fetching near the tail of the list.
    if (i + fetch_ahead < count) weather_surfaces_[i + fetch_ahead]->FetchAhead();
    if (i + fetch_ahead / 2 < count) weather_surfaces_[i + fetch_ahead / 2]->FetchSlotsAhead();
    weather_surfaces_[i]->Apply(visual);
  }
  WeatherSurfaceBindingCount = std::int32_t(weather_surfaces_.size());
  ActiveWeatherSurfaceState = std::string(WeatherSurfaceState(visual));
}

void Environment::ApplyExteriorFog(const VuldoWorldClockProjectionV02& projection) {
  LastProvinceId = projection.ProvinceId;
  const VuldoClassicSkyRuntimeV01* sky = classic_sky_.Get();
  // Taking the sky's own factor keeps fog and sky at the same daylight; the hour is used only when
  // no sky could be made.
  const float daylight =
      sky != nullptr ? sky->LastDaylightFactor() : VuldoExteriorFogV01::DaylightByHour(projection.Hour);
  const VuldoExteriorFogDecisionV01 fog =
      VuldoExteriorFogV01::Decide(MapFamilyId, LastProvinceId, projection.WeatherPresentation, daylight);
  ExteriorFogReason = fog.Reason;
  ExteriorFogActive = fog.Active;
  ExteriorFogBlend = fog.NightBlend;
  ExteriorHorizonFogBlend = fog.HorizonBlend;
  Globals().SetFloat(ExteriorHorizonFogBlendShaderProperty, fog.HorizonBlend);
  Globals().SetFloat(ExteriorNightShaderProperty, fog.NightBlend);
  Globals().SetFloat(DrearySkyShaderProperty,
                     !fog.NonExterior && projection.WeatherPresentation.UsesDrearyPalette() ? 1.0f : 0.0f);
  // A decision marked as not exterior leaves the lighting and distance fog as they are; only the
  // horizon, night and dreary values above have been written.
  if (fog.NonExterior) return;
  // The lighting's own fog switch stays off even while fog is active. The fog is switched on
  // through the distance fog globals instead, though the lighting still receives the same colour
  // and range below.
  Globals().Lighting().Fog = false;
  if (!fog.Active) {
    ClearDistanceFog();
    // Forgetting the line means that fog returning later is logged again, even with identical
    // values.
    last_fog_log_.clear();
    return;
  }
  engine::SceneLighting& lighting = Globals().Lighting();
  lighting.FogColor = FromArray(fog.Color);
  lighting.FogStart = fog.Start;
  lighting.FogEnd = fog.End;
  SetDistanceFog(FromArray(fog.Color), fog.Start, fog.End);
  // Written as 0 or 1 each time, so a flag from the previous weather cannot linger while the fog
  // stays on.
  Globals().SetFloat(SettlementSkyFogEnabledShaderProperty, fog.SettlementSkyFog ? 1.0f : 0.0f);
  Globals().SetFloat(OvercastSkyFogEnabledShaderProperty, fog.OvercastSkyFog ? 1.0f : 0.0f);
  std::string line = fmt::format(
      "VULDO_EXTERIOR_DISTANCE_FOG "
      "reason={};province={};map_family={};weather={};daylight={:.3f};start={:.1f};"
      "end={:.1f}",
      fog.Reason, LastProvinceId, MapFamilyId, EnumName(projection.WeatherPresentation.Visual), daylight,
      fog.Start, fog.End);
  // Compares the rounded text, so small drifts stay quiet: daylight of 0.5001 and 0.5004 both
  // print as 0.500.
  if (line == last_fog_log_) return;
  LogInformation(line);
  last_fog_log_ = std::move(line);
}

}  // namespace vuldo

namespace vuldo {

// Leaves early for every case with nothing to draw, including passes other than repaint, before
// any layout is computed.
void Environment::OnInterfacePass() {
  if (!IsEnvironmentActive || !IsOutdoor || ActiveWeatherPrecipitationCount == 0) return;
  engine::InterfacePass* pass = GetScene().FindSystem<engine::InterfacePass>();
  if (pass == nullptr || !pass->IsRepaint()) return;
  const engine::Camera* camera = VuldoClassicSkyRuntimeV01::HighestDepthCamera(GetScene());
  if (camera == nullptr) return;
  const engine::Rect pixels = camera->PixelRect();
  // Converts a viewport measured from the bottom of the screen to one measured from the top. On a
  // screen 1080 high, a viewport with Y 0 and height 540 starts at 540, the lower half.
  const float top = float(GetScene().Screen().Height) - pixels.Y - pixels.Height;
  // Fills the reused `blocks_` array and returns how many entries belong to this frame; those past
  // `count` may be left from an earlier one and must not be drawn.
  const std::size_t count = VuldoPrecipitationOverlayV01::Layout(
      ActiveWeatherPrecipitationPaletteIndex, MapId, LastWorldMinutes, GetScene().Time().UnscaledTime,
      {pixels.X, top, pixels.Width, pixels.Height}, blocks_);
  if (count == 0) return;
  // The depth belongs to this hook and the tint to each rectangle, so nothing is left to restore.
  pass->SetDepth(1000);
  // Any palette index other than the rain one is drawn in the snow colour.
  const engine::Color tint =
      ActiveWeatherPrecipitationPaletteIndex == VuldoPrecipitationOverlayV01::RainPaletteIndex
          ? OriginalRainColor
          : OriginalSnowColor;
  engine::Painter& painter = pass->Paint();
  for (std::size_t i = 0; i < count; ++i) {
    const VuldoPrecipitationBlockV01& block = blocks_[i];
    painter.FillRect({block.X, block.Y, block.Size, block.Size}, tint);
  }
}

}  // namespace vuldo
