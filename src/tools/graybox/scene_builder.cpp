/*
 * Builds the graybox scene under one generated root from the plans the foundation pipeline
 * returns. BuildVuldoGraybox clears the earlier result, validates replacements, runs the pipeline,
 * and then walks the levels through the nested Build. That walk creates chunk parents, merged
 * chunk meshes and the separate scene objects, adding to one shared set of counts as it goes. The
 * diagnostics markers are made from those counts, so they come after the levels. The root stays
 * inactive until the last step, and the cached materials and accepted paths stay in the builder
 * until the next clear.
 */
#include "tools/graybox/scene_builder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <vector>

#include "base/error.h"
#include "base/text/strings.h"
#include "engine/collision/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene.h"
#include "tools/graybox/diagnostics_markers.h"
#include "tools/graybox/first_dungeon_plan.h"
#include "tools/graybox/gameplay_assembly.h"
#include "tools/graybox/material_legend.h"
#include "tools/graybox/material_rules.h"
#include "tools/graybox/state_markers.h"
#include "tools/lit_shader.h"
#include "tools/probe/graybox_scene_planner.h"

namespace vuldo {
namespace {

namespace rules = VuldoGrayboxMaterialRules;
namespace dress = VuldoGrayboxGameplayAssembly;

bool Has(const std::vector<std::string>& kinds, std::string_view kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::string Text(const std::optional<std::string>& value) { return value.value_or(std::string()); }

// Only the colon and the two slashes are replaced: kind Door with id "a:1/2" is named Door_a_1_2.
// Ids that differ only in those characters get the same name, so the marker's Id is the one to
// search by.
std::string MakeName(const VuldoPrismSceneObjectMetadata& o) {
  std::string id = o.Id;
  for (char& c : id)
    if (c == ':' || c == '/' || c == '\\') c = '_';
  return o.Kind + "_" + id;
}

// At least two digits after any minus sign: Level_03_Graybox, Level_-03_Graybox, Level_123_Graybox.
std::string LevelRootName(std::int32_t level) {
  // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart and its
  // abs would overflow.
  std::string digits = std::to_string(std::abs(static_cast<std::int64_t>(level)));
  if (digits.size() < 2) digits = "0" + digits;
  return std::string("Level_") + (level < 0 ? "-" : "") + digits + "_Graybox";
}

// Buffers of one chunk that differ in material would share a name without the last parts. A
// missing or blank role falls back to the dominant structural kind, and a missing or blank key
// gives "NoMaterial"; chunk 2,-1 with role Wall and no key becomes
// GrayboxMesh_2_-1_Wall_NoMaterial.
std::string MakeMeshBufferName(const VuldoGrayboxMeshBufferMetadata& buffer) {
  const std::string role = buffer.MaterialRole && !IsBlank(*buffer.MaterialRole)
                               ? *buffer.MaterialRole
                               : VuldoGrayboxMaterialLegend::ResolveDominantStructuralKind(buffer);
  const std::string token = buffer.MaterialKey && !IsBlank(*buffer.MaterialKey)
                                ? rules::Hex8(rules::ComputeStableHash(*buffer.MaterialKey))
                                : std::string("NoMaterial");
  return "GrayboxMesh_" + std::to_string(buffer.ChunkX) + "_" + std::to_string(buffer.ChunkZ) + "_" + role +
         "_" + token;
}

// Doors and active enemies need a node of their own even when chunk meshes are on.
// CollectStandaloneCorners and BuildLevel must both use this test: if they disagreed, a box could
// be drawn twice or not at all.
bool NeedsStandaloneGeometry(const VuldoPrismSceneObjectMetadata& o) {
  return Has(o.ComponentKinds, "DoorInteraction") ||
         VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(o).IsPocActive;
}

bool NeedsGameplayMarker(const VuldoPrismSceneObjectMetadata& o) {
  return std::any_of(o.ComponentKinds.begin(), o.ComponentKinds.end(), [](const std::string& kind) {
    return kind == "DoorInteraction" || kind == "TraversalHazard" || kind == "EntitySpawnIntent" ||
           kind == "LevelTransition" || kind == "ItemSpawn" || kind == "PlayerSpawn";
  });
}

// The cell corners of the objects that stand as their own objects. The chunk meshes leave these out, so an
// enemy that walks away leaves no copy of its box behind.
using StandaloneCorners = std::set<std::array<double, 3>>;

// Matching is by exact position, not by id, so the corner must equal the first vertex of the
// object's run in the buffer once both are doubles.
StandaloneCorners CollectStandaloneCorners(const VuldoPrismSceneAdapterPlanMetadata& adapter) {
  StandaloneCorners corners;
  for (const VuldoPrismSceneObjectMetadata& o : adapter.SceneObjects)
    if (Has(o.ComponentKinds, "MeshIntent") && NeedsStandaloneGeometry(o))
      corners.insert({static_cast<double>(o.X), static_cast<double>(o.Y), static_cast<double>(o.Z)});
  return corners;
}

// Each object of a buffer owns eight vertices, the first at its corner, and whole runs of triangle indices
// over them; a run whose object stands alone is dropped.
std::shared_ptr<engine::Mesh> BuildPrismMesh(const VuldoGrayboxMeshBufferMetadata& buffer, bool collider_only,
                                             const StandaloneCorners& standalone) {
  std::vector<engine::Vec3> positions;
  positions.reserve(buffer.Vertices.size());
  // Positions are narrowed to float for the mesh, but the corner test below reads the original
  // doubles. All vertices are kept, including those of dropped objects, so the remaining indices
  // need no renumbering.
  for (const VuldoGrayboxVertexMetadata& v : buffer.Vertices)
    positions.emplace_back(static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z));
  const std::vector<std::int32_t>& source =
      collider_only ? buffer.ColliderTriangleIndices : buffer.TriangleIndices;
  std::vector<std::uint32_t> indices;
  indices.reserve(source.size());
  for (const std::int32_t index : source) {
    // Rounds down to the first vertex of the owning object: index 19 gives 19 / 8 * 8 = 16, the
    // corner of the third object, which owns vertices 16 to 23.
    const std::size_t corner = static_cast<std::size_t>(index) / 8 * 8;
    const VuldoGrayboxVertexMetadata& v = buffer.Vertices.at(corner);
    if (!standalone.contains({v.X, v.Y, v.Z})) indices.push_back(static_cast<std::uint32_t>(index));
  }
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetPositions(std::move(positions));
  mesh->SetSubmesh(0, engine::Topology::Triangles, std::move(indices));
  return mesh;
}

// The build's markers on the generated root, each from its engine-free maker.
namespace diag = VuldoGrayboxDiagnosticsMarkers;
namespace state = VuldoGrayboxStateMarkers;
using Counts = VuldoGrayboxReadinessCounts;

void AddReplacementCatalogValidationMarker(engine::Node& root, const VuldoGrayboxReplacementValidation& v,
                                           std::int32_t material_keys, bool merged) {
  AddGrayboxMarker(root, "VuldoGrayboxReplacementCatalogValidationMarker",
                   VuldoGrayboxReplacementBinding::MakeValidationMarker(v, material_keys, merged));
}
void AddPrismTextureExportBridgeMarker(engine::Node& root,
                                       const std::optional<PrismTextureExportBridgeLoad>& bridge,
                                       const VuldoReplacementCatalogValidationPlanMetadata& plan,
                                       const VuldoGrayboxExpectedCounts& expected) {
  AddGrayboxMarker(root, "VuldoGrayboxPrismTextureExportBridgeMarker",
                   VuldoPrismTextureExportBridge::MakeMarker(bridge, plan, expected));
}
void AddReplacementAudioMarker(engine::Node& root,
                               const std::vector<VuldoAudioReplacementPlanMetadata>& plans) {
  AddGrayboxMarker(root, "VuldoGrayboxReplacementAudioMarker",
                   VuldoGrayboxReplacementBinding::MakeAudioMarker(plans));
}
void AddPlayableGrayboxReadinessMarker(engine::Node& root, const Counts& c,
                                       const VuldoGrayboxReplacementTally& t) {
  AddGrayboxMarker(root, "VuldoGrayboxPlayableReadinessMarker", diag::MakePlayableReadiness(c, t));
}
void AddPlayableInteractionDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxInteractionDiagnosticsMarker", diag::MakeInteraction(c));
}
void AddPlayerInputDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxPlayerInputDiagnosticsMarker", diag::MakePlayerInput(c));
}
void AddCombatDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxCombatDiagnosticsMarker", diag::MakeCombat(c));
}
void AddEnemyBehaviorDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxEnemyBehaviorDiagnosticsMarker", diag::MakeEnemyBehavior(c));
}
void AddCombatMagicDesignDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxCombatMagicDesignDiagnosticsMarker", diag::MakeCombatMagicDesign(c));
}
void AddHudFeedbackDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxHudFeedbackDiagnosticsMarker", state::MakeHudFeedback(c));
}
void AddPlayerRespawnDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxPlayerRespawnDiagnosticsMarker", state::MakePlayerRespawn(c));
}
void AddCheckpointDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxCheckpointDiagnosticsMarker", state::MakeCheckpoint(c));
}
void AddGameplayStateDiagnosticsMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxGameplayStateDiagnosticsMarker", state::MakeGameplayState(c));
}
void AddPlayModeProofChecklistMarker(engine::Node& root, const Counts& c) {
  AddGrayboxMarker(root, "VuldoGrayboxPlayModeProofChecklistMarker", state::MakePlayModeProofChecklist(c));
}
void AddFirstDungeonActivationMarker(engine::Node& root, const Counts& c,
                                     const VuldoGrayboxExpectedCounts& expected) {
  AddGrayboxMarker(root, "VuldoGrayboxFirstDungeonActivationMarker",
                   VuldoFirstDungeonPlanner::MakeActivationMarker(c, expected));
}
void AddFirstDungeonRebuildPlanMarker(engine::Node& root, const Counts& c,
                                      const VuldoGrayboxExpectedCounts& expected) {
  AddGrayboxMarker(root, "VuldoGrayboxFirstDungeonRebuildPlanMarker",
                   VuldoFirstDungeonPlanner::MakeRebuildPlanMarker(c, expected));
}

}  // namespace

