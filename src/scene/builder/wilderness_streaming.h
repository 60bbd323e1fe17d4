// The wilderness beyond the loaded window: every block of the location's 64 x 64 template grid within the
// visual radius of the player, drawn as an instance of its template's mesh, and the blocks next to the player
// given collision.
//
// `Configure` takes a location's streaming source and starts one worker compile of its 70 templates into
// plain plans; the per-frame update collects that compile, turns plans into meshes within 2 ms a frame, and
// rebuilds instance matrices and collision proxies when the bound window or the player's block changed (each
// template's collision form is made on a worker once its meshes are, so that a new proxy finds it made); the
// after-update draws the blocks in view, rebuilding first the matrices of a window bound since the update,
// one instanced draw per template, chunk of at most 1,023 instances and material, in the weather's ground
// variant; a block beyond `CardDistance` draws one quad of each crossed billboard, and one beyond
// `GroundOnlyDistance` its floors alone.
// Those floors are merged by material for each square of 8 x 8 blocks of the grid, block by block, so that
// the far blocks next to each other in a square draw as one range of its mesh.
// The 2 x 2 blocks of the loaded window itself are the scene builder's and never streamed.
//
// The worker is handed (generation, source, snapshot), all three immutable and owned by it; only a plan of
// the current generation is ever adopted. A compile that is abandoned (by another `Configure`, a reset or
// destruction) is never waited for: it runs to its end and its plan is dropped. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/geometry/point2.h"
#include "base/workers/task.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/math.h"
#include "engine/scene/mesh.h"
#include "engine/scene/node.h"
#include "maps/wilderness/streaming_source.h"
#include "scene/builder/streaming_plans.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/profile.h"

namespace vuldo::engine {
class MeshShape;
}

namespace vuldo {

class WorkerPool;

class VuldoWildernessStreamingRuntimeV02 : public engine::Component {
 public:
  using SurfaceMaterialKey = VuldoWildernessStreamingGeometryV02::SurfaceMaterialKey;
  using PresentationSnapshot = VuldoWildernessStreamingGeometryV02::PresentationSnapshot;
  using GeometryCatalogPlan = VuldoWildernessStreamingGeometryV02::GeometryCatalogPlan;
  using TemplateGeometryPlan = VuldoWildernessStreamingGeometryV02::TemplateGeometryPlan;

  static constexpr std::string_view RuntimeId = VuldoWildernessStreamingSourceV02::ConsumerRuntimeId;
  static constexpr std::int32_t VisualRadiusBlocks = 32;
  static constexpr std::int32_t CollisionRadiusBlocks = 2;
  // Beyond this distance from the camera, in cells, a block draws its floors alone: a wall of a ceiling's
  // height is half a pixel high there in a view 800 pixels high, and a skirt or a step far less.
  static constexpr float GroundOnlyDistance = 1024.0f;
  // Beyond this distance from the camera, in cells, a crossed billboard draws only the one of its two quads
  // that faces the eye more. In a view 800 pixels high most trees are four to six pixels high there, the
  // tallest eleven, and the other quad, seen aslant across the first, changes a pixel or two of them.
  static constexpr float CardDistance = 256.0f;
  static constexpr std::size_t MaximumMatricesPerDraw = 1023;
  static constexpr double MainThreadPreparationBudgetMilliseconds = 2.0;
  static constexpr std::string_view CollisionRootName = "VULDO_WILDERNESS_STREAMING_COLLISION_ROOT_V02";
  static constexpr std::int32_t TemplateCount = 70;
  static constexpr std::int32_t GridBlocks = 64;
  static constexpr std::int32_t BlockCells = 64;
  static constexpr std::int32_t BlockSourceUnits = 8192;
  // The side of a square of blocks whose far floors are merged, and how many squares a frame merges at most.
  static constexpr std::int32_t FarSquareBlocks = 8;
  static constexpr std::int32_t FarSquaresMadePerFrame = 4;
  static constexpr std::int32_t Unbound = INT32_MIN;
  static constexpr std::size_t NoCard = SIZE_MAX;
  // Ends the name of a material's copy that culls back faces, for a key that asks for it.
  static constexpr std::string_view CullBackSuffix = ":CULL_BACK";

