/*
 * Ensure loads a folder's catalog and generates it when that fails, while the access component
 * only loads, so a room depends on its folder having been filled beforehand.
 */
#include "tools/dev_rooms/catalog_runtime.h"

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/case.h"
#include "tools/dev_rooms/catalog_generator.h"

namespace vuldo::dev_room_catalog {

namespace DevRoomCatalogRuntime {

std::filesystem::path FolderFor(const std::filesystem::path& user_dir, const std::string& session_identity) {
  // The length is tested first because substr would accept a shorter identity. "ABCDEF0123456789"
  // gives the folder "abcdef012345".
  RequireArgument(session_identity.size() >= 12, "sessionIdentity", "DEV_ROOM_SESSION_IDENTITY_REQUIRED");
  return user_dir / "dev-rooms" / ToLower(session_identity.substr(0, 12));
}

DevRoomCatalogIndex Ensure(const VuldoFileProvider& copy, const std::filesystem::path& folder) {
  try {
    return DevRoomCatalogLoader::LoadFromResources(folder);
  } catch (const Error& error) {
    LogInformation("DEV_ROOM_CATALOG_MADE_AFRESH:" + folder.string() + ": " + error.Message());
  }
  DevRoomCatalogGenerator::Generate(copy, folder);
  // Outside the try block, so a catalog that still does not load after generation raises its error
  // instead of starting another round.
  return DevRoomCatalogLoader::LoadFromResources(folder);
}

}  // namespace DevRoomCatalogRuntime

const DevRoomCatalogIndex& DevRoomCatalogRuntimeAccess::Index() {
  // The load runs before emplace stores anything, so a throw leaves index_ empty; once it is set,
  // changing Folder has no effect.
  if (!index_) index_.emplace(DevRoomCatalogLoader::LoadFromResources(Folder));
  return *index_;
}

const DevRoomAssetRecord* DevRoomCatalogRuntimeAccess::TryResolveStableId(const std::string& stable_id) {
  return Index().TryResolveAssetOrAlias(stable_id);
}

}  // namespace vuldo::dev_room_catalog
