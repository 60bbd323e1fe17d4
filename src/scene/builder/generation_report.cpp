/*
 * Fills the build report from the package and, in a development host, from a walk over the
 * finished node tree. Counts come first, then the scene checks that decide `Result`, then the
 * start and exit checks against the package index. The list functions at the end choose anchors
 * and stable ids by requested level, and their filters must agree with those used for the counts.
 */
#include "scene/builder/generation_report.h"

#include <cmath>
#include <set>
#include <unordered_set>

#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "maps/model/package_index.h"
#include "scene/builder/build_state.h"
#include "scene/builder/prism_generator.h"

namespace vuldo {
namespace {

bool IsFinite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Visits the parent before its children, inactive or not as the child links give them. The visitor
// must not unlink nodes, since the next sibling is read after the visit; one callable is reused
// throughout, so its state accumulates.
template <typename F>
void VisitNodes(engine::Node& node, F&& visit) {
  visit(node);
  for (engine::Node* child = node.FirstChild(); child != nullptr; child = child->NextSibling())
    VisitNodes(*child, visit);
}

}  // namespace

NormalizedMapGenerationReport NormalizedMapPrismGenerator::ComputeReport(const NormalizedMapBuild::State& s,
                                                                         engine::Node& root) const {
  const VuldoNormalizedMapPackage& package = *s.Package;
  // The context decides the level here, while the anchor and id lists use `s.RequestedLevelId`;
  // both must describe the same selection or the totals disagree. Each true result adds 1 to its
  // count.
  const auto built = [this](std::string_view level_id) { return context_.IsBuiltLevel(level_id); };
  NormalizedMapGenerationReport report;
  report.SchemaId = package.Identity.SchemaId;
  report.MapId = package.Identity.MapId;
  report.PackageSha256 = s.Identity;
  report.PrimarySourceSha256 = package.Provenance.PrimarySha256;
  report.LevelCount = static_cast<std::int32_t>(s.Levels.size());
  for (const auto& cell : package.CellRegistry()) report.CellCount += built(cell.LevelId);
  for (const auto& floor : package.FloorDescriptors) report.FloorCount += built(floor.LevelId);
  for (const auto& wall : package.WallDescriptors) report.WallCount += built(wall.LevelId);
  // The same ceiling condition appears in `AllStableIds`; change both together.
  if (context_.PhysicalCeilings)
    for (const auto& ceiling : package.CeilingDescriptors)
      report.CeilingCount += built(ceiling.LevelId) && !ceiling.OutdoorDungeon;
  for (const auto& door : package.DoorDescriptors) report.DoorCount += built(door.LevelId);
  for (const auto& transition : package.LevelTransitions())
    report.TransitionCount += built(transition.LevelId);
  const std::vector<const VuldoNormalizedAnchor*> anchors = AllAnchors(package, s.RequestedLevelId);
  report.AnchorCount = static_cast<std::int32_t>(anchors.size());
  for (const auto& region : package.TopologyGraph.Regions) report.RegionCount += built(region.LevelId);

  if (Options.DevelopmentHost) {
    const std::vector<std::string> ids = AllStableIds(package, s.RequestedLevelId, context_.PhysicalCeilings);
    // Holds views into `ids`, which must stay unchanged while the set is used. One repeated id
    // makes the set smaller than the list and clears the flag.
    const std::set<std::string_view> distinct(ids.begin(), ids.end());
    report.StableIdsUnique = distinct.size() == ids.size();
    report.GeneratedObjectCount = static_cast<std::int32_t>(ids.size());
    report.NoNaNOrInfinity = true;
    report.NoZeroScaleRequiredGeometry = true;
    VisitNodes(root, [&report](engine::Node& node) {
      const engine::Vec3 scale = node.LocalScale();
      if (!IsFinite(node.Position()) || !IsFinite(scale)) report.NoNaNOrInfinity = false;
      if (const auto* renderer = node.GetComponent<engine::Renderer>()) {
        ++report.MeshCount;
        // Written as a negated test so that NaN fails too, as do zero and negative scales. Nodes
        // without a renderer are not held to this.
        if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f)) report.NoZeroScaleRequiredGeometry = false;
        // A mesh shared by several renderers is counted once for each of them. Line submeshes add
        // vertices but no triangles.
        if (const engine::Mesh* mesh = renderer->GetMesh().get()) {
          report.VertexCount += static_cast<std::int32_t>(mesh->Positions().size());
          for (std::size_t i = 0; i < mesh->SubmeshCount(); ++i)
            if (mesh->GetSubmesh(i).Kind == engine::Topology::Triangles)
              report.TriangleCount += static_cast<std::int32_t>(mesh->GetSubmesh(i).Indexes.size() / 3);
        }
      }
      // A fresh list for each node, filled outside the renderer branch so that nodes with only
      // colliders count.
      std::vector<engine::Collider*> colliders;
      node.GetComponents<engine::Collider>(colliders);
      report.ColliderCount += static_cast<std::int32_t>(colliders.size());
    });
  } else {
    report.StableIdsUnique = true;
    report.NoNaNOrInfinity = true;
    report.NoZeroScaleRequiredGeometry = true;
    // One mesh is assumed for each described item; vertex and triangle counts stay 0 on this path.
    report.MeshCount = report.FloorCount + report.WallCount + report.CeilingCount + report.DoorCount +
                       report.TransitionCount + report.AnchorCount;
    // Follows the make-up of `AllStableIds`, where the extra 1 is the collision overlay's id: 24
    // items and 12 edges give 37. The edge and collision counts must be set before this runs.
    report.GeneratedObjectCount = report.MeshCount + topology_edge_count_ + 1;
    report.ColliderCount = std::max(1, collision_descriptor_count_);
  }
  // Decided before the checks below, so an invalid start or unreachable exit is reported without
  // changing `Result`.
  report.Result = report.StableIdsUnique && report.NoZeroScaleRequiredGeometry && report.NoNaNOrInfinity
                      ? "PASS"
                      : "FAIL";

  const VuldoNormalizedMapPackageIndex& index = package.Index();
  bool any_start = false;
  report.PlayerStartValid = true;
  for (const VuldoNormalizedAnchor& start : package.PlayerStartAnchors) {
    if (!built(start.LevelId)) continue;
    any_start = true;
    const VuldoNormalizedCell* cell = index.CellAt(start.LevelId, start.X, start.Y);
    if (cell == nullptr || !cell->WalkableWhenDoorOpen) report.PlayerStartValid = false;
  }
  // Every start on a built level must stand on a cell walkable with its door open, and at least
  // one must exist; without `any_start` an empty list would pass.
  report.PlayerStartValid = report.PlayerStartValid && any_start;

  report.ExitReachable = true;
  for (const VuldoNormalizedTransition& transition : package.LevelTransitions()) {
    if (!built(transition.LevelId)) continue;
    bool reachable = false;
    // The transition's own cell is not consulted. For one at 4, 7 the cells 5, 7 and 3, 7 and 4, 8
    // and 4, 6 are tried, and one in a reachable region is enough.
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const VuldoNormalizedCell* cell =
          index.CellAt(transition.LevelId, transition.X + dx, transition.Y + dy);
      if (cell == nullptr || !cell->RegionId.has_value()) continue;
      const VuldoNormalizedRegion* region = index.FindRegion(*cell->RegionId);
      reachable = reachable || (region != nullptr && region->ReachableWhenDoorsOpen);
    }
    // All transitions must pass, and a selection with none stays reachable.
    report.ExitReachable = report.ExitReachable && reachable;
  }
  return report;
}