  // An adopted template: its meshes belong to the component.
  struct RuntimeTemplate {
    std::int32_t TemplateId = 0;
    std::shared_ptr<engine::Mesh> VisualMesh;
    std::shared_ptr<engine::Mesh> CollisionMesh;
    // One a visual part, in part order.
    std::vector<SurfaceMaterialKey> MaterialKeys;
    // Around the vertices of each visual part, in part order: a near block's part out of view is not drawn.
    std::vector<engine::Bounds> PartBounds;
    // The visual mesh's floors alone, drawn for a far block; the visual part of each of its submeshes.
    std::shared_ptr<engine::Mesh> GroundMesh;
    std::vector<std::size_t> GroundParts;
    // The far form of each visual part that holds crossed billboards, for a block beyond `CardDistance`: two
    // submeshes, the first with each billboard's quad along x alone and the second with its quad along z
    // alone, the part's other triangles as they were.
    std::shared_ptr<engine::Mesh> CardMesh;
    // For each visual part, the first of its two submeshes in `CardMesh`, or `NoCard`.
    std::vector<std::size_t> CardSubmeshes;
    // The collision mesh's collision form, made on a worker from it.
    Task<std::shared_ptr<const engine::MeshShape>> CollisionShape;
  };

  // The game draws 32 blocks around the player; a software rasterizer in a test may ask for fewer.
  explicit VuldoWildernessStreamingRuntimeV02(WorkerPool& pool,
                                              std::int32_t visual_radius_blocks = VisualRadiusBlocks);

  // Argument errors "streamingSource", "presentationAssets", "presentationProfile" for a missing one;
  // invalid operation "WILDERNESS_STREAMING_SOURCE_CONTRACT_INVALID" unless the source passed, names this
  // runtime and holds 70 templates; the profile's own check; invalid operation
  // "WILDERNESS_STREAMING_PRESENTATION_ASSETS_INCOMPLETE" without the catalog's box and door meshes, water
  // and dry-chasm materials. A refused source changes nothing. An accepted one releases everything of the
  // previous one and starts its compile; it returns at once.
  void Configure(std::shared_ptr<const VuldoWildernessStreamingSourceV02> streaming_source,
                 std::shared_ptr<const VuldoPresentationAssetCatalogV01> presentation_assets,
                 std::shared_ptr<const VuldoMapPresentationProfileV01> presentation_profile);

  // Binds the window map that the player is in, with the player's point in source units of that map and its
  // root. Another location's window, a map that is no window or no root unbinds, keeping the templates.
  void BindActiveWindow(std::string_view map_id, VuldoPoint2 player_point, engine::Node* map_root);

  bool ContinuousCoverageReady() const { return PreparedTemplateCount == TemplateCount; }
  std::int32_t VisualRadius() const { return visual_radius_; }
  const std::map<std::int32_t, RuntimeTemplate>& Templates() const { return templates_; }
  // The far floors of a square of the grid, each block's vertices moved by its place in the square: a
  // submesh for each material, its indexes block by block, the square's rows from north to south.
  struct FarSquare {
    std::shared_ptr<engine::Mesh> Ground;
    std::vector<SurfaceMaterialKey> MaterialKeys;
    // For each submesh, the first index of each block, and the end.
    std::vector<std::array<std::uint32_t, FarSquareBlocks * FarSquareBlocks + 1>> Starts;
    // Around each block's floors, in the square's own space; empty for a block without floors.
    std::array<engine::Bounds, FarSquareBlocks * FarSquareBlocks> BlockBounds;
    std::array<bool, FarSquareBlocks * FarSquareBlocks> Floored{};
    // The material of each submesh in the weather last drawn; null until resolved.
    std::vector<std::shared_ptr<engine::Material>> Drawn;
    // Its blocks that this frame draws from it.
    std::int32_t Marked = 0;
  };

  // Instance matrices by template, in chunks of at most 1,023.
  const std::map<std::int32_t, std::vector<std::vector<engine::Mat4>>>& MatricesByTemplate() const {
    return matrices_by_template_;
  }
  // The squares of the grid row by row, each without a mesh until merged; empty before the first is drawn.
  const std::vector<FarSquare>& FarSquares() const { return far_squares_; }
  engine::Node* CollisionRoot() const { return collision_root_.Get(); }
  std::int64_t GeometryGeneration() const { return geometry_generation_; }
  std::int32_t PlayerBlockX() const { return player_block_x_; }
  std::int32_t PlayerBlockY() const { return player_block_y_; }

  // The figures and fixture sprites that the compile needs, copied off the catalog and the profile.
  static PresentationSnapshot Capture(const VuldoPresentationAssetCatalogV01& catalog,
                                      const VuldoMapPresentationProfileV01& profile);
  // The material of a key in a weather ("NORMAL", "RAIN", "SNOW"), cached; with `CullBack`, a copy of the
  // key's material without it, named with `CullBackSuffix`, that culls back faces. Invalid operation
  // "WILDERNESS_STREAMING_ASSET_CATALOG_REQUIRED", "WILDERNESS_STREAMING_WATER_MATERIAL_REQUIRED",
  // "WILDERNESS_STREAMING_DRY_CHASM_MATERIAL_REQUIRED" or
  // "WILDERNESS_STREAMING_MATERIAL_REQUIRED:<identity>".
  std::shared_ptr<engine::Material> ResolveMaterial(const SurfaceMaterialKey& key,
                                                    const std::string& weather);

