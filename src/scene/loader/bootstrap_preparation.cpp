/*
 * Builds the starting dungeon in small steps, so that the caller can spread the work over frames,
 * and takes it down again when it is stale, cancelled or failed. A run made by Prepare first
 * obtains the product, then generates the scene, then the population that is placed relative to
 * the scene's root, and at the end checks both against the package's map id and hash. The loader
 * state is shared by the run, Cancel and FailClosedRetire: it holds the product, the bootstrap and
 * current runtimes and the last progress record. Roots that are already built are reused when
 * their identity fits.
 */
#include "scene/loader/bootstrap_preparation.h"

#include <utility>
#include <vector>

#include "base/hash/sha256.h"
#include "base/text/strings.h"
#include "scene/loader/product_resolver.h"
#include "scene/presentation/generator_binding.h"

namespace vuldo {
namespace {

using Progress = VuldoDirectBootstrapPreparationProgressV01;

// Lets a clean-up go on after one part fails, so that the remaining parts still run and the
// failures can be reported together.
template <typename F>
void Collect(std::vector<std::string>& failures, F&& action) {
  try {
    action();
  } catch (const std::exception& failure) {
    failures.push_back(DescribeFailure(failure));
  }
}

}  // namespace

std::string DescribeFailure(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const Error*>(&failure)) {
    std::string text(ErrorKindName(error->Kind()));
    return text + ":" + error->Message();
  }
  return std::string("exception:") + failure.what();
}

// Two failures a and b under CODE give "CODE:[a]; [b]". The brackets keep the parts apart when one
// of them is itself such a list.
Error AggregateFailure(ErrorKind kind, std::string_view code, std::span<const std::string> failures) {
  std::string message(code);
  message += ':';
  for (std::size_t i = 0; i < failures.size(); ++i) {
    if (i > 0) message += "; ";
    message += '[';
    message += failures[i];
    message += ']';
  }
  return Error(kind, std::move(message));
}

// The record is stored before the callback runs, so a callback that reads the loader state finds
// the same progress it is given.
void VuldoBootstrapMapBuilderV01::Publish(Progress& progress,
                                          const VuldoBootstrapProgressCallback& callback) {
  state_.LastDirectBootstrapPreparation = progress;
  if (callback) callback(progress);
}

// Changes the caller's record as well as the stored one, so a later publication by the same run
// does not bring back the running state by accident.
void VuldoBootstrapMapBuilderV01::FailProgress(Progress& progress, std::string_view stage,
                                               std::string_view failure,
                                               const VuldoBootstrapProgressCallback& callback) {
  progress.Result = std::string(Progress::Fail);
  progress.Stage = std::string(stage);
  progress.Error = std::string(failure);
  Publish(progress, callback);
}

// Returns quietly without the direct source or when a product is already held, so callers that
// need one must still check. The product is stored last: if the lookup, the identity check or the
// activation fails, the field stays null and the next call starts over.
void VuldoBootstrapMapBuilderV01::EnsureProduct() {
  if (!state_.SourceActive() || state_.BootstrapProduct) return;
  RequireOperation(static_cast<bool>(state_.BootstrapGenerator), "DIRECT_BOOTSTRAP_GENERATOR_REQUIRED");
  RequireOperation(state_.Services.Provider != nullptr, "DIRECT_BOOTSTRAP_PRODUCT_REQUIRED");
  VuldoRuntimeMapProductPtr product = state_.Services.Provider->Require(MapId);
  RequireOperation(product != nullptr && product->MapId == MapId && product->MapFamily == MapFamily,
                   "DIRECT_BOOTSTRAP_PRODUCT_IDENTITY_MISMATCH");
  if (state_.Services.Assets != nullptr)
    VuldoMapPresentationBindingV01::ActivateMapProduct(*state_.Services.Assets, product);
  state_.BootstrapProduct = std::move(product);
}

