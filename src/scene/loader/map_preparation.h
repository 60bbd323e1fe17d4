// The loader's staged preparation: a map built out of sight under a staging node below the loader, in
// batches, until it is a prepared map (prepared_map.h) that the commit transaction may make current; and the
// synchronous loads that prepare within the call and commit. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "maps/state/load_plan.h"
#include "maps/state/world_state.h"
#include "maps/wilderness/window.h"
#include "scene/loader/loader_state.h"
#include "scene/loader/prepared_map.h"

namespace vuldo {

class VuldoMapCommitTransactionV01;
class VuldoMapPreparerV01;
class VuldoMapRuntimeBindingsV01;
struct VuldoRegisteredArrivalRequestV01;

using VuldoPreparedMapCallback = std::function<void(std::shared_ptr<VuldoPreparedProductionMapPrismV01>)>;

// A map being built under its staging node, stepped by its owner: each `Step` does at most one batch of the
// scene and one of the population and says whether more remains. Dropping it before the end destroys the
// staging node and everything built under it.
class VuldoMapPreparationV01 {
 public:
  VuldoMapPreparationV01(VuldoMapPreparationV01&&) noexcept;
  VuldoMapPreparationV01& operator=(VuldoMapPreparationV01&&) = delete;
  ~VuldoMapPreparationV01();

  bool Step();
  bool Finished() const;
  // What is left of the build waits for a part that a worker makes: a step of a bounded batch now does
  // nothing but say that more remains (an unbounded one waits for the worker), so its owner may end the
  // frame's share and step again in a later frame.
  bool Waiting() const;

  struct State;

 private:
  friend class VuldoMapPreparerV01;
  explicit VuldoMapPreparationV01(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

class VuldoMapPreparerV01 {
 public:
  VuldoMapPreparerV01(VuldoMapLoaderStateV01& state, const VuldoMapRuntimeBindingsV01& bindings,
                      VuldoMapCommitTransactionV01& commit)
      : state_(state), bindings_(bindings), commit_(commit) {}

  // Builds a verified product's map for `active_level_id` out of sight, in batches of `work_batch_size`.
  VuldoMapPreparationV01 PrepareVerifiedRuntimeMapProductIncrementally(
      const VuldoRuntimeMapProductPtr& product, std::string_view active_level_id,
      bool require_complete_runtime_bindings, std::int32_t work_batch_size,
      VuldoPreparedMapCallback on_completed);
  // Builds a package out of sight; its JSON is required and hashed.
  VuldoMapPreparationV01 PreparePackageIncrementally(
      const VuldoSharedMapPackage& package, const VuldoMapPackageManifestV01& manifest,
      std::string_view package_json, std::string_view active_level_id, bool require_complete_runtime_bindings,
      std::int32_t work_batch_size, VuldoPreparedMapCallback on_completed);
  // Builds a compiled wilderness window out of sight, against its verified digest.
  VuldoMapPreparationV01 PrepareVerifiedWildernessPackageIncrementally(
      const VuldoWildernessRuntimeWindowV01& window, std::string_view active_level_id,
      bool require_complete_runtime_bindings, std::int32_t work_batch_size,
      VuldoPreparedMapCallback on_completed);
  // Destroys every staging node below the loader that is neither the current nor the bootstrap builder's,
  // and so the map built ahead too.
  void ReleaseAllUncommittedPreparedPackages();

  // A registered map built out of sight before the load that will ask for it, a batch of `work_batch_size`
  // at a time: the street outside the building that the player is in. Its product is not made active, so the
  // map now current keeps its own. One at a time: starting another releases the last.
  void PrepareAhead(std::string_view map_id, std::string_view level_id,
                    const VuldoWorldRuntimeStateV01& world, std::int32_t work_batch_size);
  // Steps the map built ahead while `more_time` answers yes, until it is built or waits for a worker; then
  // the scene's drawing takes its renderers ahead (`SceneDrawing::PrepareAhead`). True when it stepped. A
  // failure releases it, so that the load builds the map within its call and meets the failure there.
  bool StepAhead(const std::function<bool()>& more_time);
  // The map built ahead, empty for none; and whether it is built to its end.
  const std::string& AheadMapId() const;
  // The package of the map built ahead, which its commit binds; null for none.
  std::shared_ptr<const VuldoNormalizedMapPackage> AheadPackage() const;
  bool AheadFinished() const;
  void ReleaseAhead();

  // A registered map other than the starting dungeon, by id: resolved, planned, prepared within the call and
  // committed.
  VuldoProductionMapLoadResultPrismV01 LoadRegisteredMap(
      VuldoWorldRuntimeStateV01& world, const VuldoRegisteredArrivalRequestV01& route,
      std::int64_t game_session_generation_id, std::int64_t world_generation_id,
      std::int64_t map_generation_id, bool require_complete_runtime_bindings,
      const std::optional<VuldoTextStateMap>& initial_terrain_mutations);
  // Plans, prepares to the end within the call, and commits.
  VuldoProductionMapLoadResultPrismV01 LoadVerifiedRuntimeMapProduct(
      const VuldoRuntimeMapProductPtr& product, VuldoWorldRuntimeStateV01& world,
      const VuldoProductionMapLoadRequestV01& request, bool require_complete_runtime_bindings);
  // The synchronous loads of a given package and of a wilderness window.
  VuldoProductionMapLoadResultPrismV01 LoadPackage(const VuldoSharedMapPackage& package,
                                                   const VuldoMapPackageManifestV01& manifest,
                                                   std::string_view package_json,
                                                   VuldoWorldRuntimeStateV01& world,
                                                   const VuldoProductionMapLoadRequestV01& request,
                                                   bool require_complete_runtime_bindings);
  VuldoProductionMapLoadResultPrismV01 LoadVerifiedWildernessPackage(
      const VuldoWildernessRuntimeWindowV01& window, VuldoWorldRuntimeStateV01& world,
      const VuldoProductionMapLoadRequestV01& request, bool require_complete_runtime_bindings);

 private:
  // A product that shares `package` with its giver.
  VuldoRuntimeMapProductPtr StagedProduct(VuldoSharedMapPackage package,
                                          const VuldoMapPackageManifestV01& manifest,
                                          std::string package_json, std::string package_sha256) const;
  VuldoMapPreparationV01 StartPreparation(VuldoRuntimeMapProductPtr product, std::string expected_sha256,
                                          bool verified, std::string_view active_level_id,
                                          bool require_complete_runtime_bindings,
                                          std::int32_t work_batch_size,
                                          VuldoPreparedMapCallback on_completed);
  // The map built ahead, finished within the call, when it is the one that the load of `product`'s level
  // `level_id` asks for; a map built ahead of the same id that differs is released, one of another id kept.
  std::shared_ptr<VuldoPreparedProductionMapPrismV01> TakeAhead(const VuldoRuntimeMapProductV01& product,
                                                                std::string_view level_id,
                                                                bool require_complete_runtime_bindings);
  // Steps a preparation to its end and commits what it prepared.
  VuldoProductionMapLoadResultPrismV01 RunToCommit(
      VuldoMapPreparationV01 preparation, std::shared_ptr<VuldoPreparedProductionMapPrismV01>& prepared,
      VuldoWorldRuntimeStateV01& world, const VuldoProductionMapLoadRequestV01& request);

  VuldoMapLoaderStateV01& state_;
  const VuldoMapRuntimeBindingsV01& bindings_;
  VuldoMapCommitTransactionV01& commit_;
  struct Ahead;
  std::shared_ptr<Ahead> ahead_;
};

}  // namespace vuldo