// One build: the steps of `BuildVuldoGraybox` over the builder's state.
struct VuldoGrayboxSceneBuilderBehaviour::Build {
  VuldoGrayboxSceneBuilderBehaviour& Builder;
  engine::Scene& Scene;
  VuldoGrayboxReadinessCounts& Counts;
  VuldoGrayboxAssembly Assembly;

  using ChunkParents = std::map<std::pair<std::int32_t, std::int32_t>, engine::Node*>;

  // Returns an empty map when the level has no chunk plan; callers then find no parent and fall
  // back to the level root.
  ChunkParents CreateChunkParents(engine::Node& level_root, const VuldoMeshChunkPlanMetadata* plan) {
    ChunkParents parents;
    if (plan == nullptr) return parents;
    for (const VuldoMeshChunkMetadata& chunk : plan->Chunks) {
      engine::Node& node = Scene.CreateNode(
          "Chunk_" + std::to_string(chunk.ChunkX) + "_" + std::to_string(chunk.ChunkZ), &level_root);
      parents[{chunk.ChunkX, chunk.ChunkZ}] = &node;
    }
    // A repeated chunk replaces the earlier entry while both objects stay; the entries are counted.
    Counts.ChunkParentCount += static_cast<std::int32_t>(parents.size());
    return parents;
  }

