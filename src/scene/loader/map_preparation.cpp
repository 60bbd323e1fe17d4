// The map loader's staged preparation, and the registered-map loads that prepare within the call and commit.
#include <algorithm>
#include <utility>

#include "base/memory/map_region.h"
#include "base/text/strings.h"
#include "base/workers/worker_pool.h"
#include "engine/collision/collider.h"
#include "engine/collision/mesh_shape.h"
#include "engine/render/scene_drawing.h"
#include "maps/model/package_index.h"
#include "maps/state/destinations.h"
#include "maps/state/load_planner.h"
#include "maps/state/state_runtime.h"
#include "maps/state/transition_traces.h"
#include "scene/actors/hydrated_population_assets.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/terrain_presenter.h"
#include "scene/builder/transition_runtime.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/arrival_resolution.h"
#include "scene/loader/binding_validation.h"
#include "scene/loader/commit_transaction.h"
#include "scene/loader/live_roots.h"
#include "scene/loader/loader_traces.h"
#include "scene/loader/map_preparation.h"
#include "scene/loader/product_resolver.h"
#include "scene/loader/runtime_bindings.h"
#include "scene/loader/world_snapshot.h"
#include "scene/presentation/generator_binding.h"
#include "scene/presentation/map_environment.h"
#include "scene/presentation/presentation_compiler_v02.h"
#include "world/automap/automap_ahead.h"

namespace vuldo {
namespace {

namespace Roots = VuldoLoaderLiveRootsRuntimeV01;
using Roots::PopulationRoot;
constexpr auto SetRootActive = Roots::SetActive;
namespace Resolver = VuldoMapProductResolverV01;
using namespace VuldoLoaderTracesV01;

// The colon belongs to the prefix: a map id counts as a wilderness window when this text, colon
// included, stands at its very start.
constexpr std::string_view WildernessPrefix = "VULDO-MAP-WILDERNESS-WINDOW-V01:";
// A second sign of a wilderness map, read from the manifest. Begin accepts either sign when it
// binds the presentation, but looks at the id prefix alone when it decides about the automap.
constexpr std::string_view WildernessFamily = "WILDERNESS_COMPOSITION_BASE";

}  // namespace

// --- Staged preparation ---

struct VuldoMapPreparationV01::State {
  // Passed through strictly in this order. Begin moves to Scene and BeginPopulation to Population;
  // Step itself sets Indexes and Finish. Done is reached both by success and by failure, and
  // nothing leaves it.
  enum class Phase { Start, Scene, Population, Indexes, Finish, Done };

  State(VuldoMapLoaderStateV01& owner, const VuldoMapRuntimeBindingsV01& bindings)
      : loader(owner), checks(bindings) {}

  // Both references belong to the loader that started the preparation, so the loader must outlive
  // it.
  VuldoMapLoaderStateV01& loader;
  const VuldoMapRuntimeBindingsV01& checks;
  // Kept for the whole preparation: the manifest pointer below shares its ownership, and the
  // population catalog is asked for with it.
  VuldoRuntimeMapProductPtr product;
  std::shared_ptr<const VuldoNormalizedMapPackage> package;
  std::shared_ptr<const VuldoMapPackageManifestV01> manifest;
  // The package's identity: the given digest in verified mode, else the digest of its text, taken once by
  // the preparer.
  std::string expected_sha256;
  // Affects only how the presentation is bound: an unverified package is never bound as a complete
  // wilderness window, whatever its id or family says.
  bool verified = true;
  std::string level_id;
  bool require_complete = false;
  // At least 1. INT32_MAX marks a load that runs within one call, and makes Step wait for the
  // workers instead of returning to try again.
  std::int32_t batch_size = 1;
  // Called from the last step with the finished map, while the staging node still belongs to the
  // lease.
  VuldoPreparedMapCallback on_completed;

  Phase phase = Phase::Start;
  // What the steps make on this thread, and the map keeps, lies here rather than among the holes of every map
  // built before. The prepared map takes it over for its commit.
  MapRegion region;
  // Owns the staging node from its creation until Finish transfers it. Resetting a lease that was
  // not transferred destroys the node with all that was built below it.
  std::optional<VuldoPreparedMapStagingLeaseV01> lease;
  engine::Handle<NormalizedMapPrismGenerator> builder;
  engine::Handle<VuldoPopulationCompilerRuntimeV01> population;
  // Each build exists only during its own phase. Step drops it as soon as it reports no more work.
  std::optional<NormalizedMapBuild> scene_build;
  std::optional<VuldoPopulationGenerationSteps> population_build;
  std::optional<NormalizedMapGenerationReport> report;
  // The terrain's package indexes, made on a worker while the scene is built.
  Task<std::shared_ptr<NormalizedMapTerrainPresenter::PackageIndexes>> terrain_indexes;
  // The collision form of the merged wilderness floor, made on a worker from the finished mesh while the
  // population is built, so that the commit's entering of the collision grid only files it.
  Task<std::shared_ptr<const engine::MeshShape>> floor_shape;

  VuldoMapLoaderStateV01& Loader() { return loader; }

