// The wilderness's presentation assets for a source session: the one catalog that serves every wilderness
// window, and the prewarm that has every texture file the wilderness may need produced before the player
// first walks out of a settlement.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/workers/task.h"
#include "maps/model/package.h"
#include "scene/presentation/asset_catalog.h"
#include "scene/presentation/asset_tools.h"
#include "scene/presentation/profile.h"

namespace vuldo {

class WorkerPool;

class VuldoWildernessPresentationAssetsV01 {
 public:
  // The session's wilderness catalog, built the first time from `package` in the source-complete mode; later
  // calls get it whatever package they pass. Invalid data "WILDERNESS_PRESENTATION_SOURCE_SESSION_CHANGED"
  // once the source session is another than the one it was built under. A failed build keeps nothing.
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> LoadSourceCompleteWildernessCatalog(
      const VuldoPresentationAssetToolsV01& tools, const VuldoMapPresentationProfileV01& profile,
      const VuldoNormalizedMapPackage& package);

  // The prewarm task of the session, started on `pool` at the first call; none, having done nothing, without
  // the on-demand store or a source session. The task requests, one after another, the texture of every
  // wilderness pair, the weather forms of each, the distant land and the water and lava frames, then checks
  // that the player's files are unchanged and the session the same. Invalid operation
  // "WILDERNESS_PRESENTATION_REQUIREMENTS_RESOURCE_REQUIRED" without requirements; invalid data
  // "WILDERNESS_PRESENTATION_PREWARM_AUTHORITY_INVALID" for another header,
  // "WILDERNESS_PRESENTATION_PREWARM_BINDING_SET_INCOMPLETE" for a pair that the manifest lacks, and
  // "WILDERNESS_PRESENTATION_PREWARM_SOURCE_SESSION_CHANGED" when the session changed. A failed start keeps
  // nothing; a failed task is returned as it is to every later call.
  std::optional<Task<void>> PrewarmSourceCompleteWildernessArtifacts(
      const VuldoPresentationAssetToolsV01& tools, WorkerPool& pool);

  // The asset keys that the prewarm requests, in order, for the session's requirements and manifest.
  static std::vector<std::string> PrewarmAssetKeys(const VuldoPresentationAssetToolsV01& tools);

 private:
  std::shared_ptr<const VuldoPresentationAssetCatalogV01> catalog_;
  std::string catalog_session_;
  std::optional<Task<void>> prewarm_;
  std::string prewarm_session_;
};

}  // namespace vuldo