  // Makes one node for each buffer that has source objects, so a chunk split by material gets
  // several nodes under the same parent. Objects in the standalone set are cut from both the drawn
  // mesh and the collider.
  void CreateChunkMeshes(const VuldoGrayboxMeshBufferPlanMetadata& plan, const ChunkParents& parents,
                         engine::Node& level_root, const StandaloneCorners& standalone) {
    for (const VuldoGrayboxMeshBufferMetadata& buffer : plan.Buffers) {
      // AddChunkMeshReadinessCounts skips on the same condition; the two must change together or
      // the counts stop matching the nodes.
      if (buffer.SourceObjectCount == 0) continue;
      const auto parent = parents.find({buffer.ChunkX, buffer.ChunkZ});
      engine::Node& node = Scene.CreateNode(MakeMeshBufferName(buffer),
                                            parent != parents.end() ? parent->second : &level_root);
      auto& renderer = node.AddComponent<engine::Renderer>();
      renderer.SetMesh(BuildPrismMesh(buffer, false, standalone));
      const std::string role = buffer.MaterialRole
                                   ? *buffer.MaterialRole
                                   : VuldoGrayboxMaterialLegend::ResolveDominantStructuralKind(buffer);
      renderer.SetMaterial(Builder.materials_.ForChunkMesh(
          Builder.materials_.ResolveMaterial(buffer.MaterialKey, role, buffer.MaterialResolutionMode)));
      // This can hold because doors and active enemies, which get their own nodes, are not part of
      // this mesh.
      renderer.SetUnmoving(true);
      // The collider has its own index list, so it can cover other triangles than the drawn mesh.
      // The test looks at the list before standalone objects are cut, as the collider count does.
      if (!buffer.ColliderTriangleIndices.empty())
        node.AddComponent<engine::MeshCollider>().SetMesh(BuildPrismMesh(buffer, true, standalone));
      AddGrayboxMarker(node, "VuldoGrayboxObjectMarker",
                       VuldoGrayboxObjectMarkerData{
                           .Id = buffer.Key,
                           .Kind = "ChunkMesh",
                           .Source = "Level " + std::to_string(buffer.LevelIndex) + " chunk " +
                                     std::to_string(buffer.ChunkX) + "," + std::to_string(buffer.ChunkZ),
                           .ComponentKinds = "Transform,Mesh,Renderer,MeshCollider",
                           .MaterialKey = Text(buffer.MaterialKey),
                           .MaterialRole = Text(buffer.MaterialRole),
                           .MaterialResolutionMode = Text(buffer.MaterialResolutionMode)});
    }
  }

