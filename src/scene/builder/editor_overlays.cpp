/*
 * Turns a normalized package into line lists and hangs each list on a named child of the build
 * root; the debug component later finds those children by the same names and switches their
 * renderers. The vertex functions only read the package, and consecutive vertex pairs are
 * segments, so they must return an even count. Map X and Y become scene x and z, with height as y.
 * The anchor marker at the end is separate and answers lookups over the list its owner filled.
 */
#include "scene/builder/editor_overlays.h"

#include <cstdint>
#include <numeric>
#include <unordered_map>

#include "base/error.h"
#include "engine/render/renderer.h"

namespace vuldo {

namespace MapSceneOverlayGeometry {

bool IsSolidWall(const VuldoNormalizedCollision& collision) {
  // Comparisons are exact, so a "WALL" in another state is outlined at floor height.
  return collision.Kind == "WALL_SOLID" || (collision.Kind == "WALL" && collision.State == "SOLID");
}

std::vector<engine::Vec3> TopologyVertices(const VuldoNormalizedMapPackage& package,
                                           std::string_view requested_level_id) {
  // Keys are views and values are pointers into the package's cells, so the map must not outlive
  // this call.
  std::unordered_map<std::string_view, const VuldoNormalizedCell*> cells;
  for (const VuldoNormalizedCell& cell : package.CellRegistry()) {
    if (!requested_level_id.empty() && cell.LevelId != requested_level_id) continue;
    // The insertion itself happens inside the check, so removing the check would leave the map
    // empty. Ids are compared after the level filter, so a repeat on a level that is not requested
    // goes unnoticed.
    RequireOperation(cells.emplace(cell.CellId, &cell).second, "TOPOLOGY_OVERLAY_DUPLICATE_CELL_ID:{}",
                     cell.CellId);
  }
  std::vector<engine::Vec3> vertices;
  for (const VuldoNormalizedTopologyEdge& edge : package.TopologyGraph.Edges) {
    const auto from = cells.find(edge.FromCellId);
    const auto to = cells.find(edge.ToCellId);
    // A missing end is normal here: with one level requested, an edge leading to another level has
    // one cell outside the map and is dropped whole, which keeps the vertices paired.
    if (from == cells.end() || to == cells.end()) continue;
    vertices.emplace_back(static_cast<float>(from->second->X), TopologyHeight,
                          static_cast<float>(from->second->Y));
    vertices.emplace_back(static_cast<float>(to->second->X), TopologyHeight,
                          static_cast<float>(to->second->Y));
  }
  return vertices;
}

std::vector<engine::Vec3> CollisionVertices(const VuldoNormalizedMapPackage& package,
                                            std::string_view requested_level_id) {
  std::vector<engine::Vec3> vertices;
  for (const VuldoNormalizedCollision& collision : package.CollisionDescriptors) {
    if (!requested_level_id.empty() && collision.LevelId != requested_level_id) continue;
    const float y = IsSolidWall(collision) ? SolidWallOutlineHeight : FloorOutlineHeight;
    // A descriptor at X 3, Y 5 spans x 2.54 to 3.46 and z 4.54 to 5.46. The next cell starts at
    // 3.54, so neighbouring outlines stay 0.08 apart instead of sharing a line.
    const float x0 = static_cast<float>(collision.X) - OutlineHalfWidth;
    const float x1 = static_cast<float>(collision.X) + OutlineHalfWidth;
    const float z0 = static_cast<float>(collision.Y) - OutlineHalfWidth;
    const float z1 = static_cast<float>(collision.Y) + OutlineHalfWidth;
    // Each corner appears twice because a line list has no shared ends: the four pairs run along
    // z0, x1, z1 and back along x0.
    for (const engine::Vec3 v :
         {engine::Vec3{x0, y, z0}, engine::Vec3{x1, y, z0}, engine::Vec3{x1, y, z0}, engine::Vec3{x1, y, z1},
          engine::Vec3{x1, y, z1}, engine::Vec3{x0, y, z1}, engine::Vec3{x0, y, z1}, engine::Vec3{x0, y, z0}})
      vertices.push_back(v);
  }
  return vertices;
}

}  // namespace MapSceneOverlayGeometry

namespace {

// One line mesh under a new child of `root` named `name`, drawn in `material`.
engine::Renderer& BuildLineOverlay(engine::Node& root, std::string_view name,
                                   std::vector<engine::Vec3> vertices,
                                   const std::shared_ptr<engine::Material>& material) {
  // The size must be read before the vertices are moved into the mesh below. Indexes simply count
  // 0, 1, 2 and so on; an empty list still creates the node, with nothing to draw.
  std::vector<std::uint32_t> indexes(vertices.size());
  std::iota(indexes.begin(), indexes.end(), 0u);
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(vertices));
  mesh->SetSubmesh(0, engine::Topology::Lines, std::move(indexes));
  engine::Node& node = root.GetScene().CreateNode(std::string(name), &root);
  auto& renderer = node.AddComponent<engine::Renderer>();
  renderer.SetMesh(std::move(mesh));
  renderer.SetMaterial(material);
  return renderer;
}

}  // namespace

