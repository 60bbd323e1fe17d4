#include "scene/presentation/local_lights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/camera.h"

namespace vuldo {
namespace {

using Runtime = VuldoClassicLocalLightRuntimeV01;

constexpr float kNoPosition = std::numeric_limits<float>::quiet_NaN();
// Half a cell, squared.
constexpr float kReselectDistanceSquared = 0.25f;

// The scene's light owner and cap.
class LocalLightSlot : public engine::SceneSystem {
 public:
  explicit LocalLightSlot(engine::Scene&) {}

  engine::Handle<Runtime> Owner;
  int Cap = Runtime::MobileShaderCapacity;
};

LocalLightSlot* FindSlot(const engine::Scene& scene) { return scene.FindSystem<LocalLightSlot>(); }

engine::GlobalValues& Globals(engine::Scene& scene) { return scene.System<engine::SceneDrawing>().Globals(); }

}  // namespace

VuldoClassicLocalLightRuntimeV01::VuldoClassicLocalLightRuntimeV01()
    : Component({.AfterUpdate = engine::AfterUpdateBand::Followers}),
      last_mobile_sort_position_(kNoPosition, kNoPosition, kNoPosition) {}

void VuldoClassicLocalLightRuntimeV01::Configure(std::string_view map_id,
                                                 std::span<engine::Node* const> transforms,
                                                 std::span<const std::int32_t> source_s_values) {
  RequireArgument(!IsBlank(map_id), "mapId", "Map ID is required.");
  RequireOperation(transforms.size() == source_s_values.size(),
                   "SOURCE_LOCAL_LIGHT_TRANSFORM_INTENSITY_COUNT_MISMATCH");
  RequireOperation(transforms.size() <= std::size_t{ShaderCapacity},
                   "SOURCE_LOCAL_LIGHT_SHADER_CAPACITY_EXCEEDED:{}:{}", transforms.size(), ShaderCapacity);
  for (std::size_t i = 0; i < transforms.size(); ++i) {
    RequireOperation(transforms[i] != nullptr && !transforms[i]->IsDestroyed(),
                     "SOURCE_LOCAL_LIGHT_TRANSFORM_MISSING:{}", i);
    RequireOperation(source_s_values[i] >= 1, "SOURCE_LOCAL_LIGHT_INTENSITY_INVALID:{}", i);
  }
  map_id_ = std::string(map_id);
  source_transforms_.clear();
  for (engine::Node* transform : transforms) source_transforms_.emplace_back(*transform);
  source_intensities_.assign(source_s_values.begin(), source_s_values.end());
  configured_light_count_ = static_cast<int>(transforms.size());
}

void VuldoClassicLocalLightRuntimeV01::Activate() {
  RequireOperation(
      configured_light_count_ > 0 && std::size_t(configured_light_count_) == source_transforms_.size(),
      "SOURCE_LOCAL_LIGHT_RUNTIME_NOT_CONFIGURED");
  LocalLightSlot& slot = GetScene().System<LocalLightSlot>();
  const Runtime* owner = slot.Owner.Get();
  RequireOperation(owner == nullptr || owner == this, "SOURCE_LOCAL_LIGHT_ACTIVE_OWNER_CONFLICT:{}",
                   owner != nullptr ? owner->MapId() : std::string());
  slot.Owner = engine::Handle<Runtime>(*this);
  is_active_owner_ = true;
  Publish();
}

void VuldoClassicLocalLightRuntimeV01::Deactivate() {
  is_active_owner_ = false;
  LocalLightSlot* slot = FindSlot(GetScene());
  if (slot == nullptr || slot->Owner.Get() != this) return;
  slot->Owner = nullptr;
  Globals(GetScene()).SetInt(CountShaderProperty, 0);
}

void VuldoClassicLocalLightRuntimeV01::OnDisabled() { Deactivate(); }

bool VuldoClassicLocalLightRuntimeV01::OwnsGlobals() const {
  const LocalLightSlot* slot = FindSlot(GetScene());
  return is_active_owner_ && slot != nullptr && slot->Owner.Get() == this;
}

void VuldoClassicLocalLightRuntimeV01::OnAfterUpdate() {
  if (!OwnsGlobals()) return;
  engine::Scene& scene = GetScene();
  if (configured_light_count_ <= std::min(MobileMaxActiveLights(scene), MobileShaderCapacity)) return;
  if (scene.Time().UnscaledTime < next_mobile_sort_time_) return;
  const engine::Camera* camera = scene.MainCamera();
  if (camera == nullptr) return;
  if (!std::isnan(last_mobile_sort_position_.x)) {
    const engine::Vec3 moved = camera->GetNode().Position() - last_mobile_sort_position_;
    if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z < kReselectDistanceSquared) return;
  }
  Publish();
}

