// The starting dungeon, built once a session on the loader's own template builder and population, in small
// batches over frames while the start-up screens run, and retired fail-closed when it turns out stale.
//
// A run publishes its progress at every stage (load_result.h). Its first step only fetches the product and
// checks what is already built; from the second on it builds the scene, at most two full batches of 8 units
// a step, then the population the same way, then proves that both are of the product. A run that ends
// early, fails or is dropped while it owns unfinished work unloads the scene it began. Within a session the
// built roots are reused: a run that finds them built skips their build. Once built, the starting dungeon is
// adopted in place as the current map, through the swap that commits share. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "base/error.h"
#include "maps/state/world_state.h"
#include "scene/actors/population_runtime.h"
#include "scene/builder/prism_generator.h"
#include "scene/loader/loader_state.h"

namespace vuldo {

using VuldoBootstrapProgressCallback = std::function<void(const VuldoDirectBootstrapPreparationProgressV01&)>;

class VuldoDirectBootstrapRunV01;
class VuldoLoaderPlayerPlacementV01;
class VuldoMapCommitTransactionV01;
class VuldoMapRuntimeBindingsV01;

class VuldoBootstrapMapBuilderV01 {
 public:
  static constexpr std::string_view MapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  static constexpr std::string_view MapFamily = "FIXED_STARTING_DUNGEON";
  static constexpr std::int32_t WorkBatchSize = 8;
  static constexpr std::int32_t MaxBatchesPerFrame = 2;

  VuldoBootstrapMapBuilderV01(VuldoMapLoaderStateV01& state, const VuldoMapRuntimeBindingsV01& bindings,
                              VuldoLoaderPlayerPlacementV01& placement, VuldoMapCommitTransactionV01& commit)
      : state_(state), bindings_(bindings), placement_(placement), commit_(commit) {}

  // The run; each `Step` says whether more work remains.
  VuldoDirectBootstrapRunV01 Prepare(VuldoBootstrapProgressCallback callback);
  // Builder and population both built, and both passed.
  bool Ready() const;
  // Makes the built starting dungeon current in place through the commit's swap, with rollback to the prior
  // map on failure (bootstrap_adoption.cpp).
  VuldoProductionMapLoadResultPrismV01 Adopt(
      VuldoWorldRuntimeStateV01& world, std::int64_t game_session_generation_id,
      std::int64_t world_generation_id, std::int64_t map_generation_id, bool restore_existing_state,
      bool place_player_at_arrival, bool enable_controller_after_bind,
      std::optional<VuldoMapPositionV01> explicit_arrival_point,
      const std::optional<VuldoTextStateMap>& initial_terrain_mutations);
  // Unloads what the bootstrap templates built while they are not the current map; a RUNNING record
  // becomes CANCELLED. A blank reason is an argument error.
  void Cancel(std::string_view reason);
  // Unloads and forgets everything of the bootstrap map, the product too, and records the cause.
  void FailClosedRetire(std::string_view phase, const Error& cause);

  // The product, fetched once and made the active one.
  void EnsureProduct();
  const VuldoRuntimeMapProductV01& RequireProduct();
  // "DIRECT_BOOTSTRAP_PREPARED_IDENTITY_MISMATCH" unless both built parts passed for this package.
  void RequirePreparedIdentity(const VuldoNormalizedMapPackage& package,
                               std::string_view package_sha256) const;

  void Publish(VuldoDirectBootstrapPreparationProgressV01& progress,
               const VuldoBootstrapProgressCallback& callback);
  void FailProgress(VuldoDirectBootstrapPreparationProgressV01& progress, std::string_view stage,
                    std::string_view failure, const VuldoBootstrapProgressCallback& callback);

 private:
  friend class VuldoDirectBootstrapRunV01;
  VuldoMapLoaderStateV01& state_;
  const VuldoMapRuntimeBindingsV01& bindings_;
  VuldoLoaderPlayerPlacementV01& placement_;
  VuldoMapCommitTransactionV01& commit_;
};

class VuldoDirectBootstrapRunV01 {
 public:
  VuldoDirectBootstrapRunV01(VuldoDirectBootstrapRunV01&&) noexcept;
  VuldoDirectBootstrapRunV01& operator=(VuldoDirectBootstrapRunV01&&) = delete;
  ~VuldoDirectBootstrapRunV01();

  bool Step();
  bool Finished() const;

  struct State;

 private:
  friend class VuldoBootstrapMapBuilderV01;
  explicit VuldoDirectBootstrapRunV01(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// "<kind>:<message>" of a failure, as progress records and retirements write it.
std::string DescribeFailure(const std::exception& failure);

// An error holds one inner cause, so a failure made of several is one error whose message is its code
// and then every inner failure in order, each described and in brackets, so that nested ones stay apart:
// "CODE:[invalid-operation:A]; [input-output:B]".
Error AggregateFailure(ErrorKind kind, std::string_view code, std::span<const std::string> failures);

}  // namespace vuldo