  // The two builds go first because they work on components of the staging node, which goes with
  // the lease. Neither the phase nor the failure counter is touched, so giving up an unfinished
  // preparation is not counted as a failed load. After a transfer the lease is empty and the
  // finished map stays.
  void Abandon() noexcept {
    scene_build.reset();
    population_build.reset();
    lease.reset();
  }
  // Every failure after the staging node exists counts once and destroys it.
  [[noreturn]] void Fail() {
    ++Loader().FailedLoads;
    Abandon();
    // From now on Finished answers true, so a further Step returns false instead of reaching for
    // the builds just dropped.
    phase = Phase::Done;
    region.Close();
    // Rethrows the exception being handled, so Fail may be called only from inside a catch block;
    // elsewhere a bare throw ends the program.
    throw;
  }

  // The terrain's indexes or the floor's collision form are still being made.
  bool WaitingForWorkers() const {
    // A task that was never started, or whose result was already taken, is not valid and so holds
    // nothing up.
    return (terrain_indexes.IsValid() && !terrain_indexes.IsDone()) ||
           (floor_shape.IsValid() && !floor_shape.IsDone());
  }

  void Begin();
  void BeginPopulation();
  void IndexTerrain();
  void AdoptFloorShape();
  void Finish();
};

// Makes the staging node, sets up its generator from the template and starts the scene build and
// the terrain worker. No scene step is run here; Step goes on to the first one in the same call.
void VuldoMapPreparationV01::State::Begin() {
  VuldoMapLoaderStateV01& state = Loader();
  // The node's name is the staging prefix followed by the map id.
  // ReleaseAllUncommittedPreparedPackages finds forgotten maps by that prefix, so the name must
  // keep it.
  engine::Node& staging = state.Node->GetScene().CreateNode(
      std::string(VuldoPreparedMapStagingPrefix) + package->Identity.MapId, state.Node.Get());
  // Switched off before any component is added, so that the half-built map is not live beside the
  // one being played.
  staging.SetActive(false);
  // Taken before the try block, so that a failure of any statement in it already destroys the
  // node.
  lease.emplace(&staging);
  try {
    auto& staged = staging.AddComponent<NormalizedMapPrismGenerator>();
    builder = engine::Handle<NormalizedMapPrismGenerator>(staged);
    staged.CopyConfigurationFrom(state.BootstrapGenerator.Get());
    Enter(Settlement::Phase05, Wilderness::Phase06);
    // Without an active source or an asset session the options stay as copied from the template,
    // and the build goes on.
    if (state.SourceActive() && state.Services.Assets != nullptr) {
      // Only a verified window is known to be complete from the source; an unverified one is presented
      // lazily.
      const bool wilderness = verified && (package->Identity.MapId.starts_with(WildernessPrefix) ||
                                           manifest->MapFamily == WildernessFamily);
      // Comes after the template's configuration is copied, since it replaces the binding in the
      // staged generator's own options, and before generation starts, which is when they are used.
      StoreGeneratorBinding(staged.Options, VuldoMapPresentationBindingV01::BindGenerator(
                                                *state.Services.Assets, staged.PresentationCompiler.Get(),
                                                package.get(), wilderness));
    }
    Wilderness::Current().Pass(Wilderness::Phase06);
    Settlement::Current().Pass(Settlement::Phase05);
    // The map is built while another may still be shown, so its environment must not take effect
    // before the commit.
    staged.DeferEnvironmentActivation = true;
    auto* compiler = dynamic_cast<VuldoMapPresentationCompilerV02*>(staged.PresentationCompiler.Get());
    // The environment lookup for a map built ahead expects this compiler type too. A template with
    // any other compiler fails the load here.
    RequireOperation(compiler != nullptr, "Production map loader requires presentation compiler V02.");
    compiler->MapFamilyId = manifest->MapFamily;
    Enter(Settlement::Phase07, Wilderness::Phase07);
    // Capturing this is sound because the state lives on the heap behind a unique_ptr: moving the
    // preparation object moves the pointer and not the state. The report arrives here when the
    // scene is complete, and BeginPopulation insists on it.
    MapSceneBuildCompleted keep = [this](const NormalizedMapGenerationReport& done) { report = done; };
    scene_build = staged.GenerateVerifiedPackageIncrementally(package, expected_sha256, level_id, batch_size,
                                                              std::move(keep));
    // A wilderness window's automap is compiled with the window.
    if (!package->Identity.MapId.starts_with(WildernessPrefix)) VuldoAutomapAheadV01::Start(package);
    // The task holds the package and the level by value, so it can finish even if the preparation
    // is dropped meanwhile. With no terrain presenter no task is started, and IndexTerrain returns
    // early.
    if (TerrainPresenterOf(staged) != nullptr)
      terrain_indexes = Workers().Run([package = package, level = level_id] {
        return std::make_shared<NormalizedMapTerrainPresenter::PackageIndexes>(
            NormalizedMapTerrainPresenter::MakePackageIndexes(*package, level));
      });
  } catch (...) {
    Fail();
  }
  phase = Phase::Scene;
}

// Runs in the same step that finishes the scene. It checks the generated map, binds its sinks,
// sets up the population beside the generator and starts the population build.
void VuldoMapPreparationV01::State::BeginPopulation() {
  VuldoMapLoaderStateV01& state = Loader();
  try {
    // The scene build can end without having delivered a report; the checks below read it, so its
    // presence is tested first.
    RequireOperation(report.has_value(), "MAP_PREPARATION_GENERATION_DID_NOT_COMPLETE");
    // Nothing changes the floor's mesh until the commit, which comes after this task is taken.
    if (const engine::MeshCollider* floor = builder->BatchedWildernessFloorCollider();
        floor != nullptr && floor->GetMesh() != nullptr)
      floor_shape = Workers().Run(
          [mesh = floor->GetMesh()] { return std::make_shared<const engine::MeshShape>(*mesh); });
    // All three must hold. A passing report for the right map id but with another package digest
    // is refused, since the scene would not be the one asked for.
    RequireOperation(report->Result == "PASS" && report->MapId == package->Identity.MapId &&
                         report->PackageSha256 == expected_sha256,
                     "Staged production map generation failed identity validation.");
    Pass(Settlement::Phase07, Wilderness::Phase07);
    // The environment is activated at commit; this phase has no work.
    Enter(Settlement::Phase08, Wilderness::Phase08);
    Pass(Settlement::Phase08, Wilderness::Phase08);
    // The loader's sink setters reach only the current and the template generator, so a staged
    // generator has to get its sinks here.
    checks.BindSinks(*builder.Get());
    // The template must exist even though only its frozen-start setting is copied; the asset
    // catalog comes from the services.
    VuldoPopulationCompilerRuntimeV01* template_population = state.BootstrapPopulationCompiler.Get();
    RequireOperation(template_population != nullptr,
                     "A configured production population asset catalog is required.");
    engine::Node& staging = builder->GetNode();
    auto& staged = staging.AddComponent<VuldoPopulationCompilerRuntimeV01>();
    population = engine::Handle<VuldoPopulationCompilerRuntimeV01>(staged);
    Settlement::Current().Enter(Settlement::Phase06);
    // A service that is not set and one that returns nothing end the same way, in the failure
    // below.
    std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog =
        state.Services.PopulationCatalogFor ? state.Services.PopulationCatalogFor(product) : nullptr;
    RequireOperation(catalog != nullptr, "DIRECT_RUNTIME_MAP_POPULATION_CATALOG_REQUIRED");
    staged.AssetCatalog = std::move(catalog);
    staged.RequireSourceReady = state.Services.RequireSourceReady;
    // Dereferences the catalog, so it must follow the check above, and runs before generation so
    // that the visuals are at hand when citizens are made.
    VuldoHydratedPopulationAssetsV01::PrewarmTransientCitizenVisuals(*package, *staged.AssetCatalog);
    Settlement::Current().Pass(Settlement::Phase06);
    staged.SimulationStartsFrozen = template_population->SimulationStartsFrozen;
    // Positions are taken relative to the generated root, which exists by now because the scene
    // build has passed its checks.
    staged.CoordinateMapRoot = engine::Handle<engine::Node>(*builder->GeneratedRoot());
    Enter(Settlement::Phase09, Wilderness::Phase09);
    population_build = staged.GenerateFromNormalizedMapIncrementally(package, level_id, batch_size);
  } catch (...) {
    Fail();
  }
  phase = Phase::Population;
}

// The terrain's indexes of the new scene (a record for each of its objects) are built in a step of their own
// instead of in the frame that commits it, and before the step that hands the map over. A scene that cannot
// be indexed fails there, as before, and not here.
void VuldoMapPreparationV01::State::IndexTerrain() {
  NormalizedMapPrismGenerator& generator = *builder.Get();
  NormalizedMapTerrainPresenter* terrain = TerrainPresenterOf(generator);
  // No presenter or no loaded package means there is nothing to index, which is not an error.
  if (terrain == nullptr || generator.LoadedPackage() == nullptr) return;
  // Package indexes that failed on the worker are made again here, and fail as they did.
  std::shared_ptr<NormalizedMapTerrainPresenter::PackageIndexes> made;
  if (terrain_indexes.IsValid()) {
    // In a bounded batch Step has already seen the task done, so this returns at once. In a load
    // within one call it blocks until the worker is through.
    terrain_indexes.Wait();
    if (!terrain_indexes.Error()) made = terrain_indexes.Get();
    // Cleared so that the result is taken once and WaitingForWorkers no longer counts the task.
    terrain_indexes = {};
  }
  try {
    // The pointer is null when no worker result is to be had; the presenter then makes the package
    // indexes itself on this thread.
    terrain->EnsureTerrainMutationIndexes(*generator.LoadedPackage(), made.get());
  } catch (const Error&) {
  }
}

// A form that failed on the worker, or whose mesh changed since, is left to the collision grid to make.
void VuldoMapPreparationV01::State::AdoptFloorShape() {
  // No task was started if the map has no merged wilderness floor or the floor had no mesh.
  if (!floor_shape.IsValid()) return;
  floor_shape.Wait();
  std::shared_ptr<const engine::MeshShape> made = floor_shape.Error() ? nullptr : floor_shape.Get();
  floor_shape = {};
  engine::MeshCollider* floor = builder->BatchedWildernessFloorCollider();
  // The collider keeps its mesh; it is set again only to hand over the ready form along with it.
  if (made != nullptr && floor != nullptr && floor->GetMesh() != nullptr)
    floor->SetMesh(floor->GetMesh(), made);
}

// Checks the bindings, wraps everything in a prepared map and gives it to the callback. The node
// changes hands last, so that any failure before that still destroys it.
void VuldoMapPreparationV01::State::Finish() {
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared;
  try {
    Pass(Settlement::Phase09, Wilderness::Phase09);
    Enter(Settlement::Phase10, Wilderness::Phase10);
    // Needs both the finished generator and the finished population, which is why it cannot run in
    // an earlier phase. With require_complete set, Require is told to insist on a full set of
    // bindings.
    std::vector<std::string> bindings = VuldoMapBindingValidatorV01::Require(
        checks.Validate(*builder.Get(), *population.Get(), *manifest, level_id), require_complete);
    prepared = std::make_shared<VuldoPreparedProductionMapPrismV01>(
        package, manifest, expected_sha256, level_id, engine::Handle<engine::Node>(builder->GetNode()),
        builder, population, std::move(bindings), require_complete);
    prepared->Region = std::move(region);
    // Inside the try block on purpose: a callback that throws fails the preparation, counts as a
    // failed load and takes the staging node with it.
    on_completed(prepared);
  } catch (...) {
    Fail();
  }
  // Transfer must come before the reset, which would otherwise destroy the node. From here the
  // holder of the prepared map has to commit it or release it.
  lease->Transfer();
  lease.reset();
  phase = Phase::Done;
}

VuldoMapPreparationV01::VuldoMapPreparationV01(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here and not in the header, because destroying or moving the unique_ptr member may
// need the complete State type.
VuldoMapPreparationV01::VuldoMapPreparationV01(VuldoMapPreparationV01&&) noexcept = default;
// A moved-from object has no state and does nothing. An unfinished preparation loses its staging
// node; a finished one has nothing left to drop.
VuldoMapPreparationV01::~VuldoMapPreparationV01() {
  if (state_) state_->Abandon();
}
// A moved-from preparation counts as finished, so Step and Waiting can be called on it without
// harm.
bool VuldoMapPreparationV01::Finished() const { return !state_ || state_->phase == State::Phase::Done; }

// True when a step now would only find background work still running, so a caller can spend its
// time elsewhere. Only the Population and Indexes phases can wait.
bool VuldoMapPreparationV01::Waiting() const {
  if (Finished()) return false;
  const State& state = *state_;
  if (state.phase == State::Phase::Population) return state.population_build->Waiting();
  return state.phase == State::Phase::Indexes && state.WaitingForWorkers();
}

// Returns true while further calls are needed. If both builds finish in a single step, the first
// call runs from Start to the end of Population and returns true, the second does the indexes and
// returns true, and the third finishes and returns false. A failure leaves as an exception, after
// Fail has cleaned up.
bool VuldoMapPreparationV01::Step() {
  if (Finished()) return false;
  State& state = *state_;
  // Covers this step only, so that what the thread allocates between steps does not land among the
  // map's own memory.
  const MapRegion::Scope scope(state.region);
  // No return after this: the first call also does the first batch of the scene.
  if (state.phase == State::Phase::Start) state.Begin();
  if (state.phase == State::Phase::Scene) {
    bool more = false;
    try {
      more = state.scene_build->Step();
    } catch (...) {
      state.Fail();
    }
    if (more) return true;
    // The finished scene build is dropped before the population is begun on the same node.
    state.scene_build.reset();
    state.BeginPopulation();
  }
  if (state.phase == State::Phase::Population) {
    bool more = false;
    try {
      more = state.population_build->Step();
    } catch (...) {
      state.Fail();
    }
    if (more) return true;
    state.population_build.reset();
    state.phase = State::Phase::Indexes;
    // Returns although the phase is over, so that the indexing gets a call, and in staged use a
    // frame, of its own.
    return true;
  }
  if (state.phase == State::Phase::Indexes) {
    // A step of a bounded batch does not wait for the workers: it tries again in the next.
    if (state.batch_size != INT32_MAX && state.WaitingForWorkers()) return true;
    // Both worker results are taken here, before the map is handed over, so the commit finds the
    // indexes and the floor form in place.
    state.IndexTerrain();
    state.AdoptFloorShape();
    state.phase = State::Phase::Finish;
    return true;
  }
  state.Finish();
  return false;
}

// Prepares a product the caller already holds, but builds from the provider's copy when there is a
// provider. Nothing is built yet when this returns; the work happens in Step.
VuldoMapPreparationV01 VuldoMapPreparerV01::PrepareVerifiedRuntimeMapProductIncrementally(
    const VuldoRuntimeMapProductPtr& product, std::string_view active_level_id,
    bool require_complete_runtime_bindings, std::int32_t work_batch_size,
    VuldoPreparedMapCallback on_completed) {
  state_.RequireReady();
  if (product == nullptr) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "product");
  // Without a provider the given product is used as it is, with neither the comparison nor the
  // asset activation below.
  VuldoRuntimeMapProductPtr fetched = product;
  if (state_.Services.Provider != nullptr) {
    // The given product is passed along to be checked against the provider's, and no world state
    // is involved.
    fetched =
        Resolver::RequireDirectMapProduct(*state_.Services.Provider, state_.Services.SourceSessionIdentity,
                                          product->MapId, nullptr, product.get());
    // Session, package digest and location must all agree with what the caller holds; a product
    // from an earlier session is refused even if its map id is the same.
    RequireOperation(fetched->SourceSessionIdentity == product->SourceSessionIdentity &&
                         fetched->PackageSha256 == product->PackageSha256 &&
                         fetched->Manifest.LocationId == product->Manifest.LocationId,
                     "DIRECT_RUNTIME_MAP_PREPARATION_IDENTITY_MISMATCH:{}", product->MapId);
    // Done before the preparation starts, because Begin binds the staged generator to whatever
    // these assets have active.
    if (state_.Services.Assets != nullptr)
      VuldoMapPresentationBindingV01::ActivateMapProduct(*state_.Services.Assets, fetched);
  }
  // The package text is left empty here, so the digest is the one the product states; that is what
  // makes this the verified mode.
  return StartPreparation(fetched, Resolver::ResolvePackageSha256({}, fetched->PackageSha256), true,
                          active_level_id, require_complete_runtime_bindings, work_batch_size,
                          std::move(on_completed));
}

VuldoMapPreparationV01 VuldoMapPreparerV01::PreparePackageIncrementally(
    const VuldoSharedMapPackage& package, const VuldoMapPackageManifestV01& manifest,
    std::string_view package_json, std::string_view active_level_id, bool require_complete_runtime_bindings,
    std::int32_t work_batch_size, VuldoPreparedMapCallback on_completed) {
  state_.RequireReady();
  // The opposite of the verified path: no digest is given, so it is taken from the text. This
  // happens once, and the same value goes into the product and the preparation.
  const std::string expected = Resolver::ResolvePackageSha256(package_json, {});
  return StartPreparation(StagedProduct(package, manifest, std::string(package_json), expected), expected,
                          false, active_level_id, require_complete_runtime_bindings, work_batch_size,
                          std::move(on_completed));
}

VuldoMapPreparationV01 VuldoMapPreparerV01::PrepareVerifiedWildernessPackageIncrementally(
    const VuldoWildernessRuntimeWindowV01& window, std::string_view active_level_id,
    bool require_complete_runtime_bindings, std::int32_t work_batch_size,
    VuldoPreparedMapCallback on_completed) {
  state_.RequireReady();
  // Comes first, since the lines below read the window's digest, package and manifest.
  Resolver::ValidateVerifiedWildernessWindow(&window);
  const std::string expected = Resolver::ResolvePackageSha256({}, window.PackageSha256);
  // A window carries no package text, so the wrapped product's text stays empty.
  return StartPreparation(StagedProduct(window.Package, window.Manifest, {}, expected), expected, true,
                          active_level_id, require_complete_runtime_bindings, work_batch_size,
                          std::move(on_completed));
}

// Wraps a package that did not come from the provider in a product, so that the preparation and
// the population catalog deal with one type only.
VuldoRuntimeMapProductPtr VuldoMapPreparerV01::StagedProduct(VuldoSharedMapPackage package,
                                                             const VuldoMapPackageManifestV01& manifest,
                                                             std::string package_json,
                                                             std::string package_sha256) const {
  auto product = std::make_shared<VuldoRuntimeMapProductV01>();
  product->ProviderId = "VuldoProductionMapLoaderV01";
  product->SourceSessionIdentity = state_.Services.SourceSessionIdentity;
  // Must be read before the package is moved into the product two lines below.
  product->MapId = package->Identity.MapId;
  product->MapFamily = manifest.MapFamily;
  product->Package = std::move(package);
  product->Manifest = manifest;
  product->CanonicalPackageJson = std::move(package_json);
  product->PackageSha256 = std::move(package_sha256);
  return product;
}

// Checks the arguments and fills in the state; the staging node is made by the first Step. A
// failure here therefore leaves nothing to destroy and does not raise the failed-load counter.
VuldoMapPreparationV01 VuldoMapPreparerV01::StartPreparation(VuldoRuntimeMapProductPtr product,
                                                             std::string expected_sha256, bool verified,
                                                             std::string_view active_level_id,
                                                             bool require_complete_runtime_bindings,
                                                             std::int32_t work_batch_size,
                                                             VuldoPreparedMapCallback on_completed) {
  // The level must be one the package lists, compared exactly; a blank one is refused without a
  // search.
  RequireOperation(!IsBlank(active_level_id) && std::ranges::any_of(product->Package->Levels,
                                                                    [&](const VuldoNormalizedLevel& l) {
                                                                      return l.LevelId == active_level_id;
                                                                    }),
                   "MAP_PREPARATION_LEVEL_NOT_FOUND:{}", active_level_id);
  // Zero and negative batches are refused, since a build limited to them could make no progress.
  RequireInRange(work_batch_size >= 1, "workBatchSize");
  if (!on_completed) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "onCompleted");
  // Begin copies its configuration from this template, so a missing one is caught before a node is
  // made.
  RequireOperation(static_cast<bool>(state_.BootstrapGenerator),
                   "A configured production map generator template is required.");

