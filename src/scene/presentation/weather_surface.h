// Outdoor ground in the weather: one renderer's normal, rain and snow materials, swapped as the weather
// changes.
//
// A binder (the scene builder, the outdoor horizon) binds each material slot with its three materials,
// passing the normal one where a counterpart is missing; the map environment then applies the weather to
// every surface under the map root. A slot is set only when its material differs, so repeating a weather
// costs a comparison a slot. The materials belong to the catalog or the binder. Main thread only.
//
// The scene keeps a list of its surfaces, which each joins as it binds its first slot, so that the
// environment finds those of its map without walking the map's whole tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "maps/presentation/weather_counterparts.h"
#include "world/weather/weather_presentation.h"

namespace vuldo {

class WeatherSurfaceList;

struct VuldoWeatherSurfaceMaterialSlotV01 {
  std::int32_t MaterialSlot = 0;
  std::string NormalTextureIdentity;
  std::string RainTextureIdentity;
  std::string SnowTextureIdentity;
  std::shared_ptr<engine::Material> NormalMaterial;
  std::shared_ptr<engine::Material> RainMaterial;
  std::shared_ptr<engine::Material> SnowMaterial;
};

class VuldoWeatherSurfaceRuntimeV01 : public engine::Component {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_WEATHER_SURFACE_RUNTIME_V01";

  VuldoWeatherSurfaceRuntimeV01() = default;
  VuldoWeatherSurfaceRuntimeV01(const VuldoWeatherSurfaceRuntimeV01&) = delete;
  VuldoWeatherSurfaceRuntimeV01& operator=(const VuldoWeatherSurfaceRuntimeV01&) = delete;
  ~VuldoWeatherSurfaceRuntimeV01() override;

  // The renderer whose slots are swapped; the one on this component's node when none is set.
  void SetTargetRenderer(engine::Renderer* renderer);
  engine::Renderer* TargetRenderer() const { return target_.Get(); }

  // Replaces the record of that slot, or adds one, and shows the normal materials. Invalid operation
  // "WEATHER_SURFACE_RENDERER_REQUIRED" without a renderer; argument out of range "materialSlot"
  // "WEATHER_SURFACE_MATERIAL_SLOT_INVALID" for a slot the renderer lacks.
  void BindSlot(std::int32_t material_slot, std::string normal_identity, std::string rain_identity,
                std::string snow_identity, std::shared_ptr<engine::Material> normal_material,
                std::shared_ptr<engine::Material> rain_material,
                std::shared_ptr<engine::Material> snow_material);

  // Rain takes the rain materials; Snow and SnowCoveredOvercast the snow ones; anything else the normal
  // ones. Does nothing without a renderer or a bound slot.
  void Apply(VuldoOriginalWeatherVisualV01 visual);

  // Ask the processor for this surface's own state, and then, once that has come, for its slots' records
  // and its renderer, so that an `Apply` a little later finds them cached.
  void FetchAhead() const;
  void FetchSlotsAhead() const;

  const std::vector<VuldoWeatherSurfaceMaterialSlotV01>& MaterialSlots() const { return slots_; }
  // "NORMAL", "RAIN" or "SNOW".
  const std::string& ActiveState() const { return active_state_; }
  std::int32_t MaterialMutationCount() const { return material_mutation_count_; }

  // The rain and snow identities of a normal ground texture identity; see maps/presentation.
  static bool TryResolveCounterparts(std::string_view normal_identity, std::string& rain_identity,
                                     std::string& snow_identity);

  // Appends the surfaces of `root`'s scene that lie on `root` or below it, inactive ones too, in the order
  // in which they joined the scene's list.
  static void CollectBelow(const engine::Node& root, std::vector<VuldoWeatherSurfaceRuntimeV01*>& out);
  // How many surfaces have joined `scene`'s list so far, those since destroyed too.
  static std::uint64_t JoinedSoFar(const engine::Scene& scene);

 private:
  engine::Handle<engine::Renderer> target_;
  std::vector<VuldoWeatherSurfaceMaterialSlotV01> slots_;
  std::string active_state_ = "NORMAL";
  std::int32_t material_mutation_count_ = 0;
  // Its list and its place there, once it has joined.
  friend class WeatherSurfaceList;
  WeatherSurfaceList* list_ = nullptr;
  std::size_t list_place_ = 0;
};

// The surface state that a weather visual selects: "RAIN", "SNOW" or "NORMAL".
std::string_view WeatherSurfaceState(VuldoOriginalWeatherVisualV01 visual);

}  // namespace vuldo
