/*
 * Turns a map package into a node tree through a phase machine that can pause. A build object
 * carries the progress, and its Step hands control back to the generator, which works until a
 * batch of units is spent. The blocking entry points drive the same machine to its end. The
 * context shared with the material, mesh and finish helpers points into the package, which
 * therefore has to outlive the build. One generator owns at most one generated root, so a map is
 * unloaded before the next build begins.
 */
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"

#include <algorithm>
#include <chrono>
#include <climits>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "content/runtime/direct_source_runtime.h"
#include "content/service/boot_guard.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "maps/model/canonical_json.h"
#include "maps/model/package_index.h"
#include "scene/builder/build_state.h"
#include "scene/builder/level_geometry.h"
#include "scene/builder/scene_anchors.h"
#include "scene/builder/scene_meshes.h"
#include "scene/builder/surface_finish.h"
#include "scene/builder/surface_materials.h"
#include "scene/presentation/animated_surface.h"
#include "scene/presentation/fixture_billboards.h"
#include "scene/presentation/presentation_compiler_v02.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

constexpr std::string_view kLavaAnimationFamily = "VULDO_ANIMATION_LAVAANI_RCI";

// A missing value and a blank text both count as nothing.
bool NotBlank(const std::optional<std::string>& text) { return text.has_value() && !IsBlank(*text); }

// The identity of a build from its package text and a digest the caller verified.
std::string ResolveBuildIdentity(std::string_view package_json, std::string_view precomputed) {
  // When the text is present its own digest is the identity; a digest passed along with it is only
  // compared and can never replace it.
  if (!IsBlank(package_json)) {
    std::string digest = Sha256HexLower(package_json);
    if (precomputed.empty()) return digest;
    RequireOperation(IsLowerHexSha256(precomputed) && precomputed == digest,
                     "NORMALIZED_PACKAGE_SHA256_MISMATCH");
    return digest;
  }
  // Without the text nothing can be recomputed, so only the form of the digest is checked here and
  // its truth rests on the caller.
  RequireOperation(IsLowerHexSha256(precomputed), "NORMALIZED_PACKAGE_JSON_OR_VERIFIED_SHA256_REQUIRED");
  return std::string(precomputed);
}

// A running total over live meshes, not the figure of one build: BeginBuild takes a reading and
// FinishBuild subtracts it from a later one.
std::int64_t MeshBytes() { return static_cast<std::int64_t>(engine::LiveMeshes().Bytes); }

// The bytes of a subtree's nodes, as the scene's statistics count them, without walking the rest of the
// scene (the old map is still live while the new one is built).
std::int64_t SubtreeNodeBytes(const engine::Node& top) {
  std::int64_t bytes = 0;
  // An explicit stack instead of recursion, so a deep tree does not use up the call stack.
  std::vector<const engine::Node*> pending{&top};
  while (!pending.empty()) {
    const engine::Node* node = pending.back();
    pending.pop_back();
    // Counts the node and its component pointer slots, not the component objects behind them.
    bytes += static_cast<std::int64_t>(sizeof(engine::Node) + node->Components().size() *
                                                                  sizeof(std::unique_ptr<engine::Component>));
    // An empty string's capacity is the buffer inside the string object, which sizeof has already
    // counted. Only a larger capacity means a heap block: where the inline capacity is 15, a name
    // with capacity 30 adds 31 bytes with its terminator, and a name of 10 characters adds none.
    if (node->Name().capacity() > std::string().capacity())
      bytes += static_cast<std::int64_t>(node->Name().capacity() + 1);
    for (const engine::Node* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
      pending.push_back(child);
  }
  return bytes;
}

}  // namespace

// These members are defined here because State is complete here, and a unique_ptr needs the full
// type to delete it.
NormalizedMapBuild::NormalizedMapBuild() = default;
NormalizedMapBuild::NormalizedMapBuild(std::unique_ptr<State> state) : state_(std::move(state)) {}
NormalizedMapBuild::NormalizedMapBuild(NormalizedMapBuild&&) noexcept = default;
NormalizedMapBuild& NormalizedMapBuild::operator=(NormalizedMapBuild&&) noexcept = default;
NormalizedMapBuild::~NormalizedMapBuild() = default;