  auto state = std::make_unique<VuldoMapPreparationV01::State>(state_, bindings_);
  state->package = product->Package.Shared();
  // Points at the manifest inside the product while sharing ownership of the whole product, so no
  // copy is needed. It has to be made before the product is moved away on the next line.
  state->manifest = std::shared_ptr<const VuldoMapPackageManifestV01>(product, &product->Manifest);
  state->product = std::move(product);
  state->expected_sha256 = std::move(expected_sha256);
  state->verified = verified;
  state->level_id = std::string(active_level_id);
  state->require_complete = require_complete_runtime_bindings;
  state->batch_size = work_batch_size;
  state->on_completed = std::move(on_completed);
  return VuldoMapPreparationV01(std::move(state));
}

void VuldoMapPreparerV01::ReleaseAllUncommittedPreparedPackages() {
  // The map built ahead also has a staging node with the prefix. Releasing it first lets the
  // drawing give up its renderers properly, and leaves no entry that refers to a destroyed node.
  ReleaseAhead();
  std::vector<NormalizedMapPrismGenerator*> builders;
  // Inactive nodes must be included, because staging nodes are switched off and would otherwise be
  // passed over.
  state_.LoaderNode().GetComponentsInChildren(builders, engine::Inactive::Include);
  for (NormalizedMapPrismGenerator* builder : builders) {
    // The current map and the template are spared whatever their nodes are called, so the shown
    // map survives even if its node still has the staging name.
    if (builder == state_.CurrentGenerator.Get() || builder == state_.BootstrapGenerator.Get()) continue;
    if (builder->GetNode().Name().starts_with(VuldoPreparedMapStagingPrefix))
      DeactivateAndDestroy(builder->GetNode());
  }
}

