/*
 * Most operations here copy the public configuration into the shared state and hand the work to a
 * collaborator. The bootstrap builder serves the starting dungeon, the preparer serves other
 * registered maps, and the commit and placement objects serve the rest. The collaborators hold
 * references to the one state object and do not see the public fields, so a field changed from
 * outside counts only after the next operation that copies it. Queries read the state directly,
 * and the sink setters write to it and rebind the generators already built. The component must
 * have been created on its node before maps are loaded, because staged maps are hung below the
 * node recorded then.
 */
#include "scene/loader/map_loader.h"

#include <utility>

#include "base/text/strings.h"
#include "content/service/boot_guard.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/arrival_resolution.h"
#include "scene/loader/live_roots.h"
#include "scene/loader/product_resolver.h"
#include "scene/presentation/presentation_compiler_v02.h"

namespace vuldo {
namespace {

namespace Roots = VuldoLoaderLiveRootsRuntimeV01;

}  // namespace

VuldoProductionMapLoaderV01::VuldoProductionMapLoaderV01(VuldoMapLoaderServicesV01 services) {
  state_.Services = std::move(services);
  // A guard given by the caller is kept; only an empty one is replaced. From here on the guard in
  // the state is set, so RequireReady always has something to call.
  if (!state_.Services.RequireSourceReady)
    state_.Services.RequireSourceReady = [] { VuldoPublicRuntimeBootGuardV01::RequireReady(); };
}

// Copies in one direction only, from the public fields to the state, and copies empty values too:
// clearing PlayableController takes effect at the next operation that begins with this call.
void VuldoProductionMapLoaderV01::SyncConfiguration() {
  state_.BootstrapGenerator = BootstrapGenerator;
  state_.BootstrapPopulationCompiler = BootstrapPopulationCompiler;
  state_.PlayableController = PlayableController;
  state_.Placer.PlayerRoot = PlayerRoot;
}

// Records the node first, then looks for the templates beside the loader and makes them the
// current map's builder and population until a load replaces them.
void VuldoProductionMapLoaderV01::OnCreated() {
  engine::Node& node = GetNode();
  state_.Node = engine::Handle<engine::Node>(node);
  // With no active source the component switches itself off before the readiness guard runs, so a
  // missing source does not raise an error here. The templates are then not looked up either.
  if (!state_.SourceActive()) {
    SetEnabled(false);
    return;
  }
  state_.RequireReady();
  if (!BootstrapGenerator) {
    if (auto* builder = node.GetComponent<NormalizedMapPrismGenerator>())
      BootstrapGenerator = engine::Handle<NormalizedMapPrismGenerator>(*builder);
  }
  if (!BootstrapPopulationCompiler) {
    if (auto* population = node.GetComponent<VuldoPopulationCompilerRuntimeV01>())
      BootstrapPopulationCompiler = engine::Handle<VuldoPopulationCompilerRuntimeV01>(*population);
  }
  SyncConfiguration();
  // Filled only when empty. Until a first load the template stands in as the current generator, so
  // the sink setters and the clock already reach it.
  if (!state_.CurrentGenerator) state_.CurrentGenerator = BootstrapGenerator;
  if (!state_.CurrentPopulationCompiler) state_.CurrentPopulationCompiler = BootstrapPopulationCompiler;
  // The population gets its coordinate root here only if the template has already generated one;
  // otherwise the root is left as it was.
  if (auto* population = BootstrapPopulationCompiler.Get();
      population != nullptr && BootstrapGenerator && BootstrapGenerator->GeneratedRoot() != nullptr)
    population->CoordinateMapRoot = engine::Handle<engine::Node>(*BootstrapGenerator->GeneratedRoot());
}

// --- Sinks ---

void VuldoProductionMapLoaderV01::SetTransitionActivationSink(IVuldoMapTransitionActivationSinkV01* sink) {
  // Stored before binding, since BindSinks is given only the generator and has to find the sink in
  // the shared state.
  state_.TransitionActivationSink = sink;
  if (auto* current = state_.CurrentGenerator.Get()) bindings_.BindSinks(*current);
  // After start-up the template is usually also the current generator; the comparison keeps it
  // from being bound twice. When another map is current, the template is bound as well, ready for
  // a later return to the starting dungeon.
  if (auto* bootstrap = BootstrapGenerator.Get();
      bootstrap != nullptr && bootstrap != state_.CurrentGenerator.Get())
    bindings_.BindSinks(*bootstrap);
}

void VuldoProductionMapLoaderV01::SetWildernessGateActivationSink(
    IVuldoWildernessGateActivationSinkV01* sink) {
  // Same order and same two generators as for the transition sink above.
  state_.WildernessGateActivationSink = sink;
  if (auto* current = state_.CurrentGenerator.Get()) bindings_.BindSinks(*current);
  if (auto* bootstrap = BootstrapGenerator.Get();
      bootstrap != nullptr && bootstrap != state_.CurrentGenerator.Get())
    bindings_.BindSinks(*bootstrap);
}

// --- Queries and diagnostics ---

std::string_view VuldoProductionMapLoaderV01::BootstrapMapId() const {
  // Unlike IsBootstrapMap, which only compares text, this fails while the source is not ready.
  state_.RequireReady();
  return DirectBootstrapMapId;
}

bool VuldoProductionMapLoaderV01::IsBootstrapMap(std::string_view map_id) {
  return !IsBlank(map_id) && map_id == DirectBootstrapMapId;
}

bool VuldoProductionMapLoaderV01::HasRegisteredMap(std::string_view map_id) const {
  if (IsBootstrapMap(map_id)) return true;
  // A blank id or a loader without a provider answers false rather than failing.
  return !IsBlank(map_id) && state_.Services.Provider != nullptr &&
         state_.Services.Provider->CanProvide(map_id);
}

VuldoRuntimeMapProductPtr VuldoProductionMapLoaderV01::RequireRegisteredProduct(
    std::string_view map_id, const VuldoWorldRuntimeStateV01& world) const {
  state_.RequireReady();
  // A missing provider is reported under the same code as a product that does not match, with the
  // map id added.
  RequireOperation(state_.Services.Provider != nullptr, "DIRECT_RUNTIME_MAP_PRODUCT_IDENTITY_MISMATCH:{}",
                   map_id);
  // This only fetches the product. The presentation assets are not switched to it here, as
  // LoadRegisteredMap does before a load.
  return VuldoMapProductResolverV01::RequireDirectMapProduct(
      *state_.Services.Provider, state_.Services.SourceSessionIdentity, map_id, &world, nullptr);
}

std::int32_t VuldoProductionMapLoaderV01::DevelopmentLifecycleGeneratedRootCount() const {
  return Roots::Count(GetNode()).GeneratedRoots;
}
std::int32_t VuldoProductionMapLoaderV01::DevelopmentLifecyclePopulationOwnerCount() const {
  return Roots::Count(GetNode()).PopulationRoots;
}
std::int32_t VuldoProductionMapLoaderV01::DevelopmentLifecycleEnvironmentOwnerCount() const {
  return Roots::Count(GetNode()).EnvironmentProfiles;
}

// A held result outranks the map id: its own text is returned whether or not a map is current.
// Without one the answer is IDLE for a blank map id and ACTIVE_NO_RESULT for any other.
std::string VuldoProductionMapLoaderV01::DevelopmentLifecycleLoaderState() const {
  if (state_.LastResult) return state_.LastResult->Result;
  return IsBlank(state_.CurrentMapId) ? "IDLE" : "ACTIVE_NO_RESULT";
}

// Empty when there is no current generator, when its compiler is of another type, or when that
// compiler holds no plan yet.
std::string VuldoProductionMapLoaderV01::DevelopmentLifecycleEnvironmentPolicyIdentity() const {
  const NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get();
  if (builder == nullptr) return {};
  const auto* compiler =
      dynamic_cast<const VuldoMapPresentationCompilerV02*>(builder->PresentationCompiler.Get());
  if (compiler == nullptr || !compiler->LastPlan) return {};
  return compiler->LastPlan->EnvironmentProfileId;
}

// --- The starting dungeon ---

VuldoDirectBootstrapRunV01 VuldoProductionMapLoaderV01::PrepareDirectBootstrapIncrementally(
    VuldoBootstrapProgressCallback callback) {
  SyncConfiguration();
  return bootstrap_.Prepare(std::move(callback));
}

// Makes the product first if need be, so the second call finds one. The returned reference points
// into that product and must not be kept beyond it.
const VuldoNormalizedMapPackage& VuldoProductionMapLoaderV01::RequireBootstrapPackage() {
  SyncConfiguration();
  bootstrap_.EnsureProduct();
  return bootstrap_.RequireProduct().Package;
}

VuldoProductionMapLoadResultPrismV01 VuldoProductionMapLoaderV01::AdoptBootstrap(
    VuldoWorldRuntimeStateV01& world, std::int64_t game_session_generation_id,
    std::int64_t world_generation_id, std::int64_t map_generation_id, bool restore_existing_state,
    bool place_player_at_arrival, bool enable_controller_after_bind,
    std::optional<VuldoMapPositionV01> explicit_arrival_point,
    const std::optional<VuldoTextStateMap>& initial_terrain_mutations) {
  SyncConfiguration();
  return bootstrap_.Adopt(world, game_session_generation_id, world_generation_id, map_generation_id,
                          restore_existing_state, place_player_at_arrival, enable_controller_after_bind,
                          explicit_arrival_point, initial_terrain_mutations);
}

// --- Registered maps and preparation ---

VuldoProductionMapLoadResultPrismV01 VuldoProductionMapLoaderV01::LoadRegisteredMap(
    VuldoWorldRuntimeStateV01& world, std::string_view map_id,
    std::optional<std::string_view> requested_level_id, std::optional<std::string_view> requested_arrival_id,
    std::optional<VuldoMapPositionV01> explicit_arrival_point, std::int64_t game_session_generation_id,
    std::int64_t world_generation_id, std::int64_t map_generation_id, bool restore_existing_state,
    bool place_player_at_arrival, bool require_complete_runtime_bindings,
    std::optional<std::string_view> suppress_transition_cell_id,
    const std::optional<VuldoTextStateMap>& initial_terrain_mutations) {
  SyncConfiguration();
  state_.RequireReady();
  if (IsBootstrapMap(map_id)) {
    // The starting dungeon cannot be entered at an explicit point by this route. The requested
    // level and arrival, the suppressed transition and the demand for complete bindings are not
    // passed on to the adoption.
    RequireOperation(!explicit_arrival_point, "BOOTSTRAP_EXPLICIT_CELL_ROUTE_NOT_SUPPORTED");
    return AdoptBootstrap(world, game_session_generation_id, world_generation_id, map_generation_id,
                          restore_existing_state, place_player_at_arrival, true, std::nullopt,
                          initial_terrain_mutations);
  }
  const VuldoRegisteredArrivalRequestV01 route{.MapId = map_id,
                                               .RequestedLevelId = requested_level_id,
                                               .RequestedArrivalId = requested_arrival_id,
                                               .ExplicitPoint = explicit_arrival_point,
                                               .SuppressTransitionCellId = suppress_transition_cell_id,
                                               .RestoreExistingState = restore_existing_state,
                                               .PlacePlayerAtArrival = place_player_at_arrival};
  return preparation_.LoadRegisteredMap(world, route, game_session_generation_id, world_generation_id,
                                        map_generation_id, require_complete_runtime_bindings,
                                        initial_terrain_mutations);
}

// A caller that keeps the reference does not see later changes to the public fields until some
// other operation copies them.
VuldoMapPreparerV01& VuldoProductionMapLoaderV01::Preparer() {
  SyncConfiguration();
  return preparation_;
}

void VuldoProductionMapLoaderV01::ReleasePreparedPackage(VuldoPreparedProductionMapPrismV01& prepared) {
  commit_.ReleasePreparedPackage(prepared);
}

// --- Commit, capture, unload ---

VuldoProductionMapLoadResultPrismV01 VuldoProductionMapLoaderV01::CommitPreparedPackage(
    VuldoPreparedProductionMapPrismV01& prepared, VuldoWorldRuntimeStateV01& world,
    const VuldoProductionMapLoadRequestV01& request) {
  SyncConfiguration();
  return commit_.Commit(prepared, world, request);
}

void VuldoProductionMapLoaderV01::CaptureCurrentState(VuldoWorldRuntimeStateV01& world) {
  SyncConfiguration();
  commit_.CaptureCurrentState(world);
}

void VuldoProductionMapLoaderV01::UnloadCurrent(VuldoWorldRuntimeStateV01& world, bool capture_state) {
  SyncConfiguration();
  commit_.UnloadCurrent(world, capture_state);
}

// --- Placement ---

void VuldoProductionMapLoaderV01::RevalidateBootstrapArrivalSupport(VuldoWorldRuntimeStateV01& world) {
  SyncConfiguration();
  placement_.RevalidateBootstrapArrivalSupport(world);
}

// Not const although it only asks a question, because the configuration is copied into the state
// first.
bool VuldoProductionMapLoaderV01::NeedsSavedTerrainArrivalRevalidation(
    const VuldoWorldRuntimeStateV01& world) {
  SyncConfiguration();
  return placement_.NeedsSavedTerrainArrivalRevalidation(world);
}

void VuldoProductionMapLoaderV01::RevalidateSavedTerrainArrivalSupport(VuldoWorldRuntimeStateV01& world) {
  SyncConfiguration();
  placement_.RevalidateSavedTerrainArrivalSupport(world);
}

// --- Clock ---

void VuldoProductionMapLoaderV01::ApplyWorldClockPresentation(
    const VuldoWorldClockProjectionV02& projection) {
  // Generator and controller are served independently, and either may be absent. The controller is
  // the one last copied into the state, since nothing is synchronised here.
  if (NormalizedMapPrismGenerator* builder = state_.CurrentGenerator.Get())
    builder->ApplyWorldClockPresentation(projection);
  if (state_.PlayableController != nullptr) state_.PlayableController->ApplyWorldClockProjection(projection);
}

}  // namespace vuldo