bool NormalizedMapBuild::Finished() const {
  // A default-constructed or moved-from build has no state and counts as finished, so Step on it
  // returns false.
  return state_ == nullptr || state_->Current == State::Phase::Done;
}

// Each helper is constructed from those before it. C++ initialises members in declaration order,
// so context_, materials_, meshes_ and finish_ must be declared in that order.
NormalizedMapPrismGenerator::NormalizedMapPrismGenerator()
    : materials_(std::make_unique<MapSurfaceMaterials>(context_)),
      meshes_(std::make_unique<MapSceneMeshes>(context_, *materials_)),
      finish_(std::make_unique<MapSurfaceFinish>(context_, *materials_, *meshes_)) {
  // A replaceable hook that CopyConfigurationFrom passes on; it is tested before each call, so an
  // empty function means no check.
  RequireSourceReady = [] { VuldoPublicRuntimeBootGuardV01::RequireReady(); };
  Pieces = MakeStandardMapScenePieces(*this);
}

NormalizedMapPrismGenerator::~NormalizedMapPrismGenerator() = default;

void NormalizedMapPrismGenerator::OnCreated() {
  // Without an active runtime the component only disables itself and does not run the readiness
  // check.
  if (!VuldoDirectSourceRuntimeV01::Active()) {
    SetEnabled(false);
    return;
  }
  if (RequireSourceReady) RequireSourceReady();
  GenerateOnAwake = false;
}

void NormalizedMapPrismGenerator::OnDestroyed() {
  ReleaseCaches();
  context_.TerrainFloorMaterials.clear();
  if (Pieces.Terrain != nullptr) Pieces.Terrain->ClearTerrainMutationIndexes();
}

void NormalizedMapPrismGenerator::ReleaseCaches() {
  meshes_->ReleaseTableMeshes();
  meshes_->ReleaseWallRenderMeshes();
  materials_->ReleaseExplicitTwoSidedMaterialVariants();
}

// Gives the first match when several anchors share a role, and -1 when none has it.
std::int32_t NormalizedMapPrismGenerator::IndexOfAnchorRole(std::string_view role) const {
  for (std::size_t i = 0; i < anchors_.size(); ++i)
    if (anchors_[i].Role == role) return static_cast<std::int32_t>(i);
  return -1;
}

// Runs on load and again in BeginBuild, because a build can be started with a package that did not
// come through LoadAndValidatePackage. The first failed check throws, so a single door with a
// blank endpoint rejects the whole package.
void NormalizedMapPrismGenerator::ValidatePackage(const VuldoNormalizedMapPackage* package) {
  Require(package != nullptr, ErrorKind::ArgumentNull, "package");
  RequireOperation(package->Identity.SchemaId == kNormalizedMapPackageSchemaId,
                   "Normalized map schema mismatch.");
  const VuldoNormalizedCoordinateSystem& coordinates = package->CoordinateSystem;
  VuldoCoordinateBridgeV01::ValidatePackageCoordinateContract(
      coordinates.VuldoUnitsPerCell, coordinates.Origin, coordinates.XAxis, coordinates.YAxis);
  RequireOperation(!package->Levels.empty() && !package->CellRegistry().empty(),
                   "Normalized map package has no levels or cells.");
  RequireOperation(package->Index().CellIdsUnique(), "Normalized map package contains duplicate cell IDs.");
  for (const VuldoNormalizedDoor& door : package->DoorDescriptors)
    RequireOperation(!IsBlank(door.EndpointA) && !IsBlank(door.EndpointB),
                     "Normalized map package contains a door without endpoints.");
}

std::shared_ptr<const VuldoNormalizedMapPackage> NormalizedMapPrismGenerator::LoadAndValidatePackage() {
  RequireOperation(NormalizedPackage.has_value(), "NORMALIZED_PACKAGE_TEXT_RESOURCE_REQUIRED");
  return LoadAndValidatePackage(*NormalizedPackage);
}