// Unlike EnsureProduct this fails when there is no product, also without the direct source. The
// reference lasts as long as the loader state holds the product, which FailClosedRetire ends.
const VuldoRuntimeMapProductV01& VuldoBootstrapMapBuilderV01::RequireProduct() {
  EnsureProduct();
  RequireOperation(state_.BootstrapProduct != nullptr, "DIRECT_BOOTSTRAP_PRODUCT_REQUIRED");
  RequireOperation(IsLowerHexSha256(state_.BootstrapProduct->PackageSha256),
                   "DIRECT_BOOTSTRAP_PACKAGE_HASH_REQUIRED");
  return *state_.BootstrapProduct;
}

// Tells that both halves are built and passed, not that they belong to the wanted package;
// RequirePreparedIdentity decides that.
bool VuldoBootstrapMapBuilderV01::Ready() const {
  const NormalizedMapPrismGenerator* builder = state_.BootstrapGenerator.Get();
  const VuldoPopulationCompilerRuntimeV01* population = state_.BootstrapPopulationCompiler.Get();
  return builder != nullptr && population != nullptr && builder->GeneratedRoot() != nullptr &&
         population->GeneratedRoot.Get() != nullptr && builder->LastReport() &&
         builder->LastReport()->Result == "PASS" &&
         population->Result == VuldoPopulationCompilerRuntimeV01::Pass;
}

// A missing report has its own code, because the mismatch code is the one CheckBuiltRoots takes as
// a sign of stale roots. Once Ready() has returned true, the parts that can still differ are the
// map id in the report, the package hash and the population's map id.
void VuldoBootstrapMapBuilderV01::RequirePreparedIdentity(const VuldoNormalizedMapPackage& package,
                                                          std::string_view package_sha256) const {
  const NormalizedMapPrismGenerator* builder = state_.BootstrapGenerator.Get();
  RequireOperation(builder != nullptr && builder->LastReport(), "DIRECT_BOOTSTRAP_MAP_REPORT_REQUIRED");
  const VuldoPopulationCompilerRuntimeV01* population = state_.BootstrapPopulationCompiler.Get();
  const NormalizedMapGenerationReport& report = *builder->LastReport();
  const std::string& map_id = package.Identity.MapId;
  RequireOperation(builder->GeneratedRoot() != nullptr && population != nullptr &&
                       population->GeneratedRoot.Get() != nullptr && report.Result == "PASS" &&
                       report.MapId == map_id && report.PackageSha256 == package_sha256 &&
                       population->Result == VuldoPopulationCompilerRuntimeV01::Pass &&
                       population->GeneratedMapId == map_id,
                   "DIRECT_BOOTSTRAP_PREPARED_IDENTITY_MISMATCH");
}

// Takes down what the bootstrap built, unless it has become the current map: a runtime that is
// current is left alone. The population goes before the scene, whose root it uses for its
// coordinates. Both are tried even if the first fails.
void VuldoBootstrapMapBuilderV01::Cancel(std::string_view reason) {
  RequireArgument(!IsBlank(reason), "reason", "DIRECT_BOOTSTRAP_CANCELLATION_REASON_REQUIRED");
  std::vector<std::string> failures;
  VuldoPopulationCompilerRuntimeV01* population = state_.BootstrapPopulationCompiler.Get();
  if (population != nullptr && population->GeneratedRoot.Get() != nullptr &&
      state_.CurrentPopulationCompiler.Get() != population)
    Collect(failures, [&] { population->ResetGeneratedRuntimeState(); });
  NormalizedMapPrismGenerator* builder = state_.BootstrapGenerator.Get();
  if (builder != nullptr && builder->GeneratedRoot() != nullptr && state_.CurrentGenerator.Get() != builder)
    Collect(failures, [&] { builder->UnloadGeneratedMap(); });

  if (failures.empty()) {
    // Only a running record turns into a cancelled one. A preparation that had already passed or
    // failed keeps its result.
    auto& last = state_.LastDirectBootstrapPreparation;
    if (last && last->Result == Progress::Running) {
      last->Result = std::string(Progress::Cancelled);
      last->Stage = std::string(Progress::Cancelled);
      last->Error = std::string(reason);
    }
    return;
  }
  const Error aggregate =
      AggregateFailure(ErrorKind::InvalidOperation, "DIRECT_BOOTSTRAP_CANCELLATION_CLEANUP_FAILED", failures);
  // Without an earlier record a new one is made with just the map id. The failure is stored
  // without a callback and then thrown.
  Progress progress = state_.LastDirectBootstrapPreparation.value_or(Progress{.MapId = std::string(MapId)});
  FailProgress(progress, Progress::CancellationCleanupFailed, DescribeFailure(aggregate), {});
  throw aggregate;
}