  std::string Result = "NOT_CONFIGURED";
  std::string LocationId;
  std::int32_t PreparedTemplateCount = 0;
  std::int32_t VisibleBlockCount = 0;
  std::int32_t RenderedBlockCount = 0;
  std::int32_t CulledBlockCount = 0;
  std::int32_t InstancedDrawCount = 0;
  std::int32_t CollisionProxyCount = 0;
  std::int32_t GeometryFailureCount = 0;
  std::int64_t VisualRecenterCount = 0;
  std::int64_t CollisionRecenterCount = 0;

 protected:
  void OnUpdate() override;
  void OnAfterUpdate() override;
  void OnDestroyed() override;

 private:
  using BlockKey = std::pair<std::int32_t, std::int32_t>;

  void AdvanceGeometryPreparation();
  void CollectCompile();
  void AdoptPendingTemplates();
  void RebuildVisualMatrices();
  void RebuildCollisionProxies();
  void EnsureCollisionRoot(const engine::Node& map_root);
  void ClearCollisionProxies();
  void ApplyStreamingUnderlay();
  void DrawBlocks();
  // The square's merged floors, made with `make` once all of its blocks' templates are adopted, by at most
  // `FarSquaresMadePerFrame` a frame; null before.
  const FarSquare* RequireFarSquare(std::int32_t sx, std::int32_t sy, bool make);
  void DrawFarSquares(const std::string& weather);
  void ResetOwnedState();
  void AbandonCompile();
  void Unbind();
  bool IsOwnedByActiveWindow(std::int32_t bx, std::int32_t by) const;
  std::int32_t TemplateIdAt(std::int32_t bx, std::int32_t by) const;
  engine::Mat4 BlockMatrix(const engine::Mat4& root, std::int32_t bx, std::int32_t by) const;
  engine::Vec3 BlockOffset(std::int32_t bx, std::int32_t by) const;
  engine::Node* ActiveRoot() const { return active_map_root_.Get(); }

  WorkerPool& pool_;
  std::int32_t visual_radius_;
  std::shared_ptr<const VuldoWildernessStreamingSourceV02> source_;
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> assets_;
  Task<GeometryCatalogPlan> geometry_task_;
  std::int64_t geometry_generation_ = 0;
  std::deque<TemplateGeometryPlan> pending_templates_;
  std::map<std::int32_t, RuntimeTemplate> templates_;
  std::map<std::int32_t, std::vector<std::vector<engine::Mat4>>> matrices_by_template_;
  // The block of each of those matrices.
  std::map<std::int32_t, std::vector<std::vector<BlockKey>>> blocks_by_template_;
  std::vector<FarSquare> far_squares_;
  std::int32_t far_square_builds_left_ = 0;
  // For each block of the grid, in this frame: 1 where its merged square draws its floors, for a block beyond
  // `GroundOnlyDistance` or out of view; else 0.
  std::vector<std::uint8_t> far_marks_;
  std::map<BlockKey, engine::Handle<engine::Node>> collision_proxies_;
  std::map<std::pair<SurfaceMaterialKey, std::string>, std::shared_ptr<engine::Material>> material_cache_;
  // The material of each part of each template in the weather last drawn, so that a frame looks none up by
  // its key; a part not yet resolved is null.
  std::map<std::int32_t, std::vector<std::shared_ptr<engine::Material>>> drawn_materials_;
  std::string drawn_weather_;
  std::vector<engine::Mat4> visible_matrix_scratch_;
  std::vector<engine::Bounds> visible_bounds_scratch_;
  // For each of those blocks: 0 where it draws its billboards whole, else 1 + the submesh of their far form.
  std::vector<std::uint8_t> visible_card_scratch_;
  std::vector<engine::Mat4> part_matrix_scratch_;
  std::vector<engine::Bounds> visible_part_bounds_scratch_;
  std::vector<engine::Mat4> far_matrix_scratch_;
  std::vector<engine::Bounds> far_bounds_scratch_;
  engine::Handle<engine::Node> collision_root_;
  engine::Handle<engine::Node> active_map_root_;
  std::string active_map_id_;
  std::uint64_t active_root_serial_ = 0;
  std::int32_t active_window_block_x_ = Unbound;
  std::int32_t active_window_block_y_ = Unbound;
  std::int32_t player_block_x_ = Unbound;
  std::int32_t player_block_y_ = Unbound;
  bool matrices_dirty_ = false;
  bool colliders_dirty_ = false;
  bool streaming_underlay_applied_ = false;
};

}  // namespace vuldo