std::shared_ptr<const VuldoNormalizedMapPackage> NormalizedMapPrismGenerator::LoadAndValidatePackage(
    std::string_view package_json) {
  RequireOperation(!IsBlank(package_json), "Normalized map package JSON is required.");
  auto package = std::make_shared<const VuldoNormalizedMapPackage>(
      VuldoNormalizedMapImporterV02::ReadPackage(package_json));
  ValidatePackage(package.get());
  context_.Package = package;
  return package;
}

// Copies settings only: the generated root, the anchors and the reports of the source stay with
// the source.
void NormalizedMapPrismGenerator::CopyConfigurationFrom(const NormalizedMapPrismGenerator* source) {
  Require(source != nullptr, ErrorKind::ArgumentNull, "source");
  Options = source->Options;
  RequireSourceReady = source->RequireSourceReady;
  VuldoMapPresentationCompilerV01* compiler = source->PresentationCompiler.Get();
  // The V02 compiler is also a V01, so it has to be tested first; the other way round, every V02
  // would match the V01 branch and lose its map family. Either branch adds a new component to this
  // generator's node instead of sharing the source's compiler.
  if (auto* v02 = dynamic_cast<VuldoMapPresentationCompilerV02*>(compiler)) {
    auto& copy = GetNode().AddComponent<VuldoMapPresentationCompilerV02>(v02->Shaders(), v02->AssetSession());
    copy.Profile = v02->Profile;
    copy.AssetCatalog = v02->AssetCatalog;
    copy.MapFamilyId = v02->MapFamilyId;
    PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(copy);
  } else if (compiler != nullptr) {
    auto& copy = GetNode().AddComponent<VuldoMapPresentationCompilerV01>(compiler->AssetSession());
    copy.Profile = compiler->Profile;
    copy.AssetCatalog = compiler->AssetCatalog;
    PresentationCompiler = engine::Handle<VuldoMapPresentationCompilerV01>(copy);
  } else {
    PresentationCompiler = nullptr;
  }
  // Both flags are reset, not taken from the source.
  GenerateOnAwake = false;
  DeferEnvironmentActivation = false;
}

NormalizedMapGenerationReport NormalizedMapPrismGenerator::Generate() {
  const std::shared_ptr<const VuldoNormalizedMapPackage> package = LoadAndValidatePackage();
  // Dereferencing NormalizedPackage relies on LoadAndValidatePackage having thrown when it is
  // absent.
  return GeneratePackage(package, *NormalizedPackage);
}

NormalizedMapGenerationReport NormalizedMapPrismGenerator::GenerateFromJson(std::string_view package_json) {
  const std::shared_ptr<const VuldoNormalizedMapPackage> package = LoadAndValidatePackage(package_json);
  return GeneratePackage(package, package_json);
}

NormalizedMapGenerationReport NormalizedMapPrismGenerator::GeneratePackage(
    std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view package_json,
    const std::optional<std::string>& requested_level_id) {
  std::optional<NormalizedMapGenerationReport> delivered;
  // The callback writes to a local by reference, which holds because the build is run to its end
  // before this function returns. The largest batch size makes pauses practically disappear.
  NormalizedMapBuild build = GeneratePackageIncrementally(
      std::move(package), package_json, requested_level_id, INT32_MAX,
      [&delivered](const NormalizedMapGenerationReport& report) { delivered = report; });
  while (build.Step()) {
  }
  RequireOperation(delivered.has_value(), "INCREMENTAL_MAP_GENERATION_DID_NOT_COMPLETE");
  return *delivered;
}

// The identity is resolved during this call, so a digest error surfaces here, while the package,
// batch size and callback are checked only at the first Step.
NormalizedMapBuild NormalizedMapPrismGenerator::GeneratePackageIncrementally(
    std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view package_json,
    const std::optional<std::string>& requested_level_id, std::int32_t work_batch_size,
    MapSceneBuildCompleted on_completed) {
  return StartBuild(std::move(package), ResolveBuildIdentity(package_json, {}), requested_level_id,
                    work_batch_size, std::move(on_completed));
}

