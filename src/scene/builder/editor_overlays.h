// Diagnostic overlays of a built map, and the small components that describe generated content to authored
// scenes and tools.
//
// In a development host the builder ends each build with two line meshes drawn in its topology material:
// the topology overlay joins the centres of every pair of walkable cells the package connects, 0.08 above the
// ground, and the collision overlay outlines each collision descriptor's cell with a square 0.92 wide,
// raised to 1.28 for solid walls and at 0.04 for everything else. Play never builds them. The components
// carry what their owner assigned and answer simple queries; the build adds none of them. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "scene/builder/build_context.h"
#include "scene/builder/build_hooks.h"
#include "scene/builder/prism_generator.h"

namespace vuldo {

namespace MapSceneOverlayGeometry {

inline constexpr float TopologyHeight = 0.08f;
inline constexpr float SolidWallOutlineHeight = 1.28f;
inline constexpr float FloorOutlineHeight = 0.04f;
inline constexpr float OutlineHalfWidth = 0.46f;

// A solid wall's descriptor: kind "WALL" with collision class "SOLID", as the importer writes it, or the
// combined kind "WALL_SOLID".
bool IsSolidWall(const VuldoNormalizedCollision& collision);
// Two vertices a drawn edge, for the edges whose cells both lie on the built levels (all levels when
// `requested_level_id` is empty), in package order. A cell id registered twice is a duplicate-key error
// (invalid operation "TOPOLOGY_OVERLAY_DUPLICATE_CELL_ID:<id>").
std::vector<engine::Vec3> TopologyVertices(const VuldoNormalizedMapPackage& package,
                                           std::string_view requested_level_id);
// Eight vertices (four segments) a collision descriptor of the built levels, in package order.
std::vector<engine::Vec3> CollisionVertices(const VuldoNormalizedMapPackage& package,
                                            std::string_view requested_level_id);

}  // namespace MapSceneOverlayGeometry

class NormalizedMapEditorOverlays final : public MapSceneOverlaySteps {
 public:
  explicit NormalizedMapEditorOverlays(MapSceneBuildContext& context) : context_(context) {}

  // Enabled; the builder's `ApplyOverlays` sets it afterwards.
  void BuildTopologyOverlay(const VuldoNormalizedMapPackage& package, engine::Node& root,
                            std::string_view requested_level_id) override;
  // Disabled.
  void BuildCollisionOverlay(const VuldoNormalizedMapPackage& package, engine::Node& root,
                             std::string_view requested_level_id) override;

 private:
  MapSceneBuildContext& context_;
};

// Shows or hides the overlays under its own node.
class NormalizedMapDebugOverlay final : public engine::Component {
 public:
  bool TopologyVisible = true;
  bool CollisionVisible = false;
  std::int32_t TopologyEdgeCount = 0;
  std::int32_t RegionCount = 0;
  std::int32_t CollisionDescriptorCount = 0;

  void ToggleTopology();
  void ToggleCollision();
  // Every renderer under the direct child "GENERATED_TOPOLOGY_OVERLAY" (inactive ones too) follows
  // `TopologyVisible`, the renderer of "GENERATED_COLLISION_OVERLAY" follows `CollisionVisible`; a missing
  // child is skipped.
  void Apply();

 protected:
  std::unique_ptr<Component> Copy() const override {
    return std::make_unique<NormalizedMapDebugOverlay>(*this);
  }
};

class NormalizedMapAnchorMarker final : public engine::Component {
 public:
  std::vector<MapSceneAnchorRecord> Anchors;

  std::int32_t AnchorCount() const { return static_cast<std::int32_t>(Anchors.size()); }
  // The first anchor of that role (exact), or -1.
  std::int32_t IndexOfRole(std::string_view role) const;
  // Index-out-of-range error for an invalid index.
  const std::string& AnchorIdAt(std::int32_t index) const;
  // Makes every marker object active.
  void ResetPresentation();

 protected:
  std::unique_ptr<Component> Copy() const override {
    return std::make_unique<NormalizedMapAnchorMarker>(*this);
  }
};

struct NormalizedMapTransitionMarkerEntry {
  std::string TransitionId;
  std::string DestinationId;
  std::string Authority;
  engine::Handle<engine::Node> MarkerObject;
};

class NormalizedMapTransitionMarker final : public engine::Component {
 public:
  std::vector<NormalizedMapTransitionMarkerEntry> Transitions;

  std::int32_t TransitionCount() const { return static_cast<std::int32_t>(Transitions.size()); }

 protected:
  std::unique_ptr<Component> Copy() const override {
    return std::make_unique<NormalizedMapTransitionMarker>(*this);
  }
};

// Tags one generated object.
class NormalizedMapGeneratedObject final : public engine::Component {
 public:
  std::string StableId;
  std::string LevelId;
  std::string Category;
  std::int32_t SourceX = 0;
  std::int32_t SourceY = 0;
  bool CollisionExpected = false;

 protected:
  std::unique_ptr<Component> Copy() const override {
    return std::make_unique<NormalizedMapGeneratedObject>(*this);
  }
};

// Describes a generated map.
class NormalizedMapIdentityPanel final : public engine::Component {
 public:
  std::string MapId;
  std::string SchemaId;
  std::string PackageSha256;
  std::string SourceDescriptorSha256;
  std::string UnresolvedSummary;
  std::string DataBoundary;

 protected:
  std::unique_ptr<Component> Copy() const override {
    return std::make_unique<NormalizedMapIdentityPanel>(*this);
  }
};

}  // namespace vuldo
