/*
 * Draws the wilderness around the loaded map window and gives it collision, from block templates
 * compiled on a worker. Configure starts the compile, and OnUpdate collects the plan and turns its
 * templates into meshes within a time budget. BindActiveWindow sets the window and the player's
 * block on which all is centred. Binding and adopting templates set dirty flags, from which the
 * matrices and the collision proxies are rebuilt before OnAfterUpdate draws. Near blocks are drawn
 * by part, with thinned billboards from some distance on; distant ones show just their floors,
 * merged by squares where a square is ready.
 */
#include "scene/builder/wilderness_streaming.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <span>

#include <fmt/format.h>

#include "base/error.h"
#include "base/log/log.h"
#include "base/numbers/division.h"
#include "base/workers/worker_pool.h"
#include "engine/collision/collider.h"
#include "engine/collision/mesh_shape.h"
#include "engine/render/scene_drawing.h"
#include "engine/render/shader.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "maps/model/map_ids.h"
#include "scene/builder/streaming_geometry.h"
#include "scene/builder/surface_materials.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/weather_surface.h"

namespace vuldo {
namespace {

using engine::Mat4;
using engine::Vec3;

// The message alone, for `Result`. The pointer must not be null, as rethrowing a null one is
// undefined: the callers pass a task's error that they have tested, or the exception being
// handled.
std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "UNKNOWN_ERROR";
  }
}

// The kind and the message, for the log.
std::string FullErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return fmt::format("{}: {}", ErrorKindName(e.Kind()), e.Message());
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "UNKNOWN_ERROR";
  }
}

// Order and count must stay as they are, because the triangles name their vertices by place.
std::vector<Vec3> Points(const std::vector<VuldoWildernessStreamingGeometryV02::PlanPoint>& points) {
  std::vector<Vec3> out;
  out.reserve(points.size());
  for (const auto& p : points) out.emplace_back(p[0], p[1], p[2]);
  return out;
}

// The plan's indexes are signed and the mesh's are not, so a negative one would become a huge
// index here.
std::vector<std::uint32_t> Indexes(const std::vector<std::int32_t>& indexes) {
  return {indexes.begin(), indexes.end()};
}

// The far form of the template's parts that hold crossed billboards, in their own mesh of the vertices that
// those parts use. Each keeps the part's triangles in their order, less one quad of each billboard.
void AddCards(VuldoWildernessStreamingRuntimeV02::RuntimeTemplate& adopted,
              const VuldoWildernessStreamingRuntimeV02::TemplateGeometryPlan& plan) {
  // Stands for a vertex that the card mesh has not taken over yet.
  constexpr std::uint32_t kUnmapped = ~std::uint32_t{0};
  constexpr std::size_t kQuadIndexes = 6;
  const engine::Mesh& visual = *adopted.VisualMesh;
  std::vector<Vec3> positions;
  std::vector<engine::Vec2> uvs;
  std::vector<std::vector<std::uint32_t>> submeshes;
  // One table serves all parts and both quads, so a vertex that they share is stored once in the
  // card mesh.
  std::vector<std::uint32_t> remap(visual.Positions().size(), kUnmapped);
  adopted.CardSubmeshes.assign(plan.Parts.size(), VuldoWildernessStreamingRuntimeV02::NoCard);
  for (std::size_t part = 0; part < plan.Parts.size(); ++part) {
    const std::vector<std::int32_t>& billboards = plan.Parts[part].CrossedBillboards;
    if (billboards.empty()) continue;
    const std::vector<std::int32_t>& triangles = plan.Parts[part].Triangles;
    // Names the first of two submeshes in a row: the part's form 1 is this one and its form 2 the
    // next. If only parts 1 and 3 hold billboards, they get 0 and 2, and the others keep `NoCard`.
    adopted.CardSubmeshes[part] = submeshes.size();
    // The quad along x keeps a billboard's first 6 indexes, the quad along z its last 6.
    for (const std::size_t left_out : {kQuadIndexes, std::size_t{0}}) {
      std::vector<std::uint32_t>& indexes = submeshes.emplace_back();
      std::size_t next = 0;
      for (std::size_t at = 0; at < triangles.size(); ++at) {
        // Each entry of `billboards` is the place in `triangles` where a billboard's 12 indexes
        // start. The entries must ascend, because `next` only moves forward. For a billboard at
        // 24, the first pass skips 30 to 35 and keeps 24 to 29, and the second does the reverse.
        // `at` moves by 5 here and by one more in the loop header.
        if (next < billboards.size() && at == static_cast<std::size_t>(billboards[next]) + left_out) {
          at += kQuadIndexes - 1;
          ++next;
          continue;
        }
        const auto index = static_cast<std::size_t>(triangles[at]);
        if (remap[index] == kUnmapped) {
          remap[index] = static_cast<std::uint32_t>(positions.size());
          positions.push_back(visual.Positions()[index]);
          uvs.push_back(visual.Uvs()[index]);
        }
        indexes.push_back(remap[index]);
      }
    }
  }
  // A template without billboards keeps a null `CardMesh`. DrawBlocks does not reach for it, since
  // all of its `CardSubmeshes` are `NoCard`.
  if (submeshes.empty()) return;
  auto card = std::make_shared<engine::Mesh>();
  card->SetPositions(std::move(positions));
  card->SetUvs(std::move(uvs));
  card->SetSubmeshCount(submeshes.size());
  for (std::size_t s = 0; s < submeshes.size(); ++s)
    card->SetSubmesh(s, engine::Topology::Triangles, std::move(submeshes[s]));
  adopted.CardMesh = std::move(card);
}