NormalizedMapBuild NormalizedMapPrismGenerator::GenerateVerifiedPackageIncrementally(
    std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string_view verified_package_sha256,
    const std::optional<std::string>& requested_level_id, std::int32_t work_batch_size,
    MapSceneBuildCompleted on_completed) {
  return StartBuild(std::move(package), ResolveBuildIdentity({}, verified_package_sha256), requested_level_id,
                    work_batch_size, std::move(on_completed));
}

// Only records the request; the scene is untouched until the first Step reaches BeginBuild.
NormalizedMapBuild NormalizedMapPrismGenerator::StartBuild(
    std::shared_ptr<const VuldoNormalizedMapPackage> package, std::string identity,
    const std::optional<std::string>& requested_level_id, std::int32_t work_batch_size,
    MapSceneBuildCompleted on_completed) {
  auto state = std::make_unique<NormalizedMapBuild::State>();
  state->Generator = engine::Handle<NormalizedMapPrismGenerator>(*this);
  // The new serial abandons any earlier unfinished build of this generator: its next Step finds a
  // different number and throws.
  state->BuildSerial = ++build_serial_;
  state->Package = std::move(package);
  state->Identity = std::move(identity);
  // A blank level id is treated like a missing one and selects every level.
  if (requested_level_id.has_value() && !IsBlank(*requested_level_id))
    state->RequestedLevelId = requested_level_id;
  state->WorkBatchSize = work_batch_size;
  state->OnCompleted = std::move(on_completed);
  return NormalizedMapBuild(std::move(state));
}

// True means that work remains. An error ends the build, and a later call then returns false.
bool NormalizedMapBuild::Step() {
  if (Finished()) return false;
  State& s = *state_;
  NormalizedMapPrismGenerator* generator = s.Generator.Get();
  // Fails when the generator is gone, has started another build or has unloaded its map. The check
  // stands outside the try block, so an abandoned build is not marked done and throws again on
  // every further Step.
  RequireOperation(generator != nullptr && generator->build_serial_ == s.BuildSerial,
                   "MAP_SCENE_BUILD_ABANDONED");
  try {
    return generator->RunBuildStep(s);
  } catch (...) {
    // A failed phase cannot be resumed halfway. A root that was already created stays with the
    // generator and makes BeginBuild refuse until UnloadGeneratedMap is called.
    s.Current = State::Phase::Done;
    throw;
  }
}