// Removes the bootstrap's scene and population even when they are current, which Cancel does not
// do, and drops the product. It returns normally when the clean-up succeeds, leaving the caller to
// decide about `cause`; it throws only when a part of the clean-up failed.
void VuldoBootstrapMapBuilderV01::FailClosedRetire(std::string_view phase, const Error& cause) {
  RequireArgument(!IsBlank(phase), "phase", "DIRECT_BOOTSTRAP_RETIREMENT_PHASE_REQUIRED");
  std::vector<std::string> failures;
  VuldoPopulationCompilerRuntimeV01* population = state_.BootstrapPopulationCompiler.Get();
  NormalizedMapPrismGenerator* builder = state_.BootstrapGenerator.Get();
  // A runtime that was never built has nothing to reset, and resetting it would only fail the retirement.
  if (population != nullptr && population->GeneratedRoot.Get() != nullptr)
    Collect(failures, [&] { population->ResetGeneratedRuntimeState(); });
  if (builder != nullptr) Collect(failures, [&] { builder->UnloadGeneratedMap(); });
  // Cleared even when the reset above failed, so that Ready() can no longer accept this
  // population.
  if (population != nullptr) {
    population->GeneratedRoot = nullptr;
    population->CoordinateMapRoot = nullptr;
  }
  if (population != nullptr && state_.CurrentPopulationCompiler.Get() == population)
    state_.CurrentPopulationCompiler = nullptr;
  // The ids and the last result describe the current generator, so they are cleared together with
  // it and left alone when another map is current.
  if (builder != nullptr && state_.CurrentGenerator.Get() == builder) {
    state_.CurrentGenerator = nullptr;
    state_.CurrentMapId.clear();
    state_.CurrentLocationId.clear();
    state_.CurrentLevelId.clear();
    state_.LastResult.reset();
  }
  // Dropping the product makes the next EnsureProduct ask the provider again instead of keeping
  // the retired one.
  state_.BootstrapProduct = nullptr;

  std::string described = DescribeFailure(cause);
  std::optional<Error> combined;
  if (!failures.empty()) {
    const Error cleanup = AggregateFailure(
        ErrorKind::InvalidOperation, "DIRECT_BOOTSTRAP_FAIL_CLOSED_RETIREMENT_CLEANUP_FAILED", failures);
    // The cause and the clean-up's failures, in that order; the cause's kind and code lead, so that the
    // error still reads as the failure that asked for the retirement.
    const std::string inner[] = {described, DescribeFailure(cleanup)};
    combined = AggregateFailure(cause.Kind(), cause.Message(), inner);
    combined->CausedBy(cause);
    described = DescribeFailure(*combined);
  }
  // Works on a copy of the stored record, so a run's own `progress` still says running afterwards.
  // FirstStep therefore looks at the stored record to see whether a retirement has already
  // reported.
  Progress progress = state_.LastDirectBootstrapPreparation.value_or(Progress{.MapId = std::string(MapId)});
  progress.Result = std::string(Progress::Fail);
  progress.Stage = std::string(Progress::FailClosedRetiredPrefix) + std::string(phase);
  progress.Error = described;
  state_.LastDirectBootstrapPreparation = progress;
  if (combined) throw *combined;
}