  // Reads the plan, not the created nodes, so the source object total is the planner's figure
  // before standalone objects are cut. Call it once for each plan whose meshes were made.
  void AddChunkMeshReadinessCounts(const VuldoGrayboxMeshBufferPlanMetadata& plan) {
    for (const VuldoGrayboxMeshBufferMetadata& buffer : plan.Buffers) {
      if (buffer.SourceObjectCount == 0) continue;
      ++Counts.ChunkMeshObjectCount;
      Counts.MeshSourceObjectCount += buffer.SourceObjectCount;
      if (!buffer.ColliderTriangleIndices.empty()) ++Counts.MeshColliderCount;
    }
  }

  // Objects with mesh intent go under the chunk that contains their corner, others under the level
  // root. With a chunk size of 16, X 35 and Z 4 look up chunk 2,0. The size must be the one the
  // chunk plan used, or the lookup lands on the wrong chunk or falls back to the level root.
  engine::Node& SelectParent(const VuldoPrismSceneObjectMetadata& o, engine::Node& level_root,
                             const ChunkParents& parents, std::int32_t chunk_size) {
    if (!Has(o.ComponentKinds, "MeshIntent")) return level_root;
    const auto found = parents.find(
        {VuldoMeshChunkPlanner::FloorDiv(o.X, chunk_size), VuldoMeshChunkPlanner::FloorDiv(o.Z, chunk_size)});
    return found != parents.end() ? *found->second : level_root;
  }

  // Makes one of three shapes: an empty node for a player start or marker, a scaled cube for an
  // ordinary object, or an unscaled node with a hidden slab for an active enemy. Position, marker
  // and gameplay components then go on whichever node stands for the object.
  void CreateSceneObject(const VuldoPrismSceneObjectMetadata& o, engine::Node& parent, bool marker_only) {
    const bool player_start = o.Kind == "PlayerSpawn";
    engine::Node* node = nullptr;
    if (player_start || marker_only) {
      node = &Scene.CreateNode(MakeName(o), &parent);
    } else {
      // An active enemy is drawn by its picture, a child standing at its own size in the world. Its node
      // stays unscaled so that the picture and the trigger are not scaled by the slab, which is kept as a
      // hidden child with its material.
      const bool active_enemy = VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(o).IsPocActive;
      if (active_enemy) node = &Scene.CreateNode(MakeName(o), &parent);
      engine::Node& slab =
          dress::CreateCube(Scene, active_enemy ? "Enemy Slab" : MakeName(o), active_enemy ? *node : parent,
                            Has(o.ComponentKinds, "ColliderIntent"));
      slab.SetLocalScale(
          {static_cast<float>(o.Width), static_cast<float>(o.Height), static_cast<float>(o.Depth)});
      auto* slab_renderer = slab.GetComponent<engine::Renderer>();
      slab_renderer->SetMaterial(Builder.materials_.ResolveMaterial(
          o.MaterialKey, o.MaterialRole ? *o.MaterialRole : o.Kind, o.MaterialResolutionMode));
      if (active_enemy)
        slab_renderer->SetEnabled(false);
      else
        node = &slab;
    }
    // X, Y and Z give the low corner and the node sits at the centre: X 4 with width 1 gives 4.5.
    // Dividing by 2.0 keeps that half. Chunk and level nodes are given no position of their own
    // here, so plan coordinates can be used as local ones.
    node->SetLocalPosition({static_cast<float>(o.X + o.Width / 2.0), static_cast<float>(o.Y + o.Height / 2.0),
                            static_cast<float>(o.Z + o.Depth / 2.0)});
    AddGrayboxMarker(*node, "VuldoGrayboxObjectMarker",
                     VuldoGrayboxObjectMarkerData{.Id = o.Id,
                                                  .Kind = o.Kind,
                                                  .Source = o.Source,
                                                  .ComponentKinds = Join(o.ComponentKinds, ","),
                                                  .MaterialKey = Text(o.MaterialKey),
                                                  .MaterialRole = Text(o.MaterialRole),
                                                  .MaterialResolutionMode = Text(o.MaterialResolutionMode)});
    if (player_start && Builder.Settings.CreatePlayablePawn) dress::AddPlayablePawn(Assembly, *node);
    dress::AddGameplayComponents(Assembly, o, *node);
    // The cue and the encounter get the start's local position together with its parent, so both
    // are placed in the same space; the position must be set before this point.
    if (player_start && Builder.Settings.CreatePlayablePawn) {
      dress::AddVisibleCheckpointCue(Assembly, parent, node->LocalPosition(), o.Id);
      dress::AddOpeningProofEncounter(Assembly, parent, node->LocalPosition(), o.Id);
    }
  }