// --- A map built ahead ---

struct VuldoMapPreparerV01::Ahead {
  // The four strings are what TakeAhead compares with a wanted product: map, level, source session
  // and package digest. All must match before the map is used.
  std::string map_id;
  std::string level_id;
  std::string source_session_identity;
  std::string package_sha256;
  std::shared_ptr<const VuldoNormalizedMapPackage> package;
  // Optional because it is filled in after the entry exists: its callback needs the entry's
  // address.
  std::optional<VuldoMapPreparationV01> preparation;
  // Set by the preparation's last step.
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared;
  // Its environment has found its weather surfaces, and the drawing has taken its renderers ahead.
  bool gathered = false;
  // Set once the drawing reports that nothing is left to take; until then StepAhead keeps calling
  // it.
  bool drawn = false;
};

namespace {

// Null when the generator is gone, its compiler is of another type, or the compiler has no
// environment.
VuldoMapEnvironmentRuntimeV01* AheadEnvironment(const VuldoPreparedProductionMapPrismV01& prepared) {
  const NormalizedMapPrismGenerator* generator = prepared.Generator().Get();
  const auto* compiler =
      generator != nullptr
          ? dynamic_cast<VuldoMapPresentationCompilerV02*>(generator->PresentationCompiler.Get())
          : nullptr;
  return compiler != nullptr ? compiler->EnvironmentRuntime() : nullptr;
}

}  // namespace