// --- The run ---

struct VuldoDirectBootstrapRunV01::State {
  // The order is the path of a fresh build. Roots already in place shorten it: a built scene leads
  // from Scene to Population, and a built population from there to Validate. First is handled by
  // FirstStep, the rest by Continue.
  enum class Phase { First, Scene, SceneLoop, SceneCheck, Population, PopulationLoop, Validate, Done };

  // A reference, so the builder must outlive the run.
  VuldoBootstrapMapBuilderV01& owner;
  VuldoBootstrapProgressCallback callback;
  Phase phase = Phase::First;
  Progress progress;
  // Shared ownership keeps the package alive for the build steps even if the loader drops its
  // product between two of them.
  std::shared_ptr<const VuldoNormalizedMapPackage> package;
  std::string package_sha256;
  std::string level_id;
  // Set before either build starts, so that work broken off halfway is cleaned up too. It stays
  // false while the run has merely found existing roots. Building a population over a scene found
  // in place sets it as well, and Cleanup then unloads that scene.
  bool owns_generated_work = false;
  bool completed = false;
  // Batches done since the last pause, not since the start; the totals are kept in `progress`.
  std::int32_t batches_this_frame = 0;
  std::optional<NormalizedMapBuild> scene_build;
  std::optional<VuldoPopulationGenerationSteps> population_build;
  // Filled by the scene build's completion callback. Still empty at SceneCheck, it shows that the
  // build ended without reporting.
  std::optional<NormalizedMapGenerationReport> report;

  VuldoMapLoaderStateV01& Loader() { return owner.state_; }
  void Publish() { owner.Publish(progress, callback); }

  // Runs `action`; a failure is recorded with `stage` and passed on.
  template <typename F>
  auto Staged(std::string_view stage, F&& action) {
    try {
      return action();
    } catch (const std::exception& failure) {
      owner.FailProgress(progress, stage, DescribeFailure(failure), callback);
      throw;
    }
  }

  // The build objects are dropped before the scene is unloaded, so that none is left holding on to
  // a scene that is gone. Nothing is unloaded after success or when the run started no build of
  // its own.
  void Cleanup() noexcept {
    scene_build.reset();
    population_build.reset();
    if (!owns_generated_work || completed) return;
    if (NormalizedMapPrismGenerator* builder = Loader().BootstrapGenerator.Get();
        builder != nullptr && builder->GeneratedRoot() != nullptr)
      builder->UnloadGeneratedMap();
  }

  bool FirstStep();
  // The first step after its first publication: the roots already built, retired when they are stale.
  bool CheckBuiltRoots();
  // The batch loop: true when the step pauses.
  template <typename Build>
  bool RunBatches(Build& build, std::int32_t Progress::*batch_count, std::string_view failure_stage);
  bool Continue();
};

// Runs once the caller takes the first step, not when the run is created. It ends in a pause, or
// finishes at once if the prepared roots already fit.
bool VuldoDirectBootstrapRunV01::State::FirstStep() {
  VuldoMapLoaderStateV01& loader = Loader();
  loader.RequireReady();
  RequireOperation(loader.SourceActive(), "DIRECT_BOOTSTRAP_PREPARATION_REQUIRES_DIRECT_SOURCE_MODE");
  owner.EnsureProduct();
  RequireOperation(loader.BootstrapGenerator && loader.BootstrapPopulationCompiler && loader.BootstrapProduct,
                   "DIRECT_BOOTSTRAP_PREPARATION_INPUTS_REQUIRED");
  const VuldoRuntimeMapProductPtr product = loader.BootstrapProduct;
  package = product->Package.Shared();
  package_sha256 = owner.RequireProduct().PackageSha256;
  level_id = VuldoMapProductResolverV01::RequireStartingLevel(*package).LevelId;

  // The percentage marks stages and is not measured: 10 here, 15 when scene generation starts, 70
  // when the scene stands, 75 when the population starts, 95 at validation and 100 at the end.
  // Between those marks the batch counts show the movement.
  progress = Progress{.Result = std::string(Progress::Running),
                      .Stage = std::string(Progress::SourceProductReady),
                      .MapId = package->Identity.MapId,
                      .PackageSha256 = package_sha256,
                      .CompletedPercent = 10,
                      .WorkBatchSize = VuldoBootstrapMapBuilderV01::WorkBatchSize,
                      .MaxBatchesPerFrame = VuldoBootstrapMapBuilderV01::MaxBatchesPerFrame};
  Publish();
  try {
    return CheckBuiltRoots();
  } catch (const std::exception& failure) {
    // No failure stage is named for these checks: the record fails at the stage it reached, unless a
    // retirement has already stored its own.
    const auto& last = loader.LastDirectBootstrapPreparation;
    if (last && last->Result == Progress::Running)
      owner.FailProgress(progress, progress.Stage, DescribeFailure(failure), callback);
    throw;
  }
}