bool NormalizedMapPrismGenerator::RunBuildStep(NormalizedMapBuild::State& s) {
  using Phase = NormalizedMapBuild::State::Phase;
  // True when the unit just done fills the batch: the step pauses there. Beginning the build, beginning a
  // level and counting the built topology each take about as long as a wilderness window's batch of ordinary
  // units, and count as much.
  constexpr std::int32_t LongUnit = 16;
  const auto counted = [&s](std::int32_t units = 1) {
    // Adds no more than the room left in the batch, which also keeps the sum from overflowing at
    // INT32_MAX. With a batch of 10 and 4 units done, a long unit adds 6, fills the batch and
    // pauses with the count back at 0; with a batch of 40 it adds all 16, and work goes on at 20.
    if ((s.Units += std::min(units, s.WorkBatchSize - s.Units)) < s.WorkBatchSize) return false;
    s.Units = 0;
    return true;
  };
  engine::Node* root = generated_root_.Get();
  while (true) {
    switch (s.Current) {
      case Phase::Start:
        BeginBuild(s);
        // The pointer read before the loop is null on the first step, since BeginBuild creates the
        // root, so it is read again.
        root = generated_root_.Get();
        s.Current = Phase::Levels;
        if (counted(LongUnit)) return true;
        break;
      case Phase::Levels:
        // No sequence means that no level is under way. One pass creates the level's node and its
        // sequence, later passes advance it, and the pass that finds it exhausted drops it and
        // moves to the next level.
        if (s.Sequence == nullptr) {
          if (s.LevelIndex >= s.Levels.size()) {
            s.Current = Phase::Liquids;
            break;
          }
          const VuldoNormalizedLevel& level = *s.Levels[s.LevelIndex];
          engine::Node& level_object = GetScene().CreateNode(std::string(LevelPrefix) + level.LevelId, root);
          s.Sequence = s.Geometry->BuildLevelIncrementally(*s.Package, level, level_object);
          if (counted(LongUnit)) return true;
          break;
        }
        if (s.Sequence->Next()) {
          if (counted()) return true;
        } else {
          s.Sequence.reset();
          ++s.LevelIndex;
        }
        break;
      case Phase::Liquids:
        AttachLiquidRuntimes(s, *root);
        s.Current = Phase::Doors;
        break;
      case Phase::Doors:
        // The next phase is set before the work, so that a pause right after it resumes there and
        // does not build the doors twice. The phases below that can pause after a single piece of
        // work do the same.
        s.Current = Phase::Transitions;
        if (Pieces.Doors != nullptr) {
          Pieces.Doors->BuildDoors(*s.Package, *root, context_.RequestedLevelId);
          if (counted()) return true;
        }
        break;
      case Phase::Transitions:
        s.Current = Phase::Anchors;
        if (Pieces.Transitions != nullptr) {
          Pieces.Transitions->BuildTransitions(*s.Package, *root, context_.RequestedLevelId);
          if (counted()) return true;
        }
        break;
      case Phase::Anchors:
        // Uses the same slot as the levels, which is empty on entry because the last level reset
        // it. It must be empty again on leaving.
        if (s.Sequence == nullptr)
          s.Sequence =
              s.AnchorBuilder->BuildAnchorsIncrementally(*this, *s.Package, *root, s.RequestedLevelId);
        if (s.Sequence->Next()) {
          if (counted()) return true;
        } else {
          s.Sequence.reset();
          s.Current = Phase::Billboards;
        }
        break;
      case Phase::Billboards:
        s.Current = Phase::Overlays;
        // Follows the anchors because their markers can carry billboard components.
        VuldoFixtureBillboardBatchRuntime::ConfigureForRoot(*root);
        if (counted()) return true;
        break;
      case Phase::Overlays:
        // OverlayStep gives each overlay a unit of its own: 0 builds topology, 1 builds collision,
        // and at 2 the phase ends. Outside a development host neither is built.
        if (!Options.DevelopmentHost || Pieces.Overlays == nullptr || s.OverlayStep >= 2) {
          s.Current = Phase::Counts;
          break;
        }
        if (s.OverlayStep++ == 0)
          Pieces.Overlays->BuildTopologyOverlay(*s.Package, *root, context_.RequestedLevelId);
        else
          Pieces.Overlays->BuildCollisionOverlay(*s.Package, *root, context_.RequestedLevelId);
        if (counted()) return true;
        break;
      case Phase::Counts:
        CountBuiltTopology(s);
        s.Current = Phase::Finish;
        if (counted(LongUnit)) return true;
        break;
      case Phase::Finish:
        // The completion callback runs inside this call, while the phase is still Finish, so
        // Finished() is false during it.
        FinishBuild(s, *root);
        s.Current = Phase::Done;
        return false;
      case Phase::Done:
        return false;
    }
  }
}