  // Called once for each object that CreateSceneObject made, so objects left to the chunk meshes
  // are not counted.
  void AddSceneObjectReadinessCounts(const VuldoPrismSceneObjectMetadata& o, bool marker_only) {
    ++Counts.GeneratedSceneObjectCount;
    ++(marker_only ? Counts.MarkerOnlySceneObjectCount : Counts.StandaloneSceneObjectCount);
    if (Has(o.ComponentKinds, "DoorInteraction")) ++Counts.DoorInteractionCount;
    if (Has(o.ComponentKinds, "TraversalHazard")) ++Counts.TraversalHazardCount;
    if (Has(o.ComponentKinds, "ItemSpawn")) ++Counts.ItemSpawnCount;
    if (Has(o.ComponentKinds, "LevelTransition")) ++Counts.LevelTransitionCount;
    if (Has(o.ComponentKinds, "EntitySpawnIntent")) {
      const VuldoFirstDungeonEnemyPlan plan = VuldoFirstDungeonPlanner::ResolveFirstDungeonEnemyPlan(o);
      // Take three original rats and one original goblin with only two rats active: the original
      // counts become 4, 3 and 1, the active ones 2, with 2 rats and 0 goblins, the entity spawns
      // 2 and the dormant markers 2.
      if (plan.IsOriginalEnemy) {
        // Any original enemy that is not a Rat is counted as a goblin, so a third kind would need
        // its own branch here.
        const bool rat = plan.EnemyKind == "Rat";
        ++Counts.OriginalEnemyMarkerCount;
        ++(rat ? Counts.OriginalRatMarkerCount : Counts.OriginalGoblinMarkerCount);
        if (plan.IsPocActive) {
          ++Counts.EntitySpawnCount;
          ++Counts.PocActiveEnemyCount;
          ++(rat ? Counts.PocRatEnemyCount : Counts.PocGoblinEnemyCount);
        } else {
          ++Counts.DormantEnemyMarkerCount;
        }
      } else {
        ++Counts.FirstDungeonPropMarkerCount;
      }
    }
    // This goes by component kind while CreateSceneObject goes by the object's Kind; a player
    // start needs both for the pawn count to match the pawns created.
    if (Has(o.ComponentKinds, "PlayerSpawn")) {
      ++Counts.PlayerStartCount;
      if (Builder.Settings.CreatePlayablePawn) ++Counts.PlayablePawnCount;
    }
  }