// Returns false when there is nothing to build and true when the run pauses before the scene
// phase. A population without a scene root is refused, as it would have nothing to take its
// coordinates from.
bool VuldoDirectBootstrapRunV01::State::CheckBuiltRoots() {
  VuldoMapLoaderStateV01& loader = Loader();
  RequireOperation(!(loader.BootstrapPopulationCompiler->GeneratedRoot.Get() != nullptr &&
                     loader.BootstrapGenerator->GeneratedRoot() == nullptr),
                   "DIRECT_BOOTSTRAP_POPULATION_WITHOUT_MAP_ROOT");
  if (owner.Ready()) {
    try {
      owner.RequirePreparedIdentity(*package, package_sha256);
      progress.Result = std::string(Progress::Pass);
      progress.Stage = std::string(Progress::AlreadyReady);
      progress.CompletedPercent = 100;
      Publish();
      phase = Phase::Done;
      return false;
    } catch (const Error& mismatch) {
      // Only the identity mismatch means stale roots that may be retired and rebuilt. Other
      // errors, including one thrown by the progress callback, must not cost a finished map.
      if (mismatch.Kind() != ErrorKind::InvalidOperation ||
          mismatch.Message() != "DIRECT_BOOTSTRAP_PREPARED_IDENTITY_MISMATCH")
        throw;
      owner.FailClosedRetire("STALE_DIRECT_SOURCE_BOOTSTRAP_IDENTITY", mismatch);
      // The retirement has dropped the product, so it is fetched again before the build goes on.
      // Roots that still count as ready would be taken for the new build's result, hence the check
      // that follows.
      owner.EnsureProduct();
      if (owner.Ready() || !loader.BootstrapProduct) {
        Error incomplete(ErrorKind::InvalidOperation, "DIRECT_BOOTSTRAP_STALE_ROOT_RETIREMENT_INCOMPLETE");
        incomplete.CausedBy(mismatch);
        throw incomplete;
      }
      progress.Result = std::string(Progress::Running);
      progress.Stage = std::string(Progress::StalePreparedRootRetired);
      progress.Error.clear();
      Publish();
    }
  }
  owns_generated_work = false;
  completed = false;
  // Counted before the publication, so that the published record includes the pause about to be
  // made.
  ++progress.FrameYieldCount;
  Publish();
  phase = Phase::Scene;
  return true;
}

// Does batches until the frame's limit is reached or the build ends. With a limit of 2, four
// batches pause twice, and the next call finds the end with no batch done and returns false
// without a pause. Five batches pause three times, the last one after the single batch left over.
template <typename Build>
bool VuldoDirectBootstrapRunV01::State::RunBatches(Build& build, std::int32_t Progress::*batch_count,
                                                   std::string_view failure_stage) {
  for (;;) {
    const bool more = Staged(failure_stage, [&] { return build.Step(); });
    if (!more) {
      if (batches_this_frame == 0) return false;
      batches_this_frame = 0;
      ++progress.FrameYieldCount;
      Publish();
      return true;
    }
    ++(progress.*batch_count);
    if (++batches_this_frame == VuldoBootstrapMapBuilderV01::MaxBatchesPerFrame) {
      batches_this_frame = 0;
      ++progress.FrameYieldCount;
      Publish();
      return true;
    }
  }
}