// Holds at most one map ahead. The earlier one is released before anything is checked, so it is
// gone even if this request then fails.
void VuldoMapPreparerV01::PrepareAhead(std::string_view map_id, std::string_view level_id,
                                       const VuldoWorldRuntimeStateV01& world, std::int32_t work_batch_size) {
  ReleaseAhead();
  state_.RequireReady();
  RequireOperation(state_.Services.Provider != nullptr, "DIRECT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:{}",
                   map_id);
  VuldoRuntimeMapProductPtr product = Resolver::RequireDirectMapProduct(
      *state_.Services.Provider, state_.Services.SourceSessionIdentity, map_id, &world, nullptr);
  auto ahead = std::make_shared<Ahead>();
  ahead->map_id = product->MapId;
  ahead->level_id = std::string(level_id);
  ahead->source_session_identity = product->SourceSessionIdentity;
  // This and the other values are taken before the product is moved into the preparation below.
  ahead->package_sha256 = Resolver::ResolvePackageSha256({}, product->PackageSha256);
  ahead->package = product->Package.Shared();
  // The callback holds a plain pointer to the entry. A shared one would form a ring, entry to
  // preparation to callback and back, and the entry would never be freed. The entry owns the
  // preparation, so the pointer stays good as long as the callback can run.
  ahead->preparation.emplace(
      StartPreparation(std::move(product), ahead->package_sha256, true, level_id, true, work_batch_size,
                       [slot = ahead.get()](auto done) { slot->prepared = std::move(done); }));
  // Stored only after the preparation was set up; if that throws, no map is ahead.
  ahead_ = std::move(ahead);
}

