// The map scene builder: the component that turns one normalized map package into the 3D scene of that map,
// and the driver of its resumable build.
//
// A build makes one root "GENERATED__<map id>" under the builder's node, with one child "LEVEL__<level id>"
// per built level holding that level's floors, walls, platforms, edges, ceilings and water, and beside the
// levels the doors, transitions, anchors, overlays and the map's environment. One engine unit is one cell:
// the centre of cell (X, Y) is at local x = X, z = Y of its level, and y is height.
//
// The build runs as a sequence of steps, each doing at most `workBatchSize` units (a surface, an anchor, all
// doors, ...), so that the map loader can spread it over frames while the old map stays playable. The loader
// keeps a template builder, copies its configuration into a fresh builder for each map, builds, commits and
// finally unloads it. A builder holds one map at a time: empty, building, built or failed; only an empty one
// accepts a build, and unloading returns any other state to empty. A failed build leaves its partial root in
// place until the owner unloads.
//
// The builder is a thin owner: the level geometry, the material resolver, the mesh helpers, the surface
// finishing (water, chasm walls, weather), the batched wilderness floors and the anchors are its own
// collaborators; doors, transitions, overlays and the terrain presenter are pieces installed beside it
// (build_hooks.h). Outside a development host the report's counts come from the package and every completed
// build passes. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/node.h"
#include "maps/model/package.h"
#include "scene/builder/build_context.h"
#include "scene/builder/build_hooks.h"
#include "scene/builder/generation_report.h"
#include "scene/builder/generator_options.h"
#include "scene/presentation/local_lights.h"
#include "scene/presentation/presentation_compiler.h"
#include "world/clock_projection_records.h"

namespace vuldo {

class MapSceneMeshes;
class MapSurfaceMaterials;
class MapSurfaceFinish;
class NormalizedMapPrismGenerator;

// One built anchor: its package fields and the scene object that shows it (a fixture or a marker box).
struct MapSceneAnchorRecord {
  std::string AnchorId;
  std::string Role;
  std::string Family;
  std::string SourceRecordId;
  bool FixtureEligible = false;
  engine::Handle<engine::Node> Marker;
};

using MapSceneBuildCompleted = std::function<void(const NormalizedMapGenerationReport&)>;

// A resumable build, stepped by its owner. Moving it keeps the build; a build whose builder was destroyed
// fails its next step.
class NormalizedMapBuild {
 public:
  NormalizedMapBuild();
  NormalizedMapBuild(NormalizedMapBuild&&) noexcept;
  NormalizedMapBuild& operator=(NormalizedMapBuild&&) noexcept;
  ~NormalizedMapBuild();

  // Works until `workBatchSize` units are done since the last pause, and returns true while more remains;
  // the step that finishes hands the report to the completion callback, once, and returns false. A failure
  // propagates and ends the build. Stepping a finished build returns false and does nothing.
  bool Step();
  bool Finished() const;

  struct State;