// Runs phases one after another in the same call until one pauses or the run is done. A `break`
// leaves the switch and enters it again with the new phase, so moving on does not by itself cost a
// frame.
bool VuldoDirectBootstrapRunV01::State::Continue() {
  VuldoMapLoaderStateV01& loader = Loader();
  NormalizedMapPrismGenerator& builder = *loader.BootstrapGenerator.Get();
  VuldoPopulationCompilerRuntimeV01& population = *loader.BootstrapPopulationCompiler.Get();
  for (;;) {
    switch (phase) {
      case Phase::Scene:
        // A scene already in place is not checked here; the identity check in Validate covers it.
        if (builder.GeneratedRoot() != nullptr) {
          phase = Phase::Population;
          break;
        }
        owns_generated_work = true;
        builder.GenerateOnAwake = false;
        Staged(Progress::MapGenerationSetupFailed, [&] {
          if (loader.Services.Assets != nullptr)
            StoreGeneratorBinding(builder.Options,
                                  VuldoMapPresentationBindingV01::BindGenerator(
                                      *loader.Services.Assets, builder.PresentationCompiler.Get()));
          // The callback keeps a pointer to this state. The state lives on the heap behind the
          // run's `unique_ptr`, so moving the run does not invalidate it.
          scene_build = builder.GenerateVerifiedPackageIncrementally(
              package, package_sha256, level_id, VuldoBootstrapMapBuilderV01::WorkBatchSize,
              [this](const NormalizedMapGenerationReport& done) { report = done; });
          progress.Stage = std::string(Progress::MapGeneration);
          progress.CompletedPercent = 15;
          Publish();
        });
        batches_this_frame = 0;
        phase = Phase::SceneLoop;
        [[fallthrough]];
      case Phase::SceneLoop: {
        const bool paused = RunBatches(*scene_build, &Progress::MapBatchCount, Progress::MapGenerationFailed);
        // The phase moves on before the pause is returned. The next step then begins with the
        // check instead of asking a finished build for more work.
        if (scene_build->Finished()) phase = Phase::SceneCheck;
        if (paused) return true;
        break;
      }
      case Phase::SceneCheck:
        Staged(Progress::MapGenerationValidationFailed, [&] {
          RequireOperation(report.has_value(), "DIRECT_BOOTSTRAP_MAP_GENERATION_DID_NOT_COMPLETE");
          // A build can complete and still not pass, or report another map, so the result, the map
          // id and the hash are compared before a population is put on the scene.
          RequireOperation(report->Result == "PASS" && report->MapId == package->Identity.MapId &&
                               report->PackageSha256 == package_sha256,
                           "DIRECT_BOOTSTRAP_MAP_GENERATION_IDENTITY_MISMATCH");
        });
        scene_build.reset();
        phase = Phase::Population;
        break;
      case Phase::Population:
        // Reached by a scene found in place as well as by one just built.
        progress.Stage = std::string(Progress::MapGenerationComplete);
        progress.CompletedPercent = 70;
        Publish();
        Staged(Progress::PopulationGenerationSetupFailed, [&] {
          // Asked by the bootstrap product, not the active one, which may be another map's by now.
          std::shared_ptr<VuldoPopulationAssetCatalogV01> catalog =
              loader.Services.PopulationCatalogFor
                  ? loader.Services.PopulationCatalogFor(loader.BootstrapProduct)
                  : nullptr;
          RequireOperation(catalog != nullptr, "DIRECT_BOOTSTRAP_POPULATION_CATALOG_REQUIRED");
          population.AssetCatalog = std::move(catalog);
          population.RequireSourceReady = loader.Services.RequireSourceReady;
          // The population takes its coordinates from the scene root, so the handle is set again
          // on each run and before generation starts; an older one could refer to a root that was
          // replaced.
          RequireOperation(builder.GeneratedRoot() != nullptr, "DIRECT_BOOTSTRAP_COORDINATE_ROOT_REQUIRED");
          population.CoordinateMapRoot = engine::Handle<engine::Node>(*builder.GeneratedRoot());
        });
        if (population.GeneratedRoot.Get() != nullptr) {
          phase = Phase::Validate;
          break;
        }
        owns_generated_work = true;
        population_build = population.GenerateFromNormalizedMapIncrementally(
            package, level_id, VuldoBootstrapMapBuilderV01::WorkBatchSize);
        progress.Stage = std::string(Progress::PopulationGeneration);
        progress.CompletedPercent = 75;
        Publish();
        batches_this_frame = 0;
        phase = Phase::PopulationLoop;
        [[fallthrough]];
      case Phase::PopulationLoop: {
        const bool paused = RunBatches(*population_build, &Progress::PopulationBatchCount,
                                       Progress::PopulationGenerationFailed);
        if (population_build->Finished()) phase = Phase::Validate;
        if (paused) return true;
        break;
      }
      // The final check covers both halves, including roots this run found and did not build.
      // Until it has passed, a failure still unloads the scene the run owns.
      case Phase::Validate:
        population_build.reset();
        progress.Stage = std::string(Progress::Validating);
        progress.CompletedPercent = 95;
        Publish();
        Staged(Progress::ValidationFailed, [&] { owner.RequirePreparedIdentity(*package, package_sha256); });
        progress.Result = std::string(Progress::Pass);
        progress.Stage = std::string(Progress::Complete);
        progress.Error.clear();
        progress.CompletedPercent = 100;
        // Set before the publication: if the callback throws, Cleanup sees a completed run and
        // leaves the validated map standing.
        completed = true;
        Publish();
        phase = Phase::Done;
        return false;
      case Phase::First:
      case Phase::Done:
        return false;
    }
  }
}