std::vector<const VuldoNormalizedAnchor*> NormalizedMapPrismGenerator::AllAnchors(
    const VuldoNormalizedMapPackage& package, const std::optional<std::string>& requested_level_id) {
  // A missing or blank level id means all levels. Testing `all` first also keeps the empty
  // optional from being dereferenced below.
  const bool all = !requested_level_id.has_value() || IsBlank(*requested_level_id);
  // The pointers refer into the package, which must outlive the list.
  std::vector<const VuldoNormalizedAnchor*> anchors;
  for (const auto* list :
       {&package.PlayerStartAnchors, &package.MonsterSpawnAnchors, &package.NpcAnchors, &package.ItemAnchors,
        &package.LootAnchors, &package.QuestAnchors, &package.TriggerAnchors})
    for (const VuldoNormalizedAnchor& anchor : *list)
      if (all || anchor.LevelId == *requested_level_id) anchors.push_back(&anchor);
  return anchors;
}

std::vector<std::string> NormalizedMapPrismGenerator::AllStableIds(
    const VuldoNormalizedMapPackage& package, const std::optional<std::string>& requested_level_id,
    bool include_physical_ceilings) {
  const bool all = !requested_level_id.has_value() || IsBlank(*requested_level_id);
  const auto built = [&](std::string_view level_id) { return all || level_id == *requested_level_id; };
  std::vector<std::string> ids;
  for (const auto& floor : package.FloorDescriptors)
    if (built(floor.LevelId)) ids.push_back(floor.SurfaceId);
  for (const auto& wall : package.WallDescriptors)
    if (built(wall.LevelId)) ids.push_back(wall.SurfaceId);
  if (include_physical_ceilings)
    for (const auto& ceiling : package.CeilingDescriptors)
      if (built(ceiling.LevelId) && !ceiling.OutdoorDungeon) ids.push_back(ceiling.SurfaceId);
  for (const auto& door : package.DoorDescriptors)
    if (built(door.LevelId)) ids.push_back(door.DoorId);
  for (const auto& transition : package.LevelTransitions())
    if (built(transition.LevelId)) ids.push_back(transition.TransitionId);
  for (const VuldoNormalizedAnchor* anchor : AllAnchors(package, requested_level_id))
    ids.push_back(anchor->AnchorId);
  // Edges are matched by cell, so one counts only when both its ends are on built levels.
  std::unordered_set<std::string_view> built_cells;
  for (const auto& cell : package.CellRegistry())
    if (built(cell.LevelId)) built_cells.insert(cell.CellId);
  for (const auto& edge : package.TopologyGraph.Edges)
    if (built_cells.contains(edge.FromCellId) && built_cells.contains(edge.ToCellId))
      ids.emplace_back(edge.EdgeId);
  // Map "M1" with level "L2" gives "M1--L2--COLLISION-OVERLAY-V01"; for all levels the middle part
  // is left out.
  ids.push_back(all ? package.Identity.MapId + "--COLLISION-OVERLAY-V01"
                    : package.Identity.MapId + "--" + *requested_level_id + "--COLLISION-OVERLAY-V01");
  return ids;
}

}  // namespace vuldo