// Meshes hold no normals: no shader reads them.
VuldoWildernessStreamingRuntimeV02::RuntimeTemplate Materialize(
    const VuldoWildernessStreamingRuntimeV02::TemplateGeometryPlan& plan) {
  // One plan yields three meshes: the whole block, its floors alone for distant blocks, and the
  // collision surface. The whole block's submeshes follow the plan's parts, so one part number
  // picks the submesh, the material key and the box alike.
  auto visual = std::make_shared<engine::Mesh>();
  visual->SetPositions(Points(plan.Vertices));
  std::vector<engine::Vec2> uvs;
  uvs.reserve(plan.Uvs.size());
  for (const auto& uv : plan.Uvs) uvs.emplace_back(uv[0], uv[1]);
  visual->SetUvs(std::move(uvs));
  visual->SetSubmeshCount(plan.Parts.size());
  std::vector<VuldoWildernessStreamingRuntimeV02::SurfaceMaterialKey> keys;
  std::vector<engine::Bounds> part_bounds;
  for (std::size_t i = 0; i < plan.Parts.size(); ++i) {
    visual->SetSubmesh(i, engine::Topology::Triangles, Indexes(plan.Parts[i].Triangles));
    keys.push_back(plan.Parts[i].MaterialKey);
    // A part without triangles keeps the block's box.
    engine::Bounds& bounds = part_bounds.emplace_back(visual->GetBounds());
    const std::vector<std::int32_t>& triangles = plan.Parts[i].Triangles;
    if (triangles.empty()) continue;
    const std::vector<Vec3>& positions = visual->Positions();
    // Starts at the part's first vertex, not at the block's box, so the result is just as large as
    // the part's own triangles.
    bounds = {positions[static_cast<std::size_t>(triangles[0])],
              positions[static_cast<std::size_t>(triangles[0])]};
    for (const std::int32_t index : triangles) bounds.Encapsulate(positions[static_cast<std::size_t>(index)]);
  }
  auto ground = std::make_shared<engine::Mesh>();
  // Relies on the plan listing the floor vertices before all others, and each part's floor
  // triangles before its other ones. The leading vertices and indexes can then be copied without
  // renumbering; a floor triangle that used a later vertex would point past the end of this mesh.
  ground->SetPositions(
      std::vector<Vec3>(visual->Positions().begin(),
                        visual->Positions().begin() + static_cast<std::ptrdiff_t>(plan.GroundVertexCount)));
  ground->SetUvs(std::vector<engine::Vec2>(
      visual->Uvs().begin(), visual->Uvs().begin() + static_cast<std::ptrdiff_t>(plan.GroundVertexCount)));
  // Parts without floors get no submesh here, so ground submesh numbers are not part numbers. With
  // floors in parts 0 and 3 only, ground submesh 1 is part 3, and this list is how the draw finds
  // that part's material.
  std::vector<std::size_t> ground_parts;
  for (std::size_t i = 0; i < plan.Parts.size(); ++i)
    if (plan.Parts[i].GroundIndexCount > 0) ground_parts.push_back(i);
  ground->SetSubmeshCount(ground_parts.size());
  for (std::size_t g = 0; g < ground_parts.size(); ++g) {
    const std::vector<std::int32_t>& triangles = plan.Parts[ground_parts[g]].Triangles;
    const auto count = static_cast<std::ptrdiff_t>(plan.Parts[ground_parts[g]].GroundIndexCount);
    ground->SetSubmesh(g, engine::Topology::Triangles, {triangles.begin(), triangles.begin() + count});
  }
  auto collision = std::make_shared<engine::Mesh>();
  collision->SetPositions(Points(plan.CollisionVertices));
  collision->SetSubmesh(0, engine::Topology::Triangles, Indexes(plan.CollisionTriangles));
  VuldoWildernessStreamingRuntimeV02::RuntimeTemplate adopted{
      plan.TemplateId,        std::move(visual), std::move(collision),   std::move(keys),
      std::move(part_bounds), std::move(ground), std::move(ground_parts)};
  // Has to follow the construction of `adopted`, because it reads the vertices back from
  // `adopted.VisualMesh`; `visual` itself has been moved from.
  AddCards(adopted, plan);
  return adopted;
}

// The template count must match exactly, since adoption sets `Result` to "PASS" only when
// `TemplateCount` templates are ready.
bool SourceMeetsContract(const VuldoWildernessStreamingSourceV02& source) {
  return source.Result == "PASS" && source.RuntimeId == VuldoWildernessStreamingRuntimeV02::RuntimeId &&
         source.Composition.Result == "PASS" &&
         source.Composition.Templates.size() ==
             static_cast<std::size_t>(VuldoWildernessStreamingRuntimeV02::TemplateCount);
}

// Folds any other state, and a scene without an environment, into "NORMAL", so the material cache
// sees at most three weather keys.
std::string ActiveWeather(const engine::Scene& scene) {
  const VuldoMapEnvironmentRuntimeV01* environment = VuldoMapEnvironmentRuntimeV01::ActiveOwner(scene);
  if (environment == nullptr) return "NORMAL";
  const std::string& state = environment->ActiveWeatherSurfaceState;
  return state == "RAIN" || state == "SNOW" ? state : "NORMAL";
}

}  // namespace

VuldoWildernessStreamingRuntimeV02::VuldoWildernessStreamingRuntimeV02(WorkerPool& pool,
                                                                       std::int32_t visual_radius_blocks)
    : Component({.Update = engine::UpdateBand::Rest, .AfterUpdate = engine::AfterUpdateBand::Culling}),
      pool_(pool),
      visual_radius_(visual_radius_blocks) {
  // A radius of 0 is accepted and leaves just the player's own block to scan.
  RequireInRange(visual_radius_blocks >= 0 && visual_radius_blocks <= VisualRadiusBlocks,
                 "visualRadiusBlocks");
  // DrawBlocks writes into these by index and does not grow them. They hold the blocks of one
  // chunk, so they must be at least as long as the longest chunk that RebuildVisualMatrices cuts,
  // which is `MaximumMatricesPerDraw`.
  visible_matrix_scratch_.resize(MaximumMatricesPerDraw);
  visible_bounds_scratch_.resize(MaximumMatricesPerDraw);
  visible_card_scratch_.resize(MaximumMatricesPerDraw);
  part_matrix_scratch_.resize(MaximumMatricesPerDraw);
  visible_part_bounds_scratch_.resize(MaximumMatricesPerDraw);
  far_matrix_scratch_.resize(MaximumMatricesPerDraw);
  far_bounds_scratch_.resize(MaximumMatricesPerDraw);
}

VuldoWildernessStreamingRuntimeV02::PresentationSnapshot VuldoWildernessStreamingRuntimeV02::Capture(
    const VuldoPresentationAssetCatalogV01& catalog, const VuldoMapPresentationProfileV01& profile) {
  // Copies out the values that the compiler needs, so the task carries its own and reads neither
  // the catalog nor the profile.
  PresentationSnapshot snapshot{.VerticalUnit = profile.PrismUnitsPerOriginalVerticalUnit,
                                .FloorThickness = profile.FloorThickness,
                                .FloorToCeilingHeight = profile.FloorToCeilingHeight,
                                .WallThickness = profile.WallThickness};
  for (const VuldoPresentationFixtureEntryV01& entry : catalog.Fixtures)
    snapshot.Fixtures.push_back({entry.SourceRecordPrefix, entry.TextureIdentity, entry.WidthPixels,
                                 entry.HeightPixels, entry.YOffsetVuldoUnits, entry.SourceCollider});
  return snapshot;
}