void NormalizedMapEditorOverlays::BuildTopologyOverlay(const VuldoNormalizedMapPackage& package,
                                                       engine::Node& root,
                                                       std::string_view requested_level_id) {
  BuildLineOverlay(root, NormalizedMapPrismGenerator::TopologyOverlayName,
                   MapSceneOverlayGeometry::TopologyVertices(package, requested_level_id),
                   context_.Options.TopologyMaterial);
}

void NormalizedMapEditorOverlays::BuildCollisionOverlay(const VuldoNormalizedMapPackage& package,
                                                        engine::Node& root,
                                                        std::string_view requested_level_id) {
  // Starts hidden, matching the default of `CollisionVisible` in the debug component.
  BuildLineOverlay(root, NormalizedMapPrismGenerator::CollisionOverlayName,
                   MapSceneOverlayGeometry::CollisionVertices(package, requested_level_id),
                   context_.Options.TopologyMaterial)
      .SetEnabled(false);
}

void NormalizedMapDebugOverlay::ToggleTopology() {
  // Flips the stored flag, not the renderer's current state; a direct write to the flag shows only
  // after `Apply`.
  TopologyVisible = !TopologyVisible;
  Apply();
}

void NormalizedMapDebugOverlay::ToggleCollision() {
  CollisionVisible = !CollisionVisible;
  Apply();
}

void NormalizedMapDebugOverlay::Apply() {
  if (engine::Node* topology = GetNode().FindChild(NormalizedMapPrismGenerator::TopologyOverlayName)) {
    std::vector<engine::Renderer*> renderers;
    // Searches the whole subtree, whereas the collision branch below takes only the renderer on
    // the overlay node itself.
    topology->GetComponentsInChildren(renderers, engine::Inactive::Include);
    for (engine::Renderer* renderer : renderers) renderer->SetEnabled(TopologyVisible);
  }
  if (engine::Node* collision = GetNode().FindChild(NormalizedMapPrismGenerator::CollisionOverlayName))
    if (auto* renderer = collision->GetComponent<engine::Renderer>()) renderer->SetEnabled(CollisionVisible);
}

std::int32_t NormalizedMapAnchorMarker::IndexOfRole(std::string_view role) const {
  for (std::size_t i = 0; i < Anchors.size(); ++i)
    if (Anchors[i].Role == role) return static_cast<std::int32_t>(i);
  return -1;
}

const std::string& NormalizedMapAnchorMarker::AnchorIdAt(std::int32_t index) const {
  // The signed index lets the -1 of a failed `IndexOfRole` be rejected here before the cast. The
  // returned reference lasts only until `Anchors` changes.
  Require(index >= 0 && index < AnchorCount(), ErrorKind::IndexOutOfRange,
          "ANCHOR_MARKER_INDEX_OUT_OF_RANGE:{}", index);
  return Anchors[static_cast<std::size_t>(index)].AnchorId;
}

void NormalizedMapAnchorMarker::ResetPresentation() {
  // An anchor whose handle yields no node is skipped.
  for (const MapSceneAnchorRecord& anchor : Anchors)
    if (engine::Node* marker = anchor.Marker.Get()) marker->SetActive(true);
}

}  // namespace vuldo
