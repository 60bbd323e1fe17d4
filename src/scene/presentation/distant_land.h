// The distant land round a settlement: two to five cards of the climate's scenery and, in one province, an
// animated volcano, on a circle round the camera.
//
// Each card keeps its compass angle and the angular size its picture has on the classic projection plane
// 160 pixels from the eye, with its lower quarter below the horizon. The cards draw as background: behind
// the map whatever their distance, without depth writes, in queue order 2501 + card index and 2509 for the
// volcano. The root follows the main camera after each frame's update. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/mesh.h"
#include "maps/model/distant_land.h"
#include "scene/presentation/asset_catalog.h"

namespace vuldo {

class VuldoDistantLandRuntimeV01 : public engine::Component {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_DISTANT_LAND_RUNTIME_V01";
  static constexpr std::string_view RootName = "VULDO_DISTANT_LAND_ROOT_V01";
  static constexpr float OriginalProjectionPlanePixels = 160.0f;
  static constexpr float ProxyFarPlaneFraction = 0.9f;
  static constexpr float HorizonBelowEyeCardFraction = 0.25f;
  static constexpr std::string_view HorizonBackgroundProperty = "_VuldoHorizonBackground";
  static constexpr std::string_view DepthWriteProperty = "_ZWrite";
  static constexpr int BackgroundRenderQueueBase = 2501;
  static constexpr int VolcanoRenderQueueOffset = 8;
  static constexpr int VolcanoRenderQueue = BackgroundRenderQueueBase + VolcanoRenderQueueOffset;
  static constexpr std::string_view CompositingPolicyId = "FAR_DEPTH_ZWRITE_OFF_SOURCE_ORDER_V01";

  VuldoDistantLandRuntimeV01();

  // Makes the cards; see the checks of `ValidateProfile`. Invalid operation
  // "DISTANT_LAND_RUNTIME_ALREADY_CONFIGURED", argument "mapId" "DISTANT_LAND_MAP_ID_REQUIRED", null
  // "sourceCatalog" and "twoSidedPlaneMesh", argument out of range "cameraFarClip", and the material errors.
  void Configure(std::string_view map_id, const VuldoSettlementDistantLandProfileV01& profile,
                 std::shared_ptr<const VuldoPresentationAssetCatalogV01> catalog,
                 std::shared_ptr<engine::Mesh> two_sided_plane_mesh, float camera_far_clip);
  // Invalid operation "DISTANT_LAND_PROFILE_INVALID", "DISTANT_LAND_CLIMATE_FAMILY_INVALID",
  // "DISTANT_LAND_CLIMATE_ASSET_MISMATCH" or "DISTANT_LAND_VOLCANO_PROFILE_INVALID".
  static void ValidateProfile(const VuldoSettlementDistantLandProfileV01& profile);

  // The root at the camera, turned as its parent, so that the cards keep their compass bearings.
  void Synchronize(const engine::Camera& camera);
  // Steps the volcano at its frame rate; argument out of range "deltaSeconds" for a bad step while it can
  // animate.
  void AdvanceAnimation(double delta_seconds);

  static int StaticCardRenderQueue(int card_index);
  // 0 is +z, 128 is -x, 256 is -z, 384 is +x.
  static engine::Vec3 DirectionFromAngle512(int angle512);
  static engine::Vec2 ProjectedCardSize(float width_pixels, float height_pixels, float proxy_radius);
  // Upper case, every character that is not a letter or digit "_".
  static std::string StableName(std::string_view text);

  std::string MapId;
  std::string ProfileId;
  std::string ClimateFamily;
  std::int32_t OriginalRadiusVuldoUnits = 0;
  float ProxyRadiusPrism = 0.0f;
  std::int32_t StaticCardCount = 0;
  std::int32_t VolcanoFrameCount = 0;
  std::int32_t VolcanoFrameRate = 0;
  std::int32_t GeneratedRendererCount = 0;
  std::string PlacementPolicy;
  std::string CompositingPolicy;
  std::int32_t BackgroundRenderQueueMin = 0;
  std::int32_t BackgroundRenderQueueMax = 0;
  std::string Result = "NOT_CONFIGURED";
  std::vector<engine::Handle<engine::Renderer>> StaticRenderers;
  engine::Handle<engine::Renderer> VolcanoRenderer;

  std::size_t OwnedMaterialCount() const { return owned_materials_.size(); }
  int VolcanoFrame() const { return volcano_frame_; }

 protected:
  void OnAfterUpdate() override;

 private:
  struct Card {
    engine::Handle<engine::Node> Transform;
    engine::Vec3 Direction;
    float WidthPixels = 0.0f;
    float HeightPixels = 0.0f;
  };

  const VuldoPresentationMaterialEntryV01& RequiredMaterial(std::string_view texture_identity,
                                                            std::string_view transparency_mode) const;
  std::shared_ptr<engine::Material> CreateHorizonMaterial(const VuldoPresentationMaterialEntryV01& entry,
                                                          int render_queue, bool smoke);
  engine::Renderer& CreateCard(std::string name, const VuldoPresentationMaterialEntryV01& entry,
                               std::shared_ptr<engine::Material> material, int angle512);
  void ApplyProjection();

  std::shared_ptr<const VuldoPresentationAssetCatalogV01> catalog_;
  std::shared_ptr<engine::Mesh> plane_;
  std::vector<Card> cards_;
  std::vector<std::shared_ptr<engine::Material>> volcano_materials_;
  std::vector<std::shared_ptr<engine::Material>> owned_materials_;
  int volcano_frame_ = 0;
  double accumulator_ = 0.0;
};

}  // namespace vuldo
