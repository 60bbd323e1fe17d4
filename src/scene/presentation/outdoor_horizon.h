// The ground beyond an outdoor map's edge: each edge cell of the starting level's floor stretched outward,
// and each outer corner filled, so the land runs on to the far clip.
//
// The strips copy the material and height of the cell they continue, lie just below it, carry no collider
// and are merged into one mesh per material. Ground with rain and snow forms gets a weather surface, so the
// horizon changes with the map's own ground. Under the wilderness's streamed ground the whole horizon is
// lowered by half a cell. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/mesh.h"
#include "maps/model/package.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/profile.h"

namespace vuldo {

class VuldoOutdoorHorizonRuntimeV01 : public engine::Component {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_OUTDOOR_HORIZON_RUNTIME_V01";
  static constexpr std::string_view RootName = "VULDO_OUTDOOR_HORIZON_ROOT_V01";
  static constexpr float SettlementContinuationDistance = 128.0f;
  static constexpr float WildernessContinuationDistance = 4096.0f;
  static constexpr float SourceDepthInset = 0.000244140625f;
  static constexpr float StreamingUnderlayVerticalOffset = -0.5f;

  struct HorizonQuad {
    float MinX = 0.0f;
    float MaxX = 0.0f;
    float MinZ = 0.0f;
    float MaxZ = 0.0f;
    float Y = 0.0f;
  };

  // Builds the horizon once. Invalid operation "OUTDOOR_HORIZON_ALREADY_CONFIGURED",
  // "OUTDOOR_HORIZON_STARTING_LEVEL_REQUIRED" without exactly one starting level,
  // "OUTDOOR_HORIZON_SOURCE_FLOORS_REQUIRED", "OUTDOOR_HORIZON_MAP_FAMILY_INVALID:<family>",
  // "OUTDOOR_HORIZON_SURFACE_BINDING_REQUIRED:<id>",
  // "OUTDOOR_HORIZON_[RAIN_|SNOW_]MATERIAL_REQUIRED:<identity>",
  // "OUTDOOR_HORIZON_SHARED_MATERIAL_WEATHER_IDENTITY_MISMATCH:<material>", and the catalog's own.
  void Configure(const VuldoNormalizedMapPackage& package, const VuldoPresentationAssetCatalogV01& catalog,
                 const VuldoMapPresentationProfileV01& profile);
  void SetStreamingUnderlay(bool enabled);

  // 4,096 in the wilderness, 128 in the three settlement families.
  static float ContinuationDistanceFor(std::string_view map_family_id);

  std::string MapId;
  std::string LevelId;
  std::int32_t SourceBoundaryQuadCount = 0;
  std::int32_t GeneratedRendererCount = 0;
  std::int32_t WeatherBoundRendererCount = 0;
  float GeneratedContinuationDistance = 0.0f;
  bool StreamingUnderlayEnabled = false;
  std::string Result = "NOT_CONFIGURED";

 private:
  struct HorizonWeatherBinding {
    std::string NormalIdentity, RainIdentity, SnowIdentity;
    std::shared_ptr<engine::Material> NormalMaterial, RainMaterial, SnowMaterial;

    bool HasSameIdentity(const HorizonWeatherBinding& other) const {
      return NormalIdentity == other.NormalIdentity && RainIdentity == other.RainIdentity &&
             SnowIdentity == other.SnowIdentity;
    }
  };
  struct Batch {
    std::shared_ptr<engine::Material> Material;
    std::vector<HorizonQuad> Quads;
    std::optional<HorizonWeatherBinding> Weather;
  };

  class Batches;
  // The starting level's floor cells' extent, in cells.
  struct FloorBounds {
    std::int32_t X0, X1, Y0, Y1;
    float West() const { return float(X0) - 0.5f; }
    float East() const { return float(X1) + 0.5f; }
    float North() const { return float(Y0) - 0.5f; }
    float South() const { return float(Y1) + 0.5f; }
  };
  using Floors = std::vector<const VuldoNormalizedSurfaceDescriptor*>;

  static const VuldoNormalizedLevel& StartingLevel(const VuldoNormalizedMapPackage& package);
  static Floors LevelFloors(const VuldoNormalizedMapPackage& package, const VuldoNormalizedLevel& level);
  static FloorBounds BoundsOf(const Floors& floors);
  // Just below the floor cell it continues.
  static float FloorHeight(const VuldoMapPresentationProfileV01& profile,
                           const VuldoNormalizedSurfaceDescriptor& floor);
  // One strip outward from each edge cell, of the continuation distance `d`; returns the strips made.
  static std::int32_t ContinueEdges(const Floors& floors, const FloorBounds& bounds, float d,
                                    const VuldoMapPresentationProfileV01& profile, Batches& batches);
  // One square at each outer corner; returns the four.
  static std::int32_t FillCorners(const Floors& floors, const FloorBounds& bounds, float d,
                                  const VuldoMapPresentationProfileV01& profile, Batches& batches);
  void BuildBatch(const Batch& batch, int index);

  std::vector<std::shared_ptr<engine::Mesh>> owned_meshes_;
};

}  // namespace vuldo