  void BuildLevel(const VuldoGrayboxScenePlanMetadata& plan, engine::Node& root,
                  const VuldoPrismSceneAdapterPlanMetadata& adapter, const VuldoMeshChunkPlanMetadata* chunks,
                  const VuldoGrayboxMeshBufferPlanMetadata* buffers) {
    engine::Node& level_root = Scene.CreateNode(LevelRootName(plan.LevelIndex), &root);
    ++Counts.LevelRootCount;
    // Made even with chunk meshes off, since separate objects with mesh intent hang under them
    // too.
    const ChunkParents parents = CreateChunkParents(level_root, chunks);
    const VuldoGrayboxSettings& s = Builder.Settings;
    if (s.UseChunkMeshes && buffers != nullptr) {
      CreateChunkMeshes(*buffers, parents, level_root, CollectStandaloneCorners(adapter));
      AddChunkMeshReadinessCounts(*buffers);
    }
    for (const VuldoPrismSceneObjectMetadata& o : adapter.SceneObjects) {
      const bool mesh_intent = Has(o.ComponentKinds, "MeshIntent");
      // With chunk meshes off this stays false for every object. With them on, it is also false
      // for a door, an active enemy or an object without mesh intent. A hazard with mesh intent
      // gets an empty marker node, and a plain wall with mesh intent is skipped unless mesh intent
      // markers are asked for.
      bool marker_only = false;
      if (!s.UseChunkMeshes || !mesh_intent || NeedsStandaloneGeometry(o))
        marker_only = false;
      else if (s.CreateMeshIntentMarkers || NeedsGameplayMarker(o))
        marker_only = true;
      else
        continue;
      CreateSceneObject(o, SelectParent(o, level_root, parents, plan.ChunkSize), marker_only);
      AddSceneObjectReadinessCounts(o, marker_only);
    }
  }
};

VuldoGrayboxSceneBuilderBehaviour::VuldoGrayboxSceneBuilderBehaviour(VuldoGrayboxSettings settings,
                                                                     VuldoProbeRunStamp stamp)
    : Settings(std::move(settings)), stamp_(std::move(stamp)), materials_(shaders_, Settings) {
  VuldoDevLitShader::Register(shaders_);
}

VuldoGrayboxSceneBuilderBehaviour::~VuldoGrayboxSceneBuilderBehaviour() = default;

// Looked up by name each time, so no stored pointer can outlive the root that a rebuild destroys.
engine::Node* VuldoGrayboxSceneBuilderBehaviour::GeneratedRoot() const {
  return GetNode().FindChild(GeneratedRootName);
}

// Children are gathered before any is destroyed, because destroying one during the walk could
// break the sibling links it follows. Direct children whose names start with Level_ go as well,
// whoever made them, so that prefix is taken for this node.
void VuldoGrayboxSceneBuilderBehaviour::ClearGeneratedChildren() {
  std::vector<engine::Node*> children;
  for (engine::Node* child = GetNode().FirstChild(); child != nullptr; child = child->NextSibling())
    children.push_back(child);
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if ((*child)->Name() == GeneratedRootName || (*child)->Name().starts_with("Level_"))
      GetScene().Destroy(**child);
  materials_.ClearGeneratedMaterials();
  accepted_by_catalog_key_.clear();
}