// Gives the map ahead a slice of time: first its preparation, then its weather surfaces, then its
// renderers. False means there is nothing to do now, either because workers are busy, because all
// is done, or because there is no map. True means work was done and another call may be useful.
bool VuldoMapPreparerV01::StepAhead(const std::function<bool()>& more_time) {
  if (ahead_ == nullptr || !ahead_->preparation) return false;
  if (!ahead_->preparation->Finished()) {
    if (ahead_->preparation->Waiting()) return false;
    try {
      // Runs at least one step before asking for the time, so each call makes progress even with
      // none left. It stops early when the next step would only wait.
      while (ahead_->preparation->Step() && !ahead_->preparation->Waiting() && more_time()) {
      }
    } catch (const Error&) {
      // A failed map ahead is dropped without passing on the error, since nobody has asked for the
      // map yet. A later load finds nothing ahead and prepares it in the ordinary way.
      ReleaseAhead();
      return true;
    }
    // Either steps remain or the time is used up; the work below waits for another call.
    if (ahead_->prepared == nullptr || !more_time()) return true;
  }
  // Built: its weather surfaces are found, and the drawing takes its renderers ahead of the showing too.
  engine::Node* owner = ahead_->prepared != nullptr ? ahead_->prepared->Owner().Get() : nullptr;
  // The node may have been destroyed from outside; the entry then stays until it is released or
  // replaced.
  if (owner == nullptr) return false;
  if (!ahead_->gathered) {
    // Marked before the attempt, so a map without an environment is not asked again.
    ahead_->gathered = true;
    if (VuldoMapEnvironmentRuntimeV01* environment = AheadEnvironment(*ahead_->prepared))
      environment->GatherWeatherSurfaces();
    if (!more_time()) return true;
  }
  if (ahead_->drawn) return false;
  // The drawing's answer is turned round: true from it means it stopped with renderers still to
  // take.
  ahead_->drawn = !owner->GetScene().System<engine::SceneDrawing>().PrepareAhead(*owner, more_time);
  return true;
}