// The checks all come before ResetOwnedState, so a refused call leaves the earlier configuration
// and its geometry in place. A call that succeeds also drops the bound window: BindActiveWindow
// must be called again before anything is drawn.
void VuldoWildernessStreamingRuntimeV02::Configure(
    std::shared_ptr<const VuldoWildernessStreamingSourceV02> streaming_source,
    std::shared_ptr<const VuldoPresentationAssetCatalogV01> presentation_assets,
    std::shared_ptr<const VuldoMapPresentationProfileV01> presentation_profile) {
  RequireArgument(streaming_source != nullptr, "streamingSource");
  RequireArgument(presentation_assets != nullptr, "presentationAssets");
  RequireArgument(presentation_profile != nullptr, "presentationProfile");
  RequireOperation(SourceMeetsContract(*streaming_source), "WILDERNESS_STREAMING_SOURCE_CONTRACT_INVALID");
  presentation_profile->ValidateRequired();
  const VuldoPresentationAssetCatalogV01& catalog = *presentation_assets;
  RequireOperation(catalog.UvStableBoxMesh && catalog.TwoSidedDoorPlaneMesh && catalog.WaterMaterial &&
                       catalog.DryChasmMaterial,
                   "WILDERNESS_STREAMING_PRESENTATION_ASSETS_INCOMPLETE");

  ResetOwnedState();
  source_ = std::move(streaming_source);
  assets_ = std::move(presentation_assets);
  LocationId = source_->LocationId;
  Result = "COMPILING_GEOMETRY";
  // Each configuration gets its own number, and CollectCompile ignores a plan that carries a
  // different one.
  const std::int64_t generation = ++geometry_generation_;
  PresentationSnapshot snapshot = Capture(catalog, *presentation_profile);
  // The task does not capture the component. It owns the number, a share of the source and the
  // snapshot, so it may go on running after a reset or after the component is gone.
  geometry_task_ = pool_.Run([generation, source = source_, snapshot = std::move(snapshot)] {
    return VuldoWildernessStreamingGeometryV02::GeometryCompiler::Compile(generation, *source, snapshot);
  });
}

// May be called again and again: only a change of map, window, root node or player block marks
// anything for rebuilding. A map id that does not parse as a wilderness window, a different
// location, or a missing or destroyed root unbinds instead.
void VuldoWildernessStreamingRuntimeV02::BindActiveWindow(std::string_view map_id, VuldoPoint2 player_point,
                                                          engine::Node* map_root) {
  const auto window = VuldoWildernessProductRuntimeV01::TryParseMapId(map_id);
  const bool valid = source_ != nullptr && map_root != nullptr && !map_root->IsDestroyed() && window &&
                     window->LocationId == source_->LocationId;
  if (!valid) {
    if (!active_map_id_.empty()) Unbind();
    return;
  }
  // The point is measured from the corner of the window, in source units. With the window at block
  // 10, a point one and a half blocks along x puts the player in block 11.
  const std::int32_t player_x = window->BlockX + FloorDivide(player_point.X, BlockSourceUnits);
  const std::int32_t player_y = window->BlockY + FloorDivide(player_point.Y, BlockSourceUnits);
  // Must be worked out before the fields below are overwritten. The root's serial takes part
  // because a map that was built again can have the same id and blocks under a new node, whose
  // place has to be read afresh.
  const bool unchanged = map_id == active_map_id_ && window->BlockX == active_window_block_x_ &&
                         window->BlockY == active_window_block_y_ && player_x == player_block_x_ &&
                         player_y == player_block_y_ && map_root->Serial() == active_root_serial_;
  active_map_id_ = std::string(map_id);
  active_map_root_ = engine::Handle<engine::Node>(*map_root);
  active_root_serial_ = map_root->Serial();
  active_window_block_x_ = window->BlockX;
  active_window_block_y_ = window->BlockY;
  player_block_x_ = player_x;
  player_block_y_ = player_y;
  if (unchanged) return;
  streaming_underlay_applied_ = false;
  matrices_dirty_ = true;
  colliders_dirty_ = true;
}

// Drops what depends on the window but keeps the templates, the far squares and the materials, so
// the next window can be drawn without another compile. Clearing the map id also makes the next
// valid bind count as a change.
void VuldoWildernessStreamingRuntimeV02::Unbind() {
  active_map_id_.clear();
  active_map_root_ = nullptr;
  active_window_block_x_ = active_window_block_y_ = Unbound;
  player_block_x_ = player_block_y_ = Unbound;
  matrices_by_template_.clear();
  blocks_by_template_.clear();
  ClearCollisionProxies();
  VisibleBlockCount = 0;
}

// Preparation goes on while no window is bound, so templates can be ready before the first one.
// The dirty flags stay set until there is a root to place things under. Without a root the old
// proxies are removed, as they would otherwise go on colliding.
void VuldoWildernessStreamingRuntimeV02::OnUpdate() {
  AdvanceGeometryPreparation();
  if (ActiveRoot() == nullptr || source_ == nullptr) {
    if (!collision_proxies_.empty()) ClearCollisionProxies();
    return;
  }
  if (matrices_dirty_) RebuildVisualMatrices();
  if (colliders_dirty_) RebuildCollisionProxies();
  ApplyStreamingUnderlay();
}

void VuldoWildernessStreamingRuntimeV02::AdvanceGeometryPreparation() {
  // Collecting comes first, so the first templates of a finished compile are adopted in the same
  // frame.
  if (geometry_task_.IsValid() && geometry_task_.IsDone()) CollectCompile();
  AdoptPendingTemplates();
}

void VuldoWildernessStreamingRuntimeV02::CollectCompile() {
  // Taking the task out first leaves `geometry_task_` invalid on every path below. A failure is
  // therefore reported once, and adoption can tell that no compile is under way.
  const Task<GeometryCatalogPlan> task = std::exchange(geometry_task_, {});
  if (const std::exception_ptr error = task.Error()) {
    ++GeometryFailureCount;
    Result = "FAILED:" + ErrorText(error);
    LogError("WILDERNESS_STREAMING_GEOMETRY_FAILED:" + FullErrorText(error));
    return;
  }
  const GeometryCatalogPlan& plan = task.Get();
  if (plan.Generation != geometry_generation_) return;
  for (const TemplateGeometryPlan& entry : plan.Templates) pending_templates_.push_back(entry);
  Result = "APPLYING_GEOMETRY";
}