void VuldoClassicLocalLightRuntimeV01::Publish() {
  engine::Scene& scene = GetScene();
  const int count = configured_light_count_;
  const int published = std::min({MobileMaxActiveLights(scene), count, MobileShaderCapacity});
  const auto pack = [this](int light) {
    const engine::Vec3 p = source_transforms_[light]->Position();
    return engine::Vec4(p, EndRadiusForSourceIntensity(source_intensities_[light]));
  };
  if (published == count) {
    for (int i = 0; i < count; ++i) packed_lights_[i] = pack(i);
  } else {
    const engine::Camera* camera = scene.MainCamera();
    const engine::Vec3 reference = camera != nullptr ? camera->GetNode().Position() : engine::Vec3(0.0f);
    if (sorted_light_indices_.size() < std::size_t(count)) {
      sorted_light_indices_.assign(count, 0);
      light_distance_squared_.assign(count, 0.0f);
    }
    for (int i = 0; i < count; ++i) {
      const engine::Vec3 d = source_transforms_[i]->Position() - reference;
      sorted_light_indices_[i] = i;
      light_distance_squared_[i] = (d.x * d.x + d.y * d.y) + d.z * d.z;
    }
    // A partial selection sort: equal distances keep the earlier entry of the working order.
    for (int j = 0; j < published; ++j) {
      int nearest = j;
      for (int k = j + 1; k < count; ++k)
        if (light_distance_squared_[sorted_light_indices_[k]] <
            light_distance_squared_[sorted_light_indices_[nearest]])
          nearest = k;
      std::swap(sorted_light_indices_[j], sorted_light_indices_[nearest]);
      packed_lights_[j] = pack(sorted_light_indices_[j]);
    }
    last_mobile_sort_position_ = reference;
    next_mobile_sort_time_ = scene.Time().UnscaledTime + ReselectSeconds;
  }
  engine::GlobalValues& globals = Globals(scene);
  globals.SetArray(LightsShaderProperty,
                   std::vector<engine::Vec4>(packed_lights_.begin(), packed_lights_.end()));
  globals.SetInt(CountShaderProperty, published);
}

int VuldoClassicLocalLightRuntimeV01::MobileMaxActiveLights(const engine::Scene& scene) {
  const LocalLightSlot* slot = FindSlot(scene);
  return slot != nullptr ? slot->Cap : MobileShaderCapacity;
}

void VuldoClassicLocalLightRuntimeV01::SetMobileMaxActiveLights(engine::Scene& scene, int value) {
  const int clamped = std::clamp(value, MinimumActiveLights, MobileShaderCapacity);
  LocalLightSlot& slot = scene.System<LocalLightSlot>();
  if (clamped == slot.Cap) return;
  slot.Cap = clamped;
  if (Runtime* owner = slot.Owner.Get()) owner->Publish();
}

VuldoClassicLocalLightRuntimeV01* VuldoClassicLocalLightRuntimeV01::ActiveOwner(const engine::Scene& scene) {
  const LocalLightSlot* slot = FindSlot(scene);
  return slot != nullptr ? slot->Owner.Get() : nullptr;
}

float VuldoClassicLocalLightRuntimeV01::EndRadiusForSourceIntensity(std::int32_t source_s_value) {
  RequireInRange(source_s_value > 0, "sourceSValue");
  return static_cast<float>(source_s_value) * SourceIntensityToPrismRadius;
}

float VuldoClassicLocalLightRuntimeV01::StartRadiusForSourceIntensity(std::int32_t source_s_value) {
  return EndRadiusForSourceIntensity(source_s_value) * 0.5f;
}

}  // namespace vuldo
