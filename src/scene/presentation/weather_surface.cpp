#include "scene/presentation/weather_surface.h"

#include "base/error.h"
#include "engine/scene/node.h"

namespace vuldo {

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

void VuldoWeatherSurfaceRuntimeV01::Apply(VuldoOriginalWeatherVisualV01 visual) {
  engine::Renderer* renderer = target_.Get();
  if (renderer == nullptr || slots_.empty()) return;
  const std::string_view state = WeatherSurfaceState(visual);
  std::vector<std::shared_ptr<engine::Material>> materials = renderer->Materials();
  bool changed = false;
  for (const VuldoWeatherSurfaceMaterialSlotV01& slot : slots_) {
    const std::shared_ptr<engine::Material>& wanted = state == "RAIN"   ? slot.RainMaterial
                                                      : state == "SNOW" ? slot.SnowMaterial
                                                                        : slot.NormalMaterial;
    if (wanted == nullptr || std::size_t(slot.MaterialSlot) >= materials.size()) continue;
    if (materials[slot.MaterialSlot] == wanted) continue;
    materials[slot.MaterialSlot] = wanted;
    changed = true;
  }
  if (changed) {
    renderer->SetMaterials(std::move(materials));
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

}  // namespace vuldo
