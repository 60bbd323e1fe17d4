#include "scene/presentation/weather_surface.h"

#include <algorithm>
#include <optional>

#include "base/error.h"
#include "base/memory/fetch_ahead.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace vuldo {
namespace {

// The weather surfaces of a scene. Destroyed ones read as empty and go the next time the list is read, or
// when it has doubled since the last time they went.
class WeatherSurfaceList : public engine::SceneSystem {
 public:
  explicit WeatherSurfaceList(engine::Scene&) {}

  void Add(VuldoWeatherSurfaceRuntimeV01& surface) {
    if (surfaces_.size() >= forget_at_) Forget();
    surfaces_.emplace_back(surface);
    ++joined_;
  }

  std::uint64_t Joined() const { return joined_; }

  void CollectBelow(const engine::Node& root, std::vector<VuldoWeatherSurfaceRuntimeV01*>& out) {
    Forget();
    for (const auto& handle : surfaces_)
      if (VuldoWeatherSurfaceRuntimeV01* surface = handle.Get(); surface->GetNode().IsDescendantOf(root))
        out.push_back(surface);
  }

 private:
  void Forget() {
    std::erase_if(surfaces_, [](const auto& handle) { return handle.Get() == nullptr; });
    forget_at_ = std::max<std::size_t>(2 * surfaces_.size(), 1024);
  }

  std::vector<engine::Handle<VuldoWeatherSurfaceRuntimeV01>> surfaces_;
  std::size_t forget_at_ = 1024;
  std::uint64_t joined_ = 0;
};

}  // namespace

std::string_view WeatherSurfaceState(VuldoOriginalWeatherVisualV01 visual) {
  switch (visual) {
    case VuldoOriginalWeatherVisualV01::Rain:
      return "RAIN";
    case VuldoOriginalWeatherVisualV01::Snow:
    case VuldoOriginalWeatherVisualV01::SnowCoveredOvercast:
      return "SNOW";
    default:
      return "NORMAL";
  }
}

void VuldoWeatherSurfaceRuntimeV01::SetTargetRenderer(engine::Renderer* renderer) {
  target_ = renderer != nullptr ? engine::Handle<engine::Renderer>(*renderer) : nullptr;
}

void VuldoWeatherSurfaceRuntimeV01::BindSlot(std::int32_t material_slot, std::string normal_identity,
                                             std::string rain_identity, std::string snow_identity,
                                             std::shared_ptr<engine::Material> normal_material,
                                             std::shared_ptr<engine::Material> rain_material,
                                             std::shared_ptr<engine::Material> snow_material) {
  if (!listed_) {
    GetScene().System<WeatherSurfaceList>().Add(*this);
    listed_ = true;
  }
  if (target_.Get() == nullptr) SetTargetRenderer(GetNode().GetComponent<engine::Renderer>());
  engine::Renderer* renderer = target_.Get();
  RequireOperation(renderer != nullptr, "WEATHER_SURFACE_RENDERER_REQUIRED");
  RequireInRange(material_slot >= 0 && std::size_t(material_slot) < renderer->Materials().size(),
                 "materialSlot", "WEATHER_SURFACE_MATERIAL_SLOT_INVALID");
  VuldoWeatherSurfaceMaterialSlotV01 record{material_slot,
                                            std::move(normal_identity),
                                            std::move(rain_identity),
                                            std::move(snow_identity),
                                            std::move(normal_material),
                                            std::move(rain_material),
                                            std::move(snow_material)};
  bool replaced = false;
  for (VuldoWeatherSurfaceMaterialSlotV01& slot : slots_)
    if (slot.MaterialSlot == material_slot) {
      slot = std::move(record);
      replaced = true;
      break;
    }
  if (!replaced) slots_.push_back(std::move(record));
  Apply(VuldoOriginalWeatherVisualV01::Clear);
}

void VuldoWeatherSurfaceRuntimeV01::FetchAhead() const { vuldo::FetchAhead(this, sizeof(*this)); }

void VuldoWeatherSurfaceRuntimeV01::FetchSlotsAhead() const {
  target_.FetchAhead();
  if (!slots_.empty()) vuldo::FetchAhead(slots_.data(), sizeof(VuldoWeatherSurfaceMaterialSlotV01));
}

void VuldoWeatherSurfaceRuntimeV01::Apply(VuldoOriginalWeatherVisualV01 visual) {
  engine::Renderer* renderer = target_.Get();
  if (renderer == nullptr || slots_.empty()) return;
  const std::string_view state = WeatherSurfaceState(visual);
  // The renderer's materials are copied only once a slot differs: a weather seen again costs no copy.
  std::optional<std::vector<std::shared_ptr<engine::Material>>> materials;
  for (const VuldoWeatherSurfaceMaterialSlotV01& slot : slots_) {
    const std::shared_ptr<engine::Material>& wanted = state == "RAIN"   ? slot.RainMaterial
                                                      : state == "SNOW" ? slot.SnowMaterial
                                                                        : slot.NormalMaterial;
    const std::vector<std::shared_ptr<engine::Material>>& current =
        materials ? *materials : renderer->Materials();
    if (wanted == nullptr || std::size_t(slot.MaterialSlot) >= current.size()) continue;
    if (current[slot.MaterialSlot] == wanted) continue;
    if (!materials) materials = renderer->Materials();
    (*materials)[slot.MaterialSlot] = wanted;
  }
  if (materials) {
    renderer->SetMaterials(std::move(*materials));
    ++material_mutation_count_;
  }
  active_state_ = std::string(state);
}

bool VuldoWeatherSurfaceRuntimeV01::TryResolveCounterparts(std::string_view normal_identity,
                                                           std::string& rain_identity,
                                                           std::string& snow_identity) {
  VuldoWeatherSurfaceCounterpartsV01::Counterparts counterparts;
  const bool found =
      VuldoWeatherSurfaceCounterpartsV01::TryResolveCounterparts(normal_identity, counterparts);
  rain_identity = std::move(counterparts.Rain);
  snow_identity = std::move(counterparts.Snow);
  return found;
}

void VuldoWeatherSurfaceRuntimeV01::CollectBelow(const engine::Node& root,
                                                 std::vector<VuldoWeatherSurfaceRuntimeV01*>& out) {
  if (auto* list = root.GetScene().FindSystem<WeatherSurfaceList>()) list->CollectBelow(root, out);
}

std::uint64_t VuldoWeatherSurfaceRuntimeV01::JoinedSoFar(const engine::Scene& scene) {
  const auto* list = scene.FindSystem<WeatherSurfaceList>();
  return list != nullptr ? list->Joined() : 0;
}

}  // namespace vuldo