 private:
  friend class NormalizedMapPrismGenerator;
  explicit NormalizedMapBuild(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class NormalizedMapPrismGenerator : public engine::Component {
 public:
  static constexpr std::string_view RootPrefix = "GENERATED__";
  static constexpr std::string_view LevelPrefix = "LEVEL__";
  static constexpr std::string_view TopologyOverlayName = "GENERATED_TOPOLOGY_OVERLAY";
  static constexpr std::string_view CollisionOverlayName = "GENERATED_COLLISION_OVERLAY";
  static constexpr std::string_view AnchorsRootName = "GENERATED_RUNTIME_ANCHORS";

  NormalizedMapPrismGenerator();
  ~NormalizedMapPrismGenerator() override;

  // Configuration, copied by `CopyConfigurationFrom`.

  NormalizedMapPrismGeneratorOptions Options;
  // The package text of `Generate` and the parameterless `LoadAndValidatePackage`.
  std::optional<std::string> NormalizedPackage;
  // The compiler on this builder's node (a V02 compiler is also one), or none.
  engine::Handle<VuldoMapPresentationCompilerV01> PresentationCompiler;
  // Builds are always started explicitly; the copy and a new builder set it false.
  bool GenerateOnAwake = false;
  // A completed build then activates neither the map's environment nor its lights; the loader does at commit.
  bool DeferEnvironmentActivation = false;
  // Fails a build step when the player's data is not ready; the public boot guard unless replaced.
  std::function<void()> RequireSourceReady;

  // Pieces installed beside the driver.
  MapSceneBuildPieces Pieces;

  // State of the current build.

  engine::Node* GeneratedRoot() const { return generated_root_.Get(); }
  // The package of the current build, or the last one loaded.
  const std::shared_ptr<const VuldoNormalizedMapPackage>& LoadedPackage() const { return context_.Package; }
  // The report of the last completed build; none after an unload.
  const std::optional<NormalizedMapGenerationReport>& LastReport() const { return last_report_; }
  // Copies of the last report's values ("GeneratedResult" is its `Result` ...), kept across an unload until
  // the next build completes.
  const NormalizedMapGenerationReport& GeneratedReport() const { return generated_report_; }
  // The requested level id, empty when all levels were built.
  const std::string& GeneratedLevelId() const { return context_.RequestedLevelId; }
  std::int32_t GeneratedClassicOriginalResolvedRendererCount() const {
    return context_.GeneratedClassicOriginalResolvedRendererCount;
  }
  std::int32_t GeneratedClassicOriginalUnresolvedRendererCount() const {
    return context_.GeneratedClassicOriginalUnresolvedRendererCount;
  }
  std::int32_t GeneratedSourceLocalLightCount() const { return generated_source_local_light_count_; }
  bool UsesBatchedWildernessFloors() const { return context_.UsesBatchedWildernessFloors; }
  engine::MeshCollider* BatchedWildernessFloorCollider() const {
    return context_.BatchedFloors.Collider.Get();
  }
  // In the order of `AllAnchors`.
  const std::vector<MapSceneAnchorRecord>& Anchors() const { return anchors_; }
  std::int32_t AnchorCount() const { return static_cast<std::int32_t>(anchors_.size()); }
  // The first anchor of that role (case-sensitive), or -1.
  std::int32_t IndexOfAnchorRole(std::string_view role) const;
  VuldoClassicLocalLightRuntimeV01* LocalLightRuntime() const { return local_light_runtime_.Get(); }
  bool TopologyVisible = false;
  bool CollisionVisible = false;
  // Edges and collision descriptors of the built levels, counted at the end of a build.
  std::int32_t TopologyEdgeCount() const { return topology_edge_count_; }
  std::int32_t CollisionDescriptorCount() const { return collision_descriptor_count_; }

  // The collaborators and what they share.
  MapSceneBuildContext& Context() { return context_; }
  const MapSceneBuildContext& Context() const { return context_; }
  MapSceneMeshes& Meshes() { return *meshes_; }
  MapSurfaceMaterials& Materials() { return *materials_; }
  MapSurfaceFinish& Finish() { return *finish_; }

  // Operations.

  // Reads `NormalizedPackage`: invalid operation "NORMALIZED_PACKAGE_TEXT_RESOURCE_REQUIRED" without one.
  std::shared_ptr<const VuldoNormalizedMapPackage> LoadAndValidatePackage();
  // Parses and validates, then keeps the package as `LoadedPackage`; a refused package changes nothing.
  // "Normalized map package JSON is required." for blank text.
  std::shared_ptr<const VuldoNormalizedMapPackage> LoadAndValidatePackage(std::string_view package_json);
  // The structural rules, first failure first: null, schema, coordinate contract, no levels or cells,
  // duplicate cell ids, a door without endpoints.
  static void ValidatePackage(const VuldoNormalizedMapPackage* package);

  // Copies the options by reference and gives this node a compiler of its own, of the source's kind, with
  // the source's profile, catalog and family; clears `GenerateOnAwake` and `DeferEnvironmentActivation`.
  void CopyConfigurationFrom(const NormalizedMapPrismGenerator* source);

  // Synchronous builds of every level, or of the requested one.
  NormalizedMapGenerationReport Generate();
  NormalizedMapGenerationReport GenerateFromJson(std::string_view package_json);
  NormalizedMapGenerationReport GeneratePackage(std::shared_ptr<const VuldoNormalizedMapPackage> package,
                                                std::string_view package_json,
                                                const std::optional<std::string>& requested_level_id = {});

  // Resumable builds. The identity is the SHA-256 of `package_json`, or a digest the caller has verified.
  // The identity errors ("NORMALIZED_PACKAGE_SHA256_MISMATCH", "NORMALIZED_PACKAGE_JSON_OR_VERIFIED_SHA256_
  // REQUIRED") are raised here; every other failure comes from a step.
  NormalizedMapBuild GeneratePackageIncrementally(std::shared_ptr<const VuldoNormalizedMapPackage> package,
                                                  std::string_view package_json,
                                                  const std::optional<std::string>& requested_level_id,
                                                  std::int32_t work_batch_size,
                                                  MapSceneBuildCompleted on_completed);
  NormalizedMapBuild GenerateVerifiedPackageIncrementally(
      std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view verified_package_sha256,
      const std::optional<std::string>& requested_level_id, std::int32_t work_batch_size,
      MapSceneBuildCompleted on_completed);

  // Destroys the current build, partial or whole, and forgets its state; always succeeds.
  void UnloadGeneratedMap();
  // Returns a built map to its first look: doors closed, markers hidden, fixtures shown, animations
  // restarted, overlays hidden.
  void ResetGeneratedState();
  void ApplyOverlays();
  // Flip a flag and show the overlays by it; where no overlay was built only the flag changes.
  void ToggleTopology() {
    TopologyVisible = !TopologyVisible;
    ApplyOverlays();
  }
  void ToggleCollision() {
    CollisionVisible = !CollisionVisible;
    ApplyOverlays();
  }

  // "PRODUCTION_MAP_ENVIRONMENT_COMPILER_V02_REQUIRED" without a V02 compiler.
  void ActivateMapEnvironment(const std::optional<VuldoWorldClockProjectionV02>& projection = std::nullopt);
  // Does nothing without a V02 compiler.
  void ApplyWorldClockPresentation(const VuldoWorldClockProjectionV02& projection);
  void DeactivateMapEnvironment();

  // The anchors of the requested level, or of all levels: player starts, monster spawns, NPCs, items, loot,
  // quest and trigger anchors, in package order within each list.
  static std::vector<const VuldoNormalizedAnchor*> AllAnchors(
      const VuldoNormalizedMapPackage& package, const std::optional<std::string>& requested_level_id);
  // The stable ids that a build of that level set makes, in build order, ending with the collision overlay.
  static std::vector<std::string> AllStableIds(const VuldoNormalizedMapPackage& package,
                                               const std::optional<std::string>& requested_level_id,
                                               bool include_physical_ceilings);

 protected:
  void OnCreated() override;
  void OnDestroyed() override;

 private:
  friend class NormalizedMapBuild;
  friend class MapSceneAnchors;

  bool RunBuildStep(NormalizedMapBuild::State& state);
  void BeginBuild(NormalizedMapBuild::State& state);
  void AttachLiquidRuntimes(NormalizedMapBuild::State& state, engine::Node& root);
  // The topology edges and collisions of the built levels, for the report.
  void CountBuiltTopology(const NormalizedMapBuild::State& state);
  void FinishBuild(NormalizedMapBuild::State& state, engine::Node& root);
  NormalizedMapGenerationReport ComputeReport(const NormalizedMapBuild::State& state,
                                              engine::Node& root) const;
  NormalizedMapBuild StartBuild(std::shared_ptr<const VuldoNormalizedMapPackage> package,
                                std::string identity, const std::optional<std::string>& requested_level_id,
                                std::int32_t work_batch_size, MapSceneBuildCompleted on_completed);
  void ReleaseCaches();

  MapSceneBuildContext context_;
  // Goes up with every build and unload, so that an abandoned build cannot step on.
  std::uint64_t build_serial_ = 0;
  std::unique_ptr<MapSurfaceMaterials> materials_;
  std::unique_ptr<MapSceneMeshes> meshes_;
  std::unique_ptr<MapSurfaceFinish> finish_;
  engine::Handle<engine::Node> generated_root_;
  std::optional<NormalizedMapGenerationReport> last_report_;
  NormalizedMapGenerationReport generated_report_;
  std::vector<MapSceneAnchorRecord> anchors_;
  engine::Handle<VuldoClassicLocalLightRuntimeV01> local_light_runtime_;
  std::int32_t generated_source_local_light_count_ = 0;
  std::int32_t topology_edge_count_ = 0;
  std::int32_t collision_descriptor_count_ = 0;
};

}  // namespace vuldo