void NormalizedMapPrismGenerator::BeginBuild(NormalizedMapBuild::State& s) {
  if (RequireSourceReady) RequireSourceReady();
  RequireInRange(s.WorkBatchSize >= 1, "workBatchSize");
  Require(static_cast<bool>(s.OnCompleted), ErrorKind::ArgumentNull, "onCompleted");
  // Refuses before anything in the context is changed, so the map already in place keeps its
  // state.
  RequireOperation(generated_root_.Get() == nullptr,
                   "Map generator already owns an active generated map. Unload it before reuse.");
  ValidatePackage(s.Package.get());
  const VuldoNormalizedMapPackage& package = *s.Package;
  context_.TerrainFloorMaterials.clear();
  if (Pieces.Terrain != nullptr) Pieces.Terrain->ClearTerrainMutationIndexes();

  // These pointers lead into the package, which the build state keeps alive through its shared
  // pointer.
  for (const VuldoNormalizedLevel& level : package.Levels)
    if (!s.RequestedLevelId.has_value() || level.LevelId == *s.RequestedLevelId) s.Levels.push_back(&level);
  RequireOperation(!s.Levels.empty(), "Requested production map level does not exist: {}",
                   s.RequestedLevelId.value_or(""));

  context_.Options = Options;
  context_.Package = s.Package;
  context_.SurfaceBindingById.clear();
  // A repeated binding id is an error; a plain emplace would silently keep the first binding and
  // ignore the second.
  for (const VuldoNormalizedSurfaceBinding& binding : package.SurfaceBindings)
    Require(context_.SurfaceBindingById.emplace(binding.SurfaceBindingId, &binding).second,
            ErrorKind::Argument, "MAP_SCENE_DUPLICATE_SURFACE_BINDING:{}", binding.SurfaceBindingId);
  // From here on an empty id stands for all levels, as CountBuiltTopology and FinishBuild read it.
  context_.RequestedLevelId = s.RequestedLevelId.value_or("");

  context_.Compiler = PresentationCompiler.Get();
  context_.CompilerV02 = dynamic_cast<VuldoMapPresentationCompilerV02*>(context_.Compiler);
  context_.Profile = nullptr;
  // Ceilings are on unless a V02 compiler says otherwise, and it is asked only after BeginCompile
  // has given it the package.
  context_.PhysicalCeilings = true;
  if (context_.CompilerV02 != nullptr) {
    context_.CompilerV02->BeginCompile(package);
    context_.PhysicalCeilings = context_.CompilerV02->ShouldGeneratePhysicalCeilings();
  } else if (context_.Compiler != nullptr) {
    context_.Compiler->BeginCompile();
  }
  // Checked once here; the pieces read the checked profile for the rest of the build.
  if (context_.Compiler != nullptr) context_.Profile = &context_.Compiler->RequiredProfile();
  context_.GeneratedClassicOriginalResolvedRendererCount = 0;
  context_.GeneratedClassicOriginalUnresolvedRendererCount = 0;
  context_.UsesBatchedWildernessFloors = false;
  context_.BatchedFloors = {};

  // Starts after validation and the compiler's preparation, which the reported time therefore
  // leaves out. It is wall-clock time, so pauses between steps are included.
  s.Started = std::chrono::steady_clock::now();
  s.MeshBytesAtStart = MeshBytes();
  engine::Node& root = GetScene().CreateNode(std::string(RootPrefix) + package.Identity.MapId, &GetNode());
  // Once this handle is set, the generator counts as owning a map, even if a later phase fails.
  generated_root_ = engine::Handle<engine::Node>(root);
  s.Geometry = std::make_unique<MapLevelGeometry>(context_, *materials_, *meshes_, *finish_, Pieces);
  s.AnchorBuilder = std::make_unique<MapSceneAnchors>(context_, *meshes_);
}

void NormalizedMapPrismGenerator::AttachLiquidRuntimes(NormalizedMapBuild::State& s, engine::Node& root) {
  VuldoMapPresentationCompilerV01* compiler = context_.Compiler;
  if (compiler == nullptr) return;
  const VuldoNormalizedMapPackage& package = *s.Package;
  bool raised = false, chasm = false, water = false, lava = false;
  // Walls and floors of levels that are not built are ignored, so they cannot bring in an
  // animation.
  for (const VuldoNormalizedSurfaceDescriptor& wall : package.WallDescriptors)
    raised = raised || (context_.IsBuiltLevel(wall.LevelId) && wall.Kind == "Raised");
  for (const VuldoNormalizedSurfaceDescriptor& floor : package.FloorDescriptors) {
    if (!context_.IsBuiltLevel(floor.LevelId)) continue;
    chasm = chasm || floor.Kind == "DryChasm" || floor.Kind == "WetChasm" || floor.Kind == "LavaChasm";
    water = water || NotBlank(floor.LiquidFamilyId);
    lava = lava || floor.SurfaceAnimationFamilyId == kLavaAnimationFamily;
  }
  // Raised walls or chasms decide whether anything is attached at all; liquid floors alone do not.
  // With a raised wall and no liquid, only the traversal is attached.
  if (!raised && !chasm) return;
  if (water) compiler->AttachWetAnimation(root);
  if (lava) compiler->AttachLavaAnimation(root);
  compiler->AttachWetTraversal(root, package, context_.RequestedLevelId);
}