// Returns a reference, so the case without a map needs a string that outlives the call. The other
// reference is good only until the map ahead is released or taken.
const std::string& VuldoMapPreparerV01::AheadMapId() const {
  static const std::string none;
  return ahead_ != nullptr ? ahead_->map_id : none;
}

std::shared_ptr<const VuldoNormalizedMapPackage> VuldoMapPreparerV01::AheadPackage() const {
  return ahead_ != nullptr ? ahead_->package : nullptr;
}

// True as soon as the map is built, even if its weather surfaces and renderers are still to be
// done.
bool VuldoMapPreparerV01::AheadFinished() const { return ahead_ != nullptr && ahead_->prepared != nullptr; }

void VuldoMapPreparerV01::ReleaseAhead() {
  // Emptied first, so ahead_ is already null while the rest is torn down, and a second call
  // returns at once.
  const std::shared_ptr<Ahead> ahead = std::move(ahead_);
  if (ahead == nullptr) return;
  // An unfinished preparation destroys its staging node here. A finished one has transferred its
  // node, which is released below.
  ahead->preparation.reset();
  if (ahead->prepared == nullptr) return;
  // The drawing must let go of the renderers it took before their node is destroyed by the release
  // that follows.
  if (engine::Node* owner = ahead->prepared->Owner().Get())
    if (auto* drawing = owner->GetScene().FindSystem<engine::SceneDrawing>()) drawing->ReleaseAhead(*owner);
  commit_.ReleasePreparedPackage(*ahead->prepared);
}

// Hands over the map built ahead if it is exactly the one wanted, finishing it first when steps
// remain. Null tells the caller to prepare the map in the ordinary way; a failure ahead is never
// passed on as an error.
std::shared_ptr<VuldoPreparedProductionMapPrismV01> VuldoMapPreparerV01::TakeAhead(
    const VuldoRuntimeMapProductV01& product, std::string_view level_id,
    bool require_complete_runtime_bindings) {
  // A request for a different map leaves the one ahead in place; only one for the same map that
  // differs otherwise discards it, as below.
  if (ahead_ == nullptr || ahead_->map_id != product.MapId) return nullptr;
  // A map built ahead always checks all its bindings.
  if (ahead_->level_id != level_id || ahead_->source_session_identity != product.SourceSessionIdentity ||
      ahead_->package_sha256 != product.PackageSha256 || !require_complete_runtime_bindings) {
    ReleaseAhead();
    return nullptr;
  }
  try {
    // Finishes whatever StepAhead left over. If the preparation is already complete, the first
    // call returns false and the loop ends at once.
    while (ahead_->preparation->Step()) {
    }
  } catch (const Error&) {
    ReleaseAhead();
    return nullptr;
  }
  // Taken out before the release: with the slot empty, ReleaseAhead drops only the entry and does
  // not destroy the map being returned.
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared = std::move(ahead_->prepared);
  ReleaseAhead();
  return prepared;
}

// --- Registered maps ---

VuldoProductionMapLoadResultPrismV01 VuldoMapPreparerV01::LoadVerifiedRuntimeMapProduct(
    const VuldoRuntimeMapProductPtr& product, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request, bool require_complete_runtime_bindings) {
  // The plan is made before any building, so a request it refuses costs no staging node. It also
  // settles the level to build.
  const VuldoProductionMapLoadPlanV01 plan =
      VuldoProductionMapLoaderRuntimeV01::Prepare(product->Package, product->Manifest, request, world);
  // A map taken from ahead goes straight to the commit, with the same world and request as any
  // other.
  if (const std::shared_ptr<VuldoPreparedProductionMapPrismV01> ahead =
          TakeAhead(*product, plan.LevelId, require_complete_runtime_bindings))
    return commit_.Commit(*ahead, world, request);
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared;
  // The callback writes to the local above by reference. That is sound because RunToCommit drives
  // the preparation to its end before this function returns.
  return RunToCommit(PrepareVerifiedRuntimeMapProductIncrementally(
                         product, plan.LevelId, require_complete_runtime_bindings, INT32_MAX,
                         [&prepared](auto done) { prepared = std::move(done); }),
                     prepared, world, request);
}