void VuldoGrayboxSceneBuilderBehaviour::BuildVuldoGraybox() {
  // Checked before anything is cleared, so a blank directory leaves the earlier scene in place.
  RequireOperation(!IsBlank(Settings.VuldoDirectory),
                   "VuldoDirectory must point at a legal local Vuldo install.");
  // From here on the earlier scene is gone, so a failure in validation or the pipeline leaves no
  // generated root.
  ClearGeneratedChildren();
  VuldoGrayboxReplacementValidation validation =
      VuldoGrayboxReplacementBinding::ValidateReplacementCatalog(Settings);
  bridge_ = validation.Bridge;
  accepted_by_catalog_key_ = validation.AcceptedPathByCatalogKey;

  // Reset as a whole, otherwise a second build would add to the totals of the first.
  counts_ = {};
  counts_.PlayablePawnRequested = Settings.CreatePlayablePawn;
  counts_.UseChunkMeshes = Settings.UseChunkMeshes;
  counts_.CreateMaterialLegend = Settings.CreateMaterialLegend;

  // Local to this call, and the level indexes below point into it, so it must live until the
  // levels are built.
  const VuldoFoundationRuntimeResult runtime = VuldoFoundationPipeline::BuildRuntime(
      Settings.VuldoDirectory, validation.Plan.Catalog, Settings.MifName, Settings.ExecutableName, stamp_);
  // Set before the first material is resolved, since the cache looks up replacements by material
  // key.
  materials_.SetReplacementPaths(
      VuldoGrayboxReplacementBinding::BuildReplacementPathsByMaterialKey(runtime, accepted_by_catalog_key_));
  const auto material_keys = static_cast<std::int32_t>(materials_.ReplacementPaths().size());

  engine::Node& root = GetScene().CreateNode(std::string(GeneratedRootName), &GetNode());
  // Switched on only at the end, so the scene becomes active as a finished whole, not part by
  // part.
  root.SetActive(false);
  AddReplacementCatalogValidationMarker(root, validation, material_keys,
                                        Settings.MergeReplacementCatalogProfileWithInspectorEntries);
  AddPrismTextureExportBridgeMarker(root, bridge_, validation.Plan, Settings.ExpectedCounts);
  AddReplacementAudioMarker(root, runtime.AudioReplacementPlans);

  // Keeps the first plan when a level index occurs twice. The stored pointers refer to elements of
  // the runtime's lists.
  const auto first_by_level = [](const auto& plans) {
    std::map<std::int32_t, const typename std::decay_t<decltype(plans)>::value_type*> index;
    for (const auto& plan : plans) index.try_emplace(plan.LevelIndex, &plan);
    return index;
  };
  const auto adapters = first_by_level(runtime.PrismScenePlans);
  const auto chunks = first_by_level(runtime.MeshChunkPlans);
  const auto buffers = first_by_level(runtime.GrayboxMeshBufferPlans);
  const auto lookup = [](const auto& index, std::int32_t level) {
    const auto found = index.find(level);
    return found == index.end() ? nullptr : found->second;
  };

  Build build{*this, GetScene(), counts_, {GetScene(), materials_, Settings, counts_, bridge_}};
  for (const VuldoGrayboxScenePlanMetadata& plan : runtime.GrayboxScenePlans) {
    const VuldoPrismSceneAdapterPlanMetadata* adapter = lookup(adapters, plan.LevelIndex);
    // A level without an adapter plan gets no root and is not counted; missing chunks or buffers
    // are passed on as null.
    if (adapter == nullptr) continue;
    build.BuildLevel(plan, root, *adapter, lookup(chunks, plan.LevelIndex), lookup(buffers, plan.LevelIndex));
  }
  if (Settings.CreateMaterialLegend)
    counts_.MaterialLegendEntryCount =
        VuldoGrayboxMaterialLegend::CreateMaterialLegendObjects(GetScene(), materials_, root, runtime);
  // These two work on the whole root, so they run once after all levels, and before the
  // diagnostics markers so that any count they change is included.
  dress::EnsureFirstDungeonPocExitMarker(build.Assembly, root);
  dress::BindManualFallbackTargets(build.Assembly, root);

  const VuldoGrayboxReplacementTally tally{
      .EntryCount = static_cast<std::int32_t>(validation.Plan.Entries.size()),
      .AcceptedCount = static_cast<std::int32_t>(
          std::count_if(validation.Plan.Entries.begin(), validation.Plan.Entries.end(),
                        [](const auto& e) { return e.Status == "Accepted"; })),
      .RejectedCount = static_cast<std::int32_t>(
          std::count_if(validation.Plan.Entries.begin(), validation.Plan.Entries.end(),
                        [](const auto& e) { return e.Status == "Rejected"; })),
      .ProfileEntryCount = validation.Profile ? validation.Profile->EntryCount() : 0,
      .MaterialKeyCount = material_keys};
  AddPlayableGrayboxReadinessMarker(root, counts_, tally);
  AddPlayableInteractionDiagnosticsMarker(root, counts_);
  AddPlayerInputDiagnosticsMarker(root, counts_);
  AddCombatDiagnosticsMarker(root, counts_);
  AddEnemyBehaviorDiagnosticsMarker(root, counts_);
  AddCombatMagicDesignDiagnosticsMarker(root, counts_);
  AddHudFeedbackDiagnosticsMarker(root, counts_);
  AddPlayerRespawnDiagnosticsMarker(root, counts_);
  AddCheckpointDiagnosticsMarker(root, counts_);
  AddGameplayStateDiagnosticsMarker(root, counts_);
  AddPlayModeProofChecklistMarker(root, counts_);
  AddFirstDungeonActivationMarker(root, counts_, Settings.ExpectedCounts);
  AddFirstDungeonRebuildPlanMarker(root, counts_, Settings.ExpectedCounts);
  // Comes after the markers, so a count changed in here would not show in them.
  dress::AddPlayablePresentationRig(build.Assembly, root);
  root.SetActive(true);
}

}  // namespace vuldo