// Turns waiting plans into meshes until the frame's time is used up. The clock is read after each
// template, so a call with work to do tries at least one, however long that takes.
void VuldoWildernessStreamingRuntimeV02::AdoptPendingTemplates() {
  if (pending_templates_.empty()) return;
  const double start = GetScene().RealTime();
  while (!pending_templates_.empty()) {
    const std::int32_t template_id = pending_templates_.front().TemplateId;
    try {
      // The plan leaves the queue only after its meshes are made, and `template_id` is a copy
      // because it is still needed once the plan is gone.
      RuntimeTemplate adopted = Materialize(pending_templates_.front());
      // Nothing changes the collision mesh once it is made.
      adopted.CollisionShape = pool_.Run([mesh = std::shared_ptr<const engine::Mesh>(adopted.CollisionMesh)] {
        // The task has its own share of the mesh, which stays alive even if the template is
        // dropped before the shape is done.
        return std::make_shared<const engine::MeshShape>(*mesh);
      });
      pending_templates_.pop_front();
      templates_[template_id] = std::move(adopted);
      // The list is indexed by part number, so one filled for an earlier template under this id
      // must not be used with the new one's parts.
      drawn_materials_.erase(template_id);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      ++GeometryFailureCount;
      Result = "FAILED:" + ErrorText(error);
      LogError(fmt::format("WILDERNESS_STREAMING_TEMPLATE_{:03}_FAILED:", template_id) +
               FullErrorText(error));
      // One failing template ends the whole preparation. With the queue empty, later calls return
      // at the top and do not overwrite the failure text in `Result`; templates adopted before
      // stay in use.
      pending_templates_.clear();
      return;
    }
    // The new template may belong to blocks that the last rebuild passed over, so both the
    // matrices and the proxies have to be made again.
    matrices_dirty_ = colliders_dirty_ = true;
    PreparedTemplateCount = static_cast<std::int32_t>(templates_.size());
    if ((GetScene().RealTime() - start) * 1000.0 >= MainThreadPreparationBudgetMilliseconds) break;
  }
  if (pending_templates_.empty() && !geometry_task_.IsValid() && PreparedTemplateCount == TemplateCount)
    Result = "PASS";
}

// The window covers two by two blocks, which are left out of the streamed drawing and collision. A
// window at (10, 20) owns x 10 and 11 with y 20 and 21.
bool VuldoWildernessStreamingRuntimeV02::IsOwnedByActiveWindow(std::int32_t bx, std::int32_t by) const {
  return (bx == active_window_block_x_ || bx == active_window_block_x_ + 1) &&
         (by == active_window_block_y_ || by == active_window_block_y_ + 1);
}

std::int32_t VuldoWildernessStreamingRuntimeV02::TemplateIdAt(std::int32_t bx, std::int32_t by) const {
  const std::vector<std::int32_t>& ids = source_->Composition.TemplateGrid.TemplateIds;
  // The rows lie one after another, `GridBlocks` ids to each. The size test does not notice a `bx`
  // beyond the end of its row, which would read from the next row, so callers keep both numbers
  // inside the grid. A list that is too short yields template 0.
  const auto index = static_cast<std::size_t>(by * GridBlocks + bx);
  return index < ids.size() ? ids[index] : 0;
}

// Offsets count from the window's first block, which sits at the map root. With the window at x
// 10, block 13 lies 3 * `BlockCells` along x and block 8 lies -2 * `BlockCells`. They shift
// whenever the window does, which is why a new window means new matrices and new proxy places.
Vec3 VuldoWildernessStreamingRuntimeV02::BlockOffset(std::int32_t bx, std::int32_t by) const {
  return {static_cast<float>((bx - active_window_block_x_) * BlockCells), 0.0f,
          static_cast<float>((by - active_window_block_y_) * BlockCells)};
}

Mat4 VuldoWildernessStreamingRuntimeV02::BlockMatrix(const Mat4& root, std::int32_t bx,
                                                     std::int32_t by) const {
  const Vec3 offset = BlockOffset(bx, by);
  Mat4 translation(1.0f);
  translation[3] = engine::Vec4(offset, 1.0f);
  // With the root on the left, the block is first shifted in the map's own space and then follows
  // the root's place, rotation and scale.
  return root * translation;
}

// Lists the blocks within the visual radius by template and cuts each list into chunks that fit
// one instanced draw. `matrices_by_template_` and `blocks_by_template_` are filled in step:
// DrawBlocks relies on entry i of a chunk being the same block in both.
void VuldoWildernessStreamingRuntimeV02::RebuildVisualMatrices() {
  matrices_dirty_ = false;
  matrices_by_template_.clear();
  blocks_by_template_.clear();
  VisibleBlockCount = 0;
  const engine::Node* root = ActiveRoot();
  if (source_ == nullptr || root == nullptr) return;

  const Mat4& root_matrix = root->LocalToWorld();
  // Templates in the order of their first block in the scan.
  std::vector<std::int32_t> order;
  std::map<std::int32_t, std::vector<Mat4>> lists;
  std::map<std::int32_t, std::vector<BlockKey>> blocks;
  // The scan is cut off at the grid's edges, not shifted: a player in block 2 with a radius of 5
  // gets blocks 0 to 7.
  const std::int32_t min_y = std::max(0, player_block_y_ - visual_radius_);
  const std::int32_t max_y = std::min(GridBlocks - 1, player_block_y_ + visual_radius_);
  const std::int32_t min_x = std::max(0, player_block_x_ - visual_radius_);
  const std::int32_t max_x = std::min(GridBlocks - 1, player_block_x_ + visual_radius_);
  for (std::int32_t by = min_y; by <= max_y; ++by) {
    for (std::int32_t bx = min_x; bx <= max_x; ++bx) {
      if (IsOwnedByActiveWindow(bx, by)) continue;
      const std::int32_t template_id = TemplateIdAt(bx, by);
      // A block whose template is not ready is left out for now. Adopting the template sets the
      // dirty flag, and the next rebuild picks the block up.
      if (!templates_.contains(template_id)) continue;
      auto [list, added] = lists.try_emplace(template_id);
      if (added) order.push_back(template_id);
      list->second.push_back(BlockMatrix(root_matrix, bx, by));
      blocks[template_id].emplace_back(bx, by);
      ++VisibleBlockCount;
    }
  }
  for (const std::int32_t template_id : order) {
    const std::vector<Mat4>& all = lists[template_id];
    const std::vector<BlockKey>& places = blocks[template_id];
    std::vector<std::vector<Mat4>>& chunks = matrices_by_template_[template_id];
    std::vector<std::vector<BlockKey>>& chunk_blocks = blocks_by_template_[template_id];
    // Twice the maximum plus one block gives three chunks, the last of them with a single matrix.
    for (std::size_t i = 0; i < all.size(); i += MaximumMatricesPerDraw) {
      const auto begin = static_cast<std::ptrdiff_t>(i);
      const auto end = static_cast<std::ptrdiff_t>(std::min(all.size(), i + MaximumMatricesPerDraw));
      chunks.emplace_back(all.begin() + begin, all.begin() + end);
      chunk_blocks.emplace_back(places.begin() + begin, places.begin() + end);
    }
  }
  ++VisualRecenterCount;
}

// The proxies hang below this component's node, not below the map root, so the root's pose and
// scale are copied here. The same block offsets then hold for proxies and drawn blocks. The copy
// is refreshed at each rebuild and does not follow the map root in between.
void VuldoWildernessStreamingRuntimeV02::EnsureCollisionRoot(const engine::Node& map_root) {
  engine::Node* root = collision_root_.Get();
  if (root == nullptr) {
    root = &GetScene().CreateNode(std::string(CollisionRootName), &GetNode());
    collision_root_ = engine::Handle<engine::Node>(*root);
  }
  root->SetPose(map_root.Position(), map_root.Rotation());
  root->SetLocalScale(map_root.LossyScale());
}