void NormalizedMapPrismGenerator::CountBuiltTopology(const NormalizedMapBuild::State& s) {
  const VuldoNormalizedMapPackage& package = *s.Package;
  // The empty id is turned into a missing filter, because an empty filter would be a level id of
  // its own and not "all levels".
  topology_edge_count_ = package.Index().TopologyEdgesBetweenCells(
      context_.RequestedLevelId.empty() ? std::nullopt
                                        : std::optional<std::string_view>(context_.RequestedLevelId));
  collision_descriptor_count_ = 0;
  for (const VuldoNormalizedCollision& collision : package.CollisionDescriptors)
    collision_descriptor_count_ += context_.IsBuiltLevel(collision.LevelId) ? 1 : 0;
}

void NormalizedMapPrismGenerator::FinishBuild(NormalizedMapBuild::State& s, engine::Node& root) {
  const VuldoNormalizedMapPackage& package = *s.Package;
  // Gives newly built overlay renderers the current visibility flags.
  ApplyOverlays();

  if (context_.CompilerV02 != nullptr) {
    std::string active_level = context_.RequestedLevelId;
    // With no level requested, the first one marked as starting is active, otherwise the first in
    // the list: of A, B and C with B and C marked, it is B.
    if (active_level.empty()) {
      active_level = s.Levels.front()->LevelId;
      for (const VuldoNormalizedLevel* level : s.Levels)
        if (level->IsStartingLevel) {
          active_level = level->LevelId;
          break;
        }
    }
    context_.CompilerV02->CompleteCompile(package, root, !DeferEnvironmentActivation, active_level);
  } else if (context_.Compiler != nullptr) {
    context_.Compiler->CompleteCompile();
  }
  // When activation is deferred, the lights stay off together with the environment until
  // ActivateMapEnvironment switches on both.
  if (!DeferEnvironmentActivation && local_light_runtime_.Get() != nullptr)
    local_light_runtime_.Get()->Activate();
  // Measured before the report and the node walk below, so their cost is not part of the result.
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.Started).count();

  NormalizedMapGenerationReport report = ComputeReport(s, root);
  // Meshes released during the build can make the difference negative: from 50 MB down to 40 MB
  // with 1 MB of nodes gives -9, reported as 0.
  report.MemoryAllocatedBytes =
      std::max<std::int64_t>(0, MeshBytes() - s.MeshBytesAtStart + SubtreeNodeBytes(root));
  report.GenerationMilliseconds = milliseconds;
  // Kept twice with different lifetimes: unloading clears last_report_ and leaves
  // generated_report_ as it is.
  generated_report_ = report;
  last_report_ = report;
  // Comes last, so the callback sees the generator with its reports already stored.
  s.OnCompleted(report);
}

void NormalizedMapPrismGenerator::UnloadGeneratedMap() {
  // Abandons a build that is still paused, which would otherwise go on with a root that no longer
  // exists.
  ++build_serial_;
  if (auto* lights = local_light_runtime_.Get()) lights->Deactivate();
  if (auto* v02 = dynamic_cast<VuldoMapPresentationCompilerV02*>(PresentationCompiler.Get()))
    v02->ReleaseGeneratedEnvironment();
  if (engine::Node* root = generated_root_.Get()) {
    root->SetActive(false);
    GetScene().Destroy(*root);
  }
  // An empty handle is what lets BeginBuild accept the next map.
  generated_root_ = nullptr;
  context_.TerrainFloorMaterials.clear();
  if (Pieces.Terrain != nullptr) Pieces.Terrain->ClearTerrainMutationIndexes();
  // The meshes and caches are let go only after the root whose nodes may use them has been
  // destroyed.
  context_.OwnedBatchedWildernessMeshes.clear();
  ReleaseCaches();
  context_.UsesBatchedWildernessFloors = false;
  context_.BatchedFloors = {};
  context_.Package = nullptr;
  last_report_.reset();
  // The entries point into the package released above and must not be used after it.
  context_.SurfaceBindingById.clear();
  context_.RequestedLevelId.clear();
  if (Pieces.Doors != nullptr) Pieces.Doors->Forget();
  if (Pieces.Transitions != nullptr) Pieces.Transitions->Forget();
  anchors_.clear();
  local_light_runtime_ = nullptr;
  generated_source_local_light_count_ = 0;
  TopologyVisible = false;
  CollisionVisible = false;
}

