// The catalog as the rooms use it: made from the copy on first use, in a folder of the rooms' own beside the
// game's caches in the user folder, and loaded from there by each room that shows it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "tools/dev_rooms/catalog_index.h"

namespace vuldo {
class VuldoFileProvider;
}

namespace vuldo::dev_room_catalog {

namespace DevRoomCatalogRuntime {

// "dev-rooms/" and the first twelve digits of the copy's source-session identity, below the user folder.
std::filesystem::path FolderFor(const std::filesystem::path& user_dir, const std::string& session_identity);
// The folder's catalog; when it holds none that validates against the contract beside it, the catalog is
// made afresh from the copy first (and the making's errors pass through).
DevRoomCatalogIndex Ensure(const VuldoFileProvider& copy, const std::filesystem::path& folder);

}  // namespace DevRoomCatalogRuntime

// The catalog of a room's scene, loaded from `Folder` the first time it is asked for and kept; a failed
// load raises the loader's error and leaves it unloaded, so that the next request tries again.
class DevRoomCatalogRuntimeAccess : public engine::Component {
 public:
  // Scene data.
  std::filesystem::path Folder;

  const DevRoomCatalogIndex& Index();
  // An asset id, else an alias; null for neither.
  const DevRoomAssetRecord* TryResolveStableId(const std::string& stable_id);

 private:
  std::optional<DevRoomCatalogIndex> index_;
};

}  // namespace vuldo::dev_room_catalog
