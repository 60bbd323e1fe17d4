/*
 * Draws the outdoor sky around the camera from decoded source pictures: a gradient dome, a sun,
 * eight batches of stars and two moons. Configure has to succeed first; it takes the pictures from
 * a cache shared by the scene and builds nodes and materials. ApplyWorldClock then turns clock and
 * weather into daylight, positions, tints and visibility, and returns at once while Configure has
 * not finished. SetEnvironmentActive and SetClearWeather can hide the sun, stars and moons between
 * clock updates, but only ApplyWorldClock shows them again. OnAfterUpdate keeps the sky centred on
 * the camera.
 */
#include "scene/presentation/classic_sky.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <fmt/format.h>

#include "base/containers/enum_names.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/memory/map_region.h"
#include "base/text/case.h"
#include "content/runtime/direct_source_runtime.h"
#include "engine/scene/scene.h"
#include "scene/presentation/classic_shaders.h"

namespace vuldo {

namespace visuals = VuldoOriginalVisualsV01;
using engine::Vec3;
using Frame = VuldoOriginalSkyIndexedFrameV01;

// The decoded pictures of one source session.
struct VuldoClassicSkyRuntimeV01::Sources {
  // The morning and afternoon gradients stay as palette indexes because UpdateGradient colours
  // them anew as time passes; the sun, stars and moons become textures once and are only tinted.
  Frame GradientAm;
  Frame GradientPm;
  // UpdateGradient takes the night colours from the first and the full daylight colours from the
  // second. It reads up to byte 767 of each, so both need 256 entries of three bytes.
  std::vector<std::uint8_t> Palette;
  std::vector<std::uint8_t> RawPalette;
  std::shared_ptr<engine::Texture> Sun;
  std::vector<std::pair<std::shared_ptr<engine::Texture>, std::string>> Stars;
  std::array<std::vector<std::shared_ptr<engine::Texture>>, 2> Moons;
  std::array<std::string, 2> MoonMembers;
};

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Unit vectors, so one factor sets a moon's distance. They hold for midnight; through the day
// ApplyWorldClock turns them together with the stars.
const std::array<Vec3, 2> kMoonDirections = {Vec3(-0.7202882f, 0.5802321f, 0.3801521f),
                                             Vec3(0.4519703f, 0.7231526f, -0.5222768f)};
constexpr std::array<float, 2> kMoonHalfSizes = {0.075f, 0.06f};

// Eases from 0 to 1 with no slope at either end: 0.25 gives 0.15625 and 0.5 gives 0.5. Callers
// clamp `t` to 0 to 1 first, since the curve turns back outside that range.
float Smooth(float t) { return 3.0f * t * t - 2.0f * t * t * t; }

Vec3 NormalizedOrZero(Vec3 v) {
  // A vector too short to hold a direction becomes zero, which avoids a division by almost
  // nothing.
  const float length = glm::length(v);
  return length > 1e-5f ? v / length : Vec3(0.0f);
}

std::shared_ptr<engine::Texture> TextureFromIndexed(const Frame& frame, std::string name) {
  std::vector<std::uint8_t> rgba(std::size_t(frame.Width) * frame.Height * 4);
  for (std::int32_t r = 0; r < frame.Height; ++r)
    for (std::int32_t c = 0; c < frame.Width; ++c) {
      const std::uint8_t i = frame.Indices[std::size_t(c) + std::size_t(r) * frame.Width];
      // Rows are stored upside down: the first source row lands in the texture's last row, so with
      // 100 rows row 0 goes to 99. UpdateGradient does the same.
      std::uint8_t* texel = &rgba[(std::size_t(frame.Height - 1 - r) * frame.Width + c) * 4];
      texel[0] = frame.PaletteRgb[3 * i];
      texel[1] = frame.PaletteRgb[3 * i + 1];
      texel[2] = frame.PaletteRgb[3 * i + 2];
      // Only index 0 can be clear, and only when the frame's flag says so; its colour bytes are
      // written all the same.
      texel[3] = i == 0 && frame.IndexZeroTransparent ? 0 : 255;
    }
  auto texture = std::make_shared<engine::Texture>(frame.Width, frame.Height, std::move(rgba));
  texture->SetName(std::move(name));
  texture->SetFilter(engine::TextureFilter::Point);
  texture->SetWrap(engine::TextureWrap::Clamp);
  return texture;
}

std::int32_t CountVisiblePixels(const Frame& frame) {
  if (!frame.IndexZeroTransparent) return std::int32_t(frame.Indices.size());
  return std::int32_t(
      std::count_if(frame.Indices.begin(), frame.Indices.end(), [](auto i) { return i != 0; }));
}

// Both gradients must have the same shape, because Configure sizes one texture from the morning
// frame and UpdateGradient later fills it from either. The index count is tested too, since the
// pixel loops read width × height entries without a further check.
void RequireGradientAuthority(const Frame& frame, std::string_view expected) {
  RequireOperation(EqualsIgnoreCase(frame.SourceMember, expected) && frame.Width == 8 &&
                       frame.Height == 100 && frame.Indices.size() == 800,
                   "CLASSIC_SKY_GRADIENT_AUTHORITY_INVALID:{}", expected);
}

// `h` is half the edge, in units of the dome's radius, because OnAfterUpdate scales the root: the
// sun's 0.11 is 11 percent of that radius.
std::shared_ptr<engine::Mesh> CreateQuad(float h) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions({{-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}});
  mesh->SetUvs({{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
  mesh->SetSubmesh(0, engine::Topology::Triangles, {0, 1, 2, 0, 2, 3});
  return mesh;
}

// The pictures are decoded once for each source session of the scene.
class SkySourceCache : public engine::SceneSystem {
 public:
  explicit SkySourceCache(engine::Scene&) {}
  std::map<std::string, std::shared_ptr<const VuldoClassicSkyRuntimeV01::Sources>, std::less<>> BySession;
};

std::shared_ptr<const VuldoClassicSkyRuntimeV01::Sources> LoadSkySources(engine::Scene& scene);

}  // namespace

// The shader library is held by reference and must outlive the component; Configure looks the
// shaders up in it.
VuldoClassicSkyRuntimeV01::VuldoClassicSkyRuntimeV01(const engine::ShaderLibrary& shaders)
    : Component({.AfterUpdate = engine::AfterUpdateBand::Followers}), shaders_(shaders) {}

// Scrambles the bits with steps that can each be undone, so different inputs give different
// outputs, while 0 stays 0. The multiplications rely on unsigned wrap-around.
std::uint32_t VuldoClassicSkyRuntimeV01::Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

VuldoSeasonalScheduleV01 VuldoClassicSkyRuntimeV01::ResolveSeasonalSchedule(std::int32_t day_index) {
  // The remainder keeps the sign of a negative day, so the next line lifts it back into the year:
  // -1 becomes 359.
  std::int32_t day = day_index % 360;
  if (day < 0) day += 360;
  // Half the time between the end of dawn and the start of dusk, from 4.5 to 5.5 hours over the
  // year. Day 90 gives 5, so dawn runs from 5.5 to 7 and dusk from 17 to 18.5; day 180 gives 5.5,
  // so dawn ends at 6.5 and dusk starts at 17.5.
  const float h = (std::sin(2.0f * kPi * float(day - 90) / 360.0f) + 10.0f) * 0.5f;
  VuldoSeasonalScheduleV01 schedule;
  schedule.DawnEnd = 12.0f - h;
  schedule.DawnStart = schedule.DawnEnd - 1.5f;
  schedule.DuskStart = 12.0f + h;
  schedule.DuskEnd = schedule.DuskStart + 1.5f;
  schedule.DayOfYear = day;
  return schedule;
}

// 0 at night, 1 by day and a smoothed ramp at dawn and dusk. The tests follow the order of the
// day, so each relies on the earlier ones having failed, and DuskEnd itself already counts as
// night. With dawn from 5.5 to 7, hour 6.25 gives 0.5.
float VuldoClassicSkyRuntimeV01::DaylightFactor(float hour, const VuldoSeasonalScheduleV01& s) {
  const auto ramp = [](float value, float from, float to) {
    return from == to ? 0.0f : std::clamp((value - from) / (to - from), 0.0f, 1.0f);
  };
  if (hour < s.DawnStart || hour >= s.DuskEnd) return 0.0f;
  if (hour < s.DawnEnd) return Smooth(ramp(hour, s.DawnStart, s.DawnEnd));
  if (hour < s.DuskStart) return 1.0f;
  return 1.0f - Smooth(ramp(hour, s.DuskStart, s.DuskEnd));
}

std::shared_ptr<engine::Mesh> VuldoClassicSkyRuntimeV01::CreateStarBatch(int texture_index,
                                                                         int texture_count) {
  std::vector<Vec3> positions;
  std::vector<engine::Vec2> uvs;
  std::vector<std::uint32_t> indexes;
  // A fixed seed gives the same stars on each run. The state also moves on for skipped stars, and
  // a kept star mixes it once more, so each batch follows a sequence of its own. Changing the
  // number of Mix calls moves the stars that come after.
  std::uint32_t state = 0x12345679u;
  std::uint32_t step = 0;
  for (int i = 0; i < ClassicStarCount; ++i, step += 0x9E3779B9u) {
    state = Mix(state + step);
    // Stars are dealt out by number: with 8 textures, batch 2 takes 2, 10, 18 and so on, and
    // together the batches cover each number once.
    if (i % texture_count != texture_index) continue;
    const float azimuth = 2.0f * kPi * Unit(state);
    state = Mix(state);
    // With Unit between 0 and 1 the height runs from -0.08 to 0.96, so some stars sit just below
    // the horizon. Drawing the height evenly spreads stars evenly over the sphere, and `r` is what
    // remains to make `d` a unit vector.
    const float y = -0.08f + 1.04f * Unit(state);
    const float r = std::sqrt(std::max(1.0f - y * y, 0.0f));
    const Vec3 d{r * std::cos(azimuth), y, r * std::sin(azimuth)};
    Vec3 tangent = glm::cross(d, engine::kUp);
    // The cross product with up vanishes for a direction close to vertical, so a fixed axis takes
    // its place there.
    if (glm::dot(tangent, tangent) < 0.001f) tangent = {1.0f, 0.0f, 0.0f};
    tangent = NormalizedOrZero(tangent);
    const Vec3 bitangent = NormalizedOrZero(glm::cross(tangent, d));
    // The half-size is 0.015 to 0.025. `state` itself is not advanced here, so this draw leaves
    // the sequence as it was.
    const float s = 0.015f + 0.01f * Unit(Mix(state));
    // The stars lie inside the unit dome at 0.84, between the moons at 0.82 and the sun at 0.86.
    const Vec3 c = 0.84f * d;
    const auto n = std::uint32_t(positions.size());
    positions.insert(positions.end(), {c - s * tangent - s * bitangent, c + s * tangent - s * bitangent,
                                       c + s * tangent + s * bitangent, c - s * tangent + s * bitangent});
    uvs.insert(uvs.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    indexes.insert(indexes.end(), {n, n + 1, n + 2, n, n + 2, n + 3});
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(indexes));
  return mesh;
}

std::shared_ptr<engine::Mesh> VuldoClassicSkyRuntimeV01::CreateInwardSphere(int segments, int rings) {
  std::vector<Vec3> positions;
  std::vector<engine::Vec2> uvs;
  for (int i = 0; i <= rings; ++i) {
    const float a = float(i) / float(rings);
    const float latitude = -kPi / 2.0f + kPi * a;
    // The last column repeats the first position with u = 1, so the texture does not run backwards
    // across the seam. The dome's 32 segments and 16 rings give 33 × 17 = 561 vertices.
    for (int j = 0; j <= segments; ++j) {
      const float u = float(j) / float(segments);
      const float longitude = 2.0f * kPi * u;
      positions.push_back({std::cos(latitude) * std::cos(longitude), std::sin(latitude),
                           std::cos(latitude) * std::sin(longitude)});
      uvs.push_back({u, a});
    }
  }
  std::vector<std::uint32_t> indexes;
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      // A ring holds segments + 1 vertices, so the one above k is k + s + 1: with 32 segments, 33
      // stands above 0.
      const auto k = std::uint32_t(i * (segments + 1) + j);
      const auto s = std::uint32_t(segments);
      // This order winds the triangles outward. The dome is seen from within only because its
      // material leaves "_Cull" at off; culling back faces would make it vanish.
      indexes.insert(indexes.end(), {k, k + s + 2, k + 1, k, k + s + 1, k + s + 2});
    }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(indexes));
  return mesh;
}

// On equal depth the camera listed first wins. A scene without cameras gives null, and
// OnAfterUpdate then leaves the sky as it is.
engine::Camera* VuldoClassicSkyRuntimeV01::HighestDepthCamera(const engine::Scene& scene) {
  engine::Camera* best = nullptr;
  for (engine::Camera* camera : scene.Cameras())
    if (best == nullptr || camera->Depth() > best->Depth()) best = camera;
  return best;
}

namespace {

std::shared_ptr<const VuldoClassicSkyRuntimeV01::Sources> LoadSkySources(engine::Scene& scene) {
  using Sources = VuldoClassicSkyRuntimeV01::Sources;
  auto& cache = scene.System<SkySourceCache>().BySession;
  const std::string session = VuldoDirectSourceRuntimeV01::SourceSessionIdentity();
  if (const auto found = cache.find(session); found != cache.end()) return found->second;

  // Kept for the session, not with the map whose build first asked for them.
  const MapRegion::Outside outside;
  auto sources = std::make_shared<Sources>();
  sources->GradientAm = visuals::RequireActiveOriginalSkyFrame("DITHER.IMG", 0, false);
  sources->GradientPm = visuals::RequireActiveOriginalSkyFrame("DITHER2.IMG", 0, false);
  sources->Palette = visuals::RequireActiveOriginalSkyPalette("DAYTIME.COL");
  sources->RawPalette = visuals::RequireActiveOriginalSkyPaletteRaw("DAYTIME.COL");
  RequireGradientAuthority(sources->GradientAm, "DITHER.IMG");
  RequireGradientAuthority(sources->GradientPm, "DITHER2.IMG");
  sources->Sun = TextureFromIndexed(visuals::RequireActiveOriginalSkyFrame("SUN.IMG", 0, true),
                                    "VULDO_CLASSIC_SUN_SOURCE_V01");
  for (int t = 1; t <= 8; ++t) {
    const Frame star = visuals::RequireActiveOriginalSkyFrame(fmt::format("STAR{}.IMG", t), 0, true);
    LogInformation(fmt::format("VULDO_CLASSIC_SKY_SOURCE member={};frame={};visible_pixels={}",
                               star.SourceMember, star.FrameIndex, CountVisiblePixels(star)));
    sources->Stars.emplace_back(
        TextureFromIndexed(star, fmt::format("VULDO_CLASSIC_STAR_{:02}_SOURCE_V01", t)), star.SourceMember);
  }
  for (int m = 1; m <= 2; ++m) {
    const std::string member = fmt::format("MOON0{}.DFA", m);
    // ApplyWorldClock indexes this list with the result of ResolveMoonFrame, so it has to cover
    // that method's whole range.
    for (int frame = 0; frame < VuldoClassicSkyRuntimeV01::ClassicMoonFrameCount; ++frame)
      sources->Moons[m - 1].push_back(
          TextureFromIndexed(visuals::RequireActiveOriginalSkyFrame(member, frame, true),
                             fmt::format("VULDO_CLASSIC_MOON_{:02}_FRAME_{:02}_SOURCE_V01", m, frame)));
    sources->MoonMembers[m - 1] = member;
  }
  // Stored only when complete, so a failure on the way leaves no half-filled entry and the next
  // call starts afresh.
  cache[session] = sources;
  return sources;
}

}  // namespace

engine::Node& VuldoClassicSkyRuntimeV01::NewMeshObject(std::string name, engine::Node& parent,
                                                       std::shared_ptr<engine::Mesh> mesh,
                                                       std::shared_ptr<engine::Material> material) {
  engine::Node& node = GetScene().CreateNode(std::move(name), &parent);
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(std::move(material));
  return node;
}

// The sun, each star batch and each moon get a material of their own, because ApplyWorldClock
// fades them through the material's colour.
std::shared_ptr<engine::Material> VuldoClassicSkyRuntimeV01::NewTransparentMaterial(
    const std::shared_ptr<const engine::Shader>& shader, std::string name,
    std::shared_ptr<engine::Texture> texture) {
  auto material = std::make_shared<engine::Material>(shader, std::move(name));
  material->SetTexture("_MainTex", std::move(texture));
  material->SetColor("_Color", {1.0f, 1.0f, 1.0f, 1.0f});
  material->SetQueue(VuldoClassicShadersV01::SkyObjectQueue);
  return material;
}

void VuldoClassicSkyRuntimeV01::Configure() {
  // The result string doubles as the state. Refusing a second run after a success keeps the nodes
  // and materials from being made twice.
  RequireOperation(result_ == "NOT_CONFIGURED", "CLASSIC_SKY_ALREADY_CONFIGURED");
  sources_ = LoadSkySources(GetScene());
  const Sources& sources = *sources_;
  gradient_texture_ = std::make_shared<engine::Texture>(sources.GradientAm.Width, sources.GradientAm.Height);
  gradient_texture_->SetName("VULDO_CLASSIC_SKY_GRADIENT_V01");
  gradient_texture_->SetFilter(engine::TextureFilter::Point);
  // The gradient is only 8 texels wide and is tiled around the dome, which needs repeat; clamping
  // would smear its last column.
  gradient_texture_->SetWrap(engine::TextureWrap::Repeat);

  const auto gradient_shader = shaders_.Find(VuldoClassicShaderNamesV01::SkyGradient);
  RequireOperation(gradient_shader != nullptr, "CLASSIC_SKY_OPAQUE_SHADER_MISSING");
  gradient_material_ =
      std::make_shared<engine::Material>(gradient_shader, "VULDO_CLASSIC_SKY_GRADIENT_MATERIAL_V01");
  gradient_material_->SetTexture("_MainTex", gradient_texture_);
  gradient_material_->SetTiling("_MainTex", {float(OriginalGradientTileCount), 1.0f, 0.0f, 0.0f});
  gradient_material_->SetQueue(VuldoClassicShadersV01::SkyGradientQueue);
  engine::Node& dome = NewMeshObject("VULDO_CLASSIC_SKY_GRADIENT_DOME_V01", GetNode(),
                                     CreateInwardSphere(32, 16), gradient_material_);
  // Nodes and the dome's renderer are kept as handles, and later uses test Get() for null and skip
  // what is gone.
  dome_ = engine::Handle<engine::Renderer>(*dome.GetComponent<engine::Renderer>());

  const auto object_shader = shaders_.Find(VuldoClassicShaderNamesV01::SkyObject);
  RequireOperation(object_shader != nullptr, "CLASSIC_SKY_TRANSPARENT_SHADER_MISSING");
  sun_material_ = NewTransparentMaterial(object_shader, "VULDO_CLASSIC_SUN_MATERIAL_V01", sources.Sun);
  sun_ = engine::Handle<engine::Node>(
      NewMeshObject("VULDO_CLASSIC_SUN_VISUAL_V01", GetNode(), CreateQuad(0.11f), sun_material_));
  engine::Node& star_root = GetScene().CreateNode("VULDO_CLASSIC_STAR_ROOT_V01", &GetNode());
  star_root_ = engine::Handle<engine::Node>(star_root);
  for (int t = 1; t <= 8; ++t) {
    star_materials_.push_back(NewTransparentMaterial(
        object_shader, fmt::format("VULDO_CLASSIC_STAR_{:02}_MATERIAL_V01", t), sources.Stars[t - 1].first));
    engine::Node& batch = NewMeshObject(fmt::format("VULDO_CLASSIC_STAR_BATCH_{:02}_V01", t), star_root,
                                        CreateStarBatch(t - 1, 8), star_materials_.back());
    batch.GetComponent<engine::Renderer>()->SetSortingOrder(10);
  }
  for (int m = 1; m <= 2; ++m) {
    const auto& frames = sources.Moons[m - 1];
    LogInformation(fmt::format("VULDO_CLASSIC_SKY_SOURCE member={};frames={};palette=PAL.COL",
                               sources.MoonMembers[m - 1], frames.size()));
    moon_frames_.push_back(frames);
    moon_materials_.push_back(NewTransparentMaterial(
        object_shader, fmt::format("VULDO_CLASSIC_MOON_{:02}_MATERIAL_V01", m), frames[0]));
    moons_.emplace_back(NewMeshObject(fmt::format("VULDO_CLASSIC_MOON_{:02}_VISUAL_V01", m), GetNode(),
                                      CreateQuad(kMoonHalfSizes[m - 1]), moon_materials_.back()));
  }
  environment_active_ = true;
  // Set near the end, after the nodes and materials exist, because ApplyWorldClock uses the
  // material and moon lists without further tests once it sees this value.
  result_ = "PASS_SOURCE_DERIVED";
  LogInformation(fmt::format("VULDO_CLASSIC_SKY_READY gradients=2;stars={};moons={}",
                             SourceStarTextureCount(), moons_.size()));
}

void VuldoClassicSkyRuntimeV01::SetEnvironmentActive(bool active) {
  environment_active_ = active;
  RefreshVisibility();
}

void VuldoClassicSkyRuntimeV01::SetClearWeather(bool clear) {
  clear_weather_ = clear;
  RefreshVisibility();
}

void VuldoClassicSkyRuntimeV01::RefreshVisibility() {
  if (engine::Renderer* dome = dome_.Get()) dome->SetEnabled(environment_active_);
  // The dome depends on the environment alone, but the sun, stars and moons also depend on the
  // hour. So this method only hides them, and showing them is left to ApplyWorldClock.
  if (environment_active_ && clear_weather_) return;
  if (engine::Node* sun = sun_.Get()) sun->SetActive(false);
  if (engine::Node* stars = star_root_.Get()) stars->SetActive(false);
  for (const auto& moon : moons_)
    if (engine::Node* node = moon.Get()) node->SetActive(false);
  sun_visible_ = false;
  stars_visible_ = false;
  visible_moon_count_ = 0;
}

void VuldoClassicSkyRuntimeV01::ApplyWorldClock(const VuldoWorldClockProjectionV02& projection,
                                                VuldoExteriorSunLightV01* sun) {
  if (result_ != "PASS_SOURCE_DERIVED") return;
  const VuldoSeasonalScheduleV01 schedule = ResolveSeasonalSchedule(projection.DayIndex);
  const float hour = float(projection.Hour * 60 + projection.Minute) / 60.0f;
  const float daylight = DaylightFactor(hour, schedule);

  // The share of the way from first dawn to last dusk: between 5.5 and 18.5, noon gives 0.5. The
  // lower bound of 0.01 keeps the divisor above zero.
  const float p = std::clamp(
      (hour - schedule.DawnStart) / std::max(schedule.DuskEnd - schedule.DawnStart, 0.01f), 0.0f, 1.0f);
  // Without daylight the sun rests below the horizon. With it the height follows half a sine wave,
  // from -0.08 at the ends to 1.0 at the middle of the day.
  float elevation = -0.18f;
  if (daylight > 0.0f) {
    const float arc = std::sin(kPi * p);
    elevation = arc < 0.0f ? -0.08f : std::min(arc, 1.0f) * 1.08f - 0.08f;
  }
  // The horizontal part that goes with this height. Its floor of 0.1 keeps the direction off the
  // exact vertical at noon, where the look rotation below could not use the up vector.
  const float q = std::sqrt(std::max(1.0f - elevation * elevation, 0.01f));
  // The bearing sweeps from -135 to 135 degrees over the day and passes 0 at the middle.
  const float beta = p * 3.0f * kPi / 2.0f - 3.0f * kPi / 4.0f;
  const Vec3 direction = NormalizedOrZero({q * std::cos(beta), elevation, q * std::sin(beta)});

  const auto visual = projection.WeatherPresentation.Visual;
  // The projection's weather replaces whatever SetClearWeather last set, and it has to be stored
  // before RefreshVisibility reads it.
  clear_weather_ =
      visual == VuldoOriginalWeatherVisualV01::None || visual == VuldoOriginalWeatherVisualV01::Clear;
  RefreshVisibility();
  last_daylight_factor_ = daylight;
  last_schedule_ = schedule;

  const float day_fraction = float(projection.Hour * 60 + projection.Minute) / 1440.0f;
  // The gradient is repainted texel by texel, so this waits for a change of the world minute;
  // positions and tints are set on each call.
  if (last_world_minutes_ != projection.WorldMinutes) {
    UpdateGradient(day_fraction, daylight);
    last_world_minutes_ = projection.WorldMinutes;
  }

  const bool shown = environment_active_ && clear_weather_;
  if (engine::Node* sun_node = sun_.Get()) {
    sun_node->SetLocalPosition(0.86f * direction);
    sun_visible_ = shown && daylight > 0.01f;
    sun_node->SetActive(sun_visible_);
  }
  // One full turn a day, which the moons share: at 6:00 the angle is -90 degrees.
  const engine::Quat star_turn = engine::AxisRotation(-360.0f * day_fraction, engine::kUp);
  // Opacity of the stars and moons: a daylight of 0.25 leaves them at about 0.84.
  const float night = Smooth(std::clamp(1.0f - daylight, 0.0f, 1.0f));
  if (engine::Node* stars = star_root_.Get()) {
    stars->SetLocalRotation(star_turn);
    // The limits overlap on purpose with the sun's: between 0.01 and 0.99, at dawn and dusk, the
    // sun and stars are shown together while one fades into the other.
    stars_visible_ = shown && daylight < 0.99f;
    stars->SetActive(stars_visible_);
  }
  for (const auto& material : star_materials_) material->SetColor("_Color", {1.0f, 1.0f, 1.0f, night});

  const std::int32_t first = ResolveMoonFrame(projection.DayIndex, 0);
  const std::int32_t second = ResolveMoonFrame(projection.DayIndex, 14);
  // The textures change only when a frame number does; the two moons are counted from offsets 0
  // and 14.
  if (first != last_moon_frame_index_ || second != last_second_moon_frame_index_) {
    moon_materials_[0]->SetTexture("_MainTex", moon_frames_[0][first]);
    moon_materials_[1]->SetTexture("_MainTex", moon_frames_[1][second]);
    last_moon_frame_index_ = first;
    last_second_moon_frame_index_ = second;
  }
  visible_moon_count_ = 0;
  for (std::size_t m = 0; m < moons_.size(); ++m) {
    engine::Node* moon = moons_[m].Get();
    if (moon == nullptr) continue;
    moon->SetLocalPosition(0.82f * (star_turn * kMoonDirections[m]));
    const bool visible = shown && daylight < 0.99f;
    moon->SetActive(visible);
    moon_materials_[m]->SetColor("_Color", {1.0f, 1.0f, 1.0f, night});
    if (visible) ++visible_moon_count_;
  }
  sun_material_->SetColor("_Color", {1.0f, 1.0f, 1.0f, daylight});

  // The caller's light is optional. It points from the sun toward the scene, hence the minus sign,
  // and its strength peaks at 0.9. It is worked out apart from the sun's node, so it still follows
  // the clock if that node is gone.
  if (sun != nullptr) {
    sun->Rotation = engine::LookRotation(-direction, engine::kUp);
    sun->Intensity = daylight * 0.9f;
    sun->Enabled = shown && daylight > 0.01f;
  }
  // One log line for each change of the hour, since this method may run many times within one.
  if (projection.Hour != last_logged_hour_) {
    last_logged_hour_ = projection.Hour;
    const auto flag = [](bool value) { return value ? "True" : "False"; };
    LogInformation(fmt::format(
        "VULDO_CLASSIC_SKY_CLOCK hour={};minute={};clear={};weather={};precipitation={};day_of_year={};"
        "daylight={:.3f};dawn={:.2f}-{:.2f};dusk={:.2f}-{:.2f};sun={};stars={};moons={};moon_frames={},{};"
        "gradient={}",
        projection.Hour, projection.Minute, flag(clear_weather_), EnumName(visual),
        projection.WeatherPresentation.PrecipitationCount, schedule.DayOfYear, daylight, schedule.DawnStart,
        schedule.DawnEnd, schedule.DuskStart, schedule.DuskEnd, flag(sun_visible_), flag(stars_visible_),
        visible_moon_count_, first, second, last_gradient_source_));
  }
}

void VuldoClassicSkyRuntimeV01::UpdateGradient(float day_fraction, float daylight) {
  const Frame& frame = day_fraction < 0.5f ? sources_->GradientAm : sources_->GradientPm;
  // The palette shift starts at 6:00 and grows by 512 a day: noon gives 128, 18:00 would give 256
  // and is held at 255. Before 6:00 it stays 0.
  const int shift = std::clamp(int(std::floor((day_fraction - 0.25f) * 512.0f)), 0, 255);
  const float t = Smooth(std::clamp(daylight, 0.0f, 1.0f));
  const std::vector<std::uint8_t>& expanded = sources_->Palette;
  const std::vector<std::uint8_t>& raw = sources_->RawPalette;
  std::vector<std::uint8_t> rgba(std::size_t(frame.Width) * frame.Height * 4);
  for (std::int32_t r = 0; r < frame.Height; ++r)
    for (std::int32_t c = 0; c < frame.Width; ++c) {
      const int b = frame.Indices[std::size_t(c) + std::size_t(r) * frame.Width];
      // Index 0 is treated as 1, so the lowest index starts at palette entry 0, and the remainder
      // wraps the shifted entry back into the table. At noon index 200 gives (199 + 128) % 256 =
      // 71.
      const int k = (std::max(b, 1) - 1 + shift) % 256;
      std::uint8_t* texel = &rgba[(std::size_t(frame.Height - 1 - r) * frame.Width + c) * 4];
      for (int x = 0; x < 3; ++x) {
        // Night is 5.5 percent of the first palette, and daylight blends from there to the second:
        // 200 gives 11 at night, and with a raw value of 180 and `t` at 0.5 the result is 95.5,
        // stored as 96.
        const float night = float(expanded[3 * k + x]) * 0.055f;
        const float v = night + t * (float(raw[3 * k + x]) - night);
        // Half to even, as the classic rounding does.
        texel[x] = std::uint8_t(std::clamp(std::nearbyint(v), 0.0f, 255.0f));
      }
      texel[3] = 255;
    }
  gradient_texture_->SetPixels(std::move(rgba));
  last_gradient_source_ = frame.SourceMember;
}

void VuldoClassicSkyRuntimeV01::OnAfterUpdate() {
  const engine::Camera* camera = HighestDepthCamera(GetScene());
  if (camera == nullptr) return;
  engine::Node& root = GetNode();
  const Vec3 eye = camera->GetNode().Position();
  root.SetPosition(eye);
  // Only the position follows the camera. Resetting the rotation keeps the sky still when a parent
  // node turns.
  root.SetRotation(engine::kNoRotation);
  // The dome stays within the far plane so that it is not clipped: 1000 gives 920. The floor of 32
  // takes over for a far plane below about 35.
  const float radius = std::max(camera->FarPlane() * 0.92f, 32.0f);
  const Vec3 parent_scale = root.Parent() != nullptr ? root.Parent()->LossyScale() : Vec3(1.0f);
  Vec3 scale;
  for (int axis = 0; axis < 3; ++axis)
    scale[axis] = radius / std::max(std::fabs(parent_scale[axis]), 0.0001f);
  root.SetLocalScale(scale);
  // This has to follow the move and scaling above, because it reads world positions. The stars
  // need no turning, since CreateStarBatch already sets their quads square to the centre, where
  // the eye is.
  const auto face = [&](engine::Node* node) {
    if (node != nullptr && node->ActiveSelf())
      node->SetRotation(engine::LookRotation(eye - node->Position(), engine::kUp));
  };
  face(sun_.Get());
  for (const auto& moon : moons_) face(moon.Get());
}

}  // namespace vuldo