// Returns the existing map to its starting condition without rebuilding it; with no map it does
// nothing.
void NormalizedMapPrismGenerator::ResetGeneratedState() {
  engine::Node* root = generated_root_.Get();
  if (root == nullptr) return;
  if (Pieces.Doors != nullptr) Pieces.Doors->CloseAllDoors();
  if (Pieces.Terrain != nullptr) Pieces.Terrain->ResetTerrain();
  for (const MapSceneAnchorRecord& anchor : anchors_)
    if (engine::Node* marker = anchor.Marker.Get())
      marker->SetActive(marker->GetComponent<VuldoFixtureBillboardRuntime>() != nullptr);
  std::vector<VuldoAnimatedSurfaceRuntime*> animations;
  // Inactive nodes are included, so an animation on a hidden node is reset as well.
  root->GetComponentsInChildren<VuldoAnimatedSurfaceRuntime>(animations, engine::Inactive::Include);
  for (VuldoAnimatedSurfaceRuntime* animation : animations) animation->ResetAnimation();
  TopologyVisible = false;
  CollisionVisible = false;
  ApplyOverlays();
}

void NormalizedMapPrismGenerator::ApplyOverlays() {
  engine::Node* root = generated_root_.Get();
  if (root == nullptr) return;
  // The topology overlay has renderers throughout its subtree, whereas the collision overlay is
  // switched by the one on its own node. Either may be absent, and then nothing is done for it.
  if (engine::Node* topology = root->FindChild(TopologyOverlayName)) {
    std::vector<engine::Renderer*> renderers;
    topology->GetComponentsInChildren<engine::Renderer>(renderers, engine::Inactive::Include);
    for (engine::Renderer* renderer : renderers) renderer->SetEnabled(TopologyVisible);
  }
  if (engine::Node* collision = root->FindChild(CollisionOverlayName))
    if (auto* renderer = collision->GetComponent<engine::Renderer>()) renderer->SetEnabled(CollisionVisible);
}

void NormalizedMapPrismGenerator::ActivateMapEnvironment(
    const std::optional<VuldoWorldClockProjectionV02>& projection) {
  auto* v02 = dynamic_cast<VuldoMapPresentationCompilerV02*>(PresentationCompiler.Get());
  // Activation requires a V02 compiler and throws without one; the clock update and the
  // deactivation below skip that part instead.
  RequireOperation(v02 != nullptr, "PRODUCTION_MAP_ENVIRONMENT_COMPILER_V02_REQUIRED");
  v02->ActivateEnvironment(projection);
  if (auto* lights = local_light_runtime_.Get()) lights->Activate();
}

void NormalizedMapPrismGenerator::ApplyWorldClockPresentation(
    const VuldoWorldClockProjectionV02& projection) {
  if (auto* v02 = dynamic_cast<VuldoMapPresentationCompilerV02*>(PresentationCompiler.Get()))
    v02->ApplyWorldClock(projection);
}

void NormalizedMapPrismGenerator::DeactivateMapEnvironment() {
  // Reverses the order of activation: lights first, then the environment.
  if (auto* lights = local_light_runtime_.Get()) lights->Deactivate();
  if (auto* v02 = dynamic_cast<VuldoMapPresentationCompilerV02*>(PresentationCompiler.Get()))
    v02->DeactivateEnvironment();
}

}  // namespace vuldo