// Moves the patch of collision nodes along with the player. Nodes whose block is still in range go
// over to `kept` and leave `collision_proxies_`; those that remain there are out of range and get
// destroyed.
void VuldoWildernessStreamingRuntimeV02::RebuildCollisionProxies() {
  colliders_dirty_ = false;
  const engine::Node* map_root = ActiveRoot();
  if (source_ == nullptr || map_root == nullptr) {
    ClearCollisionProxies();
    return;
  }
  EnsureCollisionRoot(*map_root);
  engine::Node& root = *collision_root_.Get();

  std::map<BlockKey, engine::Handle<engine::Node>> kept;
  for (std::int32_t by = player_block_y_ - CollisionRadiusBlocks;
       by <= player_block_y_ + CollisionRadiusBlocks; ++by) {
    for (std::int32_t bx = player_block_x_ - CollisionRadiusBlocks;
         bx <= player_block_x_ + CollisionRadiusBlocks; ++bx) {
      if (bx < 0 || bx >= GridBlocks || by < 0 || by >= GridBlocks || IsOwnedByActiveWindow(bx, by)) continue;
      const auto found = templates_.find(TemplateIdAt(bx, by));
      if (found == templates_.end()) continue;
      const std::shared_ptr<engine::Mesh>& mesh = found->second.CollisionMesh;
      // A form that is not made yet, or failed, is left to the collision grid to make.
      const Task<std::shared_ptr<const engine::MeshShape>>& shape = found->second.CollisionShape;
      const std::shared_ptr<const engine::MeshShape> made =
          shape.IsValid() && shape.IsDone() && !shape.Error() ? shape.Get() : nullptr;

      engine::Node* proxy = nullptr;
      // An entry can outlast its node. The handle then yields null, and a new node is made below
      // as for a new block.
      if (const auto existing = collision_proxies_.find({bx, by}); existing != collision_proxies_.end())
        proxy = existing->second.Get();
      if (proxy == nullptr) {
        proxy =
            &GetScene().CreateNode(fmt::format("WILDERNESS_STREAM_COLLIDER_BX{:02}_BY{:02}", bx, by), &root);
        proxy->AddComponent<engine::MeshCollider>().SetMesh(mesh, made);
      } else if (auto* collider = proxy->GetComponent<engine::MeshCollider>(); collider->GetMesh() != mesh) {
        collider->SetMesh(mesh, made);
      }
      // A reused proxy needs this too, as its offset counts from the window: when the window moves
      // from x 10 to 11, block 12 goes from two blocks along x to one.
      proxy->SetLocalPose(BlockOffset(bx, by), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
      proxy->SetLocalScale(Vec3(1.0f));
      kept[{bx, by}] = engine::Handle<engine::Node>(*proxy);
      // Without this, the ClearCollisionProxies call after the loops would destroy the node that
      // was just kept.
      collision_proxies_.erase({bx, by});
    }
  }
  ClearCollisionProxies();
  collision_proxies_ = std::move(kept);
  // Set after ClearCollisionProxies, which puts the count to 0.
  CollisionProxyCount = static_cast<std::int32_t>(collision_proxies_.size());
  ++CollisionRecenterCount;
}

void VuldoWildernessStreamingRuntimeV02::ClearCollisionProxies() {
  for (auto& [block, proxy] : collision_proxies_)
    if (engine::Node* node = proxy.Get()) GetScene().Destroy(*node);
  collision_proxies_.clear();
  CollisionProxyCount = 0;
}

// Waits until all templates are ready and the active horizon belongs to the bound map. The flag is
// set only on success, so until then each frame tries again; a changed binding clears it, because
// the horizon may then be another one.
void VuldoWildernessStreamingRuntimeV02::ApplyStreamingUnderlay() {
  if (streaming_underlay_applied_ || PreparedTemplateCount < TemplateCount || ActiveRoot() == nullptr) return;
  const VuldoMapEnvironmentRuntimeV01* environment = VuldoMapEnvironmentRuntimeV01::ActiveOwner(GetScene());
  VuldoOutdoorHorizonRuntimeV01* horizon = environment ? environment->OutdoorHorizon() : nullptr;
  if (horizon == nullptr || horizon->MapId != active_map_id_) return;
  horizon->SetStreamingUnderlay(true);
  streaming_underlay_applied_ = true;
}

// Finds a surface's material for one weather and keeps it under both. As the weather is part of
// the cache key, a change of weather makes no entry wrong, and a weather that returns finds its
// materials again. A key that is refused leaves nothing in the cache.
std::shared_ptr<engine::Material> VuldoWildernessStreamingRuntimeV02::ResolveMaterial(
    const SurfaceMaterialKey& key, const std::string& weather) {
  RequireOperation(assets_ != nullptr, "WILDERNESS_STREAMING_ASSET_CATALOG_REQUIRED");
  const auto cached = material_cache_.find({key, weather});
  if (cached != material_cache_.end()) return cached->second;

  std::shared_ptr<engine::Material> material;
  if (key.CullBack) {
    // A closed box's faces: a copy of the surface's own material that culls back faces, kept with the others.
    SurfaceMaterialKey both_faces = key;
    both_faces.CullBack = false;
    // Goes just one level deep, since `CullBack` is now false, and caches the material for both
    // faces under its own key on the way.
    const std::shared_ptr<engine::Material> source = ResolveMaterial(both_faces, weather);
    // Copied because the source may be in use for other surfaces, and setting the culling on it
    // would hide their back faces as well.
    material = std::make_shared<engine::Material>(*source);
    material->SetName(source->Name() + std::string(CullBackSuffix));
    material->SetFloat(MapSurfaceMaterials::CullProperty, engine::kCullBack);
  } else if (key.Kind == SurfaceMaterialKey::WaterKind) {
    material = assets_->WaterMaterial;
    RequireOperation(material != nullptr, "WILDERNESS_STREAMING_WATER_MATERIAL_REQUIRED");
  } else if (key.Kind == SurfaceMaterialKey::DryChasmKind) {
    material = assets_->DryChasmMaterial;
    RequireOperation(material != nullptr, "WILDERNESS_STREAMING_DRY_CHASM_MATERIAL_REQUIRED");
  } else {
    std::string identity = key.TextureIdentity;
    std::string rain, snow;
    if (weather != "NORMAL" && VuldoWeatherSurfaceRuntimeV01::TryResolveCounterparts(identity, rain, snow)) {
      // If the current weather has no counterpart, the identity stays: a surface with a rain form
      // but no snow form looks in snow as it does in normal weather.
      const std::string& taken = weather == "RAIN" ? rain : snow;
      if (!taken.empty()) identity = taken;
    }
    const VuldoPresentationMaterialEntryV01* entry =
        assets_->TryResolveMaterial(identity, key.TransparencyMode);
    RequireOperation(entry != nullptr && entry->Material != nullptr,
                     "WILDERNESS_STREAMING_MATERIAL_REQUIRED:{}", identity);
    material = entry->Material;
  }
  material_cache_.emplace(std::pair{key, weather}, material);
  return material;
}

void VuldoWildernessStreamingRuntimeV02::OnAfterUpdate() {
  // A window bound after this frame's update, in the routine that commits it, is drawn in this frame too.
  if (ActiveRoot() != nullptr && source_ != nullptr) {
    // Only what is drawn catches up here. The collision proxies of a window bound this late wait
    // for the next OnUpdate.
    if (matrices_dirty_) RebuildVisualMatrices();
    ApplyStreamingUnderlay();
  }
  DrawBlocks();
}

// Sorts the blocks into culled ones, near ones, and far ones that are drawn either by themselves
// or within a merged square. Near blocks are submitted part by part and lone far blocks from their
// `GroundMesh`, both chunk by chunk. Merged blocks are just marked here, and DrawFarSquares
// submits them at the end.
void VuldoWildernessStreamingRuntimeV02::DrawBlocks() {
  if (ActiveRoot() == nullptr || source_ == nullptr || templates_.empty() || matrices_by_template_.empty())
    return;
  const engine::Camera* camera = GetScene().MainCamera();
  if (camera == nullptr) return;
  const std::array<engine::Plane, 6> planes = camera->FrustumPlanes();
  RenderedBlockCount = CulledBlockCount = InstancedDrawCount = 0;
  const std::string weather = ActiveWeather(GetScene());
  if (weather != drawn_weather_) {
    // Both kinds of list hold materials of the weather drawn last. Emptying them sends the next
    // use through ResolveMaterial, while `material_cache_` can stay.
    drawn_materials_.clear();
    for (FarSquare& square : far_squares_) std::fill(square.Drawn.begin(), square.Drawn.end(), nullptr);
    drawn_weather_ = weather;
  }
  engine::SceneDrawing& drawing = GetScene().System<engine::SceneDrawing>();
  const Vec3 eye = camera->GetNode().Position();
  // Whether the distance across the ground from the eye to the nearest point of a block's box passes one.
  const auto beyond = [&eye](const engine::Bounds& box, float distance) {
    // Zero while the eye is between the box's two sides: for a box from x 10 to 20, an eye at 4
    // gives 6 and one at 12 gives 0. Height plays no part. Squares are compared to avoid a root,
    // so 3 along x and 4 along z make 25, which does not count as beyond a distance of 5.
    const float dx = std::max({box.Min.x - eye.x, 0.0f, eye.x - box.Max.x});
    const float dz = std::max({box.Min.z - eye.z, 0.0f, eye.z - box.Max.z});
    return dx * dx + dz * dz > distance * distance;
  };
  // For a block in view within `GroundOnlyDistance`: 0 where it draws its billboards whole; beyond
  // `CardDistance` 1 for the quads along x, which face an eye that looks along the block's z more than its x,
  // and 2 for those along z.
  const auto card = [&](const engine::Bounds& box, const Mat4& matrix) -> std::uint8_t {
    if (!beyond(box, CardDistance)) return 0;
    const Vec3 look = box.Center() - eye;
    // Columns 0 and 2 of the matrix are the block's x and z axes in the world, so a turned map
    // root is allowed for. With an unturned one, a look of (3, 0, 5) compares 5 with 3 and gives
    // 1. A tie gives 1 too.
    return std::fabs(glm::dot(look, Vec3(matrix[2]))) >= std::fabs(glm::dot(look, Vec3(matrix[0]))) ? 1 : 2;
  };

  // Marks last for one frame. An old one would make a square draw the floors of a block that is
  // near by now and draws them itself.
  far_marks_.assign(static_cast<std::size_t>(GridBlocks * GridBlocks), 0);
  for (FarSquare& square : far_squares_) square.Marked = 0;
  // Spreads the building of squares over several frames. A block in view whose square has to wait
  // is drawn from its own `GroundMesh` meanwhile.
  far_square_builds_left_ = FarSquaresMadePerFrame;
  for (const auto& [template_id, chunks] : matrices_by_template_) {
    const auto found = templates_.find(template_id);
    if (found == templates_.end()) continue;
    const std::vector<std::vector<BlockKey>>& chunk_blocks = blocks_by_template_.at(template_id);
    const RuntimeTemplate& runtime = found->second;
    const engine::Bounds& local = runtime.VisualMesh->GetBounds();
    std::vector<std::shared_ptr<engine::Material>>& materials = drawn_materials_[template_id];
    materials.resize(runtime.MaterialKeys.size());
    const auto material = [&](std::size_t part) -> const std::shared_ptr<engine::Material>& {
      // Looked up on first use and then kept by part number, so the cache key with its strings is
      // not compared for each draw.
      if (!materials[part]) materials[part] = ResolveMaterial(runtime.MaterialKeys[part], weather);
      return materials[part];
    };
    for (std::size_t c = 0; c < chunks.size(); ++c) {
      const std::vector<Mat4>& chunk = chunks[c];
      std::size_t near = 0, far = 0, carded = 0;
      for (std::size_t i = 0; i < chunk.size(); ++i) {
        const Mat4& matrix = chunk[i];
        const auto [bx, by] = chunk_blocks[c][i];
        const engine::Bounds bounds = local.Transformed(matrix);
        // A block out of view draws no pixel, so its square may draw its floors along with those in view.
        const bool culled = !engine::Camera::IntersectsFrustum(planes, bounds);
        const bool far_off = culled || beyond(bounds, GroundOnlyDistance);
        // A square is made for the blocks in view that it draws.
        const bool merged =
            far_off && RequireFarSquare(bx / FarSquareBlocks, by / FarSquareBlocks, !culled) != nullptr;
        if (merged) {
          far_marks_[static_cast<std::size_t>(by * GridBlocks + bx)] = 1;
          // Indexing is valid here because RequireFarSquare has sized `far_squares_` before it
          // returned a square.
          ++far_squares_[static_cast<std::size_t>(by / FarSquareBlocks * (GridBlocks / FarSquareBlocks) +
                                                  bx / FarSquareBlocks)]
                .Marked;
        }
        if (culled) {
          ++CulledBlockCount;
        } else if (far_off) {
          if (merged) {
            ++RenderedBlockCount;
            continue;
          }
          far_bounds_scratch_[far] = bounds;
          far_matrix_scratch_[far++] = matrix;
        } else {
          visible_bounds_scratch_[near] = bounds;
          visible_card_scratch_[near] = card(bounds, matrix);
          carded += visible_card_scratch_[near] != 0;
          visible_matrix_scratch_[near++] = matrix;
        }
      }
      // Merged blocks are not in `near` or `far`; they were counted one by one above.
      RenderedBlockCount += static_cast<std::int32_t>(near + far);
      // The blocks in view within `GroundOnlyDistance` whose form of part `s` is `form` (0 the part whole,
      // else 1 + its far form's submesh), or all with `AnyForm`, from that form's mesh.
      constexpr int AnyForm = -1;
      const auto submit = [&](std::size_t s, int form) {
        // `AnyForm` is -1, so it takes the whole part just as 0 does. For a part whose
        // `CardSubmeshes` entry is 4, form 1 draws submesh 4 of the card mesh and form 2 submesh
        // 5.
        const bool whole = form <= 0;
        const std::shared_ptr<engine::Mesh>& mesh = whole ? runtime.VisualMesh : runtime.CardMesh;
        const std::size_t submesh = whole ? s : runtime.CardSubmeshes[s] + static_cast<std::size_t>(form - 1);
        // Each part is culled by its own box, but a blended one keeps the block's: its box orders its draws.
        const bool blends = material(s)->Blends();
        std::size_t count = 0;
        for (std::size_t i = 0; i < near; ++i) {
          // The chosen blocks are packed to the front of the part arrays, so matrices and boxes
          // still match by place and a single span covers them.
          if (form != AnyForm && visible_card_scratch_[i] != form) continue;
          part_matrix_scratch_[count] = visible_matrix_scratch_[i];
          visible_part_bounds_scratch_[count++] =
              blends ? visible_bounds_scratch_[i]
                     : runtime.PartBounds[s].Transformed(visible_matrix_scratch_[i]);
        }
        if (count == 0) return;
        drawing.Submit(mesh, submesh, material(s), std::span<const Mat4>(part_matrix_scratch_.data(), count),
                       std::span<const engine::Bounds>(visible_part_bounds_scratch_.data(), count));
        ++InstancedDrawCount;
      };
      for (std::size_t s = 0; near > 0 && s < runtime.MaterialKeys.size(); ++s) {
        // If no near block is thinned, or the part has no billboards, one draw serves all near
        // blocks. Otherwise the part needs up to three, one for each form.
        if (carded == 0 || runtime.CardSubmeshes[s] == NoCard) {
          submit(s, AnyForm);
          continue;
        }
        for (const int form : {0, 1, 2}) submit(s, form);
      }
      if (far > 0) {
        const std::span<const Mat4> matrices(far_matrix_scratch_.data(), far);
        const std::span<const engine::Bounds> bounds(far_bounds_scratch_.data(), far);
        for (std::size_t g = 0; g < runtime.GroundParts.size(); ++g) {
          drawing.Submit(runtime.GroundMesh, g, material(runtime.GroundParts[g]), matrices, bounds);
          ++InstancedDrawCount;
        }
      }
    }
  }
  // Comes after all chunks, since a square can hold blocks of several templates and its marks are
  // complete only now.
  DrawFarSquares(weather);
}

// Returns the merged floors of a square of blocks, or null, in which case the caller draws the
// block by itself. A missing square is built only if `make` is set, this frame's allowance is not
// used up and the templates of all its blocks are ready. Once built it lasts until
// ResetOwnedState: its vertices count from its own corner, so a moved window changes its matrix
// and not its mesh.
const VuldoWildernessStreamingRuntimeV02::FarSquare* VuldoWildernessStreamingRuntimeV02::RequireFarSquare(
    std::int32_t sx, std::int32_t sy, bool make) {
  constexpr std::int32_t side = FarSquareBlocks;
  constexpr std::int32_t squares = GridBlocks / side;
  if (far_squares_.empty()) far_squares_.resize(static_cast<std::size_t>(squares * squares));
  FarSquare& square = far_squares_[static_cast<std::size_t>(sy * squares + sx)];
  if (square.Ground != nullptr) return &square;
  if (!make || far_square_builds_left_ == 0) return nullptr;
  std::vector<const RuntimeTemplate*> members;
  for (std::int32_t y = 0; y < side; ++y)
    for (std::int32_t x = 0; x < side; ++x) {
      const auto found = templates_.find(TemplateIdAt(sx * side + x, sy * side + y));
      // Happens before the allowance is spent and before the square is written to, so an
      // incomplete one costs nothing and can be tried again.
      if (found == templates_.end()) return nullptr;
      members.push_back(&found->second);
    }
  --far_square_builds_left_;
  std::vector<Vec3> positions;
  std::vector<engine::Vec2> uvs;
  std::vector<std::vector<std::uint32_t>> indexes;
  constexpr std::uint32_t kUnmapped = ~std::uint32_t{0};
  std::vector<std::uint32_t> remap;
  for (std::size_t block = 0; block < members.size(); ++block) {
    const RuntimeTemplate& member = *members[block];
    const engine::Mesh& ground = *member.GroundMesh;
    // The block's place in the square: the same whole cells that its own matrix moves it by.
    const Vec3 offset{static_cast<float>(static_cast<std::int32_t>(block) % side * BlockCells), 0.0f,
                      static_cast<float>(static_cast<std::int32_t>(block) / side * BlockCells)};
    // `Starts[s][b]` is where the indexes of block b begin in submesh s, and the entry after it is
    // where they end. If three blocks add 30, 0 and 12 indexes, the entries read 0, 30, 30 and 42.
    for (std::size_t s = 0; s < square.Starts.size(); ++s)
      square.Starts[s][block] = static_cast<std::uint32_t>(indexes[s].size());
    for (std::size_t g = 0; g < member.GroundParts.size(); ++g) {
      const SurfaceMaterialKey& key = member.MaterialKeys[member.GroundParts[g]];
      // Floors are merged by material key and not by template, so blocks of different templates
      // with the same floor share a submesh and can go into one draw.
      auto at = std::find(square.MaterialKeys.begin(), square.MaterialKeys.end(), key);
      if (at == square.MaterialKeys.end()) {
        // A submesh begun at a later block holds nothing of the earlier ones.
        at = square.MaterialKeys.insert(square.MaterialKeys.end(), key);
        square.Starts.emplace_back().fill(0);
        indexes.emplace_back();
      }
      const auto s = static_cast<std::size_t>(at - square.MaterialKeys.begin());
      // Cleared for each ground submesh, because the same index means another vertex in the next
      // block, even when both use the same template. A vertex that two surfaces of a block share
      // is stored once for each.
      remap.assign(ground.Positions().size(), kUnmapped);
      for (const std::uint32_t index : ground.GetSubmesh(g).Indexes) {
        if (remap[index] == kUnmapped) {
          remap[index] = static_cast<std::uint32_t>(positions.size());
          const Vec3 p = ground.Positions()[index] + offset;
          positions.push_back(p);
          // Zeros stand in for missing coordinates, so there is one uv for each position.
          uvs.push_back(ground.Uvs().empty() ? engine::Vec2(0.0f) : ground.Uvs()[index]);
          // The block's first vertex sets its box and later ones widen it. A block without floors
          // never gets a box, and DrawFarSquares does not read one for it, since its ranges are
          // empty.
          if (!square.Floored[block])
            square.BlockBounds[block] = {p, p};
          else
            square.BlockBounds[block].Encapsulate(p);
          square.Floored[block] = true;
        }
        indexes[s].push_back(remap[index]);
      }
    }
  }
  // Closes the range of the last block. This entry has no block of its own, which is why the loops
  // over `Starts` stop one short of its size.
  for (std::size_t s = 0; s < square.Starts.size(); ++s)
    square.Starts[s].back() = static_cast<std::uint32_t>(indexes[s].size());
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetUvs(std::move(uvs));
  mesh->SetSubmeshCount(indexes.size());
  for (std::size_t s = 0; s < indexes.size(); ++s)
    mesh->SetSubmesh(s, engine::Topology::Triangles, std::move(indexes[s]));
  // A non-null `Ground` is what tells later calls that the square is finished, so it is set only
  // when the mesh is complete.
  square.Ground = std::move(mesh);
  square.Drawn.resize(square.MaterialKeys.size());
  return &square;
}

// Draws the marked blocks' floors from their squares. Blocks that the window owns, or that
// DrawBlocks drew otherwise, carry no mark, so their floors are not drawn twice. The caller must
// have checked that there is an active root.
void VuldoWildernessStreamingRuntimeV02::DrawFarSquares(const std::string& weather) {
  if (far_squares_.empty()) return;
  constexpr std::int32_t side = FarSquareBlocks;
  const engine::Node* root = ActiveRoot();
  engine::SceneDrawing& drawing = GetScene().System<engine::SceneDrawing>();
  // The block range of RebuildVisualMatrices, turned into squares. Nothing outside it can be
  // marked, because only the blocks listed there are.
  const std::int32_t min_sy = std::max(0, player_block_y_ - visual_radius_) / side;
  const std::int32_t max_sy = std::min(GridBlocks - 1, player_block_y_ + visual_radius_) / side;
  const std::int32_t min_sx = std::max(0, player_block_x_ - visual_radius_) / side;
  const std::int32_t max_sx = std::min(GridBlocks - 1, player_block_x_ + visual_radius_) / side;
  for (std::int32_t sy = min_sy; sy <= max_sy; ++sy)
    for (std::int32_t sx = min_sx; sx <= max_sx; ++sx) {
      FarSquare& square = far_squares_[static_cast<std::size_t>(sy * (GridBlocks / side) + sx)];
      if (square.Marked == 0) continue;
      const auto marked = [&](std::size_t block) {
        const std::int32_t bx = sx * side + static_cast<std::int32_t>(block) % side;
        const std::int32_t by = sy * side + static_cast<std::int32_t>(block) / side;
        return far_marks_[static_cast<std::size_t>(by * GridBlocks + bx)] != 0;
      };
      // The corner block's matrix places the whole square, even if that block is outside the
      // visual radius or owned by the window; the other blocks' offsets are already in the
      // vertices.
      const Mat4 matrix = BlockMatrix(root->LocalToWorld(), sx * side, sy * side);
      for (std::size_t s = 0; s < square.Starts.size(); ++s) {
        const auto& starts = square.Starts[s];
        const auto empty = [&](std::size_t block) { return starts[block] == starts[block + 1]; };
        // Each run of marked blocks, those without this material's floors taken along, is one draw.
        for (std::size_t block = 0; block < starts.size() - 1;) {
          // A run starts only at a marked block that has floors of this material, so each draw has
          // indexes and a valid box to begin with.
          if (empty(block) || !marked(block)) {
            ++block;
            continue;
          }
          engine::Bounds bounds = square.BlockBounds[block];
          std::size_t end = block + 1;
          // Blocks without this material add no indexes, so they may lie within a run whether
          // marked or not. Say 0, 1 and 3 are marked and 2 is not: if 2 is empty, one draw covers
          // 0 to 3; if it has floors, 0 to 1 and 3 are two draws.
          for (; end < starts.size() - 1 && (empty(end) || marked(end)); ++end)
            if (!empty(end)) bounds.Encapsulate(square.BlockBounds[end]);
          if (!square.Drawn[s]) square.Drawn[s] = ResolveMaterial(square.MaterialKeys[s], weather);
          const engine::Bounds world = bounds.Transformed(matrix);
          drawing.Submit(square.Ground, s, starts[block], starts[end] - starts[block], square.Drawn[s],
                         std::span<const Mat4>(&matrix, 1), std::span<const engine::Bounds>(&world, 1));
          ++InstancedDrawCount;
          block = end;
        }
      }
    }
}

void VuldoWildernessStreamingRuntimeV02::AbandonCompile() {
  if (!geometry_task_.IsValid()) return;
  // Nothing waits for it: it runs to its end, and its error, if any, is read here.
  (void)geometry_task_.Then([](const Task<GeometryCatalogPlan>& done) { (void)done.Error(); });
  // With the task gone from here, its plan is never collected, even if it finishes later.
  geometry_task_ = {};
}

// Clears all that was made from the last source, and the window with it. `source_`, `assets_` and
// the collision root stay: Configure replaces the first two, and EnsureCollisionRoot uses the root
// again.
void VuldoWildernessStreamingRuntimeV02::ResetOwnedState() {
  AbandonCompile();
  pending_templates_.clear();
  templates_.clear();
  matrices_by_template_.clear();
  blocks_by_template_.clear();
  // The squares are copies of the templates' floors and would show the old terrain if they
  // outlived them.
  far_squares_.clear();
  material_cache_.clear();
  drawn_materials_.clear();
  ClearCollisionProxies();
  GeometryFailureCount = PreparedTemplateCount = VisibleBlockCount = 0;
  RenderedBlockCount = CulledBlockCount = InstancedDrawCount = 0;
  active_map_id_.clear();
  active_map_root_ = nullptr;
  active_root_serial_ = 0;
  matrices_dirty_ = colliders_dirty_ = streaming_underlay_applied_ = false;
  active_window_block_x_ = active_window_block_y_ = Unbound;
  player_block_x_ = player_block_y_ = Unbound;
}

void VuldoWildernessStreamingRuntimeV02::OnDestroyed() {
  // Removes the proxies while their parent still exists; the root goes after them.
  ResetOwnedState();
  if (engine::Node* root = collision_root_.Get()) GetScene().Destroy(*root);
  collision_root_ = nullptr;
}

}  // namespace vuldo