// Takes the preparation by value, so an exception from a step destroys it on the way out. The
// prepared map comes as a reference because the callback fills it while the loop runs.
VuldoProductionMapLoadResultPrismV01 VuldoMapPreparerV01::RunToCommit(
    VuldoMapPreparationV01 preparation, std::shared_ptr<VuldoPreparedProductionMapPrismV01>& prepared,
    VuldoWorldRuntimeStateV01& world, const VuldoProductionMapLoadRequestV01& request) {
  while (preparation.Step()) {
  }
  // Guards the dereference below against a preparation that ended without calling back.
  RequireOperation(prepared != nullptr, "MAP_PREPARATION_DID_NOT_COMPLETE");
  return commit_.Commit(*prepared, world, request);
}

// For a package given with its text: the digest is computed from the text, and the map is built in
// the unverified mode.
VuldoProductionMapLoadResultPrismV01 VuldoMapPreparerV01::LoadPackage(
    const VuldoSharedMapPackage& package, const VuldoMapPackageManifestV01& manifest,
    std::string_view package_json, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request, bool require_complete_runtime_bindings) {
  state_.RequireReady();
  const VuldoProductionMapLoadPlanV01 plan =
      VuldoProductionMapLoaderRuntimeV01::Prepare(package, manifest, request, world);
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared;
  return RunToCommit(PreparePackageIncrementally(package, manifest, package_json, plan.LevelId,
                                                 require_complete_runtime_bindings, INT32_MAX,
                                                 [&prepared](auto done) { prepared = std::move(done); }),
                     prepared, world, request);
}

VuldoProductionMapLoadResultPrismV01 VuldoMapPreparerV01::LoadVerifiedWildernessPackage(
    const VuldoWildernessRuntimeWindowV01& window, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request, bool require_complete_runtime_bindings) {
  state_.RequireReady();
  // The window is checked before the plan reads its package and manifest; the preparation checks
  // it again, as it can also be called alone.
  Resolver::ValidateVerifiedWildernessWindow(&window);
  const VuldoProductionMapLoadPlanV01 plan =
      VuldoProductionMapLoaderRuntimeV01::Prepare(window.Package, window.Manifest, request, world);
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> prepared;
  return RunToCommit(PrepareVerifiedWildernessPackageIncrementally(
                         window, plan.LevelId, require_complete_runtime_bindings, INT32_MAX,
                         [&prepared](auto done) { prepared = std::move(done); }),
                     prepared, world, request);
}

// Fetches the product, resolves where the player arrives, turns both into a load request and loads
// the product. The starting dungeon does not come this way, since the loader adopts it instead.
VuldoProductionMapLoadResultPrismV01 VuldoMapPreparerV01::LoadRegisteredMap(
    VuldoWorldRuntimeStateV01& world, const VuldoRegisteredArrivalRequestV01& route,
    std::int64_t game_session_generation_id, std::int64_t world_generation_id, std::int64_t map_generation_id,
    bool require_complete_runtime_bindings,
    const std::optional<VuldoTextStateMap>& initial_terrain_mutations) {
  RequireOperation(state_.Services.Provider != nullptr, "DIRECT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:{}",
                   route.MapId);
  const VuldoRuntimeMapProductPtr product = Resolver::RequireDirectMapProduct(
      *state_.Services.Provider, state_.Services.SourceSessionIdentity, route.MapId, &world, nullptr);
  // Needed here as well as in the preparation, because a map taken from ahead does not pass
  // through that function.
  if (state_.Services.Assets != nullptr)
    VuldoMapPresentationBindingV01::ActivateMapProduct(*state_.Services.Assets, product);

  // The request below uses the level and arrival found here, not the ones in the route, which may
  // be absent.
  const VuldoLoaderArrivalV01 arrival =
      VuldoLoaderArrivalRuntimeV01::ResolveRegistered(product->Package, route, world);
  VuldoProductionMapLoadRequestV01 request;
  // Identity and digest come from the fetched product, so the request describes the package that
  // will really be committed.
  request.MapId = product->Package->Identity.MapId;
  request.LocationId = product->Manifest.LocationId;
  request.LevelId = arrival.LevelId;
  request.ArrivalAnchorId = arrival.ArrivalId;
  request.PackageSha256 = product->PackageSha256;
  request.GameSessionGenerationId = game_session_generation_id;
  request.WorldGenerationId = world_generation_id;
  request.MapGenerationId = map_generation_id;
  request.RestoreExistingState = route.RestoreExistingState;
  request.PlacePlayerAtArrival = route.PlacePlayerAtArrival;
  request.ExplicitArrivalPoint = arrival.ExplicitPoint;
  // An empty id means that no transition is suppressed; the request's field is then left as it was
  // made rather than set to an empty text.
  if (!arrival.SuppressTransitionCellId.empty())
    request.SuppressTransitionCellId = arrival.SuppressTransitionCellId;
  request.InitialTerrainMutations = initial_terrain_mutations;
  return LoadVerifiedRuntimeMapProduct(product, world, request, require_complete_runtime_bindings);
}

}  // namespace vuldo