// Creates the run without doing any work, so an error in the inputs appears at the first Step and
// not here.
VuldoDirectBootstrapRunV01 VuldoBootstrapMapBuilderV01::Prepare(VuldoBootstrapProgressCallback callback) {
  auto state = std::make_unique<VuldoDirectBootstrapRunV01::State>(
      VuldoDirectBootstrapRunV01::State{.owner = *this, .callback = std::move(callback)});
  return VuldoDirectBootstrapRunV01(std::move(state));
}

VuldoDirectBootstrapRunV01::VuldoDirectBootstrapRunV01(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
VuldoDirectBootstrapRunV01::VuldoDirectBootstrapRunV01(VuldoDirectBootstrapRunV01&&) noexcept = default;

// A run dropped halfway takes its unfinished work with it. A moved-from run has no state, and one
// that never got past its first step owns no generated work, so both are skipped.
VuldoDirectBootstrapRunV01::~VuldoDirectBootstrapRunV01() {
  if (state_ && state_->phase != State::Phase::First) state_->Cleanup();
}

bool VuldoDirectBootstrapRunV01::Finished() const { return !state_ || state_->phase == State::Phase::Done; }

// True means that the run has paused and wants another call; false means that it is done. A
// failure in the first step leaves the phase at First, with nothing to clean up. A later failure
// cleans up and ends the run before it is passed on, so further calls return false instead of
// resuming a broken build.
bool VuldoDirectBootstrapRunV01::Step() {
  if (Finished()) return false;
  State& state = *state_;
  if (state.phase == State::Phase::First) return state.FirstStep();
  try {
    return state.Continue();
  } catch (...) {
    state.Cleanup();
    state.phase = State::Phase::Done;
    throw;
  }
}

}  // namespace vuldo
